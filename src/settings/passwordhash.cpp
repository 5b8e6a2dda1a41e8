/*
 * Writes and checks stored password texts: make() draws a random salt, derives a key and joins
 * scheme, count, salt and key with '$'; verify() splits a text with parse() and derives again with
 * the stored salt, count and key length, comparing through sameBytes(). A text parse() refuses
 * never verifies and never asks for a rehash.
 */
#include "settings/passwordhash.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QStringList>

#include <openssl/evp.h>

namespace vt {

namespace {

// Refuse counts that would make a damaged or hostile row stall the log-in.
constexpr int kMaxIterations = 10000000;

struct Parsed
{
    int iterations = 0;
    QByteArray salt;
    QByteArray key;
};

bool parse(const QString &stored, Parsed *out)
{
    // Base64 never contains '$', so exactly four parts means scheme, count, salt and key; an extra
    // or missing '$' refuses the text.
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts.at(0) != QLatin1String(PasswordHash::kScheme))
        return false;
    bool ok = false;
    const int iterations = parts.at(1).toInt(&ok);
    if (!ok || iterations < 1 || iterations > kMaxIterations)
        return false;
    // Aborting on a bad character makes the result false instead of skipping the character, which
    // the check below catches.
    const auto salt = QByteArray::fromBase64Encoding(parts.at(2).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto key = QByteArray::fromBase64Encoding(parts.at(3).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // The stored key is capped at 64 bytes because verify() derives as many bytes as it holds.
    if (!salt || !key || salt.decoded.isEmpty() || key.decoded.isEmpty() || key.decoded.size() > 64)
        return false;
    out->iterations = iterations;
    out->salt = salt.decoded;
    out->key = key.decoded;
    return true;
}

// PBKDF2-HMAC-SHA256; empty when OpenSSL refuses (never for valid input).
QByteArray derive(const QString &secret, const QByteArray &salt, int iterations, int keyBytes)
{
    const QByteArray pass = secret.toUtf8();
    QByteArray key(keyBytes, Qt::Uninitialized);
    const int ok = PKCS5_PBKDF2_HMAC(pass.constData(), int(pass.size()),
                                     reinterpret_cast<const unsigned char *>(salt.constData()), int(salt.size()),
                                     iterations, EVP_sha256(), keyBytes,
                                     reinterpret_cast<unsigned char *>(key.data()));
    return ok == 1 ? key : QByteArray();
}

// Compares without stopping at the first difference.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return diff == 0;
}

} // namespace

QString PasswordHash::make(const QString &secret, int iterations)
{
    // Counts are clamped, not refused: 0 becomes 1, so make() only writes counts parse() accepts.
    iterations = qBound(1, iterations, kMaxIterations);
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    const QByteArray key = derive(secret, salt, iterations, kKeyBytes);
    if (key.isEmpty())
        return {};
    return QStringLiteral("%1$%2$%3$%4")
        .arg(QLatin1String(kScheme))
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(key.toBase64()));
}

bool PasswordHash::verify(const QString &secret, const QString &stored)
{
    Parsed p;
    if (!parse(stored, &p))
        return false;
    // A stored key of another length than kKeyBytes still verifies; needsRehash() then flags it.
    const QByteArray key = derive(secret, p.salt, p.iterations, int(p.key.size()));
    return !key.isEmpty() && sameBytes(key, p.key);
}

bool PasswordHash::needsRehash(const QString &stored, int iterations)
{
    Parsed p;
    if (!parse(stored, &p))
        return false;
    // The wanted count is clamped as make() clamps it: needsRehash(s, 0) on a count-1 hash is
    // false.
    return p.iterations != qBound(1, iterations, kMaxIterations) || p.salt.size() != kSaltBytes
           || p.key.size() != kKeyBytes;
}

bool PasswordHash::isHash(const QString &stored)
{
    Parsed p;
    return parse(stored, &p);
}

} // namespace vt
