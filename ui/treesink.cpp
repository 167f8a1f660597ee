#include "ui/treesink.h"

#include <QSet>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>

#include "platform/qt/qtconvert.h"
#include "ui/edittreectrl.h"

namespace {
constexpr int ROLE_IMAGE = TreeItemRole::Image;
constexpr int ROLE_OBJECT = TreeItemRole::Data;
constexpr int ROLE_KIND = Qt::UserRole + 2;
constexpr int ROLE_DEVICE_TYPE = Qt::UserRole + 3;  // the kind the picture follows
constexpr int ROLE_COLOR = Qt::UserRole + 4;        // COLORREF given through the sink
constexpr int ROLE_STATE_IMAGE = Qt::UserRole + 5;  // state image bits given through the sink

// The place of a row with `text` among `count` siblings kept in text order:
// before the first whose text sorts after it.
template <class SiblingText>
int SortedPlace(const CString& text, int count, SiblingText&& siblingText)
{
    // Rows mostly come in order: one look at the last sibling then does.
    if (count == 0 || !TreeTextBefore(text, siblingText(count - 1)))
        return count;
    int lo = 0, hi = count - 1;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (TreeTextBefore(text, siblingText(mid)))
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

// The values an update gives an item it keeps, set on it at the update's end
// where they differ.
struct KeptValues {
    int image = 0;
    void* object = nullptr;
    int kind = 0;
    int deviceType = -1;
    bool hasColor = false;
    COLORREF color = 0;
    UINT stateImage = 0;
};

// Marks the sink's own changes of the tree, which keep its index right.
class OwnChange {
public:
    explicit OwnChange(bool& flag) : m_flag(flag), m_was(flag) { m_flag = true; }
    ~OwnChange() { m_flag = m_was; }
    OwnChange(const OwnChange&) = delete;
    OwnChange& operator=(const OwnChange&) = delete;

private:
    bool& m_flag;
    bool m_was;
};

// The sink's items keep the sink's values (image, object, kind, device type,
// colour, state image) and the styled tree's (its style record and states)
// in fields rather than in the item's list of variants: a full build sets
// them on thousands of rows apart from the tree. They read and write through
// the item's roles as any item's do. An item in a tree also hands each change
// to the base, so that the model tells the views which role changed; the
// fields stay what is read.
class SinkItem final : public QTreeWidgetItem {
public:
    static constexpr int Type = QTreeWidgetItem::UserType + 0x5A5;
    SinkItem() : QTreeWidgetItem(Type) {}

    static SinkItem* Of(QTreeWidgetItem* item)
    {
        return item && item->type() == Type ? static_cast<SinkItem*>(item) : nullptr;
    }

    QVariant data(int column, int role) const override
    {
        const int field = FieldOf(column, role);
        if (field < 0)
            return QTreeWidgetItem::data(column, role);
        if (!(m_set & (1u << field)))
            return {};
        switch (field) {
        case F_IMAGE: return m_image;
        case F_OBJECT: return QVariant::fromValue(m_object);
        case F_KIND: return m_kind;
        case F_DEVICE_TYPE: return m_deviceType;
        case F_COLOR: return m_color;
        case F_STATE_IMAGE: return m_stateImage;
        case F_STYLE: return QVariant::fromValue(m_style);
        default: return m_state;
        }
    }

    void setData(int column, int role, const QVariant& value) override
    {
        const int field = FieldOf(column, role);
        if (column == 0 && role == Qt::DecorationRole)
            m_iconKey = value.value<QIcon>().cacheKey();
        if (field < 0) {
            QTreeWidgetItem::setData(column, role, value);
            return;
        }
        const bool inTree = treeWidget() != nullptr;
        const bool changed = inTree && data(column, role) != value;
        if (!value.isValid()) {
            m_set &= ~(1u << field);
        } else {
            switch (field) {
            case F_IMAGE: m_image = value.toInt(); break;
            case F_OBJECT: m_object = value.value<void*>(); break;
            case F_KIND: m_kind = value.toInt(); break;
            case F_DEVICE_TYPE: m_deviceType = value.toInt(); break;
            case F_COLOR: m_color = value.toUInt(); break;
            case F_STATE_IMAGE: m_stateImage = value.toUInt(); break;
            case F_STYLE: m_style = value.value<Color_Font>(); break;
            default: m_state = value.toUInt(); break;
            }
            m_set |= 1u << field;
        }
        if (!inTree)
            return;
        // The base's copy may be an older one that equals the new value.
        if (changed && QTreeWidgetItem::data(column, role) == value)
            emitDataChanged();
        else
            QTreeWidgetItem::setData(column, role, value);
    }

    // The same without variants while the item is apart from a tree.
    void SetImage(int image) { Put(F_IMAGE, ROLE_IMAGE, m_image, image); }
    void SetObject(void* object, int kind, int deviceType)
    {
        Put(F_OBJECT, ROLE_OBJECT, m_object, object);
        Put(F_KIND, ROLE_KIND, m_kind, kind);
        Put(F_DEVICE_TYPE, ROLE_DEVICE_TYPE, m_deviceType, deviceType);
    }
    void SetColor(unsigned color) { Put(F_COLOR, ROLE_COLOR, m_color, color); }
    void SetStateImage(unsigned bits) { Put(F_STATE_IMAGE, ROLE_STATE_IMAGE, m_stateImage, bits); }

    // The values as the roles read them.
    int Image() const { return Has(F_IMAGE) ? m_image : 0; }
    void* Object() const { return Has(F_OBJECT) ? m_object : nullptr; }
    int Kind() const { return Has(F_KIND) ? m_kind : 0; }
    int DeviceType() const { return Has(F_DEVICE_TYPE) ? m_deviceType : -1; }
    bool HasColor() const { return Has(F_COLOR); }
    bool ShowsColor(unsigned color) const { return Has(F_COLOR) && m_color == color; }
    bool StyleShowsColor(unsigned color) const { return Has(F_STYLE) && m_style.color == color; }
    unsigned StateImage() const { return Has(F_STATE_IMAGE) ? m_stateImage : 0; }
    unsigned StyledState() const { return Has(F_STATE) ? m_state : 0; }
    qint64 IconKey() const { return m_iconKey; }

    // Set while an update of that sink keeps the item.
    const void* keptBy = nullptr;
    KeptValues kept;

private:
    bool Has(int field) const { return (m_set & (1u << field)) != 0; }
    enum Field { F_IMAGE, F_OBJECT, F_KIND, F_DEVICE_TYPE, F_COLOR, F_STATE_IMAGE, F_STYLE, F_STATE };
    static int FieldOf(int column, int role)
    {
        if (column != 0)
            return -1;
        switch (role) {
        case ROLE_IMAGE: return F_IMAGE;
        case ROLE_OBJECT: return F_OBJECT;
        case ROLE_KIND: return F_KIND;
        case ROLE_DEVICE_TYPE: return F_DEVICE_TYPE;
        case ROLE_COLOR: return F_COLOR;
        case ROLE_STATE_IMAGE: return F_STATE_IMAGE;
        case TreeItemRole::Style: return F_STYLE;
        case TreeItemRole::State: return F_STATE;
        default: return -1;
        }
    }
    template <class T>
    void Put(Field field, int role, T& member, T value)
    {
        if ((m_set & (1u << field)) && member == value)
            return;
        if (treeWidget()) {
            setData(0, role, QVariant::fromValue(value));
            return;
        }
        member = value;
        m_set |= 1u << field;
    }

    unsigned m_set = 0;
    int m_image = 0;
    void* m_object = nullptr;
    int m_kind = 0;
    int m_deviceType = -1;
    unsigned m_color = 0;
    unsigned m_stateImage = 0;
    unsigned m_state = 0;
    Color_Font m_style;
    qint64 m_iconKey = 0;
};

// The values an update of `sink` keeps for the item; null when it keeps none.
KeptValues* KeptFor(const void* sink, bool update, QTreeWidgetItem* item)
{
    SinkItem* own = update ? SinkItem::Of(item) : nullptr;
    return own && own->keptBy == sink ? &own->kept : nullptr;
}
}  // namespace

CQtTreeSink::CQtTreeSink(QTreeWidget* tree, ShellIcons::TreeImages images) : m_tree(tree), m_images(images)
{
    if (!tree)
        return;
    // Whatever else changes the tree makes the index unsafe: it is built again.
    QAbstractItemModel* model = tree->model();
    auto stale = [this] {
        if (!m_ownChange) {
            m_index.clear();
            m_indexed = false;
        }
    };
    // A styled tree's own states and styles (drop highlight, bold, colours) change no row.
    auto changed = [stale](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
        const bool styleOnly = !roles.isEmpty() && std::all_of(roles.begin(), roles.end(), [](int role) {
            return role == TreeItemRole::State || role == TreeItemRole::Style;
        });
        if (!styleOnly)
            stale();
    };
    m_connections = {
        QObject::connect(model, &QAbstractItemModel::rowsInserted, tree, stale),
        QObject::connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, tree, stale),
        QObject::connect(model, &QAbstractItemModel::rowsAboutToBeMoved, tree, stale),
        QObject::connect(model, &QAbstractItemModel::modelAboutToBeReset, tree, stale),
        QObject::connect(model, &QAbstractItemModel::layoutAboutToBeChanged, tree, stale),
        QObject::connect(model, &QAbstractItemModel::dataChanged, tree, changed),
    };
}

