// Modify passwords, editing restrictions and the open password test of the
// office layer.
#include "automation/lo/lo_passwords.h"

#include "automation/lo/lo_document.h"
#include "automation/lo/lo_uno.h"
#include "automation/word_passwords.h"

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/beans/XPropertySetInfo.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/text/XTextSectionsSupplier.hpp>

#include <QFile>
#include <QRandomGenerator>

#include <cstdint>
#include <vector>

namespace automation::lo {

using namespace css;
using ::rtl::OUString;

namespace {

constexpr long kErrPasswordIncorrect = 5485;
// PasswordStoreArgs uses this count for hashing and also stores it as iteration-count. The two
// must stay equal, because FitsModifyPassword repeats the hash with the stored count.
constexpr int kModifySpinCount = 100000;

const QString kDocFilter = QStringLiteral("MS Word 97");
const QString kDocxFilter = QStringLiteral("MS Word 2007 XML");

// Reads four bytes, lowest first: 01 02 00 00 gives 513. A position outside the buffer gives
// 0xFFFFFFFF, which the sector walks below take as the end of a chain, so they need no length
// check of their own.
std::uint32_t U32(const QByteArray& b, qsizetype at) {
  if (at < 0 || at + 4 > b.size()) return 0xFFFFFFFFu;
  const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}
// Outside the buffer this gives 0, not the all-ones value of U32: a flag test on it then fails,
// and a sector shift of 0 is refused.
std::uint16_t U16(const QByteArray& b, qsizetype at) {
  if (at < 0 || at + 2 > b.size()) return 0;
  const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
  return std::uint16_t(p[0] | (p[1] << 8));
}

uno::Reference<beans::XPropertySet> DocumentSettings(const uno::Reference<lang::XComponent>& model) {
  uno::Reference<lang::XMultiServiceFactory> factory(model, uno::UNO_QUERY_THROW);
  return uno::Reference<beans::XPropertySet>(factory->createInstance("com.sun.star.text.DocumentSettings"),
                                             uno::UNO_QUERY_THROW);
}

// Asked before reading optional properties, since getPropertyValue throws for a name the object
// does not know.
bool HasProperty(const uno::Reference<beans::XPropertySet>& props, const char* name) {
  const auto info = props->getPropertySetInfo();
  return info.is() && info->hasPropertyByName(Ascii(name));
}

// A value of another type becomes an empty string, the same answer Find gives for a missing name.
// Callers therefore see 0 from toInt, or an empty hash or salt, in both cases.
QString AnyText(const uno::Any& value) {
  OUString s;
  if (value >>= s) return FromOU(s);
  sal_Int32 n = 0;
  if (value >>= n) return QString::number(n);
  bool b = false;
  if (value >>= b) return b ? QStringLiteral("true") : QStringLiteral("false");
  return {};
}

// Name-value pairs of a property sequence, values as text.
QString Find(const uno::Sequence<beans::PropertyValue>& seq, std::initializer_list<const char*> names) {
  // The outer loop runs over the names, so their order in the call is the order of preference,
  // whatever the order in the sequence. The first name present decides, even when its value is
  // empty text.
  for (const char* name : names)
    for (const auto& p : seq)
      if (p.Name.equalsAscii(name)) return AnyText(p.Value);
  return {};
}

// An office without this property and a document without a modify password both give an empty
// sequence, so callers test hasElements.
uno::Sequence<beans::PropertyValue> ModifyPasswordInfo(const uno::Reference<lang::XComponent>& model) {
  return Uno([&] {
    const auto settings = DocumentSettings(model);
    uno::Sequence<beans::PropertyValue> info;
    if (HasProperty(settings, "ModifyPasswordInfo")) settings->getPropertyValue("ModifyPasswordInfo") >>= info;
    return info;
  });
}

// Word's way first; LibreOffice's own dialog hashes the password itself.
bool FitsModifyPassword(const QString& given, const uno::Sequence<beans::PropertyValue>& info) {
  const QString algorithm = Find(info, {"algorithm-name"});
  const QByteArray salt = QByteArray::fromBase64(Find(info, {"salt"}).toLatin1());
  const int spin = Find(info, {"iteration-count"}).toInt();
  const QByteArray hash = QByteArray::fromBase64(Find(info, {"hash"}).toLatin1());
  // With no stored hash there is nothing to compare, and any password fits. This has to come
  // before the comparison: WordPasswordHash can return an empty array, which would otherwise equal
  // an empty stored hash.
  if (hash.isEmpty()) return true;
  return WordPasswordHash(given, algorithm, salt, spin) == hash ||
         PlainPasswordHash(given, algorithm, salt, spin) == hash;
}

// attributes has content to rely on only when found is true. The whole bag is kept as well,
// because Unprotect writes it back without the one entry.
struct Protection {
  bool found = false;  // a DocumentProtection entry in the grab bag
  uno::Sequence<beans::PropertyValue> attributes;
  uno::Sequence<beans::PropertyValue> bag;
};

Protection ReadProtection(const uno::Reference<lang::XComponent>& model) {
  Protection out;
  uno::Reference<beans::XPropertySet> props(model, uno::UNO_QUERY_THROW);
  if (!HasProperty(props, "InteropGrabBag")) return out;
  props->getPropertyValue("InteropGrabBag") >>= out.bag;
  for (const auto& p : out.bag) {
    // The value is extracted as part of the test, so an entry of that name holding something other
    // than a property sequence does not count as found, and the search goes on.
    if (p.Name == "DocumentProtection" && (p.Value >>= out.attributes)) {
      out.found = true;
      break;
    }
  }
  return out;
}

int KindOf(const uno::Sequence<beans::PropertyValue>& attributes) {
  // Enforcement is decided first: an entry with edit set to readOnly but enforcement 0 restricts
  // nothing. AnyText turns a boolean into "true" and a number into "1", hence the several
  // spellings.
  const QString enforcement = Find(attributes, {"enforcement"}).toLower();
  if (enforcement != QLatin1String("1") && enforcement != QLatin1String("true") && enforcement != QLatin1String("on"))
    return wdNoProtection;
  const QString edit = Find(attributes, {"edit"});
  if (edit == QLatin1String("trackedChanges")) return wdAllowOnlyRevisions;
  if (edit == QLatin1String("comments")) return wdAllowOnlyComments;
  if (edit == QLatin1String("forms")) return wdAllowOnlyFormFields;
  if (edit == QLatin1String("readOnly")) return wdAllowOnlyReading;
  return wdNoProtection;
}

// A missing property, or one that holds no boolean, counts as false.
bool SettingTrue(const uno::Reference<beans::XPropertySet>& settings, const char* name) {
  bool value = false;
  if (HasProperty(settings, name)) settings->getPropertyValue(Ascii(name)) >>= value;
  return value;
}

}  // namespace

// Follows the compound file from its header through the allocation table and the directory to the
// WordDocument stream, then tests bit 0x0100 of the word at 0x0A. False also covers files that
// cannot be opened, have another format or break off on the way.
bool WordBinaryEncrypted(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QByteArray header = f.read(512);
  if (!header.startsWith(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))) return false;
  const int shift = U16(header, 0x1E);
  // The shift is checked before it is used: 9 gives sectors of 512 bytes, 12 gives 4096.
  if (shift != 9 && shift != 12) return false;
  const qint64 sectorSize = qint64(1) << shift;
  auto sector = [&](std::uint32_t id) -> QByteArray {
    // The header takes the place of one sector, so sector 0 starts at 512 when sectors have 512
    // bytes, and sector 3 at 2048. Near the end of the file the result can be short or empty; the
    // directory and index walks compare its size.
    if (!f.seek((qint64(id) + 1) * sectorSize)) return {};
    return f.read(sectorSize);
  };
  // The allocation table, from the first 109 entries of its index (files
  // up to several megabytes) and the index chain for larger ones.
  std::vector<std::uint32_t> fatSectors;
  // The 109 entries fill the header exactly: 0x4C + 4 * 109 = 512.
  for (int i = 0; i < 109; ++i) {
    const std::uint32_t id = U32(header, 0x4C + 4 * i);
    if (id >= 0xFFFFFFFAu) break;
    fatSectors.push_back(id);
  }
  std::uint32_t difat = U32(header, 0x44);
  // The guard ends the walk when a damaged chain leads back to itself.
  for (int guard = 0; difat < 0xFFFFFFFAu && guard < 1000; ++guard) {
    const QByteArray s = sector(difat);
    if (s.size() != sectorSize) break;
    // The last slot of an index sector is the link to the next one, so a 512-byte sector gives 127
    // ids and the link at byte 508.
    for (qint64 i = 0; i + 1 < sectorSize / 4; ++i) {
      const std::uint32_t id = U32(s, 4 * i);
      if (id < 0xFFFFFFFAu) fatSectors.push_back(id);
    }
    difat = U32(s, sectorSize - 4);
  }
  QByteArray fat;
  // The sectors are joined in index order, because next uses the sector id as a position in the
  // joined table. With 512-byte sectors, the entry of sector 130 is at byte 520, in the second
  // table sector.
  for (std::uint32_t id : fatSectors) fat += sector(id);
  auto next = [&](std::uint32_t id) { return U32(fat, qsizetype(id) * 4); };

