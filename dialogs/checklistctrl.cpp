/*
 * Keeps each row's tick in two places, the box of its column 0 cell and the vector m_checked with
 * the count m_nTicked, and changes them together. A user's click arrives through Qt's itemChanged
 * in OnItemChanged, a program's change through SetItemChecked; both store the tick and then, once
 * SetupHeader has run, call OnCheckChanged, which leads to the header box and the owner. While the
 * list edits its own cells m_quiet is above 0, so that itemChanged does not take those edits for
 * clicks. Colours are kept nowhere here: the delegate asks for them at paint time.
 */
#include "dialogs/checklistctrl.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>

#include <algorithm>

#include "platform/qt/qtconvert.h"

namespace {

QColor ToQColor(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Asks the owner for each row's colours as the row is drawn.
class RowColourDelegate : public QStyledItemDelegate {
public:
    // The list is also the delegate's parent and so deletes it; setItemDelegate alone would not
    // take ownership.
    explicit RowColourDelegate(CCheckListCtrl* list) : QStyledItemDelegate(list), m_list(list) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        COLORREF textColor = RGB(0, 0, 0), backColor = RGB(255, 255, 255);
        if (!m_list->GetCellColors(index.row(), index.column(), textColor, backColor))
            return;
        option->backgroundBrush = ToQColor(backColor);
        const QColor text = ToQColor(textColor);
        option->palette.setColor(QPalette::Text, text);
        option->palette.setColor(QPalette::HighlightedText, text);
    }

private:
    CCheckListCtrl* m_list;
};

}  // namespace

CCheckHeadCtrl::CCheckHeadCtrl(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(this, &QHeaderView::sectionClicked, this, [this](int section) {
        if (section == 0 && m_shown && OnCheckClicked)
            OnCheckClicked();
        else if (section == 1 && OnColumn1Clicked)
            OnColumn1Clicked();
    });
}

void CCheckHeadCtrl::SetCheckBoxShown(bool shown)
{
    m_shown = shown;
    viewport()->update();
}

void CCheckHeadCtrl::SetChecked(bool checked)
{
    if (m_checked == checked)
        return;
    m_checked = checked;
    viewport()->update();
}

QRect CCheckHeadCtrl::CheckBoxRectIn(const QRect& section) const
{
    const int size = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this);
    // For a section 24 pixels high and a 16 pixel box the centre is (0 + 23) / 2 = 11, so the box
    // starts at 11 - 8 = 3 and covers pixel rows 3 to 18.
    return QRect(section.left() + 4, section.center().y() - size / 2, size, size);
}

QRect CCheckHeadCtrl::CheckBoxRect() const
{
    return CheckBoxRectIn(QRect(sectionViewportPosition(0), 0, sectionSize(0), height()));
}

void CCheckHeadCtrl::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    if (logicalIndex != 0 || !m_shown)
        return;
    QStyleOptionButton box;
    box.initFrom(this);
    box.rect = CheckBoxRectIn(rect);
    box.state = QStyle::State_Enabled | (m_checked ? QStyle::State_On : QStyle::State_Off);
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, this);
}

CCheckListCtrl::CCheckListCtrl(int id, QWidget* parent) : QTableWidget(parent), m_id(id), m_head(new CCheckHeadCtrl(this))
{
    setHorizontalHeader(m_head);
    m_head->setSectionResizeMode(QHeaderView::Interactive);
    m_head->setStretchLastSection(false);
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    // The report view's extended styles: grid lines, check boxes, full-row select.
    setShowGrid(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setItemDelegate(new RowColourDelegate(this));
    connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) { OnItemChanged(item); });
    connect(this, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) { OnDblClk(row, column); });
    m_head->OnCheckClicked = [this] { ToggleAllItems(); };
}

int CCheckListCtrl::InsertColumn(int column, const CString& heading, int width)
{
    // With three columns, -1 becomes 0 and 10 becomes 3; the returned index can therefore differ
    // from the one passed in.
    column = std::clamp(column, 0, columnCount());
    insertColumn(column);
    auto* header = new QTableWidgetItem(platform::qt::ToQString(heading));
    header->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setHorizontalHeaderItem(column, header);
    setColumnWidth(column, width);
    return column;
}

BOOL CCheckListCtrl::SetupHeader()
{
    if (!m_bHeaderReady) {
        m_head->SetCheckBoxShown(true);
        // Set before ShowHeaderState, which does nothing while the flag is false; rows ticked
        // earlier then show in the header at once.
        m_bHeaderReady = true;
        ShowHeaderState();
    }
    return TRUE;
}

bool CCheckListCtrl::GetCellColors(int row, int, COLORREF& text, COLORREF& back)
{
    if (!m_owner)
        return false;
    text = m_owner->GetListRowTextColor(m_id, row);
    back = m_owner->GetListRowBackColor(m_id, row);
    return true;
}

void CCheckListCtrl::OnDblClk(int row, int)
{
    if (m_owner && row >= 0)
        m_owner->OnListRowDoubleClicked(m_id, row);
}

