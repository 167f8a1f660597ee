// Shared set-up of the reply-parser fuzz targets: the first bytes of an input
// choose the device the reply is read into, the rest is the reply.
//
//   byte 0  type code (modulo 49)
//   byte 1  bits 0-1 SpecControl, bit 2 firmware 2.0.0 (else 1.99.99),
//           bit 3 firmware 1.5.99 instead, bit 4 video-wall flag, bit 5 an
//           owner with units, bit 6 reply as UTF-16 (else one byte per
//           character), bit 7 tables filled beforehand (with an empty slot)
//   byte 2  NumInputs, byte 3 NumOutputs (signed)
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "device/csdevice.h"
#include "device/csdeviceneighbours.h"
#include "tests/support/deviceownerstubs.h"

namespace fuzzdevice {

class UnitsFrame : public StubDeviceOwner {
public:
    void RefreshDevicePanelIfCurrent(CSDevice*) override {}
    bool ConnectTcp(const CString&, const CString&) override { return false; }
    CString MakeLogTimestamp() override { return CString(); }
    void AppendLog(const CString& text) override { log.push_back(text); }
    bool IsServiceMode() const override { return false; }
    void RepaintWindow() override { ++repaints; }
    void DisconnectTcp() override {}
    CUnit* GetSelectedDevice() const override { return selected; }
    std::vector<CUnit*> GetEncoderUnits() const override { return AsUnits(Units()); }
    std::vector<CUnit*> GetDecoderUnits() const override { return AsUnits(Units()); }
    // The switcher services: no tables, no link.
    int GetScannedTxCount() const override { return 0; }
    int GetScannedRxCount() const override { return 0; }
    ScannedTxRecord* GetScannedTxRecord(int) override { return nullptr; }
    ScannedRxRecord* GetScannedRxRecord(int) override { return nullptr; }
    int GetSelectedTxRecord() const override { return -1; }
    int GetSelectedRxRecord() const override { return -1; }
    void SelectScanRecord(ScannedRxRecord*, int, int) override {}
    void SelectScanRecordAlt(ScannedTxRecord*, int, int) override {}
    void ShowObjectPanel16(IODeviceInfo*, int) override {}
    void ShowObjectPanel17(IODeviceInfo*, int) override {}
    bool QueueIpCommand(const CString&, int, const CString&, const CString&, const CString&) override { return false; }
    void RefreshProjectTree(int) override {}
    void ColorIoLists(CSDevice*) override {}
    bool IsTcpConnected() const override { return false; }
    int SendToDevice(const CString&) override { return 0; }
    int SendTcp(const BYTE*, int) override { return 0; }

    CSDevice* selected = nullptr;
    std::vector<CString> log;
    int repaints = 0;

private:
    // Made when first asked for: most inputs never reach them, and a unit
    // costs more to make than a short reply to read.
    std::vector<CSDevice*> Units() const
    {
        if (m_units.empty()) {
            for (int i = 0; i < 3; ++i) {
                m_units.push_back(std::make_unique<CSDevice>());
                m_units.back()->MainIPAddress.Format(u"192.168.001.%03d", 10 + i);
                m_units.back()->DeviceName.Format(u"Unit %d", i + 1);
            }
            m_units.push_back(nullptr);
        }
        std::vector<CSDevice*> out;
        for (const auto& u : m_units)
            out.push_back(u.get());
        return out;
    }
    mutable std::vector<std::unique_ptr<CSDevice>> m_units;
};

struct Input {
    CString reply;
    int flag = 0;
};

inline Input Prepare(CSDevice& d, UnitsFrame& frame, const uint8_t* data, size_t size)
{
    Input in;
    uint8_t h[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < 4 && i < size; ++i)
        h[i] = data[i];
    size_t skip = size < 4 ? size : 4;
    data += skip;
    size -= skip;

    d.DeviceType = h[0] % 49;
    d.SpecControl = h[1] & 3;
    d.MainVersionNumber = (h[1] & 4) ? 20000 : ((h[1] & 8) ? 10599 : 19999);
    in.flag = (h[1] & 16) ? 1 : 0;
    if (h[1] & 32) {
        d.SetOwner(&frame);
        frame.selected = &d;
    }
    d.NumInputs = static_cast<int8_t>(h[2]);
    d.NumOutputs = static_cast<int8_t>(h[3]);
    d.MainIPAddress = u"192.168.1.11";
    if (h[1] & 128) {
        for (int i = 0; i < 3; ++i) {
            d.Inputs.push_back(std::unique_ptr<IODeviceInfo>(i == 1 ? nullptr : new IODeviceInfo));
            d.Outputs.push_back(std::unique_ptr<IODeviceInfo>(i == 1 ? nullptr : new IODeviceInfo));
        }
        d.VideoWalls.push_back(std::make_unique<VideoWallInfo>());
        d.DumpWork = 1;  // the own row points at the empty slot
    }

    std::u16string text;
    if (h[1] & 64) {
        for (size_t i = 0; i + 1 < size; i += 2)
            text += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    } else {
        for (size_t i = 0; i < size; ++i)
            text += static_cast<char16_t>(data[i]);
    }
    in.reply = CString(std::move(text));
    return in;
}

}  // namespace fuzzdevice
