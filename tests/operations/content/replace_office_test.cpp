// Find and replace end to end: the run over real documents in a private
// office, checked by reading the saved files back.
#include "operations/content/replace_run.h"

#include "automation/environment.h"
#include "tests/support/office_fixture.h"
#include "tests/support/view_double.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using automation::Env;
using automation::FindReplace;
using automation::WordApplication;
using content::ReplaceOptions;
using testing_office::ReadBytes;
using testing_office::SharedOffice;
using testing_office::TempDir;

using testing_office::BorrowedOffice;

QString Fixture(const char* name) {
  return QStringLiteral(PELMARON_SOURCE_DIR "/tests/fixtures/content/") + QString::fromUtf8(name);
}

class ReplaceOfficeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = Env();
    Env().IsWPS = false;
    Env().IsRecordError = true;
    Env().LogFile = tmp_.File("Pelmaron.log");
    Env().CreateWord = [] { return std::make_unique<BorrowedOffice>(SharedOffice()); };
  }
  void TearDown() override { Env() = saved_; }

  QString Copy(const QString& from, const QString& name) {
    const QString to = tmp_.File(name);
    QFile::remove(to);
    EXPECT_TRUE(QFile::copy(from, to)) << from.toStdString();
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    return to;
  }

  automation::RunResult Run(const ReplaceOptions& o, const QStringList& entries) {
    testsupport::ViewDouble view;
    view.defaultAnswer = automation::MsgResult::Cancel;  // never open the log
    auto result = content::RunReplace(o, entries, view);
    EXPECT_EQ(view.MessageTexts().value(0), QStringLiteral("字符替换完成！"));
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

// What a saved document holds, read through a read-only open.
struct Contents {
  QString main;
  QString header;
  int shapeHits = 0;      // occurrences of the probe in text boxes and group members
  QStringList addresses;  // hyperlink addresses, sub-addresses stripped
};

int CountInShape(automation::WordShape& shape, const FindReplace& probe) {
  if (shape.HasText()) return shape.ReplaceAll(probe);
  int n = 0;
  if (shape.Type() == automation::msoGroup)
    for (int j = 1; j <= shape.GroupItemsCount(); ++j) n += CountInShape(*shape.GroupItem(j), probe);
  return n;
}

Contents Read(const QString& path, const QString& probe) {
  automation::OpenArgs args;
  args.fileName = path;
  args.readOnly = true;
  auto doc = SharedOffice().Documents().Open(args);
  Contents c;
  c.main = doc->ContentText();
  c.header = doc->FirstSectionHeaderText(1);
  // Replacing a text by itself counts it and changes nothing that is saved.
  FindReplace p{probe, probe, true, true};
  for (const auto& shape : doc->Shapes()) c.shapeHits += CountInShape(*shape, p);
  for (int k = 1; k <= doc->HyperlinksCount(); ++k) c.addresses << doc->HyperlinkAddress(k);
  doc->Close(false);
  return c;
}

ReplaceOptions Opts(const QString& find, const QString& with) {
  ReplaceOptions o;
  o.findText = find;
  o.replaceWith = with;
  return o;
}

TEST_F(ReplaceOfficeTest, WordFixturesMainTextShapesAndOptions) {
  struct Case {
    const char* name;
    ReplaceOptions options;
    QStringList inMain;     // present after the run
    QStringList notInMain;  // gone after the run
    int betaInShapes;       // text box and both group members: 3
    QString address;        // first hyperlink's address
  };
  auto opts = [](bool matchCase, bool matchByte, bool shapes, bool links) {
    ReplaceOptions o = Opts("alpha", "beta");
    o.matchCase = matchCase;
    o.matchByte = matchByte;
    o.replaceShape = shapes;
    o.hyperLink = links;
    return o;
  };
  const QString kOldLink = QStringLiteral("http://Example.com/ALPHA/a.htm");
  const QString kNewLink = QStringLiteral("http://Example.com/beta/a.htm");
  const std::vector<Case> cases = {
      {"defaults",
       opts(false, true, true, false),
       {"beta beta beta", QStringLiteral("full ａｌｐｈａ width"), "cell beta", "link beta", "tail beta"},
       {"alpha", "Alpha", "ALPHA"},
       3,
       kOldLink},
      {"text boxes off", opts(false, true, false, false), {"beta beta beta"}, {}, 0, kOldLink},
      {"match case", opts(true, true, true, false), {"beta Alpha ALPHA", "cell beta"}, {}, 3, kOldLink},
      {"width ignored",
       opts(false, false, true, false),
       {"full beta width"},
       {QStringLiteral("ａｌｐｈａ")},
       3,
       kOldLink},
      {"hyperlinks, case ignored in the address", opts(true, true, false, true), {"link beta"}, {}, 0, kNewLink},
  };
  for (const char* fixture : {"replace.docx", "replace.doc"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(fixture) + ": " + c.name);
      const QString path = Copy(Fixture(fixture), QStringLiteral("case.") + QFileInfo(fixture).suffix());
      const QByteArray magic = ReadBytes(path).left(4);
      const auto result = Run(c.options, {path});
      EXPECT_FALSE(result.loggedFailure) << LogLines().join('\n').toStdString();
      EXPECT_EQ(ReadBytes(path).left(4), magic) << "saved in the format it came in";
      const Contents after = Read(path, "beta");
      for (const QString& s : c.inMain)
        EXPECT_TRUE(after.main.contains(s)) << s.toStdString() << " in " << after.main.toStdString();
      for (const QString& s : c.notInMain) EXPECT_FALSE(after.main.contains(s)) << s.toStdString();
      EXPECT_EQ(after.header.trimmed(), QStringLiteral("header alpha")) << "headers are not main text";
      EXPECT_EQ(after.shapeHits, c.betaInShapes);
      EXPECT_EQ(after.addresses.value(0), c.address);
    }
  }
}

