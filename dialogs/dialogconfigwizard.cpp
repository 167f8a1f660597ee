#include "dialogs/dialogconfigwizard.h"

#include "device/csdevice.h"

CDialogConfigWizard::CDialogConfigWizard(QWidget* parent) : CDialog(IDD_CONFIG_WIZARD, parent) {}

CDialogConfigWizard::~CDialogConfigWizard() = default;
