// The service-mode password of an installation, kept only as a salted
// PBKDF2-HMAC-SHA256 hash: "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>".
#pragma once

#include <string>

#include "platform/cstring.h"

namespace ServicePassword {

constexpr int DEFAULT_ITERATIONS = 200000;
constexpr int MIN_ITERATIONS = 1000;
constexpr int MAX_ITERATIONS = 10000000;

// Makes the stored form of a password with a fresh random salt; empty on failure.
std::string MakeHash(const CString& password, int iterations = DEFAULT_ITERATIONS);
// Whether the stored text is a well-formed hash.
bool IsWellFormed(const std::string& stored);
// Checks an entered password against the stored form in constant time. A
// stored text that is empty or malformed matches nothing.
bool Verify(const CString& entered, const std::string& stored);
// Why no hash can be made or checked (the crypto library is missing); empty when it can.
std::string CryptoError();

}  // namespace ServicePassword
