// The encoder panels' EDID copy and video/audio pass (NX370 and NX470
// families). The EDID copy goes out at once; the pass sends the rows of the
// video/audio sub-dialog that the user changed.
#include "ui/panels/tasknx370txproperties.h"
#include "ui/panels/tasknx470txproperties.h"

namespace {

// "SPCEDID0000H<n>": the encoder takes the EDID of decoder n on its input.
// The number was checked by the sub-dialog; one below 1 sends nothing here too.
void SendEdidCopy(CSDevice* device, int decoder)
{
    if (!device || decoder < 1)
        return;
    device->Sw_EDID[0] = decoder;
    device->Link().SendCommand(CString::Formatted(u"SPCEDID%04dH%04d\r\n", 0, decoder));
}

}  // namespace

// ---- NX370 encoder ---------------------------------------------------------------

void CTaskNX370TXProperties::ApplyEdidCopy(int /*index*/, int decoder)
{
    SendEdidCopy(GetDevice(), decoder);
}

void CTaskNX370TXProperties::ApplyVideoAudioSettings()
{
    // Nothing here is sent: the unit's video/audio settings are not set from this panel.
    ApplyPassRows(SHOWN_BOXES);
}

// ---- NX470 encoder ---------------------------------------------------------------

void CTaskNX470TXProperties::ApplyEdidCopy(int /*index*/, int decoder)
{
    SendEdidCopy(GetDevice(), decoder);
}

void CTaskNX470TXProperties::ApplyVideoAudioSettings()
{
    ApplyPassRows(SHOWN_BOXES);
    ApplyPassRows(ENCODER_AUDIO_ROWS);
}