int CCheckListCtrl::InsertItem(int row, const CString& text)
{
    row = std::clamp(row, 0, rowCount());
    // setItem runs before m_checked has its new entry, so an itemChanged let through here would
    // compare the new cell with another row's tick.
    ++m_quiet;
    insertRow(row);
    auto* item = new QTableWidgetItem(platform::qt::ToQString(text));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    setItem(row, 0, item);
    // Inserted at the same index so that the ticks below move down with their rows: {true, true}
    // with a new row 1 becomes {true, false, true}.
    m_checked.insert(m_checked.begin() + row, false);
    --m_quiet;
    ShowHeaderState();
    return row;
}

void CCheckListCtrl::SetItemText(int row, int column, const CString& text)
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return;
    ++m_quiet;
    if (QTableWidgetItem* existing = item(row, column)) {
        existing->setText(platform::qt::ToQString(text));
    } else {
        auto* cell = new QTableWidgetItem(platform::qt::ToQString(text));
        cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        setItem(row, column, cell);
    }
    --m_quiet;
}

CString CCheckListCtrl::GetItemText(int row, int column) const
{
    const QTableWidgetItem* cell = item(row, column);
    return cell ? platform::qt::FromQString(cell->text()) : CString();
}

void CCheckListCtrl::DeleteAllItems()
{
    ++m_quiet;
    setRowCount(0);
    m_checked.clear();
    m_nTicked = 0;
    --m_quiet;
    ShowHeaderState();
}

void CCheckListCtrl::SetItemChecked(int row, bool ticked)
{
    if (!item(row, 0))
        return;
    const bool was = m_checked[static_cast<size_t>(row)];
    SetCheckQuietly(row, ticked);
    if (was != ticked && m_bHeaderReady)
        OnCheckChanged(row);
}

void CCheckListCtrl::SetCheckQuietly(int row, bool ticked)
{
    QTableWidgetItem* cell = item(row, 0);
    if (!cell)
        return;
    // Without this, setCheckState would reach OnItemChanged, which would store and report the
    // change, and SetItemChecked would then report it a second time.
    ++m_quiet;
    cell->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    --m_quiet;
    StoreCheck(row, ticked);
}

void CCheckListCtrl::StoreCheck(int row, bool ticked)
{
    // Indexing a vector<bool> yields a proxy, so the assignment below writes into m_checked;
    // declared as bool, slot would be a mere copy and the vector would stay unchanged.
    auto slot = m_checked[static_cast<size_t>(row)];
    if (slot == ticked)
        return;
    slot = ticked;
    m_nTicked += ticked ? 1 : -1;
}

bool CCheckListCtrl::AllChecked() const
{
    // An empty list counts as not all ticked, though 0 equals 0, so the header box is clear when
    // there are no rows.
    return !m_checked.empty() && m_nTicked == m_checked.size();
}

bool CCheckListCtrl::GetItemChecked(int row) const
{
    const QTableWidgetItem* cell = item(row, 0);
    return cell && cell->checkState() == Qt::Checked;
}

void CCheckListCtrl::EnsureVisible(int row)
{
    if (QTableWidgetItem* cell = item(row, 0))
        scrollToItem(cell);
}

void CCheckListCtrl::SetSelectionMark(int row)
{
    if (row >= 0 && row < rowCount())
        selectionModel()->setCurrentIndex(model()->index(row, 0), QItemSelectionModel::NoUpdate);
}

int CCheckListCtrl::GetSelectionMark() const
{
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

void CCheckListCtrl::Invalidate()
{
    viewport()->update();
}

void CCheckListCtrl::ToggleAllItems()
{
    if (rowCount() == 0)
        return;
    // With three rows and only row 1 ticked the header box is clear, so all are to be ticked: row
    // 0 is reported as (0, 1), row 1 is unchanged, and row 2 completes the set and is reported as
    // (-2, 1).
    const bool tick = !m_head->IsChecked();
    for (int r = 0; r < rowCount(); ++r)
        SetItemChecked(r, tick);
    // Rows whose change was refused keep their box; the header shows what stayed.
    ShowHeaderState();
}

void CCheckListCtrl::OnItemChanged(QTableWidgetItem* cell)
{
    if (m_quiet > 0 || cell->column() != 0)
        return;
    const int row = cell->row();
    const bool ticked = cell->checkState() == Qt::Checked;
    // itemChanged also comes for a new text of the cell; an equal tick means the box itself did
    // not change.
    if (row < 0 || row >= static_cast<int>(m_checked.size()) || m_checked[static_cast<size_t>(row)] == ticked)
        return;
    StoreCheck(row, ticked);
    if (m_bHeaderReady)
        OnCheckChanged(row);
}

// A derived list can override this to refuse a change, putting the box back with SetCheckQuietly,
// or to act before the owner hears.
void CCheckListCtrl::OnCheckChanged(int row)
{
    ReportChange(row);
}

void CCheckListCtrl::ReportChange(int row)
{
    ShowHeaderState();
    if (!m_owner)
        return;
    // Both tests see the new state, as the tick is stored before this runs. A list of one row
    // therefore always reports row -2, with 1 or 0.
    const bool all = m_nTicked == m_checked.size();
    const bool none = m_nTicked == 0;
    if (all)
        m_owner->OnListItemChecked(m_id, -2, 1);
    else if (none)
        m_owner->OnListItemChecked(m_id, -2, 0);
    else
        m_owner->OnListItemChecked(m_id, row, m_checked[static_cast<size_t>(row)] ? 1 : 0);
}

void CCheckListCtrl::ShowHeaderState()
{
    if (m_bHeaderReady)
        m_head->SetChecked(AllChecked());
}