CQtTreeSink::~CQtTreeSink()
{
    for (const QMetaObject::Connection& c : m_connections)
        QObject::disconnect(c);
}

HTREEITEM CQtTreeSink::InsertItem(const CString& text, int image, HTREEITEM parent)
{
    return Insert(text, image, parent, false);
}

HTREEITEM CQtTreeSink::InsertItemSorted(const CString& text, int image, HTREEITEM parent)
{
    return Insert(text, image, parent, true);
}

HTREEITEM CQtTreeSink::Insert(const CString& text, int image, HTREEITEM parent, bool sorted)
{
    if (!m_tree)
        return nullptr;
    OwnChange own(m_ownChange);
    auto place = [&](int count, auto&& siblingText) { return SortedPlace(text, count, siblingText); };
    // An update keeps the rows under the items it keeps; an item it made is
    // apart from the tree, and its rows are put under it as a batch's are.
    if (m_update && (!parent || Item(parent)->treeWidget()))
        return InsertUpdated(text, image, Item(parent), sorted);
    auto* item = new SinkItem();
    if (parent) {
        QTreeWidgetItem* p = Item(parent);
        // A batch keeps the text of the row it last put in order: rows mostly
        // come in order, and then that row is the one compared with.
        const bool batch = m_batch || m_update;
        auto siblingText = [&](int k) {
            QTreeWidgetItem* sibling = p->child(k);
            return batch && sibling == m_lastSorted.item ? m_lastSorted.text
                                                         : platform::qt::FromQString(sibling->text(0));
        };
        const int at = sorted ? place(p->childCount(), siblingText) : p->childCount();
        p->insertChild(at, item);
        if (sorted && batch)
            m_lastSorted = {item, text};
    } else if (m_batch) {
        // Joins the tree at EndBatch.
        const int at = sorted ? place(static_cast<int>(m_batchItems.size()),
                                      [&](int k) { return platform::qt::FromQString(m_batchItems[k]->text(0)); })
                              : static_cast<int>(m_batchItems.size());
        m_batchItems.insert(at, item);
    } else {
        const int at = sorted ? place(m_tree->topLevelItemCount(),
                                      [&](int k) { return platform::qt::FromQString(m_tree->topLevelItem(k)->text(0)); })
                              : m_tree->topLevelItemCount();
        m_tree->insertTopLevelItem(at, item);
    }
    item->setText(0, platform::qt::ToQString(text));
    item->SetImage(image);
    item->setIcon(0, Icon(image, -1));
    return item;
}

