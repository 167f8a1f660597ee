// A fresh folder under $TMPDIR (or /tmp) for one test, removed with its contents at the end.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/cstring.h"

namespace zvtest {

class TempFolder {
public:
    TempFolder()
    {
        const char* base = std::getenv("TMPDIR");
        std::string templ = std::string(base && *base ? base : "/tmp") + "/zvtest-XXXXXX";
        if (char* made = ::mkdtemp(templ.data()))
            m_path = made;
    }
    ~TempFolder()
    {
        if (!m_path.empty()) {
            std::error_code ec;
            std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
            std::filesystem::remove_all(m_path, ec);
        }
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Path with a trailing "/".
    CString Path() const { return CString::FromUtf8(m_path + "/"); }
    // Path of a name inside the folder.
    CString File(const CString& name) const { return Path() + name; }
    std::string Utf8() const { return m_path; }

private:
    std::string m_path;
};

}  // namespace zvtest
