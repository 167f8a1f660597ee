/*
 * Files records two ways at once: a brand lists device types, a device type lists brands, and each
 * pairing has an entry holding the records filed there. In both nodes the partner list and the
 * entry list run in parallel, so an index found in one is used in the other. Each side creates and
 * deletes its own entries, while the records in them are only pointed to. Callers reach an entry
 * through GetEntry, which makes it on first use.
 */
#include "library/cslibrary.h"

#include <algorithm>
#include <atomic>

#include "common/devicemodels.h"
#include "common/keynames.h"

namespace {

// Brands and device types draw from this one sequence. It is incremented before use, so the first
// node gets 1 and 0 stays free for "no object" until the counter wraps.
std::atomic<uint32_t> g_nextNodeSerial{0};

// A code outside the table is no row: it is read as "unknown".
int ValidCode(int code) { return code >= 0 && code < DEVICE_MODEL_COUNT ? code : 0; }

template <class T>
int IndexIn(const std::vector<T*>& list, const T* item)
{
    auto it = std::find(list.begin(), list.end(), item);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

}  // namespace

// ---- entry ----

int CSLibraryEntry::AddLibrary(CSLibrary* record)
{
    records.push_back(record);
    return static_cast<int>(records.size()) - 1;
}

CSLibrary* CSLibraryEntry::FindLibrary(const CString& model, const CString& libraryFile) const
{
    for (CSLibrary* r : records)
        if (r && r->model == model && (libraryFile.IsEmpty() || r->libraryFile == libraryFile))
            return r;
    return nullptr;
}

void CSLibraryEntry::SetChecked(bool check)
{
    checked = check;
    for (CSLibrary* r : records)
        if (r)
            r->checked = check ? 1 : 0;
}

// Takes out the first occurrence only and does not delete the record.
bool CSLibraryEntry::RemoveLibrary(const CSLibrary* record)
{
    auto it = std::find(records.begin(), records.end(), record);
    if (it == records.end())
        return false;
    records.erase(it);
    return true;
}

// ---- brand ----

CSLibraryBrand::CSLibraryBrand(const CString& brandName) : name(brandName), m_serial(++g_nextNodeSerial) {}

CSLibraryBrand::~CSLibraryBrand()
{
    for (CSLibraryEntry* e : entries)
        delete e;
}

// Appends without looking for `t` first; GetEntry does that look-up, which keeps a type from being
// listed twice.
CSLibraryEntry* CSLibraryBrand::AddType(CSLibraryType* t)
{
    types.push_back(t);
    entries.push_back(new CSLibraryEntry);
    return entries.back();
}

CSLibraryEntry* CSLibraryBrand::GetEntry(CSLibraryType* t)
{
    const int i = IndexOfType(t);
    return i >= 0 ? entries[static_cast<size_t>(i)] : AddType(t);
}

// The copy has no types or entries, and its constructor gives it a serial of its own.
std::unique_ptr<CSLibraryBrand> CSLibraryBrand::Clone() const
{
    auto b = std::make_unique<CSLibraryBrand>(name);
    b->expand = expand;
    return b;
}

bool CSLibraryBrand::CopyFrom(const CSLibraryBrand* other)
{
    if (!other)
        return false;
    name = other->name;
    expand = other->expand;
    return true;
}

// Recomputes the brand's flag from its records: one checked record under one type is enough.
bool CSLibraryBrand::UpdateChecked()
{
    checked = false;
    for (CSLibraryEntry* e : entries) {
        const bool any = std::any_of(e->records.begin(), e->records.end(), [](const CSLibrary* r) {
            return r && r->checked;
        });
        if (any)
            e->checked = checked = true;
    }
    return checked;
}

void CSLibraryBrand::SetChecked(bool check)
{
    checked = check;
    for (CSLibraryEntry* e : entries)
        e->SetChecked(check);
}

int CSLibraryBrand::IndexOfType(const CSLibraryType* t) const { return IndexIn(types, t); }

// Both lists must lose the same index, or later types would be paired with the wrong entries. The
// type's own entry for this brand stays until RemoveBrandAt is called there.
void CSLibraryBrand::RemoveTypeAt(size_t index)
{
    if (index >= types.size())
        return;
    delete entries[index];
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(index));
    types.erase(types.begin() + static_cast<std::ptrdiff_t>(index));
}

// ---- device type ----

CSLibraryType::CSLibraryType(int typeCode)
    : code(ValidCode(typeCode)), name(DeviceModelName(code)), m_serial(++g_nextNodeSerial)
{
}

CSLibraryType::~CSLibraryType()
{
    for (CSLibraryEntry* e : entries)
        delete e;
}

void CSLibraryType::SetName(const CString& typeName)
{
    name = typeName;
    code = FindCableBoxTypeCode(typeName);
}

CSLibraryEntry* CSLibraryType::GetEntry(CSLibraryBrand* b)
{
    const int j = IndexOfBrand(b);
    if (j >= 0)
        return entries[static_cast<size_t>(j)];
    brands.push_back(b);
    entries.push_back(new CSLibraryEntry);
    return entries.back();
}

std::unique_ptr<CSLibraryType> CSLibraryType::Clone() const
{
    auto t = std::make_unique<CSLibraryType>(code);
    // The constructor took the name from the model table; a type may carry another one, so it is
    // put back here.
    t->name = name;
    t->expand = expand;
    return t;
}

bool CSLibraryType::CopyFrom(const CSLibraryType* other)
{
    if (!other)
        return false;
    code = other->code;
    expand = other->expand;
    name = other->name;
    return true;
}

int CSLibraryType::IndexOfBrand(const CSLibraryBrand* b) const { return IndexIn(brands, b); }

void CSLibraryType::RemoveBrandAt(size_t index)
{
    if (index >= brands.size())
        return;
    delete entries[index];
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(index));
    brands.erase(brands.begin() + static_cast<std::ptrdiff_t>(index));
}
