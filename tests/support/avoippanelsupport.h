// A panel on the AV-over-IP frame with the shared identity and network fields
// and check boxes, and a frame that records what the panels ask of it, for
// the tests of the panels' writes. Both write into one event list, with the
// device's sends and waits (ScriptedDeviceUi::log), in the order they came.
#pragma once

#include <QCheckBox>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/devicetestsupport.h"
#include "ui/panels/avoipframe.h"

namespace zvtest {

class AvoipTestFrame : public RecordingFrame {
public:
    void RunWaitCountdown(int kind, int seconds, bool rescanUsb) override
    {
        events.push_back("countdown " + std::to_string(kind) + " " + std::to_string(seconds) +
                         (rescanUsb ? " rescan" : ""));
        if (onCountdown)
            onCountdown(kind);
    }
    void RefreshDeviceTree(CSDevice* device) override { events.push_back(device ? "tree with device" : "tree"); }
    int ConfirmVideoProcessorReboot(const CString&) override
    {
        events.push_back("confirm video reboot");
        return 0;
    }
    // "kind seconds" of each countdown, in order.
    std::vector<std::string> Countdowns() const
    {
        std::vector<std::string> out;
        for (const std::string& e : events)
            if (e.rfind("countdown ", 0) == 0)
                out.push_back(e.substr(10));
        return out;
    }
    // Runs inside each countdown (the unit restarting meanwhile).
    std::function<void(int kind)> onCountdown;
};

class AvoipTestPanel : public CAvoipPanel {
public:
    // No video/audio or video-wall sub-dialog here: the passes and the output type do nothing.
    void ApplyVideoAudioSettings() override {}
    void ApplyVideoWallSettings() override {}
    void OnOutputTypeSelected() override {}
    AvoipTestPanel(TaskPanelOwner slot, int ports, bool decoder, std::vector<std::string>& events)
        : CAvoipPanel(slot, ports, decoder), m_events(events)
    {
    }
    void OnApplyVideoAudio() override { m_events.push_back("video/audio pass"); }
    void OnApplyVideoWall() override { m_events.push_back("video-wall pass"); }

protected:
    void BuildGroups() override
    {
        platform::qt::CXTPTaskPanelGroup* info = AddGroup(u"Information", GroupStart::Fixed);
        AddField(info, PanelFields::Name);
        AddField(info, PanelFields::SystemId);
        platform::qt::CXTPTaskPanelGroup* main = AddGroup(u"Main Network Settings", GroupStart::Expanded);
        AddField(main, AVOIP_MAC_ROW);
        AddField(main, PanelFields::Ip);
        AddField(main, PanelFields::Mask);
        AddField(main, PanelFields::Gateway);
        AddField(main, PanelFields::Port);
        m_pDhcpCheck = new QCheckBox(QStringLiteral("  DHCP"), &m_wndTaskPanel);
        main->AddControlItem(m_pDhcpCheck, 1521);
        platform::qt::CXTPTaskPanelGroup* video = AddGroup(u"Video Network Settings", GroupStart::Expanded);
        AddField(video, AVOIP_VIDEO_MAC_ROW);
        AddField(video, PanelFields::VideoIp);
        AddField(video, PanelFields::VideoMask);
        AddField(video, PanelFields::VideoGateway);
        m_pStaticVideoIpCheck = new QCheckBox(QStringLiteral("  Static Video IP"), &m_wndTaskPanel);
        video->AddControlItem(m_pStaticVideoIpCheck, 1558);
    }
    void OnBindDevice(CSDevice& device) override
    {
        CAvoipPanel::OnBindDevice(device);
        m_events.push_back("refill");
    }

private:
    std::vector<std::string>& m_events;
};

}  // namespace zvtest
