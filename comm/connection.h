// How to reach one controlled device of another maker: network address and
// ports, login, connection kind and, for RS-232, the serial settings. Both
// records write themselves to JSON and read themselves back.
#pragma once

#include <array>
#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

namespace Json {
class Value;
}
struct CCommandFraming;
struct CLibraryKeyData;

class CRS232 {
public:
    CRS232() = default;
    virtual ~CRS232() = default;
    // index < 0: into the value itself; index >= 0: into that element of
    // the value (an array). False when the target cannot take members.
    virtual bool WriteJson(Json::Value& value, int index) const;
    // Takes each of the four keys that holds a string; always true.
    virtual bool ReadJson(const Json::Value& value, int index);
    void Reset();

    CString bitrate = u"57600";
    CString spare1;
    CString spare2;
    CString stop = u"1";
    CString parity = u"NO";
    CString flowcontrol = u"NONE";
};

class CSConnection {
public:
    explicit CSConnection(int id = 0) : linkId(id) {}
    virtual ~CSConnection() = default;

    virtual bool WriteJson(Json::Value& value, int index) const;
    virtual bool ReadJson(const Json::Value& value, int index);
    // Back to the defaults; the flags and DDNSname are kept.
    void Reset();

    // Turns a library command key into the bytes for this connection (an
    // HTTP request when the device is reached by URL) and hands them to
    // SendKeyBytes. The key's bytes are cleared afterwards.
    bool BuildKeyBytes(const CCommandFraming* library, CLibraryKeyData* key, const std::vector<CString>* params,
                       WORD value);
    // The connection's send operation; it has no transport and refuses.
    virtual bool SendKeyBytes(const CCommandFraming* library, const CLibraryKeyData* key, const std::vector<BYTE>& bytes,
                              WORD value);

    int type = 6;  // index into ConnectionTypeNames; 6 "Other"
    CString name;
    CString host = u"0.0.0.0";
    CString port;
    int reserved = 0;
    CString login;
    CString pass;
    CString ghost = u"0.0.0.0";
    CString gport;
    CRS232 rs232;
    BYTE HasRs232 = 0;
    double time = 0.0;
    int isURL = 0;
    int isDHCP = 0;
    int isDDNS = 0;
    int isBuff = 0;
    int isServer = 0;
    CString DDNSname;

    // Runtime state; never in JSON.
    BYTE linkState = 0;
    WORD linkWord = 0;
    std::array<BYTE, 5> linkFlags{};
    std::array<BYTE, 16> rxScratch{};
    std::array<BYTE, 16> txScratch{};
    CString linkText;
    int linkId;
};
