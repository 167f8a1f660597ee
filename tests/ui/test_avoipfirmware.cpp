// The firmware groups of the AV-over-IP panels: the file dialogs' titles, the
// model-tag and extension test on the chosen file's own name (not its folder),
// the refusal messages, and "WEB" / "Update Firmware" reaching the device's
// firmware services for the main firmware (index 0) and the video image (1).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/avoippanelsupport.h"
#include "tests/support/proppanelhost.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/tempfolder.h"
#include "tests/support/devicetestsupport.h"
#include "platform/qt/cfiledialog.h"
#include "ui/panels/tasknx370rxproperties.h"
#include "ui/panels/tasknx470rxproperties.h"

namespace {

// Records what the device's firmware services ask of the frame's firmware table.
class FirmwareTableFrame : public RecordingFrame {
public:
    // Main and video loads are told apart by the word before the path. The path is kept whole, so
    // a test can check that the chosen file arrives unaltered.
    FirmwareRecord* LoadFirmwareFile(int, const CString& path, int) override { return Note(u"main " + path); }
    FirmwareRecord* LoadVideoFile(int, const CString& path, int) override { return Note(u"video " + path); }
    FirmwareRecord* DownloadFirmwareDescriptor(int, int fileVariant, int) override
    {
        return Note(CString::Formatted(u"web main %d", fileVariant));
    }
    FirmwareRecord* DownloadFirmwareImage(int, int) override { return Note(u"web video"); }
    // Answers every confirmation with Cancel, so an update ends here and no image is transferred.
    // The recorded mode is what tells a main update from a video one.
    int ConfirmFirmwareUpdate(int mode, int* multiDevice, const CString&) override
    {
        Note(CString::Formatted(u"confirm %d", mode));
        *multiDevice = 0;
        return IDCANCEL;
    }
    // Returning null hands the device no firmware record, so the overrides can record a call and
    // report "nothing loaded" in one statement.
    FirmwareRecord* Note(const CString& call)
    {
        calls.push_back(call);
        return nullptr;
    }
    std::vector<CString> calls;
};

enum class Panel { Nx370Rx, Nx370Tx, Nx470Rx, Nx470Tx };

// One panel of each kind, the real ones where they exist.
std::unique_ptr<CAvoipPanel> MakePanel(Panel kind, std::vector<std::string>& events)
{
    switch (kind) {
    case Panel::Nx370Rx:
        return std::make_unique<CTaskNX370RXProperties>();
    case Panel::Nx470Rx:
        return std::make_unique<CTaskNX470RXProperties>();
    case Panel::Nx370Tx:
        // The stand-alone encoder panels keep a reference to the event list, so the list has to
        // outlive them; the fixture declares it ahead of the panel for that reason.
        return std::make_unique<zvtest::AvoipTestPanel>(TaskPanelOwner::NX370TX, 2, false, events);
    case Panel::Nx470Tx:
        return std::make_unique<zvtest::AvoipTestPanel>(TaskPanelOwner::NX470TX, 3, false, events);
    }
    // Reached only with a value outside the enum, as each enumerator returns above.
    return nullptr;
}

class AvoipFirmware : public ::testing::Test {
protected:
    // May be called repeatedly in one test: the new panel replaces the old one, while frame, host
    // and device stay. Type and SpecControl are set before SetDevice because together they decide
    // the model name used in titles and refusals.
    void Show(Panel kind, int type, int spec = 0)
    {
        panel = MakePanel(kind, events);
        d.DeviceType = type;
        d.SpecControl = spec;
        d.SetOwner(&frame);
        panel->SetHost(&host);
        ASSERT_TRUE(panel->Create(host.Window()));
        panel->SetDevice(&d);
        frame.calls.clear();
    }
    // An empty file of that name in its own folder (`folder` below the temp folder).
    CString MakeFile(const CString& name, const CString& folder = u"fw")
    {
        const CString dir = temp.File(folder);
        // An existing folder is no error here, so the cases of a table can share "fw".
        std::filesystem::create_directories(dir.ToUtf8());
        const CString path = dir + u"/" + name;
        // The file stays empty on purpose of the test: acceptance depends on the name alone, never
        // on the content.
        std::FILE* out = std::fopen(path.ToUtf8().c_str(), "w");
        EXPECT_NE(out, nullptr) << path;
        if (out)
            std::fclose(out);
        return path;
    }
    // "..." of group `index` choosing `path` (a refusal answered with OK);
    // the dialog's title in `title`.
    void Choose(int index, const CString& path, zvtest::ScriptedPrompts& prompts, bool refused,
                CString* title = nullptr)
    {
        // The script is registered first because the dialog runs modally inside OnBrowseFirmware
        // below. Its captured references stay valid, as the dialog closes before this function
        // returns.
        prompts.DriveDialog(IDD_FILEDIALOG, [&](platform::ModalDialog& dlg) {
            if (title)
                *title = dlg.GetDialogCaption();
            EXPECT_TRUE(dlg.TypeItemText(IDC_FILEDIALOG_NAME, path));
            EXPECT_TRUE(dlg.ClickItem(IDOK));
        });
        // The refusal appears only after the file dialog has closed, so its answer is queued
        // behind the dialog's script.
        if (refused)
            prompts.Answer(IDOK);
        panel->OnBrowseFirmware(index);
    }

