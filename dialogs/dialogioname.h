// "Change Input/Output Name." (dialogs 1693 and 1696): the user picks an input
// or output of a device from a list and types its new name; the current name
// is looked up in the device's input and output rows. The opener stores the
// name and sends it to the device after IDOK (ui/ionamechange.h).
//
//   CDialogIOName dlg;                  // the 8x8 matrix: three names per input, 16 characters, upper case
//   dlg.m_arrLabels = {...};            // "Input %d" .. "Analog Input %d" .. "PCM Input %d" .. "Output %d"
//   dlg.m_nSelected = m_nLastIoEntry;   // remembered by the panel
//   dlg.m_pDevice = pDevice;
//   if (dlg.DoModal() == IDOK) { m_nLastIoEntry = dlg.m_nSelected; ... dlg.m_strName ... }
#pragma once

#include <vector>

#include "platform/qt/cdialog.h"

class CSDevice;

constexpr UINT IDD_IO_NAME = 1693;
constexpr UINT IDD_IO_NAME2 = 1696;
constexpr int IDC_IONAME_LIST = 1376;
constexpr int IDC_IONAME_NAME = 1377;
constexpr int IONAME_MAX_LENGTH = 16;  // what both prompts keep of a name

// What both rename prompts share.
class CIONameDlgBase : public platform::qt::CDialog {
public:
    std::vector<CString> m_arrLabels;  // one per entry of list 1376, filled by the opener
    int m_nSelected = 0;               // the chosen entry
    CSDevice* m_pDevice = nullptr;     // not owned
    CString m_strName;                 // edit 1377
    int m_nReserved = 0;

    BOOL OnInitDialog() override;
    // Ends with IDOK only for a name the unit's console takes whole
    // (IsConsoleSafeText, as every path that sends a name checks it); any
    // other is refused with ConsoleUnsafeTextMessage("Name") and the prompt stays.
    void OnOK() override;

    // The current name of entry `entry` as the device holds it; false (and
    // `name` untouched) when the entry has no row in the device's tables.
    // With three input texts the inputs come three times (video, analog and
    // PCM names), else once; the outputs follow.
    static bool FindEntryName(const CSDevice& device, int entry, bool threeInputTexts, CString& name);

protected:
    CIONameDlgBase(UINT templateId, bool threeInputTexts, QWidget* parent);
    // Reads the edit into m_strName.
    void ReadName();
    // A name longer than 16 characters is cut to 16, written back, and the
    // user is warned.
    void CutLongName();

private:
    void OnSelectEntry();
    void ShowEntryName();
    bool m_bThreeInputTexts;
};

// The 8x8 matrix's prompt: input entries for the video, analog-audio and PCM
// names; names are typed in upper case and cut to 16 characters.
class CDialogIOName : public CIONameDlgBase {
public:
    explicit CDialogIOName(QWidget* parent = nullptr);
};

// The other switchers' prompt: one entry per input and per output; names as
// typed, cut to 16 characters.
class CDialogIOName2 : public CIONameDlgBase {
public:
    explicit CDialogIOName2(QWidget* parent = nullptr);

    int m_nReserved1 = 0;
    int m_nReserved2 = 0;
};
