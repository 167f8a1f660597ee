/*
 * Builds a Qt dialog from a Windows-style template and gives it the Win32 model of control ids,
 * notification codes and EndDialog results. DoModal and Create both build the controls first, then
 * call OnInitDialog, and show the dialog unless that call has already ended it. Qt signals and
 * focus events become (id, code) pairs that go through Dispatch to a registered handler, or to
 * OnOK and OnCancel. The list of items made by BuildControls is what the id-based getters, setters
 * and simulated user actions look in, so they find nothing before a build or after ClearControls.
 * Modal and modeless use share the ended flag and the result, which each run resets.
 */
#include "platform/qt/cdialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QTimer>
#include <QTreeWidget>

#include <cmath>

#include "platform/folders.h"
#include "platform/qt/qtconvert.h"

namespace platform::qt {

namespace {

// Name of the widget property that keeps a static's text with its ampersands. The label itself
// shows the processed text, so reading that back would lose them: "&Name" is shown as "Name", yet
// GetDlgItemText still returns "&Name".
const char* const kRawTextProperty = "zvRawText";

// A static shows "&x" as "x" and "&&" as "&" unless it has the noprefix style.
QString StaticDisplayText(const CString& raw, UINT style)
{
    QString text = ToQString(raw);
    if (style & CTL_NOPREFIX)
        return text;
    // One pass that consumes an ampersand together with the character after it. "Save && E&xit"
    // gives "Save & Exit"; an ampersand at the very end has no partner and is dropped.
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) {
            out += text[++i];  // "&&" gives one '&', "&x" gives "x"
            continue;
        }
        if (text[i] != u'&')
            out += text[i];
    }
    return out;
}

// Center is tested first, so it wins when both style bits are set; with neither bit the text is
// left-aligned.
Qt::Alignment TextAlignment(UINT style)
{
    if (style & CTL_CENTER)
        return Qt::AlignHCenter;
    if (style & CTL_RIGHT)
        return Qt::AlignRight;
    return Qt::AlignLeft;
}

// Converts to the line ends that Windows edit text uses. Existing CRLF pairs are first reduced to
// LF, because replacing LF directly would turn "a\r\nb" into "a\r\r\nb".
QString ToCrLf(const QString& s)
{
    QString out = s;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return out;
}

// Qt's plain text edit works with LF line ends, so CRLF text is reduced before it goes in; ToCrLf
// is the way back. A lone CR is left as it is.
QString FromCrLf(const QString& s)
{
    QString out = s;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return out;
}

// Sorted insertion position, as a sorted Windows combo or list box files a string.
template <class CountF, class TextF>
int SortedPosition(const QString& text, CountF count, TextF textAt)
{
    // Linear scan past the entries that compare less than or equal, ignoring case, so a duplicate
    // lands after its equals: "b" added to "A", "B", "c" goes to position 2. The existing entries
    // must already be in this order, and the two callables let combo and list boxes share the
    // scan.
    int n = count();
    int pos = 0;
    while (pos < n && QString::compare(textAt(pos), text, Qt::CaseInsensitive) <= 0)
        ++pos;
    return pos;
}

}  // namespace

QFont DialogFont(int points)
{
    // Texts are laid out in boxes sized for the Windows dialog font, so prefer a
    // face of the same widths (Liberation Sans / Arimo), else a narrow one.
    QFont f = QApplication::font();
    f.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("DejaVu Sans Condensed"),
                   f.family()});
    // A pixel size keeps the font in step with the pixel-sized boxes, whatever the screen's dpi: 9
    // points give 12 pixels, and 8 give 10.67, rounded to 11. The lower bound of 1 is there
    // because Qt rejects a pixel size of zero or less.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(points * 4.0 / 3.0))));  // points at 96 dpi
    return f;
}

// Only stores the id and wires the callbacks; no template is read and no control exists until
// DoModal or Create. Both lambdas call virtual methods, so messages and timers reach the overrides
// of a derived dialog.
CDialog::CDialog(UINT templateId, QWidget* parent)
    : QDialog(parent),
      m_templateId(templateId),
      m_messages(this, [this](UINT m, WPARAM w, LPARAM l) { OnPostedMessage(m, w, l); }),
      m_timers(this)
{
    m_timers.SetCallback([this](UINT id) { OnTimer(id); });
}

CDialog::~CDialog()
{
    // Handles given out by MessageHandle may outlive the dialog, so the target is closed while the
    // handler map that messages are delivered to still exists.
    m_messages.Close();
}

INT_PTR CDialog::DoModal()
{
    return platform::RunModalDialog(*this);
}

