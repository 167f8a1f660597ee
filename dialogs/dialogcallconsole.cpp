/*
 * Works through a queue of file transfers with one curl process at a time. OnInitDialog opens the
 * log, creates the redirector, fills m_Commands and calls RunNextCommand, which starts one
 * transfer. When its program ends, OnRedirectorEnded posts a message, and OnProgramEnded closes
 * that call and asks for the next one. Each way out leads to EndRun, which cleans up and ends the
 * dialog once. The log file is shared with the redirector's reader thread, so each use of it holds
 * m_LogLock.
 */
#include "dialogs/dialogcallconsole.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "common/programfolders.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/profile.h"

namespace {

// Posted to the dialog by its redirector.
constexpr UINT WM_CONSOLE_OUTPUT = 0x0400 + 0x101;
constexpr UINT WM_CONSOLE_PROGRAM_END = 0x0400 + 0x102;

const char16_t* const kSideFiles[] = {u"_prj.zcp", u"_prj.lib", u"_prj.png", u"_prj.drv"};

}  // namespace

CDialogCallConsole::CDialogCallConsole(QWidget* parent) : CDialog(IDD_CALL_CONSOLE, parent)
{
    // Read here and not in OnInitDialog, so a server that the opener sets before DoModal is kept.
    platform::ReadProfileKey(VAULT_SERVER_SECTION, VAULT_SERVER_KEY, m_strServer, platform::SettingsFile());
    AddNotifyHandler(IDC_CONSOLE_CANCEL, BN_CLICKED, [this] { OnStopClicked(); });
    AddNotifyHandler(ID_CONSOLE_ALL_DONE, BN_CLICKED, [this] { EndRun(IDOK); });
    AddNotifyHandler(ID_CONSOLE_STOPPED, BN_CLICKED, [this] { EndRun(IDCANCEL); });
    AddMessageHandler(WM_CONSOLE_OUTPUT, [this](WPARAM, LPARAM) { OnOutputChanged(); });
    AddMessageHandler(WM_CONSOLE_PROGRAM_END, [this](WPARAM w, LPARAM) { OnProgramEnded(w != 0); });
}

CDialogCallConsole::~CDialogCallConsole()
{
    // Set before the redirector closes, so an end notice handled from now on returns early in
    // OnProgramEnded. The log closes last, which lets output that comes during the close still
    // reach it.
    m_bEnded = true;
    if (m_pRedirector)
        m_pRedirector->Close(REDIR_RESTART);
    FinishVaultCall(m_Running, false);
    CloseConsoleLog();
}

BOOL CDialogCallConsole::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_bStop = 0;
    m_bEnded = false;
    m_bRunning = false;
    m_Commands.clear();
    m_nNextCommand = 0;
    if (m_pRedirector)
        m_pRedirector->Close(REDIR_RESTART);
    // Must be set before a program starts: OnRedirectorEnded posts through it and drops the notice
    // while it is empty.
    m_Self = MessageHandle();

    const CString resFolder = ProgramFolders().ResFolder;
    const CString logPath = resFolder + u"_console.log";
    CloseConsoleLog();
    bool logOpen = false;
    if (platform::CreateFolders(resFolder)) {
        std::lock_guard<std::mutex> g(m_LogLock);
        m_ConsoleLog = std::fopen(platform::PathBytes(logPath).c_str(), "wb");
        logOpen = m_ConsoleLog != nullptr;
    }
    m_pRedirector = std::make_unique<CEditRedirector>();
    m_pRedirector->SetOwner(this);
    m_pRedirector->SetErrorLogPath(platform::PathBytes(ProgramFolders().ProgramFolder + u"error_log.txt"));

    // Stays true unless an upload finds a "_prj.zcp" that does not parse. Then no file is sent,
    // and the dialog stays open until Cancel or Esc.
    bool start = true;
    if (m_bUploadMode) {
        SetWindowText(u"Upload to Vantrel Server");
        AppendTransfer(true, m_strProjectFilePlace, u"");
        for (const char16_t* side : kSideFiles)
            AppendTransfer(true, m_strBundleFolder + side, u"");
        start = AppendPages(true);
    } else {
        SetWindowText(u"Download from Vantrel Server");
        // The pages are not known until this file has arrived, so RunNextCommand adds the rest of
        // the bundle then.
        AppendTransfer(false, m_strBundleFolder + u"_prj.zcp", u"_prj.zcp");
    }

    if (auto* edit = GetDlgItemAs<QPlainTextEdit>(IDC_CONSOLE_OUTPUT)) {
        // curl's progress table keeps its columns.
        edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    }
    SetDlgItemText(IDC_CONSOLE_OUTPUT, u"");
    m_pRedirector->AttachEdit(m_Self.get(), WM_CONSOLE_OUTPUT);
    if (!logOpen)
        m_pRedirector->WriteStdOut(("Console log not written: " + platform::PathBytes(logPath) + "\r\n").c_str());
    if (start)
        RunNextCommand(true);
    return TRUE;
}

void CDialogCallConsole::AppendTransfer(bool upload, const CString& localPath, const CString& fileId)
{
    VaultFileTransfer t;
    t.upload = upload;
    t.localPath = localPath;
    t.userName = m_strUserName;
    t.password = m_strPassword;
    t.projectName = m_strProjectName;
    t.fileId = fileId;
    m_Commands.push_back(std::move(t));
}

