// The small dialogs of the configuration tool and editor, driven by ids:
// "Add or Replace Enc/Dec in Switch File" (1746) with the editor's use of it,
// "Edit Existing AVoIP Configuration File" (1745), "Remove Device from the
// Switcher." (1748) and the tool's address error (1755).
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include <functional>
#include <vector>

#include "device/csdevice.h"
#include "dialogs/dialogconfigeditor.h"
#include "dialogs/dialogiserror.h"
#include "dialogs/dialogisdevremove.h"
#include "dialogs/dialogreplaceipdevice.h"
#include "dialogs/dialogselectswedit.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/devicetestsupport.h"

namespace {

// sendEvent() delivers the key before it returns and doesn't take ownership, so the event can live
// on the stack and the dialog has already reacted when the caller goes on.
void PressEscape(QWidget* w)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

// Gives the entries in list order, and an empty list for an empty box. It answers for hidden boxes
// too, which the start-up test needs: it compares the types even where the box is not shown.
std::vector<CString> Entries(const platform::qt::CDialog& d, int id)
{
    std::vector<CString> entries;
    for (int i = 0; i < d.ItemGetCount(id); ++i)
        entries.push_back(d.ItemGetText(id, i));
    return entries;
}

// Sets just what a list entry is made of. Type 41 with the name "Lobby" appears as the name, the
// address in brackets and "NX370", which comes from the type.
void SetUnit(CSDevice& d, int type, const CString& name, const CString& ip)
{
    d.DeviceType = type;
    d.DeviceName = name;
    d.MainIPAddress = ip;
}

// Runs `dlg` with `script` inside its modal loop; returns how it ended.
INT_PTR Drive(platform::qt::CDialog& dlg, const std::function<void(platform::ModalDialog&)>& script)
{
    zvtest::ScriptedPrompts prompts;
    // The script is tied to the dialog's template id and must be registered before DoModal(),
    // which returns when the script has ended the dialog.
    prompts.DriveDialog(dlg.GetTemplateId(), script);
    return dlg.DoModal();
}

}  // namespace

// ---- 1746 -------------------------------------------------------------------------

