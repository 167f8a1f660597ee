/*
 * Passes the About box's dialog number to the base class.
 */
#include "dialogs/aboutdlg.h"

CAboutDlg::CAboutDlg(QWidget* parent) : CDialog(IDD_ABOUTBOX, parent) {}
