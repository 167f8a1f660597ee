// "Collecting Switch Configuration Info" (dialog 1747): reads the switch data
// of every unit of an edited switch's family, one unit after the other, before
// the configuration editor opens.
#pragma once

#include <vector>

#include "platform/qt/cdialog.h"

class CMainFrame;
class CSDevice;

constexpr UINT IDD_ALL_SW_READING = 1747;

class CDialogAllSwReading : public platform::qt::CDialog {
public:
    explicit CDialogAllSwReading(QWidget* parent = nullptr);

    CMainFrame* m_pFrame = nullptr;    // for "Save Status"
    CString m_strSwitchName = u" ";   // edit 1611
    std::vector<CSDevice*> m_arrUnits;  // not owned
};
