// The one rule by which stored words become numbers again: the word is
// compared with rows 0, 1, 2, ... up to a bound, exactly and with case (no
// trimming, no prefix), and the first equal row wins. No match leaves the
// number as it was.
#pragma once

#include "platform/cstring.h"

namespace Json {
class Value;
}

// Sets `row` to the first row 0..lastRow whose word equals `word`; false (row
// unchanged) when none does.
bool FindWordRow(const CString& word, const char16_t* const* words, int lastRow, int& row);

// The text of a member that is present and a JSON string ("\u" escapes turned
// back); false for a missing member, another JSON type or a non-object.
bool JsonWordMember(const Json::Value& object, const char* key, CString& word);

// JsonWordMember, then FindWordRow.
bool ReadJsonWord(const Json::Value& object, const char* key, const char16_t* const* words, int lastRow, int& row);
