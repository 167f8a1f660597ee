/*
 * Turns a password into a storable text and checks entries against it. MakeHash draws a salt,
 * derives a key with PBKDF2 and joins scheme, iteration count, salt and hash with "$"; Verify
 * parses that text, derives again with the salt and count found in it, and compares the results.
 * Both reach libcrypto through Crypto(), which loads it on first use, so a missing library shows
 * as an empty or false result, with the reason in CryptoError.
 */
#include "shell/servicepassword.h"

#include <dlfcn.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <charconv>
#include <mutex>
#include <vector>

namespace ServicePassword {
namespace {

// libcrypto is bound when a password is first made or checked: mapped at
// process start it costs every start-up for a rare command.
struct CryptoApi {
    decltype(&PKCS5_PBKDF2_HMAC) pbkdf2 = nullptr;
    decltype(&EVP_sha256) sha256 = nullptr;
    decltype(&RAND_bytes) randomBytes = nullptr;
    std::string error;
};

// Loads the library once, however many threads ask at the same time. A failed load is final too:
// the error text stays and no second attempt is made in this run.
const CryptoApi& Crypto()
{
    static CryptoApi api;
    static std::once_flag once;
    std::call_once(once, [] {
        // The handle is never closed, because the function pointers kept in api stay valid only
        // while the library is mapped.
        void* lib = dlopen("libcrypto.so.3", RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            const char* why = dlerror();
            api.error = std::string("libcrypto.so.3 could not be loaded: ") + (why ? why : "");
            return;
        }
        api.pbkdf2 = reinterpret_cast<decltype(api.pbkdf2)>(dlsym(lib, "PKCS5_PBKDF2_HMAC"));
        api.sha256 = reinterpret_cast<decltype(api.sha256)>(dlsym(lib, "EVP_sha256"));
        api.randomBytes = reinterpret_cast<decltype(api.randomBytes)>(dlsym(lib, "RAND_bytes"));
        if (!api.pbkdf2 || !api.sha256 || !api.randomBytes) {
            // Callers test pbkdf2 alone, so clearing it marks the whole set as unusable even when
            // just one of the others is absent.
            api.pbkdf2 = nullptr;
            api.error = "libcrypto.so.3 lacks PBKDF2, SHA-256 or its random source";
        }
    });
    return api;
}

// Takes the same time wherever the first difference is.
bool SameBytes(const unsigned char* a, const unsigned char* b, size_t n)
{
    // volatile keeps the compiler from leaving the loop early once a bit is set.
    volatile unsigned char diff = 0;
    for (size_t i = 0; i < n; ++i)
        diff = static_cast<unsigned char>(diff | (a[i] ^ b[i]));
    return diff == 0;
}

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
        // from_chars stops at the first character that is no hex digit, so "4g" parses as 4 and is
        // caught by the end pointer.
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
    // The limits hold for stored text too: a huge count would make Verify run for very long.
    if (ec != std::errc() || p != it.data() + it.size() || out.iterations < MIN_ITERATIONS ||
        out.iterations > MAX_ITERATIONS)
        return false;
    // The hash length must match exactly, since SameBytes reads kHashBytes from both sides; the
    // salt may have any length from 8 bytes up, though MakeHash writes 16.
    return FromHex(parts[2], out.salt) && out.salt.size() >= 8 && FromHex(parts[3], out.hash) &&
           out.hash.size() == kHashBytes;
}

bool Derive(const CString& password, const std::vector<unsigned char>& salt, int iterations,
            std::vector<unsigned char>& out)
{
    const CryptoApi& c = Crypto();
    if (!c.pbkdf2)
        return false;
    const std::string utf8 = password.ToUtf8();
    out.assign(kHashBytes, 0);
    return c.pbkdf2(utf8.data(), static_cast<int>(utf8.size()), salt.data(), static_cast<int>(salt.size()), iterations,
                    c.sha256(), static_cast<int>(out.size()), out.data()) == 1;
}

}  // namespace

std::string MakeHash(const CString& password, int iterations)
{
    if (iterations < MIN_ITERATIONS || iterations > MAX_ITERATIONS)
        return {};
    const CryptoApi& c = Crypto();
    std::vector<unsigned char> salt(kSaltBytes);
    if (!c.pbkdf2 || c.randomBytes(salt.data(), static_cast<int>(salt.size())) != 1)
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
    return SameBytes(hash.data(), p.hash.data(), kHashBytes);
}

std::string CryptoError()
{
    return Crypto().error;
}

}  // namespace ServicePassword
