/*
 * Keeps a scan's progress both in members and in the dialog's controls, and offers the picture and
 * bar helpers as free functions that other dialogs can use. The work reports through SetProgress,
 * SetStatusText, SetFound and SetCurrentPort; OnInitDialog writes the stored texts and position,
 * so values set before opening still appear. OnScanFinished, called directly or through
 * WM_STEP_DONE, turns the found count into the final picture and swaps "Stop" for "OK". The count
 * must therefore be set before the end is reported.
 */
#include "dialogs/scanprogressdlg.h"

#include <QBuffer>
#include <QPixmap>

#include <algorithm>

#include "platform/qt/shellicons.h"
#include "dialogs/dialogshowerrors.h"
#include "platform/messages.h"
#include "platform/qt/picturectrl.h"
#include "shell/statuslog.h"

// Safe to repeat on one dialog: a control that is already a CPictureCtrl is reused, otherwise the
// template's item is subclassed first and then looked up again under its new type.
bool LoadResultPicture(platform::qt::CDialog& dialog, int id)
{
    auto* picture = dialog.GetDlgItemAs<CPictureCtrl>(id);
    if (!picture) {
        if (!dialog.GetDlgItem(id) || !dialog.SubclassDlgItem(id, new CPictureCtrl))
            return false;
        picture = dialog.GetDlgItemAs<CPictureCtrl>(id);
    }
    // Dropped before the new picture is made, so that each failure below leaves the control empty
    // instead of showing the old one.
    picture->FreeData();
    // The picture as a PNG resource: the theme's, drawn at the control's size.
    const ShellIcons::ResolvedIcon resolved = ShellIcons::DialogPicture(id);
    // A control without a size yet would ask for an empty pixmap; 16 by 16 gives it something to
    // load.
    const QSize size = picture->size().isEmpty() ? QSize(16, 16) : picture->size();
    const QPixmap pixmap = resolved.icon.pixmap(size);
    QByteArray png;
    QBuffer buffer(&png);
    if (pixmap.isNull() || !buffer.open(QIODevice::WriteOnly) || !pixmap.save(&buffer, "PNG"))
        return false;
    if (!picture->LoadFromBuffer(reinterpret_cast<const BYTE*>(png.constData()), static_cast<size_t>(png.size())))
        return false;
    // A placeholder icon is loaded and shown all the same, but the result is false, as no real
    // picture was found for the id.
    return resolved.origin != ShellIcons::IconOrigin::Placeholder;
}

void LoadResultPictures(platform::qt::CDialog& dialog)
{
    for (int id : {IDC_PICTURE_SUCCESS, IDC_PICTURE_FAILURE, IDC_PICTURE_BUSY})
        LoadResultPicture(dialog, id);
}

// Compares each picture with `id`, so exactly one is shown for 1332, 1333 or 1334, and none for 0.
void ShowResultPicture(platform::qt::CDialog& dialog, int id)
{
    for (int picture : {IDC_PICTURE_SUCCESS, IDC_PICTURE_FAILURE, IDC_PICTURE_BUSY})
        dialog.ShowDlgItem(picture, picture == id);
}

int VisibleResultPicture(const platform::qt::CDialog& dialog)
{
    for (int id : {IDC_PICTURE_SUCCESS, IDC_PICTURE_FAILURE, IDC_PICTURE_BUSY})
        if (dialog.IsItemVisible(id))
            return id;
    return 0;
}

void InitProgressBar(platform::qt::CDialog& dialog, int id, int pos)
{
    // Templates differ in the controls they hold, so a missing bar is passed over.
    if (!dialog.GetDlgItem(id))
        return;
    dialog.ItemSetRange(id, 0, 100);
    dialog.ItemSetPos(id, std::clamp(pos, 0, 100));
}

