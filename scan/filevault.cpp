/*
 * Moves files to and from the vault server by running curl as a child process, and reads the
 * server's JSON list of bundles. BuildVaultCurlCall checks a transfer and turns it into arguments
 * plus a config text, StartVaultCall launches it, and FinishVaultCall settles the result. A
 * download goes to a part file beside its target and replaces the target after success. CFileVault
 * runs one transfer at a time through these steps: Start sets m_Busy, and OnRedirectorEnded clears
 * it and posts the outcome to the window.
 */
#include "scan/filevault.h"

#include <fcntl.h>
#include <json/json.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "common/strictjson.h"
#include "platform/files.h"
#include "scan/firmwarefiles.h"

namespace {

constexpr size_t kLocalNameLimit = 200;  // bytes; leaves room for ".zcp" and the part suffix

// Program arguments are C strings, so a NUL inside a value would silently cut off the rest of it.
bool HasNul(const CString& s)
{
    for (int i = 0; i < s.GetLength(); ++i)
        if (s.GetAt(i) == 0)
            return true;
    return false;
}

// A path inside curl's "-F name=@"file"" quotes.
CString FormQuoted(const CString& path)
{
    // Unquoted, a comma or semicolon in the path would be read by curl as form syntax. A file
    // named a"b becomes "a\"b".
    CString out = u"\"";
    for (int i = 0; i < path.GetLength(); ++i) {
        const char16_t c = path.GetAt(i);
        if (c == u'"' || c == u'\\')
            out += u'\\';
        out += c;
    }
    return out + u"\"";
}

}  // namespace

// Quotes a value for one line of a curl config file. A raw line break would end the line and let
// the rest of a password be read as a further option, so it is written as an escape.
std::string CurlConfigQuoted(const std::string& value)
{
    std::string out = "\"";
    for (char c : value) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        case '\v': out += "\\v"; break;
        default: out += c; break;
        }
    }
    return out + "\"";
}


// False means the text is not valid JSON or reading it threw. Valid JSON without a usable
// controllers member gives true and an empty list.
bool ReadVaultBundlePages(const std::string& text, std::vector<VaultBundlePage>& pages)
{
    pages.clear();
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    try {
        if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors))
            return false;
        if (!root.isObject())
            return true;
        const Json::Value& controllers = root["controllers"];
        if (!controllers.isArray() && !controllers.isObject())
            return true;
        // For an object the loop visits the member values and ignores their keys, so both shapes
        // give the same pages.
        for (const Json::Value& entry : controllers) {
            if (!entry.isObject() || !entry["name"].isString() || !entry["id"].isString())
                continue;
            VaultBundlePage page;
            page.name = CString::FromUtf8(entry["name"].asString());
            page.id = CString::FromUtf8(entry["id"].asString());
            // A missing or non-integer is_rem counts as 0 and does not cost the page its place in
            // the list.
            page.removed = strictjson::IsInt(entry["is_rem"]) ? entry["is_rem"].asInt() : 0;
            pages.push_back(std::move(page));
        }
    } catch (const std::exception&) {
        // Pages gathered before the exception are dropped, so a failure never leaves a partial
        // list.
        pages.clear();
        return false;
    }
    return true;
}

// Makes a single file name out of a server's text, so that it cannot lead into another directory:
// ../x becomes .._x.
CString VaultLocalName(const CString& serverName)
{
    CString out;
    bool dotsOnly = true;
    for (int i = 0; i < serverName.GetLength(); ++i) {
        const char16_t c = serverName.GetAt(i);
        const bool unsafe = c == u'/' || c == u'\\' || c < 0x20 || c == 0x7F;
        out += unsafe ? u'_' : c;
        dotsOnly = dotsOnly && c == u'.';
    }
    // The names . and .. are directories, and an empty name also counts as dots only; they become
    // _., _.. and _.
    if (dotsOnly)
        out = u"_" + out;
    // The limit is in encoded bytes, not characters, so the size is measured again after each
    // character cut from the end. An extension can be lost this way.
    while (platform::PathBytes(out).size() > kLocalNameLimit) {
        int cut = out.GetLength() - 1;
        if (cut > 0 && out.GetAt(cut) >= 0xDC00 && out.GetAt(cut) <= 0xDFFF && out.GetAt(cut - 1) >= 0xD800 &&
            out.GetAt(cut - 1) <= 0xDBFF)
            --cut;  // a surrogate pair goes as one character
        out = out.Left(cut);
    }
    return out;
}

