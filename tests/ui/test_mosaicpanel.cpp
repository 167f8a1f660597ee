// The mosaic panel: filled from a switcher's selected mosaic, its pane
// buttons, the import of a layout file through its button (the bytes each
// decoder is sent over the frame's shared link, the messages of a refused
// file and of decoders that could not be reached), and the whole Properties pane of the real main frame showing it
// filled, kept as a screenshot in <build>/artifacts/.
#include <gtest/gtest.h>

#include <QLineEdit>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/mainfrm.h"
#include "device/mosaiclayoutfile.h"
#include "platform/files.h"
#include "platform/qt/cfiledialog.h"
#include "platform/qt/qtconvert.h"
#include "platform/uiwait.h"
#include "scan/selection.h"
#include "tests/support/mainframetest.h"
#include "tests/support/proppanelhost.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/tempfolder.h"
#include "tests/support/widgetgrab.h"
#include "tests/support/devicetestsupport.h"
#include "ui/dialogproperties.h"
#include "ui/panels/taskmosaicproperties.h"

namespace {

using platform::qt::FromQString;

// A switcher of type 43 whose second video wall is a mosaic of four
// outputs (2..5), each served by a decoder.
void MakeSwitcher(CSDevice& sw, std::vector<std::unique_ptr<CSDevice>>& decoders, CDeviceSessionRoles* frame)
{
    sw.DeviceType = 43;
    sw.Owner = frame;
    sw.MainIPAddress = u"127.000.000.001";
    sw.MainIPPort = u"0023";
    sw.VideoWalls.push_back(std::make_unique<VideoWallInfo>());
    auto mosaic = std::make_unique<VideoWallInfo>();
    mosaic->Name = u"Lobby";
    mosaic->ID = 12;
    mosaic->MainHor = 1;
    mosaic->MainVer = 4;
    mosaic->MainFirst = 2;
    sw.VideoWalls.push_back(std::move(mosaic));
    sw.SelectedWall = 1;
    for (int i = 0; i < 5; ++i) {
        auto out = std::make_unique<IODeviceInfo>();
        out->IP = CString::Formatted(u"127.0.0.%d", 10 + i);
        out->MAC = CString::Formatted(u"3A:C4:17:00:00:%02X", 10 + i);
        out->isVW = 2;
        sw.Outputs.push_back(std::move(out));
        auto d = std::make_unique<CSDevice>();
        d->DeviceType = 40;
        d->MainIPAddress = CString::Formatted(u"127.000.000.%03d", 10 + i);
        d->MainMAC = CString::Formatted(u"3A:C4:17:00:00:%02X", 10 + i);
        d->OwnIo.SysID = 7 + i;
        decoders.push_back(std::move(d));
    }
}

// A connect to an address in `refusing` fails.
class TextFrame : public RecordingFrame {
public:
    bool ConnectTcpWithin(const CString& address, const CString& port, int timeoutMs) override
    {
        RecordingFrame::ConnectTcpWithin(address, port, timeoutMs);
        tcpConnected = !refusing.count(address.ToUtf8());
        return tcpConnected;
    }
    int SendTcp(const BYTE* data, int count) override
    {
        if (!tcpConnected)
            return 0;
        sends.emplace_back(reinterpret_cast<const char*>(data), static_cast<size_t>(count));
        return 1;
    }
    std::set<std::string> refusing;
    void RefreshIpSystemTree() override { ++ipTreeRefreshes; }
    std::vector<std::string> sends;
    int ipTreeRefreshes = 0;
};

const char* const GOOD_FILE = R"(// written by hand
{"Mosaic Name": "Hall", "Mosaic ID": 12,
 "Display Info": {"Outer Width": 1, "Outer Height": 1, "Screen Width": 1, "Screen Height": 1,
                  "Top Bezel": 1, "Left Bezel": 2, "Bottom Bezel": 3, "Right Bezel": 4},
 "Virtual Screen": {"Grid X": 2, "Grid Y": 2}, "Total Display": "4",
 "Coordinates": {"1": [0, 0, 0, 5000, 5000], "2": [0, 5000, 0, 5000, 5000],
                 "3": [0, 0, 5000, 5000, 5000], "4": [0, 5000, 5000, 5000, 5000]}})";

