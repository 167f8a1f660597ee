// What the real property panels let through to the unit: every address,
// mask, gateway, port, number and name field is checked when the user writes
// (Update, Apply), one table of wrong inputs over the panels of every kind;
// the bootloader mark never becomes the name; the wheel changes a combo box
// only after the user clicked into it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QWheelEvent>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/qtconvert.h"
#include "tests/support/proppanelhost.h"
#include "tests/support/qtpump.h"
#include "tests/support/devicetestsupport.h"
#include "ui/avoiptaskpaneldlgs.h"
#include "ui/panels/tasknx2800rxproperties.h"
#include "ui/panels/tasknx2800txproperties.h"
#include "ui/panels/tasknx370rxproperties.h"
#include "ui/panels/tasknx370txproperties.h"
#include "ui/panels/tasknx470rxproperties.h"
#include "ui/panels/tasknx470txproperties.h"
#include "ui/panels/taskpy2_8gproperties.h"

namespace {

using platform::qt::FromQString;

// A frame whose view refreshes the NX2800 panels ask for are no-ops.
class CommitFrame : public RecordingFrame {
public:
    void SetSelectedRecordReadMasks(bool, int, int) override {}
    void RefreshScannedUnitViews() override {}
    void RefreshDeviceTree(CSDevice*) override {}
    CSDevice* GetIpSystemSwitcher() const override { return nullptr; }
    void RefreshIpSystemTree() override {}
};

// Gives each value and its reported twin the same content, so a fresh panel has no differences and
// whatever Update sends comes from the one field a test edits. Addresses use three digits per
// part, the form the refusal messages also show.
template <class Record>
void FillRecord(Record& r)
{
    r.Name = r.Reported.RepName = u"Hall";
    r.IpAddr = r.Reported.RepIpAddr = u"010.077.000.044";
    r.IpMask = r.Reported.RepIpMask = u"255.255.255.000";
    r.IpGateway = r.Reported.RepIpGateway = u"010.077.000.001";
    r.MacAddr = r.Reported.RepMacAddr = u"3A:C4:17:00:00:60";
    r.Id = r.Reported.RepId = 7;
}

// Does the same for a device: every New... value, which the panel edits, equals the stored value
// it is compared with. The port is likewise padded, to four digits.
void FillDevice(CSDevice& d, int type)
{
    d.DeviceType = type;
    d.NewDeviceName = d.DeviceName = u"Hall";
    d.NewMainMAC = d.MainMAC = u"3A:C4:17:00:00:21";
    d.NewMainIPAddress = d.MainIPAddress = u"010.077.000.044";
    d.NewMainIPMask = d.MainIPMask = u"255.255.255.000";
    d.NewMainIPGateway = d.MainIPGateway = u"010.077.000.001";
    d.NewMainIPPort = d.MainIPPort = u"0023";
    d.NewSystemID = d.SystemID = 12;
    d.NewVideoMAC = d.VideoMAC = u"3A:C4:17:00:00:22";
    d.NewVideoIPAddress = d.VideoIPAddress = u"169.254.010.050";
    d.NewVideoIPMask = d.VideoIPMask = u"255.255.000.000";
    d.NewVideoIPGateway = d.VideoIPGateway = u"169.254.000.001";
}

// One real panel showing a unit whose values all equal what it reported.
class Shown {
public:
    // Tests own the panels through unique_ptr<Shown>, so deletion must reach the derived class and
    // its panel.
    virtual ~Shown() = default;
    virtual CPropPanel& Panel() = 0;
    // "Update Changed Device properties" (372).
    virtual void Update() = 0;
    // Every command, queue entry and link write that reached the frame or link.
    virtual bool NothingSent() = 0;
    // The device on show; null for a scanned-unit record.
    virtual CSDevice* Device() { return nullptr; }

    // Enters text as a user would and then leaves the field. The focus-out event is sent straight
    // to the edit because these panels are mostly not in an active window and would get no real
    // one. The ASSERT ends only this function, not the calling test.
    void Type(int id, const char16_t* text)
    {
        QLineEdit* edit = Panel().GetFieldEdit(id);
        ASSERT_NE(edit, nullptr) << id;
        edit->setText(QString::fromUtf16(text));
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(edit, &out);
    }

