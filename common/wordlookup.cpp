/*
 * Finds which row of a word table holds a given word, taken either directly or from a JSON string
 * member.
 */
#include "common/wordlookup.h"

#include <json/json.h>

#include "common/strutil.h"

bool FindWordRow(const CString& word, const char16_t* const* words, int lastRow, int& row)
{
    if (!words)
        return false;
    // lastRow is itself a valid index. Null entries are skipped, the first of several equal words
    // wins, and row stays unchanged when none matches.
    for (int i = 0; i <= lastRow; ++i) {
        if (words[i] && word == words[i]) {
            row = i;
            return true;
        }
    }
    return false;
}

bool JsonWordMember(const Json::Value& object, const char* key, CString& word)
{
    if (!object.isObject())
        return false;
    const Json::Value* member = object.find(key, key + std::char_traits<char>::length(key));
    if (!member || member->type() != Json::stringValue)
        return false;
    word = UnescapeUnicode(member->asString());
    return true;
}

bool ReadJsonWord(const Json::Value& object, const char* key, const char16_t* const* words, int lastRow, int& row)
{
    CString word;
    // The table is searched only if the member was a string.
    return JsonWordMember(object, key, word) && FindWordRow(word, words, lastRow, row);
}
