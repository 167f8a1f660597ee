// Image cache of the canvas. Minimal until the render layer lands.
#pragma once

#include <map>
#include <vector>

#include "platform/cstring.h"

class ESTextureCache {
public:
    ESTextureCache() = default;
    ESTextureCache(const ESTextureCache&) = delete;
    ESTextureCache& operator=(const ESTextureCache&) = delete;

    size_t Count() const { return m_images.size(); }

private:
    std::map<CString, std::vector<unsigned char>> m_images;
};
