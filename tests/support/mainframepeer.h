// The main frame's state that no role hands on, as the window tests read
// and set it.
#pragma once

#include "app/mainfrm.h"

// Every member is a reference bound in the constructor to the frame's member of the same name, so
// a write here changes the frame at once and a read sees its current value. The frame must
// therefore outlive the peer.
struct CMainFrameTestPeer {
    explicit CMainFrameTestPeer(CMainFrame& f)
        : m_nPollUnit(f.m_nPollUnit), m_pCurLibrary(f.m_pCurLibrary), m_libraries(f.m_libraries), m_firmware(f.m_firmware),
          m_strCaptureFile(f.m_strCaptureFile), m_strDownloadIp(f.m_strDownloadIp), m_nScanWords(f.m_nScanWords),
          m_strCmdPort(f.m_strCmdPort), m_strNewModulePath(f.m_strNewModulePath), m_bLayoutFlag(f.m_bLayoutFlag),
          m_bToggle32807(f.m_bToggle32807), m_bToggle32808(f.m_bToggle32808), m_bLanControl(f.m_bLanControl),
          m_bPanesFloatable(f.m_bPanesFloatable), m_bEditFocus(f.m_bEditFocus), m_nMmsPreview(f.m_nMmsPreview),
          m_nMmsDetail(f.m_nMmsDetail), m_nCaptureCount(f.m_nCaptureCount), m_probePool(f.m_probePool),
          m_probePool2(f.m_probePool2), m_probePool3(f.m_probePool3), m_bFrameReady(f.m_bFrameReady)
    {
    }

    int& m_nPollUnit;
    // A reference to the frame's pointer: assigning here makes the frame point at another library
    // and leaves both library objects as they were.
    CLibrary*& m_pCurLibrary;
    CLibrary (&m_libraries)[2];
    FirmwareRecord (&m_firmware)[FIRMWARE_SLOT_COUNT];
    CString& m_strCaptureFile;
    CString& m_strDownloadIp;
    // Binds only to an array of exactly six ints, so changing the frame's array length stops the
    // build here.
    int (&m_nScanWords)[6];
    CString& m_strCmdPort;
    CString& m_strNewModulePath;
    int& m_bLayoutFlag;
    int& m_bToggle32807;
    int& m_bToggle32808;
    int& m_bLanControl;
    BYTE& m_bPanesFloatable;
    int& m_bEditFocus;
    int& m_nMmsPreview;
    int& m_nMmsDetail;
    int& m_nCaptureCount;
    TelnetProbePool& m_probePool;
    TelnetProbePool& m_probePool2;
    TelnetProbePool& m_probePool3;
    int& m_bFrameReady;
};
