/*
 * Maps a device's numeric type code to the name of its template file. ChooseTemplateFile passes
 * its arguments to FileFor, a switch that answers most codes directly, looks at the firmware
 * number for one code and hands two others to SwitcherSystemFile. The names travel as pointers to
 * string literals until the end, where a null result becomes an empty CString. TemplateFileNames
 * does not use the switch: it hands out a separate table, so a new template name has to be entered
 * in both places.
 */
#include "gui/templatechoice.h"

#include <iterator>

namespace {

constexpr uint32_t kJackAndDeliverFirmware = 20000;  // 2.0.0

// Each name FileFor can return stands here once, even when several codes share it: codes 34 and 45
// and older firmware of code 32 all give IP_Switcher.zcp.
constexpr const char16_t* kFileNames[] = {
    u"IP_Switcher.zcp",
    u"JackAndDeliver.zcp",
    u"8x8CC_Switcher.zcp",
    u"8x8D_Switcher.zcp",
    u"6x6CC_Switcher.zcp",
    u"6x6D_Switcher.zcp",
    u"QMBSTx.zcp",
    u"NX5700_Switcher_Nurse.zcp",
    u"NX5700_Switcher_Courtroom.zcp",
    u"NX470_Switcher_TV.zcp",
    u"NX470_Switcher.zcp",
    u"NX5700_Switcher_TV.zcp",
    u"NX5700_Switcher.zcp",
    u"8x8_Switcher.zcp",
    u"8x8G_Switcher.zcp",
    u"JB8_WallPlate.zcp",
    u"8x8_AudioSwitcher.zcp",
    u"4x4_Switcher.zcp",
    u"4x4G_Switcher.zcp",
    u"4x1_Switcher.zcp",
    u"2x1_Switcher.zcp",
    u"2_8_Distribution.zcp",
    u"2_4_Distribution.zcp",
    u"4x2_MultiViewer.zcp",
    u"4x4_MultiViewer.zcp",
    u"4x4_VideoWallProK.zcp",
    u"4x4_VideoWall.zcp",
    u"ZVCamPro.zcp",
    u"Presentation_Switcher.zcp",
    u"PresentationUSB_Switcher.zcp",
    u"Empty_Device.zcp",
};

// The switcher systems 43 and 44 share the monitoring and courtroom files;
// those two variants win over SrcControl.
const char16_t* SwitcherSystemFile(int specControl, int srcControl, const char16_t* tv, const char16_t* plain)
{
    if (specControl == 1)
        return u"NX5700_Switcher_Nurse.zcp";
    if (specControl == 2)
        return u"NX5700_Switcher_Courtroom.zcp";
    // Reached only when specControl is neither 1 nor 2. A srcControl of 0 or below does not select
    // the TV file by itself.
    if (specControl == 4 || srcControl > 0)
        return tv;
    return plain;
}

const char16_t* FileFor(int typeCode, uint32_t appFirmware, int specControl, int srcControl)
{
    switch (typeCode) {
    case 34: return u"IP_Switcher.zcp";
    // Firmware 1.9.5 is 10905, below the limit, and gives the IP switcher file; 2.0.0 is exactly
    // 20000 and already gives the newer one.
    case 32: return appFirmware < kJackAndDeliverFirmware ? u"IP_Switcher.zcp" : u"JackAndDeliver.zcp";
    case 2:
    case 33: return u"8x8CC_Switcher.zcp";
    case 10: return u"8x8D_Switcher.zcp";
    case 1: return u"6x6CC_Switcher.zcp";
    case 9: return u"6x6D_Switcher.zcp";
    case 46: return u"QMBSTx.zcp";
    case 45: return u"IP_Switcher.zcp";
    case 43: return SwitcherSystemFile(specControl, srcControl, u"NX470_Switcher_TV.zcp", u"NX470_Switcher.zcp");
    case 44: return SwitcherSystemFile(specControl, srcControl, u"NX5700_Switcher_TV.zcp", u"NX5700_Switcher.zcp");
    case 8: return u"8x8_Switcher.zcp";
    case 13: return u"8x8G_Switcher.zcp";
    case 28:
    case 31: return u"JB8_WallPlate.zcp";
    case 11: return u"8x8_AudioSwitcher.zcp";
    case 7: return u"4x4_Switcher.zcp";
    case 12: return u"4x4G_Switcher.zcp";
    case 6: return u"4x1_Switcher.zcp";
    case 5: return u"2x1_Switcher.zcp";
    case 16: return u"2_8_Distribution.zcp";
    case 15: return u"2_4_Distribution.zcp";
    case 3: return u"4x2_MultiViewer.zcp";
    case 29: return u"4x4_MultiViewer.zcp";
    case 30: return u"4x4_VideoWallProK.zcp";
    case 4: return u"4x4_VideoWall.zcp";
    case 47: return u"ZVCamPro.zcp";
    case 17: case 18: case 19: case 20: case 21: case 22: case 23: case 26: case 27:
        return u"Presentation_Switcher.zcp";
    case 24:
    case 25: return u"PresentationUSB_Switcher.zcp";
    case 48: return u"Empty_Device.zcp";
    default: return nullptr;  // 0, 14, 35-42 and unknown codes
    }
}

}  // namespace

CString ChooseTemplateFile(int typeCode, uint32_t appFirmware, int specControl, int srcControl)
{
    const char16_t* file = FileFor(typeCode, appFirmware, specControl, srcControl);
    return file ? CString(file) : CString();
}

const char16_t* const* TemplateFileNames(int& count)
{
    // The count is taken from the table itself, so it follows added names. The table is static and
    // stays owned by this file.
    count = static_cast<int>(std::size(kFileNames));
    return kFileNames;
}
