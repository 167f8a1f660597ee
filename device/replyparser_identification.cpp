// The identification reply: the block a unit prints when its console opens or
// when it is asked who it is. It names the model (and so the type code), the
// device name, the system address and the firmware versions.
#include <initializer_list>
#include <string_view>

#include "common/addresshelpers.h"
#include "common/strutil.h"
#include "device/csdevice.h"
#include "device/csdeviceneighbours.h"
#include "device/readpairs.h"
#include "device/replyparser_internal.h"
#include "device/switchertables.h"
#include "device/unitreplyreader.h"

namespace {

// Replies below this length are dropped before any field is read: 99 characters return at once,
// 100 are parsed.
constexpr int kMinReplyLength = 100;

// Bits for ModelRow::flags, combined with | in the tables and tested one by one in ApplyRow.
// kUsbCInputs only chooses how RebuildTables names the inputs, so it has no effect in a row
// without one of the two rebuild bits.
enum RowFlags : unsigned {
    kRebuilt = 1u << 0,           // inputs and outputs remade "Input %d" / "Output %d"
    kRebuiltUnlessSame = 1u << 1, // ... only when the type code changes
    kKeypad = 1u << 2,            // control mode forced to 1 unless it is 1 or 4
    kUsbCInputs = 1u << 3,        // the two inputs are "HDMI" and "USB C"
    kCamera = 1u << 4,            // both tables emptied, no rows
    kNamesAreModel = 1u << 5,     // both device names := model name
    kReportedIsModel = 1u << 6,   // the tree's device name := model name
    kInitSwitcher = 1u << 7,      // ... and the tables made by InitSwitcher
};

// What a printed model text means for the device record. The text is compared whole, so a comma
// printed after the model is part of the key: "ZV-FZ4x4G," and "ZV-FZ4x4G-2," are two entries of
// type 12 that differ in model and spec. type, inputs and outputs are written on every match, even
// when 0, while a null model or a spec of -1 leaves the old value.
struct ModelRow {
    std::initializer_list<std::u16string_view> texts;  // model texts as printed, blanks removed
    int type;
    const char16_t* model;  // ModelName, null: the printed text stays
    int inputs;
    int outputs;
    int spec;  // SpecControl, -1: unchanged
    unsigned flags;
};

// "System Address" header.
const ModelRow kTable1[] = {
    {{u"ZV-ORB8x8"}, 11, u"ZV-ORB8x8", 8, 8, -1, 0},
    {{u"ZV-JB8"}, 28, u"ZV-JB8", 0, 0, -1, kKeypad},
    {{u"ZV-JB8-2"}, 31, u"ZV-JB8-2", 0, 0, 1, kKeypad},
    {{u"ZV-JB8-3"}, 31, u"ZV-JB8-3", 0, 0, 2, kKeypad},
    {{u"ZV-ORB4x4"}, 11, u"ZV-ORB4x4", 4, 4, -1, 0},
    {{u"ZV-QDRX4x2"}, 3, u"ZV-QDR4x2", 4, 2, -1, 0},
    {{u"ZV-QDR4x2Pro"}, 3, u"ZV-QDR4x2Pro", 4, 2, -1, 0},
    {{u"ZV-QDR4x4Pro,", u"ZV-QDR4x4Pro"}, 29, u"ZV-QDR4x4Pro", 5, 4, -1, 0},
    {{u"ZV-HV4x4ProK,", u"ZV-HV4x4ProK"}, 30, u"ZV-HV4x4ProK", 4, 4, -1, 0},
    {{u"ZV-HV4x4PRO"}, 4, u"ZV-HV4x4PRO", 4, 4, -1, 0},
    {{u"ZV-VexK2x1", u"ZV-Vex2x1,"}, 5, u"ZV-Vex2x1", 2, 1, -1, kRebuilt},
    {{u"ZV-VexK4x1", u"ZV-Vex4x1,"}, 6, u"ZV-Vex4x1", 4, 1, -1, kRebuilt},
    {{u"ZV-4x4RWB"}, 7, u"ZV-4x4RWB", 4, 4, -1, 0},
    {{u"ZV-8x8RWB"}, 8, u"ZV-8x8RWB", 8, 8, -1, 0},
    {{u"ZV-FZ4x4G,"}, 12, u"ZV-FZ4x4G", 4, 4, 0, 0},
    {{u"ZV-FZ4x4G-2,"}, 12, u"ZV-FZ4x4G-2", 4, 4, 1, 0},
    {{u"ZV-FZ8x8G,"}, 13, u"ZV-FZ8x8G", 8, 8, 0, 0},
    {{u"ZV-FZ8x8G-2,"}, 13, u"ZV-FZ8x8G-2", 8, 8, 1, 0},
    {{u"ZV-PY2x4"}, 15, u"ZV-PY2x4G", 2, 4, -1, 0},
    {{u"ZV-PY2x8"}, 16, u"ZV-PY2x8G", 2, 8, -1, 0},
    {{u"ZV-GM22UTx,"}, 17, u"ZV-GM22UTx", 2, 2, -1, kRebuilt},
    {{u"ZV-GM42,"}, 18, u"ZV-GM42", 4, 2, -1, kRebuilt},
    {{u"ZV-UGM42,", u"ZV-UKM42,"}, 19, u"ZV-UKM42", 4, 2, -1, kRebuilt},
    {{u"ZV-UGM52U,"}, 20, u"ZV-UGM52U", 5, 2, -1, kRebuilt},
    {{u"ZV-UGM72U,"}, 21, u"ZV-UGM72U", 7, 2, -1, kRebuilt},
    {{u"ZV-QMBSTX", u"ZV-QMBSTx", u"ZV-QMBPSTX", u"ZV-QMBPSTx", u"ZV-QMBPSTX,", u"ZV-QMBPSTx,"},
     46, u"ZV-QMBPSTx", 2, 1, -1, kRebuilt | kUsbCInputs},
    {{u"ZV-Vex2x1X,", u"ZV-VEX2x1X,"}, 22, u"ZV-VEX2x1X", 2, 1, -1, kRebuilt},
    {{u"ZV-Vex4x1X,", u"ZV-VEX4x1X,"}, 23, u"ZV-VEX4x1X", 4, 1, 0, kRebuilt},
    {{u"ZV-Vex4x1X-2,", u"ZV-VEX4x1X-2,"}, 23, u"ZV-VEX4x1X-2", 4, 1, 1, kRebuilt},
    {{u"ZV-J2x1HLTx"}, 24, u"ZV-J2x1HLTx", 2, 1, -1, kRebuilt},
    {{u"ZV-J2x1HMTx"}, 25, u"ZV-J2x1HMTx", 2, 1, -1, kRebuilt},
    {{u"ZV-J3x1HNTx,"}, 26, u"ZV-J3x1HNTx", 3, 1, -1, kRebuilt},
    {{u"ZV-J4x1HNTx,"}, 27, u"ZV-J4x1HNTx", 4, 1, -1, kRebuilt},
    {{u"ZVCamPro,"}, 47, u"ZVCam", 0, 0, -1, kCamera},
};

// "Device Name: " header.
const ModelRow kTable2[] = {
    {{u"ZV-J3x1HNTx,"}, 26, u"ZV-J3x1HNTx", 3, 1, -1, kRebuilt},
    {{u"ZV-J4x1HNTx,"}, 27, u"ZV-J4x1HNTx", 4, 1, -1, kRebuilt},
    {{u"ZV-GM22UTx,"}, 17, u"ZV-GM22UTx", 2, 2, -1, kRebuilt},
    {{u"ZV-QDR4x4Pro,"}, 29, u"ZV-QDR4x4Pro", 5, 4, -1, kRebuiltUnlessSame},
    {{u"ZV-HV4x4ProK,"}, 30, u"ZV-HV4x4ProK", 4, 4, -1, kRebuiltUnlessSame},
    {{u"ZV-JB8-2,"}, 31, u"ZV-JB8-2", 0, 0, 1, kKeypad},
    {{u"ZV-JB8-3,"}, 31, u"ZV-JB8-3", 0, 0, 2, kKeypad},
    {{u"ZV-FZ4x4G,"}, 12, u"ZV-FZ4x4G", 4, 4, 0, kRebuiltUnlessSame},
    {{u"ZV-FZ4x4G-2,"}, 12, u"ZV-FZ4x4G-2", 4, 4, 1, kRebuiltUnlessSame},
    {{u"ZV-FZ8x8G,"}, 13, u"ZV-FZ8x8G", 8, 8, 0, kRebuiltUnlessSame},
    {{u"ZV-FZ8x8G-2,"}, 13, u"ZV-FZ8x8G-2", 8, 8, 1, kRebuiltUnlessSame},
    {{u"ZV-Vex4x1X-2,", u"ZV-VEX4x1X-2,"}, 23, u"ZV-VEX4x1X-2", 4, 1, 1, kRebuilt},
};

// "F/W Version" header.
const ModelRow kTable3[] = {
    {{u"ZV-RQ3000"}, 34, nullptr, 0, 0, -1, 0},
    {{u"ZV-LT650"}, 32, nullptr, 0, 0, -1, 0},
    {{u"ZV-NX470ENC7-II"}, 39, nullptr, 0, 0, 1, 0},
    {{u"ZV-NX470DEC7-II"}, 40, nullptr, 0, 0, 1, 0},
    {{u"ZV-NX470ENC7"}, 39, nullptr, 0, 0, 0, 0},
    {{u"ZV-NX470DEC7"}, 40, nullptr, 0, 0, 0, 0},
    {{u"ZV-NX5700ENC-II"}, 39, nullptr, 0, 0, 1, 0},
    {{u"ZV-NX5700DEC-II"}, 40, nullptr, 0, 0, 1, 0},
    {{u"ZV-NX5700ENC"}, 39, nullptr, 0, 0, 0, 0},
    {{u"ZV-NX5700DEC"}, 40, nullptr, 0, 0, 0, 0},
    {{u"ZV-NX470ENC"}, 37, u"ZV-NX470ENC", 0, 0, 0, 0},
    {{u"ZV-NX470DEC"}, 38, u"ZV-NX470DEC", 0, 0, 0, 0},
    {{u"ZV-NX470ENC-II"}, 37, u"ZV-NX470ENC-II", 0, 0, 1, 0},
    {{u"ZV-NX470DEC-II"}, 38, u"ZV-NX470DEC-II", 0, 0, 1, 0},
    {{u"ZV-NX370ENC"}, 41, nullptr, 0, 0, -1, 0},
    {{u"ZV-NX370DEC"}, 42, nullptr, 0, 0, -1, 0},
    {{u"ZV-QMBSTX", u"ZV-QMBSTx", u"ZV-QMBPSTX", u"ZV-QMBPSTx", u"ZV-QMBPSTX,", u"ZV-QMBPSTx,"},
     46, u"ZV-QMBPSTx", 2, 1, -1, kRebuilt | kUsbCInputs},
    {{u"ZV-J2x1HLTx"}, 24, u"ZV-J2x1HLTx", 2, 1, -1, kRebuilt | kNamesAreModel},
    {{u"ZV-J2x1HMTx"}, 25, u"ZV-J2x1HMTx", 2, 1, -1, kRebuilt | kNamesAreModel},
};

// "Status" header.
const ModelRow kTable4[] = {
    {{u"ZV-BN8x8LITE"}, 33, nullptr, 8, 8, -1, kReportedIsModel},
    {{u"ZV-Vex6x6CC"}, 1, nullptr, 6, 6, -1, kReportedIsModel | kInitSwitcher},
    {{u"ZV-Vex8x8CC"}, 2, nullptr, 8, 8, -1, kReportedIsModel | kInitSwitcher},
    {{u"ZV-Vex8x8D"}, 10, nullptr, 8, 8, -1, kReportedIsModel | kInitSwitcher},
};

// Searches the table from the top and returns the first row with a matching text, so a text listed
// twice would take the earlier row. The result points into the static table and needs no release;
// it is null for a model that isn't listed, and the callers then leave type and port counts as
// they were.
template <size_t N>
const ModelRow* FindRow(const ModelRow (&table)[N], const CString& model)
{
    for (const ModelRow& row : table)
        for (std::u16string_view text : row.texts)
            if (CompareExact(model, CString(text)))
                return &row;
    return nullptr;
}

// Throws away both port tables, with any names they held, and fills them with default names. It
// counts by NumInputs and NumOutputs, so ApplyRow must set those first; a count of 0 leaves that
// table empty. With usbCInputs the inputs are a fixed pair and NumInputs isn't consulted.
void RebuildTables(CSDevice& d, bool usbCInputs)
{
    d.Inputs.clear();
    d.Outputs.clear();
    if (usbCInputs) {
        for (const char16_t* name : {u"HDMI", u"USB C"}) {
            auto row = std::make_unique<IODeviceInfo>();
            row->Name = name;
            d.Inputs.push_back(std::move(row));
        }
    } else {
        for (int i = 1; i <= d.NumInputs; ++i) {
            auto row = std::make_unique<IODeviceInfo>();
            row->Name.Format(u"Input %d", i);
            d.Inputs.push_back(std::move(row));
        }
    }
    for (int i = 1; i <= d.NumOutputs; ++i) {
        auto row = std::make_unique<IODeviceInfo>();
        row->Name.Format(u"Output %d", i);
        d.Outputs.push_back(std::move(row));
    }
}

// Copies a table row into the device and the reply fields. The order matters: the old type is
// saved before it is overwritten, the counts are set before the tables are rebuilt, and ModelName
// is set before it is copied into the device names.
void ApplyRow(CSDevice& d, ReplyFields& f, const ModelRow& row)
{
    int oldType = d.DeviceType;
    d.DeviceType = row.type;
    // A null model keeps the printed text the caller has just stored, as for "ZV-LT650" in
    // kTable3.
    if (row.model)
        d.ModelName = row.model;
    d.NumInputs = row.inputs;
    d.NumOutputs = row.outputs;
    if (row.spec >= 0)
        d.SpecControl = row.spec;
    // Rebuilding replaces the port names, so kRebuiltUnlessSame spares a unit whose type is
    // already known. A device of type 12 that reports "ZV-FZ4x4G," again keeps its rows; one
    // coming from type 0 gets "Input 1" to "Input 4" and "Output 1" to "Output 4".
    if ((row.flags & kRebuilt) || ((row.flags & kRebuiltUnlessSame) && oldType != row.type))
        RebuildTables(d, (row.flags & kUsbCInputs) != 0);
    if (row.flags & kCamera) {
        d.Inputs.clear();
        d.Outputs.clear();
    }
    // Modes 1 and 4 are kept, and any other value, such as 0 or 2, becomes 1. The device's own
    // Control_Mode is written only when the mode is forced.
    if ((row.flags & kKeypad) && f.ReportedControlMode != 1 && f.ReportedControlMode != 4) {
        f.ReportedControlMode = 1;
        d.Control_Mode = 1;
    }
    if (row.flags & kNamesAreModel)
        f.ReportedDeviceName = d.DeviceName = d.ModelName;
    if (row.flags & kReportedIsModel)
        f.ReportedDeviceName = d.ModelName;
    // InitSwitcher is passed the reported name, so this has to follow the kReportedIsModel step
    // above; the rows with this flag carry both.
    if (row.flags & kInitSwitcher)
        CSwitcherTables(d).InitSwitcher(f.ReportedDeviceName, row.inputs, row.outputs, 1);
}

// The value before the terminator, blanks removed; the text is not consumed.
bool ValueUpTo(const ReplyText& text, std::u16string_view terminator, CString& value)
{
    // The position counts from the unread part of the text. A terminator right at the start gives
    // an empty value and still returns true; without a terminator value keeps its old content. As
    // nothing is consumed, the caller's next SkipPastLabel searches on from the start of this
    // value.
    int p = text.Find(terminator);
    if (p < 0)
        return false;
    value = RemoveSpaces(text.TakeFixed(p));
    return true;
}

// A name as the switchers print it: trailing blanks dropped, at most 24
// characters, cut before a "--".
CString ShortName(const CString& text)
{
    // The blanks go first, then the length limit, then the cut at the dashes. The cut matters
    // because a header taken up to "--\r" can still end in the leading dashes of a longer dash
    // line: "------\r" leaves four of them. "ROOM----" becomes "ROOM".
    CString name = TrimTrailingSpaces(text).Left(24);
    int dash = name.Find(u"--");
    if (dash >= 0)
        name = name.Left(dash);
    return name;
}

// Stores the boot version as text and as a number made from its first two parts. Texts under five
// characters count as no version: "1.2.3" gives 102, while "1.20" keeps its text but gives 0.
void BootVersionFromValue(CSDevice& d, const CString& value)
{
    d.BootVersion = value;
    d.BootVersionNumber = 0;
    if (d.BootVersion.GetLength() >= 5)
        d.BootVersionNumber = VersionNumber2Boot(d.BootVersion);
}

}  // namespace

