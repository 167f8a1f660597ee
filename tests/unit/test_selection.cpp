/*
 * Drives the selection object of one scan session and checks what it leaves behind: pointers, row
 * indexes and masks in the scan context, requests in the command queue, running timers, and calls
 * on a recording host. The fixture builds a session around that host and a recording port, and
 * small helpers fill the device lists, the switcher tables and the scan rows a test needs. A test
 * then makes a selection call and reads the context and the host's vectors. Selecting a device can
 * select its switcher as controller and the reverse, so many tests pin which of the two survives
 * and in what order links close and open. Devices made here are raw pointers in the context's
 * lists, so a test that takes one out of a list has to see to its deletion.
 */
#include "tests/support/scantestsupport.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

#include "device/csdevice.h"
#include "scan/selection.h"

namespace {

// Records what the selection asks of the frame, in order where order matters.
class RecordingSelectionHost : public RecordingScanHost {
public:

    // Recorded twice: panels keeps kind and object for comparing targets, events keeps the place
    // among close, tree and connect calls for comparing order.
    void ShowObjectProperties(int kind, void* object) override
    {
        panels.push_back({kind, object});
        events.push_back("panel");
    }
    void SetPropertyButtonState(int position, int state) override { buttons.push_back({position, state}); }
    // Goes to trees, apart from the IP System tree that RefreshTree records in ipTrees. The two
    // must not be mixed, because ViewRefreshes() counts ipTrees alone.
    void RefreshDevicesTree(int flag) override
    {
        trees.push_back(flag);
        events.push_back("tree");
    }
    // Leaves no event, so tests that compare the events list exactly are not disturbed by row
    // refreshes.
    void RefreshUnitRow(const ScannedUnitRef& unit) override { unitRows.push_back(unit); }
    void RefreshTree(int flag) override { ipTrees.push_back(flag); }
    void SetDeviceFilter(int value) override
    {
        filter = value;
        events.push_back("filter");
    }
    void UpdateDeviceFilterButtons() override { events.push_back("filterButtons"); }
    // Gives one answer for whatever id is asked, so a test can have the buttons all present or all
    // missing, but not a mixture.
    bool HasRibbonButton(UINT) const override { return haveButtons; }
    // Keeps the last state per id. An id that was not touched has no entry, which lets a test use
    // the map's size to prove that no button was set.
    void CheckCommand(UINT id, bool checked) override { ribbon[id] = checked; }
    void LoadDeviceTemplate(CSDevice* device) override
    {
        templates.push_back(device);
        // Checked during the call, since the depth is back at 0 by the time a test could look.
        // Loading a device's template must run under exactly one wait cursor, while clearing the
        // canvas with a null device must run under none.
        EXPECT_EQ(waitDepth, device ? 1 : 0);
    }
    void InvalidateCanvas() override { ++repaints; }
    // Counts nesting instead of setting a flag, so an unbalanced begin or end shows up as a depth
    // other than 0 afterwards.
    void BeginWaitCursor() override { ++waitDepth; }
    void EndWaitCursor() override { --waitDepth; }
    int MmsPreviewSetting() const override { return previewSetting; }
    // Records the pointer and leaves the device untouched. The "close" event is what proves that
    // an old link is closed before a new one is opened.
    void CloseDeviceLink(CSDevice& device) override
    {
        closed.push_back(&device);
        events.push_back("close");
    }
    // The second value tells whether a status read was asked for: 1 for a unit found in its
    // switcher's table while the status read flag is set, 0 for a unit that is not in one.
    void ConnectDevice(CSDevice& device, int read) override
    {
        connected.push_back({&device, read});
        events.push_back("connect");
    }
    // Runs the test's callback while the selection is still inside its own call, so a test can
    // re-enter the selection from here as the mode's window code would.
    void OnSpecializedUiMms() override
    {
        ++mmsRuns;
        if (onSpecialUi)
            onSpecialUi();
    }
    void OnSpecializedUiCcs() override
    {
        ++ccsRuns;
        if (onSpecialUi)
            onSpecialUi();
    }
    void ShowLoadProgress(int value, CSDevice* device) override { loadProgress.push_back({value, device}); }
    void RefreshGui(CSDevice* device) override { guiRefreshes.push_back(device); }
    void ColorIoLists(CSDevice* switcher) override { colored.push_back(switcher); }
    using RecordingScanHost::RefreshSwitcherLinks;
    // Declaring this overload would hide the base class's overloads of the same name; the using
    // declaration above keeps them visible.
    void RefreshSwitcherLinks(CSDevice* switcher) override { relinked.push_back(switcher); }
    void RefreshAudioSettingsPage(CSDevice* device) override { audioPages.push_back(device); }

    // Before a panel has been shown it gives {-1, nullptr}, because back() on an empty vector is
    // undefined.
    std::pair<int, void*> LastPanel() const { return panels.empty() ? std::pair<int, void*>{-1, nullptr} : panels.back(); }
    // Compares pointers, not addresses or names, so two devices with the same IP address are
    // counted apart.
    int Closes(const CSDevice* d) const { return static_cast<int>(std::count(closed.begin(), closed.end(), d)); }

    std::vector<std::pair<int, void*>> panels;
    std::vector<std::pair<int, int>> buttons;
    std::vector<int> trees, ipTrees;
    std::vector<ScannedUnitRef> unitRows;
    std::vector<std::string> events;
    // Starts at a value other than the 255 that the single connection device sets, so the test
    // sees that the filter was really written.
    int filter = 0xFFFF;
    bool haveButtons = true;
    // Reading with [] inserts a missing id as false. A test that checks the size must therefore
    // read only ids that are already present.
    std::map<UINT, bool> ribbon;
    std::vector<CSDevice*> templates;
    int repaints = 0;
    // Must be back at 0 after a selection call; LoadDeviceTemplate checks it while the call is
    // running.
    int waitDepth = 0;
    int previewSetting = 0;
    std::vector<CSDevice*> closed;
    std::vector<std::pair<CSDevice*, int>> connected;
    int mmsRuns = 0, ccsRuns = 0;
    // Empty unless a test sets it. Assigning a new host object empties it too, so a test that
    // renews the host has to set the callback afterwards.
    std::function<void()> onSpecialUi;
    std::vector<std::pair<int, CSDevice*>> loadProgress;
    std::vector<CSDevice*> guiRefreshes, colored, relinked, audioPages;
};

// One session per test, with references to the parts the selection works on. The tests read
// whether a timer runs and with what period, and do not advance the clock, so no timed work mixes
// into the recorded calls.
class Selection : public ::testing::Test {
protected:
    Selection()
        : rig(host, port),
          timers(rig.timers),
          ctx(rig.session.m_scan),
          queue(rig.session.m_cmdQueue),
          waits(rig.session.m_waits),
          sel(rig.session.m_selection)
    {
        // A timer that fires goes to the command queue alone, not to the whole session, so status
        // polling and preview timers would have no effect here beyond being seen as running.
        timers.SetCallback([this](UINT id) { queue.DispatchTimer(id); });
    }
    // The device views' refresh ends with the IP System tree, which nothing
    // else of a row's selection refreshes.
    int ViewRefreshes() const { return static_cast<int>(host.ipTrees.size()); }
    // The selection's scan file was written (and is removed again).
    bool ScanFileSaved() { return !rig.TakeScanFiles().empty(); }

