// Conversion through a real office: every output type read back, the web
// archive's MIME structure, failed exports that leave nothing behind, and the
// whole shared corpus converted to .docx (a valid file or a log line each).
#include "operations/output/convert_run.h"

#include "automation/environment.h"
#include "automation/lo/lo_document.h"
#include "tests/support/office_fixture.h"
#include "tests/support/print.h"
#include "tests/support/view_double.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QUrl>

#include <gtest/gtest.h>

#include <langinfo.h>

#include <map>
#include <set>

namespace output {
namespace {

using automation::MsgResult;
using testing_office::ReadBytes;
using testing_office::TempDir;

// Built from the source directory given at compile time, so the tests do not depend on the
// directory they are started from. Tests work on copies of it.
const QString kFixture = QStringLiteral(PELMARON_SOURCE_DIR "/tests/fixtures/output/picture.docx");

// The locale's text encoding; a plain ASCII locale stands for the Chinese
// code page the documents come from.
QByteArray LocaleBytes(const QString& text) {
  // Has to follow the encoding the text export uses, since the result is searched for byte by byte
  // in the converted file.
  QByteArray codeset(nl_langinfo(CODESET));
  if (codeset == "ANSI_X3.4-1968" || codeset == "ASCII") codeset = "GBK";
  QStringEncoder encode(codeset.constData());
  // An encoding name that Qt does not know gives an invalid encoder. That is reported here by
  // name, rather than as text that cannot be found later on.
  EXPECT_TRUE(encode.isValid()) << codeset.constData();
  return encode(text);
}

// Sets up a source document in a temporary folder and replaces the factory for the Word
// application with one for a real LibreOffice. The environment is shared by the process, so it is
// saved before the first change and restored after the test.
class ConvertOffice : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = automation::Env();
    automation::Env().IsWPS = false;
    automation::Env().IsRecordError = true;
    automation::Env().LogFile = tmp_.File(QStringLiteral("Pelmaron.log"));
    // From here on, a run that asks for Word starts an office process and writes real files, so
    // the tests can judge the bytes on disk.
    automation::Env().CreateWord = [] { return automation::lo::CreateLibreOfficeApplication(); };
    ASSERT_TRUE(QDir().mkpath(tmp_.File(QStringLiteral("src"))));
    // The name is chosen to be awkward: a space, a "#", which begins a fragment in a URL, and
    // Chinese characters. A path turned into a file URL without escaping would lose its end.
    source_ = tmp_.File(QStringLiteral("src/图片 文档#1.docx"));
    ASSERT_TRUE(QFile::copy(kFixture, source_));
  }
  void TearDown() override { automation::Env() = saved_; }

  // The target folder need not exist: several tests pass one they have not made and find the
  // results in it. The entries are converted in one run with the same type.
  automation::RunResult Convert(const QString& item, const QStringList& entries, const QString& folder,
                                testsupport::ViewDouble& view) {
    ConvertOptions o;
    o.outputFolder = folder;
    o.typeItem = item;
    return RunConvert(o, entries, view);
  }
  QStringList LogLines() const {
    QStringList lines = QString::fromLocal8Bit(ReadBytes(automation::Env().LogFile)).split(QStringLiteral("\r\n"));
    // The last CR LF leaves an empty string after the split. Comparing with a null QString removes
    // it, as null and empty strings are equal to Qt.
    lines.removeAll(QString());
    return lines;
  }
  // Hidden and system entries are included, so a leftover lock file or temporary file with a
  // leading dot is seen. Sorting by name lets two listings be compared directly.
  static QStringList Listing(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  }

  automation::Environment saved_;
  TempDir tmp_;
  QString source_;
};

// Header names are stored in lower case, because MIME does not care about their case, and the body
// is stored decoded.
struct MimePart {
  std::map<QByteArray, QByteArray> headers;
  QByteArray body;
};

