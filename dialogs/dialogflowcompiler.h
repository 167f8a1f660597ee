// "Please wait.  Project Compiling ..." (dialog 1244, no title bar): a modal
// notice that sits on its owner's top-left corner, turns a stroke at the end
// of its line every 200 ms and closes itself once the owner's compiling flag
// is clear, or on Stop (then m_bStopped tells the owner so).
#pragma once

#include "platform/qt/cdialog.h"
#include "scan/waitwindows.h"

constexpr UINT IDD_FLOW_COMPILER = 1244;
constexpr int IDC_FLOWCOMP_TEXT = 1064;
constexpr int IDC_FLOWCOMP_STOP = 1250;
constexpr UINT FLOWCOMP_TIMER = 1001;
constexpr UINT FLOWCOMP_TIMER_MS = 200;

class CDialogFlowCompiler : public platform::qt::CDialog {
public:
    explicit CDialogFlowCompiler(QWidget* parent = nullptr);
    ~CDialogFlowCompiler() override;

    CString m_strText = u"Please wait.  Project Compiling ...     /";  // shown in 1064
    bool m_bTimerRunning = false;
    bool m_bFirstTick = true;
    CFlowCompilerOwner* m_pOwner = nullptr;  // set before DoModal; without it nothing runs
    bool m_bStopped = false;                 // the user pressed Stop

    // Without an owner: the template as it is, no timer.
    BOOL OnInitDialog() override;
    void OnTimer(UINT id) override;
    // Stop (1250): ends the dialog with IDOK.
    void OnStop();

private:
    void MoveToOwner();
    void StopTimer();
};
