// A settings panel on a test host, bound to a device that is linked over a
// pty to a simulated unit: `Unit` is a PtySimUnit whose Start(CSDevice&)
// shapes the console and links the device. What the panel tests of the
// families share: the read that fills the panel, the lines a command sends,
// the edits by control id and their marking. Header only.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/qt/qtconvert.h"
#include "tests/support/proppanelhost.h"
#include "tests/support/ptysimunit.h"
#include "tests/unit/devicetestsupport.h"
#include "ui/coloredit.h"

namespace zvtest {

template <class Unit, class Panel>
class PanelOnSimUnit : public ::testing::Test {
protected:
    using Strings = std::vector<std::string>;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(unit.Start(d));
        d.SetOwnerFrame(&frame);
        panel.SetHost(&host);
        ASSERT_TRUE(panel.Create(host.Window()));
    }
    void TearDown() override { unit.Stop(); }

    // Reads the unit (371) until the link is done and the device reports the
    // console's address (and `more` holds, when given), then shows the device
    // again, as the pane does after the replies.
    void ReadAndShow(const std::function<bool()>& more = nullptr)
    {
        panel.SetDevice(&d);
        panel.OnReadSettings();
        ASSERT_TRUE(unit.RunUntil(d, [&] {
            return PtySimUnit::Settled(d) && d.MainIPAddress == u"192.168.001.050" && (!more || more());
        })) << ::testing::PrintToString(unit.Received());
        panel.SetDevice(&d);
    }
    // The lines `command` sends, once the unit has at least that many (after
    // AppNET the link waits for the unit to come back, so not for an idle link).
    Strings Sent(const std::function<void()>& command, size_t lines)
    {
        const size_t before = unit.Received().size();
        command();
        EXPECT_TRUE(unit.RunUntil(d, [&] { return unit.SentSince(before).size() >= lines; }))
            << ::testing::PrintToString(unit.SentSince(before));
        return unit.SentSince(before);
    }
    CColorEdit* Edit(int id) { return panel.GetFieldEdit(id); }
    CString Text(int id) { return platform::qt::FromQString(Edit(id)->text()); }
    // Shown in the changed colours.
    bool Changed(int id)
    {
        return Edit(id)->GetBkColor() == CColorEdit::CHANGED_BACK &&
               Edit(id)->GetTextColor() == CColorEdit::CHANGED_TEXT;
    }

    Unit unit;
    ScriptedDeviceUi ui;
    RecordingFrame frame;
    RecordingPanelHost host;
    CSDevice d;
    Panel panel;
};

}  // namespace zvtest
