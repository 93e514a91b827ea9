// Documents through the real office: open, save in place, save as, close,
// and the failures a batch run must tell apart.
#include "automation/lo/lo_process.h"
#include "tests/support/office_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include <sys/stat.h>

using namespace automation;
using namespace testing_office;

namespace {

std::shared_ptr<WordDocument> OpenDoc(const QString& path, bool readOnly = false,
                                      std::optional<QString> password = std::nullopt) {
  OpenArgs args;
  args.fileName = path;
  args.readOnly = readOnly;
  args.passwordDocument = std::move(password);
  return SharedOffice().Documents().Open(args);
}

// By default opens as find and replace does: with its dummy password,
// which only makes a protected document fail.
long OpenError(const QString& path, std::optional<QString> password = QStringLiteral("7163")) {
  try {
    OpenArgs args;
    args.fileName = path;
    args.passwordIsDummy = password == QStringLiteral("7163");
    args.passwordDocument = std::move(password);
    auto doc = SharedOffice().Documents().Open(args);
    doc->Close(false);
  } catch (const WordError& e) {
    EXPECT_FALSE(e.Description().isEmpty());
    EXPECT_FALSE(e.Description().contains(QLatin1String("com.sun.star"))) << e.what();
    return e.Number();
  }
  return 0;
}

template <class F>
long ErrorOf(F&& f) {
  try {
    f();
  } catch (const WordError& e) {
    return e.Number();
  }
  return 0;
}

ino_t Inode(const QString& path) {
  struct stat st {};
  ::stat(QFile::encodeName(path).constData(), &st);
  return st.st_ino;
}

mode_t Mode(const QString& path) {
  struct stat st {};
  ::stat(QFile::encodeName(path).constData(), &st);
  return st.st_mode & 07777;
}

QStringList Entries(const QString& dir) {
  return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

bool StartsWith(const QByteArray& b, const QByteArray& magic) { return b.startsWith(magic); }

const QByteArray kOleMagic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

}  // namespace

TEST(OfficeApplication, AnswersLikeWord) {
  auto& word = SharedOffice();
  EXPECT_EQ(word.Version(), QStringLiteral("12.0"));
  EXPECT_EQ(word.Name(), QStringLiteral("LibreOffice"));  // the probe's WPS test asks this, not the paths
  EXPECT_TRUE(QFileInfo(word.Path() + QStringLiteral("/soffice.bin")).exists()) << word.Path().toStdString();
  EXPECT_TRUE(QFileInfo(word.StartupPath()).isDir());
  EXPECT_FALSE(word.Path().contains(QLatin1String("kingsoft"), Qt::CaseInsensitive));
  EXPECT_FALSE(word.StartupPath().contains(QLatin1String("kingsoft"), Qt::CaseInsensitive));
  for (auto o : {WordOption::SaveNormalPrompt, WordOption::CheckSpellingAsYouType, WordOption::CheckGrammarAsYouType,
                 WordOption::SuggestSpellingCorrections, WordOption::CheckGrammarWithSpelling}) {
    word.Options().Set(o, false);
    EXPECT_FALSE(word.Options().Get(o));
  }
  word.SetDisplayAlerts(wdAlertsNone);
  word.SetScreenUpdating(false);
  word.SetAutomationSecurity(msoAutomationSecurityForceDisable);
  word.SetVisible(false);
  EXPECT_TRUE(word.IsAlive());
}

// Open, Save in place, reopen: the text survives, the file keeps its format
// and permissions, and it was replaced whole (a new inode), not rewritten.
TEST(OfficeDocument, SaveInPlaceKeepsFormatAndText) {
  struct Case {
    const char* name;
    QByteArray magic;
  } cases[] = {{"r.doc", kOleMagic}, {"r.docx", "PK\x03\x04"}, {"r.rtf", "{\\rtf"},
               {"r.htm", ""},        {"r.html", ""},           {"r.txt", ""}};
  const QString text = QStringLiteral("Round trip 往返 one\nsecond 第二段");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir tmp;
    const QString path = tmp.File(QString::fromUtf8(c.name));
    MakeDocument(path, text);
    ::chmod(QFile::encodeName(path).constData(), 0640);
    const ino_t before = Inode(path);
    auto doc = OpenDoc(path);
    EXPECT_EQ(doc->FullName(), path);
    doc->Save();
    doc->Close(false);
    EXPECT_NE(Inode(path), before);
    EXPECT_EQ(Mode(path), 0640u);
    const QByteArray bytes = ReadBytes(path);
    if (!c.magic.isEmpty()) {
      EXPECT_TRUE(StartsWith(bytes, c.magic)) << bytes.left(8).toHex().constData();
    }
    if (QFileInfo(path).suffix().startsWith(QLatin1String("htm"))) {
      EXPECT_TRUE(bytes.toLower().contains("<html"));
    }
    EXPECT_EQ(DocumentText(path), text);
    EXPECT_EQ(Entries(tmp.Path()), QStringList{QString::fromUtf8(c.name)});  // no temp file, no lock file left
  }
}

