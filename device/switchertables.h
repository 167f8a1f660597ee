// The tables of an AV-over-IP switcher: its inputs, outputs and video walls,
// edited, bound to the units the program knows and looked up.
//
// A switcher of type code 43 or 44 binds its entries to the frame's encoder
// and decoder units (the entry's Index is a position in those lists); any
// other kind binds them to the scanned unit records. Slots count from 0;
// slot i is input or output i + 1. ScanLinked is the switcher's link mode:
// while it is above 0 the switcher copies names from its units and tells
// them about changes; the tables change either way and set Modified.
// Callers make one on the spot for the switcher they work on.
#pragma once

#include "device/unit.h"
#include "platform/cstring.h"
#include "platform/types.h"

struct CSDeviceRecord;
struct IODeviceInfo;
struct VideoWallInfo;
struct ScannedTxRecord;
struct ScannedRxRecord;

class CSwitcherTables {
public:
    explicit CSwitcherTables(CUnit& switcher) : m_unit(switcher), m_switcher(switcher.Record()) {}

    // Rebuilds the tables ("Input %d" / "Output %d") and names the switcher.
    bool InitSwitcher(CString name, int inputCount, int outputCount, int firstId);

    // (switchertables.cpp)
    // Slot -1 or past the end appends. InsertInput needs the owner.
    bool InsertInput(int slot);
    bool InsertOutput(int slot);
    // The entry lands before the one that was at `to`; a slot moved onto itself
    // goes one up. False for slots outside the table and for 0 onto 0.
    bool MoveInput(int from, int to);
    bool MoveOutput(int from, int to);
    // Frees the bound unit's in-switcher bit; false for a slot outside the table.
    bool RemoveInput(int slot);
    bool RemoveOutput(int slot);
    // Unbound entries still named "Input ..." / "Output ..." take their slot number.
    void NameUnlinkedInputs();
    void NameUnlinkedOutputs();
    void RenumberInputs();
    // Binds the entry (a slot past the end appends one) to a scanned record /
    // to a project unit; other entries holding the same MAC are freed.
    bool LinkInputToScanRecord(int slot, int recordIndex);
    bool LinkOutputToScanRecord(int slot, int recordIndex);
    bool LinkInputToDevice(int slot, CUnit* unit);
    bool LinkOutputToDevice(int slot, CUnit* unit);
    // The entry with the record's MAC (exact text) takes the values just
    // written to the unit from its panel.
    bool LinkInputToUnitRecord(ScannedTxRecord* record, int index);
    bool LinkOutputToUnitRecord(ScannedRxRecord* record, int index);
    bool ChangeInputMac(const ScannedTxRecord* record, const CString& mac);
    bool ChangeOutputMac(const ScannedRxRecord* record, const CString& mac);
    // A placeholder's MAC was edited: binds it by that MAC (exact text) to
    // another entry's unit or to a scanned record.
    void AssignInputAddress(IODeviceInfo* entry);
    void AssignOutputAddress(IODeviceInfo* entry);
    // Look-ups: the first slot that matches, -1 for none.
    int IndexOfInput(const IODeviceInfo* entry) const;
    int IndexOfOutput(const IODeviceInfo* entry) const;
    int IndexOfVideoWall(const VideoWallInfo* wall) const;
    int FindInputById(int id) const;
    int FindOutputByMac(const CString& mac) const;
    int FindInputByIp(const CString& ip) const;
    int FindOutputByIp(const CString& ip) const;
    // Past the end: the last entry's item; empty table: the branch item.
    HTREEITEM GetInputTreeItem(int slot) const;
    HTREEITEM GetOutputTreeItem(int slot) const;

    // Output numbering and video-wall membership (switchertables_outputnumbering.cpp).
    // 43, 44: system IDs and walls of the outputs, bound decoders told of
    // changed membership; others: routed inputs kept in range.
    void RenumberOutputs();
    bool RemoveVideoWall(int index);
    bool IsVideoWallSizeAllowed(int firstOutput, int displayCount) const;
    bool HasLargeVideoWall() const;
    bool HasOutputOfFamily1() const;
    bool HasUnitOfFamily2() const;

    // Video walls of the 4K and NX5700 switchers (switchertables_videowalls.cpp).
    // True for the switcher kinds that hold walls (type codes 43 and 44).
    bool TakesVideoWalls() const;
    // On true the switcher owns the wall; on false the caller keeps it.
    bool InsertVideoWall(VideoWallInfo* wall);
    bool ApplyVideoWallLayout(VideoWallInfo* wall);

    // Duplicate check (switchertables_duplicates.cpp).
    // The numbered report of the IP, MAC and ID clashes among the switcher's
    // inputs and outputs ("" when none); count receives the number of lines.
    CString CheckIoDuplicates(int& count) const;
    // The tree item of the first input, else the first output, at the unit's
    // main IP address; null when none.
    HTREEITEM FindTreeItemOfUnit(const CSDeviceRecord& unit) const;

private:
    bool LinkToDevice(bool outputs, int slot, CUnit* bound);

    CUnit& m_unit;
    CSDeviceRecord& m_switcher;
};
