/*
 * Holds the catalogue as three lists, brands, types and records, and moves it to and from JSON. A
 * record is also linked from two entries, one under its brand and one under its type, so code that
 * adds a record must fill both and set its back pointers. Brands and types are matched by name, so
 * reading or adding reuses a node that is already there. ReadJsonText parses text and hands it to
 * ReadJson, while Clone and CopyFrom write JSON and read it back. Pointers returned by the finders
 * stay owned by the catalogue.
 */
#include "library/cslibrarymanager.h"

#include <algorithm>
#include <ctime>

#include "common/devicemodels.h"
#include "common/keynames.h"
#include "common/linkvocab.h"
#include "common/strutil.h"
#include "library/libraryjson.h"
#include "library/librarytree.h"

const char16_t* const LibraryFormatNames[LIBRARY_FORMAT_COUNT] = {u"zv", u"gc"};

namespace {

struct LegacyTypeName {
    const char16_t* read;
    const char16_t* taken;
};
const LegacyTypeName kLegacyTypeNames[] = {
    {u"SatTopBax", u"SetTopBox"},
    {u"SatTopBox", u"SetTopBox"},
    {u"Audio Amplifier", u"Pre Amplifier"},
    {u"MZone Amplifier", u"Multizone System"},
    {u"AV Processor", u"AV System"},
};

// SatTopBox becomes SetTopBox, while a name outside the table comes back as it was. ReadJson
// applies this before looking up the type, so old and new spellings end in the same one.
CString RewriteLegacyTypeName(const CString& n)
{
    for (const LegacyTypeName& row : kLegacyTypeNames)
        if (n == row.read)
            return row.taken;
    return n;
}

// A code outside the table is no row: it is read as "unknown".
int ValidCode(int code) { return code >= 0 && code < DEVICE_MODEL_COUNT ? code : 0; }

}  // namespace

// ---- catalogue ----

CSLibraryManager::~CSLibraryManager() { DeleteAll(); }

// Records are freed through records alone, because brand and type entries point to the same
// objects. The values 6 and 0 set here also stand when ReadJson finds no type or format in a
// document.
void CSLibraryManager::DeleteAll()
{
    libraryName.Empty();
    rootItem = nullptr;
    libraryType = 6;
    libraryFormat = 0;
    for (CSLibraryBrand* b : brands)
        delete b;
    brands.clear();
    for (CSLibraryType* t : types)
        delete t;
    types.clear();
    for (CSLibrary* r : records)
        delete r;
    records.clear();
}

// An empty libName takes records of any file, otherwise only those whose libraryFile equals it.
// With checkedOnly, a record needs the flag on its brand, its entry and itself.
void CSLibraryManager::WriteJson(Json::Value& target, const CString& libName, int index, bool writeEmpty,
                                 bool checkedOnly) const
{
    Json::Value brandArray(Json::arrayValue);
    // Becomes true with the first record written. If it is still false at the end, target is left
    // untouched.
    bool written = writeEmpty;
    for (const CSLibraryBrand* b : brands) {
        if (checkedOnly && !b->checked)
            continue;
        Json::Value typeArray(Json::arrayValue);
        for (size_t i = 0; i < b->types.size(); ++i) {
            const CSLibraryType* t = b->types[i];
            // types and entries run in parallel: entries[i] holds this brand's records of
            // types[i].
            const CSLibraryEntry* e = b->entries[i];
            if (checkedOnly && !e->checked)
                continue;
            Json::Value models(Json::arrayValue);
            // Counts only records that pass the filter, so the array has no gaps. At 0 the type is
            // left out, and a brand with no types left is skipped too.
            int n = 0;
            for (const CSLibrary* r : e->records) {
                if (!r || (checkedOnly && !r->checked) || (!libName.IsEmpty() && libName != r->libraryFile))
                    continue;
                r->WriteJson(models, n++);
                written = true;
            }
            if (n == 0)
                continue;
            Json::Value to(Json::objectValue);
            to["expand"] = t->expand;
            to["dtype"] = libjson::Text(t->name);
            to["dtid"] = t->code;
            to["dtn"] = libjson::Text(CString(DeviceModelName(t->code)));
            to["models"] = models;
            typeArray.append(to);
        }
        if (typeArray.empty())
            continue;
        Json::Value bo(Json::objectValue);
        bo["expand"] = b->expand;
        bo["brand"] = libjson::Text(b->name);
        bo["deviceTypes"] = typeArray;
        brandArray.append(bo);
    }
    if (!written)
        return;
    Json::Value* out = libjson::Target(target, index);
    if (!out)
        return;
    (*out)["libraryName"] = libjson::Text(libName.IsEmpty() ? libraryName : libName);
    (*out)["libraryType"] = libjson::Text(CString(ConnectionTypeNames[std::clamp(libraryType, 0, 6)]));
    (*out)["libraryFormat"] =
        libjson::Text(CString(LibraryFormatNames[std::clamp(libraryFormat, 0, LIBRARY_FORMAT_COUNT - 1)]));
    (*out)["libraries"] = brandArray;
}

