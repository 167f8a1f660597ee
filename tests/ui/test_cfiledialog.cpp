// The file dialog: its checks on the OK button, driven through the modal hook.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>

#include <algorithm>
#include <sstream>
#include <string>

#include "platform/files.h"
#include "platform/qt/cfiledialog.h"
#include "tests/support/qtpump.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/tempfolder.h"

namespace {

using platform::qt::CFileDialog;

TEST(FileDialog, OpenRefusesAMissingFileAndTakesAnExistingOne)
{
    zvtest::TempFolder folder;
    const CString present = folder.File(u"unit.js");
    ASSERT_TRUE(platform::WriteWholeFile(present, "{}"));
    // The filter alternates a caption and its pattern, divided by '|', and ends with "||".
    CFileDialog dlg(TRUE, CString(), CString(), OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST, u"Scan file (*.js)|*.js||");
    dlg.SetInitialDir(folder.Path());
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_FILEDIALOG, [&](platform::ModalDialog& f) {
        EXPECT_EQ(f.GetDialogCaption(), u"Open");
        EXPECT_TRUE(f.TypeItemText(IDC_FILEDIALOG_NAME, u"missing.js"));
        EXPECT_TRUE(f.ClickItem(IDOK));
        // The refusal leaves the dialog open, so another name can be typed in the same run. Both
        // bare names are looked up in the initial folder.
        EXPECT_FALSE(f.IsDialogEnded());
        EXPECT_TRUE(f.TypeItemText(IDC_FILEDIALOG_NAME, u"unit.js"));
        EXPECT_EQ(f.GetItemText(IDC_FILEDIALOG_NAME), u"unit.js");
        EXPECT_TRUE(f.ClickItem(IDOK));
    });
    // Answers the message box that the missing file raises in the middle of the dialog's run, so
    // it has to be queued before DoModal.
    prompts.Answer(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.GetPathName(), present);
    EXPECT_EQ(dlg.GetFileName(), u"unit.js");
    // The file dialog is entry 0 although it ends last; the box raised within it is entry 1.
    ASSERT_EQ(prompts.Prompts().size(), 2u);
    EXPECT_NE(prompts.Prompts()[1].text.Find(u"File not found."), -1);
}

TEST(FileDialog, SaveAddsTheDefaultExtensionOnlyToANameWithout)
{
    zvtest::TempFolder folder;
    // "report" has no extension and gets the default one, while "report.log" keeps its own despite
    // the *.txt filter.
    for (const auto& [typed, expected] : {std::pair{u"report", u"report.txt"}, std::pair{u"report.log", u"report.log"}}) {
        // The default extension is given with its dot here and must not produce "report..txt"; the
        // folder test below passes it without.
        CFileDialog dlg(FALSE, u".txt", CString(), OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST, u"Text (*.txt)|*.txt||");
        dlg.SetTitle(u"Save Report");
        zvtest::ScriptedPrompts prompts;
        // The structured binding is copied into a variable of the lambda's own, since not every
        // compiler lets a lambda capture one directly.
        prompts.DriveDialog(IDD_FILEDIALOG, [&, typed = typed](platform::ModalDialog& f) {
            EXPECT_EQ(f.GetDialogCaption(), u"Save Report");
            EXPECT_TRUE(f.TypeItemText(IDC_FILEDIALOG_NAME, folder.File(typed)));
            EXPECT_TRUE(f.ClickItem(IDOK));
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.GetPathName(), folder.File(expected));
    }
}

TEST(FileDialog, CancelAndAFolderNameGiveNoPath)
{
    zvtest::TempFolder folder;
    ASSERT_TRUE(platform::CreateFolders(folder.File(u"sub")));
    CFileDialog dlg(FALSE, u"txt");
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_FILEDIALOG, [&](platform::ModalDialog& f) {
        EXPECT_TRUE(f.TypeItemText(IDC_FILEDIALOG_NAME, folder.File(u"sub")));
        EXPECT_TRUE(f.ClickItem(IDOK));  // a folder is opened, not chosen
        EXPECT_FALSE(f.IsDialogEnded());
        EXPECT_TRUE(f.ClickItem(IDCANCEL));
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(dlg.GetPathName().IsEmpty());
    // Only the file dialog itself is recorded: naming a folder raises no message box.
    EXPECT_EQ(prompts.Prompts().size(), 1u);
}

}  // namespace

namespace {

// The list of files in detail: every column's caption and what its rows hold
// fit their column, and the columns fit the list's width.
std::string WhatOfTheDetailsIsCut(const QTreeView& view)
{
    // Collects one remark for each thing that does not fit, so an empty result means that the
    // whole list is readable.
    std::ostringstream s;
    const QHeaderView& header = *view.header();
    // QTreeView narrows sizeHintForColumn to protected, while the base class has it public, so the
    // call has to go through a base reference.
    const QAbstractItemView& rows = view;
    int right = 0;
    for (int c = 0; c < header.count(); ++c) {
        if (header.isSectionHidden(c))
            continue;
        const QString caption = view.model()->headerData(c, Qt::Horizontal).toString();
        const int size = header.sectionSize(c);
        if (header.sectionSizeHint(c) > size)
            s << "caption \"" << caption.toStdString() << "\" needs " << header.sectionSizeHint(c)
              << " px, has " << size << "; ";
        if (rows.sizeHintForColumn(c) > size)
            s << "rows of \"" << caption.toStdString() << "\" need " << rows.sizeHintForColumn(c) << " px, have " << size
              << "; ";
        // The furthest right edge of the visible columns. The maximum is needed because columns
        // may be shown in another order than their indexes; one at x 200 that is 80 wide ends at
        // 280.
        right = std::max(right, header.sectionViewportPosition(c) + size);
    }
    if (right > view.viewport()->width())
        s << "the columns end at x " << right << " in a list " << view.viewport()->width() << " wide";
    return s.str();
}

}  // namespace

TEST(FileDialog, TheDetailListShowsEveryColumnWhole)
{
    zvtest::TempFolder folder;
    // A name of 23 characters makes the first column prove that it is wide enough.
    ASSERT_TRUE(platform::WriteWholeFile(folder.File(u"Scan_192.168.001.010.js"), "{}"));
    CFileDialog dlg(TRUE, CString(), CString(), OFN_FILEMUSTEXIST, u"Scan file (*.js)|*.js||");
    dlg.SetInitialDir(folder.Path());
    zvtest::ScriptedPrompts prompts;
    // Starts out as a failure text, so a script that finds no dialog, no list or no rows cannot
    // pass by accident.
    std::string cut = "not shown";
    prompts.DriveDialog(IDD_FILEDIALOG, [&](platform::ModalDialog& f) {
        QFileDialog* shown = nullptr;
        // The script's interface gives no access to the widget, so the visible QFileDialog is
        // looked up among the top-level windows.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible())
                shown = d;
        if (shown) {
            shown->setViewMode(QFileDialog::Detail);
            auto* view = shown->findChild<QTreeView*>(QStringLiteral("treeView"));
            // "treeView" is the name Qt gives the detail list in its own file dialog. The file
            // model fills in later, so at least one row has to arrive before measuring; an empty
            // list would fit any width.
            if (view && zvtest::PumpUntil([&] { return view->model()->rowCount(view->rootIndex()) > 0; }))
                cut = WhatOfTheDetailsIsCut(*view);
        }
        f.ClickItem(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(cut, "");
}
