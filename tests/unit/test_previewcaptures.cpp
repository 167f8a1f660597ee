// Preview captures of the selected switcher: the timer step handing slots to
// input units, the end of a capture (picture sizes, names per mode, MMS
// results), stopping, and the two device-side entry points. Captures are
// started through a recording starter, so no thread or socket is involved.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "comm/tftp.h"
#include "device/csdevice.h"
#include "platform/messages.h"
#include "scan/previewcaptures.h"
#include "tests/support/scantestsupport.h"
#include "scan/scancontext.h"
#include "scan/selection.h"

namespace {

// Does nothing on each callback. The tests need it just as an address to compare with the Owner
// stored in a started slot.
struct NullOwner : TftpOwner {
    void StartFirmwareUploadTimer() override {}
    void ShowFirmwareLoadResult(int) override {}
    void OnFirmwareUploadFinished() override {}
    void RunWaitCountdown(int, int, bool) override {}
};

// Stands in for the GUI side and writes down what the captures ask of it, so a test can check
// names, order and counts without a canvas.
class RecordingPreviewHost : public CPreviewHost {
public:
    // Returns what the test put in requestAnswer. A positive answer is the id of the input whose
    // picture the switcher will announce; 0 and -1 mean that no picture was made.
    int RequestPreviewImage(CSDevice&) override
    {
        ++requests;
        return requestAnswer;
    }
    void LoadPreviewTexture(const CString& picture, const BYTE* data, int size) override
    {
        // Keeps the first byte and the size instead of a copy of the picture. The byte is enough
        // to recognise the buffer Receive marked, and an empty picture gives -1 without reading
        // the data.
        textures.push_back({picture.ToUtf8(), size > 0 ? data[0] : -1, size});
    }
    void SetPreviewImage(CSDevice&, const CString& element, const CString& picture) override
    {
        images.push_back(element.ToUtf8() + "=" + picture.ToUtf8());
    }
    void SetVideoWallPreviewImage(CSDevice&, const CString& element, const CString& picture) override
    {
        // The "wall:" prefix lets one list hold both kinds of call while still telling them apart.
        images.push_back("wall:" + element.ToUtf8() + "=" + picture.ToUtf8());
    }
    void RefreshGui(CSDevice* device) override { guiRefreshes.push_back(device); }
    void InvalidateCanvas() override { ++repaints; }

    struct Texture {
        std::string name;
        int firstByte;
        int size;
    };
    int requestAnswer = 0;
    int requests = 0;
    std::vector<Texture> textures;
    std::vector<std::string> images;
    std::vector<CSDevice*> guiRefreshes;
    int repaints = 0;
};

class PreviewCapturesTest : public ::testing::Test {
protected:
    // Members are built in the order they are declared, so captures has to stay below the context,
    // host, timers, slots, owner and rig it is handed here.
    PreviewCapturesTest()
        : timers(clock), rig(rigHost, rigPort), captures(ctx, host, timers, slots, &owner, rig.session.m_selection)
    {
        // The starter knows a slot only by its SessionIndex, so the index must match the place in
        // the table for started to be meaningful.
        for (int i = 0; i < PREVIEW_SLOT_COUNT; ++i)
            slots[i].SessionIndex = i;
        // Replaces the real start of a capture: it notes slot and kind and returns startResult.
        // With 0 the slot stays in use, with a negative value it is freed again.
        captures.SetCaptureStarter([this](TftpClient& slot, PreviewCaptureKind kind) {
            started.push_back({slot.SessionIndex, kind});
            return startResult;
        });
        ctx.m_pSelectedController = &controller;
    }
    // The session's list holds plain pointers to units that the fixture owns, so it is emptied
    // before the members are destroyed.
    ~PreviewCapturesTest() override { Found().clear(); }