void CQtTreeSink::SetItemColor(HTREEITEM item, COLORREF color)
{
    if (!item)
        return;
    if (KeptValues* kept = KeptFor(this, m_update, Item(item))) {
        kept->hasColor = true;
        kept->color = color;
        return;
    }
    OwnChange own(m_ownChange);
    if (SinkItem* sinkItem = SinkItem::Of(Item(item)))
        sinkItem->SetColor(static_cast<unsigned>(color));
    else
        Item(item)->setData(0, ROLE_COLOR, static_cast<unsigned>(color));
    if (auto* styled = qobject_cast<CEditTreeCtrl*>(m_tree.data()))
        styled->SetItemColor(item, color);
    else
        Item(item)->setForeground(0, QColor(GetRValue(color), GetGValue(color), GetBValue(color)));
}

void CQtTreeSink::SetItemData(HTREEITEM item, const DeviceTreeItemData& data)
{
    if (!item)
        return;
    OwnChange own(m_ownChange);
    QTreeWidgetItem* i = Item(item);
    if (KeptValues* kept = KeptFor(this, m_update, i)) {
        kept->object = data.pointer;
        kept->kind = static_cast<int>(data.kind);
        kept->deviceType = TreeRowDeviceType(data);
        Index(data.pointer, i);
        return;
    }
    SetObject(i, data.pointer, data.kind, TreeRowDeviceType(data));
    // A device's own kind picks its picture where the image means "a device".
    if (data.kind == DeviceTreeItemData::Device && data.pointer)
        SetPicture(i);
    Index(data.pointer, i);
}

