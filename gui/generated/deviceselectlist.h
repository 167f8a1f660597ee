// Filling the frame's device-selection list of the generated GUIs.
#pragma once

#include "device/neighbours/devicesessionroles.h"

// Takes the entries of a freshly built list (at most its 24 slots). When they
// differ from the ones the list held, the list starts again on its first page
// with the first entry selected, so that the page on show is never one the
// new list no longer fills; the same entries keep the page and selection.
void RefillDeviceSelectList(CDeviceSelectList& list, CSDevice* const* devices, int count);