// The real modal run behind DoModal. Returns -1 if the dialog is already running or cannot be
// built, otherwise the value given to EndDialog. The result starts as IDCANCEL, so a run that
// stops without EndDialog counts as cancelled.
INT_PTR CDialog::RunModalLoop(const std::function<void()>& onShown)
{
    if (m_running)
        return -1;
    m_ended = false;
    m_result = IDCANCEL;
    if (!BuildControls())
        return -1;
    // A top-level dialog without a parent takes the active window as owner for this run and gives
    // it up again at the end.
    bool borrowedParent = false;
    if (!parentWidget() && !(m_template.style & DLG_CHILD)) {
        QWidget* owner = QApplication::activeWindow();
        if (owner && owner != this) {
            // The flags must be passed on: setParent without them would turn the dialog into a
            // plain child widget embedded in the owner.
            setParent(owner, windowFlags());  // centred on and modal to the active window
            borrowedParent = true;
        }
    }
    setWindowModality(Qt::ApplicationModal);
    // Set before OnInitDialog, so that a nested run started from there is refused, and an
    // EndDialog call from there takes the modal path. In that case exec is skipped and the dialog
    // never appears.
    m_running = true;
    OnInitDialog();
    if (!m_ended) {
        // The dialog may be deleted while exec runs, for example along with its owner. The guarded
        // pointer detects this, and then no member may be touched any more, hence the fixed
        // IDCANCEL.
        QPointer<CDialog> self(this);
        // A zero timer queued before exec fires once the dialog's own event loop runs, so onShown
        // can click or type in a live dialog. It is skipped when the dialog has ended or gone by
        // then.
        if (onShown)
            QTimer::singleShot(0, this, [self, onShown] {
                if (self && !self->m_ended)
                    onShown();
            });
        exec();
        if (!self)
            return IDCANCEL;
    }
    m_running = false;
    hide();
    if (borrowedParent)
        setParent(nullptr, windowFlags());  // the window must not delete a dialog it does not own
    return m_result;
}

// Modeless counterpart of RunModalLoop: same build and OnInitDialog, but no event loop, so it
// returns at once. An EndDialog call inside OnInitDialog leaves the dialog hidden, and the return
// value is still TRUE.
BOOL CDialog::Create(QWidget* parent)
{
    m_ended = false;
    m_result = IDCANCEL;
    if (!BuildControls())
        return FALSE;
    if (m_template.style & DLG_CHILD) {
        // The window type is replaced by Qt::Widget, which embeds a child template in its parent
        // instead of opening a window of its own.
        setParent(parent, Qt::Widget);
    } else if (parent) {
        setParent(parent, windowFlags());
    }
    setWindowModality(Qt::NonModal);
    OnInitDialog();
    if (!m_ended)
        show();
    return TRUE;
}

// The new template id stays in force, so a later DoModal or Create without an id uses it too.
BOOL CDialog::Create(UINT templateId, QWidget* parent)
{
    m_templateId = templateId;
    return Create(parent);
}

// The object itself survives, with its registered handlers and its template, so Create can be
// called again and builds new controls.
void CDialog::DestroyWindow()
{
    hide();
    ClearControls();
}

BOOL CDialog::OnInitDialog()
{
    return TRUE;
}

void CDialog::OnOK()
{
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

// Stores the outcome before leaving, because RunModalLoop returns m_result and not the value of
// exec. A modeless dialog has no loop to leave and is merely hidden; its controls stay until
// DestroyWindow or the next build.
void CDialog::EndDialog(int result)
{
    m_ended = true;
    m_result = result;
    if (m_running)
        QDialog::done(result);  // hides the dialog and leaves exec()
    else
        hide();
}

bool CDialog::PreTranslateKeyDown(UINT)
{
    return false;
}

void CDialog::OnTimer(UINT) {}

void CDialog::OnHScroll(UINT, int, int) {}

QLineEdit* CDialog::CreateEditControl(int)
{
    return new QLineEdit(this);
}

void CDialog::OnPostedMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    auto it = m_messageHandlers.find(message);
    if (it != m_messageHandlers.end()) {
        // Calling a copy keeps the function alive even if the handler registers another one for
        // the same message. A message without a handler is dropped.
        auto handler = it->second;  // the handler may replace itself
        handler(wParam, lParam);
    }
}

void CDialog::AddNotifyHandler(int id, UINT code, std::function<void()> handler)
{
    // One handler per (id, code) pair: adding a second for the same pair replaces the first.
    m_handlers[{id, code}] = std::move(handler);
}

void CDialog::AddNotifyRangeHandler(int firstId, int lastId, UINT code, std::function<void(int id)> handler)
{
    // Ranges are kept in the order they were added and may overlap. Dispatch stops at the first
    // match, so with 100-199 added before 150-160, id 155 goes to the former.
    m_rangeHandlers.push_back({firstId, lastId, code, std::move(handler)});
}

