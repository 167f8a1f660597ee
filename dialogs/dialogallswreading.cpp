#include "dialogs/dialogallswreading.h"

CDialogAllSwReading::CDialogAllSwReading(QWidget* parent) : CDialog(IDD_ALL_SW_READING, parent) {}
