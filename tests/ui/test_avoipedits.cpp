// Field edits of the AV-over-IP panels: what each typed or left text stores
// and how the field is marked, the MAC fields' own rules, the system ID in
// the bootloader state, the decoders' PJLink address (stored, mirrored into
// the selected switcher and saved), and one handler run per notification.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>

#include <functional>
#include <memory>
#include <utility>

#include "platform/qt/qtconvert.h"
#include "tests/support/proppanelhost.h"
#include "tests/support/qtpump.h"
#include "tests/support/devicetestsupport.h"
#include "ui/panels/avoipframe.h"

namespace {

using platform::qt::FromQString;
using O = TaskPanelOwner;

constexpr int IDC_PJLINK = 1498;

// A panel with the identity and address fields of the four panels and, as
// the decoder panels make it, the PJLink edit. It counts the runs of two
// handlers that both the task panel and a panel's own map could deliver.
class EditsPanel : public CAvoipPanel {
public:
    // No video/audio or video-wall sub-dialog here: the passes and the output type do nothing.
    void ApplyVideoAudioSettings() override {}
    void ApplyVideoWallSettings() override {}
    void OnOutputTypeSelected() override {}
    explicit EditsPanel(O slot) : CAvoipPanel(slot, slot == O::NX470RX ? 3 : 2, true) {}
    int nameRuns = 0;
    int ipRuns = 0;
    void OnNameChanged() override
    {
        ++nameRuns;
        CAvoipPanel::OnNameChanged();
    }
    void OnIpChanged() override
    {
        ++ipRuns;
        CAvoipPanel::OnIpChanged();
    }

protected:
    void BuildGroups() override
    {
        platform::qt::CXTPTaskPanelGroup* info = AddGroup(u"ZV-Test Information", GroupStart::Fixed);
        AddField(info, PanelFields::Name);
        AddField(info, PanelFields::SystemId);
        platform::qt::CXTPTaskPanelGroup* net = AddGroup(u"Network Settings", GroupStart::Expanded);
        AddField(net, AVOIP_MAC_ROW);
        AddField(net, AVOIP_VIDEO_MAC_ROW);
        AddField(net, PanelFields::Ip);
        AddField(net, PanelFields::Mask);
        AddField(net, PanelFields::Gateway);
        AddField(net, PanelFields::VideoIp);
        net->AddTextItem(u"PJLink IP Address:");
        m_pPjLinkEdit = new CColorEdit(&m_wndTaskPanel);
        net->AddControlItem(m_pPjLinkEdit, IDC_PJLINK);
    }
};

class SavingFrame : public RecordingFrame {
public:
    int saves = 0;
    void SaveScanFileForDevice() override { ++saves; }
};

struct Rig {
    explicit Rig(O slot) : panel(slot)
    {
        // The unit reported these, and nothing is edited yet.
        const std::pair<const PanelField&, const char16_t*> values[] = {
            {PanelFields::Name, u"Amp"},
            {PanelFields::Mac, u"3A:C4:17:00:00:01"},
            {PanelFields::VideoMac, u"3A:C4:17:00:00:02"},
            {PanelFields::Ip, u"192.168.001.005"},
            {PanelFields::Mask, u"255.255.255.000"},
            {PanelFields::Gateway, u"192.168.001.001"},
            {PanelFields::VideoIp, u"010.000.000.005"},
            {PanelFields::VideoMask, u"255.000.000.000"},
            {PanelFields::VideoGateway, u"010.000.000.001"},
        };
        for (const auto& [field, value] : values)
            d.*field.reported = d.*field.working = value;
        d.SystemID = d.NewSystemID = 4;
        d.DeviceType = slot == O::NX470RX ? AVOIP_NX470_RX_TYPE : AVOIP_NX370_RX_TYPE;
        d.SetOwner(&frame);
        panel.SetHost(&host);
        created = panel.Create(host.Window());
    }

    CColorEdit* Edit(int id) { return id == IDC_PJLINK ? panel.GetPjLinkEdit() : panel.GetFieldEdit(id); }
    CString Text(int id) { return FromQString(Edit(id)->text()); }
    void Type(int id, const char16_t* text) { Edit(id)->setText(QString::fromUtf16(text)); }
    void Leave(int id)
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(Edit(id), &out);
    }
    bool Changed(int id)
    {
        return Edit(id)->GetTextColor() == CColorEdit::CHANGED_TEXT && Edit(id)->GetBkColor() == CColorEdit::CHANGED_BACK;
    }
    CString Working(int id) const
    {
        switch (id) {
        case 1519: return CString::Formatted(u"%d", d.NewSystemID);
        case 1520: return d.NewDeviceName;
        case 1528: return d.NewMainMAC;
        case 1564: return d.NewVideoMAC;
        case 1522: return d.NewMainIPAddress;
        case 1523: return d.NewMainIPMask;
        default: return d.NewVideoIPAddress;
        }
    }

    ScriptedDeviceUi ui;
    SavingFrame frame;
    zvtest::RecordingPanelHost host;
    CSDevice d;
    EditsPanel panel;
    BOOL created = FALSE;
};

}  // namespace

