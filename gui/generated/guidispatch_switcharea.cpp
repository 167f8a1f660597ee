// The 4K switcher systems' switch area: routing, video-wall, presets and
// settings pages. Every command goes to the switcher itself (its console
// names the units by system ID or position); the decoder unit records follow
// the switcher's routing in the section ending.
#include <algorithm>

#include "common/palettecolors.h"
#include "common/strutil.h"
#include "device/csdevice.h"
#include "device/guifields.h"
#include "device/neighbours/devicesessionroles.h"
#include "device/switcherpresets.h"
#include "device/switcherrecords.h"
#include "device/switchertables.h"
#include "gui/deviceproject.h"
#include "gui/generated/controllergui.h"
#include "gui/generated/controllerguiinput.h"
#include "gui/generated/guidispatch_internal.h"
#include "platform/uiwait.h"

namespace {

constexpr const char16_t* MAIN = u"Main_Page";
constexpr const char16_t* SWITCHER = u"Switcher_Page";
constexpr const char16_t* VIDEOWALL = u"VideoWall_Page";
constexpr const char16_t* SETTINGS = u"Settings_Page";
constexpr const char16_t* PRESETS = u"Presets_Page";

// The bulk loops pause after every fourth output, so that the switcher's
// console keeps up.
constexpr int BULK_GROUP = 4;
constexpr UINT BULK_PAUSE_MS = 800;

// Input port numbers of the settings target start above the outputs.
constexpr int INPUT_PORT_BASE = 1024;

using Rows = std::vector<std::unique_ptr<IODeviceInfo>>;
int Count(const Rows& rows) { return static_cast<int>(rows.size()); }
CString Num(int n) { return CString::Formatted(u"%d", n); }

// The palette colour of input key n; inputs past the palette get the
// set-up's fallback colour.
CString InputColour(int n)
{
    return n >= 1 && n <= PALETTE_COLOR_COUNT ? CString(PaletteColors[n - 1]) : CString(PALETTE_FALLBACK_COLOR);
}

// One press of the switch area: the press and the two flags of the section
// ending.
struct Area {
    GuiPress& p;
    CSDevice& d;
    GuiFields& f;
    bool decoders = false;  // the decoder unit records must follow the rows

    explicit Area(GuiPress& press) : p(press), d(press.dev), f(press.f) {}

    bool Is44() const { return d.DeviceType == 44; }
    // The routing layer: type 43 always switches everything.
    int Mode() const { return Is44() ? f.SwitchMode : 0; }
    // Type 44 rewrites the wall windows only on the video layers.
    bool WindowsFollow() const { return !Is44() || f.SwitchMode == 0 || f.SwitchMode == 1; }

