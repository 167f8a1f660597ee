// CNx2800Panel: what the NX2800 receiver and transmitter panels share. They
// show an entry of the frame's tables of scanned units (a ScannedRxRecord or
// ScannedTxRecord, owned by the frame) instead of a CSDevice, and reach the
// unit only through the frame's queue of binary AV-over-IP commands.
//
// The record keeps each setting the panel edits twice: the unit's reported
// value in the record's own member (Name, IpAddr, ...) and the edited copy in
// its Reported part (RepName, RepIpAddr, ...). The settings rows (Rows) name
// those pairs, and CPropPanel's row rules show, mark, restore and compare
// them (the group ID with its row options). Update hands the changed rows'
// settings to the write of device/scannedunitwrite.h; the reads, the reboot,
// the switcher link and the firmware choice are here; the groups, the
// switcher side and the status lines differ and are the panels'.
#pragma once

#include <vector>

#include "device/scannedunits.h"
#include "device/scannedunitwrite.h"
#include "ui/proppanel.h"
#include "ui/settingstaskpaneldlgs.h"

class CUpgradeDialog;
class QCheckBox;

// A unit that failed this many times counts as lost.
constexpr int NX2800_LOST_COUNT = 20;
constexpr int NX2800_GROUP_ID_ID = 1547;
constexpr int NX2800_FIRMWARE_FILE_ID = 2906;
constexpr int NX2800_ENCODER_FILE_ID = 2910;
constexpr int NX2800_DHCP_ID = 1521;

// One read of the panel's "Read": opcode and text 3.
struct Nx2800Read {
    int opcode;
    const char16_t* text3;
};

// What tells the two panels apart in the shared code.
struct Nx2800Family {
    bool encoder;                 // the frame's encoder (TX) or decoder (RX) table
    const char16_t* unitTag;      // text 3 of the group ID: "RX" / "TX"
    const char16_t* fileTag;      // what a firmware file name begins with: "RX_" / "TX_"
    const char16_t* wrongFileText;  // the refusal of a file without it
    int readFailureStart;         // the failure count a read starts from
    int readAwaitedMask;          // the replies the frame waits for after a read
    std::vector<Nx2800Read> reads;
    unsigned groupIdOptions;  // the group-ID row's options beyond the shared ones
};

// The open dialog of a firmware file: filter, default extension, title.
struct Nx2800FileChoice {
    const char16_t* filter;
    const char16_t* defaultExt;
    const char16_t* title;
};

