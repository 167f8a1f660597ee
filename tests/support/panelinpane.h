// A settings panel as the user sees it in the main frame's Properties pane:
// the pane set 340 pixels wide and every group of the panel opened, the
// panel's task panel shown inside the pane, at the top left and the width of
// the pane's panel area, and drawn; a picture of the whole pane is kept as
// <build>/artifacts/<picture>.png (and in $ZV_SCREENSHOT_DIR when set).
// Header only, for the window tests.
#pragma once

#include <gtest/gtest.h>

#include <QDockWidget>
#include <QRect>

#include <functional>
#include <string>

#include "app/mainfrm.h"
#include "scan/selection.h"
#include "tests/support/mainframetest.h"
#include "tests/support/qtpump.h"
#include "tests/support/widgetgrab.h"
#include "tests/support/devicetestsupport.h"
#include "ui/dialogproperties.h"
#include "ui/proppanel.h"

namespace zvtest {

inline QDockWidget* PropertiesPane(CMainFrame& frame)
{
    return frame.PaneManager().FindPane(CMainFrame::ID_PANE_PROPERTIES);
}

inline ::testing::AssertionResult ShowsAcrossThePane(CMainFrame& frame, CPropPanel& panel, const std::string& picture)
{
    QDockWidget* dock = PropertiesPane(frame);
    QWidget* area = frame.PropertiesView().GetHost().GetWnd();
    if (!dock || !area)
        return ::testing::AssertionFailure() << "no Properties pane";
    frame.resizeDocks({dock}, {340}, Qt::Horizontal);
    CPropTaskPanel& tasks = panel.GetTaskPanel();
    for (int i = 0; i < tasks.GetGroupCount(); ++i)
        tasks.GetAt(i)->SetExpanded(TRUE);
    if (!PumpPosted())
        return ::testing::AssertionFailure() << "the window did not settle";
    const QRect pane = ScreenRectOf(dock);
    const QRect shown = ScreenRectOf(&tasks);
    const QRect place = ScreenRectOf(area);
    if (!tasks.isVisible())
        return ::testing::AssertionFailure() << "the task panel is hidden";
    if (!pane.contains(shown))
        return ::testing::AssertionFailure() << "task panel at " << shown.x() << "," << shown.y() << " "
                                             << shown.width() << "x" << shown.height() << ", outside the pane";
    if (shown.topLeft() != place.topLeft() || shown.width() != area->width())
        return ::testing::AssertionFailure() << "task panel at " << shown.x() << "," << shown.y() << " width "
                                             << shown.width() << ", the panel area at " << place.x() << ","
                                             << place.y() << " width " << area->width();
    if (::testing::AssertionResult inside = DrawnInside(&tasks, dock); !inside)
        return inside;
    if (::testing::AssertionResult drawn = IsDrawn(GrabImage(dock)); !drawn)
        return drawn;
    if (!GrabWidgetToPng(dock, ArtifactPath(picture + ".png")))
        return ::testing::AssertionFailure() << "the picture " << picture << " was not kept";
    KeepScreenshot(dock, CString::FromUtf8(picture));
    return ::testing::AssertionSuccess();
}

// The main frame with its Properties pane shown, and a simulated unit: a
// PtySimUnit whose Start(CSDevice&) links the device to it.
template <class Unit>
struct PanelInThePane : MainFrameTest {
    PanelInThePane() : MainFrameTest(CMainFrame::ID_PANE_PROPERTIES, QSize(1200, 1400)) {}
    void TearDown() override
    {
        unit.Stop();
        MainFrameTest::TearDown();
    }
    CDialogProperties& PaneHost() { return frame->PropertiesView().GetHost(); }
    QDockWidget* Pane() { return PropertiesPane(*frame); }

    // Links `d` to the unit and selects it as the Devices pane does; the
    // panel of `slot`, which must be the current one and of class P.
    template <class P>
    P* Select(CSDevice& d, CDialogProperties::Panel slot)
    {
        unit.Start(d);
        d.SetOwner(frame->DeviceOwner());
        frame->DeviceWindow().ShowObjectProperties(PANEL_DEVICE, &d);
        if (PaneHost().GetCurrentPanel() != slot)
            return nullptr;
        return dynamic_cast<P*>(PaneHost().GetPanelWnd(slot));
    }
    // The pane's "Read Device Settings" until `read` holds, then the device
    // selected again, as the frame does after the replies.
    bool ReadAndSelectAgain(CSDevice& d, const std::function<bool()>& read)
    {
        PaneHost().OnReadSettings();
        if (!unit.RunUntil(d, read))
            return false;
        frame->DeviceWindow().ShowObjectProperties(PANEL_DEVICE, &d);
        return PumpPosted();
    }

    Unit unit;
    ScriptedDeviceUi ui;
};

}  // namespace zvtest
