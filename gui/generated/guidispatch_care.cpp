// Keys of the 4K switcher systems' care templates (courtroom, patient-room
// monitoring, and the TV template's source and display keys) and the section
// entry of types 43 and 44. Nearly every command goes to one AV-over-IP unit
// of the system over the session's borrowed link (guiunitrelay.h).
#include <algorithm>
#include <array>
#include <vector>

#include "common/addresshelpers.h"
#include "common/irdrivers.h"
#include "common/strutil.h"
#include "device/csdevice.h"
#include "device/neighbours/devicesessionroles.h"
#include "gui/generated/controllerguiinput.h"
#include "gui/generated/guidispatch_internal.h"
#include "gui/generated/sharedlinklease.h"
#include "gui/generated/guiunitrelay.h"
#include "gui/generated/pjlink.h"

namespace {

// Handles key presses on the switcher system's templates; PressSwitcherSystem picks the courtroom,
// the monitoring or the remaining TV branch by SpecControl. The courtroom works in two stages: a
// key fills the wanted routes or a level text, and Run then sends them. Monitoring keys act at
// once and pass their state on through ExchangeControlData. The rows in Inputs and Outputs serve
// both as the units' addresses and as the store for routes, volume and mute. Courtroom and
// monitoring redraw when p.changed is set, while the TV branch passes on to PressSwitchArea.
constexpr int MONITORING = 1;
constexpr int COURTROOM = 2;
constexpr int RESET_ROWS = 256;  // ResetRequested has rows 1..255
constexpr int LEVEL_MAX = 99;
constexpr int MV_MODE_TILE = 11;  // multiviewer display mode of a routed tile
constexpr int MV_CASCADE = 6;     // the multiviewer that picks the multiviewer of a row

const char16_t* const kMainPage = u"Main_Page";
const char16_t* const kSwitcherPage = u"Switcher_Page";

using Table = std::vector<std::unique_ptr<IODeviceInfo>>;

// Writes on the switcher sub-page (of the reporting project: the device's own).
void WriteSwitcher(GuiPress& p, const CString& element, const char16_t* property, const char16_t* value)
{
    p.WriteOn(p.project, kMainPage, kSwitcherPage, element, property, value);
}

// Without an owning session there is no log, and the text is dropped.
void LogLine(GuiPress& p, const CString& text)
{
    if (p.dev.Owner)
        p.dev.Owner->Log().LogTimed(text);
}

// A command of the switcher's own link that went nowhere (offline): the fields
// keep their new values, the log says so.
void SendIfOnline(GuiPress& p, const CString& text)
{
    if (p.dev.Link().SendCommandIfOnline(text))
        return;
    CString line = text;
    // The command's own line ends are removed so that the entry stays on one log line.
    line.Remove(u'\r');
    line.Remove(u'\n');
    LogLine(p, u"GUI command not sent (switcher offline): " + line + u"\r\n");
}

// The flag is raised before the load, so it is already set when LoadControlAndStatusData runs.
// Callers store their new field values first.
void ExchangeControlData(GuiPress& p)
{
    p.f.ControlDataChanged = 1;
    p.dev.StatusData().LoadControlAndStatusData();
}

// ---- camera keys ----

// True when the text was handed to the unit relay (which logs its own failures).
bool RelayCameraText(GuiPress& p, const CString& text)
{
    // These two also go out of the switcher's own route, at once.
    if (p.Is(u"Cam_PicFlipOff") || p.Is(u"Cam_LRReverseOn"))
        p.Send(text);
    // SelectedOutput is a row number in either table: the courtroom looks it up in Outputs, the
    // other templates in Inputs.
    const IODeviceInfo* row = GuiRow(p.dev.SpecControl == COURTROOM ? p.dev.Outputs : p.dev.Inputs, p.f.SelectedOutput);
    // False tells the camera code that the text went nowhere, so the privacy state is not changed.
    if (text.IsEmpty() || !row || !p.dev.Owner)
        return false;
    RelayFramedToUnit(p.dev, row, {{SerialTextEnvelope(p.dev, *row, text)}});
    return true;
}

// The sender captures p by reference, so the form is valid for this press only. Both privacy codes
// go in one text and thus in one relay, and the camera selection keys are switched off.
CameraForm CareCameraForm(GuiPress& p)
{
    CameraForm form;
    form.arrowSpeed = u"03";
    form.popupsByCamAmp = false;
    form.sendText = [&p](const CString& text) { return RelayCameraText(p, text); };
    form.privacyInOneText = true;
    form.camSelectKeys = false;
    return form;
}

// The live preview feeds of the units, on or off.
void ToggleLiveFeeds(GuiPress& p)
{
    // Used without a check, so callers must test p.dev.Owner first, as both do.
    CDeviceSessionRoles* roles = p.dev.Owner;
    const bool capturing = roles->Records().GetPreviewCapturesRunning() != 0;
    const int on = roles->Panels().GetLiveFeedsOn() == 1 ? 0 : 1;
    // Switching off stops captures that are running; switching on with none running first syncs
    // the selected controller.
    if (on == 0 && capturing)
        roles->Previews().StopPreviewCaptures();
    if (on == 1 && !capturing)
        roles->Selection().SyncSelectedController();
    // The state is held twice, in the session's panels and in the device, and both must be set
    // together.
    roles->Panels().SetLiveFeedsOn(on);
    p.dev.LiveFeedsFlag = on;
}

// ---- courtroom: routing ----

struct CourtRoute {
    // sources[i] is the source of TV i + 1: CT_Judge_Lawyer puts 3, 2, 1 on TVs 1, 2, 3. The code
    // is what CourtroomRoute remembers.
    const char16_t* name;
    int code;
    int sources[3];
};
const std::array<CourtRoute, 8> kCourtRoutes = {{
    {u"CT_Lawyer_All", 1, {1, 1, 1}},
    {u"CT_Defendant_All", 2, {2, 2, 2}},
    {u"CT_Judge_All", 3, {3, 3, 3}},
    {u"CT_Operator_All", 4, {4, 4, 4}},
    {u"CT_Judge_Lawyer", 5, {3, 2, 1}},
    {u"CT_Judge_Defendant", 6, {1, 3, 2}},
    {u"CT_Lawyer_Defendant", 7, {2, 1, 3}},
    {u"CT_Judge_Operator", 8, {1, 2, 4}},
}};

// One object per press. Its members carry the outcome of the key handlers to the sending step:
// apply with vid and aud for routes, levelText with levelTarget for levels.
struct Courtroom {
    explicit Courtroom(GuiPress& press) : p(press) {}
    GuiPress& p;
    int vid[3] = {1, 1, 1};
    int aud[3] = {1, 1, 1};
    bool apply = false;
    // The level key's text and the row it goes to.
    CString levelText;
    IODeviceInfo* levelTarget = nullptr;