void CDialog::AddMessageHandler(UINT message, std::function<void(WPARAM, LPARAM)> handler)
{
    m_messageHandlers[message] = std::move(handler);
}

void CDialog::SendNotify(int id, UINT code)
{
    Dispatch(id, code);
}

// Central route for control notifications. An exact (id, code) handler wins over a range, and a
// range wins over the built-in OK and Cancel behaviour. A handler for IDOK therefore replaces
// OnOK, and has to call it or EndDialog itself if the dialog is to close.
void CDialog::Dispatch(int id, UINT code)
{
    auto it = m_handlers.find({id, code});
    if (it != m_handlers.end()) {
        auto handler = it->second;  // copied: the handler may change the map
        handler();
        return;
    }
    for (const RangeHandler& r : m_rangeHandlers)
        if (r.code == code && id >= r.first && id <= r.last) {
            // Copied for the same reason as above, and the loop is left right after the call,
            // since a handler that adds a range could move the vector's storage.
            auto handler = r.handler;
            handler(id);
            return;
        }
    if (code == BN_CLICKED && id == IDOK)
        OnOK();
    else if (code == BN_CLICKED && id == IDCANCEL)
        OnCancel();
}

// Qt's own ways of accepting or rejecting a dialog are routed to the virtual OnOK and OnCancel,
// not to the QDialog versions. An override that does not call EndDialog thus keeps the dialog
// open, also on Esc or the close box.
void CDialog::accept()
{
    OnOK();
}

void CDialog::reject()
{
    OnCancel();
}

// Translates a Qt key to a virtual key code and offers it to PreTranslateKeyDown. Both Enter keys
// become VK_RETURN. Keys outside the handled ranges, such as function keys, keep code 0 and are
// not offered. True means the press was swallowed.
bool CDialog::HandleKey(int qtKey)
{
    UINT vk = 0;
    if (qtKey == Qt::Key_Escape)
        vk = VK_ESCAPE;
    else if (qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter)
        vk = VK_RETURN;
    else if (qtKey >= 0x20 && qtKey < 0x7F)
        vk = static_cast<UINT>(qtKey);  // letters and digits have the same codes
    return vk != 0 && PreTranslateKeyDown(vk);
}

// Receives presses that arrive at the dialog itself, for example when no control has the focus.
// What is not swallowed goes on to QDialog, which handles Esc and the default button.
void CDialog::keyPressEvent(QKeyEvent* e)
{
    if (HandleKey(e->key())) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Installed on each control by MakeControl. It sees a key before the focused control does, so
// returning true keeps the key from that control. Focus changes are turned into notifications for
// edits and combos but are still passed on.
bool CDialog::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress && HandleKey(static_cast<QKeyEvent*>(e)->key()))
        return true;
    if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
        for (const Item& item : m_items) {
            if (item.widget != watched)
                continue;
            bool in = e->type() == QEvent::FocusIn;
            if (item.kind == ControlKind::Edit)
                Dispatch(item.id, in ? EN_SETFOCUS : EN_KILLFOCUS);
            else if (item.kind == ControlKind::Combo)
                Dispatch(item.id, in ? CBN_SETFOCUS : CBN_KILLFOCUS);
            // The loop must end here: the handler just run may have rebuilt or cleared m_items,
            // which would make the iteration invalid.
            break;
        }
    }
    return QDialog::eventFilter(watched, e);
}

// The first item with the id wins, so of several controls sharing an id the later ones cannot be
// reached this way. The pointer refers into m_items and is valid until controls are added or
// cleared.
const CDialog::Item* CDialog::FindItem(int id) const
{
    for (const Item& item : m_items)
        if (item.id == id)
            return &item;
    return nullptr;
}

QWidget* CDialog::GetDlgItem(int id) const
{
    const Item* item = FindItem(id);
    return item ? item->widget : nullptr;
}

// Detaches each control before its delayed deletion: without the filter and connections it can
// send nothing more to the dialog, and hiding it removes it from view at once. The lists are
// emptied right away, so lookups fail even though the widgets still exist for a moment.
void CDialog::ClearControls()
{
    for (const Item& item : m_items) {
        item.widget->removeEventFilter(this);
        item.widget->disconnect(this);
        item.widget->hide();
        item.widget->deleteLater();  // may be the sender of the notification that runs now
    }
    m_items.clear();
    for (QButtonGroup* g : m_groups)
        g->deleteLater();
    m_groups.clear();
}

