// The "Request" prompts, driven by ids; the firmware prompts with a stand-in unit.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QWidget>

#include "dialogs/guistepprompts.h"
#include "platform/files.h"
#include "platform/qt/cfiledialog.h"
#include "tests/support/qtpump.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/tempfolder.h"
#include "tests/support/widgetgrab.h"

namespace {

// Compared word for word with the message shown when Update FW is pressed while no file is held.
const CString kNoFile = u"Firmware File was not selected! Please select Main Firmware file.";

// The unit: what it holds and what the prompt asked of it.
class FakeUnit : public CFirmwareStepDevice {
public:
    // With type 37 the prompts ask for ZV-NX470ENC firmware while variant is 0, and for
    // ZV-NX470ENC-II when it is 1.
    int type = 37;
    int variant = 0;
    CString file, version, release;
    // Stays empty until SelectFirmwareFile is called, so an empty path after browsing means the
    // prompt turned the file down before the unit heard of it.
    CString selectedPath;
    // The flag starts at -1 so that a passed value can be told from no call at all.
    int downloads = 0, downloadFlag = -1;

    int GetDeviceType() const override { return type; }
    int GetHardwareVariant() const override { return variant; }
    CString GetFirmwareFile() const override { return file; }
    CString GetFirmwareVersion() const override { return version; }
    CString GetFirmwareRelease() const override { return release; }
    // Takes any path without opening the file and reports a fixed version and release. When the
    // prompt shows 2.4.1 after a choice, it must have read the unit again instead of parsing the
    // file name.
    void SelectFirmwareFile(const CString& path) override
    {
        selectedPath = path;
        file = path;
        version = u"2.4.1";
        release = u"2024-03-01";
    }
    // Finishes before it returns, so the prompt can show the new file and version within the same
    // click. The file it names is never created.
    void DownloadFirmwareDescriptor(int flag) override
    {
        ++downloads;
        downloadFlag = flag;
        file = u"/downloads/zv-nx470/ZV-NX470ENC_v2.5.0.zvf";
        version = u"2.5.0";
        release = u"2024-06-01";
    }
};

TEST(GuiStepPrompt, ShowsItsLinesAndTheButtonsOfItsBits)
{
    // The value 1 in the buttons shows Cancel and the value 2 shows Skip. Continue is visible in
    // each case, even with 0.
    struct Case {
        int buttons;
        bool cancel, skip;
    } cases[] = {{7, true, true}, {1, true, false}, {2, false, true}, {0, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buttons);
        CDialogGUIStep dlg;
        EXPECT_EQ(dlg.m_strCaption, u"Request");
        EXPECT_EQ(dlg.m_nButtons, 7);
        // An unset line holds a single space, not an empty string.
        EXPECT_EQ(dlg.m_strLine4, u" ");
        dlg.m_nButtons = c.buttons;
        dlg.m_strLine1 = u"Unit ZV-NX470ENC (Lobby TX)";
        dlg.m_strLine2 = u"Connect USB cable";
        dlg.m_strLine3 = u"to the unit and press Continue.";
        dlg.m_strLine4 = u"Fourth line";
        zvtest::ScriptedPrompts prompts;
        // Only queues the callback; it runs once DoModal has opened the dialog with this id, so it
        // has to be set up before that call.
        prompts.DriveDialog(IDD_GUI_STEP, [&](platform::ModalDialog& d) {
            EXPECT_EQ(d.GetDialogCaption(), u"Request");
            EXPECT_EQ(dlg.m_bInitialised, 1);
            EXPECT_TRUE(d.IsItemVisible(IDOK));
            EXPECT_EQ(d.IsItemVisible(IDC_STEP_CANCEL), c.cancel);
            EXPECT_EQ(d.IsItemVisible(IDC_STEP_SKIP), c.skip);
            EXPECT_EQ(d.GetItemText(IDOK), u"Continue");
            EXPECT_EQ(d.GetItemText(IDC_STEP_LINE1), u"Unit ZV-NX470ENC (Lobby TX)");
            EXPECT_EQ(d.GetItemText(IDC_STEP_LINE2), u"Connect USB cable");
            EXPECT_EQ(d.GetItemText(IDC_STEP_LINE3), u"to the unit and press Continue.");
            EXPECT_EQ(d.GetItemText(IDC_STEP_LINE4), u"Fourth line");
            QWidget* line3 = dlg.GetDlgItem(IDC_STEP_LINE3);
            QWidget* line4 = dlg.GetDlgItem(IDC_STEP_LINE4);
            EXPECT_GT(line4->y(), line3->y());
            QFont big = dlg.GetDlgItem(IDC_STEP_LINE2)->font();
            EXPECT_TRUE(big.bold());
            EXPECT_GT(big.pixelSize(), dlg.GetDlgItem(IDC_STEP_LINE1)->font().pixelSize());
            if (c.buttons == 7)
                zvtest::KeepScreenshot(&dlg, u"guistep");
            // Ends the dialog directly, because some cases have no visible Cancel button to click.
            d.EndDialog(IDCANCEL);
        });
        dlg.DoModal();
    }
}

TEST(GuiStepPrompt, WaysOutSetEndCodeAndResult)
{
    // Continue and Skip both end with IDOK, so a caller has to read m_nResult to tell them apart:
    // 0 for Continue, 1 for Skip. Cancel and the posted message leave the result as it was, here
    // at 5.
    struct Case {
        int click;  // 0: message 1267
        INT_PTR end;
        int result;
    } cases[] = {{IDOK, IDOK, 0}, {IDC_STEP_SKIP, IDOK, 1}, {IDC_STEP_CANCEL, IDCANCEL, 5}, {0, IDOK, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.click);
        CDialogGUIStep dlg;
        dlg.m_nResult = 5;  // shows what the way out left alone
        dlg.m_strOkCaption = u"Retry";
        dlg.m_strSkipCaption = u"Next Unit";
        zvtest::ScriptedPrompts prompts;
        prompts.DriveDialog(IDD_GUI_STEP, [&](platform::ModalDialog& d) {
            EXPECT_EQ(d.GetItemText(IDOK), u"Retry");
            EXPECT_EQ(d.GetItemText(IDC_STEP_SKIP), u"Next Unit");
            if (c.click) {
                EXPECT_TRUE(d.ClickItem(c.click));
            } else {
                // The message is posted, not sent, so nothing happens until events are pumped;
                // PumpUntil runs them until the prompt has ended.
                dlg.MessageHandle()->PostMessage(WM_STEP_PROMPT_END, 0, 0);
                ASSERT_TRUE(zvtest::PumpUntil([&] { return d.IsDialogEnded(); }));
            }
        });
        EXPECT_EQ(dlg.DoModal(), c.end);
        EXPECT_EQ(dlg.m_nResult, c.result);
    }
}

TEST(GuiStepPrompt, SetLineRefreshesTheShownPrompt)
{
    CDialogGUIStep dlg;
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_GUI_STEP, [&](platform::ModalDialog& d) {
        dlg.SetLine(2, u"Unit found");
        dlg.SetLine(4, u"Step 3 of 5");
        dlg.SetLine(9, u"ignored");
        EXPECT_EQ(d.GetItemText(IDC_STEP_LINE2), u"Unit found");
        EXPECT_EQ(d.GetItemText(IDC_STEP_LINE4), u"Step 3 of 5");
        EXPECT_EQ(d.GetItemText(IDC_STEP_LINE1), u" ");
        d.EndDialog(IDCANCEL);
    });
    dlg.DoModal();
}

