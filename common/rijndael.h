// Rijndael block cipher (AES for 16-byte blocks) with ECB, CBC and CFB modes.
#pragma once

#include <cstddef>
#include <cstdint>

class CRijndaelCipher {
public:
    enum { ECB = 0, CBC = 1, CFB = 2 };
    enum { MAX_BLOCK_SIZE = 32, MAX_ROUNDS = 14 };

    CRijndaelCipher() = default;
    ~CRijndaelCipher();
    CRijndaelCipher(const CRijndaelCipher&) = delete;
    CRijndaelCipher& operator=(const CRijndaelCipher&) = delete;

    // Key length and block size are 16, 24 or 32 bytes; `chain` holds one block
    // (null means zeros). Anything else leaves the object as it was.
    void MakeKey(const uint8_t* key, const uint8_t* chain, int keyLength, int blockSize);

    // One block; nothing happens before a key is made.
    void EncryptBlock(const uint8_t* in, uint8_t* out) const;
    void DecryptBlock(const uint8_t* in, uint8_t* out) const;

    // `count` bytes in whole blocks; the chain carries over between calls until
    // the next MakeKey. In and out may be the same buffer. Other modes, a count
    // that is not whole blocks, or no key: nothing happens.
    void Encrypt(const uint8_t* in, uint8_t* out, size_t count, int mode);
    void Decrypt(const uint8_t* in, uint8_t* out, size_t count, int mode);

    // Throws std::runtime_error("Object not Initialized") before a key is made.
    void XorBlock(uint8_t* target, const uint8_t* source) const;

    // Chain back to the block given with the key.
    void ResetChain();

    bool HasKey() const { return m_keyMade; }
    int GetKeyLength() const { return m_keyLength; }
    int GetBlockSize() const { return m_blockSize; }
    int GetRounds() const { return m_rounds; }

protected:
    // The general path for every block size; the 16-byte fast path must agree with it.
    void DefEncryptBlock(const uint8_t* in, uint8_t* out) const;
    void DefDecryptBlock(const uint8_t* in, uint8_t* out) const;

private:
    void FastEncryptBlock(const uint8_t* in, uint8_t* out) const;
    void FastDecryptBlock(const uint8_t* in, uint8_t* out) const;

    bool m_keyMade = false;
    int m_keyLength = 0;
    int m_blockSize = 0;
    int m_rounds = 0;
    // Round keys as bytes, one block per round, and as words for the fast path
    // (decryption words in the equivalent inverse cipher's order).
    uint8_t m_encKeyBytes[(MAX_ROUNDS + 1) * MAX_BLOCK_SIZE] = {};
    uint32_t m_encKeyWords[(MAX_ROUNDS + 1) * 4] = {};
    uint32_t m_decKeyWords[(MAX_ROUNDS + 1) * 4] = {};
    uint8_t m_chain0[MAX_BLOCK_SIZE] = {};
    uint8_t m_chain[MAX_BLOCK_SIZE] = {};
};