    // A device the context owns, in the list its type code belongs to.
    CSDevice* Unit(int type, const char* ip)
    {
        // Allocated with new and handed to a context list, which owns it from then on. A test that
        // empties the list must delete the device or hold it in a unique_ptr.
        auto* d = new CSDevice();
        d->DeviceType = type;
        d->MainIPAddress = ip;
        // The list matters because look-ups and positions depend on it. For example, type 37 lands
        // among the encoders, 38 among the decoders, and 3, which is neither, among the products.
        if (IsEncoderType(type))
            ctx.m_arrEncoders.push_back(d);
        else if (IsDecoderType(type))
            ctx.m_arrDecoders.push_back(d);
        else
            ctx.m_arrProducts.push_back(d);
        return d;
    }
    // Leaves three switchers at positions 0 to 2, so the first one a test pushes gets position 3,
    // where the IP systems begin. Position 1 serves unit types 37, 38, 41 and 42, position 2
    // serves 39 and 40.
    void Switchers() { ctx.RecreateSwitchers(nullptr, 0); }
    // Looks the switcher up anew at each call. A pointer kept across ResetScanState would belong
    // to the old set, since the reset puts new switchers in place.
    CSDevice* Sw(int position) { return ctx.GetSwitcher(position); }
    // The returned pointer stays valid when more entries are added: the vector moves its
    // unique_ptrs, not the entries they hold.
    static IODeviceInfo* AddEntry(std::vector<std::unique_ptr<IODeviceInfo>>& table, const char* ip)
    {
        table.push_back(std::make_unique<IODeviceInfo>());
        table.back()->IP = ip;
        return table.back().get();
    }
    ScannedRxRecord& Decoder(const char* ip, const char* name = "Dec")
    {
        // The old count is the new row's index, and raising the count is what makes the row part
        // of the table. Rows filled in beyond the count are treated by the selection as if they
        // did not exist.
        ScannedRxRecord& r = ctx.m_rxRecords[static_cast<size_t>(ctx.m_nRxCount++)];
        r.IpAddr = ip;
        r.Name = name;
        return r;
    }
    ScannedTxRecord& Encoder(const char* ip, const char* name = "Enc")
    {
        // As for decoders, the row counts once m_nTxCount covers it. The two tables are counted
        // separately, so the first encoder and the first decoder both have index 0.
        ScannedTxRecord& r = ctx.m_txRecords[static_cast<size_t>(ctx.m_nTxCount++)];
        r.IpAddr = ip;
        r.Name = name;
        return r;
    }
    // The queued requests as "opcode" or "opcode TX", all for one address.
    std::vector<std::string> Queued(const char* expectedAddress) const
    {
        std::vector<std::string> out;
        // Walks from the read to the write index without taking anything out, so it can be called
        // repeatedly. The modulo carries the walk over the end of the ring, and equal indexes mean
        // an empty queue.
        for (int i = queue.GetReadIndex(); i != queue.GetWriteIndex(); i = (i + 1) % IP_COMMAND_RING_SIZE) {
            const IpCommandRequest r = queue.GetEntry(i);
            EXPECT_EQ(r.Address.ToUtf8(), expectedAddress);
            // The text is part of the result because opcode 269 is asked of both kinds of row: it
            // reads "269 TX" for an encoder and "269" for a decoder.
            out.push_back(std::to_string(r.Opcode) + (r.Arg3.IsEmpty() ? "" : " " + r.Arg3.ToUtf8()));
        }
        return out;
    }