    // Returned as a pointer, so callers can both test and flip the flag. Positions 1..3 are used.
    int* Laptop(int position) const { return &p.dev.GuiFlags[position]; }
    IODeviceInfo* Out(int n) const { return GuiRow(p.dev.Outputs, n); }
    IODeviceInfo* In(int n) const { return GuiRow(p.dev.Inputs, n); }
    // The three TVs' rows: the routes are read and stored there.
    bool HasTvRows() const { return Out(1) && Out(2) && Out(3); }

    void ReadStoredRoutes()
    {
        for (int i = 0; i < 3; ++i) {
            const IODeviceInfo* row = Out(i + 1);
            // A missing row reads as source 1.
            vid[i] = row ? row->Input : 1;
            aud[i] = row ? row->AudInput : 1;
        }
    }

    bool RunRouting()
    {
        // Systems with fewer than three outputs offer just as many position keys.
        const int tvs = std::min(3, static_cast<int>(p.dev.Outputs.size()));
        for (int n = 1; n <= tvs; ++n) {
            if (!p.Is(CString::Formatted(u"ButtonInput_%d", n)))
                continue;
            p.f.SelectedOutput = n;
            p.changed = true;
            // The operator's display follows the chosen position.
            if (p.dev.NumOutputs >= 4 && p.dev.Outputs.size() >= 4) {
                // The laptop of a position is its number plus 4: position 2 with its laptop key on
                // sends audio 2 and video 6 to output 4.
                const int video = *Laptop(n) ? n + 4 : n;
                RelayTextToUnit(p.dev, Out(4), CString::Formatted(u"SPO0004SA%04d\rSPO0004SB%04d\r", n, video));
            }
            return true;
        }
        if (PressCameraKeys(p, CareCameraForm(p)))
            return true;
        if (p.Is(u"LiveFeeds_Button")) {
            if (p.dev.Owner) {
                ToggleLiveFeeds(p);
                p.changed = true;
            }
            return true;
        }
        const char16_t* kinds[3] = {u"AVSw_Button", u"VideoSw_Button", u"AudioSw_Button"};
        // The index becomes SwitchLayer: 0 switches picture and sound, 1 picture alone, 2 sound
        // alone.
        for (int k = 0; k < 3; ++k) {
            if (p.Is(kinds[k])) {
                p.f.SwitchLayer = k;
                p.changed = true;
                return true;
            }
        }
        for (const CourtRoute& r : kCourtRoutes) {
            if (!p.Is(r.name))
                continue;
            p.f.CourtroomRoute = r.code;
            p.changed = true;
            apply = true;
            // Must come before the loop, which overwrites just the chosen layer. With SwitchLayer
            // 1, CT_Judge_All sets the video to 3, 3, 3 and the audio keeps the stored routes.
            ReadStoredRoutes();
            for (int i = 0; i < 3; ++i) {
                if (p.f.SwitchLayer != 2)
                    vid[i] = r.sources[i];
                if (p.f.SwitchLayer != 1)
                    aud[i] = r.sources[i];
            }
            return true;
        }
        if (p.Is(u"CameraLaptop4_Button")) {
            p.changed = true;
            p.f.ControlDataChanged = 1;
            // Switching off sends the stored courtroom routes again through ApplyRoute. Switching
            // on sends a fixed one-to-one routing of outputs 1 to 3 through the first TV's unit
            // and leaves the stored routes as they are, ready for the way back.
            if (p.f.CameraLaptop4) {
                p.f.CameraLaptop4 = 0;
                ReadStoredRoutes();
                apply = true;
            } else {
                p.f.CameraLaptop4 = 1;
                RelayTextToUnit(p.dev, Out(1), u"SPO0001SI0001\rSPO0002SI0002\rSPO0003SI0003\r");
            }
            return true;
        }
        if (p.Is(u"AllMute_Button")) {
            p.changed = true;
            p.f.ControlDataChanged = 1;
            // Flips the flag and marks the control data as changed; no command is sent from here.
            p.f.AllMute = p.f.AllMute ? 0 : 1;
            return true;
        }
        for (int n = 1; n <= 3; ++n) {
            if (!p.Is(CString::Formatted(u"CameraLaptop%d_Button", n)))
                continue;
            // All three TVs need a row and a stored source, as ApplyRoute sends to all of them.
            // Otherwise the key is used up and its flag stays.
            if (!HasTvRows() || Out(1)->Input < 1 || Out(2)->Input < 1 || Out(3)->Input < 1)
                return true;
            // The routes do not change here. The flag flipped below is what gives VideoOf a
            // different result when they are sent again.
            ReadStoredRoutes();
            apply = true;
            *Laptop(n) = *Laptop(n) ? 0 : 1;
            p.changed = true;
            return true;
        }
        return false;
    }