    // Inputs with ids 1..count at 10.0.0.<id>; each has a unit (video IP
    // 10.1.0.<id>) unless listed as missing.
    void AddInputs(int count, int unitType = 37, std::vector<int> missing = {})
    {
        for (int id = 1; id <= count; ++id) {
            auto entry = std::make_unique<IODeviceInfo>();
            entry->SysID = id;
            entry->IP = CString::Formatted(u"10.0.0.%d", id);
            controller.Inputs.push_back(std::move(entry));
            // A missing input keeps its row in the controller's table but gets no unit, which is
            // how the tests produce a source that cannot be found.
            if (std::find(missing.begin(), missing.end(), id) != missing.end())
                continue;
            auto unit = std::make_unique<CSDevice>();
            unit->DeviceType = unitType;
            // The video address differs from the main one in its second part, so a test can tell
            // which of them ended up as TargetHost and which as ConsoleHost.
            unit->VideoIPAddress = CString::Formatted(u"10.1.0.%d", id);
            unit->MainIPAddress = CString::Formatted(u"10.0.0.%d", id);
            Found().push_back(unit.get());
            units.push_back(std::move(unit));
        }
        // Sets the count and does not add to it, while the rows above are appended. A test that
        // calls this again has to clear Inputs first.
        controller.NumInputs = count;
    }

    // The slot as the capture thread leaves it before posting 6310.
    void Receive(int slot, int size, BYTE first = 0xAB)
    {
        slots[slot].ImageData.assign(TftpClient::IMAGE_CAPACITY, 0);  // made by the capture's start
        slots[slot].ImageData[0] = first;
        // The size is set apart from the buffer's content, so short, complete and oversized
        // captures can be imitated without filling that many bytes.
        slots[slot].ReceivedBytes = size;
    }

    // Slot indexes in the order they were started, without the capture kind.
    std::vector<int> StartedSlots() const
    {
        std::vector<int> out;
        for (const auto& s : started)
            out.push_back(s.first);
        return out;
    }

    platform::TestClock clock;
    platform::TestTimerHost timers;
    CScanContext ctx;
    RecordingPreviewHost host;
    NullOwner owner;
    TftpClient slots[PREVIEW_SLOT_COUNT];
    CSDevice controller;
    std::vector<std::unique_ptr<CSDevice>> units;
    // The selection finds the inputs' units among the session's encoders
    // (the test owns them).
    RecordingScanHost rigHost;
    RecordingCmdPort rigPort;
    SessionRig rig;
    std::vector<CSDevice*>& Found() { return rig.session.m_scan.m_arrEncoders; }
    CPreviewCaptures captures;
    // One pair per call of the starter: slot index and capture kind. Failed starts are listed too,
    // because the entry is made before the result is returned.
    std::vector<std::pair<int, PreviewCaptureKind>> started;
    int startResult = 0;
};

}  // namespace

TEST(PreviewPictureSize, OnlyTheFiveCompleteSizes)
{
    // The sizes have to match exactly. The list below tries one byte less and one byte more than
    // 518464, so a range check would not pass.
    for (int size : {518464, 259264, 387904, 1036864, 614464})
        EXPECT_TRUE(IsPreviewPictureSize(size)) << size;
    for (int size : {0, -1, 518463, 518465, 259263, 1036865, 2000000})
        EXPECT_FALSE(IsPreviewPictureSize(size)) << size;
}

TEST(PreviewSource, AdvancesOverInputsAndWraps)
{
    // The start index -1 stands before the first input. In mode 2 with six inputs, index 2 goes on
    // to 3, but 3 wraps to 0 because inputs five and six are left out; in mode 0 index 4 still
    // goes on to 5.
    struct Case {
        int mode;
        int inputs;
        int from;
        int expectIndex;
    } cases[] = {
        {0, 6, -1, 0}, {0, 6, 4, 5}, {0, 6, 5, 0}, {2, 6, 3, 0},  // courtroom: first 4 only
        {2, 6, 2, 3},  {1, 6, 5, 0}, {0, 0, -1, 0}, {0, 3, 7, 0},  // index past the table
    };
    for (const Case& c : cases) {
        CSDevice d;
        d.SpecControl = c.mode;
        for (int i = 0; i < c.inputs; ++i) {
            d.Inputs.push_back(std::make_unique<IODeviceInfo>());
            // Ids start at 100 so that the returned id cannot be confused with the index: index 5
            // must return 105. With no inputs the index becomes 0 and the id is 0.
            d.Inputs.back()->SysID = 100 + i;
        }
        d.NumInputs = c.inputs;
        d.PreviewSource = c.from;
        int id = AdvancePreviewSource(d);
        EXPECT_EQ(d.PreviewSource, c.expectIndex) << c.mode << "/" << c.from;
        EXPECT_EQ(id, c.inputs ? 100 + c.expectIndex : 0);
    }
    CSDevice missingRow;
    missingRow.NumInputs = 2;
    // The rows exist but hold null pointers, so the count of 2 alone must not lead to a
    // dereference; the answer is id 0.
    missingRow.Inputs.resize(2);  // empty slots
    EXPECT_EQ(AdvancePreviewSource(missingRow), 0);
}