    // The order of these members counts: they are constructed as declared, the rig takes the host
    // and the port, and the references below it point into the rig's session.
    RecordingSelectionHost host;
    RecordingCmdPort port;
    SessionRig rig;
    platform::TestTimerHost& timers;
    CScanContext& ctx;
    CAvoipCommandQueue& queue;
    CWaitCountdown& waits;
    CDeviceSelection& sel;
};

// ---- SelectDevice ------------------------------------------------------------------

TEST_F(Selection, SameDeviceAgainReopensNoLinkAndShowsThePanelOnlyWhenForced)
{
    // Type 3 has no switcher, so the selection goes straight to the panel and the link without
    // selecting a controller on the way.
    CSDevice* d = Unit(3, "192.168.1.40");
    sel.SelectDevice(d, 0);
    ASSERT_EQ(ctx.m_pSelectedDevice, d);
    ASSERT_EQ(host.connected.size(), 1u);
    const size_t panels = host.panels.size();

    // Unforced, the second call changes nothing. The forced one below shows the panel once more
    // but must leave the open link alone, so connected stays at one entry and closed stays empty.
    sel.SelectDevice(d, 0);
    EXPECT_EQ(host.panels.size(), panels);
    sel.SelectDevice(d, 1);
    EXPECT_EQ(host.panels.size(), panels + 1);
    EXPECT_EQ(host.LastPanel(), (std::pair<int, void*>{PANEL_DEVICE, d}));
    EXPECT_EQ(host.connected.size(), 1u);
    EXPECT_TRUE(host.closed.empty());
}

// The order close, panel, connect is the rule here: the old device's link has to be down before
// the new one is opened. Row and entry selections go as well, because device, row and entry share
// one properties panel.
TEST_F(Selection, ANewDeviceClosesTheOldLinkFirstAndDropsRecordAndObjectSelection)
{
    CSDevice* a = Unit(3, "192.168.1.40");
    CSDevice* b = Unit(32, "192.168.1.41");
    IODeviceInfo entry;
    sel.SelectDevice(a, 0);
    ctx.m_nSelectedTxRecord = 2;
    ctx.m_nSelectedRxRecord = 3;
    // A value with bits set in all four masks, so that a mask which was not cleared shows.
    ctx.m_nTxPendingMask = ctx.m_nRxPendingMask = ctx.m_nTxChangedMask = ctx.m_nRxChangedMask = 5;
    ctx.m_pSelectedObject = &entry;
    // Selecting the first device has already recorded its own panel and connect events, which
    // would spoil the exact comparison below.
    host.events.clear();

    sel.SelectDevice(b, 0);
    EXPECT_EQ(ctx.m_pSelectedDevice, b);
    EXPECT_EQ(host.events, (std::vector<std::string>{"close", "panel", "connect"}));
    EXPECT_EQ(host.closed, std::vector<CSDevice*>{a});
    EXPECT_EQ(host.LastPanel(), (std::pair<int, void*>{PANEL_DEVICE, b}));
    EXPECT_EQ(host.connected.back(), (std::pair<CSDevice*, int>{b, 0}));
    EXPECT_EQ(ctx.m_nSelectedTxRecord, -1);
    EXPECT_EQ(ctx.m_nSelectedRxRecord, -1);
    // The OR is 0 only if all four masks are 0, so one check covers them.
    EXPECT_EQ(ctx.m_nTxPendingMask | ctx.m_nRxPendingMask | ctx.m_nTxChangedMask | ctx.m_nRxChangedMask, 0);
    EXPECT_EQ(ctx.m_pSelectedObject, nullptr);
}

TEST_F(Selection, NoDeviceClosesTheSelectionAndShowsAnEmptyPanelOnlyWhenForced)
{
    CSDevice* a = Unit(3, "192.168.1.40");
    sel.SelectDevice(a, 0);
    const size_t panels = host.panels.size();
    // Deselecting without force closes the link and clears the pointer but leaves the panel that
    // is showing. With force, as below, the device panel is shown with no object.
    sel.SelectDevice(nullptr, 0);
    EXPECT_EQ(ctx.m_pSelectedDevice, nullptr);
    EXPECT_EQ(host.Closes(a), 1);
    EXPECT_EQ(host.panels.size(), panels);

    sel.SelectDevice(a, 0);
    sel.SelectDevice(nullptr, 1);
    EXPECT_EQ(host.LastPanel(), (std::pair<int, void*>{PANEL_DEVICE, nullptr}));
    // Nothing selected and nothing to select: no panel, even forced.
    const size_t after = host.panels.size();
    // There is no change to show here, so the force flag has no effect.
    sel.SelectDevice(nullptr, 1);
    EXPECT_EQ(host.panels.size(), after);
}

TEST_F(Selection, TheSingleConnectionDeviceShowsEveryKindInTheDevicesTree)
{
    // This device is in none of the context's lists; the selection recognises it because
    // m_pConnectedDevice points to it.
    auto* single = new CSDevice();
    ctx.m_pConnectedDevice = single;
    sel.SelectDevice(single, 1);
    EXPECT_EQ(host.filter, 255);
    ASSERT_GE(host.events.size(), 3u);
    // Compares only the first three events, because the steps of an ordinary device selection may
    // follow. The filter has to be set before the tree is refreshed, or the tree would be built
    // with the old filter.
    EXPECT_EQ(std::vector<std::string>(host.events.begin(), host.events.begin() + 3),
              (std::vector<std::string>{"filter", "tree", "filterButtons"}));
    EXPECT_EQ(host.trees.front(), 0);
    EXPECT_EQ(ctx.m_pSelectedDevice, single);
}

// The device opened for GUI work has a pointer of its own, and selecting gives it up. Its link is
// closed only if it is not also the device being selected; otherwise the close would take down the
// link that is still needed.
TEST_F(Selection, TheGuiDeviceIsClosedUnlessItIsTheSelectedDevice)
{
    CSDevice* a = Unit(3, "192.168.1.40");
    CSDevice* gui = Unit(32, "192.168.1.41");
    ctx.m_pGuiDevice = gui;
    sel.SelectDevice(a, 0);
    EXPECT_EQ(ctx.m_pGuiDevice, nullptr);
    EXPECT_EQ(host.Closes(gui), 1);

    // Opened for GUI work while selected: reselecting keeps its link open.
    ctx.m_pGuiDevice = a;
    // The same device is in both roles, so the GUI pointer is dropped while the close count stays
    // 0.
    sel.SelectDevice(a, 1);
    EXPECT_EQ(ctx.m_pGuiDevice, nullptr);
    EXPECT_EQ(host.Closes(a), 0);
}

// No switchers are created in this test, so the encoder has no table to be found in, and selection
// must go on without a controller.
TEST_F(Selection, AnEncoderWithoutSwitcher1ShowsItsPanelAndConnectsWithoutStatusRead)
{
    // Set so that the missing switcher, and not this flag, is the reason for the connect without a
    // read.
    waits.m_nStatusReadFlag = 1;
    CSDevice* enc = Unit(37, "192.168.1.20");
    sel.SelectDevice(enc, 0);
    EXPECT_EQ(host.LastPanel(), (std::pair<int, void*>{PANEL_DEVICE, enc}));
    EXPECT_EQ(host.connected, (std::vector<std::pair<CSDevice*, int>>{{enc, 0}}));
    EXPECT_TRUE(host.loadProgress.empty());
    EXPECT_EQ(ctx.m_pSelectedController, nullptr);
}

// Covers the way from unit to switcher: the type picks the switcher and the side of its table, the
// address picks the entry, and a hit makes the switcher the selected controller and turns on the
// status read. Type 39, for example, is looked up in the inputs of switcher 2.
TEST_F(Selection, AUnitBecomesTheSelectedUnitOfItsFamilysSwitcher)
{
    struct Case {
        int type;
        int switcher;
        bool input;
    };
    for (const Case c : {Case{37, 1, true}, Case{41, 1, true}, Case{38, 1, false}, Case{42, 1, false},
                         Case{39, 2, true}, Case{40, 2, false}}) {
        SCOPED_TRACE(c.type);
        // Replaces the switchers and empties the lists, so entries and units of the previous case
        // cannot match.
        ctx.ResetScanState(nullptr);
        // Assigns into the existing object. Its address stays the same, so the reference the
        // session holds remains valid while the records start empty.
        host = RecordingSelectionHost();
        waits.m_nStatusReadFlag = 1;
        CSDevice* unit = Unit(c.type, "192.168.1.20");
        CSDevice* sw = Sw(c.switcher);
        // Zero-padded in the system's table, plain on the unit.
        AddEntry(c.input ? sw->Inputs : sw->Outputs, "192.168.001.099");
        AddEntry(c.input ? sw->Inputs : sw->Outputs, "192.168.001.020");
        // The entry on the opposite side has a different address and must not be taken for the
        // unit.
        AddEntry(c.input ? sw->Outputs : sw->Inputs, "192.168.1.21");

        ctx.m_nPreviewCaptureFlag = 1;
        sel.SelectDevice(unit, 0);
        EXPECT_EQ(sw->SelectedUnit, unit);
        EXPECT_EQ(ctx.m_pSelectedController, sw);
        EXPECT_EQ(host.templates, std::vector<CSDevice*>{sw});
        EXPECT_EQ(ctx.m_pSelectedDevice, unit);
        // Load progress starts at 0 together with the connect that reads the status (the 1 below).
        // A unit without an entry gets neither.
        EXPECT_EQ(host.loadProgress, (std::vector<std::pair<int, CSDevice*>>{{0, unit}}));
        EXPECT_EQ(host.connected, (std::vector<std::pair<CSDevice*, int>>{{unit, 1}}));
        // An encoder stops them at once, a decoder when its switcher is shown
        // (WithSwitcher1AlreadyShown... tells the two apart).
        EXPECT_EQ(ctx.m_nPreviewCaptureFlag, 0);
        ctx.m_nPreviewCaptureFlag = 0;
        // The next case must begin with no selection; with a switcher still marked as shown, its
        // template would not be loaded again.
        ctx.m_pSelectedDevice = nullptr;
        ctx.m_pSelectedController = nullptr;
    }
}

// The switcher must not keep pointing at the previous unit when the new one has no entry. Here the
// old unit .30 is in the outputs and the new one .31 is not, so SelectedUnit becomes null instead
// of staying on .30.
TEST_F(Selection, AUnitNotInItsSwitchersTableConnectsWithoutStatusReadAndClearsTheSelectedUnit)
{
    Switchers();
    waits.m_nStatusReadFlag = 1;
    CSDevice* old = Unit(38, "192.168.1.30");
    CSDevice* dec = Unit(38, "192.168.1.31");
    Sw(1)->SelectedUnit = old;
    AddEntry(Sw(1)->Outputs, "192.168.1.30");
    sel.SelectDevice(dec, 0);
    EXPECT_EQ(Sw(1)->SelectedUnit, nullptr);
    EXPECT_EQ(host.connected.back(), (std::pair<CSDevice*, int>{dec, 0}));
    EXPECT_TRUE(host.loadProgress.empty());
}

// With the switcher already the controller, its template is not loaded again. An encoder then
// needs a GUI refresh and stops the previews, while a decoder changes neither.
TEST_F(Selection, WithSwitcher1AlreadyShownAnEncoderRefreshesItsGuiAndADecoderLeavesItAlone)
{
    Switchers();
    ctx.m_pSelectedController = Sw(1);
    CSDevice* enc = Unit(37, "192.168.1.20");
    CSDevice* dec = Unit(38, "192.168.1.30");
    AddEntry(Sw(1)->Inputs, "192.168.1.20");
    // Starts on the other unit, so the change to the encoder can be seen.
    Sw(1)->SelectedUnit = dec;

    ctx.m_nPreviewCaptureFlag = 1;
    sel.SelectDevice(enc, 0);
    EXPECT_EQ(host.guiRefreshes, std::vector<CSDevice*>{Sw(1)});
    EXPECT_EQ(ctx.m_nPreviewCaptureFlag, 0) << "the previews stopped";
    EXPECT_TRUE(host.templates.empty());
    EXPECT_EQ(Sw(1)->SelectedUnit, enc);

    ctx.m_nPreviewCaptureFlag = 1;
    sel.SelectDevice(dec, 0);
    EXPECT_EQ(host.guiRefreshes.size(), 1u);
    EXPECT_EQ(ctx.m_nPreviewCaptureFlag, 1) << "a decoder leaves the previews";
    ctx.m_nPreviewCaptureFlag = 0;
    EXPECT_TRUE(host.templates.empty());
    // The decoder is not among the entries, but the controller was not
    // reselected, so switcher 1 keeps the unit it had.
    EXPECT_EQ(Sw(1)->SelectedUnit, enc);
}

// The medical and courtroom modes select no device when re-applied; the
// device being selected stays selected with its link opened again.
TEST_F(Selection, ReapplyingASpecialModeKeepsTheNewDeviceSelected)
{
    // A controller of its own, in the product list, and not one of the switchers; selecting the
    // type 3 device does not replace it.
    CSDevice* ctrl = Unit(32, "192.168.1.50");
    CSDevice* a = Unit(3, "192.168.1.40");
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        // Mode 1 runs the medical callback of the host, mode 2 the courtroom one.
        ctrl->SpecControl = mode;
        ctx.m_pSelectedController = ctrl;
        ctx.m_pSelectedDevice = nullptr;
        host = RecordingSelectionHost();
        // Set after the host is renewed, which would have emptied it. The call inside is forced,
        // so the controller goes through its full selection and gives up the selected device in
        // the middle of SelectDevice, which then has to restore it.
        host.onSpecialUi = [&] { sel.SelectController(ctrl, 1); };
        waits.StopStatusPolling();

        sel.SelectDevice(a, 0);
        EXPECT_EQ(mode == 1 ? host.mmsRuns : host.ccsRuns, 1);
        EXPECT_EQ(waits.m_bStatusPolling, 1) << "the status polling started";
        EXPECT_EQ(ctx.m_pSelectedDevice, a);
        EXPECT_EQ(ctx.m_pSelectedController, ctrl);
        EXPECT_EQ(host.LastPanel(), (std::pair<int, void*>{PANEL_DEVICE, a}));
        // The connect must come last. A link opened before the mode was applied would be closed
        // again when the mode drops the device.
        EXPECT_EQ(host.events.back(), "connect");
        EXPECT_EQ(host.connected.size(), 1u);
    }
}

// Here the mode sits on the unit's own switcher. Selecting the decoder selects switcher 1, whose
// mode 2 drops the selected device, so the decoder has to be put back before its panel is shown
// and its link opened.
TEST_F(Selection, AUnitOfASwitcherInACourtroomModeStaysSelectedWhenTheSwitcherIsShown)
{
    Switchers();
    Sw(1)->SpecControl = 2;
    CSDevice* dec = Unit(42, "192.168.1.30");
    AddEntry(Sw(1)->Outputs, "192.168.1.30");
    sel.SelectDevice(dec, 0);
    EXPECT_EQ(ctx.m_pSelectedController, Sw(1));
    EXPECT_EQ(waits.m_bStatusPolling, 1) << "the status polling started";
    EXPECT_EQ(ctx.m_pSelectedDevice, dec);
    EXPECT_EQ(Sw(1)->SelectedUnit, dec);
    EXPECT_EQ(host.LastPanel(), (std::pair<int, void*>{PANEL_DEVICE, dec}));
    EXPECT_EQ(host.events.back(), "connect");
}