TEST_F(ReplaceOfficeTest, MainTextHitsCountOnlyTheBodyAndItsTables) {
  struct Case {
    const char* file;
    QString find;
    bool matchCase, matchByte;
    int hits;
  };
  const char* kDocx = "replace.docx";
  const std::vector<Case> cases = {
      {kDocx, "alpha", false, true, 6},   // body, table cell, link text; not header or boxes
      {kDocx, "alpha", false, false, 7},  // and the full-width one
      {kDocx, QStringLiteral("ＡＬＰＨＡ"), true, false, 1},
      {kDocx, "alpha", true, true, 4},
      {kDocx, "header", false, true, 0},
      {kDocx, "box", false, true, 0},
      {kDocx, "grp", false, true, 0},
      {kDocx, "cell", false, true, 2},
      {kDocx, "A", false, true, 20},  // every "a" of the body and its table, either case
      {"footnotes", "Fin", false, true, 0},
      {"footnotes", "tachyon", false, true, 0},
      {"footnotes", "Ouch", false, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " / " + c.find.toStdString());
    const QString from = QString::fromLatin1(c.file) == QLatin1String("footnotes")
                             ? testing_office::CorpusFile("docx/mammoth-footnotes.docx")
                             : Fixture(c.file);
    automation::OpenArgs args;
    args.fileName = Copy(from, "count.docx");
    args.readOnly = true;  // changed in memory only
    auto doc = SharedOffice().Documents().Open(args);
    EXPECT_EQ(doc->ReplaceAllInMainText(FindReplace{c.find, "#", c.matchCase, c.matchByte}), c.hits);
    doc->Close(false);
  }
}

