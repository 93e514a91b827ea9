// Headers, footers and page numbers end to end: the run over small real
// documents in a private office, checked by reading the saved files back,
// by the .docx parts and by the pages a PDF export lays out.
#include "operations/headers/headers_run.h"

#include "automation/environment.h"
#include "automation/word_sections.h"
#include "tests/support/office_fixture.h"
#include "tests/support/print.h"
#include "tests/support/view_double.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>

namespace {

using automation::Env;
using automation::WordApplication;
using headers::HeaderFooterOptions;
using testing_office::ReadBytes;
using testing_office::SharedOffice;
using testing_office::TempDir;

using testing_office::BorrowedOffice;

// The macro has to be a string literal, since it is joined to the folder name before
// QStringLiteral sees the text. A document that a run is to write goes through Copy first, while
// ReadBack may open a fixture directly because it opens read-only.
QString Fixture(const QString& name) { return QStringLiteral(PELMARON_SOURCE_DIR "/tests/fixtures/headers/") + name; }

// One kind as read back: its text, shapes and alignment.
struct KindState {
  bool exists = false;
  QString text;
  int shapes = 0;
  int alignment = -1;
};

// The two flags hold Word's own values, 0 for off and -1 for on. A key is built from the section,
// H or F, and the kind: 1 is the ordinary header or footer, 2 the first page's and 3 the even
// pages', so S2.F3 is the even-page footer of the second section.
struct DocState {
  int sections = 0;
  int differentFirst = 0;
  int oddEven = 0;
  std::map<QString, KindState> kinds;  // "S1.H1" ...
  KindState Kind(const QString& key) const {
    auto it = kinds.find(key);
    return it == kinds.end() ? KindState{} : it->second;
  }
};

// Opens the saved file afresh instead of asking the run, so that what is compared went through the
// save. Opening read-only and closing with false keep the reading from changing the file, fixtures
// included.
DocState ReadBack(const QString& path) {
  automation::OpenArgs args;
  args.fileName = path;
  args.readOnly = true;
  auto doc = SharedOffice().Documents().Open(args);
  DocState s;
  s.sections = doc->SectionsCount();
  auto sections = doc->Sections();
  s.differentFirst = sections->DifferentFirstPageHeaderFooter();
  s.oddEven = sections->OddAndEvenPagesHeaderFooter();
  for (int i = 1; i <= sections->Count(); ++i) {
    for (bool header : {true, false}) {
      for (int k = 1; k <= 3; ++k) {
        auto hf = header ? sections->Item(i)->Headers(k) : sections->Item(i)->Footers(k);
        KindState ks;
        ks.exists = hf->Exists();
        if (ks.exists) {
          ks.text = hf->Range()->Text();
          ks.shapes = hf->Range()->InlineShapesCount();
          ks.alignment = hf->Range()->ParagraphAlignment();
        }
        s.kinds[QStringLiteral("S%1.%2%3").arg(i).arg(header ? 'H' : 'F').arg(k)] = ks;
      }
    }
  }
  doc->Close(false);
  return s;
}

// The XML parts of a .docx whose name starts with prefix, joined.
QString DocxParts(const QString& path, const QString& prefix) {
  // The first unzip lists the names in the archive, one a line; a second one is started for each
  // name that matches and writes that part to its output. When nothing matches or unzip cannot be
  // started, the result is an empty string.
  QProcess list;
  list.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), path});
  list.waitForFinished(20000);
  QString out;
  for (const QString& name :
       QString::fromUtf8(list.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    if (!name.startsWith(prefix)) continue;
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, name});
    p.waitForFinished(20000);
    out += QString::fromUtf8(p.readAllStandardOutput());
  }
  return out;
}

// Words per page of a PDF export with their left edge, in points.
struct Word {
  int page;
  double x;
  QString text;
};

