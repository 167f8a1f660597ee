// "System Configuration File Loading" (dialog 1686): the user chooses where the
// AV-over-IP system configuration of the project's switcher goes (a unit of
// the list, a typed address and port, or the USB link), starts the frame's
// download and follows it. The frame creates it, fills the members of
// CSwitcherLoadingView, keeps a pointer to it while it runs modally.
#pragma once

#include "dialogs/scanprogressdlg.h"
#include "scan/switcherloading.h"

constexpr UINT IDD_SWITCHER_LOADING = 1686;
constexpr int IDC_SWLOAD_UNITS = 1331;        // drop-down list of units
constexpr int IDC_SWLOAD_USB = 1080;          // "USB"
constexpr int IDC_SWLOAD_TO_END = 1081;       // "From Selected device to the End"
constexpr int IDC_SWLOAD_ADDRESS = 1616;      // "IP Address:"
constexpr int IDC_SWLOAD_PORT = 1619;         // "IP Port:"
constexpr int IDC_SWLOAD_START = IDC_PROGRESS_STATUS1;     // 1617 "Start Load"
constexpr int IDC_SWLOAD_CANCEL = IDC_PROGRESS_SHOWERRORS;  // 1618 "Cancel"

// The status line of a dialog whose "Device:" list has no unit to offer.
inline constexpr const char16_t* NO_MASTER_CONTROLLER_TEXT =
    u"No Master Controller was found: the system is loaded into the unit at the IP Address above.";

class CDialogSwitcherLoading : public platform::qt::CDialog,
                               public CSwitcherLoadingView,
                               private CSwitcherLoadingList {
public:
    explicit CDialogSwitcherLoading(QWidget* parent = nullptr);

    CSwitcherLoadingOwner* m_pOwner = nullptr;  // the frame; set by it

    // CSwitcherLoadingView
    void SetProgress(int percent) override;
    void SetStatusText(const CString& text) override;
    void SetDeviceIp(const CString& text) override;
    LRESULT OnLoadingFinished(WPARAM wParam = 0, LPARAM lParam = 0) override;
    std::shared_ptr<platform::MessageTarget> GetMessageTarget() const override { return MessageHandle(); }

    BOOL OnInitDialog() override;
    void OnCancel() override;
    void OnUnitSelected();
    void OnAddressChanged();
    void OnUsbClicked();
    void OnStartLoad();

    // The unit of a list row; null for "All Devices" and rows out of range.
    CSDevice* RowUnit(int row) const;
    // True from "Start Load" until the download has finished.
    bool IsLoading() const { return m_bLoading; }
    // Which result picture shows (1332, 1333 or 1334), 0 when none does.
    int VisiblePicture() const;

private:
    bool AddUnitRow(const CString& text, CSDevice* unit) override;
    void ReadControls();
    void FillControls();
    // Address, name, MAC and port from the unit as it reported them.
    void TakeReportedTarget(const CSDevice& unit);

    std::vector<CSDevice*> m_rowUnits;  // per row of 1331
    bool m_bFilling = false;
    bool m_bLoading = false;
};
