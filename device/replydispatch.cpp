/*
 * Routes replies from a unit to the code that stores them, in two separate ways. ReadStatusReply
 * picks a parser for a long status reply from the command and the link's model code, and builds a
 * reader on the unit just for that call. The three Dispatch functions take a reader from the
 * caller and look the operation number up in a table of setters, one table for each argument
 * shape: a text, a number, or a port with a number.
 */
#include "device/replydispatch.h"

#include "comm/mc_linkunit.h"
#include "device/unit.h"
#include "device/unitreplyreader.h"

namespace {

// The shortest length accepted: 200 characters are refused, 201 are read.
constexpr int kMinStatusReplyLength = 201;

}  // namespace

bool ReadStatusReply(CUnit& unit, int linkModelCode, StatusCommand command, const CString& reply)
{
    // Leaves before any parser runs, so a short reply changes nothing in the unit and the caller
    // can try again with a longer one.
    if (reply.GetLength() < kMinStatusReplyLength)
        return false;
    // The command is tested first, so the model code has no influence on a StatusAll reply.
    if (command == StatusCommand::StatusAll)
        CUnitReplyReader(unit).ParseAvStatusReply(reply, 1, 1);
    else if (linkModelCode == 0 || linkModelCode == 32)
        unit.LinkUnit().ParseIdentificationReply(reply);
    else
        CUnitReplyReader(unit).ParseAvStatusReply(reply, 0, 1);
    // Means the reply was handed to a parser; what the parser made of it is not passed on.
    return true;
}

// ---- the console session's value replies --------------------------------------
// The session's reply tables (comm/mc_replyhandlers.cpp) name the operations
// whose reply is one value; these name the reader's setter that stores it.

namespace {

struct TextStoreRow {
    int op;
    void (CUnitReplyReader::*store)(CString);
};

// Operations 64 and 65 share one setter, so the reader cannot tell from the call which of the two
// was answered.
constexpr TextStoreRow TextStores[] = {
    {2, &CUnitReplyReader::OnReadUNReply}, {3, &CUnitReplyReader::OnReadBVReply},
    {4, &CUnitReplyReader::OnReadAVReply}, {5, &CUnitReplyReader::OnReadMVReply},
    {6, &CUnitReplyReader::OnReadRDReply}, {7, &CUnitReplyReader::OnGetRtcReply},
    {13, &CUnitReplyReader::OnReadMCReply}, {14, &CUnitReplyReader::OnReadIPReply},
    {15, &CUnitReplyReader::OnReadSMReply}, {16, &CUnitReplyReader::OnReadDGReply},
    {17, &CUnitReplyReader::OnReadPTReply}, {34, &CUnitReplyReader::OnReadFPReply},
    {64, &CUnitReplyReader::OnReadSSSReply}, {65, &CUnitReplyReader::OnReadSSSReply},
    {66, &CUnitReplyReader::OnReadIOSReply}, {67, &CUnitReplyReader::OnReadL1Reply},
    {69, &CUnitReplyReader::OnReadISReply}, {133, &CUnitReplyReader::OnSetMacReply},
};

struct NumberStoreRow {
    int op;
    void (CUnitReplyReader::*store)(int);
};

constexpr NumberStoreRow NumberStores[] = {
    {35, &CUnitReplyReader::OnReadRCReply}, {36, &CUnitReplyReader::OnReadR1Reply},
    {37, &CUnitReplyReader::OnReadR2Reply}, {38, &CUnitReplyReader::OnReadR3Reply},
    {39, &CUnitReplyReader::OnReadR4Reply}, {40, &CUnitReplyReader::OnReadR5Reply},
    {41, &CUnitReplyReader::OnReadICReply}, {70, &CUnitReplyReader::OnReadNDReply},
    {74, &CUnitReplyReader::OnReadDCReply}, {87, &CUnitReplyReader::OnReadSAReply},
    {89, &CUnitReplyReader::OnReadNIReply}, {91, &CUnitReplyReader::OnReadNOReply},
    {93, &CUnitReplyReader::OnReadEXReply},
};

struct PortStoreRow {
    int op;
    void (CUnitReplyReader::*store)(int, int);
};

// Operations 82 and 84 go to different setters, OnReadGNReply and OnReadGNReply2, so their rows
// are not interchangeable.
constexpr PortStoreRow PortStores[] = {
    {50, &CUnitReplyReader::OnReadIROReply}, {52, &CUnitReplyReader::OnReadTROReply},
    {54, &CUnitReplyReader::OnReadRSOReply}, {56, &CUnitReplyReader::OnReadASVReply},
    {58, &CUnitReplyReader::OnReadASAReply}, {60, &CUnitReplyReader::OnReadTSMReply},
    {62, &CUnitReplyReader::OnReadSSMReply}, {76, &CUnitReplyReader::OnReadPMReply},
    {78, &CUnitReplyReader::OnReadPCReply}, {80, &CUnitReplyReader::OnReadAPReply},
    {82, &CUnitReplyReader::OnReadGNReply}, {84, &CUnitReplyReader::OnReadGNReply2},
};

}  // namespace

void DispatchTextReply(CUnitReplyReader& reader, int operation, CString text)
{
    // The loop does not stop at a match, so a second row with the same number would run its setter
    // as well; the numbers in each table are unique.
    for (const TextStoreRow& r : TextStores)
        if (r.op == operation)
            (reader.*r.store)(text);
}

void DispatchNumberReply(CUnitReplyReader& reader, int operation, int value)
{
    // Only this table is searched: operation 35 finds its setter here, while 34, which belongs to
    // the text table, would store nothing.
    for (const NumberStoreRow& r : NumberStores)
        if (r.op == operation)
            (reader.*r.store)(value);
}

void DispatchPortReply(CUnitReplyReader& reader, int operation, int port, int value)
{
    // The port is passed on exactly as received, with no range check or shift here, so its meaning
    // is left to the setter.
    for (const PortStoreRow& r : PortStores)
        if (r.op == operation)
            (reader.*r.store)(port, value);
}
