// The monitoring-system set-up of the 4K switcher systems: the monitoring
// data file, the choice between the GUI's own preview tiles and a 4x2
// multiviewer, the opening view, and the four tile lists grown to one tile
// per input.
#include <algorithm>
#include <cstdint>
#include <string>

#include "common/programfolders.h"
#include "device/guifields.h"
#include "device/csdevice.h"
#include "device/neighbours/devicesessionroles.h"
#include "gui/deviceproject.h"
#include "gui/element.h"
#include "gui/generated/guisetup4k_steps.h"
#include "gui/listelement.h"
#include "platform/files.h"

namespace {

// Sets up the monitoring page in one pass through Setup4kMonitoring. It first settles whether a
// multiviewer is present, then loads the data file into the input rows and station addresses, then
// picks the opening view. Only without a multiviewer are the four tile lists grown, each from its
// own template row that is copied before it is renamed. The parser makes a single pass over the
// bytes and writes straight into the device, so values stored before the data ends stay there.
const CString kMain = u"Main_Page";
const CString kSwitcher = u"Switcher_Page";

// Station address slots: slot s belongs to input s; slot 0 is never written.
constexpr int STATION_SLOTS = 256;
constexpr int STATION_BYTES = 4;

void Write(CDeviceProject& project, const CString& subPage, const CString& element, const CString& property,
           const CString& value)
{
    project.SetElementProperty(0, kMain, subPage, CString(), element, property, value);
}

CString Decimal(int value)
{
    return CString::Formatted(u"%d", value);
}

// Each field is judged alone, so one file may mix both encodings; the fallback accepts any byte
// and cannot fail.
CString DecodeField(std::string_view bytes)
{
    return platform::IsValidUtf8(bytes) ? CString::FromUtf8(bytes) : CString::FromLatin1(bytes);
}

// Text to unsigned as the C library's base-10 conversion with a 32-bit
// result: leading blanks, an optional sign, digits up to the first other
// character; no digits give 0, too many give the largest value.
uint32_t TextToUnsigned32(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    uint64_t value = 0;
    bool overflow = false;
    bool digits = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        digits = true;
        // The value is at most the 32-bit maximum before this step, so ten times it plus a digit
        // fits in 64 bits.
        value = value * 10 + static_cast<uint64_t>(text[i] - '0');
        if (value > UINT32_MAX) {
            overflow = true;
            value = UINT32_MAX;
        }
    }
    if (!digits)
        return 0;
    // Overflow is settled before the sign, so too many digits give the largest value even after a
    // minus.
    if (overflow)
        return UINT32_MAX;
    const auto result = static_cast<uint32_t>(value);
    // A minus wraps around as in unsigned arithmetic: "-1" gives 4294967295, whose low byte, the
    // part the parser keeps, is 255.
    return negative ? 0u - result : result;
}

// One tile list of the monitoring template: its row letter, the tiles a row
// holds and whether its tiles carry a preview image.
struct TileList {
    const char16_t* letter;
    int perRow;
    bool preview;
    // Both pointers stay null until GrowTileRows looks up the template row, and a list whose row
    // is not found is not grown.
    CElement* row = nullptr;
    CElement* parent = nullptr;
};

// Slot 1 has no group of its own to hide, so callers start at 2. Slot 2 of list B is
// InputEven_GroupB, while slot 3 of list C is InputEven3_GroupC.
CString SlotGroupName(const TileList& list, int slot)
{
    if (list.perRow == 2)
        return CString(u"InputEven_Group") + list.letter;
    return CString::Formatted(u"InputEven%d_Group", slot) + list.letter;
}

// Gives the tile of `slot` on the row the names of input n.
void NameTile(CElement& row, const TileList& list, int slot, int n)
{
    const CString letter = list.letter;
    const CString number = Decimal(n);
    const CString button = u"ButtonInput" + letter + u"_" + number;
    // The rename comes first here, so the text below is written under the new button name.
    row.SetName(button, u"Muti_Display" + letter + Decimal(slot), kMain, kSwitcher, CString());
    row.SetChildProperty(0, button, u"text", number, 0);
    row.SetName(u"AlarmInput" + letter + u"_" + number, u"Alarm_Display" + letter + Decimal(slot), kMain, kSwitcher,
                CString());
    if (list.preview)
        row.SetName(u"PreviewInput" + letter + u"_" + number,
                    u"OutPreview" + letter + Decimal(slot) + u"_Image", kMain, kSwitcher, CString());
}