// Replaces the controls with those of the current template. The old ones go first, so a failed
// build leaves the dialog empty, with the reason in m_templateError.
bool CDialog::BuildControls()
{
    ClearControls();
    DialogTemplate t;
    if (!LoadDialogTemplate(m_templateId, t, m_templateError))
        return false;
    m_templateError.clear();
    m_template = std::move(t);
    // All custom classes are checked before the first widget is made, so an unregistered one never
    // leaves a half-built dialog.
    for (const ControlTemplate& c : m_template.controls)
        if (c.kind == ControlKind::Custom && !IsControlClassRegistered(c.windowClass)) {
            m_templateError = "control " + std::to_string(c.id) + ": window class \"" + c.windowClass.ToUtf8() +
                              "\" is not registered";
            return false;
        }

    // A child template gets no window flags here, because Create embeds it in its parent. For the
    // others, a missing caption means no frame, and the close button appears only with the system
    // menu style.
    if (!(m_template.style & DLG_CHILD)) {
        Qt::WindowFlags flags = Qt::Dialog;
        if (!(m_template.style & DLG_CAPTION))
            flags |= Qt::FramelessWindowHint;
        else if (m_template.style & DLG_SYSMENU)
            flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
        else
            flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        setWindowFlags(flags);
    }
    setWindowTitle(ToQString(m_template.caption));
    setFont(DialogFont(m_template.fontSize));
    setFixedSize(DluToPixelsX(m_template.cx), DluToPixelsY(m_template.cy));

    // Template order decides which radio buttons belong together. With A (group), B, C (group), D,
    // the groups are A-B and C-D. The group style ends a run on any kind of control, while other
    // controls without it in between do not.
    QButtonGroup* radios = nullptr;
    for (const ControlTemplate& c : m_template.controls) {
        if (c.style & CTL_GROUP)
            radios = nullptr;  // a new group starts here
        QWidget* w = MakeControl(c);
        if (c.kind == ControlKind::Radio) {
            if (!radios) {
                radios = new QButtonGroup(this);
                radios->setExclusive(true);
                m_groups.push_back(radios);
            }
            // Exclusivity is left to the button group; Qt's automatic kind works per parent, and
            // all the radio buttons here have the dialog as parent.
            static_cast<QRadioButton*>(w)->setAutoExclusive(false);
            radios->addButton(static_cast<QRadioButton*>(w));
        }
        m_items.push_back({c.id, c.kind, w});
    }
    // Group boxes are drawn behind the controls they frame.
    for (const Item& item : m_items)
        if (item.kind == ControlKind::Group)
            item.widget->lower();
    return true;
}