// Word's special characters: "^^p" is the caret and "p" themselves.
TEST_F(ReplaceOfficeTest, FindTextIsLiteralAndReplacementIsNotSearchedAgain) {
  struct Step {
    QString find, with;
  };
  // Applied one after another to one copy.
  const std::vector<Step> steps = {{"a?c", "Q1"}, {"a*c", "Q2"}, {"^^p", "Q3"},    {"\\", "Q4"},
                                   {"[a]", "Q5"}, {"(a) ", ""},  {"alpha?", "OK"}, {"t", "tt"}};
  const QString path = Copy(Fixture("replace.docx"), "literal.docx");
  for (const Step& s : steps) {
    ReplaceOptions o = Opts(s.find, s.with);
    o.matchCase = true;
    EXPECT_FALSE(Run(o, {path}).loggedFailure) << s.find.toStdString() << LogLines().join('\n').toStdString();
  }
  const Contents after = Read(path, "box OK");
  EXPECT_TRUE(after.main.contains("wild Q1 Q2 Q3 backQ4slash Q5 end")) << after.main.toStdString();
  EXPECT_TRUE(after.main.contains("ttail alpha")) << "\"t\" to \"tt\" ends: " << after.main.toStdString();
  EXPECT_TRUE(after.main.contains("cell betta")) << after.main.toStdString();
  EXPECT_EQ(after.shapeHits, 1) << "\"alpha?\" matched literally in the text box";
}

// Word's special characters over real paragraphs (tests/fixtures/content/
// make_codes_fixture.py): "^p^p" to "^p" removes blank paragraphs and keeps
// the formatting of the text that stays; codes in the main text and in a
// text box; a code Word refuses leaves the file as it was.
TEST_F(ReplaceOfficeTest, SpecialCharactersOverParagraphsAndTextBoxes) {
  const QString path = Copy(Fixture("codes.docx"), "codes.docx");
  EXPECT_EQ(Read(path, "x").main, QStringLiteral("one\r\rTwo\r\r\rtab\there 42\r\rthree\r"));
  struct Step {
    const char* find;
    const char* with;
  } steps[] = {{"^p^p", "^p"}, {"^#^#", "<^&>"}, {"^t", "^="}, {"e^w<", "E <"}};
  for (const Step& st : steps) {
    ReplaceOptions o = Opts(QString::fromUtf8(st.find), QString::fromUtf8(st.with));
    EXPECT_FALSE(Run(o, {path}).loggedFailure) << st.find << LogLines().join('\n').toStdString();
  }
  const Contents after = Read(path, QStringLiteral("box\u20137"));
  // One pass as Word takes it: of three paragraph ends in a row two become one.
  EXPECT_EQ(after.main, QStringLiteral("one\rTwo\r\rtab\u2013herE <42>\rthree\r")) << after.main.toStdString();
  EXPECT_EQ(after.shapeHits, 1) << "the text box's tab became an en dash";

  // The paragraph that stayed keeps its centring and bold.
  automation::OpenArgs args;
  args.fileName = path;
  args.readOnly = true;
  auto doc = SharedOffice().Documents().Open(args);
  const QString html = tmp_.File("codes.htm");
  doc->SaveAs(html, 8);
  doc->Close(false);
  const QString page = QString::fromUtf8(ReadBytes(html));
  const qsizetype two = page.indexOf(QStringLiteral("Two"));
  ASSERT_GT(two, 0) << page.toStdString();
  const QString before = page.left(two);
  const QString paragraph = before.mid(before.lastIndexOf(QStringLiteral("<p")));
  EXPECT_TRUE(paragraph.contains(QStringLiteral("center"))) << paragraph.toStdString();
  EXPECT_TRUE(paragraph.contains(QStringLiteral("<b>"))) << paragraph.toStdString();

  const QByteArray saved = ReadBytes(path);
  ReplaceOptions bad = Opts(QStringLiteral("one^x"), QStringLiteral("1"));
  EXPECT_TRUE(Run(bad, {path}).loggedFailure);
  EXPECT_TRUE(LogLines().join('\n').contains(QStringLiteral("^x 不是有效的特殊字符"))) << LogLines().join('\n').toStdString();
  EXPECT_EQ(ReadBytes(path), saved);
}