void CQtTreeSink::SetItemState(HTREEITEM item, UINT state, UINT mask)
{
    if (!item)
        return;
    OwnChange own(m_ownChange);
    if (KeptValues* kept = KeptFor(this, m_update, Item(item)); kept && (mask & TREE_STATE_IMAGE_MASK)) {
        kept->stateImage = ((kept->stateImage & ~mask) | (state & mask)) & TREE_STATE_IMAGE_MASK;
        mask &= ~TREE_STATE_IMAGE_MASK;
        if (!mask)
            return;
    }
    if (mask & TREE_STATE_IMAGE_MASK) {
        const UINT was = Item(item)->data(0, ROLE_STATE_IMAGE).toUInt();
        const UINT bits = ((was & ~mask) | (state & mask & TREE_STATE_IMAGE_MASK)) & TREE_STATE_IMAGE_MASK;
        if (SinkItem* sinkItem = SinkItem::Of(Item(item)))
            sinkItem->SetStateImage(bits);
        else
            Item(item)->setData(0, ROLE_STATE_IMAGE, bits);
    }
    // A styled tree keeps the states (its drags read the lock bit); a plain tree has none.
    if (auto* styled = qobject_cast<CEditTreeCtrl*>(m_tree.data()))
        styled->SetItemState(item, state, mask);
}

void CQtTreeSink::Expand(HTREEITEM item, bool expand)
{
    if (!item)
        return;
    if (m_update)
        m_updateExpand.insert(Item(item), expand);  // set once the rows are in place
    else if (m_batch && !Item(item)->treeWidget())
        m_batchExpand.push_back({Item(item), expand});  // an item apart from the tree cannot expand yet
    else
        Item(item)->setExpanded(expand);
}

void CQtTreeSink::BeginBatch()
{
    m_batch = true;
    m_lastSorted = {};
    m_batchItems.clear();
    m_batchExpand.clear();
}

void CQtTreeSink::EndBatch()
{
    if (!m_batch)
        return;
    m_batch = false;
    m_lastSorted = {};
    if (!m_tree) {
        qDeleteAll(m_batchItems);
    } else {
        OwnChange own(m_ownChange);
        m_tree->addTopLevelItems(m_batchItems);
        for (const auto& [item, expand] : m_batchExpand)
            item->setExpanded(expand);
    }
    m_batchItems.clear();
    m_batchExpand.clear();
}

void CQtTreeSink::BeginUpdate()
{
    m_update = true;
    m_lastSorted = {};
    m_updateRows.clear();
    m_rowsOf.clear();
    m_lastRows = nullptr;
    m_keptItems.clear();
    m_updateExpand.clear();
    // The objects are indexed as the rows come, first row first, as in a build.
    m_index.clear();
    m_indexed = true;
    // Looked up again, as at each build.
    m_icons.clear();
}

