// CSDevice: the record the program keeps per controlled device, with the
// roles that work on it.
//
// The data is the CSDeviceRecord base (device/csdevicerecord.h); the device
// adds the roles it holds (its link, configuration procedures, firmware
// load, ...) and what its console session asks of it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "comm/linkunitgui.h"
#include "comm/mc_linkunit.h"
#include "device/csdevicerecord.h"
#include "device/devicefirmwareload.h"
#include "device/devicelink.h"
#include "device/statusdataexchange.h"
#include "device/switcherrecords.h"
#include "device/unitconfiguration.h"
#include "device/unit.h"
#include "platform/cstring.h"
#include "platform/types.h"

namespace Json {
class Value;
}

class CSDevice;
class CDeviceSessionRoles;
class CXmlNode;
class CDeviceTreeSink;
class CArchive;
class CModelTitle;
class CSwitcherLinks;
class CSwitcherPresets;
class SrpReplySource;
class CDeviceTftpLink;
struct ScannedTxRecord;
struct ScannedRxRecord;
struct StepPromptRequest;

// The object a device is created for (none in this program); it carries the
// roles the new device takes from its owner.
struct CDeviceCreator {
    CDeviceSessionRoles* Owner = nullptr;
};

// The console session's state lives in the record's McLinkUnitState base;
// the device is the CLinkUnit its session runs for
// (device/csdevice_linkunit.cpp), and its link (device/devicelink.h) is the
// session's port.
class CSDevice : public CSDeviceRecord, public CLinkUnit, public CUnit {
public:
    explicit CSDevice(CDeviceCreator* creator = nullptr);
    virtual ~CSDevice();

    CSDevice(const CSDevice&) = delete;
    CSDevice& operator=(const CSDevice&) = delete;

    // Stores or loads NewDeviceName, the only archived field.
    virtual void Serialize(CArchive& ar);
    // Inserts the device with its inputs, outputs and video walls under the
    // parent; mode 1 shows address tails and MACs. Returns the device item.
    virtual HTREEITEM AddToTree(CDeviceTreeSink* tree, int mode, HTREEITEM parent);
    virtual int InsertTreeItem(int a, int b);

    // ---- record -------------------------------------------------------------
    // The unit as other units' roles reach it (device/unit.h).
    CSDeviceRecord& Record() override { return *this; }
    const CSDeviceRecord& Record() const override { return *this; }
    CLinkUnit& LinkUnit() override { return *this; }
    CSDevice& Device() override { return *this; }
    int GetLinkState() const override { return LinkState; }
    void SetLinkState(int state) override;
    void SetOwner(CDeviceSessionRoles* owner);

    // ---- configuration JSON --------------------------------------------------
    // Index < 0: keys become members of `target`; otherwise of target[index].
    void WriteConfigJson(Json::Value& target, int index) const;
    void WriteConfigJsonAvoip(Json::Value& target, int index) const;
    // Takes every key of the expected JSON type; never throws for bad content.
    void ReadConfigJson(const Json::Value& config);

    // ---- identification -------------------------------------------------------
    // General identification parser (reply parsing).
    void ParseIdentificationReply(const CString& text) override;

    // ---- scan report ---------------------------------------------------------
    // Adds the network items to the report item the scan report has begun.
    void WriteScanXmlItems(CXmlNode* item) const;

    // ---- link ----------------------------------------------------------------
    // The device's link to its unit, made with the device.
    CDeviceLink& Link() override { return *m_link; }
    const CDeviceLink& Link() const { return *m_link; }
    // A link made for this device takes the place of the one it has (a seam
    // for tests).
    void SetLink(std::unique_ptr<CDeviceLink> link);
    CLinkUnitPort& LinkPort() override;

    // ---- link requests --------------------------------------------------------

    // ---- what the controller link asks of its device -------------------------
    // The CLinkUnit roles the device's console session runs on
    // (device/csdevice_linkunit.cpp; the reply tables in device/replydispatch.cpp).
    McUnitFacts LinkFacts() const override;
    McUnitSettings WrittenSettings() const override;
    McUnitSettings ReportedSettings() const override;
    McCommandValues CommandValues() const override;
    McLinkUnitState& SessionState() override { return *this; }
    void StoreTextReply(int operation, CString text) override;
    void StoreNumberReply(int operation, int value) override;
    void StorePortReply(int operation, int port, int value) override;
    void StoreIoName(bool output, int field, int index, const CString& name) override;
    void StoreAnalogAudioFormat(int format) override { AnalogAudioFormat = format; }
    void OnStatusReply(int linkModelCode, const CString& reply) override;
    void OnStatusAllReply(const CString& reply) override;
    bool TakeSwitchFileAfterStatusAll() override;
    CLogLines* LinkLog() override;
    CDeviceLogSwitches* LinkLogSwitches() override;
    void ShowCurrentGuiReadStatus(bool visible) override;
    void RefreshPanelIfCurrent() override;
    void ShowLoadProgress(int percent) override;
    int StatusAllReportSize() override;
    CScanProgressView* UsbScanDialog() override;
    bool IsStatusReadOn() override;
    void DropAfterLinkLoss(bool avoipUnit) override;
    void OnAddressLinkUnidentified() override;
    int RunStepPrompt(const StepPromptRequest& request) override;
    // The configuration procedures the session hands to the device
    // (device/unitconfiguration.h); a test puts its own in.
    CUnitConfiguration& Configuration() override { return *m_configuration; }
    const CUnitConfiguration& Configuration() const { return *m_configuration; }
    void SetConfiguration(std::unique_ptr<CUnitConfiguration> configuration);
    // "visible" of "Read_Status_Image" on "Main_Page" of the device's GUI.
    void ShowReadStatusImage(bool visible) override;
    // Repaints the owner's window.
    void RepaintWindow() override;
    // Opens the unit's session for a firmware download and tells the frame
    // that the boot loader started.
    void StartBootloaderLoading() override;
    void OnFirmwareLoadFailed() override;

