// The pieces the refresh's family sections share: the choice of the family
// section and the writer.
#include "gui/generated/guirefresh_internal.h"

namespace guirefresh {

CString Num(int value) { return CString::Formatted(u"%d", value); }

CString Named(const char16_t* prefix, int n) { return CString(prefix) + Num(n); }

// The format must hold exactly one integer conversion, since n is the sole argument; this allows a
// number in the middle of a name, where Named can only append it.
CString NamedIn(const char16_t* format, int n) { return CString::Formatted(CString(format), n); }

// Writes the caption and returns the output number to go on with. With NumOutputs 4, selected 0
// gives the all-outputs caption and 1, selected 3 gives 3, and 5 or -1 writes nothing and gives 0.
int ShowSettingsOutput(const CSDevice& d, Writer& w, int selected)
{
    if (selected == 0) {
        w.Value(SETTINGS, u"VideoWallSettings_Text", u"All Outputs Settings");
        return 1;
    }
    if (selected >= 1 && selected <= d.NumOutputs) {
        w.Value(SETTINGS, u"VideoWallSettings_Text", CString::Formatted(u"Output %d Settings", selected));
        return selected;
    }
    return 0;
}

void Writer::Number(const char16_t* subPage, const CString& element, int value) { Value(subPage, element, Num(value)); }

Section PickSection(const CSDevice& d)
{
    const int type = d.DeviceType;
    // SpecControl values 0 and 4 both end in Standard4k, whose Run switches between them, so
    // changing the variant there does not change the section.
    if (type == 43 || type == 44) {
        if (d.SpecControl == 2)
            return Section::Courtroom;
        if (d.SpecControl == 1)
            return Section::Monitoring;
        return Section::Standard4k;
    }
    switch (type) {
    case 47:
        return Section::None;
    case 32:
        return IsPresentationBoxId(d) ? Section::PresentationBox : Section::ControllerRows;
    case 34:
    case 45:
        return Section::ControllerRows;
    case 4:
        return Section::VideoWall;
    case 3:
        return Section::Multiviewer;
    case 30:
        return Section::VideoWall4k;
    case 29:
        return Section::MultiviewerAudio;
    case 2:
    case 1:
    case 33:
    case 8:
    case 7:
        return Section::Matrix;
    case 13:
    case 12:
        return Section::MatrixAudio;
    case 28:
    case 31:
        return Section::Keypad;
    case 11:
        return Section::DspMatrix8x8;
    case 46:
        return Section::WallPlateTx;
    case 16:
    case 15:
        return Section::DistributionAmp;
    case 5:
    case 6:
        return Section::SmallSwitcher;
    case 10:
    case 9:
        return Section::DspMatrix;
    default:
        break;
    }
    // Reached by types without a case above: 17 to 27 share one section, while 14, for example,
    // gets None.
    if (type >= 17 && type <= 27)
        return Section::PresentationSwitcher;
    return Section::None;
}

}  // namespace guirefresh
