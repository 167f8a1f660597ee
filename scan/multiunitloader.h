// What the multi-device firmware loading dialog asks of a unit's device
// object (CFirmwareUnitLoader), answered for the scan session: the firmware
// texts of the unit's model read from the frame's firmware table, and the
// load of one AV-over-IP unit at a time (scan/unitfirmwareload.h) over the
// frame's TCP link, ticked by timer key 3 and fed with the link's bytes.
//
// Part of the scan session (scan/scansession.h). UI thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/timers.h"
#include "scan/firmwareloading.h"
#include "scan/frametcplink.h"
#include "scan/unitfirmwareload.h"

class CFirmwareFiles;
class CScanHost;
class CWaitCountdown;

// The firmware load's poll tick (the key of a device's link detection).
constexpr UINT TIMER_KEY_UNIT_LOAD = 3;

class CMultiUnitLoader : public CFirmwareUnitLoader,
                         private CUnitLoadLink,
                         private CUnitLoadHost,
                         private CLinkByteSink {
public:
    CMultiUnitLoader(CFrameTcpLink& link, CFirmwareFiles& firmware, CWaitCountdown& waits, CScanHost& host,
                     platform::TimerHost& timers);
    ~CMultiUnitLoader() override;
    CMultiUnitLoader(const CMultiUnitLoader&) = delete;
    CMultiUnitLoader& operator=(const CMultiUnitLoader&) = delete;

    // CFirmwareUnitLoader
    void ReadFirmwareDescriptor(CSDevice& unit) override;
    // An AV-over-IP unit (type codes 37 to 42) with its owner frame is loaded;
    // any other ends at once with "Download Failed : Device not defined.".
    void StartFirmwareLoading(CSDevice& unit, CMultiLoadingTarget& target) override;
    void ResetFirmwareLoading(CSDevice& unit) override;

    // Tick of key 3.
    void OnLoadTimer();
    // The unit being loaded; null when none.
    const CSDevice* LoadingUnit() const { return m_pUnit; }

private:
    // CUnitLoadLink
    bool ConnectUnit(const CSDevice& unit) override;
    void DisconnectUnit() override;
    bool SendToUnit(const CSDevice& unit, const std::string& bytes) override;
    // CUnitLoadHost
    void LogTimed(const CString& text) override;
    void WaitMs(UINT ms) override;
    void RunRebootCountdown(int seconds) override;
    void StartLoadTimer() override;
    void StopLoadTimer() override;
    // CLinkByteSink
    void OnLinkBytes(const BYTE* data, int count) override;

    CFrameTcpLink& m_link;
    CFirmwareFiles& m_firmware;
    CWaitCountdown& m_waits;
    CScanHost& m_host;
    platform::TimerHost& m_timers;
    // Shared so that a call into the load keeps it alive while the dialog,
    // from inside that call, forgets it and starts the next unit.
    std::shared_ptr<CUnitFirmwareLoad> m_load;
    CSDevice* m_pUnit = nullptr;
};
