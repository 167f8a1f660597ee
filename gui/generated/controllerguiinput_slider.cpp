// Slider moves of the generated GUI: list scrolling, and the audio sliders
// that store a value in the device and send it (to the device, to an
// AV-over-IP unit over the frame's link, or through the control box). The
// wheel over a scrolled list moves the list's scroll slider.
#include <algorithm>
#include <cmath>

#include "common/addresshelpers.h"
#include "common/strutil.h"
#include "device/csdevice.h"
#include "device/guieventwatcher.h"
#include "device/guifields.h"
#include "device/neighbours/devicesessionroles.h"
#include "gui/deviceproject.h"
#include "gui/element.h"
#include "gui/generated/controllergui.h"
#include "gui/generated/controllerguiinput.h"
#include "gui/generated/guirefresh_internal.h"
#include "gui/generated/sharedlinklease.h"

namespace {

using guirefresh::Num;

// Pauses after a send, during which the lease still holds the link.
constexpr int COURTROOM_PAUSE_MS = 30;
constexpr int BOX_PAUSE_MS = 50;

// Lines of a list that shows `perLine` rows a line.
int Lines(int rows, int perLine) { return rows > 0 ? (rows + perLine - 1) / perLine : 0; }

// The list's value is the line it shows first, counted from 1.
void SetList(CDeviceProject& project, const char16_t* subPage, const char16_t* list, int value)
{
    project.SetElementProperty(0, u"Main_Page", subPage, u"", list, u"value", Num(value));
}

// The scroll slider of a list with `lines` lines of which `visible` show:
// its highest value shows line 1.
bool ScrollList(CDeviceProject& project, int v, int lines, int visible, const char16_t* subPage,
                const char16_t* list)
{
    // A list with no more lines than are visible accepts at most v = 0, and a shorter one accepts
    // nothing.
    if (v < 0 || v > lines - visible)
        return false;
    SetList(project, subPage, list, lines + 1 - visible - v);
    return true;
}

// One audio setting and the two places it can be stored: a field of an input or output row (types
// 43 and 44), or an array of the device by output (types 10 and 11). The member pointers let one
// piece of code serve all six sliders.
struct AudioSlider {
    const char16_t* name;
    int max;
    int IODeviceInfo::*row;
    int (CSDevice::*table)[DEVICE_SWITCH_PORTS];
    const char16_t* code;  // the command's two letters
};

// The maximum is checked before a value is stored or sent. It never exceeds 99, so the two-digit
// commands always fit.
const AudioSlider kAudioSliders[] = {
    {u"LipSync_Slider", 99, &IODeviceInfo::LipSync, &CSDevice::Sw_LipSync, u"AD"},
    {u"Balance_Slider", 40, &IODeviceInfo::Balance, &CSDevice::Sw_Balance, u"AB"},
    {u"Bass_Slider", 24, &IODeviceInfo::Bass, &CSDevice::Sw_Bass, u"AL"},
    {u"Middle_Slider", 24, &IODeviceInfo::Middle, &CSDevice::Sw_Middle, u"AM"},
    {u"Treble_Slider", 24, &IODeviceInfo::Treble, &CSDevice::Sw_Treble, u"AH"},
    {u"Volume_Slider", 99, &IODeviceInfo::Volume, &CSDevice::Sw_Volume, u"AV"},
};

// The scroll slider that moves a list of the GUI, on its sub-page of
// "Main_Page"; no slider: the list has none on this device's GUI.
struct ListScrollSlider {
    const char16_t* slider = nullptr;
    const char16_t* subPage = u"";
};

// The device conditions here have to match those of OnGuiSliderChanged: the wheel passes the
// slider found here on to it, and a slider it does not handle for the device would move without
// its list.
ListScrollSlider ScrollSliderOf(const CSDevice& d, const CString& list)
{
    auto is = [&list](const char16_t* name) { return CompareExact(list, name); };
    if (is(u"Presets_List"))
        return {u"Presets_Slider", u"Presets_Page"};
    const int type = d.DeviceType;
    if (type == 34 || type == 45 || (type == 32 && !guirefresh::IsPresentationBoxId(d))) {
        if (is(u"Outputs_List"))
            return {u"Outputs_Slider", u""};
        if (is(u"Inputs_List"))
            return {u"Inputs_Slider", u""};
        return {};
    }
    if ((type != 43 && type != 44) || d.SpecControl == 2)
        return {};
    // The lists come in pairs that scroll together, B with D and C with E, so either list of a
    // pair leads to the same slider.
    if (d.SpecControl == 1) {
        if (is(u"Inputs_ListB") || is(u"Inputs_ListD"))
            return {u"Inputs_Slider", u"Switcher_Page"};
        if (is(u"Inputs_ListC") || is(u"Inputs_ListE"))
            return {u"Inputs2_Slider", u"Switcher_Page"};
        return {};
    }
    if (is(u"Outputs_List"))
        return {u"Outputs_Slider", u"Switcher_Page"};
    if (is(u"Inputs_List"))
        return {u"Inputs_Slider", u"Switcher_Page"};
    if (is(u"VW_Inputs_List"))
        return {u"VW_Inputs_Slider", u"VideoWall_Page"};
    return {};
}

double RealProperty(const CElement& e, const char16_t* name)
{
    double v = 0.0;
    // Text that is no number, an infinity or a NaN counts as 0, so the clamping in OnGuiListWheel
    // gets finite values only.
    return FromString(v, ToStdString(e.GetProperty(name)), std::dec) && std::isfinite(v) ? v : 0.0;
}

const AudioSlider* FindAudioSlider(const CString& name)
{
    for (const AudioSlider& s : kAudioSliders)
        if (CompareExact(name, s.name))
            return &s;
    return nullptr;
}

}  // namespace

