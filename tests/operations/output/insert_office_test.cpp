// Inserting a file at a selection, through a real office: the paragraphs of
// the result read back whole and in place, for .docx, .doc and .txt files
// and every place the insert run moves to; then the run on real documents.
#include "operations/output/insert_run.h"

#include "automation/environment.h"
#include "automation/lo/lo_document.h"
#include "tests/support/office_fixture.h"
#include "tests/support/view_double.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/style/BreakType.hpp>
#include <com/sun/star/text/XTextRange.hpp>

#include <gtest/gtest.h>

namespace output {
namespace {

using testing_office::SharedOffice;
using testing_office::TempDir;
namespace css = ::com::sun::star;

// The top-level paragraphs of a document's main text; "|" marks a page
// break before a paragraph, "[table]" a table.
QStringList Paragraphs(automation::WordDocument& doc) {
  // The cast is unchecked, so doc must come from the LibreOffice automation, as the documents
  // opened through SharedOffice() here do.
  auto& lo = static_cast<automation::lo::LoDocument&>(doc);
  QStringList out;
  css::uno::Reference<css::container::XEnumerationAccess> access(automation::lo::BodyText(lo.Component()),
                                                                 css::uno::UNO_QUERY_THROW);
  auto e = access->createEnumeration();
  // The enumeration yields top-level content in document order, tables as well as paragraphs. An
  // element without the Paragraph service becomes "[table]" and is skipped before its break and
  // text are read.
  while (e->hasMoreElements()) {
    css::uno::Reference<css::uno::XInterface> x;
    e->nextElement() >>= x;
    css::uno::Reference<css::lang::XServiceInfo> info(x, css::uno::UNO_QUERY);
    if (!info->supportsService("com.sun.star.text.Paragraph")) {
      out << QStringLiteral("[table]");
      continue;
    }
    css::uno::Reference<css::beans::XPropertySet> props(x, css::uno::UNO_QUERY);
    // Extracting from an Any leaves the target alone when the types differ, so NONE stands when
    // the property holds no BreakType.
    css::style::BreakType br = css::style::BreakType_NONE;
    props->getPropertyValue("BreakType") >>= br;
    css::uno::Reference<css::text::XTextRange> range(x, css::uno::UNO_QUERY);
    // Only PAGE_BEFORE gets the mark; a break of another kind leaves the text bare. A paragraph
    // "B" that starts a new page reads "|B", so an unwanted break fails a comparison with plain
    // "B".
    out << (br == css::style::BreakType_PAGE_BEFORE ? QStringLiteral("|") : QString()) +
               automation::lo::FromOU(range->getString());
  }
  return out;
}

// Reads a saved file back from disk. It opens read-only and closes without saving, so looking at a
// result cannot alter it.
QStringList ParagraphsOf(const QString& path) {
  automation::OpenArgs args;
  args.fileName = path;
  args.readOnly = true;
  auto doc = SharedOffice().Documents().Open(args);
  QStringList out = Paragraphs(*doc);
  doc->Close(false);
  return out;
}

// Points the global environment at a real office for the length of one test. Tests that call
// RunInsert rely on CreateWord, while the others drive documents from SharedOffice() directly.
class InsertOffice : public ::testing::Test {
 protected:
  void SetUp() override {
    // The copy must be taken before the assignments below, because TearDown puts it back and the
    // next test would otherwise inherit this log path and factory.
    saved_ = automation::Env();
    automation::Env().IsWPS = false;
    automation::Env().IsRecordError = true;
    automation::Env().LogFile = tmp_.File(QStringLiteral("Pelmaron.log"));
    automation::Env().CreateWord = [] { return automation::lo::CreateLibreOfficeApplication(); };
  }
  void TearDown() override { automation::Env() = saved_; }

