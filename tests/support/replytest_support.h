// Helpers of the reply-parser tests: sample replies from
// tests/fixtures/replies/, devices set up for a family, and a text snapshot of
// every value the parsers may write (to show what a reply left unchanged).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "device/csdevice.h"
#include "device/csdeviceneighbours.h"
#include "tests/support/deviceownerstubs.h"

namespace replytest {

// The sample reply with every line ending turned into CR LF.
CString LoadReply(const std::string& name);
// Every sample reply's file name, sorted.
std::vector<std::string> AllReplyNames();

struct DeviceSetup {
    int type = 0;
    int spec = 0;
    int version = 0;  // MainVersionNumber
    int inputs = 0;
    int outputs = 0;
    int inputRows = 0;   // rows made beforehand ("Input %d")
    int outputRows = 0;  // ("Output %d")
};
std::unique_ptr<CSDevice> MakeDevice(const DeviceSetup& s);

// One line per value: "name=value".
std::string Snapshot(const CSDevice& d);
// The names whose values differ between two snapshots.
std::vector<std::string> ChangedNames(const std::string& before, const std::string& after);

// A frame with project units, a selection and a record of what was shown.
class TestFrame : public StubDeviceOwner {
public:
    void RefreshDevicePanelIfCurrent(CSDevice*) override {}
    bool ConnectTcp(const CString&, const CString&) override { return false; }
    CString MakeLogTimestamp() override { return CString(); }
    void AppendLog(const CString& text) override { log.push_back(text); }
    bool IsServiceMode() const override { return false; }
    void RepaintWindow() override { ++repaints; }
    void DisconnectTcp() override {}
    CUnit* GetSelectedDevice() const override { return selected; }
    void ShowObjectProperties(int kind, void* object) override
    {
        shownKind = kind;
        shownObject = object;
        ++shows;
    }
    void LoadDeviceTemplate(CSDevice* device) override
    {
        loaded = device;
        loadedVersion = device ? device->MainVersionNumber : -1;
        ++loads;
    }
    std::vector<CUnit*> GetEncoderUnits() const override { return AsUnits(encoders); }
    std::vector<CUnit*> GetDecoderUnits() const override { return AsUnits(decoders); }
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
    std::vector<CSDevice*> encoders;
    std::vector<CSDevice*> decoders;
    int shownKind = 0;
    void* shownObject = nullptr;
    int shows = 0;
    CSDevice* loaded = nullptr;
    int loadedVersion = -1;
    int loads = 0;
    std::vector<CString> log;
    int repaints = 0;
};

}  // namespace replytest
