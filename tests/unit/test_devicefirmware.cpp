// A device's firmware: taking it from a file, a download or the frame's
// table, "Update Firmware" and the video firmware update by TFTP.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/devicetestsupport.h"
#include "device/devicefirmware.h"
#include "device/firmwarerecord.h"
#include "platform/messages.h"
#include "device/firmwareloading.h"
#include "tests/support/ptypair.h"

namespace {

// A header text field: as many bytes as fit, zero-ended only when shorter.
template <size_t N>
void SetField(char (&field)[N], const char* text)
{
    std::memset(field, 0, N);
    std::memcpy(field, text, std::min(std::strlen(text), N));
}

// Fills a record as the frame's table holds a main firmware package.
void FillMain(FirmwareRecord& r, const char* model, const char* version, const char* release, int imageSize,
              const CString& path = CString())
{
    // The whole header is reset because a test may fill the same slot twice, and nothing of the
    // earlier package may remain.
    r.Header = FirmwareHeader{};
    SetField(r.Header.Model, model);
    SetField(r.Header.Version, version);
    SetField(r.Header.Release, release);
    r.Header.ImageLength = static_cast<uint32_t>(imageSize);
    // A size of 600 allocates 601 zeroed bytes while the header still says 600, so there is a zero
    // just past the image. A size of 0 leaves no image at all, which is how a record without
    // firmware looks.
    r.ImageData.reset(imageSize > 0 ? new BYTE[static_cast<size_t>(imageSize) + 1]() : nullptr);
    r.Path = path;
}

// A video image with its information text.
void FillVideo(FirmwareRecord& r, const char* info, int imageSize, const CString& path = CString())
{
    // The header texts stay empty, since a video image gets its version, device and release from
    // the information text.
    FillMain(r, "", "", "", imageSize, path);
    std::memset(r.Description, 0, sizeof r.Description);
    // One byte less than the field is copied and the field was zeroed before, so the text is ended
    // by a zero even when it is cut.
    std::strncpy(reinterpret_cast<char*>(r.Description), info, sizeof r.Description - 1);
}

// Stands for the loading dialog and writes its own destruction into the shared event list, with
// its device text. A test can thus tell which dialog went away and at what point among the frame's
// calls.
class FakeLoadingDialog : public CSingleLoadingTarget {
public:
    explicit FakeLoadingDialog(std::vector<std::string>& events) : m_events(events) {}
    ~FakeLoadingDialog() override { m_events.push_back("delete dialog " + deviceText.ToUtf8()); }
    void SetProgress(int) override {}
    void SetStatusText(const CString& text) override { status = text; }
    void SetUnitResult(int result) override { m_result = result; }
    int GetUnitResult() const override { return m_result; }
    void SetDeviceText(const CString& text) override { deviceText = text; }
    // Shares the field with SetStatusText, so status holds whichever text was set last.
    void SetInitialStatusText(const CString& text) override { status = text; }
    void OnLoadingFinished() override {}
    void OnCloseButton() override {}

    CString deviceText;
    CString status;

private:
    // A reference to the frame's list: a dialog has to be deleted while the frame exists, which
    // the fixture's TearDown sees to.
    std::vector<std::string>& m_events;
    int m_result = 0;
};

// The frame's firmware table and dialogs as the device sees them. Records are
// keyed by (type code, variant); `events` (RecordingFrame's) keeps the order.
class FirmwareFrame : public RecordingFrame {
public:
    using Key = std::pair<int, int>;