bool CSLibraryManager::ReadJsonText(const std::string& text, const CString& libName, bool append, bool asCopies,
                                    bool skipKeys)
{
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value doc;
    std::string errors;
    // A parse error or an exception from the reader gives false before ReadJson runs, so the
    // catalogue is unchanged.
    try {
        if (!reader->parse(text.data(), text.data() + text.size(), &doc, &errors))
            return false;
    } catch (const std::exception&) {
        return false;
    }
    return ReadJson(doc, libName, append, asCopies, skipKeys);
}

// With append, the current name, type and format stay and records are merged in; without it,
// everything is deleted first. asCopies turns a match with an existing record into a new record
// under a copy name instead of an update.
bool CSLibraryManager::ReadJson(const Json::Value& source, const CString& libName, bool append, bool asCopies,
                                bool skipKeys)
{
    CString docName;
    // Checked before DeleteAll, so a document without libraryName leaves the catalogue as it is.
    if (!libjson::GetText(source, "libraryName", docName))
        return false;
    if (!append) {
        DeleteAll();
        libraryName = docName;
        CString text;
        if (libjson::GetText(source, "libraryType", text))
            libraryType = FindConnectionType(text.GetString(), 6);
        if (libjson::GetText(source, "libraryFormat", text))
            libraryFormat = text == LibraryFormatNames[1] ? 1 : 0;
    }
    const Json::Value* libs = libjson::Member(source, "libraries");
    if (!libs || !libs->isArray())
        return true;
    for (const Json::Value& bo : *libs) {
        CString brandName;
        if (!libjson::GetText(bo, "brand", brandName))
            continue;
        CSLibraryBrand* b = nullptr;
        if (const int bi = FindBrandIndex(brandName); bi >= 0) {
            b = brands[static_cast<size_t>(bi)];
        } else {
            b = new CSLibraryBrand(brandName);
            brands.push_back(b);
            // Takes a bool or an integer, where 0 means collapsed. A brand already in the
            // catalogue keeps its own flag.
            if (const Json::Value* e = libjson::Member(bo, "expand")) {
                if (e->isBool())
                    b->expand = e->asBool();
                else if (libjson::IsInteger(*e))
                    b->expand = libjson::IntOf(*e) != 0;
            }
        }
        const Json::Value* dts = libjson::Member(bo, "deviceTypes");
        if (!dts || !dts->isArray())
            continue;
        for (const Json::Value& to : *dts) {
            CString typeName;
            if (!libjson::GetText(to, "dtype", typeName))
                continue;
            typeName = RewriteLegacyTypeName(typeName);
            int code = 0;
            libjson::GetInt(to, "dtid", code);
            // Must come before the table is indexed below; an id outside the table becomes 0.
            code = ValidCode(code);
            CString hint;
            if (libjson::GetText(to, "dtn", hint))
                hint = RewriteLegacyTypeName(hint);
            // The name wins over the number: if dtid is 5 but dtn names a different model whose
            // first row is 9, code becomes 9. If dtn is not found in the table, 5 stays.
            if (hint != DeviceModelTable[code].modelName) {
                if (const int row = FirstDeviceModelRow(hint); row >= 0)
                    code = row;
            }
            // Code 0 means unknown, so the type name gets a last try.
            if (code == 0) {
                if (const int row = FirstDeviceModelRow(typeName); row >= 0)
                    code = row;
            }
            // An existing type keeps its code and expand flag; the document's values apply only to
            // a new one.
            CSLibraryType* t = nullptr;
            bool newType = false;
            if (const int ti = FindTypeIndex(typeName); ti >= 0) {
                t = types[static_cast<size_t>(ti)];
            } else {
                t = new CSLibraryType(code);
                t->name = typeName;
                if (const Json::Value* e = libjson::Member(to, "expand"); e && e->isBool())
                    t->expand = e->asBool();
                newType = true;
            }
            CSLibraryEntry* brandEntry = b->GetEntry(t);
            CSLibraryEntry* typeEntry = t->GetEntry(b);
            if (newType)
                types.push_back(t);
            const Json::Value* models = libjson::Member(to, "models");
            if (!models || !models->isArray())
                continue;
            for (const Json::Value& mo : *models) {
                CString model;
                if (!libjson::GetText(mo, "model", model))
                    continue;
                CSLibrary* found = brandEntry->FindLibrary(model, libName);
                CSLibrary* record = found;
                // No match makes a new record, and a match without asCopies is updated in place. A
                // match with asCopies makes a new record, named by MakeLibraryCopyName.
                if (!found || asCopies) {
                    if (found)
                        model = MakeLibraryCopyName(model);
                    record = new CSLibrary;
                }
                const bool isNew = record != found;
                record->ReadJson(mo, 0, !isNew, skipKeys);
                // An updated record is already in records and in both entries; adding it again
                // would make DeleteAll free it twice.
                if (!isNew)
                    continue;
                // Reading the document's model must not override the copy name, so it is set after
                // ReadJson.
                if (asCopies)
                    record->model = model;
                records.push_back(record);
                typeEntry->AddLibrary(record);
                brandEntry->AddLibrary(record);
                record->brand = b;
                record->type = t;
                record->libraryFile = libName;
                // In append mode this is the type of the current catalogue, not the one named in
                // the document.
                record->control = libraryType;
            }
        }
    }
    return true;
}

