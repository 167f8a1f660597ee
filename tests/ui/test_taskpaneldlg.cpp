// Sub-dialogs in the groups of a settings panel: placed in their group's item,
// painted in the group's client colour under the current theme (labels and
// buttons transparent over it), never closed by Enter or Esc; and the shared
// sub-dialogs hand every event to the hosting panel with their index and port.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSlider>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/dialogtemplate.h"
#include "tests/support/mouseevents.h"
#include "tests/support/qtpump.h"
#include "tests/support/widgetgrab.h"
#include "ui/coloredit.h"
#include "ui/proptaskpanel.h"
#include "ui/settingstaskpaneldlgs.h"

using platform::qt::ColorrefFromColor;
using platform::qt::CXTPTaskPanel;
using platform::qt::CXTPTaskPanelGroup;
using platform::qt::CXTPTaskPanelGroupItem;
using platform::qt::TaskPanelTheme;
using O = TaskPanelOwner;

namespace {

constexpr DWORD kStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP;

// A panel that records every call its sub-dialogs make.
struct SubRecorder : CUpdateBarOwner,
                     CRebootOwner,
                     CSetTimeOwner,
                     CFactoryDefaultOwner,
                     CFirmwareFileOwner,
                     CSerialSettingsOwner,
                     CLevelOwner,
                     CIdentityApplyOwner {
    std::vector<std::string> calls;
#define REC1(name) \
    void name(int i) override { calls.push_back(std::string(#name) + "(" + std::to_string(i) + ")"); }
#define REC2(name)                                                                                      \
    void name(int i, int p) override                                                                    \
    {                                                                                                   \
        calls.push_back(std::string(#name) + "(" + std::to_string(i) + "," + std::to_string(p) + ")"); \
    }
    REC1(ReadSettings) REC1(UpdateSettings) REC1(OnReboot) REC1(OnSetTime) REC1(OnUpdate2) REC1(OnUpdateFirmware)
    REC1(OnBrowseFirmware) REC1(OnWebFirmware) REC2(OnBaudrateSelected) REC2(OnDataLengthSelected)
    REC2(OnParitySelected) REC2(OnStopBitsSelected) REC2(OnLevelEditChanged) REC2(OnLevelMin) REC2(OnLevelMax)
    REC2(OnLevelSliderChanged)
#undef REC1
#undef REC2
    void OnApplyMainIp() override { calls.push_back("OnApplyMainIp"); }
    void OnApplyNameAndId() override { calls.push_back("OnApplyNameAndId"); }
};

// What a panel dialog looks like to the keys: a default button that Enter
// would press, Esc that would cancel.
struct PanelHost {
    QDialog dialog;
    std::unique_ptr<CXTPTaskPanel> panel;
    CXTPTaskPanelGroup* group = nullptr;

    explicit PanelHost(bool propPanel, int width = 260)
    {
        auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
        ok->setDefault(true);
        ok->setGeometry(0, 0, 1, 1);
        QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
        panel.reset(propPanel ? new CPropTaskPanel : new CXTPTaskPanel);
        EXPECT_TRUE(panel->Create(kStyle, QRect(0, 0, width, 400), &dialog, 0));
        panel->SetTheme(6);
        panel->SetTabItems(TRUE);
        group = panel->AddGroup(0);
        group->SetCaption(u"I/O Port1 Configuration");
        dialog.resize(width, 400);
    }

    // The contract of a hosting panel: create, set index, port and owner, place.
    template <class Owner>
    CXTPTaskPanelGroupItem* Place(COwnedTaskPanelDlg& dlg, UINT idd, O slot, Owner* owner, int index = 0,
                                  int port = 0, CXTPTaskPanelGroup* in = nullptr)
    {
        EXPECT_TRUE(dlg.Create(idd, panel.get()));
        dlg.m_nIndex = index;
        dlg.m_nPort = port;
        EXPECT_TRUE(dlg.SetOwner(slot, owner));
        return dlg.AddToGroup(in ? in : group);
    }

    void Show()
    {
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(zvtest::PumpUntil([&] { return dialog.isVisible() && panel->isVisible(); }));
        // Laid out: every row of every group as tall as what it holds.
        ASSERT_TRUE(zvtest::PumpUntil([&] {
            for (int g = 0; g < panel->GetGroupCount(); ++g)
                for (int i = 0; i < panel->GetAt(g)->GetItemCount(); ++i) {
                    CXTPTaskPanelGroupItem* item = panel->GetAt(g)->GetAt(i);
                    QWidget* control = item->GetControlHandle();
                    if (control && item->GetRowWidget()->height() < control->height())
                        return false;
                }
            return true;
        }));
    }
};

// The sub-dialog as its own paint events draw it, over a colour no theme has:
// whatever the sub-dialog leaves unpainted stays magenta.
QImage PaintedBySubDialog(QWidget* dlg)
{
    QImage image(dlg->size(), QImage::Format_RGB32);
    image.fill(QColor(255, 0, 255));
    dlg->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

COLORREF PixelAt(const QImage& image, const QPoint& p) { return ColorrefFromColor(image.pixelColor(p)); }

// A label's box shows the group colour around its text: nothing left
// unpainted, no background of its own.
void ExpectLabelOnGroupColour(const QImage& image, const QWidget* label, COLORREF back)
{
    int magenta = 0, onBack = 0, total = 0;
    const QRect r = label->geometry();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const COLORREF c = PixelAt(image, QPoint(x, y));
            magenta += c == RGB(255, 0, 255);
            onBack += c == back;
            ++total;
        }
    EXPECT_EQ(magenta, 0);
    EXPECT_GT(onBack, total / 2);
}

void TypeText(QWidget* w, const QString& text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

}  // namespace

// ---- the base ---------------------------------------------------------------------

TEST(TaskPanelDlg, PlacedInItsGroupItemFillingIt)
{
    PanelHost host(true);
    SubRecorder owner;
    CRS232TaskPanelDlg rs232;
    EXPECT_EQ(rs232.GetGroupItem(), nullptr);
    EXPECT_EQ(rs232.AddToGroup(host.group), nullptr) << "no window yet";
    // Create clears what was set before it.
    rs232.m_nIndex = 4;
    rs232.m_nPort = 2;
    EXPECT_TRUE(rs232.SetOwner(O::LT650, &owner));
    ASSERT_TRUE(rs232.Create(CRS232TaskPanelDlg::IDD, host.panel.get()));
    EXPECT_EQ(rs232.m_nIndex, 0);
    EXPECT_EQ(rs232.m_nPort, 0);
    EXPECT_EQ(rs232.GetOwnerRoles(O::LT650).serialSettings, nullptr);
    // Only the panel classes of the sub-dialog's list can host it.
    EXPECT_FALSE(rs232.SetOwner(O::RQ3000, &owner));
    EXPECT_EQ(rs232.GetOwnerRoles(O::RQ3000).serialSettings, nullptr);

    host.group->AddTextItem(u"Port Mode:");
    CXTPTaskPanelGroupItem* item = rs232.AddToGroup(host.group);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(rs232.GetGroupItem(), item);
    EXPECT_EQ(item->GetControlHandle(), &rs232);
    EXPECT_EQ(item->GetMargins(), QMargins(0, 0, 0, 0));
    EXPECT_EQ(host.group->GetAt(1), item);
    EXPECT_EQ(rs232.AddToGroup(host.group), item);
    EXPECT_EQ(host.group->GetItemCount(), 2);
    host.Show();
    ASSERT_TRUE(zvtest::PumpUntil([&] { return rs232.isVisible() && rs232.width() > 0; }));
    EXPECT_EQ(rs232.height(), platform::DluToPixelsY(56));
    EXPECT_EQ(rs232.width(), item->GetRowWidget()->width()) << "the sub-dialog fills its item";
    EXPECT_EQ(rs232.parentWidget(), item->GetRowWidget());

    // A wider pane: the sub-dialog follows and is painted over its whole new width.
    host.panel->resize(420, 400);
    host.dialog.resize(420, 400);
    ASSERT_TRUE(zvtest::PumpUntil([&] { return rs232.width() > 300; }));
    const QImage shot = PaintedBySubDialog(&rs232);
    EXPECT_EQ(PixelAt(shot, QPoint(rs232.width() - 2, rs232.height() - 2)), TaskPanelTheme(6).normal.clientBack);
}

// The sub-dialogs are members of their panel: whichever of task panel and
// sub-dialog goes first, nothing is deleted twice or used after it went.
TEST(TaskPanelDlg, EitherTheTaskPanelOrTheSubDialogMayGoFirst)
{
    SubRecorder owner;
    {
        CUpdateTaskPanelDlg update;
        auto host = std::make_unique<PanelHost>(true);
        host->Place(update, CUpdateTaskPanelDlg::IDD, O::RQ3000, &owner);
        host.reset();
        EXPECT_EQ(update.parentWidget(), nullptr);
        EXPECT_TRUE(update.ClickItem(CUpdateTaskPanelDlg::IDC_READ));
        EXPECT_EQ(owner.calls, std::vector<std::string>{"ReadSettings(0)"});
    }
    {
        PanelHost host(true);
        auto update = std::make_unique<CUpdateTaskPanelDlg>();
        CXTPTaskPanelGroupItem* item = host.Place(*update, CUpdateTaskPanelDlg::IDD, O::RQ3000, &owner);
        ASSERT_NE(item, nullptr);
        update.reset();
        EXPECT_EQ(item->GetControlHandle(), nullptr);
        EXPECT_TRUE(host.panel->TabItems().empty());
    }
}

TEST(TaskPanelDlg, PaintsTheGroupClientColourOfTheCurrentTheme)
{
    PanelHost host(true);
    SubRecorder owner;
    CRS232TaskPanelDlg rs232;
    CUpdateTaskPanelDlg update;
    host.Place(rs232, CRS232TaskPanelDlg::IDD, O::NX470RX, &owner);
    CXTPTaskPanelGroup* special = host.panel->AddGroup(0);
    special->SetCaption(u"ZV-RQ3000 Information");
    special->SetSpecialGroup(TRUE);
    host.Place(update, CUpdateTaskPanelDlg::IDD, O::RQ3000, &owner, 0, 0, special);
    host.Show();
    ASSERT_TRUE(zvtest::PumpUntil([&] { return rs232.isVisible() && update.isVisible(); }));

    for (int theme : {6, 1, 13}) {
        SCOPED_TRACE(theme);
        host.panel->SetTheme(theme);
        const QImage normal = PaintedBySubDialog(&rs232);
        const COLORREF normalBack = TaskPanelTheme(theme).normal.clientBack;
        EXPECT_EQ(PixelAt(normal, QPoint(rs232.width() - 2, 2)), normalBack);
        for (int label : {2901, 2902, 2903, 2904}) {
            SCOPED_TRACE(label);
            ExpectLabelOnGroupColour(normal, rs232.GetDlgItem(label), normalBack);
        }
        // Between and above the buttons of the special group's bar: the special client colour.
        const QImage bar = PaintedBySubDialog(&update);
        EXPECT_EQ(PixelAt(bar, QPoint(platform::DluToPixelsX(42), 2)), TaskPanelTheme(theme).special.clientBack);
        EXPECT_EQ(PixelAt(bar, QPoint(platform::DluToPixelsX(42), update.height() / 2)),
                  TaskPanelTheme(theme).special.clientBack);
    }
    // One brush per colour, however often it is painted.
    const int made = rs232.GetBrushCount();
    for (int i = 0; i < 5; ++i)
        PaintedBySubDialog(&rs232);
    EXPECT_EQ(rs232.GetBrushCount(), made);
    EXPECT_EQ(made, 3);
    host.panel->SetTheme(3);
    PaintedBySubDialog(&rs232);
    EXPECT_EQ(rs232.GetBrushCount(), 4);
    EXPECT_EQ(rs232.GetBackgroundColor(), TaskPanelTheme(3).normal.clientBack);
}

TEST(TaskPanelDlg, WithoutAGroupItemItPaintsNothingOfItsOwn)
{
    QWidget parent;
    CFileTaskPanelDlg file;
    ASSERT_TRUE(file.Create(CFileTaskPanelDlg::IDD, &parent));
    file.UpdateBackgroundBrush();
    EXPECT_FALSE(file.HasBackgroundBrush());
    const QImage shot = PaintedBySubDialog(&file);
    EXPECT_EQ(PixelAt(shot, QPoint(file.width() - 2, 1)), RGB(255, 0, 255));
    EXPECT_EQ(file.GetBrushCount(), 0);
}

// Enter and Esc typed into an edit, a combo, a button or the sub-dialog itself:
// the sub-dialog stays, its panel's dialog stays, no button is pressed. With
// the settings panels' task panel and with the plain one (the empty panel's).
TEST(TaskPanelDlg, EnterAndEscLeaveSubDialogAndPanelAsTheyAre)
{
    for (bool propPanel : {true, false}) {
        SCOPED_TRACE(propPanel ? "CPropTaskPanel" : "CXTPTaskPanel");
        PanelHost host(propPanel);
        SubRecorder owner;
        CLevelTaskPanelDlg level;
        CRS232TaskPanelDlg rs232;
        CUpdateTaskPanelDlg update;
        host.Place(level, CLevelTaskPanelDlg::IDD, O::LT650, &owner);
        host.Place(rs232, CRS232TaskPanelDlg::IDD, O::LT650, &owner, 1, 2);
        host.Place(update, CUpdateTaskPanelDlg::IDD, O::LT650, &owner);
        rs232.FillLists();
        host.Show();
        ASSERT_TRUE(zvtest::PumpUntil([&] { return level.isVisible() && update.isVisible(); }));
        owner.calls.clear();
        const std::vector<QWidget*> targets = {level.GetLevelEdit(), level.GetDlgItem(CLevelTaskPanelDlg::IDC_MAX),
                                               rs232.GetDlgItem(CRS232TaskPanelDlg::IDC_PARITY),
                                               update.GetDlgItem(CUpdateTaskPanelDlg::IDC_READ), &update};
        for (QWidget* w : targets) {
            w->setFocus(Qt::OtherFocusReason);
            for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
                zvtest::Key(w, key);
        }
        zvtest::PumpFor(20);
        EXPECT_TRUE(host.dialog.isVisible());
        EXPECT_EQ(host.dialog.result(), 0);
        for (QWidget* dlg : {static_cast<QWidget*>(&level), static_cast<QWidget*>(&rs232), static_cast<QWidget*>(&update)})
            EXPECT_TRUE(dlg->isVisible());
        EXPECT_TRUE(owner.calls.empty()) << owner.calls.front();
        // Ending it the dialog way does nothing either.
        update.OnOK();
        update.OnCancel();
        EXPECT_TRUE(update.isVisible());
    }
}

TEST(TaskPanelDlg, TabMovesOnThroughTheTaskPanel)
{
    PanelHost host(true);
    SubRecorder owner;
    CFileTaskPanelDlg file;
    host.group->AddTextItem(u"IP Address:");
    auto* ip = new CColorEdit(host.panel.get());
    ip->resize(0, 24);
    host.group->AddControlItem(ip, 1522);
    host.Place(file, CFileTaskPanelDlg::IDD, O::LT650, &owner);
    host.Show();
    ip->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(zvtest::PumpUntil([&] { return ip->hasFocus(); }));
    const std::vector<int> order = {CFileTaskPanelDlg::IDC_UPDATE_FIRMWARE, CFileTaskPanelDlg::IDC_WEB,
                                    CFileTaskPanelDlg::IDC_BROWSE};
    for (int id : order) {
        zvtest::Key(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), file.GetDlgItem(id)) << id;
    }
    // Past the last control the focus leaves the panel for the dialog's button.
    zvtest::Key(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), host.dialog.findChild<QPushButton*>(QString(), Qt::FindDirectChildrenOnly));
}

// ---- the shared sub-dialogs: every event reaches the hosting panel ----------------

namespace {

enum class Act { Click, Choose, Type, SliderStep, SliderDrag };

struct EventCase {
    const char* what;
    std::function<COwnedTaskPanelDlg*()> make;
    UINT idd;
    O slot;
    int index, port;
    Act act;
    int id;
    std::vector<std::string> expected;
    bool updateBarOnly = false;  // the panel takes the update bar's role, not "Reboot", "Set Time" or "Factory Default"
};

// The user's action on control `id` of a placed sub-dialog.
void Perform(COwnedTaskPanelDlg& dlg, Act act, int id)
{
    QWidget* w = dlg.GetDlgItem(id);
    ASSERT_NE(w, nullptr) << id;
    switch (act) {
    case Act::Click:
        w->show();
        w->setEnabled(true);
        zvtest::Click(w, w->rect().center());
        break;
    case Act::Choose: {
        auto* combo = static_cast<QComboBox*>(w);
        combo->setCurrentIndex(0);
        w->setFocus(Qt::OtherFocusReason);
        zvtest::Key(w, Qt::Key_Down);  // the next item, chosen from the keyboard
        EXPECT_EQ(combo->currentIndex(), 1);
        break;
    }
    case Act::Type:
        w->setFocus(Qt::OtherFocusReason);
        static_cast<QLineEdit*>(w)->selectAll();  // the first keystroke replaces the text
        TypeText(w, QStringLiteral("56"));
        break;
    case Act::SliderStep:
        static_cast<QSlider*>(w)->triggerAction(QAbstractSlider::SliderSingleStepSub);
        break;
    case Act::SliderDrag: {
        // Press on the handle, two moves, release.
        auto* slider = static_cast<QSlider*>(w);
        slider->setSliderDown(true);
        slider->setSliderPosition(3);
        slider->setSliderPosition(2);
        slider->setSliderDown(false);
        break;
    }
    }
}

}  // namespace

TEST(SharedSubDialogs, EveryEventReachesTheHostingPanelWithIndexAndPort)
{
    using V = std::vector<std::string>;
    auto update = [] { return new CUpdateTaskPanelDlg; };
    auto update2 = [] { return new CUpdate2TaskPanelDlg; };
    auto file = [] { return new CFileTaskPanelDlg; };
    auto rs232 = [] { return new CRS232TaskPanelDlg; };
    auto level = [] { return new CLevelTaskPanelDlg; };
    constexpr UINT U = CUpdateTaskPanelDlg::IDD, U2 = CUpdate2TaskPanelDlg::IDD, F = CFileTaskPanelDlg::IDD,
                   R = CRS232TaskPanelDlg::IDD, L = CLevelTaskPanelDlg::IDD;
    const EventCase cases[] = {
        // The update bar: "Read" and "Update" for every panel; "Reboot", "Set Time" and "Factory Default" only for
        // a panel that takes their roles.
        {"read", update, U, O::RQ3000, 0, 0, Act::Click, 1004, V{"ReadSettings(0)"}},
        {"update", update, U, O::QDR4x4, 0, 0, Act::Click, 1329, V{"UpdateSettings(0)"}},
        {"set time", update, U, O::RQ3000, 0, 0, Act::Click, 1330, V{"OnSetTime(0)"}},
        {"set time, not the panel's", update, U, O::RQ3000, 0, 0, Act::Click, 1330, V{}, true},
        {"reboot", update, U, O::NX2800TX, 0, 0, Act::Click, 1331, V{"OnReboot(0)"}},
        {"reboot, not the panel's", update, U, O::NX2800TX, 0, 0, Act::Click, 1331, V{}, true},
        {"variant read", update2, U2, O::NX470RX, 0, 0, Act::Click, 1004, V{"ReadSettings(0)"}},
        {"variant reboot", update2, U2, O::NX370TX, 0, 0, Act::Click, 1331, V{"OnReboot(0)"}},
        {"factory default", update2, U2, O::NX470RX, 0, 0, Act::Click, 2904, V{"OnUpdate2(0)"}},
        {"factory default, not the panel's", update2, U2, O::NX470RX, 0, 0, Act::Click, 2904, V{}, true},
        // The firmware bar: the second bar of a decoder passes 1.
        {"update firmware", file, F, O::JB8, 0, 0, Act::Click, 2909, V{"OnUpdateFirmware(0)"}},
        {"browse, video firmware", file, F, O::NX470RX, 1, 0, Act::Click, 2907, V{"OnBrowseFirmware(1)"}},
        {"web, encoder file", file, F, O::NX2800TX, 1, 0, Act::Click, 2908, V{"OnWebFirmware(1)"}},
        // Serial settings: two instances of one panel share index 1 and differ in the port.
        {"baud rate", rs232, R, O::LT650, 1, 1, Act::Choose, 1543, V{"OnBaudrateSelected(1,1)"}},
        {"data length", rs232, R, O::LT650, 1, 2, Act::Choose, 1544, V{"OnDataLengthSelected(1,2)"}},
        {"parity", rs232, R, O::JB8_2, 1, 1, Act::Choose, 1545, V{"OnParitySelected(1,1)"}},
        {"stop bits", rs232, R, O::NX370RX, 1, 0, Act::Choose, 1546, V{"OnStopBitsSelected(1,0)"}},
        // The level: every keystroke, both end buttons, every scroll message including the last.
        {"level typed", level, L, O::NX470TX, 1, 2, Act::Type, 2902, V{"OnLevelEditChanged(1,2)", "OnLevelEditChanged(1,2)"}},
        {"level min", level, L, O::LT650, 1, 0, Act::Click, 2903, V{"OnLevelMin(1,0)"}},
        {"level max", level, L, O::NX370TX, 1, 1, Act::Click, 2904, V{"OnLevelMax(1,1)"}},
        {"slider key", level, L, O::LT650, 1, 2, Act::SliderStep, 2905,
         V{"OnLevelSliderChanged(1,2)", "OnLevelSliderChanged(1,2)"}},
        {"slider drag", level, L, O::NX470RX, 1, 1, Act::SliderDrag, 2905,
         V{"OnLevelSliderChanged(1,1)", "OnLevelSliderChanged(1,1)", "OnLevelSliderChanged(1,1)"}},
    };
    for (const EventCase& c : cases) {
        SCOPED_TRACE(c.what);
        PanelHost host(true);
        SubRecorder owner;
        std::unique_ptr<COwnedTaskPanelDlg> dlg(c.make());
        host.Place(*dlg, c.idd, c.slot, &owner, c.index, c.port);
        if (c.updateBarOnly) {
            SubDialogRoles roles = SubDialogRolesOf(owner);
            roles.reboot = nullptr;
            roles.setTime = nullptr;
            roles.factoryDefault = nullptr;
            ASSERT_TRUE(dlg->SetOwnerRoles(c.slot, roles));
        }
        if (auto* r = dynamic_cast<CRS232TaskPanelDlg*>(dlg.get()))
            r->FillLists();
        if (auto* l = dynamic_cast<CLevelTaskPanelDlg*>(dlg.get()))
            l->SetLevelRange(1, 7);
        host.Show();
        owner.calls.clear();
        Perform(*dlg, c.act, c.id);
        EXPECT_EQ(owner.calls, c.expected);

        // Without an owner the same event calls nobody.
        dlg->SetOwner(c.slot, nullptr);
        owner.calls.clear();
        Perform(*dlg, c.act, c.id);
        EXPECT_TRUE(owner.calls.empty());
    }
}

TEST(SharedSubDialogs, AnEventPassesOverAHostingPanelWithoutItsRole)
{
    PanelHost host(true);
    struct Bare {} bare;  // takes no role
    SubRecorder owner;
    CFileTaskPanelDlg file;
    // The control box comes before the decoder in the bar's dispatch order.
    host.Place(file, CFileTaskPanelDlg::IDD, O::LT650, &bare);
    ASSERT_TRUE(file.SetOwner(O::NX470RX, &owner));
    host.Show();
    Perform(file, Act::Click, CFileTaskPanelDlg::IDC_UPDATE_FIRMWARE);
    EXPECT_EQ(owner.calls, std::vector<std::string>{"OnUpdateFirmware(0)"});
}

TEST(SharedSubDialogs, PanelsSetUpTheirControlsThroughThem)
{
    PanelHost host(true);
    SubRecorder owner;
    CUpdateTaskPanelDlg update;
    CFileTaskPanelDlg file;
    CRS232TaskPanelDlg rs232;
    CLevelTaskPanelDlg level;
    host.Place(update, CUpdateTaskPanelDlg::IDD, O::NX2800RX, &owner);
    host.Place(file, CFileTaskPanelDlg::IDD, O::NX470RX, &owner, 1);
    host.Place(rs232, CRS232TaskPanelDlg::IDD, O::NX470RX, &owner, 1, 0);
    host.Place(level, CLevelTaskPanelDlg::IDD, O::NX470RX, &owner, 1, 0);
    host.Show();

    // "Set Time" and "Reboot" share one place; the template shows "Set Time".
    EXPECT_TRUE(update.IsItemVisible(CUpdateTaskPanelDlg::IDC_SET_TIME));
    EXPECT_FALSE(update.IsItemVisible(CUpdateTaskPanelDlg::IDC_REBOOT));
    update.ShowSetTime(FALSE);
    EXPECT_FALSE(update.IsItemVisible(CUpdateTaskPanelDlg::IDC_SET_TIME));
    EXPECT_TRUE(update.IsItemVisible(CUpdateTaskPanelDlg::IDC_REBOOT));
    EXPECT_EQ(update.GetDlgItem(1330)->geometry(), update.GetDlgItem(1331)->geometry());

    file.EnableButtons(FALSE);
    EXPECT_FALSE(file.ClickItem(CFileTaskPanelDlg::IDC_UPDATE_FIRMWARE));
    file.ShowWeb(FALSE);
    EXPECT_FALSE(file.IsItemVisible(CFileTaskPanelDlg::IDC_WEB));
    EXPECT_TRUE(owner.calls.empty());

    // The lists as the panels fill them: a position is the value's place in the list; nothing is selected.
    rs232.FillLists();
    rs232.FillLists();  // refilled, not appended
    ASSERT_EQ(rs232.ItemGetCount(1543), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(rs232.ItemGetText(1543, i), CString::Formatted(u"%d", CRS232TaskPanelDlg::BAUDRATES[i]));
    EXPECT_EQ(rs232.ItemGetText(1544, 1), CString(u"7 bits"));
    EXPECT_EQ(rs232.ItemGetText(1545, 2), CString(u"EVEN"));
    EXPECT_EQ(rs232.ItemGetText(1546, 1), CString(u"1.5"));
    for (int id : {1543, 1544, 1545, 1546})
        EXPECT_EQ(rs232.ItemGetCurSel(id), -1);

    // The level as every panel sets it: 1..7 at 7, and the edit is a colour edit the panel can mark.
    level.GetLevelEdit()->SetBkColor(CColorEdit::CHANGED_BACK);
    level.SetLevelRange(1, 7);
    EXPECT_EQ(level.GetDlgItemText(2902), CString(u"7"));
    EXPECT_EQ(level.GetDlgItemText(2903), CString(u"1"));
    EXPECT_EQ(level.GetDlgItemText(2904), CString(u"7"));
    EXPECT_EQ(level.ItemGetPos(2905), 7);
    EXPECT_EQ(level.GetLevelEdit()->GetBkColor(), CColorEdit::PLAIN_BACK);
    EXPECT_EQ(level.GetDlgItem(2902), level.GetLevelEdit());
    auto* slider = level.GetDlgItemAs<QSlider>(2905);
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->minimum(), 1);
    EXPECT_EQ(slider->maximum(), 7);

    // The four of them in one group at the panels' width: every control inside its sub-dialog, none over another.
    for (platform::qt::CDialog* dlg : std::vector<platform::qt::CDialog*>{&update, &file, &rs232, &level}) {
        std::vector<QRect> shown;
        for (const platform::ControlTemplate& c : dlg->Template().controls) {
            QWidget* w = dlg->GetDlgItem(c.id);
            if (c.id < 0 || !w || w->isHidden())
                continue;
            EXPECT_TRUE(dlg->rect().contains(w->geometry())) << c.id;
            for (const QRect& other : shown)
                EXPECT_FALSE(other.intersects(w->geometry())) << c.id;
            shown.push_back(w->geometry());
        }
    }
    QDir().mkpath(QStringLiteral(ZV_BINARY_DIR "/artifacts"));
    EXPECT_TRUE(zvtest::GrabWidgetToPng(host.panel.get(), CString::FromUtf8(ZV_BINARY_DIR "/artifacts/subdialogs.png")));
    zvtest::KeepScreenshot(host.panel.get(), u"subdialogs");
}
