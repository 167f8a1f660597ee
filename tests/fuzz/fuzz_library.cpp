// Fuzz target: device-library documents (CSLibraryManager::ReadJson) and the
// records and definitions in them (CSLibrary::ReadJson,
// CSLibraryDefinition::ReadJson). No reader throws; what a read makes keeps
// its links and bounds, and after two rounds of writing and reading the
// document no longer changes.
#include <json/json.h>

#include <memory>
#include <string>

#include "library/cslibrarymanager.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

std::string Text(const Json::Value& v)
{
    Json::StreamWriterBuilder w;
    w["indentation"] = "";
    return Json::writeString(w, v);
}

void CheckRecord(const CSLibrary& r)
{
    // The three lists run in parallel, so a key added to one needs its counterpart in the others.
    FUZZ_CHECK(r.keys.size() == r.keyNames.size());
    FUZZ_CHECK(r.keys.size() == r.keyTreeItems.size());
    FUZZ_CHECK(r.swin >= 0 && r.swin <= LIBRARY_MAX_INPUTS);
    FUZZ_CHECK(r.swout >= 0 && r.swout <= LIBRARY_MAX_OUTPUTS);
}

void CheckCatalogue(const CSLibraryManager& m)
{
    // Checks each brand-type link from both ends: the brand's entry for a type and the type's
    // entry for that brand must hold the same records. If types[2] has b at index 0,
    // entries[2]->records must equal types[2]->entries[0]->records.
    for (const CSLibraryBrand* b : m.brands) {
        FUZZ_CHECK(b->types.size() == b->entries.size());
        for (size_t i = 0; i < b->types.size(); ++i) {
            const int j = b->types[i]->IndexOfBrand(b);
            // Has to come before the cast below, which would turn a negative index into a huge
            // one.
            FUZZ_CHECK(j >= 0);
            FUZZ_CHECK(b->entries[i]->records == b->types[i]->entries[static_cast<size_t>(j)]->records);
        }
    }
    for (const CSLibraryType* t : m.types)
        FUZZ_CHECK(t->code >= 0 && t->code < 49);
    for (const CSLibrary* r : m.records) {
        FUZZ_CHECK(r->brand && r->type);
        CheckRecord(*r);
    }
}

std::string Round(const Json::Value& doc)
{
    CSLibraryManager m;
    // A refusal fails the check, so only documents that a manager accepts may be passed in. The
    // manager is new each time, which keeps earlier rounds out of the text.
    FUZZ_CHECK(m.ReadJson(doc, u"lib", false, false, false));
    CheckCatalogue(m);
    Json::Value out(Json::objectValue);
    m.WriteJson(out, CString(), -1, true, false);
    return Text(out);
}

Json::Value Parse(const std::string& text, bool& ok)
{
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value v;
    std::string errors;
    // JsonCpp throws instead of returning false when nesting exceeds its stack limit; such a text
    // counts as refused.
    try {
        ok = reader->parse(text.data(), text.data() + text.size(), &v, &errors);
    } catch (const std::exception&) {
        ok = false;
    }
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    bool ok = false;
    const Json::Value doc = Parse(text, ok);
    if (!ok)
        return 0;

    // The document itself as a record and as a definition.
    CSLibrary record;
    record.ReadJson(doc, 0, false, false);
    CheckRecord(record);
    // Reads over what the first read stored, so the lists must also stay in step in a used record.
    record.ReadJson(doc, 0, true, false);
    CheckRecord(record);
    CSLibraryDefinition definition;
    FUZZ_CHECK(definition.ReadJson(doc));

    CSLibraryManager m;
    const bool read = m.ReadJson(doc, u"lib", false, false, false);
    // The isObject test comes first because JsonCpp's isMember raises an error on arrays, strings
    // and numbers.
    FUZZ_CHECK(read == (doc.isObject() && doc.isMember("libraryName") && doc["libraryName"].isString()));
    if (!read)
        return 0;
    CheckCatalogue(m);
    // Merged again, and as copies.
    FUZZ_CHECK(m.ReadJson(doc, u"lib", true, false, false));
    FUZZ_CHECK(m.ReadJson(doc, u"lib", true, true, true));
    CheckCatalogue(m);

    const std::string first = Round(doc);
    bool again = false;
    const std::string second = Round(Parse(first, again));
    FUZZ_CHECK(again);
    // The first text may still differ from the second, as it was made from raw input; only the
    // third has to equal the second.
    FUZZ_CHECK(Round(Parse(second, again)) == second);
    return 0;
}