    // ---- encoder preview request ----
    // Advances PreviewSource over the inputs (over the first 4 with
    // SpecControl 2), back to 0 past the end; the In_SysID there, 0 when the
    // entry is missing.
    int NextPreviewSource();
    // PreviewSource, -1 when the switcher has no inputs.
    int GetPreviewSource() const;
    // Asks for the picture of one input: with SpecControl 1 or 2 the encoder
    // at the cursor directly, over the frame's TCP link borrowed for the
    // exchange (up to 20 waits of 50 ms), its announced address going to the
    // frame's preview capture; otherwise queued on the host unit's controller
    // link. The In_SysID asked for, 0 when nothing was asked or the encoder
    // gave no answer. A call while a direct request waits asks nothing.
    int RequestPreviewImage();
    // Queues the preview operation on the controller link; the unit ID, 0
    // (nothing queued) when the device has its own serial/USB thread.
    int QueuePreview(int kind, int unitId);
    // The input at the preview cursor (null when the cursor is off the table).
    const IODeviceInfo* PreviewEntry() const;

    // Console session: reply handlings
    // The value replies go through the reply tables (device/replydispatch.cpp)
    // to CUnitReplyReader's setters; these are the replies the controller
    // link hands the device by name (device/csdevice_replyhandlings.cpp).
    void OnReadRSReply(int port, int baud, int length, int parity, int stop) override;
    // The name a unit reports for itself (both copies of DeviceName).
    void StoreReportedName(CString name) override;
    // 1 when the first output's video is muted.
    void OnVideoMuteReply(int muted) override;
    // 0 off, 1 auto, 2 any other answer.
    void SetAutoSensingMode(int mode) override;
    // Set from the model name the unit reports (ReadDN).
    void IdentifyModel(CString name) override;
    void OnIdentityReceived() override;
    void OnPreviewImageReady(int typeCode, int index, CString text) override;
    // ---- controller GUI project (device/csdevice_guisetup.cpp) ----
    // The GUI written from the device's data (gui/generated/controllergui.h)
    // is handed to the device when its template is set up, unless it holds
    // one already; the replies and link steps refresh it through LinkGui.
    CLinkUnitGui* LinkGui() override { return m_linkGui.get(); }
    void SetLinkGui(std::unique_ptr<CLinkUnitGui> gui);
    // Deletes the GUI project after telling the owner, whose canvas
    // may show it.
    void DeleteGuiProject();
    // The frame shows the device's property panel again.
    void ShowPropertyPanel() override;

    // ---- status and control data ----
    // The medical and courtroom switchers' status poll and control/status
    // file exchange (device/statusdataexchange.h).
    CStatusDataExchange& StatusData() { return m_statusData; }

private:
    CStatusDataExchange m_statusData{*this};

public:
    // The unit's firmware load (device/devicefirmwareload.h): its bootloader
    // session, the download and the return into the application. A test puts
    // its own load in.
    CDeviceFirmwareLoad& FirmwareLoad() override { return *m_firmwareLoad; }
    void SetFirmwareLoad(std::unique_ptr<CDeviceFirmwareLoad> load);
    // TFTP packets over the device's serial/USB link (device/devicetftplink.h).
    CDeviceTftpLink& TftpLink() { return *m_tftpLink; }

    // ---- switcher titles and link refresh ----
    // The title of the device's generated GUI and the matching of a
    // switcher's entries against the units the frame knows (made with the
    // device; a test may put its own title in).
    CModelTitle& ModelTitle() override { return *ModelTitleRole; }
    void SetModelTitleRole(std::unique_ptr<CModelTitle> title);
    CSwitcherLinks& SwitcherLinks() { return *SwitcherLinksRole; }

    // ---- presets and presets file ----
    // The preset operations and the presets file (made with the device).
    CSwitcherPresets& SwitcherPresets() { return *SwitcherPresetsRole; }

private:
    std::unique_ptr<CModelTitle> ModelTitleRole;
    std::unique_ptr<CSwitcherLinks> SwitcherLinksRole;
    std::unique_ptr<CSwitcherPresets> SwitcherPresetsRole;
    std::unique_ptr<CDeviceFirmwareLoad> m_firmwareLoad;
    std::unique_ptr<CDeviceTftpLink> m_tftpLink;
    std::unique_ptr<CUnitConfiguration> m_configuration;
    std::unique_ptr<CDeviceLink> m_link = std::make_unique<CDeviceLink>(*this);
    void AddVideoWallsBranch(CDeviceTreeSink& tree, HTREEITEM deviceItem, int mode);
    std::unique_ptr<CLinkUnitGui> m_linkGui;
};