TEST(AvoipEdits, TypedAndLeftTextsStoreAndMarkByTheirFieldsRules)
{
    struct Case {
        const char* what;
        int id;
        std::vector<const char16_t*> typed;  // texts one after another
        bool leave;
        const char16_t* shown;    // null: the last text typed
        const char16_t* working;  // the edited value afterwards
        bool changed;
        std::function<void(CSDevice&)> setup = nullptr;
    };
    const Case cases[] = {
        {"IP emptied then 0", 1522, {u"", u"0"}, false, u"192.168.001.005", u"192.168.001.005", false},
        {"IP 10.1 while typing", 1522, {u"10.1"}, false, nullptr, u"010.001.000.000", true},
        {"IP 10.1 left", 1522, {u"10.1"}, true, nullptr, u"010.001.000.000", true},
        {"IP left empty", 1522, {u""}, true, u"192.168.001.005", u"192.168.001.005", false},
        {"IP left with 16 characters", 1522, {u"192.168.001.0050"}, true, u"192.168.001.005", u"192.168.001.005",
         false},
        {"IP left zero", 1522, {u"0.0.0.0"}, true, u"192.168.001.005", u"192.168.001.005", false},
        {"IP left zero when the unit reported zero", 1522, {u"0.0.0.0"}, true, nullptr, u"000.000.000.000", false,
         [](CSDevice& d) { d.MainIPAddress = d.NewMainIPAddress = u"0.0.0.0"; }},
        {"mask left empty, none reported", 1523, {u""}, true, u"", u"", false,
         [](CSDevice& d) {
             d.MainIPMask.Empty();
             d.NewMainIPMask = u"255.000.000.000";
         }},
        {"video IP typed", 1559, {u"10.0.0.9"}, false, nullptr, u"010.000.000.009", true},
        {"MAC short form while typing", 1528, {u"a:b:c:1:2:3"}, false, nullptr, u"0A:0B:0C:01:02:03", true},
        {"MAC short form left", 1528, {u"a:b:c:1:2:3"}, true, u"3A:C4:17:00:00:01", u"3A:C4:17:00:00:01", false},
        {"MAC full form left", 1528, {u"0a:0b:0c:01:02:03"}, true, nullptr, u"0A:0B:0C:01:02:03", true},
        {"MAC emptied then 0", 1528, {u"", u"0"}, false, u"3A:C4:17:00:00:01", u"3A:C4:17:00:00:01", false},
        {"MAC 0 when the unit reported the zero MAC", 1528, {u"0"}, false, nullptr, u"11:22:33:44:55:66", true,
         [](CSDevice& d) {
             d.MainMAC = u"00:00:00:00:00:00";
             d.NewMainMAC = u"11:22:33:44:55:66";
         }},
        {"video MAC emptied", 1564, {u""}, false, u"3A:C4:17:00:00:02", u"3A:C4:17:00:00:02", false},
        {"video MAC 0", 1564, {u"0"}, false, nullptr, u"00:00:00:00:00:00", true},
        {"video MAC 0 left", 1564, {u"0"}, true, u"3A:C4:17:00:00:02", u"3A:C4:17:00:00:02", false},
        {"video MAC zero left", 1564, {u"00:00:00:00:00:00"}, true, u"3A:C4:17:00:00:02", u"3A:C4:17:00:00:02",
         false},
        {"video MAC typed", 1564, {u"3a:c4:17:00:00:09"}, true, nullptr, u"3A:C4:17:00:00:09", true},
        {"name emptied", 1520, {u""}, false, u"", u"Amp", false},
        {"name emptied and left", 1520, {u""}, true, u"Amp", u"Amp", false},
        {"name typed", 1520, {u"Hall"}, true, nullptr, u"Hall", true},
        {"system ID 12abc", 1519, {u"12abc"}, false, nullptr, u"12", true},
        {"system ID abc", 1519, {u"abc"}, false, u"4", u"4", false},
        {"system ID -5", 1519, {u"-5"}, false, u"4", u"4", false},
        {"system ID lone sign", 1519, {u"-"}, false, nullptr, u"0", true},
        {"system ID 99999", 1519, {u"99999"}, false, nullptr, u"99999", true},
        {"system ID deleted", 1519, {u""}, false, u"4", u"4", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig(O::NX370RX);
        ASSERT_TRUE(rig.created);
        if (c.setup)
            c.setup(rig.d);
        rig.panel.SetDevice(&rig.d);
        for (const char16_t* text : c.typed)
            rig.Type(c.id, text);
        if (c.leave)
            rig.Leave(c.id);
        EXPECT_EQ(rig.Text(c.id), CString(c.shown ? c.shown : c.typed.back()));
        EXPECT_EQ(rig.Working(c.id), CString(c.working));
        EXPECT_EQ(rig.Changed(c.id), c.changed);
        // Every handler ends with the modified check; only this field can differ.
        EXPECT_EQ(rig.host.State(PANE_BUTTON_UPDATE), c.changed ? PANE_BUTTON_ENABLED : 0);
    }
}

TEST(AvoipEdits, OneChangeOfNameOrAddressRunsItsHandlerOnce)
{
    Rig rig(O::NX470RX);
    ASSERT_TRUE(rig.created);
    rig.panel.SetDevice(&rig.d);
    rig.panel.nameRuns = rig.panel.ipRuns = 0;
    rig.Type(1520, u"Hall");
    EXPECT_EQ(rig.panel.nameRuns, 1);
    rig.Type(1522, u"10.0.0.7");
    EXPECT_EQ(rig.panel.ipRuns, 1);
    EXPECT_EQ(rig.d.NewMainIPAddress, u"010.000.000.007");
}

TEST(AvoipEdits, InTheBootloaderOnlyTheNX370PanelTakesATypedSystemId)
{
    for (O slot : {O::NX370RX, O::NX470RX}) {
        SCOPED_TRACE(slot == O::NX370RX ? "NX370" : "NX470");
        Rig rig(slot);
        ASSERT_TRUE(rig.created);
        rig.d.LinkState = 1;
        rig.panel.SetDevice(&rig.d);
        // The panel leaves the system ID editable in this state.
        rig.Edit(1519)->SetReadOnly(FALSE);
        const size_t calls = rig.host.calls.size();
        rig.Type(1519, u"7");
        if (slot == O::NX370RX) {
            EXPECT_EQ(rig.d.NewSystemID, 7);
            EXPECT_TRUE(rig.Changed(1519));
            EXPECT_GT(rig.host.calls.size(), calls) << "the modified check ran";
        } else {
            EXPECT_EQ(rig.d.NewSystemID, 4);
            EXPECT_FALSE(rig.Changed(1519));
            EXPECT_EQ(rig.host.calls.size(), calls) << "no modified check";
        }
        // A locked field's text is the panel's, not the user's: leaving the
        // name with its " (Bootloader)" mark stores nothing.
        rig.Leave(1520);
        EXPECT_EQ(rig.d.NewDeviceName, u"Amp");
    }
}

TEST(AvoipEdits, PjLinkAddressIsStoredMirroredAndSaved)
{
    Rig rig(O::NX370RX);
    ASSERT_TRUE(rig.created);
    CSDevice switcher;
    switcher.DeviceType = 43;
    for (const char16_t* ip : {u"192.168.001.009", u"192.168.1.5"}) {
        auto row = std::make_unique<IODeviceInfo>();
        row->IP = ip;
        switcher.Outputs.push_back(std::move(row));
    }
    rig.frame.selected = &switcher;
    rig.panel.SetDevice(&rig.d);

    // Six characters are not kept; while typing nothing is saved.
    rig.Type(IDC_PJLINK, u"1.2.3.");
    EXPECT_EQ(rig.d.OwnIo.DispIP, u"");
    rig.Type(IDC_PJLINK, u"192.168.1.50");
    EXPECT_EQ(rig.d.OwnIo.DispIP, u"192.168.001.050");
    EXPECT_EQ(switcher.Outputs[1]->DispIP, u"192.168.001.050");
    EXPECT_EQ(rig.frame.saves, 0);

    rig.Leave(IDC_PJLINK);
    EXPECT_EQ(rig.Text(IDC_PJLINK), u"192.168.001.050");
    EXPECT_EQ(rig.frame.saves, 1);
    EXPECT_EQ(switcher.Outputs[0]->DispIP, u"");
    EXPECT_FALSE(rig.Changed(IDC_PJLINK)) << "never marked";

    // Too long: the stored address is shown again, nothing else happens.
    rig.Type(IDC_PJLINK, u"192.168.001.0501");
    rig.Leave(IDC_PJLINK);
    EXPECT_EQ(rig.Text(IDC_PJLINK), u"192.168.001.050");
    EXPECT_EQ(rig.frame.saves, 1);

    // The zero address empties the field and the stored address.
    rig.Type(IDC_PJLINK, u"0.0.0.0");
    rig.Leave(IDC_PJLINK);
    EXPECT_EQ(rig.Text(IDC_PJLINK), u"");
    EXPECT_EQ(rig.d.OwnIo.DispIP, u"");
    EXPECT_EQ(switcher.Outputs[1]->DispIP, u"");
    EXPECT_EQ(rig.frame.saves, 2);

    // A selected device that is no NX470/NX5700 switcher is not touched; the file is still saved.
    switcher.DeviceType = 45;
    rig.Type(IDC_PJLINK, u"10.0.0.20");
    rig.Leave(IDC_PJLINK);
    EXPECT_EQ(rig.d.OwnIo.DispIP, u"010.000.000.020");
    EXPECT_EQ(switcher.Outputs[1]->DispIP, u"");
    EXPECT_EQ(rig.frame.saves, 3);

    // Without a main frame neither handler does anything.
    rig.host.hasFrame = false;
    rig.Type(IDC_PJLINK, u"10.0.0.30");
    rig.Leave(IDC_PJLINK);
    EXPECT_EQ(rig.d.OwnIo.DispIP, u"010.000.000.020");
    EXPECT_EQ(rig.frame.saves, 3);
}
