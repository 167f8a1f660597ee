// A switcher planned unit by unit (the configuration tool's tables): the
// addresses a planned unit may not take, the plan's form in an advanced
// switcher configuration file (.asc) and the checks a file's units pass
// before they replace a plan.
#pragma once

#include <memory>
#include <vector>

#include "platform/cstring.h"

class CSDevice;
class CDeviceSessionRoles;
struct VideoWallInfo;

// Rows of each table of a plan.
constexpr int SWITCHER_PLAN_ROWS = 256;

// Shown when a unit address is one of the prohibited ones.
extern const char16_t kProhibitedUnitIpMessage[];

// True for 192.168.1.50, .100, .150 and .200 (compared by the four numbers).
bool IsProhibitedUnitIp(const CString& ip);
// The same for the four numbers as ParseIpParts reads them (a missing one 0).
bool IsProhibitedUnitIp(const int parts[4]);
// True when every one of the four numbers (a missing one reads 0) is 0..255,
// so the text is a dotted IPv4 address a unit can take.
bool IsPlannableIp(const CString& ip);

// The tables of a plan as the tool holds them: rows may be missing; only the
// rows below each count belong to the plan.
struct SwitcherPlanTables {
    int family = 1;  // 1 ZV-NX470/NX370, 2 ZV-NX5700
    CString name;
    int startId = 1;
    const std::unique_ptr<CSDevice>* inputs = nullptr;
    int inputCount = 0;
    const std::unique_ptr<CSDevice>* outputs = nullptr;
    int outputCount = 0;
    const std::unique_ptr<VideoWallInfo>* walls = nullptr;
    int wallCount = 0;
};

// A new switcher record of the plan (type code 43 for family 1, 44 for 2,
// else 45) with one entry per planned row: MAC, IP, ID and name from the
// row (outputs numbered from 1, their system ID the row's ID) and the walls.
std::unique_ptr<CSDevice> MakePlanSwitcher(const SwitcherPlanTables& plan, CDeviceSessionRoles* roles);

// The devices of the plan's file: the switcher, then every planned input
// row that has a record, then every such output row. A row of type code 0
// first takes the family's encoder or decoder model.
std::vector<const CSDevice*> PlanFileDevices(const CSDevice& switcher, const SwitcherPlanTables& plan);

// What a file gives a plan. A file without a switcher leaves `switcher`
// empty and `family` 0.
struct SwitcherPlanContent {
    int family = 0;
    std::unique_ptr<CSDevice> switcher;
    std::vector<std::unique_ptr<VideoWallInfo>> walls;
    std::vector<std::unique_ptr<CSDevice>> inputs;
    std::vector<std::unique_ptr<CSDevice>> outputs;
};

// Sorts a file's devices, in file order, into `content`: a switcher starts
// the tables again and brings its walls; encoders become inputs and decoders
// outputs, each after the unit before it numbered by one from the first;
// other devices are skipped. Each unit's main and video address must be a
// valid address, not prohibited and not taken by a unit before it. The
// refusal text (naming `fileName`), or empty when the whole file is taken.
CString TakePlanFileDevices(std::vector<std::unique_ptr<CSDevice>>& devices, const CString& fileName,
                            SwitcherPlanContent& content);