// Splits a multipart/related archive; fails the test on a malformed frame.
std::vector<MimePart> SplitMime(const QByteArray& mime) {
  std::vector<MimePart> parts;
  EXPECT_TRUE(mime.startsWith("MIME-Version: 1.0\r\n"));
  // As many CR LF pairs as LF characters means that no LF stands without its CR.
  EXPECT_EQ(mime.count('\n'), mime.count("\r\n")) << "bare LF";
  // The class that excludes CR keeps the match on one header line, so the boundary is taken from
  // this header and not from text further down.
  const QRegularExpression bre(QStringLiteral("Content-Type: multipart/related;[^\\r]*boundary=\"([^\"]+)\""));
  const auto m = bre.match(QString::fromLatin1(mime.left(1000)));
  EXPECT_TRUE(m.hasMatch());
  if (!m.hasMatch()) return parts;
  // A delimiter line is the boundary with two hyphens in front, and the closing one has two more
  // behind: for "abc" they are "--abc" and "--abc--".
  const QByteArray boundary = "--" + m.captured(1).toLatin1();
  EXPECT_TRUE(mime.endsWith(boundary + "--\r\n"));
  QList<QByteArray> chunks = mime.split('\n');
  std::optional<MimePart> current;
  bool inHeaders = false;
  QByteArray b64;
  for (QByteArray line : chunks) {
    // Splitting at LF leaves the CR at the end of each line. It has to go, or an empty line would
    // not look empty and a delimiter would not equal the boundary.
    line.chop(line.endsWith('\r') ? 1 : 0);
    // Both kinds of delimiter end the part being read, but only the exact one opens another. After
    // the closing one current stays empty, so what follows is skipped.
    if (line.startsWith(boundary)) {
      if (current) {
        current->body = QByteArray::fromBase64(b64);
        parts.push_back(*current);
      }
      current.reset();
      if (line == boundary) {
        current = MimePart{};
        inHeaders = true;
        b64.clear();
      }
      continue;
    }
    // Text before the first delimiter belongs to no part.
    if (!current) continue;
    if (inHeaders) {
      if (line.isEmpty()) {
        inHeaders = false;
      } else {
        const qsizetype colon = line.indexOf(':');
        current->headers[line.left(colon).toLower()] = line.mid(colon + 1).trimmed();
      }
      continue;
    }
    // MIME limits an encoded line to 76 characters. The check covers the HTML part as well, whose
    // body is decoded as base64 like the others.
    EXPECT_LE(line.size(), 76);
    b64 += line;
  }
  return parts;
}

