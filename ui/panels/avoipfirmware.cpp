// The firmware groups of the AV-over-IP panels: choosing a main firmware file
// or a video image by its name, fetching one from the download server, and
// starting the device's loader. Reading, holding and loading the firmware are
// the device's own services; this file decides what the panel passes to them.
#include <QApplication>

#include "device/devicefirmware.h"
#include "platform/modal.h"
#include "platform/qt/cfiledialog.h"
#include "ui/panels/avoipframe.h"

namespace {

const char16_t* const MainFirmwareFilter = u"Vantrel Firmware files (*.zvf)|*.zvf||";
const char16_t* const VideoFirmwareFilter = u"Vantrel Video Firmware files (*.bin)|*.bin||";

// The unit the shown device is, as far as the firmware names tell it apart.
struct FirmwareUnit {
    bool nx470 = false;  // NX470 family (else NX370)
    bool nx5700 = false;
    bool two = false;    // a "-II" unit
    bool decoder = true;
};

FirmwareUnit FirmwareUnitOf(const CAvoipPanel& panel, const CSDevice* device)
{
    FirmwareUnit u;
    u.nx470 = panel.IsNX470Panel();
    u.decoder = panel.IsDecoderPanel();
    if (u.nx470 && device) {
        u.nx5700 = device->DeviceType == (u.decoder ? AVOIP_NX470_RX2_TYPE : AVOIP_NX470_TX2_TYPE);
        u.two = device->SpecControl == 1;
    }
    return u;
}

CString ModelCore(const FirmwareUnit& u)
{
    return CString(u.nx470 ? (u.nx5700 ? u"NX5700" : u"NX470") : u"NX370") + (u.decoder ? u"DEC" : u"ENC");
}

}  // namespace

CString CAvoipPanel::FirmwareModelText() const
{
    const FirmwareUnit u = FirmwareUnitOf(*this, GetDevice());
    return u"ZV-" + ModelCore(u) + (u.two ? u"-II" : u"");
}

bool CAvoipPanel::IsFirmwareFileNameAccepted(const CString& fileName, int index) const
{
    const FirmwareUnit u = FirmwareUnitOf(*this, GetDevice());
    const CString core = ModelCore(u);
    std::vector<CString> beginnings;
    if (u.two && !u.decoder)
        beginnings = {u"ZV" + core + u"II", u"ZV" + core + u"-II", u"ZV-" + core + u"-II"};
    else
        // A "-II" decoder takes its basic model's names.
        beginnings = {u"ZV" + core, u"ZV-" + core};

    bool named = false;
    for (const CString& b : beginnings)
        if (fileName.GetLength() >= b.GetLength() && fileName.Left(b.GetLength()) == b)
            named = true;
    // The NX370 video processors also come as a single image of a fixed name.
    if (index == 1 && !u.nx470 && fileName == (u.decoder ? u"allc.bin" : u"all.bin"))
        named = true;

    const CString tail = fileName.GetLength() >= 4 ? fileName.Right(4) : CString();
    const bool extension = index == 0 ? (tail == u".zvf" || tail == u".ZVF") : (tail == u".bin" || tail == u".BIN");
    return named && extension;
}

void CAvoipPanel::OnBrowseFirmware(int index)
{
    if (index != 0 && index != 1)
        return;
    const bool main = index == 0;
    const CString model = FirmwareModelText();
    platform::qt::CFileDialog dlg(TRUE, main ? u".zvf" : u".bin", CString(), OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST,
                                  main ? MainFirmwareFilter : VideoFirmwareFilter, this);
    if (main)
        dlg.SetTitle(u"Select " + model + u" Main Firmware");
    else
        dlg.SetTitle(u"Select " + model + (IsDecoderPanel() ? u" Video Firmware" : u" Firmware"));
    if (dlg.DoModal() != IDOK)
        return;
    // Only the file's own name is tested: a folder named after a model must not
    // make any file in it pass.
    if (!IsFirmwareFileNameAccepted(dlg.GetFileName(), index)) {
        AfxMessageBox(u"Wrong file selected! Please select " + model +
                          (main ? u" Main Firmware file." : u" Video Firmware file."),
                      MB_OK);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (GetDevice()) {
        if (main)
            CDeviceFirmware(*GetDevice()).SelectFirmwareFile(dlg.GetPathName());
        else
            CDeviceFirmware(*GetDevice()).SelectVideoFirmwareFile(dlg.GetPathName());
    }
    QApplication::restoreOverrideCursor();
}

void CAvoipPanel::OnWebFirmware(int index)
{
    if (!GetDevice())
        return;
    if (index == 0)
        CDeviceFirmware(*GetDevice()).DownloadFirmwareDescriptor(1);
    else
        CDeviceFirmware(*GetDevice()).DownloadVideoFirmwareFiles();
}
