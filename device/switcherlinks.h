// Bulk matching of a switcher's entries against the units the frame knows:
// the project's encoder and decoder units for 43 and 44 (by main IP), the
// scanned records for the others (by MAC). All need the owner frame and do
// nothing without it. The device holds one, made with it
// (CSDevice::SwitcherLinks).
#pragma once

class CUnit;

class CSwitcherLinks {
public:
    explicit CSwitcherLinks(CUnit& switcher) : m_unit(switcher) {}

    // Every entry rebound, names copied while the link mode is on, the
    // host unit filled when empty, renumbered, the GUI lists recoloured.
    void RefreshSwitcherLinks();
    // The bindings of a 4K switcher rebuilt quietly, then the sync below.
    void RelinkIoToProjectUnits();
    // Names (4K) or names and addresses (others) of bound units copied into
    // their entries where they differ; the modified flag is left alone.
    void SyncIoFromProjectUnits();
    // RU-Rivaduro (45) only: names, addresses and IDs of the bound scanned
    // records copied; the GUI follows when anything changed.
    void SyncIoFromScan();

    // Set while a refresh runs: the GUI refresh it starts may call one
    // again, and a nested call returns at once.
    bool LinkRefreshBusy = false;

private:
    CUnit& m_unit;
};
