/*
 * Looks up texts by number in a table read from a JSON file on first use and kept in memory.
 * LoadResString and HasResString take the lock and go through TableLocked, which reads the file
 * again after a reload request or when the resource folder has changed.
 */
#include "platform/resources.h"

#include <json/json.h>

#include <map>
#include <memory>
#include <mutex>

#include "platform/files.h"
#include "platform/folders.h"

namespace platform {

namespace {
std::mutex g_lock;
bool g_loaded = false;
CString g_loadedFrom;
std::map<UINT, CString> g_strings;

std::map<UINT, CString> ReadTable(const CString& path)
{
    std::map<UINT, CString> table;
    std::string bytes;
    if (!ReadWholeFile(path, bytes))
        return table;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    bool ok = false;
    try {
        ok = reader->parse(bytes.data(), bytes.data() + bytes.size(), &root, &errors);
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok || !root.isObject())
        return table;
    for (const std::string& key : root.getMemberNames()) {
        const Json::Value& v = root[key];
        // Five digits at most keep std::stoul in range; other keys, and values that are not texts,
        // are skipped without dropping the rest of the table.
        if (key.empty() || key.size() > 5 || key.find_first_not_of("0123456789") != std::string::npos ||
            v.type() != Json::stringValue)
            continue;
        table[static_cast<UINT>(std::stoul(key))] = CString::FromUtf8(v.asString());
    }
    return table;
}

const std::map<UINT, CString>& TableLocked()
{
    CString path = ResourceFolder() + u"strings.json";
    if (!g_loaded || path != g_loadedFrom) {
        g_strings = ReadTable(path);
        // Set even when reading failed: the empty table then counts as loaded, so a missing file
        // is not tried again on every lookup.
        g_loadedFrom = path;
        g_loaded = true;
    }
    return g_strings;
}
}  // namespace

CString LoadResString(UINT id)
{
    std::lock_guard<std::mutex> g(g_lock);
    const auto& table = TableLocked();
    auto it = table.find(id);
    return it == table.end() ? CString() : it->second;
}

bool HasResString(UINT id)
{
    std::lock_guard<std::mutex> g(g_lock);
    return TableLocked().count(id) != 0;
}

void ReloadResStrings()
{
    std::lock_guard<std::mutex> g(g_lock);
    g_loaded = false;
}

}  // namespace platform
