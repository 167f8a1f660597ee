// Enciphered data files: an 8-byte tagged header, the data in AES-128 CFB
// blocks and a tail block that carries the plain length. Files without a known
// tag are plain and pass through unchanged.
//
// The 12-byte key piece of each file type is not part of the program: the
// owner hands it over from the settings (see datafilekeys.h). A type without a
// piece cannot be written or read, so a missing setting never yields a wrong key.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "common/rijndael.h"
#include "platform/cstring.h"

enum DataFileType {
    DATAFILE_LIBI = 1,  // control libraries
    DATAFILE_PICL = 2,  // pictures
    DATAFILE_PRJF = 3,  // controller GUI projects and templates
    DATAFILE_USER = 5,  // user data
};

constexpr int DATAFILE_KEY_PIECE_SIZE = 12;
constexpr int DATAFILE_HEADER_SIZE = 8;

// Tag of a file type ("LIBI", "PICL", "PRJF", "USER"); null for other values.
const char* DataFileTag(int type);
// Type whose tag the four bytes hold; 0 for none.
int DataFileTypeOfTag(const uint8_t* bytes, size_t count);
// Size of the container for `length` data bytes: 8 + whole blocks + 16 or 32.
uint64_t DataFileContainerSize(uint64_t length);

class CDataFileCipher {
public:
    // Header bytes are drawn from a generator seeded with the time in seconds.
    CDataFileCipher();
    // The same with a given seed (tests).
    explicit CDataFileCipher(unsigned seed);
    ~CDataFileCipher();
    CDataFileCipher(const CDataFileCipher&) = delete;
    CDataFileCipher& operator=(const CDataFileCipher&) = delete;

    // Key piece of a file type, exactly 12 bytes; false for another type or size.
    bool SetTypeKeyPiece(int type, const uint8_t* piece, size_t count);
    bool HasTypeKeyPiece(int type) const;
    void ClearTypeKeyPieces();
    // Takes the other object's pieces (an image reader's own object from the frame's).
    void CopyTypeKeyPieces(const CDataFileCipher& from);
    // Fills the type and header slots for a file of `type` whose header holds
    // `random` (its bytes 4..7) and composes the key, ready for DecryptBlocks;
    // false when the type has no piece.
    bool UseFileKey(int type, const uint8_t random[4]);

    // Copy `count` bytes into a slot and zero the rest; false for more than 32.
    bool SetHeaderBytes(const uint8_t* bytes, size_t count);
    bool SetTypeKeyBytes(const uint8_t* bytes, size_t count);
    bool SetKeyBytes(const uint8_t* bytes, size_t count);
    // Key slot = first `count` bytes of the type slot + first 32 - count of the header slot.
    bool ComposeKey(size_t count);
    const uint8_t* HeaderBytes() const { return m_header; }
    const uint8_t* TypeKeyBytes() const { return m_typeKey; }
    const uint8_t* KeyBytes() const { return m_key; }

    // In place, whole 16-byte blocks, key = first 16 bytes of the key slot,
    // chain of zeros made afresh on each call. Return `count`, or 0 without
    // change for null data, a count of 0 or one that is not whole blocks.
    uint64_t DecryptBlocks(uint8_t* data, uint64_t count);
    uint64_t EncryptBlocks(uint8_t* data, uint64_t count);
    uint64_t EncryptBlocksEcb(uint8_t* data, uint64_t count);
    uint64_t DecryptBlocksEcb(uint8_t* data, uint64_t count);

    // Writes `length` bytes as a container of `type`. With `keepExisting` an
    // existing file is left as it is (true). A bad type or a missing key piece
    // fails before the file is touched.
    bool EncryptToFile(const uint8_t* data, uint64_t length, const CString& path, int type, bool keepExisting);
    // Replaces the first `length` bytes of `buffer` with their container;
    // `length` becomes the container's size.
    bool EncryptToBuffer(std::vector<uint8_t>& buffer, uint64_t& length, int type);
    // Reads a container (deciphered) or a plain file (as it is) into `buffer`.
    bool DecryptFile(std::vector<uint8_t>& buffer, uint64_t& length, const CString& path);
    // Deciphers a container in memory: 1 done (buffer holds the data), 0
    // failed, 2 no known tag. The buffer is unchanged unless the result is 1.
    int DecryptBuffer(std::vector<uint8_t>& buffer, uint64_t& length);

    // Why the last file or buffer operation failed (empty after a success).
    const CString& GetLastError() const { return m_lastError; }

    // Next header value, 0..32767.
    int DrawRandom();

private:
    bool BuildContainer(const uint8_t* data, uint64_t length, int type, std::vector<uint8_t>& out);
    // Deciphers a tagged container; false with m_lastError set when it does not fit.
    bool OpenContainer(const uint8_t* bytes, uint64_t size, int type, std::vector<uint8_t>& data);
    bool PrepareTypeKey(int type);
    void MakeCipherKey();
    bool Fail(const CString& why);

    CRijndaelCipher m_cipher;
    uint8_t m_header[32] = {};
    uint8_t m_typeKey[32] = {};
    uint8_t m_key[32] = {};
    std::array<std::optional<std::array<uint8_t, DATAFILE_KEY_PIECE_SIZE>>, 4> m_pieces;
    std::minstd_rand m_random;
    CString m_lastError;
};
