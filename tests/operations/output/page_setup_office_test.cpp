// Page setup through a real office, read back from the saved files: the
// orientation and the page size, margins measured as Word measures them
// with headers inside them, every section of a document, refused margins,
// and the files that must stay as they were.
#include "operations/output/page_setup_run.h"

#include "automation/environment.h"
#include "automation/lo/lo_document.h"
#include "tests/support/office_fixture.h"
#include "tests/support/print.h"
#include "tests/support/view_double.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>

namespace output {
namespace {

using testing_office::ReadBytes;
using testing_office::TempDir;
using testing_office::WriteBytes;

// An A4 RTF: 2.54 cm top and bottom, 3.17 cm left and right; with a header
// when asked, and a second section with its own left margin when asked.
QByteArray Rtf(bool header, bool twoSections) {
  // Lengths are in twips, 1440 to the inch: the page of 11906 by 16838 is 21.0 by 29.7 cm, and
  // margins of 1440 and 1800 are 2.54 and 3.175 cm.
  QByteArray r =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}\\paperw11906\\paperh16838"
      "\\margl1800\\margr1800\\margt1440\\margb1440\n";
  r += "\\sectd\\pgwsxn11906\\pghsxn16838\\marglsxn1800\\margrsxn1800\\margtsxn1440\\margbsxn1440";
  // The header starts 708 twips (1.25 cm) from the page edge, inside the top margin of 1440, so a
  // new top margin can be told apart from a moved header.
  if (header) r += "\\headery708{\\header\\pard Header text\\par}";
  r += "\n\\pard\\f0\\fs24 First section\\par\n";
  // The second section starts from a left margin of 1000 twips against 1800 in the first, so a run
  // that reached just one section would leave the two different.
  if (twoSections)
    r += "\\sect\\sectd\\pgwsxn11906\\pghsxn16838\\marglsxn1000\\margrsxn1800\\margtsxn1440\\margbsxn1440\n"
         "\\pard Second section\\par\n";
  return r + "}\n";
}

// Reads the main part of the docx package straight from the zip, without an office in between. If
// unzip cannot be started the result is empty, and the attribute lists compared below come out
// empty too.
QString DocumentXml(const QString& docx) {
  QProcess p;
  p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), docx, QStringLiteral("word/document.xml")});
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Every w:pgMar / w:pgSz attribute value of the given name, in document order.
QStringList Attributes(const QString& xml, const QString& element, const QString& attribute) {
  QStringList out;
  const QRegularExpression el(QStringLiteral("<w:%1 [^>]*>").arg(element));
  const QRegularExpression at(QStringLiteral("w:%1=\"([^\"]*)\"").arg(attribute));
  for (auto it = el.globalMatch(xml); it.hasNext();) {
    const auto m = at.match(it.next().captured(0));
    // An element without the attribute still adds an empty entry, so the list has one entry per
    // element and its index stays in step with the sections.
    out << (m.hasMatch() ? m.captured(1) : QString());
  }
  return out;
}

// Lengths are in points, as PageSetup returns them; the tests divide by kCm to compare in
// centimetres.
struct PageState {
  float top, bottom, left, right, width, height;
  int orientation;
};

// Runs the page setup on a LibreOffice made by CreateWord, while Make and Read prepare and inspect
// the files through the separate shared office. The two sides meet through files in tmp_, so what
// Read returns is what the run saved. The environment is global, hence the copy in saved_ that
// TearDown puts back.
class PageSetupOffice : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = automation::Env();
    automation::Env().IsWPS = false;
    automation::Env().IsRecordError = true;
    automation::Env().LogFile = tmp_.File(QStringLiteral("Pelmaron.log"));
    automation::Env().CreateWord = [] { return automation::lo::CreateLibreOfficeApplication(); };
  }
  void TearDown() override { automation::Env() = saved_; }

  // A document of that extension made from the RTF through the office.
  QString Make(const QString& name, bool header = false, bool twoSections = false) {
    const QString rtf = tmp_.File(name + QStringLiteral(".source.rtf"));
    WriteBytes(rtf, Rtf(header, twoSections));
    const QString path = tmp_.File(name);
    if (name.endsWith(QLatin1String(".rtf"))) {
      // The source already is RTF, so it is just renamed and the run gets exactly the bytes of
      // Rtf(). The other formats have to pass through the office below.
      QFile::rename(rtf, path);
      return path;
    }
    automation::OpenArgs args;
    args.fileName = rtf;
    args.readOnly = true;
    auto doc = testing_office::SharedOffice().Documents().Open(args);
    doc->SaveAs(path, testing_office::SaveFormatFor(path));
    doc->Close(false);
    return path;
  }

  PageState Read(const QString& path) {
    automation::OpenArgs args;
    args.fileName = path;
    args.readOnly = true;
    auto doc = testing_office::SharedOffice().Documents().Open(args);
    auto ps = doc->PageSetup();
    // The braces fill PageState by position, so this order must follow the order of its fields.
    // The values are copied out before the document is closed.
    PageState s{ps->TopMargin(), ps->BottomMargin(), ps->LeftMargin(), ps->RightMargin(),
                ps->PageWidth(), ps->PageHeight(),   ps->Orientation()};
    doc->Close(false);
    return s;
  }

  // Options come in by value, so the trimming that RunPageSetup writes back is lost to the caller;
  // a test that checks it has to call RunPageSetup itself. The default answer Cancel declines the
  // offer to show the log that follows a logged failure.
  automation::RunResult Run(PageSetupOptions o, const QStringList& entries) {
    testsupport::ViewDouble view;
    view.defaultAnswer = automation::MsgResult::Cancel;
    auto r = RunPageSetup(o, entries, view);
    messages_ = view.MessageTexts();
    return r;
  }
  // The order is top, bottom, left, right, the same as the index into marginTexts; an empty text
  // leaves that margin as it is in the document.
  static PageSetupOptions Margins(const QString& top, const QString& bottom, const QString& left,
                                  const QString& right) {
    PageSetupOptions o;
    o.margins = true;
    o.marginTexts = {top, bottom, left, right};
    return o;
  }
  static PageSetupOptions Orientation(bool landscape) {
    PageSetupOptions o;
    o.orientation = true;
    o.landscape = landscape;
    return o;
  }
  QStringList LogLines() const {
    QStringList lines = QString::fromLocal8Bit(ReadBytes(automation::Env().LogFile)).split(QStringLiteral("\r\n"));
    // Every log line ends in CR LF, so the split leaves an empty piece at the end. Dropping it
    // makes the list size the number of logged lines.
    lines.removeAll(QString());
    return lines;
  }

  automation::Environment saved_;
  TempDir tmp_;
  QStringList messages_;
};