// Scroll sliders only move lists in the project; audio sliders store the value in the device and
// then send it. The presets are handled first, for every device type. After that the type, and for
// 43 and 44 SpecControl, picks one branch, and names the branch does not know are ignored.
void CControllerGuiInput::OnGuiSliderChanged(const CString& name, const CString& value, CDeviceProject* project)
{
    CSDevice& d = m_device;
    NoteGuiEvent(d, {CSDeviceGuiEvent::SLIDER, name, value, 0, 0, project});
    if (!project)
        return;
    GuiFields f(d);
    const int v = ParseLeadingInt(value);

    if (CompareExact(name, u"Presets_Slider")) {
        if (v < 0 || v > 100)
            return;
        const int presets = static_cast<int>(d.Presets.size());
        // So few presets are not scrolled: the list is put back to its first line wherever the
        // slider stands.
        if (presets < 12) {
            SetList(*project, u"Presets_Page", u"Presets_List", 1);
            return;
        }
        // From 111 presets on the step would be 0: the row then follows the
        // slider in proportion.
        const int step = 100 / (presets - 10);
        // With 30 presets the step is 5, so v = 100 gives row 1, v = 50 row 11 and v = 0 row 21.
        // With 150 presets the step is 0, and v = 50 gives 50 * 140 / 100 + 1 = 71.
        int row = step > 0 ? (100 - v) / step + 1 : (100 - v) * (presets - 10) / 100 + 1;
        // The rounded-down step can lead past the end: 70 presets have a step of 1, and v = 0
        // would give row 101.
        SetList(*project, u"Presets_Page", u"Presets_List", std::min(row, presets));
        return;
    }

    const int type = d.DeviceType;
    if (type == 34 || type == 45 || (type == 32 && !guirefresh::IsPresentationBoxId(d))) {
        // Two outputs share a line and eight lines show: 20 outputs make 10 lines, so v may be 0
        // to 2.
        if (CompareExact(name, u"Outputs_Slider"))
            ScrollList(*project, v, Lines(d.NumOutputs, 2), 8, u"", u"Outputs_List");
        else if (CompareExact(name, u"Inputs_Slider"))
            ScrollList(*project, v, Lines(d.NumInputs, 2), 8, u"", u"Inputs_List");
        return;
    }

    if ((type == 43 || type == 44) && d.SpecControl == 2) {
        static const struct {
            const char16_t* name;
            bool input;     // the value goes to an input row, else an output row
            int row;        // 1-based
            int target;     // output whose unit gets the command
            const char16_t* form;
        } kCourtroom[] = {
            {u"Plaintiff_Mic_Slider", true, 1, 1, u"SPE0001AV%02d\r"},
            {u"Plaintiff_TV_Slider", false, 1, 1, u"SPD0001AV%02d\r"},
            {u"Defendant_Mic_Slider", true, 2, 2, u"SPE0002AV%02d\r"},
            {u"Defendant_TV_Slider", false, 2, 2, u"SPD0002AV%02d\r"},
            {u"Judge_Mic_Slider", true, 3, 3, u"SPE0003AV%02d\r"},
            {u"Judge_TV_Slider", false, 3, 3, u"SPD0003AV%02d\r"},
            {u"Operator_Mic_Slider", true, 4, 3, u"SPE0004AV%02d\r"},
        };
        for (const auto& s : kCourtroom) {
            if (!CompareExact(name, s.name))
                continue;
            // The row that keeps the volume and the unit that gets the command are looked up
            // apart: the operator's microphone is input 4, but its command goes to the unit of
            // output 3.
            IODeviceInfo* row = GuiRow(s.input ? d.Inputs : d.Outputs, s.row);
            const IODeviceInfo* target = GuiRow(d.Outputs, s.target);
            if (!row || !target || v < 0 || v > 99)
                return;  // a missing row or a volume the command cannot carry
            // Stored before the link is opened, so the new volume stays even if the unit cannot be
            // reached.
            row->Volume = v;
            CSharedLinkLease lease(d);
            if (lease.Open(target->IP, u"23") && lease.SendText(CString::Formatted(CString(s.form), v)))
                CSharedLinkLease::Wait(COURTROOM_PAUSE_MS);
            return;
        }
        return;
    }

    if ((type == 43 || type == 44) && d.SpecControl == 1) {
        if (CompareExact(name, u"Volume_Slider")) {
            const int s = f.SelectedOutput;
            // Output numbers count from 1; anything outside the device's outputs finds no row, and
            // nothing is stored or sent.
            IODeviceInfo* row = (s >= 1 && s <= d.NumOutputs) ? GuiRow(d.Outputs, s) : nullptr;
            if (!row || v < 0 || v > 99)
                return;
            row->Volume = v;
            // Output 3 at volume 45 sends "SPD0003AV45" and CR LF.
            d.Link().SendCommandIfOnline(CString::Formatted(u"SPD%04dAV%02d\r\n", s, v));
        } else if (CompareExact(name, u"Inputs_Slider")) {
            const int lines = Lines(d.NumInputs, 2);
            if (v < 0 || v > lines - 2)
                return;
            const int row = lines - 1 - v;
            SetList(*project, u"Switcher_Page", u"Inputs_ListB", row);
            SetList(*project, u"Switcher_Page", u"Inputs_ListD", row);
            SetList(*project, u"Switcher_Page", u"Inputs_ListC", std::max(row / 2, 1));
            SetList(*project, u"Switcher_Page", u"Inputs_ListE", std::max(row / 2, 1));
        } else if (CompareExact(name, u"Inputs2_Slider")) {
            const int lines = Lines(d.NumInputs, 4);
            if (v < 0 || v > lines - 4)
                return;
            const int row = lines - 3 - v;
            SetList(*project, u"Switcher_Page", u"Inputs_ListC", row);
            SetList(*project, u"Switcher_Page", u"Inputs_ListE", row);
            SetList(*project, u"Switcher_Page", u"Inputs_ListB", 2 * row);
            SetList(*project, u"Switcher_Page", u"Inputs_ListD", 2 * row);
        }
        return;
    }

    if (type == 43 || type == 44) {
        if (CompareExact(name, u"Outputs_Slider")) {
            // A video wall takes one line of the outputs list.
            int entries = d.NumOutputs;
            // A wall of 2 by 2 displays replaces four entries by one, which takes off 3: 24
            // outputs with such a wall leave 21 entries, or 11 lines.
            for (const auto& wall : d.VideoWalls)
                if (wall)
                    entries -= wall->MainHor * wall->MainVer - 1;
            // With SpecControl 4 the list shows six lines instead of eight, which leaves the
            // slider two more steps.
            ScrollList(*project, v, Lines(entries, 2), d.SpecControl == 4 ? 6 : 8, u"Switcher_Page", u"Outputs_List");
            return;
        }
        if (CompareExact(name, u"Inputs_Slider")) {
            ScrollList(*project, v, Lines(d.NumInputs, 2), 6, u"Switcher_Page", u"Inputs_List");
            return;
        }
        if (CompareExact(name, u"VW_Inputs_Slider")) {
            // This list has one input a line, so the number of inputs is the number of lines.
            ScrollList(*project, v, d.NumInputs, 6, u"VideoWall_Page", u"VW_Inputs_List");
            return;
        }
        const AudioSlider* s = FindAudioSlider(name);
        const int t = f.SettingsTarget;
        // The value is checked against the slider's own maximum; a negative target addresses no
        // row.
        if (!s || v < 0 || v > s->max || t < 0)
            return;
        // Target 0 is all outputs: every row takes the value, but a single command carries it.
        // Bass at 12 sends "SPEAAL12" and CR LF.
        if (t == 0) {
            for (int n = 1; n <= d.NumOutputs; ++n)
                if (IODeviceInfo* row = GuiRow(d.Outputs, n))
                    row->*(s->row) = v;
            d.Link().SendCommandIfOnline(CString(u"SPEA") + s->code + CString::Formatted(u"%02d\r\n", v));
        } else if (t <= 1023) {
            IODeviceInfo* row = GuiRow(d.Outputs, t);
            if (!row)
                return;
            row->*(s->row) = v;
            // Output 5 with treble at 8 sends "SPE0005AH08" and CR LF.
            d.Link().SendCommandIfOnline(CString::Formatted(u"SPE%04d", t) + s->code + CString::Formatted(u"%02d\r\n", v));
        } else {
            // Inputs are addressed from 1024 up and use "SPD" instead of "SPE": target 1026 is
            // input 2.
            IODeviceInfo* row = GuiRow(d.Inputs, t - 1024);
            if (!row)
                return;
            row->*(s->row) = v;
            d.Link().SendCommandIfOnline(CString::Formatted(u"SPD%04d", t - 1024) + s->code +
                                CString::Formatted(u"%02d\r\n", v));
        }
        return;
    }

    if (type == 11 || type == 10) {
        const AudioSlider* s = FindAudioSlider(name);
        const int sel = f.SelectedOutput;
        if (!s || v < 0 || v > s->max)
            return;
        // A reference to the device's own array, so the writes below change the device and not a
        // copy.
        int (&table)[DEVICE_SWITCH_PORTS] = d.*(s->table);
        if (sel == 0) {
            // No output at all: nothing to send (not entry 1's old value).
            if (d.NumOutputs < 1)
                return;
            // Both limits are needed: the device may report more outputs than the array has
            // entries.
            for (int n = 1; n <= d.NumOutputs && n <= DEVICE_SWITCH_PORTS; ++n)
                table[n - 1] = v;
            // The loop has set entry 1 to v, so it can speak for all outputs.
            d.Link().SendCommand(CString(u"SPOA") + s->code + CString::Formatted(u"%02d\r\n", table[0]));
        } else if (sel >= 1 && sel <= d.NumOutputs && sel <= DEVICE_SWITCH_PORTS) {
            table[sel - 1] = v;
            d.Link().SendCommand(CString::Formatted(u"SPO%02d", sel) + s->code + CString::Formatted(u"%02d\r\n", table[sel - 1]));
        } else {
            return;
        }
        // The GUI object holds only a reference to the device, so a temporary one is enough. The
        // refresh comes last, to show the values just stored.
        CControllerGui(d).RefreshGui();
        return;
    }

    if (type >= 17 && type <= 27) {
        CSDevice* box = d.Owner ? d.Owner->Lookup().FindPresentationModeBox() : nullptr;
        const bool master = CompareExact(name, u"MasterVolume_Slider");
        if (!master && !CompareExact(name, u"MicVolume_Slider"))
            return;
        // These two volumes end at 60, not at the 99 of the audio sliders above.
        if (v < 0 || v > 60)
            return;
        // Entry 1 keeps the master volume and entry 2 the microphone's, whichever route the
        // command takes below.
        f.Out_Volume.Set(master ? 1 : 2, v);
        const CString forwarded =
            CString::Formatted(master ? u"FWD(_SPO01AV%02d\r\n)\r" : u"FWD(_SPI01AV%02d\r\n)\r", v);
        // A box that controls the amplifier gets the wrapped command over the shared link. Without
        // one, type 23 with SpecControl 1 sends the same wrapped text over its own link, and the
        // others send the plain form.
        if (box && GuiFields(*box).CX_Amp_Control == 1) {
            CSharedLinkLease lease(d);
            if (lease.Open(box->MainIPAddress, u"23") && lease.SendText(forwarded))
                CSharedLinkLease::Wait(BOX_PAUSE_MS);
        } else if (type == 23 && d.SpecControl == 1) {
            d.Link().SendCommand(forwarded);
        } else {
            // The mode command has to go out before the first plain volume command; the flag keeps
            // later slider moves from repeating it.
            if (f.RsbModeSet == 0) {
                f.RsbModeSet = 1;
                d.Link().SendCommand(u"SPC RSB 3\r");
            }
            d.Link().SendCommand(CString::Formatted(master ? u"_SPO01AV%02d\r" : u"_SPI01AV%02d\r", v));
        }
    }
}

