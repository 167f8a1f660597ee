// Commands 495 "USB Device" and 496 "RS232 Device" on the real main frame.
// The machine's USB serial ports come from a fixture copy of /sys/class/tty:
// COM11 is a file that opens but is no terminal (it never opens as a port),
// COM21 leads to a pty whose master serves a simulated unit's console. The
// frame's own poll timer drives the search; the unit answers at one baud rate
// only, so a unit found after the 57600-baud fallback is seen as such.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <termios.h>

#include <json/json.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/mainfrm.h"
#include "comm/comportmap.h"
#include "device/csdevice.h"
#include "scan/scanfile.h"
#include "dialogs/dialogusbscan.h"
#include "dialogs/dialogusbselect.h"
#include "tests/sim/mcconsole.h"
#include "tests/support/programfolders.h"
#include "tests/support/ptypair.h"
#include "tests/support/qtpump.h"
#include "tests/support/scaledtimers.h"
#include "tests/support/scriptedprompts.h"

namespace fs = std::filesystem;

namespace {

constexpr int UNIT_TYPE = 18;
constexpr int DEAD_COM = 11;
constexpr int UNIT_COM = 21;
// Rows of the port choice: "  AUTO", then the USB ports in list order.
constexpr int ROW_AUTO = 0;
constexpr int ROW_UNIT = 2;

// How the console on the pty behaves.
enum class Unit { At115200, At57600, Silent };

// What the USB scan dialog showed when its work ended.
struct ScanEnd {
    bool finished = false;
    int found = -1;
    int progress = -1;
    std::string target;
    std::string status0;
    bool timerRunning = true;
};

class UsbDeviceFrame : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.Ok());
        folders.emplace(CString::FromUtf8(dir.path().toStdString() + "/"));
        const fs::path root = dir.path().toStdString() + "/machine";
        AddUsbTty(root, "ttyUSB0", "usb1/1-2/1-2:1.0/ttyUSB0");
        AddUsbTty(root, "ttyACM0", "usb1/1-3/1-3:1.0");
        std::ofstream(root / "dev/ttyUSB0") << "";
        fs::create_symlink(pty.SlavePath(), root / "dev/ttyACM0");
        // Both names lead into the fixture, never to a device of this machine.
        comm::SetComPortOverride(DEAD_COM, (root / "dev/ttyUSB0").string());
        comm::SetComPortOverride(UNIT_COM, (root / "dev/ttyACM0").string());

        frame = std::make_unique<CMainFrame>();
        ASSERT_EQ(frame->OnCreate(), 0);
        frame->ComPorts().SetRoots((root / "sys/class/tty").string(), (root / "dev/serial/by-id").string(),
                                   (root / "dev").string());
    }
    void TearDown() override
    {
        frame.reset();
        pty.StopServing();
        comm::ClearComPortOverrides();
        folders.reset();
    }
    static void AddUsbTty(const fs::path& root, const std::string& name, const std::string& below)
    {
        const fs::path device = root / "sys/devices/pci0000:00/0000:00:14.0" / below;
        fs::create_directories(device);
        fs::create_directories(root / "sys/class/tty" / name);
        fs::create_symlink(device, root / "sys/class/tty" / name / "device");
        fs::create_directories(root / "dev/serial/by-id");
    }

    // The console answers only while the port runs at its rate (read on the
    // test's own end of the pty), as a unit does that cannot read the other.
    void ServeUnit(Unit kind)
    {
        pty.StopServing();
        // A model whose status report names the unit in its header, so the
        // first report identifies it by type code and name.
        sim = std::make_unique<zvsim::McConsoleSim>(UNIT_TYPE, "ZV-GM42");
        sim->State().name = "Rack A";
        const speed_t rate = kind == Unit::At57600 ? B57600 : B115200;
        pty.Serve([this, kind, rate](std::string_view in) {
            termios t{};
            tcgetattr(pty.Slave(), &t);
            if (kind == Unit::Silent || cfgetospeed(&t) != rate)
                return std::string();
            return sim->Feed(in);
        });
    }

    // "USB Device" up to its port choice: `row` is chosen (none: Cancel).
    void ScriptUsbSelect(zvtest::ScriptedPrompts& prompts, std::optional<int> row)
    {
        prompts.DriveDialog(IDD_USB_SELECT, [row](platform::ModalDialog& d) {
            if (!row) {
                EXPECT_TRUE(d.ClickItem(IDCANCEL));
                return;
            }
            EXPECT_TRUE(d.ChooseItem(IDC_USBSEL_PORTS, *row));
            EXPECT_TRUE(d.ClickItem(IDOK));
        });
    }
    // The progress dialog runs until its work ends; then the user closes it.
    void ScriptUsbScan(zvtest::ScriptedPrompts& prompts, ScanEnd& end, std::string* firstStatus = nullptr)
    {
        prompts.DriveDialog(IDD_USB_SCAN, [this, &end, firstStatus](platform::ModalDialog& d) {
            if (firstStatus)
                *firstStatus = d.GetItemText(IDC_PROGRESS_STATUS0).ToUtf8();
            auto* dialog = dynamic_cast<CDialogUSBScan*>(frame->DeviceOwner()->UsbPorts().GetUsbScanDialog());
            ASSERT_NE(dialog, nullptr);
            end.finished = zvtest::PumpUntil([&] { return d.IsItemEnabled(IDC_PROGRESS_OK); }, 60000);
            end.found = dialog->GetFound();
            end.progress = dialog->m_nProgress;
            end.target = d.GetItemText(IDC_PROGRESS_TARGET).ToUtf8();
            end.status0 = d.GetItemText(IDC_PROGRESS_STATUS0).ToUtf8();
            end.timerRunning = Device() && frame->DeviceWindow().IsDeviceTimerRunning(Device());
            EXPECT_TRUE(d.ClickItem(IDC_PROGRESS_OK));
        });
    }
    // The whole "USB Device" command with port choice `row`.
    ScanEnd RunUsbDevice(int row, std::string* firstStatus = nullptr)
    {
        ScanEnd end;
        zvtest::ScriptedPrompts prompts;
        ScriptUsbSelect(prompts, row);
        ScriptUsbScan(prompts, end, firstStatus);
        EXPECT_TRUE(frame->OnCmdMsg(495));
        EXPECT_EQ(prompts.PendingAnswers(), 0u);
        return end;
    }
    // "RS232 Device" searches the USB port list as the last USB connection
    // left it: that one is cancelled at its port choice.
    void RunRs232Device()
    {
        {
            zvtest::ScriptedPrompts prompts;
            ScriptUsbSelect(prompts, std::nullopt);
            EXPECT_TRUE(frame->OnCmdMsg(495));
        }
        ASSERT_EQ(frame->Session().m_singleConn.m_arrUsbPorts.size(), 2u);
        zvtest::ScriptedPrompts none;  // no dialog, no message box
        EXPECT_TRUE(frame->OnCmdMsg(496));
        ASSERT_NE(Device(), nullptr);
    }

    // A new frame in the folder, started with a scan file of `units`
    // encoders ("Enc0" ...) and decoders ("Dec0" ...) at loopback addresses;
    // the file's text.
    std::string RestartWithScan(int units)
    {
        const CString name = ScanFileNameFor(frame->Session().m_scan.m_strScannedNetwork);
        frame.reset();
        auto list = [&](int table, const char* prefix) {
            std::string text = "[";
            for (int i = 0; i < units; ++i)
                text += std::string(i ? "," : "") + R"({"name":")" + prefix + std::to_string(i) + R"(","ip_addr":"127.0.)" +
                        std::to_string(table) + "." + std::to_string(i + 1) + R"("})";
            return text + "]";
        };
        const std::string text = R"({"Devices":[],"ScanTypeNum":1,"nx2800tx_num":)" + std::to_string(units) +
                                 R"(,"nx2800tx_devs":)" + list(0, "Enc") + R"(,"nx2800rx_num":)" +
                                 std::to_string(units) + R"(,"nx2800rx_devs":)" + list(1, "Dec") + "}";
        scanPath = dir.path().toStdString() + "/Scans/" + name.ToUtf8();
        fs::create_directories(fs::path(scanPath).parent_path());
        std::ofstream(scanPath, std::ios::binary) << text;
        const fs::path root = dir.path().toStdString() + "/machine";
        frame = std::make_unique<CMainFrame>();
        EXPECT_EQ(frame->OnCreate(), 0);
        frame->ComPorts().SetRoots((root / "sys/class/tty").string(), (root / "dev/serial/by-id").string(),
                                   (root / "dev").string());
        return text;
    }
    std::string ScanFileText() const
    {
        std::ifstream in(scanPath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    CSDevice* Device() const { return frame->Session().m_scan.m_pConnectedDevice; }
    std::string Log() const { return frame->Session().m_log.m_strLog.ToUtf8(); }
    bool Logged(const std::string& line) const { return Log().find(line) != std::string::npos; }
    // The texts of the Devices pane's rows, top to bottom.
    std::vector<std::string> PaneRows() const
    {
        std::vector<std::string> rows;
        if (QTreeWidget* tree = frame->DevicesView().Tree())
            for (QTreeWidgetItemIterator it(tree); *it; ++it)
                rows.push_back((*it)->text(0).toStdString());
        return rows;
    }
    bool PaneShows(const std::string& part) const
    {
        const std::vector<std::string> rows = PaneRows();
        return std::any_of(rows.begin(), rows.end(),
                           [&](const std::string& row) { return row.find(part) != std::string::npos; });
    }
    std::string Rows() const
    {
        std::string all;
        for (const std::string& row : PaneRows())
            all += " [" + row + "]";
        return all;
    }
    // The unit is known by its type code and name and has its Devices row.
    void ExpectIdentified()
    {
        EXPECT_TRUE(zvtest::PumpUntil([&] { return Device() && Device()->DeviceType == UNIT_TYPE; }, 60000)) << Log();
        // (The report's header keeps the blank before its "--" in the name.)
        EXPECT_TRUE(zvtest::PumpUntil([&] { return Device() && Device()->DeviceName.Find(u"Rack A") == 0; }, 60000))
            << Log();
        EXPECT_TRUE(zvtest::PumpUntil([&] { return PaneShows("(ZV-GM42 \"Rack A"); }, 20000)) << Log() << Rows();
        EXPECT_TRUE(PaneShows("USB (COM21)")) << Rows();
        EXPECT_TRUE(Logged("USB \"ZV-GM42\" Device found\r\n")) << Log();
        EXPECT_FALSE(Logged("USB connection not DETECTED.")) << Log();
    }

    QTemporaryDir dir;
    std::string scanPath;
    std::optional<zvtest::ScopedProgramFolders> folders;
    zvtest::PtyPair pty;
    std::unique_ptr<zvsim::McConsoleSim> sim;
    // Window timers ten times faster than asked, for the tests whose console
    // never answers: every wait of its session is one that runs out.
    zvtest::ScaledTimerHost fastTicks{10};
    std::unique_ptr<CMainFrame> frame;
};

const char kDetected115200[] = "USB[\\\\.\\COM21][115200] DETECTED.\r\n";
const char kDetected57600[] = "USB[\\\\.\\COM21][57600] DETECTED.\r\n";
const char kReopened[] = "Reopen USB with 57600 baudrate\r\n";
const char kNotDetected[] = "USB connection not DETECTED.\r\n";

}  // namespace