class MosaicPanel : public ::testing::Test {
protected:
    MosaicPanel() : timers(clock), waiter(clock, &timers), scopedWaiter(waiter) {}
    void SetUp() override
    {
        MakeSwitcher(sw, decoders, &frame);
        for (auto& d : decoders)
            frame.decoders.push_back(d.get());
        panel.SetHost(&host);
        ASSERT_TRUE(panel.Create(host.Window()));
    }
    CString Text(QLineEdit* edit) { return FromQString(edit->text()); }
    // The file dialog answered with `path`; `during` runs while it is open,
    // `afterOk` once the path was taken.
    void ChooseFile(const CString& path, std::function<void()> during = {}, std::function<void()> afterOk = {})
    {
        prompts.DriveDialog(IDD_FILEDIALOG, [path, during, afterOk](platform::ModalDialog& d) {
            EXPECT_EQ(d.GetDialogCaption(), u"Import Mosaic Configuration");
            if (during)
                during();
            d.TypeItemText(IDC_FILEDIALOG_NAME, path);
            d.ClickItem(IDOK);
            if (afterOk)
                afterOk();
        });
    }
    void PressImport() { ASSERT_TRUE(panel.GetFileDialog().ClickItem(CMosaicFileTaskPanelDlg::IDC_IMPORT)); }

    platform::TestClock clock;
    platform::TestTimerHost timers;
    platform::TestUiWaiter waiter;
    platform::ScopedUiWaiter scopedWaiter;
    zvtest::ScriptedPrompts prompts;
    zvtest::TempFolder folder;
    TextFrame frame;
    zvtest::RecordingPanelHost host;
    CSDevice sw;
    std::vector<std::unique_ptr<CSDevice>> decoders;
    CTaskMosaicProperties panel;
};

TEST_F(MosaicPanel, ShowsTheSelectedMosaicReadOnlyWithItsPaneButtons)
{
    panel.SetDevice(&sw);
    EXPECT_EQ(panel.GetGroup()->GetCaption(), u"Mosaic Information");
    EXPECT_EQ(Text(panel.GetNameEdit()), u"Lobby");
    EXPECT_EQ(Text(panel.GetIdEdit()), u"12");
    EXPECT_EQ(Text(panel.GetOutputsEdit()), u"4");
    for (QLineEdit* edit : {panel.GetNameEdit(), panel.GetIdEdit(), panel.GetOutputsEdit()})
        EXPECT_TRUE(edit->isReadOnly());
    EXPECT_EQ(host.State(PANE_BUTTON_READ), PANE_BUTTON_ENABLED);
    EXPECT_EQ(host.State(PANE_BUTTON_REWRITE), PANE_BUTTON_ENABLED);
    EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), 0);
    EXPECT_FALSE(panel.CheckModified());
    EXPECT_EQ(panel.GetSettingsDialog().GetDlgItemText(CMosaicSettingsTaskPanelDlg::IDC_EDIT_SETTINGS),
              u"Edit Mosaic Settings");
    ASSERT_TRUE(panel.GetSettingsDialog().ClickItem(CMosaicSettingsTaskPanelDlg::IDC_EDIT_SETTINGS));
    // The two bars sit in the group with the margins of its other rows.
    const QMargins rowMargins = panel.GetGroup()->GetAt(1)->GetMargins();
    EXPECT_NE(rowMargins, QMargins());
    EXPECT_EQ(panel.GetFileDialog().GetGroupItem()->GetMargins(), rowMargins);
    EXPECT_EQ(panel.GetSettingsDialog().GetGroupItem()->GetMargins(), rowMargins);

    // No mosaic selected: the edits stay, the import button does nothing.
    sw.SelectedWall = -1;
    panel.SetDevice(&sw);
    EXPECT_EQ(Text(panel.GetNameEdit()), u"Lobby");
    PressImport();
    // Unbound: the old texts stay visible and the button does nothing.
    sw.SelectedWall = 1;
    panel.SetDevice(nullptr);
    EXPECT_EQ(Text(panel.GetIdEdit()), u"12");
    PressImport();
    EXPECT_TRUE(prompts.Prompts().empty());
    EXPECT_TRUE(frame.sends.empty());
}

TEST_F(MosaicPanel, ImportsAChosenFileAndShowsTheNewName)
{
    panel.SetDevice(&sw);
    const CString path = folder.File(u"hall.json");
    ASSERT_TRUE(platform::WriteWholeFile(path, GOOD_FILE));
    ChooseFile(path);
    PressImport();
    EXPECT_EQ(Text(panel.GetNameEdit()), u"Hall");
    EXPECT_EQ(sw.VideoWalls[1]->Name, u"Hall");
    ASSERT_EQ(frame.sends.size(), 9u);
    EXPECT_EQ(frame.sends[0], "SPO0008MVW101,0,0,5000,5000,0\r\n");
    EXPECT_EQ(frame.sends[1], "SPO0008MVT1,4,1,10000,10000\r\n");
    EXPECT_EQ(frame.sends[2], "(SaveUN<Hall            >)\r");
    EXPECT_EQ(frame.sends[8], "SPO0011MVT1,4,4,10000,10000\r\n");
    EXPECT_EQ(frame.connects.front(), u"127.0.0.11:23 within 1000 ms");
    EXPECT_EQ(frame.connects.back(), u"127.000.000.001:0023");  // the switcher's link again
    EXPECT_EQ(frame.ipTreeRefreshes, 1);
    EXPECT_EQ(frame.treeRefreshes, 1);
    EXPECT_EQ(prompts.Prompts().size(), 1u);  // the file dialog only
}

