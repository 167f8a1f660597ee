// A large JSON object read on several threads: its top-level members are
// found by a scan of the text, its large arrays cut between elements, and the
// parts parsed side by side with the same reader settings a whole-document
// read uses (jsoncpp's defaults without comments), then joined into one value.
//
// Only a plainly written document is read in parts: a byte-order mark, a
// comment, a trailing comma, an escaped or repeated member name, deep nesting
// or anything after the closing brace leaves it to the whole-document read,
// as does a part the reader refuses. So a document read in parts is the value
// the whole-document read gives, and one that is not is read as before.
#pragma once

#include <string>
#include <vector>

namespace Json {
class Value;
}

namespace jsonparts {

// Smaller texts are not worth the threads.
constexpr std::size_t MIN_TEXT_BYTES = 256u << 10;

// True with `root` the document when the text was read in parts; false (root
// untouched) when the caller must read it whole: it is small, written in a way
// left to the whole read, not a JSON object, or one part of it is not JSON.
// `parts` is the most threads to use (the caller's own among them).
// `emptied` gets the arrays the parts were read into, emptied into the
// document: their memory lies among the document's, and is best freed with
// it (freed before, what is allocated next takes their places, and the
// document's memory, cut up by it, is not given back when it is freed).
bool ParseObjectInParts(const std::string& text, Json::Value& root, unsigned parts, Json::Value& emptied);

// One member of the document's object as the text writes it.
struct MemberText {
    std::string name;
    std::size_t begin = 0;       // the opening quote of its name
    std::size_t valueBegin = 0;
    std::size_t valueEnd = 0;    // past the value
};

// The members of a plainly written document (as above), in the order of the
// text; false when the whole read must decide. Their values are not checked:
// the member values are the reader's affair.
bool FindMembers(const std::string& text, std::vector<MemberText>& members);

// The threads ParseObjectInParts is worth giving here: one for each core the
// process may run on but one, at most four (1: read it whole).
unsigned PartsForThisMachine();

}  // namespace jsonparts