// Points in a centimetre, about 28.35; 2 cm is 56.69 points.
constexpr float kCm = 72.0f / 2.54f;

// Width and height must change places while left and top keep their own values. The source has 90
// points on the left and 72 at the top, so margins turned along with the page would show as a
// difference far above the tolerance.
TEST_F(PageSetupOffice, LandscapeA4BecomesWideInEveryFormatAndMarginsStay) {
  for (const char* name : {"a4.docx", "a4.doc", "a4.rtf"}) {
    SCOPED_TRACE(name);
    const QString path = Make(QString::fromLatin1(name));
    const PageState before = Read(path);
    const auto r = Run(Orientation(true), {path});
    EXPECT_FALSE(r.loggedFailure) << LogLines().join('\n').toStdString();
    EXPECT_EQ(messages_, QStringList{QStringLiteral("页面设置完成！")});
    const PageState after = Read(path);
    EXPECT_EQ(after.orientation, automation::wdOrientLandscape);
    EXPECT_NEAR(after.width / kCm, 29.7, 0.02);
    EXPECT_NEAR(after.height / kCm, 21.0, 0.02);
    EXPECT_NEAR(after.left, before.left, 0.1);
    EXPECT_NEAR(after.top, before.top, 0.1);
  }
  const QString docx = tmp_.File(QStringLiteral("a4.docx"));
  // The saved XML is checked besides the office's own reading: the size must be swapped in the
  // file itself, not merely marked as landscape.
  const QString xml = DocumentXml(docx);
  EXPECT_EQ(Attributes(xml, QStringLiteral("pgSz"), QStringLiteral("orient")),
            QStringList{QStringLiteral("landscape")});
  EXPECT_EQ(Attributes(xml, QStringLiteral("pgSz"), QStringLiteral("w")), QStringList{QStringLiteral("16838")});
  EXPECT_EQ(Attributes(xml, QStringLiteral("pgSz"), QStringLiteral("h")), QStringList{QStringLiteral("11906")});

  // Portrait on a portrait page leaves the page as it was.
  const QString portrait = Make(QStringLiteral("portrait.docx"));
  // Asking for portrait must not swap the sides blindly: a page that is already 11906 wide has to
  // stay so.
  Run(Orientation(false), {portrait});
  const QString pxml = DocumentXml(portrait);
  EXPECT_EQ(Attributes(pxml, QStringLiteral("pgSz"), QStringLiteral("w")), QStringList{QStringLiteral("11906")});
  EXPECT_EQ(Attributes(pxml, QStringLiteral("pgSz"), QStringLiteral("h")), QStringList{QStringLiteral("16838")});
}

TEST_F(PageSetupOffice, OneTrimmedBoxChangesOnlyItsMargin) {
  const QString path = Make(QStringLiteral("left.docx"));
  const PageState before = Read(path);
  PageSetupOptions o = Margins(QString(), QString(), QStringLiteral(" 2 "), QString());
  testsupport::ViewDouble view;
  // Called directly instead of through Run, because the trimmed text is written back into o and
  // the next check reads it there.
  RunPageSetup(o, {path}, view);
  EXPECT_EQ(o.marginTexts[2], QStringLiteral("2"));
  const PageState after = Read(path);
  EXPECT_NEAR(after.left / kCm, 2.0, 0.005);
  EXPECT_NEAR(after.top, before.top, 0.05);
  EXPECT_NEAR(after.bottom, before.bottom, 0.05);
  EXPECT_NEAR(after.right, before.right, 0.05);
  // 2 cm is 56.69 points, times 20 twips to the point gives 1133.9, stored as 1134.
  EXPECT_EQ(Attributes(DocumentXml(path), QStringLiteral("pgMar"), QStringLiteral("left")),
            QStringList{QStringLiteral("1134")});
}