TEST_F(MosaicPanel, DecodersThatCannotBeReachedAreNamedOnceTheImportIsShown)
{
    decoders[3]->DeviceName = u"Stage right";
    frame.refusing = {"127.0.0.13"};
    panel.SetDevice(&sw);
    const CString path = folder.File(u"hall.json");
    ASSERT_TRUE(platform::WriteWholeFile(path, GOOD_FILE));
    ChooseFile(path);
    prompts.Answer(IDOK);
    PressImport();

    ASSERT_EQ(prompts.Prompts().size(), 2u);
    const auto& told = prompts.Prompts().back();
    EXPECT_FALSE(told.isDialog);
    EXPECT_EQ(told.text, u"The mosaic was stored, but it could not be sent to these decoders:\r\n"
                         u"Stage right (127.0.0.13)\r\nImport the file again once they can be reached.");
    EXPECT_EQ(told.type & 0xF, static_cast<UINT>(MB_OK));
    // The other three decoders got theirs; the panel and both trees show the import.
    ASSERT_EQ(frame.sends.size(), 7u);
    EXPECT_EQ(frame.sends[4], "SPO0009MVT1,4,2,10000,10000\r\n");
    EXPECT_EQ(frame.sends[5], "SPO0011MVW101,5000,5000,5000,5000,0\r\n");
    EXPECT_EQ(Text(panel.GetNameEdit()), u"Hall");
    EXPECT_EQ(frame.ipTreeRefreshes, 1);
    EXPECT_EQ(frame.treeRefreshes, 1);
    EXPECT_EQ(frame.connects.back(), u"127.000.000.001:0023");  // the switcher's link again
}

// A good file with another name and count, and coordinates for `displays`.
std::string FileNamed(const std::string& name, int displays)
{
    std::string text = GOOD_FILE;
    text.replace(text.find("\"Hall\""), 6, "\"" + name + "\"");
    text.replace(text.find("\"4\""), 3, std::to_string(displays));
    std::string coordinates = "{";
    for (int n = 1; n <= displays; ++n)
        coordinates += (n > 1 ? ", \"" : "\"") + std::to_string(n) + "\": [0, 0, 0, 5000, 5000]";
    const size_t from = text.find("{\"1\"");
    return text.substr(0, from) + coordinates + "}}";
}

TEST_F(MosaicPanel, ARefusedFileSaysWhyAndChangesNothing)
{
    struct Case {
        const char* what;
        std::optional<std::string> text;  // none: no file
        const char16_t* message;
        int outputs = 4;  // of the mosaic
    };
    const Case cases[] = {
        {"no such file", std::nullopt, u"Can not Open JSON File \"wall.json\"."},
        {"not JSON", "{", u"Unknown format of File \"wall.json\"."},
        {"wrong count", R"({"Mosaic Name": "x", "Mosaic ID": 1, "Display Info": {}, "Virtual Screen": {},
             "Total Display": 3, "Coordinates": {}})",
         u"Wrong Total Display Number in File \"wall.json\"."},
        // What the decoders' "(SaveUN<...>)" record cannot carry whole refuses the file.
        {"name with an en dash", FileNamed("Hall \xE2\x80\x93 A", 4), u"Wrong Mosaic Name in File \"wall.json\"."},
        {"name that is no UTF-8", FileNamed("H\xE9ll", 4), u"Wrong Mosaic Name in File \"wall.json\"."},
        {"name with brackets", FileNamed("A>)(SaveIP<0A", 4), u"Wrong Mosaic Name in File \"wall.json\"."},
        {"name with a line break", FileNamed("Hall\\r\\n", 4), u"Wrong Mosaic Name in File \"wall.json\"."},
        {"200 displays", FileNamed("Hall", 200), u"Wrong Total Display Number in File \"wall.json\".", 200},
    };
    panel.SetDevice(&sw);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sw.VideoWalls[1]->MainVer = c.outputs;
        const CString path = folder.File(u"wall.json");
        // The dialog takes only a file that exists: a file that cannot be read
        // is one that went once it was chosen.
        ASSERT_TRUE(platform::WriteWholeFile(path, c.text ? *c.text : std::string("{}")));
        ChooseFile(path, {}, [&] {
            if (!c.text)
                platform::DeleteFile(path);
        });
        prompts.Answer(IDOK);
        PressImport();
        const auto& shown = prompts.Prompts();
        ASSERT_FALSE(shown.empty());
        EXPECT_FALSE(shown.back().isDialog);
        EXPECT_EQ(shown.back().text, CString(c.message));
        EXPECT_EQ(shown.back().type & 0xF, static_cast<UINT>(MB_OK));
        EXPECT_EQ(Text(panel.GetNameEdit()), u"Lobby");
        EXPECT_EQ(sw.VideoWalls[1]->Name, u"Lobby");
        EXPECT_TRUE(frame.sends.empty());
        EXPECT_TRUE(frame.connects.empty());
    }
}

