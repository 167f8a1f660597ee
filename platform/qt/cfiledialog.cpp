/*
 * Runs Qt's file dialog under the rules of a Windows one. RunModalLoop builds the widget on the
 * stack and publishes it in m_widget for the length of the run; the item methods, which drive the
 * dialog by id, work only during that time. OK, clicked or sent through ClickItem, ends in
 * FileDialogWidget::accept, which closes the dialog only if AcceptPath agrees. AcceptPath and
 * EndDialog record the outcome in m_ended and m_result before the widget closes.
 */
#include "platform/qt/cfiledialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QTreeView>

#include "platform/files.h"
#include "platform/qt/modalrun.h"
#include "platform/qt/qtconvert.h"

namespace platform::qt {

// Qt's own (not the desktop's) file dialog, so that the checks of the OK
// button are ours and their questions go through the modal hook.
class FileDialogWidget : public QFileDialog {
public:
    FileDialogWidget(CFileDialog* owner, QWidget* parent) : QFileDialog(parent), m_owner(owner) {}

    // Takes the same way as a click on OK, checks included; End closes without them.
    void Press() { accept(); }
    void End(int result) { done(result); }

    QLineEdit* NameEdit() const { return findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }

protected:
    void accept() override
    {
        const QStringList files = selectedFiles();
        if (files.isEmpty())
            return;
        const QString path = files.first();
        if (QFileInfo(path).isDir()) {  // a folder typed or chosen: go into it
            setDirectory(path);
            if (QLineEdit* edit = NameEdit())
                edit->clear();
            return;
        }
        // Calls QDialog's accept, not QFileDialog's, which would run Qt's own checks and messages
        // after ours.
        if (m_owner->AcceptPath(FromQString(path)))
            QDialog::accept();
    }

private:
    CFileDialog* m_owner;
};

namespace {

// "Text (*.txt)|*.txt;*.log|All|*.*||" as Qt name filters.
QStringList NameFilters(const CString& filter)
{
    // The example splits into six parts. The pairs give "Text (*.txt *.log)" and "All (*.*)"; the
    // third pair, left by the closing "||", is empty and ends the loop.
    QStringList parts = ToQString(filter).split(u'|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString desc = parts[i].trimmed();
        QString patterns = parts[i + 1].trimmed();
        if (desc.isEmpty() && patterns.isEmpty())
            break;
        patterns.replace(u';', u' ');
        // Qt takes the patterns from the last parentheses of the text.
        int open = desc.lastIndexOf(u'(');
        // Cuts the caption's own parentheses, so "Text (*.txt)" becomes "Text" and the patterns do
        // not appear twice.
        if (desc.endsWith(u')') && open >= 0)
            desc = desc.left(open).trimmed();
        out << QStringLiteral("%1 (%2)").arg(desc, patterns);
    }
    return out;
}

CString FolderOf(const CString& path)
{
    // "/x/a.txt" gives "/x", "/a.txt" gives "/", and a bare "a.txt" gives an empty string, which
    // AcceptPath takes as no folder to check.
    int slash = path.ReverseFind(u'/');
    return slash > 0 ? path.Left(slash) : (slash == 0 ? CString(u"/") : CString());
}

CString NameOf(const CString& path)
{
    return path.Mid(path.ReverseFind(u'/') + 1);
}

}  // namespace

CFileDialog::CFileDialog(BOOL openFileDialog, const CString& defaultExt, const CString& fileName, DWORD flags,
                         const CString& filter, QWidget* parent)
    : m_open(openFileDialog != FALSE),
      m_defaultExt(defaultExt),
      m_fileName(fileName),
      m_flags(flags),
      m_filter(filter),
      m_parent(parent)
{
    // ".txt" and "txt" both become "txt"; AcceptPath puts the dot in itself.
    m_defaultExt.TrimLeft(u'.');
}

CFileDialog::~CFileDialog() = default;

INT_PTR CFileDialog::DoModal()
{
    return platform::RunModalDialog(*this);
}

CString CFileDialog::GetFileName() const
{
    return NameOf(m_pathName);
}

CString CFileDialog::GetDialogCaption() const
{
    if (!m_title.IsEmpty())
        return m_title;
    return m_open ? CString(u"Open") : CString(u"Save As");
}

bool CFileDialog::AcceptPath(const CString& chosen)
{
    CString path = chosen;
    if (path.IsEmpty() || path.Right(1) == u"/")
        return false;
    // Done before the checks, so that they and the overwrite question see the final name. With
    // "txt", "notes" becomes "notes.txt" but "notes.v2" stays; a dot in a folder's name does not
    // count.
    if (!m_defaultExt.IsEmpty() && NameOf(path).Find(u'.') < 0)
        path += u"." + m_defaultExt;
    const CString folder = FolderOf(path);
    if ((m_flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !folder.IsEmpty() && !FolderExists(folder)) {
        MessageBox(path + u"\r\nPath does not exist.\r\nCheck the path and try again.", GetDialogCaption(),
                   MB_OK | MB_ICONWARNING);
        return false;
    }
    if (m_open && (m_flags & OFN_FILEMUSTEXIST) && !FileExists(path)) {
        MessageBox(path + u"\r\nFile not found.\r\nCheck the file name and try again.", GetDialogCaption(),
                   MB_OK | MB_ICONWARNING);
        return false;
    }
    // Any answer but Yes keeps the dialog open with nothing recorded.
    if (!m_open && (m_flags & OFN_OVERWRITEPROMPT) && FileExists(path)) {
        if (MessageBox(NameOf(path) + u" already exists.\r\nDo you want to replace it?", u"Confirm Save As",
                       MB_YESNO | MB_ICONWARNING) != IDYES)
            return false;
    }
    // Reached only when no check refused. The OK button does not pass through EndDialog, so the
    // result is set here for RunModalLoop to return.
    m_pathName = path;
    m_ended = true;
    m_result = IDOK;
    return true;
}

INT_PTR CFileDialog::RunModalLoop(const std::function<void()>& onShown)
{
    // One object can run only once at a time, as m_widget holds a single widget.
    if (m_widget)
        return -1;
    // Clears what an earlier run left, so the same object can be run again.
    m_ended = false;
    m_result = IDCANCEL;
    m_pathName.Empty();

    QWidget* parent = m_parent ? m_parent : QApplication::activeWindow();
    FileDialogWidget w(this, parent);
    // Set first: the name edit and the detail list are found by the object names of Qt's own
    // widgets, which a native dialog would not offer.
    w.setOption(QFileDialog::DontUseNativeDialog, true);
    w.setOption(QFileDialog::DontConfirmOverwrite, true);
    w.setAcceptMode(m_open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    w.setFileMode(m_open && (m_flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    QStringList filters = NameFilters(m_filter);
    if (!filters.isEmpty())
        w.setNameFilters(filters);
    if (!m_defaultExt.IsEmpty())
        w.setDefaultSuffix(ToQString(m_defaultExt));
    // A folder that does not exist is passed over. The folder is set before selectFile, so that a
    // bare file name is meant within it.
    if (!m_initialDir.IsEmpty() && FolderExists(m_initialDir))
        w.setDirectory(ToQString(m_initialDir));
    if (!m_fileName.IsEmpty())
        w.selectFile(ToQString(m_fileName));
    // The detail list: size, type and date as wide as their captions and rows
    // need (the dialog's own widths cut "Date Modified"), the name in the rest.
    if (auto* details = w.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = details->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    w.setWindowTitle(ToQString(GetDialogCaption()));
    w.setWindowModality(Qt::ApplicationModal);

    // Points at a local, so it must be reset before this method returns.
    m_widget = &w;
    ExecModal(w, onShown, m_ended, m_result);
    m_widget = nullptr;
    // AcceptPath may have stored a path before the run ended otherwise; GetPathName must then be
    // empty.
    if (m_result != IDOK)
        m_pathName.Empty();
    return m_result;
}

void CFileDialog::EndDialog(int result)
{
    m_ended = true;
    m_result = result;
    // Qt learns only accepted or rejected; a result other than IDOK or IDCANCEL survives in
    // m_result alone.
    if (m_widget)
        m_widget->End(result == IDOK ? QDialog::Accepted : QDialog::Rejected);
}

bool CFileDialog::HasItem(int id) const
{
    return m_widget && (id == IDOK || id == IDCANCEL || id == IDC_FILEDIALOG_NAME);
}

CString CFileDialog::GetItemText(int id) const
{
    if (!m_widget)
        return CString();
    if (id == IDC_FILEDIALOG_NAME) {
        QLineEdit* edit = m_widget->NameEdit();
        return edit ? FromQString(edit->text()) : CString();
    }
    if (id == IDOK)
        return m_open ? CString(u"&Open") : CString(u"&Save");
    if (id == IDCANCEL)
        return CString(u"Cancel");
    return CString();
}

bool CFileDialog::ClickItem(int id)
{
    if (!m_widget || m_ended)
        return false;
    // True means that the button was pressed, not that the dialog ended: AcceptPath may have
    // refused, which IsDialogEnded tells.
    if (id == IDOK) {
        m_widget->Press();
        return true;
    }
    if (id == IDCANCEL) {
        EndDialog(IDCANCEL);
        return true;
    }
    return false;
}

bool CFileDialog::TypeItemText(int id, const CString& text)
{
    if (!m_widget || id != IDC_FILEDIALOG_NAME)
        return false;
    if (QLineEdit* edit = m_widget->NameEdit()) {
        edit->setText(ToQString(text));
        return true;
    }
    m_widget->selectFile(ToQString(text));
    return true;
}

}  // namespace platform::qt
