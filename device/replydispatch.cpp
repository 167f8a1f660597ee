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

// ---- the console session's value replies --------------------------------------
// The session's reply tables (comm/mc_replyhandlers.cpp) name the operations
// whose reply is one value; these name where the value goes.

namespace {

struct TextStoreRow {
    int op;
    void (CSDevice::*store)(CString);
};

constexpr TextStoreRow TextStores[] = {
    {2, &CSDevice::OnReadUNReply},    {3, &CSDevice::OnReadBVReply},  {4, &CSDevice::OnReadAVReply},
    {5, &CSDevice::OnReadMVReply},    {6, &CSDevice::OnReadRDReply},  {7, &CSDevice::OnGetRtcReply},
    {13, &CSDevice::OnReadMCReply},   {14, &CSDevice::OnReadIPReply}, {15, &CSDevice::OnReadSMReply},
    {16, &CSDevice::OnReadDGReply},   {17, &CSDevice::OnReadPTReply}, {34, &CSDevice::OnReadFPReply},
    {64, &CSDevice::OnReadSSSReply},  {65, &CSDevice::OnReadSSSReply}, {66, &CSDevice::OnReadIOSReply},
    {67, &CSDevice::OnReadL1Reply},   {69, &CSDevice::OnReadISReply}, {133, &CSDevice::OnSetMacReply},
};

struct NumberStoreRow {
    int op;
    void (CSDevice::*store)(int);
};

constexpr NumberStoreRow NumberStores[] = {
    {35, &CSDevice::OnReadRCReply}, {36, &CSDevice::OnReadR1Reply}, {37, &CSDevice::OnReadR2Reply},
    {38, &CSDevice::OnReadR3Reply}, {39, &CSDevice::OnReadR4Reply}, {40, &CSDevice::OnReadR5Reply},
    {41, &CSDevice::OnReadICReply}, {70, &CSDevice::OnReadNDReply}, {74, &CSDevice::OnReadDCReply},
    {87, &CSDevice::OnReadSAReply}, {89, &CSDevice::OnReadNIReply}, {91, &CSDevice::OnReadNOReply},
    {93, &CSDevice::OnReadEXReply},
};

struct PortStoreRow {
    int op;
    void (CSDevice::*store)(int, int);
};

constexpr PortStoreRow PortStores[] = {
    {50, &CSDevice::OnReadIROReply}, {52, &CSDevice::OnReadTROReply}, {54, &CSDevice::OnReadRSOReply},
    {56, &CSDevice::OnReadASVReply}, {58, &CSDevice::OnReadASAReply}, {60, &CSDevice::OnReadTSMReply},
    {62, &CSDevice::OnReadSSMReply}, {76, &CSDevice::OnReadPMReply},  {78, &CSDevice::OnReadPCReply},
    {80, &CSDevice::OnReadAPReply},  {82, &CSDevice::OnReadGNReply},  {84, &CSDevice::OnReadGNReply2},
};

}  // namespace

void CSDevice::StoreTextReply(int operation, CString text)
{
    for (const TextStoreRow& r : TextStores)
        if (r.op == operation)
            (this->*r.store)(text);
}

void CSDevice::StoreNumberReply(int operation, int value)
{
    for (const NumberStoreRow& r : NumberStores)
        if (r.op == operation)
            (this->*r.store)(value);
}

void CSDevice::StorePortReply(int operation, int port, int value)
{
    for (const PortStoreRow& r : PortStores)
        if (r.op == operation)
            (this->*r.store)(port, value);
}
