// Model identification from the name a unit reports to ReadDN. The name is
// compared exactly (case and trailing blanks count) with the known names;
// a name of no known model changes nothing.
#include <iterator>

#include "common/devicemodels.h"
#include "common/strutil.h"
#include "device/csdevice.h"
#include "device/csdeviceneighbours.h"
#include "device/switchertables.h"

namespace {

constexpr int KEEP = -1;  // hardware variant left as it is

// A name that identifies a model; a row with typeCode 0 ends the table.
struct ReportedName {
    const char16_t* name;
    int typeCode;
    const char16_t* modelName;  // null: the model table's name (+ "-II" for variant 1)
    int variant;
    int ports;  // inputs and outputs; -1 leaves the counts
    bool keypad;
    bool switcherTables;
};

// Control boxes, matrices and keypads: each row is its own test.
const ReportedName OwnNames[] = {
    {u"ZV-RQ3000       ", 34, u"ZV-RQ3000", KEEP, -1, false, false},
    {u"LT650", 32, u"ZV-LT650", KEEP, -1, false, false},
    {u"ZV-ORB8x8", 11, u"ZV-ORB8x8", KEEP, 8, false, false},
    {u"ZV-ORB8x8PRO", 11, u"ZV-ORB8x8", KEEP, 8, false, false},
    {u"ZV-JB8", 28, u"ZV-JB8", KEEP, 0, true, false},
    {u"ZV-JB8-2", 31, u"ZV-JB8-2", 1, 0, true, false},
    {u"ZV-JB8-3", 31, u"ZV-JB8-3", 2, 0, true, false},
    {u"ZV-ORB4x4", 11, u"ZV-ORB4x4", KEEP, 4, false, false},
};

// Encoders, then decoders: within each group the first match wins. The 470
// names with a "7" after ENC or DEC are ZV-NX5700 units.
const ReportedName EncoderNames[] = {
    {u"NX470ENC7-II", 39, nullptr, 1, 0, false, false},
    {u"NX5700ENC-II", 39, nullptr, 1, 0, false, false},
    {u"ZV-NX5700ENC-II", 39, nullptr, 1, 0, false, false},
    {u"NX470ENC7", 39, nullptr, 0, 0, false, false},
    {u"NX5700ENC", 39, nullptr, 0, 0, false, false},
    {u"NX470ENC", 37, nullptr, 0, 0, false, false},
    {u"NX470ENC-II", 37, nullptr, 1, 0, false, false},
    {u"ZV-NX470ENC-II", 37, nullptr, 1, 0, false, false},
};
const ReportedName DecoderNames[] = {
    {u"NX470DEC7-II", 40, nullptr, 1, 0, false, false},
    {u"NX5700DEC-II", 40, nullptr, 1, 0, false, false},
    {u"ZV-NX5700DEC-II", 40, nullptr, 1, 0, false, false},
    {u"NX470DEC7", 40, nullptr, 0, 0, false, false},
    {u"NX5700DEC", 40, nullptr, 0, 0, false, false},
    {u"NX470DEC", 38, nullptr, 0, 0, false, false},
    {u"NX470DEC-II", 38, nullptr, 1, 0, false, false},
    {u"ZV-NX470DEC-II", 38, nullptr, 1, 0, false, false},
};

// The small AV-over-IP units and the switchers with tables.
const ReportedName OtherNames[] = {
    {u"NX370ENC", 41, nullptr, 0, 0, false, false},
    {u"NX370DEC", 42, nullptr, 0, 0, false, false},
    {u"ZV-Vex8x8CC     ", 2, nullptr, KEEP, 8, false, true},
    {u"ZV-Vex6x6CC     ", 1, nullptr, KEEP, 6, false, true},
    {u"ZV-Vex8x8D      ", 10, nullptr, KEEP, 8, false, true},
};

// The model named in the "Device found" line.
const char16_t* FoundModelText(int typeCode, int variant)
{
    const bool second = variant == 1;
    switch (typeCode) {
    case 34: return u"ZV-RQ3000";
    case 32: return u"ZV-LT650";
    case 11: return u"ZV-ORB8x8";
    case 28: return u"ZV-JB8";
    case 31: return second ? u"ZV-JB8-2" : u"ZV-JB8-3";
    case 37: return second ? u"ZV-NX470ENC-II" : u"ZV-NX470ENC";
    case 38: return second ? u"ZV-NX470DEC-II" : u"ZV-NX470DEC";
    case 39: return second ? u"ZV-NX5700ENC-II" : u"ZV-NX5700ENC";
    case 40: return second ? u"ZV-NX5700DEC-II" : u"ZV-NX5700DEC";
    case 41: return u"ZV-NX370ENC";
    case 42: return u"ZV-NX370DEC";
    case 2: return u"ZV-VEX8x8CC";
    case 1: return u"ZV-VEX6x6CC";
    case 10: return u"ZV-VEX8x8D";
    default: return u"";
    }
}

}  // namespace

void CSDevice::IdentifyModel(CString name)
{
    if (!Owner)
        return;

    bool found = false;
    auto take = [&](const ReportedName& row) {
        if (row.typeCode == 32 && DeviceType != 32 && Controller)
            Controller->QueuePoll();
        DeviceType = row.typeCode;
        if (row.variant != KEEP)
            SpecControl = row.variant;
        if (row.modelName) {
            ModelName = row.modelName;
        } else {
            ModelName = DeviceModelName(row.typeCode);
            if (IsAvoipType(row.typeCode) && SpecControl == 1)
                ModelName += u"-II";
        }
        if (row.ports >= 0)
            NumInputs = NumOutputs = row.ports;
        if (row.keypad && NewControl_Mode != 1 && NewControl_Mode != 4)
            NewControl_Mode = Control_Mode = 1;
        if (row.switcherTables)
            CSwitcherTables(*this).InitSwitcher(NewDeviceName, row.ports, row.ports, 1);
        found = true;
    };
    auto firstOf = [&](const ReportedName* rows, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            if (CompareExact(name, rows[i].name)) {
                take(rows[i]);
                return;
            }
        }
    };
    // The names differ from each other, so at most one row of all matches.
    for (const ReportedName& row : OwnNames)
        if (CompareExact(name, row.name))
            take(row);
    firstOf(EncoderNames, std::size(EncoderNames));
    firstOf(DecoderNames, std::size(DecoderNames));
    for (const ReportedName& row : OtherNames)
        if (CompareExact(name, row.name))
            take(row);
    if (!found)
        return;

    const char16_t* link = ConnectionKind == 2 ? u"RS232" : ConnectionKind == 3 ? u"IP" : u"USB";
    Owner->Log().AppendLog(Owner->Log().MakeLogTimestamp() + link + u"[" + ComPortPath.Mid(4) + u"] - \"" +
                          FoundModelText(DeviceType, SpecControl) + u"\" Device found\r\n");

    if (IsAvoipType(DeviceType))
        Owner->Selection().SelectDevice(this, 1);
    else
        Owner->Canvas().OpenDeviceGui(this, 1);

    if (Controller) {
        Controller->TypeCode = DeviceType;
        Controller->QueueReadConfiguration();
    }
}
