/*
 * Encrypts and decrypts buffers with the Rijndael block cipher, using lookup tables built at
 * compile time. MakeKey has to succeed first: it expands the key into byte round keys, adds word
 * round keys for 16-byte blocks, and sets the chain. Encrypt and Decrypt walk a buffer block by
 * block, mix in the chain for CBC and CFB, and pass each block to EncryptBlock or DecryptBlock,
 * which choose the table path for 16-byte blocks and the byte-wise path otherwise. Both directions
 * advance the same m_chain, so in those two modes a result depends on the calls made before it.
 */
#include "common/rijndael.h"

#include <array>
#include <cstring>
#include <stdexcept>

namespace {

// Doubles a value in GF(2^8). A top bit shifted out is folded back with 0x1B, so 0x80 becomes
// 0x100, is cut to 0x00 and ends as 0x1B, while 0x57 simply becomes 0xAE.
constexpr uint8_t XTime(uint8_t x)
{
    return static_cast<uint8_t>((x << 1) ^ ((x & 0x80) ? 0x1B : 0x00));
}

// Multiplies in GF(2^8) by adding (XOR) one doubling of a for each set bit of b. With b = 3 that
// is a ^ XTime(a); with b = 0 the loop does not run and the product is 0.
constexpr uint8_t Mul(uint8_t a, uint8_t b)
{
    uint8_t r = 0;
    while (b) {
        if (b & 1)
            r ^= a;
        a = XTime(a);
        b >>= 1;
    }
    return r;
}

// The shifts work on a promoted int, so the cast has to drop what left the byte: 0x81 rotated by 1
// gives 0x102 | 0x01 = 0x103, cut to 0x03.
constexpr uint8_t Rotl8(uint8_t x, int n)
{
    return static_cast<uint8_t>((x << n) | (x >> (8 - n)));
}

// Zero needs its own case because x << 32 is undefined for a 32-bit value, and MakeTables does
// call this with 0 for its first table.
constexpr uint32_t Ror32(uint32_t x, int n)
{
    return n == 0 ? x : (x >> n) | (x << (32 - n));
}

// s is the substitution box and si its inverse. te and td merge substitution with column mixing,
// so that one lookup does both for a byte; the first index is the byte's row in its column, row 0
// being the top byte of a word.
struct Tables {
    std::array<uint8_t, 256> s{};
    std::array<uint8_t, 256> si{};
    std::array<uint32_t, 256> te[4]{};
    std::array<uint32_t, 256> td[4]{};
};

constexpr Tables MakeTables()
{
    Tables t;
    // Walks the multiplicative group with generator 3 and its inverse 1/3.
    uint8_t p = 1, q = 1;
    // p visits all 255 nonzero bytes while q stays its inverse, so the loop has to test at the
    // end: p is already 1 at the start. The first pass gives p = 3 and q = 0xF6, whose product is
    // 1.
    do {
        p = static_cast<uint8_t>(p ^ XTime(p));
        q = static_cast<uint8_t>(q ^ (q << 1));
        q = static_cast<uint8_t>(q ^ (q << 2));
        q = static_cast<uint8_t>(q ^ (q << 4));
        if (q & 0x80)
            q ^= 0x09;
        // The box entry is the inverse XORed with four rotations of itself, then with 0x63. For p
        // = q = 1 that is 0x1F ^ 0x63 = 0x7C.
        uint8_t x = static_cast<uint8_t>(q ^ Rotl8(q, 1) ^ Rotl8(q, 2) ^ Rotl8(q, 3) ^ Rotl8(q, 4));
        t.s[p] = static_cast<uint8_t>(x ^ 0x63);
    } while (p != 1);
    // Zero has no inverse and p never takes that value, so its entry is set by hand. It must be
    // there before the inverse box is filled below.
    t.s[0] = 0x63;
    for (int i = 0; i < 256; ++i)
        t.si[t.s[i]] = static_cast<uint8_t>(i);
    for (int i = 0; i < 256; ++i) {
        uint8_t s = t.s[i];
        // One column of the mixing matrix (2, 1, 1, 3) times the substituted byte, top byte first.
        // Row 0 of i = 0 has s = 0x63 and packs to 0xC66363A5.
        uint32_t e = (uint32_t(Mul(s, 2)) << 24) | (uint32_t(s) << 16) | (uint32_t(s) << 8) | Mul(s, 3);
        uint8_t v = t.si[i];
        // The same for decryption, with the inverse matrix column (14, 9, 13, 11) and the inverse
        // box.
        uint32_t d = (uint32_t(Mul(v, 14)) << 24) | (uint32_t(Mul(v, 9)) << 16) | (uint32_t(Mul(v, 13)) << 8) |
                     Mul(v, 11);
        for (int k = 0; k < 4; ++k) {
            // The matrix columns are rotations of each other, so the table for row k is the row 0
            // table turned right by k bytes.
            t.te[k][i] = Ror32(e, 8 * k);
            t.td[k][i] = Ror32(d, 8 * k);
        }
    }
    return t;
}

constexpr Tables T = MakeTables();

// Byte 0 goes to the top of the word whatever the machine's byte order. The table lookups and the
// round key words rely on this layout.
uint32_t GetU32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

void PutU32(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

bool ValidSize(int n)
{
    return n == 16 || n == 24 || n == 32;
}

// Row shifts by block columns (4, 6 or 8).
int Shift(int columns, int row)
{
    // The index maps 4, 6 and 8 columns to 0, 1 and 2. Only eight-column blocks differ, moving
    // rows 2 and 3 by 3 and 4.
    static const int shifts[3][4] = {{0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 3, 4}};
    return shifts[(columns - 4) / 2][row];
}

// Applies the inverse column mixing alone to a round key word. The td tables undo the substitution
// first, so each byte is sent through s beforehand and the two cancel out.
uint32_t InvMixWord(uint32_t w)
{
    return T.td[0][T.s[w >> 24]] ^ T.td[1][T.s[(w >> 16) & 0xFF]] ^ T.td[2][T.s[(w >> 8) & 0xFF]] ^
           T.td[3][T.s[w & 0xFF]];
}

}  // namespace

CRijndaelCipher::~CRijndaelCipher()
{
    // Round keys are key material: do not leave them in freed memory.
    volatile uint8_t* p = m_encKeyBytes;
    // The writes go through volatile pointers because a compiler may drop plain stores to an
    // object that is about to end.
    for (size_t i = 0; i < sizeof(m_encKeyBytes); ++i)
        p[i] = 0;
    volatile uint32_t* w = m_encKeyWords;
    volatile uint32_t* d = m_decKeyWords;
    for (size_t i = 0; i < sizeof(m_encKeyWords) / sizeof(uint32_t); ++i) {
        w[i] = 0;
        d[i] = 0;
    }
}

// Expands the key in a local buffer, then stores the round keys, the sizes and the starting chain.
// The checks come before the first write to a member, so a refused call leaves an earlier key
// usable.
void CRijndaelCipher::MakeKey(const uint8_t* key, const uint8_t* chain, int keyLength, int blockSize)
{
    if (!key || !ValidSize(keyLength) || !ValidSize(blockSize))
        return;
    const int nk = keyLength / 4;
    const int nb = blockSize / 4;
    // The longer of key and block sets the round count: 16 and 16 bytes give 4 + 6 = 10 rounds,
    // and 32 bytes for either gives 14. One extra round key is used before the first round, hence
    // 4 * 11 = 44 words in the smallest case.
    const int rounds = (nk > nb ? nk : nb) + 6;
    const int words = nb * (rounds + 1);

    // Sized for the largest case, 8 columns and 14 rounds: 8 * 15 = 120 words, or 480 bytes.
    uint8_t w[(MAX_ROUNDS + 1) * MAX_BLOCK_SIZE];
    std::memcpy(w, key, keyLength);
    uint8_t rcon = 1;
    // The first nk words are the key itself; each later word is the one nk places back XORed with
    // the (possibly transformed) word just before it.
    for (int i = nk; i < words; ++i) {
        uint8_t temp[4];
        std::memcpy(temp, w + 4 * (i - 1), 4);
        // Every nk-th word is rotated by one byte, substituted and mixed with the round constant.
        // The first byte is saved because temp[0] is overwritten before temp[3] needs it.
        if (i % nk == 0) {
            uint8_t first = temp[0];
            temp[0] = static_cast<uint8_t>(T.s[temp[1]] ^ rcon);
            temp[1] = T.s[temp[2]];
            temp[2] = T.s[temp[3]];
            temp[3] = T.s[first];
            rcon = XTime(rcon);
        } else if (nk > 6 && i % nk == 4) {
            for (auto& b : temp)
                b = T.s[b];
        }
        for (int k = 0; k < 4; ++k)
            w[4 * i + k] = static_cast<uint8_t>(w[4 * (i - nk) + k] ^ temp[k]);
    }

    std::memcpy(m_encKeyBytes, w, 4 * words);
    // The word keys serve only the 16-byte path. With other block sizes they keep their former
    // contents, which EncryptBlock and DecryptBlock then do not use.
    if (nb == 4) {
        for (int i = 0; i < words; ++i)
            m_encKeyWords[i] = GetU32(w + 4 * i);
        // Equivalent inverse cipher: rounds in reverse, inner ones through InvMixColumns.
        for (int r = 0; r <= rounds; ++r) {
            for (int c = 0; c < 4; ++c) {
                uint32_t v = m_encKeyWords[4 * (rounds - r) + c];
                // The outermost keys stay as they are because no column mixing lies between them
                // and the data. With 10 rounds, decryption words 0 to 3 are encryption words 40 to
                // 43.
                m_decKeyWords[4 * r + c] = (r == 0 || r == rounds) ? v : InvMixWord(v);
            }
        }
    }
    m_keyLength = keyLength;
    m_blockSize = blockSize;
    m_rounds = rounds;
    if (chain)
        std::memcpy(m_chain0, chain, blockSize);
    else
        std::memset(m_chain0, 0, sizeof(m_chain0));
    std::memcpy(m_chain, m_chain0, sizeof(m_chain));
    m_keyMade = true;
}

// Call this between encrypting and decrypting the same data with one object in CBC or CFB, since
// the first pass has moved the chain on.
void CRijndaelCipher::ResetChain()
{
    std::memcpy(m_chain, m_chain0, sizeof(m_chain));
}

void CRijndaelCipher::EncryptBlock(const uint8_t* in, uint8_t* out) const
{
    // Without a key the block size is 0 and there are no round keys; out is left untouched.
    if (!m_keyMade)
        return;
    if (m_blockSize == 16)
        FastEncryptBlock(in, out);
    else
        DefEncryptBlock(in, out);
}

void CRijndaelCipher::DecryptBlock(const uint8_t* in, uint8_t* out) const
{
    if (!m_keyMade)
        return;
    if (m_blockSize == 16)
        FastDecryptBlock(in, out);
    else
        DefDecryptBlock(in, out);
}

// Keeps the state as four column words and does each inner round with sixteen table lookups. The
// output is written after the whole input has been read, so in and out may be the same block.
void CRijndaelCipher::FastEncryptBlock(const uint8_t* in, uint8_t* out) const
{
    const uint32_t* rk = m_encKeyWords;
    uint32_t s0 = GetU32(in) ^ rk[0];
    uint32_t s1 = GetU32(in + 4) ^ rk[1];
    uint32_t s2 = GetU32(in + 8) ^ rk[2];
    uint32_t s3 = GetU32(in + 12) ^ rk[3];
    for (int r = 1; r < m_rounds; ++r) {
        rk += 4;
        // Row n of each new column comes from the column n places to the right, which is the row
        // shift. The results go to t0 to t3 because all four columns still need the old state.
        uint32_t t0 = T.te[0][s0 >> 24] ^ T.te[1][(s1 >> 16) & 0xFF] ^ T.te[2][(s2 >> 8) & 0xFF] ^ T.te[3][s3 & 0xFF] ^ rk[0];
        uint32_t t1 = T.te[0][s1 >> 24] ^ T.te[1][(s2 >> 16) & 0xFF] ^ T.te[2][(s3 >> 8) & 0xFF] ^ T.te[3][s0 & 0xFF] ^ rk[1];
        uint32_t t2 = T.te[0][s2 >> 24] ^ T.te[1][(s3 >> 16) & 0xFF] ^ T.te[2][(s0 >> 8) & 0xFF] ^ T.te[3][s1 & 0xFF] ^ rk[2];
        uint32_t t3 = T.te[0][s3 >> 24] ^ T.te[1][(s0 >> 16) & 0xFF] ^ T.te[2][(s1 >> 8) & 0xFF] ^ T.te[3][s2 & 0xFF] ^ rk[3];
        s0 = t0;
        s1 = t1;
        s2 = t2;
        s3 = t3;
    }
    rk += 4;
    // The last round has no column mixing, so it uses the plain box instead of te.
    auto last = [](uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t k) {
        return ((uint32_t(T.s[a >> 24]) << 24) | (uint32_t(T.s[(b >> 16) & 0xFF]) << 16) |
                (uint32_t(T.s[(c >> 8) & 0xFF]) << 8) | T.s[d & 0xFF]) ^
               k;
    };
    PutU32(out, last(s0, s1, s2, s3, rk[0]));
    PutU32(out + 4, last(s1, s2, s3, s0, rk[1]));
    PutU32(out + 8, last(s2, s3, s0, s1, rk[2]));
    PutU32(out + 12, last(s3, s0, s1, s2, rk[3]));
}

// Mirrors FastEncryptBlock, but takes each row from columns to the left (s0, s3, s2, s1) to undo
// the row shift. The td lookups mix columns before the key is added, which is why the inner keys
// must have gone through InvMixWord.
void CRijndaelCipher::FastDecryptBlock(const uint8_t* in, uint8_t* out) const
{
    const uint32_t* rk = m_decKeyWords;
    uint32_t s0 = GetU32(in) ^ rk[0];
    uint32_t s1 = GetU32(in + 4) ^ rk[1];
    uint32_t s2 = GetU32(in + 8) ^ rk[2];
    uint32_t s3 = GetU32(in + 12) ^ rk[3];
    for (int r = 1; r < m_rounds; ++r) {
        rk += 4;
        uint32_t t0 = T.td[0][s0 >> 24] ^ T.td[1][(s3 >> 16) & 0xFF] ^ T.td[2][(s2 >> 8) & 0xFF] ^ T.td[3][s1 & 0xFF] ^ rk[0];
        uint32_t t1 = T.td[0][s1 >> 24] ^ T.td[1][(s0 >> 16) & 0xFF] ^ T.td[2][(s3 >> 8) & 0xFF] ^ T.td[3][s2 & 0xFF] ^ rk[1];
        uint32_t t2 = T.td[0][s2 >> 24] ^ T.td[1][(s1 >> 16) & 0xFF] ^ T.td[2][(s0 >> 8) & 0xFF] ^ T.td[3][s3 & 0xFF] ^ rk[2];
        uint32_t t3 = T.td[0][s3 >> 24] ^ T.td[1][(s2 >> 16) & 0xFF] ^ T.td[2][(s1 >> 8) & 0xFF] ^ T.td[3][s0 & 0xFF] ^ rk[3];
        s0 = t0;
        s1 = t1;
        s2 = t2;
        s3 = t3;
    }
    rk += 4;
    auto last = [](uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t k) {
        return ((uint32_t(T.si[a >> 24]) << 24) | (uint32_t(T.si[(b >> 16) & 0xFF]) << 16) |
                (uint32_t(T.si[(c >> 8) & 0xFF]) << 8) | T.si[d & 0xFF]) ^
               k;
    };
    PutU32(out, last(s0, s3, s2, s1, rk[0]));
    PutU32(out + 4, last(s1, s0, s3, s2, rk[1]));
    PutU32(out + 8, last(s2, s1, s0, s3, rk[2]));
    PutU32(out + 12, last(s3, s2, s1, s0, rk[3]));
}

void CRijndaelCipher::DefEncryptBlock(const uint8_t* in, uint8_t* out) const
{
    if (!m_keyMade)
        return;
    const int nb = m_blockSize / 4;
    // The row shift moves bytes between columns, so it reads from s and writes to t; in place it
    // would overwrite bytes still to be read.
    uint8_t s[MAX_BLOCK_SIZE], t[MAX_BLOCK_SIZE];
    for (int i = 0; i < m_blockSize; ++i)
        s[i] = static_cast<uint8_t>(in[i] ^ m_encKeyBytes[i]);
    for (int r = 1; r <= m_rounds; ++r) {
        // SubBytes and ShiftRows; byte 4c + row is row `row` of column c.
        for (int c = 0; c < nb; ++c)
            for (int row = 0; row < 4; ++row)
                t[4 * c + row] = T.s[s[4 * ((c + Shift(nb, row)) % nb) + row]];
        if (r < m_rounds) {
            for (int c = 0; c < nb; ++c) {
                uint8_t* col = t + 4 * c;
                // Each new byte depends on all four old ones, so the column is copied before it is
                // changed.
                uint8_t a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
                col[0] = static_cast<uint8_t>(Mul(a0, 2) ^ Mul(a1, 3) ^ a2 ^ a3);
                col[1] = static_cast<uint8_t>(a0 ^ Mul(a1, 2) ^ Mul(a2, 3) ^ a3);
                col[2] = static_cast<uint8_t>(a0 ^ a1 ^ Mul(a2, 2) ^ Mul(a3, 3));
                col[3] = static_cast<uint8_t>(Mul(a0, 3) ^ a1 ^ a2 ^ Mul(a3, 2));
            }
        }
        // Round key r starts r blocks into the array: for 24-byte blocks, round 2 begins at byte
        // 48.
        const uint8_t* k = m_encKeyBytes + r * m_blockSize;
        for (int i = 0; i < m_blockSize; ++i)
            s[i] = static_cast<uint8_t>(t[i] ^ k[i]);
    }
    std::memcpy(out, s, m_blockSize);
}

// Runs the encryption steps backwards with the same byte keys. The key is added before the columns
// are unmixed, so unlike the fast path it needs no transformed keys.
void CRijndaelCipher::DefDecryptBlock(const uint8_t* in, uint8_t* out) const
{
    if (!m_keyMade)
        return;
    const int nb = m_blockSize / 4;
    uint8_t s[MAX_BLOCK_SIZE], t[MAX_BLOCK_SIZE];
    const uint8_t* k = m_encKeyBytes + m_rounds * m_blockSize;
    for (int i = 0; i < m_blockSize; ++i)
        s[i] = static_cast<uint8_t>(in[i] ^ k[i]);
    for (int r = m_rounds - 1; r >= 0; --r) {
        // InvShiftRows and InvSubBytes.
        for (int c = 0; c < nb; ++c)
            for (int row = 0; row < 4; ++row)
                t[4 * ((c + Shift(nb, row)) % nb) + row] = T.si[s[4 * c + row]];
        k = m_encKeyBytes + r * m_blockSize;
        for (int i = 0; i < m_blockSize; ++i)
            t[i] = static_cast<uint8_t>(t[i] ^ k[i]);
        // Key 0 was added before the first encryption round, with no mixing in between, so there
        // is none to undo here.
        if (r > 0) {
            for (int c = 0; c < nb; ++c) {
                uint8_t* col = t + 4 * c;
                uint8_t a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
                col[0] = static_cast<uint8_t>(Mul(a0, 14) ^ Mul(a1, 11) ^ Mul(a2, 13) ^ Mul(a3, 9));
                col[1] = static_cast<uint8_t>(Mul(a0, 9) ^ Mul(a1, 14) ^ Mul(a2, 11) ^ Mul(a3, 13));
                col[2] = static_cast<uint8_t>(Mul(a0, 13) ^ Mul(a1, 9) ^ Mul(a2, 14) ^ Mul(a3, 11));
                col[3] = static_cast<uint8_t>(Mul(a0, 11) ^ Mul(a1, 13) ^ Mul(a2, 9) ^ Mul(a3, 14));
            }
        }
        std::memcpy(s, t, m_blockSize);
    }
    std::memcpy(out, s, m_blockSize);
}

void CRijndaelCipher::XorBlock(uint8_t* target, const uint8_t* source) const
{
    if (!m_keyMade)
        throw std::runtime_error("Object not Initialized");
    for (int i = 0; i < m_blockSize; ++i)
        target[i] ^= source[i];
}

void CRijndaelCipher::Encrypt(const uint8_t* in, uint8_t* out, size_t count, int mode)
{
    // The key test has to come first: before MakeKey the block size is 0 and the remainder would
    // divide by zero.
    if (!m_keyMade || count == 0 || count % m_blockSize != 0 || mode < ECB || mode > CFB)
        return;
    const size_t bs = static_cast<size_t>(m_blockSize);
    uint8_t block[MAX_BLOCK_SIZE];
    for (size_t off = 0; off < count; off += bs) {
        switch (mode) {
        case CBC:
            std::memcpy(block, in + off, bs);
            XorBlock(block, m_chain);
            EncryptBlock(block, out + off);
            // The ciphertext just written is XORed into the next plaintext block, also across
            // calls.
            std::memcpy(m_chain, out + off, bs);
            break;
        case CFB:
            // CFB encrypts the chain and XORs the result with the data, feeding back a whole block
            // at a time.
            EncryptBlock(m_chain, block);
            XorBlock(block, in + off);
            std::memcpy(out + off, block, bs);
            std::memcpy(m_chain, block, bs);
            break;
        default:
            EncryptBlock(in + off, out + off);
            break;
        }
    }
}

void CRijndaelCipher::Decrypt(const uint8_t* in, uint8_t* out, size_t count, int mode)
{
    if (!m_keyMade || count == 0 || count % m_blockSize != 0 || mode < ECB || mode > CFB)
        return;
    const size_t bs = static_cast<size_t>(m_blockSize);
    uint8_t block[MAX_BLOCK_SIZE], cipherText[MAX_BLOCK_SIZE];
    for (size_t off = 0; off < count; off += bs) {
        // The ciphertext is the next chain value, and writing out may overwrite it when both
        // buffers are the same, so it is saved first.
        std::memcpy(cipherText, in + off, bs);
        switch (mode) {
        case CBC:
            DecryptBlock(cipherText, block);
            XorBlock(block, m_chain);
            std::memcpy(out + off, block, bs);
            std::memcpy(m_chain, cipherText, bs);
            break;
        case CFB:
            // CFB decryption also uses EncryptBlock: it has to produce the same block that was
            // XORed in, and XORing again removes it.
            EncryptBlock(m_chain, block);
            XorBlock(block, cipherText);
            std::memcpy(out + off, block, bs);
            std::memcpy(m_chain, cipherText, bs);
            break;
        default:
            DecryptBlock(cipherText, out + off);
            break;
        }
    }
}