// Shared with the A/V status reply: camera control over USB, as printed after
// "ZIREDE Control Mode : " (allowOn false) or "ZIREDE Mode = " (allowOn true).
void ApplyCameraControlText(CSDeviceRecord& d, const CString& value, bool allowOn)
{
    // Three characters are enough to tell the words and the camera number apart. "OFF", or a 0
    // followed by two blanks, clears bit 0 and leaves CamNumber as it was.
    CString head = value.Left(3);
    if (head == u"OFF" || head == u"0  ") {
        d.CamAmpControl &= 0xFE;
        return;
    }
    // Tested before the number is read, since "ON" carries no camera number and stands for camera
    // 1.
    if (allowOn && value.Left(2) == u"ON") {
        d.CamAmpControl |= 1;
        d.CamNumber = 1;
        return;
    }
    // The bit is set first and taken back if no camera results. "3" gives CamNumber 3 with the bit
    // on. A number above 7 leaves the earlier CamNumber, so the bit stays on only if that one
    // isn't 0. A number 0 sets CamNumber to 0 and clears the bit.
    d.CamAmpControl |= 1;
    unsigned n = TextToUInt(RemoveSpaces(head));
    if (n <= 7)
        d.CamNumber = static_cast<int>(n);
    if (d.CamNumber == 0)
        d.CamAmpControl &= 0xFE;
}