// ---- USB Device ---------------------------------------------------------------

TEST_F(UsbDeviceFrame, AutoSkipsThePortThatDoesNotOpenAndFindsTheUnit)
{
    ServeUnit(Unit::At115200);
    const ScanEnd end = RunUsbDevice(ROW_AUTO);
    EXPECT_TRUE(end.finished) << Log();
    EXPECT_EQ(end.found, 1) << Log();
    EXPECT_EQ(end.progress, 100);
    EXPECT_EQ(end.target, "COM21");
    EXPECT_TRUE(Logged(kDetected115200)) << Log();
    EXPECT_FALSE(Logged(kReopened));
    ASSERT_NE(Device(), nullptr);
    EXPECT_EQ(Device()->ConnectionKind, 0);
    EXPECT_EQ(frame->Session().m_scan.m_nScanType, 3);
    ExpectIdentified();
}

TEST_F(UsbDeviceFrame, ChosenPortIsCheckedAndTheUnitFoundAfterThe57600Fallback)
{
    ServeUnit(Unit::At57600);
    std::string firstStatus;
    const ScanEnd end = RunUsbDevice(ROW_UNIT, &firstStatus);
    EXPECT_EQ(firstStatus, "Checking COM21 [115200]");
    EXPECT_EQ(frame->Session().m_singleConn.m_strChosenUsbPort, u"COM21");
    EXPECT_EQ(end.found, 1) << Log();
    EXPECT_TRUE(Logged(kDetected115200)) << Log();
    EXPECT_TRUE(Logged(kReopened)) << Log();
    EXPECT_TRUE(Logged(kDetected57600)) << Log();
    ASSERT_NE(Device(), nullptr);
    EXPECT_EQ(Device()->BaudRate, 57600);
    ExpectIdentified();
}