TEST_F(ConvertOffice, EveryTypeWritesAFileThatReadsBackAsItsType) {
  // Content and time stamp are taken before the first conversion and compared after the last, so
  // one check covers all six types.
  const QByteArray before = ReadBytes(source_);
  const QFileInfo sourceInfo(source_);
  const QDateTime modified = sourceInfo.lastModified();
  struct Case {
    QString item;
    const char* ext;
  } cases[] = {
      {QStringLiteral("Word 2003文档(*.doc)"), ".doc"}, {QStringLiteral("Word 2007文档(*.docx)"), ".docx"},
      {QStringLiteral("RTF文件(*.RTF)"), ".rtf"},       {QStringLiteral("网页文件(*.htm;*.html)"), ".htm"},
      {QStringLiteral("文本文件(*.txt)"), ".txt"},      {QStringLiteral("单个网页文件(*.mht)"), ".mht"},
  };
  for (const auto& c : cases) {
    // A folder for each type, such as "out.doc", so that the search for stray files sees the
    // output of one conversion alone.
    const QString out = tmp_.File(QStringLiteral("out") + QLatin1String(c.ext));
    testsupport::ViewDouble view;
    const automation::RunResult r = Convert(c.item, {source_}, out, view);
    EXPECT_TRUE(r.ran);
    EXPECT_FALSE(r.loggedFailure) << c.ext << ": " << LogLines().join(QLatin1Char('\n')).toStdString();
    // The completion message is the only one: with nothing logged, the log is not offered.
    EXPECT_EQ(view.MessageTexts(), QStringList{QStringLiteral("类型转换完成！")}) << c.ext;
    const QString target = out + QStringLiteral("/图片 文档#1") + QLatin1String(c.ext);
    const QByteArray bytes = ReadBytes(target);
    // Stops the test here, since the checks below would report an empty file as the wrong type.
    ASSERT_FALSE(bytes.isEmpty()) << c.ext;
    const QString ext = QLatin1String(c.ext);
    if (ext == QLatin1String(".doc")) {
      // The start of an OLE compound file, the container of the old binary format. An .rtf or a
      // .docx under the .doc name would begin differently.
      EXPECT_TRUE(bytes.startsWith("\xD0\xCF\x11\xE0"));
    } else if (ext == QLatin1String(".docx")) {
      EXPECT_TRUE(bytes.startsWith("PK"));
    } else if (ext == QLatin1String(".rtf")) {
      EXPECT_TRUE(bytes.startsWith("{\\rtf"));
    } else if (ext == QLatin1String(".htm")) {
      // The export may write its tags in either case and put white space first, so both are evened
      // out before comparing.
      const QByteArray head = bytes.left(200).trimmed().toLower();
      EXPECT_TRUE(head.startsWith("<!doctype") || head.startsWith("<html")) << head.constData();
    } else if (ext == QLatin1String(".txt")) {
      // The locale's encoding, CR LF line ends, the text itself.
      EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
      EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
      // The two paragraphs searched for below each need a line end.
      EXPECT_GE(bytes.count("\r\n"), 2);
      EXPECT_TRUE(bytes.contains(LocaleBytes(QStringLiteral("转换测试 Pelmaron 第一段。\r\n"))));
      EXPECT_TRUE(bytes.contains(LocaleBytes(QStringLiteral("第二段 second line.\r\n"))));
      EXPECT_FALSE(bytes.contains("\xEF\xBF\xBD"));  // no replacement characters
    } else if (ext == QLatin1String(".mht")) {
      // The page itself is the first part and what it refers to follows, which is why the loop
      // below starts at 1.
      std::vector<MimePart> parts = SplitMime(bytes);
      ASSERT_GE(parts.size(), 2u);
      EXPECT_TRUE(parts[0].headers["content-type"].startsWith("text/html; charset="));
      const QString html = QString::fromUtf8(parts[0].body);
      EXPECT_TRUE(html.contains(QStringLiteral("第二段")));
      std::set<QString> ids;  // as the HTML refers to them
      int pictures = 0;
      for (std::size_t k = 1; k < parts.size(); ++k) {
        EXPECT_EQ(parts[k].headers["content-transfer-encoding"], "base64");
        EXPECT_TRUE(parts[k].headers["content-location"].startsWith("file:///"));
        const QByteArray id = parts[k].headers["content-id"];
        ASSERT_TRUE(id.startsWith('<') && id.endsWith('>')) << id.constData();
        // A part is named "<x>" in its own header and "cid:x" in the page. Removing one character
        // at each end gives the form that the src attributes are compared with.
        ids.insert(QStringLiteral("cid:") + QString::fromLatin1(id.mid(1, id.size() - 2)));
        if (parts[k].headers["content-type"] == "image/png") {
          ++pictures;
          EXPECT_TRUE(parts[k].body.startsWith("\x89PNG"));
        }
      }
      // The fixture holds one picture. Other kinds of part are allowed beside it, so only PNG
      // parts are counted.
      EXPECT_EQ(pictures, 1);
      const QRegularExpression img(QStringLiteral("<img[^>]*src=\"([^\"]+)\""),
                                   QRegularExpression::CaseInsensitiveOption);
      int refs = 0;
      // Each img must point at a part of this archive; a link to a file on disk would break once
      // the archive is moved. The count guards against a page without any img, for which the loop
      // would check nothing.
      for (auto it = img.globalMatch(html); it.hasNext(); ++refs) {
        const QString src = it.next().captured(1);
        EXPECT_TRUE(ids.count(src)) << "no part for " << src.toStdString();
      }
      EXPECT_EQ(refs, 1);
    }
    // Nothing but the target (and the web page's pictures) is left in the folder.
    for (const QString& name : Listing(out)) {
      const bool expected = name == QFileInfo(target).fileName() ||
                            (ext == QLatin1String(".htm") && name.endsWith(QLatin1String(".png")));
      EXPECT_TRUE(expected) << c.ext << ": stray " << name.toStdString();
    }
    if (ext == QLatin1String(".doc") || ext == QLatin1String(".docx")) {
      // The first bytes prove the container only. Reading the text back through the office shows
      // that the document inside can be opened and has kept its words.
      const QString back = testing_office::DocumentText(target);
      EXPECT_TRUE(back.contains(QStringLiteral("转换测试"))) << back.toStdString();
      EXPECT_TRUE(back.contains(QStringLiteral("second line."))) << back.toStdString();
    }
  }
  EXPECT_EQ(ReadBytes(source_), before);  // the source is never written
  EXPECT_EQ(QFileInfo(source_).lastModified(), modified);
}

