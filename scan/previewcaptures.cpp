/*
 * Shares a fixed set of TFTP slots among the selected switcher's inputs and turns finished
 * captures into GUI pictures. A timer step gives idle slots the next input and starts their
 * capture; the ready message then joins the thread, checks the size, loads the texture and frees
 * the slot. When an input has no unit to ask, the switcher's own link can be asked instead, and
 * FindPreviewSession later fetches that picture. InUse links timer, capture thread and message
 * handler, while m_nPreviewRequest keeps one link request open at a time.
 */
#include "scan/previewcaptures.h"

#include <algorithm>

#include "comm/tftp.h"
#include "device/csdevice.h"
#include "scan/scancontext.h"

namespace {

constexpr int MODE_MEDICAL = 1;
constexpr int MODE_COURTROOM = 2;
constexpr int COURTROOM_PREVIEW_INPUTS = 4;

bool IsMmsMode(int mode)
{
    return mode == MODE_MEDICAL || mode == MODE_COURTROOM;
}

int PreviewInputCount(const CSDevice& controller)
{
    // A negative count becomes 0. In courtroom mode 8 inputs give 4 and 3 stay 3.
    int n = std::max(controller.NumInputs, 0);
    return controller.SpecControl == MODE_COURTROOM ? std::min(n, COURTROOM_PREVIEW_INPUTS) : n;
}

// Returns a borrowed pointer, null for an index outside the list, so callers must check it.
IODeviceInfo* InputAt(CSDevice& controller, int index)
{
    if (index < 0 || index >= static_cast<int>(controller.Inputs.size()))
        return nullptr;
    return controller.Inputs[static_cast<size_t>(index)].get();
}

int StartReal(TftpClient& slot, PreviewCaptureKind kind)
{
    switch (kind) {
    case PreviewCaptureKind::WithMms:
        return slot.StartPreviewCapture();
    case PreviewCaptureKind::Plain:
        return slot.StartPreviewCapture2();
    case PreviewCaptureKind::FetchOnly:
        return slot.StartCaptureUnused();
    }
    // Reached only by a value outside the enum; callers treat any non-zero result as a failed
    // start.
    return -1;
}

}  // namespace

bool IsPreviewPictureSize(int size)
{
    static constexpr int sizes[] = {518464, 259264, 387904, 1036864, 614464};
    // Only an exact match passes, so an empty or cut-off transfer, 518463 bytes for instance, is
    // refused.
    return std::find(std::begin(sizes), std::end(sizes), size) != std::end(sizes);
}

int AdvancePreviewSource(CSDevice& controller)
{
    return controller.NextPreviewSource();
}

CPreviewCaptures::CPreviewCaptures(CScanContext& context, CPreviewHost& host, platform::TimerHost& timers,
                                   TftpClient (&slots)[PREVIEW_SLOT_COUNT], TftpOwner* owner,
                                   const CSelectionCalls& selection)
    : m_ctx(context),
      m_host(host),
      m_timers(timers),
      m_slots(slots),
      m_owner(owner),
      m_selection(selection),
      m_starter(StartReal)
{
}

void CPreviewCaptures::SetCaptureStarter(CaptureStarter starter)
{
    // An empty function restores the real starter, so m_starter can be called without a check.
    m_starter = starter ? std::move(starter) : CaptureStarter(StartReal);
}

