#include "dialogs/dialogconfigwizard.h"

CDialogConfigWizard::CDialogConfigWizard(QWidget* parent) : CDialog(IDD_CONFIG_WIZARD, parent) {}