// Turns wheel notches into a move of the list's scroll slider. True means the wheel was used here;
// false leaves it to the list.
bool CControllerGuiInput::OnGuiListWheel(const CString& name, int notches, CDeviceProject* project)
{
    if (!project)
        return false;
    const ListScrollSlider scroll = ScrollSliderOf(m_device, name);
    if (!scroll.slider)
        return false;
    // A hidden slider means the list needs no scrolling: the list keeps the wheel.
    CElement* slider = project->FindElement(scroll.slider, u"Main_Page", scroll.subPage, u"");
    if (!slider || !slider->m_pSliderBody || slider->m_fRunVisible == 0.0)
        return false;
    // A line of the list is one step of the slider, the presets' step of
    // their range; the slider's highest value shows the first line.
    int perLine = 1;
    if (CompareExact(name, u"Presets_List")) {
        const int presets = static_cast<int>(m_device.Presets.size());
        if (presets < 12)
            return false;
        // The same step as in OnGuiSliderChanged, so a notch moves one row: 5 with 30 presets.
        // From 111 presets on the division gives 0, and at least 1 is kept so that the wheel still
        // moves.
        perLine = std::max(100 / (presets - 10), 1);
    }
    // Ranges come from documents and devices: kept to what a value text holds.
    constexpr double kLimit = 1e9;
    // The limit also keeps the result within an int for the cast below.
    const double a = std::clamp(RealProperty(*slider, u"min"), -kLimit, kLimit);
    const double b = std::clamp(RealProperty(*slider, u"max"), -kLimit, kLimit);
    const double now = std::round(std::clamp(RealProperty(*slider, u"value"), -kLimit, kLimit));
    // The smaller bound is picked first because std::clamp needs its bounds in order, and a
    // document may give min and max the other way round.
    const double next = std::clamp(now + static_cast<double>(notches) * perLine, std::round(std::min(a, b)),
                                   std::round(std::max(a, b)));
    // Already at the end: the wheel counts as used, but nothing is written and no slider event is
    // raised.
    if (next == now)
        return true;
    const CString value = CString::Formatted(u"%d", static_cast<int>(next));
    // The knob moves first, then the list follows as for a drag of the knob.
    project->SetElementProperty(0, u"Main_Page", scroll.subPage, u"", scroll.slider, u"value", value);
    // Goes the same way as a drag, so the watcher is told of a slider event as well.
    OnGuiSliderChanged(scroll.slider, value, project);
    return true;
}