    void Write(const char16_t* sub, const CString& element, const char16_t* property, const CString& value) const
    {
        p.WriteOn(p.project, MAIN, sub, element, property, value);
    }
    // Writes that go to the device's own GUI project.
    void WriteOwn(const char16_t* sub, const CString& element, const char16_t* property, const CString& value) const
    {
        p.WriteOn(GuiProjectOf(d), MAIN, sub, element, property, value);
    }
    // The switcher gets the text only while online; the rows keep their new
    // values either way, and the log says the command went nowhere.
    void Send(const CString& text) const
    {
        if (d.Link().SendCommandIfOnline(text) != 0 || !d.Owner)
            return;
        CString line = text;
        line.Remove(u'\r');
        line.Remove(u'\n');
        d.Owner->Log().LogTimed(u"GUI command not sent: " + line + u"\r\n");
    }
    void End() { p.ended = true; }
};

// ---- tabs ----

// Every tab button of the main page, "down" for the one shown; then the page.
void ShowTab(Area& a, const char16_t* shown, const char16_t* page)
{
    static const char16_t* const k43[] = {u"Switcher_Button", u"VideoWall_Button", u"Settings_Button",
                                          u"Presets_Button"};
    static const char16_t* const k44[] = {u"Switcher_Button",  u"V_Switcher_Button", u"A_Switcher_Button",
                                          u"U_Switcher_Button", u"VideoWall_Button",  u"Settings_Button",
                                          u"Presets_Button"};
    auto write = [&](const char16_t* tab) {
        a.Write(u"", tab, u"value", CompareExact(tab, shown) ? u"down" : u"up");
    };
    if (a.Is44())
        std::for_each(std::begin(k44), std::end(k44), write);
    else
        std::for_each(std::begin(k43), std::end(k43), write);
    a.p.GoTo(MAIN, page);
}

// The highlighted input key of the video-wall page back to its colour, fully
// transparent.
void ClearWallHighlight(Area& a)
{
    const int k = a.f.SelectedVideoWallInput;
    if (k >= 1)
        a.Write(VIDEOWALL, u"VWSelectInput_" + Num(k), u"fill_color", InputColour(k).Left(6) + u"00");
    a.f.SelectedVideoWallInput = 0;
}

// The routing page with a routing layer (type 44; type 43 keeps its mode).
void ToRoutingPage(Area& a, const char16_t* tab, int mode)
{
    ShowTab(a, tab, SWITCHER);
    ClearWallHighlight(a);
    if (a.Is44()) {
        a.f.SwitchMode = mode;
        a.p.changed = true;
    }
}

void LiveFeeds(Area& a)
{
    CDeviceSessionRoles* roles = a.d.Owner;
    if (!roles)
        return;
    if (roles->Records().GetPreviewCapturesRunning() != 0) {
        if (a.Is44())
            a.Write(u"", u"LiveFeeds_Button", u"value", u"up");
        roles->Previews().StopPreviewCaptures();
    } else {
        if (a.Is44())
            a.Write(u"", u"LiveFeeds_Button", u"value", u"down");
        roles->Selection().SyncSelectedController();
    }
    if (!a.Is44())
        a.p.Refresh();
}

// ---- routing ----

// The command letters of the routing layer.
const char16_t* LayerLetters(int mode)
{
    switch (mode) {
    case 1: return u"SB";
    case 2: return u"SA";
    case 3: return u"SU";
    default: return u"SI";
    }
}

// The output row's source fields of the layer take the input's system ID.
void StoreRoute(Area& a, IODeviceInfo& out, int inputSysId)
{
    const int mode = a.Mode();
    if (mode == 0 || mode == 1)
        out.Input = inputSysId;
    if ((mode == 0 && a.Is44()) || mode == 2)
        out.AudInput = inputSysId;
    if ((mode == 0 && a.Is44()) || mode == 3)
        out.USBInput = inputSysId;
}

// Output m (1-based, a row held) switched to input n (1-based, a row held):
// the command in its one-output or bulk form, the row's source fields and
// the output's route key.
void RouteOne(Area& a, int m, int n, bool bulk)
{
    IODeviceInfo* out = GuiRow(a.d.Outputs, m);
    const IODeviceInfo* in = GuiRow(a.d.Inputs, n);
    if (!out || !in)
        return;
    const CString numbers = bulk ? u"%02d" : u"%04d";
    a.Send(CString::Formatted(u"SPO" + numbers, out->SysID) + LayerLetters(a.Mode()) +
           CString::Formatted(numbers + u"\r\n", in->SysID));
    StoreRoute(a, *out, in->SysID);
    a.Write(SWITCHER, u"SwitchOutput_" + Num(m), u"value", Num(n));
}

void HighlightInput(Area& a, int n)
{
    for (int i = 1; i <= a.d.NumInputs; ++i)
        a.Write(SWITCHER, u"SelectInput_" + Num(i), u"visible", i == n ? u"1" : u"0");
}

void WriteSettingsSelection(Area& a, const CString& label)
{
    a.WriteOwn(u"", u"Settings_Selection", u"value", label);
}

CString RowName(const Rows& rows, int n)
{
    const IODeviceInfo* row = GuiRow(rows, n);
    return row ? row->Name : CString();
}

// The windows a wall has: columns x rows, at most the window table.
int WindowCount(const VideoWallInfo& wall)
{
    return std::clamp(wall.MainHor * wall.MainVer, 0, VideoWallInfo::WINDOW_COUNT);
}

VideoWallInfo* WallStartingAt(CSDevice& d, int output, int* position = nullptr)
{
    for (size_t w = 0; w < d.VideoWalls.size(); ++w) {
        VideoWallInfo* wall = d.VideoWalls[w].get();
        if (wall && wall->MainFirst == output) {
            if (position)
                *position = static_cast<int>(w);
            return wall;
        }
    }
    return nullptr;
}

// Around the loops that pause: the wait cursor, and pauses that keep the
// window painting and show how far the loop got.
class BulkLoop {
public:
    BulkLoop(Area& a, int total) : m_a(a), m_total(total)
    {
        if (m_a.d.Owner)
            m_a.d.Owner->Panes().BeginWaitCursor();
    }
    ~BulkLoop()
    {
        if (m_a.d.Owner)
            m_a.d.Owner->Panes().EndWaitCursor();
    }
    BulkLoop(const BulkLoop&) = delete;
    BulkLoop& operator=(const BulkLoop&) = delete;

