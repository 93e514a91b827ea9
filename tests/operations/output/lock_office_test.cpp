// Both password runs through a real office, with every result reopened
// without the password, with it and with a wrong one (which fails at once,
// without a question): open passwords set, changed, removed and kept,
// modify passwords and editing restrictions, refusals that leave files
// byte-identical, read-only files, and encrypted copies.
#include "operations/output/lock_run.h"
#include "operations/output/lockcopy_run.h"

#include "automation/environment.h"
#include "automation/lo/lo_document.h"
#include "automation/word_passwords.h"
#include "tests/support/office_fixture.h"
#include "tests/support/print.h"
#include "tests/support/view_double.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringDecoder>

#include <gtest/gtest.h>

namespace output {
namespace {

using automation::MsgResult;
using automation::WordError;
using testing_office::CorpusFile;
using testing_office::MakeDocument;
using testing_office::ReadBytes;
using testing_office::SharedOffice;
using testing_office::TempDir;

QString Fixture(const char* name) {
  return QStringLiteral(PELMARON_SOURCE_DIR "/tests/fixtures/passwords/") + QString::fromUtf8(name);
}

class LockOffice : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = automation::Env();
    automation::Env().IsWPS = false;
    automation::Env().IsRecordError = true;
    automation::Env().LogFile = tmp_.File(QStringLiteral("Pelmaron.log"));
    automation::Env().CreateWord = [] { return automation::lo::CreateLibreOfficeApplication(); };
  }
  void TearDown() override { automation::Env() = saved_; }

  QString Copy(const QString& from, const QString& name) {
    const QString path = tmp_.File(name);
    EXPECT_TRUE(QFile::copy(from, path)) << from.toStdString();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
  }
  QString Make(const QString& name, const QString& text) {
    const QString path = tmp_.File(name);
    MakeDocument(path, text);
    return path;
  }
  automation::RunResult InPlace(const LockInPlaceOptions& o, const QStringList& entries) {
    testsupport::ViewDouble view;
    view.defaultAnswer = MsgResult::Cancel;  // the log offer
    return RunLockInPlace([o] { return o; }, entries, view);
  }
  QStringList LogLines() const {
    QStringList lines = QString::fromLocal8Bit(ReadBytes(automation::Env().LogFile)).split(QStringLiteral("\r\n"));
    lines.removeAll(QString());
    return lines;
  }

  // 0 when the document opens with this open password, else the error; a
  // refusal must come at once, without a question.
  static long OpenError(const QString& path, std::optional<QString> password) {
    QElapsedTimer t;
    t.start();
    try {
      automation::OpenArgs args;
      args.fileName = path;
      args.readOnly = true;
      args.passwordDocument = std::move(password);
      SharedOffice().Documents().Open(args)->Close(false);
    } catch (const WordError& e) {
      EXPECT_LT(t.elapsed(), 5000) << path.toStdString();
      return e.Number();
    }
    return 0;
  }
  // Protected by exactly this open password: not without, not with a wrong one.
  static void ExpectOpenPassword(const QString& path, const QString& password) {
    SCOPED_TRACE(path.toStdString());
    EXPECT_EQ(OpenError(path, std::nullopt), automation::kErrPasswordRequired);
    EXPECT_EQ(OpenError(path, QStringLiteral("wrong")), automation::kErrPasswordRequired);
    EXPECT_EQ(OpenError(path, password), 0);
  }
  static void ExpectNoOpenPassword(const QString& path) {
    EXPECT_EQ(OpenError(path, std::nullopt), 0) << path.toStdString();
  }
  // The document's text, read with its open password.
  static QString Text(const QString& path, const QString& password = QString()) {
    TempDir t;
    automation::OpenArgs args;
    args.fileName = path;
    args.readOnly = true;
    if (!password.isEmpty()) args.passwordDocument = password;
    auto doc = SharedOffice().Documents().Open(args);
    doc->SetPassword(QString());  // the text export cannot carry it
    doc->SaveAs(t.File(QStringLiteral("t.txt")), automation::wdFormatText);
    doc->Close(false);
    QString text = QStringDecoder(QStringDecoder::System).decode(ReadBytes(t.File(QStringLiteral("t.txt"))));
    return text.trimmed();
  }
  // Opened with this modify password, can the document be saved in place?
  static long SaveError(const QString& path, const QString& openPassword, const QString& writePassword) {
    try {
      automation::OpenArgs args;
      args.fileName = path;
      args.passwordDocument = openPassword;
      args.writePasswordDocument = writePassword;
      auto doc = SharedOffice().Documents().Open(args);
      long error = 0;
      try {
        doc->Save();
      } catch (const WordError& e) {
        error = e.Number();
      }
      doc->Close(false);
      return error;
    } catch (const WordError& e) {
      return e.Number();
    }
  }

