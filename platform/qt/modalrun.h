// The modal run shared by the dialogs that wrap one of Qt's own (file, colour):
// `onShown` runs once inside the loop unless the dialog ended first, and a run
// that nobody ended through EndDialog ends with IDOK when Qt accepted it.
#pragma once

#include <QDialog>
#include <QTimer>

#include <functional>

#include "platform/types.h"

namespace platform::qt {

inline int ExecModal(QDialog& w, const std::function<void()>& onShown, bool& ended, int& result)
{
    if (onShown)
        QTimer::singleShot(0, &w, [&ended, onShown] {
            if (!ended)
                onShown();
        });
    const int r = w.exec();
    if (!ended) {
        ended = true;
        result = r == QDialog::Accepted ? IDOK : IDCANCEL;
    }
    return result;
}

}  // namespace platform::qt
