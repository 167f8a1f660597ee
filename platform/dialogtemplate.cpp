/*
 * Turns JSON descriptions of dialogs into DialogTemplate values and checks them on the way.
 * LoadDialogTemplate reads the file and hands its bytes to ParseDialogTemplate, which fills the
 * dialog's own fields and calls ParseControl for each entry of "controls". The small readers share
 * one convention: they return false after setting error, and callers stop at once, so the message
 * names the first problem found. After a failure the output may be partly filled and should not be
 * used.
 */
#include "platform/dialogtemplate.h"

#include <json/json.h>

#include <cmath>
#include <memory>

#include "platform/files.h"
#include "platform/folders.h"

namespace platform {

namespace {

struct Word {
    const char* name;
    UINT bit;
};

// ReadStyles refuses words that are not in its table, so a new ControlStyle bit needs a row here
// before templates can use it.
constexpr Word kControlStyles[] = {
    {"disabled", CTL_DISABLED}, {"hidden", CTL_HIDDEN},       {"group", CTL_GROUP},
    {"center", CTL_CENTER},     {"right", CTL_RIGHT},         {"noprefix", CTL_NOPREFIX},
    {"border", CTL_BORDER},     {"readonly", CTL_READONLY},   {"password", CTL_PASSWORD},
    {"number", CTL_NUMBER},     {"multiline", CTL_MULTILINE}, {"dropdown", CTL_DROPDOWN},
    {"sort", CTL_SORT},         {"multisel", CTL_MULTISEL},   {"linesatroot", CTL_LINESATROOT},
    {"uppercase", CTL_UPPERCASE}, {"vscroll", CTL_VSCROLL},
};

constexpr Word kDialogStyles[] = {{"caption", DLG_CAPTION}, {"sysmenu", DLG_SYSMENU}, {"child", DLG_CHILD}};

struct KindName {
    ControlKind kind;
    const char* name;
};

// Serves both directions, ControlKindName and ControlKindFromName, so a new kind needs just one
// row.
constexpr KindName kKinds[] = {
    {ControlKind::Static, "static"},   {ControlKind::Button, "button"}, {ControlKind::DefPushButton, "defpushbutton"},
    {ControlKind::Edit, "edit"},       {ControlKind::Combo, "combo"},   {ControlKind::List, "list"},
    {ControlKind::Check, "check"},     {ControlKind::Radio, "radio"},   {ControlKind::Group, "group"},
    {ControlKind::Progress, "progress"}, {ControlKind::Tree, "tree"},   {ControlKind::Picture, "picture"},
    {ControlKind::Trackbar, "trackbar"}, {ControlKind::Custom, "custom"},
};

// Looks at the stored type because JsonCpp's own isInt also accepts a real number with a whole
// value; here 3.0 is refused.
bool IsInt(const Json::Value& v)
{
    return v.type() == Json::intValue || v.type() == Json::uintValue;
}

// Combines the listed words into bits; ["caption", "sysmenu"] gives 1 | 2 = 3. N is deduced from
// the table, so controls and dialogs share this code. Repeating a word changes nothing.
template <size_t N>
bool ReadStyles(const Json::Value& v, const Word (&words)[N], UINT& bits, const std::string& where, std::string& error)
{
    bits = 0;
    // JsonCpp returns null for an absent key of a const object, so leaving "style" out means no
    // bits.
    if (v.isNull())
        return true;
    if (!v.isArray()) {
        error = where + ": \"style\" must be an array of words";
        return false;
    }
    for (const Json::Value& w : v) {
        if (w.type() != Json::stringValue) {
            error = where + ": style words must be texts";
            return false;
        }
        bool found = false;
        for (const Word& word : words)
            if (w.asString() == word.name) {
                bits |= word.bit;
                found = true;
            }
        if (!found) {
            error = where + ": unknown style word \"" + w.asString() + "\"";
            return false;
        }
    }
    return true;
}

// Reads exactly count numbers into out, which must have room for them. The array is required,
// since an absent key is null and fails the first test.
bool ReadIntArray(const Json::Value& v, size_t count, int* out, const std::string& what, std::string& error)
{
    if (!v.isArray() || v.size() != count) {
        error = what + " must be an array of " + std::to_string(count) + " whole numbers";
        return false;
    }
    for (Json::ArrayIndex i = 0; i < count; ++i) {
        // Compared as 64-bit values so that a number such as 4294967296 is refused here, before
        // asInt would throw on it.
        if (!IsInt(v[i]) || v[i].asInt64() < -32768 || v[i].asInt64() > 32767) {
            error = what + " must be an array of " + std::to_string(count) + " whole numbers";
            return false;
        }
        out[i] = v[i].asInt();
    }
    return true;
}

// An absent or null key succeeds and leaves out alone, so the field keeps its default.
bool ReadText(const Json::Value& obj, const char* key, CString& out, const std::string& where, std::string& error)
{
    const Json::Value& v = obj[key];
    if (v.isNull())
        return true;
    if (v.type() != Json::stringValue) {
        error = where + ": \"" + key + "\" must be a text";
        return false;
    }
    out = CString::FromUtf8(v.asString());
    return true;
}

// Expects a freshly made ctl, because optional keys that are absent leave its fields as they were.
// The index counts from 0 and serves only for messages, which also give the id once it is read.
bool ParseControl(const Json::Value& c, size_t index, ControlTemplate& ctl, std::string& error)
{
    std::string where = "control " + std::to_string(index);
    // Must come first: looking up a key in a value that is neither an object nor null makes
    // JsonCpp throw.
    if (!c.isObject()) {
        error = where + " must be an object";
        return false;
    }
    const Json::Value& id = c["id"];
    if (!id.isNull()) {
        if (!IsInt(id) || id.asInt64() < -1 || id.asInt64() > 65535) {
            error = where + ": \"id\" must be a whole number from -1 to 65535";
            return false;
        }
        ctl.id = id.asInt();
    }
    where += " (id " + std::to_string(ctl.id) + ")";
    const Json::Value& kind = c["kind"];
    // The type is tested first because asString throws on an array or object.
    if (kind.type() != Json::stringValue || !ControlKindFromName(kind.asString(), ctl.kind)) {
        error = where + ": unknown or missing \"kind\"";
        return false;
    }
    int rect[4];
    if (!ReadIntArray(c["rect"], 4, rect, where + ": \"rect\"", error))
        return false;
    if (rect[2] < 0 || rect[3] < 0) {
        error = where + ": negative size";
        return false;
    }
    ctl.x = rect[0];
    ctl.y = rect[1];
    ctl.cx = rect[2];
    ctl.cy = rect[3];
    if (!ReadText(c, "text", ctl.text, where, error) || !ReadText(c, "image", ctl.image, where, error) ||
        !ReadText(c, "class", ctl.windowClass, where, error) ||
        !ReadStyles(c["style"], kControlStyles, ctl.style, where, error))
        return false;
    const Json::Value& classStyle = c["classStyle"];
    if (!classStyle.isNull()) {
        // The upper limit needs 64-bit comparison, as style bits may use all 32 bits and go beyond
        // the range of int.
        if (!IsInt(classStyle) || classStyle.asInt64() < 0 || classStyle.asInt64() > 0xFFFFFFFFLL) {
            error = where + ": \"classStyle\" must be a whole number from 0 to 4294967295";
            return false;
        }
        ctl.classStyle = static_cast<DWORD>(classStyle.asUInt64());
    }
    // Can only be tested after the texts are read, as windowClass is filled there. An empty
    // "class" counts as missing.
    if (ctl.kind == ControlKind::Custom && ctl.windowClass.IsEmpty()) {
        error = where + ": a custom control needs its \"class\"";
        return false;
    }
    return true;
}

}  // namespace

// The pointer leads into the controls vector and stays valid only until that vector is changed.
// Looking for -1 finds the first control without an id.
const ControlTemplate* DialogTemplate::Find(int controlId) const
{
    for (const ControlTemplate& c : controls)
        if (c.id == controlId)
            return &c;
    return nullptr;
}

// Rounds to the nearest pixel, halves away from zero: 41 units are 61.5 and give 62, and -1 gives
// -2.
int DluToPixelsX(int dlu)
{
    return static_cast<int>(std::lround(dlu * DLU_X_PIXELS));
}

int DluToPixelsY(int dlu)
{
    return static_cast<int>(std::lround(dlu * DLU_Y_PIXELS));
}

const char* ControlKindName(ControlKind kind)
{
    for (const KindName& k : kKinds)
        if (k.kind == kind)
            return k.name;
    return "";
}

// The match is exact, case included; kind is left untouched when no name fits.
bool ControlKindFromName(std::string_view name, ControlKind& kind)
{
    for (const KindName& k : kKinds)
        if (name == k.name) {
            kind = k.kind;
            return true;
        }
    return false;
}

bool ParseDialogTemplate(std::string_view json, DialogTemplate& out, std::string& error)
{
    // Clears what an earlier load left behind, since absent keys don't write their fields.
    out = DialogTemplate();
    error.clear();
    Json::CharReaderBuilder builder;
    // Makes a key written twice in one object an error; otherwise the later value would silently
    // win.
    builder["rejectDupKeys"] = true;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errs;
    bool parsed = false;
    // JsonCpp reports most errors by returning false but throws on some, such as nesting that is
    // too deep. parsed then stays false, and both cases end in the same message.
    try {
        parsed = reader->parse(json.data(), json.data() + json.size(), &root, &errs);
    } catch (const std::exception& e) {
        errs = e.what();
    }
    if (!parsed) {
        error = "not valid JSON: " + errs;
        return false;
    }
    if (!root.isObject()) {
        error = "a template must be a JSON object";
        return false;
    }
    const Json::Value& id = root["id"];
    // Unlike a control's id, this one is required and can't be -1.
    if (!IsInt(id) || id.asInt64() < 0 || id.asInt64() > 65535) {
        error = "\"id\" must be a whole number from 0 to 65535";
        return false;
    }
    out.id = id.asUInt();
    int size[2];
    if (!ReadIntArray(root["size"], 2, size, "\"size\"", error))
        return false;
    if (size[0] <= 0 || size[1] <= 0) {
        error = "\"size\" must be positive";
        return false;
    }
    out.cx = size[0];
    out.cy = size[1];
    if (!ReadText(root, "name", out.name, "dialog", error) || !ReadText(root, "caption", out.caption, "dialog", error) ||
        !ReadStyles(root["style"], kDialogStyles, out.style, "dialog", error))
        return false;
    const Json::Value& font = root["font"];
    if (!font.isNull()) {
        // The order matters: the array and its size are confirmed before its elements are read.
        // Without "font" the face stays empty and the size stays 8.
        if (!font.isArray() || font.size() != 2 || font[0].type() != Json::stringValue || !IsInt(font[1]) ||
            font[1].asInt64() < 1 || font[1].asInt64() > 72) {
            error = "\"font\" must be [face, points]";
            return false;
        }
        out.fontFace = CString::FromUtf8(font[0].asString());
        out.fontSize = font[1].asInt();
    }
    const Json::Value& controls = root["controls"];
    if (!controls.isNull() && !controls.isArray()) {
        error = "\"controls\" must be an array";
        return false;
    }
    // A null value has size 0, so a dialog without "controls" skips the loop. The order in the
    // file is kept, and Find depends on it when ids repeat.
    for (Json::ArrayIndex i = 0; i < controls.size(); ++i) {
        ControlTemplate ctl;
        if (!ParseControl(controls[i], i, ctl, error))
            return false;
        out.controls.push_back(std::move(ctl));
    }
    return true;
}

// Adds no separator of its own, so ResourceFolder() has to end in one; id 100 adds
// "dialogs/100.json".
CString DialogTemplatePath(UINT id)
{
    return ResourceFolder() + CString::Formatted(u"dialogs/%u.json", id);
}

bool LoadDialogTemplate(UINT id, DialogTemplate& out, std::string& error)
{
    CString path = DialogTemplatePath(id);
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) {
        error = "cannot read " + path.ToUtf8();
        return false;
    }
    if (!ParseDialogTemplate(bytes, out, error)) {
        error = path.ToUtf8() + ": " + error;
        return false;
    }
    // Catches a file stored under the wrong number, for example a copy of 100.json saved as
    // 101.json with its "id" unchanged.
    if (out.id != id) {
        error = path.ToUtf8() + ": holds dialog " + std::to_string(out.id);
        return false;
    }
    return true;
}

}  // namespace platform
