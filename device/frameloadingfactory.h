// The owner frame as the maker of a unit's single-device loading dialog.
#pragma once

#include "device/neighbours/deviceownerframe.h"
#include "scan/firmwareloading.h"

class FrameLoadingFactory : public CSingleLoadingFactory {
public:
    explicit FrameLoadingFactory(CDeviceOwnerFrame& frame) : m_frame(frame) {}
    CSingleLoadingTarget* CreateSingleLoadingDialog() override { return m_frame.CreateSingleLoadingDialog(); }

private:
    CDeviceOwnerFrame& m_frame;
};