// Moves the switcher on to its next input and starts a capture for it. False means that the input
// or its unit was not found; a capture that fails to start still returns true, so the timer step
// does not turn to the switcher's link for it.
bool CPreviewCaptures::StartSlot(TftpClient& slot, CSDevice& controller, bool withMms)
{
    // This call also moves PreviewSource, which the next line reads, so the order matters.
    int unitId = AdvancePreviewSource(controller);
    IODeviceInfo* entry = InputAt(controller, controller.PreviewSource);
    if (!entry)
        return false;
    CSDevice* unit = m_selection.FindIpUnitByIp(entry->IP);
    if (!unit)
        return false;
    slot.ConsoleHost = entry->IP;
    slot.UnitId = entry->SysID;
    slot.SetTarget(m_owner, unit->VideoIPAddress);
    // Taken from the entry every time: a request left on the slot by a failed
    // capture would otherwise reset the next unit unasked.
    slot.MmsResetFirst = withMms && entry->MmsResetRequest ? 1 : 0;
    // Set before the start, because the capture thread may free the slot itself; setting it
    // afterwards could mark a finished slot as busy for good.
    slot.InUse = 1;
    slot.PreviewInput = unitId;
    slot.PreviewDeviceType = unit->DeviceType;
    if (m_starter(slot, withMms ? PreviewCaptureKind::WithMms : PreviewCaptureKind::Plain) != 0)
        slot.InUse = 0;  // nothing runs that would ever free it
    return true;
}

void CPreviewCaptures::OnPreviewCaptureTimer()
{
    CSDevice* controller = m_ctx.m_pSelectedController;
    if (!controller)
        return;
    const bool mms = IsMmsMode(controller->SpecControl);
    // At most one slot per input works at a time: 6 inputs use slots 0 to 5, 40 inputs use all 16.
    const int n = std::min(PreviewInputCount(*controller), PREVIEW_SLOT_COUNT);
    int lastIdle = -1;
    bool lastIdleMissing = false;
    for (int i = 0; i < n; ++i) {
        TftpClient& slot = m_slots[i];
        int state = slot.InUse.load();
        if (state == 0) {
            lastIdle = i;
            // Overwritten by each idle slot, so only the last one decides whether the switcher's
            // link is asked below.
            lastIdleMissing = !StartSlot(slot, *controller, mms);
        } else if (state == 1) {
            // The capture thread may free the slot meanwhile; that wins.
            slot.InUse.compare_exchange_strong(state, 2);
        }
    }
    // The link is asked only outside the MMS modes, with no request pending, and when the last
    // idle slot found no unit.
    if (mms || m_nPreviewRequest != 0 || lastIdle < 0 || !lastIdleMissing)
        return;
    int id = m_host.RequestPreviewImage(*controller);
    if (id > 0) {
        // The slot stays idle and merely remembers the id, by which FindPreviewSession finds it
        // when the picture is announced.
        m_slots[lastIdle].PreviewInput = id;
        m_slots[lastIdle].PreviewDeviceType = 0;
        m_nPreviewRequest = 1;
    }
}

bool CPreviewCaptures::ApplyMmsResult(TftpClient& slot, CSDevice& controller)
{
    // Unit ids count from 1 and the list from 0: id 3 is entry 2, and id 0 gives index -1 and so
    // no entry.
    IODeviceInfo* entry = InputAt(controller, slot.PreviewInput - 1);
    if (slot.MmsResetFirst != 0) {
        // The request is cleared before the mode is looked at, so it ends even if no mode was read
        // back.
        slot.MmsResetFirst = 0;
        if (entry)
            entry->MmsResetRequest = 0;
    }
    int mode = slot.MmsModeOn.load();
    if (mode <= 0 || !entry)
        return false;
    // Only the lowest bit counts: 1 and 3 switch the mode on, 2 switches it off. Zero or less was
    // turned away above and leaves the entry as it was.
    entry->MmsMode = mode & 1;
    entry->Trigger = mode & 1;  // the alarm the GUI shows and its alarm keys clear
    m_host.RefreshGui(&controller);
    return true;
}

