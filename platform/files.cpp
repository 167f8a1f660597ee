#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool ReadWholeFile(const CString& path, std::string& data)
{
    data.clear();
    int fd = ::open(path.ToUtf8().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            data.clear();
            return false;
        }
        if (n == 0)
            break;
        data.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

static bool WriteAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool WriteWholeFile(const CString& path, std::string_view data)
{
    std::string target = path.ToUtf8();
    if (target.empty())
        return false;
    struct stat st {};
    bool existed = ::stat(target.c_str(), &st) == 0;
    if (existed && !S_ISREG(st.st_mode))
        return false;
    std::string temp = target + ".tmp-XXXXXX";
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    // Keep the old file's permissions; a new file gets the usual 0666 & ~umask.
    mode_t mode;
    if (existed) {
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, data);
    ok = (::close(fd) == 0) && ok;
    if (ok)
        ok = ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

bool FileExists(const CString& path)
{
    struct stat st {};
    return ::stat(path.ToUtf8().c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FolderExists(const CString& path)
{
    struct stat st {};
    return ::stat(path.ToUtf8().c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateFolders(const CString& path)
{
    std::string p = path.ToUtf8();
    if (p.empty())
        return false;
    for (size_t pos = 1; pos <= p.size(); ++pos) {
        if (pos == p.size() || p[pos] == '/') {
            std::string part = p.substr(0, pos);
            if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST)
                return false;
        }
    }
    return FolderExists(path);
}

bool DeleteFile(const CString& path)
{
    return ::unlink(path.ToUtf8().c_str()) == 0 || errno == ENOENT;
}

static bool Match(std::u16string_view n, std::u16string_view p)
{
    // Iterative match with one backtrack point for the last '*'.
    size_t ni = 0, pi = 0, starP = std::u16string_view::npos, starN = 0;
    while (ni < n.size()) {
        if (pi < p.size() && (p[pi] == u'?' || p[pi] == n[ni])) {
            ++ni;
            ++pi;
        } else if (pi < p.size() && p[pi] == u'*') {
            starP = pi++;
            starN = ni;
        } else if (starP != std::u16string_view::npos) {
            pi = starP + 1;
            ni = ++starN;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == u'*')
        ++pi;
    return pi == p.size();
}

bool MatchesWildcardNoCase(const CString& name, const CString& pattern)
{
    CString n(name), p(pattern);
    n.MakeLower();
    p.MakeLower();
    if (p == u"*.*")
        p = u"*";
    return Match(n.view(), p.view());
}

std::vector<CString> ListFolder(const CString& folder, const CString& pattern, ListKind kind)
{
    std::vector<CString> names;
    std::string dirPath = folder.ToUtf8();
    DIR* dir = ::opendir(dirPath.empty() ? "." : dirPath.c_str());
    if (!dir)
        return names;
    if (!dirPath.empty() && dirPath.back() != '/')
        dirPath += '/';
    while (dirent* e = ::readdir(dir)) {
        std::string raw = e->d_name;
        if (raw == "." || raw == "..")
            continue;
        CString name = CString::FromUtf8(raw);
        if (!MatchesWildcardNoCase(name, pattern))
            continue;
        if (kind != ListKind::All) {
            struct stat st {};
            if (::stat((dirPath + raw).c_str(), &st) != 0)
                continue;
            bool isDir = S_ISDIR(st.st_mode);
            if ((kind == ListKind::Folders) != isDir)
                continue;
            if (!isDir && !S_ISREG(st.st_mode))
                continue;
        }
        names.push_back(std::move(name));
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end(), [](const CString& a, const CString& b) {
        int c = a.CompareNoCase(b);
        return c != 0 ? c < 0 : a.Compare(b) < 0;
    });
    return names;
}

CString FindNameNoCase(const CString& folder, const CString& name)
{
    CString base = folder;
    if (!base.IsEmpty() && base.Right(1) != u"/")
        base += u'/';
    if (FileExists(base + name) || FolderExists(base + name))
        return name;
    for (const CString& n : ListFolder(folder, u"*", ListKind::All))
        if (n.CompareNoCase(name) == 0)
            return n;
    return CString();
}

}  // namespace platform