// A web page's pictures are files of their own beside it: they must be
// visible, found where the page points, and named after the page rather
// than after a temporary name.
TEST_F(ConvertOffice, WebPagePicturesAreVisibleFilesNamedAfterThePage) {
  const QString out = tmp_.File(QStringLiteral("web"));
  testsupport::ViewDouble view;
  Convert(QStringLiteral("网页文件(*.htm;*.html)"), {source_}, out, view);
  const QString page = out + QStringLiteral("/图片 文档#1.htm");
  const QString html = QString::fromUtf8(ReadBytes(page));
  const QRegularExpression img(QStringLiteral("<img[^>]*src=\"([^\"]+)\""), QRegularExpression::CaseInsensitiveOption);
  const auto m = img.match(html);
  ASSERT_TRUE(m.hasMatch()) << html.toStdString();
  // The page percent-encodes its links, and the page's name brings a space, "#" and Chinese
  // characters into the picture's name. The link has to be decoded before it can be looked up as a
  // file.
  const QString src = QUrl::fromPercentEncoding(m.captured(1).toUtf8());
  // Links are relative to the page, so the file is looked for in the page's own folder.
  EXPECT_TRUE(QFileInfo(out + QLatin1Char('/') + src).isFile()) << src.toStdString();
  EXPECT_FALSE(src.startsWith(QLatin1Char('.'))) << "hidden picture file " << src.toStdString();
  EXPECT_FALSE(src.contains(QLatin1String("pelmaron")))
      << "picture named after a temporary file: " << src.toStdString();
}

TEST_F(ConvertOffice, SourceAsTargetIsRefusedAndAFailedExportLeavesNoFile) {
  const QByteArray before = ReadBytes(source_);
  const QString out = tmp_.File(QStringLiteral("out"));
  // A folder that already bears the target's name cannot be replaced by a file, which makes the
  // last step of the export fail although the source is good.
  ASSERT_TRUE(QDir().mkpath(out + QStringLiteral("/x.docx")));  // a folder where the target would go
  ASSERT_TRUE(QDir().mkpath(out + QStringLiteral("/x.mht")));
  ASSERT_TRUE(QFile::copy(kFixture, tmp_.File(QStringLiteral("src/x.docx"))));
  testing_office::WriteBytes(tmp_.File(QStringLiteral("src/broken.docx")), QByteArray("PK\x03\x04 not a zip", 17));

  // The first row writes into the source's own folder in the source's own type, so target and
  // source are one file. The other rows fail without a question, either at the target or at the
  // source.
  struct Case {
    const char* what;
    QString item;
    QStringList entries;
    QString folder;
    bool asks;
  } cases[] = {
      {"source as target", QStringLiteral("Word 2007文档(*.docx)"), {source_}, tmp_.File(QStringLiteral("src")), true},
      {"target is a folder (docx)",
       QStringLiteral("Word 2007文档(*.docx)"),
       {tmp_.File(QStringLiteral("src/x.docx"))},
       out,
       false},
      {"target is a folder (mht)",
       QStringLiteral("单个网页文件(*.mht)"),
       {tmp_.File(QStringLiteral("src/x.docx"))},
       out,
       false},
      {"corrupt source",
       QStringLiteral("Word 2003文档(*.doc)"),
       {tmp_.File(QStringLiteral("src/broken.docx"))},
       out,
       false},
  };
  for (const auto& c : cases) {
    QFile::remove(automation::Env().LogFile);
    // Taken anew for each row, because the rows share both folders. Any file that appears or
    // disappears during a failed conversion shows up as a difference.
    const QStringList srcBefore = Listing(tmp_.File(QStringLiteral("src")));
    const QStringList outBefore = Listing(out);
    testsupport::ViewDouble view;
    // Agreeing to overwrite does not help: the conversion is still refused and logged, and the
    // source keeps its bytes.
    if (c.asks) view.Answer(MsgResult::Yes);  // overwrite the source itself?
    view.defaultAnswer = MsgResult::Cancel;   // the log offer
    const automation::RunResult r = Convert(c.item, c.entries, c.folder, view);
    EXPECT_TRUE(r.loggedFailure) << c.what;
    EXPECT_EQ(LogLines().size(), 1) << c.what;
    // The completion message and the log offer make two; the question about overwriting adds the
    // third.
    EXPECT_EQ(view.Messages().size(), c.asks ? 3u : 2u) << c.what;
    EXPECT_EQ(Listing(out), outBefore) << c.what;
    EXPECT_EQ(Listing(tmp_.File(QStringLiteral("src"))), srcBefore) << c.what;
  }
  EXPECT_EQ(ReadBytes(source_), before);
  EXPECT_TRUE(QFileInfo(out + QStringLiteral("/x.docx")).isDir());
}

