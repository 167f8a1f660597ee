// The application object: start-up and shut-down of the program.
#pragma once

#include <functional>
#include <memory>

#include "platform/cstring.h"

class CMainFrame;

class CZVToolApp {
public:
    CZVToolApp();
    ~CZVToolApp();
    CZVToolApp(const CZVToolApp&) = delete;
    CZVToolApp& operator=(const CZVToolApp&) = delete;

    // Creates, loads and shows the main frame; false when start-up must end.
    bool InitInstance(int argc, const char* const* argv);
    void OnAppAbout();

    CMainFrame* GetMainWnd() const { return m_pMainWnd.get(); }
    // Gives up the frame (for the caller that runs the event loop).
    std::unique_ptr<CMainFrame> TakeMainWnd() { return std::move(m_pMainWnd); }

    // Start-up seams for tests: socket and OLE initialisation, frame set-up.
    std::function<bool()> m_initSockets = [] { return true; };
    std::function<bool()> m_initOle = [] { return true; };
    std::function<void(CMainFrame&)> m_beforeCreate;

    uint32_t m_gdiplusToken = 0;

private:
    std::unique_ptr<CMainFrame> m_pMainWnd;
};
