/*
 * Drives the About dialog through one scripted modal run: the callback checks caption, texts,
 * default button and a saved picture, then clicks OK, which ends DoModal, and the recorded prompt
 * is checked afterwards.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPushButton>

#include "dialogs/aboutdlg.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/tempfolder.h"
#include "tests/support/widgetgrab.h"

namespace {

TEST(AboutBox, ShowsTitleNoticesAndClosesWithOk)
{
    CAboutDlg dlg;
    zvtest::TempFolder shots;
    CString png = shots.File(u"about.png");
    zvtest::ScriptedPrompts prompts;
    // The script is handed over before DoModal, since DoModal does not return until the callback
    // has clicked OK.
    prompts.DriveDialog(IDD_ABOUTBOX, [&](platform::ModalDialog& d) {
        EXPECT_EQ(d.GetDialogCaption(), u"About ZVMS Pro");
        EXPECT_EQ(d.GetItemText(IDC_ABOUT_TITLE), u"ZVMS Pro v.1.3.05");
        CString rights = d.GetItemText(IDC_ABOUT_RIGHTS), marks = d.GetItemText(IDC_ABOUT_TRADEMARKS);
        EXPECT_NE(rights.Find(u"the manufacturer"), -1);
        EXPECT_NE(marks.Find(u"trademark"), -1);
        EXPECT_EQ(d.GetItemText(IDOK), u"OK");
        EXPECT_TRUE(dlg.GetDlgItemAs<QPushButton>(IDOK)->isDefault());
        EXPECT_TRUE(zvtest::GrabWidgetToPng(&dlg, png));
        zvtest::KeepScreenshot(&dlg, u"about");
        EXPECT_TRUE(d.ClickItem(IDOK));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    ASSERT_EQ(prompts.Prompts().size(), 1u);
    EXPECT_TRUE(prompts.Prompts()[0].isDialog);
    EXPECT_EQ(prompts.Prompts()[0].dialogId, 100u);
    EXPECT_EQ(prompts.Prompts()[0].caption, u"About ZVMS Pro");
    // QImage is null for a missing or unreadable file, so this proves the grab wrote a real
    // picture.
    EXPECT_FALSE(QImage(QString::fromStdString(png.ToUtf8())).isNull());
}

}  // namespace
