// Image cache of the canvas: pictures by name, as the bytes of their files.
// Minimal until the render layer lands; it keeps what the canvas will draw.
#pragma once

#include <map>
#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

class ESTextureCache {
public:
    ESTextureCache() = default;
    ESTextureCache(const ESTextureCache&) = delete;
    ESTextureCache& operator=(const ESTextureCache&) = delete;

    // Finds the texture of that name or makes it and loads the bytes into it;
    // true when they read as a picture (a Windows bitmap whose header fits the
    // bytes).
    bool FindOrCreate(const CString& name, const BYTE* data, int size);
    // The bytes of the named texture, or null.
    const std::vector<BYTE>* Find(const CString& name) const;
    size_t Count() const { return m_images.size(); }
    // Drops every texture.
    void ReleaseAll() { m_images.clear(); }

    // Use flag of a cache that a record embeds for its own images (the
    // control-system project sets it); the frame's cache leaves it 0.
    int m_nUseFlag = 0;

private:
    std::map<CString, std::vector<BYTE>> m_images;
};
