// The window side of the textures: decoding image files with QImage and
// drawing a texture's picture with QPainter.
#pragma once

class ESTextureDecoder;

// The process's QImage decoder (PNG, BMP, JPEG and the other formats of the
// installed image plug-ins); lives for the whole run.
ESTextureDecoder& QtTextureDecoder();
// Makes it the decoder of every texture (the frame does this at start).
void InstallQtTextureDecoder();
