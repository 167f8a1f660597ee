/*
 * Converts connection records with their serial settings to and from JSON, and turns a command key
 * into the bytes to send. Reading starts from Reset and takes a field only when its JSON value has
 * an expected kind; a value of another kind does not fail the record. BuildKeyBytes uses the key's
 * ready bytes or expands its template, wraps them in an HTTP GET request when isURL is set, and
 * hands the result to SendKeyBytes, whose answer it returns.
 */
#include "comm/connection.h"

#include <json/value.h>

#include "comm/commandtemplate.h"
#include "common/linkvocab.h"
#include "common/strutil.h"
#include "comm/commandkey.h"
#include "platform/format.h"

namespace {

// The object that a write goes into, or null when the value cannot hold one.
Json::Value* WriteTarget(Json::Value& value, int index)
{
    // A negative index writes into `value` itself, where null counts as an object still to be
    // filled.
    if (index < 0)
        return value.isNull() || value.isObject() ? &value : nullptr;
    if (!value.isNull() && !value.isArray())
        return nullptr;
    // JsonCpp turns a null value into an array here and extends it up to the index: index 2 on
    // null gives an array of size 3.
    Json::Value& element = value[static_cast<Json::ArrayIndex>(index)];
    return element.isNull() || element.isObject() ? &element : nullptr;
}

// Leaves the field unchanged when the key is absent or not a string. `value` must be an object or
// null, since JsonCpp rejects a lookup by name in other kinds.
void ReadText(const Json::Value& value, const char* key, CString& field)
{
    const Json::Value& v = value[key];
    if (v.isString())
        field = CString::FromLatin1(v.asString());
}

void ReadEscaped(const Json::Value& value, const char* key, CString& field)
{
    const Json::Value& v = value[key];
    if (v.isString())
        field = UnescapeUnicode(v.asString());
}

// Only a signed JSON integer counts (not an unsigned one, not a boolean).
void ReadFlag(const Json::Value& value, const char* key, int& field)
{
    const Json::Value& v = value[key];
    if (v.type() == Json::intValue && v.isInt())
        field = v.asInt();
}

}  // namespace

// ---------------------------------------------------------------- serial settings

bool CRS232::WriteJson(Json::Value& value, int index) const
{
    Json::Value* target = WriteTarget(value, index);
    if (!target)
        return false;
    (*target)["bitrate"] = ToStdString(bitrate);
    (*target)["stop"] = ToStdString(stop);
    (*target)["parity"] = ToStdString(parity);
    (*target)["flowcontrol"] = ToStdString(flowcontrol);
    return true;
}

// Returns true for a non-object too, with the fields unchanged. CSConnection calls Reset first, so
// keys left out there mean 57600, 1, NO and NONE.
bool CRS232::ReadJson(const Json::Value& value, int)
{
    if (!value.isObject())
        return true;
    ReadText(value, "bitrate", bitrate);
    ReadText(value, "stop", stop);
    ReadText(value, "parity", parity);
    ReadText(value, "flowcontrol", flowcontrol);
    return true;
}

void CRS232::Reset()
{
    bitrate = u"57600";
    stop = u"1";
    parity = u"NO";
    flowcontrol = u"NONE";
}

// ---------------------------------------------------------------- connection

bool CSConnection::WriteJson(Json::Value& value, int index) const
{
    Json::Value* target = WriteTarget(value, index);
    if (!target)
        return false;
    Json::Value& t = *target;
    t["name"] = EscapeUnicode(name);
    t["host"] = ToStdString(host);
    t["port"] = ToStdString(port);
    t["ghost"] = ToStdString(ghost);
    t["gport"] = ToStdString(gport);
    t["login"] = ToStdString(login);
    t["pass"] = ToStdString(pass);
    t["time"] = time;
    // A type outside 0 to 6 is written under the name of 6, the value Reset sets.
    t["type"] = ToStdString(ConnectionTypeNames[type >= 0 && type < 7 ? type : 6]);
    t["isURL"] = isURL;
    t["isDHCP"] = isDHCP;
    t["isDDNS"] = isDDNS;
    t["DDNSname"] = EscapeUnicode(DDNSname);
    t["isBuff"] = isBuff;
    t["isServer"] = isServer;
    if (HasRs232 && type == 1) {
        Json::Value serial(Json::objectValue);
        rs232.WriteJson(serial, -1);
        t["rs232"] = serial;
    }
    return true;
}

void CSConnection::Reset()
{
    type = 6;
    name.Empty();
    host = u"0.0.0.0";
    port.Empty();
    login.Empty();
    pass.Empty();
    ghost = u"0.0.0.0";
    gport.Empty();
    time = 0.0;
    linkState = 0;
    linkWord = 0;
    linkFlags.fill(0);
    rxScratch.fill(0);
    txScratch.fill(0);
    linkText.Empty();
    rs232.Reset();
    HasRs232 = 0;
}