void CPreviewCaptures::ShowPicture(TftpClient& slot, CSDevice& controller)
{
    const int id = slot.PreviewInput;
    const int size = slot.ReceivedBytes.load();
    const int mode = controller.SpecControl;
    auto load = [&](const CString& picture) { m_host.LoadPreviewTexture(picture, slot.ImageData.data(), size); };

    if (IsMmsMode(mode)) {
        CString picture = CString::Formatted(u"PreviewInput_%d", id) + u".bmp";
        load(picture);
        slot.ReceivedBytes = 0;
        if (mode == MODE_MEDICAL) {
            // All four elements show the one texture loaded above; for id 2, PreviewInputB_2 to
            // PreviewInputE_2 get PreviewInput_2.bmp.
            for (const char16_t* element :
                 {u"PreviewInputB_%d", u"PreviewInputC_%d", u"PreviewInputD_%d", u"PreviewInputE_%d"})
                m_host.SetPreviewImage(controller, CString::Formatted(element, id), picture);
        } else {
            m_host.SetPreviewImage(controller, CString::Formatted(u"PreviewInput_%d", id), picture);
        }
    } else if (IsDecoderType(slot.PreviewDeviceType)) {
        CString element = CString::Formatted(u"ImagePreviewOutput_%d", id);
        CString picture = element + u".bmp";
        load(picture);
        m_host.SetVideoWallPreviewImage(controller, element, picture);
    } else {
        CString element = CString::Formatted(u"ImagePreviewInput_%d", id);
        CString picture = element + u".bmp";
        load(picture);
        slot.ReceivedBytes = 0;
        m_host.SetPreviewImage(controller, element, picture);
    }
}

LRESULT CPreviewCaptures::OnPreviewReady(WPARAM wParam, LPARAM lParam)
{
    (void)wParam;
    TftpClient& slot = m_slots[lParam >= 0 && lParam < PREVIEW_SLOT_COUNT ? lParam : 0];
    // The thread posts as its last act on the picture; joining it makes
    // every byte it wrote visible here and stops a capture started since.
    slot.JoinCapture();

    CSDevice* controller = m_ctx.m_pSelectedController;
    if (!controller) {
        m_nPreviewRequest = 0;
        slot.InUse = 0;
        return 0;
    }
    // The MMS result is applied before the size check, so a mode change reaches the GUI even when
    // the picture is unusable.
    bool repaint = IsMmsMode(controller->SpecControl) && ApplyMmsResult(slot, *controller);
    const int size = slot.ReceivedBytes.load();
    // The second test keeps the texture load from reading past the end of the buffer.
    if (!IsPreviewPictureSize(size) || slot.ImageData.size() < static_cast<size_t>(size)) {
        m_nPreviewRequest = 0;
        slot.InUse = 0;
        if (repaint)
            m_host.InvalidateCanvas();
        return 0;
    }
    ShowPicture(slot, *controller);
    m_host.InvalidateCanvas();
    slot.InUse = 0;
    return 0;
}

void CPreviewCaptures::StopPreviewCaptures()
{
    if (m_ctx.m_nPreviewCaptureFlag == 0)
        return;
    // The timer goes first, so that no further step refills the slots being stopped.
    m_timers.KillTimer(TIMER_KEY_PREVIEW_CAPTURE);
    m_ctx.m_nPreviewCaptureFlag = 0;
    for (TftpClient& slot : m_slots)
        slot.StopPreviewCapture();
    m_nPreviewRequest = 0;
}

int CPreviewCaptures::FindPreviewSession(const CString& sourceIp, int unitId, int typeCode)
{
    if (m_nPreviewRequest == 0)
        return -2;
    // One announcement uses up the request, whether or not a slot matches; a second one gets -2.
    m_nPreviewRequest = 0;
    for (TftpClient& slot : m_slots) {
        if (slot.PreviewInput != unitId)
            continue;
        if (slot.InUse == 0) {
            slot.SetTarget(m_owner, sourceIp);
            slot.InUse = 1;
            slot.PreviewDeviceType = typeCode;
            // The switcher is making the picture already: fetch it, so the
            // slot ends with its 6310 like every other capture.
            if (m_starter(slot, PreviewCaptureKind::FetchOnly) != 0)
                slot.InUse = 0;
        }
        // Only the first slot with this unit id is considered, even if it is busy.
        break;
    }
    return 0;
}

void CPreviewCaptures::ReleasePreviewSessions(int unitId)
{
    for (TftpClient& slot : m_slots)
        if (slot.PreviewInput == unitId)
            slot.StopPreviewCapture();  // also ends a transfer still running for it
    m_nPreviewRequest = 0;
}