  // The root entry holds the mini stream, where streams below the cutoff
  // (4096 bytes: a small Word file) live in 64-byte sectors.
  std::uint32_t rootStart = 0xFFFFFFFFu;
  std::uint32_t dir = U32(header, 0x30);
  for (int guard = 0; dir < 0xFFFFFFFAu && guard < 10000; ++guard) {
    const QByteArray s = sector(dir);
    // A full sector is required here, as the s.at calls below do not check their range.
    if (s.size() != sectorSize) return false;
    for (qint64 e = 0; e < sectorSize / 128; ++e) {
      const qsizetype at = qsizetype(e * 128);
      // The format puts the root entry first in the directory, so rootStart is known by the time
      // the WordDocument entry turns up.
      if (s.at(at + 0x42) == 5) rootStart = U32(s, at + 0x74);
      const int nameBytes = U16(s, at + 0x40);
      // The name length is in bytes and includes the closing zero: 12 * 2 + 2 = 26.
      if (s.at(at + 0x42) != 2 || nameBytes != 26) continue;  // a stream named with 12 characters
      QString name;
      for (int k = 0; k < 12; ++k) name += QChar(U16(s, at + 2 * k));
      if (name != QLatin1String("WordDocument")) continue;
      const std::uint32_t start = U32(s, at + 0x74);
      const std::uint32_t size = U32(s, at + 0x78);
      // The flags word takes bytes 0x0A and 0x0B, so the stream needs at least 12 bytes.
      if (size < 0x0C) return false;
      if (size >= U32(header, 0x38)) return (U16(sector(start), 0x0A) & 0x0100) != 0;
      // In the mini stream: find the regular sector that holds mini sector start.
      const qint64 offset = qint64(start) << U16(header, 0x20);
      // With a mini sector shift of 6 and 512-byte sectors, start 20 is offset 1280: two steps
      // along the root's chain, then byte 256 of that sector, with the flags word at 266.
      std::uint32_t id = rootStart;
      for (qint64 k = 0; k < offset / sectorSize && id < 0xFFFFFFFAu; ++k) id = next(id);
      if (id >= 0xFFFFFFFAu) return false;
      return (U16(sector(id), qsizetype(offset % sectorSize) + 0x0A) & 0x0100) != 0;
    }
    dir = next(dir);
  }
  return false;
}