TEST(FirmwarePrompt, UpdateNeedsAFileAndSkipIsAResult)
{
    FakeUnit unit;
    CDialogFWGUIStep dlg;
    dlg.m_pDevice = &unit;
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_FW_GUI_STEP, [&](platform::ModalDialog& d) {
        EXPECT_EQ(d.GetDialogCaption(), u"Request");
        EXPECT_EQ(d.GetItemText(IDOK), u"Update FW");
        EXPECT_EQ(d.GetItemText(IDC_STEP_FW_FILE), u"");
        EXPECT_TRUE(d.ClickItem(IDOK));
        // The message box has been answered by now, yet the prompt is still open, so the user can
        // go on to choose a file or skip.
        EXPECT_FALSE(d.IsDialogEnded());
        EXPECT_TRUE(d.ClickItem(IDC_STEP_SKIP));
    });
    // Queued before DoModal, this answers the message box that the click on Update FW raises
    // inside the callback.
    prompts.Answer(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nResult, 1);
    // Prompts are recorded in the order they open: entry 0 is the firmware prompt itself and entry
    // 1 the message.
    EXPECT_EQ(prompts.Prompts()[1].text, kNoFile);
    // The type also carries icon and other flags, so it is masked down to the kind of buttons
    // before comparing.
    EXPECT_EQ(prompts.Prompts()[1].type & MB_TYPEMASK, MB_OK);

    // A file held for the unit's model is shown from the start and may be updated at once.
    unit.file = u"/fw/ZV-NX470ENC_v2.3.0.zvf";
    unit.version = u"2.3.0";
    CDialogFWGUIStep held;
    held.m_pDevice = &unit;
    // Preset to the value for Skip, so that the 0 found afterwards shows that Update FW wrote it.
    held.m_nResult = 1;
    prompts.DriveDialog(IDD_FW_GUI_STEP, [&](platform::ModalDialog& d) {
        EXPECT_EQ(d.GetItemText(IDC_STEP_FW_FILE), u"/fw/ZV-NX470ENC_v2.3.0.zvf");
        EXPECT_EQ(d.GetItemText(IDC_STEP_FW_VERSION), u"2.3.0");
        EXPECT_FALSE(d.TypeItemText(IDC_STEP_FW_FILE, u"other"));  // read-only
        EXPECT_TRUE(d.ClickItem(IDOK));
    });
    EXPECT_EQ(held.DoModal(), IDOK);
    EXPECT_EQ(held.m_nResult, 0);
}

