// The sub-dialogs that many settings panels share: the update bar, its
// variant with "Factory Default", the firmware file bar, the serial-port
// settings and the output level. Each computes nothing: it forwards every
// click, selection or slider move to the method of a role (ui/taskpanelroles.h)
// of the first hosting panel that takes it, with its index (and port); the
// panel fills the lists,
// sets captions and ranges and does the work. Placing one: ui/taskpaneldlg.h.
#pragma once

#include "device/csdevice.h"
#include "ui/taskpaneldlg.h"

class CColorEdit;

// "Read", "Update", "Set Time" and "Reboot" (hidden, in the place of "Set Time").
class CUpdateTaskPanelDlg : public COwnedTaskPanelDlg {
public:
    enum { IDD = 1605 };
    static constexpr int IDC_READ = 1004;
    static constexpr int IDC_UPDATE = 1329;
    static constexpr int IDC_SET_TIME = 1330;
    static constexpr int IDC_REBOOT = 1331;

    explicit CUpdateTaskPanelDlg(QWidget* parent = nullptr);

    // The two buttons that share a place: "Set Time" (the control processor)
    // or "Reboot" (the AV-over-IP units).
    void ShowSetTime(BOOL setTime);
};

// The update bar with "Factory Default" above "Read", "Update" and "Reboot".
class CUpdate2TaskPanelDlg : public CUpdateTaskPanelDlg {
public:
    enum { IDD = 1701 };
    static constexpr int IDC_FACTORY_DEFAULT = 2904;

    explicit CUpdate2TaskPanelDlg(QWidget* parent = nullptr);
};

// "Update Firmware", "WEB" and "...".
class CFileTaskPanelDlg : public COwnedTaskPanelDlg {
public:
    enum { IDD = 1606 };
    static constexpr int IDC_UPDATE_FIRMWARE = 2909;
    static constexpr int IDC_BROWSE = 2907;
    static constexpr int IDC_WEB = 2908;

    explicit CFileTaskPanelDlg(QWidget* parent = nullptr);

    void ShowWeb(BOOL show);
    // The three buttons together.
    void EnableButtons(BOOL enable);
};

// Baud rate, data length, parity and stop bits of one serial port.
class CRS232TaskPanelDlg : public COwnedTaskPanelDlg {
public:
    enum { IDD = 1607 };
    static constexpr int IDC_BAUDRATE = 1543;
    static constexpr int IDC_DATA_LENGTH = 1544;
    static constexpr int IDC_PARITY = 1545;
    static constexpr int IDC_STOP_BITS = 1546;

    // The baud rates in list order: a list position is an index into this.
    static constexpr int BAUDRATES[] = {115200, 57600, 38400, 19200, 9600, 4800};

    explicit CRS232TaskPanelDlg(QWidget* parent = nullptr);

    // The window from the template, its four lists one below the other.
    BOOL Create(UINT nIDTemplate, QWidget* pParentWnd) override;

    // Fills the four lists with the panels' items ("%d" baud rates, "8 bits"
    // "7 bits", "NONE" "ODD" "EVEN", "1" "1.5" "2"); selects nothing.
    void FillLists();

    // The edited setting that item `item` of list `id` chooses: the device's
    // member (one element per port row) and the value (a baud rate by the
    // table, 8 or 7 data bits, parity and stop bits by the item number). The
    // member is null for no item or one beyond the list's values.
    struct Choice {
        int (CSDevice::*edited)[DEVICE_PORT_ROWS] = nullptr;
        int value = 0;
    };
    static Choice ChoiceOf(int id, int item);
    // The four lists show the edited settings of port row `row` (the baud
    // rate by its text; no matching item keeps the list's selection).
    void ShowSettings(const CSDevice& d, int row);
};

// The output level: an edit, a button for each end of the range, a trackbar.
// Template 1604; 1608 is the variant with a "1:" label in front.
class CLevelTaskPanelDlg : public COwnedTaskPanelDlg {
public:
    enum { IDD = 1604, IDD_NUMBERED = 1608 };
    static constexpr int IDC_LEVEL = 2902;
    static constexpr int IDC_MIN = 2903;
    static constexpr int IDC_MAX = 2904;
    static constexpr int IDC_SLIDER = 2905;

    explicit CLevelTaskPanelDlg(QWidget* parent = nullptr);

    // The level edit (a colour edit, so that the panel can mark a changed value); null before Create.
    CColorEdit* GetLevelEdit() const { return m_pLevelEdit; }
    // The panels' setup: the edit black on white showing `max`, the end
    // buttons titled `min` and `max`, the trackbar over min..max at max.
    void SetLevelRange(int min, int max);

protected:
    QLineEdit* CreateEditControl(int id) override;
    void OnHScroll(UINT code, int pos, int id) override;

private:
    CColorEdit* m_pLevelEdit = nullptr;
};
