// The system-configuration loading dialog, driven by ids with a stand-in frame
// that fills the list as the frame does and runs a download on a window timer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QObject>
#include <QProgressBar>

#include <memory>
#include <thread>
#include <vector>

#include "device/csdevice.h"
#include "dialogs/dialogswitcherloading.h"
#include "platform/messages.h"
#include "platform/qt/qttimerhost.h"
#include "tests/support/qtpump.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/widgetgrab.h"

namespace {

// The id that SetTimer and KillTimer must share; the interval is given at SetTimer.
constexpr UINT DOWNLOAD_TICK = 28;

// The frame's side. "Start Load" keeps what the dialog handed over and, when
// asked, runs a download of `steps` ticks that reports into the dialog and
// ends with WM_STEP_DONE.
class FakeLoadingFrame : public CSwitcherLoadingOwner {
public:
    FakeLoadingFrame() : m_timers(&m_object)
    {
        // The timer id is ignored, since this host runs a single timer.
        m_timers.SetCallback([this](UINT) { OnTick(); });
    }

    // The units are borrowed: the tests own them and keep them alive while the dialog shows its
    // rows.
    CSDevice* m_pConnected = nullptr;
    std::vector<CSDevice*> m_arrOthers;
    // Has to be set before Start Load is clicked with this frame as owner, because
    // ShowLoadingDeviceIp reads the dialog through it.
    CSwitcherLoadingView* m_pDialog = nullptr;
    bool m_bStarts = true;  // ShowLoadingDeviceIp starts a download
    bool m_bRun = false;    // and the download runs by itself
    int m_nSteps = 3;
    // The result a download reports when it runs to its end; a terminated one reports 0 instead.
    int m_nResult = 1;
    int m_nStarts = 0, m_nSaved = 0, m_nTicks = 0;
    // What the dialog held at "Start Load".
    CString m_strAddress, m_strName, m_strMac;
    // The -1 values cannot be mistaken for a handed-over 0, so a check for 0 also proves that
    // Start Load reached the frame.
    int m_nPort = 0, m_nUsb = -1, m_nNextUnit = -1;

    int FillSwitcherLoadingList(CSwitcherLoadingList& list) override
    {
        // The leading :: is needed, as the plain name would find this member and hide the free
        // function.
        return ::FillSwitcherLoadingList(list, m_pConnected, m_arrOthers);
    }
    // Takes the snapshot before any tick can run. With m_bStarts set and m_bRun clear, the dialog
    // is told that a load began but nothing ends it: the test must call OnLoadingFinished or post
    // WM_STEP_DONE itself.
    bool ShowLoadingDeviceIp() override
    {
        ++m_nStarts;
        m_strAddress = m_pDialog->m_strAddress;
        m_strName = m_pDialog->m_strTargetName;
        m_strMac = m_pDialog->m_strTargetMac;
        m_nPort = m_pDialog->m_nPort;
        m_nUsb = m_pDialog->m_nUsb;
        m_nNextUnit = m_pDialog->m_nNextUnit;
        if (m_bStarts && m_bRun) {
            // A second load in the same dialog counts its steps from the start again.
            m_nTicks = 0;
            m_timers.SetTimer(DOWNLOAD_TICK, 10);
        }
        return m_bStarts;
    }
    void SaveLogToFile() override { ++m_nSaved; }
    void LogLoadingStatus(const CString& text) override { m_arrLog.push_back(text); }
    std::vector<CString> m_arrLog;

private:
    // One step of the download. With m_nSteps at 4, ticks 1 to 3 report 25, 50 and 75 percent, and
    // tick 4 ends the run without another progress report.
    void OnTick()
    {
        ++m_nTicks;
        // Terminate is only a flag that is polled here, so a stop takes effect at the next tick,
        // before that tick reports anything.
        if (m_pDialog->m_nTerminate == 1 || m_nTicks >= m_nSteps) {
            // The timer goes first, so no further tick can follow the end of the run and post a
            // second WM_STEP_DONE.
            m_timers.KillTimer(DOWNLOAD_TICK);
            m_pDialog->SetStatusText(m_pDialog->m_nTerminate == 1 ? CString(u"Terminated by User.")
                                                                   : CString(u"Loading Done."));
            // Must be in place before the message is posted, because the dialog chooses its
            // success or failure picture from it when the load ends.
            m_pDialog->m_nResult = m_pDialog->m_nTerminate == 1 ? 0 : m_nResult;
            m_pDialog->GetMessageTarget()->PostMessage(platform::WM_STEP_DONE, 0, 0);
            return;
        }
        m_pDialog->SetDeviceIp(u"192.168.001.020");
        m_pDialog->SetStatusText(CString::Formatted(u"Step %d", m_nTicks));
        // Multiplying before dividing keeps the integer percentage: 1 * 100 / 4 is 25, whereas 1 /
        // 4 * 100 would be 0.
        m_pDialog->SetProgress(m_nTicks * 100 / m_nSteps);
    }

