// "Collecting Switch Configuration Info" (dialog 1747): reads the switch data
// of every unit of an edited switch's family, one unit after the other, before
// the configuration editor opens.
//
// The dialog only sequences the units: each unit's connection
// (CUnitConfiguration::ConnectForConfigRead) reads the unit and calls the dialog back
// through CAllSwReadingTarget when the unit is over (read, failed, timed out).
// Moving on to the next unit always goes through a posted message (1627), so a
// run of units that fail at once never nests one unit's start inside the
// previous unit's callback.
#pragma once

#include <vector>

#include "comm/configchecktargets.h"
#include "platform/qt/cdialog.h"

class CSDevice;
class CLogFileOwner;

constexpr UINT IDD_ALL_SW_READING = 1747;
constexpr int IDC_SWREAD_NAME = 1611;
constexpr int IDC_SWREAD_BAR = 1612;
constexpr int IDC_SWREAD_OK = 1613;
constexpr int IDC_SWREAD_STATUS = 1614;
constexpr int IDC_SWREAD_SAVESTATUS = 1615;
// Posted to itself: read the next unit (WM_USER + 0x25B).
constexpr UINT WM_SWREAD_NEXT_UNIT = 0x0400 + 0x25B;
// The pause between the last unit and the final picture.
constexpr int SWREAD_END_PAUSE_MS = 1000;

class CDialogAllSwReading : public platform::qt::CDialog, public CAllSwReadingTarget {
public:
    explicit CDialogAllSwReading(QWidget* parent = nullptr);
    // Unbinds a unit whose read is still pending; the units are not deleted.
    ~CDialogAllSwReading() override;

    CLogFileOwner* m_pLog = nullptr;    // for "Save Status"
    CString m_strSwitchName = u" ";   // edit 1611
    std::vector<CSDevice*> m_arrUnits;  // not owned

    CString m_strStatus = u"Starting...";  // line 1614
    int m_nProgress = 0;                   // bar 1612, 0..100
    // 1 after a unit was read, 0 after one failed (the last unit's result).
    int m_nResult = 0;
    // Units that failed in this run (their as-read main IPs, in order).
    std::vector<CString> m_arrFailed;
    bool m_bReady = false;  // set at the end of OnInitDialog
    int m_nUnit = -1;       // the unit being read; -1 before the first

    BOOL OnInitDialog() override;
    void SetProgress(int percent);
    // CAllSwReadingTarget
    void SetStatusText(const CString& text) override;
    void SetReadResult(int result) override { m_nResult = result; }
    void OnReadTimeout() override;
    // The unit in work is over: the next one starts once the posted 1627 arrives.
    void ReadNextUnit() override;

    // 1627: stops the finished unit's poll timer and starts the next unit, or
    // posts 1616 after the last.
    LRESULT OnNextUnit(WPARAM wParam = 0, LPARAM lParam = 0);
    // 1616: the final picture, text and "OK".
    LRESULT OnAllRead(WPARAM wParam = 0, LPARAM lParam = 0);
    void OnOK() override;
    // Escape: the pending read is ended before the dialog closes.
    void OnCancel() override;
    void OnSaveStatus();

    // Which result picture shows (1332, 1333 or 1334), 0 when none does.
    int VisiblePicture() const;
    // True between the end of the run (1616 handled) and the dialog's close.
    bool IsDone() const { return m_bDone; }

private:
    void PostToSelf(UINT message);
    // Ends the read of every unit still bound to this dialog.
    void AbandonPendingReads();
    bool m_bDone = false;
    bool m_bClosed = false;  // the dialog ended: posted messages that arrive late do nothing
};
