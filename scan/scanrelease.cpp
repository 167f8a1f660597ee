#include "scan/scanrelease.h"

#include <algorithm>
#include <vector>

#include "device/csdevice.h"
#include "scan/scancontext.h"

void DeleteConnectedDevice(CScanContext& c)
{
    CSDevice* connected = c.m_pConnectedDevice;
    if (!connected)
        return;
    // The switchers and masters that took its switch data forget it too.
    c.ForgetDevice(connected);
    connected->Link().CloseConnection();
    c.m_pConnectedDevice = nullptr;
    c.DisposeDevice(connected);
}

void ReleaseOldDevices(CScanContext& c)
{
    DeleteConnectedDevice(c);
    if (c.m_pGuiDevice) {
        if (c.m_pSelectedDevice == c.m_pGuiDevice)
            c.m_pSelectedDevice = nullptr;
        c.m_pGuiDevice->Link().CloseConnection();
        c.m_pGuiDevice = nullptr;
    }
    if (c.m_pSelectedDevice)
        c.m_pSelectedDevice->Link().CloseConnection();
    c.m_pSelectedDevice = nullptr;
}

bool EmptyScanTables(CScanContext& c)
{
    std::vector<CSDevice*>* const lists[] = {&c.m_arrDiscovered, &c.m_arrEncoders, &c.m_arrDecoders,
                                             &c.m_arrProducts};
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
    if (std::any_of(std::begin(c.m_pSelectableDevices), std::end(c.m_pSelectableDevices), goes))
        c.ClearSelectableDevices();
    c.m_nSelectedTxRecord = -1;
    c.m_nSelectedRxRecord = -1;

    c.EmptyTables();
    for (std::vector<CSDevice*>* list : lists)
        CScanContext::DeleteDevices(*list);
    return controllerGoes;
}