    // Video source of TV n: a position's laptop (input + 4) stands in for its
    // camera while that position's laptop key is on.
    int VideoOf(int tv, int v, bool hearsItself) const
    {
        // A TV that is its own audio source goes by its own position's laptop key, any other by
        // the key of the source it shows. Source 2 with the deciding key on becomes 6; sources
        // outside 1..3 have no laptop and pass unchanged.
        const int position = hearsItself ? tv : v;
        const bool laptop = v >= 1 && v <= 3 && *Laptop(position) != 0;
        return laptop ? v + 4 : v;
    }

    void ApplyRoute()
    {
        if (!apply || !p.dev.Owner)
            return;
        // The loops below use the three rows without a check, so a smaller system stops here with
        // a log entry.
        if (!HasTvRows()) {
            LogLine(p, u"Courtroom route not sent: the system has fewer than three outputs\r\n");
            return;
        }
        // A courtroom route replaces the fixed one-to-one routing, so that mode ends.
        p.f.CameraLaptop4 = 0;
        // Stored before anything is sent, so the rows hold the wanted route even if a unit cannot
        // be reached.
        for (int i = 0; i < 3; ++i) {
            Out(i + 1)->Input = vid[i];
            Out(i + 1)->AudInput = aud[i];
        }
        // One pass over the three TVs' units; the link goes back once at the end.
        CSharedLinkLease lease(p.dev);
        for (int n = 1; n <= 3; ++n) {
            const int a = aud[n - 1];
            const int v = vid[n - 1];
            // A TV does not play its own position's sound: its audio source is sent as 0. With
            // CT_Lawyer_Defendant and no laptop, TV 3 gets audio 0 and video 3, while TV 1 gets 2
            // for both.
            const bool hearsItself = a == n;
            const CString text = CString::Formatted(u"SPO%04dSA%04d\rSPO%04dSB%04d\r", n, hearsItself ? 0 : a, n,
                                                    VideoOf(n, v, hearsItself));
            // A unit that fails to open or to take the text is passed over without the pause, and
            // the next TV still gets its route.
            if (lease.Open(Out(n)->IP, u"23") && lease.SendText(text))
                CSharedLinkLease::Wait(UNIT_RELAY_PAUSE_MS);
            lease.CloseUnit();
        }
    }