TEST_F(ConvertOffice, MissingMislabelledAndGarbageSourcesAreLoggedAndTheRunGoesOn) {
  enum class Outcome { Converted, Logged };
  // A file's content decides, not its extension: RTF named .doc and a .docx named .rtf are both
  // converted.
  struct Case {
    const char* name;
    QByteArray content;  // empty: the file is not there
    Outcome outcome;
  } cases[] = {
      {"missing.docx", QByteArray(), Outcome::Logged},
      {"garbage.docx", QByteArray("\x13\x37 random bytes, not a zip \x00\x01\x02", 32), Outcome::Logged},
      {"empty.doc", QByteArray("", 0), Outcome::Logged},
      {"rtf-named.doc", QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 mislabelled \\u27979?\\par}"),
       Outcome::Converted},
      {"docx-named.rtf", ReadBytes(kFixture), Outcome::Converted},
      {"good.docx", ReadBytes(kFixture), Outcome::Converted},
  };
  QStringList entries;
  for (const auto& c : cases) {
    const QString path = tmp_.File(QStringLiteral("src/") + QLatin1String(c.name));
    // Goes by the name and not by empty content, since "empty.doc" has no content either but has
    // to exist as a file of zero bytes.
    if (QLatin1String(c.name) != QLatin1String("missing.docx")) testing_office::WriteBytes(path, c.content);
    entries << path;
  }
  const QString out = tmp_.File(QStringLiteral("bad-out"));
  testsupport::ViewDouble view;
  view.defaultAnswer = MsgResult::Cancel;  // the log offer
  const automation::RunResult r = Convert(QStringLiteral("Word 2007文档(*.docx)"), entries, out, view);
  EXPECT_TRUE(r.loggedFailure);
  // The run reaches its end in spite of the failures before and between the good files.
  EXPECT_TRUE(view.MessageTexts().contains(QStringLiteral("类型转换完成！")));
  const QStringList lines = LogLines();
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    // The last extension is replaced, so "rtf-named.doc" should give "rtf-named.docx". The names
    // differ before the extension, which gives each source a target of its own.
    const QString target =
        out + QLatin1Char('/') + QFileInfo(entries[int(k)]).completeBaseName() + QStringLiteral(".docx");
    bool logged = false;
    for (const QString& l : lines)
      logged = logged || l.contains(QStringLiteral("处理") + entries[int(k)] + QStringLiteral("处错："));
    // The two outcomes exclude each other: a converted source has a file and no log line, a failed
    // one has a log line and no file.
    if (cases[k].outcome == Outcome::Converted) {
      EXPECT_FALSE(logged) << cases[k].name;
      EXPECT_TRUE(ReadBytes(target).startsWith("PK")) << cases[k].name;
    } else {
      EXPECT_TRUE(logged) << cases[k].name;
      EXPECT_FALSE(QFileInfo::exists(target)) << cases[k].name;
    }
  }
  for (const QString& name : Listing(out)) EXPECT_TRUE(name.endsWith(QLatin1String(".docx"))) << name.toStdString();
}