std::vector<Word> PdfWords(const QString& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
  p.waitForFinished(30000);
  const QString html = QString::fromUtf8(p.readAllStandardOutput());
  std::vector<Word> words;
  int page = 0;
  // Both alternatives stand in one pattern so that pages and words are met in the order of the
  // output. The counter goes up at a page element and the words after it take its value; two
  // separate searches would lose which page a word is on.
  static const QRegularExpression tag(QStringLiteral("<page |<word xMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
  for (auto it = tag.globalMatch(html); it.hasNext();) {
    const auto m = it.next();
    if (m.captured(0).startsWith(QLatin1String("<page")))
      ++page;
    else
      words.push_back({page, m.captured(1).toDouble(), m.captured(2)});
  }
  return words;
}

// Exports every file to PDF in one office start of its own; returns the PDF paths.
QStringList ToPdf(const QStringList& files, const QString& outDir) {
  // With a profile folder of its own this soffice starts as a separate instance and does not hand
  // the files to one already running. The folder is declared before the process so that it
  // outlives it.
  TempDir profile;
  QProcess p;
  QStringList args = {QStringLiteral("--headless"),
                      QStringLiteral("--norestore"),
                      QStringLiteral("-env:UserInstallation=file://") + profile.Path(),
                      QStringLiteral("--convert-to"),
                      QStringLiteral("pdf"),
                      QStringLiteral("--outdir"),
                      outDir};
  args += files;
  p.start(QStringLiteral("soffice"), args);
  p.waitForFinished(180000);
  QStringList pdfs;
  // The names are worked out, not read from the folder: soffice names its output by the base name,
  // so x/a.docx becomes outDir/a.pdf. The list keeps the order of files, and callers pair the two
  // by index.
  for (const QString& f : files)
    pdfs << outDir + QLatin1Char('/') + QFileInfo(f).completeBaseName() + QStringLiteral(".pdf");
  return pdfs;
}

// The environment is global to the process, so each test saves it, points it at its own folder and
// at the shared office, and puts it back. The usual order in a test is Copy, Run, ReadBack, with
// LogLines telling why a run failed.
class HeadersOfficeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = Env();
    Env().IsWPS = false;
    Env().IsRecordError = true;
    Env().IsDocxSupported = true;
    Env().LogFile = tmp_.File("Pelmaron.log");
    Env().CreateWord = [] { return std::make_unique<BorrowedOffice>(SharedOffice()); };
  }
  void TearDown() override { Env() = saved_; }

  QString Copy(const QString& fixture, const QString& name) {
    const QString to = tmp_.File(name);
    // QFile::copy refuses to overwrite, and the cases of one test reuse a name, so the previous
    // copy has to go first.
    QFile::remove(to);
    EXPECT_TRUE(QFile::copy(Fixture(fixture), to)) << fixture.toStdString();
    // The copy takes over the fixture's permissions; from a read-only source tree it could not be
    // written to without this.
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
    return to;
  }
  // The view is a double, so no message box waits for a user. The completion message has to be the
  // first one even when entries fail, as the tests with broken input come through here too.
  automation::RunResult Run(const HeaderFooterOptions& o, const QStringList& entries) {
    testsupport::ViewDouble view;
    view.defaultAnswer = automation::MsgResult::Cancel;
    auto result = headers::RunHeaderFooter(o, entries, view);
    EXPECT_EQ(view.MessageTexts().value(0), QStringLiteral("页眉页脚设置完成！"));
    return result;
  }
  QStringList LogLines() const {
    QFile f(Env().LogFile);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromLocal8Bit(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  }

  automation::Environment saved_;
  TempDir tmp_;
};

// One replace value serves header and footer: 0 keeps a kind that has content and fills only empty
// ones, while 1 and 2, ticked and grayed, both overwrite. Everything else stays at the option
// defaults, and tests change single fields afterwards.
HeaderFooterOptions TextOptions(const QString& header, const QString& footer, int replace) {
  HeaderFooterOptions o;
  o.header.text = header;
  o.footer.text = footer;
  o.header.replace = replace;
  o.footer.replace = replace;
  return o;
}

// Reads the untouched fixtures, with no run in between. The later tests lean on what is found
// here, such as the one-character header or the picture in the watermark header. An empty header
// reads as a single \r, since the closing paragraph mark belongs to the text.
TEST_F(HeadersOfficeTest, SectionsAndKindsAsTheDocumentsHaveThem) {
  struct Case {
    const char* file;
    int first, even;
    std::map<QString, QString> texts;
    std::map<QString, int> shapes;
  } cases[] = {
      {"plain.docx", 0, 0, {{"S1.H1", "\r"}, {"S1.F1", "\r"}}, {}},
      {"plain.doc", 0, 0, {{"S1.H1", "\r"}}, {}},
      {"onechar.docx", 0, 0, {{"S1.H1", "A\r"}, {"S1.F1", "Old footer\r"}}, {}},
      {"titlepg.docx", -1, 0, {{"S1.H1", "Default H\r"}, {"S1.H2", "First H\r"}, {"S1.F2", "First F\r"}}, {}},
      {"titlepg.doc", -1, 0, {{"S1.H1", "Default H\r"}, {"S1.H2", "First H\r"}, {"S1.F1", "Default F\r"}}, {}},
      {"evenodd.docx", 0, -1, {{"S1.H1", "Odd H\r"}, {"S1.H3", "Even H\r"}, {"S1.F3", "Even F\r"}}, {}},
      {"evenodd.doc", 0, -1, {{"S1.H1", "Odd H\r"}, {"S1.H3", "Even H\r"}}, {}},
      {"tablehdr.docx", 0, 0, {{"S1.H1", "cell\r\r"}}, {}},
      {"watermark.docx", 0, 0, {}, {{"S1.H1", 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const DocState s = ReadBack(Fixture(QString::fromLatin1(c.file)));
    EXPECT_EQ(s.sections, 1);
    EXPECT_EQ(s.differentFirst, c.first);
    EXPECT_EQ(s.oddEven, c.even);
    EXPECT_EQ(s.Kind("S1.H2").exists, c.first != 0);
    EXPECT_EQ(s.Kind("S1.H3").exists, c.even != 0);
    for (const auto& [key, text] : c.texts) EXPECT_EQ(s.Kind(key).text, text) << key.toStdString();
    for (const auto& [key, n] : c.shapes) EXPECT_EQ(s.Kind(key).shapes, n) << key.toStdString();
  }
}

// Text content by the replace rule and the two forms, read back after the
// save, for .docx and .doc.
TEST_F(HeadersOfficeTest, TextHeadersAndFooters) {
  const QString kH = QStringLiteral("新页眉 Header");
  const QString kF = QStringLiteral("新页脚 Footer");
  // Content is more than text: with replace 0 the watermark header reads as an empty paragraph,
  // yet its picture keeps the new text out, while replace 1 writes the text and leaves no shape.
  // With replace 2 the onechar footer gets new text but stays centred, 1, because an ordinary
  // footer keeps its alignment; an ordinary header is set to right, 2.
  struct Case {
    const char* file;
    int replace;
    std::map<QString, QString> texts;   // after the run
    std::map<QString, int> alignments;  // Word's values
    std::map<QString, int> shapes;
  } cases[] = {
      // Empty header filled and right-aligned; empty footer keeps its alignment.
      {"plain.docx", 0, {{"S1.H1", kH + "\r"}, {"S1.F1", kF + "\r"}}, {{"S1.H1", 2}, {"S1.F1", 0}}, {}},
      {"plain.doc", 0, {{"S1.H1", kH + "\r"}, {"S1.F1", kF + "\r"}}, {{"S1.H1", 2}, {"S1.F1", 0}}, {}},
      // One character is content: kept while the box is unticked.
      {"onechar.docx", 0, {{"S1.H1", "A\r"}, {"S1.F1", "Old footer\r"}}, {{"S1.F1", 1}}, {}},
      {"onechar.docx", 2, {{"S1.H1", kH + "\r"}, {"S1.F1", kF + "\r"}}, {{"S1.H1", 2}, {"S1.F1", 1}}, {}},
      {"tablehdr.docx", 0, {{"S1.H1", "cell\r\r"}}, {}, {}},
      {"watermark.docx", 0, {{"S1.H1", "\r"}}, {}, {{"S1.H1", 1}}},
      {"watermark.docx", 1, {{"S1.H1", kH + "\r"}}, {}, {{"S1.H1", 0}}},
      // First page: header and footer both in the aligned form.
      {"titlepg.docx",
       1,
       {{"S1.H1", kH + "\r"}, {"S1.H2", kH + "\r"}, {"S1.F1", kF + "\r"}, {"S1.F2", kF + "\r"}},
       {{"S1.H2", 2}, {"S1.F2", 2}, {"S1.F1", 0}},
       {}},
      {"titlepg.doc",
       1,
       {{"S1.H1", kH + "\r"}, {"S1.H2", kH + "\r"}, {"S1.F1", kF + "\r"}, {"S1.F2", kF + "\r"}},
       {{"S1.H2", 2}, {"S1.F2", 2}},
       {}},
      {"titlepg.docx", 0, {{"S1.H1", "Default H\r"}, {"S1.H2", "First H\r"}}, {}, {}},
      {"evenodd.docx",
       1,
       {{"S1.H3", kH + "\r"}, {"S1.F3", kF + "\r"}, {"S1.F1", kF + "\r"}},
       {{"S1.H3", 2}, {"S1.F3", 1}},
       {}},
      {"evenodd.doc", 1, {{"S1.H3", kH + "\r"}, {"S1.F3", kF + "\r"}}, {{"S1.H3", 2}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " replace " + std::to_string(c.replace));
    const QString path = Copy(QString::fromLatin1(c.file), QStringLiteral("case.") + QFileInfo(c.file).suffix());
    // The first four bytes tell the format, PK 03 04 for a .docx and D0 CF 11 E0 for a .doc. Taken
    // before the run and compared after it, they show that the save kept the format.
    const QByteArray magic = ReadBytes(path).left(4);
    const auto result = Run(TextOptions(kH, kF, c.replace), {path});
    EXPECT_FALSE(result.loggedFailure) << LogLines().join('\n').toStdString();
    EXPECT_EQ(ReadBytes(path).left(4), magic);
    const DocState s = ReadBack(path);
    EXPECT_EQ(s.sections, 1);
    for (const auto& [key, text] : c.texts) EXPECT_EQ(s.Kind(key).text, text) << key.toStdString();
    for (const auto& [key, a] : c.alignments) EXPECT_EQ(s.Kind(key).alignment, a) << key.toStdString();
    for (const auto& [key, n] : c.shapes) EXPECT_EQ(s.Kind(key).shapes, n) << key.toStdString();
  }
}

// Two paragraphs in the source give exactly two marks in the header, so no empty paragraph may be
// left at the end or from the old header. The footer is plain text, so both sorts of content are
// written in one run.
TEST_F(HeadersOfficeTest, DocumentBodyBecomesTheHeaderExactly) {
  for (const char* target : {"plain.docx", "plain.doc", "onechar.docx"}) {
    for (const char* source : {"source.docx"}) {
      SCOPED_TRACE(std::string(target) + " <- " + source);
      const QString path = Copy(QString::fromLatin1(target), QStringLiteral("body.") + QFileInfo(target).suffix());
      HeaderFooterOptions o = TextOptions(QString(), QStringLiteral("foot"), 1);
      o.header.textOption = false;
      o.header.pictureOption = true;
      o.header.path = Fixture(QString::fromLatin1(source));
      const auto result = Run(o, {path});
      EXPECT_FALSE(result.loggedFailure) << LogLines().join('\n').toStdString();
      const DocState s = ReadBack(path);
      EXPECT_EQ(s.Kind("S1.H1").text, QStringLiteral("Inserted body\rSecond line\r"));
      EXPECT_EQ(s.Kind("S1.H1").alignment, automation::wdUndefined);  // left, then centred, as in the source
      EXPECT_EQ(s.Kind("S1.F1").text, QStringLiteral("foot\r"));
      if (QFileInfo(path).suffix() == QLatin1String("docx")) {
        const QString headerXml = DocxParts(path, QStringLiteral("word/header"));
        EXPECT_TRUE(headerXml.contains(QLatin1String("<w:b/>"))) << "the body keeps its formatting";
        EXPECT_FALSE(headerXml.contains(QLatin1String("SOURCE HEADER")));
      }
    }
  }
}

TEST_F(HeadersOfficeTest, PictureIsEmbeddedAndSized) {
  struct Case {
    const char* target;
    const char* picture;
    long long cx;  // EMU in the .docx; 0: only bounded by the text width
  } cases[] = {
      {"plain.docx", "logo.png", 120LL * 9525},  // no resolution chunk: 96 DPI
      {"onechar.docx", "wide.png", 0},
      {"plain.doc", "logo.png", -1},
  };
  // A4 is 11906 twips wide; less two margins of 1440 that leaves 9026 twips, and at 635 EMU a twip
  // 5,731,510 EMU. A wide picture is expected at this width. The logo has 120 pixels of 9525 EMU,
  // which makes 1,143,000 EMU or 1.25 inches.
  const long long textWidth = (11906LL - 2 * 1440) * 635;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.target) + " " + c.picture);
    const QString path = Copy(QString::fromLatin1(c.target), QStringLiteral("pic.") + QFileInfo(c.target).suffix());
    HeaderFooterOptions o = TextOptions(QString(), QString(), 1);
    o.footer.set = 0;
    o.header.textOption = false;
    o.header.pictureOption = true;
    o.header.path = Fixture(QString::fromLatin1(c.picture));
    const auto result = Run(o, {path});
    EXPECT_FALSE(result.loggedFailure) << LogLines().join('\n').toStdString();
    const DocState s = ReadBack(path);
    EXPECT_EQ(s.Kind("S1.H1").shapes, 1);
    // An inline picture may stand in the text as the character U+FFFC. Once that is taken out only
    // the paragraph mark may remain, so the A of onechar.docx has to be gone.
    EXPECT_EQ(s.Kind("S1.H1").text.remove(QChar(0xFFFC)), QStringLiteral("\r"));  // no old text left
    if (c.cx < 0) continue;
    const QString rels = DocxParts(path, QStringLiteral("word/_rels/header"));
    EXPECT_TRUE(rels.contains(QLatin1String("media/"))) << rels.toStdString();
    EXPECT_FALSE(rels.contains(QLatin1String("External"))) << "embedded, not linked";
    const QString xml = DocxParts(path, QStringLiteral("word/header"));
    const auto m = QRegularExpression(QStringLiteral("<wp:extent cx=\"(\\d+)\"")).match(xml);
    ASSERT_TRUE(m.hasMatch()) << xml.toStdString();
    const long long cx = m.captured(1).toLongLong();
    // The tolerance of 4000 EMU is about a third of a point, which leaves room for rounding. A cx
    // of 0 is replaced by the text width here, so the wide picture must be neither broader nor
    // narrower than that.
    EXPECT_NEAR(double(cx), double(c.cx > 0 ? c.cx : textWidth), 4000.0);
  }
}

// A picture or document that cannot be read leaves its kind as it was; the
// rest is written and saved, the entry logged.
TEST_F(HeadersOfficeTest, UnreadableContentKeepsTheKind) {
  testing_office::WriteBytes(tmp_.File("broken.jpg"), "this is no picture");
  testing_office::WriteBytes(tmp_.File("text.gif"), "GIF? no");
  QByteArray noise(3000, '\0');
  for (int i = 0; i < noise.size(); ++i) noise[i] = char((i * 7919 + 13) % 251);
  testing_office::WriteBytes(tmp_.File("noise.docx"), noise);
  // The start is that of a real .docx, but a zip keeps its directory at the end, and that is cut
  // off.
  testing_office::WriteBytes(tmp_.File("truncated.docx"), ReadBytes(Fixture("source.docx")).left(600));
  const QStringList bad = {tmp_.File("broken.jpg"), tmp_.File("text.gif"),       tmp_.File("missing.png"),
                           tmp_.File("noise.docx"), tmp_.File("truncated.docx"), tmp_.File("missing.doc")};
  for (const QString& content : bad) {
    SCOPED_TRACE(content.toStdString());
    // The log lives as long as the test, so it is removed for each content; otherwise the count of
    // one line below would include earlier cases.
    QFile::remove(Env().LogFile);
    const QString path = Copy(QStringLiteral("onechar.docx"), QStringLiteral("bad.docx"));
    HeaderFooterOptions o = TextOptions(QString(), QStringLiteral("written"), 1);
    o.header.textOption = false;
    o.header.pictureOption = true;
    o.header.path = content;
    Run(o, {path});
    const DocState s = ReadBack(path);
    // Replace is 1, yet the old header must still be there: content that turns out unreadable may
    // not cost the document the header it had.
    EXPECT_EQ(s.Kind("S1.H1").text, QStringLiteral("A\r"));
    EXPECT_EQ(s.Kind("S1.F1").text, QStringLiteral("written\r"));
    const QStringList lines = LogLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(QFileInfo(content).fileName())) << lines[0].toStdString();
  }
}

TEST_F(HeadersOfficeTest, UpperCaseDocIsSavedAsWord97AndBrokenEntriesAreLogged) {
  const QString upper = Copy(QStringLiteral("plain.doc"), QStringLiteral("UPPER.DOC"));
  // The space after \x04 also ends the hex escape. The file starts like a zip, so a look at the
  // first four bytes alone does not show that it is broken.
  testing_office::WriteBytes(tmp_.File("corrupt.docx"), "PK\x03\x04 not really a zip");
  const QByteArray corrupt = ReadBytes(tmp_.File("corrupt.docx"));
  const auto result = Run(TextOptions(QStringLiteral("H"), QString(), 1),
                          {upper, tmp_.File("corrupt.docx"), tmp_.File("missing.docx"), QString()});
  // The corrupt, the missing and the empty entry fail, each with a log line; UPPER.DOC stands
  // before them in the same run and is still saved.
  EXPECT_EQ(result.failedEntries, 3);
  EXPECT_EQ(LogLines().size(), 3);
  EXPECT_EQ(ReadBytes(upper).left(4), QByteArray("\xD0\xCF\x11\xE0"));
  EXPECT_EQ(ReadBack(upper).Kind("S1.H1").text, QStringLiteral("H\r"));
  EXPECT_EQ(ReadBytes(tmp_.File("corrupt.docx")), corrupt);
  EXPECT_FALSE(QFileInfo::exists(tmp_.File("missing.docx")));
}

// Page numbers: in the .docx parts, and on the pages of a PDF export of the
// saved .docx and .doc: which pages carry a number and where it stands.
TEST_F(HeadersOfficeTest, PageNumbersTheFiveAlignmentsWithAndWithoutPageOne) {
  const char* kAlign[] = {"left", "center", "right", "inside", "outside"};
  struct Made {
    QString path;
    int alignment;
    bool firstPage;
    bool header;
  };
  std::vector<Made> made;
  for (const char* fixture : {"plain.docx", "plain.doc", "titlepg.docx"}) {
    for (int a = 0; a < 5; ++a) {
      for (bool first : {false, true}) {
        // Alignments 0, 2 and 4 go to the header, 1 and 3 to the footer. Both positions are
        // covered that way with 3 x 5 x 2 = 30 files instead of 60.
        const bool header = a % 2 == 0;
        // Every name its own: the PDF export names its output by the base name.
        const QString name = QStringLiteral("n%1_%4_%2%3.%4")
                                 .arg(QFileInfo(fixture).completeBaseName())
                                 .arg(a)
                                 .arg(first ? 1 : 0)
                                 .arg(QFileInfo(fixture).suffix());
        // For plain.docx with alignment 2 and a number on page one the name is
        // nplain_docx_21.docx. The suffix is part of the base name because plain.doc would
        // otherwise give the same PDF.
        const QString path = Copy(QString::fromLatin1(fixture), name);
        HeaderFooterOptions o;
        o.header.set = 0;
        o.footer.set = 0;
        o.pageNumber = 1;
        o.position = header ? 0 : 1;
        o.alignment = a;
        o.firstPageNumber = first ? 1 : 0;
        const auto result = Run(o, {path});
        EXPECT_FALSE(result.loggedFailure) << LogLines().join('\n').toStdString();
        made.push_back({path, a, first, header});
      }
    }
  }
  // The .docx parts name the alignment.
  for (const Made& m : made) {
    if (!m.path.endsWith(QLatin1String(".docx"))) continue;
    SCOPED_TRACE(m.path.toStdString());
    const QString xml = DocxParts(m.path, m.header ? QStringLiteral("word/header") : QStringLiteral("word/footer"));
    EXPECT_TRUE(xml.contains(QStringLiteral("<wp:align>%1</wp:align>").arg(QLatin1String(kAlign[m.alignment]))))
        << xml.toStdString();
    EXPECT_TRUE(xml.contains(QLatin1String("PAGE")));
  }
  // The pages: a number on pages 2 and 3, on page 1 only when asked, and a
  // titled first page keeps its own header text either way.
  QStringList files;
  for (const Made& m : made) files << m.path;
  const QString out = tmp_.File("pdf");
  QDir().mkpath(out);
  const QStringList pdfs = ToPdf(files, out);
  for (size_t i = 0; i < made.size(); ++i) {
    const Made& m = made[i];
    SCOPED_TRACE(m.path.toStdString());
    const auto words = PdfWords(pdfs[int(i)]);
    ASSERT_FALSE(words.empty());
    for (int page = 1; page <= 3; ++page) {
      // A word counts when it equals the number of the page it is on, so a 3 on page 2 is passed
      // over. The first match gives the position.
      std::vector<double> xs;
      for (const Word& w : words)
        if (w.page == page && w.text == QString::number(page)) xs.push_back(w.x);
      const bool wanted = page > 1 || m.firstPage;
      EXPECT_EQ(!xs.empty(), wanted) << "page " << page;
      // Inside and outside change sides between odd and even pages, so for 3 and 4 only the
      // presence of the number is checked here; the XML check above covers their alignment in the
      // .docx files.
      if (xs.empty() || m.alignment > 2) continue;
      // A4 is 595 pt wide with 72 pt margins.
      const double x = xs.front();
      // Left edges to expect: about 72 for left, a little under 297.5 for centred, and for right a
      // few points short of 523, which is 595 less the margin. The limits leave room for the width
      // of the digit.
      if (m.alignment == 0) {
        EXPECT_LT(x, 110.0) << "page " << page;
      }
      if (m.alignment == 1) {
        EXPECT_NEAR(x, 297.0, 30.0) << "page " << page;
      }
      if (m.alignment == 2) {
        EXPECT_GT(x, 480.0) << "page " << page;
      }
    }
    if (m.path.contains(QLatin1String("titlepg"))) {
      bool firstHeader = false;
      for (const Word& w : words) firstHeader |= w.page == 1 && w.text == QLatin1String("First");
      EXPECT_TRUE(firstHeader);
    }
  }
}

}  // namespace

