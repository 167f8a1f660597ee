// Status pane (134): shows the frame's log. Text is only ever added at the
// end, and the view keeps the newest MAX_LINES lines; the whole log since the
// last save stays with the frame.
#pragma once

#include <QString>

#include "ui/paneview.h"

class QPlainTextEdit;

class CStatusView : public CPaneView {
public:
    static constexpr int MAX_LINES = 5000;

    // Adds log text at the end ("\r\n" ends a line; a line may come in
    // parts). What is added during one pass of the event loop reaches the
    // window together at its end, which then follows the end of the text
    // unless the user scrolled up. Text added before the window exists shows
    // when it is made.
    void AppendLog(const QString& text);
    // Puts what waits into the window now.
    void FlushLog();
    QPlainTextEdit* Edit() const;

protected:
    QWidget* CreateViewWindow(QWidget* parent) override;
    const char* ViewName() const override { return "CStatusView"; }

private:
    QString m_strPending;  // the newest text not in the window yet
    int m_nPendingLines = 0;
    bool m_bFlushQueued = false;
};