TEST_F(UsbDeviceFrame, AutoFindsAUnitThatAnswersOnlyAt57600)
{
    ServeUnit(Unit::At57600);
    const ScanEnd end = RunUsbDevice(ROW_AUTO);
    EXPECT_EQ(end.found, 1) << Log();
    EXPECT_TRUE(Logged(kReopened)) << Log();
    EXPECT_TRUE(Logged(kDetected57600)) << Log();
    ExpectIdentified();
}

TEST_F(UsbDeviceFrame, ChosenPortAnswering115200IsFound)
{
    ServeUnit(Unit::At115200);
    const ScanEnd end = RunUsbDevice(ROW_UNIT);
    EXPECT_EQ(end.found, 1) << Log();
    EXPECT_TRUE(Logged(kDetected115200)) << Log();
    EXPECT_FALSE(Logged("COM11")) << Log();  // only the chosen port is tried
    ExpectIdentified();
}

// A console that takes the port and never answers: tried at both rates, then
// reported, whether it was found by the search or chosen; the timer stops and
// the device goes with the dialog.
TEST_F(UsbDeviceFrame, SilentConsoleIsReportedNotDetected)
{
    struct Case {
        int row;
        const char* target;
    } cases[] = {{ROW_AUTO, "Not found"}, {ROW_UNIT, "COM21"}};
    // The poll timer ticks on the canvas's timers, here ten times faster.
    frame->Canvas().SetTimerHost(&fastTicks);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        frame->Session().m_log.m_strLog.Empty();
        ServeUnit(Unit::Silent);
        const ScanEnd end = RunUsbDevice(c.row);
        EXPECT_TRUE(end.finished) << Log();
        EXPECT_EQ(end.found, 0);
        EXPECT_EQ(end.progress, 100);
        EXPECT_EQ(end.target, c.target);
        EXPECT_EQ(end.status0, "USB connection not DETECTED");
        EXPECT_FALSE(end.timerRunning);
        EXPECT_TRUE(Logged(kReopened)) << Log();
        EXPECT_TRUE(Logged(kNotDetected)) << Log();
        EXPECT_EQ(Device(), nullptr);
    }
}