// Makes one widget and connects its signals to Dispatch. The lambdas capture the id rather than
// the widget, so a notification is resolved by id when it arrives. Geometry, enabled state,
// visibility and event filter are applied in common after the switch.
QWidget* CDialog::MakeControl(const ControlTemplate& c)
{
    const int id = c.id;
    // Template positions and sizes are in dialog units and are converted to pixels here; some
    // kinds adjust the rectangle before it is applied at the end.
    QRect rect(DluToPixelsX(c.x), DluToPixelsY(c.y), DluToPixelsX(c.cx), DluToPixelsY(c.cy));
    QWidget* w = nullptr;
    switch (c.kind) {
    case ControlKind::Static: {
        auto* label = new QLabel(this);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(TextAlignment(c.style) | Qt::AlignTop);
        label->setProperty(kRawTextProperty, ToQString(c.text));
        label->setText(StaticDisplayText(c.text, c.style));
        if (c.style & CTL_BORDER)
            label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        w = label;
        break;
    }
    case ControlKind::Button:
    case ControlKind::DefPushButton: {
        auto* button = new QPushButton(ToQString(c.text), this);
        if (c.kind == ControlKind::DefPushButton)
            button->setDefault(true);
        connect(button, &QPushButton::clicked, this, [this, id] { Dispatch(id, BN_CLICKED); });
        w = button;
        break;
    }
    case ControlKind::Check: {
        auto* box = new QCheckBox(ToQString(c.text), this);
        connect(box, &QCheckBox::clicked, this, [this, id] { Dispatch(id, BN_CLICKED); });
        w = box;
        break;
    }
    case ControlKind::Radio: {
        auto* radio = new QRadioButton(ToQString(c.text), this);
        connect(radio, &QRadioButton::clicked, this, [this, id] { Dispatch(id, BN_CLICKED); });
        w = radio;
        break;
    }
    case ControlKind::Edit:
        if (c.style & CTL_MULTILINE) {
            auto* edit = new QPlainTextEdit(this);
            // The text is set before textChanged is connected, so the template's initial text
            // causes no EN_CHANGE. The single-line edit below follows the same order.
            edit->setPlainText(FromCrLf(ToQString(c.text)));
            edit->setReadOnly(c.style & CTL_READONLY);
            edit->setVerticalScrollBarPolicy((c.style & CTL_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
            connect(edit, &QPlainTextEdit::textChanged, this, [this, id] { Dispatch(id, EN_CHANGE); });
            w = edit;
        } else {
            QLineEdit* edit = CreateEditControl(id);
            // An override of CreateEditControl may return an edit with another parent. It has to
            // become a child of the dialog for its position to be relative to the dialog and for
            // Qt to delete it along with the dialog.
            if (edit->parentWidget() != this)
                edit->setParent(this);
            edit->setText(ToQString(c.text));
            edit->setReadOnly(c.style & CTL_READONLY);
            if (c.style & CTL_PASSWORD)
                edit->setEchoMode(QLineEdit::Password);
            if (c.style & CTL_NUMBER)
                edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
            if (c.style & CTL_UPPERCASE)
                connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& s) {
                    if (s != s.toUpper()) {
                        int pos = edit->cursorPosition();
                        edit->setText(s.toUpper());
                        edit->setCursorPosition(pos);
                    }
                });
            connect(edit, &QLineEdit::textChanged, this, [this, id] { Dispatch(id, EN_CHANGE); });
            w = edit;
        }
        break;
    case ControlKind::Combo: {
        auto* combo = new QComboBox(this);
        combo->setEditable(c.style & CTL_DROPDOWN);
        combo->setProperty("zvSort", bool(c.style & CTL_SORT));
        // A choice the user made: the selection changed, then it was taken (the list closed on it).
        connect(combo, &QComboBox::activated, this, [this, id] {
            Dispatch(id, CBN_SELCHANGE);
            Dispatch(id, CBN_SELENDOK);
        });
        // Only an editable combo has a line edit, that is, one with the CTL_DROPDOWN style.
        if (combo->lineEdit())
            connect(combo->lineEdit(), &QLineEdit::textEdited, this, [this, id] { Dispatch(id, CBN_EDITCHANGE); });
        // The template's height includes the dropped list; the closed box keeps its own height.
        rect.setHeight(combo->sizeHint().height());
        w = combo;
        break;
    }
    case ControlKind::List: {
        auto* list = new QListWidget(this);
        list->setSelectionMode((c.style & CTL_MULTISEL) ? QAbstractItemView::MultiSelection
                                                        : QAbstractItemView::SingleSelection);
        list->setProperty("zvSort", bool(c.style & CTL_SORT));
        connect(list, &QListWidget::itemSelectionChanged, this, [this, id] {
            if (m_quiet == 0)
                Dispatch(id, LBN_SELCHANGE);
        });
        connect(list, &QListWidget::itemDoubleClicked, this, [this, id] { Dispatch(id, LBN_DBLCLK); });
        w = list;
        break;
    }
    case ControlKind::Group: {
        auto* group = new QGroupBox(ToQString(c.text), this);
        // The frame is a sibling of the controls inside it, not their parent, so it must let mouse
        // events through.
        group->setAttribute(Qt::WA_TransparentForMouseEvents);
        w = group;
        break;
    }
    case ControlKind::Progress: {
        auto* bar = new QProgressBar(this);
        bar->setRange(0, 100);
        bar->setValue(0);
        bar->setTextVisible(false);
        w = bar;
        break;
    }
    case ControlKind::Tree: {
        auto* tree = new QTreeWidget(this);
        tree->setHeaderHidden(true);
        tree->setRootIsDecorated(c.style & CTL_LINESATROOT);
        connect(tree, &QTreeWidget::currentItemChanged, this, [this, id] { Dispatch(id, TVN_SELCHANGED); });
        connect(tree, &QTreeWidget::itemDoubleClicked, this, [this, id] { Dispatch(id, NM_DBLCLK); });
        w = tree;
        break;
    }
    case ControlKind::Custom:
        w = MakeCustomControl(c);
        break;
    case ControlKind::Trackbar: {
        auto* bar = new QSlider(Qt::Horizontal, this);
        bar->setRange(0, 100);
        bar->setPageStep(20);
        // Every move the user makes, then the end of it, as WM_HSCROLL with the trackbar's codes.
        connect(bar, &QAbstractSlider::actionTriggered, this, [this, bar, id](int action) {
            UINT code = TB_THUMBTRACK;
            switch (action) {
            case QAbstractSlider::SliderSingleStepAdd: code = TB_LINEDOWN; break;
            case QAbstractSlider::SliderSingleStepSub: code = TB_LINEUP; break;
            case QAbstractSlider::SliderPageStepAdd: code = TB_PAGEDOWN; break;
            case QAbstractSlider::SliderPageStepSub: code = TB_PAGEUP; break;
            case QAbstractSlider::SliderToMinimum: code = TB_TOP; break;
            case QAbstractSlider::SliderToMaximum: code = TB_BOTTOM; break;
            default: break;
            }
            OnHScroll(code, bar->sliderPosition(), id);
            // During a drag the end notification has to wait for sliderReleased; for keys and page
            // clicks there is no release, so it is sent at once.
            if (!bar->isSliderDown())
                OnHScroll(TB_ENDTRACK, bar->sliderPosition(), id);
        });
        connect(bar, &QAbstractSlider::sliderReleased, this,
                [this, bar, id] { OnHScroll(TB_ENDTRACK, bar->sliderPosition(), id); });
        w = bar;
        break;
    }
    case ControlKind::Picture: {
        auto* picture = new QLabel(this);
        // A template size with zero width or height is replaced by 32 by 32 pixels, and the
        // geometry follows it.
        QSize size = rect.size().isEmpty() ? QSize(32, 32) : rect.size();
        rect.setSize(size);
        QPixmap pixmap;
        if (!c.image.IsEmpty())
            pixmap.load(ToQString(ResourceFolder() + c.image));
        // The program's icon: the dialog's own, its owner's or the application's.
        if (pixmap.isNull() && !windowIcon().isNull())
            pixmap = windowIcon().pixmap(size);
        // Scaled to fit inside the box with its proportions kept: a 64 by 32 image in a 32 by 32
        // box becomes 32 by 16. With neither image nor icon the label stays blank.
        if (!pixmap.isNull())
            picture->setPixmap(pixmap.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        w = picture;
        break;
    }
    }
    w->setGeometry(rect);
    w->setProperty("zvId", id);
    if (c.style & CTL_DISABLED)
        w->setEnabled(false);
    // Visibility is set explicitly in both cases, because Qt does not show a child added to a
    // dialog that is already on screen.
    w->setVisible(!(c.style & CTL_HIDDEN));
    w->installEventFilter(this);
    return w;
}

// Picks the text by the widget's actual class. Lists, trees and bars, like an unknown id, give an
// empty string; so does a picture, which has no raw text property.
CString CDialog::GetDlgItemText(int id) const
{
    QWidget* w = GetDlgItem(id);
    if (!w)
        return CString();
    if (auto* label = qobject_cast<QLabel*>(w))
        return FromQString(label->property(kRawTextProperty).toString());
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return FromQString(button->text());
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return FromQString(edit->text());
    if (auto* edit = qobject_cast<QPlainTextEdit*>(w))
        return FromQString(ToCrLf(edit->toPlainText()));
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return FromQString(combo->currentText());
    if (auto* group = qobject_cast<QGroupBox*>(w))
        return FromQString(group->title());
    return CString();
}

// Unlike the list methods, this is not silent: changing an edit's text emits textChanged and so
// sends EN_CHANGE, and a handler that writes to its own control must allow for that. Pictures and
// non-editable combos ignore the call.
void CDialog::SetDlgItemText(int id, const CString& text)
{
    const Item* item = FindItem(id);
    if (!item)
        return;
    QWidget* w = item->widget;
    if (auto* label = qobject_cast<QLabel*>(w)) {
        if (item->kind == ControlKind::Static) {
            // The prefix style is not stored on the label, so it is looked up again in the
            // template; if the id is not there, ampersands are processed.
            const ControlTemplate* c = m_template.Find(id);
            label->setProperty(kRawTextProperty, ToQString(text));
            label->setText(StaticDisplayText(text, c ? c->style : 0));
        }
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        button->setText(ToQString(text));
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        edit->setText(ToQString(text));
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
        plain->setPlainText(FromCrLf(ToQString(text)));
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        if (combo->isEditable())
            combo->setEditText(ToQString(text));
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
        group->setTitle(ToQString(text));
    }
}

// Accepts digits with optional surrounding blanks and, when signed, one leading minus. "12a", a
// lone "-" and a plus sign all fail with 0 and *translated FALSE, so that flag is what tells a
// real 0 from a failure.
UINT CDialog::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const
{
    if (translated)
        *translated = FALSE;
    if (!GetDlgItem(id))
        return 0;
    CString text = GetDlgItemText(id);
    text.Trim();
    int i = 0;
    bool negative = false;
    if (isSigned && text.GetAt(0) == u'-') {
        negative = true;
        ++i;
    }
    if (i >= text.GetLength())
        return 0;
    unsigned long long v = 0;
    for (; i < text.GetLength(); ++i) {
        char16_t c = text[i];
        if (c < u'0' || c > u'9')
            return 0;
        v = v * 10 + static_cast<unsigned>(c - u'0');
        // Checked after each digit, so v stays far below the 64-bit limit however long the text
        // is. The negative bound is one larger, which lets "-2147483648" through while
        // "2147483648" fails as signed.
        if (v > (isSigned ? (negative ? 2147483648ull : 2147483647ull) : 4294967295ull))
            return 0;
    }
    if (translated)
        *translated = TRUE;
    // Negation in unsigned arithmetic is well defined even for the smallest int: "-1" gives
    // 4294967295, which the caller casts back to int.
    return negative ? static_cast<UINT>(0u - static_cast<UINT>(v)) : static_cast<UINT>(v);
}

// The sign flag selects how the same bits are printed: 4294967295 becomes "-1" when signed. The
// text goes through SetDlgItemText, so an edit sends EN_CHANGE.
void CDialog::SetDlgItemInt(int id, UINT value, BOOL isSigned)
{
    if (isSigned)
        SetDlgItemText(id, CString::Formatted(u"%d", static_cast<int>(value)));
    else
        SetDlgItemText(id, CString::Formatted(u"%u", value));
}

// Sets the state without a BN_CLICKED, since Qt emits clicked for clicks and not for state changes
// made by code. Plain push buttons are not checkable and are ignored.
void CDialog::CheckDlgButton(int id, UINT check)
{
    auto* button = GetDlgItemAs<QAbstractButton>(id);
    if (!button || !button->isCheckable())
        return;
    if (auto* box = qobject_cast<QCheckBox*>(button)) {
        box->setCheckState(check == BST_INDETERMINATE ? Qt::PartiallyChecked
                                                      : check == BST_CHECKED ? Qt::Checked : Qt::Unchecked);
        return;
    }
    QButtonGroup* group = button->group();
    bool exclusive = group && group->exclusive();
    if (exclusive && check == BST_UNCHECKED)
        group->setExclusive(false);  // an exclusive group cannot clear its checked button
    button->setChecked(check == BST_CHECKED);
    // Restored at once, so the user's next click works on an exclusive group again.
    if (exclusive)
        group->setExclusive(true);
}

UINT CDialog::IsDlgButtonChecked(int id) const
{
    auto* button = GetDlgItemAs<QAbstractButton>(id);
    if (!button)
        return BST_UNCHECKED;
    if (auto* box = qobject_cast<QCheckBox*>(button))
        return box->checkState() == Qt::PartiallyChecked ? BST_INDETERMINATE
                                                          : box->isChecked() ? BST_CHECKED : BST_UNCHECKED;
    return button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

// Works on the id range rather than on button groups, so it also clears buttons whose group style
// put them in another group. Clearing comes first and the chosen button is checked last.
void CDialog::CheckRadioButton(int firstId, int lastId, int checkId)
{
    for (const Item& item : m_items)
        if (item.id >= firstId && item.id <= lastId && item.id != checkId)
            CheckDlgButton(item.id, BST_UNCHECKED);
    CheckDlgButton(checkId, BST_CHECKED);
}

// Searches in template order, not by id; the first checked button in the range is returned.
int CDialog::GetCheckedRadioButton(int firstId, int lastId) const
{
    for (const Item& item : m_items)
        if (item.id >= firstId && item.id <= lastId && IsDlgButtonChecked(item.id) == BST_CHECKED)
            return item.id;
    return 0;
}

void CDialog::EnableDlgItem(int id, BOOL enable)
{
    if (QWidget* w = GetDlgItem(id))
        w->setEnabled(enable != FALSE);
}

BOOL CDialog::IsDlgItemEnabled(int id) const
{
    QWidget* w = GetDlgItem(id);
    return w && w->isEnabled() ? TRUE : FALSE;
}

void CDialog::ShowDlgItem(int id, BOOL show)
{
    if (QWidget* w = GetDlgItem(id))
        w->setVisible(show != FALSE);
}

// Returns the index at which the text was placed, which in a sorted box need not be the last, or
// -1 if the id is not a combo or list box.
int CDialog::ItemAddString(int id, const CString& text)
{
    QWidget* w = GetDlgItem(id);
    QString s = ToQString(text);
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        int pos = combo->property("zvSort").toBool()
                      ? SortedPosition(s, [combo] { return combo->count(); }, [combo](int i) { return combo->itemText(i); })
                      : combo->count();
        combo->insertItem(pos, s);
        return pos;
    }
    if (auto* list = qobject_cast<QListWidget*>(w)) {
        int pos = list->property("zvSort").toBool()
                      ? SortedPosition(s, [list] { return list->count(); }, [list](int i) { return list->item(i)->text(); })
                      : list->count();
        // Raises the quiet count so that a selection change caused by the insertion sends no
        // LBN_SELCHANGE. Each increment needs its decrement, or the list would stay mute for the
        // user as well.
        ++m_quiet;
        list->insertItem(pos, s);
        --m_quiet;
        return pos;
    }
    return -1;
}

void CDialog::ItemResetContent(int id)
{
    QWidget* w = GetDlgItem(id);
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        combo->clear();
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
        ++m_quiet;
        list->clear();
        --m_quiet;
    }
}