TEST_F(MosaicPanel, ASwitcherUnboundWhileTheFileDialogIsOpenIsNotImportedInto)
{
    panel.SetDevice(&sw);
    const CString path = folder.File(u"hall.json");
    ASSERT_TRUE(platform::WriteWholeFile(path, GOOD_FILE));
    // A rescan deletes the devices: the host unbinds the panel first.
    ChooseFile(path, [&] { panel.SetDevice(nullptr); });
    PressImport();
    EXPECT_EQ(sw.VideoWalls[1]->Name, u"Lobby");
    EXPECT_TRUE(frame.sends.empty());
    EXPECT_TRUE(frame.connects.empty());
    EXPECT_EQ(frame.disconnects, 0);

    // Cancel changes nothing and shows nothing.
    panel.SetDevice(&sw);
    prompts.AnswerDialog(IDD_FILEDIALOG, IDCANCEL);
    PressImport();
    EXPECT_TRUE(frame.sends.empty());
    EXPECT_EQ(prompts.Prompts().size(), 2u);
}

// ---- in the real Properties pane -------------------------------------------------

struct MosaicPane : zvtest::MainFrameTest {
    MosaicPane() : MainFrameTest(CMainFrame::ID_PANE_PROPERTIES, QSize(1366, 768)) {}
    CDialogProperties& PaneHost() { return frame->PropertiesView().GetHost(); }
};

TEST_F(MosaicPane, ASwitcherWithAMosaicShowsTheFilledPanelAcrossThePane)
{
    CSDevice sw;
    std::vector<std::unique_ptr<CSDevice>> decoders;
    MakeSwitcher(sw, decoders, frame->DeviceOwner());
    frame->DeviceWindow().ShowObjectProperties(PANEL_DEVICE, &sw);
    ASSERT_EQ(PaneHost().GetCurrentPanel(), CDialogProperties::PANEL_MOSAIC);
    auto* panel = dynamic_cast<CTaskMosaicProperties*>(PaneHost().GetPanelWnd(CDialogProperties::PANEL_MOSAIC));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->GetDevice(), &sw);
    EXPECT_EQ(FromQString(panel->GetNameEdit()->text()), u"Lobby");
    EXPECT_EQ(FromQString(panel->GetOutputsEdit()->text()), u"4");
    EXPECT_EQ(frame->PropertiesView().GetPropertyButtonState(0), 1);
    EXPECT_EQ(frame->PropertiesView().GetPropertyButtonState(1), 0);
    EXPECT_EQ(frame->PropertiesView().GetPropertyButtonState(3), 1);

    // The task panel fills the pane's width, and every row lies inside it.
    CPropTaskPanel& tp = panel->GetTaskPanel();
    QWidget* pane = frame->PropertiesView().GetWindow();
    QWidget* hostWnd = PaneHost().GetWnd();
    EXPECT_EQ(zvtest::RectIn(&tp, hostWnd).width(), hostWnd->width());
    EXPECT_TRUE(zvtest::DrawnInside(panel->GetNameEdit(), pane));
    EXPECT_TRUE(zvtest::DrawnInside(&panel->GetFileDialog(), pane));
    // Both buttons whole inside the pane, not cut off at its edge.
    EXPECT_TRUE(zvtest::DrawnInside(panel->GetFileDialog().GetDlgItem(CMosaicFileTaskPanelDlg::IDC_IMPORT), pane));
    EXPECT_TRUE(zvtest::DrawnInside(
        panel->GetSettingsDialog().GetDlgItem(CMosaicSettingsTaskPanelDlg::IDC_EDIT_SETTINGS), pane));
    // The whole pane as the user sees it, then every row of the task panel.
    EXPECT_TRUE(zvtest::IsDrawn(zvtest::GrabImage(pane)));
    EXPECT_TRUE(zvtest::GrabWidgetToPng(pane, zvtest::ArtifactPath("mosaic-pane.png")));
    zvtest::KeepScreenshot(pane, u"mosaic-pane");
    ASSERT_NO_FATAL_FAILURE(zvtest::CheckPanelPicture(tp, pane, "mosaic-panel"));

    // Update Changed and Re-write All do nothing for the switcher.
    PaneHost().OnRewriteAll();
    PaneHost().OnUpdateChanged();
    frame->DeviceWindow().ShowObjectProperties(PANEL_DEVICE, nullptr);
    EXPECT_EQ(panel->GetDevice(), nullptr);
}

}  // namespace
