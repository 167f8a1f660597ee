// The catalogue in tree controls and combo boxes.
#include <algorithm>

#include "common/devicemodels.h"
#include "device/devicetreesink.h"
#include "library/cslibrarymanager.h"
#include "library/librarytree.h"

namespace {

// A filter equal to this text selects every brand; other text is compared with the brand names.
const CString kAllBrands = u"All Brands";
const CString kAllTypes = u"All Types";

// Keeps the index inside DeviceModelTable: a negative code, or one of DEVICE_MODEL_COUNT and
// above, uses row 0.
int RowOf(int code) { return code >= 0 && code < DEVICE_MODEL_COUNT ? code : 0; }

// Items carry the object's serial, not its address, so an item left behind by a deleted object
// cannot lead to freed memory. The last field is 0 because it is for keys only.
LibraryItemData DataOf(const CSLibraryBrand* b) { return {LibraryItemData::Brand, b->Serial(), 0}; }
LibraryItemData DataOf(const CSLibraryType* t) { return {LibraryItemData::Type, t->Serial(), 0}; }
LibraryItemData DataOf(const CSLibrary* r) { return {LibraryItemData::Record, r->Serial(), 0}; }

// A device type's item in a single-brand or single-type tree.
HTREEITEM InsertTypeItem(CLibraryTree& tree, const CSLibraryType* t, HTREEITEM parent)
{
    // Code 0 has no model of its own, so the type's own name is shown with the plain picture.
    // Other codes show the table's model name, which can differ from t->name.
    if (t->code == 0)
        return tree.InsertItem(t->name, LIBRARY_IMAGE_PLAIN, LIBRARY_IMAGE_PLAIN, parent);
    const DeviceModelRow& row = DeviceModelTable[RowOf(t->code)];
    return tree.InsertItem(row.modelName, row.icon, row.selectedIcon, parent);
}

}  // namespace

// Builds the tree with brands above types or types above brands, records at the bottom. With a
// null parent it makes a catalogue item and expands it; otherwise it fills below `parent` and
// leaves that item's expansion alone. The result is the last brand or type item directly under the
// root, or the root itself when there is none.
HTREEITEM CSLibraryManager::FillTree(CLibraryTree& tree, HTREEITEM parent, bool byBrand, bool recordOnly)
{
    CString rootText = libraryName;
    // "tv.js" becomes "tv"; any other name loses four characters, so "room.lib" becomes "room".
    // The max keeps a name shorter than four from giving a negative length and yields empty text.
    if (rootText.Right(3) == u".js")
        rootText = rootText.Left(rootText.GetLength() - 3);
    else
        rootText = rootText.Left(std::max(rootText.GetLength() - 4, 0));
    const bool atRoot = parent == nullptr;
    if (atRoot)
        rootItem = tree.InsertItem(rootText, LIBRARY_IMAGE_CATALOGUE, LIBRARY_IMAGE_CATALOGUE, nullptr);
    else
        rootItem = parent;
    if (!rootItem)
        return nullptr;
    HTREEITEM last = nullptr;
    auto fillRecords = [&](CSLibraryEntry* e, HTREEITEM under) {
        for (CSLibrary* r : e->records)
            if (r)
                r->FillTree(tree, under, true, recordOnly, false, false);
    };
    if (byBrand) {
        for (CSLibraryBrand* b : brands) {
            HTREEITEM bi = tree.InsertItem(b->name, LIBRARY_IMAGE_BRAND, LIBRARY_IMAGE_BRAND, rootItem);
            if (bi)
                tree.SetItemData(bi, DataOf(b));
            b->treeItem = bi;
            last = bi;
            for (size_t i = 0; i < b->types.size(); ++i) {
                CSLibraryType* t = b->types[i];
                HTREEITEM ti = tree.InsertItem(t->name, LIBRARY_IMAGE_TYPE, LIBRARY_IMAGE_TYPE, bi);
                if (ti)
                    tree.SetItemData(ti, DataOf(t));
                // A type filed under two brands gets two items here. Its own handle keeps the
                // later one, while each brand's entry keeps the item for its own pairing.
                t->treeItem = ti;
                b->entries[i]->treeItem = ti;
                fillRecords(b->entries[i], ti);
                tree.Expand(ti, t->expand);
            }
            tree.Expand(bi, b->expand);
        }
    } else {
        for (CSLibraryType* t : types) {
            HTREEITEM ti = tree.InsertItem(t->name, LIBRARY_IMAGE_TYPE, LIBRARY_IMAGE_TYPE, rootItem);
            if (ti)
                tree.SetItemData(ti, DataOf(t));
            t->treeItem = ti;
            last = ti;
            for (size_t j = 0; j < t->brands.size(); ++j) {
                CSLibraryBrand* b = t->brands[j];
                HTREEITEM bi = tree.InsertItem(b->name, LIBRARY_IMAGE_BRAND, LIBRARY_IMAGE_BRAND, ti);
                if (bi)
                    tree.SetItemData(bi, DataOf(b));
                b->treeItem = bi;
                // The same holds the other way round: the entry has this pairing's item, and the
                // brand's handle is replaced each time it appears under a further type.
                t->entries[j]->treeItem = bi;
                fillRecords(t->entries[j], bi);
                tree.Expand(bi, b->expand);
            }
            tree.Expand(ti, t->expand);
        }
    }
    if (atRoot)
        tree.Expand(rootItem, true);
    return last ? last : rootItem;
}

