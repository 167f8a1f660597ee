// A device-control library record: how to control one model of another
// maker's device (serial and IP link settings, trailer kind, data format) and
// its command keys, with its JSON form, its tree view, key editing and the
// hex form of infrared key data. The command templates read the trailer
// fields (carriage, headLen, polynom), the data format (encrypt) and one key.
// Beside it the brand and device-type nodes it is filed under, and the
// definitions that name a record: a record points to its brand, whose check
// follows its records, and forgets the definitions bound to it when it goes.
//
// Key ids are group * 1000 + code: group 0 holds the common keys, group n the
// keys of output n; code 0 is a custom key, 1..100 the standard keys named by
// LibraryKeyNameSets, 101 and up select input code - 100.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "comm/commandkey.h"
#include "platform/cstring.h"
#include "platform/types.h"

namespace Json {
class Value;
}

class CSDevice;
class CLibraryTree;
class CLibraryComboBox;
class CSLibraryDefinition;
struct CSLibraryBrand;
struct CSLibraryType;

// Output groups that a record's tree and key lists can hold (slot 0 is the
// common group), and the input count its placeholders can number.
constexpr int LIBRARY_MAX_OUTPUTS = 255;
constexpr int LIBRARY_MAX_INPUTS = 899;

// The unique name rule of the library: `name` when `taken` says it is free,
// else name_copyNN (continuing from a name that already ends in _copy and two
// characters), and name_copy01_copyNN and so on past 99.
CString MakeLibraryCopyName(const CString& name, const std::function<bool(const CString&)>& taken);

// The display name of a key id ("CUSTOM", "POWER ON", "VOLUME + <3>", "INPUT 2 <1>").
CString FormatLibraryKeyName(int id);
// The item text of a key in trees and lists ("#POWER ON <2> (D)", "#INPUT 5 (C)", or the name).
CString LibraryKeyItemText(const CLibraryKeyData& key);

// Infrared data "[freq]on-off on-off ... " as hex "FF:oooo-ffff,...", the last
// pair "-0000" when it closes with an off duration of 65535 (low 16 bits).
// `sum` receives the 16-bit sum of the durations; malformed text gives the
// empty text and sum 0.
CString FormatKeyHexData(const CLibraryKeyData* key, unsigned& sum);
int CountKeyDataPairs(const CLibraryKeyData* key);
// A decimal field read as wcstoul reads base 10 (32 bits), as "%04X" of its low 16 bits.
CString DecimalTextToHex4(const CString& text);
// wcstoul base 10 on a 32-bit unsigned long: blanks, a sign, digits; saturates.
uint32_t ParseDecimalU32(const CString& text);

class CSLibrary : public CCommandFraming {
public:
    CSLibrary() = default;
    ~CSLibrary();
    // A copy is another record: it has its own serial and no bound definitions.
    CSLibrary(const CSLibrary&) = default;
    CSLibrary& operator=(const CSLibrary&) = default;

    // JSON form. index < 0: the value itself, else its element index.
    void WriteJson(Json::Value& target, int index) const;
    // False when "model" is not a string (record unchanged), or when an older
    // "keys" object has no members (header read). Never throws.
    bool ReadJson(const Json::Value& source, int index, bool keysOnly, bool skipKeys);
    // The record in a tree (see librarytree.h); returns the record's item.
    HTREEITEM FillTree(CLibraryTree& tree, HTREEITEM parent, bool expand, bool recordOnly, bool standardOrder,
                       bool intoParent);

    void Reset();

    // Finding keys. Pointers are into `keys` and valid until `keys` changes.
    int FindKeyByName(const CString& name, bool undefinedOnly) const;
    CLibraryKeyData* FindKeyById(int id);
    CLibraryKeyData* FindKeyByText(const CString& name);
    CLibraryKeyData* FindKeyByListIndex(int listIndex, int group);
    int FindKeyByUid(uint32_t uid) const;
    CString GetKeyData(const CString& name) const;
    HTREEITEM GetKeyTreeItem(const CString& name) const;
    static int StandardKeyIndex(const CString& name);

