// Catalogue editing: adding and removing records, brands and device types,
// whole-catalogue flags, node copies and dates.
#include <algorithm>
#include <ctime>

#include "common/keynames.h"
#include "library/cslibrarymanager.h"

// Frees the record and drops it from records, but not from the brand and type entries that also
// point to it; callers must clear those. A pointer that is not in the list is ignored.
void CSLibraryManager::DeleteRecord(CSLibrary* record)
{
    auto it = std::find(records.begin(), records.end(), record);
    if (it != records.end()) {
        delete *it;
        records.erase(it);
    }
}

void CSLibraryManager::DeleteType(CSLibraryType* t)
{
    auto it = std::find(types.begin(), types.end(), t);
    if (it != types.end()) {
        delete *it;
        types.erase(it);
    }
}

// Brand and type are looked up by name and created only when missing.
bool CSLibraryManager::AddNewLibrary(const CString& brandName, const CString& typeName, const CString& model)
{
    CSLibraryBrand* b = nullptr;
    if (const int bi = FindBrandIndex(brandName); bi >= 0) {
        b = brands[static_cast<size_t>(bi)];
    } else {
        b = new CSLibraryBrand(brandName);
        brands.push_back(b);
    }
    // Used only if the type is new; an existing type keeps its code.
    const int code = FindCableBoxTypeCode(typeName);
    CSLibraryType* t = nullptr;
    bool newType = false;
    if (const int ti = FindTypeIndex(typeName); ti >= 0) {
        t = types[static_cast<size_t>(ti)];
    } else {
        t = new CSLibraryType(code);
        t->name = typeName;
        newType = true;
    }
    CSLibraryEntry* brandEntry = b->GetEntry(t);
    CSLibraryEntry* typeEntry = t->GetEntry(b);
    if (newType)
        types.push_back(t);
    auto* r = new CSLibrary;
    // The name is tested against the whole catalogue, not just this brand and type.
    r->model = MakeLibraryCopyName(model);
    records.push_back(r);
    typeEntry->AddLibrary(r);
    brandEntry->AddLibrary(r);
    r->brand = b;
    r->type = t;
    r->libraryFile.Empty();
    r->control = libraryType;
    return true;
}

bool CSLibraryManager::RemoveLibrary(CSLibrary* record)
{
    if (!record)
        return false;
    CSLibraryBrand* b = record->brand;
    CSLibraryType* t = record->type;
    const int i = b ? b->IndexOfType(t) : -1;
    if (i >= 0) {
        CSLibraryEntry* brandEntry = b->entries[static_cast<size_t>(i)];
        // Must come before DeleteRecord, or the entry would keep a freed pointer. If this was the
        // pair's last record, brand and type drop each other, so no empty entry remains.
        brandEntry->RemoveLibrary(record);
        const int j = t->IndexOfBrand(b);
        if (!brandEntry->records.empty()) {
            if (j >= 0)
                t->entries[static_cast<size_t>(j)]->RemoveLibrary(record);
        } else {
            if (j >= 0)
                t->RemoveBrandAt(static_cast<size_t>(j));
            b->RemoveTypeAt(static_cast<size_t>(i));
        }
    }
    DeleteRecord(record);
    return true;
}

void CSLibraryManager::RemoveLibrariesOfFile(const CString& libraryFile)
{
    // Counting down keeps the lower indexes valid while records are erased. With matches at 1 and
    // 3 of four records, n = 4 removes index 3 and n = 2 then removes index 1.
    for (size_t n = records.size(); n > 0; --n) {
        if (n - 1 < records.size() && records[n - 1]->libraryFile == libraryFile)
            RemoveLibrary(records[n - 1]);
    }
}

