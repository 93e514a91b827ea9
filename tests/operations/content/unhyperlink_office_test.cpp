// Removing hyperlinks, numbering, comments and fields end to end: the run
// over real documents in a private office, checked by reloading the saved
// files and looking at what the office reads from them.
#include "operations/content/unhyperlink_run.h"

#include "automation/environment.h"
#include "automation/lo/lo_document.h"
#include "tests/support/office_fixture.h"
#include "tests/support/view_double.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/style/NumberingType.hpp>
#include <com/sun/star/text/XDocumentIndexesSupplier.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextField.hpp>
#include <com/sun/star/text/XTextFieldsSupplier.hpp>
#include <com/sun/star/text/XTextRangeCompare.hpp>
#include <com/sun/star/text/XTextTable.hpp>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <map>

#include <gtest/gtest.h>

namespace {

namespace css = ::com::sun::star;
using automation::Env;
using automation::WordApplication;
using automation::lo::FromOU;
using content::UnHyperlinkOptions;
using css::uno::Reference;
using css::uno::UNO_QUERY;
using testing_office::ReadBytes;
using testing_office::SharedOffice;
using testing_office::TempDir;

using testing_office::BorrowedOffice;

// The macro has to be a string literal, because it is joined to the path at compile time. The name
// is appended as it stands, so "removals.docx" goes in without a leading slash.
QString Fixture(const QString& name) { return QStringLiteral(PELMARON_SOURCE_DIR "/tests/fixtures/content/") + name; }

// What the office reads from a saved document.
struct Probe {
  QStringList paragraphs;  // body and table cells, in order
  // Counts portions, not links: a link whose text changes formatting halfway is several portions,
  // so the tests compare this with a lower bound or with zero.
  int linkPortions = 0;    // portions with a URL
  int linkStyled = 0;      // portions in the link character style
  bool boldKept = false;   // "bold link" still bold
  // A number typed into the text does not count here; after the lists are converted, "1.\talpha"
  // is an ordinary paragraph and this falls to zero.
  int listParagraphs = 0;  // paragraphs still numbered by a list
  // In hundredths of a millimetre. It stays at -1 when no paragraph contains "alpha", which fails
  // the margin check instead of passing as an unindented paragraph.
  double alphaLeft = -1;   // the paragraph of "alpha": left margin
  QString bulletFont;      // font of the first character of the "dot" paragraph
  int comments = 0;
  // Comments are text fields too in the office's model; Read counts them apart, so they are not in
  // this number.
  int bodyFields = 0;  // text fields of the main text
  int headerFields = 0;
  int indexes = 0;
  QString paraStyleOfToc;  // paragraph style of the "Chapter one\t1" paragraph
};

// Tells body from header by provoking an error: the comparison throws when the range does not
// belong to the given text. Its result, which start comes first, is of no interest and is dropped.
bool InBody(const Reference<css::text::XText>& body, const Reference<css::text::XTextRange>& r) {
  Reference<css::text::XTextRangeCompare> cmp(body, UNO_QUERY);
  try {
    cmp->compareRegionStarts(body->getStart(), r);
    return true;
  } catch (const css::uno::Exception&) {
    return false;
  }
}

// Walks one text and adds to p. A text enumerates as paragraphs and tables, and each table cell is
// a text of its own, so the function calls itself per cell and reaches tables nested in cells as
// well. The counters are only ever raised, so p must start fresh for each document.
void ProbeText(const Reference<css::text::XText>& text, Probe& p) {
  Reference<css::container::XEnumerationAccess> access(text, UNO_QUERY);
  Reference<css::container::XEnumeration> e = access->createEnumeration();
  while (e->hasMoreElements()) {
    Reference<css::uno::XInterface> el(e->nextElement(), UNO_QUERY);
    if (Reference<css::text::XTextTable> table(el, UNO_QUERY); table.is()) {
      for (const auto& name : table->getCellNames()) ProbeText(Reference<css::text::XText>(table->getCellByName(name), UNO_QUERY), p);
      continue;
    }
    Reference<css::text::XTextRange> para(el, UNO_QUERY);
    Reference<css::beans::XPropertySet> props(el, UNO_QUERY);
    // Anything that offers no text range or no properties cannot be read as a paragraph and is
    // passed over without being counted.
    if (!para.is() || !props.is()) continue;
    const QString s = FromOU(para->getString());
    p.paragraphs << s;
    ::rtl::OUString listId, style, paraStyle;
    props->getPropertyValue("ListId") >>= listId;
    props->getPropertyValue("NumberingStyleName") >>= style;
    props->getPropertyValue("ParaStyleName") >>= paraStyle;
    // Either sign is enough to look closer: a paragraph can belong to a list directly or get its
    // numbering through a style. Neither proves a visible number, which the level's type decides
    // below.
    if (!listId.isEmpty() || !style.isEmpty()) {
      // Numbered when its level shows something (an outline heading may
      // sit in a list that shows nothing).
      Reference<css::container::XIndexAccess> rules;
      // NUMBER_NONE is the starting value, so a paragraph whose rules or level cannot be resolved
      // is not counted as numbered.
      sal_Int16 level = 0, type = css::style::NumberingType::NUMBER_NONE;
      props->getPropertyValue("NumberingRules") >>= rules;
      props->getPropertyValue("NumberingLevel") >>= level;
      css::uno::Sequence<css::beans::PropertyValue> lv;
      // The range test comes before getByIndex, which throws for an index outside the rules. When
      // it fails, lv stays empty and the loop below finds no type.
      if (rules.is() && level >= 0 && level < rules->getCount()) rules->getByIndex(level) >>= lv;
      for (const auto& v : lv)
        if (v.Name == "NumberingType") v.Value >>= type;
      if (type != css::style::NumberingType::NUMBER_NONE) ++p.listParagraphs;
    }
    // Looks for the word anywhere in the paragraph, because converting the list turns "alpha" into
    // "1.\talpha" and both forms must be found.
    if (s.contains(QStringLiteral("alpha"))) {
      sal_Int32 left = 0;
      props->getPropertyValue("ParaLeftMargin") >>= left;
      p.alphaLeft = left;
    }
    // The tab sets the entry in the table of contents apart from the heading "Chapter one" itself,
    // which has no page number after it.
    if (s.startsWith(QStringLiteral("Chapter one\t"))) p.paraStyleOfToc = FromOU(paraStyle);
    Reference<css::container::XEnumeration> portions =
        Reference<css::container::XEnumerationAccess>(el, UNO_QUERY)->createEnumeration();
    bool first = true;
    while (portions->hasMoreElements()) {
      Reference<css::beans::XPropertySet> portion(portions->nextElement(), UNO_QUERY);
      Reference<css::text::XTextRange> range(portion, UNO_QUERY);
      ::rtl::OUString url, charStyle, font;
      float weight = 0;
      // An extraction that does not fit leaves its target unchanged, so a portion without a value
      // keeps the empty string or the zero set above and counts as unlinked and not bold.
      portion->getPropertyValue("HyperLinkURL") >>= url;
      portion->getPropertyValue("CharStyleName") >>= charStyle;
      portion->getPropertyValue("CharWeight") >>= weight;
      portion->getPropertyValue("CharFontName") >>= font;
      if (!url.isEmpty()) ++p.linkPortions;
      if (charStyle == "Internet link" || charStyle == "Visited Internet Link") ++p.linkStyled;
      // Normal weight is 100 and bold 150 on the office's scale. The whole phrase must lie within
      // one portion; the flag is never cleared again by a later one.
      if (FromOU(range->getString()).contains(QStringLiteral("bold link")) && weight > 100) p.boldKept = true;
      // Formatting is uniform within a portion, so the font of the first portion is that of the
      // first character, which is the bullet once the list has become text.
      if (first && s.contains(QStringLiteral("dot"))) p.bulletFont = FromOU(font);
      first = false;
    }
  }
}

// Loads the file afresh, so the result shows what was written to disk and not what a run held in
// memory. The cast needs a document of the LibreOffice backend, since the probe works on its
// component directly.
Probe Read(const QString& path) {
  automation::OpenArgs args;
  args.fileName = path;
  args.readOnly = true;
  auto doc = SharedOffice().Documents().Open(args);
  auto* lo = dynamic_cast<automation::lo::LoDocument*>(doc.get());
  Probe p;
  Reference<css::lang::XComponent> comp = lo->Component();
  Reference<css::text::XText> body = automation::lo::BodyText(comp);
  ProbeText(body, p);
  Reference<css::text::XTextFieldsSupplier> fs(comp, UNO_QUERY);
  // This enumeration covers the whole document, headers included, which is why each field's anchor
  // must be tested against the body afterwards.
  Reference<css::container::XEnumeration> e = fs->getTextFields()->createEnumeration();
  while (e->hasMoreElements()) {
    Reference<css::lang::XServiceInfo> info(e->nextElement(), UNO_QUERY);
    if (info->supportsService("com.sun.star.text.textfield.Annotation")) {
      ++p.comments;
      continue;
    }
    Reference<css::text::XTextContent> c(info, UNO_QUERY);
    if (!c.is()) continue;
    (InBody(body, c->getAnchor()) ? p.bodyFields : p.headerFields)++;
  }
  p.indexes = Reference<css::text::XDocumentIndexesSupplier>(comp, UNO_QUERY)->getDocumentIndexes()->getCount();
  // Closed last: body, the fields and the indexes all point into the open document, while p holds
  // plain copies that outlive it.
  doc->Close(false);
  return p;
}

// Points the global environment at the shared office and at a log in the test's own temporary
// folder, then puts the old environment back. A test sees only its own log lines.
class UnHyperlinkOfficeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = Env();
    Env().IsWPS = false;
    Env().IsRecordError = true;
    Env().LogFile = tmp_.File("Pelmaron.log");
    // A run gets a wrapper around the same office that Read uses, instead of an office of its own.
    Env().CreateWord = [] { return std::make_unique<BorrowedOffice>(SharedOffice()); };
  }
  void TearDown() override { Env() = saved_; }

  // The old target is removed first because QFile::copy refuses to overwrite, and the case loop
  // reuses one name per extension. The path comes back even when the copy failed; the failure is
  // only recorded.
  QString Copy(const QString& from, const QString& name) {
    const QString to = tmp_.File(name);
    QFile::remove(to);
    EXPECT_TRUE(QFile::copy(from, to)) << from.toStdString();
    // The copy inherits the permissions of its source, so a fixture checked out read-only would
    // otherwise give a document that cannot be saved.
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    return to;
  }

  automation::RunResult Run(const UnHyperlinkOptions& o, const QStringList& entries) {
    testsupport::ViewDouble view;
    view.defaultAnswer = automation::MsgResult::Cancel;  // never open the log
    return content::RunUnHyperlink(o, entries, view);
  }

  // A log that does not exist reads as an empty list, the same as one without entries, so callers
  // can take "empty" as "nothing was logged".
  QStringList LogLines() const {
    QFile f(Env().LogFile);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromLocal8Bit(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  }

  automation::Environment saved_;
  TempDir tmp_;
};