CQtTreeSink::UpdateRows& CQtTreeSink::RowsUnder(QTreeWidgetItem* parent)
{
    if (m_lastRows && m_lastRows->parent == parent)
        return *m_lastRows;
    UpdateRows*& rows = m_rowsOf[parent];
    if (!rows) {
        m_updateRows.push_back(std::make_unique<UpdateRows>());
        rows = m_updateRows.back().get();
        rows->parent = parent;
    }
    m_lastRows = rows;
    return *rows;
}

// The old row under the parent with this text and picture that no row took
// yet: mostly the one after the row taken last, as a build goes in order.
// Without one, the old row at that place if it has the picture (a text with
// a count, a renamed unit); the caller gives it the new text.
QTreeWidgetItem* CQtTreeSink::TakeOldRow(UpdateRows& rows, const QString& text, int image)
{
    QTreeWidgetItem* parent = rows.parent;
    const int count = parent ? parent->childCount() : m_tree->topLevelItemCount();
    auto childAt = [&](int k) { return parent ? parent->child(k) : m_tree->topLevelItem(k); };
    auto fits = [&](QTreeWidgetItem* old) {
        const SinkItem* own = SinkItem::Of(old);
        return own && own->keptBy != this && own->Image() == image && old->text(0) == text;
    };
    if (rows.next < count) {
        QTreeWidgetItem* old = childAt(rows.next);
        if (fits(old)) {
            ++rows.next;
            return old;
        }
    }
    if (!rows.indexed) {
        rows.indexed = true;
        for (int k = 0; k < count; ++k) {
            QTreeWidgetItem* old = childAt(k);
            rows.byText[old->text(0)].push_back({old, k});
        }
    }
    const auto it = rows.byText.constFind(text);
    if (it != rows.byText.constEnd())
        for (const auto& [old, k] : it.value())
            if (fits(old)) {
                rows.next = k + 1;
                return old;
            }
    if (rows.next < count) {
        QTreeWidgetItem* old = childAt(rows.next);
        const SinkItem* own = SinkItem::Of(old);
        if (own && own->keptBy != this && own->Image() == image) {
            ++rows.next;
            return old;
        }
    }
    return nullptr;
}

HTREEITEM CQtTreeSink::InsertUpdated(const CString& text, int image, QTreeWidgetItem* parent, bool sorted)
{
    UpdateRows& rows = RowsUnder(parent);
    const QString shown = platform::qt::ToQString(text);
    QTreeWidgetItem* item = TakeOldRow(rows, shown, image);
    if (item) {
        if (item->text(0) != shown)
            item->setText(0, shown);
        SinkItem* own = SinkItem::Of(item);
        own->keptBy = this;
        own->kept = KeptValues();
        own->kept.image = image;
        m_keptItems.push_back(item);
    } else {
        auto* made = new SinkItem();
        made->setText(0, shown);
        made->SetImage(image);
        made->setIcon(0, Icon(image, -1));
        item = made;
    }
    int at = static_cast<int>(rows.rows.size());
    if (sorted) {
        at = SortedPlace(text, at, [&](int k) {
            QTreeWidgetItem* sibling = rows.rows[static_cast<size_t>(k)];
            return sibling == m_lastSorted.item ? m_lastSorted.text : platform::qt::FromQString(sibling->text(0));
        });
        m_lastSorted = {item, text};
    }
    rows.rows.insert(rows.rows.begin() + at, item);
    return item;
}

bool CQtTreeSink::IsKept(const QTreeWidgetItem* item) const
{
    const SinkItem* own = SinkItem::Of(const_cast<QTreeWidgetItem*>(item));
    return own && own->keptBy == this;
}