// Only remembers the password; PasswordStoreArgs acts on it when saving. Unset keeps what the
// document has, empty removes it, and other text sets a new one. Component comes first, so if it
// throws the remembered value stays unchanged.
void LoDocument::SetWritePassword(const QString& password) {
  Component();
  writePassword_ = password;
}

// A wrong password raises no error here; it marks the document write-protected. A right one leaves
// the mark as it was.
void LoDocument::CheckWritePassword(const QString& given) {
  const auto info = ModifyPasswordInfo(Component());
  if (info.hasElements() && !FitsModifyPassword(given, info)) writeProtected_ = true;
}

std::vector<beans::PropertyValue> LoDocument::PasswordStoreArgs(const QString& filterName) {
  std::vector<beans::PropertyValue> out;
  const bool docx = filterName == kDocxFilter;
  // The office keeps only the first 15 characters: the rest would not be
  // asked for, a weaker password than the one given.
  if (filterName == kDocFilter && password_ && password_->size() > 15)
    throw WordError(kErrSaveFailed,
                    QStringLiteral("A Word 97-2003 document takes an open password of at most 15 characters; "
                                   "the document was not saved."));
  // An empty modify password passes, because a file type that cannot carry one has nothing to
  // remove.
  if (writePassword_ && !writePassword_->isEmpty() && !docx)
    throw WordError(kErrSaveFailed, QStringLiteral("This file type cannot carry a modify password; "
                                                   "the document was not saved."));
  if (!docx) return out;
  if (!writePassword_) {
    // A plain store would drop the modify password the document has.
    const auto info = ModifyPasswordInfo(Component());
    if (info.hasElements()) out.push_back(Prop("ModifyPasswordInfo", uno::Any(info)));
    return out;
  }
  // An empty password asks for removal, so an empty info is passed in place of the document's
  // present one.
  if (writePassword_->isEmpty()) {
    out.push_back(Prop("ModifyPasswordInfo", uno::Any(uno::Sequence<beans::PropertyValue>())));
    return out;
  }
  QByteArray salt(16, '\0');
  // fillRange counts 32-bit values, not bytes: 4 * 4 fills the 16 bytes of salt.
  QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), 4);
  const QString algorithm = QStringLiteral("SHA-512");
  const QByteArray hash = WordPasswordHash(*writePassword_, algorithm, salt, kModifySpinCount);
  // These four names, with salt and hash in Base64, are what FitsModifyPassword looks up when the
  // password is checked.
  const auto info = Props({Prop("algorithm-name", uno::Any(ToOU(algorithm))),
                           Prop("salt", uno::Any(ToOU(QString::fromLatin1(salt.toBase64())))),
                           Prop("iteration-count", uno::Any(sal_Int32(kModifySpinCount))),
                           Prop("hash", uno::Any(ToOU(QString::fromLatin1(hash.toBase64()))))});
  out.push_back(Prop("ModifyPasswordInfo", uno::Any(info)));
  return out;
}

