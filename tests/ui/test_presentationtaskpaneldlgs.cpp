// The presentation-switcher and wall-plate sub-dialogs: the layout each
// switcher model gets, their lists, and what each choice or click hands to
// which panel.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/subdialogrecorder.h"
#include "ui/presentationtaskpaneldlgs.h"

using O = TaskPanelOwner;
using V = std::vector<std::string>;
using IO = CPresentationIOTaskPanelDlg;
using IOUSB = CPresentationIOUSBTaskPanelDlg;
using QMB = CQMBSTxIOTaskPanelDlg;
using VUSB = CPresentationVUSBTaskPanelDlg;
using VA = CPresentationVATaskPanelDlg;

namespace {

// Stands in for whichever panel a sub-dialog reports to: it implements every owner interface, and
// each handler adds one entry to the shared log. The entry starts with the name given to the
// constructor, so a panel named "P" that receives OnAutoSenseModeSelected(2) logs "P:AutoSense 2".
// As each instance could take any of the calls, an entry under the wrong name means that the
// dialog picked the wrong panel.
struct PPanel : zvtest::RecordingOwner,
                CPresentationSwitchingOwner,
                COutputOnOwner,
                CPresentationScalerOwner,
                CWallPlateOwner,
                CVideoAudioApplyOwner {
    using RecordingOwner::RecordingOwner;
    void OnAutoSenseModeSelected(int v) override { Log("AutoSense", v); }
    void OnAudioOutputSourceSelected(int v) override { Log("AudioSource", v); }
    void OnHdbtInputControlSelected(int v) override { Log("HdbtControl", v); }
    void OnInputLongRangeClicked(int v) override { Log("InLongRange", v); }
    void OnOutputLongRangeClicked(int v) override { Log("OutLongRange", v); }
    void OnOutputOnClicked(int v) override { Log("OutputOn", v); }
    void OnVgaEdidSelected(int v) override { Log("VgaEdid", v); }
    void OnOutputResolutionSelected(int v) override { Log("Resolution", v); }
    void OnAspectRatioSelected(int v) override { Log("Aspect", v); }
    void OnPictureModeSelected(int v) override { Log("Picture", v); }
    void OnAutoSwitchModeSelected(int v) override { Log("AutoSwitch", v); }
    void OnDebugModeClicked(int v) override { Log("Debug", v); }
    void OnInputSelected(int v) override { Log("Input", v); }
    void OnInput1EdidSelected(int v) override { Log("Edid1", v); }
    void OnInput2EdidSelected(int v) override { Log("Edid2", v); }
    // The two apply handlers carry no value, so their entries are the bare name, as in
    // "USB:ApplyVideo". They are kept apart because the same button calls a different one on each
    // panel.
    void OnApplyVideoSettings() override { Log("ApplyVideo"); }
    void OnApplyVideoAudio() override { Log("ApplyVideoAudio"); }
};

// What rows 1..10 of the I/O sub-dialog show: "label|status", or "-" when hidden.
std::vector<std::string> Rows(const IO& dlg)
{
    std::vector<std::string> rows;
    for (size_t i = 0; i < IO::RowLabels().size(); ++i) {
        const int label = IO::RowLabels()[i];
        // Status items are numbered in a row from IDC_STATUS_FIRST, while label ids are looked up
        // in RowLabels(). The index ties the two together.
        const int status = IO::IDC_STATUS_FIRST + int(i);
        // A label and its status must be shown or hidden together. A mismatch yields a text that
        // no expected row contains, so the comparison fails and names the reason.
        rows.push_back(dlg.IsItemVisible(label) != dlg.IsItemVisible(status) ? "label and status differ"
                       : dlg.IsItemVisible(label)
                           ? dlg.GetDlgItemText(label).ToUtf8() + "|" + dlg.GetDlgItemText(status).ToUtf8()
                           : "-");
    }
    return rows;
}

}  // namespace

