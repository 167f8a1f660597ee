#include "scan/multiunitloader.h"

#include <string_view>
#include <utility>
#include <vector>

#include "device/csdevice.h"
#include "device/firmwarerecord.h"
#include "platform/uiwait.h"
#include "scan/firmwarefiles.h"
#include "scan/scanhost.h"
#include "scan/waitcountdown.h"

namespace {

bool IsAvoipUnit(int typeCode)
{
    return typeCode >= 37 && typeCode <= 42;
}

// The variant a unit's main firmware is kept under: the "-II" key exists for 37 to 40.
int MainFirmwareVariant(const CSDevice& unit)
{
    return unit.DeviceType >= 37 && unit.DeviceType <= 40 ? UnitHardwareVariant(unit) : 0;
}

// The 470 models' main firmware is shown with " MAIN" behind the model.
CString MainFirmwareModel(const CString& model)
{
    for (const char16_t* name : {u"ZV-NX470ENC", u"ZV-NX470DEC", u"ZV-NX470ENC-II", u"ZV-NX470DEC-II"})
        if (model == CString(name))
            return model + u" MAIN";
    return model;
}

CString TrafficText(const std::string& bytes)
{
    return CString::FromLatin1(bytes);
}

}  // namespace

CMultiUnitLoader::CMultiUnitLoader(CFrameTcpLink& link, CFirmwareFiles& firmware, CWaitCountdown& waits,
                                   CScanHost& host, platform::TimerHost& timers)
    : m_link(link), m_firmware(firmware), m_waits(waits), m_host(host), m_timers(timers)
{
}

CMultiUnitLoader::~CMultiUnitLoader()
{
    m_link.SetByteSink(nullptr);
    m_timers.KillTimer(TIMER_KEY_UNIT_LOAD);
}

void CMultiUnitLoader::ReadFirmwareDescriptor(CSDevice& unit)
{
    int fromFile = 0;
    if (const FirmwareRecord* r = m_firmware.FindFirmwareRecord(unit.DeviceType, &fromFile, MainFirmwareVariant(unit))) {
        unit.FirmwareFile = r->Path;
        unit.FirmwareDevice = MainFirmwareModel(FirmwareHeaderText(r->Header.Model, sizeof r->Header.Model));
        unit.FirmwareVersion = FirmwareHeaderText(r->Header.Version, sizeof r->Header.Version);
        unit.FirmwareRelease = FirmwareHeaderText(r->Header.Release, sizeof r->Header.Release);
    }
    if (!IsAvoipUnit(unit.DeviceType))
        return;
    if (const FirmwareRecord* v = m_firmware.FindVideoFirmwareRecord(unit.DeviceType, &fromFile, 0)) {
        const FirmwareDescriptor d = ParseFirmwareDescriptor(*v);
        unit.VideoFirmwareFile = v->Path;
        unit.VideoFirmwareDevice = d.Device;
        unit.VideoFirmwareVersion = d.Version;
        unit.VideoFirmwareRelease = d.Release;
    }
}

void CMultiUnitLoader::StartFirmwareLoading(CSDevice& unit, CMultiLoadingTarget& target)
{
    if (m_load && m_pUnit != &unit)
        ResetFirmwareLoading(*m_pUnit);
    unit.LoadingDialog = &target;
    if (!IsAvoipUnit(unit.DeviceType) || !unit.OwnerFrame) {
        target.SetStatusText(u"Download Failed : Device not defined.");
        target.SetUnitResult(UNIT_RESULT_FAILED);
        target.OnUnitLoadingFinished();
        return;
    }
    // A copy: a file chosen in the dialog while this unit loads replaces the
    // frame's buffer, and the units that start afterwards take the new one.
    std::vector<BYTE> image;
    int fromFile = 0;
    if (const FirmwareRecord* r = m_firmware.FindFirmwareRecord(unit.DeviceType, &fromFile, MainFirmwareVariant(unit)))
        if (r->ImageData && r->Header.ImageLength > 0)
            image.assign(r->ImageData.get(), r->ImageData.get() + r->Header.ImageLength);

    CUnitLoadLink& link = *this;
    CUnitLoadHost& host = *this;
    auto load = std::make_shared<CUnitFirmwareLoad>(unit, target, std::move(image), link, host);
    m_load = load;
    m_pUnit = &unit;
    m_link.SetByteSink(this);
    load->Start();
}

void CMultiUnitLoader::ResetFirmwareLoading(CSDevice& unit)
{
    if (m_pUnit == &unit && m_load) {
        const std::shared_ptr<CUnitFirmwareLoad> load = std::move(m_load);
        m_pUnit = nullptr;
        m_link.SetByteSink(nullptr);
        load->Reset();
    }
    unit.LoadingDialog = nullptr;
    unit.FirmwareLoadingActive = 0;
}

void CMultiUnitLoader::OnLoadTimer()
{
    if (const std::shared_ptr<CUnitFirmwareLoad> load = m_load)
        load->OnTick();
}

void CMultiUnitLoader::OnLinkBytes(const BYTE* data, int count)
{
    const std::shared_ptr<CUnitFirmwareLoad> load = m_load;
    if (!load)
        return;
    if (m_pUnit && m_host.GetGuiEventLog() > 0)
        m_host.AppendLog(m_host.MakeLogTimestamp() + u"R(" + m_pUnit->MainIPAddress + u")" +
                         CString::Formatted(u"[%d]", count) + u">> " +
                         TrafficText(std::string(reinterpret_cast<const char*>(data), static_cast<size_t>(count))) +
                         u"\r\n");
    load->OnReceived(data, count);
}

// ---- the link and the host of a load ---------------------------------------------------

bool CMultiUnitLoader::ConnectUnit(const CSDevice& unit)
{
    return m_link.ConnectTcp(unit.MainIPAddress, unit.MainIPPort) == 1;
}

void CMultiUnitLoader::DisconnectUnit()
{
    m_link.DisconnectTcp();
}

bool CMultiUnitLoader::SendToUnit(const CSDevice& unit, const std::string& bytes)
{
    if (m_host.GetGuiEventLog() > 0)
        m_host.AppendLog(m_host.MakeLogTimestamp() + u"T(" + unit.MainIPAddress + u")" +
                         CString::Formatted(u"[%d]", static_cast<int>(bytes.size())) + u"<< " + TrafficText(bytes) +
                         u"\r\n");
    return m_link.SendTcp(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<int>(bytes.size())) == 1;
}

void CMultiUnitLoader::LogTimed(const CString& text)
{
    m_host.LogTimed(text);
}

void CMultiUnitLoader::WaitMs(UINT ms)
{
    platform::WaitOnUiThread(ms);
}

void CMultiUnitLoader::RunRebootCountdown(int seconds)
{
    m_waits.RunWaitCountdown(1, seconds, false);
}

void CMultiUnitLoader::StartLoadTimer()
{
    m_timers.SetTimer(TIMER_KEY_UNIT_LOAD, LOAD_TICK_MS);
}

void CMultiUnitLoader::StopLoadTimer()
{
    m_timers.KillTimer(TIMER_KEY_UNIT_LOAD);
}