TEST(ReplaceIpDeviceDialog, StartUpFollowsTheRequestAndTheFamily)
{
    // Requests 0 and 1 concern encoders, 2 and 3 decoders; 0 and 2 add, 1 and 3 replace. The
    // family picks the model of the first entry and shows the type box for family 1. The last byte
    // of the MAC is the device id in hex, so 12 gives 0C and 200 gives C8; the byte before it is
    // FF for encoders and FE for decoders. Request 7 is outside the range: it is treated as
    // replacing a decoder, but its type box stays empty.
    const struct {
        int request, family, id;
        const char16_t* mac;
        const char16_t* firstEntry;
        std::vector<CString> types;  // entries of 3033
        bool typeShown;
        bool sameShown;
        const char16_t* connected;
        const char16_t* virtualCaption;
    } cases[] = {
        {0, 1, 5, u"3a:c4:17:FF:FF:05", u"New ZV-NX370Enc via USB", {u"ZV-NX370Enc", u"ZV-NX470Enc"}, true, false,
         u"Add Connected Device", u"Add Virtual Device"},
        {3, 2, 5, u"3a:c4:17:FF:FE:05", u"New ZV-NX5700Dec via USB", {u"ZV-NX370Dec", u"ZV-NX470Dec"}, false, true,
         u"Replace Connected Device", u"Replace Virtual Device"},
        {1, 1, 12, u"3a:c4:17:FF:FF:0C", u"New ZV-NX370Enc via USB", {u"ZV-NX370Enc", u"ZV-NX470Enc"}, true, true,
         u"Replace Connected Device", u"Replace Virtual Device"},
        {2, 3, 200, u"3a:c4:17:FF:FE:C8", u"New ZV-NX470Dec via USB", {u"ZV-NX370Dec", u"ZV-NX470Dec"}, false, false,
         u"Add Connected Device", u"Add Virtual Device"},
        {7, 1, 1, u"3a:c4:17:FF:FE:01", u"New ZV-NX370Dec via USB", {}, true, true, u"Replace Connected Device",
         u"Replace Virtual Device"},
    };
    for (const auto& c : cases) {
        // Reads as two digits, request then family, so 32 is the row with request 3 and family 2.
        SCOPED_TRACE(c.request * 10 + c.family);
        CDialogReplaceIPDevice dlg;
        dlg.m_nEditRequest = c.request;
        dlg.m_nFamily = c.family;
        dlg.m_nDeviceID = c.id;
        EXPECT_EQ(Drive(dlg,
                        [&](platform::ModalDialog& d) {
                            EXPECT_EQ(d.GetDialogCaption(), u"Add or Replace Enc/Dec in Switch File");
                            EXPECT_EQ(d.GetItemText(IDC_REPLIP_MAC), c.mac);
                            EXPECT_EQ(d.GetItemText(IDC_REPLIP_DEVICE_ID), CString::Formatted(u"%d", c.id));
                            // No candidates were given, so the entry for a new unit is the only
                            // one and is selected.
                            EXPECT_EQ(Entries(dlg, IDC_REPLIP_CONNECTED_UNIT), std::vector<CString>{c.firstEntry});
                            EXPECT_EQ(dlg.ItemGetCurSel(IDC_REPLIP_CONNECTED_UNIT), 0);
                            EXPECT_EQ(Entries(dlg, IDC_REPLIP_VIRTUAL_TYPE), c.types);
                            EXPECT_EQ(d.IsItemVisible(IDC_REPLIP_VIRTUAL_TYPE), c.typeShown);
                            EXPECT_EQ(d.IsItemVisible(IDC_REPLIP_TYPE_LABEL), c.typeShown);
                            // A box without entries has no selection to check. Where there are
                            // entries, the second type is selected at start-up and not the first.
                            if (c.typeShown && !c.types.empty()) {
                                EXPECT_EQ(dlg.ItemGetCurSel(IDC_REPLIP_VIRTUAL_TYPE), 1);
                            }
                            // Keeping the properties makes sense just for a unit that is being
                            // replaced, so the button is absent in the two rows that add one.
                            EXPECT_EQ(d.IsItemVisible(IDC_REPLIP_SAME_PROPERTIES), c.sameShown);
                            EXPECT_EQ(d.GetItemText(IDC_REPLIP_CONNECTED_DEVICE), c.connected);
                            EXPECT_EQ(d.GetItemText(IDC_REPLIP_VIRTUAL_DEVICE), c.virtualCaption);
                            // The test sets no addresses, so these are the dialog's own starting
                            // values, the same for every request and family.
                            EXPECT_EQ(d.GetItemText(IDC_REPLIP_IP), u"192.168.1.51");
                            EXPECT_EQ(d.GetItemText(IDC_REPLIP_VIDEO_GATEWAY), u"192.168.1.1");
                            EXPECT_TRUE(d.ClickItem(IDCANCEL));
                        }),
                  IDCANCEL);
        // Cancelling leaves the request as it was, yet the MAC stays filled in: it is worked out
        // at start-up and not when a button is pressed.
        EXPECT_EQ(dlg.m_nEditRequest, c.request);
        EXPECT_EQ(dlg.m_strMAC, c.mac);
    }
}

TEST(ReplaceIpDeviceDialog, ListsOnlyTheFamilysUnitsAndPicksTheListedOne)
{
    // Types 41 and 37 belong to family 1 and type 39 to family 2. The NX5700 lies between the
    // other two in the candidates, so that a filtered list no longer has the candidates'
    // positions.
    CSDevice nx370, nx5700, nx470;
    SetUnit(nx370, 41, u"Lobby", u"192.168.001.060");
    SetUnit(nx5700, 39, u"Hall", u"192.168.001.061");
    SetUnit(nx470, 37, u"Stage", u"192.168.001.062");
    const struct {
        int family;
        std::vector<CString> entries;  // after the first one
        // The position in the list can't be used as an index into the candidates. For family 1,
        // entry 2 is the NX470; counting 2 - 1 = 1 into the candidates would give the NX5700
        // instead.
        int pick;
        CSDevice* chosen;
    } cases[] = {
        {1, {u"Lobby (192.168.001.060) NX370", u"Stage (192.168.001.062) NX470"}, 2, &nx470},
        {1, {u"Lobby (192.168.001.060) NX370", u"Stage (192.168.001.062) NX470"}, 0, nullptr},
        {2, {u"Hall (192.168.001.061) NX5700"}, 1, &nx5700},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family * 10 + c.pick);
        CDialogReplaceIPDevice dlg;
        dlg.m_nEditRequest = CDialogReplaceIPDevice::REQUEST_REPLACE_ENCODER;
        dlg.m_nFamily = c.family;
        // All units are offered to the dialog whatever the family; the filtering is the dialog's
        // work. It borrows the pointers, so the units must outlive it.
        dlg.m_arrCandidates = {&nx370, &nx5700, &nx470};
        EXPECT_EQ(Drive(dlg,
                        [&](platform::ModalDialog& d) {
                            std::vector<CString> entries = Entries(dlg, IDC_REPLIP_CONNECTED_UNIT);
                            ASSERT_FALSE(entries.empty());
                            // The first entry stands for a new unit and is no candidate; the
                            // start-up test covers its text.
                            entries.erase(entries.begin());
                            EXPECT_EQ(entries, c.entries);
                            EXPECT_TRUE(d.ChooseItem(IDC_REPLIP_CONNECTED_UNIT, c.pick));
                            EXPECT_TRUE(d.ClickItem(IDC_REPLIP_CONNECTED_DEVICE));
                        }),
                  IDOK);
        EXPECT_EQ(dlg.m_nEditRequest, CDialogReplaceIPDevice::ANSWER_CONNECTED);
        // The answer is the same for a listed unit and for the first entry. A null pointer is how
        // the caller recognises the latter.
        EXPECT_EQ(dlg.m_pChosenUnit, c.chosen);
    }
}

