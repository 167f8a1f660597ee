// Preview captures of the selected switcher's sources: the frame's 16 TFTP
// preview slots are handed to the switcher's input units on the canvas timer
// (key 23, 0.1 s); each slot asks its unit for a still picture and fetches it,
// and when the slot posts WM_PREVIEW_READY the picture becomes a texture and
// the value of the GUI elements that show it.
//
// Slot fields used (TftpClient): InUse is the slot state (0 idle, 1 started,
// 2 one tick later), PreviewInput the unit id the picture belongs to,
// PreviewDeviceType the unit's type code, ConsoleHost and UnitId the source
// IP text and source id, TargetHost the unit's video IP, MmsResetFirst and
// MmsModeOn the MMS reset request and the mode read back, ImageData (made at
// the slot's first capture) and ReceivedBytes the picture.
//
// Part of the scan session (scan/scansession.h). UI thread only.
#pragma once

#include <functional>
#include "device/neighbours/devicesessionroles.h"

#include "platform/cstring.h"
#include "platform/timers.h"
#include "platform/types.h"
#include "scan/scanpartcalls.h"

class CSDevice;
class CScanContext;
class TftpClient;
class TftpOwner;

constexpr unsigned TIMER_KEY_PREVIEW_CAPTURE = 23;  // 0.1 s: one preview capture step
constexpr int PREVIEW_SLOT_COUNT = 16;

// True for the sizes of a complete capture picture.
bool IsPreviewPictureSize(int size);

// Advances the switcher's preview index over its inputs (over the first 4 in
// courtroom mode), back to 0 past the end; returns that entry's id number,
// 0 when the entry is missing.
int AdvancePreviewSource(CSDevice& controller);

// What the captures need of the frame: the switcher's own link, the texture
// cache and the controller GUI on the canvas. Names shared with
// CSelectionHost are deliberate: one frame-side host implements both.
class CPreviewHost {
public:
    virtual ~CPreviewHost() = default;

    // CSDevice::RequestPreviewImage: asks the switcher's own link for a
    // picture; the id of the unit whose picture is made, 0 or less for none.
    virtual int RequestPreviewImage(CSDevice& controller) = 0;
    // ESTextureCache::SetPreviewImage: the capture becomes the named texture's picture.
    virtual void LoadPreviewTexture(const CString& picture, const BYTE* data, int size) = 0;
    // CControllerGui::SetPreviewImage / SetVideoWallPreviewImage: the element's
    // "new_value" becomes the picture name.
    virtual void SetPreviewImage(CSDevice& controller, const CString& element, const CString& picture) = 0;
    virtual void SetVideoWallPreviewImage(CSDevice& controller, const CString& element, const CString& picture) = 0;
    virtual void RefreshGui(CSDevice* device) = 0;  // CControllerGui::RefreshGui
    virtual void InvalidateCanvas() = 0;
};

// How a slot's capture is started.
enum class PreviewCaptureKind {
    WithMms,    // TftpClient::StartPreviewCapture
    Plain,      // TftpClient::StartPreviewCapture2
    FetchOnly,  // TftpClient::StartCaptureUnused: the picture is being made already
};

class CPreviewCaptures final : public CPreviewCapturesOwner {
public:
    // Starts a slot's capture thread; 0 when it runs. Tests replace it.
    using CaptureStarter = std::function<int(TftpClient& slot, PreviewCaptureKind kind)>;

    // owner: given to the slots with their target (the sessions need one);
    // selection: finds the unit of a switcher's input.
    CPreviewCaptures(CScanContext& context, CPreviewHost& host, platform::TimerHost& timers,
                     TftpClient (&slots)[PREVIEW_SLOT_COUNT], TftpOwner* owner, const CSelectionCalls& selection);
    CPreviewCaptures(const CPreviewCaptures&) = delete;
    CPreviewCaptures& operator=(const CPreviewCaptures&) = delete;

    void SetCaptureStarter(CaptureStarter starter);

    // Timer key 23: one step.
    void OnPreviewCaptureTimer();
    // WM_PREVIEW_READY: lParam is the slot; one out of range counts as slot 0.
    LRESULT OnPreviewReady(WPARAM wParam, LPARAM lParam);
    // Stops timer key 23 and frees every slot; nothing while the captures
    // are not running.
    void StopPreviewCaptures() override;
    // A picture announced by the switcher's own link: -2 when none was asked
    // for, else 0 (the awaited slot of that unit, if idle, fetches it).
    int FindPreviewSession(const CString& sourceIp, int unitId, int typeCode) override;
    // Frees every slot of the unit.
    void ReleasePreviewSessions(int unitId) override;

    // 1 while a picture asked for through the switcher's own link is awaited.
    int m_nPreviewRequest = 0;

private:
    bool StartSlot(TftpClient& slot, CSDevice& controller, bool withMms);
    bool ApplyMmsResult(TftpClient& slot, CSDevice& controller);
    void ShowPicture(TftpClient& slot, CSDevice& controller);

    CScanContext& m_ctx;
    CPreviewHost& m_host;
    platform::TimerHost& m_timers;
    TftpClient (&m_slots)[PREVIEW_SLOT_COUNT];
    TftpOwner* m_owner;
    const CSelectionCalls& m_selection;
    CaptureStarter m_starter;
};