TEST_F(PageSetupOffice, HeaderKeepsItsDistanceAndEverySectionChanges) {
  const QString header = Make(QStringLiteral("header.docx"), true);
  // The office may write another header distance than the 708 of the RTF, so the expected value is
  // read from the converted file before the run.
  const QString headerBefore =
      Attributes(DocumentXml(header), QStringLiteral("pgMar"), QStringLiteral("header")).value(0);
  ASSERT_FALSE(headerBefore.isEmpty());
  const QString sections = Make(QStringLiteral("sections.docx"), false, true);
  // Makes sure both sections survived the conversion; with a single one the checks on every
  // section would prove nothing.
  ASSERT_EQ(Attributes(DocumentXml(sections), QStringLiteral("pgMar"), QStringLiteral("left")).size(), 2);

  const auto r =
      Run(Margins(QStringLiteral("2.5"), QStringLiteral("2"), QStringLiteral("2"), QString()), {header, sections});
  EXPECT_FALSE(r.loggedFailure) << LogLines().join('\n').toStdString();

  const QString hxml = DocumentXml(header);
  // 2.5 cm is 70.87 points or 1417.3 twips, stored as 1417. The header distance in the next check
  // must not move with it.
  EXPECT_EQ(Attributes(hxml, QStringLiteral("pgMar"), QStringLiteral("top")), QStringList{QStringLiteral("1417")});
  EXPECT_EQ(Attributes(hxml, QStringLiteral("pgMar"), QStringLiteral("header")), QStringList{headerBefore});
  EXPECT_NEAR(Read(header).top / kCm, 2.5, 0.005);

  const QString sxml = DocumentXml(sections);
  EXPECT_EQ(Attributes(sxml, QStringLiteral("pgMar"), QStringLiteral("left")),
            (QStringList{QStringLiteral("1134"), QStringLiteral("1134")}));
  EXPECT_EQ(Attributes(sxml, QStringLiteral("pgMar"), QStringLiteral("top")),
            (QStringList{QStringLiteral("1417"), QStringLiteral("1417")}));
}

// Both values are proper numbers and pass the check of the boxes, so the refusal comes while they
// are being set: -1 is negative, and 50 cm is more than the 29.7 cm height of the page. The left
// margin of the same document must still be applied and saved.
TEST_F(PageSetupOffice, RefusedMarginIsLoggedWhileTheRestIsSaved) {
  const QString path = Make(QStringLiteral("negative.docx"));
  const PageState before = Read(path);
  const auto r = Run(Margins(QStringLiteral("-1"), QStringLiteral("50"), QStringLiteral("2"), QString()), {path});
  EXPECT_TRUE(r.loggedFailure);
  const QStringList log = LogLines();
  // Two refused margins of one document give one log line, not two.
  ASSERT_EQ(log.size(), 1);
  EXPECT_TRUE(log[0].contains(QStringLiteral("\t页面设置操作\t处理") + path + QStringLiteral("处错：")));
  const PageState after = Read(path);
  EXPECT_NEAR(after.top, before.top, 0.05);
  EXPECT_NEAR(after.bottom, before.bottom, 0.05);
  EXPECT_NEAR(after.left / kCm, 2.0, 0.005);
}

TEST_F(PageSetupOffice, PlainTextAndReadOnlyFilesAreLoggedAndUntouched) {
  const QString txt = tmp_.File(QStringLiteral("plain.txt"));
  WriteBytes(txt, "line one\r\nline two\r\n");
  const QString locked = Make(QStringLiteral("locked.docx"));
  ::chmod(QFile::encodeName(locked).constData(), 0444);
  // Whole contents are compared, so even a save that left the margins alone would be noticed.
  const QByteArray txtBefore = ReadBytes(txt), lockedBefore = ReadBytes(locked);

  const auto r = Run(Margins(QStringLiteral("2"), QString(), QString(), QString()), {txt, locked, QString()});
  EXPECT_TRUE(r.loggedFailure);
  // The blank entry counts as a failure beside the text file and the write-protected one. The log
  // follows the list, so its first line belongs to the text file.
  EXPECT_EQ(r.failedEntries, 3);
  const QStringList log = LogLines();
  ASSERT_EQ(log.size(), 3);
  EXPECT_TRUE(log[0].endsWith(NoPageSetupDescription())) << log[0].toStdString();
  EXPECT_EQ(ReadBytes(txt), txtBefore);
  EXPECT_EQ(ReadBytes(locked), lockedBefore);
  ::chmod(QFile::encodeName(locked).constData(), 0644);
}

}  // namespace
}  // namespace output