    // The depth must be back at 0 after a call, so a path that leaves early without ending the
    // wait cursor is noticed.
    void BeginWaitCursor() override { ++cursorDepth, events.push_back("cursor on"); }
    void EndWaitCursor() override { --cursorDepth, events.push_back("cursor off"); }
    // Sets the record's path, as the file loaders do here. The two download functions leave the
    // path alone, so a web address found in a record was written by the code under test.
    FirmwareRecord* LoadFirmwareFile(int typeCode, const CString& path, int variant) override
    {
        events.push_back("file " + std::to_string(typeCode) + "/" + std::to_string(variant) + " " + path.ToUtf8());
        // A slot that was never made gives null, and then neither the path nor anything else is
        // touched.
        FirmwareRecord* r = Find(files, typeCode, variant);
        if (r)
            r->Path = path;
        return r;
    }
    FirmwareRecord* LoadVideoFile(int typeCode, const CString& path, int variant) override
    {
        events.push_back("video file " + std::to_string(typeCode) + "/" + std::to_string(variant));
        FirmwareRecord* r = Find(videoFiles, typeCode, variant);
        if (r)
            r->Path = path;
        return r;
    }
    // The file variant is noted in the event but plays no part in the lookup, which goes by type
    // code and variant.
    FirmwareRecord* DownloadFirmwareDescriptor(int typeCode, int fileVariant, int variant) override
    {
        events.push_back("web " + std::to_string(typeCode) + "/" + std::to_string(variant) + " file variant " +
                         std::to_string(fileVariant));
        return Find(web, typeCode, variant);
    }
    FirmwareRecord* DownloadFirmwareImage(int typeCode, int variant) override
    {
        events.push_back("video web " + std::to_string(typeCode) + "/" + std::to_string(variant));
        return Find(videoWeb, typeCode, variant);
    }
    FirmwareRecord* FindFirmwareRecord(int typeCode, int* fromFile, int variant) override
    {
        events.push_back("find " + std::to_string(typeCode) + "/" + std::to_string(variant));
        FirmwareRecord* r = Find(files, typeCode, variant);
        *fromFile = r ? 1 : 0;
        // A record from a file comes before a downloaded one of the same key, and fromFile tells
        // the caller which it got.
        return r ? r : Find(web, typeCode, variant);
    }
    FirmwareRecord* FindVideoFirmwareRecord(int typeCode, int* fromFile, int variant) override
    {
        events.push_back("find video " + std::to_string(typeCode) + "/" + std::to_string(variant));
        FirmwareRecord* r = Find(videoFiles, typeCode, variant);
        *fromFile = r ? 1 : 0;
        return r ? r : Find(videoWeb, typeCode, variant);
    }
    int SendFirmwareByTftp(const CString& address, const CString& remoteName, const BYTE* data, int size,
                           CSDevice* linkDevice) override
    {
        events.push_back("tftp " + address.ToUtf8() + " " + remoteName.ToUtf8() + " " + std::to_string(size) +
                         (linkDevice ? " over link" : ""));
        // The pointer is kept for comparison and the data is not read, so a test can check that
        // the very image the device holds was sent.
        uploadData = data;
        uploadLink = linkDevice;
        return 0;
    }
    void OnSystemFirmware() override { events.push_back("system firmware"); }
    int ConfirmFirmwareUpdate(int mode, int* multiDevice, const CString&) override
    {
        // The mode is the part that varies by kind of update: the tests expect 1 for video, 2 for
        // main firmware of types 37 to 39 and 0 for type 11.
        events.push_back("confirm mode " + std::to_string(mode));
        *multiDevice = multiAnswer;
        return confirmAnswer;
    }
    CSingleLoadingTarget* CreateSingleLoadingDialog() override
    {
        events.push_back("new dialog");
        return new FakeLoadingDialog(events);
    }

    // Four tables, as main and video images and files and downloads are kept apart. Map elements
    // stay in place when others are added, so image pointers and references taken from a table
    // stay good until it is cleared.
    std::map<Key, FirmwareRecord> files, web, videoFiles, videoWeb;
    int cursorDepth = 0;
    int confirmAnswer = IDOK;
    int multiAnswer = 0;
    const BYTE* uploadData = nullptr;
    CSDevice* uploadLink = nullptr;

private:
    static FirmwareRecord* Find(std::map<Key, FirmwareRecord>& table, int typeCode, int variant)
    {
        // Uses find and not operator[], which would create the slot. Two cases stay apart this
        // way: no record gives null, while a slot made empty by a test gives a record without an
        // image.
        auto it = table.find({typeCode, variant});
        return it == table.end() ? nullptr : &it->second;
    }
};

// Spares the tests a braced pair: the comma in {37, 1} would split the argument of an EXPECT
// macro, while the one inside a call's parentheses does not.
FirmwareFrame::Key Slot(int typeCode, int variant)
{
    return {typeCode, variant};
}

// Gives a type 37 unit a recording frame and a window target. The unit is declared last, so it is
// destroyed before the frame and the window it works with.
class DeviceFirmware : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Waits are written into the frame's own event list, so their place between the frame's
        // calls can be checked.
        ui.log = &frame.events;
        platform::SetMainWindowTarget(mainWindow);
        unit.SetOwner(&frame);
        unit.DeviceType = 37;
        unit.ModelName = u"ZV-NX470ENC";
        unit.DeviceName = u"Lobby";
        unit.MainIPAddress = u"10.0.0.5";
    }
    void TearDown() override
    {
        // The target is set for the whole platform layer, so it is taken back before the next
        // test.
        platform::SetMainWindowTarget(nullptr);
        // The tests own the dialog at this point; the pointer is cleared after the delete so that
        // the unit, destroyed later, holds no stale one.
        delete unit.SingleLoadingDialog;
        unit.SingleLoadingDialog = nullptr;
    }
    bool Logged(const char16_t* text) const
    {
        // The frame's lines begin with a fixed "[ts] ". The rest must match in full, line end
        // included.
        for (const CString& line : frame.logLines)
            if (line == CString(u"[ts] ") + text)
                return true;
        return false;
    }

    ScriptedDeviceUi ui;
    FirmwareFrame frame;
    // The frame's window: what it is posted is an event too, so a test sees
    // the message's place among the calls.
    struct EventTarget : platform::CollectingTarget {
        explicit EventTarget(std::vector<std::string>& events) : m_events(events) {}
        bool PostMessage(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            // Noted and then passed on: the event list shows when the message was posted, and Take
            // still returns it with its parameters.
            m_events.push_back("post " + std::to_string(message));
            return CollectingTarget::PostMessage(message, wParam, lParam);
        }
        std::vector<std::string>& m_events;
    };
    // Its initializer uses frame.events, so it has to stay below the frame.
    std::shared_ptr<platform::CollectingTarget> mainWindow = std::make_shared<EventTarget>(frame.events);
    CSDevice unit;
};

}  // namespace

