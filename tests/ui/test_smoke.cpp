/*
 * Grabs a never-shown 64 by 32 widget, checking that off-screen painting yields a picture.
 */
#include <gtest/gtest.h>

#include <QWidget>

TEST(UiSmoke, WidgetGrabs)
{
    QWidget w;
    w.resize(64, 32);
    EXPECT_FALSE(w.grab().isNull());
}
