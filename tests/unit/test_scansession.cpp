// The scan session as one object on a host that records every window call:
// replies processed, a unit selected, a reboot's countdown holding the
// command queue, and what the dialogs ask of the session.
#include "tests/support/scantestsupport.h"

#include "tests/support/devicetestsupport.h"
#include "common/programfolders.h"
#include "device/csdevice.h"
#include "device/firmwarerecord.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/nestedloops.h"
#include "scan/discoveryreplies.h"
#include "scan/scanrelease.h"
#include "scan/systemduplicates.h"
#include "tests/support/tempfolder.h"

namespace {

class ScanSession : public ScanFixture {
protected:
    ScanSession() : session(rig.session)
    {
        timers.SetCallback([this](UINT id) { session.DispatchTimer(id); });
        ctx.m_strScannedNetwork = u"192.168.001.010";
        ctx.RecreateSwitchers(nullptr, 1);
        ctx.m_arrSwitchers.push_back(new CSDevice());  // an IP system
    }

    std::vector<BYTE> ScanReply(const char* name, const char* ip, int family)
    {
        iptv::ReplyValues v;
        v.texts[1] = name;
        v.texts[2] = ip;
        v.numbers[3] = 9001;
        v.numbers[4] = 3;
        v.numbers[5] = static_cast<unsigned>(family);
        return iptv::BuildReplyPayload(*iptv::FindReply(0xFF, iptv::Family::Any), v);
    }
    void FromUnit(const char* ip, const std::vector<BYTE>& payload) { Receive(MakeReply(ip, 0xFF, payload), ip); }
    // The window calls since the last look.
    std::vector<std::string> TakeCalls()
    {
        std::vector<std::string> out;
        out.swap(host.calls);
        return out;
    }

    CScanSession& session;
};

}  // namespace

// A unit a reply adds reaches the IP systems' links (the switcher links, the
// coloured lists, their tree) at once and its own row at the row refresh
// tick; a scan's own replies only the row.
TEST_F(ScanSession, ANewUnitRefreshesTheIpSystemLinksAndTheTree)
{
    TakeCalls();
    FromUnit("192.168.1.40", ScanReply("Dec1", "192.168.1.40", 0));
    ASSERT_EQ(ctx.m_nRxCount, 1);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"RefreshSwitcherLinks", "ColorIoLists", "RefreshIpSystemTree 1"}));
    timers.Advance(ROW_REFRESH_MS);
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"RefreshUnitRow rx 0"});

    parser.m_bScanReplyFlag = 1;
    FromUnit("192.168.1.20", ScanReply("Enc1", "192.168.1.20", 1));
    ASSERT_EQ(ctx.m_nTxCount, 1);
    timers.Advance(ROW_REFRESH_MS);
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"RefreshUnitRow tx 0"});
}

// The rows that a burst of reply batches changes (a scan's answers, then the
// units' first reads) are gathered over one short tick and refreshed once
// each when it ends, encoders first, whatever order the batches came in.
TEST_F(ScanSession, ABurstOfReplyBatchesRefreshesEachChangedRowOnceAtTheTick)
{
    parser.m_bScanReplyFlag = 1;
    TakeCalls();
    FromUnit("192.168.1.40", ScanReply("Dec1", "192.168.1.40", 0));
    FromUnit("192.168.1.20", ScanReply("Enc1", "192.168.1.20", 1));
    Receive(MakeReply("192.168.1.40", 32, {'H', 'a', 'l', 'l', 0}), "192.168.1.40");
    FromUnit("192.168.1.41", ScanReply("Dec2", "192.168.1.41", 0));
    ASSERT_EQ(ctx.m_nRxCount, 2);
    ASSERT_EQ(ctx.m_rxRecords[0].Name, u"Hall");
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{}) << "no row before the tick ends";

    timers.Advance(ROW_REFRESH_MS - 1);
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{});
    timers.Advance(1);
    EXPECT_EQ(TakeCalls(),
              (std::vector<std::string>{"RefreshUnitRow tx 0", "RefreshUnitRow rx 0", "RefreshUnitRow rx 1"}));

    // The tick ends with its refresh; the next reply starts a new one.
    EXPECT_FALSE(timers.IsTimerRunning(TIMER_KEY_ROW_REFRESH));
    Receive(MakeReply("192.168.1.41", 32, {'L', 'o', 'b', 'b', 'y', 0}), "192.168.1.41");
    timers.Advance(10 * ROW_REFRESH_MS);
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"RefreshUnitRow rx 1"});
}