// A ribbon that lacks a button must be left exactly as it was, with no button changed. Once the
// three exist they change together: default on, the other two off.
TEST_F(Selection, AControllerInAnotherModeShowsDefaultUiOnlyWhenAllThreeButtonsExist)
{
    CSDevice* ctrl = Unit(32, "192.168.1.50");
    ctx.m_pSelectedController = ctrl;
    host.ribbon[ID_UI_MEDICAL_BUTTON] = true;
    host.haveButtons = false;
    sel.SelectDevice(Unit(3, "192.168.1.40"), 0);
    EXPECT_TRUE(host.ribbon[ID_UI_MEDICAL_BUTTON]);
    // Reading the medical button added no entry, since it was already in the map. A size of 1
    // therefore means that no other button was touched.
    EXPECT_EQ(host.ribbon.size(), 1u);

    host.haveButtons = true;
    // Needs a device other than the selected one, because selecting the same one again unforced
    // does nothing.
    sel.SelectDevice(Unit(3, "192.168.1.41"), 0);
    EXPECT_FALSE(host.ribbon[ID_UI_MEDICAL_BUTTON]);
    EXPECT_FALSE(host.ribbon[ID_UI_COURTROOM_BUTTON]);
    EXPECT_TRUE(host.ribbon[ID_UI_DEFAULT_BUTTON]);
    EXPECT_EQ(host.mmsRuns + host.ccsRuns, 0);
}

// ---- SelectController --------------------------------------------------------------

TEST_F(Selection, TheControllersModeSetsTheButtonsAndTheStatusPolling)
{
    // The last two fields are the expected polling change, and exactly one of them is 1 in each
    // case. Mode 3 is the odd one: it stops the polling yet checks none of the three buttons.
    struct Case {
        int mode;
        bool medical, courtroom, standard;
        int pollStarts, pollStops;
    };
    for (const Case c : {Case{0, false, false, true, 0, 1}, Case{4, false, false, true, 0, 1},
                         Case{1, true, false, false, 1, 0}, Case{2, false, true, false, 1, 0},
                         Case{3, false, false, false, 0, 1}}) {
        SCOPED_TRACE(c.mode);
        host = RecordingSelectionHost();
        CSDevice* a = Unit(3, "192.168.1.40");
        ctx.m_pSelectedDevice = a;
        CSDevice* ctrl = Unit(32, "192.168.1.50");
        ctrl->SpecControl = c.mode;
        // Running when it is to stop, stopped when it is to start.
        if (c.pollStops)
            waits.StartStatusPolling();
        else
            waits.StopStatusPolling();

        // Not forced: the controller is a new one in each pass, which is enough to load it.
        sel.SelectController(ctrl, 0);
        EXPECT_EQ(ctx.m_pSelectedController, ctrl);
        EXPECT_EQ(host.templates, std::vector<CSDevice*>{ctrl});
        EXPECT_EQ(host.waitDepth, 0);
        EXPECT_EQ(host.ribbon[ID_UI_MEDICAL_BUTTON], c.medical);
        EXPECT_EQ(host.ribbon[ID_UI_COURTROOM_BUTTON], c.courtroom);
        EXPECT_EQ(host.ribbon[ID_UI_DEFAULT_BUTTON], c.standard);
        EXPECT_EQ(waits.m_bStatusPolling, c.pollStarts);
        EXPECT_EQ(timers.IsTimerRunning(TIMER_KEY_STATUS_POLL), c.pollStarts == 1);
        // Only the special modes give up the selected device.
        EXPECT_EQ(ctx.m_pSelectedDevice == nullptr, c.pollStarts == 1);
        // Looking also removes the file, so a save from one case cannot satisfy the check in the
        // next.
        EXPECT_TRUE(ScanFileSaved());
        EXPECT_EQ(host.trees, std::vector<int>{1});
    }
}

// The template and the scan file go together: both happen for a new or a forced controller,
// neither for the same one unforced. Selecting none clears the canvas and refreshes the tree but
// writes no scan file.
TEST_F(Selection, AControllerAgainLoadsNothingUnlessForcedAndNoneClearsTheCanvas)
{
    CSDevice* ctrl = Unit(43, "0.0.0.0");
    CSDevice* gui = Unit(3, "192.168.1.40");
    sel.SelectController(ctrl, 0);
    // This check also takes the first file away, which the later check for no file depends on.
    EXPECT_TRUE(ScanFileSaved());
    ctx.m_pGuiDevice = gui;
    sel.SelectController(ctrl, 0);
    EXPECT_EQ(host.templates.size(), 1u);
    EXPECT_EQ(ctx.m_pGuiDevice, nullptr);  // closed even when nothing else changes
    EXPECT_EQ(host.Closes(gui), 1);
    EXPECT_FALSE(ScanFileSaved());
    sel.SelectController(ctrl, 1);
    EXPECT_EQ(host.templates.size(), 2u);
    EXPECT_TRUE(ScanFileSaved());

    waits.StartStatusPolling();
    // Polling was started just before, so the 0 below comes from this call.
    sel.SelectController(nullptr, 0);
    EXPECT_EQ(ctx.m_pSelectedController, nullptr);
    EXPECT_EQ(host.templates.back(), nullptr);
    EXPECT_EQ(waits.m_bStatusPolling, 0) << "the status polling stopped";
    EXPECT_EQ(host.trees.back(), 1);
    EXPECT_FALSE(ScanFileSaved());
}

TEST_F(Selection, TheOpenIpSystemHasItsListsColoured)
{
    Switchers();
    ctx.m_arrSwitchers.push_back(new CSDevice());
    ctx.m_arrSwitchers.push_back(new CSDevice());
    // Position 4 is an IP system as well, yet only the one at position 3 gets its lists coloured
    // when it is selected.
    sel.SelectController(Sw(4), 0);
    EXPECT_TRUE(host.colored.empty());
    sel.SelectController(Sw(3), 0);
    EXPECT_EQ(host.colored, std::vector<CSDevice*>{Sw(3)});
}

// Captures start when a special mode and the host's preview setting come together. The flag and
// the 100 ms timer belong together and are set and cleared as a pair.
TEST_F(Selection, ASpecialModeControllerWithPreviewsStartsThemAndRepaints)
{
    CSDevice* ctrl = Unit(43, "0.0.0.0");
    ctrl->SpecControl = 1;
    host.previewSetting = 1;
    sel.SelectController(ctrl, 0);
    EXPECT_EQ(ctx.m_nPreviewCaptureFlag, 1);
    EXPECT_TRUE(timers.IsTimerRunning(TIMER_KEY_PREVIEW_CAPTURE));
    EXPECT_EQ(timers.Period(TIMER_KEY_PREVIEW_CAPTURE), 100u);
    EXPECT_EQ(host.guiRefreshes, std::vector<CSDevice*>{ctrl});
    EXPECT_EQ(host.repaints, 1);

    // Another controller in the default mode stops them.
    sel.SelectController(Unit(44, "0.0.0.0"), 0);
    EXPECT_EQ(ctx.m_nPreviewCaptureFlag, 0);
    EXPECT_FALSE(timers.IsTimerRunning(TIMER_KEY_PREVIEW_CAPTURE));
}

// After a default mode controller is selected, switcher 1's unit may become the selected device.
// It does so if nothing is selected or if the connection kind is not 1 in the cases tried; a
// device selected under kind 1 is kept.
TEST_F(Selection, ADefaultModeControllerSelectsSwitcher1sUnitWhenNothingIsSelectedOrSwitcher1IsDirect)
{
    Switchers();
    CSDevice* unit = Unit(37, "192.168.1.20");
    CSDevice* other = Unit(3, "192.168.1.40");
    AddEntry(Sw(1)->Inputs, "192.168.1.20");
    struct Case {
        CSDevice* selected;
        int connectionKind;
        bool takesUnit;
    };
    // With another device selected, kind 1 keeps it, while kinds 0 and 3 replace it with the unit.
    // With nothing selected, kind 1 takes the unit too.
    for (const Case c : {Case{nullptr, 1, true}, Case{other, 1, false}, Case{other, 0, true}, Case{other, 3, true}}) {
        SCOPED_TRACE(c.connectionKind);
        ctx.m_pSelectedDevice = c.selected;
        // Without this the switcher would already be the controller in the later cases and the
        // unforced call would do nothing.
        ctx.m_pSelectedController = nullptr;
        Sw(1)->SelectedUnit = unit;
        Sw(1)->ConnectionKind = c.connectionKind;
        sel.SelectController(Sw(1), 0);
        EXPECT_EQ(ctx.m_pSelectedDevice, c.takesUnit ? unit : c.selected);
        EXPECT_EQ(ctx.m_pSelectedController, Sw(1));
        EXPECT_EQ(Sw(1)->SelectedUnit, unit);
    }
}