TEST_F(ReplaceOfficeTest, FormatsAndEncodingsSurviveTheSave) {
  using testing_office::Encode;
  struct Case {
    const char* name;
    QString file;
    QByteArray before;
    QByteArray expected;  // empty: only the kind of file is checked
    QByteArray magic;
  };
  const QString text = QStringLiteral("第一行 甲乙 alpha\n第二行 甲乙\n");
  const QString done = QStringLiteral("第一行 丙丁 alpha\n第二行 丙丁\n");
  auto crlf = [](QString s) { return s.replace("\n", "\r\n"); };
  const std::vector<Case> cases = {
      {"GBK text, CRLF", "gbk.txt", Encode(crlf(text), "GBK"), Encode(crlf(done), "GBK"), {}},
      {"UTF-8 text without BOM, LF", "utf8.txt", text.toUtf8(), done.toUtf8(), {}},
      {"web page",
       "page.htm",
       QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body><p>甲乙 "
                      "<a href=\"http://x.org/甲乙#甲乙\">甲乙</a></p></body></html>")
           .toUtf8(),
       {},
       "<!DOCTYPE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = tmp_.File(c.file);
    testing_office::WriteBytes(path, c.before);
    ReplaceOptions o = Opts(QStringLiteral("甲乙"), QStringLiteral("丙丁"));
    o.hyperLink = true;
    EXPECT_FALSE(Run(o, {path}).loggedFailure) << LogLines().join('\n').toStdString();
    const QByteArray after = ReadBytes(path);
    if (!c.expected.isEmpty()) {
      EXPECT_EQ(after, c.expected);
    }
    if (!c.magic.isEmpty()) {
      EXPECT_TRUE(after.toUpper().startsWith(c.magic.toUpper())) << after.left(40).toStdString();
      const QString html = QString::fromUtf8(after);
      EXPECT_FALSE(html.contains(QStringLiteral("甲乙"))) << "text and address replaced";
      EXPECT_TRUE(html.contains(QStringLiteral("#%E7%94%B2%E4%B9%99")) || html.contains(QStringLiteral("#甲乙")))
          << "the sub-address is kept: " << html.toStdString();
    }
  }
}

TEST_F(ReplaceOfficeTest, ReplacingAWholeLinkTextKeepsTheLink) {
  struct Case {
    bool matchByte;  // off: the search takes the pattern path
    QString find, with, expected;
  };
  const std::vector<Case> cases = {
      {true, "ab", "XY", "XY tail"},
      {false, "ab", "XY", "XY tail"},
      {true, "a", "aa", "aab taail"},
      {false, "a", "aa", "aab taail"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.find + (c.matchByte ? " plain" : " pattern")).toStdString());
    const QString path = tmp_.File("link.html");
    testing_office::WriteBytes(path,
                               "<!DOCTYPE html><html><body><p><a href=\"http://x.org/\">ab</a> tail</p></body></html>");
    ReplaceOptions o = Opts(c.find, c.with);
    o.matchByte = c.matchByte;
    EXPECT_FALSE(Run(o, {path}).loggedFailure);
    const Contents after = Read(path, "zz");
    EXPECT_TRUE(after.main.startsWith(c.expected)) << after.main.toStdString();
    EXPECT_EQ(after.addresses, QStringList({"http://x.org/"}));
  }
}

