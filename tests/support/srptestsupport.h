// Helpers of the read-back check and collection tests: a frame whose TCP
// link plays the unit (it answers "(GetMacAddr)" and "SRP" with the simulated
// unit's bytes), a tool / editor that records its calls, a DeviceUi whose
// waits can run a hook, and one unit, switcher and stored configuration that
// match each other.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "comm/configchecktargets.h"
#include "configtargethost.h"
#include "devicetestsupport.h"
#include "tests/support/scriptedconfiguration.h"
#include "tests/sim/srpreplies.h"

namespace srptest {

using Events = std::vector<std::string>;

inline std::string Text(const CString& s) { return s.ToUtf8(); }

// The unit behind the frame's TCP link. While a connection made during the
// run is up (the switching test's, to a decoder) every packet is answered
// with `decoderAnswer`; otherwise the unit answers.
class SrpUnitFrame : public RecordingFrame {
public:
    bool ConnectTcp(const CString& address, const CString& port) override
    {
        decoderLink = RecordingFrame::ConnectTcp(address, port);
        return decoderLink;
    }
    void DisconnectTcp() override
    {
        RecordingFrame::DisconnectTcp();
        decoderLink = false;
    }
    int SendTcp(const BYTE* data, int count) override
    {
        const bool decoder = decoderLink;
        RecordingFrame::SendTcp(data, count);
        const std::string packet(reinterpret_cast<const char*>(data), static_cast<size_t>(count));
        sent.push_back(packet);
        if (decoder)
            Push(decoderAnswer);
        else if (packet == "(GetMacAddr)")
            Push(macAnswer);
        else if (packet.rfind("SRP", 0) == 0)
            Push(reply);
        return 1;
    }
    int RunStepPrompt(const StepPromptRequest& request) override
    {
        prompts.push_back(request);
        return promptAnswer;
    }
    void Push(const std::string& bytes)
    {
        for (char c : bytes)
            tcpRx.push_back(static_cast<BYTE>(c));
    }
    // The log lines without their time stamps.
    std::vector<std::string> Logs() const
    {
        std::vector<std::string> out;
        for (const CString& line : logLines)
            out.push_back(Text(line.Left(5) == u"[ts] " ? line.Mid(5) : line));
        return out;
    }
    bool Logged(const std::string& line) const
    {
        const std::vector<std::string> logs = Logs();
        return std::find(logs.begin(), logs.end(), line) != logs.end();
    }

    std::string macAnswer;
    std::string reply;
    std::string decoderAnswer;
    bool decoderLink = false;
    std::vector<std::string> sent;
    std::vector<StepPromptRequest> prompts;
    int promptAnswer = STEP_PROMPT_CANCEL;
};

// The bits of the run's "Configuration failed (0x...)" line; 0 without one.
inline unsigned FailureBits(const SrpUnitFrame& frame)
{
    for (const std::string& line : frame.Logs()) {
        const size_t at = line.find("Configuration failed (0x");
        if (at != std::string::npos)
            return static_cast<unsigned>(std::stoul(line.substr(at + 24, 8), nullptr, 16));
    }
    return 0;
}

// The configuration tool or editor, as the unit calls it.
class RecordingTarget : public ConfigTargetHost {
public:
    void SetRunningFlag(int running) override { Note("running " + std::to_string(running)); }
    void SetStatusText(const CString& text) override { Note("status " + Text(text)); }
    void UpdateProgress(int step) override { Note("progress " + std::to_string(step)); }
    void OnProcedureTerminated(const CString& reason) override { Note("terminated '" + Text(reason) + "'"); }
    void ClearPendingUnits() override { Note("clear pending"); }
    void RunProcedureStep() override { Note("run step"); }
    void SetUnitResult(int result) override { Note("result " + std::to_string(result)); }
    int GetInputCount() const override { return inputs; }
    int GetOutputCount() const override { return outputs; }
    int GetProcedureMode() const override { return mode; }
    int GetCurrentEncoder() const override { return encoder; }
    int GetCurrentDecoder() const override { return decoder; }
    CString GetDecoderRowAddress(int row) const override { return CString::Formatted(u"192.168.001.%03d", 100 + row); }
    int GetCurrentInputRow() const override { return encoder; }
    int GetCurrentOutputRow() const override { return decoder; }
    void OnUnitConnectedForAdd(int, int) override {}
    void OnUnitRemoved(int, int) override {}