TEST_F(DeviceFirmware, ChosenFileIsTakenWithTheMainMarkForEvery470Name)
{
    // Hardware and asked variant differ in the last two rows: outside types 37 to 40 a SpecControl
    // of 1 is still asked for as variant 0.
    struct Row {
        int type;
        int hardware;       // SpecControl
        int askedVariant;   // what the frame is asked for
        const char* model;
        const char16_t* shown;
    } rows[] = {
        {37, 0, 0, "ZV-NX470ENC", u"ZV-NX470ENC MAIN"},
        {38, 1, 1, "ZV-NX470DEC-II", u"ZV-NX470DEC-II MAIN"},
        {37, 1, 1, "ZV-NX470ENC-II", u"ZV-NX470ENC-II MAIN"},
        {39, 1, 1, "ZV-NX5700ENC-II", u"ZV-NX5700ENC-II"},
        {41, 1, 0, "ZV-NX370ENC", u"ZV-NX370ENC"},  // only 37 to 40 keep "-II" firmware
        {28, 1, 0, "ZV-JB8", u"ZV-JB8"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.model);
        // With the other slots gone, asking for the wrong variant finds no record and the checks
        // below fail.
        frame.files.clear();
        frame.events.clear();
        frame.logLines.clear();
        unit.DeviceType = r.type;
        unit.SpecControl = r.hardware;
        FillMain(frame.files[Slot(r.type, r.askedVariant)], r.model, "2.1.0", "2024-03-01", 600);
        // The helper is a temporary made on the unit for one call; what it takes is kept in the
        // device.
        CDeviceFirmware(unit).SelectFirmwareFile(u"/fw/chosen.zvf");
        const FirmwareRecord& record = frame.files[Slot(r.type, r.askedVariant)];
        // The same pointer, not an equal copy: the image belongs to the table's record and the
        // device points into it.
        EXPECT_EQ(unit.FirmwareImage, record.ImageData.get());
        EXPECT_EQ(unit.FirmwareImageLength, 600);
        EXPECT_EQ(unit.FirmwareFile, u"/fw/chosen.zvf");
        EXPECT_EQ(unit.FirmwareDevice, r.shown);
        EXPECT_EQ(unit.FirmwareVersion, u"2.1.0");
        EXPECT_EQ(unit.FirmwareRelease, u"2024-03-01");
        EXPECT_TRUE(Logged(u"Firmware Select Successful\r\n"));
        EXPECT_EQ(frame.cursorDepth, 0);
        // A fatal check, because the two entries read next would otherwise lie outside the list.
        ASSERT_GE(frame.events.size(), 3u);
        EXPECT_EQ(frame.events[0], "cursor on");
        EXPECT_EQ(frame.events[1], "file " + std::to_string(r.type) + "/" + std::to_string(r.askedVariant) +
                                       " /fw/chosen.zvf");
    }
    // One refresh for each of the six rows, as this list is not cleared in the loop.
    EXPECT_EQ(frame.refreshed.size(), std::size(rows));
}

TEST_F(DeviceFirmware, FileThatCannotBeTakenChangesNothing)
{
    FillMain(frame.web[Slot(37, 0)], "ZV-NX470ENC", "1.0.0", "2023", 100);
    // Gives the unit firmware to lose, so that "changes nothing" is checked against a held image
    // and not against an empty device.
    CDeviceFirmware(unit).DownloadFirmwareDescriptor(1);
    const BYTE* held = unit.FirmwareImage;
    frame.logLines.clear();
    frame.refreshed.clear();

    // Both tables lack the file's slot, so the frame returns null and the unit must keep image,
    // length, source and texts.
    CDeviceFirmware(unit).SelectFirmwareFile(u"/fw/missing.zvf");  // the frame has no record for it
    CDeviceFirmware(unit).SelectVideoFirmwareFile(u"/fw/missing.bin");
    EXPECT_EQ(unit.FirmwareImage, held);
    EXPECT_EQ(unit.FirmwareImageLength, 100);
    EXPECT_EQ(unit.FirmwareFile, u"http://.../ZVNX470ENC.zvf");
    EXPECT_EQ(unit.FirmwareDevice, u"ZV-NX470ENC MAIN");
    EXPECT_EQ(unit.VideoFirmwareImage, nullptr);
    EXPECT_TRUE(unit.VideoFirmwareFile.IsEmpty());
    // A failed choice leaves no log line and no refresh, but the wait cursor still has to be
    // ended.
    EXPECT_TRUE(frame.logLines.empty());
    EXPECT_TRUE(frame.refreshed.empty());
    EXPECT_EQ(frame.cursorDepth, 0);
}

