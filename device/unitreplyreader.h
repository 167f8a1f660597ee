// What a unit reports, read into its device record: the value replies of its
// console session, the A/V status reply with its status dump, the
// input/output information text and the scan's version reply.
//
// The value setters store the reported value in both copies (working and
// as-read) and have the frame refresh the device's panel; per-port setters
// ignore a port outside the port rows. Text setters take the reply's data as
// it arrived, number setters its leading number. The readers never fail: a
// reply of another shape only stores less.
#pragma once

#include "platform/cstring.h"

class CUnit;

class CUnitReplyReader {
public:
    explicit CUnitReplyReader(CUnit& unit) : m_unit(unit) {}

    // ---- value replies (unitreplyreader.cpp; the device's reply tables
    // in device/replydispatch.cpp choose the setter by operation) ----
    void OnReadUNReply(CString text);
    // A status reply gave the unit another name: the trees and the canvas title follow it.
    void OnNameReportedInStatus();
    void OnReadBVReply(CString text);
    void OnReadAVReply(CString text);
    void OnReadMVReply(CString text);
    void OnReadRDReply(CString text);
    void OnGetRtcReply(CString text);
    void OnReadMCReply(CString text);  // 12 hex digits
    void OnSetMacReply(CString text);  // 12 hex digits, the second network port
    void OnReadIPReply(CString text);  // 8 hex digits
    void OnReadSMReply(CString text);
    void OnReadDGReply(CString text);
    void OnReadPTReply(CString text);  // 4 hex digits, low byte first
    void OnReadFPReply(CString text);
    void OnReadSSSReply(CString text);
    void OnReadIOSReply(CString text);
    void OnReadL1Reply(CString text);
    // Sends the sleep text once when the unit was woken for its session.
    void OnReadISReply(CString text);
    void OnReadRCReply(int value);
    void OnReadR1Reply(int value);
    void OnReadR2Reply(int value);
    void OnReadR3Reply(int value);
    void OnReadR4Reply(int value);
    void OnReadR5Reply(int value);
    void OnReadICReply(int value);
    void OnReadNDReply(int value);
    void OnReadDCReply(int value);
    void OnReadSAReply(int value);
    void OnReadNIReply(int value);
    void OnReadNOReply(int value);
    void OnReadEXReply(int value);
    void OnReadIROReply(int port, int value);
    void OnReadTROReply(int port, int value);
    void OnReadRSOReply(int port, int value);
    void OnReadASVReply(int port, int value);
    void OnReadASAReply(int port, int value);
    void OnReadTSMReply(int port, int value);
    void OnReadSSMReply(int port, int value);
    void OnReadPMReply(int port, int value);
    void OnReadPCReply(int port, int value);  // the port is not looked at
    void OnReadAPReply(int port, int value);  // port 0: Main_APIPort
    void OnReadGNReply(int port, int value);
    void OnReadGNReply2(int port, int value);

    // ---- reports ----
    // The A/V status reply, then its status dump
    // (unitreplyreader_avstatus.cpp, unitreplyreader_statusdump.cpp and the
    // section readers of device/statusdump_*.cpp).
    void ParseAvStatusReply(CString reply, int videoWallFlag, int unused);
    void ParseStatusDump(CString reply, int videoWallFlag);
    // The input/output information text (unitreplyreader_ioinfo.cpp).
    void ParseIoInfoReply(CString text, CString unused);
    // A scan's version reply: an engineer-tagged one names the model and the
    // link state, any other is the identification report
    // (unitreplyreader_identify.cpp).
    void IdentifyFromVersion(const CString& text);

private:
    CUnit& m_unit;
};
