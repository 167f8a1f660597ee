// "Access to Vantrel Server" (dialog 1242): sends a controller project bundle
// to the file vault server or fetches one from it, one file at a time through
// curl (scan/filevault.h), and shows curl's output as it comes.
//
// A bundle is the project file (".zsp"), the side files "_prj.zcp",
// "_prj.lib", "_prj.png", "_prj.drv" of the bundle folder and one ".zcp" page
// per entry of the "controllers" array of its "_prj.zcp". The opener sets the
// mode, the credentials and the names and places, runs the dialog modally and
// reads IDOK (every file went through) or IDCANCEL.
//
// The programs run asynchronously: the dialog stays responsive, each end
// comes back to the UI thread as a posted message, and the next file starts
// from there. Cancel lets the running file finish, then ends the run; Esc or
// the close box ends it at once.
#pragma once

#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

#include "comm/redir.h"
#include "platform/qt/cdialog.h"
#include "scan/filevault.h"

constexpr UINT IDD_CALL_CONSOLE = 1242;
constexpr int IDC_CONSOLE_OUTPUT = 1060;
constexpr int IDC_CONSOLE_CANCEL = 1061;
// Commands the dialog sends itself: every file went through, or the run stopped.
constexpr int ID_CONSOLE_ALL_DONE = 1007;
constexpr int ID_CONSOLE_STOPPED = 1008;

class CDialogCallConsole : public platform::qt::CDialog, private RedirectorOwner {
public:
    explicit CDialogCallConsole(QWidget* parent = nullptr);
    ~CDialogCallConsole() override;

    BYTE m_bUploadMode = 1;     // 1 upload, 0 download
    CString m_strUserName;
    CString m_strPassword;      // never logged or shown
    CString m_strProjectName;   // the project's name on the server
    // Upload: the project file to send. Download: the folder (with its "/")
    // that receives the project file.
    CString m_strProjectFilePlace;
    CString m_strBundleFolder;  // folder of the side and page files, with its "/"
    // The server setting, read from [Project] vault_server of the settings
    // file at construction.
    CString m_strServer;
    CString m_strCurlProgram = VAULT_CURL_PROGRAM;
    int m_nTimeLimitS = VAULT_TIME_LIMIT_S;  // per file

    BOOL OnInitDialog() override;
    void OnCancel() override;

    // The files of this run in order, the ones still to go included.
    const std::vector<VaultFileTransfer>& Commands() const { return m_Commands; }

private:
    void RunNextCommand(bool goOn);
    void AppendTransfer(bool upload, const CString& localPath, const CString& fileId);
    // Adds the pages listed in the bundle's "_prj.zcp"; false when the file
    // is there but not valid JSON.
    bool AppendPages(bool upload);
    void OnProgramEnded(bool success);
    void OnOutputChanged();
    void OnStopClicked();
    void EndRun(int result);
    void CloseConsoleLog();

    void OnRedirectorOutput(const char* text) override;
    void OnRedirectorEnded(bool success) override;

    std::mutex m_LogLock;  // the reader thread writes the console log
    FILE* m_ConsoleLog = nullptr;
    BYTE m_bStop = 0;
    std::vector<VaultFileTransfer> m_Commands;
    int m_nNextCommand = 0;
    VaultCurlCall m_Running;
    bool m_bRunning = false;
    bool m_bEnded = false;
    std::shared_ptr<platform::MessageTarget> m_Self;
    std::unique_ptr<CEditRedirector> m_pRedirector;  // one per run
};