// Discovery, selection and a reboot through one session: the window sees
// the log line, the row's panel, then the countdown dialog counting down
// while the queue sends nothing.
TEST_F(ScanSession, DiscoverySelectionAndARebootCountdown)
{
    const std::string record = R"({"Product":"ZV-NX470DEC","Name":"Lobby","Id":"12","Ip":"192.168.1.60"})";
    ScanProbeList probes;
    session.m_discovery.AddReplySlot(reinterpret_cast<const BYTE*>(record.data()), static_cast<int>(record.size()),
                                     Ipv4("192.168.1.60"));
    session.m_discovery.BuildProductRecords(probes);
    ASSERT_EQ(ctx.m_arrDiscovered.size(), 1u);
    EXPECT_TRUE(host.LogHas("UDP Scan found NX470DEC:Lobby ID:12 IP:192.168.1.60\r\n"));

    FromUnit("192.168.1.40", ScanReply("Dec1", "192.168.1.40", 0));
    timers.Advance(ROW_REFRESH_MS);  // its row
    queue.ResetRing();
    TakeCalls();
    session.m_selection.SelectScanRecord(&ctx.m_rxRecords[0], 0, 0);
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"ShowObjectProperties 30"});
    EXPECT_EQ(queue.GetQueuedCount(), 12) << "the selected row's values are read again";
    EXPECT_EQ(ctx.m_nSelectedRxRecord, 0);

    queue.StartQueueTimer();
    size_t sentDuringWait = 0;
    host.onRunWaitDialog = [&](int, int seconds) {
        EXPECT_TRUE(session.m_waits.IsWaitDialogOpen());
        const size_t before = port.sent.size();
        timers.Advance(seconds * COUNTDOWN_PERIOD_MS);
        sentDuringWait = port.sent.size() - before;
    };
    queue.SendIpCommand(Request("192.168.1.40", 240));
    EXPECT_EQ(sentDuringWait, 0u) << "the queue holds while the countdown is shown";
    EXPECT_EQ(queue.GetQueuedCount(), 12);
    EXPECT_EQ(TakeCalls(),
              (std::vector<std::string>{"RunWaitDialog 0 10", "UpdateWaitDialog 9", "UpdateWaitDialog 8",
                                        "UpdateWaitDialog 7", "UpdateWaitDialog 6", "UpdateWaitDialog 5",
                                        "UpdateWaitDialog 4", "UpdateWaitDialog 3", "UpdateWaitDialog 2",
                                        "UpdateWaitDialog 1", "EndWaitDialog"}));
    EXPECT_FALSE(session.m_waits.IsWaitDialogOpen());
    timers.Advance(300);
    EXPECT_EQ(queue.GetQueuedCount(), 11) << "after the countdown the queue goes on";
}

