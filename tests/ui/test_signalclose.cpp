// SIGTERM and SIGINT close the main window from the event loop, as a logout
// would: in this process with a stand-in window, and the real program in a
// program folder of its own, which must end normally with its files written.
#include <gtest/gtest.h>

#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "app/mainfrm.h"
#include "app/signalclose.h"
#include "common/addresshelpers.h"
#include "tests/support/programfolders.h"
#include "tests/support/qtpump.h"
#include "tests/support/tempfolder.h"

extern char** environ;

namespace {

class ClosingWindow : public QWidget {
public:
    std::vector<std::string>* order = nullptr;
    void closeEvent(QCloseEvent* e) override
    {
        if (order)
            order->push_back("window");
        QWidget::closeEvent(e);
    }
};

class ClosingDialog : public QDialog {
public:
    std::vector<std::string>* order = nullptr;
    void closeEvent(QCloseEvent* e) override
    {
        if (order)
            order->push_back("dialog");
        QDialog::closeEvent(e);
    }
};

TEST(SignalClose, ASignalClosesTheOpenDialogThenTheWindowFromTheEventLoop)
{
    for (const int sig : {SIGTERM, SIGINT}) {
        std::vector<std::string> order;
        ClosingWindow window;
        window.order = &order;
        window.show();
        bool dialogEnded = false;
        {
            CSignalClose closer([&window]() -> QWidget* { return &window; });
            ASSERT_TRUE(closer.IsInstalled());
            ClosingDialog dialog;
            dialog.order = &order;
            QTimer::singleShot(0, [&] {
                std::raise(sig);  // the handler only writes to its pipe
                order.push_back("raised");
            });
            dialog.exec();  // the modal loop in which the signal is taken
            dialogEnded = true;
            ASSERT_TRUE(zvtest::PumpUntil([&] { return !window.isVisible(); })) << sig;
        }
        EXPECT_TRUE(dialogEnded);
        EXPECT_EQ(order, (std::vector<std::string>{"raised", "dialog", "window"})) << sig;
        // The handlers went with the object.
        struct sigaction now = {};
        sigaction(sig, nullptr, &now);
        EXPECT_EQ(now.sa_handler, SIG_DFL) << sig;
    }
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// True once the process has its own SIGTERM handler (SigCgt in its status).
bool CatchesSigterm(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("SigCgt:", 0) != 0)
            continue;
        const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
        return (mask >> (SIGTERM - 1)) & 1;
    }
    return false;
}

TEST(SignalClose, TheProgramEndsOnSigtermWithItsLayoutSettingsAndScanFileSaved)
{
    namespace fs = std::filesystem;
    zvtest::TempFolder dir;
    const fs::path folder = dir.Utf8();
    // The program in a folder of its own: its program folder is where it lies.
    std::error_code ec;
    fs::create_hard_link(ZV_BINARY_DIR "/zvmspro", folder / "zvmspro", ec);
    if (ec) {
        ec.clear();
        ASSERT_TRUE(fs::copy_file(ZV_BINARY_DIR "/zvmspro", folder / "zvmspro", ec)) << ec.message();
    }
    fs::create_directory_symlink(ZV_SOURCE_DIR "/res", folder / "res", ec);
    ASSERT_FALSE(ec) << ec.message();

    // A scan file of one unit under the name the program will choose, written
    // by a frame of this process in the same folders; the program reads it at
    // its start and writes it anew when it closes.
    std::string scanName;
    {
        zvtest::ScopedProgramFolders folders(dir.Path());
        CMainFrame seed;
        ASSERT_EQ(seed.OnCreate(), 0);
        scanName = "Scan_" + FormatIp3Digit(seed.Session().m_scan.m_strScannedNetwork).ToUtf8() + ".js";
        seed.Session().m_scan.m_txRecords[0].Name = u"SignalUnit";
        seed.Session().m_scan.m_txRecords[0].IpAddr = u"10.77.0.31";
        seed.Session().m_scan.m_nTxCount = 1;
        seed.Session().m_scanFile.SaveScanFile(CString::FromUtf8(scanName));
    }
    const fs::path scanFile = folder / "Scans" / scanName;
    ASSERT_TRUE(fs::exists(scanFile));
    const std::string seeded = ReadFile(scanFile.string()) + "\n\n";  // marked: a rewrite drops the mark
    std::ofstream(scanFile, std::ios::binary) << seeded;
    for (const char* name : {"EditorLayout.xml", "ZVMS_Pro.ini"})
        fs::remove(folder / name, ec);

    std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen", "HOME=" + folder.string(),
                                    "XDG_CONFIG_HOME=" + (folder / "config").string(),
                                    "XDG_DATA_HOME=" + (folder / "data").string(),
                                    "XDG_RUNTIME_DIR=" + folder.string()};
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("ASAN_OPTIONS=", 0) == 0 || std::string(*e).rfind("UBSAN_OPTIONS=", 0) == 0 ||
            std::string(*e).rfind("PATH=", 0) == 0)
            env.push_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string program = (folder / "zvmspro").string();
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()), 0);

    const bool ready = zvtest::PumpUntil([&] { return CatchesSigterm(pid); }, 60000);
    ASSERT_TRUE(ready) << "the program did not install its SIGTERM handler";
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    int status = 0;
    pid_t ended = 0;
    ASSERT_TRUE(zvtest::PumpUntil([&] { return (ended = waitpid(pid, &status, WNOHANG)) == pid; }, 60000))
        << "the program did not end after SIGTERM";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);

    const std::string ini = ReadFile((folder / "ZVMS_Pro.ini").string());
    EXPECT_NE(ini.find("[Window]"), std::string::npos) << ini;
    EXPECT_NE(ini.find("last_ip="), std::string::npos) << ini;
    EXPECT_NE(ReadFile((folder / "EditorLayout.xml").string()).find("ZVToolLayout"), std::string::npos);
    const std::string written = ReadFile(scanFile.string());
    EXPECT_NE(written, seeded) << "the scan file was not saved at the close";
    EXPECT_NE(written.find("SignalUnit"), std::string::npos);
}

}  // namespace