  automation::Environment saved_;
  TempDir tmp_;
};

// Set on unprotected files, changed on the corpus's encrypted ones, then
// removed; the text survives every step.
TEST_F(LockOffice, OpenPasswordSetChangedAndRemoved) {
  const QString pw = QStringLiteral("新 pw 1");
  const QStringList files = {
      Make(QStringLiteral("n.doc"), QStringLiteral("plain doc")),
      Make(QStringLiteral("n.docx"), QStringLiteral("plain docx")),
      Copy(CorpusFile(QStringLiteral("docx/tika-testWORD_protected_passtika.docx")), QStringLiteral("tika.docx")),
      Copy(CorpusFile(QStringLiteral("doc/poi-password_tika_binaryrc4.doc")), QStringLiteral("rc4.doc"))};
  const QString tikaText = Text(files[2], QStringLiteral("tika"));
  ASSERT_FALSE(tikaText.isEmpty());

  LockInPlaceOptions set;
  set.oldPassword = QStringLiteral("tika");
  set.setPassword = true;
  set.newPassword = pw;
  EXPECT_FALSE(InPlace(set, files).loggedFailure) << LogLines().join('\n').toStdString();
  for (const QString& f : files) ExpectOpenPassword(f, pw);
  EXPECT_EQ(OpenError(files[2], QStringLiteral("tika")), automation::kErrPasswordRequired);
  EXPECT_EQ(Text(files[0], pw), QStringLiteral("plain doc"));
  EXPECT_EQ(Text(files[2], pw), tikaText);

  // The CryptoAPI .doc is written back with the new password too.
  const QString crypto =
      Copy(CorpusFile(QStringLiteral("doc/poi-password_password_cryptoapi.doc")), QStringLiteral("crypto.doc"));
  LockInPlaceOptions change = set;
  change.oldPassword = QStringLiteral("password");
  EXPECT_FALSE(InPlace(change, {crypto}).loggedFailure);
  ExpectOpenPassword(crypto, pw);

  LockInPlaceOptions remove;
  remove.oldPassword = pw;
  remove.setPassword = true;  // with an empty box
  EXPECT_FALSE(InPlace(remove, files).loggedFailure);
  for (const QString& f : files) ExpectNoOpenPassword(f);
  EXPECT_EQ(Text(files[1]), QStringLiteral("plain docx"));
  EXPECT_EQ(Text(files[2]), tikaText);
}

// An unticked open-password box keeps the password a file has, and gives
// none to a file that has none, whatever is typed as its old one.
TEST_F(LockOffice, UntickedKeepsWhatEachFileHas) {
  const QString locked =
      Copy(CorpusFile(QStringLiteral("docx/tika-testWORD_protected_passtika.docx")), QStringLiteral("locked.docx"));
  const QString open = Make(QStringLiteral("open.docx"), QStringLiteral("open"));
  LockInPlaceOptions o;
  o.oldPassword = QStringLiteral("tika");
  o.setWritePassword = true;
  o.newWritePassword = QStringLiteral("m");
  EXPECT_FALSE(InPlace(o, {locked, open}).loggedFailure) << LogLines().join('\n').toStdString();
  ExpectOpenPassword(locked, QStringLiteral("tika"));
  ExpectNoOpenPassword(open);
  // Both now carry the modify password, the encrypted one too.
  EXPECT_EQ(SaveError(locked, QStringLiteral("tika"), QStringLiteral("x")), automation::kErrSaveFailed);
  EXPECT_EQ(SaveError(locked, QStringLiteral("tika"), QStringLiteral("m")), 0);
  EXPECT_EQ(SaveError(open, QString(), QStringLiteral("x")), automation::kErrSaveFailed);
}

