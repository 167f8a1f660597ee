// Tests of the window on a real X server with a window manager (ctest runs
// them under tests/x11/zvx11.sh; elsewhere they skip), each in program
// folders of its own.
#pragma once

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <functional>
#include <optional>
#include <vector>

#include "app/mainfrm.h"
#include "common/addresshelpers.h"
#include "tests/support/programfolders.h"
#include "tests/support/qtpump.h"
#include "tests/support/tempfolder.h"

namespace zvtest {

class DesktopX11Test : public ::testing::Test {
protected:
    // A fixture's own SetUp calls this first and returns when IsSkipped().
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            GTEST_SKIP() << "needs an X server with a window manager (tests/x11/zvx11.sh)";
        folders.emplace(dir.Path());
    }
    void TearDown() override { folders.reset(); }

    TempFolder dir;
    std::optional<ScopedProgramFolders> folders;
};

// Shows a created window as the program's main does; true once the window
// manager has framed it (its frame is no longer the window's own rectangle)
// and `also` holds, within `timeoutMs`.
inline bool ShowUntilFramed(CMainFrame& frame, const std::function<bool()>& also = {}, int timeoutMs = 20000)
{
    frame.show();
    return PumpUntil(
        [&] {
            return frame.windowHandle() && frame.windowHandle()->isExposed() &&
                   frame.windowHandle()->frameGeometry() != frame.geometry() && (!also || also());
        },
        timeoutMs);
}

// The window with its frame lies within the screen's free area.
inline bool FramedOnScreen(const CMainFrame& frame)
{
    return frame.windowHandle() &&
           QGuiApplication::primaryScreen()->availableGeometry().contains(frame.windowHandle()->frameGeometry());
}

// Writes the scan file a start reads: transmitters named `tx` at
// 10.77.0.11 and on, receivers named `rx` after them, MACs 3A:C4:17:00:00:<last
// address digits>. A frame made only for that writes it, never shown.
inline void SeedScanFile(const std::vector<CString>& tx, const std::vector<CString>& rx)
{
    CMainFrame seed;
    ASSERT_EQ(seed.OnCreate(), 0);
    auto& s = seed.Session().m_scan;
    int last = 11;
    auto fill = [&last](auto& record, const CString& name) {
        record.Name = name;
        record.IpAddr = CString::Formatted(u"10.77.0.%d", last);
        record.MacAddr = CString::Formatted(u"3A:C4:17:00:00:%02d", last);
        ++last;
    };
    for (size_t i = 0; i < tx.size(); ++i)
        fill(s.m_txRecords[i], tx[i]);
    for (size_t i = 0; i < rx.size(); ++i)
        fill(s.m_rxRecords[i], rx[i]);
    s.m_nTxCount = static_cast<int>(tx.size());
    s.m_nRxCount = static_cast<int>(rx.size());
    seed.Session().m_scanFile.SaveScanFile(u"Scan_" + FormatIp3Digit(s.m_strScannedNetwork) + u".js");
}

}  // namespace zvtest
