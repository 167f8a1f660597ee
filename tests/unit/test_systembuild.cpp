// A collected system numbers its copies from a start ID held to 1..255,
// whatever the dialog handed over.
#include <gtest/gtest.h>

#include <memory>

#include "device/csdevice.h"
#include "device/switchertables.h"
#include "scan/scancontext.h"
#include "scan/systembuild.h"

// Fills one standing switcher, copies it once per start ID, and checks what each copy carries over
// and how it is renumbered. It then empties a slot and expects no copy from it.
TEST(CollectedSystem, StartIdIsHeldTo1Through255)
{
    CScanContext ctx;
    ctx.RecreateSwitchers(nullptr, 1);
    CSDevice* standing = ctx.GetSwitcher(0);
    ASSERT_TRUE(CSwitcherTables(*standing).InitSwitcher(u"IP", 3, 2, 1));
    standing->Inputs[1]->Name = u"Camera";
    standing->MainIPAddress = u"192.168.1.9";
    struct Case {
        int given, start;
    };
    // Only the start is held, not the numbers after it: 300 starts at 255, so the three inputs
    // expect 255, 256 and 257.
    for (const Case& c : {Case{0, 1}, Case{-5, 1}, Case{7, 7}, Case{255, 255}, Case{300, 255}}) {
        SCOPED_TRACE(c.given);
        std::unique_ptr<CSDevice> sw = MakeSystemFromStandingSwitcher(ctx, nullptr, 0, u"Copy", c.given);
        ASSERT_NE(sw, nullptr);
        EXPECT_EQ(sw->DeviceType, 45);
        EXPECT_EQ(sw->MainIPAddress, CString(u"192.168.1.9"));
        EXPECT_EQ(sw->Inputs[1]->Name, CString(u"Camera"));
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(sw->Inputs[static_cast<size_t>(i)]->Input, c.start + i);
            EXPECT_EQ(sw->Inputs[static_cast<size_t>(i)]->SysID, c.start + i);
        }
        for (int j = 0; j < 2; ++j) {
            EXPECT_EQ(sw->Outputs[static_cast<size_t>(j)]->SysID, c.start + j);
            // Outputs share the first input's number: given 7, their SysIDs are 7 and 8, but both
            // have Input 7.
            EXPECT_EQ(sw->Outputs[static_cast<size_t>(j)]->Input, c.start);
        }
    }
    // Another family's standing switcher is not there to copy.
    std::unique_ptr<CSDevice> gone(ctx.m_arrSwitchers[2]);
    // gone now owns the device and is destroyed before ctx, so a slot left set would dangle.
    ctx.m_arrSwitchers[2] = nullptr;
    EXPECT_EQ(MakeSystemFromStandingSwitcher(ctx, nullptr, 2, u"Copy", 1), nullptr);
}