bool CSConnection::ReadJson(const Json::Value& value, int)
{
    Reset();
    if (!value.isObject())
        return true;
    ReadEscaped(value, "name", name);
    ReadEscaped(value, "DDNSname", DDNSname);
    ReadText(value, "host", host);
    ReadText(value, "port", port);
    ReadText(value, "ghost", ghost);
    ReadText(value, "gport", gport);
    ReadText(value, "login", login);
    ReadText(value, "pass", pass);
    const Json::Value& p = value["port"];
    if (p.type() == Json::intValue)
        port = CString::Formatted(u"%d", p.asInt64());
    ReadFlag(value, "isURL", isURL);
    ReadFlag(value, "isDHCP", isDHCP);
    ReadFlag(value, "isDDNS", isDDNS);
    ReadFlag(value, "isBuff", isBuff);
    ReadFlag(value, "isServer", isServer);
    const Json::Value& t = value["time"];
    // A real number is taken as it is, 2.5 staying 2.5, while the integer 40 becomes 2.0 and true
    // becomes 0.05.
    if (t.type() == Json::realValue) {
        time = t.asDouble();
    } else if (t.type() == Json::intValue || t.type() == Json::uintValue || t.type() == Json::booleanValue) {
        // A whole number counts in twentieths.
        bool zero = t.type() == Json::intValue ? t.asInt64() == 0 : t.type() == Json::uintValue ? t.asUInt64() == 0 : !t.asBool();
        if (!zero)
            time = t.asDouble() / 20.0;
    }
    const Json::Value& k = value["type"];
    if (k.isString())
        type = FindConnectionType(CString::FromLatin1(k.asString()).GetString(), 6);
    // Needs the type read just above: serial settings are taken for type 1 only.
    const Json::Value& serial = value["rs232"];
    if (!serial.isNull() && type == 1) {
        rs232.ReadJson(serial, -1);
        HasRs232 = 1;
    }
    return true;
}

// Sends nothing; with this version BuildKeyBytes returns false even after it has built the bytes.
bool CSConnection::SendKeyBytes(const CCommandFraming*, const CLibraryKeyData*, const std::vector<BYTE>&, WORD)
{
    return false;
}

namespace {

// A space would split the request line, so `spaceToo` refuses it there; in the login it may stay,
// because Base64 encodes it.
bool HasControl(const std::string& s, bool spaceToo)
{
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7F || (spaceToo && c == ' '))
            return true;
    return false;
}

}  // namespace

bool CSConnection::BuildKeyBytes(const CCommandFraming* library, CLibraryKeyData* key, const std::vector<CString>* params,
                                 WORD value)
{
    if (!key)
        return false;
    std::array<CString, 4> p;
    // Parameters after the fourth are ignored; missing ones, or a null list, leave empty strings.
    for (size_t i = 0; params && i < params->size() && i < p.size(); ++i)
        p[i] = (*params)[i];

    // Bytes already in the key are sent as they are; `data` is expanded only when there are none.
    // A type without a case or empty `data` leaves them empty, and SendKeyBytes is still called.
    if (key->bytes.empty()) {
        switch (type) {
        case 0: {
            std::string s = ToStdString(key->data);
            key->bytes.assign(s.begin(), s.end());
            break;
        }
        case 1:
        case 2:
        case 6: {
            if (key->data.IsEmpty())
                break;
            std::vector<BYTE> b;
            if (!key->name.IsEmpty()) {
                if (!library)
                    return false;
                if (ExpandCommandTemplate(key->data, library, p, &b) < 0)
                    return false;
                // With "ASCII" the expansion serves only as a check: its bytes are dropped and
                // SendKeyBytes gets an empty vector.
                if (library->encrypt != u"ASCII")
                    key->bytes = std::move(b);
            } else if (!key->skipUnnamed) {
                // An unnamed key passes on the library only when its carriage is 5 or more;
                // otherwise the template is expanded with a null library.
                if (ExpandCommandTemplate(key->data, library && library->carriage >= 5 ? library : nullptr, p, &b) < 0)
                    return false;
                key->bytes = std::move(b);
            }
            break;
        }
        default:
            break;
        }
    }

    std::vector<BYTE> bytes = key->bytes;
    if (isURL && !bytes.empty()) {
        std::string target(bytes.begin(), bytes.end());
        std::string h = ToStdString(host);
        std::string pt = ToStdString(port);
        std::string user = ToStdString(login) + ":" + ToStdString(pass);
        // Nothing from the key or the record may start a header or a request of its own.
        if (HasControl(target, true) || HasControl(h, true) || HasControl(pt, true) || HasControl(user, false)) {
            key->bytes.clear();
            return false;
        }
        std::string request = "GET " + target + " HTTP/1.1\r\nHost: " + h + ":" + pt + "\r\n";
        if (!login.IsEmpty()) {
            std::string encoded;
            Base64Encode(&encoded, reinterpret_cast<const BYTE*>(user.data()), static_cast<int>(user.size()));
            request += "Authorization: Basic " + encoded + "\r\n";
        }
        request += "Connection: close\r\n\r\n";
        bytes.assign(request.begin(), request.end());
    }
    bool sent = SendKeyBytes(library, key, bytes, value);
    // Cleared whether or not the send worked, so the next call expands the template again with its
    // own parameters.
    key->bytes.clear();
    return sent;
}