// Plain text is saved back byte for byte: its encoding, line ends and BOM
// (or its absence) are kept.
TEST(OfficeDocument, TextSavedBackByteExact) {
  struct Case {
    const char* what;
    QString source;  // corpus file, or empty to use bytes
    QByteArray bytes;
  } cases[] = {
      {"GBK, corpus", CorpusFile("txt/gotext-sunzi-bingfa-simplified-gbk.txt"), {}},
      {"UTF-8 without BOM, corpus", CorpusFile("txt/gotext-sunzi-bingfa-simplified-utf-8.txt"), {}},
      {"UTF-8 with BOM, CRLF", {}, QByteArray("\xEF\xBB\xBF\xE4\xBD\xA0\xE5\xA5\xBD\r\nline two\r\n")},
      {"GBK, LF", {}, QByteArray("\xC4\xE3\xBA\xC3\n\xCA\xC0\xBD\xE7\n")},
      {"ASCII, LF", {}, QByteArray("alpha\nbeta\n")},
      {"UTF-16LE with BOM, CRLF", {}, QByteArray("\xFF\xFE\x60\x4F\x7D\x59\r\0\n\0x\0\r\0\n\0", 16)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir tmp;
    const QString path = tmp.File(QStringLiteral("t.txt"));
    const QByteArray original = c.source.isEmpty() ? c.bytes : ReadBytes(c.source);
    ASSERT_FALSE(original.isEmpty());
    WriteBytes(path, original);
    auto doc = OpenDoc(path);
    doc->Save();
    doc->Close(false);
    const QByteArray after = ReadBytes(path);
    EXPECT_EQ(after.size(), original.size());
    EXPECT_TRUE(after == original)
        << "first difference at "
        << std::mismatch(after.begin(), after.end(), original.begin(), original.end()).first - after.begin();
  }
}

// SaveAs writes the format asked for; the bytes show it.
TEST(OfficeDocument, SaveAsWritesEachFormat) {
  TempDir tmp;
  const QString source = tmp.File(QStringLiteral("source.rtf"));
  WriteRtf(source, QStringLiteral("Pelmaron 测试 123"));
  struct Case {
    const char* name;
    int format;
    QByteArray magic;
  } cases[] = {{"out.doc", 0, kOleMagic},
               {"out.docx", 16, "PK\x03\x04"},
               {"out.rtf", 6, "{\\rtf"},
               {"out.htm", 8, ""},
               {"out.txt", 2, ""},
               // The format decides, not the name.
               {"named.txt", 0, kOleMagic}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = OpenDoc(source, true);
    const QString target = tmp.File(QString::fromUtf8(c.name));
    doc->SaveAs(target, c.format);
    EXPECT_EQ(doc->FullName(), target);
    doc->Close(false);
    const QByteArray bytes = ReadBytes(target);
    ASSERT_FALSE(bytes.isEmpty());
    if (!c.magic.isEmpty()) {
      EXPECT_TRUE(StartsWith(bytes, c.magic)) << bytes.left(8).toHex().constData();
    }
    if (c.format == 8) {
      EXPECT_TRUE(bytes.toLower().contains("<html"));
      EXPECT_TRUE(bytes.contains("Pelmaron"));
    }
    if (c.format == 2) {
      // The locale's encoding (UTF-8 here) with CR LF and no BOM.
      EXPECT_EQ(bytes, QByteArray("Pelmaron \xE6\xB5\x8B\xE8\xAF\x95 123\r\n"));
    }
    if (c.format != 2 && QFileInfo(target).suffix() != QLatin1String("txt")) {
      EXPECT_EQ(DocumentText(target), QStringLiteral("Pelmaron 测试 123"));
    }
  }
  QStringList expected = {"named.txt", "out.doc", "out.docx", "out.htm", "out.rtf", "out.txt", "source.rtf"};
  EXPECT_EQ(Entries(tmp.Path()), expected);  // nothing half-written or temporary
}

TEST(OfficeDocument, SaveAsFailuresLeaveNoFile) {
  TempDir tmp;
  const QString source = tmp.File(QStringLiteral("s.rtf"));
  WriteRtf(source, QStringLiteral("x"));
  auto doc = OpenDoc(source, true);
  EXPECT_EQ(ErrorOf([&] { doc->SaveAs(tmp.File("bad.xyz"), 3); }), kErrBadArgument);
  EXPECT_EQ(ErrorOf([&] { doc->SaveAs(tmp.File("bad.xyz"), -1); }), kErrBadArgument);
  EXPECT_EQ(ErrorOf([&] { doc->SaveAs(tmp.File("no/such/folder/x.doc"), 0); }), kErrSaveFailed);
  // An existing read-only target is not replaced.
  WriteBytes(tmp.File("locked.doc"), "keep me");
  ::chmod(QFile::encodeName(tmp.File("locked.doc")).constData(), 0444);
  EXPECT_EQ(ErrorOf([&] { doc->SaveAs(tmp.File("locked.doc"), 0); }), kErrSaveFailed);
  EXPECT_EQ(ReadBytes(tmp.File("locked.doc")), QByteArray("keep me"));
  EXPECT_EQ(doc->FullName(), source);
  doc->Close(false);
  EXPECT_EQ(Entries(tmp.Path()), (QStringList{"locked.doc", "s.rtf"}));
}

// Protected documents fail at once with "password required", whatever dummy
// password the operation passes; one whose password IS the dummy too.
TEST(OfficeDocument, PasswordProtectedFailsFast) {
  for (const char* f : {"doc/poi-password_password_cryptoapi.doc", "doc/poi-password_tika_binaryrc4.doc",
                        "docx/tika-testWORD_protected_passtika.docx", "docx/poi-bug53475-password-is-pass.docx"}) {
    SCOPED_TRACE(f);
    TempDir tmp;
    const QString path = tmp.File(QFileInfo(QString::fromUtf8(f)).fileName());
    QFile::copy(CorpusFile(QString::fromUtf8(f)), path);
    EXPECT_EQ(OpenError(path), kErrPasswordRequired);
    EXPECT_EQ(OpenError(path, std::nullopt), kErrPasswordRequired);
    EXPECT_EQ(ReadBytes(path), ReadBytes(CorpusFile(QString::fromUtf8(f))));
  }
  for (const char* name : {"dummy.doc", "dummy.docx"}) {
    SCOPED_TRACE(name);
    TempDir tmp;
    const QString path = tmp.File(QString::fromUtf8(name));
    MakeDocument(path, QStringLiteral("secret 机密"));
    auto doc = OpenDoc(path);
    doc->SetPassword(QStringLiteral("7163"));
    doc->Save();
    doc->Close(false);
    const QByteArray locked = ReadBytes(path);
    EXPECT_TRUE(locked.startsWith(kOleMagic));  // .doc RC4 and encrypted .docx are both OLE containers
    EXPECT_EQ(OpenError(path), kErrPasswordRequired);
    EXPECT_EQ(ReadBytes(path), locked);
    EXPECT_EQ(Entries(tmp.Path()), QStringList{QString::fromUtf8(name)});
  }
  EXPECT_TRUE(SharedOffice().IsAlive());
}

// Damaged files and garbage fail as "cannot open", not as a password
// question, and leave the office working.
TEST(OfficeDocument, DamagedFilesFail) {
  struct Case {
    const char* file;
    long error;
  } cases[] = {
      {"bad/poi-clusterfuzz-testcase-minimized-POIXWPFFuzzer-5313273089884160.docx", kErrCannotOpen},
      {"bad/poi-clusterfuzz-testcase-minimized-POIXWPFFuzzer-6442791109263360.docx", kErrCannotOpen},
      {"bad/poi-truncated62886.docx", kErrCannotOpen},
      {"bad/tika-testWORD_truncated.docx", kErrCannotOpen},
      {"bad/poi-stress025.docx", kErrCannotOpen},
      {"bad/wordext-badfile-01-bad-header.doc", kErrCannotOpen},
      {"bad/poi-clusterfuzz-testcase-minimized-POIHWPFFuzzer-5440721166139392.doc", kErrCannotOpen},
      // These load in the office (and in Word).
      {"bad/poi-clusterfuzz-testcase-minimized-POIHWPFFuzzer-5418937293340672.doc", 0},
      {"bad/pandoc-table_nested_malformed_itap.rtf", 0},
      {"bad/tika-testRTFCorruptListOverride.rtf", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(OpenError(CorpusFile(QString::fromUtf8(c.file))), c.error);
  }
  TempDir tmp;
  QByteArray random;
  quint32 x = 12345;
  for (int i = 0; i < 20000; ++i) {
    x = x * 1103515245u + 12345u;
    random += char(x >> 24);
  }
  struct Made {
    const char* name;
    QByteArray bytes;
  } made[] = {{"random.docx", random},
              {"random.doc", random},
              {"empty.docx", ""},
              {"empty.doc", ""},
              {"text.docx", "just words, not a document"},
              {"zip.docx", QByteArray("PK\x03\x04") + random}};
  for (const auto& m : made) {
    SCOPED_TRACE(m.name);
    WriteBytes(tmp.File(QString::fromUtf8(m.name)), m.bytes);
    EXPECT_EQ(OpenError(tmp.File(QString::fromUtf8(m.name))), kErrCannotOpen);
  }
  EXPECT_EQ(OpenError(tmp.File("missing.doc")), kErrFileNotFound);
  EXPECT_EQ(OpenError(tmp.Path()), kErrFileNotFound);
  EXPECT_TRUE(SharedOffice().IsAlive());
}

// Names that break naive URL building.
TEST(OfficeDocument, AwkwardPaths) {
  TempDir tmp;
  QDir().mkpath(tmp.File("子 目录 #2"));
  const char* names[] = {"with blank.docx",          "hash#1.doc",     "100%.rtf",
                         "it's \"quoted\".docx",     "中文文件名.doc", "-leading-dash.docx",
                         "子 目录 #2/%20 #x 测.htm", "a;b,c&d.txt"};
  for (const char* n : names) {
    SCOPED_TRACE(n);
    const QString path = tmp.File(QString::fromUtf8(n));
    MakeDocument(path, QStringLiteral("path test 路径"));
    auto doc = OpenDoc(path);
    EXPECT_EQ(doc->FullName(), path);
    doc->Save();
    doc->Close(false);
    EXPECT_EQ(DocumentText(path), QStringLiteral("path test 路径"));
  }
}

TEST(OfficeDocument, ReadOnlyOpenAndLockFiles) {
  TempDir tmp;
  const QString path = tmp.File(QStringLiteral("lock.docx"));
  MakeDocument(path, QStringLiteral("lock"));
  const QString lock = automation::lo::LockFileFor(path);
  {
    auto doc = OpenDoc(path, true);
    EXPECT_FALSE(QFile::exists(lock));
    EXPECT_EQ(ErrorOf([&] { doc->Save(); }), kErrSaveFailed);
    doc->Close(false);
  }
  {
    auto doc = OpenDoc(path);
    EXPECT_TRUE(QFile::exists(lock));
    doc->Close(false);
    EXPECT_FALSE(QFile::exists(lock));
  }
  // A document dropped without Close is closed, and its lock file goes.
  { auto doc = OpenDoc(path); }
  EXPECT_FALSE(QFile::exists(lock));
}

// Saving where the owner may not write fails and leaves the original as it was.
TEST(OfficeDocument, ReadOnlyFileOrFolderKeepsOriginal) {
  for (bool folder : {false, true}) {
    SCOPED_TRACE(folder ? "read-only folder" : "read-only file");
    TempDir tmp;
    const QString sub = tmp.File(QStringLiteral("sub"));
    QDir().mkpath(sub);
    const QString path = sub + QStringLiteral("/ro.doc");
    MakeDocument(path, QStringLiteral("original"));
    const QByteArray before = ReadBytes(path);
    auto doc = OpenDoc(path);
    ::chmod(QFile::encodeName(folder ? sub : path).constData(), folder ? 0555 : 0444);
    EXPECT_EQ(ErrorOf([&] { doc->Save(); }), kErrSaveFailed);
    EXPECT_EQ(ErrorOf([&] { doc->Close(true); }), kErrSaveFailed);
    EXPECT_EQ(ErrorOf([&] { doc->Close(true); }), 0);  // closed already
    ::chmod(QFile::encodeName(sub).constData(), 0755);
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(Entries(sub), QStringList{QStringLiteral("ro.doc")});
  }
}

TEST(OfficeDocument, NewDocumentAndClosedDocument) {
  TempDir tmp;
  auto doc = SharedOffice().Documents().Add();
  EXPECT_EQ(ErrorOf([&] { doc->Save(); }), kErrSaveFailed);  // no name yet
  const QString path = tmp.File(QStringLiteral("new.docx"));
  doc->SaveAs(path, 16);
  doc->Save();
  doc->Close(false);
  doc->Close(false);
  EXPECT_NE(ErrorOf([&] { doc->Save(); }), 0);
  EXPECT_NE(ErrorOf([&] { doc->FullName(); }), 0);
  EXPECT_TRUE(ReadBytes(path).startsWith("PK\x03\x04"));
  EXPECT_EQ(DocumentText(path), QString());
  EXPECT_TRUE(SharedOffice().IsAlive());  // a closed document is not a dead office
}

// Word opens its pre-97 binary format; saving in place keeps a .doc a .doc.
TEST(OfficeDocument, Word95OpensAndSavesAsDoc) {
  TempDir tmp;
  const QString path = tmp.File(QStringLiteral("old.doc"));
  QFile::copy(CorpusFile("doc/poi-Word95.doc"), path);
  ::chmod(QFile::encodeName(path).constData(), 0644);
  const QString before = DocumentText(path);
  EXPECT_FALSE(before.trimmed().isEmpty());
  auto doc = OpenDoc(path);
  doc->Save();
  doc->Close(false);
  EXPECT_TRUE(ReadBytes(path).startsWith(kOleMagic));
  EXPECT_EQ(DocumentText(path), before);
}

// A file another office holds (its lock file, not ours) opens, but is not
// overwritten by Save, and its lock file stays.
TEST(OfficeDocument, FileHeldByAnotherOfficeIsNotSaved) {
  TempDir tmp;
  const QString path = tmp.File(QStringLiteral("held by user.docx"));
  MakeDocument(path, QStringLiteral("theirs"));
  const QByteArray before = ReadBytes(path);
  const QString lock = automation::lo::LockFileFor(path);
  const QByteArray foreign(",Someone,host,26.12.2026 09:00,file:///home/someone/.config/libreoffice/4;");
  WriteBytes(lock, foreign);
  auto doc = OpenDoc(path);
  EXPECT_EQ(ErrorOf([&] { doc->Save(); }), kErrSaveFailed);
  doc->SaveAs(tmp.File("copy.docx"), 16);  // a copy elsewhere is fine
  doc->Close(false);
  EXPECT_EQ(ReadBytes(path), before);
  EXPECT_EQ(ReadBytes(lock), foreign);
}

// A real open password (passwords in place) opens the document, and saving
// keeps the protection until it is set to empty.
TEST(OfficeDocument, RealOpenPasswordOpensAndIsKept) {
  const QString pw = QStringLiteral("s3cret 密码");
  for (const char* name : {"real.doc", "real.docx"}) {
    SCOPED_TRACE(name);
    TempDir tmp;
    const QString path = tmp.File(QString::fromUtf8(name));
    MakeDocument(path, QStringLiteral("guarded text"));
    EXPECT_EQ(OpenError(path, pw), 0);  // a password for an open document is ignored, as in Word
    {
      auto doc = OpenDoc(path);
      doc->SetPassword(pw);
      doc->Save();
      doc->Close(false);
    }
    EXPECT_EQ(OpenError(path, QStringLiteral("wrong")), kErrPasswordRequired);
    EXPECT_EQ(OpenError(path, QString()), kErrPasswordRequired);
    {
      auto doc = OpenDoc(path, false, pw);
      doc->Save();
      doc->Close(false);
    }
    EXPECT_EQ(OpenError(path, std::nullopt), kErrPasswordRequired);
    {
      auto doc = OpenDoc(path, false, pw);
      doc->SetPassword(QString());
      doc->Save();
      doc->Close(false);
    }
    EXPECT_EQ(DocumentText(path), QStringLiteral("guarded text"));
  }
}

// A password on a format that cannot carry one is refused, not dropped.
TEST(OfficeDocument, PasswordOnPlainFormatIsRefused) {
  for (const char* name : {"p.rtf", "p.htm", "p.txt"}) {
    SCOPED_TRACE(name);
    TempDir tmp;
    const QString path = tmp.File(QString::fromUtf8(name));
    MakeDocument(path, QStringLiteral("plain"));
    const QByteArray before = ReadBytes(path);
    auto doc = OpenDoc(path);
    doc->SetPassword(QStringLiteral("x"));
    EXPECT_EQ(ErrorOf([&] { doc->Save(); }), kErrSaveFailed);
    EXPECT_EQ(ErrorOf([&] { doc->SaveAs(tmp.File("copy.rtf"), 6); }), kErrSaveFailed);
    doc->SaveAs(tmp.File("copy.doc"), 0);  // a Word format takes it
    doc->Close(false);
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_FALSE(QFile::exists(tmp.File("copy.rtf")));
    EXPECT_EQ(OpenError(tmp.File("copy.doc"), std::nullopt), kErrPasswordRequired);
  }
}

// A web page keeps its pictures beside it under names that fit it, and no
// hidden staging folder stays behind.
TEST(OfficeDocument, WebPageKeepsItsPictures) {
  TempDir tmp;
  const QString source = tmp.File(QStringLiteral("pic.rtf"));
  WriteRtf(source, QStringLiteral("with a picture"), true);
  auto doc = OpenDoc(source, true);
  const QString target = tmp.File(QStringLiteral("page.htm"));
  doc->SaveAs(target, 8);
  doc->Save();  // again in place, as a web page
  doc->Close(false);
  const QByteArray html = ReadBytes(target);
  const QStringList files = Entries(tmp.Path());
  QStringList pictures;
  for (const QString& f : files) {
    if (f != QLatin1String("page.htm") && f != QLatin1String("pic.rtf")) pictures << f;
  }
  ASSERT_EQ(pictures.size(), 1) << files.join(QLatin1Char(' ')).toStdString();
  EXPECT_TRUE(pictures[0].startsWith(QLatin1String("page"))) << pictures[0].toStdString();
  EXPECT_TRUE(html.contains(pictures[0].toUtf8()));
}

// Plain text is written in the locale's encoding: an ASCII-only locale falls
// back to the Chinese code page, and the office gets a charset name it knows
// (a wrong one silently writes garbage).
TEST(OfficeDocument, TextSaveAsFollowsTheLocale) {
  struct Case {
    const char* locale;
    QByteArray bytes;
  } cases[] = {{"C", QByteArray("Pelmaron \xB2\xE2\xCA\xD4\r\n")},
               {"C.UTF-8", QByteArray("Pelmaron \xE6\xB5\x8B\xE8\xAF\x95\r\n")}};
  TempDir tmp;
  const QString source = tmp.File(QStringLiteral("s.rtf"));
  WriteRtf(source, QStringLiteral("Pelmaron 测试"));
  const std::string saved = setlocale(LC_CTYPE, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    ASSERT_NE(setlocale(LC_CTYPE, c.locale), nullptr);
    auto doc = OpenDoc(source, true);
    const QString target = tmp.File(QStringLiteral("out-%1.txt").arg(QString::fromLatin1(c.locale)));
    doc->SaveAs(target, 2);
    doc->Close(false);
    EXPECT_EQ(ReadBytes(target), c.bytes);
  }
  setlocale(LC_CTYPE, saved.c_str());
}
