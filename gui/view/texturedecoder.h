// The window side of the textures: decoding image files with QImage and
// drawing a texture's picture with QPainter.
#pragma once

#include "gui/guitypes.h"

class ESTexture;
class ESTextureDecoder;
class QPainter;

// The process's QImage decoder (PNG, BMP, JPEG and the other formats of the
// installed image plug-ins); lives for the whole run.
ESTextureDecoder& QtTextureDecoder();
// Makes it the decoder of every texture (the frame does this at start).
void InstallQtTextureDecoder();
// Draws the part `src` (picture pixels) of the texture's picture into `dest`
// (page pixels) scaled by `zoom`; nothing without a picture.
void DrawTexture(QPainter& dc, ESTexture& texture, const CGuiRect& dest, const CGuiRect& src, float zoom);
