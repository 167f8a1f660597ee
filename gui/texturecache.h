// Textures of the render layer: pictures by image name, shared through a
// cache and counted by their users. A texture reads its file from its own
// folder, then from the resource folder; a file tagged "PICL" is deciphered
// with the image key piece first. Decoding the file's bytes into pixels goes
// through a decoder the window side installs (QImage there, a fake in tests);
// the decoded picture is plain memory, so everything but drawing stays
// Qt-free.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

#include "gui/guitypes.h"
#include "platform/cstring.h"
#include "platform/types.h"

class CDataFileCipher;

// A decoded picture: 32-bit 0xAARRGGBB pixels, rows top first.
struct ESPicture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // width * height

    bool IsEmpty() const { return width <= 0 || height <= 0; }
};

// Turns file bytes into a picture, and a picture into PNG bytes.
class ESTextureDecoder {
public:
    virtual ~ESTextureDecoder() = default;
    // False when the bytes are not a picture the decoder reads.
    virtual bool Decode(const BYTE* data, size_t size, ESPicture& picture) = 0;
    // PNG file bytes of the picture; false when it cannot be encoded.
    virtual bool EncodePng(const ESPicture& picture, std::vector<BYTE>& png) = 0;
};

class ESTexture {
public:
    // Name: the image file name (no folder); folder: where the file is looked
    // for first, ending in "/". No picture, one user, not written.
    ESTexture(const CString& name, const CString& folder);
    virtual ~ESTexture();
    ESTexture(const ESTexture&) = delete;
    ESTexture& operator=(const ESTexture&) = delete;

    // Copies the file, bytes unchanged, into `destFolder` (name kept). When
    // the file comes from the texture's own folder and that is the
    // destination, nothing is copied. False for a name that is not a plain
    // file name, a missing file or a destination that cannot be written.
    virtual bool CopyFileTo(const CString& destFolder);
    // Reads and decodes the file (deciphering a "PICL" file). Preview names
    // ("PreviewInput_", "ImagePreviewInput_", "ImagePreviewOutput_") read no
    // file and answer true, keeping the picture the last capture gave.
    virtual bool Load();
    virtual void AddRef();
    // One user less; true when none is left (the picture is then dropped).
    virtual bool Release();

    // Width (x) and height (y) of the picture; 0 x 0 without one.
    CGuiPoint GetSize() const;

    // Takes a preview capture: a bottom-up bitmap file, width at offset 18,
    // height at 22 (16 bits each), pixels from offset 64 as blue, green, red
    // and an unused byte, bottom row first. False (and no picture) for a
    // count of 0 or one shorter than 64 + 4 x width x height.
    bool SetFromCapture(const BYTE* data, size_t count);

    // Package writers: one named chunk with the plain picture bytes
    // (WriteChunk) or with the file's bytes as stored (WriteRawChunk, which
    // then marks the texture written). An empty name writes nothing and succeeds.
    bool WriteChunk(std::ostream& package);
    bool WriteRawChunk(std::ostream& package);
    // Writes the plain picture bytes, read from the project resource folder
    // (then the resource folder), to folder + name.
    bool ExportPlainFile(const CString& folder);
    // Converts a TGA file (18-byte header, width at 12, height at 14, 32-bit
    // ARGB rows in file order) to a PNG file.
    static bool SavePng(const CString& tgaPath, const CString& pngPath);

    const CString& GetName() const { return m_strName; }
    const CString& GetFolder() const { return m_strFolder; }
    int GetUseCount() const { return m_nUseCount; }
    bool IsWritten() const { return m_bWritten != 0; }
    void ClearWritten() { m_bWritten = 0; }
    bool HasImage() const { return m_pImage != nullptr; }
    const ESPicture* GetPicture() const { return m_pImage.get(); }
    // How many times the texture decoded file bytes (one per successful file read).
    int GetDecodeCount() const { return m_nDecodes; }

    // True for a name that names one file inside a folder: not empty, no
    // path separator, no drive, no "." or "..".
    static bool IsPlainImageName(const CString& name);
    // True for the names whose pictures come only from preview captures.
    static bool IsPreviewName(const CString& name);

    // Window-side drawing cache of the picture (made by DrawTexture, dropped when
    // the picture changes).
    std::shared_ptr<void> m_drawCache;

private:
    void DeleteImage();
    // Reads the file bytes: own folder, then the resource folder (an empty
    // file in the own folder falls back too). `fromOwn` tells where it came from.
    bool ReadFile(const CString& firstFolder, std::vector<BYTE>& bytes, bool& fromOwn) const;
    // Plain picture bytes of the stored file (deciphered when tagged "PICL").
    bool ReadPlain(const CString& firstFolder, std::vector<BYTE>& plain) const;

    CString m_strName;
    std::unique_ptr<ESPicture> m_pImage;
    CString m_strFolder;
    int m_nUseCount = 1;
    BYTE m_bWritten = 0;
    int m_nDecodes = 0;
};

class ESTextureCache {
public:
    ESTextureCache() = default;
    ~ESTextureCache();  // deletes every texture, whatever its users
    ESTextureCache(const ESTextureCache&) = delete;
    ESTextureCache& operator=(const ESTextureCache&) = delete;

    // The texture of that name with one more user, or a new one (not loaded,
    // one user) in the resource folder (the project resource folder when
    // m_nUseFlag is set). Names compare case-sensitively.
    ESTexture* FindOrCreate(const CString& name);
    // One user less; at the last the texture leaves the cache and is deleted.
    // Nothing when m_nKeep is set or the texture is null.
    void Release(ESTexture* texture);
    // The named texture (no use added); null when the cache has none.
    ESTexture* Find(const CString& name) const;
    // Puts a preview capture into the named texture (made when missing, no use
    // added); true when a picture was made.
    bool SetPreviewImage(const CString& name, const BYTE* data, size_t count);

    // The element tree's image collection: one more user and a load when the
    // named texture has no picture yet; true when it has one, or when the
    // cache holds no texture of that name.
    bool AcquireByName(void* load, const CString& name, int extra);

    // Exports (no command reaches them).
    bool ExportImages(const CString& folder, bool package);
    bool ExportPlainImages(const CString& folder);
    bool WriteAllChunks(std::ostream& package);
    bool WriteTextureChunk(std::ostream& package, const CString& name);
    void ClearWrittenFlags();
    void DeleteAll();
    void ReleaseAll() { DeleteAll(); }

    size_t Count() const { return m_textures.size(); }
    const std::vector<ESTexture*>& Textures() const { return m_textures; }

    // Process-wide: the decoder every texture uses (not owned; null: no
    // picture can be decoded) and the source of the image key piece (the
    // frame's cipher with the [DataFileKeys] pieces; null: "PICL" files do
    // not load). UI thread only.
    static void SetDecoder(ESTextureDecoder* decoder);
    static ESTextureDecoder* GetDecoder();
    static void SetKeySource(const CDataFileCipher* keys);
    static const CDataFileCipher* GetKeySource();

    CString m_strName;
    int m_nUseFlag = 0;  // new textures look in the project resource folder
    int m_nKeep = 0;     // Release keeps every texture

private:
    std::vector<ESTexture*> m_textures;  // owned, in order of creation
    CString m_strExtra;
};