int CDialog::ItemGetCount(int id) const
{
    QWidget* w = GetDlgItem(id);
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->count();
    if (auto* list = qobject_cast<QListWidget*>(w))
        return list->count();
    return -1;
}

int CDialog::ItemGetCurSel(int id) const
{
    QWidget* w = GetDlgItem(id);
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->currentIndex();
    if (auto* list = qobject_cast<QListWidget*>(w)) {
        auto* item = list->currentItem();
        // A list can keep a current item that is no longer selected, for example after
        // clearSelection, so the current row counts only while it is selected.
        return item && item->isSelected() ? list->row(item) : -1;
    }
    return -1;
}

// An index out of range, such as -1, clears the selection. No notification is sent; ChooseItem is
// the variant that acts like the user.
void CDialog::ItemSetCurSel(int id, int index)
{
    QWidget* w = GetDlgItem(id);
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
        ++m_quiet;
        if (index >= 0 && index < list->count())
            list->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
        else
            list->clearSelection();
        --m_quiet;
    }
}

CString CDialog::ItemGetText(int id, int index) const
{
    QWidget* w = GetDlgItem(id);
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return index >= 0 && index < combo->count() ? FromQString(combo->itemText(index)) : CString();
    if (auto* list = qobject_cast<QListWidget*>(w))
        return index >= 0 && index < list->count() ? FromQString(list->item(index)->text()) : CString();
    return CString();
}

