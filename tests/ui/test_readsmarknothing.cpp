// A read shows what the unit reported, never as the user's change: each
// family's unit, shown in the Properties pane, is read from its own status
// dump (tests/fixtures/replies) with another name and other values, by the
// link's status and full status replies; its panel then marks no control and
// has nothing for Update Changed to send.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "app/mainfrm.h"
#include "comm/mc_controller.h"
#include "common/devicemodels.h"
#include "device/csdevice.h"
#include "platform/qt/qtconvert.h"
#include "tests/support/mainframetest.h"
#include "ui/coloredit.h"
#include "ui/dialogproperties.h"
#include "ui/proppanel.h"

namespace {

using platform::qt::FromQString;

// The sample reply with its line ends as the units print them.
CString Dump(const char* name)
{
    std::ifstream in(std::string(ZV_SOURCE_DIR) + "/tests/fixtures/replies/" + name, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string crlf;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'))
            crlf += '\r';
        crlf += bytes[i];
    }
    return CString::FromUtf8(crlf);
}

// The same unit renamed on its own side, moved to another network, with
// every on/off word of its dump turned over.
CString Changed(CString dump)
{
    dump.Replace(u"Device Name: ", u"Device Name: New ");
    dump.Replace(u"Device Name = ", u"Device Name = New ");
    dump.Replace(u"Unit Name : ", u"Unit Name : New ");
    dump.Replace(u"192.168.001.", u"192.168.002.");
    dump.Replace(u"255.255.255.000", u"255.255.000.000");
    dump.Replace(u"00:1A:2B:3C:4D:", u"00:1A:2B:3C:5D:");
    for (const char16_t* sign : {u"= ", u"="}) {
        const CString on = CString(sign) + u"ON ";
        const CString off = CString(sign) + u"OFF";
        const CString held = CString(sign) + u"@@@";
        dump.Replace(on, held);
        dump.Replace(off, on);
        dump.Replace(held, off);
    }
    return dump;
}

struct ReadCase {
    const char* dump;
    bool readsName;  // the family's status reply carries its name
};

const ReadCase CASES[] = {
    {"ident_4x4rwb.txt", false},     {"ident_camera.txt", false},    {"ident_fz4x4g2.txt", false},
    {"ident_fz8x8g_dn.txt", false},  {"ident_gm42.txt", true},       {"ident_hv4x4pro.txt", false},
    {"ident_hv4x4prok.txt", false},  {"ident_j2x1hmtx.txt", false},  {"ident_j4x1hntx.txt", true},
    {"ident_jb8_3.txt", false},      {"ident_lt650_v1.txt", false},  {"ident_lt650_v2.txt", false},
    {"ident_nx470enc.txt", true},    {"ident_nx5700dec.txt", true},  {"ident_orb8x8.txt", false},
    {"ident_py2x4.txt", false},      {"ident_qdr4x2.txt", false},    {"ident_qdr4x4pro.txt", false},
    {"ident_qmbpstx.txt", false},    {"ident_rq3000_forma.txt", false}, {"ident_vex2x1.txt", false},
    {"ident_vex4x1x2.txt", true},    {"ident_vex8x8cc.txt", true},   {"ident_vex8x8d.txt", true},
};

struct ReadsMarkNothing : zvtest::MainFrameTest {
    ReadsMarkNothing() : MainFrameTest(CMainFrame::ID_PANE_PROPERTIES, QSize(1200, 1000)) {}
    CDialogProperties& PaneHost() { return frame->PropertiesView().GetHost(); }
    CPropPanel* Shown() { return dynamic_cast<CPropPanel*>(PaneHost().GetPanelWnd(PaneHost().GetCurrentPanel())); }

    // The unit as the link's first status read identifies it.
    CSDevice& Identified(const ReadCase& c)
    {
        auto* d = new CSDevice();  // the frame's lists own it
        d->MainIPAddress = d->NewMainIPAddress = u"192.168.001.099";  // the address it was reached at
        d->DeviceName = d->NewDeviceName = u"unknown";
        // What the configuration read gives the units whose status reply
        // has no mask, gateway or video network.
        d->NewMainIPMask = d->MainIPMask;
        d->NewMainIPGateway = d->MainIPGateway;
        d->NewVideoIPAddress = d->VideoIPAddress;
        d->NewVideoIPMask = d->VideoIPMask;
        d->NewVideoIPGateway = d->VideoIPGateway;
        d->SetOwner(frame->DeviceOwner());
        d->ParseIdentificationReply(Dump(c.dump));
        d->Controller = new DeviceController(d, d->DeviceType);
        CScanContext& scan = frame->Session().m_scan;
        (IsEncoderType(d->DeviceType)   ? scan.m_arrEncoders
         : IsDecoderType(d->DeviceType) ? scan.m_arrDecoders
                                        : scan.m_arrProducts)
            .push_back(d);
        return *d;
    }

    // The panel shows the unit's values and nothing as changed.
    void ExpectNothingMarked(const CSDevice& d, const char* when)
    {
        SCOPED_TRACE(when);
        CPropPanel* panel = Shown();
        ASSERT_NE(panel, nullptr);
        // The families without a settings panel show the empty one.
        if (PaneHost().GetCurrentPanel() == CDialogProperties::PANEL_EMPTY)
            return;
        ASSERT_EQ(panel->GetDevice(), &d);
        for (QWidget* w : panel->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(panel))
                continue;
            const auto* edit = dynamic_cast<const CColorEdit*>(w);
            const std::string shown = edit ? edit->text().toStdString() : std::string();
            EXPECT_FALSE(panel->IsControlMarked(w)) << w->metaObject()->className() << " " << shown;
            if (edit) {
                EXPECT_NE(edit->GetBkColor(), CColorEdit::CHANGED_BACK) << shown;
            }
        }
        if (CColorEdit* name = panel->GetFieldEdit(1520)) {
            EXPECT_EQ(FromQString(name->text()), d.DeviceName);
        }
        EXPECT_EQ(d.NewDeviceName, d.DeviceName);
        EXPECT_FALSE(panel->CheckModified());
        EXPECT_EQ(frame->PropertiesView().GetPropertyButtonState(CPropertiesView::BUTTON_UPDATE), 0);
        EXPECT_TRUE(panel->SettingsToWrite(false).IsEmpty());
    }
};

}  // namespace

TEST_F(ReadsMarkNothing, EveryFamilyReadFromItsOwnDumpShowsNothingAsTheUsersChange)
{
    for (const ReadCase& c : CASES) {
        SCOPED_TRACE(c.dump);
        CSDevice& d = Identified(c);
        ASSERT_NE(d.DeviceType, 0);
        frame->DeviceWindow().ShowObjectProperties(PANEL_DEVICE, &d);
        ASSERT_TRUE(zvtest::PumpPosted());
        ExpectNothingMarked(d, "identified");

        const CString renamed = Changed(Dump(c.dump));
        const CString before = d.DeviceName;
        // The reply to "STA" of a unit the link knows, then the one to "STAA".
        d.OnStatusReply(d.DeviceType, renamed);
        ASSERT_TRUE(zvtest::PumpPosted());
        ExpectNothingMarked(d, "status read");
        if (c.readsName) {
            EXPECT_NE(d.DeviceName, before);
        }
        d.OnStatusAllReply(renamed);
        d.ShowPropertyPanel();
        ASSERT_TRUE(zvtest::PumpPosted());
        ExpectNothingMarked(d, "full status read");
        frame->DeviceWindow().ShowObjectProperties(PANEL_DEVICE, nullptr);
    }
}