    // ---- courtroom: levels and alarm rows ----

    enum Level { MIC_PLUS, MIC_MINUS, MIC_MUTE, TV_PLUS, TV_MINUS, TV_MUTE };

    bool RunAlarmRows()
    {
        const int rows = std::min(3, static_cast<int>(p.dev.Inputs.size()));
        for (int r = 1; r <= rows; ++r) {
            if (!p.Is(CString::Formatted(u"AlarmButton_%d", r)))
                continue;
            CDeviceSessionRoles* roles = p.dev.Owner;
            IODeviceInfo* row = In(r);
            if (!roles || !row)
                return true;
            // While monitoring runs with live feeds, the reset is left as a request on the row,
            // and neither the page nor the unit is touched here.
            if (p.f.MonitoringEnabled && roles->Panels().GetLiveFeedsOn() == 1) {
                row->MmsResetRequest = 1;  // the next capture resets it
                return true;
            }
            p.changed = true;
            row->MmsMode = 0;
            row->Trigger = 0;
            WriteSwitcher(p, CString::Formatted(u"AlarmInput_%d", r), u"visible", u"0");
            // The row's alarm state and marker are cleared first; then the unit is told to reset
            // and the key is released.
            RelayTextToUnit(p.dev, row, u"SPCMMSRST\r");
            WriteSwitcher(p, CString::Formatted(u"AlarmButton_%d", r), u"value", u"up");
            return true;
        }
        return false;
    }

    // Raises or lowers a level within 0..99; false at the bound.
    static bool Step(int& level, int by)
    {
        // The level is written just when the result fits: 99 and +1 gives 100, so it stays 99 and
        // false is returned. Monitoring uses this for its room volume too.
        const int next = level + by;
        if (next < 0 || next > LEVEL_MAX)
            return false;
        level = next;
        return true;
    }

    void RunLevel(int position, Level level)
    {
        IODeviceInfo* mic = In(position);
        IODeviceInfo* tv = Out(position);
        // The operator's microphone level goes to the judge's TV unit.
        IODeviceInfo* target = Out(position == 4 ? 3 : position);
        const bool micKey = level <= MIC_MUTE;
        // TV_MUTE needs the microphone's row as well, because its mute state is read below.
        if (!target || (micKey && !mic) || (!micKey && !tv) || (level == TV_MUTE && !mic))
            return;
        // Microphone 2 raised from 40 sends "SPE0002AV41" and a carriage return; a TV key uses
        // "SPD" in its place.
        const char16_t* unit = micKey ? u"SPE" : u"SPD";
        const CString head = CString(unit) + CString::Formatted(u"%04d", position);
        switch (level) {
        case MIC_PLUS:
        case MIC_MINUS:
            // At the bound the return leaves levelTarget null, so Run sends nothing and no redraw
            // follows.
            if (!Step(mic->Volume, level == MIC_PLUS ? 1 : -1))
                return;
            levelText = head + CString::Formatted(u"AV%02d\r", mic->Volume);
            break;
        case MIC_MUTE:
            mic->Mute = mic->Mute ? 0 : 1;
            levelText = head + (mic->Mute ? u"AE\r" : u"AD\r");
            break;
        case TV_PLUS:
        case TV_MINUS:
            if (!Step(tv->Volume, level == TV_PLUS ? 1 : -1))
                return;
            levelText = head + CString::Formatted(u"AV%02d\r", tv->Volume);
            break;
        case TV_MUTE: {
            // With the position's microphone muted the TV is unmuted, unless it
            // carries that microphone; the stored state follows what is sent.
            const bool mute = mic->Mute != 1 || tv->AudInput == position;
            // Computed afresh and not toggled. With microphone 2 muted and TV 2 playing audio 1,
            // the result is unmuted.
            tv->Mute = mute ? 1 : 0;
            levelText = head + (mute ? u"AE\r" : u"AD\r");
            break;
        }
        }
        // Set last, so a press refused above never reaches the relay.
        levelTarget = target;
        p.changed = true;
    }

