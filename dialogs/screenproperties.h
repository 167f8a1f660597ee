// "Creat New Screen" (dialog 1075): the orientation of a controller GUI
// screen, chosen with the check boxes "Portrait" and "Landscape", of which
// exactly one is checked. Nothing in this configuration opens it.
#pragma once

#include <QRect>

#include "platform/qt/cdialog.h"

class CScreen;

constexpr UINT IDD_SCREEN_PROPERTIES = 1075;
constexpr int IDC_SCREEN_PORTRAIT = 1162;
constexpr int IDC_SCREEN_LANDSCAPE = 1163;

class CScreenProperties : public platform::qt::CDialog {
public:
    explicit CScreenProperties(QWidget* parent = nullptr);

    BOOL m_bLandscape = FALSE;
    CScreen* m_pScreen = nullptr;  // the screen edited; not owned

    // The screen to edit with its orientation; while the dialog is open the
    // boxes follow. Without a screen the dialog acts as OK.
    void SetScreen(CScreen* screen, BOOL landscape);
    // Made as a hidden modeless child of `parent`, placed at `rect` (pixels).
    BOOL CreateHidden(const QRect& rect, QWidget* parent);

    BOOL OnInitDialog() override;
    // Takes the state of "Landscape" as the landscape flag.
    void OnOK() override;

private:
    bool IsOpen() const;
    void ShowFlag();
    void OnBox(int id);
};
