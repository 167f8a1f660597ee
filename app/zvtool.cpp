#include "app/zvtool.h"

#include <QApplication>

#include "dialogs/aboutdlg.h"
#include "platform/qt/shellicons.h"
#include "app/frameplatform.h"
#include "platform/qt/iconcache.h"
#include "app/mainfrm.h"
#include "app/programstyle.h"
#include "platform/folders.h"
#include "platform/qt/qtconvert.h"
#include "shell/projectpath.h"
#include "ui/ipaddrctl.h"

CZVToolApp::CZVToolApp() { CommandLineText = u""; }

CZVToolApp::~CZVToolApp()
{
    ShellIcons::SetProblemReporter(nullptr);
    m_pMainWnd.reset();
}

bool CZVToolApp::InitInstance(int argc, const char* const* argv)
{
    CommandLineText = BuildCommandLineText(argc, argv);
    if (!m_initSockets()) {
        frameplatform::MessageBoxId(104, MB_OK);
        return false;
    }
    if (!m_initOle()) {
        frameplatform::MessageBoxId(101, MB_OK);
        return false;
    }
    frameplatform::SetRegistryKey(u"Local AppWizard-Generated Applications");
    const CString folderProblem = platform::ProgramFolderProblem();  // makes the folder when it is missing
    QApplication::setStyle(new CProgramStyle());  // before the first widget
    QApplication::setWindowIcon(ShellIcons::AppIcon());
    CIPAddrCtl::RegisterClass();
    m_pMainWnd = std::make_unique<CMainFrame>();
    if (m_beforeCreate)
        m_beforeCreate(*m_pMainWnd);
    if (m_pMainWnd->OnCreate() != 0) {
        m_pMainWnd.reset();
        return false;
    }
    // The picture cache says its problems in the status log, also those it
    // met while the window was made.
    ShellIcons::SetProblemReporter([frame = m_pMainWnd.get()](const QString& line) {
        frame->Session().m_log.LogTimed(platform::qt::FromQString(line) + u"\r\n");
    });
    m_pMainWnd->setAcceptDrops(true);
    m_pMainWnd->show();
    if (!folderProblem.IsEmpty()) {  // said at start, not found out at the first save
        m_pMainWnd->Session().m_log.LogTimed(folderProblem + u"\r\n");
        frameplatform::MessageBoxText(folderProblem, CString(), MB_OK | MB_ICONWARNING);
    }
    return true;
}

void CZVToolApp::OnAppAbout()
{
    CAboutDlg dlg(m_pMainWnd.get());
    dlg.DoModal();
}