    bool RunLevels()
    {
        static const char16_t* const kPositions[4] = {u"Plaintiff", u"Defendant", u"Judge", u"Operator"};
        static const struct {
            const char16_t* suffix;
            Level level;
        } kKeys[6] = {{u"_MicPlus_Button", MIC_PLUS}, {u"_MicMinus_Button", MIC_MINUS},
                      {u"_MicMute_Button", MIC_MUTE}, {u"_TVPlus_Button", TV_PLUS},
                      {u"_TVMinus_Button", TV_MINUS}, {u"_TVMute_Button", TV_MUTE}};
        for (int position = 1; position <= 4; ++position) {
            const int keys = position == 4 ? 3 : 6;  // the operator has no TV keys
            for (int k = 0; k < keys; ++k) {
                // The element name is position plus suffix, such as "Judge_TVPlus_Button".
                if (!p.Is(CString(kPositions[position - 1]) + kKeys[k].suffix))
                    continue;
                RunLevel(position, kKeys[k].level);
                return true;
            }
        }
        return false;
    }

    // Routing goes first and returns even if it has nothing to apply; ApplyRoute checks that
    // itself. Alarm rows send their own command, while level keys leave theirs for the relay call
    // at the end.
    void Run()
    {
        if (RunRouting()) {
            ApplyRoute();
            return;
        }
        if (RunAlarmRows())
            return;
        if (RunLevels() && levelTarget && !levelText.IsEmpty())
            RelayTextToUnit(p.dev, levelTarget, levelText);
    }
};

// ---- monitoring ----

struct Monitoring {
    // The flag is true for type 44 and separates the two monitoring variants throughout.
    explicit Monitoring(GuiPress& press) : p(press), nx5700(press.dev.DeviceType == 44) {}
    GuiPress& p;
    bool nx5700;

    // The range check lets callers pass any selection, including 0 for none.
    void ClearReset(int row) const
    {
        if (row >= 1 && row < RESET_ROWS)
            p.f.ResetRequested[row] = 0;
    }

    void RowKey(int n)
    {
        p.f.SelectedOutput = n;
        p.changed = true;
        if (!p.dev.Owner)
            return;
        p.f.DisplayStatus = 1;
        ExchangeControlData(p);
        IODeviceInfo* station = GuiRow(p.dev.Outputs, 1);
        // Type 44 sends the same command but does not record the new input on the station's row.
        if (!nx5700 && station)
            station->Input = n;
        // The station is the first output: row 7 sends "SPO01SI07".
        RelayTextToUnit(p.dev, station, CString::Formatted(u"SPO01SI%02d\r", n));
    }

    void RouteTile(int k, int input) const
    {
        // Uses the owner without a check, so Tile returns first when there is none. A multiviewer
        // that does not exist is passed over.
        CSDevice* mv = p.dev.Owner->Lookup().FindNthMultiviewer(k);
        if (!mv)
            return;
        GuiFields(*mv).ModeDisplay2 = MV_MODE_TILE;
        p.input.SendTextToUnit(*mv, CString::Formatted(u"\r\nSPO02SI%02d\r\nSPO02SA%02d\r\n", input, input));
    }

    void Tile(int n, bool cascade)
    {
        if (nx5700) {
            // Both the row being left and the new one lose a pending reset request, so this must
            // run before SelectedOutput changes.
            ClearReset(p.f.SelectedOutput);
            ClearReset(n);
        }
        p.f.SelectedOutput = n;
        p.changed = true;
        if (!p.dev.Owner)
            return;
        p.f.DisplayStatus = 1;
        ExchangeControlData(p);
        if (!cascade) {
            RouteTile(1, n);
            return;
        }
        const int i = n - 1;
        // Four tiles to a multiviewer: tile 7 gives i = 6, so multiviewer 2 shows its input 3, and
        // the next line makes the cascading one show input 2.
        RouteTile(i / 4 + 1, i % 4 + 1);
        RouteTile(MV_CASCADE, i / 4 + 1);
    }