TEST_F(PreviewCapturesTest, MedicalTickStartsOneCapturePerInputThenAges)
{
    controller.SpecControl = 1;
    AddInputs(3, 39);
    // Only the second input asks for a reset, so only slot 1 may carry MmsResetFirst.
    controller.Inputs[1]->MmsResetRequest = 1;

    captures.OnPreviewCaptureTimer();
    ASSERT_EQ(StartedSlots(), (std::vector<int>{0, 1, 2}));
    for (const auto& s : started)
        EXPECT_EQ(s.second, PreviewCaptureKind::WithMms);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(slots[i].InUse, 1);
        EXPECT_EQ(slots[i].PreviewInput, i + 1);
        EXPECT_EQ(slots[i].UnitId, i + 1);
        EXPECT_EQ(slots[i].ConsoleHost.ToUtf8(), platform::FormatA("10.0.0.%d", i + 1));
        EXPECT_EQ(slots[i].TargetHost.ToUtf8(), platform::FormatA("10.1.0.%d", i + 1));
        EXPECT_EQ(slots[i].PreviewDeviceType, 39);
        EXPECT_EQ(slots[i].Owner, &owner);
    }
    EXPECT_EQ(slots[0].MmsResetFirst, 0);
    EXPECT_EQ(slots[1].MmsResetFirst, 1);
    EXPECT_EQ(slots[3].InUse, 0);

    // A started slot has InUse 1. Two further ticks leave it at 2 and not 3, so the value stops
    // there while the capture is running.
    captures.OnPreviewCaptureTimer();
    captures.OnPreviewCaptureTimer();
    EXPECT_EQ(started.size(), 3u);  // busy slots are not restarted
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(slots[i].InUse, 2);
    EXPECT_EQ(host.requests, 0);  // the switcher's own link is asked only outside modes 1 and 2
}

TEST_F(PreviewCapturesTest, CourtroomWithSixInputsUsesSlotsZeroToThree)
{
    controller.SpecControl = 2;
    AddInputs(6);
    captures.OnPreviewCaptureTimer();
    EXPECT_EQ(StartedSlots(), (std::vector<int>{0, 1, 2, 3}));
    // The table has six inputs, but mode 2 hands out four; the remaining slots must stay idle.
    for (int i = 4; i < PREVIEW_SLOT_COUNT; ++i)
        EXPECT_EQ(slots[i].InUse, 0);
}

TEST_F(PreviewCapturesTest, SlotsBeyondSixteenAreNotUsedAndFailedStartsFreeTheSlot)
{
    // Twenty inputs are more than the sixteen slots, so one tick can start sixteen captures at
    // most.
    AddInputs(20);
    startResult = -7;
    captures.OnPreviewCaptureTimer();
    EXPECT_EQ(started.size(), 16u);
    for (const auto& s : started)
        EXPECT_EQ(s.second, PreviewCaptureKind::Plain);
    // A negative start result has to give the slot back, otherwise it would look busy and never be
    // tried again. That is why the second tick brings the count from 16 to 32.
    for (TftpClient& slot : slots)
        EXPECT_EQ(slot.InUse, 0);
    captures.OnPreviewCaptureTimer();
    EXPECT_EQ(started.size(), 32u);  // tried again on the next tick
}