TEST_F(DeviceFirmware, WebDownloadShowsTheDisplayAddressOfTheModelsFile)
{
    struct Row {
        int type;
        int hardware;
        // Matters for the address of type 28: 2 gives the "-2" file and 3 the plain one. The types
        // 37 to 40 choose by their hardware instead.
        int fileVariant;
        const char16_t* address;
    } rows[] = {
        {34, 0, 1, u"http://.../ZV-RQ3000.zvf"},
        {32, 0, 1, u"http://.../ZV-LT650.zvf"},
        {37, 1, 1, u"http://.../ZVNX470ENCII.zvf"},
        {37, 0, 1, u"http://.../ZVNX470ENC.zvf"},
        {38, 1, 1, u"http://.../ZVNX470DECII.zvf"},
        {39, 0, 1, u"http://.../ZVNX5700ENC.zvf"},
        {40, 1, 1, u"http://.../ZVNX5700DECII.zvf"},
        {41, 1, 1, u"http://.../ZVNX370ENC.zvf"},
        {42, 0, 1, u"http://.../ZVNX370DEC.zvf"},
        {11, 0, 1, u"http://.../ZVORB8X8.zvf"},
        {28, 0, 2, u"http://.../ZVJB8-2.zvf"},
        {28, 0, 3, u"http://.../ZVJB8.zvf"},
        {31, 0, 1, u"http://.../ZVJB8-2.zvf"},
        {45, 0, 1, u""},  // outside the table: the source stays empty
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.type);
        unit.DeviceType = r.type;
        unit.SpecControl = r.hardware;
        // An older source is put in so that the last row proves something: a type outside the
        // table must replace it with an empty text.
        unit.FirmwareFile = u"/fw/older.zvf";
        // The rule the device has to follow: hardware 1 makes type 37 ask for variant 1, while
        // type 41 asks for 0.
        const int variant = r.type >= 37 && r.type <= 40 ? r.hardware : 0;
        FirmwareRecord& record = frame.web[Slot(r.type, variant)];
        // The model text fits none of the rows, so the address cannot have come from the record's
        // header.
        FillMain(record, "ZV-X", "1.0.0", "2023", 10);
        frame.events.clear();
        CDeviceFirmware(unit).DownloadFirmwareDescriptor(r.fileVariant);
        EXPECT_EQ(unit.FirmwareFile, r.address);
        EXPECT_EQ(record.Path, r.address);
        EXPECT_EQ(unit.FirmwareImage, record.ImageData.get());
        // Cursor on, the download, one more call and cursor off; the third is not checked here.
        ASSERT_EQ(frame.events.size(), 4u);
        EXPECT_EQ(frame.events[1], "web " + std::to_string(r.type) + "/" + std::to_string(variant) + " file variant " +
                                       std::to_string(r.fileVariant));
        EXPECT_EQ(frame.events[3], "cursor off");
    }
}

TEST_F(DeviceFirmware, SecondHardware470ShowsMainOnlyWhenChosenFromAFile)
{
    unit.SpecControl = 1;
    FillMain(frame.files[Slot(37, 1)], "ZV-NX470ENC-II", "3.0.1", "2024", 300);
    FillMain(frame.web[Slot(37, 1)], "ZV-NX470ENC-II", "3.0.2", "2025", 400);
    FillMain(frame.web[Slot(38, 0)], "ZV-NX470DEC", "3.0.2", "2025", 400);

    // The same "-II" model is taken twice. Chosen from a file it gets "MAIN" added, and downloaded
    // it does not.
    CDeviceFirmware(unit).SelectFirmwareFile(u"/fw/enc2.zvf");
    EXPECT_EQ(unit.FirmwareDevice, u"ZV-NX470ENC-II MAIN");
    CDeviceFirmware(unit).DownloadFirmwareDescriptor(1);
    EXPECT_EQ(unit.FirmwareDevice, u"ZV-NX470ENC-II");
    EXPECT_EQ(unit.FirmwareVersion, u"3.0.2");
    // Both images stay in the table; the device points at the newer one.
    EXPECT_EQ(unit.FirmwareImage, frame.web[Slot(37, 1)].ImageData.get());
    EXPECT_EQ(unit.FirmwareImageLength, 400);
    EXPECT_NE(frame.files[Slot(37, 1)].ImageData, nullptr);
    EXPECT_EQ(frame.files[Slot(37, 1)].Path, u"/fw/enc2.zvf");

    unit.DeviceType = 38;
    unit.SpecControl = 0;
    // Type 38 on first hardware gets the mark from a download as well, so it is the "-II" models
    // that the source makes a difference for.
    CDeviceFirmware(unit).DownloadFirmwareDescriptor(1);
    EXPECT_EQ(unit.FirmwareDevice, u"ZV-NX470DEC MAIN");
}

TEST_F(DeviceFirmware, FailedDownloadLeavesNoFirmwareSoUpdateDoesNothing)
{
    FillMain(frame.files[Slot(37, 0)], "ZV-NX470ENC", "2.0.0", "2024", 64);
    CDeviceFirmware(unit).SelectFirmwareFile(u"/fw/enc.zvf");
    ASSERT_EQ(unit.FirmwareImageLength, 64);
    // operator[] makes the record but no image. The frame then returns a record and not null, and
    // the device takes over its emptiness instead of keeping what it had.
    frame.web[Slot(37, 0)];  // the model's slot, never filled

    CDeviceFirmware(unit).DownloadFirmwareDescriptor(1);
    EXPECT_EQ(unit.FirmwareImage, nullptr);
    EXPECT_EQ(unit.FirmwareImageLength, 0);
    EXPECT_TRUE(unit.FirmwareDevice.IsEmpty());
    EXPECT_TRUE(unit.FirmwareVersion.IsEmpty());
    // The address is shown even though nothing came from it, while image, length and texts are
    // gone.
    EXPECT_EQ(unit.FirmwareFile, u"http://.../ZVNX470ENC.zvf");

    // With a controller in place the missing image is the one thing left that stops the update.
    AttachController(unit);
    frame.events.clear();
    CDeviceFirmware(unit).StartFirmwareUpdate();
    EXPECT_TRUE(frame.events.empty());
    EXPECT_TRUE(PendingEntries(*unit.Controller).empty());
}