// ---- scan-table records --------------------------------------------------------------

TEST_F(Selection, ADecoderRowSelectedAnewQueuesTheReadsItOwes)
{
    Encoder("192.168.1.20");
    // A filler row, so that the expected index is 1 and cannot be confused with a default of 0.
    Decoder("192.168.1.29");
    ScannedRxRecord& r = Decoder("192.168.001.030");
    CSDevice* selected = Unit(3, "192.168.1.40");
    ctx.m_pSelectedDevice = selected;
    ctx.m_nSelectedTxRecord = 0;
    ctx.m_nTxPendingMask = ctx.m_nTxChangedMask = 3;
    ctx.m_nRxChangedMask = 4;
    // A small positive value below the level that counts as lost. Selection replaces it: the
    // result is -13, not 7 - 13.
    r.ConnFlag = 7;

    sel.SelectScanRecord(&r, 0, 0);
    EXPECT_EQ(host.LastPanel(), (std::pair<int, void*>{PANEL_RX_RECORD, &r}));
    EXPECT_EQ(ctx.m_nSelectedRxRecord, 1);
    EXPECT_EQ(ctx.m_nSelectedTxRecord, -1);
    EXPECT_EQ(ctx.m_nTxPendingMask | ctx.m_nTxChangedMask, 0);
    EXPECT_EQ(ctx.m_pSelectedDevice, nullptr);
    EXPECT_EQ(host.Closes(selected), 1);
    // 8191 is 2^13 - 1, thirteen pending reads, and ConnFlag starts at minus that number. The ring
    // holds twelve requests; the thirteenth, opcode 267, is left for the queue to ask.
    EXPECT_EQ(ctx.m_nRxPendingMask, 8191);
    EXPECT_EQ(ctx.m_nRxChangedMask, 0);
    EXPECT_EQ(r.ConnFlag, -13);
    // This mark is what keeps a later unforced selection of the same row from queuing the reads
    // again.
    EXPECT_EQ(r.Reported.SettingsRead, 1);
    // The row's address is zero-padded, but the requests must carry the plain form.
    EXPECT_EQ(Queued("192.168.1.30"), (std::vector<std::string>{"31", "25", "27", "13", "17", "15", "269", "19", "23",
                                                                 "21", "261", "263"}));
    EXPECT_TRUE(timers.IsTimerRunning(TIMER_KEY_IP_POLL));
    EXPECT_EQ(timers.Period(TIMER_KEY_IP_POLL), 1000u);
    EXPECT_EQ(ViewRefreshes(), 0);
}

// The mirror image of the decoder row: the decoder's index and masks are cleared and the encoder's
// are set.
TEST_F(Selection, AnEncoderRowAsksWithTheEncoderOpcodesAndClearsTheDecoderSide)
{
    Decoder("192.168.1.30");
    ScannedTxRecord& r = Encoder("192.168.1.20");
    ctx.m_nSelectedRxRecord = 0;
    ctx.m_nRxPendingMask = ctx.m_nRxChangedMask = 9;

    sel.SelectScanRecordAlt(&r, 0, 0);
    EXPECT_EQ(host.LastPanel(), (std::pair<int, void*>{PANEL_TX_RECORD, &r}));
    EXPECT_EQ(ctx.m_nSelectedTxRecord, 0);
    EXPECT_EQ(ctx.m_nSelectedRxRecord, -1);
    EXPECT_EQ(ctx.m_nRxPendingMask | ctx.m_nRxChangedMask, 0);
    // 7679 is 8191 - 512, so bit 9 is left out. That makes twelve pending reads, which matches the
    // ConnFlag of -12 and the twelve requests queued.
    EXPECT_EQ(ctx.m_nTxPendingMask, 7679);
    EXPECT_EQ(r.ConnFlag, -12);
    EXPECT_EQ(Queued("192.168.1.20"), (std::vector<std::string>{"31", "25", "27", "13", "17", "15", "19", "271 TX",
                                                                 "23", "21", "267 TX", "269 TX"}));
}

// The queue asks again for every bit still pending: what selection queues and
// what its mask leaves owed must be the same reads (opcodes; the queue's
// re-asks carry no family text).
TEST_F(Selection, ThePendingMaskNamesTheReadsTheSelectionQueued)
{
    // Cuts at the first space. An entry without one is kept whole, because find then returns npos.
    auto opcodes = [&](const char* ip) {
        std::vector<std::string> out = Queued(ip);
        for (std::string& o : out)
            o = o.substr(0, o.find(' '));
        return out;
    };
    // Compares two sources of the same reads: the requests queued directly by the selection, then
    // those the queue makes from the mask alone once the ring has been emptied.
    auto owed = [&](auto select, const char* ip) {
        select();
        std::vector<std::string> first = opcodes(ip);
        queue.ResetRing();
        // 26 passes are twice the thirteen bits of the wider mask. A read that was queued a second
        // time would make the lists differ in length.
        for (int i = 0; i < 26; ++i)
            queue.ProcessIpCommandQueue();
        std::vector<std::string> again = opcodes(ip);
        // Sorted because the two sources need to agree on which reads they ask for, not on the
        // order.
        std::sort(first.begin(), first.end());
        std::sort(again.begin(), again.end());
        return std::make_pair(first, again);
    };
    ScannedTxRecord& tx = Encoder("192.168.1.20");
    auto [txFirst, txAgain] = owed([&] { sel.SelectScanRecordAlt(&tx, 0, 0); }, "192.168.1.20");
    EXPECT_EQ(txFirst, txAgain);

    // The encoder's requests must go first, since Queued() expects a single address in the ring.
    queue.ResetRing();
    ScannedRxRecord& rx = Decoder("192.168.1.30");
    auto [rxFirst, rxAgain] = owed([&] { sel.SelectScanRecord(&rx, 0, 0); }, "192.168.1.30");
    // The decoder's information display mode is asked for only by the queue.
    rxFirst.push_back("267");
    std::sort(rxFirst.begin(), rxFirst.end());
    EXPECT_EQ(rxFirst, rxAgain);
}

// Two separate rules: the reads are queued once per row unless forced, while the unit poll timer
// is started again even when there is nothing to read.
TEST_F(Selection, AReadRowQueuesNothingAgainButStillStartsTheUnitPoll)
{
    ScannedRxRecord& a = Decoder("192.168.1.30");
    ScannedRxRecord& b = Decoder("192.168.1.31");
    sel.SelectScanRecord(&a, 0, 0);
    sel.SelectScanRecord(&b, 0, 0);
    // Both rows have been read by now. Emptying the ring and stopping the timer makes the later
    // checks show what the repeated selections do.
    queue.ResetRing();
    timers.KillTimer(TIMER_KEY_IP_POLL);
    const size_t panels = host.panels.size();

    sel.SelectScanRecord(&b, 0, 0);  // same row
    EXPECT_EQ(host.panels.size(), panels);
    sel.SelectScanRecord(&b, 1, 0);  // same row, panel forced
    EXPECT_EQ(host.panels.size(), panels + 1);
    sel.SelectScanRecord(&a, 0, 0);  // another row, read before
    EXPECT_EQ(host.panels.size(), panels + 2);
    EXPECT_EQ(queue.GetQueuedCount(), 0);
    EXPECT_TRUE(timers.IsTimerRunning(TIMER_KEY_IP_POLL));

    sel.SelectScanRecord(&a, 0, 1);  // forced read
    EXPECT_EQ(queue.GetQueuedCount(), 12);
}

// A ConnFlag above 20 marks the unit as lost. Asking it again makes it count as present, so the
// views are refreshed; a lost unit that is not asked leaves them as they are.
TEST_F(Selection, ALostUnitIsAskedAgainOnlyWhenNewOrForcedAndThenRefreshesTheViews)
{
    ScannedRxRecord& a = Decoder("192.168.1.30");
    ScannedRxRecord& b = Decoder("192.168.1.31");
    a.ConnFlag = 21;
    sel.SelectScanRecord(&a, 0, 0);
    EXPECT_EQ(ViewRefreshes(), 1);
    EXPECT_EQ(queue.GetQueuedCount(), 12);

    sel.SelectScanRecord(&b, 0, 0);
    queue.ResetRing();
    // The row is still marked as read, so selecting it unforced neither asks it nor touches the
    // views. Only the forced call below starts the count again at -13.
    a.ConnFlag = 25;  // given up again since
    sel.SelectScanRecord(&a, 0, 0);
    EXPECT_EQ(queue.GetQueuedCount(), 0);
    EXPECT_EQ(ViewRefreshes(), 1);
    sel.SelectScanRecord(&a, 0, 1);
    EXPECT_EQ(queue.GetQueuedCount(), 12);
    EXPECT_EQ(ViewRefreshes(), 2);
    EXPECT_EQ(a.ConnFlag, -13);

    // The boundary: 21 above caused a view refresh, while 20 must not, even with a forced read.
    b.ConnFlag = 20;  // not yet given up
    sel.SelectScanRecord(&b, 0, 1);
    EXPECT_EQ(ViewRefreshes(), 2);
}