TEST_F(ReplaceOfficeTest, HyperlinkAddressesAnywhereInTheBody) {
  const QByteArray link = "<a href=\"http://A.ORG/p#A.org\">site</a>";
  struct Case {
    const char* name;
    QByteArray body;
  };
  const std::vector<Case> cases = {
      {"middle paragraph", "<p>one</p><p>x " + link + " y</p><p>three</p>"},
      {"last paragraph", "<p>one</p><p>two " + link + "</p>"},
      {"table cell", "<p>one</p><table><tr><td>c</td><td>" + link + "</td></tr></table><p>end</p>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = tmp_.File("links.html");
    testing_office::WriteBytes(path, "<!DOCTYPE html><html><body>" + c.body + "</body></html>");
    ReplaceOptions o = Opts("a.org", "b.net");
    o.matchCase = true;  // the address ignores it
    o.hyperLink = true;
    EXPECT_FALSE(Run(o, {path}).loggedFailure);
    EXPECT_EQ(Read(path, "zz").addresses, QStringList({"http://b.net/p"}));
    EXPECT_TRUE(ReadBytes(path).contains("#A.org")) << "the sub-address is left alone";
  }
}

TEST_F(ReplaceOfficeTest, WordTextBoxesFramesAndShapeTextInADoc) {
  // Word-made .doc: text boxes import as frames (one pair linked), and a
  // hexagon keeps its own text ("A shape with text inside").
  const QString path = Copy(testing_office::CorpusFile("doc/wordext-test16.doc"), "boxes.doc");
  const Contents before = Read(path, "text");
  ASSERT_GE(before.shapeHits, 5);
  ReplaceOptions o = Opts("text", "TEXT");
  o.matchCase = true;
  EXPECT_FALSE(Run(o, {path}).loggedFailure) << LogLines().join('\n').toStdString();
  EXPECT_EQ(Read(path, "text").shapeHits, 0);
  EXPECT_EQ(Read(path, "TEXT").shapeHits, before.shapeHits);
  EXPECT_TRUE(ReadBytes(path).startsWith("\xD0\xCF\x11\xE0")) << "still Word 97";
}

TEST_F(ReplaceOfficeTest, ReadOnlyDocumentsSkippedOrUpdated) {
  for (bool skip : {true, false}) {
    SCOPED_TRACE(skip ? "skip" : "update");
    const QString path = Copy(Fixture("replace.docx"), "ro.docx");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup);
    const QByteArray before = ReadBytes(path);
    ReplaceOptions o = Opts("tail", "end");
    o.readOnlySkip = skip;
    EXPECT_FALSE(Run(o, {path}).loggedFailure) << LogLines().join('\n').toStdString();
    EXPECT_EQ(ReadBytes(path) == before, skip);
    EXPECT_EQ(bool(QFile::permissions(path) & QFile::WriteOwner), !skip);
    EXPECT_FALSE(QFile::permissions(path) & QFile::WriteGroup) << "only the owner's write bit is added";
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
  }
}