TEST_F(DeviceFirmware, VideoImageTakesItsTextsByTheReaderRules)
{
    // Each value runs up to its "\r". Version and device have theirs, but the text ends right
    // after 2024, so the release counts as not given.
    FillVideo(frame.videoFiles[Slot(37, 0)], "version=4.2\rdevice=ZV-NX470ENC\rrelease=2024", 2048);
    unit.SpecControl = 1;  // the video image is asked for without the hardware variant
    CDeviceFirmware(unit).SelectVideoFirmwareFile(u"/fw/ZVNX470ENC.bin");
    EXPECT_EQ(frame.events.front(), "video file 37/0");
    EXPECT_EQ(unit.VideoFirmwareImage, frame.videoFiles[Slot(37, 0)].ImageData.get());
    EXPECT_EQ(unit.VideoFirmwareImageLength, 2048);
    EXPECT_EQ(unit.VideoFirmwareFile, u"/fw/ZVNX470ENC.bin");
    EXPECT_EQ(unit.VideoFirmwareVersion, u"4.2");
    EXPECT_EQ(unit.VideoFirmwareDevice, u"ZV-NX470ENC");
    EXPECT_EQ(unit.VideoFirmwareRelease, u"Unknown");  // the last line lacks its "\r"
    EXPECT_TRUE(Logged(u"Video Firmware Select Successful\r\n"));
    EXPECT_EQ(frame.refreshed, std::vector<CSDevice*>{&unit});
}

TEST_F(DeviceFirmware, VideoDownloadShowsTheImageAddressAndMarksTheRecordWithTheMainFile)
{
    struct Row {
        int type;
        const char16_t* video;
        // The device shows the ".bin" image, but the record's own path is set to the main ".zvf"
        // file.
        const char16_t* record;
    } rows[] = {
        {37, u"http://.../ZVNX470ENC.bin", u"http://.../ZVNX470ENC.zvf"},
        {40, u"http://.../ZVNX5700DEC.bin", u"http://.../ZVNX5700DEC.zvf"},
        {42, u"http://.../ZVNX370DEC.bin", u"http://.../ZVNX370DEC.zvf"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.type);
        unit.DeviceType = r.type;
        // Second hardware changes nothing here: video is asked for at variant 0 and the address
        // has no "II".
        unit.SpecControl = 1;
        FirmwareRecord& record = frame.videoWeb[Slot(r.type, 0)];
        // "device=" is there with nothing before its "\r", and an empty value reads as "Unknown"
        // just as a missing one does.
        FillVideo(record, "device=\rversion=7\r", 512);
        CDeviceFirmware(unit).DownloadVideoFirmwareFiles();
        EXPECT_EQ(unit.VideoFirmwareFile, r.video);
        EXPECT_EQ(record.Path, r.record);
        EXPECT_EQ(unit.VideoFirmwareImage, record.ImageData.get());
        EXPECT_EQ(unit.VideoFirmwareDevice, u"Unknown");  // empty value
        EXPECT_EQ(unit.VideoFirmwareVersion, u"7");
    }
}

TEST_F(DeviceFirmware, ReadingTheTableTakesMainAndVideoFirmwareWithoutLoading)
{
    unit.SpecControl = 1;
    FillMain(frame.web[Slot(37, 1)], "ZV-NX470ENC-II", "5.0.0", "2025", 900, u"http://.../ZVNX470ENCII.zvf");
    FillVideo(frame.videoWeb[Slot(37, 0)], "device=V\rversion=9\rrelease=2025\r", 700, u"http://.../ZVNX470ENC.zvf");
    CDeviceFirmware(unit).ReadFirmwareDescriptor();
    // Two lookups and nothing else: no download, no file and no wait cursor. Main firmware goes by
    // the hardware variant, video firmware does not.
    EXPECT_EQ(frame.events, (std::vector<std::string>{"find 37/1", "find video 37/0"}));
    EXPECT_EQ(unit.FirmwareImage, frame.web[Slot(37, 1)].ImageData.get());
    EXPECT_EQ(unit.FirmwareImageLength, 900);
    EXPECT_EQ(unit.FirmwareFile, u"http://.../ZVNX470ENCII.zvf");
    // The mark is added here although the record came from the web table; taken by
    // DownloadFirmwareDescriptor the same model is shown without it.
    EXPECT_EQ(unit.FirmwareDevice, u"ZV-NX470ENC-II MAIN");
    EXPECT_EQ(unit.FirmwareVersion, u"5.0.0");
    EXPECT_EQ(unit.VideoFirmwareImage, frame.videoWeb[Slot(37, 0)].ImageData.get());
    EXPECT_EQ(unit.VideoFirmwareImageLength, 700);
    EXPECT_EQ(unit.VideoFirmwareRelease, u"2025");
    EXPECT_TRUE(frame.logLines.empty());

    // A model without video firmware is not asked for any; without a record nothing changes.
    CSDevice keypad;
    keypad.SetOwner(&frame);
    keypad.DeviceType = 28;
    keypad.SpecControl = 1;
    // Set beforehand, so that a lookup without a result can be seen to leave it alone.
    keypad.FirmwareFile = u"kept";
    frame.events.clear();
    CDeviceFirmware(keypad).ReadFirmwareDescriptor();
    EXPECT_EQ(frame.events, std::vector<std::string>{"find 28/0"});
    EXPECT_EQ(keypad.FirmwareFile, u"kept");
    EXPECT_EQ(keypad.FirmwareImage, nullptr);
}