// Writes to call only on success; on refusal it returns false and puts the reason in why, which
// may be null.
bool BuildVaultCurlCall(const CString& program, const CString& serverSetting, const VaultFileTransfer& t,
                        int timeLimitS, VaultCurlCall* call, CString* why)
{
    auto refuse = [why](const CString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    std::string base, url;
    if (!ParseDownloadServer(serverSetting, &base) ||
        !BuildDownloadUrl(base, t.upload ? VAULT_UPLOAD_PATH : VAULT_DOWNLOAD_PATH, &url))
        return refuse(u"File vault server not set or refused: [Project] vault_server in ZVMS_Pro.ini");
    if (t.localPath.IsEmpty())
        return refuse(u"No local file given");
    for (const CString* value : {&t.localPath, &t.userName, &t.password, &t.projectName, &t.fileId})
        if (HasNul(*value))
            return refuse(u"A value holds a NUL character");
    // The limits apply to the UTF-8 bytes that are sent, where one character can take several.
    // They also keep the config text small, which StartVaultCall's write relies on.
    const std::string user = t.userName.ToUtf8();
    const std::string password = t.password.ToUtf8();
    if (user.size() > VAULT_CREDENTIAL_LIMIT || password.size() > VAULT_CREDENTIAL_LIMIT)
        return refuse(u"User name or password too long");

    VaultCurlCall c;
    // -q first: no ~/.curlrc. The config from standard input comes next, so
    // its two fields are the form's first.
    c.args = {program, u"-q", u"--config", u"-", u"--form-string", u"ProjectName=" + t.projectName,
              u"--form-string", u"FileID=" + t.fileId};
    if (t.upload)
        c.args.insert(c.args.end(), {u"--form", CString(VAULT_UPLOAD_FILE_FIELD) + u"=@" + FormQuoted(t.localPath)});
    // --globoff: a bracketed IPv6 host is no URL pattern.
    c.args.insert(c.args.end(), {u"--fail", u"--globoff", u"--proto", u"=http,https"});
    // Zero or a negative limit leaves curl without a time limit.
    if (timeLimitS > 0)
        c.args.insert(c.args.end(), {u"--max-time", CString::Formatted(u"%d", timeLimitS)});
    // The URL option and its value must stay the last two arguments: StartVaultCall inserts the
    // output option just before them.
    c.args.insert(c.args.end(), {u"--url", CString::FromUtf8(url)});
    // User name and password go through standard input because arguments can be seen in the
    // system's process list.
    c.input = "form-string = " + CurlConfigQuoted("UserName=" + user) + "\n" +
              "form-string = " + CurlConfigQuoted("Password=" + password) + "\n";
    c.download = !t.upload;
    if (c.download)
        c.localPath = t.localPath;
    *call = std::move(c);
    return true;
}

bool StartVaultCall(CRedirector& runner, VaultCurlCall& call)
{
    // Works on a copy, so call.args stays free of the output option, whose path differs for each
    // start.
    std::vector<CString> args = call.args;
    if (call.download) {
        // The part file lies in the target's directory, so the later rename stays within one file
        // system. mkstemp replaces the six X characters in place and creates the file.
        std::string part = platform::PathBytes(call.localPath) + ".vault-XXXXXX";
        const int fd = mkstemp(part.data());
        if (fd < 0) {
            const std::string reason = platform::PathBytes(call.localPath) + ": " + std::strerror(errno) + "\r\n";
            runner.WriteStdError(reason.c_str());
            return false;
        }
        // Only the reserved name is needed; curl opens the file itself.
        close(fd);
        call.partPath = platform::PathFromBytes(part);
        args.insert(args.end() - 2, {u"--output", call.partPath});
    }
    if (!runner.Open(args)) {
        // Removes the part file just made, as no run will follow that could fill it.
        FinishVaultCall(call, false);
        return false;
    }
    // The config text is far below a pipe's size: the write never waits. A
    // curl that went before reading it fails by itself.
    runner.WriteInput(call.input);
    // curl reads its config to the end of input, so without this it would keep waiting.
    runner.CloseInput();
    return true;
}

// Returns the final result of a call: an upload passes ok through, while a download also needs its
// rename to succeed. Because of --fail, an HTTP error makes curl fail, so an error page does not
// replace the local file.
bool FinishVaultCall(VaultCurlCall& call, bool ok)
{
    if (!call.download || call.partPath.IsEmpty())
        return ok;
    const std::string part = platform::PathBytes(call.partPath);
    // Emptied first, so a second call for the same transfer touches no file.
    call.partPath.Empty();
    // rename replaces an existing target in one step; until then the old file is intact.
    if (ok && std::rename(part.c_str(), platform::PathBytes(call.localPath).c_str()) == 0)
        return true;
    std::remove(part.c_str());
    return false;
}

// The whole file passes through memory, and the destination is not touched when reading fails.
bool CopyFileBinary(const CString& source, const CString& destination)
{
    std::string data;
    return platform::ReadWholeFile(source, data) && platform::WriteWholeFile(destination, data);
}

// ---------------------------------------------------------------- CFileVault

CFileVault::CFileVault()
{
    m_Runner.SetOwner(this);
}

CFileVault::~CFileVault()
{
    // Set before the runner is closed, so an end reported during the close posts no message. The
    // last call removes a part file that is still there.
    m_Closing = true;
    m_Runner.Close(REDIR_RESTART);
    FinishVaultCall(m_Call, false);
}

bool CFileVault::UploadVaultFile(const CString& localPath, const CString& userName, const CString& password,
                                 const CString& projectName, const CString& fileId)
{
    VaultFileTransfer t;
    t.upload = true;
    t.localPath = localPath;
    t.userName = userName;
    t.password = password;
    t.projectName = projectName;
    t.fileId = fileId;
    return Start(t);
}

// The last parameter is ignored.
bool CFileVault::DownloadVaultFile(const CString& fileId, const CString& localPath, const CString& userName,
                                   const CString& password, const CString& projectName, const CString&)
{
    VaultFileTransfer t;
    t.upload = false;
    t.localPath = localPath;
    t.userName = userName;
    t.password = password;
    t.projectName = projectName;
    t.fileId = fileId;
    return Start(t);
}

bool CFileVault::Start(const VaultFileTransfer& transfer)
{
    m_Problem.Empty();
    // A refused second transfer leaves m_Call, and with it the running one's part file, as it is.
    if (m_Busy) {
        m_Problem = u"Another transfer is running";
        return false;
    }
    VaultCurlCall call;
    if (!BuildVaultCurlCall(m_Program, m_Server, transfer, m_TimeLimitS, &call, &m_Problem))
        return false;
    m_Call = std::move(call);
    // Set before the launch, so that an end reported during it would clear the flag and not be
    // overwritten afterwards.
    m_Busy = true;
    // Also fails when the part file cannot be created; the system's reason is then in the runner's
    // error output.
    if (!StartVaultCall(m_Runner, m_Call)) {
        m_Busy = false;
        m_Problem = u"curl could not be started";
        return false;
    }
    return true;
}

void CFileVault::OnRedirectorEnded(bool success)
{
    // The file is in place and m_Busy cleared before the message is posted, so its receiver can
    // open the file or start the next transfer.
    const bool ok = FinishVaultCall(m_Call, success);
    m_Busy = false;
    if (m_Notify && !m_Closing)
        m_Notify->PostMessage(WM_VAULT_TRANSFER_DONE, ok ? 1 : 0, 0);
}

void CFileVault::Cancel()
{
    // Clearing m_Busy and dropping the part file is left to OnRedirectorEnded.
    if (m_Busy)
        m_Runner.Close(REDIR_STOPPED);
}