int LoDocument::ProtectionType() {
  const auto model = Component();
  return Uno([&] {
    const Protection p = ReadProtection(model);
    // An entry that is present decides alone, even when KindOf finds it not enforced; ProtectForm
    // is asked only without one.
    if (p.found) return KindOf(p.attributes);
    // Form protection of a .doc has no grab-bag entry.
    if (SettingTrue(DocumentSettings(model), "ProtectForm")) return int(wdAllowOnlyFormFields);
    return int(wdNoProtection);
  });
}

// The password is checked before the first property is written, so a refused password leaves the
// document as it was.
void LoDocument::Unprotect(const QString& password) {
  const auto model = Component();
  Uno([&] {
    Protection p = ReadProtection(model);
    if (p.found) {
      // The attributes occur under two sets of names, so each lookup gives both.
      const QByteArray hash = QByteArray::fromBase64(Find(p.attributes, {"hash", "hashValue"}).toLatin1());
      if (!hash.isEmpty()) {
        QString algorithm = AlgorithmForSid(Find(p.attributes, {"cryptAlgorithmSid"}).toInt());
        if (algorithm.isEmpty()) algorithm = Find(p.attributes, {"algorithmName"});
        const QByteArray salt = QByteArray::fromBase64(Find(p.attributes, {"salt", "saltValue"}).toLatin1());
        const int spin = Find(p.attributes, {"cryptSpinCount", "spinCount"}).toInt();
        const QByteArray computed = WordPasswordHash(password, algorithm, salt, spin);
        // Tested before the comparison, so that an unknown algorithm is not reported as a wrong
        // password.
        if (computed.isEmpty())
          throw WordError(kErrGeneric, QStringLiteral("The document protection uses a hash this program does not "
                                                      "know; the protection was kept."));
        if (computed != hash)
          throw WordError(kErrPasswordIncorrect,
                          QStringLiteral("The password is not correct; the document protection was kept."));
      }
      // The property is replaced as a whole, so the other entries have to be collected and written
      // back with it.
      std::vector<beans::PropertyValue> rest;
      for (const auto& entry : p.bag)
        if (entry.Name != "DocumentProtection") rest.push_back(entry);
      SetProp(model, "InteropGrabBag", uno::Sequence<beans::PropertyValue>(rest.data(), sal_Int32(rest.size())));
    }
    const auto settings = DocumentSettings(model);
    // A read-only restriction also asks the office to open the file read-only.
    if (p.found && SettingTrue(settings, "LoadReadonly")) settings->setPropertyValue("LoadReadonly", Bool(false));
    if (SettingTrue(settings, "ProtectForm")) {
      settings->setPropertyValue("ProtectForm", Bool(false));
      // The office keeps form protection as protected sections too, and
      // writes it back from them.
      uno::Reference<text::XTextSectionsSupplier> supplier(model, uno::UNO_QUERY);
      // Without a supplier the reference stays empty, and the loop below does not run.
      uno::Reference<container::XIndexAccess> sections(supplier.is() ? supplier->getTextSections() : nullptr,
                                                       uno::UNO_QUERY);
      for (sal_Int32 i = 0; sections.is() && i < sections->getCount(); ++i) {
        uno::Reference<beans::XPropertySet> section(sections->getByIndex(i), uno::UNO_QUERY);
        if (section.is() && HasProperty(section, "IsProtected")) section->setPropertyValue("IsProtected", Bool(false));
      }
    }
  });
}

}  // namespace automation::lo