// What the scan dialogs, the firmware loading dialogs and the quick setup ask
// of the session is answered by its parts and its log.
TEST_F(ScanSession, TheDialogsAreAnsweredByTheSessionsParts)
{
    auto unit = [&](int type, const char* ip, const char* name) {
        auto* d = new CSDevice();
        d->DeviceType = type;
        d->MainIPAddress = ip;
        d->DeviceName = name;
        (IsEncoderType(type) ? ctx.m_arrEncoders : ctx.m_arrDecoders).push_back(d);
        return d;
    };
    CSDevice* enc = unit(37, "192.168.1.20", "Enc");
    CSDevice* dec = unit(38, "192.168.1.30", "Dec");

    const CMultiLoadingRoles loading = session.MultiLoadingRoles();
    EXPECT_EQ(&loading.pScan->m_arrEncoders, &ctx.m_arrEncoders);
    EXPECT_EQ(&loading.pScan->m_arrDecoders, &ctx.m_arrDecoders);
    TakeCalls();
    loading.pSelection->SelectDevice(dec, 0);
    EXPECT_EQ(ctx.m_pSelectedDevice, dec);
    EXPECT_TRUE(host.Called("ConnectDevice 0"));

    // The quick setup looks up the units of the session's own scan context.
    const CScanContext& setup = session.m_scan;
    EXPECT_EQ(FindOtherIpUnitWithName(setup, dec, u"Enc"), enc);
    EXPECT_EQ(FindOtherIpUnitWithName(setup, enc, u"Enc"), nullptr);
    EXPECT_EQ(FindOtherIpUnitWithIp(setup, dec, u"192.168.001.020"), enc);

    const CScanDialogRoles scanDialog = session.ScanDialogRoles();
    session.m_netScan.SetDuplicateErrorText(u"Same IP Address");
    EXPECT_EQ(scanDialog.pNetScan->GetDuplicateErrorText(), u"Same IP Address");
    // Both dialogs' "Save Status" write the session's own log to status.txt
    // in the program folder and empty it.
    zvtest::TempFolder folder;
    const ProgramFolderTexts savedFolders = ProgramFolders();
    ProgramFolders().ProgramFolder = folder.Path();
    std::string saved;
    session.m_log.m_strLog = u"first\r\n";
    scanDialog.pLogFile->SaveLogToFile();
    ASSERT_TRUE(platform::ReadWholeFile(folder.File(u"status.txt"), saved));
    EXPECT_EQ(saved, "first\r\n");
    EXPECT_TRUE(session.m_log.m_strLog.IsEmpty());
    session.m_log.m_strLog = u"second\r\n";
    session.m_upgradeSink.SaveLogToFile();
    ASSERT_TRUE(platform::ReadWholeFile(folder.File(u"status.txt"), saved));
    EXPECT_EQ(saved, "second\r\n");
    EXPECT_TRUE(session.m_log.m_strLog.IsEmpty());
    ProgramFolders() = savedFolders;
}

namespace {

class FinishRecorder : public CMultiLoadingTarget {
public:
    void SetProgress(int) override {}
    void SetStatusText(const CString& text) override { status = text; }
    void SetUnitResult(int r) override { result = r; }
    int GetUnitResult() const override { return result; }
    void SetDeviceIp(const CString&) override {}
    void ShowResultImage() override {}
    void OnUnitLoadingFinished() override { ++finished; }
    CString status;
    int result = -1;
    int finished = 0;
};

// The frame's firmware table as the session holds it.
class TableFrame : public RecordingFrame {
public:
    explicit TableFrame(CScanSession& session) : m_session(session) {}
    FirmwareRecord* FindFirmwareRecord(int typeCode, int* fromFile, int variant) override
    {
        return m_session.m_firmwareFiles.FindFirmwareRecord(typeCode, fromFile, variant);
    }

private:
    CScanSession& m_session;
};

}  // namespace