// A row is accepted only if it lies within the counted part of its own table. Otherwise the old
// selection is still cleared, but no panel, read or timer follows, even with both flags forced.
TEST_F(Selection, ARowOutsideItsTableOnlyClearsTheSelection)
{
    Decoder("192.168.1.30");
    // Index 5 exists in storage, but with a count of 1 it is beyond the table.
    ScannedRxRecord& beyond = ctx.m_rxRecords[5];
    beyond.IpAddr = "192.168.1.35";
    CSDevice* d = Unit(3, "192.168.1.40");
    ctx.m_pSelectedDevice = d;
    ctx.m_nSelectedTxRecord = 0;

    // Not an element of the encoder table at all, so its position cannot be worked out.
    ScannedTxRecord foreign;
    for (auto select : std::vector<std::function<void()>>{[&] { sel.SelectScanRecord(&beyond, 1, 1); },
                                                          [&] { sel.SelectScanRecord(nullptr, 1, 1); },
                                                          [&] { sel.SelectScanRecordAlt(&foreign, 1, 1); }}) {
        select();
        EXPECT_TRUE(host.panels.empty());
        EXPECT_EQ(queue.GetQueuedCount(), 0);
        EXPECT_FALSE(timers.IsTimerRunning(TIMER_KEY_IP_POLL));
        EXPECT_EQ(ctx.m_nSelectedRxRecord, -1);
    }
    EXPECT_EQ(ctx.m_nSelectedTxRecord, -1);
    EXPECT_EQ(ctx.m_pSelectedDevice, nullptr);
    // The first of the three calls closes the device; the other two find nothing selected.
    EXPECT_EQ(host.Closes(d), 1);
}

// ---- entries, clearing, panels ---------------------------------------------------------

TEST_F(Selection, AnUnlinkedEntryShowsItsPanelAndKeepsTheDecoderMasks)
{
    struct Case {
        int kind;
        // A pointer to member lets inputs and outputs go through the same checks, since the two
        // methods differ only in the kind of panel shown.
        void (CDeviceSelection::*show)(IODeviceInfo*, int);
    };
    for (const Case c : {Case{PANEL_INPUT_ENTRY, &CDeviceSelection::ShowObjectPanel16},
                         Case{PANEL_OUTPUT_ENTRY, &CDeviceSelection::ShowObjectPanel17}}) {
        SCOPED_TRACE(c.kind);
        host = RecordingSelectionHost();
        // The entry below is a local that may get the same address in each pass, so a pointer left
        // over could make the second kind look as if it were already shown.
        ctx.m_pSelectedObject = nullptr;
        CDeviceSelection* const selection = &sel;
        IODeviceInfo entry;
        CSDevice* d = Unit(3, "192.168.1.40");
        CSDevice* gui = Unit(3, "192.168.1.41");
        ctx.m_pSelectedDevice = d;
        ctx.m_pGuiDevice = gui;
        ctx.m_nSelectedTxRecord = ctx.m_nSelectedRxRecord = 1;
        ctx.m_nTxPendingMask = ctx.m_nTxChangedMask = 3;
        ctx.m_nRxPendingMask = ctx.m_nRxChangedMask = 5;

        (selection->*c.show)(&entry, 0);
        EXPECT_EQ(host.panels, (std::vector<std::pair<int, void*>>{{c.kind, &entry}}));
        EXPECT_EQ(ctx.m_pSelectedObject, &entry);
        EXPECT_EQ(ctx.m_nSelectedTxRecord, -1);
        EXPECT_EQ(ctx.m_nSelectedRxRecord, -1);
        EXPECT_EQ(ctx.m_nTxPendingMask | ctx.m_nTxChangedMask, 0);
        // Unlike selecting a device, which clears all four masks, showing an entry clears the
        // encoder masks and leaves both decoder masks at 5.
        EXPECT_EQ(ctx.m_nRxPendingMask, 5);
        EXPECT_EQ(ctx.m_nRxChangedMask, 5);
        EXPECT_EQ(ctx.m_pSelectedDevice, nullptr);
        EXPECT_EQ(ctx.m_pGuiDevice, nullptr);
        EXPECT_EQ(host.Closes(d) + host.Closes(gui), 2);

        (selection->*c.show)(&entry, 0);
        EXPECT_EQ(host.panels.size(), 1u);
        (selection->*c.show)(&entry, 1);
        EXPECT_EQ(host.panels.size(), 2u);
        (selection->*c.show)(nullptr, 0);
        EXPECT_EQ(host.LastPanel(), (std::pair<int, void*>{PANEL_NONE, nullptr}));
        EXPECT_EQ(ctx.m_pSelectedObject, nullptr);
    }
}

// One device holds both roles here. It must be closed once, not once per role, and the empty panel
// is shown a single time.
TEST_F(Selection, ClearingLeavesNoSelectionAndNoPanel)
{
    IODeviceInfo entry;
    CSDevice* same = Unit(3, "192.168.1.40");
    ctx.m_pSelectedDevice = ctx.m_pGuiDevice = same;
    ctx.m_pSelectedObject = &entry;
    ctx.m_nSelectedRxRecord = 0;
    sel.ClearSelectionState();
    EXPECT_EQ(ctx.m_pSelectedDevice, nullptr);
    EXPECT_EQ(ctx.m_pGuiDevice, nullptr);
    EXPECT_EQ(ctx.m_pSelectedObject, nullptr);
    EXPECT_EQ(ctx.m_nSelectedRxRecord, -1);
    EXPECT_EQ(host.Closes(same), 1);  // one device, one close
    EXPECT_EQ(host.panels, (std::vector<std::pair<int, void*>>{{PANEL_NONE, nullptr}}));
}

// A wall is accepted if it belongs to the given switcher and has one column. A refused wall shows
// nothing and leaves SelectedWall at -1.
TEST_F(Selection, AControllerPanelBindsOnlyAOneColumnWallOfThatSwitcher)
{
    Switchers();
    CSDevice* sw = Sw(1);
    sw->VideoWalls.push_back(std::make_unique<VideoWallInfo>());
    sw->VideoWalls.push_back(std::make_unique<VideoWallInfo>());
    VideoWallInfo* wide = sw->VideoWalls[0].get();  // 2 x 2
    VideoWallInfo* column = sw->VideoWalls[1].get();
    column->MainHor = 1;
    // Has the right shape but is not in the switcher's list, so the refusal is due to ownership
    // alone.
    VideoWallInfo foreign;
    foreign.MainHor = 1;

    sel.ShowControllerPanel(sw, wide);
    sel.ShowControllerPanel(sw, &foreign);
    EXPECT_TRUE(host.panels.empty());
    EXPECT_EQ(sw->SelectedWall, -1);
    sel.ShowControllerPanel(sw, column);
    EXPECT_EQ(sw->SelectedWall, 1);
    EXPECT_EQ(host.LastPanel(), (std::pair<int, void*>{PANEL_DEVICE, sw}));
    // With no switcher there is nothing to check the wall against, and the device panel is shown
    // empty.
    sel.ShowControllerPanel(nullptr, column);
    EXPECT_EQ(host.LastPanel(), (std::pair<int, void*>{PANEL_DEVICE, nullptr}));
    sel.ShowControllerPanel(sw, nullptr);
    // One panel for the column, one for the missing switcher and one for the switcher without a
    // wall: a null wall does not stop the panel.
    EXPECT_EQ(host.panels.size(), 3u);
}

// Positions 0 to 3 reach the host. Others are dropped, but the position comes back unchanged
// either way, so the return value does not tell whether a button was set.
TEST_F(Selection, PropertiesButtonsOutsideTheToolbarAreIgnored)
{
    for (int position : {-1, 0, 3, 4})
        EXPECT_EQ(sel.SetPropertiesButtonState(position, 3), position);
    EXPECT_EQ(host.buttons, (std::vector<std::pair<int, int>>{{0, 3}, {3, 3}}));
}

// ---- preview captures --------------------------------------------------------------------

