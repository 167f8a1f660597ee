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
    // parts) and follows the end unless the user scrolled up. Text added
    // before the window exists shows when it is made.
    void AppendLog(const QString& text);
    QPlainTextEdit* Edit() const;

protected:
    QWidget* CreateViewWindow(QWidget* parent) override;
    const char* ViewName() const override { return "CStatusView"; }

private:
    QString m_strPending;  // the newest text added before the window was made
};
