// Group icons of the settings panels' task panel: the panels' icon at the left
// of each caption, standing out above the caption bar, with the caption text
// to its right; groups without an icon keep the plain bar.
#include <gtest/gtest.h>

#include <QDir>
#include <QWidget>

#include <string>

#include "tests/support/qtpump.h"
#include "tests/support/widgetgrab.h"
#include "ui/proptaskpanel.h"
#include "ui/taskpanelicons.h"

using platform::qt::ColorrefFromColor;
using platform::qt::CXTPTaskPanelGroup;
using platform::qt::TaskPanelTheme;

TEST(TaskPanelGroupIcons, CaptionsShowTheIconLeftOfTheirTextAtTwoWidths)
{
    for (int width : {260, 420}) {
        SCOPED_TRACE(width);
        QWidget parent;
        CPropTaskPanel panel;
        ASSERT_TRUE(panel.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, QRect(0, 0, width, 300), &parent, 0));
        panel.SetTheme(6);
        CXTPTaskPanelGroup* info = panel.AddGroup(0);
        info->SetIconIndex(TASK_PANEL_GROUP_ICON);
        info->SetCaption(u"ZV-PY2x8G Information");
        info->SetExpandable(FALSE);
        info->AddTextItem(u"Device Name (English chars only):");
        CXTPTaskPanelGroup* network = panel.AddGroup(0);
        network->SetIconIndex(TASK_PANEL_GROUP_ICON);
        network->SetCaption(u"Network Settings");
        network->AddTextItem(u"IP Address:");
        CXTPTaskPanelGroup* plain = panel.AddGroup(0);
        plain->SetCaption(u"No Icon");
        plain->AddTextItem(u"Port:");
        LoadTaskPanelIcons(panel);
        ASSERT_FALSE(panel.GetImage(TASK_PANEL_GROUP_ICON).isNull());
        parent.resize(width, 300);
        parent.show();
        ASSERT_TRUE(zvtest::PumpUntil([&] { return panel.isVisible() && plain->GetCaptionBar()->height() > 0; }));
        ASSERT_TRUE(zvtest::PumpUntil([&] { return info->GetCaptionBar()->height() == 32; }));

        const QImage shot = panel.grab().toImage();
        const auto& colors = TaskPanelTheme(6);
        for (CXTPTaskPanelGroup* g : {info, network}) {
            SCOPED_TRACE(g->GetCaption().ToUtf8());
            auto* cap = g->GetCaptionBar();
            const QRect icon = cap->IconRect();
            const QRect bar = cap->BarRect();
            const QRect text = cap->TextRect();
            EXPECT_EQ(icon, QRect(4, 0, 32, 32));
            EXPECT_EQ(bar.bottom(), cap->height() - 1) << "the icon's bottom is the bar's bottom";
            EXPECT_EQ(icon.bottom(), bar.bottom());
            EXPECT_LT(bar.top(), icon.center().y()) << "the bar crosses the icon";
            EXPECT_GT(text.left(), icon.right());
            EXPECT_LE(text.right(), cap->width());
            EXPECT_GT(text.width(), 100) << "room for the caption at the panels' width";

            const QPoint origin = cap->mapTo(&panel, QPoint(0, 0));
            // Something of the icon is drawn: a pixel in its box that is neither bar nor panel.
            int drawn = 0;
            for (int y = icon.top(); y <= icon.bottom(); ++y)
                for (int x = icon.left(); x <= icon.right(); ++x) {
                    const COLORREF c = ColorrefFromColor(shot.pixelColor(origin + QPoint(x, y)));
                    drawn += c != colors.normal.captionBack && c != colors.panelBack;
                }
            EXPECT_GT(drawn, 32 * 32 / 4);
            // Above the bar, right of the icon, the panel shows; the bar keeps its colour to its right end.
            EXPECT_EQ(ColorrefFromColor(shot.pixelColor(origin + QPoint(cap->width() - 30, 1))), colors.panelBack);
            EXPECT_EQ(ColorrefFromColor(shot.pixelColor(origin + QPoint(cap->width() - 30, bar.top() + 2))),
                      colors.normal.captionBack);
        }
        // A group without an icon: the plain bar, its caption from the left edge.
        EXPECT_EQ(plain->GetCaptionBar()->height(), 25);
        EXPECT_TRUE(plain->GetCaptionBar()->IconRect().isNull());
        EXPECT_EQ(plain->GetCaptionBar()->TextRect().left(), 8);
        // Groups stay one below the other.
        EXPECT_LT(info->geometry().bottom(), network->geometry().top());
        EXPECT_LT(network->geometry().bottom(), plain->geometry().top());

        QDir().mkpath(QStringLiteral(ZV_BINARY_DIR "/artifacts"));
        const std::string name = "taskpanel-icons-" + std::to_string(width);
        EXPECT_TRUE(zvtest::GrabWidgetToPng(&panel, CString::FromUtf8(ZV_BINARY_DIR "/artifacts/" + name + ".png")));
        zvtest::KeepScreenshot(&panel, CString::FromUtf8(name));
    }
}