TEST_F(PreviewCapturesTest, NoControllerTickDoesNothingAndReadyOnlyFreesItsSlot)
{
    AddInputs(2);
    ctx.m_pSelectedController = nullptr;
    captures.OnPreviewCaptureTimer();
    EXPECT_TRUE(started.empty());

    slots[3].InUse = 2;
    slots[4].InUse = 2;
    // The picture has a complete size, so when no texture is loaded the cause is the missing
    // controller and not the size check.
    Receive(3, 518464);
    captures.m_nPreviewRequest = 1;
    captures.OnPreviewReady(0, 3);
    EXPECT_EQ(slots[3].InUse, 0);
    // Slot 4 is busy as well and must stay so: the message frees the slot it names and no other.
    EXPECT_EQ(slots[4].InUse, 2);
    EXPECT_EQ(captures.m_nPreviewRequest, 0);
    EXPECT_TRUE(host.textures.empty());
    EXPECT_EQ(host.repaints, 0);
}

TEST_F(PreviewCapturesTest, PictureOfAWrongSizeIsDroppedAndTheNextTickCapturesAgain)
{
    controller.SpecControl = 1;
    AddInputs(1);
    // Each round depends on the one before: the single input is captured again in slot 0 only if
    // OnPreviewReady freed that slot after dropping the picture.
    for (int size : {0, 518463, 518465, 2000000}) {
        started.clear();
        captures.OnPreviewCaptureTimer();
        ASSERT_EQ(StartedSlots(), std::vector<int>{0});
        Receive(0, size);
        // Set by hand to show that a dropped picture also ends the wait for the switcher's answer.
        captures.m_nPreviewRequest = 1;
        captures.OnPreviewReady(0, 0);
        EXPECT_EQ(slots[0].InUse, 0) << size;
        EXPECT_EQ(captures.m_nPreviewRequest, 0);
    }
    EXPECT_TRUE(host.textures.empty());
    EXPECT_TRUE(host.images.empty());
    EXPECT_EQ(host.repaints, 0);
}

TEST_F(PreviewCapturesTest, SlotOutsideTheTableIsTakenAsSlotZero)
{
    controller.SpecControl = 2;
    AddInputs(1);
    // Valid slots are 0 to 15, so these values lie just below, just above and far above the table.
    for (LPARAM lParam : {LPARAM(-1), LPARAM(16), LPARAM(1000)}) {
        slots[0].InUse = 2;
        slots[0].PreviewInput = 1;
        Receive(0, 259264);
        // Slot 15 is made busy to show that a too large index falls back to slot 0 and is not cut
        // down to the last slot.
        slots[15].InUse = 2;
        captures.OnPreviewReady(0, lParam);
        EXPECT_EQ(slots[0].InUse, 0) << lParam;
        EXPECT_EQ(slots[15].InUse, 2);
    }
    EXPECT_EQ(host.textures.size(), 3u);
}

