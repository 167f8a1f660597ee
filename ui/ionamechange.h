// "Change Input/Output Name" (button 1562) of the switcher panels: the rename
// prompt opens on the panel's remembered entry; after OK the entry is
// remembered, its name stored and sent when it changed, and the device's
// generated GUI refreshed (device/switcherpanelcommands.h). A changed name
// that no route took is not stored, and the user is told that nothing was
// sent. Cancel changes nothing. Without a device nothing opens.
#pragma once

class CSDevice;

// The prompt CDialogIOName2 with "Input %d" and "Output %d" entries.
void OnChangeIoName(CSDevice* device, int& rememberedEntry);
// The 8x8 audio matrix: CDialogIOName with the video, analog and PCM names of
// each input, then the outputs.
void OnChangeOrb8x8IoName(CSDevice* device, int& rememberedEntry);
