#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

thread_local std::string t_lastError;

// Records why a call failed (errno as the system left it); always false.
bool Fail(const char* what, int error)
{
    t_lastError = std::string(what) + ": " + std::strerror(error);
    return false;
}

// Length of the well-formed UTF-8 sequence that starts at s[i]; 0 when there is none.
size_t Utf8SequenceAt(std::string_view s, size_t i)
{
    const unsigned char b = static_cast<unsigned char>(s[i]);
    if (b < 0x80)
        return 1;
    size_t n;
    char32_t c;
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
        c = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        n = 3;
        c = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        c = b & 0x07;
    } else {
        return 0;
    }
    if (s.size() - i < n)
        return 0;
    for (size_t k = 1; k < n; ++k) {
        const unsigned char cb = static_cast<unsigned char>(s[i + k]);
        if ((cb & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (cb & 0x3F);
    }
    if (n == 3 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF)))
        return 0;
    if (n == 4 && (c < 0x10000 || c > 0x10FFFF))
        return 0;
    return n;
}

bool WriteAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Writes `data` to a new temporary file beside `target` with the given mode;
// the temporary's name, or empty on failure (error recorded, nothing left).
std::string WriteTemporary(const std::string& target, std::string_view data, mode_t mode, const struct stat* owner)
{
    std::string temp = target + ".tmp-XXXXXX";
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        Fail("cannot create a file beside it", errno);
        return std::string();
    }
    if (owner && ::geteuid() == 0 && (owner->st_uid != 0 || owner->st_gid != 0))
        (void)!::fchown(fd, owner->st_uid, owner->st_gid);  // a file root rewrites keeps its owner
    bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, data);
    int error = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        Fail("cannot write", error);
        return std::string();
    }
    return temp;
}

mode_t NewFileMode()
{
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes)
{
    for (size_t i = 0; i < bytes.size();) {
        size_t n = Utf8SequenceAt(bytes, i);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

CString PathFromBytes(std::string_view bytes)
{
    std::u16string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        size_t n = Utf8SequenceAt(bytes, i);
        if (n == 0) {
            out += static_cast<char16_t>(0xDC00 + static_cast<unsigned char>(bytes[i]));
            ++i;
        } else {
            out += Utf8ToUtf16(bytes.substr(i, n));
            i += n;
        }
    }
    return CString(std::move(out));
}

std::string PathBytes(const CString& path)
{
    const std::u16string& s = path.str();
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        const char32_t c = ReadCodePoint(s, i);
        if (c >= 0xDC80 && c <= 0xDCFF)
            out += static_cast<char>(c - 0xDC00);
        else
            AppendUtf8(out, c);
    }
    return out;
}

std::string LastFileError()
{
    return t_lastError;
}

bool ReadWholeFile(const CString& path, std::string& data)
{
    data.clear();
    int fd = ::open(PathBytes(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Fail("cannot open", errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Fail("not a file", EISDIR);
    }
    data.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            int error = errno;
            ::close(fd);
            data.clear();
            return Fail("cannot read", error);
        }
        if (n == 0)
            break;
        data.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

bool WriteWholeFile(const CString& path, std::string_view data)
{
    std::string target = PathBytes(path);
    if (target.empty())
        return Fail("no file name", ENOENT);
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        // Replace what the link points to and keep the link.
        char* real = ::realpath(target.c_str(), nullptr);
        if (!real)
            return Fail("link to a missing file", errno);
        target = real;
        std::free(real);
    }
    bool existed = ::stat(target.c_str(), &st) == 0;
    if (existed && !S_ISREG(st.st_mode))
        return Fail("not a file", EISDIR);
    if (existed && ::access(target.c_str(), W_OK) != 0)
        return Fail("may not be written", errno);
    // Keep the old file's permissions; a new file gets the usual 0666 & ~umask.
    std::string temp = WriteTemporary(target, data, existed ? (st.st_mode & 07777) : NewFileMode(), existed ? &st : nullptr);
    if (temp.empty())
        return false;
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        int error = errno;
        ::unlink(temp.c_str());
        return Fail("cannot replace", error);
    }
    return true;
}

bool WriteNewFile(const CString& path, std::string_view data)
{
    std::string target = PathBytes(path);
    if (target.empty())
        return Fail("no file name", ENOENT);
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0)
        return Fail("already there", EEXIST);
    std::string temp = WriteTemporary(target, data, NewFileMode(), nullptr);
    if (temp.empty())
        return false;
    // A hard link puts the complete file in place and never replaces one.
    if (::link(temp.c_str(), target.c_str()) == 0) {
        ::unlink(temp.c_str());
        return true;
    }
    int error = errno;
    ::unlink(temp.c_str());
    if (error == EEXIST)
        return Fail("already there", error);
    // A file system without hard links: create exclusively and write in place.
    int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return Fail("cannot create", errno);
    bool ok = WriteAll(fd, data);
    error = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(target.c_str());
        return Fail("cannot write", error);
    }
    return true;
}

bool FileExists(const CString& path)
{
    struct stat st {};
    return ::stat(PathBytes(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FolderExists(const CString& path)
{
    struct stat st {};
    return ::stat(PathBytes(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsFolderReadable(const CString& path)
{
    const std::string p = PathBytes(path);
    return FolderExists(path) && ::access(p.c_str(), R_OK | X_OK) == 0;
}

bool CreateFolders(const CString& path)
{
    std::string p = PathBytes(path);
    if (p.empty())
        return Fail("no folder name", ENOENT);
    for (size_t pos = 1; pos <= p.size(); ++pos) {
        if (pos == p.size() || p[pos] == '/') {
            std::string part = p.substr(0, pos);
            if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST)
                return Fail("cannot create the folder", errno);
        }
    }
    if (!FolderExists(path))
        return Fail("not a folder", ENOTDIR);
    return true;
}

bool DeleteFile(const CString& path)
{
    return ::unlink(PathBytes(path).c_str()) == 0 || errno == ENOENT;
}

bool AppendToFile(const CString& path, std::string_view data)
{
    const std::string target = PathBytes(path);
    if (target.empty())
        return Fail("no file name", ENOENT);
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0)
        return Fail("cannot open", errno);
    bool ok = WriteAll(fd, data);
    int error = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    return ok || Fail("cannot write", error);
}

bool DeleteFolderTree(const CString& path)
{
    const std::string root = PathBytes(path);
    if (root.empty())
        return false;
    auto remove = [](const char* entry, const struct stat*, int kind, struct FTW*) {
        return (kind == FTW_DP ? ::rmdir(entry) : ::unlink(entry)) == 0 || errno == ENOENT ? 0 : -1;
    };
    struct stat st {};
    if (::lstat(root.c_str(), &st) != 0)
        return errno == ENOENT;
    return ::nftw(root.c_str(), remove, 16, FTW_DEPTH | FTW_PHYS) == 0;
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
    std::string dirPath = PathBytes(folder);
    DIR* dir = ::opendir(dirPath.empty() ? "." : dirPath.c_str());
    if (!dir)
        return names;
    if (!dirPath.empty() && dirPath.back() != '/')
        dirPath += '/';
    while (dirent* e = ::readdir(dir)) {
        std::string raw = e->d_name;
        if (raw == "." || raw == "..")
            continue;
        CString name = PathFromBytes(raw);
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