TEST(PresentationSubDialogs, EachModelShowsExactlyItsOwnRowsAndOptions)
{
    // Declared before the dialog so that it is destroyed after it: the dialog's parent window must
    // outlive the dialog.
    zvtest::SubDialogHost host;
    IO dlg;
    ASSERT_TRUE(dlg.Create(IO::IDD, &host.parent));
    EXPECT_EQ(dlg.ItemGetCount(IO::IDC_AUTO_SENSE), 0) << "the lists are empty before SetModel";
    // All ten rows are visible here, the divider too, so any "-" found later is the work of
    // SetModel.
    const V tmpl = {"Input 1:|HDBT 1, Linked", "Input 2:|HDMI 1, NoLink", "Input 3:|HDMI 2, NoLink",
                    "Input 4:|HDMI 3, NoLink", "Input 5:|NA", "Input 6:|NA", "Input 7:|NA", "Divider|empty",
                    "Output 1:|01, Off, NoLink", "Output 2:|01, Off, NoLink"};
    EXPECT_EQ(Rows(dlg), tmpl) << "the template's own rows until a model is set";
    const V none(10, "-");
    // Code 21 has no port rows of its own: it shows none of the template's.
    dlg.SetModel(21);
    EXPECT_EQ(Rows(dlg), none);
    // The code is kept even though it lays out no rows.
    EXPECT_EQ(dlg.GetModel(), 21);
    // Any other code lays the rows out again.
    dlg.SetModel(18);
    // Only checks that rows come back after the blank layout; the table below checks their exact
    // text, for code 18 as well.
    EXPECT_NE(Rows(dlg), none);

    // The flags stand for items checked by id in the loop: audio for 2935 and 2936, hdbt for 2937
    // and 2938, rangeLabel for 2940, rangeIn for 1080 and rangeOut for 1081. The label can show
    // with just one of the boxes: code 17 has the output box but not the input box.
    struct Case {
        int model;
        bool audio, hdbt, rangeLabel, rangeIn, rangeOut;
        V rows;
    };
    // The order matters, since one dialog goes through all the cases and each layout must clear
    // what the previous one left. Positions in rows are fixed: code 17 has inputs in rows 1 and 2,
    // a hidden gap in row 3 and outputs in rows 4 and 5.
    const Case cases[] = {
        {17, true, false, true, false, true,
         {"Input 1:|HDMI 1", "Input 2:|HDMI 2", "-", "Output 1:|HDMI", "Output 2:|HDBT", "-", "-", "-", "-", "-"}},
        // After code 17: every row that code 23 does not list is hidden.
        {23, false, false, false, false, false,
         {"Input 1:|HDMI 1", "Input 2:|HDMI 2", "Input 3:|HDMI 3", "Input 4:|HDMI 4", "-", "Output 1:|HDMI", "-", "-",
          "-", "-"}},
        // Code 21 after another shows none of that one's rows.
        {21, false, false, false, false, false, none},
        {18, false, true, false, false, false,
         {"Input 1:|HDBT 1", "Input 2:|HDMI 1", "Input 3:|HDMI 2", "Input 4:|HDMI 3", "-", "Output 1:|HDMI",
          "Output 2:|HDBT", "-", "-", "-"}},
        {20, true, true, true, true, true,
         {"Input 1:|HDBT 1", "Input 2:|HDMI 1", "Input 3:|HDMI 2", "Input 4:|Display Port", "Input 5:|USB-C", "-",
          "Output 1:|HDMI", "Output 2:|HDBT", "-", "-"}},
        {22, false, false, false, false, false,
         {"Input 1:|HDMI 1", "Input 2:|HDMI 2", "-", "Output 1:|HDMI", "-", "-", "-", "-", "-", "-"}},
        {26, false, false, true, false, true,
         {"Input 1:|HDMI", "Input 2:|VGA", "Input 3:|Display Port", "-", "Output 1:|HDBT", "-", "-", "-", "-", "-"}},
        {27, false, false, true, false, true,
         {"Input 1:|HDMI 1", "Input 2:|HDMI 2", "Input 3:|USB-C", "Input 4:|Display Port", "-", "Output 1:|HDBT", "-",
          "-", "-", "-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        dlg.SetModel(c.model);
        EXPECT_EQ(Rows(dlg), c.rows);
        EXPECT_EQ(dlg.IsItemVisible(2935), c.audio);
        EXPECT_EQ(dlg.IsItemVisible(2936), c.audio);
        EXPECT_EQ(dlg.IsItemVisible(2937), c.hdbt);
        EXPECT_EQ(dlg.IsItemVisible(2938), c.hdbt);
        EXPECT_EQ(dlg.IsItemVisible(2940), c.rangeLabel);
        EXPECT_EQ(dlg.IsItemVisible(1080), c.rangeIn);
        EXPECT_EQ(dlg.IsItemVisible(1081), c.rangeOut);
        // Refilled, not doubled, and nothing selected.
        EXPECT_EQ(dlg.ItemGetCount(IO::IDC_AUTO_SENSE), 3);
        EXPECT_EQ(dlg.ItemGetText(IO::IDC_AUTO_SENSE, 2), u"Forced ON");
        // The lists are filled for every model, even where they are hidden: code 23 shows no audio
        // items, yet this list still holds 3.
        EXPECT_EQ(dlg.ItemGetCount(IO::IDC_AUDIO_SOURCE), 3);
        EXPECT_EQ(dlg.ItemGetText(IO::IDC_AUDIO_SOURCE, 1), u"HDBT Out(ARC)");
        EXPECT_EQ(dlg.ItemGetCount(IO::IDC_HDBT_CONTROL), 2);
        EXPECT_EQ(dlg.ItemGetCurSel(IO::IDC_AUTO_SENSE), -1);
    }
    // The dialog still has the layout of code 27, the last case; the new text replaces the one
    // that SetModel wrote.
    dlg.SetStatusText(3, u"HDMI 3, Link= On");
    EXPECT_EQ(dlg.GetDlgItemText(2951), u"HDMI 3, Link= On");
}

TEST(PresentationSubDialogs, ScalerModelsAndTheWallPlateGetTheirLayouts)
{
    zvtest::SubDialogHost host;
    IOUSB usb;
    ASSERT_TRUE(usb.Create(IOUSB::IDD, &host.parent));
    usb.SetModel(24);
    // For code 24 all of these are hidden. 2930 and 2950 are the label and status of the row left
    // blank between the input and "Output 1:".
    for (int id : {2935, 2936, 2937, 2942, 2939, 2940, 2941, 2943, 2930, 2950})
        EXPECT_FALSE(usb.IsItemVisible(id)) << id;
    EXPECT_EQ(usb.GetDlgItemText(2949), u"Display Port");
    EXPECT_EQ(usb.GetDlgItemText(2931), u"Output 1:");
    EXPECT_EQ(usb.GetDlgItemText(2951), u"HDBT");
    // Going from 24 to 25 on the same dialog proves that the items hidden above are shown again;
    // 2950 stays hidden for both codes.
    usb.SetModel(25);
    for (int id : {2935, 2936, 2937, 2942, 2939, 2940, 2941, 2943})
        EXPECT_TRUE(usb.IsItemVisible(id)) << id;
    EXPECT_FALSE(usb.IsItemVisible(2950));
    EXPECT_EQ(usb.GetDlgItemText(2949), u"VGA");
    EXPECT_EQ(usb.ItemGetCount(IOUSB::IDC_OUTPUT_RESOLUTION), 9);
    EXPECT_EQ(usb.ItemGetText(IOUSB::IDC_VGA_EDID, 3), u"1280x720@60");

    QMB qmb;
    ASSERT_TRUE(qmb.Create(QMB::IDD, &host.parent));
    qmb.SetModel(46);
    // Set twice on purpose: a list that was added to instead of refilled would hold 26 items, not
    // 13.
    qmb.SetModel(46);
    EXPECT_EQ(qmb.ItemGetCount(QMB::IDC_HDMI_EDID), 13);
    EXPECT_EQ(qmb.ItemGetText(QMB::IDC_USBC_EDID, 0), u"Copy from Output");
    EXPECT_EQ(qmb.ItemGetText(QMB::IDC_USBC_EDID, 12), u"4K@60 18G DTS/DOLBY ->1080p Down");
    EXPECT_EQ(qmb.GetDlgItemText(2948), u"HDMI");
    EXPECT_EQ(qmb.GetDlgItemText(2950), u"VIZoVO");

    VA va;
    ASSERT_TRUE(va.Create(VA::IDD, &host.parent));
    const V cameras = {"Disable", "1 Camera", "2 Cameras", "3 Cameras", "4 Cameras", "5 Cameras", "6 Cameras",
                       "7 Cameras"};
    V shown;
    // Read before any SetModel call, so the list is filled on creation. The item index equals the
    // number of cameras: 0 is "Disable", 3 is "3 Cameras".
    for (int i = 0; i < va.ItemGetCount(VA::IDC_CAMERA); ++i)
        shown.push_back(va.ItemGetText(VA::IDC_CAMERA, i).ToUtf8());
    EXPECT_EQ(shown, cameras);
    EXPECT_EQ(va.ItemGetCurSel(VA::IDC_CAMERA), 0);
    EXPECT_EQ(va.GetDlgItemText(VA::IDC_AMP), u"ZV-AMP350 Control");
    const std::vector<int> optional = {1339, 1337, 1338, 2936, 2962};
    // The code that hides all five comes first, so that code 19 has to bring them back; code 22
    // then hides 1339 but keeps 2962.
    va.SetModel(26);
    for (int id : optional)
        EXPECT_FALSE(va.IsItemVisible(id)) << id;
    va.SetModel(19);
    for (int id : optional)
        EXPECT_TRUE(va.IsItemVisible(id)) << id;
    va.SetModel(22);
    EXPECT_FALSE(va.IsItemVisible(1339));
    EXPECT_TRUE(va.IsItemVisible(2962));

    VUSB vusb;
    ASSERT_TRUE(vusb.Create(VUSB::IDD, &host.parent));
    EXPECT_EQ(vusb.ItemGetCount(VUSB::IDC_COLOR_TONE), 4);
    EXPECT_EQ(vusb.ItemGetText(VUSB::IDC_COLOR_TONE, 3), u"Ures");
    // Unlike the camera list, which starts on item 0, this one starts with nothing selected.
    EXPECT_EQ(vusb.ItemGetCurSel(VUSB::IDC_COLOR_TONE), -1);
    EXPECT_EQ(vusb.GetDlgItemText(2951), u"");
    EXPECT_TRUE(vusb.HasItem(2955));
}

TEST(PresentationSubDialogs, ChoicesAndClicksReachThePanelsThatHaveThem)
{
    struct Case {
        const char* what;
        // Returns a new dialog that the caller owns. The base pointer lets one table hold dialogs
        // of different classes.
        std::function<CPresentationTaskPanelDlg*()> make;
        UINT idd;
        int model;
        std::vector<O> owners;
        zvtest::SubDialogAction act;
        V expected;
    };
    const auto choose = zvtest::Choose;
    const auto click = zvtest::Click;
    auto io = [] { return new IO; };
    auto usb = [] { return new IOUSB; };
    auto qmb = [] { return new QMB; };
    const std::vector<O> both = {O::PresentationUSB, O::Presentation};
    // Most choices hand on the item index unchanged, as choose(2934, 2) gives "AutoSense 2". The
    // HDBT control hands on index plus one: item 1 gives 2. Where both panels are offered but one
    // entry is expected, as for the long range boxes, the other panel must not be called.
    const Case cases[] = {
        {"auto sense", io, 1717, 20, both, choose(2934, 2), V{"P:AutoSense 2", "USB:AutoSense 2"}},
        {"audio source", io, 1717, 20, both, choose(2935, 1), V{"P:AudioSource 1", "USB:AudioSource 1"}},
        {"HDBT control RS232 is 2", io, 1717, 20, {O::Presentation}, choose(2937, 1), V{"P:HdbtControl 2"}},
        {"input long range", io, 1717, 20, both, click(1080), V{"P:InLongRange 1"}},
        {"output long range", io, 1717, 20, both, click(1081), V{"P:OutLongRange 1"}},
        {"USB auto sense", usb, 1719, 25, {O::PresentationUSB}, choose(2934, 1), V{"USB:AutoSense 1"}},
        {"USB output on", usb, 1719, 25, {O::PresentationUSB}, click(2944), V{"USB:OutputOn 1"}},
        {"VGA EDID", usb, 1719, 25, {O::PresentationUSB}, choose(2939, 3), V{"USB:VgaEdid 3"}},
        {"resolution", usb, 1719, 25, {O::PresentationUSB}, choose(2940, 8), V{"USB:Resolution 8"}},
        {"aspect", usb, 1719, 25, {O::PresentationUSB}, choose(2941, 2), V{"USB:Aspect 2"}},
        {"picture", usb, 1719, 25, {O::PresentationUSB}, choose(2943, 3), V{"USB:Picture 3"}},
        {"wall-plate auto switch", qmb, 1728, 46, {O::QMBSTx}, choose(2934, 0), V{"Q:AutoSwitch 0"}},
        {"wall-plate output on", qmb, 1728, 46, {O::QMBSTx}, click(2944), V{"Q:OutputOn 1"}},
        {"wall-plate debug", qmb, 1728, 46, {O::QMBSTx}, click(2946), V{"Q:Debug 1"}},
        {"wall-plate input", qmb, 1728, 46, {O::QMBSTx}, choose(2947, 1), V{"Q:Input 1"}},
        // The EDID item goes on as it is; item 0 is "Copy from Output".
        {"wall-plate HDMI EDID", qmb, 1728, 46, {O::QMBSTx}, choose(2939, 0), V{"Q:Edid1 0"}},
        {"wall-plate USB-C EDID", qmb, 1728, 46, {O::QMBSTx}, choose(2945, 12), V{"Q:Edid2 12"}},
        {"video USB apply", [] { return new VUSB; }, 1720, 24, {O::PresentationUSB}, click(2956),
         V{"USB:ApplyVideo"}},
        {"video/audio apply", [] { return new VA; }, 1718, 20, both, click(1366),
         V{"P:ApplyVideoAudio", "USB:ApplyVideo"}},
        {"video/audio check boxes only mark", [] { return new VA; }, 1718, 20, both, click(1335), V{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zvtest::SubDialogHost host;
        // One log for all three panels, so a call to the wrong one shows up beside the right ones.
        // It is declared before them because they keep its address.
        V log;
        PPanel p("P", &log), u("USB", &log), q("Q", &log);
        // Any owner other than the two presentation ones maps to q; in this table that is only
        // QMBSTx.
        auto panel = [&](O o) -> PPanel* { return o == O::Presentation ? &p : o == O::PresentationUSB ? &u : &q; };
        // Declared after the host and the panels, so it is destroyed while its parent and owners
        // still exist.
        std::unique_ptr<CPresentationTaskPanelDlg> dlg(c.make());
        ASSERT_TRUE(dlg->Create(c.idd, &host.parent));
        // SetModel is called on the concrete class, and only after Create, as it works on the
        // dialog's items. At most one of the three casts succeeds; the video dialogs match none
        // and are tested as created.
        if (auto* ioDlg = dynamic_cast<IO*>(dlg.get()))
            ioDlg->SetModel(c.model);
        if (auto* usbDlg = dynamic_cast<IOUSB*>(dlg.get()))
            usbDlg->SetModel(c.model);
        if (auto* qmbDlg = dynamic_cast<QMB*>(dlg.get()))
            qmbDlg->SetModel(c.model);
        std::vector<std::pair<O, SubDialogRoles>> owners;
        for (O o : c.owners)
            owners.emplace_back(o, SubDialogRolesOf(*panel(o)));
        zvtest::ExpectForwarded(*dlg, owners, c.act, log, c.expected);
    }
}
