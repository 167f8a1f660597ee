// Keys of the 4K switcher systems' care templates (courtroom, patient-room
// monitoring) and the section entry of types 43 and 44.
#include "gui/generated/guidispatch_internal.h"

void PressSwitcherSystem(GuiPress& p) { PressSwitchArea(p); }
