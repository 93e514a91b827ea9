/*
 * Two password hashes share one salted, iterated core, Rounds, and differ only in the text they
 * feed it. PlainPasswordHash passes the password itself as UTF-16LE, while WordPasswordHash first
 * shrinks it to a 32-bit key and passes that key's hex text. Nothing is kept between calls, and an
 * unknown algorithm name shows up as an empty result rather than an exception.
 */
#include "automation/word_passwords.h"

#include <QCryptographicHash>

#include <optional>

namespace automation {

namespace {

// Indexed by password length minus one, so the length alone picks the starting high word.
constexpr std::uint16_t kInitialCode[15] = {0xE1F0, 0x1D0F, 0xCC9C, 0x84C0, 0x110C, 0x0E10, 0xF1CE, 0x313E,
                                            0x1872, 0xE139, 0xD40F, 0x84F9, 0x280C, 0xA96A, 0x4EC3};

// One row per character, one column per bit 0 to 6. Rows are aligned to the end of the password:
// three characters use rows 12, 13 and 14.
constexpr std::uint16_t kEncryptionMatrix[15][7] = {
    {0xAEFC, 0x4DD9, 0x9BB2, 0x2745, 0x4E8A, 0x9D14, 0x2A09}, {0x7B61, 0xF6C2, 0xFDA5, 0xEB6B, 0xC6F7, 0x9DCF, 0x2BBF},
    {0x4563, 0x8AC6, 0x05AD, 0x0B5A, 0x16B4, 0x2D68, 0x5AD0}, {0x0375, 0x06EA, 0x0DD4, 0x1BA8, 0x3750, 0x6EA0, 0xDD40},
    {0xD849, 0xA0B3, 0x5147, 0xA28E, 0x553D, 0xAA7A, 0x44D5}, {0x6F45, 0xDE8A, 0xAD35, 0x4A4B, 0x9496, 0x390D, 0x721A},
    {0xEB23, 0xC667, 0x9CEF, 0x29FF, 0x53FE, 0xA7FC, 0x5FD9}, {0x47D3, 0x8FA6, 0x0F6D, 0x1EDA, 0x3DB4, 0x7B68, 0xF6D0},
    {0xB861, 0x60E3, 0xC1C6, 0x93AD, 0x377B, 0x6EF6, 0xDDEC}, {0x45A0, 0x8B40, 0x06A1, 0x0D42, 0x1A84, 0x3508, 0x6A10},
    {0xAA51, 0x4483, 0x8906, 0x022D, 0x045A, 0x08B4, 0x1168}, {0x76B4, 0xED68, 0xCAF1, 0x85C3, 0x1BA7, 0x374E, 0x6E9C},
    {0x3730, 0x6E60, 0xDCC0, 0xA9A1, 0x4363, 0x86C6, 0x1DAD}, {0x3331, 0x6662, 0xCCC4, 0x89A9, 0x0373, 0x06E6, 0x0DCC},
    {0x1021, 0x2042, 0x4084, 0x8108, 0x1231, 0x2462, 0x48C4}};

// Rotates left within 15 bits, so 0x4000 becomes 0x0001; bit 15 of the result is always clear.
std::uint16_t Rotate15(std::uint16_t v) { return std::uint16_t(((v >> 14) & 1) | ((v << 1) & 0x7FFF)); }

std::optional<QCryptographicHash::Algorithm> AlgorithmOf(const QString& name) {
  const QString n = name.toUpper();
  if (n == QLatin1String("SHA-1") || n == QLatin1String("SHA1")) return QCryptographicHash::Sha1;
  if (n == QLatin1String("SHA-256") || n == QLatin1String("SHA256")) return QCryptographicHash::Sha256;
  if (n == QLatin1String("SHA-384") || n == QLatin1String("SHA384")) return QCryptographicHash::Sha384;
  if (n == QLatin1String("SHA-512") || n == QLatin1String("SHA512")) return QCryptographicHash::Sha512;
  return std::nullopt;
}

QByteArray Utf16Le(const QString& s) {
  QByteArray out;
  out.reserve(s.size() * 2);
  for (QChar c : s) {
    out += char(c.unicode() & 0xFF);
    out += char(c.unicode() >> 8);
  }
  return out;
}

QByteArray Rounds(const QByteArray& input, const QString& algorithm, const QByteArray& salt, int spinCount) {
  const auto alg = AlgorithmOf(algorithm);
  if (!alg || spinCount < 0) return {};
  QByteArray hash = QCryptographicHash::hash(salt + input, *alg);
  QCryptographicHash h(*alg);
  for (int i = 0; i < spinCount; ++i) {
    // Built byte by byte so the order does not depend on the host: round 258 gives 02 01 00 00.
    const char counter[4] = {char(i & 0xFF), char((i >> 8) & 0xFF), char((i >> 16) & 0xFF), char((i >> 24) & 0xFF)};
    h.reset();
    h.addData(hash);
    h.addData(QByteArrayView(counter, 4));
    hash = h.result();
  }
  return hash;
}

}  // namespace

std::uint32_t LegacyPasswordKey(const QString& password) {
  QByteArray bytes;
  for (QChar c : password.left(15)) {
    const char16_t u = c.unicode();
    // The high byte counts only when the low one is zero: U+0041 gives 0x41, U+0100 gives 0x01.
    bytes += char((u & 0xFF) ? (u & 0xFF) : (u >> 8));
  }
  if (bytes.isEmpty()) return 0;
  const int n = int(bytes.size());
  std::uint16_t high = kInitialCode[n - 1];
  for (int i = 0; i < n; ++i) {
    // Unsigned, so bytes above 0x7F are not sign-extended. Their top bit is ignored here but does
    // enter the low word.
    const auto ch = static_cast<unsigned char>(bytes[i]);
    for (int bit = 0; bit < 7; ++bit)
      if (ch & (1 << bit)) high ^= kEncryptionMatrix[15 - n + i][bit];
  }
  std::uint16_t low = 0;
  for (int i = n - 1; i >= 0; --i) low = Rotate15(low) ^ static_cast<unsigned char>(bytes[i]);
  // Worked through for "A": the loop leaves 0x41, rotation gives 0x82, and the two XORs give
  // 0xCEC8. With the high word 0xB915 the key is 0xB915CEC8.
  low = std::uint16_t(Rotate15(low) ^ n ^ 0xCE4B);
  return (std::uint32_t(high) << 16) | low;
}

QByteArray WordPasswordHash(const QString& password, const QString& algorithm, const QByteArray& salt, int spinCount) {
  const std::uint32_t key = LegacyPasswordKey(password);
  // Starting from a QByteArray makes each + append a byte instead of adding numbers. Key
  // 0xB915CEC8 becomes the text "C8CE15B9".
  const QByteArray le =
      QByteArray(1, char(key & 0xFF)) + char((key >> 8) & 0xFF) + char((key >> 16) & 0xFF) + char((key >> 24) & 0xFF);
  return Rounds(Utf16Le(QString::fromLatin1(le.toHex().toUpper())), algorithm, salt, spinCount);
}

QByteArray PlainPasswordHash(const QString& password, const QString& algorithm, const QByteArray& salt, int spinCount) {
  return Rounds(Utf16Le(password), algorithm, salt, spinCount);
}

QString AlgorithmForSid(int sid) {
  switch (sid) {
    case 4:
      return QStringLiteral("SHA-1");
    case 12:
      return QStringLiteral("SHA-256");
    case 13:
      return QStringLiteral("SHA-384");
    case 14:
      return QStringLiteral("SHA-512");
    default:
      return {};
  }
}

}  // namespace automation