TEST_F(ConvertOffice, WholeCorpusToDocxGivesAValidFileOrALogLineForEachSource) {
  // A flat copy with unique names, so that no two sources share an output.
  const QString copy = tmp_.File(QStringLiteral("corpus"));
  const QString out = tmp_.File(QStringLiteral("corpus-docx"));
  ASSERT_TRUE(QDir().mkpath(copy));
  QStringList entries;
  QDirIterator it(QStringLiteral(PELMARON_CORPUS_DIR), QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    // The corpus's own list is no document to convert.
    if (QFileInfo(path).fileName() == QLatin1String("MANIFEST.tsv")) continue;
    // The folder's name goes in front, so "a.doc" in a folder "x" becomes "x-a.doc" and files of
    // the same name in different folders do not collide.
    const QString name = QFileInfo(path).dir().dirName() + QLatin1Char('-') + QFileInfo(path).fileName();
    ASSERT_TRUE(QFile::copy(path, copy + QLatin1Char('/') + name));
    // QFile::copy carries over the permissions, and a read-only corpus would otherwise give copies
    // that are read-only too.
    QFile(copy + QLatin1Char('/') + name).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    entries << copy + QLatin1Char('/') + name;
  }
  // The iterator promises no order; sorting makes the run and the printed log the same from one
  // machine to another.
  entries.sort();
  // Guards against an empty or incomplete corpus, with which the loops below would pass while
  // checking little or nothing.
  ASSERT_GE(entries.size(), 70);
  std::map<QString, QByteArray> originals;
  for (const QString& e : entries) originals[e] = ReadBytes(e);

  testsupport::ViewDouble view;
  view.defaultAnswer = MsgResult::Cancel;  // the log offer
  const automation::RunResult r = Convert(QStringLiteral("Word 2007文档(*.docx)"), entries, out, view);
  EXPECT_TRUE(r.ran);

  const QStringList lines = LogLines();
  int converted = 0, logged = 0;
  for (const QString& e : entries) {
    const QString target = out + QLatin1Char('/') + QFileInfo(e).completeBaseName() + QStringLiteral(".docx");
    int lineCount = 0;
    for (const QString& l : lines)
      if (l.contains(QStringLiteral("\t类型转换操作\t处理") + e + QStringLiteral("处错：\t"))) ++lineCount;
    const QByteArray bytes = ReadBytes(target);
    // No log line demands a ZIP file as output, and a log line must be the only one for its
    // source. A source that fails silently is caught by the first branch.
    if (lineCount == 0) {
      EXPECT_TRUE(bytes.startsWith("PK\x03\x04")) << "no output and no log line for " << e.toStdString();
      ++converted;
    } else {
      EXPECT_EQ(lineCount, 1) << e.toStdString();
      ++logged;
    }
    EXPECT_EQ(ReadBytes(e), originals[e]) << "source changed: " << e.toStdString();
  }
  // The lines found for the sources add up to the whole log, so no line is about something else.
  EXPECT_EQ(lines.size(), logged);
  // The protected and corrupt ones must be among the logged.
  for (const char* name : {"docx-tika-testWORD_protected_passtika.docx", "doc-poi-password_password_cryptoapi.doc",
                           "bad-poi-truncated62886.docx", "bad-tika-testWORD_truncated.docx"}) {
    bool found = false;
    for (const QString& l : lines) found = found || l.contains(QLatin1String(name));
    EXPECT_TRUE(found) << name;
  }
  // No temporary leftovers beside the results.
  for (const QString& name : Listing(out)) EXPECT_TRUE(name.endsWith(QLatin1String(".docx"))) << name.toStdString();
  // Not checked, but printed so that a change in the number of convertible files can be seen in
  // the test output, with the reasons.
  std::printf("corpus: %d converted, %d logged of %d\n", converted, logged, int(entries.size()));
  for (const QString& l : lines) std::printf("  %s\n", l.toUtf8().constData());
}

}  // namespace
}  // namespace output