HTREEITEM CSLibraryManager::FillBrandTree(CLibraryTree& tree, HTREEITEM parent, const CString& brandName)
{
    const int bi = FindBrandIndex(brandName);
    // Reset before the look-up result is tested, so an unknown brand leaves no handle from an
    // earlier fill.
    rootItem = nullptr;
    if (bi < 0)
        return nullptr;
    CSLibraryBrand* b = brands[static_cast<size_t>(bi)];
    HTREEITEM item = tree.InsertItem(b->name, LIBRARY_IMAGE_PLAIN, LIBRARY_IMAGE_PLAIN, parent);
    for (size_t i = 0; i < b->types.size(); ++i) {
        HTREEITEM ti = InsertTypeItem(tree, b->types[i], item);
        for (CSLibrary* r : b->entries[i]->records)
            if (r)
                r->FillTree(tree, ti, false, false, false, false);
    }
    rootItem = item;
    tree.Expand(item, true);
    return item;
}

// Each type with this name gets an item of its own under `parent`, with its brands and records
// below. The last one becomes rootItem and the result; both are null when no name matches, and
// Expand ignores a null item.
HTREEITEM CSLibraryManager::FillTypeTree(CLibraryTree& tree, HTREEITEM parent, const CString& typeName)
{
    HTREEITEM last = nullptr;
    for (CSLibraryType* t : types) {
        if (t->name != typeName)
            continue;
        HTREEITEM ti = InsertTypeItem(tree, t, parent);
        for (size_t j = 0; j < t->brands.size(); ++j) {
            HTREEITEM bi = tree.InsertItem(t->brands[j]->name, LIBRARY_IMAGE_PLAIN, LIBRARY_IMAGE_PLAIN, ti);
            for (CSLibrary* r : t->entries[j]->records)
                if (r)
                    r->FillTree(tree, bi, false, false, false, false);
        }
        last = ti;
    }
    rootItem = last;
    tree.Expand(last, true);
    return last;
}

// Shows each record that matches, not just the first; an empty libraryFile accepts the model from
// any library file.
HTREEITEM CSLibraryManager::ShowLibrary(CLibraryTree& tree, HTREEITEM parent, const CString& model,
                                        const CString& libraryFile)
{
    for (CSLibrary* r : records)
        if (r->model == model && (libraryFile.IsEmpty() || r->libraryFile == libraryFile))
            r->FillTree(tree, parent, true, false, true, true);
    return nullptr;
}

// Inserts a top-level item in order while leaving the first `keep` items where they are. The items
// after them must already be in TreeTextBefore order, since the scan stops at the first one that
// `text` goes before. With keep 1 and items "All", "Fan", "Lamp", the text "Heater" starts at 1,
// passes "Fan" and is inserted at 2. Equal texts go after the existing ones.
HTREEITEM CSLibraryManager::InsertSortedItem(CLibraryTree& tree, const CString& text, int keep, int image)
{
    const int count = tree.ChildCount(nullptr);
    // Without the clamp, keep 1 on an empty tree would start past its end.
    int at = std::clamp(keep, 0, count);
    while (at < count && !TreeTextBefore(text, tree.ItemText(tree.ChildAt(nullptr, at))))
        ++at;
    return tree.InsertItemAt(text, image, image, nullptr, at);
}

// Lists the brands that have the chosen type, or all brands for "All Types". The first top-level
// item keeps its place, and each listed brand's handle now refers to this tree.
void CSLibraryManager::FillTypeFilterTree(CLibraryTree& tree, const CString& typeFilter)
{
    auto add = [&](CSLibraryBrand* b) {
        HTREEITEM item = InsertSortedItem(tree, b->name, 1, LIBRARY_IMAGE_PLAIN);
        if (item)
            tree.SetItemData(item, DataOf(b));
        b->treeItem = item;
    };
    if (typeFilter == kAllTypes) {
        for (CSLibraryBrand* b : brands)
            add(b);
        return;
    }
    for (CSLibraryType* t : types)
        if (t->name == typeFilter)
            for (CSLibraryBrand* b : t->brands)
                add(b);
}

// The mirror of FillTypeFilterTree: a brand is chosen and its device types are listed.
void CSLibraryManager::FillBrandFilterTree(CLibraryTree& tree, const CString& brandFilter)
{
    auto add = [&](CSLibraryType* t) {
        HTREEITEM item = InsertSortedItem(tree, t->name, 1, LIBRARY_IMAGE_PLAIN);
        if (item)
            tree.SetItemData(item, DataOf(t));
        t->treeItem = item;
    };
    if (brandFilter == kAllBrands) {
        for (CSLibraryType* t : types)
            add(t);
        return;
    }
    for (CSLibraryBrand* b : brands)
        if (b->name == brandFilter)
            for (CSLibraryType* t : b->types)
                add(t);
}

