// CUnitConfiguration: a device's configuration procedures. The configuration
// write and its read-back (operation 152), the read-back check (153), the
// collection of a unit's configuration (154), the configuration tool's and
// editor's connect steps with their identity check and time-out prompts, and
// the editor's USB sessions that add, remove or configure a unit.
//
// The device holds one (CSDevice::Configuration) and hands it to its console
// session as the session's CLinkUnitConfiguration; it works on the device's
// record and link. The virtual steps are seams: a test puts its own object in
// with CSDevice::SetConfiguration.
#pragma once

#include <vector>

#include "comm/mc_linkunit.h"
#include "device/linkconfigsteps.h"
#include "platform/cstring.h"
#include "platform/types.h"

class CUnit;
struct CSDeviceRecord;
class CConfigToolTarget;
class CConfigEditorTarget;
class CAllSwReadingTarget;
class SrpReplySource;
struct IODeviceInfo;

class CUnitConfiguration : public CLinkUnitConfiguration, public CLinkConfigSteps {
public:
    explicit CUnitConfiguration(CUnit& unit);
    ~CUnitConfiguration() override = default;

    CUnitConfiguration(const CUnitConfiguration&) = delete;
    CUnitConfiguration& operator=(const CUnitConfiguration&) = delete;

    // ---- what the console session hands to the unit ----
    // Operation 152: WriteUnitConfiguration with the device's SwitcherLink.
    void WriteConfigurationToSwitcher() override;
    // The read-back check of a configured unit (operation 153) against its
    // working settings and SwitcherLink (device/unitconfiguration_check.cpp).
    void RequestDeviceConfig(int argument) override;
    // Operation 154; refreshes the tree and the unit's panel when the unit's
    // MAC check moved on.
    void CollectConfigByMac(int argument) override;
    // A read that failed: the link closes, the dialog hears OnReadTimeout.
    void EndConfigReadAsTimeout() override;
    // Sets the unit's system ID to 0 and ends its session; with an editor, the
    // editor's reconnect prompt follows and its result is returned (else 0).
    int ClearSystemId() override;
    // The configuration check's TCP target: the as-read main IP address takes
    // the written one, both ports become "23", the received text is emptied
    // and the link kind becomes TCP.
    void SetConfigCheckTcpTarget() override;
    // The configuration editor's USB sessions: the unit becomes the frame's
    // current device and its USB port is searched ("Auto") for the editor.
    // Nothing happens without an editor.
    void ConnectUsbToAddUnit(CConfigEditorTarget* editor) override;
    void ConnectUsbToRemoveUnit(CConfigEditorTarget* editor) override;
    virtual void ConnectUsbForAutoConfig(CConfigEditorTarget* editor);
    // The unit acknowledged its configuration write ("DONE" to SPM): the
    // written values become its known values and whoever wrote them finishes
    // the unit (device/unitconfiguration_verify.cpp).
    void OnAutoConfigStep() override;
    // A panel's write restarted the unit and the countdown has ended: the
    // link opens again and the whole configuration is read.
    void ReadAgainAfterRestart() override;

    // ---- configuration tool's and editor's connect steps ----
    // (device/unitconfiguration_connect.cpp): the unit is bound to its owner
    // and its configuration session starts without waiting for the unit; the
    // detection step (USB "Auto") or the controller session (IP) carries on.
    // A non-zero `flag` keeps the firmware question off, else it follows the
    // owner's " Always ask for a Firmware Update". The editor's `connection`
    // above 0 is USB, else IP to the as-read main IP address.
    void ConnectUsbForConfig(CConfigToolTarget* tool, int flag) override;
    void ConnectForConfigEdit(CConfigEditorTarget* editor, int connection, int flag) override;
    // Session start of a configuration session (SessionMode above 0), once the
    // controller link opened.
    void StartConfigSession() override;
    // The editor's link choice for the unit: above 0 USB, else IP.
    int EditorConnectionChoice = 0;
    int EditorLinkChoice() const override { return EditorConnectionChoice; }

    // ---- editor USB add and remove sessions ----
    // The unit of an editor's add or remove session has told who it is: it
    // must be the unit the editor expects (FindUnitWithMac) before anything
    // is written to it. A wrong unit is refused with a Retry prompt; an add
    // ends with the editor's OnUnitConnectedForAdd, a removal erases the
    // unit's switch configuration and ends with OnUnitRemoved.
    void OnEditorUsbUnitIdentified();