TEST_F(PreviewCapturesTest, PictureNamesFollowTheModeAndTheUnitKind)
{
    // In mode 1 one texture is shown in four elements, B to E. Outside modes 1 and 2 the unit type
    // decides: 38 and 42 go to the video wall, 37 and 0 to the input picture. The wall cases keep
    // ReceivedBytes, the others reset it to 0.
    struct Case {
        int mode;
        int unitType;
        std::string texture;
        std::vector<std::string> images;
        bool sizeKept;
    } cases[] = {
        {1, 37, "PreviewInput_7.bmp",
         {"PreviewInputB_7=PreviewInput_7.bmp", "PreviewInputC_7=PreviewInput_7.bmp",
          "PreviewInputD_7=PreviewInput_7.bmp", "PreviewInputE_7=PreviewInput_7.bmp"},
         false},
        {2, 37, "PreviewInput_7.bmp", {"PreviewInput_7=PreviewInput_7.bmp"}, false},
        {0, 38, "ImagePreviewOutput_7.bmp", {"wall:ImagePreviewOutput_7=ImagePreviewOutput_7.bmp"}, true},
        {4, 42, "ImagePreviewOutput_7.bmp", {"wall:ImagePreviewOutput_7=ImagePreviewOutput_7.bmp"}, true},
        {0, 37, "ImagePreviewInput_7.bmp", {"ImagePreviewInput_7=ImagePreviewInput_7.bmp"}, false},
        {0, 0, "ImagePreviewInput_7.bmp", {"ImagePreviewInput_7=ImagePreviewInput_7.bmp"}, false},
    };
    for (const Case& c : cases) {
        host.textures.clear();
        host.images.clear();
        host.repaints = 0;
        controller.SpecControl = c.mode;
        slots[5].InUse = 2;
        // Slot 5 holds input 7, so the expected names prove that they come from the input id and
        // not from the slot number.
        slots[5].PreviewInput = 7;
        slots[5].PreviewDeviceType = c.unitType;
        Receive(5, 1036864, 0x42);
        captures.OnPreviewReady(0, 5);
        ASSERT_EQ(host.textures.size(), 1u) << c.texture;
        EXPECT_EQ(host.textures[0].name, c.texture);
        EXPECT_EQ(host.textures[0].size, 1036864);
        EXPECT_EQ(host.textures[0].firstByte, 0x42);
        EXPECT_EQ(host.images, c.images);
        EXPECT_EQ(slots[5].ReceivedBytes, c.sizeKept ? 1036864 : 0) << c.texture;
        EXPECT_EQ(slots[5].InUse, 0);
        EXPECT_EQ(host.repaints, 1);
    }
}

TEST_F(PreviewCapturesTest, MmsResultsReachTheInputEntry)
{
    controller.SpecControl = 1;
    AddInputs(3);
    // Inputs[1] is the entry with id 2, the id that slot 2 is given below.
    IODeviceInfo& entry = *controller.Inputs[1];
    entry.MmsResetRequest = 1;

    // Picture dropped, but the MMS mode read back is still applied and shown.
    slots[2].PreviewInput = 2;
    slots[2].InUse = 2;
    slots[2].MmsResetFirst = 1;
    // Bit 0 of the value read back is the mode, so 3 gives MmsMode 1.
    slots[2].MmsModeOn = 3;
    // 17 bytes is no complete picture, which separates the MMS result from the picture: no
    // texture, yet one GUI refresh and one repaint.
    Receive(2, 17);
    captures.OnPreviewReady(0, 2);
    EXPECT_EQ(slots[2].MmsResetFirst, 0);
    // The reset is done, so the request is cleared in the entry as well as in the slot. If it
    // stayed, the next capture would reset again.
    EXPECT_EQ(entry.MmsResetRequest, 0);
    EXPECT_EQ(entry.MmsMode, 1);
    EXPECT_EQ(entry.Trigger, 1);  // shown as the room's alarm
    EXPECT_EQ(host.guiRefreshes, std::vector<CSDevice*>{&controller});
    EXPECT_EQ(host.repaints, 1);
    EXPECT_TRUE(host.textures.empty());

    // Mode 2 read back: bit 0 is 0.
    slots[2].InUse = 2;
    slots[2].MmsModeOn = 2;
    captures.OnPreviewReady(0, 2);
    EXPECT_EQ(entry.MmsMode, 0);
    EXPECT_EQ(entry.Trigger, 0);

    // Unit ids that name no entry write nothing.
    for (int id : {0, 4, -5}) {
        host.guiRefreshes.clear();
        slots[2].PreviewInput = id;
        slots[2].MmsResetFirst = 1;
        slots[2].MmsModeOn = 1;
        captures.OnPreviewReady(0, 2);
        EXPECT_EQ(slots[2].MmsResetFirst, 0);
        EXPECT_TRUE(host.guiRefreshes.empty()) << id;
    }

    // Outside modes 1 and 2 nothing of the MMS result is used.
    controller.SpecControl = 0;
    slots[2].PreviewInput = 2;
    slots[2].MmsModeOn = 1;
    slots[2].MmsResetFirst = 1;
    captures.OnPreviewReady(0, 2);
    // The slot reports 1, yet the entry keeps the 0 from the step before, and the slot's reset
    // mark stays set.
    EXPECT_EQ(entry.MmsMode, 0);
    EXPECT_EQ(slots[2].MmsResetFirst, 1);
}