    // Changing keys. Sources are copied first, so they may be keys of this record.
    bool AddKey(const CString& name, const CLibraryKeyData* source, int position);
    bool RemoveKey(const CString& name, bool keepSlot);
    // Gives key `index` the values of `values` (copied first), moving it to their id.
    bool UpdateKey(int index, const CLibraryKeyData* values);
    bool AddPlaceholderKey(int id);
    std::unique_ptr<CLibraryKeyData> CopyKey(const CString& name) const;
    void SelectKey(const CString& name);

    // Display and lists.
    static CString FormatKeyName(int id) { return FormatLibraryKeyName(id); }
    void FillKeyCombo(CLibraryComboBox& combo, int group);
    void ListFreeKeyNames(std::vector<CString>& out, int group) const;
    CString MakeCopyName(const CString& name) const;

    // Marks for working through the shown keys (defined and show non-zero).
    void ClearKeyMarks();
    void MarkKeyByName(const CString& name);
    void MarkKeyById(int id);
    CLibraryKeyData* NextUnmarkedKey();
    int CountUnmarkedKeys() const;
    int CountShownKeys() const;

    bool AddMember(CSDevice* device);
    bool RemoveMember(CSDevice* device);
    // Also updates the brand's check.
    void SetChecked(bool check);
    void SetDate(int y, int m, int d)
    {
        year = y;
        mon = m;
        day = d;
    }

    // Whole records.
    std::unique_ptr<CSLibrary> Clone() const;
    bool CopyValues(const CSLibrary* other);
    std::unique_ptr<CSLibrary> Duplicate() const;
    bool AssignFrom(const CSLibrary* other);
    bool LoadFrom(const CSLibrary* other, bool keysOnly);
    bool IsEqual(const CSLibrary* other) const;

    // Infrared key data of the first key with that id.
    CString GetKeyHexText(int id, unsigned& sum);
    int CountKeyPairs(int id);
    static CString TerminateIrText(const CString& text);

    // Forgets the tree items of the record and its keys (their tree was emptied).
    void ClearTreeItems();
    // Stable while the record lives; list and tree items name the record by it.
    uint32_t Serial() const { return m_serial.value; }

    std::vector<CString> keyNames;
    std::vector<HTREEITEM> keyTreeItems;
    std::vector<CLibraryKeyData> keys;
    std::vector<CSDevice*> memberDevices;  // not owned
    CString model;
    CString baudrate = u"57600";
    CString nbit = u"8";
    CString parity = u"None";
    CString stop = u"1";
    CString flowcntr = u"None";
    double delay = 0.02;
    int swout = 0;  // output key groups 1..swout
    int swin = 16;  // inputs
    int repeat = 0;
    int min = 1;
    int year = 0, mon = 0, day = 0;  // years since 1900, month from 0, day from 1
    double first = 0.1;
    double next = 0.1;
    double level = -5.0;
    int isURL = 0;
    int port = 23;
    CString url;
    CString handshaking = u"0";
    CString telnet = u"0";
    CString official = u"0";
    CString interchardelay = u"0";
    CString comment;
    CString libraryFile;
    int extendedKeys = 1;
    int checked = 0;
    int control = 6;  // index into ConnectionTypeNames
    CSLibraryBrand* brand = nullptr;
    CSLibraryType* type = nullptr;
    CString currentKeyName;
    int currentKeyIndex = -1;
    HTREEITEM treeItem = nullptr;

private:
    friend class CSLibraryDefinition;
    void AppendKey(const CString& name, CLibraryKeyData key);
    void AppendKey(const CLibraryKeyData& key);  // under its own name
    void InsertKey(size_t at, const CString& name, CLibraryKeyData key);
    void EraseKey(size_t at);
    void AddPlaceholders(const bool used[101]);
    void ReadExtendedKeys(const Json::Value& keyObject);
    bool ReadOlderKeys(const Json::Value& keyObject);

    struct RecordSerial {
        RecordSerial();
        RecordSerial(const RecordSerial&) : RecordSerial() {}
        RecordSerial& operator=(const RecordSerial&) { return *this; }
        uint32_t value;
    };
    struct Bindings {
        Bindings() = default;
        Bindings(const Bindings&) {}
        Bindings& operator=(const Bindings&) { return *this; }
        std::vector<CSLibraryDefinition*> list;
    };
    RecordSerial m_serial;
    uint32_t m_nextKeyUid = 0;
    Bindings m_definitions;  // bound to this record; cleared when it goes
    // Unbinds every definition bound to the record.
    void ReleaseDefinitions();
};