CScanProgressDlg::CScanProgressDlg(UINT templateId, QWidget* parent) : CDialog(templateId, parent)
{
    AddNotifyHandler(IDC_PROGRESS_OK, BN_CLICKED, [this] { OnOK(); });
    AddNotifyHandler(IDC_PROGRESS_SAVESTATUS, BN_CLICKED, [this] { OnSaveStatus(); });
    AddNotifyHandler(IDC_PROGRESS_STOP, BN_CLICKED, [this] { OnStop(); });
    AddNotifyHandler(IDC_PROGRESS_SHOWERRORS, BN_CLICKED, [this] { OnShowErrors(); });
    AddMessageHandler(platform::WM_STEP_DONE, [this](WPARAM w, LPARAM l) { OnScanFinished(w, l); });
}

void CScanProgressDlg::FillControls()
{
    SetDlgItemText(IDC_PROGRESS_TARGET, m_strTarget);
}

BOOL CScanProgressDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    FillControls();
    LoadResultPictures(*this);
    ShowResultPicture(*this, IDC_PICTURE_BUSY);
    EnableDlgItem(IDC_PROGRESS_OK, FALSE);
    EnableDlgItem(IDC_PROGRESS_STOP, FALSE);
    ShowDlgItem(IDC_PROGRESS_SAVESTATUS, FALSE);
    InitProgressBar(*this, IDC_PROGRESS_BAR, m_nProgress);
    SetDlgItemText(IDC_PROGRESS_STATUS0, m_strStatus0);
    SetDlgItemText(IDC_PROGRESS_STATUS1, m_strStatus1);
    ShowDlgItem(IDC_PROGRESS_SHOWERRORS, FALSE);
    return TRUE;
}

void CScanProgressDlg::SetProgress(int percent)
{
    // OnInitDialog leaves "Stop" disabled; a progress report is what enables it.
    EnableDlgItem(IDC_PROGRESS_STOP, TRUE);
    // The member keeps the value as given and only the bar is limited: 130 is stored as 130 and
    // shown as 100.
    m_nProgress = percent;
    if (GetDlgItem(IDC_PROGRESS_BAR))
        ItemSetPos(IDC_PROGRESS_BAR, std::clamp(percent, 0, 100));
}

void CScanProgressDlg::SetStatusText(const CString& text, int line)
{
    if (line == 0) {
        m_strStatus0 = text;
        SetDlgItemText(IDC_PROGRESS_STATUS0, m_strStatus0);
    } else {
        m_strStatus1 = text;
        SetDlgItemText(IDC_PROGRESS_STATUS1, m_strStatus1);
    }
}

void CScanProgressDlg::SetCurrentPort(const CString& text)
{
    m_strTarget = text;
    FillControls();
}

LRESULT CScanProgressDlg::OnScanFinished(WPARAM, LPARAM)
{
    m_bFinished = true;
    // With 0 found the failure picture shows, with 1 or more the success picture.
    ShowDlgItem(IDC_PICTURE_SUCCESS, m_nFound > 0);
    ShowDlgItem(IDC_PICTURE_FAILURE, m_nFound <= 0);
    ShowDlgItem(IDC_PICTURE_BUSY, FALSE);
    EnableDlgItem(IDC_PROGRESS_STOP, FALSE);
    EnableDlgItem(IDC_PROGRESS_OK, TRUE);
    // Without a network scanner the text is empty, which keeps "Show Errors" hidden.
    const CString errors = m_roles.pNetScan ? m_roles.pNetScan->GetDuplicateErrorText() : CString();
    ShowDlgItem(IDC_PROGRESS_SHOWERRORS, errors.GetLength() >= 1);
    return 0;
}

int CScanProgressDlg::VisiblePicture() const
{
    return VisibleResultPicture(*this);
}

void CScanProgressDlg::OnSaveStatus()
{
    if (m_roles.pLogFile)
        m_roles.pLogFile->SaveLogToFile();
}

void CScanProgressDlg::OnShowErrors()
{
    if (!m_roles.pNetScan)
        return;
    CDialogShowErrors dlg;
    dlg.m_strErrors = m_roles.pNetScan->GetDuplicateErrorText();
    dlg.DoModal();
}
