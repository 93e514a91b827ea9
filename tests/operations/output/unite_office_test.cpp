// Merging through a real office: the target read back paragraph by
// paragraph with its page breaks, the first document's orientation, every
// target format, and a broken source that adds neither content nor break.
#include "operations/output/unite_run.h"

#include "automation/environment.h"
#include "automation/lo/lo_document.h"
#include "tests/support/office_fixture.h"
#include "tests/support/print.h"
#include "tests/support/view_double.h"

#include <QFile>
#include <QProcess>

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/style/BreakType.hpp>
#include <com/sun/star/text/XTextRange.hpp>

#include <gtest/gtest.h>

namespace output {
namespace {

using testing_office::ReadBytes;
using testing_office::SharedOffice;
using testing_office::TempDir;
using testing_office::WriteBytes;
namespace css = ::com::sun::star;

// The main text's paragraphs; "|" before one that starts a new page.
QStringList ParagraphsOf(const QString& path, int* orientation = nullptr) {
  // Reads the file back through the office itself and turns each body element into one string, so
  // a test can compare the whole text with a single list. Opening read-only keeps the check from
  // changing the file it checks.
  automation::OpenArgs args;
  args.fileName = path;
  args.readOnly = true;
  auto doc = SharedOffice().Documents().Open(args);
  auto& lo = static_cast<automation::lo::LoDocument&>(*doc);
  QStringList out;
  // Throws if the body cannot be enumerated, so a bad target ends the test with an exception and
  // not with an empty list.
  css::uno::Reference<css::container::XEnumerationAccess> access(automation::lo::BodyText(lo.Component()),
                                                                 css::uno::UNO_QUERY_THROW);
  auto e = access->createEnumeration();
  while (e->hasMoreElements()) {
    css::uno::Reference<css::uno::XInterface> x;
    e->nextElement() >>= x;
    css::uno::Reference<css::lang::XServiceInfo> info(x, css::uno::UNO_QUERY);
    // A text enumeration yields tables as well as paragraphs. A table gets a marker in its place,
    // so an unexpected one shows up in the comparison and the paragraph queries below are never
    // tried on it.
    if (!info->supportsService("com.sun.star.text.Paragraph")) {
      out << QStringLiteral("[table]");
      continue;
    }
    css::uno::Reference<css::beans::XPropertySet> props(x, css::uno::UNO_QUERY);
    // Extraction with >>= leaves the variable alone when the value holds another type, so the
    // start value means "no break".
    css::style::BreakType br = css::style::BreakType_NONE;
    props->getPropertyValue("BreakType") >>= br;
    css::uno::Reference<css::text::XTextRange> range(x, css::uno::UNO_QUERY);
    // A paragraph "B1" whose break type is PAGE_BEFORE is returned as "|B1"; with any other break
    // type it is returned as plain "B1".
    out << (br == css::style::BreakType_PAGE_BEFORE ? QStringLiteral("|") : QString()) +
               automation::lo::FromOU(range->getString());
  }
  if (orientation) *orientation = doc->PageSetup()->Orientation();
  doc->Close(false);
  return out;
}

// A zip member's text (the .docx's document part).
QByteArray ZipMember(const QString& zip, const QString& member) {
  // With -p, unzip writes the member to standard output. The wait gives false after 20 seconds or
  // if the program cannot start; the empty result then fails the callers' checks on the XML.
  QProcess unzip;
  unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, member});
  if (!unzip.waitForFinished(20000)) return {};
  return unzip.readAllStandardOutput();
}

// Runs the merge against a real LibreOffice. SetUp points the global environment at it, Make
// builds the sources in the temporary folder, and Merge runs the code under test with view_
// collecting its messages.
class UniteOffice : public ::testing::Test {
 protected:
  void SetUp() override {
    // Env() is one shared object, so all of it is copied here and put back in TearDown; otherwise
    // later tests would inherit this log path and application factory.
    saved_ = automation::Env();
    automation::Env().IsWPS = false;
    automation::Env().IsRecordError = true;
    automation::Env().LogFile = tmp_.File(QStringLiteral("Pelmaron.log"));
    automation::Env().CreateWord = [] { return automation::lo::CreateLibreOfficeApplication(); };
  }
  void TearDown() override { automation::Env() = saved_; }

  // The name's ending picks the writer: ".txt" becomes UTF-8 text with CRLF line ends, and the
  // landscape flag has no effect there. A "\n" in the text starts a new paragraph.
  QString Make(const QString& name, const QString& text, bool landscape = false) {
    const QString path = tmp_.File(name);
    if (name.endsWith(QLatin1String(".txt"))) {
      testing_office::WriteText(path, text, "UTF-8", "\r\n");
      return path;
    }
    testing_office::MakeDocument(path, text);
    if (landscape) {
      // The orientation is set in a second pass on the finished file. This open must not be
      // read-only, and Save has to come before Close(false).
      automation::OpenArgs args;
      args.fileName = path;
      auto doc = SharedOffice().Documents().Open(args);
      doc->PageSetup()->SetOrientation(automation::wdOrientLandscape);
      doc->Save();
      doc->Close(false);
    }
    return path;
  }
  automation::RunResult Merge(const QStringList& entries, const QString& target, bool pageBreak) {
    UniteOptions o;
    o.target = target;
    o.pageBreak = pageBreak;
    return RunUnite(o, entries, view_);
  }

  automation::Environment saved_;
  TempDir tmp_;
  testsupport::ViewDouble view_;
};

