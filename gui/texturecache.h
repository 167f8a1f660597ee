// Image cache of the canvas: pictures by name, as the bytes of their files.
// Minimal until the render layer lands; it keeps what the canvas will draw,
// how many render objects use each picture, and the folder pictures are
// loaded from.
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
    void ReleaseAll()
    {
        m_images.clear();
        m_uses.clear();
    }

    // The folder from which textures without bytes are loaded (the image
    // file of the same name); empty: nothing is loaded.
    void SetImageFolder(const CString& folder) { m_strFolder = folder; }
    // A render object takes the named texture: when the cache holds it, one
    // more use, and its file is loaded when it has no bytes yet; the answer
    // is whether the picture is available. True when no texture has that
    // name. The first and last arguments are not used.
    bool AcquireByName(void* load, const CString& name, int extra);
    // A render object lets the texture go: one use less (never below 0).
    void ReleaseByName(const CString& name);
    // Loads the named texture's file again (a render object's refresh).
    bool Reload(const CString& name);
    int UseCount(const CString& name) const;
    // True for a name that stays inside the image folder: not empty, no path
    // separator, no drive, no "..".
    static bool IsPlainImageName(const CString& name);

    // Use flag of a cache that a record embeds for its own images (the
    // control-system project sets it); the frame's cache leaves it 0.
    int m_nUseFlag = 0;

private:
    bool LoadFile(const CString& name, std::vector<BYTE>& image) const;

    std::map<CString, std::vector<BYTE>> m_images;
    std::map<CString, int> m_uses;
    CString m_strFolder;
};