// A modify password: set, checked (a wrong old one is logged and the file
// stays as it was), removed by an empty new one.
TEST_F(LockOffice, ModifyPasswordSetCheckedRemoved) {
  const QString path = Make(QStringLiteral("m.docx"), QStringLiteral("modify"));
  LockInPlaceOptions set;
  set.setWritePassword = true;
  set.newWritePassword = QStringLiteral("写 1");
  EXPECT_FALSE(InPlace(set, {path}).loggedFailure);
  EXPECT_EQ(SaveError(path, QString(), QStringLiteral("wrong")), automation::kErrSaveFailed);

  const QByteArray before = ReadBytes(path);
  LockInPlaceOptions wrong;
  wrong.oldWritePassword = QStringLiteral("wrong 秘");
  wrong.setPassword = true;
  wrong.newPassword = QStringLiteral("open 秘");
  EXPECT_TRUE(InPlace(wrong, {path}).loggedFailure);
  EXPECT_EQ(ReadBytes(path), before);
  ASSERT_EQ(LogLines().size(), 1);
  EXPECT_TRUE(LogLines()[0].contains(path));
  EXPECT_FALSE(LogLines()[0].contains(QStringLiteral("秘")));

  LockInPlaceOptions remove;
  remove.oldWritePassword = QStringLiteral("写 1");
  remove.setWritePassword = true;
  EXPECT_FALSE(InPlace(remove, {path}).loggedFailure);
  EXPECT_EQ(SaveError(path, QString(), QStringLiteral("anything")), 0);
  ExpectNoOpenPassword(path);
  EXPECT_EQ(Text(path), QStringLiteral("modify"));
}

// With no new modify password the restriction goes with the old one; a
// wrong one is logged, and the document is still saved with the rest.
TEST_F(LockOffice, UnprotectRule) {
  const QString path = Copy(Fixture("readonly_johnjohn.docx"), QStringLiteral("r.docx"));
  LockInPlaceOptions wrong;
  wrong.oldWritePassword = QStringLiteral("johnjoh");
  wrong.setPassword = true;
  wrong.newPassword = QStringLiteral("p");
  EXPECT_TRUE(InPlace(wrong, {path}).loggedFailure);
  ExpectOpenPassword(path, QStringLiteral("p"));
  auto protectionOf = [&] {
    automation::OpenArgs args;
    args.fileName = path;
    args.readOnly = true;
    args.passwordDocument = QStringLiteral("p");
    auto doc = SharedOffice().Documents().Open(args);
    const int type = doc->ProtectionType();
    doc->Close(false);
    return type;
  };
  EXPECT_EQ(protectionOf(), automation::wdAllowOnlyReading);

  LockInPlaceOptions right;
  right.oldPassword = QStringLiteral("p");
  right.oldWritePassword = QStringLiteral("johnjohn");
  right.setPassword = true;
  right.newPassword = QStringLiteral("p");
  EXPECT_FALSE(InPlace(right, {path}).loggedFailure);
  EXPECT_EQ(protectionOf(), automation::wdNoProtection);
}