// Handles two kinds of reply. A text with "Done" is the controller's block and is finished in its
// own branch. Otherwise the text after "Vantrel" must hold a dash line; its header, from "ZV" on,
// is read by the first label found in the order System Address, Device Name, F/W Version, Status.
// Each label has its own model table, and the DeviceType that results decides which version lines
// are read. The whole reply then goes to the A/V status parser.
void CSDevice::ParseIdentificationReply(const CString& replyText)
{
    // A local copy, so that the text being parsed stays the same even if the string behind the
    // reference changes during the calls below.
    const CString reply = replyText;
    if (reply.GetLength() < kMinReplyLength)
        return;
    // Both helpers are created before the first field changes. pairs.Follow() runs after the
    // fields are filled; the early returns leave without it.
    ReplyFields f(*this);
    CReadPairs pairs(*this);

    int done = reply.Find(u"Done");
    int maker = reply.Find(u"Vantrel");
    // A "Done" at position 0 doesn't count, as the identity fields have to stand before it. This
    // branch returns on its own, so "Vantrel" is not looked at when it is taken.
    if (done > 0) {
        // The controller's identity block.
        ReplyText w(reply);
        CString typeText, macText, fwText;
        // Each call consumes the text up to and including its label, so the four labels must come
        // in this order. If one isn't found the method returns with no member changed.
        if (!w.SkipPastLabel(u"Device Type:") || !w.TakeToLabel(u"Mac:", typeText) ||
            !w.TakeToLabel(u"Firmware:", macText) || !w.TakeToLabel(u"Done", fwText))
            return;
        ModelName = RemoveSpaces(typeText);
        // Only this model sets a type here; for another text ModelName changes and DeviceType
        // stays as it was.
        if (ModelName == u"ZVS-RQ3000") {
            DeviceType = 34;
            f.ReportedDeviceName = ModelName;
            NumInputs = NumOutputs = 0;
        }
        f.ReportedMAC = RemoveSpaces(macText);
        MainVersion = RemoveSpaces(fwText);
        f.FirmwareVersionNumber = VersionNumber3(MainVersion);
        pairs.Follow();
        return;
    }

    if (maker < 0)
        return;
    // 7 is the length of "Vantrel". The version lines are later looked up in rest, because they
    // can lie beyond the end of the header.
    const CString rest = reply.Mid(maker + 7);
    // Without a line ending in six dashes the reply is ignored and the device stays unchanged.
    if (rest.Find(u"------\r") < 0)
        return;

    int zv = rest.Find(u"ZV");
    if (zv >= 0) {
        CString header = rest.Mid(zv);
        // The header ends at the first "--\r", or runs to the end of the reply if there is none.
        int end = header.Find(u"--\r");
        if (end >= 0)
            header = header.Left(end);
        // Positions within header, -1 when the label is absent. More than one can be present,
        // since a header with a system address may also hold a device name or a firmware version,
        // so the order of the tests below decides the layout.
        const int fw = header.Find(u"F/W Version");
        const int status = header.Find(u"Status");
        const int sa = header.Find(u"System Address");
        const int dn = header.Find(u"Device Name: ");

        if (sa >= 0) {
            // The model is what stands before the label. If kTable1 doesn't list it, the printed
            // text stays as ModelName and the branches below go by the type the device already
            // had.
            ModelName = RemoveSpaces(header.Left(sa));
            if (const ModelRow* row = FindRow(kTable1, ModelName))
                ApplyRow(*this, f, *row);
            ReplyText w(header);
            CString value;
            if (DeviceType == 47) {
                if (w.SkipPastLabel(u"Device Name: "))
                    f.ReportedDeviceName = DeviceName = TrimTrailingSpaces(w.Text());
                w = ReplyText(rest);
                if (w.SkipPastLabel(u"Main Version: ") && ValueUpTo(w, u",", value)) {
                    MainVersion = value;
                    f.FirmwareVersionNumber = VersionNumber3(MainVersion);
                }
            }
            if (DeviceType == 12 || DeviceType == 13) {
                // 14 is the length of "System Address"; the next three characters are skipped and
                // the two after them are the address. TakeFixed doesn't consume them, which does
                // no harm as the next label is searched for further on.
                w = ReplyText(header.Mid(sa + 14 + 3));
                SystemID = f.ReportedSystemID = static_cast<int>(TextToUInt(w.TakeFixed(2)));
                if (w.SkipPastLabel(u"Device Name: "))
                    DeviceName = f.ReportedDeviceName = TrimTrailingSpaces(w.Text());
                // Starts again on the text after the maker's name. The labels are consumed in the
                // order Main, I/O, IPM, so one printed earlier than its turn would not be found.
                // The last value ends at the dashes and not at a comma.
                w = ReplyText(rest);
                if (w.SkipPastLabel(u"Main F/W Ver: ") && ValueUpTo(w, u",", value)) {
                    MainVersion = value;
                    f.FirmwareVersionNumber = VersionNumber3(MainVersion);
                }
                if (w.SkipPastLabel(u"I/O F/W Ver: ") && ValueUpTo(w, u",", value))
                    VideoVersion = value;
                if (w.SkipPastLabel(u"IPM F/W Ver: ") && ValueUpTo(w, u"--", value)) {
                    BootVersion = value;
                    BootVersionNumber = 0;
                    // All three parts count here: "1.2.3" gives 10203, where BootVersionFromValue
                    // would give 102.
                    if (BootVersion.GetLength() >= 5)
                        BootVersionNumber = VersionNumber3(BootVersion);
                }
            } else if (DeviceType == 24 || DeviceType == 25 || DeviceType == 46) {
                // For these types w still stands on the header, and the version is all that
                // follows the label. Type 46 leaves the third part out of the number: "1.2.3"
                // gives 10200, for types 24 and 25 it gives 10203.
                if (w.SkipPastLabel(u"F/W Version : ")) {
                    MainVersion = RemoveSpaces(w.Text());
                    f.FirmwareVersionNumber =
                        DeviceType == 46 ? VersionNumber2Main(MainVersion) : VersionNumber3(MainVersion);
                }
            } else if ((DeviceType >= 17 && DeviceType <= 23) || DeviceType == 26 || DeviceType == 27) {
                w = ReplyText(header.Mid(sa + 14 + 3));
                SystemID = f.ReportedSystemID = static_cast<int>(TextToUInt(w.TakeFixed(2)));
                if (w.SkipPastLabel(u"Device Name: "))
                    f.ReportedDeviceName = DeviceName = ShortName(w.Text());
                w = ReplyText(rest);
                // Types 22 and 23 have a single version, taken as at most eight characters with no
                // terminator needed. The other types of this branch have up to three versions, and
                // the camera control line is looked for after them.
                if (DeviceType == 22 || DeviceType == 23) {
                    if (w.SkipPastLabel(u"F/W Version : ")) {
                        MainVersion = RemoveSpaces(w.TakeFixed(8));
                        f.FirmwareVersionNumber = VersionNumber3(MainVersion);
                    }
                } else {
                    if (w.SkipPastLabel(u"Main F/W Ver: ") && ValueUpTo(w, u",", value)) {
                        MainVersion = value;
                        f.FirmwareVersionNumber = VersionNumber3(MainVersion);
                    }
                    if (w.SkipPastLabel(u"Splitter Ver: ") && ValueUpTo(w, u",", value))
                        VideoVersion = value;
                    if (w.SkipPastLabel(u"CEC Ver: ") && ValueUpTo(w, u"--", value))
                        BootVersionFromValue(*this, value);
                    if (w.SkipPastLabel(u"ZIREDE Control Mode : "))
                        ApplyCameraControlText(*this, w.Text(), false);
                }
            } else {
                int at = w.Find(u"F/W version :");
                // Both spellings are 13 characters long, so one length serves whichever was found.
                int labelLength = 13;
                if (at < 0)
                    at = w.Find(u"F/W Version :");
                if (at >= 0) {
                    // Here the address has no fixed width: it is everything from two characters
                    // after "System Address" up to the version label. If nothing lies between
                    // them, SystemID keeps its value.
                    int from = sa + 14 + 2;
                    if (at > from)
                        SystemID = f.ReportedSystemID =
                            static_cast<int>(TextToUInt(RemoveSpaces(w.Text().Mid(from, at - from))));
                    MainVersion = RemoveSpaces(w.Text().Mid(at + labelLength));
                    f.FirmwareVersionNumber = VersionNumber3(MainVersion);
                }
            }
        } else if (dn >= 0) {
            ModelName = RemoveSpaces(header.Left(dn));
            if (const ModelRow* row = FindRow(kTable2, ModelName))
                ApplyRow(*this, f, *row);
            // Types whose name and versions are read from this layout. Some of them, such as 18 to
            // 22, have no row in kTable2 and get here only if the device already had that type.
            // For a type outside the list only the model is taken, along with its row if there is
            // one.
            static constexpr int kNamed[] = {12, 13, 17, 18, 19, 20, 21, 22, 23, 26, 27, 29, 30, 31};
            bool named = false;
            for (int t : kNamed)
                named = named || t == DeviceType;
            if (named) {
                f.ReportedDeviceName = DeviceName = ShortName(header.Mid(dn + 13));
                ReplyText w(rest);
                CString value;
                if (w.SkipPastLabel(u"Boot F/W Ver: ") && ValueUpTo(w, u",", value))
                    BootVersionFromValue(*this, value);
                if (w.SkipPastLabel(u"Main F/W Ver: ") && ValueUpTo(w, u",", value)) {
                    MainVersion = value;
                    // These types compare by two parts only, so "1.2.3" gives 10200 and a change
                    // in the third part doesn't show in the number; the others give 10203.
                    bool twoPart = DeviceType == 29 || DeviceType == 30 || DeviceType == 12 || DeviceType == 13;
                    f.FirmwareVersionNumber = twoPart ? VersionNumber2Main(MainVersion) : VersionNumber3(MainVersion);
                }
                // Both labels fill VideoVersion. A failed SkipPastLabel doesn't move the position,
                // so "Web Ver: V" is searched from the same place; its V belongs to the label and
                // stays out of the value.
                if (w.SkipPastLabel(u"Splitter Ver: ")) {
                    if (ValueUpTo(w, u",", value))
                        VideoVersion = value;
                } else if (w.SkipPastLabel(u"Web Ver: V") && ValueUpTo(w, u"--", value)) {
                    VideoVersion = value;
                }
                // Overwrites a boot version read above, so the CEC version wins when both are
                // printed.
                if (w.SkipPastLabel(u"CEC Ver: ") && ValueUpTo(w, u"--", value))
                    BootVersionFromValue(*this, value);
                if (w.SkipPastLabel(u"ZIREDE Control Mode : "))
                    ApplyCameraControlText(*this, w.Text(), false);
                else if (w.SkipPastLabel(u"ZIREDE Mode = "))
                    ApplyCameraControlText(*this, w.Text(), true);
            }
        } else if (fw >= 0) {
            CString model = header.Left(fw);
            // 11 is the length of "F/W Version"; the " :" that may follow is cut off separately.
            CString version = header.Mid(fw + 11);
            if (version.Left(2) == u" :")
                version = version.Mid(2);
            // Text up to and including "Model: " is dropped, so that only the model itself is
            // compared with the table.
            int m = model.Find(u"Model: ");
            if (m >= 0)
                model = model.Mid(m + 7);
            ModelName = RemoveSpaces(model);
            MainVersion = RemoveSpaces(version);
            const ModelRow* row = FindRow(kTable3, ModelName);
            if (row)
                ApplyRow(*this, f, *row);

            // ApplyRow has already replaced each listed spelling, those with a comma included, by
            // "ZV-QMBPSTx", so these comparisons catch them all.
            if (ModelName == u"ZV-QMBSTX" || ModelName == u"ZV-QMBSTx" || ModelName == u"ZV-QMBPSTX" ||
                ModelName == u"ZV-QMBPSTx") {
                if (row)
                    ApplyRow(*this, f, *row);
                f.FirmwareVersionNumber = VersionNumber2Main(MainVersion);
            } else {
                int n = VersionNumber3(MainVersion);
                // Must be worked out before the new number is stored, as it compares with the old
                // one. Only the selected device is shown again, and only if it has an Owner.
                bool changed = DeviceType == 32 && n != f.FirmwareVersionNumber;
                // The control box's GUI template depends on the version: store
                // it before the panel and the template are shown again.
                f.FirmwareVersionNumber = n;
                if (changed && Owner && Owner->Devices().GetSelectedDevice() == this) {
                    Owner->Panes().ShowObjectProperties(3, this);
                    Owner->Canvas().LoadDeviceTemplate(this);
                }
            }

            // These types print three versions in one text. "BV1.0.5,MV2.1.3,AV1.4.0" is taken
            // apart from the left: BootVersion "1.0.5" (10005), MainVersion "2.1.3" (20103),
            // VideoVersion "1.4.0". Without "BV" both MainVersion and VideoVersion keep the whole
            // text.
            if (DeviceType >= 37 && DeviceType <= 42) {
                VideoVersion = MainVersion;
                int bv = VideoVersion.Find(u"BV");
                if (bv >= 0) {
                    VideoVersion = VideoVersion.Mid(bv + 2);
                    int mv = VideoVersion.Find(u",MV");
                    if (mv >= 0) {
                        BootVersion = VideoVersion.Left(mv);
                        BootVersionNumber = 0;
                        // Drops the number made from the combined text; it stays 0 unless ",AV"
                        // marks where the main version ends.
                        f.FirmwareVersionNumber = 0;
                        if (BootVersion.GetLength() >= 5)
                            BootVersionNumber = VersionNumber3(BootVersion);
                        VideoVersion = VideoVersion.Mid(mv + 3);
                        int av = VideoVersion.Find(u",AV");
                        if (av >= 0) {
                            MainVersion = VideoVersion.Left(av);
                            VideoVersion = VideoVersion.Mid(av + 3);
                            f.FirmwareVersionNumber = VersionNumber3(MainVersion);
                        }
                    }
                    if (ConnectionKind == 3 && Controller)
                        Controller->QueueReadStatusAll();
                }
            }
        } else if (status >= 0) {
            ModelName = RemoveSpaces(header.Left(status));
            if (const ModelRow* row = FindRow(kTable4, ModelName))
                ApplyRow(*this, f, *row);
        }
    }

    // Reached also when no "ZV" was found. A device with a type, whether from this reply or from
    // before, then has the full reply read as a status dump; type 0 means the model is still
    // unknown, and the dump is left unread.
    pairs.Follow();
    if (DeviceType != 0)
        CUnitReplyReader(*this).ParseAvStatusReply(reply, 0, 1);
}
