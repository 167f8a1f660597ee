// The common frame of the switcher, matrix, presentation and video-wall
// panels: one base class that every panel of those families takes.
//
// It builds, in this order, the information group (caption: the device's
// model followed by " Information"; the name and the family's version
// fields), the "Firmware Update" group of the families that load firmware
// through the panel, and the "Network Settings" group (MAC, IP address,
// mask, gateway, port) with the family's rules; then the panel's own groups.
// A family whose unit takes neither name nor address from the program (the
// wall-plate transmitter) has no name row and no network group.
// Binding, marking, the bootloader state (" (Bootloader)", network edits
// read-only, edits dropped; a family's rules may leave it unshown), the
// modified check and the pane's commands 371, 372 and 374 are the row
// template's (ui/proppanel.h); the frame adds what the switcher families
// share:
// - a row that no write of the unit's family sends (the port of the matrix
//   switchers) is read-only and never counts as a change, by the controller
//   link's own list of what each family's write carries;
// - the MAC rule of the family: editable, editable only while the main
//   frame's service mode is on, or read-only;
// - the firmware file fields and the "..." dialog's title
//   ("Select <model>Firmware", or the family's own title);
// - the caption of the information group and the firmware variant that
//   "WEB" fetches, both by the unit (the keypads' model variants);
// - commands sent at once that never cut into a running link session.
//
// A panel on it: derive, pass the owner slot and the rules, and write
// BuildModelGroups (the panel's groups) and OnBindModel (its controls).
#pragma once

#include <span>

#include "ui/proppanel.h"
#include "ui/settingstaskpaneldlgs.h"

class QCheckBox;

// How a family's MAC edit behaves once a device is shown.
enum class SwitcherMac {
    Editable,     // the 8x8 matrix switchers
    ServiceMode,  // editable only while the main frame's service mode is on
    ReadOnly,     // shown only
};

// A read-only version field of the information group.
struct SwitcherInfoRow {
    const char16_t* caption;
    CString CSDevice::*value;
};

struct SwitcherFrameRules {
    // The model the panel is made for ("ZV-ORB8x8"): the information group's
    // caption until a device gives its own model, and the firmware dialog's title.
    const char16_t* model = u"";
    std::span<const SwitcherInfoRow> versions;
    SwitcherMac mac = SwitcherMac::Editable;
    bool portReadOnly = false;  // read-only even where the family's write sends it
    bool firmwareGroup = false;
    // How the MAC edit's focus-loss rule compares with the reported MAC: by
    // the six numbers, as the modified check does, so that a MAC typed in
    // another case is not shown as a change that Update would not send.
    MacCompare macCompare = MacCompare::Numbers;
    // A "  DHCP" check box (1521) right after the MAC: shown unchecked and
    // disabled for every device (the family's writes carry no DHCP switch).
    bool dhcpBox = false;
    // The "..." dialog's whole title ("Select ZV-JB8 Firmware"); null:
    // "Select <model>Firmware".
    const char16_t* firmwareTitle = nullptr;
    // The panels of families that keep their unit's addresses to themselves
    // have no "Network Settings" group.
    bool networkGroup = true;
    // A name that no write of the panel sends: shown only, never a change.
    bool nameReadOnly = false;
    // The name row and the "Network Settings" group. A family whose unit
    // takes neither name nor address from the program (the wall-plate
    // transmitter) shows neither: an edit that no write sends is no edit.
    bool nameAndNetwork = true;
    // False: a unit answering from its bootloader is shown as in any other
    // state (no " (Bootloader)" mark, edits as they are); it is still never
    // written and its edits never count as changes.
    bool bootloaderState = true;
};

class CSwitcherPanelFrame : public CPropPanel, public CDhcpOwner {
public:
    static constexpr int IDC_FIRMWARE_FILE = 2906;
    static constexpr int IDC_DHCP = 1521;

    CSwitcherPanelFrame(TaskPanelOwner slot, const SwitcherFrameRules& rules);

    // The DHCP box shows the unit's setting and is never enabled.
    void OnDhcpClicked() override {}

    platform::qt::CXTPTaskPanelGroup* GetInfoGroup() const { return m_pInfoGroup; }
    // Null in a panel without the network group.
    platform::qt::CXTPTaskPanelGroup* GetNetworkGroup() const { return m_pNetworkGroup; }
    // Null in a panel without the DHCP box.
    QCheckBox* GetDhcpBox() const { return m_pDhcp; }
    // Null in a panel without the firmware group.
    QLineEdit* GetFirmwareFileEdit() const { return m_pFirmwareFile; }
    CFileTaskPanelDlg& GetFileDialog() { return m_wndFile; }
    const SwitcherFrameRules& Rules() const { return m_rules; }
    // "WEB" of the main firmware's file row: the variant of FirmwareVariant.
    void OnWebFirmware(int index) override;
    // The "..." dialog's title for the shown unit.
    CString GetFirmwareDialogTitle() const { return FirmwareDialogTitle(); }

protected:
    // The panel's own groups, after the frame's.
    virtual void BuildModelGroups() = 0;
    // The panel's own controls, after the frame's fields are shown and
    // before the modified check.
    virtual void OnBindModel(CSDevice& device) = 0;

    bool IsFieldWritten(const CSDevice& device, int id) const override;
    CString FirmwareDialogTitle() const override;
    bool ShowsBootloaderState() const override { return m_rules.bootloaderState; }
    // The information group's caption for the shown unit: its model (the
    // rules' model while it reports none) followed by " Information".
    virtual CString InfoCaption(const CSDevice& device) const;
    // The file variant that "WEB" fetches for the unit (1: the model's first
    // firmware).
    virtual int FirmwareVariant(const CSDevice& device) const
    {
        (void)device;
        return 1;
    }
    // A command the panel sends at once: never pushed into a session of the
    // controller link that still has operations queued (the user is told
    // that the link is busy); otherwise sent, and when no route took it the
    // user is told so. True when it went out: only then does the panel
    // store the value as the unit's.
    bool SendCommandOrTell(const CString& command);
    // Before a setting is stored and queued on the controller link: true
    // when the link can take it now. Otherwise the user is told why nothing
    // goes out (no link to the unit, or a busy one) and the caller shows
    // the stored value again.
    bool LinkTakesSettingOrTell() const;
    // The name edits of a names sub-dialog as rows: `count` input names from
    // control `firstId` on, then `count` output names, each over the name of
    // its entry in the device's tables. "Update Names" reads the edits
    // itself; an edit is marked while it shows another name than the unit's.
    void AttachNameRows(platform::qt::CDialog& names, int firstId, int count);

private:
    void BuildGroups() final;
    void OnBindDevice(CSDevice& device) final;

    SwitcherFrameRules m_rules;
    platform::qt::CXTPTaskPanelGroup* m_pInfoGroup = nullptr;
    platform::qt::CXTPTaskPanelGroup* m_pNetworkGroup = nullptr;
    CFileTaskPanelDlg m_wndFile;
    QLineEdit* m_pFirmwareFile = nullptr;
    QCheckBox* m_pDhcp = nullptr;
};