// What a file cannot carry fails whole: logged, byte-identical.
TEST_F(LockOffice, RefusalsLeaveFilesByteIdentical) {
  struct Case {
    const char* name;
    bool modify;
  } cases[] = {{"a.doc", true}, {"a.rtf", false}, {"a.htm", false}, {"a.txt", false}, {"b.rtf", true}};
  QStringList entries;
  std::vector<QByteArray> before;
  for (const Case& c : cases) {
    entries << Make(QString::fromUtf8(c.name), QStringLiteral("keep me"));
    before.push_back(ReadBytes(entries.last()));
  }
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    LockInPlaceOptions o;
    if (cases[i].modify) {
      o.setWritePassword = true;
      o.newWritePassword = QStringLiteral("m");
    } else {
      o.setPassword = true;
      o.newPassword = QStringLiteral("p");
    }
    EXPECT_TRUE(InPlace(o, {entries[int(i)]}).loggedFailure);
    EXPECT_EQ(ReadBytes(entries[int(i)]), before[i]);
  }
  EXPECT_EQ(LogLines().size(), int(std::size(cases)));
}

TEST_F(LockOffice, ReadOnlyFilesSkippedOrMadeWritable) {
  for (bool skip : {true, false}) {
    SCOPED_TRACE(skip ? "skip" : "make writable");
    const QString path = Make(skip ? QStringLiteral("s.docx") : QStringLiteral("w.docx"), QStringLiteral("ro"));
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
    const QByteArray before = ReadBytes(path);
    LockInPlaceOptions o;
    o.setPassword = true;
    o.newPassword = QStringLiteral("p");
    o.readOnlySkip = skip;
    EXPECT_FALSE(InPlace(o, {path}).loggedFailure);
    if (skip) {
      EXPECT_EQ(ReadBytes(path), before);
      ExpectNoOpenPassword(path);
    } else {
      ExpectOpenPassword(path, QStringLiteral("p"));
    }
  }
}

// Copies: encrypted under their own names, sources byte-identical, a
// format without passwords logged and not written; over its own source
// (Yes) through a temporary file, nothing left beside it.
TEST_F(LockOffice, ProtectedCopies) {
  const QString a = Make(QStringLiteral("a.docx"), QStringLiteral("copy a"));
  const QString b = Make(QStringLiteral("b.doc"), QStringLiteral("copy b"));
  const QString c = Make(QStringLiteral("c.rtf"), QStringLiteral("copy c"));
  const QByteArray beforeA = ReadBytes(a), beforeB = ReadBytes(b), beforeC = ReadBytes(c);
  const QString out = tmp_.File(QStringLiteral("出口"));
  testsupport::ViewDouble view;
  view.defaultAnswer = MsgResult::Cancel;
  const automation::RunResult r = RunLockCopy({QStringLiteral("c 1"), QStringLiteral("c 1"), out}, {a, b, c}, view);
  EXPECT_TRUE(r.loggedFailure);
  ExpectOpenPassword(out + QStringLiteral("/a.docx"), QStringLiteral("c 1"));
  ExpectOpenPassword(out + QStringLiteral("/b.doc"), QStringLiteral("c 1"));
  EXPECT_EQ(Text(out + QStringLiteral("/b.doc"), QStringLiteral("c 1")), QStringLiteral("copy b"));
  EXPECT_FALSE(QFile::exists(out + QStringLiteral("/c.rtf")));
  EXPECT_EQ(ReadBytes(a), beforeA);
  EXPECT_EQ(ReadBytes(b), beforeB);
  EXPECT_EQ(ReadBytes(c), beforeC);
  ASSERT_EQ(LogLines().size(), 1);
  EXPECT_TRUE(LogLines()[0].contains(c));

  testsupport::ViewDouble yes;
  yes.Answer(MsgResult::Yes);
  const QStringList listing = QDir(tmp_.Path()).entryList(QDir::Files | QDir::Hidden);
  EXPECT_FALSE(RunLockCopy({QStringLiteral("own"), QStringLiteral("own"), tmp_.Path()}, {a}, yes).loggedFailure);
  ExpectOpenPassword(a, QStringLiteral("own"));
  EXPECT_EQ(QDir(tmp_.Path()).entryList(QDir::Files | QDir::Hidden), listing);
}

}  // namespace
}  // namespace output
