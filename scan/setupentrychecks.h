// Entry rules of the setup dialogs (quick setup, new systems, video walls,
// opening a system) that need no window.
#pragma once

#include <vector>

#include "platform/cstring.h"

class CSDevice;

// An address typed for a unit: 1 to 15 characters that read as four numbers
// 0..255 and are not 0.0.0.0. `plain` gets the "%d.%d.%d.%d" form ("0.0.0.0"
// for text that does not read as an address).
bool CheckSetupAddress(const CString& text, CString& plain);

// The warning that a value is already used by another unit:
// opening "value" already used by Device:\n (name: N, ID: n, IP: a closing.
CString DuplicateWarningText(const CString& opening, const CString& value, const CSDevice& other,
                             const CString& closing);

// Input and output counts of a new system: 1..1024.
int LimitSystemPortCount(int count);
// A starting group ID or system ID: 0..1023, anything else becomes 1.
int LimitGroupId(int id);
// Display counts of a video wall: 1..256.
int LimitWallCount(int count);
// A video wall's starting display: 0..1023, anything else becomes 1.
int LimitStartDisplay(int display);

// True when the system name is one of the 4K systems ("(4K) " in front).
bool Is4kSystemName(const CString& name);
// The system names shown by the open dialog, in list order: 4K systems when
// `show4k`, the others when `showOther`.
std::vector<CString> FilterSystemNames(const std::vector<CString>& names, int show4k, int showOther);

// Whether a switcher may hold a video wall of `displays` displays from
// `firstDisplay`; no switcher of this program limits it.
bool IsVideoWallSizeAllowed(const CSDevice& switcher, int firstDisplay, int displays);
