/*
 * Reads the units one by one, driven by messages the dialog posts to itself. OnInitDialog posts
 * the first WM_SWREAD_NEXT_UNIT; OnNextUnit releases the unit just finished, steps m_nUnit and
 * starts the next read, and ReadNextUnit posts the same message again when that unit is over.
 * After the last unit WM_STEP_DONE leads to OnAllRead, which picks the picture and the text from
 * m_arrFailed and enables "OK". Both handlers test m_bClosed and m_bDone first, so a message that
 * arrives after the end starts nothing.
 */
#include "dialogs/dialogallswreading.h"

#include <algorithm>

#include "device/csdevice.h"
#include "device/neighbours/deviceui.h"
#include "dialogs/scanprogressdlg.h"
#include "platform/nestedloops.h"
#include "platform/messages.h"
#include "shell/statuslog.h"

namespace {

const char16_t* const StartText = u"Start Switch configuration collecting.";
const char16_t* const SuccessText = u"Switch configuration info successfully collected.";

// The end text when some units failed: which ones, by their as-read main IPs
// (the first few; the line has room for two rows of text).
CString FailureText(const std::vector<CString>& failed)
{
    // With five failed units the text names the first three addresses and then ", ...", while the
    // count in front still says 5.
    constexpr size_t LISTED = 3;
    CString text = failed.size() == 1
                       ? CString(u"Switch configuration info not collected from Device (")
                       : CString::Formatted(u"Switch configuration info not collected from %d Devices (",
                                            static_cast<int>(failed.size()));
    for (size_t i = 0; i < failed.size() && i < LISTED; ++i) {
        if (i > 0)
            text += u", ";
        text += failed[i];
    }
    if (failed.size() > LISTED)
        text += u", ...";
    return text + u").";
}

}  // namespace

CDialogAllSwReading::CDialogAllSwReading(QWidget* parent) : CDialog(IDD_ALL_SW_READING, parent)
{
    AddNotifyHandler(IDC_SWREAD_OK, BN_CLICKED, [this] { OnOK(); });
    AddNotifyHandler(IDC_SWREAD_SAVESTATUS, BN_CLICKED, [this] { OnSaveStatus(); });
    AddMessageHandler(WM_SWREAD_NEXT_UNIT, [this](WPARAM w, LPARAM l) { OnNextUnit(w, l); });
    AddMessageHandler(platform::WM_STEP_DONE, [this](WPARAM w, LPARAM l) { OnAllRead(w, l); });
}

CDialogAllSwReading::~CDialogAllSwReading()
{
    // The units outlive the dialog, and one that is still bound would call back through a pointer
    // to a destroyed object.
    AbandonPendingReads();
}

BOOL CDialogAllSwReading::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_bClosed = false;
    m_bDone = false;
    SetDlgItemText(IDC_SWREAD_NAME, m_strSwitchName);
    LoadResultPictures(*this);
    ShowResultPicture(*this, IDC_PICTURE_BUSY);
    EnableDlgItem(IDC_SWREAD_OK, FALSE);
    ShowDlgItem(IDC_SWREAD_SAVESTATUS, FALSE);
    InitProgressBar(*this, IDC_SWREAD_BAR, m_nProgress);
    SetDlgItemText(IDC_SWREAD_STATUS, m_strStatus);
    // The first unit starts once the dialog is on the screen.
    PostToSelf(WM_SWREAD_NEXT_UNIT);
    m_bReady = true;
    return TRUE;
}

void CDialogAllSwReading::SetProgress(int percent)
{
    // Calls before OnInitDialog has finished are dropped, not stored for later.
    if (!m_bReady)
        return;
    m_nProgress = std::clamp(percent, 0, 100);
    if (GetDlgItem(IDC_SWREAD_BAR))
        ItemSetPos(IDC_SWREAD_BAR, m_nProgress);
}

void CDialogAllSwReading::SetStatusText(const CString& text)
{
    if (!m_bReady)
        return;
    m_strStatus = text;
    SetDlgItemText(IDC_SWREAD_STATUS, m_strStatus);
}

