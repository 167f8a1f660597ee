// What a restart keeps of the IP System pane: the system chosen in its combo
// box comes back chosen and shown, with or without a scan file of the last
// run, beside the unit that was selected; a system whose file went away in
// between is said in the log and nothing is chosen.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QTemporaryDir>
#include <QTreeWidgetItemIterator>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/mainfrm.h"
#include "common/addresshelpers.h"
#include "device/csdevice.h"
#include "device/switcherrecords.h"
#include "device/switchfile.h"
#include "tests/support/programfolders.h"
#include "tests/support/qtpump.h"
#include "ui/dialogproperties.h"
#include "ui/treesink.h"

namespace {

void WriteSystem(int type, const CString& name, const CString& folder, const CString& file)
{
    CSDevice s;
    s.DeviceType = type;
    s.NewDeviceName = name;
    s.NumInputs = 2;
    s.NumOutputs = 2;
    for (int i = 0; i < 4; ++i) {
        auto row = std::make_unique<IODeviceInfo>();
        const bool input = i < 2;
        row->Name.Format(input ? u"Input %d" : u"Output %d", i % 2 + 1);
        row->IP = CString::Formatted(u"10.0.0.%d", i + 1);
        row->MAC = CString::Formatted(u"00:00:00:00:00:%02X", i + 1);
        row->Input = row->SysID = i + 1;
        (input ? s.Inputs : s.Outputs).push_back(std::move(row));
    }
    ASSERT_TRUE(WriteSwitchFileTo(s, folder, file));
}

struct IpSystemRestart : ::testing::Test {
    QTemporaryDir dir;
    std::optional<zvtest::ScopedProgramFolders> folders;
    std::unique_ptr<CMainFrame> frame;

    CString Program() const { return CString::FromUtf8(dir.path().toStdString() + "/"); }
    CString Switchers() const { return Program() + u"Switchers/"; }

    void SetUp() override
    {
        folders.emplace(Program());
        std::filesystem::create_directories(Switchers().ToUtf8());
        WriteSystem(45, u"Lobby", Switchers(), u"Lobby.swt");
        WriteSystem(43, u"Hall", Switchers(), u"Hall.zsw");
        WriteSystem(44, u"Wide", Switchers(), u"Wide.zsw");
    }
    void TearDown() override
    {
        frame.reset();
        folders.reset();
    }
    void Start()
    {
        frame = std::make_unique<CMainFrame>();
        ASSERT_EQ(frame->OnCreate(), 0);
        frame->resize(1366, 768);
        frame->show();
        ASSERT_TRUE(zvtest::PumpUntil([&] { return !frame->PaneViewsHeld() && Combo() && Combo()->isVisible(); }));
    }
    void Close()
    {
        ASSERT_TRUE(frame->close());
        frame.reset();
    }
    CControllerView& View() { return frame->IpSystemView(); }
    QComboBox* Combo() { return View().GetCombo(); }
    CScanContext& Scan() { return frame->Session().m_scan; }
    // Chooses the system in the pane's combo box, as the user does.
    void Choose(const QString& name)
    {
        const int index = Combo()->findText(name);
        ASSERT_GE(index, 0) << name.toStdString();
        Combo()->setCurrentIndex(index);
        emit Combo()->activated(index);
    }
    // The switcher's row of the IP System tree, or empty.
    QString ShownSystemRow()
    {
        CDragDropTreeCtrl* tree = View().Tree();
        if (!tree || !tree->isVisible())
            return QString();
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if (CQtTreeSink::ImageOf(*it) == CControllerView::IMAGE_SWITCHER)
                return (*it)->text(0);
        return QString();
    }
};

}  // namespace

TEST_F(IpSystemRestart, TheChosenSystemIsChosenAndShownAgainAfterARestart)
{
    struct Case {
        const char* name;
        bool withUnit;  // a unit selected too, so a scan file is kept
        int type;       // the system's, as it was saved
    } cases[] = {{"Lobby", true, 45}, {"(4K) Hall", false, 43}, {"(4K) Wide", false, 44}, {"(4K) Wide", true, 44}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case from a first start.
        std::filesystem::remove_all((Program() + u"Scans").ToUtf8());
        std::filesystem::remove((Program() + u"ZVMS_Pro.ini").ToUtf8());
        Start();
        ASSERT_EQ(Combo()->currentText().toStdString(), "Not Selected");
        Choose(QString::fromUtf8(c.name));
        ASSERT_NE(Scan().GetSwitcher(3), nullptr);
        EXPECT_EQ(Scan().GetSwitcher(3)->DeviceType, c.type);
        const QString row = ShownSystemRow();
        ASSERT_FALSE(row.isEmpty());
        CSDevice* unit = nullptr;
        int panel = CDialogProperties::PANEL_EMPTY;
        if (c.withUnit) {
            unit = new CSDevice();  // the frame's list owns it
            // On loopback: opening its GUI connects to its console.
            unit->DeviceType = 11;
            unit->DeviceName = unit->NewDeviceName = u"Rack";
            unit->MainIPAddress = unit->NewMainIPAddress = u"127.0.0.50";
            Scan().m_arrProducts.push_back(unit);
            frame->ControllerGui().OpenDeviceGui(unit, 1);
            ASSERT_EQ(Scan().m_pGuiDevice, unit);
            panel = frame->PropertiesView().GetHost().GetCurrentPanel();
            ASSERT_NE(panel, CDialogProperties::PANEL_EMPTY);
        }
        Close();

        Start();
        EXPECT_EQ(Combo()->currentText().toStdString(), c.name);
        ASSERT_NE(Scan().GetSwitcher(3), nullptr);
        EXPECT_EQ(Scan().GetSwitcher(3)->DeviceType, c.type);
        EXPECT_EQ(ShownSystemRow().toStdString(), row.toStdString());
        if (c.withUnit) {
            // The selection of the scan file stays: its panel is on show.
            ASSERT_NE(Scan().m_pGuiDevice, nullptr);
            EXPECT_TRUE(IsSameIp(Scan().m_pGuiDevice->MainIPAddress, u"127.0.0.50"));
            EXPECT_EQ(frame->PropertiesView().GetHost().GetCurrentPanel(), panel);
        }
        Close();
    }
}

TEST_F(IpSystemRestart, ASystemWhoseFileWentAwayIsSaidAndNothingIsChosen)
{
    Start();
    Choose(QStringLiteral("Lobby"));
    ASSERT_NE(Scan().GetSwitcher(3), nullptr);
    Close();
    std::filesystem::remove((Switchers() + u"Lobby.swt").ToUtf8());

    Start();
    EXPECT_EQ(Combo()->currentText().toStdString(), "Not Selected");
    EXPECT_EQ(Scan().GetSwitcher(3), nullptr);
    EXPECT_TRUE(ShownSystemRow().isEmpty());
    EXPECT_NE(frame->Session().m_log.m_strLog.Find(u"IP System \"Lobby\" could not be opened"), -1)
        << frame->Session().m_log.m_strLog.ToUtf8();
}