void CQtTreeSink::GiveValues(QTreeWidgetItem* item)
{
    SinkItem* own = SinkItem::Of(item);
    const KeptValues& values = own->kept;
    if (own->Object() != values.object || own->Kind() != values.kind || own->DeviceType() != values.deviceType)
        SetObject(item, values.object, static_cast<DeviceTreeItemData::Kind>(values.kind), values.deviceType);
    const QIcon& icon = Icon(values.image, values.deviceType);
    if (own->IconKey() != icon.cacheKey())
        item->setIcon(0, icon);
    auto* styled = qobject_cast<CEditTreeCtrl*>(m_tree.data());
    if (values.hasColor) {
        const bool shown =
            styled ? own->StyleShowsColor(values.color) : item->data(0, Qt::ForegroundRole).isValid();
        if (!shown || !own->ShowsColor(values.color))
            SetItemColor(item, values.color);
    } else if (own->HasColor()) {
        // A row given no colour shows the tree's own, as a new one does.
        item->setData(0, ROLE_COLOR, QVariant());
        item->setData(0, styled ? TreeItemRole::Style : Qt::ForegroundRole, QVariant());
    }
    if (own->StateImage() != values.stateImage ||
        (styled && (own->StyledState() & TREE_STATE_IMAGE_MASK) != values.stateImage))
        SetItemState(item, values.stateImage, TREE_STATE_IMAGE_MASK);
}

// Removes `count` rows of `parent` from `first` on, with their rows: all of
// a parent's rows, or a run at the top level, in one change of the tree.
void CQtTreeSink::RemoveRows(QTreeWidgetItem* parent, int first, int count)
{
    if (!parent)
        m_tree->model()->removeRows(first, count);
    else if (first == 0 && count == parent->childCount())
        qDeleteAll(parent->takeChildren());
    else
        for (int k = first + count - 1; k >= first; --k)
            delete parent->child(k);
}

// The parent's old rows that no row took go; the new rows join at their places.
void CQtTreeSink::PlaceRows(const UpdateRows& rows)
{
    QTreeWidgetItem* parent = rows.parent;
    auto count = [&] { return parent ? parent->childCount() : m_tree->topLevelItemCount(); };
    auto childAt = [&](int k) { return parent ? parent->child(k) : m_tree->topLevelItem(k); };
    for (int k = count() - 1; k >= 0;) {
        if (IsKept(childAt(k))) {
            --k;
            continue;
        }
        int first = k;
        while (first > 0 && !IsKept(childAt(first - 1)))
            --first;
        RemoveRows(parent, first, k - first + 1);
        k = first - 1;
    }
    const int n = static_cast<int>(rows.rows.size());
    for (int i = 0; i < n;) {
        QTreeWidgetItem* want = rows.rows[static_cast<size_t>(i)];
        if (IsKept(want)) {
            // Every place before i holds its row: this one is further down.
            if (childAt(i) != want)
                MoveRow(want, parent, i);
            ++i;
            continue;
        }
        QList<QTreeWidgetItem*> made;
        int j = i;
        for (; j < n && !IsKept(rows.rows[static_cast<size_t>(j)]); ++j)
            made.append(rows.rows[static_cast<size_t>(j)]);
        if (parent)
            parent->insertChildren(i, made);
        else
            m_tree->insertTopLevelItems(i, made);
        i = j;
    }
}

void CQtTreeSink::EndUpdate()
{
    if (!m_update)
        return;
    m_update = false;
    m_lastSorted = {};
    if (!m_tree) {
        // The kept items went with the tree; the new ones apart from it go here.
        const QSet<QTreeWidgetItem*> kept(m_keptItems.begin(), m_keptItems.end());
        for (const auto& rows : m_updateRows)
            for (QTreeWidgetItem* item : rows->rows)
                if (!kept.contains(item))
                    delete item;
    } else {
        OwnChange own(m_ownChange);
        for (QTreeWidgetItem* item : m_keptItems)
            GiveValues(item);
        for (const auto& rows : m_updateRows)
            PlaceRows(*rows);
        for (QTreeWidgetItem* item : m_keptItems) {
            SinkItem::Of(item)->keptBy = nullptr;
            // A kept item under which no row was inserted has none now.
            if (!m_rowsOf.contains(item) && item->childCount() > 0)
                RemoveRows(item, 0, item->childCount());
        }
        if (!m_rowsOf.contains(nullptr))
            m_tree->clear();
        // Open as the build said, the kept items it said nothing of closed, as new ones are.
        for (auto it = m_updateExpand.cbegin(); it != m_updateExpand.cend(); ++it)
            if (it.key()->isExpanded() != it.value())
                it.key()->setExpanded(it.value());
        for (QTreeWidgetItem* item : m_keptItems)
            if (!m_updateExpand.contains(item) && item->isExpanded())
                item->setExpanded(false);
    }
    m_updateRows.clear();
    m_rowsOf.clear();
    m_lastRows = nullptr;
    m_keptItems.clear();
    m_updateExpand.clear();
}