void GrowTileList(const TileList& list, int inputs, RowCopies copies)
{
    CElement* row = list.row;
    CElement* parent = list.parent;
    CListElement::LayoutHold hold(parent ? parent->m_pListBody : nullptr);  // one layout for all rows
    CRowCopier copier;
    int remaining = inputs;
    while (remaining > 0 && row && parent) {
        // The copy is taken before any name on the row changes.
        CElement* copy = nullptr;
        // With 5 inputs and four tiles to a row, a copy is taken at 5 remaining; the first row
        // takes inputs 1 to 4, and the second takes input 5 and hides slots 2 to 4.
        if (remaining > list.perRow && parent->m_pListBody)
            copy = copies == RowCopies::FromSettledDocument ? copier.CopyOf(*row) : row->CloneViaJson();
        // Counted down before use, so inputs - remaining is the number of the tile being named: 1
        // on the first pass.
        --remaining;
        row->SetName(CString(u"LineOfInputs") + list.letter, CString(u"Inputs_Line") + list.letter, kMain, kSwitcher,
                     CString());
        NameTile(*row, list, 1, inputs - remaining);
        for (int slot = 2; slot <= list.perRow; ++slot) {
            if (remaining < 1) {
                row->SetChildProperty(0, SlotGroupName(list, slot), u"visible", u"0", 0);
                continue;
            }
            --remaining;
            row->SetChildProperty(0, SlotGroupName(list, slot), u"visible", u"1", 0);
            NameTile(*row, list, slot, inputs - remaining);
        }
        if (!copy)
            break;
        parent->m_pListBody->InsertElement(copy, -1);
        row = copy;
    }
}

void GrowTileRows(CSDevice& device, CDeviceProject& project, RowCopies copies)
{
    const int n = device.NumInputs;
    TileList lists[4] = {{u"B", 2, true}, {u"C", 4, true}, {u"D", 2, false}, {u"E", 4, false}};
    for (TileList& list : lists) {
        list.row = project.FindElement(CString(u"Inputs_Line") + list.letter, kMain, kSwitcher, CString());
        list.parent = list.row ? list.row->m_pParent : nullptr;
    }
    // With no inputs the growth loop never runs, so the template rows would stay in view with
    // their placeholder names.
    if (n < 1)
        for (const TileList& list : lists)
            Write(project, kSwitcher, CString(u"Inputs_Line") + list.letter, u"visible", u"0");
    for (const TileList& list : lists)
        GrowTileList(list, n, copies);
    // The alarm elements get these numbered names during the growth, so hiding them has to follow
    // it.
    for (int i = 1; i <= n; ++i)
        for (const TileList& list : lists)
            Write(project, kSwitcher, u"AlarmInput" + CString(list.letter) + u"_" + Decimal(i), u"visible", u"0");
}

}  // namespace

CString MonitoringDataPath()
{
    return ProgramFolders().ScansFolder + u"MMS_Data.txt";
}