TEST_F(DeviceFirmware, NothingHappensWithoutAnOwner)
{
    CSDevice alone;
    alone.DeviceType = 37;
    static const BYTE image[4] = {1, 2, 3, 4};
    // Image, video image and controller are all there, so the missing owner alone keeps the calls
    // from doing anything.
    alone.FirmwareImage = image;
    alone.FirmwareImageLength = 4;
    alone.VideoFirmwareImage = image;
    alone.VideoFirmwareImageLength = 4;
    AttachController(alone);
    CDeviceFirmware(alone).SelectFirmwareFile(u"/fw/a.zvf");
    CDeviceFirmware(alone).DownloadFirmwareDescriptor(1);
    CDeviceFirmware(alone).SelectVideoFirmwareFile(u"/fw/a.bin");
    CDeviceFirmware(alone).DownloadVideoFirmwareFiles();
    CDeviceFirmware(alone).ReadFirmwareDescriptor();
    CDeviceFirmware(alone).StartFirmwareUpdate();
    CDeviceFirmware(alone).StartVideoFirmwareUpdate();
    EXPECT_EQ(alone.FirmwareImage, image);
    EXPECT_TRUE(alone.FirmwareFile.IsEmpty());
    EXPECT_TRUE(PendingEntries(*alone.Controller).empty());
    EXPECT_EQ(alone.SingleLoadingDialog, nullptr);
    EXPECT_TRUE(ui.waits.empty());
    EXPECT_EQ(mainWindow->Pending(), 0u);
}

TEST_F(DeviceFirmware, UpdateFirmwareAsksThenJumpsToTheBootloader)
{
    struct Row {
        // The answer matters where a question is asked. The session row answers Cancel and still
        // jumps, which proves that mode 6 does not ask.
        const char* name;
        int type;
        int sessionMode;
        BYTE downloading;
        int answer;
        int multi;
        std::vector<std::string> events;
        bool jumps;
    } rows[] = {
        {"continue", 37, 0, 0, IDOK, 0, {"confirm mode 2"}, true},
        {"continue, not AV-over-IP", 11, 0, 0, IDOK, 0, {"confirm mode 0"}, true},
        {"cancel", 38, 0, 0, IDCANCEL, 0, {"confirm mode 2"}, false},
        {"multi-device", 39, 0, 0, IDOK, 1, {"confirm mode 2", "system firmware"}, false},
        {"bootloader session: at once", 37, 6, 0, IDCANCEL, 0, {}, true},
        {"download running", 37, 0, 1, IDOK, 0, {}, false},
    };
    static const BYTE image[8] = {};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A new device for each row, so that a queue filled by an earlier row cannot pass for a
        // jump.
        CSDevice d;
        d.SetOwner(&frame);
        d.DeviceType = r.type;
        d.SessionMode = r.sessionMode;
        d.FirmwareLoadingActive = r.downloading;
        d.FirmwareImage = image;
        d.FirmwareImageLength = sizeof image;
        AttachController(d);
        frame.events.clear();
        frame.confirmAnswer = r.answer;
        frame.multiAnswer = r.multi;
        CDeviceFirmware(d).StartFirmwareUpdate();
        EXPECT_EQ(frame.events, r.events);
        // The jump is seen in the controller's queue: an entry waits there when the update was
        // accepted. With several devices chosen, the frame's system firmware takes over and the
        // queue stays empty.
        EXPECT_EQ(!PendingEntries(*d.Controller).empty(), r.jumps);
        if (r.jumps) {
            EXPECT_EQ(d.Controller->PendingAction, SESSION_JUMP_BOOTLOADER);
        }
    }
}

TEST_F(DeviceFirmware, UpdateFirmwareWithoutFirmwareAsksNothing)
{
    AttachController(unit);
    CDeviceFirmware(unit).StartFirmwareUpdate();
    EXPECT_TRUE(frame.events.empty());
    EXPECT_TRUE(PendingEntries(*unit.Controller).empty());
}

// A unit with no link: nothing could be loaded, so nothing is asked and the
// user is told (in the bootloader session of a configuration run too).
TEST_F(DeviceFirmware, UpdateFirmwareOfAnUnlinkedUnitSaysSoAndAsksNothing)
{
    static const BYTE image[8] = {};
    for (int sessionMode : {0, 6}) {
        SCOPED_TRACE(sessionMode);
        // No controller and no serial thread are attached, which is what makes this unit unlinked.
        CSDevice d;
        d.SetOwner(&frame);
        d.DeviceType = 37;
        d.SessionMode = sessionMode;
        d.FirmwareImage = image;
        d.FirmwareImageLength = sizeof image;
        frame.events.clear();
        ui.messages.clear();
        CDeviceFirmware(d).StartFirmwareUpdate();
        EXPECT_TRUE(frame.events.empty());
        ASSERT_EQ(ui.messages.size(), 1u);
        // Find gives -1 when the text is absent, so the message must contain these words.
        EXPECT_NE(ui.messages[0].Find(u"not connected"), -1);
    }
}