void CSLibraryManager::FillTypeFilter(CLibraryComboBox& combo, const CString& typeFilter) const
{
    if (typeFilter == kAllTypes) {
        for (const CSLibraryBrand* b : brands)
            combo.AddString(b->name);
        return;
    }
    for (const CSLibraryType* t : types)
        if (t->name == typeFilter)
            for (const CSLibraryBrand* b : t->brands)
                combo.AddString(b->name);
}

void CSLibraryManager::FillBrandFilter(CLibraryComboBox& combo, const CString& brandFilter) const
{
    if (brandFilter == kAllBrands) {
        for (const CSLibraryType* t : types)
            combo.AddString(t->name);
        return;
    }
    for (const CSLibraryBrand* b : brands)
        if (b->name == brandFilter)
            for (const CSLibraryType* t : b->types)
                combo.AddString(t->name);
}

// With both filters open the result is one group, the whole record list in catalogue order.
// Otherwise there is one group per matching brand and type pairing, possibly empty. A brand filter
// goes through the brand's entries; a type filter alone goes through the type's entries. Each
// record is thus taken from one side of the filing, not from both.
std::vector<std::vector<CSLibrary*>> CSLibraryManager::ChooseRecords(const CString& brandFilter,
                                                                     const CString& typeFilter) const
{
    std::vector<std::vector<CSLibrary*>> groups;
    auto addEntry = [&](const CSLibraryEntry* e) {
        groups.emplace_back();
        for (CSLibrary* r : e->records)
            if (r)
                groups.back().push_back(r);
    };
    const bool allBrands = brandFilter == kAllBrands;
    const bool allTypes = typeFilter == kAllTypes;
    if (allBrands && allTypes) {
        groups.push_back(records);
    } else if (allBrands) {
        for (const CSLibraryType* t : types)
            if (t->name == typeFilter)
                for (const CSLibraryEntry* e : t->entries)
                    addEntry(e);
    } else {
        for (const CSLibraryBrand* b : brands) {
            if (b->name != brandFilter)
                continue;
            for (size_t i = 0; i < b->types.size(); ++i)
                if (allTypes || b->types[i]->name == typeFilter)
                    addEntry(b->entries[i]);
        }
    }
    return groups;
}

// Items are sorted by model across all groups, so the returned item, that of the first group's
// first record, need not be the top one. The result is null when there are no groups or the first
// group is empty.
HTREEITEM CSLibraryManager::FillFilteredTree(CLibraryTree& tree, HTREEITEM parent, const CString& brandFilter,
                                             const CString& typeFilter)
{
    HTREEITEM first = nullptr;
    bool firstGroup = true;
    for (const auto& group : ChooseRecords(brandFilter, typeFilter)) {
        for (size_t k = 0; k < group.size(); ++k) {
            CSLibrary* r = group[k];
            // A record without a type is drawn with the pictures of row 0.
            const DeviceModelRow& row = DeviceModelTable[RowOf(r->type ? r->type->code : 0)];
            HTREEITEM item = tree.InsertItemSorted(r->model, row.icon, row.selectedIcon, parent);
            if (item)
                tree.SetItemData(item, DataOf(r));
            r->treeItem = item;
            if (firstGroup && k == 0)
                first = item;
        }
        firstGroup = false;
    }
    return first;
}

void CSLibraryManager::FillFilteredList(CLibraryComboBox& combo, const CString& brandFilter,
                                        const CString& typeFilter) const
{
    for (const auto& group : ChooseRecords(brandFilter, typeFilter))
        for (const CSLibrary* r : group) {
            // The data goes to the index AddString reports, not to a running count, because a
            // sorting combo box may place the text elsewhere. A negative index means nothing was
            // added.
            const int at = combo.AddString(r->model);
            if (at >= 0)
                combo.SetItemData(at, DataOf(r));
        }
}

void CSLibraryManager::FillRecordList(CLibraryComboBox& combo) const
{
    for (const CSLibrary* r : records) {
        // A record "X1" of type "TV" reads "TV->X1"; without a type it reads "->X1".
        const int at = combo.AddString((r->type ? r->type->name : CString()) + u"->" + r->model);
        if (at >= 0)
            combo.SetItemData(at, DataOf(r));
    }
}

// Brands and types hold separate entries for the same pairing, so both sides have to be walked.
void CSLibraryManager::ClearTreeItems()
{
    rootItem = nullptr;
    for (CSLibraryBrand* b : brands) {
        b->treeItem = nullptr;
        for (CSLibraryEntry* e : b->entries)
            e->treeItem = nullptr;
    }
    for (CSLibraryType* t : types) {
        t->treeItem = nullptr;
        for (CSLibraryEntry* e : t->entries)
            e->treeItem = nullptr;
    }
    for (CSLibrary* r : records)
        r->ClearTreeItems();
}

// Deleting the items makes the stored handles stale, so the two steps belong together.
void CSLibraryManager::ClearTree(CLibraryTree& tree)
{
    tree.DeleteAllItems();
    ClearTreeItems();
}
