// What the emulated controller GUI reports to its device, acted on with the
// device's data and link; the project is handed one as its CGuiInput. Each
// call is first told to the device's GUI event watcher. The press runs the
// GUI dispatcher (guidispatch*.cpp); the release, slider and touch-pad
// handlers are in controllerguiinput_*.cpp.
#pragma once

#include "gui/guiinput.h"
#include "platform/cstring.h"
#include "platform/types.h"

class CDeviceProject;
class CSDevice;

class CControllerGuiInput final : public CGuiInput {
public:
    explicit CControllerGuiInput(CSDevice& device) : m_device(device) {}

    void OnGuiPress(const CString& name, CDeviceProject* project) override;
    void OnGuiRelease(const CString& name, CDeviceProject* project) override;
    void OnGuiSliderChanged(const CString& name, const CString& value, CDeviceProject* project) override;
    void OnGuiImagePress(const CString& name, int x, int y, CDeviceProject* project) override;
    void OnGuiImageDrag(const CString& name, int x, int y, CDeviceProject* project) override;
    void OnGuiImageDragEnd(const CString& name, int x, int y, CDeviceProject* project) override;
    bool OnGuiListWheel(const CString& name, int notches, CDeviceProject* project) override;

    // Routes input n to output m: type 45 sets the decoder's group ID over
    // the AV-over-IP command queue, the others send "SPO%02dSI%02d\r\n".
    bool SendSwitchCommand(int input, int output);
    // A short exchange with another unit over the frame's TCP link (its
    // MainIPAddress and MainIPPort); the link goes back to its previous owner.
    void SendTextToUnit(CSDevice& unit, const CString& text);
    void SendBytesToUnit(CSDevice& unit, const BYTE* data, int length);

    // Builds the video-wall touch pad for a wall of so many columns and rows:
    // one display rectangle per display, sized to the pad (WallDrawValues).
    void DrawVideoWallLayout(int columns, int rows);
    // Paints every display rectangle from the current wall's windows and the
    // dragged block.
    void HighlightVideoWallDisplay();

private:
    CSDevice& m_device;
};
