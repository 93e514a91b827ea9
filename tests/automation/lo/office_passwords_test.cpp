// Passwords through the real office: modify passwords and editing
// restrictions of .docx, what other formats refuse, and open passwords that
// are kept only where the file really had one.
#include "automation/word_passwords.h"
#include "tests/support/office_fixture.h"
#include "tests/support/print.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace automation;
using namespace testing_office;

namespace {

const QString kJohn = QStringLiteral("johnjohn");  // the fixtures' password

QString Fixture(const char* name) {
  return QStringLiteral(PELMARON_SOURCE_DIR "/tests/fixtures/passwords/") + QString::fromUtf8(name);
}

QString CopyFixture(const TempDir& tmp, const char* name) {
  const QString path = tmp.File(QString::fromUtf8(name));
  EXPECT_TRUE(QFile::copy(Fixture(name), path));
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
  return path;
}

std::shared_ptr<WordDocument> Open(const QString& path, std::optional<QString> password = std::nullopt,
                                   std::optional<QString> writePassword = std::nullopt) {
  OpenArgs args;
  args.fileName = path;
  args.passwordDocument = std::move(password);
  args.writePasswordDocument = std::move(writePassword);
  return SharedOffice().Documents().Open(args);
}

template <class F>
long ErrorOf(F&& f) {
  try {
    f();
  } catch (const WordError& e) {
    EXPECT_FALSE(e.Description().isEmpty());
    return e.Number();
  }
  return 0;
}

// Opens with the given passwords and saves in place: 0 or the failure.
long SaveWith(const QString& path, std::optional<QString> password, std::optional<QString> writePassword) {
  return ErrorOf([&] {
    auto doc = Open(path, std::move(password), std::move(writePassword));
    const auto closeAnyway = qScopeGuard([&] { doc->Close(false); });
    doc->Save();
  });
}

long OpenFails(const QString& path, std::optional<QString> password) {
  return ErrorOf([&] { Open(path, std::move(password))->Close(false); });
}

// word/settings.xml of a package, when unzip is there to read it.
std::optional<QString> SettingsXml(const QString& docx) {
  const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
  if (unzip.isEmpty()) return std::nullopt;
  QProcess p;
  p.start(unzip, {QStringLiteral("-p"), docx, QStringLiteral("word/settings.xml")});
  p.waitForFinished(10000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

// The legacy key and the hash Word writes (its own file's values).
TEST(PasswordHash, MatchesWord) {
  EXPECT_EQ(LegacyPasswordKey(QStringLiteral("password")), 0x147A83AFu);
  EXPECT_EQ(LegacyPasswordKey(QString()), 0u);
  // Only 15 characters count.
  EXPECT_EQ(LegacyPasswordKey(QStringLiteral("123456789012345")),
            LegacyPasswordKey(QStringLiteral("1234567890123456")));
  const QByteArray salt = QByteArray::fromBase64("pH1TDVHSfGBxkd3Q88UNhQ==");
  EXPECT_EQ(WordPasswordHash(kJohn, QStringLiteral("SHA-512"), salt, 100000).toBase64(),
            QByteArray("pVjR9ktO9vlxijXcMPlH+4PLwD4Xwy1aqbNQOFmWaSpvBjipNh//T8S3nBhq6HRoRVfWL6s/+NdUCPTxUr0vZw=="));
  EXPECT_TRUE(WordPasswordHash(kJohn, QStringLiteral("MD5"), salt, 1).isEmpty());
}

// ProtectionType of each restriction; Unprotect with a wrong password keeps
// it, the right one (or none, where there is no hash) removes it for good.
TEST(OfficePasswords, ProtectionAndUnprotect) {
  struct Case {
    const char* file;
    int type;
    QString password;  // what removes it
  } cases[] = {
      {"readonly_johnjohn.docx", wdAllowOnlyReading, kJohn},
      {"forms_johnjohn.docx", wdAllowOnlyFormFields, kJohn},
      {"comments_nopass.docx", wdAllowOnlyComments, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TempDir tmp;
    const QString path = CopyFixture(tmp, c.file);
    {
      auto doc = Open(path);
      EXPECT_EQ(doc->ProtectionType(), c.type);
      if (!c.password.isEmpty()) {
        EXPECT_EQ(ErrorOf([&] { doc->Unprotect(QStringLiteral("wrong")); }), 5485);
        EXPECT_EQ(ErrorOf([&] { doc->Unprotect(QString()); }), 5485);
        EXPECT_EQ(doc->ProtectionType(), c.type);
      }
      doc->Save();  // a plain save keeps the restriction
      doc->Close(false);
    }
    {
      auto doc = Open(path);
      EXPECT_EQ(doc->ProtectionType(), c.type);
      doc->Unprotect(c.password);
      EXPECT_EQ(doc->ProtectionType(), wdNoProtection);
      doc->Save();
      doc->Close(false);
    }
    auto doc = Open(path);
    EXPECT_EQ(doc->ProtectionType(), wdNoProtection);
    doc->Close(false);
    if (auto xml = SettingsXml(path)) {
      EXPECT_FALSE(xml->contains(QLatin1String("documentProtection"))) << xml->toStdString();
    }
  }
  for (const char* name : {"plain.docx", "plain.doc", "plain.rtf"}) {
    SCOPED_TRACE(name);
    TempDir tmp;
    const QString path = tmp.File(QString::fromUtf8(name));
    MakeDocument(path, QStringLiteral("plain"));
    auto doc = Open(path);
    EXPECT_EQ(doc->ProtectionType(), wdNoProtection);
    doc->Close(false);
  }
}

// A .docx modify password: set, checked on open (wrong or missing: the
// document stays write-protected and the file unchanged), kept by every
// save, removed by an empty one. Word's own file verifies too.
TEST(OfficePasswords, DocxModifyPassword) {
  const QString pw = QStringLiteral("改 me 1");
  TempDir tmp;
  const QString path = tmp.File(QStringLiteral("m.docx"));
  MakeDocument(path, QStringLiteral("modify password"));
  {
    auto doc = Open(path);
    doc->SetWritePassword(pw);
    doc->Save();
    doc->Close(false);
  }
  if (auto xml = SettingsXml(path)) {
    EXPECT_TRUE(xml->contains(QLatin1String("writeProtection"))) << xml->toStdString();
    EXPECT_TRUE(xml->contains(QLatin1String("w:cryptAlgorithmSid=\"14\""))) << xml->toStdString();
    EXPECT_FALSE(xml->contains(pw));
  }
  const QByteArray locked = ReadBytes(path);
  EXPECT_EQ(SaveWith(path, std::nullopt, QStringLiteral("wrong")), kErrSaveFailed);
  EXPECT_EQ(SaveWith(path, std::nullopt, QString()), kErrSaveFailed);
  EXPECT_EQ(ReadBytes(path), locked);
  EXPECT_EQ(SaveWith(path, std::nullopt, pw), 0);
  // A save that was not given it (find and replace) keeps it.
  EXPECT_EQ(SaveWith(path, std::nullopt, std::nullopt), 0);
  EXPECT_EQ(SaveWith(path, std::nullopt, QStringLiteral("wrong")), kErrSaveFailed);
  {
    auto doc = Open(path, std::nullopt, pw);
    doc->SetWritePassword(QString());
    doc->Save();
    doc->Close(false);
  }
  EXPECT_EQ(SaveWith(path, std::nullopt, QStringLiteral("wrong")), 0);
  if (auto xml = SettingsXml(path)) {
    EXPECT_FALSE(xml->contains(QLatin1String("writeProtection"))) << xml->toStdString();
  }
  EXPECT_EQ(DocumentText(path), QStringLiteral("modify password"));

  const QString word = CopyFixture(tmp, "modify_johnjohn.docx");
  EXPECT_EQ(SaveWith(word, std::nullopt, QStringLiteral("johnjoh")), kErrSaveFailed);
  EXPECT_EQ(SaveWith(word, std::nullopt, kJohn), 0);
  EXPECT_EQ(SaveWith(word, std::nullopt, QStringLiteral("johnjoh")), kErrSaveFailed);
}

// What a format cannot carry fails whole, with nothing written.
TEST(OfficePasswords, RefusedWithNothingWritten) {
  struct Case {
    const char* file;
    QString open;    // SetPassword, when not empty
    QString modify;  // SetWritePassword, when not empty
  } cases[] = {
      {"m.doc", QString(), QStringLiteral("x")},
      {"m.rtf", QString(), QStringLiteral("x")},
      {"m.htm", QString(), QStringLiteral("x")},
      {"m.txt", QString(), QStringLiteral("x")},
      {"long.doc", QStringLiteral("1234567890123456"), QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TempDir tmp;
    const QString path = tmp.File(QString::fromUtf8(c.file));
    MakeDocument(path, QStringLiteral("plain"));
    const QByteArray before = ReadBytes(path);
    auto doc = Open(path);
    if (!c.open.isEmpty()) doc->SetPassword(c.open);
    if (!c.modify.isEmpty()) doc->SetWritePassword(c.modify);
    EXPECT_EQ(ErrorOf([&] { doc->Save(); }), kErrSaveFailed);
    doc->Close(false);
    EXPECT_EQ(ReadBytes(path), before);
  }
  // Fifteen characters are fine.
  TempDir tmp;
  const QString path = tmp.File(QStringLiteral("ok.doc"));
  MakeDocument(path, QStringLiteral("plain"));
  auto doc = Open(path);
  doc->SetPassword(QStringLiteral("123456789012345"));
  doc->Save();
  doc->Close(false);
  EXPECT_EQ(OpenFails(path, std::nullopt), kErrPasswordRequired);
  EXPECT_EQ(OpenFails(path, QStringLiteral("123456789012345")), 0);
}

// A password given for a file that has none does not encrypt it on save.
TEST(OfficePasswords, UnprotectedStaysUnprotected) {
  for (const char* name : {"u.doc", "u.docx"}) {
    SCOPED_TRACE(name);
    TempDir tmp;
    const QString path = tmp.File(QString::fromUtf8(name));
    MakeDocument(path, QStringLiteral("open to all"));
    EXPECT_EQ(SaveWith(path, QStringLiteral("guess"), QStringLiteral("guess")), 0);
    EXPECT_EQ(OpenFails(path, std::nullopt), 0);
    // One that has one keeps it.
    {
      auto doc = Open(path);
      doc->SetPassword(QStringLiteral("real"));
      doc->Save();
      doc->Close(false);
    }
    EXPECT_EQ(SaveWith(path, QStringLiteral("real"), std::nullopt), 0);
    EXPECT_EQ(OpenFails(path, std::nullopt), kErrPasswordRequired);
    EXPECT_EQ(OpenFails(path, QStringLiteral("real")), 0);
  }
}

// SaveAs without a format writes the format the document came in.
TEST(OfficePasswords, SaveAsKeepsFormat) {
  TempDir tmp;
  for (const char* name : {"s.doc", "s.docx", "s.rtf"}) {
    SCOPED_TRACE(name);
    const QString path = tmp.File(QString::fromUtf8(name));
    MakeDocument(path, QStringLiteral("same format"));
    const QString target = tmp.File(QStringLiteral("copy-") + QString::fromUtf8(name));
    auto doc = Open(path);
    doc->SaveAs(target);
    EXPECT_EQ(doc->FullName(), target);
    doc->Close(false);
    EXPECT_EQ(ReadBytes(target).left(4), ReadBytes(path).left(4));
    EXPECT_EQ(DocumentText(target), QStringLiteral("same format"));
  }
}