// Flag order is links, lists, comments, fields; Opts(false, false, true, false) removes comments
// only.
UnHyperlinkOptions Opts(bool links, bool lists, bool comments, bool fields) {
  UnHyperlinkOptions o;
  o.unHyperlink = links;
  o.autoLists = lists;
  o.deleteComments = comments;
  o.delYu = fields;
  return o;
}

// Gives the later zeros their meaning: a count of 0 after a run proves a removal only if the
// fixture held such items to begin with, in each of the three formats.
TEST_F(UnHyperlinkOfficeTest, FixturesBeforeTheRun) {
  for (const char* ext : {"docx", "doc", "rtf"}) {
    SCOPED_TRACE(ext);
    const Probe p = Read(Fixture(QStringLiteral("removals.") + ext));
    EXPECT_GE(p.linkPortions, 3);
    EXPECT_GE(p.listParagraphs, 4);
    EXPECT_EQ(p.comments, 2);
    EXPECT_GE(p.bodyFields, 2);
    EXPECT_EQ(p.headerFields, 1);
    EXPECT_EQ(p.indexes, 1);
  }
}

// Five option sets over three formats make fifteen runs, each on a fresh copy, so no case starts
// from what an earlier one removed.
TEST_F(UnHyperlinkOfficeTest, EachBoxAndAllFourOverDocxDocRtf) {
  struct Case {
    const char* name;
    UnHyperlinkOptions options;
  };
  const std::vector<Case> cases = {{"links", Opts(true, false, false, false)},
                                   {"lists", Opts(false, true, false, false)},
                                   {"comments", Opts(false, false, true, false)},
                                   {"fields", Opts(false, false, false, true)},
                                   {"all four", Opts(true, true, true, true)}};
  for (const char* ext : {"docx", "doc", "rtf"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(ext) + ": " + c.name);
      const QString path = Copy(Fixture(QStringLiteral("removals.") + ext), QStringLiteral("case.") + ext);
      // Five bytes are enough to tell the formats apart: "{\rtf" is exactly five long, and a docx
      // starts with the zip mark "PK". A file saved in another format under the old name would
      // show here.
      const QByteArray magic = ReadBytes(path).left(5);
      // The counts of list paragraphs and styled portions may differ between formats, so the cases
      // that must leave them alone compare with this reading instead of a fixed number.
      const Probe before = Read(path);
      const auto result = Run(c.options, {path});
      EXPECT_FALSE(result.loggedFailure) << LogLines().join('\n').toStdString();
      EXPECT_EQ(ReadBytes(path).left(5), magic) << "saved in the format it came in";
      const Probe p = Read(path);
      const QString all = p.paragraphs.join('\n');
      // Text is never lost.
      for (const char* s : {"bold link", "field link", "commented text", "cell note", "cell link", "tail"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(s))) << s << " in " << all.toStdString();
      EXPECT_TRUE(p.boldKept);
      const UnHyperlinkOptions& o = c.options;
      // Word keeps a hyperlink as a field, so unlinking all fields ends the links too, even with
      // the links box unticked.
      if (o.unHyperlink || o.delYu) {
        EXPECT_EQ(p.linkPortions, 0);
      } else {
        EXPECT_GE(p.linkPortions, 3);
      }
      if (o.unHyperlink) {
        EXPECT_EQ(p.linkStyled, 0) << "the link look goes with the link";
      }
      if (o.autoLists) {
        EXPECT_EQ(p.listParagraphs, 0);
        EXPECT_TRUE(p.paragraphs.contains(QStringLiteral("1.\talpha"))) << all.toStdString();
        EXPECT_TRUE(p.paragraphs.contains(QStringLiteral("2.\tbeta")));
        EXPECT_TRUE(p.paragraphs.contains(QStringLiteral("3.\tgamma")));
        // 1270 hundredths of a millimetre is half an inch; the tolerance of 30, or 0.3 mm, leaves
        // room for rounding between units.
        EXPECT_NEAR(p.alphaLeft, 1270, 30) << "the indent stays";
        // Two spellings of the bullet are accepted: the private-use code that symbol fonts use,
        // and the ordinary Unicode bullet.
        EXPECT_TRUE(p.paragraphs.contains(QString(QChar(0xF0B7)) + QStringLiteral("\tdot")) ||
                    p.paragraphs.contains(QStringLiteral("•\tdot")))
            << all.toStdString();
      } else {
        EXPECT_EQ(p.listParagraphs, before.listParagraphs);
      }
      EXPECT_EQ(p.comments, o.deleteComments ? 0 : 2);
      if (o.delYu) {
        EXPECT_EQ(p.bodyFields, 0);
        // The table of contents is a field in Word as well. Unlinking it removes the live index,
        // while its entries remain as plain paragraphs, which the next check looks for.
        EXPECT_EQ(p.indexes, 0);
        EXPECT_TRUE(p.paragraphs.contains(QStringLiteral("Chapter one\t1"))) << all.toStdString();
        EXPECT_TRUE(all.contains(QStringLiteral(" page 1"))) << all.toStdString();
        // With the links box ticked as well the look is gone, as checked above, so only the fields
        // box on its own can be held to the earlier count.
        if (!o.unHyperlink) {
          EXPECT_EQ(p.linkStyled, before.linkStyled) << "an unlinked hyperlink keeps its look";
        }
      } else {
        EXPECT_GE(p.bodyFields, 2);
        EXPECT_EQ(p.indexes, 1);
      }
      EXPECT_EQ(p.headerFields, 1) << "header fields stay live";
    }
  }
}