int CQtTreeSink::ChildCount(HTREEITEM parent)
{
    if (!m_tree)
        return 0;
    return parent ? Item(parent)->childCount() : m_tree->topLevelItemCount();
}

HTREEITEM CQtTreeSink::ChildAt(HTREEITEM parent, int index)
{
    if (!m_tree || index < 0)
        return nullptr;
    return parent ? Item(parent)->child(index) : m_tree->topLevelItem(index);
}

HTREEITEM CQtTreeSink::ParentOf(HTREEITEM item) { return item ? Item(item)->parent() : nullptr; }

int CQtTreeSink::IndexOf(HTREEITEM item)
{
    if (!m_tree || !item)
        return -1;
    QTreeWidgetItem* parent = Item(item)->parent();
    return parent ? parent->indexOfChild(Item(item)) : m_tree->indexOfTopLevelItem(Item(item));
}

HTREEITEM CQtTreeSink::FindItem(const void* object)
{
    if (!m_tree || !object)
        return nullptr;
    if (!m_indexed) {
        m_index.clear();
        m_indexed = true;
        for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
            Index(ObjectOf(*it), *it);
    }
    return m_index.value(object, nullptr);
}

UnitTreeRow CQtTreeSink::RowOf(HTREEITEM item)
{
    UnitTreeRow row;
    if (!item)
        return row;
    const QTreeWidgetItem* i = Item(item);
    row.text = platform::qt::FromQString(i->text(0));
    row.image = ImageOf(i);
    row.data.pointer = ObjectOf(i);
    row.data.kind = static_cast<DeviceTreeItemData::Kind>(i->data(0, ROLE_KIND).toInt());
    const QVariant type = i->data(0, ROLE_DEVICE_TYPE);
    row.deviceType = type.isValid() ? type.toInt() : -1;
    row.color = static_cast<COLORREF>(i->data(0, ROLE_COLOR).toUInt());
    row.state = i->data(0, ROLE_STATE_IMAGE).toUInt();
    return row;
}

void CQtTreeSink::SetRow(HTREEITEM item, const UnitTreeRow& row)
{
    if (!item)
        return;
    OwnChange own(m_ownChange);
    QTreeWidgetItem* i = Item(item);
    const void* before = ObjectOf(i);
    i->setText(0, platform::qt::ToQString(row.text));
    if (SinkItem* sinkItem = SinkItem::Of(i))
        sinkItem->SetImage(row.image);
    else
        i->setData(0, ROLE_IMAGE, row.image);
    SetObject(i, row.data.pointer, row.data.kind, row.deviceType);
    SetPicture(i);
    if (RowOf(item).color != row.color)
        SetItemColor(item, row.color);
    if (RowOf(item).state != row.state)
        SetItemState(item, row.state, TREE_STATE_IMAGE_MASK);
    if (before != row.data.pointer) {
        if (m_index.value(before, nullptr) == i)
            m_indexed = false;  // another item may stand for it too
        Index(row.data.pointer, i);
    }
}

