/*
 * Keeps the ring of operations waiting for a device's console session, and builds the
 * clock-setting text. Entries go in at QueueHead; a full ring refuses the new entry and keeps the
 * old ones.
 */
#include "comm/mc_controller.h"

#include "shell/devicelogswitches.h"
#include "shell/loglines.h"
#include "comm/mc_linkunit.h"
#include "platform/systemtime.h"

int ConsoleServiceFlag = 0;

namespace {

const char16_t* const QueueFullText = u"Error: MC Controller Queue is Full\r\n";

}  // namespace

DeviceController::DeviceController(CLinkUnit* device, int typeCode)
    : LogOwner(device ? device->LinkLog() : nullptr),
      LogSwitches(device ? device->LinkLogSwitches() : nullptr),
      Device(device),
      TypeCode(typeCode)
{
}

DeviceController::~DeviceController() = default;

void DeviceController::ResetQueue()
{
    CurrentOp = 0;
    ReplyLength = 0;
    // 1 means that no operation is waiting for its reply.
    OpDone = 1;
    QueueHead = QueueTail = 0;
}

void DeviceController::QueueOperation(int entry)
{
    if (Device)
        Append(entry);
}

void DeviceController::QueueOperationWithParameter(int parameter, int operation)
{
    if (Device)
        Append(parameter, operation);
}

bool DeviceController::Append(int entry)
{
    if (IsFull()) {
        LogQueueFull();
        return false;
    }
    Queue[QueueHead] = entry;
    // Wraps from slot 255 to 0. The entry is stored before the head moves past it.
    QueueHead = (QueueHead + 1) % MC_QUEUE_SIZE;
    return true;
}

void DeviceController::LogQueueFull()
{
    LogError(QueueFullText);
}

void DeviceController::LogError(const CString& text)
{
    if (LogOwner)
        LogOwner->AppendLog(LogOwner->MakeLogTimestamp() + text);
}

CString DeviceController::FormatSetTimeOf(const std::tm& local)
{
    // The C library counts Sunday as 0, the unit as 7.
    const int day = local.tm_wday == 0 ? 7 : local.tm_wday;  // Monday 1 .. Sunday 7
    // The year goes out as two digits: tm_year 130 gives 30. Seconds are sent as 00.
    return CString::Formatted(u"[%d.%02d-%02d-%02d]\rSETTIME[%02d:%02d:%02d]", day, local.tm_mon + 1, local.tm_mday,
                              local.tm_year + 1900 - 2000, local.tm_hour, local.tm_min, 0);
}

CString DeviceController::FormatSetTime()
{
    // The PC's time from the calendar clock seam, in its local form.
    const std::time_t now = static_cast<std::time_t>(platform::UtcNowMs() / 1000);
    std::tm local{};
    localtime_r(&now, &local);
    return FormatSetTimeOf(local);
}
