// The upgrade dialogs' view of the frame's command traffic: the command queue
// sends the chunks and times the answers out (timer key 2), the reply parser
// stores each answer's status. The frame constructs one and gives it to the
// dialog as its Frame.
#pragma once

#include <functional>
#include <utility>

#include "scan/avoipcommandqueue.h"
#include "scan/avoipreplyparser.h"
#include "scan/firmwareupload.h"
#include "shell/loglines.h"

class CAvoipUpgradeSink : public CUpgradeCommandSink {
public:
    // `log`: the frame's status log; `saveLog`: the frame's SaveLogToFile (may be empty).
    CAvoipUpgradeSink(CAvoipCommandQueue& queue, CAvoipReplyParser& parser, CLogLines& log,
                      std::function<void()> saveLog = {})
        : m_queue(queue), m_parser(parser), m_log(log), m_saveLog(std::move(saveLog))
    {
    }

    bool QueueIpCommand(const IpCommandRequest& request) override { return m_queue.QueueIpCommand(request); }
    void SetUpgradeChunk(const BYTE* data, int length) override { m_queue.SetFirmwareChunk(data, length); }
    int GetUpgradeReplyCode() const override { return m_queue.m_nReplyState.load(); }
    void SetUpgradeReplyCode(int code) override { m_queue.m_nReplyState.store(code); }
    int GetUpgradeStatus() const override { return m_parser.m_nUpgradeResult.load(); }
    void SetUpgradeStatus(int status) override { m_parser.m_nUpgradeResult.store(status); }
    UpgradeSendResult GetUpgradeSendResult() const override
    {
        switch (m_queue.GetUpgradeSendState()) {
        case comm::TcpSendState::Idle: return UpgradeSendResult::Unsent;
        case comm::TcpSendState::Sent: return UpgradeSendResult::Sent;
        case comm::TcpSendState::Pending: return UpgradeSendResult::NoConnection;  // still not through
        case comm::TcpSendState::Failed: break;
        }
        switch (m_queue.GetUpgradeSendFault()) {
        case comm::TcpSendFault::None: return UpgradeSendResult::Unsent;  // the queue rejected it
        case comm::TcpSendFault::BadAddress: return UpgradeSendResult::BadAddress;
        case comm::TcpSendFault::Refused: return UpgradeSendResult::Refused;
        case comm::TcpSendFault::NoConnection: return UpgradeSendResult::NoConnection;
        case comm::TcpSendFault::Broken: return UpgradeSendResult::Broken;
        }
        return UpgradeSendResult::Unsent;
    }
    void CancelUpgradeCommands(const CString& targetIp) override { m_queue.CancelUpgradeCommands(targetIp); }
    void SaveLogToFile() override
    {
        if (m_saveLog)
            m_saveLog();
    }
    void LogTimed(const CString& text) override { m_log.LogTimed(text); }

private:
    CAvoipCommandQueue& m_queue;
    CAvoipReplyParser& m_parser;
    CLogLines& m_log;
    std::function<void()> m_saveLog;
};
