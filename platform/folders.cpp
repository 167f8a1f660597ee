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
    return FolderProblems(ProgramFolder(), SettingsFolder());
}

CString FolderProblems(const CString& program, const CString& settings)
{
    CString problem = CheckWritableFolder(program);
    if (!problem.IsEmpty())
        problem = u"Program folder: " + problem + u" Settings, scan files and logs will not be saved.";
    if (settings == program)
        return problem;
    const CString settingsProblem = CheckWritableFolder(settings);
    if (settingsProblem.IsEmpty())
        return problem;
    return problem + (problem.IsEmpty() ? u"" : u"\r\n") + u"Settings folder: " + settingsProblem +
           u" Settings will not be saved.";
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

CString InstalledDataFolder(const CString& exeFolder)
{
    // The folder's own name must be "bin", so that a build tree with an install
    // prefix beside it (build/test/ next to build/share/) is not taken for one.
    CString folder = WithTrailingSlash(exeFolder);
    const int end = folder.GetLength() - 1;
    int slash = -1;
    for (int i = end - 1; i >= 0 && slash < 0; --i)
        if (folder.GetAt(i) == u'/')
            slash = i;
    if (slash < 0 || folder.Mid(slash + 1, end - slash - 1) != u"bin")
        return CString();
    const CString data = folder.Left(slash + 1) + u"share/zvmspro/";
    return FolderExists(data) ? data : CString();
}

bool IsInstalled()
{
    static const bool installed = !InstalledDataFolder(ExecutableFolder()).IsEmpty();
    return installed;
}

CString ResolveProgramFolder(const CString& exeFolder, bool exeFolderWritable)
{
    if (exeFolderWritable && InstalledDataFolder(exeFolder).IsEmpty())
        return WithTrailingSlash(exeFolder);
    return UserDataFolder();
}

CString ResolveResourceFolder(const CString& exeFolder)
{
    const CString installed = InstalledDataFolder(exeFolder);
    return installed.IsEmpty() ? WithTrailingSlash(exeFolder) + u"res/" : installed;
}

CString ProgramFolder()
{
    std::lock_guard<std::mutex> g(g_lock);
    if (!g_programOverride.IsEmpty())
        return g_programOverride;
    if (!g_programChosen) {
        CString exe = ExecutableFolder();
        // An installed program never probes its prefix: nothing is written there.
        bool writable = !IsInstalled() && ProbeWrite(exe) == 0;
        g_programChosenFolder = ResolveProgramFolder(exe, writable);
        if (g_programChosenFolder != exe)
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
    static const CString folder = ResolveResourceFolder(ExecutableFolder());
    return folder;
}

CString SettingsFolder()
{
    return IsInstalled() ? ConfigFolder() : ProgramFolder();
}

CString SettingsFile()
{
    return SettingsFolder() + u"ZVMS_Pro.ini";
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
