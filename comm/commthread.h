// One open serial port (an RS-232 port or the virtual COM port behind a unit's
// USB link): writes byte strings, and a watch thread moves every received byte
// into m_QueueRead and posts WM_COMM_DATA (wParam = the port id) to the main
// window once per burst.
//
// The port runs in raw mode (8N1, no echo, no line editing, no CR/LF or
// XON/XOFF translation). It is opened exclusively: a second open of the same
// device fails. ClosePort wakes and joins the watch thread, and the destructor
// closes the port, so the thread never outlives the object.
#pragma once

#include <atomic>
#include <thread>

#include "comm/cqueue.h"
#include "comm/sockutil.h"
#include "platform/cstring.h"
#include "platform/messages.h"
#include "platform/types.h"

class CCommThread {
public:
    CCommThread();
    virtual ~CCommThread();
    CCommThread(const CCommThread&) = delete;
    CCommThread& operator=(const CCommThread&) = delete;

    // The window the watch threads post to (the main window, set once it exists).
    static void SetNotifyWindow(platform::MessageTarget* window);

    // portPath: "\\.\COM3", "COM3" (see comm/comportmap.h) or a device path.
    bool OpenPort(const CString& portPath, DWORD baudRate, WORD portId);
    virtual void ClosePort();  // virtual: tests stand in for a port
    // Bytes written; 0 on failure. A device that went away sets m_PortLost.
    DWORD WritePort(const BYTE* data, DWORD length);
    // Watch thread only: what the driver holds, at most maxLength; 0 when none.
    DWORD ReadPort(BYTE* buffer, DWORD maxLength);

    bool IsConnected() const { return m_Connected.load(); }
    bool IsPortLost() const { return m_PortLost.load(); }
    // Write time-out per byte: 19200 / baud rate in whole milliseconds.
    DWORD GetWriteMultiplierMs() const { return m_WriteMultiplier; }
    // Chunks dropped because the queue had no room for them.
    int GetDroppedChunks() const { return m_DroppedChunks.load(); }
    // True from before the watch thread reads the port until what it read is
    // in the queue: with nothing waiting at the port and this false, every
    // byte that arrived is in m_QueueRead (or was dropped), however long the
    // thread was held up in between.
    bool IsMovingBytes() const { return m_Moving.load(); }

    CString m_PortName;
    std::atomic<bool> m_Connected{false};
    std::atomic<bool> m_PortLost{false};
    WORD m_PortId = 0;
    int m_UsbCheckResult = -1;
    CQueue m_QueueRead;

private:
    friend void ThreadWatchComm(CCommThread* port);

    int m_PortHandle = -1;
    DWORD m_BaudRate = 0;
    DWORD m_WriteMultiplier = 0;
    std::atomic<int> m_DroppedChunks{0};
    std::atomic<bool> m_Moving{false};
    comm::WakeEvent m_Wake;
    std::thread m_WatchThread;
};

void ThreadWatchComm(CCommThread* port);