TEST_F(PreviewCapturesTest, MissingSourceAsksTheSwitcherAndTheAnnouncedPictureIsFetched)
{
    AddInputs(1, 37, {1});  // the input's unit is not found
    // The answer names input 1 as the one whose picture will be announced.
    host.requestAnswer = 1;
    captures.OnPreviewCaptureTimer();
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(host.requests, 1);
    // The flag marks an answer as awaited. Slot 0 is already filed under input 1, but with device
    // type 0 and not in use, since nothing is being transferred yet.
    EXPECT_EQ(captures.m_nPreviewRequest, 1);
    EXPECT_EQ(slots[0].PreviewInput, 1);
    EXPECT_EQ(slots[0].PreviewDeviceType, 0);
    EXPECT_EQ(slots[0].InUse, 0);

    // While the answer is awaited the switcher is not asked again.
    captures.OnPreviewCaptureTimer();
    EXPECT_EQ(host.requests, 1);

    // The announcement is matched to the slot by unit id 1. It ends the wait, and the slot takes
    // over the announced address and device type before the fetch starts.
    EXPECT_EQ(captures.FindPreviewSession(u"10.9.0.1", 1, 42), 0);
    EXPECT_EQ(captures.m_nPreviewRequest, 0);
    EXPECT_EQ(slots[0].InUse, 1);
    EXPECT_EQ(slots[0].TargetHost.ToUtf8(), "10.9.0.1");
    EXPECT_EQ(slots[0].PreviewDeviceType, 42);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0], std::make_pair(0, PreviewCaptureKind::FetchOnly));

    // Once answered, a second announcement finds nothing awaited.
    EXPECT_EQ(captures.FindPreviewSession(u"10.9.0.1", 1, 42), -2);

    // The fetched picture ends like any other capture: a decoder's goes to the wall.
    Receive(0, 614464);
    captures.OnPreviewReady(0, 0);
    EXPECT_EQ(host.images, std::vector<std::string>{"wall:ImagePreviewOutput_1=ImagePreviewOutput_1.bmp"});
    EXPECT_EQ(slots[0].InUse, 0);
}

TEST_F(PreviewCapturesTest, SwitcherRequestOnlyWhenTheLastIdleSlotHadNoSource)
{
    // One tick goes through the three inputs in slots 0 to 2, and only the outcome of slot 2
    // counts. With input 1 missing, slot 2 still starts and nothing is asked; with input 3
    // missing, the switcher is asked once.
    struct Case {
        std::vector<int> missing;
        int answer;
        int expectRequests;
        int expectFlag;
    } cases[] = {
        {{}, 5, 0, 0},      // every source found
        {{1}, 5, 0, 0},     // the last idle slot started
        {{3}, 0, 1, 0},     // asked, no picture made
        {{3}, -1, 1, 0},
        {{1, 3}, 9, 1, 1},
    };
    for (const Case& c : cases) {
        // AddInputs appends, so the rows and found units of the previous case have to go first.
        // Going back to source -1 makes input 1 land in slot 0 again.
        controller.Inputs.clear();
        controller.PreviewSource = -1;
        Found().clear();
        host.requests = 0;
        captures.m_nPreviewRequest = 0;
        for (TftpClient& s : slots) {
            // A slot left busy by the previous case would be skipped and would shift the inputs to
            // other slots.
            s.InUse = 0;
            s.PreviewInput = 0;
        }
        AddInputs(3, 37, c.missing);
        host.requestAnswer = c.answer;
        captures.OnPreviewCaptureTimer();
        EXPECT_EQ(host.requests, c.expectRequests);
        EXPECT_EQ(captures.m_nPreviewRequest, c.expectFlag);
        if (c.expectFlag) {
            // The slot is filed under the id the switcher answered: for the last case slot 2 holds
            // 9, not the missing input 3.
            EXPECT_EQ(slots[2].PreviewInput, c.answer);
        }
    }
}

