// The device-library catalogue: brands, device types and library records,
// each record filed under one brand and one device type, with the catalogue's
// JSON documents (one per library file), its editing operations, and its
// trees and filter lists. Brands and device types are the shared nodes of
// library/cslibrary.h.
//
// The catalogue owns its brands, types and records. Nothing here shows a
// message: results only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "library/cslibrary.h"
#include "platform/cstring.h"
#include "platform/types.h"

namespace Json {
class Value;
}

class CLibraryTree;
class CLibraryComboBox;

constexpr int LIBRARY_FORMAT_COUNT = 2;
extern const char16_t* const LibraryFormatNames[LIBRARY_FORMAT_COUNT];  // "zv", "gc"

class CSLibraryManager {
public:
    explicit CSLibraryManager(int ownerValue = 0) : owner(ownerValue) {}
    ~CSLibraryManager();
    CSLibraryManager(const CSLibraryManager&) = delete;
    CSLibraryManager& operator=(const CSLibraryManager&) = delete;

    // JSON documents. index < 0: the value itself, else its element index.
    void WriteJson(Json::Value& target, const CString& libName, int index, bool writeEmpty, bool checkedOnly) const;
    // False when "libraryName" is not a string (nothing changed). Never throws.
    bool ReadJson(const Json::Value& source, const CString& libName, bool append, bool asCopies, bool skipKeys);
    // A document's text: false when it does not parse, else ReadJson's result.
    bool ReadJsonText(const std::string& text, const CString& libName, bool append, bool asCopies, bool skipKeys);

    CSLibrary* AddLibrary(const CSLibraryDefinition& definition);
    CSLibrary* FindOrAddLibrary(const CSLibraryDefinition& definition);
    int FindBrandIndex(const CString& brandName) const;
    int FindTypeIndex(const CString& typeName) const;
    int FindTypeIndexByCode(int typeCode) const;
    int FindLibraryIndex(const CString& model) const;
    CSLibrary* FindLibrary(const CString& model, const CString& libraryFile) const;
    CSLibrary* FindLibraryOfBrand(const CString& model, const CString& brandName, const CString& libraryFile) const;
    CSLibrary* FindLibraryOfBrandAndType(const CString& model, const CString& brandName,
                                         const CString& typeName) const;
    void DeleteAll();
    std::unique_ptr<CSLibraryManager> Clone() const;
    bool CopyFrom(const CSLibraryManager* other);
    CString MakeBrandCopyName(const CString& n) const;
    CString MakeTypeCopyName(const CString& n) const;
    CString MakeLibraryCopyName(const CString& n) const;

    // What list and tree items name (LibraryItemData), back to the object; null when it is gone.
    CSLibrary* FindLibraryBySerial(uint32_t serial) const;
    CSLibraryBrand* FindBrandBySerial(uint32_t serial) const;
    CSLibraryType* FindTypeBySerial(uint32_t serial) const;

    // Editing.
    bool AddNewLibrary(const CString& brandName, const CString& typeName, const CString& model);
    bool RemoveLibrary(CSLibrary* record);
    bool DeleteLibrary(CSLibrary* record) { return RemoveLibrary(record); }
    void RemoveLibrariesOfFile(const CString& libraryFile);
    bool RemoveBrand(CSLibraryBrand* b);
    bool RemoveBrandType(CSLibraryBrand* b, CSLibraryType* t);
    void SetAllExpanded(bool expand);
    void SetAllChecked(bool check);
    std::unique_ptr<CSLibraryBrand> CloneBrand(const CSLibraryBrand* b) const;
    bool CopyBrand(CSLibraryBrand* target, const CSLibraryBrand* source) const;
    std::unique_ptr<CSLibraryType> CloneType(const CSLibraryType* t) const;
    bool CopyType(CSLibraryType* target, const CSLibraryType* source) const;
    // Stamps every record with the local date of `now`.
    void SetDateToday(time_t now);
    void SetDateToday();
    CString GetLibraryDateText(const CString& libraryFile) const;

    // Trees and filters.
    HTREEITEM FillTree(CLibraryTree& tree, HTREEITEM parent, bool byBrand, bool recordOnly);
    HTREEITEM FillBrandTree(CLibraryTree& tree, HTREEITEM parent, const CString& brandName);
    HTREEITEM FillTypeTree(CLibraryTree& tree, HTREEITEM parent, const CString& typeName);
    HTREEITEM ShowLibrary(CLibraryTree& tree, HTREEITEM parent, const CString& model, const CString& libraryFile);
    void FillTypeFilter(CLibraryComboBox& combo, const CString& typeFilter) const;
    void FillBrandFilter(CLibraryComboBox& combo, const CString& brandFilter) const;
    void FillFilteredList(CLibraryComboBox& combo, const CString& brandFilter, const CString& typeFilter) const;
    HTREEITEM FillFilteredTree(CLibraryTree& tree, HTREEITEM parent, const CString& brandFilter,
                               const CString& typeFilter);
    void FillRecordList(CLibraryComboBox& combo) const;
    void FillTypeFilterTree(CLibraryTree& tree, const CString& typeFilter);
    void FillBrandFilterTree(CLibraryTree& tree, const CString& brandFilter);
    HTREEITEM InsertSortedItem(CLibraryTree& tree, const CString& text, int keep, int image);
    // Empties the control and forgets every item handle kept for it.
    void ClearTree(CLibraryTree& tree);
    void ClearTreeItems();

    CString libraryName;
    int libraryType = 6;
    int libraryFormat = 0;
    std::vector<CSLibraryBrand*> brands;  // owned
    std::vector<CSLibraryType*> types;    // owned
    std::vector<CSLibrary*> records;      // owned
    int owner;
    HTREEITEM rootItem = nullptr;

private:
    // The records the filters choose, in groups.
    std::vector<std::vector<CSLibrary*>> ChooseRecords(const CString& brandFilter, const CString& typeFilter) const;
    // Takes `t` out of `types` and deletes it.
    void DeleteType(CSLibraryType* t);
    void DeleteRecord(CSLibrary* record);
};