TEST_F(DeviceFirmware, VideoUpdateOverTcpAnnouncesItThenSendsTheImageByTftp)
{
    struct Row {
        int type;
        const char* remote;
    } rows[] = {{37, "all.bin"}, {39, "all.bin"}, {41, "all.bin"}, {38, "allc.bin"}, {40, "allc.bin"}, {42, "allc.bin"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.type);
        unit.DeviceType = r.type;
        // Reads as 1.0.0, below the 1.2.0 that USB asks for, and the update must go ahead all the
        // same.
        unit.MainVersionNumber = 10000;  // no minimum over TCP
        FillVideo(frame.videoWeb[Slot(r.type, 0)], "", 4096);
        CDeviceFirmware(unit).DownloadVideoFirmwareFiles();
        // Removes the dialog the previous row left; for the first row this deletes null, which
        // does nothing.
        delete unit.SingleLoadingDialog;
        // A dialog is already in place, so the update has to delete it before asking for a new
        // one. Its text "old" makes that visible as "delete dialog old".
        unit.SingleLoadingDialog = new FakeLoadingDialog(frame.events);
        static_cast<FakeLoadingDialog*>(unit.SingleLoadingDialog)->SetDeviceText(u"old");
        unit.SingleLoadingModal = 1;
        frame.tcpConnected = true;
        frame.events.clear();
        // Drops what was posted before, so the single message counted below comes from this
        // update.
        mainWindow->Take();

        CDeviceFirmware(unit).StartVideoFirmwareUpdate();
        // The order is the point: the unit is told while the TCP link is still up, gets a second
        // to prepare, and the link is closed before the upload to the same address begins.
        const std::vector<std::string> expected = {
            "confirm mode 1",
            "send (VideoFWIP)",
            "wait 1000",
            "delete dialog old",
            "new dialog",
            "disconnect",
            std::string("tftp 10.0.0.5 ") + r.remote + " 4096",
            // Last: the dialog runs modally when the frame takes this, and
            // the upload is under way by then.
            "post 6309",
        };
        EXPECT_EQ(frame.events, expected);
        EXPECT_EQ(frame.uploadData, unit.VideoFirmwareImage);
        // Null because the upload goes over the network; by USB the unit itself is passed as the
        // link.
        EXPECT_EQ(frame.uploadLink, nullptr);
        EXPECT_EQ(unit.SingleLoadingModal, 0);
        auto* dialog = static_cast<FakeLoadingDialog*>(unit.SingleLoadingDialog);
        ASSERT_NE(dialog, nullptr);
        // The text uses the unit's own model name from SetUp, so it is the same for all six types.
        EXPECT_EQ(dialog->deviceText, u"ZV-NX470ENC (Lobby) IP Address: 10.0.0.5");
        EXPECT_EQ(dialog->status, u"Video Firmware File Reading...");
        const auto posted = mainWindow->Take();
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].message, platform::WM_BOOTLOADER_STARTED);
    }
}

TEST_F(DeviceFirmware, VideoUpdateIsRefusedOrDeclinedWithoutSendingAnything)
{
    FillVideo(frame.videoWeb[Slot(37, 0)], "", 128);
    // The link is up, so the missing image stops the first try and the answer stops the second.
    frame.tcpConnected = true;

    CDeviceFirmware(unit).StartVideoFirmwareUpdate();  // no video image yet
    EXPECT_TRUE(frame.events.empty());

    CDeviceFirmware(unit).DownloadVideoFirmwareFiles();
    frame.events.clear();
    frame.confirmAnswer = IDCANCEL;
    CDeviceFirmware(unit).StartVideoFirmwareUpdate();
    EXPECT_EQ(frame.events, std::vector<std::string>{"confirm mode 1"});
    // The unit must not be told of an upload that was declined.
    EXPECT_TRUE(frame.sentTexts.empty());
    EXPECT_EQ(unit.SingleLoadingDialog, nullptr);
    EXPECT_EQ(mainWindow->Pending(), 0u);
}

TEST_F(DeviceFirmware, VideoUpdateOverUsbNeedsMainFirmware120AndSendsOverTheLink)
{
    zvtest::PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    // A real thread on the pty's slave, so the bytes the unit would get can be read at the master.
    unit.SerialThread = new CCommThread();
    ASSERT_TRUE(unit.SerialThread->OpenPort(CString::FromUtf8(pty.SlavePath()), 115200, 1));
    FillVideo(frame.videoWeb[Slot(38, 0)], "", 256);
    unit.DeviceType = 38;
    CDeviceFirmware(unit).DownloadVideoFirmwareFiles();

    // The number is major * 10000 + minor * 100 + patch: 1.1.9 is 10109 and falls short of 10200.
    // It is refused before the question is asked.
    unit.MainVersionNumber = 10109;  // 1.1.9
    frame.events.clear();
    CDeviceFirmware(unit).StartVideoFirmwareUpdate();
    EXPECT_EQ(ui.messages, std::vector<CString>{u"USB Video firmware download is supported only from version 1.2.0!"});
    EXPECT_TRUE(frame.events.empty());

    unit.MainVersionNumber = 10200;  // 1.2.0
    CDeviceFirmware(unit).StartVideoFirmwareUpdate();
    // The text has 11 characters, so the read goes on until all of it is in. It ends in "UB" where
    // the TCP path sends "IP".
    const std::string sent = zvtest::PtyPair::ReadUntil(
        pty.Master(), [](const std::string& got) { return got.size() >= 11; });
    EXPECT_EQ(sent, "(VideoFWUB)");
    // No "delete dialog" entry this time, as the unit had no dialog before.
    const std::vector<std::string> expected = {"confirm mode 1", "wait 1000", "new dialog",
                                               "tftp 10.0.0.5 allc.bin 256 over link", "post 6309"};
    EXPECT_EQ(frame.events, expected);  // the console link stays: no disconnect
    EXPECT_EQ(frame.uploadLink, &unit);
    // Still the one message from the refused try; the accepted one adds none.
    EXPECT_EQ(ui.messages.size(), 1u);
}