// The dialog's units load themselves: what a device cannot load ends at
// once in the dialog, and the firmware texts and image of a unit's model
// come from the frame's table.
TEST_F(ScanSession, TheUnitLoaderHandsEachUnitToItsDeviceAndReadsTheModelsFirmware)
{
    zvtest::TempFolder folder;
    std::string package(FIRMWARE_HEADER_SIZE, '\0');
    package.replace(0, 11, "ZV-NX470ENC");
    package.replace(17, 5, "2.1.0");
    package.replace(22, 10, "2024.05.06");
    package[FIRMWARE_IMAGE_SIZE_OFFSET] = static_cast<char>(0x90);  // 400 bytes
    package[FIRMWARE_IMAGE_SIZE_OFFSET + 1] = 0x01;
    package += std::string(400, '\x5A');
    const CString path = folder.File(u"ZV-NX470ENC.zvf");
    ASSERT_TRUE(platform::WriteWholeFile(path, package));
    ASSERT_NE(session.m_firmwareFiles.LoadFirmwareFile(37, path, 0), nullptr);
    TableFrame owner(session);
    CFirmwareUnitLoader& loader = *session.MultiLoadingRoles().pLoader;
    struct Case {
        int type;
        bool owned;
        const char16_t* status;
    } cases[] = {
        {3, true, u"Download Failed : Device not defined."},    // no AV-over-IP unit
        {37, false, u"Download Failed : Device not defined."},  // no frame of its own
        {38, true, u"Download Failed : No Firmware Image."},    // nothing held for its model
    };
    for (const Case& c : cases) {
        CSDevice unit;
        unit.DeviceType = c.type;
        unit.SetOwner(c.owned ? &owner : nullptr);
        FinishRecorder target;
        loader.ReadFirmwareDescriptor(unit);
        loader.StartFirmwareLoading(unit, target);
        EXPECT_EQ(target.finished, 1) << c.type;
        EXPECT_EQ(target.result, UNIT_RESULT_FAILED) << c.type;
        EXPECT_EQ(target.status, c.status) << c.type;
        EXPECT_EQ(unit.LoadingDialog, &target);
        loader.ResetFirmwareLoading(unit);
        EXPECT_EQ(unit.LoadingDialog, nullptr);
        EXPECT_FALSE(unit.FirmwareLoadingActive);
    }

    CSDevice unit;
    unit.DeviceType = 37;
    unit.SetOwner(&owner);
    loader.ReadFirmwareDescriptor(unit);
    EXPECT_EQ(unit.FirmwareFile, path);
    EXPECT_EQ(unit.FirmwareDevice, u"ZV-NX470ENC MAIN");
    EXPECT_EQ(unit.FirmwareVersion, u"2.1.0");
    EXPECT_EQ(unit.FirmwareRelease, u"2024.05.06");
    EXPECT_EQ(unit.FirmwareImageLength, 400);
    ASSERT_NE(unit.FirmwareImage, nullptr);
    EXPECT_EQ(unit.FirmwareImage[0], 0x5A);
    unit.SetOwner(nullptr);
}

// The connected device let go inside a wait (the procedure waiting may still
// work on it) stays alive until the waits have ended and the stack has
// unwound; at the top of the loop it goes at once.
TEST(ScanContextRelease, ADeviceLetGoInsideAWaitIsDeletedOnlyAtTheTopOfTheLoop)
{
    auto window = std::make_shared<platform::CollectingTarget>();
    platform::SetMainWindowTarget(window);
    const auto deliver = [&](CScanContext& ctx) {
        return window->Pump([&](const platform::Message& m) {
            EXPECT_EQ(m.message, platform::WM_RELEASE_DEVICES);
            ctx.DeleteRetiredDevices();
        });
    };
    CScanContext ctx;
    auto* unit = new CSDevice();
    ctx.m_pConnectedDevice = unit;
    {
        platform::NestedLoopScope waiting;
        DeleteConnectedDevice(ctx);
        EXPECT_EQ(ctx.m_pConnectedDevice, nullptr);
        EXPECT_FALSE(ctx.HoldsDevice(unit));
        unit->DeviceName = u"still in use";  // alive: the sanitizer would stop a use after free
        EXPECT_EQ(window->Pending(), 0u);
    }
    {
        platform::NestedLoopScope another;  // the message is taken inside another wait
        EXPECT_EQ(deliver(ctx), 1);
        EXPECT_EQ(ctx.m_retiredDevices, std::vector<CSDevice*>{unit});
    }
    EXPECT_EQ(deliver(ctx), 1);
    EXPECT_TRUE(ctx.m_retiredDevices.empty());

    ctx.m_pConnectedDevice = new CSDevice();
    DeleteConnectedDevice(ctx);
    EXPECT_TRUE(ctx.m_retiredDevices.empty());
    EXPECT_EQ(window->Pending(), 0u);
    platform::SetMainWindowTarget(nullptr);
}