  // A file to insert with two paragraphs, in the format of ext.
  QString Insertion(const QString& ext) {
    // The name depends on ext alone, so a second call with the same ext writes to the same path.
    // The text form is UTF-8 with CRLF between the lines and none after INS-2.
    const QString path = tmp_.File(QStringLiteral("ins.") + ext);
    if (ext == QLatin1String("txt"))
      testing_office::WriteText(path, QStringLiteral("INS-1\nINS-2"), "UTF-8", "\r\n");
    else
      testing_office::MakeDocument(path, QStringLiteral("INS-1\nINS-2"));
    return path;
  }

  automation::Environment saved_;
  TempDir tmp_;
};

// One place to insert: name labels a failure, move puts the selection there, and expected is the
// full paragraph list afterwards.
struct PlaceCase {
  const char* name;
  std::function<void(automation::WordSelection&)> move;
  QStringList expected;
};

TEST_F(InsertOffice, FileLandsWholeAtEveryPlace) {
  using automation::wdLine;
  using automation::wdStory;
  // Each expectation is the target's own paragraphs with INS-1 and INS-2 between two parts, so
  // with({"A"}, {"B"}) gives A, INS-1, INS-2, B.
  const QStringList ins{QStringLiteral("INS-1"), QStringLiteral("INS-2")};
  auto with = [&](QStringList before, QStringList after) { return before + ins + after; };
  const std::vector<PlaceCase> cases = {
      {"start", [](auto& s) { s.HomeKey(wdStory); }, with({}, {"A", "B", "C", "D"})},
      {"end", [](auto& s) { s.EndKey(wdStory); }, with({"A", "B", "C", "D"}, {})},
      {"after 0 lines",
       [](auto& s) {
         s.HomeKey(wdStory);
         // Moving by 0 stays on the first line and EndKey goes to its end, so a count of 0 inserts
         // after A and not before it.
         s.MoveDown(wdLine, 0);
         s.EndKey(wdLine);
       },
       with({"A"}, {"B", "C", "D"})},
      {"after 2 lines",
       [](auto& s) {
         s.HomeKey(wdStory);
         // Two lines down from A is C, so a count of n lands after paragraph n + 1 when every
         // paragraph fills one line.
         s.MoveDown(wdLine, 2);
         s.EndKey(wdLine);
       },
       with({"A", "B", "C"}, {"D"})},
      {"after 50 lines",
       [](auto& s) {
         s.HomeKey(wdStory);
         // The target has four lines, so 50 overshoots; the move is expected to stop on the last
         // line and the insertion to follow D.
         s.MoveDown(wdLine, 50);
         s.EndKey(wdLine);
       },
       with({"A", "B", "C", "D"}, {})},
      {"before 0 lines",
       [](auto& s) {
         s.EndKey(wdStory);
         // Moving up by 0 from the end stays on D, and the file lands after it, the same result as
         // "end".
         s.MoveUp(wdLine, 0);
         s.EndKey(wdLine);
       },
       with({"A", "B", "C", "D"}, {})},
      {"before 1 line",
       [](auto& s) {
         s.EndKey(wdStory);
         // One line up from D is C, and EndKey then puts the insertion between C and D.
         s.MoveUp(wdLine, 1);
         s.EndKey(wdLine);
       },
       with({"A", "B", "C"}, {"D"})},
  };
  // Three inserted formats, two target formats and seven places make 42 insertions.
  for (const char* ext : {"docx", "doc", "txt"}) {
    const QString insertion = Insertion(QString::fromLatin1(ext));
    for (const char* target : {"docx", "doc"}) {
      const QString path = tmp_.File(QStringLiteral("target.") + QString::fromLatin1(target));
      testing_office::MakeDocument(path, QStringLiteral("A\nB\nC\nD"));
      // Every place opens the target afresh and closes it unsaved, so the file on disk stays A to
      // D and no case sees an earlier insertion.
      for (const PlaceCase& c : cases) {
        automation::OpenArgs args;
        args.fileName = path;
        args.readOnly = true;
        auto doc = SharedOffice().Documents().Open(args);
        auto sel = doc->Selection();
        c.move(*sel);
        sel->InsertFile(insertion);
        // The whole list is compared, so a stray empty paragraph, a joined line or an added page
        // break fails as surely as a wrong place.
        EXPECT_EQ(Paragraphs(*doc), c.expected) << c.name << ": ." << ext << " into ." << target;
        doc->Close(false);
      }
    }
  }
}

TEST_F(InsertOffice, RunInsertsIntoDocxAndGbkText) {
  const QString insertion = Insertion(QStringLiteral("docx"));
  const QString docx = tmp_.File(QStringLiteral("t.docx"));
  testing_office::MakeDocument(docx, QStringLiteral("A\nB\nC\nD"));
  const QString txt = tmp_.File(QStringLiteral("t.txt"));
  testing_office::WriteText(txt, QStringLiteral("甲\n乙\n丙\n丁"), "GBK", "\r\n");
  InsertOptions o;
  o.insertDoc = insertion;
  o.at = InsertAt::AfterLines;
  // The count is passed as text, as RunInsert parses it. Two lines down from the first gives the
  // third, so both targets receive the file after their third line.
  o.afterCount = QStringLiteral("2");
  testsupport::ViewDouble view;
  const automation::RunResult result = RunInsert(o, {docx, txt}, view);
  EXPECT_FALSE(result.loggedFailure) << testing_office::ReadBytes(automation::Env().LogFile).constData();
  // Exactly one message means the run finished without also offering the log.
  EXPECT_EQ(view.MessageTexts(), QStringList{QStringLiteral("批量处理完成！")});
  EXPECT_EQ(ParagraphsOf(docx), (QStringList{"A", "B", "C", "INS-1", "INS-2", "D"}));
  // The text file keeps its encoding and line ends (the office's text
  // export ends the last line too).
  QByteArray bytes = testing_office::ReadBytes(txt);
  // At most one final line end is dropped, so an extra empty line at the end would still fail the
  // comparison.
  if (bytes.endsWith("\r\n")) bytes.chop(2);
  EXPECT_EQ(bytes,
            testing_office::Encode(QStringLiteral("甲\n乙\n丙\nINS-1\nINS-2\n丁"), "GBK").replace("\n", "\r\n"));
}

TEST_F(InsertOffice, UnreadableDocumentToInsertIsRefusedBeforeAnyChange) {
  const QString target = tmp_.File(QStringLiteral("t.docx"));
  testing_office::MakeDocument(target, QStringLiteral("A"));
  const QByteArray before = testing_office::ReadBytes(target);
  const QString broken = tmp_.File(QStringLiteral("broken.docx"));
  testing_office::WriteBytes(broken, QByteArray("PK\x03\x04 not a document at all", 30));
  // One file exists but is no document and the other does not exist; both must give the same
  // message. A new view for each keeps the message count at one.
  for (const QString& bad : {broken, tmp_.File(QStringLiteral("missing.docx"))}) {
    InsertOptions o;
    o.insertDoc = bad;
    testsupport::ViewDouble view;
    RunInsert(o, {target}, view);
    ASSERT_EQ(view.Messages().size(), 1u);
    EXPECT_EQ(view.Messages()[0].text, QStringLiteral("无法打开要插入的文档：") + bad);
    EXPECT_EQ(view.Messages()[0].icon, automation::MsgIcon::Critical);
    // Equal bytes show the target was not even saved again with the same content.
    EXPECT_EQ(testing_office::ReadBytes(target), before);
  }
}

TEST_F(InsertOffice, LinesAreLaidOutLinesSoAWrappedParagraphIsSplitWhole) {
  QStringList words;
  // The forty words come to 269 characters with their spaces, meant to fill more than two lines,
  // so that the end of the second line falls inside the paragraph.
  for (int i = 0; i < 40; ++i) words << QStringLiteral("word%1").arg(i);
  const QString longPara = words.join(u' ');
  const QString path = tmp_.File(QStringLiteral("wrapped.docx"));
  testing_office::MakeDocument(path, longPara + QStringLiteral("\nZ"));
  const QString insertion = Insertion(QStringLiteral("docx"));
  automation::OpenArgs args;
  args.fileName = path;
  args.readOnly = true;
  auto doc = SharedOffice().Documents().Open(args);
  auto sel = doc->Selection();
  sel->HomeKey(automation::wdStory);
  // One line down stays within the long paragraph. If the move counted paragraphs, it would reach
  // Z and nothing would be split.
  sel->MoveDown(automation::wdLine, 1);
  sel->EndKey(automation::wdLine);
  sel->InsertFile(insertion);
  const QStringList paras = Paragraphs(*doc);
  doc->Close(false);
  // The five are the first part, INS-1, INS-2, the rest and Z. This has to stop the test, since
  // the checks below index up to 4.
  ASSERT_EQ(paras.size(), 5) << paras.join(u'|').toStdString();
  EXPECT_EQ(paras.mid(1, 2), (QStringList{"INS-1", "INS-2"}));
  EXPECT_EQ(paras[4], QStringLiteral("Z"));
  // The end of the second line: the paragraph's words, split once, none lost.
  QString joined = paras[0] + paras[3];
  // remove() edits the string in place, so a copy of longPara is used. Spaces are left out of the
  // comparison because the one at the split may end up on either side or vanish.
  QString whole = longPara;
  EXPECT_EQ(joined.remove(u' '), whole.remove(u' '));
  // More than five spaces means at least seven words before the split, so the file did not land
  // near the paragraph's start.
  EXPECT_GT(paras[0].count(u' '), 5);
  EXPECT_FALSE(paras[3].isEmpty());
}

TEST_F(InsertOffice, ProtectedFileInsertsNothingAndLeavesTheDocumentAsItWas) {
  // A .doc with an open password: its bytes look like any .doc.
  const QString locked = tmp_.File(QStringLiteral("locked.doc"));
  testing_office::MakeDocument(tmp_.File(QStringLiteral("plain.doc")), QStringLiteral("SECRET"));
  {
    automation::OpenArgs args;
    args.fileName = tmp_.File(QStringLiteral("plain.doc"));
    auto doc = SharedOffice().Documents().Open(args);
    // The password is set on the open document and takes effect in the copy written by SaveAs, so
    // plain.doc itself stays unprotected.
    doc->SetPassword(QStringLiteral("pw"));
    doc->SaveAs(locked, automation::wdFormatDocument);
    doc->Close(false);
  }
  const QString path = tmp_.File(QStringLiteral("t.docx"));
  testing_office::MakeDocument(path, QStringLiteral("Alpha Beta\nGamma"));
  using automation::wdLine;
  using automation::wdStory;
  // The third place is the end of the first paragraph, inside the text, where a half-done
  // insertion could leave a split or an empty paragraph behind.
  const std::vector<std::function<void(automation::WordSelection&)>> places = {
      [](auto& s) { s.HomeKey(wdStory); },
      [](auto& s) { s.EndKey(wdStory); },
      [](auto& s) {
        s.HomeKey(wdStory);
        s.EndKey(wdLine);
      },
  };
  for (const auto& place : places) {
    automation::OpenArgs args;
    args.fileName = path;
    args.readOnly = true;
    auto doc = SharedOffice().Documents().Open(args);
    auto sel = doc->Selection();
    place(*sel);
    EXPECT_THROW(sel->InsertFile(locked), automation::WordError);
    // The check reads the same open document after the throw, so it sees anything the failed
    // insertion left in memory. Reopening the file would hide that.
    EXPECT_EQ(Paragraphs(*doc), (QStringList{"Alpha Beta", "Gamma"}));
    doc->Close(false);
  }
}

}  // namespace
}  // namespace output
