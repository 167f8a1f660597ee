/*
 * Connects the texture code to the Qt decoder and to a cipher whose key pieces are read from the
 * settings file. The texture cache holds a bare pointer to that cipher, so removal has to run
 * before the cipher is destroyed.
 */
#include "app/frametextures.h"

#include "common/datafilecipher.h"
#include "common/datafilekeys.h"
#include "gui/texturecache.h"
#include "gui/view/texturedecoder.h"
#include "platform/profile.h"

namespace {

class ProfileKeySettings : public DataFileKeySettings {
public:
    explicit ProfileKeySettings(const CString& file) : m_file(file) {}
    bool ReadSetting(const CString& section, const CString& key, CString& value) const override
    {
        return platform::ReadProfileKey(section, key, value, m_file);
    }

private:
    CString m_file;
};

}  // namespace

void InstallFrameTextureServices(CDataFileCipher& frameKeys, const CString& settingsFile)
{
    InstallQtTextureDecoder();
    // A missing piece leaves its file type unreadable; nothing else depends on it.
    CString error;
    LoadDataFileKeyPieces(ProfileKeySettings(settingsFile), frameKeys, error);
    ESTextureCache::SetKeySource(&frameKeys);
}

void RemoveFrameTextureServices(const CDataFileCipher& frameKeys)
{
    // Cleared only while the source is still this cipher; one set since by other code stays in
    // place.
    if (ESTextureCache::GetKeySource() == &frameKeys)
        ESTextureCache::SetKeySource(nullptr);
}
