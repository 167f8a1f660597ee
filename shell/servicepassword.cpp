#include "shell/servicepassword.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <charconv>
#include <vector>

namespace ServicePassword {
namespace {

constexpr const char* kScheme = "pbkdf2-sha256";
constexpr size_t kSaltBytes = 16;
constexpr size_t kHashBytes = 32;

std::string ToHex(const std::vector<unsigned char>& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

bool FromHex(const std::string& text, std::vector<unsigned char>& out)
{
    if (text.size() % 2 != 0)
        return false;
    out.clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        unsigned v = 0;
        auto [p, ec] = std::from_chars(text.data() + i, text.data() + i + 2, v, 16);
        if (ec != std::errc() || p != text.data() + i + 2)
            return false;
        out.push_back(static_cast<unsigned char>(v));
    }
    return true;
}

struct Parsed {
    int iterations = 0;
    std::vector<unsigned char> salt;
    std::vector<unsigned char> hash;
};

bool ParseStored(const std::string& stored, Parsed& out)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t pos = stored.find('$', start);
        parts.push_back(stored.substr(start, pos == std::string::npos ? std::string::npos : pos - start));
        if (pos == std::string::npos)
            break;
        start = pos + 1;
    }
    if (parts.size() != 4 || parts[0] != kScheme)
        return false;
    const std::string& it = parts[1];
    auto [p, ec] = std::from_chars(it.data(), it.data() + it.size(), out.iterations);
    if (ec != std::errc() || p != it.data() + it.size() || out.iterations < MIN_ITERATIONS ||
        out.iterations > MAX_ITERATIONS)
        return false;
    return FromHex(parts[2], out.salt) && out.salt.size() >= 8 && FromHex(parts[3], out.hash) &&
           out.hash.size() == kHashBytes;
}

bool Derive(const CString& password, const std::vector<unsigned char>& salt, int iterations,
            std::vector<unsigned char>& out)
{
    const std::string utf8 = password.ToUtf8();
    out.assign(kHashBytes, 0);
    return PKCS5_PBKDF2_HMAC(utf8.data(), static_cast<int>(utf8.size()), salt.data(), static_cast<int>(salt.size()),
                             iterations, EVP_sha256(), static_cast<int>(out.size()), out.data()) == 1;
}

}  // namespace

std::string MakeHash(const CString& password, int iterations)
{
    if (iterations < MIN_ITERATIONS || iterations > MAX_ITERATIONS)
        return {};
    std::vector<unsigned char> salt(kSaltBytes);
    if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1)
        return {};
    std::vector<unsigned char> hash;
    if (!Derive(password, salt, iterations, hash))
        return {};
    return std::string(kScheme) + "$" + std::to_string(iterations) + "$" + ToHex(salt) + "$" + ToHex(hash);
}

bool IsWellFormed(const std::string& stored)
{
    Parsed p;
    return ParseStored(stored, p);
}

bool Verify(const CString& entered, const std::string& stored)
{
    Parsed p;
    if (!ParseStored(stored, p))
        return false;
    std::vector<unsigned char> hash;
    if (!Derive(entered, p.salt, p.iterations, hash))
        return false;
    return CRYPTO_memcmp(hash.data(), p.hash.data(), kHashBytes) == 0;
}

}  // namespace ServicePassword
