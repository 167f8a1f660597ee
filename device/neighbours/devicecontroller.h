// Minimal stand-in for the controller link engine: it only keeps the queue of
// operation codes that the device asks for. Replaced by the real engine.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/types.h"

class CDeviceOwnerFrame;

class DeviceController {
public:
    CDeviceOwnerFrame* OwnerFrame = nullptr;  // first member: the owner frame

    virtual ~DeviceController() = default;

    bool IsQueueEmpty() const { return m_head == m_queue.size(); }
    void OpenSession(int kind);
    void QueueOperation(int code);
    void QueueOperationWithParameter(int parameter, int code);
    void QueueOp100(int parameter) { QueueOperationWithParameter(parameter, 100); }
    void QueueOp101(int parameter) { QueueOperationWithParameter(parameter, 101); }
    void QueueOp102(int parameter) { QueueOperationWithParameter(parameter, 102); }
    void QueueOp103(int parameter) { QueueOperationWithParameter(parameter, 103); }
    void QueueOp104(int parameter) { QueueOperationWithParameter(parameter, 104); }
    void QueueOp105(int parameter) { QueueOperationWithParameter(parameter, 105); }
    void QueueOp128(int parameter) { QueueOperationWithParameter(parameter, 128); }
    void QueueOp129(int parameter) { QueueOperationWithParameter(parameter, 129); }
    void QueueOp130(int parameter) { QueueOperationWithParameter(parameter, 130); }
    void QueueOp131(int parameter) { QueueOperationWithParameter(parameter, 131); }
    void QueueSpm() { QueueOperation(152); }
    void QueueSaveMac() { QueueOperation(OP_SAVE_MAC); }
    void QueueWriteNetworkSettings() { QueueOperation(OP_WRITE_NETWORK); }
    void QueueSetClock() { QueueOperation(OP_SET_CLOCK); }
    void QueueWriteSettings() { QueueOperation(OP_WRITE_SETTINGS); }
    void QueueWriteSettingsAlt() { QueueOperation(OP_WRITE_SETTINGS_ALT); }
    void QueueFactoryDefault() { QueueOperation(OP_FACTORY_DEFAULT); }
    void QueueReboot() { QueueOperation(OP_REBOOT); }
    void QueuePoll() { QueueOperation(OP_POLL); }
    void QueueReadStatusAll() { QueueOperation(OP_READ_STATUS_ALL); }
    void QueueReadConfiguration() { QueueOperation(OP_READ_CONFIGURATION); }
    // The reply parser's entry: one received byte at a time.
    virtual void OnReceivedChar(BYTE c) { m_received.push_back(c); }
    void ClearTickCount() { ++m_tickClears; }

    // Test side of the stand-in: what was queued (parameter * 256 + code) and
    // a way to drain it.
    const std::vector<int>& Queued() const { return m_queue; }
    const std::vector<BYTE>& ReceivedChars() const { return m_received; }
    void Drain() { m_head = m_queue.size(); }
    int TickClears() const { return m_tickClears; }

    // Codes of the stand-in for the composite requests.
    enum : int {
        OP_OPEN_SESSION = 1000,
        OP_SAVE_MAC,
        OP_WRITE_NETWORK,
        OP_SET_CLOCK,
        OP_WRITE_SETTINGS,
        OP_WRITE_SETTINGS_ALT,
        OP_FACTORY_DEFAULT,
        OP_REBOOT,
        OP_POLL,
        OP_READ_STATUS_ALL,
        OP_READ_CONFIGURATION,
    };

private:
    std::vector<int> m_queue;
    std::vector<BYTE> m_received;
    std::size_t m_head = 0;
    int m_tickClears = 0;
};
