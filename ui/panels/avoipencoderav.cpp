// The encoder panels' EDID copy and video/audio pass (NX370 and NX470
// families). The EDID copy goes out at once; the pass compares each control
// of the video/audio sub-dialog with the unit's value and sends only what
// the user changed.
#include "ui/panels/tasknx370txproperties.h"
#include "ui/panels/tasknx470txproperties.h"

namespace {

using VAS = CNX470VASTaskPanelDlg;

// The encoder's audio commands begin "SPE" and go through the guarded route,
// which these units take in any link state. Mono and mute are sent even
// from the bootloader; the audio source and the levels are gated.
constexpr const char16_t* ENCODER_PREFIX = u"SPE";
constexpr unsigned SWITCH_RULES = CAvoipPanel::PASS_IF_ONLINE | CAvoipPanel::PASS_GUI_REFRESH;
constexpr unsigned SOURCE_RULES = CAvoipPanel::PASS_IF_ONLINE | CAvoipPanel::PASS_GATE;
constexpr unsigned LEVEL_RULES = CAvoipPanel::PASS_IF_ONLINE | CAvoipPanel::PASS_GATE | CAvoipPanel::PASS_GUI_REFRESH;

// "SPCEDID0000H<n>": the encoder takes the EDID of decoder n on its input.
// The number was checked by the sub-dialog; one below 1 sends nothing here too.
void SendEdidCopy(CSDevice* device, int decoder)
{
    if (!device || decoder < 1)
        return;
    device->Sw_EDID[0] = decoder;
    device->SendCommand(CString::Formatted(u"SPCEDID%04dH%04d\r\n", 0, decoder));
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
    RestoreHpdCheck();
    RestoreHdcpCheck();
}

// ---- NX470 encoder ---------------------------------------------------------------

void CTaskNX470TXProperties::ApplyEdidCopy(int /*index*/, int decoder)
{
    SendEdidCopy(GetDevice(), decoder);
}

void CTaskNX470TXProperties::ApplyVideoAudioSettings()
{
    RestoreHpdCheck();
    RestoreHdcpCheck();
    ApplyAudioMono();
    ApplyAudioMute();
    ApplyAudioSource();
    ApplyAudioVolume();
    ApplyAudioBalance();
    ApplyAudioBass();
    ApplyAudioMiddle();
    ApplyAudioTreble();
    ApplyAudioDelay();
}

void CTaskNX470TXProperties::ApplyAudioMono()
{
    ApplyAudioSwitch(VAS::IDC_AUDIO_MONO, &IODeviceInfo::Mono, u"SPE%02dAF1\r\n", u"SPE%02dAF2\r\n");
}

void CTaskNX470TXProperties::ApplyAudioMute()
{
    ApplyAudioSwitch(VAS::IDC_AUDIO_MUTE, &IODeviceInfo::Mute, u"SPE%02dAE\r\n", u"SPE%02dAD\r\n");
}

void CTaskNX470TXProperties::ApplyAudioSwitch(int id, int IODeviceInfo::*field, const char16_t* on,
                                              const char16_t* off)
{
    CSDevice* d = GetDevice();
    if (!d || !ApplyCheckStep(m_wndVideoAudio, id, d->OwnIo.*field, SWITCH_RULES))
        return;
    SendPassText(CString::Formatted(d->OwnIo.*field == 1 ? on : off, d->OwnIo.SysID), SWITCH_RULES);
}

void CTaskNX470TXProperties::ApplyAudioSource()
{
    // The combo's index plus 1: 1 "HDMI", 2 "External".
    CSDevice* d = GetDevice();
    if (!d || !ApplyComboStep(m_wndVideoAudio, VAS::IDC_AUDIO_SOURCE, d->OwnIo.AType, 1, SOURCE_RULES))
        return;
    SendPassText(CString::Formatted(u"SPE%04dAS%d\r\n", d->OwnIo.SysID, d->OwnIo.AType), SOURCE_RULES);
}

void CTaskNX470TXProperties::ApplyAudioVolume() { ApplyEncoderLevel(AudioLevel::Volume); }
void CTaskNX470TXProperties::ApplyAudioBalance() { ApplyEncoderLevel(AudioLevel::Balance); }
void CTaskNX470TXProperties::ApplyAudioBass() { ApplyEncoderLevel(AudioLevel::Bass); }
void CTaskNX470TXProperties::ApplyAudioMiddle() { ApplyEncoderLevel(AudioLevel::Middle); }
void CTaskNX470TXProperties::ApplyAudioTreble() { ApplyEncoderLevel(AudioLevel::Treble); }
void CTaskNX470TXProperties::ApplyAudioDelay() { ApplyEncoderLevel(AudioLevel::Delay); }

void CTaskNX470TXProperties::ApplyEncoderLevel(AudioLevel level)
{
    ApplyAudioLevelStep(m_wndVideoAudio, level, ENCODER_PREFIX, LEVEL_RULES);
}
