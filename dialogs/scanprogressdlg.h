// The progress protocol shared by the scan and loading dialogs: the control
// ids, the three result pictures, and the scan dialogs' common base.
#pragma once

#include "platform/qt/cdialog.h"
#include "comm/scanprogress.h"

// Control ids of the progress dialogs (a dialog uses those its template holds).
constexpr int IDC_PROGRESS_TARGET = 1611;      // read-only edit: what is being worked on
constexpr int IDC_PROGRESS_BAR = 1612;         // 0..100
constexpr int IDC_PROGRESS_OK = 1613;          // closes; enabled at the end
constexpr int IDC_PROGRESS_STATUS0 = 1614;     // first status line
constexpr int IDC_PROGRESS_SAVESTATUS = 1615;  // "Save Status"
constexpr int IDC_PROGRESS_STOP = 1616;        // "Stop" (scan dialogs)
constexpr int IDC_PROGRESS_STATUS1 = 1617;     // second status line (scan); "Start Load" (loading)
constexpr int IDC_PROGRESS_SHOWERRORS = 1618;  // "Show Errors" (scan); "Cancel" (loading)
constexpr int IDC_PROGRESS_DEVICEIP = 1620;    // "Device IP Address : ..." (loading)
constexpr int IDC_PROGRESS_TERMINATE = 1622;   // "Terminate" / "Cancel Remaining" (loading)

// Result pictures: controls and PNG resources of the same ids (res/png/<id>.png).
constexpr int IDC_PICTURE_SUCCESS = 1332;
constexpr int IDC_PICTURE_FAILURE = 1333;
constexpr int IDC_PICTURE_BUSY = 1334;

// Loads PNG resource `id` into the picture control `id` of the dialog (a
// CPictureCtrl in place of the template's static), stretched
// over it; false (and the control left without a picture) when the resource is
// missing or not a picture.
bool LoadResultPicture(platform::qt::CDialog& dialog, int id);
// The same for all three.
void LoadResultPictures(platform::qt::CDialog& dialog);
// Shows result picture `id` and hides the other two (0: hides all three).
void ShowResultPicture(platform::qt::CDialog& dialog, int id);
// Which result picture shows (1332, 1333 or 1334), 0 when none does.
int VisibleResultPicture(const platform::qt::CDialog& dialog);
// Range 0..100 and position `pos` (clamped) of progress bar `id`, when the dialog has it.
void InitProgressBar(platform::qt::CDialog& dialog, int id, int pos);

// Base of CDialogNetScan and CDialogUSBScan: the members in the order both
// share, the operations the work calls, and the handlers of the buttons.
class CScanProgressDlg : public platform::qt::CDialog, public CScanProgressView {
public:
    CScanDialogRoles m_roles;  // set by the creator; handlers that reach them do nothing while null
    CString m_strTarget;       // shown in 1611
    CString m_strStatus0;      // 1614
    CString m_strStatus1;      // 1617
    int m_nProgress = 0;
    int m_nFound = 0;
    bool m_bFinished = false;  // the work ended (OnScanFinished ran)

    // CScanProgressView
    void SetProgress(int percent) override;
    void SetStatusText(const CString& text, int line) override;
    void SetFound(int found) override { m_nFound = found; }
    int GetFound() const override { return m_nFound; }
    LRESULT OnScanFinished(WPARAM wParam = 0, LPARAM lParam = 0) override;
    // Stores the target text and shows it in 1611.
    void SetCurrentPort(const CString& text) override;

    // Which result picture shows (1332, 1333 or 1334), 0 when none does.
    int VisiblePicture() const;

    BOOL OnInitDialog() override;
    void OnSaveStatus();
    void OnShowErrors();
    // Stop (1616).
    virtual void OnStop() = 0;

protected:
    CScanProgressDlg(UINT templateId, QWidget* parent);
    // Dialog data exchange: the target text into 1611.
    void FillControls();
};
