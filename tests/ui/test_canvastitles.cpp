// The title a unit's GUI shows on the canvas names the unit without the
// blanks that pad its name to its field; the unit keeps its name. A name the
// unit reports is titled at once.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "app/mainfrm.h"
#include "device/csdevice.h"
#include "device/unitreplyreader.h"
#include "gui/deviceproject.h"
#include "gui/element.h"
#include "tests/support/mainframetest.h"

namespace {

struct CanvasTitles : zvtest::MainFrameTest {};

}  // namespace

TEST_F(CanvasTitles, APaddedNameIsTitledWithoutItsBlanks)
{
    const struct {
        int type;
        const char* model;
        const char* title;
    } cases[] = {
        {17, "ZV-GM22UTx", "ZV-GM22UTx Presentation Switcher \"Pres42\" (010.000.000.042)"},
        {8, "ZV-8x8RWB", "ZV-8x8RWB Video Matrix 8x8 \"Pres42\" (010.000.000.042)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        auto* d = new CSDevice();  // the frame's list owns it; no owner: no link is opened
        d->DeviceType = c.type;
        d->ModelName = CString::FromUtf8(c.model);
        d->DeviceName = d->NewDeviceName = u"Pres42      ";
        d->MainIPAddress = d->NewMainIPAddress = u"10.0.0.42";
        frame->Session().m_scan.m_arrProducts.push_back(d);
        frame->ControllerGui().OpenDeviceGui(d, 1);
        ASSERT_EQ(frame->Canvas().m_pProject, d->Project);
        CElement* title = GuiProjectOf(*d) ? GuiProjectOf(*d)->FindElement(u"Title_Text", u"Main_Page", u"", u"") : nullptr;
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->GetDisplayText().ToUtf8(), c.title);
        EXPECT_EQ(d->NewDeviceName, u"Pres42      ");
    }
}

// A name the unit reports reaches its canvas title at once, whatever the
// link and whichever reply brought it: no later selection is needed.
TEST_F(CanvasTitles, ANameTheUnitReportsIsTitledAtOnce)
{
    std::ifstream in(std::string(ZV_SOURCE_DIR) + "/tests/fixtures/replies/ident_gm42.txt", std::ios::binary);
    std::string dump((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (size_t at = 0; (at = dump.find('\n', at)) != std::string::npos; at += 2)
        dump.insert(at, "\r");
    const auto renamed = [&](const char* name) {
        CString reply = CString::FromUtf8(dump);
        reply.Replace(u"Meeting Room Presentation Switcher", CString::FromUtf8(name));
        return reply;
    };
    const struct {
        const char* what;
        int type;
        const char* model;
        std::function<void(CSDevice&)> report;
        const char* title;
    } cases[] = {
        {"ReadUN over the network", 34, "ZV-RQ3000",
         [](CSDevice& d) { CUnitReplyReader(d).OnReadUNReply(u"Master RQ   "); },
         "Devezavuzi AV 0x0 \"Master RQ\" (010.000.000.042)"},
        {"ReadUN of the audio matrix", 11, "ZV-ORB8x8",
         [](CSDevice& d) { CUnitReplyReader(d).OnReadUNReply(u"Hall ORB"); },
         "ZV-ORB8x8 Audio Matrix 8x8 \"Hall ORB\" (010.000.000.042)"},
        {"status reply", 18, "ZV-GM42", [&](CSDevice& d) { d.OnStatusReply(18, renamed("Lectern New")); },
         "ZV-GM42 Presentation Switcher \"Lectern New\" (192.168.001.062)"},
        {"full status reply", 18, "ZV-GM42", [&](CSDevice& d) { d.OnStatusAllReply(renamed("Lectern Two")); },
         "ZV-GM42 Presentation Switcher \"Lectern Two\" (192.168.001.062)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* d = new CSDevice();  // the frame's list owns it
        d->DeviceType = c.type;
        d->ModelName = CString::FromUtf8(c.model);
        d->DeviceName = d->NewDeviceName = u"unknown";
        d->MainIPAddress = d->NewMainIPAddress = u"10.0.0.42";
        d->ConnectionKind = 1;  // found by the network scan
        frame->Session().m_scan.m_arrProducts.push_back(d);
        frame->ControllerGui().OpenDeviceGui(d, 1);
        ASSERT_EQ(frame->Canvas().m_pProject, d->Project);
        ASSERT_NE(d->Project, nullptr);
        d->SetOwner(frame->DeviceOwner());
        c.report(*d);
        CElement* title = GuiProjectOf(*d)->FindElement(u"Title_Text", u"Main_Page", u"", u"");
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->GetDisplayText().ToUtf8(), c.title);
    }
}