// A read-only and a corrupt document are logged and stay as they were; the
// documents around them are done; a blank entry is silent.
TEST_F(UnHyperlinkOfficeTest, BadEntriesAreLoggedAndKeepTheirBytes) {
  // Good documents stand first and last in the list, so the second one shows that the run went on
  // after the failures between them.
  const QString good1 = Copy(Fixture(QStringLiteral("removals.docx")), QStringLiteral("good1.docx"));
  const QString ro = Copy(Fixture(QStringLiteral("removals.doc")), QStringLiteral("ro.doc"));
  ::chmod(QFile::encodeName(ro).constData(), 0444);
  const QString corrupt = tmp_.File(QStringLiteral("corrupt.docx"));
  testing_office::WriteBytes(corrupt, QByteArray("PK\x03\x04 not really a zip", 24));
  // The text file is neither logged nor changed: the log has room for two lines only, and both
  // belong to other entries.
  const QString text = tmp_.File(QStringLiteral("plain.txt"));
  testing_office::WriteBytes(text, QByteArray("just text\r\n"));
  const QString good2 = Copy(Fixture(QStringLiteral("removals.rtf")), QStringLiteral("good2.rtf"));
  const QByteArray roBefore = ReadBytes(ro), corruptBefore = ReadBytes(corrupt), textBefore = ReadBytes(text);

  const auto result = Run(Opts(false, false, true, false), {good1, ro, QStringLiteral("  "), corrupt, text, good2});
  const QStringList log = LogLines();
  // Must stop the test on a mismatch, since the next lines index the log. The lines are expected
  // in the order of the entries.
  ASSERT_EQ(log.size(), 2) << log.join('\n').toStdString();
  EXPECT_TRUE(log[0].contains(ro));
  EXPECT_TRUE(log[1].contains(corrupt));
  for (const QString& line : log) EXPECT_TRUE(line.contains(QStringLiteral("\t\t处理"))) << "empty name when only comments";
  EXPECT_EQ(ReadBytes(ro), roBefore);
  EXPECT_EQ(ReadBytes(corrupt), corruptBefore);
  EXPECT_EQ(ReadBytes(text), textBefore);
  EXPECT_EQ(Read(good1).comments, 0);
  EXPECT_EQ(Read(good2).comments, 0);
  ::chmod(QFile::encodeName(ro).constData(), 0644);
  EXPECT_TRUE(result.loggedFailure);
}