void CDialog::ItemSetRange(int id, int lower, int upper)
{
    if (auto* bar = GetDlgItemAs<QProgressBar>(id))
        bar->setRange(lower, upper);
    else if (auto* slider = GetDlgItemAs<QAbstractSlider>(id))
        slider->setRange(lower, upper);
}

void CDialog::ItemSetPos(int id, int pos)
{
    if (auto* bar = GetDlgItemAs<QProgressBar>(id))
        bar->setValue(pos);
    else if (auto* slider = GetDlgItemAs<QAbstractSlider>(id))
        slider->setValue(pos);
}

int CDialog::ItemGetPos(int id) const
{
    if (auto* bar = GetDlgItemAs<QProgressBar>(id))
        return bar->value();
    // Reads the slider position, not the value, so a call from inside OnHScroll already gives the
    // new position.
    if (auto* slider = GetDlgItemAs<QAbstractSlider>(id))
        return slider->sliderPosition();
    return 0;
}

void CDialog::SetWindowText(const CString& text)
{
    setWindowTitle(ToQString(text));
}

CString CDialog::GetWindowText() const
{
    return FromQString(windowTitle());
}

bool CDialog::IsItemEnabled(int id) const
{
    return IsDlgItemEnabled(id) != FALSE;
}

bool CDialog::IsItemVisible(int id) const
{
    QWidget* w = GetDlgItem(id);
    // isHidden reports the control's own state, while isVisible would be false for every control
    // until the dialog itself is shown.
    return w && !w->isHidden();
}

