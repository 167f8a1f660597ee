// What the NX2800/NX230 firmware upload needs of the frame's command traffic
// (scan/firmwareupload.h drives it; the frame constructs CAvoipUpgradeSink,
// scan/avoipupgradesink.h). A device's roles carry it to the upload dialogs
// of its panel. UI thread.
#pragma once

#include "device/scannedunits.h"
#include "platform/cstring.h"
#include "platform/types.h"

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
    // "Save Status": the frame writes its log to its file.
    virtual void SaveLogToFile() = 0;
    // A line of the frame's status log, after its time stamp (the outcome of an upload).
    virtual void LogTimed(const CString& text) = 0;
};
