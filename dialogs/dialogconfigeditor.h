// "4K Switch Configuration File Editor" (dialog 1737), the editor of an
// advanced switcher configuration file (.asc). For now it holds what the
// frame's System Editor command hands it (the frame, the file name) and
// reads a file only as far as that command needs: whether it is a usable
// configuration and which switch family it holds. Its tables, procedure and
// template are still to come, so its modal run does not open.
#pragma once

#include "platform/qt/cdialog.h"

class CMainFrame;

constexpr UINT IDD_CONFIG_EDITOR = 1737;

class CDialogConfigEditor : public platform::qt::CDialog {
public:
    explicit CDialogConfigEditor(QWidget* parent = nullptr);

    CMainFrame* m_pFrame = nullptr;
    CString m_strFileName;  // the .asc file name without folder; a trailing "*" marks unsaved edits
    int m_nFamily = 1;      // 1 NX470/NX370 switch (the 4K kind), 2 NX5700 switch

    // Reads the file at `path`: true when it is a configuration with devices;
    // the family follows its switch (type code 43 gives 1, 44 gives 2). A
    // file that cannot be opened, is not JSON or has no devices is refused
    // with its message, shown and logged; the family stays.
    bool ReadConfigFile(const CString& path);
};