    ScriptedDeviceUi ui;
    FirmwareTableFrame frame;
    zvtest::RecordingPanelHost host;
    std::vector<std::string> events;
    std::unique_ptr<CAvoipPanel> panel;
    CSDevice d;
    zvtest::TempFolder temp;
};

TEST_F(AvoipFirmware, FileNamesAreTestedForTheUnitsTagAndExtension)
{
    // One file choice: the unit, the group index (0 main, 1 video), the name picked, and what the
    // dialog and a refusal must say.
    struct Case {
        Panel kind;
        int type;
        int spec;
        int index;
        const char16_t* name;
        bool accepted;
        const char16_t* title;  // of the file dialog
        const char16_t* model;  // in the refusal
    };
    // The tag must be in capitals, with or without its first hyphen, and the extension all lower
    // or all upper case, so ".Zvf" fails. Index 1 wants .bin and also takes one fixed name,
    // compared exactly: allc.bin on the NX370 decoder, all.bin on its encoder. The "-II" of the
    // model name is not needed in an NX5700DEC-II file, but an NX470ENC-II file must carry "II" or
    // "-II". Encoder video titles lack the word "Video", though the refusal has it.
    const Case cases[] = {
        {Panel::Nx370Rx, AVOIP_NX370_RX_TYPE, 0, 0, u"ZV-NX370DEC_v1.2.zvf", true, u"Select ZV-NX370DEC Main Firmware", u"ZV-NX370DEC"},
        {Panel::Nx370Rx, AVOIP_NX370_RX_TYPE, 0, 0, u"ZVNX370DEC.ZVF", true, u"Select ZV-NX370DEC Main Firmware", u"ZV-NX370DEC"},
        {Panel::Nx370Rx, AVOIP_NX370_RX_TYPE, 0, 0, u"zv-nx370dec.zvf", false, u"Select ZV-NX370DEC Main Firmware", u"ZV-NX370DEC"},
        {Panel::Nx370Rx, AVOIP_NX370_RX_TYPE, 0, 0, u"ZV-NX370DEC.Zvf", false, u"Select ZV-NX370DEC Main Firmware", u"ZV-NX370DEC"},
        {Panel::Nx370Rx, AVOIP_NX370_RX_TYPE, 0, 0, u"ZV-NX370DEC.bin", false, u"Select ZV-NX370DEC Main Firmware", u"ZV-NX370DEC"},
        {Panel::Nx370Rx, AVOIP_NX370_RX_TYPE, 0, 1, u"ZV-NX370DEC.bin", true, u"Select ZV-NX370DEC Video Firmware", u"ZV-NX370DEC"},
        {Panel::Nx370Rx, AVOIP_NX370_RX_TYPE, 0, 1, u"allc.bin", true, u"Select ZV-NX370DEC Video Firmware", u"ZV-NX370DEC"},
        {Panel::Nx370Rx, AVOIP_NX370_RX_TYPE, 0, 1, u"allc.bin.old", false, u"Select ZV-NX370DEC Video Firmware", u"ZV-NX370DEC"},
        {Panel::Nx370Rx, AVOIP_NX370_RX_TYPE, 0, 1, u"ALLC.BIN", false, u"Select ZV-NX370DEC Video Firmware", u"ZV-NX370DEC"},
        {Panel::Nx370Rx, AVOIP_NX370_RX_TYPE, 0, 1, u"all.bin", false, u"Select ZV-NX370DEC Video Firmware", u"ZV-NX370DEC"},
        {Panel::Nx370Tx, AVOIP_NX370_TX_TYPE, 0, 1, u"all.bin", true, u"Select ZV-NX370ENC Firmware", u"ZV-NX370ENC"},
        {Panel::Nx370Tx, AVOIP_NX370_TX_TYPE, 0, 0, u"ZVNX370ENC_2.zvf", true, u"Select ZV-NX370ENC Main Firmware", u"ZV-NX370ENC"},
        {Panel::Nx470Rx, AVOIP_NX470_RX_TYPE, 0, 0, u"ZV-NX470DEC_1.0.zvf", true, u"Select ZV-NX470DEC Main Firmware", u"ZV-NX470DEC"},
        {Panel::Nx470Rx, AVOIP_NX470_RX_TYPE, 0, 0, u"ZV-NX5700DEC_1.0.zvf", false, u"Select ZV-NX470DEC Main Firmware", u"ZV-NX470DEC"},
        {Panel::Nx470Rx, AVOIP_NX470_RX2_TYPE, 1, 0, u"ZV-NX5700DEC_1.0.zvf", true, u"Select ZV-NX5700DEC-II Main Firmware", u"ZV-NX5700DEC-II"},
        {Panel::Nx470Rx, AVOIP_NX470_RX2_TYPE, 1, 0, u"ZV-NX470DEC_1.0.zvf", false, u"Select ZV-NX5700DEC-II Main Firmware", u"ZV-NX5700DEC-II"},
        {Panel::Nx470Rx, AVOIP_NX470_RX2_TYPE, 1, 1, u"ZVNX5700DEC.BIN", true, u"Select ZV-NX5700DEC-II Video Firmware", u"ZV-NX5700DEC-II"},
        {Panel::Nx470Tx, AVOIP_NX470_TX_TYPE, 1, 0, u"ZV-NX470ENC_1.0.zvf", false, u"Select ZV-NX470ENC-II Main Firmware", u"ZV-NX470ENC-II"},
        {Panel::Nx470Tx, AVOIP_NX470_TX_TYPE, 1, 0, u"ZVNX470ENCII_1.0.zvf", true, u"Select ZV-NX470ENC-II Main Firmware", u"ZV-NX470ENC-II"},
        {Panel::Nx470Tx, AVOIP_NX470_TX_TYPE, 1, 0, u"ZV-NX470ENC-II_1.0.zvf", true, u"Select ZV-NX470ENC-II Main Firmware", u"ZV-NX470ENC-II"},
        {Panel::Nx470Tx, AVOIP_NX470_TX2_TYPE, 0, 1, u"ZVNX5700ENC.bin", true, u"Select ZV-NX5700ENC Firmware", u"ZV-NX5700ENC"},
        {Panel::Nx470Tx, AVOIP_NX470_TX_TYPE, 0, 1, u"allc.bin", false, u"Select ZV-NX470ENC Firmware", u"ZV-NX470ENC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.name).ToUtf8());
        // Builds a new panel for every row and clears the recorded calls, so each row is judged on
        // its own.
        Show(c.kind, c.type, c.spec);
        const CString path = MakeFile(c.name);
        CString title;
        {
            zvtest::ScriptedPrompts prompts;
            Choose(c.index, path, prompts, !c.accepted, &title);
            if (!c.accepted) {
                // The file dialog counts as the first prompt, which makes the refusal the second,
                // at index 1.
                ASSERT_EQ(prompts.Prompts().size(), 2u);
                EXPECT_EQ(prompts.Prompts()[1].text, u"Wrong file selected! Please select " + CString(c.model) +
                                                         (c.index == 0 ? u" Main Firmware file." : u" Video Firmware file."));
                // Compares the button set only; the mask leaves out icon and other flag bits.
                EXPECT_EQ(prompts.Prompts()[1].type & MB_TYPEMASK, UINT(MB_OK));
            }
        }
        EXPECT_EQ(title, c.title);
        // An accepted file gives exactly one call, to the loader of its index; a refused one must
        // not reach any loader.
        const std::vector<CString> expected =
            c.accepted ? std::vector<CString>{(c.index == 0 ? u"main " : u"video ") + path} : std::vector<CString>{};
        EXPECT_EQ(frame.calls, expected);
    }
}

TEST_F(AvoipFirmware, OnlyTheFilesOwnNameCountsNotItsFolder)
{
    Show(Panel::Nx370Rx, AVOIP_NX370_RX_TYPE);
    // The extension is right and the tag stands only in the folder part, so a test on the full
    // path would wrongly accept this file.
    const CString inTaggedFolder = MakeFile(u"update.zvf", u"ZV-NX370DEC_files");
    zvtest::ScriptedPrompts prompts;
    Choose(0, inTaggedFolder, prompts, true);
    ASSERT_EQ(prompts.Prompts().size(), 2u);
    EXPECT_EQ(prompts.Prompts()[1].text, u"Wrong file selected! Please select ZV-NX370DEC Main Firmware file.");
    EXPECT_TRUE(frame.calls.empty());

    // The tag in the name is enough wherever the file lies.
    const CString tagged = MakeFile(u"ZV-NX370DEC_1.1.zvf", u"downloads");
    // Uses the same prompt script again, now without a queued refusal, since none may appear.
    Choose(0, tagged, prompts, false);
    EXPECT_EQ(frame.calls, std::vector<CString>{u"main " + tagged});
}

TEST_F(AvoipFirmware, CancelledDialogAndOtherIndexesChangeNothing)
{
    Show(Panel::Nx470Rx, AVOIP_NX470_RX_TYPE);
    {
        zvtest::ScriptedPrompts prompts;
        prompts.DriveDialog(IDD_FILEDIALOG, [](platform::ModalDialog& dlg) { dlg.ClickItem(IDCANCEL); });
        panel->OnBrowseFirmware(1);
        panel->OnBrowseFirmware(2);  // no dialog at all
        // The one prompt is the cancelled dialog of index 1, which shows that index 2 opened none.
        EXPECT_EQ(prompts.Prompts().size(), 1u);
    }
    EXPECT_TRUE(frame.calls.empty());
}

TEST_F(AvoipFirmware, WithoutADeviceOnlyTheDialogRunsAgainstTheBasicNames)
{
    // With this type and SpecControl the panel would ask for an NX5700DEC file. Taking the device
    // away makes it fall back to the NX470DEC name, so the file below is accepted and the title
    // changes with it.
    Show(Panel::Nx470Rx, AVOIP_NX470_RX2_TYPE, 1);
    panel->SetDevice(nullptr);
    const CString path = MakeFile(u"ZV-NX470DEC_1.0.zvf");
    CString title;
    {
        zvtest::ScriptedPrompts prompts;
        Choose(0, path, prompts, false, &title);
        EXPECT_EQ(prompts.Prompts().size(), 1u) << "the basic NX470 name passes";
    }
    EXPECT_EQ(title, u"Select ZV-NX470DEC Main Firmware");
    panel->OnWebFirmware(0);
    panel->OnUpdateFirmware(0);
    // Covers the accepted file too: it passed the name test, but without a device there is nothing
    // to load it into, nor to serve the web and update buttons.
    EXPECT_TRUE(frame.calls.empty());
}

TEST_F(AvoipFirmware, WebAndUpdateReachTheServicesByIndex)
{
    Show(Panel::Nx370Rx, AVOIP_NX370_RX_TYPE);
    panel->OnWebFirmware(0);
    panel->OnWebFirmware(1);
    panel->OnWebFirmware(2);  // any index but 0 is the video image
    EXPECT_EQ(frame.calls, (std::vector<CString>{u"web main 1", u"web video", u"web video"}));

    // Only the pointer is handed to the device, so the array is static and outlives it.
    static const BYTE image[4] = {1, 2, 3, 4};
    d.FirmwareImage = d.VideoFirmwareImage = image;
    d.FirmwareImageLength = d.VideoFirmwareImageLength = 4;
    AttachController(d);  // the main image goes through the unit's link
    frame.calls.clear();
    panel->OnUpdateFirmware(0);
    panel->OnUpdateFirmware(1);
    panel->OnUpdateFirmware(2);
    // A unit in its bootloader still reaches the main loader.
    d.LinkState = 1;
    panel->SetDevice(&d);
    panel->OnUpdateFirmware(0);
    // Four presses leave three entries. Index 0 asks with mode 2 and index 1 with mode 1, while
    // index 2 runs nothing, unlike the web button, which treats it as the video image. The last
    // entry is the press in the bootloader state.
    EXPECT_EQ(frame.calls, (std::vector<CString>{u"confirm 2", u"confirm 1", u"confirm 2"}));
    // Takes the test's array out of the device again before the device is destroyed.
    d.FirmwareImage = d.VideoFirmwareImage = nullptr;
    d.FirmwareImageLength = d.VideoFirmwareImageLength = 0;
}

}  // namespace
