// The title line of a device's generated GUI.
#include "device/modeltitle.h"

#include "common/addresshelpers.h"
#include "common/busyscope.h"
#include "common/strutil.h"
#include "comm/linkunitgui.h"
#include "device/csdevicerecord.h"
#include "device/deviceguipages.h"
#include "device/unit.h"

namespace {

constexpr int NEW_PRESENTATION_VERSION = 20000;

// Both ends of the range are inclusive: {17, 27} covers eleven type codes, {10, 10} a single one.
struct TitleRow {
    int first, last;  // type codes
    const char16_t* middle;
    bool matrix;  // the GUI state is refreshed before the title is stored
};

// Rows whose title is model + middle + name as read + "\" (" + address + ")".
constexpr TitleRow kQuotedTitles[] = {
    {10, 10, u" Video Matrix 8x8 DSP \"", true},
    {1, 1, u" Video Matrix 6x6 \"", true},
    {7, 7, u" Video Matrix 4x4 \"", true},
    {12, 12, u" Video Matrix 4x4 \"", true},
    {2, 2, u" Video Matrix 8x8 \"", true},
    {8, 8, u" Video Matrix 8x8 \"", true},
    {13, 13, u" Video Matrix 8x8 \"", true},
    {33, 33, u" Video Matrix 8x8 \"", true},
    {4, 4, u" Video Wall 4x4 \"", false},
    {3, 3, u" Multi View 4x2 \"", false},
    {29, 29, u" Multi View 4x4 Pro \"", false},
    {30, 30, u" Video Wall 4x4 ProK \"", false},
    {28, 28, u" Wall Plate Keypad JB8 \"", false},
    {31, 31, u" Wall Plate Keypad JB8-2 \"", false},
    {11, 11, u" Audio Matrix 8x8 \"", false},
    {5, 6, u" Video Switcher \"", false},
    {47, 47, u" ZV Camera \"", false},
    {17, 27, u" Presentation Switcher \"", false},
};

const TitleRow* QuotedTitleRow(int typeCode)
{
    // The ranges do not overlap, so the order of the rows has no effect; with an overlapping row
    // the first match would win.
    for (const TitleRow& row : kQuotedTitles)
        if (typeCode >= row.first && typeCode <= row.last)
            return &row;
    return nullptr;
}

CString SizeText(long long inputs, long long outputs)
{
    return CString::Formatted(u"%dx%d", static_cast<int>(inputs), static_cast<int>(outputs));
}

// A code other than 44 gets the 4K prefix, and StoreHostTitle does not check the code before it
// asks.
const char16_t* FourKTitlePrefix(int typeCode)
{
    return typeCode == 44 ? u"Devezavuzi NX5700 AV " : u"Devezavuzi 4K AV ";
}

// "<prefix><size> \"<name>\" (<address, %03d form>)", the name without the
// blanks that pad it to its field.
CString NamedSystemTitle(const CString& prefix, const CString& size, const CString& name, const CString& address)
{
    return prefix + size + u" \"" + TrimTrailingSpaces(name) + u"\" (" + FormatIp3Digit(address) + u")";
}

void StoreTitle(const CSDeviceRecord& d, const CString& title)
{
    // An empty title means that no branch of SetModelTitle matched: the text already in the GUI
    // then stays as it is.
    if (d.Project && !title.IsEmpty())
        d.Project->SetElementProperty(0, u"Main_Page", u"", u"", u"Title_Text", u"value", title);
}

}  // namespace

void CModelTitle::SetModelTitle()
{
    // The matrix rows refresh the GUI state, which may ask for the title again.
    if (TitleBusy)
        return;
    // Taken before RefreshGui can run, so a request nested in the refresh returns at the check
    // above and this outer call stores the title.
    BusyScope busy(TitleBusy);
    CSDeviceRecord& d = m_unit.Record();
    CString title;
    const CString size = SizeText(d.NumInputs, d.NumOutputs);
    if (const TitleRow* row = QuotedTitleRow(d.DeviceType)) {
        // Built before the refresh below, so a name or address that the refresh changes is not in
        // this title.
        title = d.ModelName + row->middle + TrimTrailingSpaces(d.DeviceName) + u"\" (" + FormatIp3Digit(d.MainIPAddress) +
                u")";
        CLinkUnitGui* gui = m_unit.LinkGui();
        if (gui && row->matrix)
            gui->RefreshGui();
    } else if (d.DeviceType == 46) {
        title = d.ModelName + u" Video Switcher (USB)";
    } else if (d.DeviceType == 43 || d.DeviceType == 44) {
        // These two systems have a fixed title with neither name nor address; 8 inputs and 8
        // outputs end it with "8x8   v.1.3.05", three blanks in between.
        if (d.SpecControl == 1 || d.SpecControl == 2) {
            title = CString(d.SpecControl == 1 ? u"ZVM Monitoring System " : u"ZV Courthouse System ") + size + u"  " +
                    u" v.1.3.05";
            // Making the title also puts the selected output back to 1, at each call for these two
            // systems.
            d.GuiSelectedOutput = 1;
        } else {
            // A unit with a host device shows the host's address; without one its own
            // NewMainIPAddress is used.
            title = NamedSystemTitle(FourKTitlePrefix(d.DeviceType), size, d.NewDeviceName,
                                     d.HostDevice ? d.HostDevice->Record().MainIPAddress : d.NewMainIPAddress);
        }
    } else if (d.DeviceType == 34 || (d.DeviceType == 32 && d.MainVersionNumber < NEW_PRESENTATION_VERSION)) {
        // Type 32 gets here below version 20000; from 20000 on it matches no branch, the title
        // stays empty and StoreTitle writes nothing.
        title = NamedSystemTitle(u"Devezavuzi AV ", size, d.NewDeviceName, d.MainIPAddress);
    } else if (d.DeviceType == 45) {
        title = u"IP System AV " + size + u" Matrix Switcher \"" + TrimTrailingSpaces(d.NewDeviceName) + u"\"";
    }
    StoreTitle(d, title);
}

void CModelTitle::StoreHostTitle(const CString& hostAddress)
{
    const CSDeviceRecord& d = m_unit.Record();
    // The size counts the table entries, where SetModelTitle uses NumInputs and NumOutputs.
    StoreTitle(d, NamedSystemTitle(FourKTitlePrefix(d.DeviceType),
                                          SizeText(static_cast<long long>(d.Inputs.size()),
                                                   static_cast<long long>(d.Outputs.size())),
                                          d.NewDeviceName, hostAddress));
}