    QObject m_object;
    // Built with a pointer to m_object, so it is declared after it and is destroyed before it.
    platform::qt::QtTimerHost m_timers;
};

// Makes a unit whose reported values differ from the values to write, so that a test can see which
// of the two the dialog used. The MACs end in 01 (reported) and 02 (to write) for all units made
// here, so they tell the two kinds apart but not the units.
std::unique_ptr<CSDevice> Unit(int type, const char16_t* model, const char16_t* name, const char16_t* ip,
                               const char16_t* newIp, const char16_t* port = u"23")
{
    auto d = std::make_unique<CSDevice>();
    d->DeviceType = type;
    d->ModelName = model;
    d->NewDeviceName = name;
    d->DeviceName = CString(name) + u"*";  // reported name, told apart from the name to write
    d->MainIPAddress = ip;
    d->NewMainIPAddress = newIp;
    d->MainMAC = u"3A:C4:17:00:00:01";
    d->NewMainMAC = u"3A:C4:17:00:00:02";
    d->NewMainIPPort = port;
    return d;
}

// Gives -1 when the control is missing, so the comparison fails with a message instead of reading
// through a null pointer.
int BarValue(const CDialogSwitcherLoading& dlg)
{
    auto* bar = dlg.GetDlgItemAs<QProgressBar>(IDC_PROGRESS_BAR);
    return bar ? bar->value() : -1;
}

TEST(SwitcherLoadingDialog, StartsIdleWithItsDefaults)
{
    CDialogSwitcherLoading dlg;
    EXPECT_EQ(dlg.m_strAddress, u"192.168.0.239");
    EXPECT_EQ(dlg.m_nPort, 23);
    EXPECT_EQ(dlg.m_nUsb, 0);
    EXPECT_EQ(dlg.m_nNextUnit, 0);
    // Set before the dialog opens, to show that it displays the stored state rather than resetting
    // it.
    dlg.m_strStatus = u"Last load: done";
    dlg.m_strDeviceIp = u"192.168.001.009";
    dlg.m_nProgress = 40;
    zvtest::ScriptedPrompts prompts;
    // The steps are only handed over here; they run once DoModal has opened the dialog, so
    // everything they capture must live until that call returns.
    prompts.DriveDialog(IDD_SWITCHER_LOADING, [&](platform::ModalDialog& d) {
        EXPECT_EQ(d.GetDialogCaption(), u"System Configuration File Loading");
        EXPECT_EQ(dlg.VisiblePicture(), IDC_PICTURE_BUSY);
        EXPECT_TRUE(d.IsItemEnabled(IDC_SWLOAD_START));
        EXPECT_TRUE(d.IsItemEnabled(IDC_SWLOAD_CANCEL));
        EXPECT_FALSE(d.IsItemEnabled(IDC_PROGRESS_OK));
        EXPECT_FALSE(d.IsItemEnabled(IDC_PROGRESS_TERMINATE));
        EXPECT_FALSE(d.IsItemVisible(IDC_PROGRESS_SAVESTATUS));
        EXPECT_FALSE(d.IsItemEnabled(IDC_SWLOAD_USB));
        EXPECT_EQ(d.GetItemCheck(IDC_SWLOAD_USB), BST_UNCHECKED);
        EXPECT_TRUE(d.IsItemEnabled(IDC_SWLOAD_ADDRESS));
        EXPECT_EQ(d.GetItemText(IDC_SWLOAD_ADDRESS), u"192.168.0.239");
        EXPECT_EQ(d.GetItemText(IDC_SWLOAD_PORT), u"23");
        EXPECT_EQ(d.GetItemText(IDC_PROGRESS_STATUS0), u"Last load: done");
        EXPECT_EQ(d.GetItemText(IDC_PROGRESS_DEVICEIP), u"192.168.001.009");  // as stored, no prefix
        EXPECT_EQ(BarValue(dlg), 40);
        EXPECT_EQ(dlg.ItemGetCount(IDC_SWLOAD_UNITS), 0);
        // Without an owner Start Load and Save Status do nothing.
        EXPECT_FALSE(d.ClickItem(IDC_PROGRESS_TERMINATE));
        // Set to 1 so that the click can be seen to put it back to 0, which happens even though no
        // load starts.
        dlg.m_nTerminate = 1;
        EXPECT_TRUE(d.ClickItem(IDC_SWLOAD_START));
        EXPECT_TRUE(d.IsItemEnabled(IDC_SWLOAD_START));
        EXPECT_FALSE(dlg.IsLoading());
        EXPECT_EQ(dlg.m_nTerminate, 0);
        // The button is hidden, so its notification is sent directly; the point is that it does no
        // harm without an owner.
        dlg.SendNotify(IDC_PROGRESS_SAVESTATUS, BN_CLICKED);
        EXPECT_TRUE(d.ClickItem(IDC_SWLOAD_CANCEL));
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST(SwitcherLoadingDialog, ConnectedMasterUnitIsTheOnlyRowAndGivesTheTarget)
{
    auto rq = Unit(34, u"ZV-RQ3000", u"ZV-RQ3000", u"192.168.1.5", u"192.168.1.6", u"4001");
    auto box = Unit(32, u"ZV-LT650", u"Box", u"192.168.1.7", u"192.168.1.7");
    FakeLoadingFrame frame;
    frame.m_pConnected = rq.get();
    frame.m_arrOthers = {box.get()};
    CDialogSwitcherLoading dlg;
    dlg.m_pOwner = &frame;
    frame.m_pDialog = &dlg;
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_SWITCHER_LOADING, [&](platform::ModalDialog& d) {
        // The connected unit pushes out the others: the box in m_arrOthers gets no row.
        ASSERT_EQ(dlg.ItemGetCount(IDC_SWLOAD_UNITS), 1);
        EXPECT_EQ(dlg.m_nRowCount, 1);
        // The row shows the address and MAC to write (.006 and 02), while the target fields
        // checked below take the reported ones (.005 and 01).
        EXPECT_EQ(dlg.ItemGetText(IDC_SWLOAD_UNITS, 0), u"ZV-RQ3000 (192.168.001.006, 3A:C4:17:00:00:02)");
        // The preset address matched no row, and the only row was taken as a selection.
        EXPECT_EQ(dlg.ItemGetCurSel(IDC_SWLOAD_UNITS), 0);
        EXPECT_EQ(d.GetItemText(IDC_SWLOAD_ADDRESS), u"192.168.001.005");
        EXPECT_EQ(d.GetItemText(IDC_SWLOAD_PORT), u"4001");
        EXPECT_EQ(dlg.m_strTargetName, u"ZV-RQ3000*");
        EXPECT_EQ(dlg.m_strTargetMac, u"3A:C4:17:00:00:01");
        zvtest::KeepScreenshot(&dlg, u"switcherloading-idle");
        EXPECT_TRUE(d.ClickItem(IDC_SWLOAD_CANCEL));
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);

    // Another type as the connected unit: no row, even with master units among the others.
    auto enc = Unit(37, u"ZV-NX470ENC", u"Enc", u"192.168.1.8", u"192.168.1.8");
    frame.m_pConnected = enc.get();
    CDialogSwitcherLoading none;
    none.m_pOwner = &frame;
    prompts.DriveDialog(IDD_SWITCHER_LOADING, [&](platform::ModalDialog& d) {
        EXPECT_EQ(none.ItemGetCount(IDC_SWLOAD_UNITS), 0);
        EXPECT_EQ(none.m_nRowCount, 0);
        EXPECT_EQ(d.GetItemText(IDC_SWLOAD_ADDRESS), u"192.168.0.239");
        d.EndDialog(IDCANCEL);
    });
    none.DoModal();
}

TEST(SwitcherLoadingDialog, PresetAddressPicksItsRow)
{
    auto a = Unit(32, u"ZV-LT650", u"ZV-LT650", u"10.0.0.5", u"10.0.0.50", u"2323");
    auto b = Unit(34, u"ZV-RQ3000", u"Hall", u"10.0.0.6", u"10.0.0.60", u"x");
    FakeLoadingFrame frame;
    frame.m_arrOthers = {a.get(), b.get()};
    struct Case {
        const char16_t* address;
        int row;
        const char16_t* shown;
        const char16_t* port;
    } cases[] = {
        {u"", 0, u"010.000.000.005", u"2323"},            // short: row 0 and its reported address
        {u"10.0.0", 0, u"010.000.000.005", u"2323"},
        {u"010.000.000.006", 1, u"010.000.000.006", u"23"},  // port "x" reads as 23
        {u"10.0.0.99", -1, u"10.0.0.99", u"23"},          // several rows, no match: nothing selected
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.address).ToUtf8());
        CDialogSwitcherLoading dlg;
        dlg.m_pOwner = &frame;
        // Has to be set before DoModal, since the row is picked as the dialog opens.
        dlg.m_strAddress = c.address;
        zvtest::ScriptedPrompts prompts;
        prompts.DriveDialog(IDD_SWITCHER_LOADING, [&](platform::ModalDialog& d) {
            ASSERT_EQ(dlg.ItemGetCount(IDC_SWLOAD_UNITS), 2);
            EXPECT_EQ(dlg.ItemGetText(IDC_SWLOAD_UNITS, 1), u"ZV-RQ3000 \"Hall (010.000.000.006, 3A:C4:17:00:00:02\")");
            EXPECT_EQ(dlg.ItemGetCurSel(IDC_SWLOAD_UNITS), c.row);
            EXPECT_EQ(d.GetItemText(IDC_SWLOAD_ADDRESS), c.shown);
            EXPECT_EQ(d.GetItemText(IDC_SWLOAD_PORT), c.port);
            d.EndDialog(IDCANCEL);
        });
        dlg.DoModal();
    }
}

TEST(SwitcherLoadingDialog, TypedAddressSelectsTheRowWithThatAddressToWrite)
{
    auto a = Unit(32, u"ZV-LT650", u"ZV-LT650", u"10.0.0.5", u"10.0.0.50", u"2323");
    auto b = Unit(34, u"ZV-RQ3000", u"Hall", u"10.0.0.6", u"10.0.0.60", u"4001");
    FakeLoadingFrame frame;
    frame.m_arrOthers = {a.get(), b.get()};
    CDialogSwitcherLoading dlg;
    dlg.m_pOwner = &frame;
    frame.m_pDialog = &dlg;
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_SWITCHER_LOADING, [&](platform::ModalDialog& d) {
        EXPECT_TRUE(d.TypeItemText(IDC_SWLOAD_ADDRESS, u"10.0.0.60"));
        EXPECT_EQ(dlg.ItemGetCurSel(IDC_SWLOAD_UNITS), 1);
        EXPECT_EQ(d.GetItemText(IDC_SWLOAD_PORT), u"4001");
        EXPECT_EQ(d.GetItemText(IDC_SWLOAD_ADDRESS), u"10.0.0.60");  // what was typed stays
        // An address that matches no row clears the selection but leaves the port of the last
        // match.
        EXPECT_TRUE(d.TypeItemText(IDC_SWLOAD_ADDRESS, u"10.0.0.61"));
        EXPECT_EQ(dlg.ItemGetCurSel(IDC_SWLOAD_UNITS), -1);
        EXPECT_EQ(d.GetItemText(IDC_SWLOAD_PORT), u"4001");
        // A choice in the list gives the unit's reported address, name, MAC and port.
        EXPECT_TRUE(d.ChooseItem(IDC_SWLOAD_UNITS, 0));
        EXPECT_EQ(d.GetItemText(IDC_SWLOAD_ADDRESS), u"010.000.000.005");
        EXPECT_EQ(d.GetItemText(IDC_SWLOAD_PORT), u"2323");
        EXPECT_EQ(dlg.m_strTargetName, u"ZV-LT650*");
        EXPECT_EQ(dlg.ItemGetCurSel(IDC_SWLOAD_UNITS), 0);
        // A port typed last is what Start Load hands over.
        EXPECT_TRUE(d.TypeItemText(IDC_SWLOAD_PORT, u"2424"));
        EXPECT_TRUE(d.ClickItem(IDC_SWLOAD_START));
        EXPECT_EQ(frame.m_strAddress, u"010.000.000.005");
        EXPECT_EQ(frame.m_nPort, 2424);
        EXPECT_EQ(frame.m_strName, u"ZV-LT650*");
        EXPECT_EQ(frame.m_strMac, u"3A:C4:17:00:00:01");
        EXPECT_EQ(frame.m_nUsb, 0);
        // The frame runs no download in this test, so the load is ended by hand; OK can be clicked
        // only after that.
        dlg.OnLoadingFinished();
        EXPECT_TRUE(d.ClickItem(IDC_PROGRESS_OK));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

TEST(SwitcherLoadingDialog, UsbBoxEmptiesTheAddressAndLocksTheEdits)
{
    auto rq = Unit(34, u"ZV-RQ3000", u"ZV-RQ3000", u"192.168.1.5", u"192.168.1.6", u"4001");
    FakeLoadingFrame frame;
    frame.m_pConnected = rq.get();
    CDialogSwitcherLoading dlg;
    dlg.m_pOwner = &frame;
    // Set before opening. With the default 0 and no owner the box is disabled, as the first test
    // checks; here it can be used.
    dlg.m_nUsb = 1;
    frame.m_pDialog = &dlg;
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_SWITCHER_LOADING, [&](platform::ModalDialog& d) {
        EXPECT_TRUE(d.IsItemEnabled(IDC_SWLOAD_USB));
        EXPECT_EQ(d.GetItemCheck(IDC_SWLOAD_USB), BST_CHECKED);
        EXPECT_FALSE(d.IsItemEnabled(IDC_SWLOAD_ADDRESS));
        EXPECT_FALSE(d.IsItemEnabled(IDC_SWLOAD_PORT));
        EXPECT_EQ(d.GetItemText(IDC_SWLOAD_ADDRESS), u"");
        // The row stays selected although the address is empty, so clearing the box can bring the
        // unit's values back.
        EXPECT_EQ(dlg.ItemGetCurSel(IDC_SWLOAD_UNITS), 0);

        // The address comes back as the one to write, .006, and not the reported .005 that the
        // dialog shows when it opens without USB.
        EXPECT_TRUE(d.ClickItem(IDC_SWLOAD_USB));  // cleared: the unit's address to write
        EXPECT_EQ(dlg.m_nUsb, 0);
        EXPECT_TRUE(d.IsItemEnabled(IDC_SWLOAD_ADDRESS));
        EXPECT_EQ(d.GetItemText(IDC_SWLOAD_ADDRESS), u"192.168.001.006");
        EXPECT_EQ(d.GetItemText(IDC_SWLOAD_PORT), u"4001");

        EXPECT_TRUE(d.ClickItem(IDC_SWLOAD_USB));
        EXPECT_EQ(dlg.m_nUsb, 1);
        EXPECT_EQ(d.GetItemText(IDC_SWLOAD_ADDRESS), u"");
        EXPECT_FALSE(d.IsItemEnabled(IDC_SWLOAD_PORT));
        EXPECT_TRUE(d.ClickItem(IDC_SWLOAD_START));
        EXPECT_EQ(frame.m_nUsb, 1);
        EXPECT_EQ(frame.m_strAddress, u"");
        dlg.OnLoadingFinished();
        d.EndDialog(IDOK);
    });
    dlg.DoModal();
}

// A system of four units, one of them no AV-over-IP unit.
struct SystemUnits {
    std::unique_ptr<CSDevice> enc = Unit(37, u"ZV-NX470ENC", u"Enc 1", u"10.1.0.1", u"10.1.0.1");
    std::unique_ptr<CSDevice> box = Unit(32, u"ZV-LT650", u"Box", u"10.1.0.2", u"10.1.0.2");
    std::unique_ptr<CSDevice> dec1 = Unit(38, u"ZV-NX470DEC", u"Dec 1", u"10.1.0.3", u"10.1.0.3");
    std::unique_ptr<CSDevice> dec2 = Unit(42, u"ZV-NX370DEC", u"Dec 2", u"10.1.0.4", u"10.1.0.4");
    // The order matters: the next-unit numbers in the tests are indexes into this array, with the
    // box at index 1.
    std::vector<CSDevice*> All() const { return {enc.get(), box.get(), dec1.get(), dec2.get()}; }
};

TEST(SwitcherLoadingDialog, SystemUnitsStartFromTheChoice)
{
    SystemUnits units;
    // The row counts list lines, where 0 is "All Devices", and nextUnit counts array entries. Row
    // 2 is Dec 1, which sits at index 2 because the box at index 1 has no row. An empty address
    // stands for a run over the system, a filled one for a single unit.
    struct Case {
        int row;
        bool toEnd;
        int nextUnit;
        const char16_t* address;
        const char* why;
    } cases[] = {
        {0, false, 0, u"", "All Devices: every unit from the first"},
        {0, true, 0, u"", "All Devices with the box"},
        {2, true, 2, u"", "to the end from the third unit of the array (the second row skips the box)"},
        {1, true, 0, u"", "from the first unit"},
        {2, false, 0, u"010.001.000.003", "the chosen unit alone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        FakeLoadingFrame frame;
        frame.m_arrOthers = {units.box.get()};  // not used while the dialog has units
        CDialogSwitcherLoading dlg;
        dlg.m_pOwner = &frame;
        dlg.m_arrUnits = units.All();
        frame.m_pDialog = &dlg;
        zvtest::ScriptedPrompts prompts;
        prompts.DriveDialog(IDD_SWITCHER_LOADING, [&](platform::ModalDialog& d) {
            // Three AV-over-IP units and the "All Devices" line make four rows.
            ASSERT_EQ(dlg.ItemGetCount(IDC_SWLOAD_UNITS), 4);
            EXPECT_EQ(dlg.ItemGetText(IDC_SWLOAD_UNITS, 0), u"All Devices");
            EXPECT_EQ(dlg.ItemGetText(IDC_SWLOAD_UNITS, 2), u"Dec 1 (010.001.000.003, 3A:C4:17:00:00:02)");
            EXPECT_EQ(dlg.ItemGetCurSel(IDC_SWLOAD_UNITS), 0);
            EXPECT_TRUE(d.ChooseItem(IDC_SWLOAD_UNITS, c.row));
            // Row 0 stands for no single unit, so RowUnit is asked only for the rows after it; the
            // name expected is the reported one, with its star.
            EXPECT_EQ(dlg.m_strTargetName, c.row == 0 ? CString(u"All Devices") : dlg.RowUnit(c.row)->DeviceName);
            if (c.toEnd) {
                EXPECT_TRUE(d.ClickItem(IDC_SWLOAD_TO_END));
            }
            EXPECT_TRUE(d.ClickItem(IDC_SWLOAD_START));
            EXPECT_EQ(frame.m_nNextUnit, c.nextUnit);
            EXPECT_EQ(frame.m_strAddress, c.address);
            dlg.OnLoadingFinished();
            d.EndDialog(IDOK);
        });
        dlg.DoModal();
    }

    // Every unit an AV-over-IP unit: the third unit's row gives index 2.
    FakeLoadingFrame frame;
    CDialogSwitcherLoading dlg;
    dlg.m_pOwner = &frame;
    // Without the box the row is simply the index plus one, so row 3 gives 2. In the mixed array
    // above row 2 gave the same index, so a plain subtraction would fail there.
    dlg.m_arrUnits = {units.enc.get(), units.dec1.get(), units.dec2.get()};
    frame.m_pDialog = &dlg;
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_SWITCHER_LOADING, [&](platform::ModalDialog& d) {
        EXPECT_TRUE(d.ChooseItem(IDC_SWLOAD_UNITS, 3));
        EXPECT_TRUE(d.ClickItem(IDC_SWLOAD_TO_END));
        EXPECT_TRUE(d.ClickItem(IDC_SWLOAD_START));
        EXPECT_EQ(frame.m_nNextUnit, 2);
        dlg.OnLoadingFinished();
        d.EndDialog(IDOK);
    });
    dlg.DoModal();
}

TEST(SwitcherLoadingDialog, RunsTheDownloadAndEndsOnTheStepMessage)
{
    SystemUnits units;
    FakeLoadingFrame frame;
    frame.m_bRun = true;
    // Long enough that the load is still running when the second tick has been seen.
    frame.m_nSteps = 4;
    CDialogSwitcherLoading dlg;
    dlg.m_pOwner = &frame;
    dlg.m_arrUnits = units.All();
    frame.m_pDialog = &dlg;
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_SWITCHER_LOADING, [&](platform::ModalDialog& d) {
        EXPECT_TRUE(d.ClickItem(IDC_SWLOAD_START));
        EXPECT_TRUE(dlg.IsLoading());
        EXPECT_EQ(dlg.VisiblePicture(), IDC_PICTURE_BUSY);
        EXPECT_FALSE(d.IsItemEnabled(IDC_SWLOAD_START));
        EXPECT_FALSE(d.IsItemEnabled(IDC_SWLOAD_CANCEL));
        EXPECT_TRUE(d.IsItemEnabled(IDC_PROGRESS_TERMINATE));
        EXPECT_FALSE(d.IsItemEnabled(IDC_PROGRESS_OK));
        // Start Load empties the status left from before.
        EXPECT_EQ(d.GetItemText(IDC_PROGRESS_STATUS0), u"");

        ASSERT_TRUE(zvtest::PumpUntil([&] { return frame.m_nTicks >= 2; }));
        EXPECT_EQ(d.GetItemText(IDC_PROGRESS_DEVICEIP), u"Device IP Address : 192.168.001.020");
        // Compared with the dialog's own value and not with a fixed 50, since the pump may let
        // more than one tick through.
        EXPECT_EQ(BarValue(dlg), dlg.m_nProgress);
        EXPECT_GT(dlg.m_nProgress, 0);
        // Esc and the close box may not close the dialog under the running download.
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // Delivered at once, without the event loop, so the check on the next line already sees
        // its effect.
        QApplication::sendEvent(&dlg, &esc);
        EXPECT_FALSE(d.IsDialogEnded());
        zvtest::KeepScreenshot(&dlg, u"switcherloading-running");

        ASSERT_TRUE(zvtest::PumpUntil([&] { return !dlg.IsLoading(); }));
        EXPECT_EQ(dlg.VisiblePicture(), IDC_PICTURE_SUCCESS);
        EXPECT_EQ(d.GetItemText(IDC_PROGRESS_STATUS0), u"Loading Done.");
        EXPECT_TRUE(d.IsItemEnabled(IDC_SWLOAD_START));
        EXPECT_TRUE(d.IsItemEnabled(IDC_PROGRESS_OK));
        EXPECT_FALSE(d.IsItemEnabled(IDC_SWLOAD_CANCEL));  // stays disabled after a load
        EXPECT_FALSE(d.IsItemEnabled(IDC_PROGRESS_TERMINATE));
        zvtest::KeepScreenshot(&dlg, u"switcherloading-done");

        // Again, stopped by Terminate: the download ends at its next step with a failure.
        frame.m_nSteps = 1000;
        // At 1000 steps of 10 ms the run would take about ten seconds, so it is Terminate that
        // ends it and not the last step.
        EXPECT_TRUE(d.ClickItem(IDC_SWLOAD_START));
        EXPECT_EQ(dlg.m_nTerminate, 0);
        EXPECT_TRUE(d.ClickItem(IDC_PROGRESS_TERMINATE));
        EXPECT_EQ(dlg.m_nTerminate, 1);
        // The click only raised the flag; the loop has to run until the next tick sees it and the
        // posted message arrives.
        ASSERT_TRUE(zvtest::PumpUntil([&] { return !dlg.IsLoading(); }));
        EXPECT_EQ(dlg.VisiblePicture(), IDC_PICTURE_FAILURE);
        EXPECT_EQ(d.GetItemText(IDC_PROGRESS_STATUS0), u"Terminated by User.");
        EXPECT_TRUE(d.ClickItem(IDC_PROGRESS_OK));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // Both loads went through the frame, each exactly once, and from the same open dialog.
    EXPECT_EQ(frame.m_nStarts, 2);
}

TEST(SwitcherLoadingDialog, StepMessageFromAnotherThreadAndALoadThatCannotStart)
{
    FakeLoadingFrame frame;
    // Makes ShowLoadingDeviceIp refuse, which the dialog must treat as a failed load, as no
    // WM_STEP_DONE will follow.
    frame.m_bStarts = false;
    CDialogSwitcherLoading dlg;
    dlg.m_pOwner = &frame;
    frame.m_pDialog = &dlg;
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_SWITCHER_LOADING, [&](platform::ModalDialog& d) {
        // Nothing to load: the dialog does not hang in the loading state,
        // says why in its status and the log, and can be left.
        EXPECT_TRUE(d.ClickItem(IDC_SWLOAD_START));
        EXPECT_EQ(frame.m_nStarts, 1);
        EXPECT_FALSE(dlg.IsLoading());
        EXPECT_EQ(dlg.VisiblePicture(), IDC_PICTURE_FAILURE);
        EXPECT_TRUE(d.IsItemEnabled(IDC_PROGRESS_OK));
        // A load that never began leaves Cancel usable, whereas it stays disabled after one that
        // ran.
        EXPECT_TRUE(d.IsItemEnabled(IDC_SWLOAD_CANCEL));
        const CString why = u"Nothing was loaded: no unit to load. Enter the IP Address of a unit, or choose a unit in the list.";
        EXPECT_EQ(d.GetItemText(IDC_PROGRESS_STATUS0), why);
        // Comparing the whole vector also checks that the reason is logged once.
        EXPECT_EQ(frame.m_arrLog, std::vector<CString>{why});

        // m_bRun is still false, so no timer reports: the worker's message alone ends this load.
        frame.m_bStarts = true;
        EXPECT_TRUE(d.ClickItem(IDC_SWLOAD_START));
        EXPECT_TRUE(dlg.IsLoading());
        // No tick sets the result here, so the test does, after the start and before the message
        // that makes the dialog read it.
        dlg.m_nResult = 1;
        // Fetched on the dialog's thread and captured by copy, so the worker never touches the
        // dialog itself.
        auto target = dlg.GetMessageTarget();
        std::thread worker([target] { target->PostMessage(platform::WM_STEP_DONE, 0, 0); });
        // Joined before the loop runs again, so posting must not wait for the message to be
        // handled; if it did, this would hang.
        worker.join();
        ASSERT_TRUE(zvtest::PumpUntil([&] { return !dlg.IsLoading(); }));
        EXPECT_EQ(dlg.VisiblePicture(), IDC_PICTURE_SUCCESS);

        dlg.SendNotify(IDC_PROGRESS_SAVESTATUS, BN_CLICKED);  // hidden, still wired
        EXPECT_EQ(frame.m_nSaved, 1);
        d.EndDialog(IDOK);
    });
    dlg.DoModal();
}

}  // namespace