CSLibrary* CSLibraryManager::AddLibrary(const CSLibraryDefinition& d)
{
    CSLibraryBrand* b = nullptr;
    if (const int bi = FindBrandIndex(d.brand); bi >= 0) {
        b = brands[static_cast<size_t>(bi)];
    } else {
        b = new CSLibraryBrand(d.brand);
        brands.push_back(b);
    }
    CSLibraryType* t = nullptr;
    bool newType = false;
    if (const int ti = FindTypeIndex(d.dtype); ti >= 0) {
        t = types[static_cast<size_t>(ti)];
    } else {
        t = new CSLibraryType(FindCableBoxTypeCode(d.dtype));
        t->name = d.dtype;
        newType = true;
    }
    CSLibraryEntry* brandEntry = b->GetEntry(t);
    CSLibraryEntry* typeEntry = t->GetEntry(b);
    if (newType)
        types.push_back(t);
    // The brand's entry is enough to search, since the type's entry lists the same records.
    if (CSLibrary* r = brandEntry->FindLibrary(d.device, d.name))
        return r;
    auto* r = new CSLibrary;
    // Named after the device, so that the next look-up finds it.
    r->model = d.device;
    records.push_back(r);
    typeEntry->AddLibrary(r);
    brandEntry->AddLibrary(r);
    r->brand = b;
    r->type = t;
    r->libraryFile = d.name;
    r->control = libraryType;
    return r;
}

CSLibrary* CSLibraryManager::FindOrAddLibrary(const CSLibraryDefinition& d)
{
    for (CSLibraryBrand* b : brands) {
        if (b->name != d.brand)
            continue;
        for (size_t i = 0; i < b->types.size(); ++i) {
            if (b->types[i]->name != d.dtype)
                continue;
            for (CSLibrary* r : b->entries[i]->records) {
                if (r && r->model == d.device) {
                    if (r->libraryFile == d.name)
                        return r;
                    // Leaves only the loop over this entry's records. AddLibrary looks again by
                    // device and name before it creates a record.
                    break;
                }
            }
        }
    }
    return AddLibrary(d);
}