    bool RunRows()
    {
        // Type 44 counts its rows by outputs, the other type by inputs.
        const Table& rows = nx5700 ? p.dev.Outputs : p.dev.Inputs;
        const int count = static_cast<int>(rows.size());
        for (int n = 1; n <= count; ++n) {
            for (const char16_t* column : {u"ButtonInputB_", u"ButtonInputC_", u"ButtonInputD_", u"ButtonInputE_"}) {
                if (p.Is(CString(column) + CString::Formatted(u"%d", n))) {
                    RowKey(n);
                    return true;
                }
            }
            if (p.Is(CString::Formatted(u"Muti_DisplayA%d", n))) {
                Tile(n, false);
                return true;
            }
            if (p.Is(CString::Formatted(u"Muti_Display%d", n))) {
                Tile(n, true);
                return true;
            }
        }
        return false;
    }

    IODeviceInfo* SelectedRoom() const
    {
        const int n = p.f.SelectedOutput;
        // Null for selection 0 and for a number past NumOutputs, so volume keys then do nothing.
        return n >= 1 && p.dev.NumOutputs >= n ? GuiRow(p.dev.Outputs, n) : nullptr;
    }

    bool RunVolume()
    {
        const bool mute = p.Is(u"VolumeMute_Button");
        const bool minus = p.Is(u"VolumeMinus_Button");
        const bool plus = p.Is(u"VolumePlus_Button");
        if (!mute && !minus && !plus)
            return false;
        IODeviceInfo* room = SelectedRoom();
        if (!room)
            return true;
        const int n = p.f.SelectedOutput;
        if (mute) {
            // Flipped before the command is built, so the letters announce the new state. If the
            // switcher is offline, the row keeps that state and the log records the command.
            room->Mute = room->Mute ? 0 : 1;
            p.changed = true;
            SendIfOnline(p, CString::Formatted(room->Mute ? u"SPD%04dAE\r\n" : u"SPD%04dAD\r\n", n));
            return true;
        }
        // At 0 or 99 the key is used up without a command.
        if (!Courtroom::Step(room->Volume, plus ? 1 : -1))
            return true;
        p.changed = true;
        SendIfOnline(p, CString::Formatted(u"SPD%04dAV%02d\r\n", n, room->Volume));
        return true;
    }

    // Microphone and speaker have no command text of their own; the new state goes out with the
    // control data.
    bool RunStation()
    {
        int* status = nullptr;
        if (p.Is(u"Microphone_Button"))
            status = &p.f.MicrophoneStatus;
        else if (p.Is(u"Speaker_Button"))
            status = &p.f.SpeakerStatus;
        if (!status)
            return false;
        *status = *status < 1 ? 1 : 0;
        p.changed = true;
        ExchangeControlData(p);
        return true;
    }

    bool RunAlarm()
    {
        if (!p.Is(u"Alarm_Button"))
            return false;
        const int n = p.f.SelectedOutput;
        CDeviceSessionRoles* roles = p.dev.Owner;
        if (n < 1 || p.dev.NumOutputs < n || !roles)
            return true;
        IODeviceInfo* room = GuiRow(p.dev.Inputs, n);
        if (room) {
            // Type 44 always takes the immediate path below. The other type just leaves a request
            // while monitoring runs with live feeds.
            if (!nx5700 && p.f.MonitoringEnabled && roles->Panels().GetLiveFeedsOn() == 1) {
                room->MmsResetRequest = 1;
            } else {
                room->MmsMode = 0;
                room->Trigger = 0;
                // The marker's name depends on the layout: fewer than five inputs use the "A"
                // names, larger systems the plain ones.
                WriteSwitcher(p, CString::Formatted(p.dev.NumInputs < 5 ? u"Alarm_DisplayA%d" : u"Alarm_Display%d", n),
                              u"visible", u"0");
                for (const char16_t* column : {u"B", u"C", u"D", u"E"})
                    WriteSwitcher(p, u"AlarmInput" + CString(column) + CString::Formatted(u"_%d", n), u"visible",
                                  u"0");
                RelayTextToUnit(p.dev, room, u"SPCMMSRST\r");
            }
        }
        // Released even if the room has no row, so the key does not stay down.
        p.Write(u"Alarm_Button", u"value", u"up");
        if (nx5700)
            p.changed = true;
        return true;
    }

