// The firmware loading dialogs driven by ids: the multi-device dialog with a
// stand-in frame whose units report and finish when the test says so, and the
// single-device dialog as the frame shows it on WM_BOOTLOADER_STARTED.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>

#include <thread>

#include "dialogs/dialogmcloading.h"
#include "dialogs/dialogmultiloading.h"
#include "dialogs/scanprogressdlg.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/qt/cfiledialog.h"
#include "tests/support/qtpump.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/tempfolder.h"
#include "tests/support/widgetgrab.h"
#include "tests/support/firmwareloadfakes.h"
#include "platform/qt/picturectrl.h"

namespace {

using loadfakes::FakeLoadingOwner;
using loadfakes::SetRecord;

// The event goes straight to the widget and has been handled when the call returns, so callers can
// check the result at once. No release follows, because the press alone is what these tests rely
// on. sendEvent does not take ownership, so the event can live on the stack.
void PressKey(QWidget* w, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

// The point is in the widget's own coordinates and is mapped to the screen for the global
// position. For lists and headers the widget must be the viewport, since that is where item views
// take their mouse events.
void Click(QWidget* w, QPoint at, bool twice = false)
{
    const QPointF p(at), g(w->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, p, g, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // On a release the button that caused the event is the left one, but the set of buttons still
    // held is empty.
    QMouseEvent release(QEvent::MouseButtonRelease, p, g, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
    // Qt reports a double click as press, release, double click, release, so the second press is
    // replaced by the double-click event and the same release is sent again.
    if (twice) {
        QMouseEvent dbl(QEvent::MouseButtonDblClick, p, g, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &dbl);
        QApplication::sendEvent(w, &release);
    }
}

// A missing bar gives -1, which cannot be mistaken for an expected value from 0 to 100.
int BarValue(const platform::qt::CDialog& dlg, int id)
{
    auto* bar = dlg.GetDlgItemAs<QProgressBar>(id);
    return bar ? bar->value() : -1;
}

// The row's background as drawn, away from its text.
QColor RowColour(CCheckListCtrl* list, int row)
{
    // Grabbing the viewport paints it, so the colour is the one really drawn and not just one
    // stored in an item. The item rectangle is in viewport coordinates too, so it can be used on
    // the image directly.
    const QImage shot = list->viewport()->grab().toImage();
    const QRect cell = list->visualItemRect(list->item(row, 3));
    return shot.pixelColor(cell.right() - 4, cell.center().y());
}

// True needs both the control and a loaded picture, so this tells an empty picture control from a
// working one, which VisiblePicture alone does not show.
bool ShowsPicture(const platform::qt::CDialog& dlg, int id)
{
    auto* picture = dlg.GetDlgItemAs<CPictureCtrl>(id);
    return picture && picture->HasPicture();
}

// Three encoders and two decoders of the scan, files for their groups.
class MultiLoadingDialogTest : public ::testing::Test {
protected:
    // Units are added in the order in which the rows and the run are expected: three encoders,
    // then two decoders. The fifth argument is the shown ID, where -1 appears as "BL". Records are
    // found by the pair of the first two arguments, so both decoders share the record {38, 0} and
    // four records serve five units.
    MultiLoadingDialogTest()
    {
        frame.AddUnit(37, 0, u"192.168.1.21", u"Lobby TX", 1, u"1.0.3");
        frame.AddUnit(37, 1, u"192.168.1.22", u"Stage TX", -1, u"1.0.3");
        frame.AddUnit(41, 0, u"192.168.1.23", u"Hall TX", 3, u"0.9.8");
        frame.AddUnit(38, 0, u"192.168.1.31", u"Screen 1", 1, u"1.0.1");
        frame.AddUnit(38, 0, u"192.168.1.32", u"Screen 2", 2, u"1.0.1");
        SetRecord(frame.table[{37, 0}], "2.0.7", u"/fw/ZV-NX470ENC.zvf");
        SetRecord(frame.table[{37, 1}], "2.0.7", u"/fw/ZV-NX470ENC-II.zvf");
        SetRecord(frame.table[{41, 0}], "1.1.0", u"/fw/ZV-NX370ENC.zvf");
        SetRecord(frame.table[{38, 0}], "2.0.5", u"/fw/ZV-NX470DEC.zvf");
        dlg.SetOwner(frame.Roles());
    }
    // The edit box, choose button and download button of a slot must be enabled or disabled
    // together. The edit box gives the result, and a button that disagrees fails the test without
    // stopping it.
    bool SlotEnabled(platform::ModalDialog& d, int slot)
    {
        const ModelSlotInfo& m = ModelSlotTable[slot];
        const bool e = d.IsItemEnabled(m.editId);
        EXPECT_EQ(d.IsItemEnabled(m.chooseId), e);
        EXPECT_EQ(d.IsItemEnabled(m.downloadId), e);
        return e;
    }

    // Members are destroyed in reverse order, so the dialog goes before the frame whose roles it
    // was given. Keep the frame declared first.
    FakeLoadingOwner frame;
    CDialogMultiLoading dlg;
    zvtest::ScriptedPrompts prompts;
    zvtest::TempFolder shots;
};

TEST_F(MultiLoadingDialogTest, OpensWithEveryUnitTickedAndTheListsUnderTheirLabels)
{
    // The handler is only registered here. It runs once DoModal below has opened the dialog, and
    // DoModal returns after the handler has ended it. An ASSERT that fails inside leaves the
    // handler, not the test.
    prompts.DriveDialog(IDD_MULTI_LOADING, [&](platform::ModalDialog& d) {
        EXPECT_EQ(d.GetDialogCaption(), u"Multi-Device Firmware Loading");
        EXPECT_FALSE(dlg.windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_EQ(d.GetItemText(2944), u"NX470ENC-II firmware file:");
        EXPECT_EQ(d.GetItemText(2913), u"NX470/NX370/NX5700 Decoders:");
        EXPECT_EQ(d.GetItemText(2916), u"/fw/ZV-NX470ENC.zvf");
        EXPECT_EQ(d.GetItemText(2921), u"v.2.0.7");
        // This box belongs to the slot of the NX5700 encoder. The fixture has no such unit and no
        // record for it, so the box starts empty.
        EXPECT_EQ(d.GetItemText(2936), u"");
        EXPECT_EQ(d.GetItemText(3004), u"...");
        EXPECT_EQ(d.GetItemText(2962), u"W");

        CCheckListCtrl* enc = dlg.GetList(LOAD_LIST_ENCODERS);
        CCheckListCtrl* dec = dlg.GetList(LOAD_LIST_DECODERS);
        EXPECT_EQ(enc->GetDlgCtrlID(), IDC_ENCODER_LIST);
        EXPECT_EQ(dec->GetDlgCtrlID(), IDC_DECODER_LIST);
        ASSERT_EQ(enc->columnCount(), LOAD_LIST_COLUMNS);
        const char16_t* headings[] = {u"", u"ID", u"Device IP", u"Device Name", u"Main FW", u"Type"};
        const int widths[] = {30, 38, 120, 148, 72, 52};
        for (int c = 0; c < LOAD_LIST_COLUMNS; ++c) {
            EXPECT_EQ(enc->horizontalHeaderItem(c)->text().toStdU16String(), headings[c]);
            EXPECT_EQ(enc->columnWidth(c), widths[c]);
        }
        ASSERT_EQ(enc->GetItemCount(), 3);
        ASSERT_EQ(dec->GetItemCount(), 2);
        EXPECT_EQ(enc->GetItemText(1, 1), u"BL");
        EXPECT_EQ(enc->GetItemText(1, 2), u"192.168.1.22");
        EXPECT_EQ(enc->GetItemText(1, 3), u"Stage TX");
        EXPECT_EQ(enc->GetItemText(1, 4), u"1.0.3");
        // The type text depends on both numbers of the pair: {37, 1} is shown as 470-II, while
        // {41, 0} is shown as 370.
        EXPECT_EQ(enc->GetItemText(1, 5), u"470-II");
        EXPECT_EQ(enc->GetItemText(2, 5), u"370");
        for (int r = 0; r < 3; ++r)
            EXPECT_TRUE(enc->GetItemChecked(r));
        EXPECT_TRUE(enc->HeadCtrl()->IsChecked());

        // Each list under its label: 1.5 label heights down, as wide, 0.84 of its width
        // high, but ending above the progress bar.
        const QRect bar = dlg.GetDlgItem(IDC_MULTI_BAR)->geometry();
        for (int list : {LOAD_LIST_ENCODERS, LOAD_LIST_DECODERS}) {
            const QRect label = dlg.GetDlgItem(list == 0 ? IDC_ENCODER_LIST_LABEL : IDC_DECODER_LIST_LABEL)->geometry();
            const QRect g = dlg.GetList(list)->geometry();
            EXPECT_EQ(g.left(), label.left());
            // The cast drops the fraction, so a label 15 high puts the list 22 below the label's
            // top and not 23. The test must round in the same way as the dialog to match exactly.
            EXPECT_EQ(g.top(), label.top() + static_cast<int>(1.5 * label.height()));
            EXPECT_EQ(g.width(), label.width());
            // This is an upper bound and not an equality because the progress bar may cut the list
            // short. The check for more than 300 below catches a list that was cut down to almost
            // nothing.
            EXPECT_LE(g.height(), static_cast<int>(0.84 * label.width()));
            EXPECT_LT(g.bottom(), bar.top());
            EXPECT_GT(g.height(), 300);
        }

        // The four enabled slots match the four groups that have a ticked unit. Slot 1 serves both
        // decoders and slot 4 the NX370 encoder; slots without a unit stay disabled.
        for (int s = 0; s < MODEL_SLOT_COUNT; ++s)
            EXPECT_EQ(SlotEnabled(d, s), s == 0 || s == 1 || s == 2 || s == 4) << "slot " << s;
        EXPECT_TRUE(d.IsItemEnabled(IDC_MULTI_START));
        EXPECT_TRUE(d.IsItemEnabled(IDC_MULTI_CANCEL));
        EXPECT_FALSE(d.IsItemEnabled(IDC_MULTI_EXIT_RESCAN));
        EXPECT_FALSE(d.IsItemEnabled(IDC_MULTI_CANCEL_REMAINING));
        // Zero means that none of the status pictures is shown before a run.
        EXPECT_EQ(dlg.VisiblePicture(), 0);
        EXPECT_EQ(BarValue(dlg, IDC_MULTI_BAR), 0);
        EXPECT_EQ(RowColour(enc, 0), QColor(255, 255, 255));
        EXPECT_TRUE(d.ClickItem(IDC_MULTI_CANCEL));
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

// WM_SIZE places the lists again under their labels: after a change of the
// window's size and of the labels (as a larger dialog font makes) each list
// follows its label and still ends above the progress bar.
TEST_F(MultiLoadingDialogTest, ResizingTheWindowPlacesTheListsUnderTheirLabelsAgain)
{
    prompts.DriveDialog(IDD_MULTI_LOADING, [&](platform::ModalDialog& d) {
        const QSize before = dlg.size();
        QWidget* labels[2] = {dlg.GetDlgItem(IDC_ENCODER_LIST_LABEL), dlg.GetDlgItem(IDC_DECODER_LIST_LABEL)};
        QWidget* bar = dlg.GetDlgItem(IDC_MULTI_BAR);
        // Position and both sizes change by different amounts, so a list that follows just some of
        // them fails one of the checks below.
        for (QWidget* label : labels)
            label->setGeometry(label->x() + 10, label->y() - 20, label->width() + 40, label->height() + 4);
        // The bar goes down by the same 60 that the window gains in height, which keeps room for
        // the lists between their labels and the bar.
        bar->move(bar->x(), bar->y() + 60);
        // The resize has to come after the labels and the bar have moved, because it is what makes
        // the dialog place the lists again from their new geometry.
        dlg.setFixedSize(before.width() + 80, before.height() + 60);
        ASSERT_TRUE(zvtest::PumpUntil([&] { return dlg.size() != before; }));
        for (int list : {LOAD_LIST_ENCODERS, LOAD_LIST_DECODERS}) {
            const QRect label = labels[list]->geometry();
            const QRect g = dlg.GetList(list)->geometry();
            EXPECT_EQ(g.topLeft(), QPoint(label.left(), label.top() + static_cast<int>(1.5 * label.height())));
            EXPECT_EQ(g.width(), label.width());
            EXPECT_LT(g.bottom(), bar->geometry().top());
        }
        EXPECT_TRUE(d.ClickItem(IDC_MULTI_CANCEL));
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(MultiLoadingDialogTest, RunLoadsTheTickedUnitsColoursTheRowsAndEndsWithTheSummary)
{
    prompts.DriveDialog(IDD_MULTI_LOADING, [&](platform::ModalDialog& d) {
        CCheckListCtrl* enc = dlg.GetList(LOAD_LIST_ENCODERS);
        CCheckListCtrl* dec = dlg.GetList(LOAD_LIST_DECODERS);
        // This was the one unit of its group, so slot 4 goes off with it. The header box also
        // loses its tick, since it stands for all rows being ticked.
        enc->item(2, 0)->setCheckState(Qt::Unchecked);  // the user leaves out the NX370 unit
        EXPECT_FALSE(SlotEnabled(d, 4));
        EXPECT_FALSE(enc->HeadCtrl()->IsChecked());

        EXPECT_TRUE(d.ClickItem(IDC_MULTI_START));
        // The frame is asked to clear its selection when the run starts. The count of 2 further
        // down shows that it is asked once more when the run ends.
        EXPECT_EQ(frame.selectNone, 1);
        EXPECT_FALSE(d.IsItemEnabled(IDC_MULTI_START));
        EXPECT_FALSE(d.IsItemEnabled(IDC_MULTI_CANCEL));
        EXPECT_FALSE(d.IsItemEnabled(IDC_MULTI_EXIT_RESCAN));
        EXPECT_TRUE(d.IsItemEnabled(IDC_MULTI_CANCEL_REMAINING));
        EXPECT_EQ(dlg.VisiblePicture(), IDC_PICTURE_BUSY);
        EXPECT_TRUE(ShowsPicture(dlg, IDC_PICTURE_BUSY));
        EXPECT_EQ(d.GetItemText(IDC_MULTI_DEVICE_IP), u"Device IP Address : 192.168.1.21");
        EXPECT_EQ(d.GetItemText(IDC_MULTI_STATUS), u"Bootloader Starting...");
        frame.loader.target->SetStatusText(u"Download Page [  7] from [ 20]");
        frame.loader.target->SetProgress(35);
        EXPECT_EQ(BarValue(dlg, IDC_MULTI_BAR), 35);
        EXPECT_EQ(d.GetItemText(IDC_MULTI_STATUS), u"Download Page [  7] from [ 20]");
        EXPECT_EQ(RowColour(enc, 0), QColor(0x5C, 0x5C, 0xFF));  // light blue while loading

        // Esc and Enter do not close the dialog under a loading unit.
        PressKey(&dlg, Qt::Key_Escape);
        PressKey(&dlg, Qt::Key_Return);
        EXPECT_FALSE(d.IsDialogEnded());

        // Finish ends the current unit and the run moves on to the next one before the call
        // returns. The row's firmware column changes from 1.0.3 to the 2.0.7 of its record.
        frame.loader.Finish(true);
        EXPECT_EQ(enc->GetItemText(0, 4), u"2.0.7");
        // The second unit fails at 62 percent. That number is kept for the row and comes back in
        // the result text after the double click below.
        frame.loader.Finish(false, 62);
        EXPECT_EQ(RowColour(enc, 0), QColor(0x5C, 0xFF, 0x5C));  // loaded: light green
        EXPECT_EQ(RowColour(enc, 1), QColor(0xFF, 0x5C, 0x5C));  // failed: light red
        // The unticked row keeps its white background, and the run has passed over it from encoder
        // row 1 to decoder row 0, which is now the loading one.
        EXPECT_EQ(RowColour(enc, 2), QColor(255, 255, 255));
        EXPECT_EQ(RowColour(dec, 0), QColor(0x5C, 0x5C, 0xFF));
        frame.loader.target->SetProgress(50);
        frame.loader.target->SetStatusText(u"Download Page [ 10] from [ 20]");
        zvtest::KeepScreenshot(&dlg, u"multiloading-running");
        const CString png = shots.File(u"multiloading-running.png");
        ASSERT_TRUE(zvtest::GrabWidgetToPng(&dlg, png));
        // Equal sizes show that the whole dialog was drawn into the file.
        EXPECT_EQ(QImage(QString::fromStdString(png.ToUtf8())).size(), dlg.size());

        // These two calls finish both decoders. With the encoder that loaded and the one that
        // failed, the four started units give 3 successes and 1 failure.
        frame.loader.Finish(true);
        frame.loader.Finish(true);
        EXPECT_EQ(d.GetItemText(IDC_MULTI_STATUS), u"Firmware loading finished: 3 Devices successfully, 1 failed.");
        EXPECT_EQ(BarValue(dlg, IDC_MULTI_BAR), 100);
        // One failed unit among successful ones still ends with the success picture; the failure
        // shows in the summary text and in the red row.
        EXPECT_EQ(dlg.VisiblePicture(), IDC_PICTURE_SUCCESS);
        EXPECT_TRUE(ShowsPicture(dlg, IDC_PICTURE_SUCCESS));
        // After a run, Start and "Exit and Re-Scan" are available, while Cancel stays disabled.
        // The way out is now the one that makes DoModal return IDOK.
        EXPECT_TRUE(d.IsItemEnabled(IDC_MULTI_START));
        EXPECT_TRUE(d.IsItemEnabled(IDC_MULTI_EXIT_RESCAN));
        EXPECT_FALSE(d.IsItemEnabled(IDC_MULTI_CANCEL));
        EXPECT_FALSE(d.IsItemEnabled(IDC_MULTI_CANCEL_REMAINING));
        EXPECT_EQ(frame.selectNone, 2);
        EXPECT_EQ(dec->GetItemText(1, 4), u"2.0.5");
        zvtest::KeepScreenshot(&dlg, u"multiloading-finished");

        // A double click on a finished row shows its result.
        Click(enc->viewport(), enc->visualItemRect(enc->item(1, 3)).center(), true);
        EXPECT_EQ(d.GetItemText(IDC_MULTI_DEVICE_IP), u"Device: IP Address: 192.168.1.22,  Name: Stage TX");
        EXPECT_EQ(d.GetItemText(IDC_MULTI_STATUS), u"Result: Download Failed : Not Finished. Stop on 62%.");

        PressKey(&dlg, Qt::Key_Return);  // no default button: Enter is "Exit and Re-Scan"
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(frame.loader.Count("start"), 4);
}

TEST_F(MultiLoadingDialogTest, HeaderBoxClearsEveryRowAndStartThenFindsNoUnit)
{
    prompts.DriveDialog(IDD_MULTI_LOADING, [&](platform::ModalDialog& d) {
        for (int list : {LOAD_LIST_ENCODERS, LOAD_LIST_DECODERS}) {
            CCheckListCtrl* l = dlg.GetList(list);
            // The header begins ticked, so one click clears its list. Both lists have to be
            // cleared before all slots are off.
            Click(l->HeadCtrl()->viewport(), l->HeadCtrl()->CheckBoxRect().center());
            for (int r = 0; r < l->GetItemCount(); ++r)
                EXPECT_FALSE(l->GetItemChecked(r));
            EXPECT_FALSE(l->HeadCtrl()->IsChecked());
        }
        for (int s = 0; s < MODEL_SLOT_COUNT; ++s)
            EXPECT_FALSE(SlotEnabled(d, s)) << "slot " << s;

        // Ticking one row enables its group again.
        dlg.GetList(LOAD_LIST_DECODERS)->item(1, 0)->setCheckState(Qt::Checked);
        EXPECT_TRUE(SlotEnabled(d, 1));
        dlg.GetList(LOAD_LIST_DECODERS)->item(1, 0)->setCheckState(Qt::Unchecked);
        EXPECT_FALSE(SlotEnabled(d, 1));

        // The answer has to be waiting before the click, because Start opens a message box and
        // does not return until it is closed. Start stays enabled afterwards, which shows that no
        // run began.
        prompts.Answer(IDOK);
        EXPECT_TRUE(d.ClickItem(IDC_MULTI_START));
        EXPECT_TRUE(d.IsItemEnabled(IDC_MULTI_START));
        EXPECT_FALSE(d.IsItemEnabled(IDC_MULTI_CANCEL_REMAINING));

        CCheckListCtrl* enc = dlg.GetList(LOAD_LIST_ENCODERS);
        // With the header unticked, the same click now ticks all rows of its list, and row 2
        // brings back slot 4.
        Click(enc->HeadCtrl()->viewport(), enc->HeadCtrl()->CheckBoxRect().center());
        EXPECT_TRUE(enc->GetItemChecked(2));
        EXPECT_TRUE(SlotEnabled(d, 4));
        PressKey(&dlg, Qt::Key_Escape);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // The dialog under test is itself recorded as the first prompt, so the message box is at index
    // 1.
    ASSERT_EQ(prompts.Prompts().size(), 2u);
    EXPECT_EQ(prompts.Prompts()[1].text, u"There are no selected Devices for Firmware Loading.");
    EXPECT_EQ(frame.loader.Count("start"), 0);
}

TEST_F(MultiLoadingDialogTest, CancelRemainingUnticksWhatFollowsAndTheRunEndsAfterTheCurrentUnit)
{
    prompts.DriveDialog(IDD_MULTI_LOADING, [&](platform::ModalDialog& d) {
        // Enter on the focused "Start Load" presses it rather than ending the dialog.
        QWidget* start = dlg.GetDlgItem(IDC_MULTI_START);
        // The key goes to the button and not to the dialog. Sent to the dialog, Enter takes
        // another path, as the end of the run test above shows.
        start->setFocus();
        PressKey(start, Qt::Key_Return);
        ASSERT_TRUE(dlg.Run().IsRunning());
        EXPECT_FALSE(d.IsDialogEnded());
        EXPECT_TRUE(d.ClickItem(IDC_MULTI_CANCEL_REMAINING));
        CCheckListCtrl* enc = dlg.GetList(LOAD_LIST_ENCODERS);
        CCheckListCtrl* dec = dlg.GetList(LOAD_LIST_DECODERS);
        // The unit that is already loading keeps its tick, while the rows after it in both lists
        // lose theirs. The run therefore ends as soon as this unit finishes, and its summary
        // counts 1 device.
        EXPECT_TRUE(enc->GetItemChecked(0));
        EXPECT_FALSE(enc->GetItemChecked(1));
        EXPECT_FALSE(enc->GetItemChecked(2));
        EXPECT_FALSE(dec->GetItemChecked(0));
        EXPECT_FALSE(dec->GetItemChecked(1));
        EXPECT_FALSE(SlotEnabled(d, 1));
        frame.loader.Finish(true);
        EXPECT_EQ(d.GetItemText(IDC_MULTI_STATUS), u"Firmware of all 1 selected Devices successfully loaded.");
        EXPECT_TRUE(d.ClickItem(IDC_MULTI_EXIT_RESCAN));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

TEST_F(MultiLoadingDialogTest, SlotButtonsChooseAFileThroughTheFileDialogAndDownload)
{
    zvtest::TempFolder folder;
    const CString good = folder.File(u"ZV-NX5700ENC_v3.zvf");
    const CString bad = folder.File(u"zv-nx5700enc.zvf");
    // Both files have the same content, so the name is what decides: the one with the upper-case
    // model name and a suffix is accepted, the lower-case one is refused.
    ASSERT_TRUE(platform::WriteWholeFile(good, "x"));
    ASSERT_TRUE(platform::WriteWholeFile(bad, "x"));
    // The extra unit must be added before the dialog opens, because its presence is what enables
    // slot 6.
    frame.AddUnit(39, 0, u"192.168.1.24");
    SetRecord(frame.downloads[{40, 1}], "4.4.1", CString());

    prompts.DriveDialog(IDD_MULTI_LOADING, [&](platform::ModalDialog& d) {
        EXPECT_TRUE(SlotEnabled(d, 6));
        // Handlers can be nested: this one waits for the file dialog that the choose button opens,
        // while the outer handler is still running. The queued OK after it closes the message
        // about the wrong file.
        prompts.DriveDialog(IDD_FILEDIALOG, [&](platform::ModalDialog& f) {
            EXPECT_EQ(f.GetDialogCaption(), u"Select ZV-NX5700ENC Main Firmware");
            EXPECT_TRUE(f.TypeItemText(IDC_FILEDIALOG_NAME, bad));
            EXPECT_TRUE(f.ClickItem(IDOK));
        });
        prompts.Answer(IDOK);
        EXPECT_TRUE(d.ClickItem(2939));
        // The refused file is stopped in the dialog and does not reach the frame.
        EXPECT_TRUE(frame.calls.empty());

        prompts.DriveDialog(IDD_FILEDIALOG, [&](platform::ModalDialog& f) {
            EXPECT_TRUE(f.TypeItemText(IDC_FILEDIALOG_NAME, good));
            EXPECT_TRUE(f.ClickItem(IDOK));
        });
        EXPECT_TRUE(d.ClickItem(2939));
        EXPECT_EQ(d.GetItemText(2936), good);
        EXPECT_EQ(d.GetItemText(2941), u"v.2.1.4");
        // The file, version and release are shown on the slot before any load.
        const QString summary = "File: " + QString::fromStdString(good.ToUtf8()) + "\nVersion: 2.1.4\nRelease: 2024.11.05";
        EXPECT_EQ(dlg.GetDlgItem(2941)->toolTip(), summary);
        EXPECT_EQ(dlg.GetDlgItem(2936)->toolTip(), summary);

        // Cancelling the file dialog keeps the file that was chosen before, and the frame is not
        // asked to load again.
        prompts.DriveDialog(IDD_FILEDIALOG, [&](platform::ModalDialog& f) { EXPECT_TRUE(f.ClickItem(IDCANCEL)); });
        EXPECT_TRUE(d.ClickItem(2939));
        EXPECT_EQ(d.GetItemText(2936), good);

        // "W" of the NX5700DEC-II slot (disabled without such a unit, so called directly).
        EXPECT_FALSE(d.ClickItem(2962));
        dlg.Run().OnDownloadSlotDescriptor(9);
        EXPECT_EQ(d.GetItemText(2957), u"http://.../ZVNX5700DEC-II.zvf");
        EXPECT_EQ(d.GetItemText(2960), u"v.4.4.1");
        // No override cursor may be left once the download has returned, or the whole application
        // would keep it.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(d.ClickItem(IDC_MULTI_CANCEL));
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Index 0 is the dialog itself and 1 the first file dialog, so the message about the wrong
    // file is at 2.
    EXPECT_EQ(prompts.Prompts().at(2).text, u"Wrong file selected! Please select ZV-NX5700ENC Main Firmware file.");
    // Three visits to the file dialog give a single load call, since one file was refused and one
    // choice cancelled.
    EXPECT_EQ(frame.calls, (std::vector<std::string>{"load 39 " + good.ToUtf8() + " 0", "download 40 1 1"}));
}

TEST_F(MultiLoadingDialogTest, StepDoneFromAWorkerAndClosingMidRunDetachTheUnit)
{
    prompts.DriveDialog(IDD_MULTI_LOADING, [&](platform::ModalDialog& d) {
        EXPECT_TRUE(d.ClickItem(IDC_MULTI_START));
        // The thread takes its own copy of the message handle, so it does not touch the dialog
        // object. Posting just queues the message; it is handled on this thread while PumpUntil
        // runs the event loop.
        auto target = dlg.MessageHandle();
        std::thread worker([target] { target->PostMessage(platform::WM_STEP_DONE, 0, 0); });
        worker.join();
        ASSERT_TRUE(zvtest::PumpUntil([&] { return d.IsItemEnabled(IDC_MULTI_EXIT_RESCAN); }));
        // The step ended without the unit having finished successfully, so the failure picture is
        // expected.
        EXPECT_EQ(dlg.VisiblePicture(), IDC_PICTURE_FAILURE);
        // The frame closes the dialog under the loading unit.
        d.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Closing must detach the loader from the unit: the unit started first is reset as the last
    // call, nothing is left loading, and the run no longer counts as running.
    EXPECT_EQ(frame.loader.loading, nullptr);
    EXPECT_EQ(frame.loader.calls.back(), "reset 192.168.1.21");
    EXPECT_FALSE(dlg.Run().IsRunning());
}

// An owner is optional. Without one the lists are empty, and Start stays enabled after the click
// because no run begins.
TEST(MultiLoadingDialog, WithoutOwnerItOpensEmptyAndStartsNothing)
{
    CDialogMultiLoading dlg;
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_MULTI_LOADING, [&](platform::ModalDialog& d) {
        EXPECT_EQ(dlg.GetList(LOAD_LIST_ENCODERS)->GetItemCount(), 0);
        EXPECT_TRUE(d.ClickItem(IDC_MULTI_START));
        EXPECT_TRUE(d.IsItemEnabled(IDC_MULTI_START));
        PressKey(&dlg, Qt::Key_Escape);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

// Counts the save requests so that the test can check that the dialog passes them on to its owner.
class RecordingLog : public CSingleLoadingOwner {
public:
    void SaveLogToFile() override { ++saved; }
    int saved = 0;
};

// Runs the dialog once for each result, from the texts set before it is shown to the picture
// chosen at the end. A restarting unit ends with no picture, written as 0.
TEST(SingleLoadingDialog, ShowsTheUnitAndItsReportsAndEndsWithTheResult)
{
    struct Case {
        int result;
        int picture;
    } cases[] = {{UNIT_RESULT_LOADED, IDC_PICTURE_SUCCESS}, {UNIT_RESULT_FAILED, IDC_PICTURE_FAILURE},
                 {UNIT_RESULT_RESTARTING, 0}};
    for (const Case& c : cases) {
        // Created with new because RunSingleLoadingDialog deletes the dialog when it is done. The
        // plain pointers must not be used after that call; the QPointer turns null by itself and
        // proves the deletion.
        auto* dlg = new CDialogMCLoading;
        EXPECT_EQ(dlg->m_strDevice, u"192.168.0.239");
        EXPECT_EQ(dlg->m_strStatus, u"Starting...");
        QPointer<CDialogMCLoading> alive(dlg);
        CSingleLoadingTarget* target = dlg;
        // The device and initial status texts may be set before the dialog exists on screen and
        // are kept until it opens. The checks on opening find them there, with the bar still at 0.
        target->SetDeviceText(u"ZV-NX470ENC (Lobby TX) IP Address: 192.168.1.21");
        target->SetInitialStatusText(u"Bootloader Starting...");
        target->SetProgress(60);          // before it is shown: dropped
        target->SetStatusText(u"lost");  // likewise
        zvtest::ScriptedPrompts prompts;
        prompts.DriveDialog(IDD_MC_LOADING, [&](platform::ModalDialog& d) {
            EXPECT_EQ(d.GetDialogCaption(), u"Firmware Loading");
            EXPECT_EQ(d.GetItemText(IDC_MC_DEVICE), u"ZV-NX470ENC (Lobby TX) IP Address: 192.168.1.21");
            EXPECT_FALSE(d.IsItemEnabled(IDC_MC_DEVICE));
            EXPECT_EQ(d.GetItemText(IDC_MC_STATUS), u"Bootloader Starting...");
            EXPECT_EQ(BarValue(*dlg, IDC_MC_BAR), 0);
            EXPECT_EQ(dlg->VisiblePicture(), IDC_PICTURE_BUSY);
            EXPECT_TRUE(ShowsPicture(*dlg, IDC_PICTURE_BUSY));
            EXPECT_FALSE(d.IsItemEnabled(IDC_MC_OK));
            EXPECT_FALSE(d.IsItemVisible(IDC_MC_SAVESTATUS));
            // The OK button is disabled while the unit loads, so the click is refused and the
            // dialog stays open for the reports below.
            EXPECT_FALSE(d.ClickItem(IDC_MC_OK));

            target->SetProgress(45);
            target->SetStatusText(u"Download Page [  9] from [ 20]");
            EXPECT_EQ(BarValue(*dlg, IDC_MC_BAR), 45);
            EXPECT_EQ(d.GetItemText(IDC_MC_STATUS), u"Download Page [  9] from [ 20]");
            if (c.result == UNIT_RESULT_LOADED)
                zvtest::KeepScreenshot(dlg, u"mcloading-running");
            // The result has to be set before OnLoadingFinished, which picks the closing picture
            // from it.
            target->SetUnitResult(c.result);
            target->OnLoadingFinished();
            EXPECT_EQ(dlg->VisiblePicture(), c.picture);
            EXPECT_FALSE(d.IsItemVisible(IDC_PICTURE_BUSY));
            EXPECT_TRUE(d.IsItemEnabled(IDC_MC_OK));
            EXPECT_FALSE(d.IsItemVisible(IDC_MC_SAVESTATUS));
            EXPECT_TRUE(d.ClickItem(IDC_MC_OK));
        });
        EXPECT_TRUE(RunSingleLoadingDialog(target));
        EXPECT_TRUE(alive.isNull()) << "the frame's run deletes the dialog";
        EXPECT_EQ(prompts.Prompts().at(0).result, IDOK);
    }
}

TEST(SingleLoadingDialog, LoadingCodeClosesItAndStepDoneFinishesIt)
{
    RecordingLog log;
    CDialogMCLoading dlg;
    dlg.m_pOwner = &log;
    // Finishing a dialog that is not on screen has no effect, and the later DoModal still opens
    // and runs as usual.
    dlg.OnLoadingFinished();  // not shown yet: nothing
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_MC_LOADING, [&](platform::ModalDialog& d) {
        // The message that follows carries no result, so the outcome must already be in the dialog
        // when it is handled.
        dlg.m_nResult = UNIT_RESULT_LOADED;
        auto target = dlg.MessageHandle();
        std::thread worker([target] { target->PostMessage(platform::WM_STEP_DONE, 0, 0); });
        worker.join();
        ASSERT_TRUE(zvtest::PumpUntil([&] { return d.IsItemEnabled(IDC_MC_OK); }));
        EXPECT_EQ(dlg.VisiblePicture(), IDC_PICTURE_SUCCESS);
        dlg.OnSaveStatus();
        // The close call ends the modal loop with IDOK, the same result as the OK button gives.
        dlg.OnCloseButton();
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(log.saved, 1);

    // The same object can be shown a second time. Here Esc closes it with IDCANCEL, unlike the
    // multi-device dialog during a run.
    prompts.DriveDialog(IDD_MC_LOADING, [&](platform::ModalDialog&) { PressKey(&dlg, Qt::Key_Escape); });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST(SingleLoadingDialog, RunOfSomethingElseDoesNothing)
{
    // A valid target of another type. The run accepts just the real dialog, so it returns false
    // here and for null, and it must not delete this object, which lives on the stack.
    struct Other : CSingleLoadingTarget {
        void SetProgress(int) override {}
        void SetStatusText(const CString&) override {}
        void SetUnitResult(int) override {}
        int GetUnitResult() const override { return 0; }
        void SetDeviceText(const CString&) override {}
        void SetInitialStatusText(const CString&) override {}
        void OnLoadingFinished() override {}
        void OnCloseButton() override {}
    } other;
    EXPECT_FALSE(RunSingleLoadingDialog(&other));
    EXPECT_FALSE(RunSingleLoadingDialog(nullptr));
}

}  // namespace
