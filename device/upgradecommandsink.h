// What the NX2800/NX230 firmware upload needs of the frame's command traffic
// (scan/firmwareupload.h drives it; the frame constructs CAvoipUpgradeSink,
// scan/avoipupgradesink.h). A device's roles carry it to the upload dialogs
// of its panel. UI thread.
#pragma once

#include "device/scannedunits.h"
#include "platform/cstring.h"
#include "platform/types.h"

// What became of the send of the upgrade command queued last.
enum class UpgradeSendResult {
    Unsent,        // not sent (yet), or the queue rejected it
    Sent,          // handed to the connection to the unit
    BadAddress,    // no connection can be made to the address
    Refused,       // the unit refused the connection
    NoConnection,  // the connection was not made in time, or the unit cannot be reached
    Broken,        // the connection closed before the command went whole
};

class CUpgradeCommandSink {
public:
    virtual ~CUpgradeCommandSink() = default;
    // Puts a command into the frame's AV-over-IP queue; false when refused.
    virtual bool QueueIpCommand(const IpCommandRequest& request) = 0;
    // The buffer opcode 37 sends from: header and data of the current chunk.
    virtual void SetUpgradeChunk(const BYTE* data, int length) = 0;
    // -1 while a command waits for its answer, 0 answered, 1 timed out.
    virtual int GetUpgradeReplyCode() const = 0;
    virtual void SetUpgradeReplyCode(int code) = 0;
    // Status of the last answer to opcode 37 (the unit's byte) or 39
    // (2 done, 1 processing, else the unit's byte).
    virtual int GetUpgradeStatus() const = 0;
    virtual void SetUpgradeStatus(int status) = 0;
    // How the send of the command queued last ended (a try that timed out
    // tells why).
    virtual UpgradeSendResult GetUpgradeSendResult() const = 0;
    // The upload was stopped: its commands still queued for the unit are
    // dropped unsent, and no answer or time-out of a command sent comes.
    virtual void CancelUpgradeCommands(const CString& targetIp) = 0;
    // "Save Status": the frame writes its log to its file.
    virtual void SaveLogToFile() = 0;
    // A line of the frame's status log, after its time stamp (the outcome of an upload).
    virtual void LogTimed(const CString& text) = 0;
};