TEST(ReplaceIpDeviceDialog, EachButtonAnswersAndCancelKeepsTheRequest)
{
    enum class End { SameProp, Connected, Virtual, Cancel, Escape };
    const struct {
        End end;
        INT_PTR result;
        // The same field carries the request in and the answer out. The answer for equal
        // properties is 1, which is also the request entered here, so the field alone can't tell
        // that button from Cancel; the result of DoModal() has to be read first.
        int request;  // after the run; entered as 1
    } cases[] = {
        {End::SameProp, IDOK, 1},  {End::Connected, IDOK, 2}, {End::Virtual, IDOK, 3},
        {End::Cancel, IDCANCEL, 1}, {End::Escape, IDCANCEL, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.end));
        CDialogReplaceIPDevice dlg;
        dlg.m_nEditRequest = CDialogReplaceIPDevice::REQUEST_REPLACE_ENCODER;
        dlg.m_nDeviceID = 4;
        dlg.m_strName = u"Input 4";
        EXPECT_EQ(Drive(dlg,
                        [&](platform::ModalDialog& d) {
                            // The name is read at once; the addresses when their box loses the focus.
                            EXPECT_TRUE(d.TypeItemText(IDC_REPLIP_NAME, u"Podium"));
                            EXPECT_EQ(dlg.m_strName, u"Podium");
                            EXPECT_TRUE(d.TypeItemText(IDC_REPLIP_IP, u"192.168.1.71"));
                            // Typing alone doesn't move the focus, so the notification is sent by
                            // hand; the address reaches its member with it.
                            dlg.SendNotify(IDC_REPLIP_IP, EN_KILLFOCUS);
                            EXPECT_EQ(dlg.m_strIPAddress, u"192.168.1.71");
                            // No focus change is sent for the mask, so its member can get the new
                            // value just when the dialog ends with OK.
                            EXPECT_TRUE(d.TypeItemText(IDC_REPLIP_VIDEO_MASK, u"255.255.255.0"));
                            EXPECT_TRUE(d.ChooseItem(IDC_REPLIP_VIRTUAL_TYPE, 0));
                            switch (c.end) {
                            case End::SameProp: EXPECT_TRUE(d.ClickItem(IDC_REPLIP_SAME_PROPERTIES)); break;
                            case End::Connected: EXPECT_TRUE(d.ClickItem(IDC_REPLIP_CONNECTED_DEVICE)); break;
                            case End::Virtual: EXPECT_TRUE(d.ClickItem(IDC_REPLIP_VIRTUAL_DEVICE)); break;
                            case End::Cancel: EXPECT_TRUE(d.ClickItem(IDCANCEL)); break;
                            // Escape has to end the dialog in the same way as the Cancel button.
                            case End::Escape: PressEscape(&dlg); break;
                            }
                        }),
                  c.result);
        EXPECT_EQ(dlg.m_nEditRequest, c.request);
        // Name and type are taken over while the dialog is open, so they keep their new values
        // even after Cancel. A caller must not copy them back without looking at the result.
        EXPECT_EQ(dlg.m_strName, u"Podium");
        EXPECT_EQ(dlg.m_nVirtualType, 0);
        // The mask shows the other way: it was still waiting in its box, so Cancel leaves the
        // starting value in place.
        EXPECT_EQ(dlg.m_strVideoIPMask, c.result == IDOK ? u"255.255.255.0" : u"255.255.0.0");
        EXPECT_EQ(dlg.m_strMAC, u"3a:c4:17:FF:FF:04");
    }
}

