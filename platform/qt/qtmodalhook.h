// The program's modal hook: real QMessageBox prompts and real modal dialogs.
// Windows belong to the UI thread: called from another thread, a box gets the
// answer of an unattended box and a dialog returns -1 (reported on stderr).
#pragma once

#include <memory>

#include "platform/modal.h"

class QMessageBox;
class QWidget;

namespace platform::qt {

class QtModalHook : public ModalHook {
public:
    // Shows a QMessageBox with the buttons, icon and default button of `type`.
    int ShowMessageBox(const CString& text, const CString& caption, UINT type) override;
    // Runs the dialog's own modal loop.
    INT_PTR RunDialog(ModalDialog& dialog) override;
};

// Builds (without showing) the box ShowMessageBox shows; exposed for tests.
std::unique_ptr<QMessageBox> MakeMessageBox(const CString& text, const CString& caption, UINT type, QWidget* parent);
// IDOK, IDYES, ... of the button that closed the box; `type` gives the answer when none did.
int MessageBoxResult(const QMessageBox& box, UINT type);

}  // namespace platform::qt