TEST_F(PreviewCapturesTest, AnnouncedPictureForABusySlotMarksNothing)
{
    captures.m_nPreviewRequest = 1;
    // Two slots carry unit 4, the first busy and the second idle. The search stops at slot 0, so
    // slot 6 is not used in its place, and the call still returns 0 and ends the wait.
    slots[0].PreviewInput = 4;
    slots[0].InUse = 2;
    slots[6].PreviewInput = 4;  // only the first slot of the unit counts
    EXPECT_EQ(captures.FindPreviewSession(u"10.9.0.4", 4, 37), 0);
    EXPECT_EQ(captures.m_nPreviewRequest, 0);
    EXPECT_EQ(slots[6].InUse, 0);
    EXPECT_TRUE(started.empty());

    captures.m_nPreviewRequest = 1;
    // A failed fetch is not visible in the return value, which stays 0; it shows only in the slot
    // being free.
    startResult = -1;
    slots[0].InUse = 0;
    EXPECT_EQ(captures.FindPreviewSession(u"10.9.0.4", 4, 37), 0);
    EXPECT_EQ(slots[0].InUse, 0);  // the fetch could not start
}

TEST_F(PreviewCapturesTest, ReleaseFreesOnlyThatUnitsSlots)
{
    captures.m_nPreviewRequest = 1;
    // The same unit sits in two slots, so the release has to go on after the first match. Slot 2
    // belongs to unit 4 and must keep its capture.
    for (int i : {1, 5}) {
        slots[i].PreviewInput = 3;
        slots[i].PreviewDeviceType = 37;
        slots[i].InUse = 2;
        slots[i].ReceivedBytes = 100;
    }
    slots[2].PreviewInput = 4;
    slots[2].InUse = 1;
    captures.ReleasePreviewSessions(3);
    for (int i : {1, 5}) {
        EXPECT_EQ(slots[i].InUse, 0);
        EXPECT_EQ(slots[i].PreviewInput, 0);
        EXPECT_EQ(slots[i].PreviewDeviceType, 0);
        EXPECT_EQ(slots[i].ReceivedBytes, 0);
    }
    EXPECT_EQ(slots[2].InUse, 1);
    EXPECT_EQ(slots[2].PreviewInput, 4);
    // The awaited request is dropped together with the slots.
    EXPECT_EQ(captures.m_nPreviewRequest, 0);
}

TEST_F(PreviewCapturesTest, StopKillsTheTimerAndFreesEverySlotOnlyWhileRunning)
{
    // The timer is started directly on the test host, while ctx still has the capture flag at 0.
    // This lets the first stop prove that the flag decides, not the timer.
    timers.SetTimer(TIMER_KEY_PREVIEW_CAPTURE, PREVIEW_CAPTURE_PERIOD_MS);
    slots[4].InUse = 2;
    slots[4].PreviewInput = 5;
    captures.m_nPreviewRequest = 1;

    captures.StopPreviewCaptures();  // flag 0: not running
    EXPECT_TRUE(timers.IsTimerRunning(TIMER_KEY_PREVIEW_CAPTURE));
    EXPECT_EQ(slots[4].InUse, 2);
    EXPECT_EQ(captures.m_nPreviewRequest, 1);

    // With the flag set, the same call stops the timer, resets the flag and empties the whole
    // table, including the slots that were idle.
    ctx.m_nPreviewCaptureFlag = 1;
    captures.StopPreviewCaptures();
    EXPECT_FALSE(timers.IsTimerRunning(TIMER_KEY_PREVIEW_CAPTURE));
    EXPECT_EQ(ctx.m_nPreviewCaptureFlag, 0);
    for (TftpClient& slot : slots) {
        EXPECT_EQ(slot.InUse, 0);
        EXPECT_EQ(slot.PreviewInput, 0);
        EXPECT_EQ(slot.ReceivedBytes, 0);
    }
    EXPECT_EQ(captures.m_nPreviewRequest, 0);
}
