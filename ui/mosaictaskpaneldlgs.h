// The one-button bars of the mosaic panel ("Import Mosaic File to the
// Switcher", "Edit Mosaic Settings") and the library file bar of the IR action
// panel ("Update Firmware", "WEB", "..."). Each forwards its buttons to the
// one panel class that hosts it, and only while that owner is set. Placing
// one: ui/taskpaneldlg.h.
#pragma once

#include "ui/taskpaneldlg.h"

// "Import Mosaic File to the Switcher" (template 1734).
class CMosaicFileTaskPanelDlg : public COwnedTaskPanelDlg {
public:
    enum { IDD = 1734 };
    static constexpr int IDC_IMPORT = 3000;

    explicit CMosaicFileTaskPanelDlg(QWidget* parent = nullptr);
};

// "Edit Mosaic Settings" (template 1735).
class CMosaicSettingsTaskPanelDlg : public COwnedTaskPanelDlg {
public:
    enum { IDD = 1735 };
    static constexpr int IDC_EDIT_SETTINGS = 3003;

    explicit CMosaicSettingsTaskPanelDlg(QWidget* parent = nullptr);
};

// The IR library file bar: the firmware file bar's template (1606); its
// three buttons reach the IR action panel with the bar's index.
class CLibFileTaskPanelDlg : public COwnedTaskPanelDlg {
public:
    enum { IDD = 1606 };
    static constexpr int IDC_UPDATE = 2909;
    static constexpr int IDC_BROWSE = 2907;
    static constexpr int IDC_WEB = 2908;

    explicit CLibFileTaskPanelDlg(QWidget* parent = nullptr);
};
