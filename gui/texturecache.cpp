/*
 * Loads, shares and exports the pictures a project draws. A cache hands out counted textures by
 * name; a texture finds its file in its own folder or else in the resource folder, deciphers it if
 * needed and has the registered decoder turn it into pixels. Captured previews bypass files and
 * decoder and fill the pixels directly. Exports go back to the stored files rather than the
 * decoded pixels, and write either separate files or named chunks. The decoder and the key source
 * are shared by all caches and must be set before pictures are loaded or deciphered.
 */
#include "gui/texturecache.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>

#include "common/datafilecipher.h"
#include "common/programfolders.h"
#include "gui/namedchunk.h"
#include "platform/files.h"
#include "platform/modal.h"

namespace {

// Both pointers are borrowed: nothing here deletes them, so their objects must outlive every use.
// Without a decoder Load and SavePng fail; without keys only enciphered files fail.
ESTextureDecoder* g_decoder = nullptr;
const CDataFileCipher* g_keys = nullptr;

// The largest picture a package chunk takes.
constexpr uint32_t MAX_CHUNK_PICTURE = 128000000;
// Capture header: the pixels start here.
constexpr size_t CAPTURE_HEADER = 64;

uint32_t Le16(const BYTE* p) { return p[0] | (p[1] << 8); }
// The top byte is widened to unsigned before the shift, because a value of 0x80 or more would
// otherwise be shifted into the sign bit of an int.
uint32_t Le32(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }

// An empty file can count as a successful read, so callers test the bytes for emptiness
// themselves. On failure the vector keeps what it held.
bool ReadBytes(const CString& path, std::vector<BYTE>& bytes)
{
    std::string data;
    if (!platform::ReadWholeFile(path, data))
        return false;
    bytes.assign(data.begin(), data.end());
    return true;
}

bool WriteBytes(const CString& path, const std::vector<BYTE>& bytes)
{
    return platform::WriteWholeFile(path,
                                    std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

const CString& ResFolder() { return ProgramFolders().ResFolder; }

// A file shorter than the full header is not treated as enciphered even when it starts with the
// tag, so the header can be skipped and its key bytes read without a further size check.
bool IsPicl(const std::vector<BYTE>& file)
{
    return file.size() >= DATAFILE_HEADER_SIZE && std::memcmp(file.data(), "PICL", 4) == 0;
}

// The plain picture bytes of a stored file: a "PICL" file is deciphered with
// the image key piece, others are taken as they are. Refused: an empty body,
// an enciphered body under 16 bytes or not whole 16-byte blocks (it could
// not carry its length block), no key piece, and a stated length above
// `maxLength` or above the body.
bool PlainPicture(const std::vector<BYTE>& file, std::vector<BYTE>& plain, uint64_t maxLength)
{
    plain.clear();
    if (!IsPicl(file)) {
        if (file.empty() || file.size() > maxLength)
            return false;
        plain = file;
        return true;
    }
    std::vector<BYTE> body(file.begin() + DATAFILE_HEADER_SIZE, file.end());
    if (body.size() < 16 || body.size() % 16 != 0)
        return false;
    const CDataFileCipher* keys = ESTextureCache::GetKeySource();
    if (!keys || !keys->HasTypeKeyPiece(DATAFILE_PICL))
        return false;
    // A local cipher takes the shared key pieces and is then set up for this one file with the
    // header bytes behind the tag; the shared key source stays unchanged.
    CDataFileCipher cipher(0);
    cipher.CopyTypeKeyPieces(*keys);
    if (!cipher.UseFileKey(DATAFILE_PICL, file.data() + 4))
        return false;
    if (cipher.DecryptBlocks(body.data(), body.size()) == 0)
        return false;
    // The true length is in the first four bytes of the last deciphered block. For a 48-byte body
    // it is read at offset 32; a stored 30 then cuts the body to 30 bytes, dropping padding and
    // length block.
    const uint32_t length = Le32(body.data() + body.size() - 16);
    if (length > body.size() || length > maxLength || length == 0)
        return false;
    body.resize(length);
    plain.swap(body);
    return true;
}

}  // namespace

// ---- the texture ----

ESTexture::ESTexture(const CString& name, const CString& folder) : m_strName(name), m_strFolder(folder) {}

ESTexture::~ESTexture() = default;

// Accepts a bare file name only, since callers append it directly to a folder path. "a..b.png"
// passes; "..", "x/y.png" and "c:x.png" do not. A zero character is refused because it would end
// the path early in system calls.
bool ESTexture::IsPlainImageName(const CString& name)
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

// Only the start of the name counts: "PreviewInput_3" matches, "MyPreviewInput_3" does not. The
// length test keeps names shorter than the prefix out.
bool ESTexture::IsPreviewName(const CString& name)
{
    for (const char16_t* prefix : {u"PreviewInput_", u"ImagePreviewInput_", u"ImagePreviewOutput_"}) {
        const CString p(prefix);
        if (name.GetLength() >= p.GetLength() && name.Left(p.GetLength()) == p)
            return true;
    }
    return false;
}

// The picture and the draw cache go together, so nothing drawn from an old picture outlives it.
void ESTexture::DeleteImage()
{
    m_pImage.reset();
    m_drawCache.reset();
}

// Tries the given folder first, then the resource folder. An empty file in the first folder counts
// as missing, and fromOwn is true only when the bytes returned came from that first folder.
// Folders are joined to the name as they stand, so they must end with a separator.
bool ESTexture::ReadFile(const CString& firstFolder, std::vector<BYTE>& bytes, bool& fromOwn) const
{
    bytes.clear();
    fromOwn = false;
    // A name with a folder part could reach files outside the image folders.
    if (!IsPlainImageName(m_strName))
        return false;
    if (ReadBytes(firstFolder + m_strName, bytes)) {
        fromOwn = true;
        if (!bytes.empty())
            return true;
    }
    fromOwn = false;
    return ReadBytes(ResFolder() + m_strName, bytes) && !bytes.empty();
}

bool ESTexture::ReadPlain(const CString& firstFolder, std::vector<BYTE>& plain) const
{
    std::vector<BYTE> file;
    bool fromOwn = false;
    if (!ReadFile(firstFolder, file, fromOwn))
        return false;
    return PlainPicture(file, plain, MAX_CHUNK_PICTURE);
}

// Returns true for a preview name without loading anything, as its pixels come from
// SetFromCapture; success therefore does not prove that a picture is present. A failed load leaves
// the texture without a picture, so the next call tries again.
bool ESTexture::Load()
{
    if (IsPreviewName(m_strName))
        return true;
    // Every render object of the picture loads it when it builds its
    // renderer; the file is decoded once while the texture holds its picture.
    if (m_pImage)
        return true;
    std::vector<BYTE> file;
    bool fromOwn = false;
    if (!ReadFile(m_strFolder, file, fromOwn))
        return false;
    std::vector<BYTE> plain;
    if (!PlainPicture(file, plain, UINT64_MAX))
        return false;
    ESTextureDecoder* decoder = ESTextureCache::GetDecoder();
    if (!decoder)
        return false;
    auto picture = std::make_unique<ESPicture>();
    // Counted before the decoder runs, so failed attempts are included.
    ++m_nDecodes;
    if (!decoder->Decode(plain.data(), plain.size(), *picture) || picture->IsEmpty() ||
        picture->pixels.size() != static_cast<size_t>(picture->width) * static_cast<size_t>(picture->height))
        return false;
    // The picture is handed over only after its pixel count has been checked against width times
    // height, so a half-decoded one is never kept.
    m_pImage = std::move(picture);
    return true;
}

void ESTexture::AddRef()
{
    ++m_nUseCount;
}

// True tells the caller that no user is left and the object may be deleted; the texture frees only
// its pictures itself. A count already at 0 is not lowered further.
bool ESTexture::Release()
{
    if (m_nUseCount == 0)
        return true;
    if (--m_nUseCount > 0)
        return false;
    DeleteImage();
    return true;
}

CGuiPoint ESTexture::GetSize() const
{
    return m_pImage ? CGuiPoint{m_pImage->width, m_pImage->height} : CGuiPoint{0, 0};
}

// The old picture is dropped first, so a refused capture leaves the texture empty.
bool ESTexture::SetFromCapture(const BYTE* data, size_t count)
{
    DeleteImage();
    if (!data || count < CAPTURE_HEADER)
        return false;
    const uint32_t width = Le16(data + 18);
    const uint32_t height = Le16(data + 22);
    if (width == 0 || height == 0)
        return false;
    // Computed in 64 bits, since two 16-bit sides times 4 can exceed 32 bits. A 2 x 2 capture
    // needs 64 + 16 = 80 bytes.
    const uint64_t needed = CAPTURE_HEADER + 4ull * width * height;
    if (count < needed)
        return false;
    auto picture = std::make_unique<ESPicture>();
    picture->width = static_cast<int>(width);
    picture->height = static_cast<int>(height);
    picture->pixels.resize(static_cast<size_t>(width) * height);
    for (uint32_t y = 0; y < height; ++y) {
        // Capture rows are stored bottom first: with height 3, output row 0 is read from stored
        // row 2.
        const BYTE* row = data + CAPTURE_HEADER + static_cast<size_t>(height - 1 - y) * width * 4;
        uint32_t* out = picture->pixels.data() + static_cast<size_t>(y) * width;
        for (uint32_t x = 0; x < width; ++x) {
            const BYTE* p = row + x * 4;  // blue, green, red, unused
            // The fourth byte of a captured pixel is ignored and alpha is set to fully opaque.
            out[x] = 0xFF000000u | (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[0];
        }
    }
    m_pImage = std::move(picture);
    return true;
}

// Copies the stored bytes unchanged, so an enciphered file stays enciphered. When source and
// destination are the same folder it succeeds without writing.
bool ESTexture::CopyFileTo(const CString& destFolder)
{
    if (!IsPlainImageName(m_strName))
        return false;
    std::vector<BYTE> bytes;
    bool fromOwn = false;
    if (ReadBytes(m_strFolder + m_strName, bytes)) {
        fromOwn = true;
        if (bytes.empty()) {
            fromOwn = false;
            if (!ReadBytes(ResFolder() + m_strName, bytes))
                return false;
        }
    } else {
        // The file is missing from the texture's own folder; with the resource folder as
        // destination there is no other source to copy from, so this fails.
        if (destFolder == ResFolder())
            return false;
        if (!ReadBytes(ResFolder() + m_strName, bytes))
            return false;
    }
    if (bytes.empty())
        return false;
    if (fromOwn && destFolder == m_strFolder)
        return true;
    // The resource folder's file onto itself: nothing to copy.
    if (!fromOwn && destFolder == ResFolder())
        return true;
    return WriteBytes(destFolder + m_strName, bytes);
}

// Writes the deciphered picture, whereas WriteRawChunk writes the file as stored. An empty name
// succeeds and writes nothing. The size cap applied while reading keeps the length within 32 bits.
bool ESTexture::WriteChunk(std::ostream& package)
{
    if (m_strName.IsEmpty())
        return true;
    std::vector<BYTE> plain;
    if (!ReadPlain(m_strFolder, plain))
        return false;
    WriteNamedChunk(package, m_strName, plain.data(), static_cast<uint32_t>(plain.size()));
    return package.good();
}

bool ESTexture::WriteRawChunk(std::ostream& package)
{
    if (m_strName.IsEmpty())
        return true;
    std::vector<BYTE> file;
    bool fromOwn = false;
    if (!ReadFile(m_strFolder, file, fromOwn) || file.size() > MAX_CHUNK_PICTURE)
        return false;
    WriteNamedChunk(package, m_strName, file.data(), static_cast<uint32_t>(file.size()));
    if (!package.good())
        return false;
    // Set only once the stream has accepted the chunk, so a failed write can be tried again.
    m_bWritten = 1;
    return true;
}

// Reads from the project's folder, not the texture's own, with the resource folder as fallback.
// The decoded picture is dropped, so the texture is empty until it is loaded again.
bool ESTexture::ExportPlainFile(const CString& folder)
{
    DeleteImage();
    std::vector<BYTE> plain;
    if (!ReadPlain(ProgramFolders().ProjectResFolder, plain))
        return false;
    return IsPlainImageName(m_strName) && WriteBytes(folder + m_strName, plain);
}

bool ESTexture::SavePng(const CString& tgaPath, const CString& pngPath)
{
    std::vector<BYTE> tga;
    if (!ReadBytes(tgaPath, tga) || tga.size() <= 18)
        return false;
    const uint32_t width = Le16(tga.data() + 12);
    const uint32_t height = Le16(tga.data() + 14);
    const uint64_t needed = 4ull * width * height;
    if (width == 0 || height == 0 || tga.size() - 18 < needed)
        return false;
    ESPicture picture;
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    picture.pixels.resize(static_cast<size_t>(width) * height);
    // Pixels start behind the 18-byte header and keep file order and alpha. Bytes 10 20 30 FF
    // (hex) become 0xFF302010.
    for (size_t i = 0; i < picture.pixels.size(); ++i)
        picture.pixels[i] = Le32(tga.data() + 18 + i * 4);
    ESTextureDecoder* decoder = ESTextureCache::GetDecoder();
    std::vector<BYTE> png;
    return decoder && decoder->EncodePng(picture, png) && !png.empty() && WriteBytes(pngPath, png);
}

// ---- the cache ----

void ESTextureCache::SetDecoder(ESTextureDecoder* decoder) { g_decoder = decoder; }
ESTextureDecoder* ESTextureCache::GetDecoder() { return g_decoder; }
void ESTextureCache::SetKeySource(const CDataFileCipher* keys) { g_keys = keys; }
const CDataFileCipher* ESTextureCache::GetKeySource() { return g_keys; }

ESTextureCache::~ESTextureCache()
{
    DeleteAll();
}

ESTexture* ESTextureCache::Find(const CString& name) const
{
    for (ESTexture* texture : m_textures)
        if (texture->GetName() == name)
            return texture;
    return nullptr;
}

// The use flag picks the folder only when a texture is created; a later request for the same name
// gets the existing object, whatever the flag is then. Nothing is loaded here.
ESTexture* ESTextureCache::FindOrCreate(const CString& name)
{
    if (ESTexture* texture = Find(name)) {
        texture->AddRef();
        return texture;
    }
    const CString& folder = m_nUseFlag ? ProgramFolders().ProjectResFolder : ResFolder();
    m_textures.push_back(new ESTexture(name, folder));
    return m_textures.back();
}

// While m_nKeep is set, the call does nothing and the use count is not lowered either.
void ESTextureCache::Release(ESTexture* texture)
{
    if (m_nKeep || !texture)
        return;
    auto it = std::find(m_textures.begin(), m_textures.end(), texture);
    // Only a texture of this cache is deleted here; another owner's stays its own.
    if (it == m_textures.end())
        return;
    if (!texture->Release())
        return;
    // The entry leaves the list before the object is deleted, so the list never holds a dangling
    // pointer.
    m_textures.erase(it);
    delete texture;
}

bool ESTextureCache::SetPreviewImage(const CString& name, const BYTE* data, size_t count)
{
    ESTexture* texture = Find(name);
    if (!texture) {
        texture = new ESTexture(name, ResFolder());
        m_textures.push_back(texture);
    }
    return texture->SetFromCapture(data, count);
}

// An unknown name counts as success. For a known one the reference is taken before loading and
// remains even when the result is false.
bool ESTextureCache::AcquireByName(void* load, const CString& name, int extra)
{
    (void)load, (void)extra;
    ESTexture* texture = Find(name);
    if (!texture)
        return true;
    texture->AddRef();
    if (!texture->HasImage())
        texture->Load();
    return texture->HasImage();
}

// In package mode the target is a fixed file in the project's folder and the folder argument is
// not used. One failing image does not stop the others; it only makes the result false.
bool ESTextureCache::ExportImages(const CString& folder, bool package)
{
    std::ofstream file;
    if (package) {
        file.open(platform::PathBytes(ProgramFolders().ProjectResFolder + u"_prj.png"),
                  std::ios::binary | std::ios::out | std::ios::trunc);
        if (!file) {
            AfxMessageBox(u"Images export failed!");
            return false;
        }
    }
    bool ok = true;
    for (ESTexture* texture : m_textures) {
        if (package) {
            if (!texture->WriteChunk(file)) {
                AfxMessageBox(u"Image: '" + texture->GetName() + u"' export failed!");
                ok = false;
            }
        } else if (!texture->CopyFileTo(folder)) {
            ok = false;
        }
    }
    if (package) {
        // Closing flushes the buffered data, so the stream is tested afterwards to catch a late
        // write error.
        file.close();
        if (file.fail())
            ok = false;
    }
    return ok;
}

bool ESTextureCache::ExportPlainImages(const CString& folder)
{
    bool ok = true;
    for (ESTexture* texture : m_textures)
        if (!texture->ExportPlainFile(folder))
            ok = false;
    return ok;
}

// Each failure is shown in a message and the result stays true.
bool ESTextureCache::WriteAllChunks(std::ostream& package)
{
    for (ESTexture* texture : m_textures)
        if (!texture->WriteRawChunk(package))
            AfxMessageBox(u"Image: '" + texture->GetName() + u"' export failed!");
    return true;
}

// Takes a reference on each call, even when the chunk was already written. The written mark keeps
// an image used several times from being stored twice; ClearWrittenFlags must run before a new
// package.
bool ESTextureCache::WriteTextureChunk(std::ostream& package, const CString& name)
{
    ESTexture* texture = Find(name);
    if (!texture)
        return true;
    texture->AddRef();
    return texture->IsWritten() || texture->WriteRawChunk(package);
}

void ESTextureCache::ClearWrittenFlags()
{
    for (ESTexture* texture : m_textures)
        texture->ClearWritten();
}

// Deletes regardless of use counts and m_nKeep, so texture pointers handed out earlier are invalid
// afterwards.
void ESTextureCache::DeleteAll()
{
    for (ESTexture* texture : m_textures)
        delete texture;
    m_textures.clear();
}