TEST_F(UsbDeviceFrame, NoUsbPortIsReportedWithoutADevice)
{
    comm::ClearComPortOverrides();
    frame->ComPorts().SetRoots(dir.path().toStdString() + "/none", dir.path().toStdString() + "/none",
                               dir.path().toStdString() + "/none");
    zvtest::ScriptedPrompts prompts;
    prompts.Answer(IDOK);
    EXPECT_TRUE(frame->OnCmdMsg(495));
    ASSERT_EQ(prompts.Prompts().size(), 1u);
    EXPECT_EQ(prompts.Prompts()[0].text, u"USB port was not detected: Please, connect USB cable.");
    EXPECT_EQ(prompts.Prompts()[0].caption, u"Scan USB Failed.");
    EXPECT_TRUE(Logged("USB port was not detected.\r\n"));
    EXPECT_EQ(Device(), nullptr);
}

// "USB Device" empties the Devices tree for the connection; when the
// connection fails (no USB port at all, or no unit answering on the port)
// the scanned units come back in the tree, and the close writes the scan
// file with them, never without.
TEST_F(UsbDeviceFrame, AFailedUsbConnectionShowsTheScanAgainAndTheCloseKeepsIt)
{
    constexpr int UNITS = 3;
    frame->Canvas().SetTimerHost(&fastTicks);
    for (const bool noPort : {false, true}) {
        SCOPED_TRACE(noPort ? "no USB port" : "no unit on the port");
        RestartWithScan(UNITS);
        frame->Canvas().SetTimerHost(&fastTicks);
        CScanContext& scan = frame->Session().m_scan;
        ASSERT_EQ(scan.m_nTxCount, UNITS);
        ASSERT_TRUE(PaneShows("Enc0") && PaneShows("Dec2")) << Rows();
        if (noPort) {
            comm::ClearComPortOverrides();
            frame->ComPorts().SetRoots(dir.path().toStdString() + "/none", dir.path().toStdString() + "/none",
                                       dir.path().toStdString() + "/none");
            zvtest::ScriptedPrompts prompts;
            prompts.Answer(IDOK);
            EXPECT_TRUE(frame->OnCmdMsg(495));
            ASSERT_EQ(prompts.Prompts().size(), 1u);
            EXPECT_EQ(prompts.Prompts()[0].caption, u"Scan USB Failed.");
        } else {
            ServeUnit(Unit::Silent);
            const ScanEnd end = RunUsbDevice(ROW_UNIT);
            EXPECT_EQ(end.found, 0) << Log();
        }
        EXPECT_EQ(Device(), nullptr);
        EXPECT_EQ(scan.m_nScanType, 1);
        EXPECT_EQ(scan.m_nTxCount, UNITS);
        EXPECT_EQ(scan.m_nRxCount, UNITS);
        EXPECT_TRUE(PaneShows("Enc0") && PaneShows("Enc2") && PaneShows("Dec0") && PaneShows("Dec2")) << Rows();
        EXPECT_FALSE(PaneShows("Single Direct Connection")) << Rows();

        ASSERT_TRUE(frame->OnClose());
        Json::Value root;
        std::istringstream in(ScanFileText());
        std::string errors;
        ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &root, &errors)) << errors;
        EXPECT_EQ(root["nx2800tx_num"].asInt(), UNITS);
        EXPECT_EQ(root["nx2800rx_devs"].size(), unsigned(UNITS));
        EXPECT_EQ(root["nx2800rx_devs"][2]["name"].asString(), "Dec2");
        EXPECT_EQ(root["ScanTypeNum"].asInt(), 1);
    }
}

