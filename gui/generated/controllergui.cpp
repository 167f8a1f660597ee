// The generated GUI follows the device's state: the entry, the choice of
// the family section and the writer the sections share.
#include "gui/generated/controllergui.h"

#include "device/neighbours/devicesessionroles.h"
#include "gui/generated/guirefresh_internal.h"

namespace guirefresh {

CString Num(int value) { return CString::Formatted(u"%d", value); }

CString Named(const char16_t* prefix, int n) { return CString(prefix) + Num(n); }

CString NamedIn(const char16_t* format, int n) { return CString::Formatted(CString(format), n); }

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
    if (type >= 17 && type <= 27)
        return Section::PresentationSwitcher;
    return Section::None;
}

}  // namespace guirefresh

void CControllerGui::RefreshGui()
{
    using namespace guirefresh;
    CSDevice& d = m_device;
    if (!d.Project || !d.Owner)
        return;
    Writer w(*d.Project);
    switch (PickSection(d)) {
    case Section::Standard4k: {
        // The TV template goes with a display or source control; when the
        // refresh found or lost one the frame loads the other template once
        // this call has returned (a reload now would free this project).
        const bool tvBefore = d.SpecControl == 4 || d.SrcControl > 0;
        RefreshStandard4k(d, w);
        if (tvBefore != (d.SpecControl == 4 || d.SrcControl > 0))
            d.Owner->Canvas().RequestTemplateReload(&d);
        break;
    }
    case Section::Matrix:
        RefreshMatrix(d, w);
        break;
    case Section::MatrixAudio:
        RefreshMatrixAudio(d, w);
        break;
    case Section::Keypad:
        RefreshKeypad(d, w);
        break;
    case Section::WallPlateTx:
        RefreshWallPlateTx(d, w);
        break;
    case Section::PresentationSwitcher:
        RefreshPresentationSwitcher(d, w);
        break;
    case Section::ControllerRows:
        RefreshControllerRows(d, w);
        break;
    case Section::VideoWall:
        RefreshVideoWall(d, w);
        break;
    case Section::DistributionAmp:
        RefreshDistributionAmp(d, w);
        break;
    case Section::SmallSwitcher:
        RefreshSmallSwitcher(d, w);
        break;
    case Section::DspMatrix:
        RefreshDspMatrix(d, w);
        break;
    case Section::DspMatrix8x8:
        RefreshDspMatrix8x8(d, w);
        break;
    case Section::PresentationBox:
        RefreshPresentationBox(d, w);
        break;
    case Section::Courtroom:
        RefreshCourtroom(d, w);
        break;
    case Section::Monitoring:
        RefreshMonitoring(d, w);
        break;
    case Section::Multiviewer:
        RefreshMultiviewer(d, w);
        break;
    case Section::VideoWall4k:
        RefreshVideoWall4k(d, w);
        break;
    case Section::MultiviewerAudio:
        RefreshMultiviewerAudio(d, w);
        break;
    default:
        // Families whose section is not here yet write nothing.
        break;
    }
}
