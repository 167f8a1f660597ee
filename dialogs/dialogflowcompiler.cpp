/*
 * Runs a modal wait notice on a polling timer that OnInitDialog starts. A tick asks the owner
 * whether it still compiles before it turns the stroke. Stop and a finished compile both end with
 * IDOK, so m_bStopped is what tells them apart.
 */
#include "dialogs/dialogflowcompiler.h"

CDialogFlowCompiler::CDialogFlowCompiler(QWidget* parent) : CDialog(IDD_FLOW_COMPILER, parent)
{
    AddNotifyHandler(IDC_FLOWCOMP_STOP, BN_CLICKED, [this] { OnStop(); });
}

CDialogFlowCompiler::~CDialogFlowCompiler()
{
    StopTimer();
}

BOOL CDialogFlowCompiler::OnInitDialog()
{
    if (!m_pOwner)
        return FALSE;
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_FLOWCOMP_TEXT, m_strText);
    MoveToOwner();
    m_bTimerRunning = SetTimer(FLOWCOMP_TIMER, FLOWCOMP_TIMER_MS);
    return TRUE;
}

void CDialogFlowCompiler::MoveToOwner()
{
    if (!m_pOwner)
        return;
    int x = 0, y = 0;
    m_pOwner->GetWindowTopLeft(x, y);
    move(x, y);
}

void CDialogFlowCompiler::StopTimer()
{
    if (m_bTimerRunning)
        KillTimer(FLOWCOMP_TIMER);
    // Clearing the flag makes a later call, such as the destructor's after Stop, do nothing.
    m_bTimerRunning = false;
}

void CDialogFlowCompiler::OnTimer(UINT id)
{
    CDialog::OnTimer(id);
    if (id != FLOWCOMP_TIMER)
        return;
    if (m_bFirstTick) {
        // The window may only now have its final place on the screen.
        MoveToOwner();
        m_bFirstTick = false;
    }
    if (!m_pOwner || !m_pOwner->IsProjectCompiling()) {
        StopTimer();
        EndDialog(IDOK);
        return;
    }
    if (!m_strText.IsEmpty()) {
        int last = m_strText.GetLength() - 1;
        // A '/' becomes a backslash and any other last character becomes '/', so the text keeps
        // its length.
        m_strText.SetAt(last, m_strText[last] == u'/' ? u'\\' : u'/');
    }
    SetDlgItemText(IDC_FLOWCOMP_TEXT, m_strText);
    update();
}

void CDialogFlowCompiler::OnStop()
{
    m_bStopped = true;
    StopTimer();
    EndDialog(IDOK);
}