bool CSLibraryManager::RemoveBrand(CSLibraryBrand* b)
{
    if (!b)
        return false;
    for (CSLibraryEntry* e : b->entries) {
        for (CSLibrary*& r : e->records) {
            DeleteRecord(r);
            r = nullptr;
        }
        delete e;
    }
    // The entries are already freed, so the list is emptied before the brand itself is deleted.
    b->entries.clear();
    // The type's entry for this brand still points to the freed records, so it has to go. A type
    // left without brands is deleted too.
    for (CSLibraryType* t : b->types) {
        const int j = t->IndexOfBrand(b);
        if (j >= 0)
            t->RemoveBrandAt(static_cast<size_t>(j));
        if (t->brands.empty())
            DeleteType(t);
    }
    b->types.clear();
    auto it = std::find(brands.begin(), brands.end(), b);
    if (it != brands.end()) {
        delete *it;
        brands.erase(it);
    }
    return true;
}

// A pair that does not exist counts as success. t is freed when this was its last brand, so
// callers must not rely on it afterwards.
bool CSLibraryManager::RemoveBrandType(CSLibraryBrand* b, CSLibraryType* t)
{
    if (!b || !t)
        return false;
    const int i = b->IndexOfType(t);
    if (i < 0)
        return true;
    CSLibraryEntry* e = b->entries[static_cast<size_t>(i)];
    for (CSLibrary*& r : e->records) {
        DeleteRecord(r);
        r = nullptr;
    }
    e->records.clear();
    if (const int j = t->IndexOfBrand(b); j >= 0)
        t->RemoveBrandAt(static_cast<size_t>(j));
    if (t->brands.empty())
        DeleteType(t);
    // Works by index because t may already be freed.
    b->RemoveTypeAt(static_cast<size_t>(i));
    return true;
}

void CSLibraryManager::SetAllExpanded(bool expand)
{
    for (CSLibraryBrand* b : brands)
        b->SetExpand(expand);
    for (CSLibraryType* t : types)
        t->SetExpand(expand);
}

void CSLibraryManager::SetAllChecked(bool check)
{
    for (CSLibraryBrand* b : brands)
        b->SetChecked(check);
}

// The clone belongs to the caller and is not added to brands; null gives null.
std::unique_ptr<CSLibraryBrand> CSLibraryManager::CloneBrand(const CSLibraryBrand* b) const
{
    return b ? b->Clone() : nullptr;
}

bool CSLibraryManager::CopyBrand(CSLibraryBrand* target, const CSLibraryBrand* source) const
{
    return target && source && target->CopyFrom(source);
}

std::unique_ptr<CSLibraryType> CSLibraryManager::CloneType(const CSLibraryType* t) const
{
    return t ? t->Clone() : nullptr;
}

bool CSLibraryManager::CopyType(CSLibraryType* target, const CSLibraryType* source) const
{
    return target && source && target->CopyFrom(source);
}

void CSLibraryManager::SetDateToday(time_t now)
{
    // localtime_r gives years since 1900 and months from 0. If it fails, no date changes.
    std::tm local{};
    if (!localtime_r(&now, &local))
        return;
    for (CSLibrary* r : records)
        r->SetDate(local.tm_year, local.tm_mon, local.tm_mday);
}

void CSLibraryManager::SetDateToday() { SetDateToday(std::time(nullptr)); }

// An empty libraryFile picks the first record of the catalogue, any other the first record of that
// file. No such record, or a year of 0, gives an empty text.
CString CSLibraryManager::GetLibraryDateText(const CString& libraryFile) const
{
    if (records.empty())
        return CString();
    const CSLibrary* r = nullptr;
    if (libraryFile.IsEmpty()) {
        r = records.front();
    } else {
        for (const CSLibrary* c : records)
            if (c->libraryFile == libraryFile) {
                r = c;
                break;
            }
    }
    if (!r || r->year == 0)
        return CString();
    // A stored mon of 2, day of 5 and year of 124 give 3.5.2024.
    return CString::Formatted(u"%d.%d.%d", r->mon + 1, r->day, r->year + 1900);
}