    // After output `done` (1-based position) of the loop.
    void After(int done) const
    {
        if (done % BULK_GROUP != 0)
            return;
        platform::WaitRequest wait;
        wait.ms = BULK_PAUSE_MS;
        wait.text = CString::Formatted(u"Switching outputs: %d of %d", done, m_total);
        const int total = m_total;
        wait.percent = [done, total] { return total > 0 ? done * 100 / total : 100; };
        platform::WaitOnUiThread(wait);
    }

private:
    Area& m_a;
    int m_total;
};

void AllOutputs(Area& a)
{
    a.f.SelectedOutput = 0;
    a.f.SelectedAudioPort = 0;
    WriteSettingsSelection(a, u"All Outputs");
    for (int i = 1; i <= a.d.NumOutputs; ++i)
        a.Write(SWITCHER, u"SelectOutput_" + Num(i), u"visible", u"1");
    for (int i = 1; i <= a.d.NumInputs; ++i)
        a.Write(SWITCHER, u"SelectInput_" + Num(i), u"visible", u"0");
    a.p.changed = true;
}

void PickOutput(Area& a, int n)
{
    if (n < 1 || n > a.d.NumOutputs || n > Count(a.d.Outputs))
        return a.End();
    a.f.SelectedOutput = n;
    a.f.SelectedAudioPort = n;
    WriteSettingsSelection(a, CString::Formatted(u"Output %d:", n) + RowName(a.d.Outputs, n));
    for (int i = 1; i <= a.d.NumOutputs; ++i)
        a.Write(SWITCHER, u"SelectOutput_" + Num(i), u"visible", i == n ? u"1" : u"0");
    a.p.changed = true;
}

void PickInput(Area& a, int n)
{
    CSDevice& d = a.d;
    if (n < 1 || n > d.NumInputs || n > Count(d.Inputs) || !GuiRow(d.Inputs, n))
        return a.End();
    a.f.SelectedInput = n;
    if (a.Mode() == 0 || a.Mode() == 2) {
        a.f.SelectedAudioPort = INPUT_PORT_BASE + n;
        WriteSettingsSelection(a, CString::Formatted(u"Input %d:", n) + RowName(d.Inputs, n));
    }
    const int outputs = Count(d.Outputs);
    const int sel = a.f.SelectedOutput;
    if (sel >= 1 && sel <= outputs) {
        IODeviceInfo* out = GuiRow(d.Outputs, sel);
        if (out && out->Local_In == 1) {
            a.Send(CString::Formatted(u"SPD%04dVS1\r\n", out->SysID));
            out->Local_In = 0;
            a.p.changed = true;
            a.decoders = true;
        }
        if (VideoWallInfo* wall = WallStartingAt(d, sel)) {
            // The route spreads over every display of the wall.
            for (int k = 0; k < WindowCount(*wall); ++k) {
                if (a.WindowsFollow())
                    wall->Windows[k].Source = n;
                const int m = wall->MainFirst + k;
                if (m <= outputs)
                    RouteOne(a, m, n, false);
            }
        } else {
            RouteOne(a, sel, n, false);
        }
        HighlightInput(a, n);
        a.decoders = true;
    } else if (sel == 0) {
        if (a.WindowsFollow())
            for (const auto& wall : d.VideoWalls)
                if (wall)
                    for (int k = 0; k < WindowCount(*wall); ++k)
                        wall->Windows[k].Source = n;
        const int inSysId = GuiRow(d.Inputs, n)->SysID;
        const bool direct = !a.p.throughController;
        if (!direct)
            a.Send(u"SPOA" + CString(LayerLetters(a.Mode())) + CString::Formatted(u"%04d\r\n", inSysId));
        BulkLoop loop(a, outputs);
        // Rows are looked up afresh after every pause: the window runs meanwhile.
        for (int j = 1; j <= outputs; ++j) {
            IODeviceInfo* out = GuiRow(d.Outputs, j);
            if (direct && out)
                a.Send(CString::Formatted(u"SPO%02d", out->SysID) + LayerLetters(a.Mode()) +
                       CString::Formatted(u"%02d\r\n", inSysId));
            if (out) {
                StoreRoute(a, *out, inSysId);
                a.Write(SWITCHER, u"SwitchOutput_" + Num(j), u"value", Num(n));
            }
            if (direct)
                loop.After(j);
        }
        HighlightInput(a, n);
        a.decoders = true;
    }
}

// The picked decoder back to the switched stream (1) or to its local input (2).
void LocalSwitch(Area& a, int source)
{
    IODeviceInfo* out = a.f.SelectedOutput >= 1 ? GuiRow(a.d.Outputs, a.f.SelectedOutput) : nullptr;
    if (!out)
        return;
    a.Send(CString::Formatted(u"SPD%04dVS%d\r\n", out->SysID, source));
    out->Local_In = source == 2 ? 1 : 0;
    a.p.changed = true;
    a.decoders = true;
}

// ---- bulk routing ----

enum class Bulk { PassThru, Left, Right };

int InputCount(const CSDevice& d) { return std::min(d.NumInputs, Count(d.Inputs)); }

// The 0-based position of the input the output's layer is routed to, -1 for
// none. Type 44's audio and USB layers look at their own route.
int RoutedInput(const Area& a, const IODeviceInfo& out)
{
    const int mode = a.Mode();
    const int source = mode == 2 ? out.AudInput : mode == 3 ? out.USBInput : out.Input;
    for (int i = 0; i < Count(a.d.Inputs); ++i)
        if (a.d.Inputs[static_cast<size_t>(i)] && a.d.Inputs[static_cast<size_t>(i)]->SysID == source)
            return i;
    return -1;
}

void BulkRoute(Area& a, Bulk kind)
{
    CSDevice& d = a.d;
    const int m = InputCount(d);
    if (m < 1)
        return a.End();
    if (a.WindowsFollow()) {
        for (size_t w = 0; w < d.VideoWalls.size(); ++w) {
            VideoWallInfo* wall = d.VideoWalls[w].get();
            if (!wall)
                continue;
            for (int k = 0; k < WindowCount(*wall); ++k) {
                int& v = wall->Windows[k].Source;
                if (kind == Bulk::PassThru)
                    v = ((wall->MainFirst + static_cast<int>(w)) % m + m) % m + 1;
                else if (kind == Bulk::Left)
                    v = (v % m + m) % m + 1;
                else
                    v = ((v - 2) % m + m) % m + 1;
            }
        }
    }
    const int outputs = Count(d.Outputs);
    BulkLoop loop(a, outputs);
    int next = 0;
    // Rows are looked up afresh after every pause: the window runs meanwhile.
    for (int j = 0; j < outputs; ++j) {
        IODeviceInfo* out = GuiRow(d.Outputs, j + 1);
        int i = -1;
        if (kind == Bulk::PassThru) {
            i = next;
            next = (next + 1) % m;
        } else if (out) {
            const int c = RoutedInput(a, *out);
            if (c >= 0)
                i = kind == Bulk::Left ? (c + 1) % m : (m + c - 1) % m;
        }
        if (!out || i < 0)
            continue;
        RouteOne(a, j + 1, i + 1, true);
        loop.After(j + 1);
    }
    a.p.changed = true;
    a.decoders = true;
}

// ---- video-wall page ----

CString RotationLabel(int code)
{
    return code == 1 ? u"180 degree" : code == 2 ? u"270 degree" : u"0 degree";
}

bool IsMosaicHead(const IODeviceInfo& row)
{
    return row.isVW == 2 || (row.isVW >= 1 && (row.VW_ID > 100 || row.MosaicType >= 1));
}

void OpenVideoWall(Area& a)
{
    CSDevice& d = a.d;
    int position = -1;
    if (const VideoWallInfo* found = WallStartingAt(d, a.f.SelectedOutput, &position)) {
        const IODeviceInfo* head = GuiRow(d.Outputs, found->MainFirst);
        if (head && IsMosaicHead(*head))
            return;
    } else {
        position = a.f.SelectedVideoWall;
    }
    if (position < 0 || position >= static_cast<int>(d.VideoWalls.size()) || !d.VideoWalls[static_cast<size_t>(position)])
        return;
    const VideoWallInfo& wall = *d.VideoWalls[static_cast<size_t>(position)];
    a.f.SelectedVideoWall = position;
    const IODeviceInfo* first = GuiRow(d.Outputs, wall.MainFirst);
    a.f.VideoWallRotation = first ? first->VW_Rotate : 0;
    a.Write(VIDEOWALL, u"VWRotationNumber", u"value", RotationLabel(a.f.VideoWallRotation));
    ClearWallHighlight(a);
    a.Write(VIDEOWALL, u"VideoWallSettings_Text", u"value", u"Video Wall: " + wall.Name);
    a.p.input.DrawVideoWallLayout(wall.MainHor, wall.MainVer);
    ShowTab(a, u"VideoWall_Button", VIDEOWALL);
}

void PickWallInput(Area& a, int n)
{
    if (n < 1 || n > a.d.NumInputs || n > Count(a.d.Inputs))
        return a.End();
    ClearWallHighlight(a);
    a.f.SelectedVideoWallInput = n;
    a.Write(VIDEOWALL, u"VWSelectInput_" + Num(n), u"fill_color", InputColour(n));
}

void RotateWall(Area& a)
{
    CSDevice& d = a.d;
    const int position = a.f.SelectedVideoWall;
    // A wall list emptied since the page opened leaves nothing to turn.
    if (position < 0 || position >= static_cast<int>(d.VideoWalls.size()) || !d.VideoWalls[static_cast<size_t>(position)])
        return;
    const VideoWallInfo& wall = *d.VideoWalls[static_cast<size_t>(position)];
    int& rotation = a.f.VideoWallRotation;
    rotation = rotation + 1 >= 3 || rotation < 0 ? 0 : rotation + 1;
    a.Write(VIDEOWALL, u"VWRotationNumber", u"value", RotationLabel(rotation));
    a.p.input.DrawVideoWallLayout(wall.MainHor, wall.MainVer);
    const int outputs = Count(d.Outputs);
    for (int k = 0; k < outputs && k < wall.MainHor * wall.MainVer; ++k) {
        IODeviceInfo* out = GuiRow(d.Outputs, wall.MainFirst + k);
        if (!out)
            continue;
        out->VW_Rotate = rotation;
        a.Send(CString::Formatted(u"SPO%02dSRR%d\r\n", out->SysID, rotation));
    }
}

// ---- presets page ----

void OpenPresets(Area& a)
{
    a.f.SelectedPreset = 0;
    a.d.SwitcherPresets().ReadPresetsFile();
    a.d.SwitcherPresets().RefreshPresetsPage(true);
    ShowTab(a, u"Presets_Button", PRESETS);
}

// The recalled routing sent output by output. The decoder records follow it
// as they follow every other route.
void ApplyPreset(Area& a)
{
    CSDevice& d = a.d;
    d.SwitcherPresets().ApplyPreset();
    const int inputs = std::min(d.NumInputs, Count(d.Inputs));
    // The 1-based input whose id is the route, 0 when none the model has.
    auto input = [&](int id) {
        const int k = CSwitcherTables(d).FindInputById(id);
        return k >= 0 && k < inputs && d.Inputs[static_cast<size_t>(k)] ? k + 1 : 0;
    };
    auto sysId = [&](int n) { return d.Inputs[static_cast<size_t>(n - 1)]->SysID; };
    for (int j = 0; j < Count(d.Outputs); ++j) {
        const IODeviceInfo* out = d.Outputs[static_cast<size_t>(j)].get();
        if (!out)
            continue;
        if (const int n = input(out->Input)) {
            a.Send(CString::Formatted(a.Is44() ? u"SPO%04dSB%04d\r\n" : u"SPO%04dSI%04d\r\n", out->SysID, sysId(n)));
            a.Write(SWITCHER, u"SwitchOutput_" + Num(j + 1), u"value", Num(n));
        }
        if (!a.Is44())
            continue;
        if (const int n = input(out->AudInput))
            a.Send(CString::Formatted(u"SPO%04dSA%04d\r\n", out->SysID, sysId(n)));
        if (const int n = input(out->USBInput))
            a.Send(CString::Formatted(u"SPO%04dSU%04d\r\n", out->SysID, sysId(n)));
    }
    a.p.changed = true;
    a.decoders = true;
}

// ---- settings page ----

CString TargetLabel(const Area& a, int target)
{
    if (target == 0)
        return u"All Outputs";
    if (target >= INPUT_PORT_BASE)
        return CString::Formatted(u"Input %d:", target - INPUT_PORT_BASE) + RowName(a.d.Inputs, target - INPUT_PORT_BASE);
    return CString::Formatted(u"Output %d:", target) + RowName(a.d.Outputs, target);
}

void OpenSettings(Area& a)
{
    const int target = a.f.SelectedAudioPort;
    if (target < 0)
        return a.End();
    CControllerGui(a.d).RefreshAudioSettingsPage();
    a.Write(SETTINGS, u"VideoWallSettings_Text", u"value", TargetLabel(a, target));
    ShowTab(a, u"Settings_Button", SETTINGS);
}

// What an audio key acts on: the target's row (output row 1 for all
// outputs), the rows a change for all outputs reaches, and the command head.
struct AudioTarget {
    IODeviceInfo* row = nullptr;
    bool all = false;
    bool input = false;
    int port = 0;  // the output's position or the input's number
};

bool ResolveAudioTarget(Area& a, AudioTarget& t)
{
    const int target = a.f.SelectedAudioPort;
    if (target < 0)
        return false;
    t.all = target == 0;
    t.input = target >= INPUT_PORT_BASE;
    t.port = t.input ? target - INPUT_PORT_BASE : target;
    // A position the tables do not hold is no target.
    t.row = t.input ? GuiRow(a.d.Inputs, t.port) : GuiRow(a.d.Outputs, t.all ? 1 : t.port);
    return t.row != nullptr;
}

// Every output row an all-outputs key reaches.
template <class F>
void EachOutputRow(Area& a, F set)
{
    const int n = std::min(a.d.NumOutputs, Count(a.d.Outputs));
    for (int i = 1; i <= n; ++i)
        if (IODeviceInfo* row = GuiRow(a.d.Outputs, i))
            set(*row);
}

CString AudioCommand(const AudioTarget& t, const CString& tail)
{
    if (t.all)
        return u"SPEA" + tail;
    return CString::Formatted(t.input ? u"SPD%04d" : u"SPE%04d", t.port) + tail;
}

struct Level {
    const char16_t* plus;
    const char16_t* minus;
    int IODeviceInfo::*value;
    int max;
    const char16_t* letters;
    const char16_t* slider;
};

const Level kLevels[] = {
    {u"LipSyncPlus_Button", u"LipSyncMinus_Button", &IODeviceInfo::LipSync, 99, u"AD", u"LipSync_Slider"},
    {u"BalancePlus_Button", u"BalanceMinus_Button", &IODeviceInfo::Balance, 40, u"AB", u"Balance_Slider"},
    {u"BassPlus_Button", u"BassMinus_Button", &IODeviceInfo::Bass, 24, u"AL", u"Bass_Slider"},
    {u"MiddlePlus_Button", u"MiddleMinus_Button", &IODeviceInfo::Middle, 24, u"AM", u"Middle_Slider"},
    {u"TreblePlus_Button", u"TrebleMinus_Button", &IODeviceInfo::Treble, 24, u"AH", u"Treble_Slider"},
    {u"VolumePlus_Button", u"VolumeMinus_Button", &IODeviceInfo::Volume, 99, u"AV", u"Volume_Slider"},
};

void StepLevel(Area& a, const Level& level, bool plus)
{
    AudioTarget t;
    if (!ResolveAudioTarget(a, t))
        return a.End();
    int v = t.row->*level.value;
    if (plus && v < level.max)
        ++v;
    else if (!plus && v > 0)
        --v;
    if (t.all)
        EachOutputRow(a, [&](IODeviceInfo& row) { row.*level.value = v; });
    else
        t.row->*level.value = v;
    a.Write(SETTINGS, level.slider, u"value", Num(v));
    a.Send(AudioCommand(t, level.letters + CString::Formatted(u"%02d\r\n", v)));
}

void ToggleMute(Area& a)
{
    AudioTarget t;
    if (!ResolveAudioTarget(a, t))
        return a.End();
    const int v = t.row->Mute == 0 ? 1 : 0;
    if (t.all)
        EachOutputRow(a, [v](IODeviceInfo& row) { row.Mute = v; });
    else
        t.row->Mute = v;
    a.Write(SETTINGS, u"VolumeMute_Button", u"value", v ? u"down" : u"up");
    a.Send(AudioCommand(t, v ? u"AE\r\n" : u"AD\r\n"));
}

void SetOutputPower(Area& a, bool on)
{
    AudioTarget t;
    if (!ResolveAudioTarget(a, t))
        return a.End();
    const int v = on ? 1 : 0;
    if (t.all)
        EachOutputRow(a, [v](IODeviceInfo& row) { row.Enable = v; });
    else
        t.row->Enable = v;
    a.WriteOwn(SETTINGS, u"OutputOn_Button", u"value", on ? u"down" : u"up");
    a.WriteOwn(SETTINGS, u"OutputOff_Button", u"value", on ? u"up" : u"down");
    a.WriteOwn(SETTINGS, u"Power_Title", u"value", on ? u"Output Enable" : u"Output Disable");
    const CString tail = on ? u"ON\r\n" : u"OFF\r\n";
    a.Send(t.all ? u"SPOA" + tail : CString::Formatted(u"SPO%04d", t.port) + tail);
}

bool PressLevelKeys(Area& a)
{
    for (const Level& level : kLevels) {
        const bool plus = a.p.Is(level.plus);
        if (plus || a.p.Is(level.minus)) {
            StepLevel(a, level, plus);
            return true;
        }
    }
    return false;
}

// ---- the keys, in the order the switch area tries them ----

struct AreaKey {
    const char16_t* name;
    bool family;
    void (*handler)(Area& a, int n);
};

const AreaKey kTabs44[] = {
    {u"Switcher_Button", false, [](Area& a, int) { ToRoutingPage(a, u"Switcher_Button", 0); }},
    {u"V_Switcher_Button", false, [](Area& a, int) { ToRoutingPage(a, u"V_Switcher_Button", 1); }},
    {u"A_Switcher_Button", false, [](Area& a, int) { ToRoutingPage(a, u"A_Switcher_Button", 2); }},
    {u"U_Switcher_Button", false, [](Area& a, int) { ToRoutingPage(a, u"U_Switcher_Button", 3); }},
};
const AreaKey kTabs43[] = {
    {u"Switcher_Button", false, [](Area& a, int) { ToRoutingPage(a, u"Switcher_Button", 0); }},
};

const AreaKey kKeys[] = {
    {u"VideoWall_Button", false, [](Area& a, int) { OpenVideoWall(a); }},
    {u"Settings_Button", false, [](Area& a, int) { OpenSettings(a); }},
    {u"Presets_Button", false, [](Area& a, int) { OpenPresets(a); }},
    {u"CancelPreset_Button", false,
     [](Area& a, int) {
         a.f.SelectedPreset = 0;
         ToRoutingPage(a, u"Switcher_Button", 0);
     }},
    {u"ApplyPreset_Button", false, [](Area& a, int) { ApplyPreset(a); }},
    {u"LiveFeeds_Button", false, [](Area& a, int) { LiveFeeds(a); }},
    {u"AllOutputs_Button", false, [](Area& a, int) { AllOutputs(a); }},
    {u"IPSW_Button", false, [](Area& a, int) { LocalSwitch(a, 1); }},
    {u"LocalSW_Button", false, [](Area& a, int) { LocalSwitch(a, 2); }},
    {u"ButtonOutput_", true, PickOutput},
    {u"ButtonInput_", true, PickInput},
    {u"PassThru_Button", false, [](Area& a, int) { BulkRoute(a, Bulk::PassThru); }},
    {u"LShift_Button", false, [](Area& a, int) { BulkRoute(a, Bulk::Left); }},
    {u"RShift_Button", false, [](Area& a, int) { BulkRoute(a, Bulk::Right); }},
    {u"VWButtonInput_", true, PickWallInput},
    {u"VWRotate", false, [](Area& a, int) { RotateWall(a); }},
    {u"OutputOn_Button", false, [](Area& a, int) { SetOutputPower(a, true); }},
    {u"OutputOff_Button", false, [](Area& a, int) { SetOutputPower(a, false); }},
    {u"VolumeMute_Button", false, [](Area& a, int) { ToggleMute(a); }},
};

template <size_t N>
bool RunKeys(Area& a, const AreaKey (&keys)[N])
{
    for (const AreaKey& key : keys) {
        int n = 0;
        if (key.family ? a.p.Family(key.name, n) : a.p.Is(key.name)) {
            key.handler(a, n);
            return true;
        }
    }
    return false;
}

// After every completed press: the decoder unit records follow the rows,
// the open panel shows them, and the input that feeds the picked output is
// highlighted.
void EndSection(Area& a)
{
    CSDevice& d = a.d;
    if (a.decoders) {
        if (CDeviceSessionRoles* roles = d.Owner) {
            for (const auto& row : d.Outputs) {
                if (!row || row->IP.IsEmpty())
                    continue;
                CSDevice* unit = roles->Lookup().FindIpUnitByIp(row->IP);
                if (!unit)
                    continue;
                unit->OwnIo.Input = row->Input;
                unit->OwnIo.Local_In = row->Local_In;
                if (a.Is44()) {
                    unit->OwnIo.AudInput = row->AudInput;
                    unit->OwnIo.USBInput = row->USBInput;
                }
            }
            // The frame keeps one connected device for its IP and USB links;
            // without one, the device on show in the panel.
            CUnit* shown = roles->Link().GetTcpLinkDevice();
            if (!shown)
                shown = roles->Devices().GetSelectedDevice();
            if (shown)
                roles->Panes().RefreshDevicePanelIfCurrent(&shown->Device());
        }
        if (!a.p.changed)
            a.p.Refresh();
    }
    if (!a.p.changed || d.Outputs.empty())
        return;
    const int sel = a.f.SelectedOutput;
    if (sel < 0 || sel > Count(d.Outputs)) {
        if (a.Is44())
            a.p.Refresh();
        return;
    }
    const IODeviceInfo* ref = GuiRow(d.Outputs, sel == 0 ? 1 : sel);
    int selected = 0;
    if (ref) {
        const int mode = a.Mode();
        const int source = mode == 2 ? ref->AudInput : mode == 3 ? ref->USBInput : ref->Input;
        for (int i = 0; i < Count(d.Inputs); ++i)
            if (d.Inputs[static_cast<size_t>(i)] && d.Inputs[static_cast<size_t>(i)]->Input == source) {
                selected = i + 1;
                break;
            }
    }
    a.f.SelectedInput = selected;
    if (selected >= 1)
        HighlightInput(a, selected);
    a.p.Refresh();
}

}  // namespace

void PressSwitchArea(GuiPress& p)
{
    Area a(p);
    const bool matched = (a.Is44() ? RunKeys(a, kTabs44) : RunKeys(a, kTabs43)) || RunKeys(a, kKeys) ||
                         PressLevelKeys(a) || PressPresetListKeys(p);
    (void)matched;
    if (!p.ended)
        EndSection(a);
}