TEST_F(Selection, PreviewsNeedAController)
{
    // The return value is 0 here and also when captures start, so the flag and the timer are what
    // tell the two apart.
    EXPECT_EQ(sel.StartPreviewCaptures(), 0);
    EXPECT_EQ(ctx.m_nPreviewCaptureFlag, 0);
    EXPECT_FALSE(timers.IsTimerRunning(TIMER_KEY_PREVIEW_CAPTURE));
}

// Outside the special modes the previews need a decoder, so a selected encoder is replaced by the
// unit found through the first output's address. That address is zero-padded here and still has to
// match.
TEST_F(Selection, PreviewsMoveAnEncoderSelectionToTheUnitOfTheFirstOutput)
{
    Switchers();
    CSDevice* ctrl = Sw(1);
    ctx.m_pSelectedController = ctrl;
    CSDevice* enc = Unit(37, "192.168.1.20");
    CSDevice* dec = Unit(38, "192.168.1.30");
    AddEntry(ctrl->Inputs, "192.168.1.20");
    AddEntry(ctrl->Outputs, "192.168.001.030");
    ctx.m_pSelectedDevice = enc;
    EXPECT_EQ(sel.StartPreviewCaptures(), 0);
    EXPECT_EQ(ctx.m_pSelectedDevice, dec);
    EXPECT_EQ(host.Closes(enc), 1);
    EXPECT_EQ(ctx.m_nPreviewCaptureFlag, 1);
    EXPECT_TRUE(timers.IsTimerRunning(TIMER_KEY_PREVIEW_CAPTURE));

    // A decoder stays selected.
    EXPECT_EQ(sel.StartPreviewCaptures(), 0);
    EXPECT_EQ(ctx.m_pSelectedDevice, dec);
}

// Both sides of the system need a usable first entry for a move to another unit. If one is
// missing, the encoder is deselected instead of being kept.
TEST_F(Selection, PreviewsOfASystemWithoutInputsOrOutputsLeaveNoDeviceSelected)
{
    Switchers();
    CSDevice* ctrl = Sw(2);
    ctx.m_pSelectedController = ctrl;
    CSDevice* enc = Unit(39, "192.168.1.20");
    // This decoder and its output entry exist, so the missing input is what prevents the move.
    Unit(40, "192.168.1.30");
    AddEntry(ctrl->Outputs, "192.168.1.30");
    ctx.m_pSelectedDevice = enc;
    sel.StartPreviewCaptures();  // no input entry
    EXPECT_EQ(ctx.m_pSelectedDevice, nullptr);

    // The list is no longer empty, but its first entry is null, which must be noticed before it is
    // used.
    ctrl->Inputs.push_back(nullptr);  // an empty slot counts as missing
    ctx.m_pSelectedDevice = enc;
    sel.StartPreviewCaptures();
    EXPECT_EQ(ctx.m_pSelectedDevice, nullptr);

    ctrl->Outputs.clear();
    ctrl->Inputs.clear();
    // Inputs are complete again, so this time the missing output is the cause.
    AddEntry(ctrl->Inputs, "192.168.1.20");
    ctx.m_pSelectedDevice = enc;
    sel.StartPreviewCaptures();  // no output entry
    EXPECT_EQ(ctx.m_pSelectedDevice, nullptr);

    // In the special modes the selection never moves.
    ctrl->SpecControl = 2;
    ctx.m_pSelectedDevice = enc;
    sel.StartPreviewCaptures();
    EXPECT_EQ(ctx.m_pSelectedDevice, enc);
}

// ---- look-ups ----------------------------------------------------------------------------

TEST_F(Selection, UnitByAddressPrefersEncoders)
{
    // Added before the encoder with the same address, to show that the preference comes from the
    // list searched and not from the order of creation.
    CSDevice* dec = Unit(38, "192.168.1.20");
    CSDevice* enc = Unit(37, "192.168.1.20");
    CSDevice* dec2 = Unit(40, "192.168.1.21");
    EXPECT_EQ(sel.FindIpUnitByIp(u"192.168.001.020"), enc);
    EXPECT_EQ(sel.FindIpUnitByIp(u"192.168.1.21"), dec2);
    EXPECT_EQ(sel.FindIpUnitByIp(u"192.168.1.22"), nullptr);
    (void)dec;
}

// Counts type 3 devices in list order and skips the others: of the four, the second and the fourth
// count. Numbers below 1 are treated as 1, and a number past the last gives null.
TEST_F(Selection, NthMultiviewerCountsFromOne)
{
    Unit(32, "192.168.1.1");
    CSDevice* first = Unit(3, "192.168.1.2");
    Unit(34, "192.168.1.3");
    CSDevice* second = Unit(3, "192.168.1.4");
    EXPECT_EQ(sel.FindNthMultiviewer(-5), first);
    EXPECT_EQ(sel.FindNthMultiviewer(0), first);
    EXPECT_EQ(sel.FindNthMultiviewer(1), first);
    EXPECT_EQ(sel.FindNthMultiviewer(2), second);
    EXPECT_EQ(sel.FindNthMultiviewer(3), nullptr);
}

// The type and the version both have to fit. 19999 is one short, 30000 belongs to type 34, and of
// the two that qualify (20000 and 20100) the one listed earlier is returned.
TEST_F(Selection, PresentationModeBoxStartsAtVersion20000)
{
    EXPECT_EQ(sel.FindPresentationModeBox(), nullptr);
    Unit(32, "192.168.1.1")->MainVersionNumber = 19999;
    Unit(34, "192.168.1.2")->MainVersionNumber = 30000;
    CSDevice* box = Unit(32, "192.168.1.3");
    box->MainVersionNumber = 20000;
    Unit(32, "192.168.1.4")->MainVersionNumber = 20100;
    EXPECT_EQ(sel.FindPresentationModeBox(), box);
}

// The row passed in is left out of the comparison, so a unit may keep its own name. Both tables
// are searched up to their counts, and upper and lower case differ.
TEST_F(Selection, ANameIsUsedByAnotherRowOfEitherTableExactly)
{
    ScannedTxRecord& enc = Encoder("192.168.1.20", "Lobby");
    Decoder("192.168.1.30", "Stage");
    ctx.m_rxRecords[5].Name = "Hidden";  // beyond the count
    EXPECT_FALSE(sel.IsDeviceNameUsed(&enc, u"Lobby"));
    EXPECT_TRUE(sel.IsDeviceNameUsed(&enc, u"Stage"));
    EXPECT_FALSE(sel.IsDeviceNameUsed(&enc, u"stage"));
    EXPECT_FALSE(sel.IsDeviceNameUsed(&enc, u"Hidden"));
    // With no row to leave out, the encoder's own name now counts as used.
    EXPECT_TRUE(sel.IsDeviceNameUsed(nullptr, u"Lobby"));
    EXPECT_TRUE(sel.IsDeviceNameUsed(&ctx.m_rxRecords[0], u"Lobby"));
}

// ---- IP systems ------------------------------------------------------------------------------

TEST_F(Selection, AnEncoderIsLinkedOnceToItsFirstMatchingInput)
{
    Switchers();
    // Takes position 0 among the encoders, so the linked entry must get index 1.
    Unit(37, "192.168.1.19");
    CSDevice* enc = Unit(41, "192.168.1.20");
    enc->OwnIo.CtrlDisp = 2;
    enc->OwnIo.LinkStatus = 1;
    IODeviceInfo* first = AddEntry(Sw(1)->Inputs, "192.168.001.020");
    IODeviceInfo* second = AddEntry(Sw(1)->Inputs, "192.168.1.20");

    // Linking copies the unit's own values into the matching entry, stores the unit's list
    // position there and marks both sides: Reserved1 on the entry, the linked bit on the unit.
    sel.UpdateIpSystemForDevice(enc);
    EXPECT_EQ(first->Index, 1);
    EXPECT_EQ(first->Reserved1, 1);
    EXPECT_EQ(first->CtrlDisp, 2);
    EXPECT_EQ(first->Link, 1);
    // The second entry has the same address but keeps its -1, because the search ends at the first
    // match.
    EXPECT_EQ(second->Index, -1);
    EXPECT_TRUE(enc->TreeItemState & DEVICE_TREE_LINKED);

    // Already linked: the entry keeps what it took.
    enc->OwnIo.CtrlDisp = 5;
    // The entry is already marked, so the unit's new value 5 is not copied and 2 stays.
    sel.UpdateIpSystemForDevice(enc);
    EXPECT_EQ(first->CtrlDisp, 2);

    enc->MainIPAddress = u"192.168.1.77";
    // No entry has the new address, so the unit loses its linked bit.
    sel.UpdateIpSystemForDevice(enc);
    EXPECT_FALSE(enc->TreeItemState & DEVICE_TREE_LINKED);
}

