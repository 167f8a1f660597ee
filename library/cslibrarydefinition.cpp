/*
 * Ties a definition to the record it points to and moves its fields to and from JSON. A bound
 * definition is also listed in its record's m_definitions.list, so copying, resetting and reading
 * all go through Bind to keep pointer and list in step. Tree calls are passed on to the bound
 * record and give null when there is none.
 */
#include "library/cslibrary.h"

#include <algorithm>

#include "common/devicemodels.h"
#include "common/linkvocab.h"
#include "library/libraryjson.h"

namespace {

template <class T>
void EraseFirst(std::vector<T*>& list, const T* item)
{
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end())
        list.erase(it);
}

}  // namespace

CSLibraryDefinition::CSLibraryDefinition(const CSLibraryDefinition& other)
    : name(other.name), type(other.type), code(other.code), dtype(other.dtype), brand(other.brand),
      device(other.device), owner(other.owner)
{
    // The copy gets its own place in the record's list; copying the pointer alone would leave the
    // list short.
    Bind(other.record);
}

CSLibraryDefinition& CSLibraryDefinition::operator=(const CSLibraryDefinition& other)
{
    if (this != &other) {
        name = other.name;
        type = other.type;
        code = other.code;
        dtype = other.dtype;
        brand = other.brand;
        device = other.device;
        owner = other.owner;
        Bind(other.record);
    }
    return *this;
}

void CSLibraryDefinition::Bind(CSLibrary* target)
{
    // Without this return, rebinding to the same record would move the definition to the end of
    // its list.
    if (record == target)
        return;
    if (record)
        EraseFirst(record->m_definitions.list, this);
    record = target;
    if (record)
        record->m_definitions.list.push_back(this);
}

// code is not written; ReadJson works it out again from dtype.
void CSLibraryDefinition::WriteJson(Json::Value& target, int index) const
{
    Json::Value* t = libjson::Target(target, index);
    if (!t)
        return;
    (*t)["name"] = libjson::Text(name);
    (*t)["brand"] = libjson::Text(brand);
    (*t)["type"] = libjson::Text(CString(ConnectionTypeNames[std::clamp(type, 0, 6)]));
    (*t)["dtype"] = libjson::Text(dtype);
    (*t)["device"] = libjson::Text(device);
}

bool CSLibraryDefinition::ReadJson(const Json::Value& source)
{
    // Also unbinds, so a definition that was just read has no record until it is bound again.
    Reset();
    libjson::GetText(source, "name", name);
    libjson::GetText(source, "brand", brand);
    if (!libjson::GetText(source, "device", device))
        libjson::GetText(source, "model", device);
    CString kind;
    if (libjson::GetText(source, "type", kind))
        type = FindConnectionType(kind.GetString(), 6);
    // A negative row, for a name that is not found, becomes code 0.
    if (libjson::GetText(source, "dtype", dtype))
        code = std::max(FirstDeviceModelRow(dtype), 0);
    return true;
}

HTREEITEM CSLibraryDefinition::FillTree(CLibraryTree& tree, HTREEITEM parent, bool expand, bool standardOrder)
{
    return record ? record->FillTree(tree, parent, expand, false, standardOrder, false) : nullptr;
}

void CSLibraryDefinition::Reset()
{
    name.Empty();
    dtype.Empty();
    brand.Empty();
    device.Empty();
    type = 6;
    code = 0;
    Bind(nullptr);
}

HTREEITEM CSLibraryDefinition::FindKeyItem(const CString& keyName) const
{
    return record ? record->GetKeyTreeItem(keyName) : nullptr;
}