HTREEITEM CQtTreeSink::InsertRow(HTREEITEM parent, int index, const UnitTreeRow& row)
{
    if (!m_tree || index < 0 || index > ChildCount(parent))
        return nullptr;
    OwnChange own(m_ownChange);
    auto* item = new SinkItem();
    item->setText(0, platform::qt::ToQString(row.text));
    item->SetImage(row.image);
    if (row.data.kind != DeviceTreeItemData::None || row.data.pointer)
        item->SetObject(row.data.pointer, static_cast<int>(row.data.kind), row.deviceType);
    SetPicture(item);
    if (parent)
        Item(parent)->insertChild(index, item);
    else
        m_tree->insertTopLevelItem(index, item);
    SetItemColor(item, row.color);
    if (row.state)
        SetItemState(item, row.state, TREE_STATE_IMAGE_MASK);
    Index(row.data.pointer, item);
    return item;
}

void CQtTreeSink::MoveRow(HTREEITEM item, HTREEITEM parent, int index)
{
    if (!m_tree || !item)
        return;
    OwnChange own(m_ownChange);
    QTreeWidgetItem* i = Item(item);
    const bool selected = i->isSelected();
    const bool expanded = i->isExpanded();
    const bool current = m_tree->currentItem() == i;
    if (QTreeWidgetItem* from = i->parent())
        from->takeChild(from->indexOfChild(i));
    else
        m_tree->takeTopLevelItem(m_tree->indexOfTopLevelItem(i));
    if (parent)
        Item(parent)->insertChild(index, i);
    else
        m_tree->insertTopLevelItem(index, i);
    i->setExpanded(expanded);
    if (current)
        m_tree->setCurrentItem(i, 0, QItemSelectionModel::NoUpdate);
    i->setSelected(selected);
}

void CQtTreeSink::DeleteRow(HTREEITEM item)
{
    if (!m_tree || !item)
        return;
    OwnChange own(m_ownChange);
    delete Item(item);
    m_indexed = false;  // it and its children leave the index
}

void CQtTreeSink::Clear()
{
    if (!m_tree)
        return;
    OwnChange own(m_ownChange);
    m_tree->clear();
    m_index.clear();
    m_indexed = true;
    m_lastSorted = {};
    // Looked up again at each build, so that a build shows the theme's pictures of its time.
    m_icons.clear();
}

void CQtTreeSink::Index(const void* object, QTreeWidgetItem* item)
{
    if (m_indexed && object && !m_index.contains(object))
        m_index.insert(object, item);
}

void CQtTreeSink::SetPicture(QTreeWidgetItem* item)
{
    const int image = ImageOf(item);
    const QVariant type = item->data(0, ROLE_DEVICE_TYPE);
    item->setIcon(0, Icon(image, type.isValid() ? type.toInt() : -1));
}

const QIcon& CQtTreeSink::Icon(int image, int deviceType)
{
    if (deviceType < 0)
        deviceType = -1;
    const quint64 key = (static_cast<quint64>(static_cast<quint32>(image)) << 32) | static_cast<quint32>(deviceType);
    auto it = m_icons.find(key);
    if (it == m_icons.end())
        it = m_icons.insert(key, ShellIcons::TreeItemIcon(m_images, image, deviceType).icon);
    return it.value();
}

void CQtTreeSink::SetObject(QTreeWidgetItem* item, void* object, DeviceTreeItemData::Kind kind, int deviceType)
{
    if (SinkItem* own = SinkItem::Of(item)) {
        own->SetObject(object, static_cast<int>(kind), deviceType);
        return;
    }
    item->setData(0, ROLE_OBJECT, QVariant::fromValue(object));
    item->setData(0, ROLE_KIND, static_cast<int>(kind));
    item->setData(0, ROLE_DEVICE_TYPE, deviceType);
}

int CQtTreeSink::ImageOf(const QTreeWidgetItem* item) { return item ? item->data(0, ROLE_IMAGE).toInt() : -1; }

DeviceTreeItemData::Kind CQtTreeSink::KindOf(const QTreeWidgetItem* item)
{
    return item ? static_cast<DeviceTreeItemData::Kind>(item->data(0, ROLE_KIND).toInt()) : DeviceTreeItemData::None;
}

void* CQtTreeSink::ObjectOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, ROLE_OBJECT).value<void*>() : nullptr;
}