class CNx2800Panel : public CPropPanel,
                     public CIdentityApplyOwner,
                     public CGroupIdOwner,
                     public CDhcpOwner,
                     public CRebootOwner {
public:
    // The rows both panels share, on the record's members.
    static const PanelField Rows[];

    bool CheckModified() override;
    void ReadSettings(int mask) override;
    // The changed rows (all of them with UPDATE_ALL) written through the
    // frame's queue; a unit linked to the IP-system switcher carries its new
    // name, address or MAC into it first. The panel is shown again.
    void UpdateSettings(int mask) override;
    // Asks for confirmation, then queues the reboot.
    void OnReboot(int index) override;
    void OnWebFirmware(int index) override { (void)index; }
    // The group-ID row's rules (its row options).
    void OnGroupIdChanged() override { OnRowNotify(NX2800_GROUP_ID_ID, EN_CHANGE); }
    // The task panel forwards these ids; this panel has neither button.
    void OnApplyNameAndId() override {}
    void OnApplyMainIp() override {}
    // The DHCP box shows the unit's setting and is never enabled.
    void OnDhcpClicked() override {}

    // The unit on show (null before the first one), and the firmware file
    // chosen for it (index 0; the transmitter's encoder file is index 1).
    const ScannedUnitCommon* GetShownUnit() const { return m_pUnit; }
    const CString& GetFirmwarePath() const { return ChosenFile(0); }
    QLineEdit* GetInfoEdit(const CString& caption) const;
    CUpdateTaskPanelDlg& GetUpdateDialog() { return m_wndUpdate; }

    // True when the file name (not a folder of the path) begins with `tag`.
    static bool IsTaggedFirmwareFile(const CString& path, const CString& tag);

protected:
    CNx2800Panel(TaskPanelOwner slot, Nx2800Family family);
    // Besides the length rule: a MAC another scanned unit reports is put back.
    bool RefusesMac(int id, const CString& mac) const override;

    // ---- for the panels' own code ----
    // Shows the unit: the shared binding steps, then OnShowRecord, then the
    // modified check. `keepWithoutFrame`: the unit is kept even when the host
    // has no main frame.
    void ShowRecord(ScannedUnitCommon* unit, ScannedUnitReported* edited, int* connFlag, int* fileFlag,
                    CDeviceSessionRoles* frame, bool keepWithoutFrame);
    virtual void OnShowRecord() {}
    // No unit on show any more: the commands and handlers do nothing.
    void ForgetRecord();
    // A unit, the host and its main frame: what every command needs.
    bool IsReady() const;
    void Queue(const CString& address, int opcode, const CString& text1 = CString(), const CString& text2 = CString(),
               const CString& text3 = CString());
    // The unit's record as the frame's table holds it (what SetScanRecord takes).
    virtual void* ShownRecord() const = 0;
    // The unit's switcher output (receiver) or input (transmitter) takes the
    // edited MAC (when `macChanged`: the reported MAC follows) and is linked
    // to the record again, with its edited name and address.
    virtual void RelinkSwitcher(CSDevice& switcher, bool macChanged) = 0;

    // The groups' shared rows.
    void AddIdentityRows(platform::qt::CXTPTaskPanelGroup* group);
    void AddUpdateDialog(platform::qt::CXTPTaskPanelGroup* group);
    void AddNetworkGroup();
    QLineEdit* AddInfo(platform::qt::CXTPTaskPanelGroup* group, const CString& caption);
    QLineEdit* AddFileRow(platform::qt::CXTPTaskPanelGroup* group, const CString& caption, int id);
    void AddFileDialog(platform::qt::CXTPTaskPanelGroup* group, CFileTaskPanelDlg& dlg, int index);
    void SetInfo(QLineEdit* edit, const CString& text);

    // A firmware file chosen in the open dialog; false on cancel.
    virtual bool ChooseFirmwareFile(const Nx2800FileChoice& choice, CString& path);
    // The upload dialog run modally.
    virtual void RunUpgradeDialog(CUpgradeDialog& dialog);
    // The firmware file checked for the family's tag; the user is told when it lacks it.
    bool AcceptFirmwareFile(const CString& path) const;
    // A chosen file checked as the upload dialogs check it (readable, not
    // empty, not too large); the user is told why one is refused.
    bool AcceptUploadFile(const CString& path) const;
    // The file of that index chosen for the unit on show; empty when none was.
    const CString& ChosenFile(int index) const;
    // Keeps `path` as the unit's file of that index and shows it in its field.
    void ChooseFile(int index, const CString& path);
    // The unit's file of that index, checked again just before an upload
    // (the family's tag when `tagged`, then readable, not empty, not too
    // large); empty when there is none or it is refused, the user told why.
    CString FileToUpload(int index, bool tagged) const;
    // The caption of the upload dialogs: "name (address)".
    CString UpgradeCaption() const;
    // The upload dialog's frame link, target and caption.
    void PrepareUpgrade(CUpgradeDialog& dialog) const;

    const Nx2800Family m_family;
    CDeviceSessionRoles* m_pFrame = nullptr;
    ScannedUnitCommon* m_pUnit = nullptr;
    ScannedUnitReported* m_pEdited = nullptr;
    int* m_pConnFlag = nullptr;
    int* m_pFileFlag = nullptr;
    CColorEdit* m_pGroupIdEdit = nullptr;
    QLineEdit* m_pFirmwareFileEdit = nullptr;
    QLineEdit* m_pEncoderFileEdit = nullptr;  // transmitters only
    QCheckBox* m_pDhcpCheck = nullptr;
    CUpdateTaskPanelDlg m_wndUpdate;
    CFileTaskPanelDlg m_wndFile;

private:
    bool IsMacUsedByOtherUnit(const CString& mac) const;

    struct Info {
        CString caption;
        QLineEdit* edit;
    };
    std::vector<Info> m_info;

    // The files chosen with "...", per unit: a file belongs to the unit it
    // was chosen for and is never offered to, or uploaded into, another one.
    // A record slot that a later scan fills with another unit (another MAC)
    // starts without files.
    struct ChosenFiles {
        const ScannedUnitCommon* unit;
        CString mac;
        CString path[2];
    };
    std::vector<ChosenFiles> m_chosen;
    const ChosenFiles* FindChosen() const;
    void ShowChosenFiles();
};
