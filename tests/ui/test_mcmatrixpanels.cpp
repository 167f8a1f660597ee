// The two 8x8 matrix panels, the audio matrix (type code 11) and the DSP
// matrix (type code 10), each bound to its simulated unit over a pty: an
// input or output renamed in the prompt goes out with dots for spaces, and in
// the real main frame a selected unit shows its filled panel where the user
// sees it, a picture of the whole Properties pane kept in <build>/artifacts/.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDockWidget>
#include <QLineEdit>

#include <algorithm>
#include <string>
#include <vector>

#include "app/mainfrm.h"
#include "comm/mc_controller.h"
#include "dialogs/dialogioname.h"
#include "platform/qt/qtconvert.h"
#include "scan/selection.h"
#include "tests/support/mainframetest.h"
#include "tests/support/mcmatrixunits.h"
#include "tests/support/panelinpane.h"
#include "tests/support/panelonunit.h"
#include "tests/support/proppanelhost.h"
#include "tests/support/ptysimunit.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/devicetestsupport.h"
#include "ui/dialogproperties.h"
#include "ui/panels/taskorb8x8properties.h"
#include "ui/panels/taskvex8x8dproperties.h"

namespace {

using platform::qt::FromQString;
using Strings = std::vector<std::string>;

// What sets each matrix apart: its unit and panel, what the panel shows once
// read, and the rename its prompt sends.
struct Orb8x8Matrix {
    using Unit = zvtest::Orb8x8Unit;
    using Panel = CTaskORB8x8Properties;
    static constexpr CDialogProperties::Panel kSlot = CDialogProperties::PANEL_ORB8x8;
    static constexpr const char* kClassName = "CTaskORB8x8Properties";
    static constexpr const char16_t* kCaption = u"ZV-ORB8x8 Information";
    static constexpr const char16_t* kName = u"MATRIX";
    static constexpr const char* kPicture = "orb8x8-properties-pane";
    static bool Read(const CSDevice& d) { return d.MainIPAddress == u"192.168.001.050"; }
    // Firmware, addresses, expansion and the inputs' audio types.
    static void ExpectFilled(Panel& panel, const CSDevice& d)
    {
        auto text = [&](int id) { return FromQString(panel.GetFieldEdit(id)->text()); };
        EXPECT_EQ(d.MainVersion, u"1.4.7");
        EXPECT_EQ(d.BootVersion, u"1.0.3");
        EXPECT_EQ(text(1528), u"3A:C4:17:00:00:01");
        EXPECT_EQ(text(Panel::IDC_SYSTEM_ADDRESS), u"3");
        EXPECT_EQ(text(Panel::IDC_NUMBER_OF_OUTPUTS), u"8");
        EXPECT_EQ(
            panel.GetInputsDialog().GetDlgItemAs<QComboBox>(CSwitcherInputsTaskPanelDlg::IDC_INPUT + 2)->currentText(),
            QStringLiteral("Balanced"));
    }
    static void ExpectShownInside(Panel&) {}

    // The analog name of input 2 (entry 9 of the prompt's list).
    static constexpr int kIoNameDialog = IDD_IO_NAME;
    static constexpr int kIoEntry = 9;
    static constexpr const char16_t* kTyped = u"blu ray";
    static void OpenIoName(Panel& panel) { panel.OnChangeIoName(); }
    static const CString& Renamed(const CSDevice& d) { return d.Inputs[1]->IP; }
    static constexpr const char16_t* kStored = u"BLU RAY";
    static constexpr const char* kLine = "SPI02AWNBLU.RAY";
};

struct Vex8x8DMatrix {
    using Unit = zvtest::Vex8x8DUnit;
    using Panel = CTaskVex8x8DProperties;
    static constexpr CDialogProperties::Panel kSlot = CDialogProperties::PANEL_VEX8x8D;
    static constexpr const char* kClassName = "CTaskVex8x8DProperties";
    static constexpr const char16_t* kCaption = u"ZV-Vex8x8D Information";
    static constexpr const char16_t* kName = u"DSP";
    static constexpr const char* kPicture = "vex8x8d-properties-pane";
    static bool Read(const CSDevice& d) { return d.MainIPAddress == u"192.168.001.050" && d.Sw_EDID[7] == 128 + 2; }
    // The EDID and control sub-dialogs.
    static void ExpectFilled(Panel& panel, const CSDevice&)
    {
        EXPECT_EQ(panel.GetEdidDialog().GetDlgItemAs<QComboBox>(CZV8x8DEDIDTaskPanelDlg::IDC_INPUT + 7)->currentText(),
                  QStringLiteral("Copy CAT5 Output 2"));
        EXPECT_EQ(panel.GetControlDialog().GetDlgItemAs<QComboBox>(CZV8x8DControlTaskPanelDlg::IDC_VALUE)->currentText(),
                  QStringLiteral("External I/O 8"));
    }
    // The sub-dialogs are shown, inside the task panel.
    static void ExpectShownInside(Panel& panel)
    {
        for (QWidget* sub : {static_cast<QWidget*>(&panel.GetEdidDialog()), static_cast<QWidget*>(&panel.GetIoDialog()),
                             static_cast<QWidget*>(&panel.GetControlDialog())}) {
            EXPECT_TRUE(sub->isVisible());
            EXPECT_TRUE(panel.GetTaskPanel().isAncestorOf(sub));
        }
    }

