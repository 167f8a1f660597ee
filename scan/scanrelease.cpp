/*
 * Takes devices and scan results out of the scan context, clearing the pointers to them on the
 * way. Emptying deletes the listed devices, while holding swaps tables and lists into a held scan
 * that restoring swaps back. Both clear the selection first, while the lists still show which
 * devices are leaving, and return whether the selected controller was among them.
 */
#include "scan/scanrelease.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "device/csdevice.h"
#include "scan/heldscan.h"
#include "scan/scancontext.h"

void DeleteConnectedDevice(CScanContext& c)
{
    CSDevice* connected = c.m_pConnectedDevice;
    if (!connected)
        return;
    // The switchers and masters that took its switch data forget it too.
    c.ForgetDevice(connected);
    // The link is closed while the device still exists; disposal comes last, after the context's
    // pointer is cleared.
    connected->Link().CloseConnection();
    c.m_pConnectedDevice = nullptr;
    c.DisposeDevice(connected);
}

void ReleaseOldDevices(CScanContext& c)
{
    DeleteConnectedDevice(c);
    if (c.m_pGuiDevice) {
        // When both pointers name one device, clearing the selection here keeps the step below
        // from closing the same link twice.
        if (c.m_pSelectedDevice == c.m_pGuiDevice)
            c.m_pSelectedDevice = nullptr;
        c.m_pGuiDevice->Link().CloseConnection();
        c.m_pGuiDevice = nullptr;
    }
    if (c.m_pSelectedDevice)
        c.m_pSelectedDevice->Link().CloseConnection();
    c.m_pSelectedDevice = nullptr;
}

namespace {

// The selection steps shared by emptying and holding: nothing keeps pointing
// into the lists. True when the selected controller was in them.
bool ForgetSelectionInLists(CScanContext& c)
{
    std::vector<CSDevice*>* const lists[] = {&c.m_arrDiscovered, &c.m_arrEncoders, &c.m_arrDecoders,
                                             &c.m_arrProducts};
    // Only addresses are compared, and null never counts as listed.
    auto goes = [&](const CSDevice* d) {
        return d && std::any_of(std::begin(lists), std::end(lists), [d](const std::vector<CSDevice*>* l) {
                   return std::find(l->begin(), l->end(), d) != l->end();
               });
    };
    const bool controllerGoes = goes(c.m_pSelectedController);
    if (controllerGoes)
        c.m_pSelectedController = nullptr;
    if (goes(c.m_pSelectedDevice))
        c.m_pSelectedDevice = nullptr;
    if (goes(c.m_pGuiDevice))
        c.m_pGuiDevice = nullptr;
    // One listed device is enough to clear the whole selectable list.
    if (std::any_of(std::begin(c.m_pSelectableDevices), std::end(c.m_pSelectableDevices), goes))
        c.ClearSelectableDevices();
    c.m_nSelectedTxRecord = -1;
    c.m_nSelectedRxRecord = -1;
    return controllerGoes;
}

}  // namespace

bool EmptyScanTables(CScanContext& c)
{
    c.DropHeldScan();
    const bool controllerGoes = ForgetSelectionInLists(c);
    c.EmptyTables();
    for (std::vector<CSDevice*>* list : {&c.m_arrDiscovered, &c.m_arrEncoders, &c.m_arrDecoders, &c.m_arrProducts})
        CScanContext::DeleteDevices(*list);
    return controllerGoes;
}

bool HoldScanTables(CScanContext& c, int shownScanType, int shownStopped)
{
    c.DropHeldScan();
    const bool controllerGoes = ForgetSelectionInLists(c);
    auto held = std::make_unique<CHeldScan>();
    // Read before EmptyTables, so the held counts belong to the scan being put away.
    held->m_nTxCount = c.GetScannedTxCount();
    held->m_nRxCount = c.GetScannedRxCount();
    // The tree rows go with the tree; the records keep everything else.
    c.EmptyTables();
    // Swapping hands over the records and the device pointers themselves, so the same devices come
    // back on restore.
    held->m_txRecords.Swap(c.m_txRecords);
    held->m_rxRecords.Swap(c.m_rxRecords);
    held->m_arrDiscovered.swap(c.m_arrDiscovered);
    held->m_arrEncoders.swap(c.m_arrEncoders);
    held->m_arrDecoders.swap(c.m_arrDecoders);
    held->m_arrProducts.swap(c.m_arrProducts);
    held->m_nScanType = shownScanType;
    held->m_bScanTerminated = shownStopped;
    // An empty scan is not kept, so a later RestoreHeldScan returns false and changes nothing.
    if (!held->IsEmpty())
        c.m_pHeldScan = std::move(held);
    return controllerGoes;
}

bool RestoreHeldScan(CScanContext& c)
{
    // Moved out first, because EmptyScanTables below drops whatever scan the context still holds.
    std::unique_ptr<CHeldScan> held = std::move(c.m_pHeldScan);
    if (!held)
        return false;
    // What the connection made in the meantime goes first: the lists take
    // the held scan whole.
    EmptyScanTables(c);
    c.m_txRecords.Swap(held->m_txRecords);
    c.m_rxRecords.Swap(held->m_rxRecords);
    c.m_nTxCount = held->m_nTxCount;
    c.m_nRxCount = held->m_nRxCount;
    c.m_arrDiscovered.swap(held->m_arrDiscovered);
    c.m_arrEncoders.swap(held->m_arrEncoders);
    c.m_arrDecoders.swap(held->m_arrDecoders);
    c.m_arrProducts.swap(held->m_arrProducts);
    c.m_nScanType = held->m_nScanType;
    c.m_bScanTerminated = held->m_bScanTerminated;
    return true;
}
