#pragma once

// Operator and administrator passwords are kept as salted PBKDF2-SHA256
// hashes, never in the clear. The stored text carries everything needed to
// check a password again, so the iteration count can be raised later without
// breaking stored hashes:
//
//     pbkdf2-sha256$<iterations>$<salt, base64>$<key, base64>

#include <QString>

namespace vt {

class PasswordHash
{
public:
    static constexpr const char *kScheme = "pbkdf2-sha256";
    // About a fifth of a second per check on an ordinary PC: a log-in checks
    // one or two hashes, a guessing attack has to pay it for every try.
    static constexpr int kDefaultIterations = 120000;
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
};

} // namespace vt
