// The steps of the 4K switcher systems' template set-ups, one file each:
// courthouse and the second pass (guisetup4k.cpp), monitoring
// (guisetup4k_monitoring.cpp), enterprise (guisetup4k_enterprise.cpp).
#pragma once

#include <string_view>
#include <vector>

#include "gui/generated/guisetup.h"
#include "platform/cstring.h"

class CDeviceProject;
class CSDevice;
struct VideoWallInfo;

constexpr int SPEC_MONITORING = 1;
constexpr int SPEC_COURTHOUSE = 2;
constexpr int SPEC_TELEVISION = 4;

// "%dx%d" of the input and output counts.
CString Switcher4kCounts(const CSDevice& device);

CString Setup4kCourthouse(CSDevice& device, CDeviceProject& project);
CString Setup4kMonitoring(CSDevice& device, CDeviceProject& project, RowCopies copies);
CString Setup4kEnterprise(CSDevice& device, CDeviceProject& project, RowCopies copies);

// The monitoring data file: where it is read from, and its records stored
// into the input rows' four location texts and the station address slots.
// Records beyond the input count, the input table or the 255 slots are not
// stored; a slot takes at most four numbers. Fields are UTF-8, or Latin-1
// when a field is no valid UTF-8. Returns the number of records that stored
// at least one value.
CString MonitoringDataPath();
int ParseMonitoringData(CSDevice& device, std::string_view bytes);

// The walls the output lines show: by their first output, each one starting
// at output 1 or later and spanning at least one output; a wall that
// overlaps the one before it is left out (logged to the device's frame when
// asked).
std::vector<const VideoWallInfo*> OrderedVideoWalls(const CSDevice& device, bool logLeftOut);