TEST(ReplaceIpDeviceDialog, EditorGetsTheAnswerBackAndKeepsItsRequestOnCancel)
{
    CSDevice found;
    SetUnit(found, 38, u"Screen 2", u"192.168.001.152");
    // Kind 2 is the dialog's request to add a decoder, which is why the MAC below has FE before
    // the id. Unlike the dialog, this structure holds the question and the answer in separate
    // fields, `kind` and `choice`.
    EditorUnitChoice request;
    request.deviceId = 3;
    request.kind = 2;
    request.family = 1;
    request.foundUnits = {&found};
    request.name = u"Output 3";
    request.mainIp = u"192.168.001.155";
    request.videoIp = u"192.168.002.155";

    CDialogConfigEditor editor;
    {
        // Each run works on a fresh copy, so an answer from one can't pass for an answer in the
        // next.
        EditorUnitChoice asked = request;
        zvtest::ScriptedPrompts prompts;
        prompts.DriveDialog(IDD_REPLACE_IP_DEVICE, [](platform::ModalDialog& d) {
            EXPECT_EQ(d.GetItemText(IDC_REPLIP_NAME), u"Output 3");
            EXPECT_EQ(d.GetItemText(IDC_REPLIP_IP), u"192.168.001.155");
            EXPECT_TRUE(d.TypeItemText(IDC_REPLIP_NAME, u"Changed"));
            EXPECT_TRUE(d.ClickItem(IDCANCEL));
        });
        EXPECT_FALSE(editor.AskUnitChoice(asked));
        EXPECT_EQ(asked.choice, 0);
        // The dialog had already taken "Changed" into its own member, so this shows that the
        // editor copies nothing back after Cancel.
        EXPECT_EQ(asked.name, u"Output 3");
        EXPECT_EQ(asked.foundUnit, nullptr);
    }
    {
        EditorUnitChoice asked = request;
        zvtest::ScriptedPrompts prompts;
        prompts.DriveDialog(IDD_REPLACE_IP_DEVICE, [](platform::ModalDialog& d) {
            EXPECT_TRUE(d.TypeItemText(IDC_REPLIP_VIDEO_IP, u"192.168.002.160"));
            EXPECT_TRUE(d.ClickItem(IDC_REPLIP_VIRTUAL_DEVICE));
        });
        EXPECT_TRUE(editor.AskUnitChoice(asked));
        EXPECT_EQ(asked.choice, 3);
        EXPECT_EQ(asked.modelChoice, 1);  // the NX470 type the box shows
        // The address box gets no focus notification here; the value is still read when the button
        // ends the dialog.
        EXPECT_EQ(asked.videoIp, u"192.168.002.160");
        EXPECT_EQ(asked.mac, u"3a:c4:17:FF:FE:03");
        EXPECT_EQ(asked.foundUnit, nullptr);
    }
    {
        EditorUnitChoice asked = request;
        zvtest::ScriptedPrompts prompts;
        prompts.DriveDialog(IDD_REPLACE_IP_DEVICE, [](platform::ModalDialog& d) {
            // Entry 0 is the new unit, so the found unit is entry 1.
            EXPECT_TRUE(d.ChooseItem(IDC_REPLIP_CONNECTED_UNIT, 1));
            EXPECT_TRUE(d.ClickItem(IDC_REPLIP_CONNECTED_DEVICE));
        });
        EXPECT_TRUE(editor.AskUnitChoice(asked));
        EXPECT_EQ(asked.choice, 2);
        EXPECT_EQ(asked.foundUnit, &found);
    }
}