TEST_F(ReplaceOfficeTest, BadDocumentsAreLoggedUntouchedWhileTheOthersSucceed) {
  const QString good1 = Copy(Fixture("replace.docx"), "good1.docx");
  const QString good2 = Copy(Fixture("replace.doc"), "good2.doc");
  QStringList bad = {
      Copy(testing_office::CorpusFile("doc/poi-password_tika_binaryrc4.doc"), "protected.doc"),
      Copy(testing_office::CorpusFile("docx/tika-testWORD_protected_passtika.docx"), "protected.docx"),
      Copy(testing_office::CorpusFile("bad/tika-testWORD_truncated.docx"), "truncated.docx"),
      Copy(testing_office::CorpusFile("bad/wordext-badfile-01-bad-header.doc"), "badheader.doc"),
  };
  // Random bytes that only claim to be a document.
  const QString fake = tmp_.File("noise.docx");
  QByteArray noise;
  for (int i = 0; i < 4096; ++i) noise.append(char((i * 7919 + 13) % 251));
  testing_office::WriteBytes(fake, noise);
  bad << fake;
  // A document whose real open password is the dummy one must stay protected.
  const QString dummy = tmp_.File("dummy.doc");
  {
    testing_office::MakeDocument(dummy, QStringLiteral("tail secret"));
    automation::OpenArgs args;
    args.fileName = dummy;
    auto doc = SharedOffice().Documents().Open(args);
    doc->SetPassword(content::DummyOpenPassword());
    doc->Save();
    doc->Close(false);
  }
  bad << dummy;
  // A writable document in a folder that is not.
  QDir(tmp_.Path()).mkdir("locked");
  const QString locked = Copy(Fixture("replace.docx"), "locked/in.docx");
  QFile::setPermissions(tmp_.File("locked"), QFile::ReadOwner | QFile::ExeOwner);
  bad << locked;

  std::map<QString, QByteArray> before;
  for (const QString& b : bad) before[b] = ReadBytes(b);
  const QString missing = tmp_.File("missing.docx");
  QStringList entries = {good1};
  entries << bad << missing << QStringLiteral("  ") << good2;

  const auto result = Run(Opts("tail", "end"), entries);
  QFile::setPermissions(tmp_.File("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

  EXPECT_TRUE(result.loggedFailure);
  const QStringList lines = LogLines();
  EXPECT_EQ(lines.size(), bad.size() + 2) << lines.join('\n').toStdString();
  for (const QString& b : bad) {
    EXPECT_EQ(ReadBytes(b), before[b]) << "untouched: " << b.toStdString();
    EXPECT_EQ(lines.filter(QStringLiteral("处理") + b + QStringLiteral("处错：\t")).size(), 1) << b.toStdString();
  }
  for (const QString& line : lines) {
    EXPECT_TRUE(line.contains(QStringLiteral("\t批量内容替换操作\t处理")));
    EXPECT_GT(line.section('\t', 3).trimmed().size(), 5) << "a readable reason: " << line.toStdString();
  }
  for (const QString& g : {good1, good2}) {
    EXPECT_TRUE(Read(g, "end").main.contains("end alpha")) << g.toStdString();
  }
  // The locked folder got no leftovers.
  EXPECT_EQ(QDir(tmp_.File("locked")).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 1);
}

TEST_F(ReplaceOfficeTest, CorpusDocumentsSavedAndReopenableOrLoggedAndIdentical) {
  const QString corpus = QStringLiteral(PELMARON_CORPUS_DIR);
  QStringList entries;
  std::map<QString, QByteArray> before;
  QDirIterator it(corpus, QDir::Files, QDirIterator::Subdirectories);
  int n = 0;
  while (it.hasNext()) {
    const QString from = it.next();
    if (QFileInfo(from).fileName() == QLatin1String("MANIFEST.tsv")) continue;
    const QString to = Copy(from, QStringLiteral("%1_%2").arg(n++).arg(QFileInfo(from).fileName()));
    entries << to;
    before[to] = ReadBytes(to);
  }
  ASSERT_GT(entries.size(), 50);
  ReplaceOptions o = Opts("the", "ThE");
  o.hyperLink = true;
  Run(o, entries);
  const QStringList lines = LogLines();
  for (const QString& e : entries) {
    SCOPED_TRACE(e.toStdString());
    const QStringList mine = lines.filter(QStringLiteral("处理") + e + QStringLiteral("处错："));
    if (!mine.isEmpty()) {
      EXPECT_EQ(ReadBytes(e), before[e]) << "a logged document is left as it was: " << mine.join('\n').toStdString();
      continue;
    }
    automation::OpenArgs args;
    args.fileName = e;
    args.readOnly = true;
    bool reopened = false;
    try {
      SharedOffice().Documents().Open(args)->Close(false);
      reopened = true;
    } catch (const automation::WordError& err) {
      ADD_FAILURE() << "saved but not reopenable: " << err.Description().toStdString();
    }
    EXPECT_TRUE(reopened);
    EXPECT_FALSE(QFileInfo(e).size() == 0) << "never left truncated";
  }
  // No temp files of the layer were left beside the documents.
  EXPECT_EQ(QDir(tmp_.Path()).entryList({".~*"}, QDir::Files | QDir::Hidden).size(), 0);
}

}  // namespace
