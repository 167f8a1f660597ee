// The title a unit's GUI shows on the canvas names the unit without the
// blanks that pad its name to its field; the unit keeps its name.
#include <gtest/gtest.h>

#include "app/mainfrm.h"
#include "device/csdevice.h"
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
        CElement* title = d->Project ? d->Project->FindElement(u"Title_Text", u"Main_Page", u"", u"") : nullptr;
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->GetDisplayText().ToUtf8(), c.title);
        EXPECT_EQ(d->NewDeviceName, u"Pres42      ");
    }
}
