/*
 * Checks the cipher against published test vectors, then by round trips for block sizes those
 * vectors do not cover, and finally with arguments it must refuse. MakeKey comes first in each
 * use, because it sets the key, the block size and the start of the chain. Encrypt and Decrypt
 * move that chain forward, so it must be set back before data is read again from its beginning.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "common/rijndael.h"

namespace {

// Takes two digits per byte, so "2b7e" becomes 0x2b 0x7e. The loop bound leaves out a single digit
// at the end.
std::vector<uint8_t> Hex(const std::string& text)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
    return out;
}

// Reaches the general path, which serves the 24- and 32-byte blocks.
class GeneralPath : public CRijndaelCipher {
public:
    using CRijndaelCipher::DefDecryptBlock;
    using CRijndaelCipher::DefEncryptBlock;
};

}  // namespace

TEST(Rijndael, Fips197KnownAnswers)
{
    struct Row {
        const char* key;
        const char* plain;
        const char* cipher;
        int rounds;
    };
    const Row rows[] = {
        // Appendix B and Appendix C.1 to C.3.
        {"2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734", "3925841d02dc09fbdc118597196a0b32", 10},
        {"000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff", "69c4e0d86a7b0430d8cdb78070b4c55a", 10},
        {"000102030405060708090a0b0c0d0e0f1011121314151617", "00112233445566778899aabbccddeeff",
         "dda97ca4864cdfe06eaf70a0ec0d7191", 12},
        {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "00112233445566778899aabbccddeeff",
         "8ea2b7ca516745bfeafc49904b496089", 14},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        auto key = Hex(row.key);
        auto plain = Hex(row.plain);
        auto want = Hex(row.cipher);
        GeneralPath c;
        c.MakeKey(key.data(), nullptr, static_cast<int>(key.size()), 16);
        ASSERT_TRUE(c.HasKey());
        EXPECT_EQ(c.GetRounds(), row.rounds);
        std::vector<uint8_t> out(16), back(16), slow(16), slowBack(16);
        c.EncryptBlock(plain.data(), out.data());
        EXPECT_EQ(out, want);
        c.DecryptBlock(out.data(), back.data());
        EXPECT_EQ(back, plain);
        // Runs the general path on 16-byte blocks as well, where known answers exist; the larger
        // blocks below are tested by round trip alone.
        c.DefEncryptBlock(plain.data(), slow.data());
        EXPECT_EQ(slow, want);
        // Starts from the published cipher text, not from the result above, so an error in
        // encryption cannot be cancelled out by a matching one in decryption.
        c.DefDecryptBlock(want.data(), slowBack.data());
        EXPECT_EQ(slowBack, plain);
    }
}

TEST(Rijndael, ModesMatchSp80038aVectors)
{
    const auto key = Hex("2b7e151628aed2a6abf7158809cf4f3c");
    const auto iv = Hex("000102030405060708090a0b0c0d0e0f");
    const auto plain = Hex(
        "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
        "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
    struct Row {
        int mode;
        const char* cipher;
    };
    const Row rows[] = {
        {CRijndaelCipher::ECB,
         "3ad77bb40d7a3660a89ecaf32466ef97f5d3d58503b9699de785895a96fdbaaf"
         "43b1cd7f598ece23881b00e3ed0306887b0c785e27e8ad3f8223207104725dd4"},
        {CRijndaelCipher::CBC,
         "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
         "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7"},
        {CRijndaelCipher::CFB,
         "3b3fd92eb72dad20333449f8e83cfb4ac8a64537a0b3a93fcde3cdad9f1ce58b"
         "26751f67a3cbb140b1808cf187a4f4dfc04b05357c5d1c0eeac4c66f9ff7f2e6"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        const auto want = Hex(row.cipher);
        CRijndaelCipher c;
        c.MakeKey(key.data(), iv.data(), 16, 16);
        // The chain carries from one call to the next: two calls of two blocks.
        std::vector<uint8_t> out(64);
        c.Encrypt(plain.data(), out.data(), 32, row.mode);
        // Continues from the chain left by the first call. If each call began anew, block 3 would
        // come out wrong in CBC and CFB; ECB has no chain and gives the same result either way.
        c.Encrypt(plain.data() + 32, out.data() + 32, 32, row.mode);
        EXPECT_EQ(out, want);

        // Setting the key again puts the chain back to the initial vector, which the two calls
        // above have moved on.
        c.MakeKey(key.data(), iv.data(), 16, 16);
        std::vector<uint8_t> back(want);
        // Source and target are the same buffer, so in the chained modes each cipher block must be
        // kept for the next step before it is overwritten.
        c.Decrypt(back.data(), back.data(), back.size(), row.mode);  // in place
        EXPECT_EQ(back, plain);
    }
}

TEST(Rijndael, LargerBlocksRoundTripOnTheGeneralPath)
{
    std::vector<uint8_t> key(32), plain(32);
    for (int i = 0; i < 32; ++i) {
        key[i] = static_cast<uint8_t>(i * 7 + 1);
        plain[i] = static_cast<uint8_t>(255 - i);
    }
    for (int keyLength : {16, 24, 32}) {
        for (int blockSize : {24, 32}) {
            SCOPED_TRACE(keyLength * 100 + blockSize);
            CRijndaelCipher c;
            c.MakeKey(key.data(), nullptr, keyLength, blockSize);
            ASSERT_TRUE(c.HasKey());
            // The longer of key and block sets the rounds: a 16-byte key with 24-byte blocks gives
            // 24 / 4 + 6 = 12, and either one at 32 bytes gives 14.
            EXPECT_EQ(c.GetRounds(), std::max(keyLength, blockSize) / 4 + 6);
            std::vector<uint8_t> data(plain.begin(), plain.begin() + blockSize), out(blockSize), back(blockSize);
            c.EncryptBlock(data.data(), out.data());
            EXPECT_NE(out, data);
            c.DecryptBlock(out.data(), back.data());
            EXPECT_EQ(back, data);

            std::vector<uint8_t> stream(3 * blockSize, 0xA5), enc(stream.size());
            c.Encrypt(stream.data(), enc.data(), enc.size(), CRijndaelCipher::CBC);
            // Encryption left the chain at the last cipher block. Without the reset, the first
            // decrypted block would be combined with that instead of the starting value and come
            // out wrong.
            c.ResetChain();
            c.Decrypt(enc.data(), enc.data(), enc.size(), CRijndaelCipher::CBC);
            EXPECT_EQ(enc, stream);
        }
    }
}

TEST(Rijndael, RefusesBadArgumentsAndWorksOnlyWithAKey)
{
    uint8_t key[16] = {1};
    uint8_t in[32] = {9}, out[32] = {};
    CRijndaelCipher c;
    // Three refused calls in turn: no key, a key of 20 bytes and a block of 8 bytes. None of them
    // may leave the object with a key.
    c.MakeKey(nullptr, nullptr, 16, 16);
    c.MakeKey(key, nullptr, 20, 16);
    c.MakeKey(key, nullptr, 16, 8);
    EXPECT_FALSE(c.HasKey());
    c.EncryptBlock(in, out);
    c.Encrypt(in, out, 16, CRijndaelCipher::ECB);
    // Without a key, both calls return quietly and leave the output as it was, unlike XorBlock
    // below, which throws.
    EXPECT_EQ(out[0], 0);
    uint8_t target[16] = {};
    try {
        c.XorBlock(target, in);
        // Reached only if nothing was thrown; it keeps a silent return from passing as success.
        FAIL() << "XorBlock without a key must throw";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Object not Initialized");
    }

    c.MakeKey(key, nullptr, 16, 16);
    c.Encrypt(in, out, 15, CRijndaelCipher::ECB);  // not whole blocks
    c.Encrypt(in, out, 16, 3);                     // no such mode
    c.Encrypt(in, out, 0, CRijndaelCipher::CBC);
    EXPECT_EQ(out[0], 0);
    c.Encrypt(in, out, 32, CRijndaelCipher::ECB);
    // The same buffers with a valid length and mode do change the output, which shows that the
    // zeros above came from the refusals. Key and input are fixed, so the result is the same on
    // each run.
    EXPECT_NE(out[0], 0);
}
