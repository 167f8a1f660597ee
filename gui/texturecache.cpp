#include "gui/texturecache.h"

#include <cstdint>
#include <string>

#include "platform/files.h"

namespace {

uint32_t Le32(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }

// "BM", a file size and a pixel offset inside the bytes, and an info header
// with a width and a height.
bool IsBitmap(const BYTE* data, int size)
{
    if (!data || size < 26 || data[0] != 'B' || data[1] != 'M')
        return false;
    const uint32_t fileSize = Le32(data + 2);
    const uint32_t pixels = Le32(data + 10);
    const uint32_t header = Le32(data + 14);
    const auto width = static_cast<int32_t>(Le32(data + 18));
    const auto height = static_cast<int32_t>(Le32(data + 22));
    return fileSize <= static_cast<uint32_t>(size) && header >= 12 && pixels >= 14 + header &&
           pixels < static_cast<uint32_t>(size) && width > 0 && height != 0;
}

}  // namespace

bool ESTextureCache::FindOrCreate(const CString& name, const BYTE* data, int size)
{
    std::vector<BYTE>& image = m_images[name];
    if (data && size > 0)
        image.assign(data, data + size);
    else
        image.clear();
    return IsBitmap(data, size);
}

const std::vector<BYTE>* ESTextureCache::Find(const CString& name) const
{
    auto it = m_images.find(name);
    return it == m_images.end() ? nullptr : &it->second;
}

bool ESTextureCache::IsPlainImageName(const CString& name)
{
    if (name.IsEmpty() || name == CString(u"..") || name == CString(u"."))
        return false;
    for (int i = 0; i < name.GetLength(); ++i) {
        const char16_t c = name[i];
        if (c == u'/' || c == u'\\' || c == u':' || c == 0)
            return false;
    }
    return true;
}

bool ESTextureCache::LoadFile(const CString& name, std::vector<BYTE>& image) const
{
    if (m_strFolder.IsEmpty() || !IsPlainImageName(name))
        return false;
    std::string bytes;
    if (!platform::ReadWholeFile(m_strFolder + u"/" + name, bytes))
        return false;
    image.assign(bytes.begin(), bytes.end());
    return true;
}

bool ESTextureCache::AcquireByName(void* load, const CString& name, int extra)
{
    (void)load, (void)extra;
    auto it = m_images.find(name);
    if (it == m_images.end())
        return true;
    ++m_uses[name];
    if (it->second.empty())
        LoadFile(name, it->second);
    return IsBitmap(it->second.data(), static_cast<int>(it->second.size()));
}

void ESTextureCache::ReleaseByName(const CString& name)
{
    auto it = m_uses.find(name);
    if (it != m_uses.end() && it->second > 0)
        --it->second;
}

bool ESTextureCache::Reload(const CString& name)
{
    auto it = m_images.find(name);
    if (it == m_images.end())
        return false;
    std::vector<BYTE> image;
    if (!LoadFile(name, image))
        return false;
    it->second = std::move(image);
    return IsBitmap(it->second.data(), static_cast<int>(it->second.size()));
}

int ESTextureCache::UseCount(const CString& name) const
{
    auto it = m_uses.find(name);
    return it == m_uses.end() ? 0 : it->second;
}
