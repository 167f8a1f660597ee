// Uploads one file to a TFTP server the way the program sends firmware: the
// firmware session's worker thread sends, and the main thread takes its posted
// messages as the window would. For the whole-process timing of the TFTP
// benchmark (bench_tftp.cpp), beside Debian's tftp client.
//
// It sends datagrams, so it runs only inside the private network of
// tests/netns/zvnet.sh:
//   zv_bench_tftpput HOST FILE REMOTE-NAME
// Exit status 0 when the server acknowledged the whole file.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>

#include "comm/tftp.h"
#include "tests/support/netguard.h"

namespace {

struct Owner : TftpOwner {
    int last = 0;
    bool finished = false;
    void StartFirmwareUploadTimer() override {}
    void ShowFirmwareLoadResult(int code) override { last = code; }
    void OnFirmwareUploadFinished() override { finished = true; }
    void RunWaitCountdown(int, int, bool) override {}
};

// Wakes the main thread for every post, as a window's event loop does.
class Window : public platform::MessageTarget {
public:
    bool PostMessage(UINT, WPARAM, LPARAM) override
    {
        {
            std::lock_guard<std::mutex> g(m_lock);
            ++m_posts;
        }
        m_wake.notify_one();
        return true;
    }
    // Waits for at least one post and takes them all.
    void Wait()
    {
        std::unique_lock<std::mutex> g(m_lock);
        m_wake.wait(g, [this] { return m_posts > 0; });
        m_posts = 0;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_wake;
    int m_posts = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: zv_bench_tftpput HOST FILE REMOTE-NAME\n");
        return 2;
    }
    std::string why;
    if (!zvtest::InPrivateNetns(&why)) {
        std::fprintf(stderr, "zv_bench_tftpput: refusing to run outside a private network namespace (%s); "
                             "run it through tests/netns/zvnet.sh\n",
                     why.c_str());
        return 2;
    }
    // The file is mapped, not copied: the upload reads it as it goes, as
    // Debian's client reads its file.
    const int fd = open(argv[2], O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > INT_MAX) {
        std::fprintf(stderr, "zv_bench_tftpput: cannot read %s\n", argv[2]);
        return 2;
    }
    const auto size = static_cast<size_t>(st.st_size);
    void* mapped = size > 0 ? mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0) : nullptr;
    close(fd);
    if (mapped == MAP_FAILED) {
        std::fprintf(stderr, "zv_bench_tftpput: cannot map %s\n", argv[2]);
        return 2;
    }
    const auto* image = static_cast<const BYTE*>(mapped);

    Owner owner;
    Window window;
    TftpClient session;
    session.SetTarget(&owner, CString::FromUtf8(argv[1]));
    session.SetNotifyWindow(&window);
    const int started = session.StartUpload(CString::FromUtf8(argv[3]), image, static_cast<int>(size));
    if (started != 0) {
        std::fprintf(stderr, "zv_bench_tftpput: the upload did not start (%d)\n", started);
        return 1;
    }
    session.StartUploadThread();
    while (!owner.finished) {
        window.Wait();
        session.OnUploadMessage(0, 0);
    }
    if (owner.last != TFTP_DONE) {
        std::fprintf(stderr, "zv_bench_tftpput: the upload failed (%d)\n", owner.last);
        return 1;
    }
    return 0;
}