bool CDialogCallConsole::AppendPages(bool upload)
{
    std::string text;
    if (!platform::ReadWholeFile(m_strBundleFolder + u"_prj.zcp", text))
        return true;  // no pages, the other files still go
    std::vector<VaultBundlePage> pages;
    if (!ReadVaultBundlePages(text, pages))
        return false;
    for (const VaultBundlePage& page : pages) {
        // The page's local file: a name from a bundle, or from the server,
        // never leaves the bundle folder.
        const CString localPath = m_strBundleFolder + VaultLocalName(page.name) + u".zcp";
        if (!upload) {
            AppendTransfer(false, localPath, page.name + u".zcp");
            continue;
        }
        // A page with removed at 2 is not sent. Below 1 it goes out with its own id, and with
        // other values, such as 1, with an empty one. A download does not look at the field.
        if (page.removed == 2)
            continue;
        AppendTransfer(true, localPath, page.removed < 1 ? page.id : CString());
    }
    return true;
}

// goOn is the outcome of the file before. A failure, a pressed Cancel or an empty queue ends the
// run as stopped, so the files behind a failed one are not tried.
void CDialogCallConsole::RunNextCommand(bool goOn)
{
    if (m_bEnded)
        return;
    if (m_Commands.empty() || !goOn || m_bStop) {
        SendNotify(ID_CONSOLE_STOPPED, BN_CLICKED);
        return;
    }
    if (m_nNextCommand >= static_cast<int>(m_Commands.size())) {
        // True only right after the first file of a download: the queue has one entry and one was
        // started. The lines below make the queue longer, so the bundle is not added twice, and
        // the code falls through to start entry 1.
        if (!m_bUploadMode && m_nNextCommand == 1 && m_Commands.size() == 1) {
            // The bundle's "_prj.zcp" came: the rest of the bundle follows.
            AppendTransfer(false, m_strProjectFilePlace + VaultLocalName(m_strProjectName) + u".zsp",
                           m_strProjectName + u".zsp");
            for (const char16_t* side : {u"_prj.lib", u"_prj.png", u"_prj.drv"})
                AppendTransfer(false, m_strBundleFolder + side, side);
            AppendPages(false);
        } else {
            SendNotify(ID_CONSOLE_ALL_DONE, BN_CLICKED);
            return;
        }
    }
    // Refers into m_Commands, whose storage can move when it grows, so it is taken after the
    // appends above.
    const VaultFileTransfer& next = m_Commands[m_nNextCommand++];
    CString why;
    if (!BuildVaultCurlCall(m_strCurlProgram, m_strServer, next, m_nTimeLimitS, &m_Running, &why)) {
        m_pRedirector->WriteStdOut((why.ToUtf8() + "\r\n").c_str());
        SendNotify(ID_CONSOLE_STOPPED, BN_CLICKED);
        return;
    }
    m_bRunning = StartVaultCall(*m_pRedirector, m_Running);
    if (!m_bRunning)
        SendNotify(ID_CONSOLE_STOPPED, BN_CLICKED);
}

void CDialogCallConsole::OnProgramEnded(bool success)
{
    // An end that arrives after EndRun, or with no program running, must not start another file.
    if (m_bEnded || !m_bRunning)
        return;
    m_bRunning = false;
    // FinishVaultCall has the last word on whether the file went through, so its result and not
    // the program's own success decides about the next file.
    const bool ok = FinishVaultCall(m_Running, success);
    RunNextCommand(ok);
}

void CDialogCallConsole::OnOutputChanged()
{
    auto* edit = GetDlgItemAs<QPlainTextEdit>(IDC_CONSOLE_OUTPUT);
    if (!edit || !m_pRedirector)
        return;
    // The whole text is set anew each time, so the cursor has to go to the end again to keep the
    // newest lines in view.
    SetDlgItemText(IDC_CONSOLE_OUTPUT, m_pRedirector->GetEditText());
    edit->moveCursor(QTextCursor::End);
    edit->ensureCursorVisible();
}

void CDialogCallConsole::OnStopClicked()
{
    m_bStop = 1;
    // With no program running there is no end to wait for.
    if (!m_bRunning)
        SendNotify(ID_CONSOLE_STOPPED, BN_CLICKED);
}

void CDialogCallConsole::OnCancel()
{
    EndRun(IDCANCEL);
}

void CDialogCallConsole::EndRun(int result)
{
    if (m_bEnded)
        return;
    // Set before the redirector closes, so the end notice of the program stopped here cannot start
    // the next file, and a second call returns above.
    m_bEnded = true;
    if (m_bRunning && m_pRedirector) {
        // Esc while a file goes: curl is ended, a partial download removed.
        m_pRedirector->Close(REDIR_RESTART);
        m_bRunning = false;
    }
    FinishVaultCall(m_Running, false);
    OnOutputChanged();
    CloseConsoleLog();
    EndDialog(result);
}

void CDialogCallConsole::CloseConsoleLog()
{
    std::lock_guard<std::mutex> g(m_LogLock);
    if (m_ConsoleLog) {
        std::fclose(m_ConsoleLog);
        m_ConsoleLog = nullptr;
    }
}

void CDialogCallConsole::OnRedirectorOutput(const char* text)
{
    std::lock_guard<std::mutex> g(m_LogLock);
    if (m_ConsoleLog) {
        std::fputs(text, m_ConsoleLog);
        // Flushed after each piece, so the log on disk keeps up with the run even if it breaks
        // off.
        std::fflush(m_ConsoleLog);
    }
}

// Touches no run state and only posts, which leaves the queue and the flags to the UI thread
// alone.
void CDialogCallConsole::OnRedirectorEnded(bool success)
{
    if (m_Self)
        m_Self->PostMessage(WM_CONSOLE_PROGRAM_END, success ? 1 : 0, 0);
}