// The nodes a record is filed under (library/cslibrarynodes.cpp). Brands and
// device types are shared: a brand lists its device types, a type the brands
// that carry it, and each pair keeps its records in two entries, one on each
// side, listing the same records. Brands and types own their entries;
// entries only point. A record points back to its brand and type.

struct CSLibraryEntry {
    CSLibraryEntry() = default;
    CSLibraryEntry(const CSLibraryEntry&) = delete;
    CSLibraryEntry& operator=(const CSLibraryEntry&) = delete;

    int AddLibrary(CSLibrary* record);
    // Empty libraryFile matches every record.
    CSLibrary* FindLibrary(const CString& model, const CString& libraryFile) const;
    void SetChecked(bool check);
    // Takes the first slot holding the record out; false when it holds it nowhere.
    bool RemoveLibrary(const CSLibrary* record);

    HTREEITEM treeItem = nullptr;
    std::vector<CSLibrary*> records;  // not owned
    bool checked = false;
};

struct CSLibraryBrand {
    explicit CSLibraryBrand(const CString& brandName);
    ~CSLibraryBrand();
    CSLibraryBrand(const CSLibraryBrand&) = delete;
    CSLibraryBrand& operator=(const CSLibraryBrand&) = delete;

    CSLibraryEntry* AddType(CSLibraryType* t);
    CSLibraryEntry* GetEntry(CSLibraryType* t);
    std::unique_ptr<CSLibraryBrand> Clone() const;
    bool CopyFrom(const CSLibraryBrand* other);
    bool UpdateChecked();
    void SetChecked(bool check);
    void SetExpand(bool e) { expand = e; }
    int IndexOfType(const CSLibraryType* t) const;
    // Unlinks type `index` and deletes its entry.
    void RemoveTypeAt(size_t index);
    uint32_t Serial() const { return m_serial; }

    HTREEITEM treeItem = nullptr;
    bool expand = true;
    CString name;
    std::vector<CSLibraryType*> types;     // not owned
    std::vector<CSLibraryEntry*> entries;  // owned; entry i holds the records of types[i]
    bool checked = false;

private:
    uint32_t m_serial;
};

struct CSLibraryType {
    explicit CSLibraryType(int typeCode);
    ~CSLibraryType();
    CSLibraryType(const CSLibraryType&) = delete;
    CSLibraryType& operator=(const CSLibraryType&) = delete;

    void SetName(const CString& typeName);
    CSLibraryEntry* GetEntry(CSLibraryBrand* b);
    std::unique_ptr<CSLibraryType> Clone() const;
    bool CopyFrom(const CSLibraryType* other);
    void SetExpand(bool e) { expand = e; }
    int IndexOfBrand(const CSLibraryBrand* b) const;
    void RemoveBrandAt(size_t index);
    uint32_t Serial() const { return m_serial; }

    HTREEITEM treeItem = nullptr;
    bool expand = true;
    int code = 0;  // a DeviceModelTable row, 0..48
    CString name;
    std::vector<CSLibraryBrand*> brands;   // not owned
    std::vector<CSLibraryEntry*> entries;  // owned; entry j holds the records of brands[j]

private:
    uint32_t m_serial;
};

// Names one record by library name, brand, device type and device. A bound
// definition forgets its record when the record is deleted (bodies in
// library/cslibrarydefinition.cpp).
class CSLibraryDefinition {
public:
    explicit CSLibraryDefinition(int ownerValue = 0) : owner(ownerValue) {}
    ~CSLibraryDefinition() { Bind(nullptr); }
    CSLibraryDefinition(const CSLibraryDefinition& other);
    CSLibraryDefinition& operator=(const CSLibraryDefinition& other);

    void WriteJson(Json::Value& target, int index) const;
    bool ReadJson(const Json::Value& source);
    HTREEITEM FillTree(CLibraryTree& tree, HTREEITEM parent, bool expand, bool standardOrder);
    void Reset();
    HTREEITEM FindKeyItem(const CString& keyName) const;
    void Bind(CSLibrary* target);
    CSLibrary* Record() const { return record; }

    CString name;
    int type = 6;
    int code = 0;
    CString dtype;
    CString brand;
    CString device;
    int owner;

private:
    friend class CSLibrary;
    CSLibrary* record = nullptr;  // not owned
};
