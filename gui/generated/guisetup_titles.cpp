// The titles of the generated GUIs that are no 4K switcher system.
#include "common/addresshelpers.h"
#include "device/csdevice.h"
#include "gui/generated/guisetup.h"

namespace {

// A unit's name in quotes, without the blanks that pad it to its field.
CString Quoted(const CString& text)
{
    return u"\"" + TrimTrailingSpaces(text) + u"\"";
}

// A text, in double quotes, and the address in three-digit form in brackets.
CString NameAndAddress(const CString& text, const CSDevice& device)
{
    return Quoted(text) + u" (" + FormatIp3Digit(device.NewMainIPAddress) + u")";
}

// Inputs come first: 8 inputs and 4 outputs give "8x4".
CString Counts(const CSDevice& device)
{
    return CString::Formatted(u"%dx%d", device.NumInputs, device.NumOutputs);
}

}  // namespace

// Type 32 alone does not decide it: the firmware number must also have reached the limit. The cast
// makes a negative version, -1 for example, compare as a very large number, so it counts as having
// reached it.
bool IsJackAndDeliverBox(const CSDevice& device)
{
    return device.DeviceType == 32 &&
           static_cast<unsigned>(device.MainVersionNumber) >= kJackAndDeliverFirmwareNumber;
}

// The type code picks the wording and also the name shown: types 34, 45 and the older 32 take
// DeviceName, while the other titles with a name take NewDeviceName.
CString ComposeSetupTitle(const CSDevice& device)
{
    const CString& model = device.ModelName;
    const CString& name = device.NewDeviceName;
    switch (device.DeviceType) {
    case 48: return u"No Device selected";
    case 32:
        // A type 32 below the firmware limit falls through to the title of type 34, so a change to
        // that title changes both.
        if (IsJackAndDeliverBox(device))
            return u"Jack & Deliver " + NameAndAddress(name, device);
        [[fallthrough]];
    case 34: return u"Devezavuzi AV " + Counts(device) + u" " + NameAndAddress(device.DeviceName, device);
    // Type 45 shows its name without an address, so two units with equal names, counts and type
    // get the same title.
    case 45: return u"IP System AV " + Counts(device) + u" Matrix Switcher " + Quoted(device.DeviceName);
    case 10: return model + u" Video Matrix 8x8 DSP " + NameAndAddress(name, device);
    case 1: return model + u" Video Matrix 6x6 " + NameAndAddress(name, device);
    case 7:
    case 12: return model + u" Video Matrix 4x4 " + NameAndAddress(name, device);
    case 2:
    case 8:
    case 13:
    case 33: return model + u" Video Matrix 8x8 " + NameAndAddress(name, device);
    case 4: return model + u" Video Wall 4x4 " + NameAndAddress(name, device);
    case 3: return model + u" Multi View 4x2 " + NameAndAddress(name, device);
    case 29: return model + u" Multi View 4x4 Pro " + NameAndAddress(name, device);
    case 30: return model + u" Video Wall 4x4 ProK " + NameAndAddress(name, device);
    case 11: return model + u" Audio Matrix 8x8 " + NameAndAddress(name, device);
    case 28: return model + u" Wall Plate Keypad JB8 " + NameAndAddress(name, device);
    case 31: return model + u" Wall Plate Keypad JB8-2 " + NameAndAddress(name, device);
    case 47: return model + u" ZV Camera " + NameAndAddress(name, device);
    case 17: case 18: case 19: case 20: case 21: case 22: case 23: case 26: case 27:
        return model + u" Presentation Switcher " + NameAndAddress(name, device);
    // Neither name nor address appears here; the title depends on the model alone.
    case 46: return model + u" Video Switcher (USB)";
    case 24:
    case 25: return model + u" Wallplate Switcher " + Quoted(name);
    case 5:
    case 6: return model + u" Video Switcher " + NameAndAddress(name, device);
    // The empty text is the sign that a type has no title of its own.
    default: return CString();  // 0, 9, 14, 15, 16, 35-42 and unknown codes
    }
}