TEST(ReplaceIpDeviceDialog, AVirtualUnitAddedThroughTheDialogIsOfTheTypeItShowed)
{
    // The editor asks UnitFrame() for its surroundings. Overriding it lets the editor work with a
    // recording frame and without the main window.
    class Editor : public CDialogConfigEditor {
    public:
        CDeviceSessionRoles* UnitFrame() const override { return frame; }
        RecordingFrame* frame = nullptr;
    };
    // Declared before the editor, which keeps a pointer to it, so it is destroyed after the
    // editor.
    RecordingFrame frame;
    CSDevice offered;
    SetUnit(offered, 37, u"Spare", u"192.168.001.090");
    frame.encoders = {&offered};
    Editor editor;
    editor.frame = &frame;
    // The two inputs end in 51 and 53, with the numbers padded to three digits. The editor should
    // then propose the next step of two, 51 + 2 * 2 = 55, for the third.
    for (int r = 0; r < 2; ++r) {
        editor.m_arrInputs[r] = std::make_unique<CSDevice>();
        CSDevice& d = *editor.m_arrInputs[r];
        // The present and the new address are equal, so both inputs start without a pending change
        // of address.
        d.DeviceType = 37;
        d.MainIPAddress = d.NewMainIPAddress = CString::Formatted(u"192.168.001.%03d", 51 + 2 * r);
        d.VideoIPAddress = d.NewVideoIPAddress = CString::Formatted(u"192.168.002.%03d", 51 + 2 * r);
    }
    editor.m_nInputs = 2;
    // The id the next input will get; the added unit has to carry it as its system id.
    editor.m_nInputId = 3;
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_REPLACE_IP_DEVICE, [](platform::ModalDialog& d) {
        EXPECT_EQ(d.GetItemText(IDC_REPLIP_IP), u"192.168.001.055");
        // For a list box with a selection this is the selected entry. It names an NX370 although
        // the type box has the NX470 selected, which is the difference the type check below
        // depends on.
        EXPECT_EQ(d.GetItemText(IDC_REPLIP_CONNECTED_UNIT), u"New ZV-NX370Enc via USB");
        EXPECT_TRUE(d.TypeItemText(IDC_REPLIP_NAME, u"Podium"));
        EXPECT_TRUE(d.ClickItem(IDC_REPLIP_VIRTUAL_DEVICE));
    });
    editor.OnAddInput();
    // Both checks stop the test, since the lines after them reach into the third input.
    ASSERT_EQ(editor.m_nInputs, 3);
    ASSERT_NE(editor.m_arrInputs[2].get(), nullptr);
    EXPECT_EQ(editor.m_arrInputs[2]->DeviceType, 37);  // "ZV-NX470Enc", selected at start-up
    EXPECT_EQ(editor.m_arrInputs[2]->NewDeviceName, u"Podium");
    EXPECT_EQ(editor.m_arrInputs[2]->NewSystemID, 3);
    // A virtual unit has not been seen on the network, so it carries the mark for that. Just this
    // bit is tested, as other marks may be set beside it.
    EXPECT_TRUE(editor.m_arrInputs[2]->ConfigChangeMarks & EDITOR_MARK_NOT_FOUND);
}

// ---- 1745 -------------------------------------------------------------------------

