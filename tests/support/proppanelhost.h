// A panel host for tests of the settings panels: records every pane-button
// call, answers the theme, and gives the panels a window to live in.
#pragma once

#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/qtpump.h"
#include "tests/support/widgetgrab.h"
#include "ui/proppanel.h"

namespace zvtest {

class RecordingPanelHost : public CPropPanelHost {
public:
    RecordingPanelHost() { m_window.resize(300, 500); }

    bool HasMainFrame() const override { return hasFrame; }
    void SetPropertiesButtonState(int index, int state) override
    {
        calls.emplace_back(index, state);
        if (index >= 0 && index < 4)
            states[index] = state;
    }
    int GetTaskPanelTheme() const override { return theme; }
    QWidget* GetHostWindow() const override { return const_cast<QWidget*>(&m_window); }

    QWidget* Window() { return &m_window; }
    int State(int index) const { return states[index]; }

    bool hasFrame = true;
    int theme = 2;
    int states[4] = {0, 0, 0, 0};
    std::vector<std::pair<int, int>> calls;

private:
    QWidget m_window;
};

// The panel at `size` in the host's window, shown with every group open;
// returns the task panel's whole content, grown to its full size (what a
// picture of every field takes), or none when the panel has none.
inline QWidget* ShowEveryGroup(CPropPanel& panel, RecordingPanelHost& host, QSize size = QSize(300, 700))
{
    host.Window()->resize(size);
    panel.resize(size);
    panel.RecalcLayout();
    CPropTaskPanel& tasks = panel.GetTaskPanel();
    for (int i = 0; i < tasks.GetGroupCount(); ++i)
        tasks.GetAt(i)->SetExpanded(TRUE);
    host.Window()->show();
    PumpPosted();
    QWidget* content = tasks.widget();
    if (content)
        content->adjustSize();
    return content;
}

// Every group of the task panel open and its whole content as a picture,
// kept as <build>/artifacts/<name>.png (and in $ZV_SCREENSHOT_DIR): the task
// panel lies inside `pane`, where the user sees it, and the picture is not
// blank.
inline void CheckPanelPicture(CPropTaskPanel& tasks, QWidget* pane, const std::string& name)
{
    for (int i = 0; i < tasks.GetGroupCount(); ++i)
        tasks.GetAt(i)->SetExpanded(TRUE);
    ASSERT_TRUE(PumpPosted());
    QWidget* content = tasks.widget();
    ASSERT_NE(content, nullptr);
    content->adjustSize();
    EXPECT_TRUE(DrawnInside(&tasks, pane));
    EXPECT_TRUE(IsDrawn(GrabImage(content)));
    EXPECT_TRUE(GrabWidgetToPng(content, ArtifactPath(name + ".png")));
    KeepScreenshot(content, CString::FromUtf8(name));
}

}  // namespace zvtest
