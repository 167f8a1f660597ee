// File vault transfers: one project file sent to the file vault server or
// fetched from it by Debian's curl program, run without a shell and without
// blocking the caller.
//
// Both transfers are multipart form posts with the fields UserName,
// Password, ProjectName and FileID, in that order; an upload adds the file as
// the part VAULT_UPLOAD_FILE_FIELD. The user name and the password reach curl
// as config lines on its standard input ("--config -"), never in its argument
// list, where every user of the machine could read them. Every form value is
// sent as it is ("form-string": a leading "@" or "<" reads no local file). A
// download is written beside its target and moved into place only when it
// came complete, so a failed one leaves the old file as it was.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "comm/redir.h"
#include "platform/cstring.h"
#include "platform/messages.h"
#include "platform/types.h"

// The server setting: "host", "host:port" or "http(s)://host[:port]".
constexpr const char16_t* VAULT_SERVER_SECTION = u"Project";
constexpr const char16_t* VAULT_SERVER_KEY = u"vault_server";
constexpr const char* VAULT_UPLOAD_PATH = "/HTTPFileVault/home/UploadFiles";
constexpr const char* VAULT_DOWNLOAD_PATH = "/HTTPFileVault/home/GetFile";
constexpr const char16_t* VAULT_CURL_PROGRAM = u"/usr/bin/curl";
constexpr const char* VAULT_UPLOAD_FILE_FIELD = "File";
constexpr int VAULT_TIME_LIMIT_S = 1800;
// Longest user name or password, in UTF-8 bytes; with it the config text
// always fits into the input pipe at once.
constexpr size_t VAULT_CREDENTIAL_LIMIT = 4096;
// Posted to the notify window when a CFileVault transfer has ended:
// wParam 1 when the file went through, 0 when it did not.
using platform::WM_VAULT_TRANSFER_DONE;  // 6322, in the program's message table

struct VaultFileTransfer {
    bool upload = true;
    CString localPath;  // upload: the file sent; download: the file written
    CString userName;
    CString password;
    CString projectName;
    CString fileId;     // the file's name on the server; may be empty for an upload
};

// One curl run.
struct VaultCurlCall {
    std::vector<CString> args;  // the program first; holds neither user name nor password
    std::string input;          // config lines for standard input: the two credential fields
    bool download = false;
    CString localPath;          // download: where the file goes when it came complete
    CString partPath;           // download: the file curl writes (made by StartVaultCall)
};

// `value` as a quoted value of a curl config line: backslash, double quote,
// tab, CR, LF and VT escaped, so no value can end the line or the quotes.
std::string CurlConfigQuoted(const std::string& value);

// A file name from the server as the name of a file inside a local folder:
// "/", "\" and control characters become "_", a name of dots only (or none)
// gets a leading "_", and the name is cut to 200 bytes.
CString VaultLocalName(const CString& serverName);

// A page of a bundle as its "_prj.zcp" lists it: an entry of its
// "controllers" (an array, or an object of entries) with string "name" and
// "id"; "is_rem" an integer (0 when it is none).
struct VaultBundlePage {
    CString name;
    CString id;
    int removed = 0;
};
// The pages of a "_prj.zcp" text, in file order; entries of another form are
// passed over. False when the text is not JSON.
bool ReadVaultBundlePages(const std::string& text, std::vector<VaultBundlePage>& pages);

// The curl call of a transfer. False, with the reason in `why`, for a server
// setting that is not a plain http(s) host, an empty local path, a value with
// a NUL character or a credential longer than VAULT_CREDENTIAL_LIMIT.
bool BuildVaultCurlCall(const CString& program, const CString& serverSetting, const VaultFileTransfer& transfer,
                        int timeLimitS, VaultCurlCall* call, CString* why);
// Starts the call on `runner` (a download first makes its part file) and hands
// curl its config lines. False when it could not start; the reason went to
// the runner's WriteStdError.
bool StartVaultCall(CRedirector& runner, VaultCurlCall& call);
// After the run: a download that went through is moved into place, any other
// loses its part file. True when the transfer is complete.
bool FinishVaultCall(VaultCurlCall& call, bool ok);

// Copies a file as it is; false when the source cannot be read or the
// destination written (an old destination then stays as it was).
bool CopyFileBinary(const CString& source, const CString& destination);

// The frame's single-file transfers. Start one at a time; the end is posted
// to the notify window as WM_VAULT_TRANSFER_DONE.
class CFileVault : private RedirectorOwner {
public:
    CFileVault();
    ~CFileVault() override;
    CFileVault(const CFileVault&) = delete;
    CFileVault& operator=(const CFileVault&) = delete;

    void SetNotifyWindow(platform::MessageTarget* target) { m_Notify = target; }
    void SetServer(const CString& setting) { m_Server = setting; }
    void SetCurlProgram(const CString& program) { m_Program = program; }
    void SetTimeLimit(int seconds) { m_TimeLimitS = seconds; }

    // True when the transfer started; its end comes as WM_VAULT_TRANSFER_DONE.
    // False (and no message) while another runs or when it could not start.
    bool UploadVaultFile(const CString& localPath, const CString& userName, const CString& password,
                         const CString& projectName, const CString& fileId);
    bool DownloadVaultFile(const CString& fileId, const CString& localPath, const CString& userName,
                           const CString& password, const CString& projectName, const CString& unused = CString());

    bool IsBusy() const { return m_Busy.load(); }
    // Why the last transfer did not start (empty when it did).
    const CString& LastProblem() const { return m_Problem; }
    // Ends a running transfer; it reports a failure.
    void Cancel();

private:
    bool Start(const VaultFileTransfer& transfer);
    void OnRedirectorOutput(const char*) override {}
    void OnRedirectorEnded(bool success) override;

    platform::MessageTarget* m_Notify = nullptr;
    CString m_Server;
    CString m_Program = VAULT_CURL_PROGRAM;
    int m_TimeLimitS = VAULT_TIME_LIMIT_S;
    CString m_Problem;
    VaultCurlCall m_Call;  // written before a run starts, read by its reader thread
    std::atomic<bool> m_Busy{false};
    std::atomic<bool> m_Closing{false};
    CRedirector m_Runner;  // last: its reader ends before the members above go
};