int CSLibraryManager::FindBrandIndex(const CString& n) const
{
    for (size_t i = 0; i < brands.size(); ++i)
        if (brands[i]->name == n)
            return static_cast<int>(i);
    return -1;
}

int CSLibraryManager::FindTypeIndex(const CString& n) const
{
    for (size_t i = 0; i < types.size(); ++i)
        if (types[i]->name == n)
            return static_cast<int>(i);
    return -1;
}

// Types are told apart by name, so several may share a code such as 0; the first one is returned.
int CSLibraryManager::FindTypeIndexByCode(int c) const
{
    for (size_t i = 0; i < types.size(); ++i)
        if (types[i]->code == c)
            return static_cast<int>(i);
    return -1;
}

int CSLibraryManager::FindLibraryIndex(const CString& model) const
{
    for (size_t i = 0; i < records.size(); ++i)
        if (records[i]->model == model)
            return static_cast<int>(i);
    return -1;
}

// An empty libraryFile matches records of any file.
CSLibrary* CSLibraryManager::FindLibrary(const CString& model, const CString& libraryFile) const
{
    for (CSLibrary* r : records)
        if (r->model == model && (libraryFile.IsEmpty() || r->libraryFile == libraryFile))
            return r;
    return nullptr;
}

CSLibrary* CSLibraryManager::FindLibraryOfBrand(const CString& model, const CString& brandName,
                                                const CString& libraryFile) const
{
    for (CSLibrary* r : records)
        if (r->model == model && r->brand && r->brand->name == brandName &&
            (libraryFile.IsEmpty() || r->libraryFile == libraryFile))
            return r;
    return nullptr;
}

CSLibrary* CSLibraryManager::FindLibraryOfBrandAndType(const CString& model, const CString& brandName,
                                                       const CString& typeName) const
{
    for (CSLibrary* r : records)
        if (r->model == model && r->brand && r->brand->name == brandName && r->type && r->type->name == typeName)
            return r;
    return nullptr;
}

// Goes through JSON, so brands and types without records are dropped. Records in the copy get an
// empty libraryFile, because ReadJson stamps new records with the libName it is given.
std::unique_ptr<CSLibraryManager> CSLibraryManager::Clone() const
{
    Json::Value v(Json::objectValue);
    WriteJson(v, CString(), -1, true, false);
    auto c = std::make_unique<CSLibraryManager>(owner);
    c->ReadJson(v, CString(), false, false, false);
    return c;
}

bool CSLibraryManager::CopyFrom(const CSLibraryManager* other)
{
    if (!other)
        return false;
    // The JSON is complete before ReadJson deletes this catalogue, so other may even be this same
    // object.
    Json::Value v(Json::objectValue);
    other->WriteJson(v, CString(), -1, true, false);
    return ReadJson(v, CString(), false, false, false);
}

CString CSLibraryManager::MakeBrandCopyName(const CString& n) const
{
    // The :: is needed because the member of the same name hides the free function and takes no
    // callback. The lambda tells whether a name is already taken.
    return ::MakeLibraryCopyName(n, [this](const CString& c) { return FindBrandIndex(c) >= 0; });
}

CString CSLibraryManager::MakeTypeCopyName(const CString& n) const
{
    return ::MakeLibraryCopyName(n, [this](const CString& c) { return FindTypeIndex(c) >= 0; });
}

CString CSLibraryManager::MakeLibraryCopyName(const CString& n) const
{
    return ::MakeLibraryCopyName(n, [this](const CString& c) { return FindLibraryIndex(c) >= 0; });
}

// A serial of 0 finds nothing, whatever the records hold.
CSLibrary* CSLibraryManager::FindLibraryBySerial(uint32_t serial) const
{
    for (CSLibrary* r : records)
        if (serial && r->Serial() == serial)
            return r;
    return nullptr;
}

CSLibraryBrand* CSLibraryManager::FindBrandBySerial(uint32_t serial) const
{
    for (CSLibraryBrand* b : brands)
        if (serial && b->Serial() == serial)
            return b;
    return nullptr;
}

CSLibraryType* CSLibraryManager::FindTypeBySerial(uint32_t serial) const
{
    for (CSLibraryType* t : types)
        if (serial && t->Serial() == serial)
            return t;
    return nullptr;
}