namespace {

// Documents of several sections: every section written on its own, and
// numbers on the pages of every section, after a .docx and a .doc save.
TEST_F(HeadersOfficeTest, SeveralSectionsEachGetTheirHeadersFootersAndNumbers) {
  const QString kH = QStringLiteral("NH");
  const QString kF = QStringLiteral("NF");
  // With replace 0 only the empty header of section 2 is filled. Sections 1 and 3 keep theirs, so
  // writing one section must not spill into the next through a link to the previous header. In the
  // replace 2 case S3.F1 reads NF\r although a number is put in the footer as well: the number is
  // not part of the text read back.
  struct Case {
    const char* file;
    int replace;
    int sections;
    std::map<QString, QString> texts;
  } cases[] = {
      {"sect3.docx",
       0,
       3,
       {{"S1.H1", "Head one\r"}, {"S2.H1", "NH\r"}, {"S3.H1", "Head three\r"}, {"S2.F1", "Foot two\r"}}},
      {"sect3.doc", 0, 3, {{"S1.H1", "Head one\r"}, {"S2.H1", "NH\r"}, {"S3.H1", "Head three\r"}}},
      {"sect3.docx", 2, 3, {{"S1.H1", "NH\r"}, {"S2.H1", "NH\r"}, {"S3.H1", "NH\r"}, {"S3.F1", "NF\r"}}},
      {"sect2fe.docx",
       1,
       2,
       {{"S1.H1", "NH\r"},
        {"S1.H2", "NH\r"},
        {"S1.H3", "NH\r"},
        {"S2.H1", "NH\r"},
        {"S2.H2", "NH\r"},
        {"S2.H3", "NH\r"},
        {"S1.F2", "NF\r"},
        {"S2.F3", "NF\r"}}},
      {"sect2fe.doc", 1, 2, {{"S1.H1", "NH\r"}, {"S2.H2", "NH\r"}, {"S2.H3", "NH\r"}, {"S2.F1", "NF\r"}}},
  };
  QStringList numbered;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " replace " + std::to_string(c.replace));
    const QString path = Copy(QString::fromLatin1(c.file), QStringLiteral("m%1_%2").arg(c.replace).arg(c.file));
    HeaderFooterOptions o = TextOptions(kH, kF, c.replace);
    o.pageNumber = 1;
    o.position = 1;
    o.alignment = 2;
    const auto result = Run(o, {path});
    EXPECT_FALSE(result.loggedFailure) << LogLines().join('\n').toStdString();
    const DocState s = ReadBack(path);
    EXPECT_EQ(s.sections, c.sections);
    for (const auto& [key, text] : c.texts) EXPECT_EQ(s.Kind(key).text, text) << key.toStdString();
    numbered << path;
  }
  // Numbers on every page but the document's first.
  const QString out = tmp_.File("mpdf");
  QDir().mkpath(out);
  const QStringList pdfs = ToPdf(numbered, out);
  for (int i = 0; i < pdfs.size(); ++i) {
    SCOPED_TRACE(numbered[i].toStdString());
    const auto words = PdfWords(pdfs[i]);
    int pages = 0;
    for (const Word& w : words) pages = std::max(pages, w.page);
    EXPECT_GE(pages, 6);
    for (int page = 1; page <= pages; ++page) {
      bool found = false;
      // The printed number has to equal the page's place in the whole file, so the numbering runs
      // on across sections: page 4 must show 4 even where a new section starts. The limit of 480
      // points again stands for right-aligned.
      for (const Word& w : words) found |= w.page == page && w.text == QString::number(page) && w.x > 480.0;
      EXPECT_EQ(found, page > 1) << "page " << page;
    }
  }
}

TEST_F(HeadersOfficeTest, OnlyContinuousBreaksIsOneSection) {
  const QString path = Copy(QStringLiteral("continuous.docx"), QStringLiteral("continuous.docx"));
  EXPECT_EQ(ReadBack(path).sections, 1);
  Run(TextOptions(QStringLiteral("NH"), QString(), 1), {path});
  const DocState s = ReadBack(path);
  EXPECT_EQ(s.Kind("S1.H1").text, QStringLiteral("NH\r"));
  EXPECT_EQ(s.Kind("S1.H1").alignment, 2);  // the single-section path aligns
}

}  // namespace