// Reads records closed by ';', each with four texts parted by commas and then numbers parted by
// dots. "Hall,East,2,Door,7.8;" as the first record fills Texts[0] to Texts[3] of the first input
// row and puts 7 and 8 in station slot 1.
int ParseMonitoringData(CSDevice& device, std::string_view bytes)
{
    // A record past the input count or the station slots has no place.
    const int limit = std::min(device.NumInputs, STATION_SLOTS - 1);
    int record = 0;
    int field = 0;
    int number = 0;
    size_t start = 0;
    bool recordStored = false;
    int stored = 0;
    auto storeText = [&](size_t end) {
        // An empty field is skipped and does not clear the row's earlier text; the record test
        // guards a table shorter than the input count.
        if (start >= end || field > 3 || record >= static_cast<int>(device.Inputs.size()))
            return;
        if (IODeviceInfo* row = device.Inputs[record].get()) {
            row->Texts[field] = DecodeField(bytes.substr(start, end - start));
            recordStored = true;
        }
    };
    auto storeNumber = [&](size_t end) {
        if (start >= end || number >= STATION_BYTES)
            return;
        const uint32_t value = TextToUnsigned32(bytes.substr(start, end - start));
        // Records count from 0 and slots from 1, hence the + 1. Only the low byte is kept, so 300
        // is stored as 44.
        device.GuiAddresses[record + 1][number] = static_cast<BYTE>(value & 0xFF);
        recordStored = true;
    };
    for (size_t i = 0; i < bytes.size() && record < limit; ++i) {
        const char c = bytes[i];
        if (c == '\0')
            break;
        if (c == ';') {
            if (field <= 3)
                storeText(i);
            else
                storeNumber(i);
            // A record counts at its ';' and only if it stored something, so an empty record
            // passes over its input without raising the result.
            stored += recordStored ? 1 : 0;
            recordStored = false;
            ++record;
            field = 0;
            number = 0;
            start = i + 1;
        } else if (c == '\r' || c == '\n') {
            // Restarting the field here keeps the line break after a ';' out of the next record's
            // first text.
            start = i + 1;
        } else if (c == ',' && field <= 3) {
            // The fourth comma moves on to the numbers. Until then a dot is ordinary text, so
            // names may contain dots but not commas.
            storeText(i);
            ++field;
            start = i + 1;
        } else if (c == '.' && field >= 4) {
            storeNumber(i);
            ++number;
            start = i + 1;
        }
    }
    return stored;
}

CString Setup4kMonitoring(CSDevice& device, CDeviceProject& project, RowCopies copies)
{
    const int n = device.NumInputs;
    // Assumes no multiviewer until the frame finds one, so a device without a frame gets the GUI's
    // own tiles.
    GuiFields(device).NoMultiviewer = 1;
    if (device.Owner && device.Owner->Lookup().FindNthMultiviewer(1))
        GuiFields(device).NoMultiviewer = 0;

    std::string data;
    // Both flags keep their earlier values when the file cannot be read or no record stores
    // anything.
    if (platform::ReadWholeFile(MonitoringDataPath(), data) && ParseMonitoringData(device, data) > 0) {
        device.ThirdStateValue = 1;
        device.ControlFileFlag = 1;
    }

    device.GuiSelectedInput = 1;
    const CString title = u"ZVM Monitoring System " + Switcher4kCounts(device) + u"  " + u" v.1.3.05";

    for (int i = 1; i <= n; ++i) {
        Write(project, kSwitcher, u"Alarm_DisplayA" + Decimal(i), u"visible", u"0");
        Write(project, kSwitcher, u"Alarm_Display" + Decimal(i), u"visible", u"0");
    }
    Write(project, CString(), u"LiveFeeds_Button", u"value", u"up");

    const bool grid = GuiFields(device).NoMultiviewer == 1;
    const CString navigation = grid ? u"1" : u"0";
    if (n <= 4) {
        // The second pass reads DetailedView to choose which input slider to show, so it must be
        // settled in this pass.
        device.DetailedView = 1;
        Write(project, kSwitcher, u"Muti_Display1_List", u"value", grid ? u"5" : u"1");
        Write(project, CString(), u"ipad_navbtn_detailed", u"visible", navigation);
        Write(project, CString(), u"ipad_navbtn_livefeeds", u"visible", navigation);
        Write(project, CString(), u"Detailed_Button", u"value", grid ? u"down" : u"up");
    } else {
        Write(project, CString(), u"Detailed_Button", u"value", u"up");
        device.DetailedView = 0;
        // The stored detail setting applies only to types other than 44 that have a frame;
        // otherwise the view stays 0.
        if (device.DeviceType != 44 && device.Owner)
            device.DetailedView = device.Owner->Panels().GetMmsDetailSetting();
        Write(project, kSwitcher, u"Muti_Display1_List", u"value", grid ? u"6" : u"2");
        Write(project, CString(), u"ipad_navbtn_detailed", u"visible", navigation);
        Write(project, CString(), u"ipad_navbtn_livefeeds", u"visible", navigation);
    }

    if (grid)
        GrowTileRows(device, project, copies);
    return title;
}
