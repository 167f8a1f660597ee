/*
 * Checks the text that the GUI event log appends for button, slider and image events, and the
 * states in which it appends nothing. One fake host stands in for both the settings source and the
 * line sink, so a test steers the log through the host's flag and reads the result from its
 * collected lines. The flag and the context's GUI device are changed after the log is built, which
 * requires the log to look at both when an event arrives.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "device/csdevice.h"
#include "scan/guieventlog.h"
#include "scan/scancontext.h"

namespace {

class LogHost : public CGuiEventLogHost, public CLogLines {
public:
    int GetGuiEventLog() const override { return flag; }
    CString MakeLogTimestamp() override { return u"09:08:07    "; }
    void AppendLog(const CString& text) override { lines.push_back(text.ToUtf8()); }

    int flag = 1;
    std::vector<std::string> lines;
};

class GuiEventLog : public ::testing::Test {
protected:
    GuiEventLog() : log(ctx, host, host)
    {
        // A name beyond ASCII makes the expected lines cover the UTF-8 conversion: U+00C4 becomes
        // the bytes C3 84.
        device.DeviceName = u"Room \u00C4";
        ctx.m_pGuiDevice = &device;
    }
    // device is destroyed before ctx, so the pointer is cleared while it is still valid.
    ~GuiEventLog() override { ctx.m_pGuiDevice = nullptr; }

    CScanContext ctx;
    LogHost host;
    // Built from ctx and host, so it must stay declared after them.
    CGuiEventLog log;
    CSDevice device;
};

TEST_F(GuiEventLog, EachEventWritesItsLine)
{
    struct Case {
        std::function<void(CGuiEventLog&)> event;
        std::string line;
    };
    const Case cases[] = {
        {[](CGuiEventLog& l) { l.LogPressedButton(u"Btn_On"); },
         "09:08:07    Device:\"Room \xC3\x84\" Pressed Button:\"Btn_On\"\r\n"},
        {[](CGuiEventLog& l) { l.LogPressedButton2(u"Btn_On"); },
         "09:08:07    Device:\"Room \xC3\x84\" Pressed Button2:\"Btn_On\"\r\n"},
        {[](CGuiEventLog& l) { l.LogSliderMoved(u"Vol", u"42"); },
         "09:08:07    Device:\"Room \xC3\x84\" Move Slider:\"Vol\" to Value:42\r\n"},
        {[](CGuiEventLog& l) { l.LogImagePressed(u"Pad", 12, 340); },
         "09:08:07    Device:\"Room \xC3\x84\" Pressed Image:\"Pad\" at 12-340\r\n"},
        {[](CGuiEventLog& l) { l.LogImageReleased(u"Pad", 0, -5); },
         "09:08:07    Device:\"Room \xC3\x84\" Released Image:\"Pad\" at 0--5\r\n"},
        {[](CGuiEventLog& l) { l.LogImageMoved(u"Pad", 7, 8); },
         "09:08:07    Device:\"Room \xC3\x84\" Move Image:\"Pad\" to 7-8\r\n"},
    };
    for (const Case& c : cases) {
        // Emptied per case so that the count of one belongs to this event.
        host.lines.clear();
        c.event(log);
        ASSERT_EQ(host.lines.size(), 1u);
        EXPECT_EQ(host.lines[0], c.line);
    }
}

TEST_F(GuiEventLog, NothingIsWrittenWithoutAGuiDeviceOrWithTheLogOff)
{
    struct Case {
        const char* name;
        bool guiDevice;
        int flag;
    };
    const Case cases[] = {
        {"log on, controller shown by selection only", false, 1},
        {"log off", true, 0},
        {"log below zero", true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ctx.m_pGuiDevice = c.guiDevice ? &device : nullptr;
        host.flag = c.flag;
        log.LogPressedButton(u"Btn_On");
        log.LogPressedButton2(u"Btn_On");
        log.LogSliderMoved(u"Vol", u"1");
        log.LogImagePressed(u"Pad", 1, 2);
        log.LogImageReleased(u"Pad", 1, 2);
        log.LogImageMoved(u"Pad", 1, 2);
        EXPECT_TRUE(host.lines.empty());
    }
}

TEST_F(GuiEventLog, AnyFlagAboveZeroWrites)
{
    host.flag = 2;
    log.LogPressedButton(u"x");
    EXPECT_EQ(host.lines.size(), 1u);
}

}  // namespace
