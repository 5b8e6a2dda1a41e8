#pragma once

// Operator and administrator passwords are kept as salted PBKDF2-HMAC-SHA256
// hashes (OpenSSL), never in the clear. The stored text carries everything
// needed to check a password again, so the iteration count can be raised
// without breaking stored hashes; a hash made with another count (or by the
// program's earlier hashing code, which wrote the same form) still verifies
// and is made again with the current count at the next successful log-in:
//
//     pbkdf2-sha256$<iterations>$<salt, base64>$<key, base64>

#include <QString>

namespace vt {

class PasswordHash
{
public:
    static constexpr const char *kScheme = "pbkdf2-sha256";
    // The count recommended for PBKDF2-HMAC-SHA256 today. A log-in checks
    // one or two hashes; a guessing attack pays the count for every try.
    static constexpr int kDefaultIterations = 600000;
    static constexpr int kSaltBytes = 16;
    static constexpr int kKeyBytes = 32;

    // A fresh hash of secret with a random salt from the system generator.
    static QString make(const QString &secret, int iterations = kDefaultIterations);

    // True when secret produces stored. A text in any other form (empty,
    // another scheme, a damaged field, an absurd iteration count) never
    // verifies.
    static bool verify(const QString &secret, const QString &stored);

    // True when stored has the form make() writes.
    static bool isHash(const QString &stored);

    // True when stored verifies but should be made again: another iteration
    // count, or a salt or key of another size than make() writes.
    static bool needsRehash(const QString &stored, int iterations = kDefaultIterations);
};

} // namespace vt
