/*
 * Each public method builds the text of one event, with its own line break, and LogGuiEvent alone
 * decides whether it is written and puts the time and the device name in front.
 */
#include "scan/guieventlog.h"

#include "device/csdevice.h"
#include "scan/scancontext.h"

void CGuiEventLog::LogGuiEvent(const CString& what)
{
    const CSDevice* device = m_ctx.m_pGuiDevice;
    // Zero or a negative switch value means off, and without a GUI device there is no name to
    // write.
    if (!device || m_host.GetGuiEventLog() <= 0)
        return;
    m_log.AppendLog(m_log.MakeLogTimestamp() + u"Device:\"" + device->DeviceName + u"\" " + what);
}

void CGuiEventLog::LogPressedButton(const CString& element)
{
    LogGuiEvent(u"Pressed Button:\"" + element + u"\"\r\n");
}

void CGuiEventLog::LogPressedButton2(const CString& element)
{
    LogGuiEvent(u"Pressed Button2:\"" + element + u"\"\r\n");
}

void CGuiEventLog::LogSliderMoved(const CString& element, const CString& value)
{
    LogGuiEvent(u"Move Slider:\"" + element + u"\" to Value:" + value + u"\r\n");
}

void CGuiEventLog::LogImagePressed(const CString& element, int x, int y)
{
    // A press at x = 12, y = 30 ends the line with "at 12-30".
    LogGuiEvent(u"Pressed Image:\"" + element + u"\" at " + CString::Formatted(u"%d-%d\r\n", x, y));
}

void CGuiEventLog::LogImageReleased(const CString& element, int x, int y)
{
    LogGuiEvent(u"Released Image:\"" + element + u"\" at " + CString::Formatted(u"%d-%d\r\n", x, y));
}

void CGuiEventLog::LogImageMoved(const CString& element, int x, int y)
{
    LogGuiEvent(u"Move Image:\"" + element + u"\" to " + CString::Formatted(u"%d-%d\r\n", x, y));
}