TEST_F(Selection, ADecoderTakesItsOutputAndATvControlSwitchesTheSystemToTv)
{
    Switchers();
    auto* dec = new CSDevice();  // in no list: position 0
    dec->DeviceType = 40;
    dec->MainIPAddress = u"192.168.1.30";
    // The device is in no list, so the context will not delete it.
    std::unique_ptr<CSDevice> owner(dec);
    dec->OwnIo.AutoVSwitch = 1;
    dec->OwnIo.CtrlDisp = 1;
    dec->OwnIo.Input = 4;
    dec->OwnIo.Local_In = 1;
    dec->OwnIo.LinkStatus = 1;
    // Has the same address in switcher 1, where a type 40 unit does not belong. The last check
    // shows that it stays unlinked.
    AddEntry(Sw(1)->Outputs, "192.168.1.30");  // the other family's system
    IODeviceInfo* out = AddEntry(Sw(2)->Outputs, "192.168.1.30");
    // A value that cannot result from this unit, so the 0 below proves that the index was written.
    out->Index = 9;

    sel.UpdateIpSystemForDevice(dec);
    EXPECT_EQ(out->Index, 0);
    EXPECT_EQ(out->Reserved1, 1);
    EXPECT_EQ(out->AutoVSwitch, 1);
    EXPECT_EQ(out->CtrlDisp, 1);
    EXPECT_EQ(out->Input, 4);
    EXPECT_EQ(out->Local_In, 1);
    EXPECT_EQ(out->Link, 1);
    // The whole system changes mode through one decoder. Mode 4 is one of the two that
    // SelectController shows with the default button.
    EXPECT_EQ(Sw(2)->SpecControl, 4);
    EXPECT_EQ(Sw(1)->Outputs[0]->Reserved1, 0);
}

// Without switchers there is no table to search, so a unit marked as linked must lose the mark.
TEST_F(Selection, WithoutItsSwitcherAUnitIsUnlinked)
{
    CSDevice* enc = Unit(37, "192.168.1.20");
    // The extra bit shows that only the linked bit is removed and the rest of the state is kept.
    enc->TreeItemState = DEVICE_TREE_LINKED | 1;
    sel.UpdateIpSystemForDevice(enc);
    EXPECT_EQ(enc->TreeItemState, 1);
    // A null device must be accepted and do nothing.
    sel.UpdateIpSystemForDevice(nullptr);
    CSDevice* other = Unit(3, "192.168.1.20");
    other->TreeItemState = DEVICE_TREE_LINKED;
    sel.UpdateIpSystemForDevice(other);  // not an AV-over-IP unit: untouched
    EXPECT_EQ(other->TreeItemState, DEVICE_TREE_LINKED);
}

// Tells the narrow refreshes from the wide ones: a given device is linked and has its row
// refreshed, while null refreshes the whole devices tree.
TEST_F(Selection, TreeAndSystemRefreshes)
{
    Switchers();
    CSDevice* dec = Unit(38, "192.168.1.30");
    AddEntry(Sw(1)->Outputs, "192.168.1.30");
    sel.RefreshDeviceTree(dec);
    EXPECT_TRUE(dec->TreeItemState & DEVICE_TREE_LINKED);
    EXPECT_TRUE(host.trees.empty()) << "one device: its row only";
    EXPECT_EQ(host.unitRows, (std::vector<ScannedUnitRef>{ScannedUnitRef::Of(dec)}));
    sel.RefreshDeviceTree(nullptr);
    EXPECT_EQ(host.trees, (std::vector<int>{1}));
    EXPECT_EQ(host.unitRows.size(), 1u);

    sel.RefreshIpSystemLinks();  // three switchers: no IP system yet
    EXPECT_TRUE(host.ipTrees.empty());
    ctx.m_arrSwitchers.push_back(new CSDevice());
    // An empty slot between two IP systems has to be skipped without ending the walk, so positions
    // 3 and 5 are both handled.
    ctx.m_arrSwitchers.push_back(nullptr);
    ctx.m_arrSwitchers.push_back(new CSDevice());
    sel.RefreshIpSystemLinks();
    EXPECT_EQ(host.relinked, (std::vector<CSDevice*>{Sw(3), Sw(5)}));
    EXPECT_EQ(host.colored, host.relinked);
    // The tree is refreshed once for the whole walk, not once per system.
    EXPECT_EQ(host.ipTrees, std::vector<int>{1});

    // No controller is selected yet, so there is no audio page to refresh.
    sel.UpdateSelectedDeviceGui();
    EXPECT_TRUE(host.audioPages.empty());
    ctx.m_pSelectedController = Sw(3);
    sel.UpdateSelectedDeviceGui();
    EXPECT_EQ(host.audioPages, std::vector<CSDevice*>{Sw(3)});
}

// ---- devices that go away ---------------------------------------------------------------------

TEST_F(Selection, AForgottenDeviceIsLeftNowhereInTheSelection)
{
    Switchers();
    CSDevice* enc = Unit(37, "192.168.1.20");
    CSDevice* keep = Unit(38, "192.168.1.30");
    ctx.m_pSelectedDevice = ctx.m_pGuiDevice = ctx.m_pSelectedController = enc;
    ctx.m_pSwitcherRef4k = enc;
    Sw(1)->SelectedUnit = enc;
    // The same device is added before and after the one to be forgotten, so the test sees the gap
    // closed: keep, enc, keep becomes keep, keep, and the freed third slot becomes null.
    ctx.AddSelectableDevice(keep);
    ctx.AddSelectableDevice(enc);
    ctx.AddSelectableDevice(keep);

    // Comes before the delete, while the pointer still names a live object. The list is then
    // emptied by hand, so that the context does not delete the device a second time.
    ctx.ForgetDevice(enc);
    ctx.m_arrEncoders.clear();
    delete enc;
    EXPECT_EQ(ctx.m_pSelectedDevice, nullptr);
    EXPECT_EQ(ctx.m_pGuiDevice, nullptr);
    EXPECT_EQ(ctx.m_pSelectedController, nullptr);
    EXPECT_EQ(ctx.m_pSwitcherRef4k, nullptr);
    EXPECT_EQ(Sw(1)->SelectedUnit, nullptr);
    EXPECT_EQ(ctx.m_nSelectableCount, 2);
    EXPECT_EQ(ctx.m_pSelectableDevices[0], keep);
    EXPECT_EQ(ctx.m_pSelectableDevices[1], keep);
    EXPECT_EQ(ctx.m_pSelectableDevices[2], nullptr);
}

// A switcher's unit that is no longer listed is dropped, never selected.
TEST_F(Selection, AControllerNeverSelectsAUnitThatIsGone)
{
    Switchers();
    CSDevice* enc = Unit(37, "192.168.1.20");
    AddEntry(Sw(1)->Inputs, "192.168.1.20");
    sel.SelectDevice(enc, 0);
    ASSERT_EQ(Sw(1)->SelectedUnit, enc);

    // Deleted behind the selection's back (only the list forgot it).
    ctx.m_pSelectedDevice = nullptr;
    // Takes the unit out of the list while switcher 1 still points to it, the state in which a
    // stored pointer could not be followed after a real deletion.
    ctx.m_arrEncoders.clear();
    // Keeps the object alive until the test ends, since no list frees it now.
    std::unique_ptr<CSDevice> gone(enc);
    // Forced, because switcher 1 is already the controller. The stored unit has to be looked for
    // in the lists before it is used; as it is not found, it is dropped from the switcher.
    sel.SelectController(Sw(1), 1);
    EXPECT_EQ(ctx.m_pSelectedDevice, nullptr);
    EXPECT_EQ(Sw(1)->SelectedUnit, nullptr);
}

TEST_F(Selection, AfterTheScanStateIsResetTheNewSwitchersCarryNothingOfTheOldUnits)
{
    Switchers();
    CSDevice* enc = Unit(37, "192.168.1.20");
    AddEntry(Sw(1)->Inputs, "192.168.1.20");
    sel.SelectDevice(enc, 0);
    ASSERT_EQ(ctx.m_pSelectedController, Sw(1));

    // What the frame does before a scan-file load or a new scan.
    sel.ClearSelectionState();
    // Follows the clearing because that still works on the selected device to close its link,
    // while the reset empties the lists the device is in.
    ctx.ResetScanState(nullptr);
    EXPECT_EQ(ctx.m_pSelectedController, nullptr);
    EXPECT_EQ(Sw(1)->SelectedUnit, nullptr);
    // Even a forced selection of the new switcher 1 finds no unit to select, since the stored
    // pointer went with the old switcher.
    sel.SelectController(Sw(1), 1);
    EXPECT_EQ(ctx.m_pSelectedDevice, nullptr);
    EXPECT_EQ(sel.FindIpUnitByIp(u"192.168.1.20"), nullptr);
}

}  // namespace
