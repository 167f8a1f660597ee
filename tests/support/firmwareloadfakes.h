// Test doubles of firmware loading: the session's parts a run is handed (the
// scan's lists holding the tests' units, a firmware table, a selection, a
// log), and a unit loader whose units report progress and finish when the
// test says so (or at once, inside their start).
// Header-only: the window tests use it too.
#pragma once

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "device/csdevice.h"
#include "device/firmwarerecord.h"
#include "device/firmwareloading.h"
#include "scan/firmwareloadrun.h"
#include "scan/scancontext.h"
#include "tests/support/deviceownerstubs.h"

namespace loadfakes {

inline std::string Narrow(const CString& s)
{
    return s.ToUtf8();
}

// Fills a record as a loaded (path set) or downloaded (no path) package.
inline void SetRecord(FirmwareRecord& r, const char* version, const CString& path, bool image = true,
                      const char* release = "")
{
    std::memset(r.Header.Version, 0, sizeof r.Header.Version);
    std::memcpy(r.Header.Version, version, std::min(std::strlen(version), sizeof r.Header.Version));
    std::memset(r.Header.Release, 0, sizeof r.Header.Release);
    std::memcpy(r.Header.Release, release, std::min(std::strlen(release), sizeof r.Header.Release));
    r.Path = path;
    r.ImageData.reset(image ? new BYTE[4]() : nullptr);
}

class FakeUnitLoader : public CFirmwareUnitLoader {
public:
    std::vector<std::string> calls;  // "read <ip>", "start <ip>", "reset <ip>"
    // Runs inside StartFirmwareLoading after the unit reported its address; empty: the unit keeps loading.
    std::function<void(CSDevice&, CMultiLoadingTarget&)> onStart;
    CSDevice* loading = nullptr;
    CMultiLoadingTarget* target = nullptr;

    void ReadFirmwareDescriptor(CSDevice& unit) override { calls.push_back("read " + Narrow(unit.MainIPAddress)); }
    void StartFirmwareLoading(CSDevice& unit, CMultiLoadingTarget& t) override
    {
        calls.push_back("start " + Narrow(unit.MainIPAddress));
        loading = &unit;
        target = &t;
        t.SetDeviceIp(unit.MainIPAddress);
        t.SetStatusText(u"Bootloader Starting...");
        if (onStart)
            onStart(unit, t);
    }
    void ResetFirmwareLoading(CSDevice& unit) override
    {
        calls.push_back("reset " + Narrow(unit.MainIPAddress));
        if (loading == &unit) {
            loading = nullptr;
            target = nullptr;
        }
    }

    // What a unit's load reports: pages, then success, or a failure at `progress`.
    static void Report(CMultiLoadingTarget& t, bool ok, int progress = 40)
    {
        if (ok) {
            t.SetStatusText(u"Download Page [ 20] from [ 20]");
            t.SetProgress(100);
            t.SetUnitResult(UNIT_RESULT_RESTARTING);
            t.ShowResultImage();
            t.SetUnitResult(UNIT_RESULT_LOADED);
            t.SetStatusText(u"Download Syccessfully Done!");
        } else {
            t.SetProgress(progress);
            t.SetStatusText(u"Download Failed : Not Finished.");
            t.SetUnitResult(UNIT_RESULT_FAILED);
        }
        t.OnUnitLoadingFinished();
    }
    // The unit being loaded ends (the next one may start inside).
    void Finish(bool ok, int progress = 40)
    {
        CMultiLoadingTarget* t = target;
        if (t)
            Report(*t, ok, progress);
    }
    int Count(const std::string& prefix) const
    {
        int n = 0;
        for (const auto& c : calls)
            n += c.rfind(prefix, 0) == 0;
        return n;
    }
};

// The session's parts the run is handed: the scan's lists (which own the
// units), and a firmware table, a selection and a log on this one object.
class FakeLoadingOwner : public StubDeviceOwner {
public:
    CScanContext scan;
    std::vector<CSDevice*>& encoders = scan.m_arrEncoders;
    std::vector<CSDevice*>& decoders = scan.m_arrDecoders;
    FakeUnitLoader loader;
    std::map<std::pair<int, int>, FirmwareRecord> table;  // (type code, variant)
    bool loadSucceeds = true;
    std::vector<std::string> calls;  // "load 37 <path> 0", "download 37 1 0"
    int selectNone = 0;

    CMultiLoadingRoles Roles()
    {
        return {.pScan = &scan, .pFirmware = this, .pSelection = this, .pLog = this, .pLoader = &loader};
    }

    FirmwareRecord* FindFirmwareRecord(int typeCode, int* fromFile, int variant) override
    {
        if (typeCode < 37 || typeCode > 42)
            return nullptr;
        if (fromFile)
            *fromFile = 0;
        return &table[{typeCode, variant}];
    }
    FirmwareRecord* LoadFirmwareFile(int typeCode, const CString& path, int variant) override
    {
        calls.push_back("load " + std::to_string(typeCode) + " " + Narrow(path) + " " + std::to_string(variant));
        if (!loadSucceeds)
            return nullptr;
        FirmwareRecord& r = table[{typeCode, variant}];
        SetRecord(r, "2.1.4", path, true, "2024.11.05");
        return &r;
    }
    FirmwareRecord* DownloadFirmwareDescriptor(int typeCode, int keypadVersion, int variant) override
    {
        calls.push_back("download " + std::to_string(typeCode) + " " + std::to_string(keypadVersion) + " " +
                        std::to_string(variant));
        return &downloads[{typeCode, variant}];
    }
    // The run clears the selection without showing a panel.
    void SelectDevice(CSDevice* device, int showPanel) override { selectNone += device == nullptr && showPanel == 0; }
    void LogTimed(const CString& text) override { log.push_back(Narrow(text)); }
    std::vector<std::string> log;  // the status log lines, without time stamps

    // The downloaded slots (the frame keeps them apart from the table above).
    std::map<std::pair<int, int>, FirmwareRecord> downloads;

    // A unit of the scan, appended to its list by type code (the list owns it).
    CSDevice* AddUnit(int typeCode, int variant, const CString& ip, const CString& name = u"Unit", int systemId = 1,
                      const CString& version = u"1.0.0")
    {
        auto* unit = new CSDevice();
        unit->DeviceType = typeCode;
        unit->SpecControl = variant;
        unit->MainIPAddress = ip;
        unit->DeviceName = name;
        unit->SystemID = systemId;
        unit->MainVersion = version;
        (typeCode % 2 == 1 ? encoders : decoders).push_back(unit);
        return unit;
    }
};

}  // namespace loadfakes
