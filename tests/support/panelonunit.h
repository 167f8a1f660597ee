// A settings panel on a test host, bound to a device that is linked over a
// pty to a simulated unit (a PtySimUnit). What the panel tests of the
// families share: the read that fills the panel, the lines a command sends,
// the edits by control id and their marking. Header only.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/qt/qtconvert.h"
#include "tests/support/proppanelhost.h"
#include "tests/support/ptysimunit.h"
#include "tests/support/devicetestsupport.h"
#include "ui/coloredit.h"

namespace zvtest {

// `Unit::Start(CSDevice&, args...)` shapes the console and links the device;
// a fixture opens it with the arguments its tests need (a type code, a
// model), `Frame` is the owner the device reports into.
template <class Unit, class Panel, class Frame = RecordingFrame>
class PanelOnSimUnitOf : public ::testing::Test {
protected:
    using Strings = std::vector<std::string>;

    template <class... Args>
    void Open(Args&&... args)
    {
        ASSERT_NO_FATAL_FAILURE(unit.Start(d, std::forward<Args>(args)...));
        d.SetOwner(&frame);
        panel.SetHost(&host);
        ASSERT_TRUE(panel.Create(host.Window()));
    }
    void TearDown() override { unit.Stop(); }

    // Reads the unit (371) until the link is done and `done` holds, then shows
    // the device again, as the pane does after the replies.
    void ReadAndShowUntil(const std::function<bool()>& done)
    {
        panel.SetDevice(&d);
        panel.OnReadSettings();
        ASSERT_TRUE(unit.RunUntil(d, [&] { return PtySimUnit::Settled(d) && done(); }))
            << ::testing::PrintToString(unit.Received());
        panel.SetDevice(&d);
    }
    // The same until the device reports the console's address (and `more`
    // holds, when given).
    void ReadAndShow(const std::function<bool()>& more = nullptr)
    {
        ReadAndShowUntil([&] { return d.MainIPAddress == u"192.168.001.050" && (!more || more()); });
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
    // The unit shown again from its bootloader, with an address and a name
    // typed but not written: the name edit shows `name` marked " (Bootloader)",
    // the name and network edits are read-only and the typed values are dropped.
    void ExpectBootloaderShown(const char16_t* name)
    {
        Edit(1522)->setText(QStringLiteral("10.0.0.9"));
        Edit(1520)->setText(QStringLiteral("OTHER"));
        d.LinkState = 1;
        panel.SetDevice(&d);
        EXPECT_EQ(Text(1520), CString(name) + u" (Bootloader)");
        EXPECT_TRUE(Changed(1520));
        for (int id : {1520, 1528, 1522, 1523, 1524, 1525})
            EXPECT_TRUE(Edit(id)->isReadOnly()) << id;
        EXPECT_EQ(d.NewMainIPAddress, d.MainIPAddress);
        EXPECT_EQ(d.NewDeviceName, d.DeviceName);
    }

    Unit unit;
    ScriptedDeviceUi ui;
    Frame frame;
    RecordingPanelHost host;
    CSDevice d;
    Panel panel;
};

// The same, opened before each test with the unit's own defaults.
template <class Unit, class Panel>
class PanelOnSimUnit : public PanelOnSimUnitOf<Unit, Panel> {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(this->Open()); }
};

}  // namespace zvtest
