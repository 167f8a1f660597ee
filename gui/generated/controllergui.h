// The controller GUI of a device, written from the device's data: the set-up
// of a freshly loaded template, the refresh that makes the GUI follow the
// device's state, the device-selection and settings pages, the input and
// output lists and the preview images. Made where it is needed; the set-up
// also hands the device one, which its replies and link steps refresh.
#pragma once

#include "comm/linkunitgui.h"
#include "platform/cstring.h"

class CDeviceProject;
class CSDevice;
enum class RowCopies;  // gui/generated/guisetup.h

class CControllerGui final : public CLinkUnitGui {
public:
    explicit CControllerGui(CSDevice& device) : m_device(device) {}

    // Makes the freshly loaded template the device's GUI project and adapts
    // it to the device (controllergui_setup.cpp).
    void SetupGuiTemplate(CDeviceProject* project);
    // The same with the list rows copied the given way.
    void SetupGuiTemplate(CDeviceProject* project, RowCopies copies);
    // What follows the grown rows of a switcher: the device takes the
    // project, then the list ranges, the title and the device-selection page.
    void FinishRowSetup(CDeviceProject& project);
    // The GUI follows the device's state; nothing without a GUI project or
    // an owner (controllergui.cpp).
    void RefreshGui() override;
    // Writes the texts and states of the device-selection page's elements
    // (controllergui_selectpage.cpp).
    void RefreshDeviceSelectPage(CDeviceProject* project);
    // The settings page of the 4K switcher systems shows the row that
    // SettingsTarget addresses (the monitoring template: the volume of the
    // selected output) (controllergui_settingspage.cpp).
    void RefreshAudioSettingsPage();
    // The input and output lists: row colours by the link state of each
    // row's unit, and names and addresses (controllergui_iolists.cpp).
    void ColorIoLists();
    void FillIoLists();
    // Point a preview image element at a freshly captured picture: on
    // "Switcher_Page" and "VideoWall_Page", or on "VideoWall_Page" only
    // (controllergui_preview.cpp).
    void SetPreviewImage(const CString& element, const CString& image);
    void SetVideoWallPreviewImage(const CString& element, const CString& image);

private:
    CSDevice& m_device;
};