// All four over the sample documents: each is saved and reopens, or is
// logged and left byte-identical.
TEST_F(UnHyperlinkOfficeTest, CorpusDocumentsSavedAndReopenableOrLoggedAndIdentical) {
  const QString corpus = QStringLiteral(PELMARON_CORPUS_DIR);
  QStringList entries;
  std::map<QString, QByteArray> before;
  QDirIterator it(corpus, QDir::Files, QDirIterator::Subdirectories);
  int n = 0;
  while (it.hasNext()) {
    const QString from = it.next();
    if (QFileInfo(from).fileName() == QLatin1String("MANIFEST.tsv")) continue;
    // The running number keeps copies apart when two subfolders hold files of the same name: they
    // become "0_a.doc" and "1_a.doc".
    const QString to = Copy(from, QStringLiteral("%1_%2").arg(n++).arg(QFileInfo(from).fileName()));
    entries << to;
    before[to] = ReadBytes(to);
  }
  // The checks below sit in a loop over the entries and would all pass on an empty or mostly empty
  // folder.
  ASSERT_GT(entries.size(), 50);
  // The result is ignored because failures are allowed here; the log decides for each document
  // which of the two outcomes it must show.
  Run(Opts(true, true, true, true), entries);
  const QStringList lines = LogLines();
  for (const QString& e : entries) {
    SCOPED_TRACE(e.toStdString());
    // The path is matched together with the words on both sides of it, so one path that is the
    // beginning of another cannot pick up the other's line.
    const QStringList mine = lines.filter(QStringLiteral("处理") + e + QStringLiteral("处错："));
    if (!mine.isEmpty()) {
      EXPECT_EQ(ReadBytes(e), before[e]) << "a logged document is left as it was: " << mine.join('\n').toStdString();
      continue;
    }
    automation::OpenArgs args;
    args.fileName = e;
    args.readOnly = true;
    // Caught here so that one unreadable document is reported and the remaining ones are still
    // checked.
    try {
      SharedOffice().Documents().Open(args)->Close(false);
    } catch (const automation::WordError& err) {
      ADD_FAILURE() << "saved but not reopenable: " << err.Description().toStdString();
    }
    EXPECT_GT(QFileInfo(e).size(), 0) << "never left truncated";
  }
}

}  // namespace