    // These three live in the base class, so they are built before the derived class's panel and
    // destroyed after it. The panel keeps using the host and frame by address.
    ScriptedDeviceUi ui;
    CommitFrame frame;
    zvtest::RecordingPanelHost host;
};

// Shows a scanned-unit record in panel P. The table function picks the frame's list that holds
// this kind of record, which lets one template serve receivers and transmitters.
template <class P, class Record>
class ShownRecord : public Shown {
public:
    explicit ShownRecord(std::vector<Record>& (*table)(CommitFrame&))
    {
        std::vector<Record>& records = table(frame);
        // The resize must come before the address of element 0 is taken: growing the vector later
        // could move the record and leave the panel with a dangling pointer.
        records.resize(1);
        FillRecord(records[0]);
        panel.SetHost(&host);
        EXPECT_TRUE(panel.Create(host.Window()));
        panel.SetScanRecord(&records[0], &frame);
    }
    CPropPanel& Panel() override { return panel; }
    void Update() override { panel.OnUpdateChanged(); }
    bool NothingSent() override { return frame.queued.empty(); }
    P panel;
};

// Shows a CSDevice in panel P, with the frame as its owner and a controller attached. Both are in
// place before SetDevice hands the device to the panel.
template <class P>
class ShownDevice : public Shown {
public:
    explicit ShownDevice(int type)
    {
        FillDevice(d, type);
        d.SetOwner(&frame);
        AttachController(d);
        panel.SetHost(&host);
        EXPECT_TRUE(panel.Create(host.Window()));
        panel.SetDevice(&d);
        // Whatever showing the device logged in the frame is dropped, so NothingSent reports only
        // what happens from here on.
        frame.events.clear();
    }
    CPropPanel& Panel() override { return panel; }
    void Update() override { panel.OnUpdateChanged(); }
    // A device's write can surface in two places, as a frame event or as an entry in the
    // controller's queue, so both must be empty.
    bool NothingSent() override { return frame.events.empty() && d.Controller->IsQueueEmpty(); }
    CSDevice* Device() override { return &d; }
    // Declared before the panel so that it outlives it; the panel holds its address.
    CSDevice d;
    P panel;
};

std::vector<ScannedRxRecord>& RxTable(CommitFrame& f) { return f.rxRecords; }
std::vector<ScannedTxRecord>& TxTable(CommitFrame& f) { return f.txRecords; }

using Maker = std::function<std::unique_ptr<Shown>()>;

// Pairs a name for failure traces with a factory, so each case starts from a newly built panel and
// no edit or message carries over from the case before.
struct PanelKind {
    const char* name;
    Maker make;
};

// These constants hold only the recipe. No widget is created until a test calls make, since a
// QWidget needs a running QApplication and namespace constants are initialised before main.
const PanelKind Nx2800Rx{"NX2800 receiver", [] {
                             return std::make_unique<ShownRecord<CTaskNX2800RXProperties, ScannedRxRecord>>(RxTable);
                         }};
const PanelKind Nx2800Tx{"NX2800 transmitter", [] {
                             return std::make_unique<ShownRecord<CTaskNX2800TXProperties, ScannedTxRecord>>(TxTable);
                         }};
const PanelKind Nx470Rx{"NX470 decoder",
                        [] { return std::make_unique<ShownDevice<CTaskNX470RXProperties>>(AVOIP_NX470_RX_TYPE); }};
const PanelKind Nx370Tx{"NX370 encoder",
                        [] { return std::make_unique<ShownDevice<CTaskNX370TXProperties>>(AVOIP_NX370_TX_TYPE); }};
const PanelKind Py2{"distribution amplifier", [] { return std::make_unique<ShownDevice<CTaskPY2_8GProperties>>(16); }};

TEST(PanelCommits, OutOfRangeInputAndNamesNoConsoleTakesAreRefusedWithAMessageAndNothingIsSent)
{
    struct Case {
        const PanelKind& kind;
        int id;
        const char16_t* typed;
        const char16_t* message;  // its start; null: accepted and sent
    };
    const Case cases[] = {
        {Nx2800Rx, 1522, u"10.77.0.300", u"Error! Wrong IP Address: 010.077.000.300"},
        {Nx2800Rx, 1523, u"255.256.0.0", u"Error! Wrong IP Mask: 255.256.000.000"},
        {Nx2800Rx, 1524, u"10.77.0.999", u"Error! Wrong IP Gateway: 010.077.000.999"},
        {Nx2800Rx, 1547, u"65536", u"Error! Wrong Group ID: 65536"},
        {Nx2800Rx, 1520, u"Caf\u00E9", nullptr},
        {Nx2800Rx, 1520, u"Hall \u2013 2", u"The device name contains"},
        {Nx2800Rx, 1522, u"10.77.0.255", nullptr},
        {Nx2800Rx, 1547, u"65535", nullptr},
        {Nx2800Rx, 1520, u"Hall-2 (A)", u"The device name contains"},
        {Nx2800Rx, 1520, u"Hall-2 A", nullptr},
        {Nx2800Tx, 1522, u"10.77.0.300", u"Error! Wrong IP Address: 010.077.000.300"},
        {Nx2800Tx, 1547, u"99999", u"Error! Wrong Group ID: 99999"},
        {Nx2800Tx, 1520, u"Salle \u00E0 manger", nullptr},
        {Nx2800Tx, 1520, u"Salle<2>", u"The device name contains"},
        {Nx2800Tx, 1524, u"10.77.0.254", nullptr},
        {Nx470Rx, 1522, u"10.77.0.300", u"Error! Wrong IP Address: 010.077.000.300"},
        {Nx470Rx, 1524, u"10.256.0.1", u"Error! Wrong IP Gateway: 010.256.000.001"},
        {Nx470Rx, 1525, u"70000", u"Error! Wrong Port: 70000"},
        {Nx470Rx, 1560, u"255.255.0.256", u"Error! Wrong Video IP Mask: 255.255.000.256"},
        {Nx470Rx, 1519, u"10000", u"Error! Wrong System ID: 10000"},
        {Nx470Rx, 1520, u"H\u00E9", nullptr},
        {Nx470Rx, 1520, u"Hall (2)", u"The device name contains"},
        {Nx470Rx, 1525, u"65535", nullptr},
        {Nx370Tx, 1523, u"255.255.300.0", u"Error! Wrong IP Mask: 255.255.300.000"},
        {Nx370Tx, 1520, u"Stra\u00DFe", nullptr},
        {Nx370Tx, 1520, u"Stra\u00DFe \u20AC", u"The device name contains"},
        {Py2, 1522, u"10.77.0.300", u"Error! Wrong IP Address: 010.077.000.300"},
        {Py2, 1523, u"255.255.255.256", u"Error! Wrong IP Mask: 255.255.255.256"},
        {Py2, 1520, u"\u00C9cran", nullptr},
        {Py2, 1520, u"\u00C9cran (1)", u"The device name contains"},
        {Py2, 1524, u"10.77.0.2", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind.name) + " " + std::to_string(c.id) + " " + CString(c.typed).ToUtf8());
        std::unique_ptr<Shown> shown = c.kind.make();
        shown->Type(c.id, c.typed);
        shown->Update();
        // An accepted value must be silent and must also cause a write; without the second check a
        // panel that ignored the edit would pass.
        if (!c.message) {
            EXPECT_TRUE(shown->ui.messages.empty());
            EXPECT_FALSE(shown->NothingSent());
            continue;
        }
        EXPECT_TRUE(shown->NothingSent());
        // Exactly one message is expected per refusal. This is an ASSERT because the next line
        // indexes the list; a failure here ends the whole test, including the remaining rows.
        ASSERT_EQ(shown->ui.messages.size(), 1u);
        // Only the beginning is compared, as the table holds just the start of each message.
        EXPECT_EQ(shown->ui.messages[0].Left(CString(c.message).GetLength()), CString(c.message));
        // The refused value stays in the field, marked, for the user to mend.
        EXPECT_EQ(shown->Panel().GetFieldEdit(c.id)->GetTextColor(), CColorEdit::CHANGED_TEXT);
    }
}