// Acts as the user would: disabled or hidden buttons refuse with false. The handler runs inside
// click(), so the dialog may already have ended when this returns.
bool CDialog::ClickItem(int id)
{
    auto* button = GetDlgItemAs<QAbstractButton>(id);
    if (!button || !button->isEnabled() || button->isHidden())
        return false;
    button->click();
    return true;
}

// Replaces the whole content as if typed, so EN_CHANGE and the upper-case rule apply, unlike a
// mere change of state. True means the control accepts input, not that a validator kept the text.
bool CDialog::TypeItemText(int id, const CString& text)
{
    QWidget* w = GetDlgItem(id);
    if (!w || !w->isEnabled() || w->isHidden())
        return false;
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        if (edit->isReadOnly())
            return false;
        edit->selectAll();
        edit->insert(ToQString(text));  // as typed: the validator and textEdited apply
        return true;
    }
    if (auto* edit = qobject_cast<QPlainTextEdit*>(w)) {
        if (edit->isReadOnly())
            return false;
        edit->setPlainText(FromCrLf(ToQString(text)));
        return true;
    }
    if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->lineEdit()) {
        combo->lineEdit()->selectAll();
        combo->lineEdit()->insert(ToQString(text));
        return true;
    }
    return false;
}

bool CDialog::ChooseItem(int id, int index)
{
    QWidget* w = GetDlgItem(id);
    if (!w || !w->isEnabled() || w->isHidden())
        return false;
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        if (index < 0 || index >= combo->count())
            return false;
        // setCurrentIndex alone sends nothing to the dialog, so activated is emitted by hand to
        // produce CBN_SELCHANGE and CBN_SELENDOK.
        combo->setCurrentIndex(index);
        emit combo->activated(index);
        return true;
    }
    if (auto* list = qobject_cast<QListWidget*>(w)) {
        if (index < 0 || index >= list->count())
            return false;
        // The quiet count is deliberately not raised here: the selection change has to reach the
        // LBN_SELCHANGE handler. Choosing the row that is already the whole selection changes
        // nothing and sends nothing.
        list->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
        return true;
    }
    return false;
}

}  // namespace platform::qt