    void Note(const std::string& e) { events.push_back(e); }
    Events events;
    int inputs = 1, outputs = 2, mode = 0, encoder = 0, decoder = 1;
};

// The waits of the run, with a hook (the unit's bytes arriving meanwhile).
class HookedDeviceUi : public ScriptedDeviceUi {
public:
    void Wait(int ms) override
    {
        ScriptedDeviceUi::Wait(ms);
        if (onWait)
            onWait(ms);
    }
    std::function<void(int)> onWait;
};

// A unit whose restarts by the retry are recorded.
class RestartRecordingUnit : public CSDevice {
public:
    RestartRecordingUnit()
    {
        SetConfiguration(std::make_unique<ScriptedConfiguration<RestartRecordingUnit>>(*this));
    }
    void ConnectUsbForConfig(CConfigToolTarget*, int flag)
    {
        restarts.push_back("usb " + std::to_string(flag));
    }
    void ConnectForConfigEdit(CConfigEditorTarget*, int connection, int flag)
    {
        restarts.push_back("edit " + std::to_string(connection) + " " + std::to_string(flag));
    }
    Events restarts;
};

inline std::unique_ptr<IODeviceInfo> Entry(const char16_t* name, const char16_t* ip, const char16_t* mac, int sysid)
{
    auto e = std::make_unique<IODeviceInfo>();
    e->Name = name;
    e->IP = ip;
    e->MAC = mac;
    e->SysID = sysid;
    return e;
}

// One encoder and two decoders; the unit is the first decoder.
inline void FillSwitcher(CSDevice& sw)
{
    sw.Inputs.push_back(Entry(u"Lobby Enc", u"192.168.001.051", u"11:22:33:0A:0B:0C", 1));
    sw.Outputs.push_back(Entry(u"Hall Dec", u"192.168.001.052", u"3a:c4:17:01:02:03", 1));
    sw.Outputs.push_back(Entry(u"Bar Dec", u"192.168.001.053", u"3a:c4:17:04:05:06", 2));
}

// The working settings the unit was written with.
inline void FillUnit(CSDevice& d)
{
    d.DeviceType = 38;
    d.ConnectionKind = 3;
    d.MainVersionNumber = 10600;
    d.SystemID = 7;
    d.NewDeviceName = u"Hall Dec";
    d.NewMainIPAddress = u"192.168.1.52";
    d.NewMainIPMask = u"255.255.255.0";
    d.NewMainIPGateway = u"192.168.1.1";
    d.NewVideoValid = 1;
    d.NewVideoIPAddress = u"169.254.1.52";
    d.NewVideoIPMask = u"255.255.0.0";
    d.NewVideoIPGateway = u"169.254.1.1";
    IODeviceInfo& w = d.OwnIo;
    w.VW_ID = 2, w.VW_MainHor = 2, w.VW_MainVer = 2, w.VW_MainPos = 3;
    w.VW_SubHor = 1, w.VW_SubVer = 1, w.VW_SubPos = 1;
    w.VW_BezelWidth = 300, w.VW_BezelHeight = 12, w.VW_ScreenWidth = 1210, w.VW_ScreenHeight = 680;
    w.VW_MoveLeft = 1, w.VW_MoveRight = 2, w.VW_MoveUp = 3, w.VW_MoveDown = 4;
    w.VW_ScaleWidth = 1920, w.VW_ScaleHeight = 1080, w.VW_Rotate = 1;
}

// What such a unit has stored and answers.
inline zvsim::SrpUnitConfig StoredConfig()
{
    zvsim::SrpUnitConfig c;
    c.systemId = 7;
    c.name = "Hall Dec";
    c.mainIp = {192, 168, 1, 52};
    c.videoIp = {169, 254, 1, 52};
    c.videoMode = 2;
    c.inputs = {{1, 1, {192, 168, 1, 51}, {0x0A, 0x0B, 0x0C}, "Lobby Enc"}};
    c.outputs = {{1, 1, {192, 168, 1, 52}, {0x01, 0x02, 0x03}, "Hall Dec"},
                 {2, 2, {192, 168, 1, 53}, {0x04, 0x05, 0x06}, "Bar Dec"}};
    c.decoder = true;
    c.wall = {2, 2, 2, 3, 1, 1, 1, 300, 12, 1210, 680, 1, 2, 3, 4, 1920, 1080, 1};
    return c;
}

// The records with one of them changed.
inline std::string ReplyWith(const zvsim::SrpUnitConfig& c, int record, const std::function<void(std::string&)>& change)
{
    std::vector<std::string> records = zvsim::BuildSrpRecords(c);
    std::string all;
    for (int i = 0; i < static_cast<int>(records.size()); ++i) {
        if (i == record)
            change(records[static_cast<size_t>(i)]);
        all += records[static_cast<size_t>(i)];
    }
    return all;
}

// Flips a payload byte, so that the record fails its checksum.
inline void Corrupt(std::string& record) { record[4] = static_cast<char>(record[4] ^ 0x40); }

}  // namespace srptest
