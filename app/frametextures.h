// The frame's texture services: the QImage decoder and the image key piece
// that "PICL" picture files are deciphered with.
#pragma once

#include "platform/cstring.h"

class CDataFileCipher;

// Installs the decoder, loads the [DataFileKeys] pieces of the settings file
// into the frame's cipher and makes it the textures' key source.
void InstallFrameTextureServices(CDataFileCipher& frameKeys, const CString& settingsFile);
// Takes the frame's cipher back from the textures (the frame is going).
void RemoveFrameTextureServices(const CDataFileCipher& frameKeys);
