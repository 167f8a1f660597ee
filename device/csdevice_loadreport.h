// Where a unit's firmware load reports: the multi-unit loading dialog when
// the unit has one, otherwise the single-unit dialog while it is set and
// shown, otherwise nowhere. Used by the download and its supervision.
#pragma once

#include "device/csdevicerecord.h"
#include "device/neighbours/devicesessionroles.h"
#include "device/firmwareloading.h"

// The frame makes a unit's single-unit loading dialog.
class OwnerLoadingFactory : public CSingleLoadingFactory {
public:
    explicit OwnerLoadingFactory(CDeviceSessionRoles& roles) : m_roles(roles) {}
    CSingleLoadingTarget* CreateSingleLoadingDialog() override { return m_roles.Prompts().CreateSingleLoadingDialog(); }

private:
    CDeviceSessionRoles& m_roles;
};

class LoadReport {
public:
    explicit LoadReport(CSDeviceRecord& device) : m_device(device) {}

    bool Multi() const { return m_device.LoadingDialog != nullptr; }
    bool Single() const
    {
        return !Multi() && m_device.SingleLoadingDialog && m_device.SingleLoadingModal;
    }
    CFirmwareLoadingTarget* Target() const
    {
        if (Multi())
            return m_device.LoadingDialog;
        return Single() ? m_device.SingleLoadingDialog : nullptr;
    }
    void Status(const CString& text) const
    {
        if (CFirmwareLoadingTarget* t = Target())
            t->SetStatusText(text);
    }
    void Progress(int percent) const
    {
        if (CFirmwareLoadingTarget* t = Target())
            t->SetProgress(percent);
    }
    // The end of the load in the dialog: status, result and its finish call.
    // False when nothing showed it.
    bool Finish(const CString& status, int result) const
    {
        if (Multi()) {
            CMultiLoadingTarget* t = m_device.LoadingDialog;
            t->SetStatusText(status);
            t->SetUnitResult(result);
            t->OnUnitLoadingFinished();
            return true;
        }
        if (Single()) {
            CSingleLoadingTarget* t = m_device.SingleLoadingDialog;
            t->SetStatusText(status);
            t->SetUnitResult(result);
            t->OnLoadingFinished();
            return true;
        }
        return false;
    }

private:
    CSDeviceRecord& m_device;
};
