// The GUI event log: while the frame's m_bGuiEventLog is on and a device's
// controller GUI is open for GUI work, each button press and release the
// emulator reports (and the slider and image events, which nothing reports
// yet) becomes one time-stamped line of the status log, naming the device
// and the element.
//
// Part of the scan session (scan/scansession.h). UI thread.
#pragma once

#include "shell/devicelogswitches.h"
#include "shell/loglines.h"
#include "platform/cstring.h"

class CScanContext;

class CGuiEventLog {
public:
    CGuiEventLog(CScanContext& context, CGuiEventLogHost& host, CLogLines& log) : m_ctx(context), m_host(host), m_log(log) {}
    CGuiEventLog(const CGuiEventLog&) = delete;
    CGuiEventLog& operator=(const CGuiEventLog&) = delete;

    void LogPressedButton(const CString& element);
    // A release: the line says "Pressed Button2".
    void LogPressedButton2(const CString& element);
    void LogSliderMoved(const CString& element, const CString& value);
    void LogImagePressed(const CString& element, int x, int y);
    void LogImageReleased(const CString& element, int x, int y);
    void LogImageMoved(const CString& element, int x, int y);

private:
    // Writes "Device:\"<name>\" " + what, after the time stamp, when the log
    // is on and a GUI device is open.
    void LogGuiEvent(const CString& what);

    CScanContext& m_ctx;
    CGuiEventLogHost& m_host;
    CLogLines& m_log;
};