    // The two variants have separate keys: live feeds and the detailed view, or the confirmed
    // reset of type 44. A known key that cannot act right now still counts as handled.
    bool RunTypeKeys()
    {
        CDeviceSessionRoles* roles = p.dev.Owner;
        if (!nx5700) {
            if (p.Is(u"LiveFeeds_Button")) {
                if (p.f.MonitoringEnabled && roles) {
                    ToggleLiveFeeds(p);
                    p.changed = true;
                }
                return true;
            }
            if (p.Is(u"Detailed_Button")) {
                if (p.f.MonitoringEnabled && p.dev.NumInputs >= 5 && roles) {
                    p.f.DetailedView = p.f.DetailedView ? 0 : 1;
                    roles->Panels().SetDetailedViewOn(p.f.DetailedView);
                    p.changed = true;
                }
                return true;
            }
            return false;
        }
        if (p.Is(u"PatientInfo_Button") || p.Is(u"MakeSure_Cancel")) {
            // One call for both keys: the first shows the confirmation group, cancel hides it.
            WriteSwitcher(p, u"MakeSure_Group", u"visible", p.Is(u"MakeSure_Cancel") ? u"0" : u"1");
            p.changed = true;
            return true;
        }
        if (p.Is(u"MakeSure_Yes")) {
            const int n = p.f.SelectedOutput;
            // Bit 0 marks a request already pending, so a second confirmation does not log or
            // exchange it again. The row limit protects the array.
            if (n >= 1 && p.dev.NumOutputs >= n && n < RESET_ROWS && (p.f.ResetRequested[n] & 1) == 0) {
                LogLine(p, CString::Formatted(u"Send Reset Command of Output %d\r\n", n));
                p.f.ResetRequested[n] |= 1;
                ExchangeControlData(p);
            }
            // The group closes whether or not a request was made.
            WriteSwitcher(p, u"MakeSure_Group", u"visible", u"0");
            p.changed = true;
            return true;
        }
        return false;
    }