    // ---- configuration identity check and time-out prompts ----
    // 1 asks the unit's firmware update question even when its firmware is
    // supported; set from the dialog's always-ask flag when the unit is
    // connected for the procedure, cleared once asked.
    int FirmwareQuestionFlag = 0;
    // An AV-over-IP unit of a configuration session (tool or editor) told who
    // it is: the dialog's checks (kind of unit for the row, MAC, firmware)
    // run, each refusal with its prompt; a unit that passes gets a firmware
    // update or its planned settings and the configuration write (SPM).
    void CheckConfigUnitIdentity();
    // One poll tick of a configuration session: the time-out count, paused
    // while a prompt about the unit is open; at its end the time-out prompt.
    void OnConfigTimeoutTick() override;
    // The unit timed out (`cause` is the prompt's first line): its link is
    // closed and the user retries the unit, skips it or cancels the run.
    void RunConfigTimeoutPrompt(const CString& cause) override;
    // Poll ticks left before a configuration session times out.
    int ConfigTimeoutTicks = 0;

    // ---- configuration collection ----
    // Binds the collecting dialog to the unit and starts the unit's
    // configuration read over its controller link (its TCP link, or the
    // serial/USB link that is open). Exactly one ending follows: a link that
    // cannot be made and a read that fails or times out end the unit at the
    // dialog with OnReadTimeout, a read that every unit answer completed with
    // ReportConfigCollected; either way ReadNextUnit, and the dialog unbound.
    virtual void ConnectForConfigRead(CAllSwReadingTarget* reading);
    // The unit's configuration collection (operation 154) into its record
    // (device/unitconfiguration_collect.cpp).
    virtual void RequestDeviceConfigByMac(int argument);
    // The read's successful end: the log line, result 1, the status text.
    void ReportConfigCollected();
    // The dialog closed while the read ran: unbound, timer stopped, queue
    // dropped and the link closed, without a word to the dialog.
    void AbandonConfigRead();
    // 1 while RequestDeviceConfigByMac runs.
    int ConfigCollecting = 0;

    // ---- configuration read-back and check ----
    // `data` is what follows a record's 3-letter tag: payload, then two
    // checksum bytes (low first) that must equal 0x10000 minus the sum of the
    // payload bytes, kept to 16 bits. Fewer than two bytes fail.
    static bool VerifyBlockChecksum(const BYTE* data, int length);
    // The first three numbers of a dotted address and 1, each with three
    // digits ("192.168.1.52" gives "192.168.001.001"); unread numbers are 0.
    static CString FormatMaskedIp(const CString& ip);

    // ---- unit configuration write and read-back ----
    // Operation 152 of the controller link: writes the unit's working
    // settings, its video wall and the switcher's tables (switcher may be
    // null) in binary blocks inside one configuration session, reads them
    // back and writes again while they differ, three passes at most.
    virtual void WriteUnitConfiguration(CUnit* switcher);
    // 1 when the last write ended in failure (differences after the last
    // pass, or records the unit never sent back), 0 when it verified.
    int ConfigWriteFailed = 0;
    // The groups of settings the last pass of the last write read back as
    // written: the name with the main address, mask and gateway; the video
    // address, mask and gateway; the system ID. After a failed write only
    // these become the unit's known values.
    struct ConfirmedSettings {
        bool main = false;
        bool video = false;
        bool systemId = false;
    };
    ConfirmedSettings ConfigWriteConfirmed;
    // A block: the three-letter tag, the payload, then 0x10000 minus the
    // payload's byte sum, low byte first.
    static std::vector<BYTE> MakeConfigBlock(const char* tag, const std::vector<BYTE>& payload);
    // The payloads the write sends (payload bytes 0-1 are 0).
    std::vector<BYTE> MakeMainSettingsPayload() const;
    std::vector<BYTE> MakeVideoWallPayload() const;
    static std::vector<BYTE> MakeSwitchEntryPayload(const IODeviceInfo& entry, int position);
    // Type code 40 with Out_isVW 2: the video wall goes as a mosaic.
    bool IsMosaicDecoder() const;
    // The verification bits of one pass's read-back (0: all matched), read
    // from `replies` (the port's queue, or the frame's TCP ring).
    unsigned ReadBackWrittenConfiguration(const CUnit* switcher, SrpReplySource& replies);

protected:
    // The unit the procedures run for, and its record.
    CUnit& m_unit;
    CSDeviceRecord& m_record;

private:
    void StartEditorUsbSession(CConfigEditorTarget* editor, int purpose);
};