// A keypad is loaded only with firmware of its own model: the frame's table
// keeps one image per type code for both models of a generation (and "WEB"
// of a type-28 keypad of variant 2 fetches the first keypad's), so the held
// image may be the other model's. Elsewhere the table's own check stands.
TEST_F(DeviceFirmware, UpdateFirmwareLoadsOnlyAnImageOfTheUnitsOwnModel)
{
    struct Row {
        int type;
        int spec;
        const char* fileModel;
        const char16_t* unitModel;  // null: the image loads
    } rows[] = {
        {28, 0, "ZV-JB8", nullptr},
        {28, 0, "ZV-JB8-2", u"ZV-JB8"},
        {28, 1, "ZV-JB8-2", nullptr},
        {28, 1, "ZV-JB8", u"ZV-JB8-2"},
        {28, 2, "ZV-JB8", u"ZV-JB8-2"},  // caption "-2", "WEB" fetches the first keypad's
        {28, 2, "ZV-JB8-2", nullptr},
        {31, 1, "ZV-JB8-2", nullptr},
        {31, 1, "ZV-JB8-3", u"ZV-JB8-2"},
        {31, 2, "ZV-JB8-3", nullptr},
        {31, 2, "ZV-JB8-2", u"ZV-JB8-3"},
        {31, 0, "ZV-JB8-3", nullptr},
        {31, 2, "", u"ZV-JB8-3"},
        {11, 0, "ZV-ORB8x8PRO", nullptr},
        {37, 1, "ZV-NX470ENC-II", nullptr},  // shown as "ZV-NX470ENC-II MAIN"
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.type) + "/" + std::to_string(r.spec) + " " + r.fileModel);
        // The check has to hold in the bootloader session too, where no question is asked first.
        for (const int sessionMode : {0, 6}) {
            CSDevice d;
            d.SetOwner(&frame);
            d.DeviceType = r.type;
            d.SpecControl = r.spec;
            d.SessionMode = sessionMode;
            frame.files.clear();
            const int variant = r.type >= 37 && r.type <= 40 ? r.spec : 0;
            FillMain(frame.files[Slot(r.type, variant)], r.fileModel, "1.0.0", "2025", 32);
            CDeviceFirmware(d).SelectFirmwareFile(u"/fw/keypad.zvf");
            // Choosing the wrong model's file is accepted; the refusal comes when the update is
            // started.
            ASSERT_NE(d.FirmwareImage, nullptr);
            AttachController(d);
            frame.events.clear();
            frame.confirmAnswer = IDOK;
            ui.messages.clear();

            CDeviceFirmware(d).StartFirmwareUpdate();
            if (!r.unitModel) {
                EXPECT_TRUE(ui.messages.empty());
                EXPECT_EQ(d.Controller->PendingAction, SESSION_JUMP_BOOTLOADER);
                EXPECT_EQ(frame.events.size(), sessionMode == 6 ? 0u : 1u);  // the question, unless in session
                continue;
            }
            // Nothing asked, nothing queued: the user is told which model each is.
            EXPECT_TRUE(frame.events.empty());
            EXPECT_TRUE(PendingEntries(*d.Controller).empty());
            // A record without a model name is refused as well, and the message needs words to put
            // in its place: "The file is for an unnamed model".
            const CString file = *r.fileModel ? CString::FromUtf8(r.fileModel) : CString(u"an unnamed model");
            EXPECT_EQ(ui.messages, std::vector<CString>{u"Wrong firmware file! The file is for " + file +
                                                        u", but this device is a " + r.unitModel +
                                                        u". Nothing was loaded; please select " + r.unitModel +
                                                        u" firmware."});
        }
    }
}

// A download that brought no image is the frame's failure, not a selection.
TEST_F(DeviceFirmware, OnlyADownloadThatBroughtAnImageIsLoggedAsSelected)
{
    unit.DeviceType = 28;
    // Makes a record without an image, which is returned to the device as a result and not as
    // null.
    frame.web[Slot(28, 0)];  // the slot of a failed download
    CDeviceFirmware(unit).DownloadFirmwareDescriptor(1);
    EXPECT_FALSE(Logged(u"Firmware Select Successful\r\n"));
    EXPECT_EQ(frame.refreshed, std::vector<CSDevice*>{&unit});  // the panel shows the empty slot

    // Filling the same slot and downloading again shows that the log line depends on the image and
    // not on the record being there.
    FillMain(frame.web[Slot(28, 0)], "ZV-JB8", "1.2.0", "2025", 16);
    CDeviceFirmware(unit).DownloadFirmwareDescriptor(1);
    EXPECT_TRUE(Logged(u"Firmware Select Successful\r\n"));
    EXPECT_EQ(unit.FirmwareDevice, u"ZV-JB8");
}