    void Run()
    {
        // The short-circuit keeps the order: the first handler that claims the key stops the rest.
        if (RunRows() || PressCameraKeys(p, CareCameraForm(p)) || RunVolume() || RunStation() || RunAlarm())
            return;
        RunTypeKeys();
    }
};

// ---- TV template: source remote and display keys ----

// The traffic's payloads without its wake and sleep steps (the relay adds its own).
std::vector<RelayPayload> FramedPayloads(const KeyTraffic& t)
{
    std::vector<RelayPayload> payloads;
    // Drops the first and the last step: of four steps, 1 and 2 remain. Written as i + 1 < size,
    // since size - 1 would wrap round for an empty list.
    for (size_t i = 1; i + 1 < t.steps.size(); ++i)
        payloads.push_back({t.steps[i].bytes, t.steps[i].waitMs});
    return payloads;
}

// Infrared and RS-232 displays need the framed exchange; for the others the first step alone is
// the whole command.
bool IsFramed(int kind)
{
    const DisplayDriverKind k = GetDisplayDriverKind(kind);
    return k == DRIVER_KIND_IR || k == DRIVER_KIND_RS232;
}

void LogMissing(GuiPress& p, const KeyTraffic& t)
{
    if (t.state == IR_CODE_MISSING && !t.logText.IsEmpty())
        LogLine(p, t.logText + u"\r\n");
}

// The index of the pressed key in a driver key table, or -1.
int PressedKey(const GuiPress& p, const char16_t* const* names, int count)
{
    for (int k = 0; k < count; ++k)
        if (p.Is(names[k]))
            return k;
    return -1;
}

bool PressSourceKeys(GuiPress& p)
{
    const bool swap = p.Is(u"Source_Swap");
    const int key = PressedKey(p, SourceKeyElementNames, SOURCE_KEY_COUNT);
    if (!swap && key < 0)
        return false;
    const IODeviceInfo* source = p.f.SelectedInput >= 1 ? GuiRow(p.dev.Inputs, p.f.SelectedInput) : nullptr;
    const int kind = source ? source->CtrlDisp : 0;
    // Also covers a missing source, whose kind is 0. The key is used up, so it is not tried as a
    // display key.
    if (kind < 1 || kind >= SOURCE_DRIVER_COUNT)
        return true;
    if (swap) {
        p.f.SourceSwap = p.f.SourceSwap ? 0 : 1;
        // Redrawn here, because the TV branch of PressSwitcherSystem has no refresh of its own
        // after p.changed.
        p.Refresh();
        return true;
    }
    const KeyTraffic t = BuildSourceKeyTraffic(kind, key);
    LogMissing(p, t);
    if (t.state == IR_CODE_READY)
        RelayFramedToUnit(p.dev, source, FramedPayloads(t));
    return true;
}

void PressProjector(GuiPress& p, const IODeviceInfo& display, int key)
{
    const char* command = PjLinkPowerCommand(key);
    // Ends quietly if the key has no power command or the display's address is empty or all zeros,
    // which counts as not set.
    if (!command || display.DispIP.IsEmpty() || IsSameIp(display.DispIP, u"000.000.000.000"))
        return;
    SendPjLinkCommand(p.dev, display.DispIP, command);
}

void PressAllDisplays(GuiPress& p, int key)
{
    // One lease spans all displays; units are opened and closed in turn on it.
    CSharedLinkLease lease(p.dev);
    for (size_t i = 0; i < p.dev.Outputs.size(); ++i) {
        const IODeviceInfo* row = p.dev.Outputs[i].get();
        if (!row)
            continue;
        const int kind = row->CtrlDisp;
        // These two kinds are left out when all displays are addressed at once.
        if (kind == DISPLAY_DRIVER_IR_EPSON || kind == DISPLAY_DRIVER_PJLINK)
            continue;
        // Outputs are counted from 1 in the key traffic, hence the + 1.
        const KeyTraffic t = BuildDisplayKeyTraffic(kind, key, static_cast<int>(i) + 1);
        LogMissing(p, t);
        // A display without a usable code is skipped and the loop carries on with the next.
        if (t.state != IR_CODE_READY || t.steps.empty())
            continue;
        if (!lease.Open(row->IP, u"23"))
            continue;
        if (IsFramed(kind)) {
            SendFramed(lease, FramedPayloads(t));
        } else if (lease.Send(t.steps[0].bytes)) {
            CSharedLinkLease::Wait(UNIT_RELAY_PAUSE_MS);
        }
        lease.CloseUnit();
    }
}

bool PressDisplayKeys(GuiPress& p)
{
    const int key = PressedKey(p, DisplayKeyElementNames, DISPLAY_KEY_COUNT);
    if (key < 0)
        return false;
    const int n = p.f.SelectedOutput;
    // Selection 0 addresses all displays; without an owner the key is still used up.
    if (n == 0) {
        if (p.dev.Owner)
            PressAllDisplays(p, key);
        return true;
    }
    const IODeviceInfo* display = n >= 1 ? GuiRow(p.dev.Outputs, n) : nullptr;
    if (!display)
        return true;
    const int kind = display->CtrlDisp;
    // Such a display is reached at its own network address and not through the unit of its row.
    if (kind == DISPLAY_DRIVER_PJLINK) {
        PressProjector(p, *display, key);
        return true;
    }
    const KeyTraffic t = BuildDisplayKeyTraffic(kind, key, n);
    LogMissing(p, t);
    if (t.state != IR_CODE_READY || t.steps.empty())
        return true;
    if (IsFramed(kind))
        RelayFramedToUnit(p.dev, display, FramedPayloads(t));
    else
        RelayTextToUnit(p.dev, display, CString::FromUtf8(t.steps[0].bytes));
    return true;
}

}  // namespace

void PressSwitcherSystem(GuiPress& p)
{
    if (p.dev.SpecControl == COURTROOM) {
        Courtroom(p).Run();
        if (p.changed)
            p.Refresh();
        return;
    }
    if (p.dev.SpecControl == MONITORING) {
        Monitoring(p).Run();
        if (p.changed)
            p.Refresh();
        return;
    }
    // Display keys are tried just when no source key matched, and both need at least one input row
    // and one output row.
    if (!p.dev.Outputs.empty() && !p.dev.Inputs.empty() && !PressSourceKeys(p))
        PressDisplayKeys(p);
    // Runs whether or not a source or display key matched above.
    PressSwitchArea(p);
}