TEST(PanelCommits, RewriteAllChecksTheNX2800ValuesToo)
{
    ShownRecord<CTaskNX2800RXProperties, ScannedRxRecord> shown(RxTable);
    // Rewrite All writes values whether or not they changed, so it takes its own way past the
    // check that Update makes and has to refuse the same address.
    shown.Type(1522, u"10.77.0.300");
    shown.panel.OnRewriteAll();
    EXPECT_TRUE(shown.NothingSent());
    ASSERT_EQ(shown.ui.messages.size(), 1u);
    // The unit keeps the address it reported; the tree lists that one.
    EXPECT_EQ(shown.frame.rxRecords[0].IpAddr, u"010.077.000.044");
}

// ---- the bootloader mark ------------------------------------------------------------

TEST(PanelCommits, LeavingTheBootloaderShowsTheNameWithoutItsMark)
{
    // Only device panels are listed: Device() is null for the NX2800 records and is dereferenced
    // below.
    for (const PanelKind* kind : {&Nx470Rx, &Nx370Tx, &Py2}) {
        SCOPED_TRACE(kind->name);
        std::unique_ptr<Shown> shown = kind->make();
        CSDevice& device = *shown->Device();
        // Both names are set alike so that the name itself is no pending change; any mark seen
        // later could come only from the bootloader suffix.
        device.DeviceName = device.NewDeviceName = u"Dec470";
        device.LinkState = 1;
        // Calling SetDevice again with the same device redraws the fields from its current
        // LinkState. The suffix exists only in the edit's text.
        shown->Panel().SetDevice(&device);
        CColorEdit* name = shown->Panel().GetFieldEdit(PanelFields::Name.id);
        EXPECT_EQ(FromQString(name->text()), u"Dec470 (Bootloader)");

        device.LinkState = 0;
        shown->Panel().SetDevice(&device);
        EXPECT_EQ(FromQString(name->text()), u"Dec470");
        // Replacing the suffixed text also changes the edit's content, and that must not be taken
        // for a rename. Rewrite All below checks the same, since it goes through the values once
        // more before writing.
        EXPECT_EQ(device.NewDeviceName, u"Dec470");
        EXPECT_EQ(name->GetTextColor(), CColorEdit::PLAIN_TEXT);
        EXPECT_FALSE(shown->Panel().CheckModified());
        shown->Panel().OnRewriteAll();
        EXPECT_EQ(device.NewDeviceName, u"Dec470");
    }
}

