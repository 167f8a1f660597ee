// A file-size limit for the test's lifetime (root is held to it too), so a
// write beyond it fails part way; SIGXFSZ is ignored meanwhile.
#pragma once

#include <sys/resource.h>

#include <csignal>
#include <cstddef>

namespace zvtest {

class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(size_t bytes)
    {
        m_ok = getrlimit(RLIMIT_FSIZE, &m_saved) == 0;
        m_previous = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limited = m_saved;
        limited.rlim_cur = static_cast<rlim_t>(bytes);
        m_ok = m_ok && setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~ScopedFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_previous);
    }
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;
    // False when the limit could not be set.
    bool IsSet() const { return m_ok; }

private:
    struct rlimit m_saved {};
    void (*m_previous)(int) = SIG_DFL;
    bool m_ok = false;
};

}  // namespace zvtest