// ---- RS232 Device ---------------------------------------------------------------

TEST_F(UsbDeviceFrame, Rs232SearchesTheUsbListAndFindsTheUnit)
{
    ServeUnit(Unit::At115200);
    RunRs232Device();
    EXPECT_EQ(frame->Session().m_scan.m_nScanType, 3);
    EXPECT_TRUE(zvtest::PumpUntil([&] { return Logged(kDetected115200); }, 20000)) << Log();
    ExpectIdentified();
}

TEST_F(UsbDeviceFrame, Rs232FindsAUnitThatAnswersOnlyAt57600)
{
    ServeUnit(Unit::At57600);
    RunRs232Device();
    EXPECT_TRUE(zvtest::PumpUntil([&] { return Logged(kDetected57600); }, 60000)) << Log();
    EXPECT_TRUE(Logged(kReopened));
    ExpectIdentified();
}

TEST_F(UsbDeviceFrame, Rs232SilentConsoleIsReportedAndItsTimerStops)
{
    ServeUnit(Unit::Silent);
    frame->Canvas().SetTimerHost(&fastTicks);
    RunRs232Device();
    CSDevice* device = Device();
    EXPECT_TRUE(zvtest::PumpUntil([&] { return Logged(kNotDetected); }, 60000)) << Log();
    EXPECT_TRUE(Logged(kReopened));
    EXPECT_FALSE(frame->DeviceWindow().IsDeviceTimerRunning(device));
    EXPECT_EQ(device->DeviceType, 0);
    EXPECT_EQ(Device(), device);  // no dialog: the device stays until the next connection
}

TEST_F(UsbDeviceFrame, Rs232WithAnEmptyUsbListIsReportedAtOnce)
{
    zvtest::ScriptedPrompts none;
    EXPECT_TRUE(frame->OnCmdMsg(496));
    ASSERT_NE(Device(), nullptr);
    EXPECT_TRUE(zvtest::PumpUntil([&] { return Logged(kNotDetected); }, 5000)) << Log();
    EXPECT_FALSE(frame->DeviceWindow().IsDeviceTimerRunning(Device()));
}

// Stop in the scan dialog while the console keeps silent: the search ends at
// once and the device opened for it goes while the dialog still shows.
TEST_F(UsbDeviceFrame, StopInTheScanDialogClosesTheDeviceOfTheSearch)
{
    ServeUnit(Unit::Silent);
    zvtest::ScriptedPrompts prompts;
    ScriptUsbSelect(prompts, ROW_UNIT);
    bool stopped = false;
    prompts.DriveDialog(IDD_USB_SCAN, [&](platform::ModalDialog& d) {
        ASSERT_TRUE(zvtest::PumpUntil([&] { return d.IsItemEnabled(IDC_PROGRESS_STOP); }, 20000)) << Log();
        ASSERT_NE(Device(), nullptr);
        EXPECT_TRUE(d.ClickItem(IDC_PROGRESS_STOP));
        EXPECT_EQ(d.GetItemText(IDC_PROGRESS_STATUS0), u"USB Scan was Terminated");
        stopped = Device() == nullptr;
        EXPECT_TRUE(d.IsItemEnabled(IDC_PROGRESS_OK));
        EXPECT_TRUE(d.ClickItem(IDC_PROGRESS_OK));
    });
    EXPECT_TRUE(frame->OnCmdMsg(495));
    EXPECT_EQ(prompts.PendingAnswers(), 0u);
    EXPECT_TRUE(stopped) << "the device of the search goes with Stop";
}
