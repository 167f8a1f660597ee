#include "device/replydispatch.h"

#include "device/csdevice.h"

namespace {

constexpr int kMinStatusReplyLength = 201;

}  // namespace

bool ReadStatusReply(CSDevice& device, int linkModelCode, StatusCommand command, const CString& reply)
{
    if (reply.GetLength() < kMinStatusReplyLength)
        return false;
    if (command == StatusCommand::StatusAll)
        device.ParseAvStatusReply(reply, 1, 1);
    else if (linkModelCode == 0 || linkModelCode == 32)
        device.ParseIdentificationReply(reply);
    else
        device.ParseAvStatusReply(reply, 0, 1);
    return true;
}