    // Output 1 (entry 8 of the prompt's list, after the eight inputs).
    static constexpr int kIoNameDialog = IDD_IO_NAME2;
    static constexpr int kIoEntry = 8;
    static constexpr const char16_t* kTyped = u"Blu Ray";
    static void OpenIoName(Panel& panel)
    {
        panel.GetTaskPanel().OnControlNotify(CTaskVex8x8DProperties::IDC_CHANGE_IO_NAME, BN_CLICKED);
    }
    static const CString& Renamed(const CSDevice& d) { return d.Outputs[0]->Name; }
    static constexpr const char16_t* kStored = u"Blu Ray";
    static constexpr const char* kLine = "SPO01WNBlu.Ray";
};

using Matrices = ::testing::Types<Orb8x8Matrix, Vex8x8DMatrix>;

// ---- the panel on its unit ------------------------------------------------------------

template <class M>
class McMatrixPanel : public zvtest::PanelOnSimUnit<typename M::Unit, typename M::Panel> {};
TYPED_TEST_SUITE(McMatrixPanel, Matrices);

TYPED_TEST(McMatrixPanel, RenamingInThePromptSendsTheNameWithDots)
{
    using M = TypeParam;
    // Read until the unit has answered the read.
    const size_t read = this->unit.Received().size();
    ASSERT_NO_FATAL_FAILURE(this->ReadAndShow([&] { return !this->unit.SentSince(read).empty(); }));
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(M::kIoNameDialog, [](platform::ModalDialog& dlg) {
        dlg.ChooseItem(IDC_IONAME_LIST, M::kIoEntry);
        dlg.TypeItemText(IDC_IONAME_NAME, M::kTyped);
        dlg.ClickItem(IDOK);
    });
    const size_t before = this->unit.Received().size();
    M::OpenIoName(this->panel);
    EXPECT_EQ(this->panel.m_nLastIoEntry, M::kIoEntry);
    EXPECT_EQ(M::Renamed(this->d), M::kStored);
    ASSERT_TRUE(this->unit.RunUntil(this->d, [&] { return !this->unit.SentSince(before).empty(); }));
    EXPECT_EQ(this->unit.SentSince(before), Strings{M::kLine});
}

// ---- in the main frame's Properties pane ---------------------------------------------

template <class M>
class McMatrixInThePane : public zvtest::PanelInThePane<typename M::Unit> {};
TYPED_TEST_SUITE(McMatrixInThePane, Matrices);

TYPED_TEST(McMatrixInThePane, ASelectedUnitShowsTheFilledPanelAcrossThePane)
{
    using M = TypeParam;
    CSDevice d;
    auto* panel = this->template Select<typename M::Panel>(d, M::kSlot);
    ASSERT_NE(panel, nullptr);
    EXPECT_STREQ(CDialogProperties::PanelClassName(M::kSlot), M::kClassName);

    // "Read Device Settings" of the pane, then the device shown again.
    ASSERT_TRUE(this->ReadAndSelectAgain(d, [&] { return zvtest::PtySimUnit::Settled(d) && M::Read(d); }))
        << ::testing::PrintToString(this->unit.Received()) << d.MainIPAddress.ToUtf8() << " state " << d.LinkState;
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->GetDevice(), &d);
    EXPECT_EQ(panel->GetInfoGroup()->GetCaption(), M::kCaption);

    // Every group filled: the name and address, the firmware's versions, and
    // what each model shows of its own.
    CPropTaskPanel& tp = panel->GetTaskPanel();
    auto text = [&](int id) { return FromQString(panel->GetFieldEdit(id)->text()); };
    EXPECT_EQ(text(1520), M::kName);
    EXPECT_EQ(text(1522), u"192.168.001.050");
    std::vector<CString> shown;
    for (QLineEdit* edit : tp.findChildren<QLineEdit*>())
        if (edit->isReadOnly())
            shown.push_back(FromQString(edit->text()));
    for (const CString& v : {d.MainVersion, d.ReleaseDate, d.BootVersion})
        EXPECT_NE(std::find(shown.begin(), shown.end(), v), shown.end()) << v.ToUtf8();
    M::ExpectFilled(*panel, d);

    // A change is marked and enables the pane's Update.
    EXPECT_EQ(this->frame->PropertiesView().GetPropertyButtonState(1), 0);
    panel->GetFieldEdit(1520)->setText(QStringLiteral("STAGE"));
    EXPECT_EQ(panel->GetFieldEdit(1520)->GetBkColor(), CColorEdit::CHANGED_BACK);
    EXPECT_EQ(this->frame->PropertiesView().GetPropertyButtonState(1), 1);

    // Where the user sees it: inside the pane, as wide as the pane's panel area.
    EXPECT_TRUE(zvtest::ShowsAcrossThePane(*this->frame, *panel, M::kPicture));
    M::ExpectShownInside(*panel);

    this->frame->DeviceWindow().ShowObjectProperties(PANEL_DEVICE, nullptr);
    EXPECT_EQ(panel->GetDevice(), nullptr);
}

}  // namespace