// ---- marking in the pass groups -----------------------------------------------------

bool ShowsChanged(const QWidget* w)
{
    // Both palette roles must match, red text on a light green background, so a control with only
    // one of the colours set does not count as marked.
    return w->palette().color(QPalette::Text) == QColor(220, 0, 24) &&
           w->palette().color(QPalette::Base) == QColor(180, 255, 180);
}

TEST(PanelCommits, EveryChangeInTheVideoAudioGroupIsMarkedUntilItIsApplied)
{
    // Built directly rather than through a PanelKind, because the test needs the concrete panel's
    // video/audio group and apply handler.
    ShownDevice<CTaskNX470RXProperties> shown(AVOIP_NX470_RX_TYPE);
    CSDevice& d = shown.d;
    d.OwnIo.SysID = 7;
    d.OwnIo.Volume = 0;
    d.OwnIo.Input = 0;  // no encoder yet: the pass sends 1
    shown.frame.tcpConnected = true;
    // The constructor already showed the device, before the OwnIo values above were set, so it is
    // shown again to load them into the controls.
    shown.panel.SetDevice(&d);
    CNX470VASTaskPanelDlg& va = shown.panel.GetVideoAudioDlg();
    auto* volume = va.GetDlgItemAs<QLineEdit>(CNX470VASTaskPanelDlg::IDC_VOLUME);
    auto* input = va.GetDlgItemAs<QLineEdit>(CNX470VASTaskPanelDlg::IDC_SWITCH_INPUT_ID);
    auto* localSwitch = va.GetDlgItemAs<QComboBox>(CNX470VASTaskPanelDlg::IDC_LOCAL_SWITCH);
    auto* mute = va.GetDlgItem(CNX470VASTaskPanelDlg::IDC_AUDIO_MUTE);
    ASSERT_TRUE(volume && input && localSwitch && mute);

    EXPECT_FALSE(shown.panel.IsControlMarked(volume));
    EXPECT_FALSE(shown.panel.IsControlMarked(localSwitch));
    // Shown as 0, sent as 1: marked before anyone presses Apply.
    EXPECT_EQ(input->text(), QStringLiteral("0"));
    EXPECT_TRUE(shown.panel.IsControlMarked(input));

    // One edit and its undo. Every step returns to the starting value, so the steps do not depend
    // on each other and the mark is seen both coming and going.
    struct Step {
        const char* what;
        QWidget* control;
        std::function<void()> change;
        std::function<void()> back;
    };
    const Step steps[] = {
        {"volume", volume, [&] { volume->setText(QStringLiteral("50")); }, [&] { volume->setText(QStringLiteral("0")); }},
        {"local switch", localSwitch, [&] { localSwitch->setCurrentIndex(1); },
         [&] { localSwitch->setCurrentIndex(0); }},
        {"audio mute", mute, [&] { va.CheckDlgButton(CNX470VASTaskPanelDlg::IDC_AUDIO_MUTE, BST_CHECKED); },
         [&] { va.CheckDlgButton(CNX470VASTaskPanelDlg::IDC_AUDIO_MUTE, BST_UNCHECKED); }},
        {"volume past its range", volume, [&] { volume->setText(QStringLiteral("0150")); },
         [&] { volume->setText(QStringLiteral("0")); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_TRUE(shown.panel.IsControlMarked(step.control));
        // The colours are checked for line edits only; for the combo box and the check box the
        // panel's own marking is the sole evidence.
        if (qobject_cast<QLineEdit*>(step.control)) {
            EXPECT_TRUE(ShowsChanged(step.control));
        }
        step.back();
        EXPECT_FALSE(shown.panel.IsControlMarked(step.control));
    }

    volume->setText(QStringLiteral("50"));
    // Apply sends volume 50 and also the input, which nobody touched: its 0 becomes 1 in OwnIo and
    // in the field, and this clears the mark it had from the start.
    shown.panel.OnApplyVideoAudio();
    EXPECT_EQ(d.OwnIo.Volume, 50);
    EXPECT_EQ(d.OwnIo.Input, 1);
    // What the pass wrote is what the unit has: nothing stays marked.
    EXPECT_EQ(input->text(), QStringLiteral("1"));
    EXPECT_FALSE(shown.panel.IsControlMarked(volume));
    EXPECT_FALSE(shown.panel.IsControlMarked(input));
    EXPECT_FALSE(ShowsChanged(volume));
}

// ---- the mouse wheel ----------------------------------------------------------------

void Wheel(QWidget* w)
{
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    // An angle delta of -120 is one notch downwards, which moves an ordinary combo box to the next
    // item. Callers therefore start from index 0, where an upward notch could not show any change.
    QWheelEvent wheel(at, w->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &wheel);
}

TEST(PanelCommits, TheWheelOverAComboBoxTheUserDidNotClickChangesNothing)
{
    for (const PanelKind* kind : {&Nx470Rx, &Nx370Tx, &Py2, &Nx2800Rx}) {
        SCOPED_TRACE(kind->name);
        std::unique_ptr<Shown> shown = kind->make();
        for (QComboBox* combo : shown->Panel().findChildren<QComboBox*>()) {
            // A list with fewer than two items cannot move, so it would prove nothing.
            if (combo->count() < 2)
                continue;
            // A disabled combo box ignores the wheel anyway; enabling it makes sure that the
            // missing click is what stops the change.
            combo->setEnabled(true);
            combo->setCurrentIndex(0);
            Wheel(combo);
            EXPECT_EQ(combo->currentIndex(), 0) << FromQString(combo->itemText(1)).ToUtf8();
        }
    }
}

TEST(PanelCommits, TheWheelChangesAComboBoxOnlyAfterAClickOrTabGaveItTheFocus)
{
    ShownDevice<CTaskNX470RXProperties> shown(AVOIP_NX470_RX_TYPE);
    // Real focus needs a shown, active window, so unlike the other tests this one displays the
    // host and waits for activation, which arrives through the event loop.
    shown.host.Window()->show();
    shown.host.Window()->activateWindow();
    ASSERT_TRUE(zvtest::PumpUntil([&] { return shown.host.Window()->isActiveWindow(); }));
    auto* combo = shown.panel.GetVideoAudioDlg().GetDlgItemAs<QComboBox>(CNX470VASTaskPanelDlg::IDC_LOCAL_SWITCH);
    ASSERT_NE(combo, nullptr);
    // The combo box sits in this group and cannot take the focus while the group is collapsed and
    // hides it.
    shown.panel.GetTaskPanel().GetAt(0)->SetExpanded(TRUE);
    combo->setEnabled(true);
    combo->setCurrentIndex(0);
    ASSERT_EQ(combo->currentText(), QStringLiteral("Push Button"));

    // Focus by Tab: the user went to the list, and the wheel is his.
    combo->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(zvtest::PumpUntil([&] { return combo->hasFocus(); }));
    Wheel(combo);
    EXPECT_EQ(combo->currentText(), QStringLiteral("GUI Button"));

    // A focus given some other way (by the program) does not arm the wheel.
    combo->clearFocus();
    combo->setCurrentIndex(0);
    combo->setFocus(Qt::OtherFocusReason);
    // The combo box does have the focus here and still must not react, so the reason for the focus
    // decides and not hasFocus alone.
    ASSERT_TRUE(zvtest::PumpUntil([&] { return combo->hasFocus(); }));
    Wheel(combo);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Push Button"));

    combo->clearFocus();
    // No reset to index 0 is needed first, because the ignored wheel above left the list on "Push
    // Button".
    combo->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(zvtest::PumpUntil([&] { return combo->hasFocus(); }));
    Wheel(combo);
    EXPECT_EQ(combo->currentText(), QStringLiteral("GUI Button"));

    // Leaving it disarms the wheel again.
    combo->clearFocus();
    ASSERT_TRUE(zvtest::PumpUntil([&] { return !combo->hasFocus(); }));
    Wheel(combo);
    EXPECT_EQ(combo->currentText(), QStringLiteral("GUI Button"));
}

}  // namespace