TEST(FirmwarePrompt, ChoosesAFileThatFitsTheUnit)
{
    zvtest::TempFolder folder;
    const CString wrong = folder.File(u"ZV-NX470DEC_v2.4.1.zvf");
    // A "-II" file is accepted for a unit of variant 0, because its name also begins with
    // ZV-NX470ENC. The reverse is refused, as the test of the second prompt shows.
    const CString right = folder.File(u"ZV-NX470ENC-II_v2.4.1.zvf");
    ASSERT_TRUE(platform::WriteWholeFile(wrong, "x"));
    ASSERT_TRUE(platform::WriteWholeFile(right, "x"));
    FakeUnit unit;
    CDialogFWGUIStep dlg;
    dlg.m_pDevice = &unit;
    zvtest::ScriptedPrompts prompts;
    // Queues the answer to the next file dialog. The path is captured by value, since the callback
    // runs only after this helper has returned.
    auto choose = [&](const CString& path) {
        prompts.DriveDialog(IDD_FILEDIALOG, [path](platform::ModalDialog& f) {
            EXPECT_EQ(f.GetDialogCaption(), u"Select ZV-NX470ENC Main Firmware");
            EXPECT_TRUE(f.TypeItemText(IDC_FILEDIALOG_NAME, path));
            EXPECT_TRUE(f.ClickItem(IDOK));
        });
    };
    prompts.DriveDialog(IDD_FW_GUI_STEP, [&](platform::ModalDialog& d) {
        // The file dialog's script and the message's answer must both be queued before the click,
        // which opens the one and then the other before it returns.
        choose(wrong);
        prompts.Answer(IDOK);
        EXPECT_TRUE(d.ClickItem(IDC_STEP_FW_BROWSE));
        EXPECT_TRUE(unit.selectedPath.IsEmpty());
        EXPECT_EQ(d.GetItemText(IDC_STEP_FW_FILE), u"");

        choose(right);
        EXPECT_TRUE(d.ClickItem(IDC_STEP_FW_BROWSE));
        EXPECT_EQ(unit.selectedPath, right);
        EXPECT_EQ(d.GetItemText(IDC_STEP_FW_FILE), right);
        EXPECT_EQ(d.GetItemText(IDC_STEP_FW_VERSION), u"2.4.1");
        EXPECT_TRUE(d.ClickItem(IDC_STEP_APPLY_ALL));
        zvtest::KeepScreenshot(&dlg, u"fwguistep");
        EXPECT_TRUE(d.ClickItem(IDOK));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nApplyForAll, 1);
    EXPECT_EQ(dlg.m_strFirmwareFile, right);
    // Entry 0 is the firmware prompt, entry 1 the first file dialog and entry 2 the message about
    // the wrong file.
    EXPECT_EQ(prompts.Prompts()[2].text, u"Wrong file selected! Please select ZV-NX470ENC Main Firmware file.");

    // Reopened, "Apply for All" starts cleared again.
    prompts.DriveDialog(IDD_FW_GUI_STEP, [&](platform::ModalDialog& d) {
        EXPECT_EQ(d.GetItemCheck(IDC_STEP_APPLY_ALL), BST_UNCHECKED);
        EXPECT_TRUE(d.ClickItem(IDC_STEP_CANCEL));
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Reopening clears the 1 left by the first run, even when the prompt is then cancelled, so a
    // caller must read the value before showing the prompt again.
    EXPECT_EQ(dlg.m_nApplyForAll, 0);
}

TEST(FirmwarePrompt, WebDownloadsForTheUnitAndWithoutOneDoesNothing)
{
    FakeUnit unit;
    CDialogFWGUIStep dlg;
    dlg.m_pDevice = &unit;
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_FW_GUI_STEP, [&](platform::ModalDialog& d) {
        EXPECT_TRUE(d.ClickItem(IDC_STEP_FW_WEB));
        EXPECT_EQ(unit.downloads, 1);
        EXPECT_EQ(unit.downloadFlag, 1);
        EXPECT_EQ(d.GetItemText(IDC_STEP_FW_FILE), u"/downloads/zv-nx470/ZV-NX470ENC_v2.5.0.zvf");
        EXPECT_EQ(d.GetItemText(IDC_STEP_FW_VERSION), u"2.5.0");
        d.EndDialog(IDCANCEL);
    });
    dlg.DoModal();

    zvtest::TempFolder folder;
    const CString file = folder.File(u"ZV-NX470ENC_v1.zvf");
    ASSERT_TRUE(platform::WriteWholeFile(file, "x"));
    // No unit is set here. Web still accepts the click but has nothing to ask, and Browse falls
    // back to the ZV-NX470ENC name in its caption.
    CDialogFWGUIStep alone;
    prompts.DriveDialog(IDD_FW_GUI_STEP, [&](platform::ModalDialog& d) {
        EXPECT_TRUE(d.ClickItem(IDC_STEP_FW_WEB));
        prompts.DriveDialog(IDD_FILEDIALOG, [&](platform::ModalDialog& f) {
            EXPECT_EQ(f.GetDialogCaption(), u"Select ZV-NX470ENC Main Firmware");
            EXPECT_TRUE(f.TypeItemText(IDC_FILEDIALOG_NAME, file));
            EXPECT_TRUE(f.ClickItem(IDOK));
        });
        EXPECT_TRUE(d.ClickItem(IDC_STEP_FW_BROWSE));  // the name fits, nothing is loaded
        // The shown file comes from the unit, so without one the field stays empty even after a
        // fitting choice.
        EXPECT_EQ(d.GetItemText(IDC_STEP_FW_FILE), u"");
        d.EndDialog(IDCANCEL);
    });
    alone.DoModal();
}

TEST(FirmwarePrompt2, TakesTheVariantAndTheReleaseAndSkipUpdateCancels)
{
    zvtest::TempFolder folder;
    const CString plain = folder.File(u"ZV-NX470ENC_v2.zvf");
    const CString second = folder.File(u"ZV-NX470ENC-II_v2.zvf");
    ASSERT_TRUE(platform::WriteWholeFile(plain, "x"));
    ASSERT_TRUE(platform::WriteWholeFile(second, "x"));
    FakeUnit unit;
    // Variant 1 adds "-II" to the model name that the caption, the name check and the message use.
    unit.variant = 1;
    // This name does not fit the unit, yet it is shown on opening: the name check applies to files
    // chosen by browsing, not to the one already held.
    unit.file = u"/fw/old.zvf";
    unit.release = u"2020-01-01";
    CDialogFWGUIStep2 dlg;
    dlg.m_pDevice = &unit;
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_FW_GUI_STEP2, [&](platform::ModalDialog& d) {
        // The second prompt has no Skip item; its Cancel button carries that wording instead.
        // Skipping therefore ends with IDCANCEL and result 0, where the first prompt gives IDOK
        // and 1.
        EXPECT_FALSE(d.HasItem(IDC_STEP_SKIP));
        EXPECT_EQ(d.GetItemText(IDC_STEP_CANCEL), u"Skip Update");
        EXPECT_EQ(d.GetItemText(IDC_STEP_FW_FILE), u"/fw/old.zvf");
        EXPECT_EQ(d.GetItemText(IDC_STEP_FW_RELEASE), u"");  // the release is not taken at the start
        auto choose = [&](const CString& path) {
            prompts.DriveDialog(IDD_FILEDIALOG, [path](platform::ModalDialog& f) {
                EXPECT_EQ(f.GetDialogCaption(), u"Select ZV-NX470ENC-II Main Firmware");
                EXPECT_TRUE(f.TypeItemText(IDC_FILEDIALOG_NAME, path));
                EXPECT_TRUE(f.ClickItem(IDOK));
            });
        };
        choose(plain);
        prompts.Answer(IDOK);
        EXPECT_TRUE(d.ClickItem(IDC_STEP_FW_BROWSE));  // a plain file for a "-II" unit
        EXPECT_TRUE(unit.selectedPath.IsEmpty());
        choose(second);
        EXPECT_TRUE(d.ClickItem(IDC_STEP_FW_BROWSE));
        EXPECT_EQ(unit.selectedPath, second);
        // Filled only by the choice: this is the fixed release that FakeUnit reports after
        // SelectFirmwareFile, replacing the 2020 one that was not shown.
        EXPECT_EQ(d.GetItemText(IDC_STEP_FW_RELEASE), u"2024-03-01");
        zvtest::KeepScreenshot(&dlg, u"fwguistep2");
        EXPECT_TRUE(d.ClickItem(IDC_STEP_CANCEL));
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_nResult, 0);
    EXPECT_EQ(prompts.Prompts()[2].text, u"Wrong file selected! Please select ZV-NX470ENC-II Main Firmware file.");
}

}  // namespace