TEST(SelectSwEditDialog, ButtonsFollowTheTextsAndEachChoiceEndsTheDialog)
{
    // The first and the last row end with the choice they entered with, so there just the result
    // tells a press of Browse from Cancel.
    const struct {
        const char16_t* switchText;
        const char16_t* lastFile;
        int button;
        INT_PTR result;
        int choice;  // entered as 1
    } cases[] = {
        {SELECT_SW_NO_SWITCH, u"", IDC_SELSW_BROWSE, IDOK, CDialogSelectSwEdit::BROWSE_FILE},
        {u"Existing from Scanned - AVOIP Switcher 4x2", u"Lobby.asc", IDC_SELSW_COLLECT_SCANNED, IDOK,
         CDialogSelectSwEdit::COLLECT_FROM_SCANNED},
        {u"Existing from Scanned - AVOIP Switcher 4x2", u"Lobby.asc", IDC_SELSW_LAST_USED, IDOK,
         CDialogSelectSwEdit::LAST_USED_FILE},
        {SELECT_SW_NO_SWITCH, u"Lobby.asc", IDCANCEL, IDCANCEL, CDialogSelectSwEdit::BROWSE_FILE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        CDialogSelectSwEdit dlg;
        dlg.m_strSwitchText = c.switchText;
        dlg.m_strLastFile = c.lastFile;
        dlg.m_nFileChoice = CDialogSelectSwEdit::BROWSE_FILE;
        // CString compares the texts; comparing the two pointers would say nothing about their
        // contents.
        const bool scanned = CString(c.switchText) != SELECT_SW_NO_SWITCH;
        const bool last = !CString(c.lastFile).IsEmpty();
        EXPECT_EQ(Drive(dlg,
                        [&](platform::ModalDialog& d) {
                            EXPECT_EQ(d.GetDialogCaption(), u"Edit Existing AVoIP Configuration File");
                            // Collecting needs a scanned switch and the last used file needs a
                            // name, while browsing depends on neither and stays enabled in every
                            // row.
                            EXPECT_EQ(d.IsItemEnabled(IDC_SELSW_COLLECT_SCANNED), scanned);
                            EXPECT_EQ(d.IsItemEnabled(IDC_SELSW_LAST_USED), last);
                            EXPECT_TRUE(d.IsItemEnabled(IDC_SELSW_BROWSE));
                            // The switch text is hidden, but it still holds its value.
                            EXPECT_FALSE(d.IsItemVisible(IDC_SELSW_SWITCH_TEXT));
                            EXPECT_EQ(d.GetItemText(IDC_SELSW_SWITCH_TEXT), c.switchText);
                            EXPECT_EQ(d.GetItemText(IDC_SELSW_LAST_FILE), c.lastFile);
                            EXPECT_EQ(d.GetItemCheck(IDC_SELSW_COLLECT_INFO), BST_CHECKED);
                            // The box starts checked, so one click clears it. That is why the
                            // member is 0 after every run, the cancelled one included.
                            EXPECT_TRUE(d.ClickItem(IDC_SELSW_COLLECT_INFO));
                            EXPECT_TRUE(d.ClickItem(c.button));
                        }),
                  c.result);
        EXPECT_EQ(dlg.m_nFileChoice, c.choice);
        EXPECT_EQ(dlg.m_bCollectInfo, 0);  // read as soon as it is clicked
        EXPECT_EQ(dlg.m_strLastFile, c.lastFile);
    }
}

// ---- 1748 and 1755 ----------------------------------------------------------------

TEST(RemoveAndErrorDialogs, ShowTheirLinesAndEndByTheirButtons)
{
    // Escape must count as Cancel: a device may be removed just by the button that says so.
    enum class End { Ok, Cancel, Escape };
    for (End end : {End::Ok, End::Cancel, End::Escape}) {
        SCOPED_TRACE(static_cast<int>(end));
        CDialogIsDevRemove dlg;
        // The dialog puts this text between "Remove Device: " and a full stop.
        dlg.m_strDevice = u"Input 2 (Input 2: 192.168.001.053)";
        EXPECT_EQ(Drive(dlg,
                        [&](platform::ModalDialog& d) {
                            EXPECT_EQ(d.GetDialogCaption(), u"Remove Device from the Switcher.");
                            EXPECT_EQ(d.GetItemText(IDC_PROMPT_WARNING),
                                      u"Remove Device: Input 2 (Input 2: 192.168.001.053).");
                            EXPECT_EQ(d.GetItemText(1082), u"Are you sure you want to Remove the Device?");
                            EXPECT_EQ(d.GetItemText(1083), u"The Device ID will be set to 0 and");
                            EXPECT_EQ(d.GetItemText(1084), u"the switch configuration will be cleared.");
                            EXPECT_EQ(d.GetItemText(IDOK), u"Remove");
                            if (end == End::Ok) {
                                EXPECT_TRUE(d.ClickItem(IDOK));
                            } else if (end == End::Cancel) {
                                EXPECT_TRUE(d.ClickItem(IDCANCEL));
                            } else {
                                PressEscape(&dlg);
                            }
                        }),
                  end == End::Ok ? IDOK : IDCANCEL);
    }
    CDialogIsDevRemove unnamed;
    // The text that a dialog starts with when its caller sets no device.
    EXPECT_EQ(unnamed.m_strDevice, u"Not Selected");

    auto* error = new CDialogIsError();
    // Set to show that the dialog's two lines are fixed and don't depend on this text.
    error->m_strText = u"anything";
    EXPECT_EQ(Drive(*error,
                    [](platform::ModalDialog& d) {
                        EXPECT_EQ(d.GetDialogCaption(), u"IP Address Error \u2013 Please Correct.");
                        EXPECT_EQ(d.GetItemText(IDC_IS_ERROR_LINE1),
                                  u"Check the red fields for duplicates or errors and correct.");
                        EXPECT_EQ(d.GetItemText(IDC_IS_ERROR_LINE2), u"All must be within same sub-network.");
                        EXPECT_TRUE(d.ClickItem(IDOK));
                    }),
              IDOK);
    // Ending the modal loop doesn't delete the dialog; whoever created it with new still owns it.
    delete error;
}