void CDialogAllSwReading::OnReadTimeout()
{
    // Only records the failure; going on to the next unit takes a separate ReadNextUnit call.
    m_nResult = 0;
    if (m_nUnit >= 0 && m_nUnit < static_cast<int>(m_arrUnits.size()) && m_arrUnits[m_nUnit]) {
        const CString& ip = m_arrUnits[m_nUnit]->MainIPAddress;
        m_arrFailed.push_back(ip);
        SetStatusText(u"Timeout Error in Device (" + ip + u") collecting.");
    } else {
        m_arrFailed.push_back(u"unknown");
        SetStatusText(u"Timeout Error in Device configuration collecting.");
    }
}

void CDialogAllSwReading::ReadNextUnit()
{
    PostToSelf(WM_SWREAD_NEXT_UNIT);
}

LRESULT CDialogAllSwReading::OnNextUnit(WPARAM, LPARAM)
{
    if (m_bClosed || m_bDone)
        return 0;
    // The unit that asked for the next one may still be inside its step's
    // waits: the next unit starts once they have ended.
    if (!platform::AtTopOfLoop()) {
        platform::DeferToTopOfLoop(MessageHandle(), WM_SWREAD_NEXT_UNIT, 0, 0);
        return 0;
    }
    const int count = static_cast<int>(m_arrUnits.size());
    if (count == 0) {
        // Without units the dialog closes at once with IDOK. The base class is called directly
        // because the OnOK override returns while m_bDone is false.
        m_bClosed = true;
        CDialog::OnOK();
        return 0;
    }
    if (m_nUnit < 0) {
        m_nUnit = 0;
        SetStatusText(StartText);
    } else if (m_nUnit < count) {
        if (CSDevice* finished = m_arrUnits[m_nUnit]) {
            // A unit that never called back must not call this dialog later.
            if (finished->ReadingDialog == this)
                finished->ReadingDialog = nullptr;
            finished->Link().StopPollTimer();
        }
        ++m_nUnit;
    }
    if (m_nUnit < count) {
        // Counts the units already over: with 4 units, the start of index 2 shows 2 * 100 / 4 =
        // 50.
        SetProgress(m_nUnit * 100 / count);
        if (CSDevice* unit = m_arrUnits[m_nUnit]) {
            unit->Configuration().ConnectForConfigRead(this);
        } else {
            // An empty entry counts as a failed unit and is listed as "unknown"; the run goes on
            // with the next one.
            OnReadTimeout();
            ReadNextUnit();
        }
        return 0;
    }
    SetProgress(100);
    PostToSelf(platform::WM_STEP_DONE);
    return 0;
}

LRESULT CDialogAllSwReading::OnAllRead(WPARAM, LPARAM)
{
    if (!m_bReady || m_bClosed || m_bDone)
        return 0;
    DeviceUi().Wait(SWREAD_END_PAUSE_MS);
    if (m_bClosed)
        return 0;  // closed during the pause
    // Set only after the pause, so that "OK" and Enter still do nothing while it lasts.
    m_bDone = true;
    const bool allRead = m_arrFailed.empty();
    ShowResultPicture(*this, allRead ? IDC_PICTURE_SUCCESS : IDC_PICTURE_FAILURE);
    EnableDlgItem(IDC_SWREAD_OK, TRUE);
    SetStatusText(allRead ? CString(SuccessText) : FailureText(m_arrFailed));
    return 0;
}

void CDialogAllSwReading::OnOK()
{
    // "OK" is enabled only at the end; a default-button Enter before then does nothing.
    if (!m_bDone)
        return;
    m_bClosed = true;
    CDialog::OnOK();
}

void CDialogAllSwReading::OnCancel()
{
    AbandonPendingReads();
    m_bClosed = true;
    CDialog::OnCancel();
}

void CDialogAllSwReading::OnSaveStatus()
{
    if (m_pLog)
        m_pLog->SaveLogToFile();
}

int CDialogAllSwReading::VisiblePicture() const
{
    return VisibleResultPicture(*this);
}

void CDialogAllSwReading::PostToSelf(UINT message)
{
    if (auto target = MessageHandle())
        target->PostMessage(message, 0, 0);
}

void CDialogAllSwReading::AbandonPendingReads()
{
    // Units bound to another reader, or to none, are left alone, so a read that does not belong to
    // this dialog is not ended here.
    for (CSDevice* unit : m_arrUnits)
        if (unit && unit->ReadingDialog == this)
            unit->Configuration().AbandonConfigRead();
}
