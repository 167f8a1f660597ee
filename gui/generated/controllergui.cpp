// The generated GUI follows the device's state: the family section of the
// device's type writes it.
#include "gui/generated/controllergui.h"

#include "device/neighbours/devicesessionroles.h"
#include "gui/generated/guirefresh_internal.h"

void CControllerGui::RefreshGui()
{
    using namespace guirefresh;
    CSDevice& d = m_device;
    if (!d.Project || !d.Owner)
        return;
    Writer w(*GuiProjectOf(d));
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
