/*
 * Appends requests to the operation queue as single integers: parameter 2 with code 100 becomes
 * 612.
 */
#include "device/neighbours/devicecontroller.h"

void DeviceController::OpenSession(int kind)
{
    QueueOperationWithParameter(kind, OP_OPEN_SESSION);
}

void DeviceController::QueueOperation(int code)
{
    m_queue.push_back(code);
}

void DeviceController::QueueOperationWithParameter(int parameter, int code)
{
    m_queue.push_back(parameter * 256 + code);
}
