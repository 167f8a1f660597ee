#include "platform/folders.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <pwd.h>
#include <unistd.h>

#include "platform/files.h"

namespace platform {

namespace {
std::mutex g_lock;
CString g_programOverride, g_resourceOverride, g_configOverride;
bool g_programChosen = false;
CString g_programChosenFolder;

CString HomeFolder()
{
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return WithTrailingSlash(PathFromBytes(home));
    if (passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_dir)
        return WithTrailingSlash(PathFromBytes(pw->pw_dir));
    return u"/tmp/";
}

// An XDG variable counts only when it holds an absolute path.
CString XdgFolder(const char* var, const char16_t* fallbackUnderHome)
{
    const char* v = std::getenv(var);
    if (v && v[0] == '/')
        return WithTrailingSlash(PathFromBytes(v));
    return HomeFolder() + fallbackUnderHome;
}

// Creates and removes a probe file; 0 when that works, else the errno.
int ProbeWrite(const CString& folder)
{
    std::string probe = PathBytes(WithTrailingSlash(folder)) + ".zvmspro-probe-XXXXXX";
    int fd = ::mkostemp(probe.data(), O_CLOEXEC);
    if (fd < 0)
        return errno;
    ::close(fd);
    ::unlink(probe.c_str());
    return 0;
}
}  // namespace

CString CheckWritableFolder(const CString& folder)
{
    if (folder.IsEmpty())
        return u"No folder is set.";
    if (!CreateFolders(folder)) {
        std::string why = LastFileError();  // "<what>: <reason>"
        size_t colon = why.find(": ");
        return u"The folder \"" + folder + u"\" cannot be created (" +
               CString::FromUtf8(colon == std::string::npos ? why : why.substr(colon + 2)) + u").";
    }
    if (int error = ProbeWrite(folder))
        return u"Files cannot be written in the folder \"" + folder + u"\" (" + CString::FromUtf8(std::strerror(error)) +
               u").";
    return CString();
}

CString ProgramFolderProblem()
{
    CString problem = CheckWritableFolder(ProgramFolder());
    if (problem.IsEmpty())
        return problem;
    return u"Program folder: " + problem + u" Settings, scan files and logs will not be saved.";
}

CString WithTrailingSlash(const CString& folder)
{
    if (folder.IsEmpty() || folder.Right(1) == u"/")
        return folder;
    return folder + u"/";
}

CString ExecutableFolder()
{
    static const CString folder = [] {
        char buf[4096];
        ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
        if (n <= 0)
            return CString(u"./");
        CString path = PathFromBytes(std::string_view(buf, static_cast<size_t>(n)));
        int slash = path.ReverseFind(u'/');
        return slash < 0 ? CString(u"./") : path.Left(slash + 1);
    }();
    return folder;
}

CString UserDataFolder()
{
    return XdgFolder("XDG_DATA_HOME", u".local/share/") + u"zvmspro/";
}

CString ResolveProgramFolder(const CString& exeFolder, bool exeFolderWritable)
{
    if (exeFolderWritable)
        return WithTrailingSlash(exeFolder);
    return UserDataFolder();
}

CString ProgramFolder()
{
    std::lock_guard<std::mutex> g(g_lock);
    if (!g_programOverride.IsEmpty())
        return g_programOverride;
    if (!g_programChosen) {
        CString exe = ExecutableFolder();
        bool writable = ProbeWrite(exe) == 0;
        g_programChosenFolder = ResolveProgramFolder(exe, writable);
        if (!writable)
            CreateFolders(g_programChosenFolder);  // ProgramFolderProblem() reports a failure
        g_programChosen = true;
    }
    return g_programChosenFolder;
}

CString ResourceFolder()
{
    std::lock_guard<std::mutex> g(g_lock);
    if (!g_resourceOverride.IsEmpty())
        return g_resourceOverride;
    return ExecutableFolder() + u"res/";
}

CString ConfigFolder()
{
    std::lock_guard<std::mutex> g(g_lock);
    if (!g_configOverride.IsEmpty())
        return g_configOverride;
    return XdgFolder("XDG_CONFIG_HOME", u".config/") + u"zvmspro/";
}

void SetProgramFolderForTest(const CString& folder)
{
    std::lock_guard<std::mutex> g(g_lock);
    g_programOverride = WithTrailingSlash(folder);
}

void SetResourceFolderForTest(const CString& folder)
{
    std::lock_guard<std::mutex> g(g_lock);
    g_resourceOverride = WithTrailingSlash(folder);
}

void SetConfigFolderForTest(const CString& folder)
{
    std::lock_guard<std::mutex> g(g_lock);
    g_configOverride = WithTrailingSlash(folder);
}

}  // namespace platform