TEST_F(UniteOffice, ThreeDocumentsWithBreaksKeepTheirParagraphs) {
  const QStringList entries = {Make(QStringLiteral("a.docx"), QStringLiteral("A1\nA2")),
                               Make(QStringLiteral("b.doc"), QStringLiteral("B1\nB2")),
                               Make(QStringLiteral("c.txt"), QStringLiteral("C1\nC2"))};
  // The bytes are taken before the merge so that the last loop can show that no source was written
  // to.
  QList<QByteArray> before;
  for (const QString& e : entries) before << ReadBytes(e);
  const QString target = tmp_.File(QStringLiteral("merged.docx"));
  const automation::RunResult result = Merge(entries, target, true);
  EXPECT_FALSE(result.loggedFailure);
  EXPECT_EQ(view_.MessageTexts(), QStringList{QStringLiteral("文档合并完成！")});
  // Breaks stand between documents, so "A1" has no bar while "B1" and "C1" do. The final empty
  // string is an empty paragraph at the end of the target.
  EXPECT_EQ(ParagraphsOf(target), (QStringList{"A1", "A2", "|B1", "B2", "|C1", "C2", ""}));
  // Looks at how the break is stored, which the read-back cannot tell: three sources have two
  // gaps, hence two page-break elements.
  EXPECT_EQ(ZipMember(target, QStringLiteral("word/document.xml")).count("<w:br w:type=\"page\"/>"), 2);
  for (int i = 0; i < entries.size(); ++i) EXPECT_EQ(ReadBytes(entries[i]), before[i]) << "source written";
}

TEST_F(UniteOffice, EveryTargetFormatTakesTheFirstDocumentsOrientation) {
  const QStringList entries = {Make(QStringLiteral("wide.docx"), QStringLiteral("W1"), true),
                               Make(QStringLiteral("tall.doc"), QStringLiteral("T1"))};
  // Each extension gets its own target, so the .docx from the first round is still there for the
  // XML check after the loop.
  for (const char* ext : {"docx", "doc", "rtf"}) {
    const QString target = tmp_.File(QStringLiteral("merged.") + QString::fromLatin1(ext));
    Merge(entries, target, false);
    // Starts at a value that is neither orientation, so a read that never fills it in fails the
    // check.
    int orientation = -1;
    EXPECT_EQ(ParagraphsOf(target, &orientation), (QStringList{"W1", "T1", ""})) << ext;
    EXPECT_EQ(orientation, 1) << ext;
  }
  const QByteArray xml = ZipMember(tmp_.File(QStringLiteral("merged.docx")), QStringLiteral("word/document.xml"));
  EXPECT_TRUE(xml.contains("w:orient=\"landscape\"")) << xml.left(400).constData();
  // A portrait first document keeps the target portrait.
  const QString portrait = tmp_.File(QStringLiteral("portrait.docx"));
  // The same two sources in reverse order: the landscape one now comes second and must not turn
  // the target.
  Merge({entries[1], entries[0]}, portrait, false);
  int orientation = -1;
  ParagraphsOf(portrait, &orientation);
  EXPECT_EQ(orientation, 0);
}

TEST_F(UniteOffice, WebArchiveTarget) {
  const QStringList entries = {Make(QStringLiteral("a.docx"), QStringLiteral("Alpha")),
                               Make(QStringLiteral("b.docx"), QStringLiteral("Beta"))};
  const QString target = tmp_.File(QStringLiteral("merged.mht"));
  Merge(entries, target, true);
  const QByteArray mht = ReadBytes(target);
  ASSERT_TRUE(mht.contains("multipart/related")) << mht.left(200).constData();
  // The page is the first base64 part.
  const qsizetype header = mht.indexOf("Content-Transfer-Encoding: base64");
  ASSERT_GE(header, 0);
  // A blank line ends the part's headers, and the 4 skips its "\r\n\r\n". The data runs up to the
  // next "\r\n--", which starts a boundary; base64 has no "-", so the search cannot stop inside
  // the data.
  const qsizetype body = mht.indexOf("\r\n\r\n", header) + 4;
  const QByteArray page = QByteArray::fromBase64(mht.mid(body, mht.indexOf("\r\n--", body) - body));
  EXPECT_TRUE(page.contains("Alpha")) << page.left(300).constData();
  EXPECT_TRUE(page.contains("Beta"));
  EXPECT_LT(page.indexOf("Alpha"), page.indexOf("Beta"));
}

TEST_F(UniteOffice, BrokenMiddleSourceAddsNoStrayBreak) {
  const QString broken = tmp_.File(QStringLiteral("broken.docx"));
  WriteBytes(broken, QByteArray("PK\x03\x04 this is not a document", 30));
  // Two bad entries stand side by side, a damaged file and an empty name, so the count of 2 below
  // covers both kinds.
  const QStringList entries = {Make(QStringLiteral("a.docx"), QStringLiteral("A1")), broken, QString(),
                               Make(QStringLiteral("c.docx"), QStringLiteral("C1"))};
  const QString target = tmp_.File(QStringLiteral("merged.docx"));
  const automation::RunResult result = Merge(entries, target, true);
  EXPECT_TRUE(result.loggedFailure);
  EXPECT_EQ(result.failedEntries, 2);
  // Four entries have three gaps, yet one break is expected: a failed entry must leave nothing
  // behind, and "C1" still starts a new page after "A1".
  EXPECT_EQ(ParagraphsOf(target), (QStringList{"A1", "|C1", ""}));
  const QString log = QString::fromLocal8Bit(ReadBytes(automation::Env().LogFile));
  EXPECT_TRUE(log.contains(broken + QStringLiteral("处错："))) << log.toStdString();
}

}  // namespace
}  // namespace output
