// The IR action panel: its two groups with their lists, the library file bar
// placed in it and forwarding to it, and its address binding, which marks an
// edited address but never counts as a change for the pane's commands.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>

#include "platform/qt/qtconvert.h"
#include "tests/support/proppanelhost.h"
#include "tests/support/devicetestsupport.h"
#include "ui/panels/taskactionirproperties.h"

namespace {

using platform::qt::FromQString;
using IR = CTaskActionIRProperties;

std::vector<CString> Captions(platform::qt::CXTPTaskPanelGroup* group)
{
    std::vector<CString> texts;
    for (int i = 0; i < group->GetItemCount(); ++i)
        if (group->GetAt(i)->GetType() == platform::qt::CXTPTaskPanelGroupItem::Kind::Text)
            texts.push_back(group->GetAt(i)->GetCaption());
    return texts;
}

std::vector<CString> Items(QComboBox* combo)
{
    std::vector<CString> items;
    for (int i = 0; i < combo->count(); ++i)
        items.push_back(FromQString(combo->itemText(i)));
    return items;
}

class ActionIrPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        d.NewMainIPAddress = d.MainIPAddress = u"192.168.001.050";
        d.NewMainIPPort = d.MainIPPort = u"5000";
        panel.SetHost(&host);
        ASSERT_TRUE(panel.Create(host.Window()));
    }
    CColorEdit* Edit(int id) { return panel.GetFieldEdit(id); }
    bool Changed(int id) { return Edit(id)->GetBkColor() == CColorEdit::CHANGED_BACK; }

    ScriptedDeviceUi ui;
    zvtest::RecordingPanelHost host;
    CSDevice d;
    IR panel;
};

TEST_F(ActionIrPanel, BuildsTheActionDefinitionAndTheLibraryGroups)
{
    CPropTaskPanel& tp = panel.GetTaskPanel();
    ASSERT_EQ(tp.GetGroupCount(), 2);
    EXPECT_EQ(tp.GetAt(0)->GetCaption(), u"IR Control Action Definition");
    EXPECT_FALSE(tp.GetAt(0)->IsExpandable());
    EXPECT_EQ(Captions(tp.GetAt(0)),
              (std::vector<CString>{u"Controller Type:", u"IP Address:", u"IP Port:", u"IR Connector:"}));
    EXPECT_EQ(tp.GetAt(1)->GetCaption(), u"Library and Command");
    EXPECT_EQ(Captions(tp.GetAt(1)), (std::vector<CString>{u"IR Libraty File:", u"Device:", u"Output:", u"Command:"}));

    struct List {
        int id;
        std::vector<CString> items;
        int selected;
    };
    const List lists[] = {
        {IR::IDC_CONTROLLER_TYPE, {u"ZV_RQ3000", u"ZV_LT650", u"ZV_NX370", u"ZV_NX470", u"ZV_NX5700"}, 1},
        {IR::IDC_IR_CONNECTOR, {u"I/O 1", u"I/O 2", u"I/O 3"}, 0},
        {IR::IDC_DEVICE, {u" "}, 0},
        {IR::IDC_OUTPUT, {u"Common"}, 0},
        {IR::IDC_COMMAND, {u" "}, 0},
    };
    for (const List& l : lists) {
        SCOPED_TRACE(l.id);
        QComboBox* combo = panel.GetCombo(l.id);
        ASSERT_NE(combo, nullptr);
        EXPECT_FALSE(combo->isEditable());
        EXPECT_EQ(Items(combo), l.items);
        EXPECT_EQ(combo->currentIndex(), l.selected);
    }
    ASSERT_NE(panel.GetLibFileEdit(), nullptr);
    EXPECT_TRUE(panel.GetLibFileEdit()->isReadOnly());

    // The library file bar sits in the second group and reaches this panel,
    // whose three file actions do nothing yet.
    CLibFileTaskPanelDlg& bar = panel.GetLibFileDialog();
    ASSERT_NE(bar.GetGroupItem(), nullptr);
    EXPECT_EQ(bar.GetGroupItem()->GetParentGroup(), tp.GetAt(1));
    EXPECT_EQ(bar.GetOwnerRoles(TaskPanelOwner::ActionIR).firmwareFile, &panel);
    panel.SetDevice(&d);
    for (int id : {CLibFileTaskPanelDlg::IDC_UPDATE, CLibFileTaskPanelDlg::IDC_BROWSE, CLibFileTaskPanelDlg::IDC_WEB})
        EXPECT_TRUE(bar.ClickItem(id)) << id;
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ActionIrPanel, BindsTheAddressAndPortWithoutTouchingThePaneButtons)
{
    // Without a main frame nothing is bound.
    host.hasFrame = false;
    panel.SetDevice(&d);
    EXPECT_EQ(panel.GetDevice(), nullptr);
    EXPECT_TRUE(Edit(1522)->text().isEmpty());

    host.hasFrame = true;
    d.NewMainIPAddress = u"192.168.1.50";  // the same address by numbers
    panel.SetDevice(&d);
    EXPECT_EQ(panel.GetDevice(), &d);
    EXPECT_EQ(FromQString(Edit(1522)->text()), u"192.168.1.50");
    EXPECT_FALSE(Changed(1522));
    EXPECT_FALSE(Edit(1522)->isReadOnly());
    EXPECT_EQ(FromQString(Edit(1525)->text()), u"5000");
    EXPECT_TRUE(Edit(1525)->isReadOnly());
    panel.SetDevice(nullptr);
    EXPECT_EQ(panel.GetDevice(), &d);

    // The address pair: an edit keeps the working address and is marked; an
    // emptied edit left shows the unit's address again. None of it is a
    // pending change.
    Edit(1522)->setText(QStringLiteral("10.0.0.9"));
    panel.OnIpChanged();
    EXPECT_EQ(d.NewMainIPAddress, u"010.000.000.009");
    EXPECT_TRUE(Changed(1522));
    EXPECT_FALSE(panel.CheckModified());
    Edit(1522)->setText(QString());
    panel.OnIpKillFocus();
    EXPECT_EQ(FromQString(Edit(1522)->text()), u"192.168.001.050");
    EXPECT_EQ(d.NewMainIPAddress, u"192.168.001.050");
    EXPECT_FALSE(Changed(1522));
    EXPECT_TRUE(host.calls.empty());

    // Bound again with a different working address: shown changed.
    d.NewMainIPAddress = u"192.168.001.051";
    panel.SetDevice(&d);
    EXPECT_TRUE(Changed(1522));
    EXPECT_TRUE(host.calls.empty());
}

}  // namespace
