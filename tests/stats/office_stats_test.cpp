// The statistics over a real office, on small documents written by
// tests/fixtures/stats/make_fixtures.py: a mixed Chinese/English text with an
// empty paragraph, a one-row table ("abc" | "表格"), the header "Notes 页眉"
// and the footer "Foot words here"; and a two-page English text.
#include "automation/environment.h"
#include "automation/lo/lo_factory.h"
#include "stats/stat_run.h"
#include "stats/stat_text.h"
#include "tests/support/office_fixture.h"
#include "tests/support/page_host_double.h"

#include "stats/frmStat.h"
#include "ui/page_host.h"

#include <QCheckBox>
#include <QFile>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using automation::OpenArgs;
using automation::WordDocument;

QString Fixture(const QString& name) { return QStringLiteral(PELMARON_SOURCE_DIR "/tests/fixtures/stats/") + name; }

std::shared_ptr<WordDocument> Open(const QString& path) {
  OpenArgs args;
  args.fileName = path;
  args.readOnly = true;
  return testing_office::SharedOffice().Documents().Open(args);
}

struct Expected {
  const char* file;
  int pages, words, lines, paragraphs, chinese, english;
};

// Word's counts of the main text: the header and footer words, lines and
// paragraphs that Writer counts as well are not in them; the empty paragraph
// counts nowhere; every Chinese character is a word. The text holds the table
// cells twice and a blank before every header character.
const Expected kExpected[] = {
    {"mixed.docx", 1, 13, 5, 5, 10, 15},
    {"mixed.doc", 1, 13, 5, 5, 10, 15},
    {"mixed.rtf", 1, 13, 5, 5, 10, 15},
    {"english.docx", 2, 5, 2, 2, 0, 5},
    // Three pages with odd, even and first-page headers: 6 body words, and
    // every header letter (8 + 9 + 9) counts as an English word of its own.
    {"firstpage.docx", 3, 6, 3, 3, 0, 32},
    {"firstpage.doc", 3, 6, 3, 3, 0, 32},
};

TEST(OfficeStats, CountsAndTextAsWordGivesThem) {
  for (const auto& e : kExpected) {
    SCOPED_TRACE(e.file);
    auto doc = Open(Fixture(QString::fromLatin1(e.file)));
    ASSERT_TRUE(doc);
    doc->Repaginate();
    EXPECT_EQ(doc->BuiltInDocumentProperty(automation::wdPropertyPages).toInt(), e.pages);
    EXPECT_EQ(doc->BuiltInDocumentProperty(automation::wdPropertyWords).toInt(), e.words);
    EXPECT_EQ(doc->BuiltInDocumentProperty(automation::wdPropertyLines).toInt(), e.lines);
    EXPECT_EQ(doc->BuiltInDocumentProperty(automation::wdPropertyParas).toInt(), e.paragraphs);
    const QString text = stats::ExtractAllText(*doc);
    EXPECT_EQ(stats::CountChineseCharacters(text), e.chinese) << text.toStdString();
    EXPECT_EQ(stats::CountEnglishWords(text), e.english) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Foot")));  // footers are not read
    doc->Close(false);
  }
}

// Only the main text's tables are read, nested ones included: not those of
// the header, the footer or a text box (tests/fixtures/stats/
// make_table_fixtures.py). A table that begins the body or the header is
// part of its text.
TEST(OfficeStats, TablesOfTheMainTextOnlyAndHeaderTablesInTheHeaderText) {
  struct Case {
    const char* file;
    int tables;
    int chinese, english;
  } cases[] = {
      // Body: 首表 正文 外 内 (6) and Lead Body text Outer Inner end (6); tables:
      // 首表, 外内 (the outer cell holds the nested text), 内 (5; Lead, Outer
      // Inner, Inner: 4); header 表头页眉 (4) and HdrCell Head, a word a letter (11).
      {"tables_hf.docx", 3, 15, 21},
      // Body: 主文 and Main end; the text box's table is not the main text's.
      {"tables_box.docx", 0, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    auto doc = Open(Fixture(QString::fromLatin1(c.file)));
    ASSERT_TRUE(doc);
    for (bool repaginated : {false, true}) {
      if (repaginated) doc->Repaginate();
      EXPECT_EQ(doc->TablesCount(), c.tables);
      const QString text = stats::ExtractAllText(*doc);
      EXPECT_EQ(stats::CountChineseCharacters(text), c.chinese) << text.toStdString();
      EXPECT_EQ(stats::CountEnglishWords(text), c.english) << text.toStdString();
      for (const char* never : {"Foot", "脚", "Boxed", "框"}) EXPECT_FALSE(text.contains(QString::fromUtf8(never))) << never;
    }
    doc->Close(false);
  }
  auto doc = Open(Fixture(QStringLiteral("tables_hf.docx")));
  EXPECT_TRUE(doc->ContentText().startsWith(QStringLiteral("Lead 首表"))) << doc->ContentText().toStdString();
  EXPECT_EQ(doc->TableCellTexts(1), std::vector<QString>{QStringLiteral("Lead 首表\r\x07")});
  EXPECT_EQ(doc->TableCellTexts(3), std::vector<QString>{QStringLiteral("Inner 内\r\x07")});
  EXPECT_EQ(doc->FirstSectionHeaderText(1), QStringLiteral("HdrCell 表头\rHead 页眉"));
  doc->Close(false);
}

TEST(OfficeStats, TextPiecesOfTheMixedDocument) {
  for (const char* file : {"mixed.docx", "mixed.doc", "mixed.rtf"}) {
    SCOPED_TRACE(file);
    auto doc = Open(Fixture(QString::fromLatin1(file)));
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->ContentText(), QStringLiteral("Hello world 中文测试\r\rdon't e-mail A4\rabc\r表格\rend\r"));
    ASSERT_EQ(doc->TablesCount(), 1);
    EXPECT_EQ(doc->TableCellTexts(1),
              (std::vector<QString>{QStringLiteral("abc\r\x07"), QStringLiteral("表格\r\x07")}));
    EXPECT_EQ(doc->SectionsCount(), 1);
    EXPECT_EQ(doc->FirstSectionHeaderText(1), QStringLiteral("Notes 页眉"));
    EXPECT_EQ(doc->FirstSectionHeaderText(2), QString());
    EXPECT_EQ(doc->FirstSectionHeaderText(3), QString());
    EXPECT_EQ(stats::ExtractAllText(*doc),
              QStringLiteral(
                  "Hello world 中文测试\r\rdon't e-mail A4\rabc\r表格\rend\r abc\r\x07 表格\r\x07 N o t e s   页 眉"));
    EXPECT_THROW(doc->FirstSectionHeaderText(4), automation::WordError);
    EXPECT_THROW(doc->TableCellTexts(2), automation::WordError);
    doc->Close(false);
  }
}

// Word's Headers(1..3) of the first section: primary, first page, even pages;
// a .docx brings the first page in as a page style of its own.
TEST(OfficeStats, FirstSectionHeadersByKind) {
  for (const char* file : {"firstpage.docx", "firstpage.doc"}) {
    SCOPED_TRACE(file);
    auto doc = Open(Fixture(QString::fromLatin1(file)));
    ASSERT_TRUE(doc);
    for (bool repaginated : {false, true}) {
      if (repaginated) doc->Repaginate();
      EXPECT_EQ(doc->FirstSectionHeaderText(1), QStringLiteral("Odd pages"));
      EXPECT_EQ(doc->FirstSectionHeaderText(2), QStringLiteral("First page"));
      EXPECT_EQ(doc->FirstSectionHeaderText(3), QStringLiteral("Even pages"));
    }
    doc->Close(false);
  }
}

TEST(OfficeStats, WebPageKeepsItsText) {
  auto doc = Open(Fixture(QStringLiteral("mixed.html")));
  ASSERT_TRUE(doc);
  doc->Repaginate();
  const QString text = stats::ExtractAllText(*doc);
  EXPECT_TRUE(text.startsWith(QStringLiteral("Hello world 中文测试\r"))) << text.toStdString();
  EXPECT_GE(stats::CountChineseCharacters(text), 8);
  EXPECT_GE(doc->BuiltInDocumentProperty(automation::wdPropertyWords).toInt(), 13);
  doc->Close(false);
}

// The counts are gathered once per pagination, but a change to the document
// is never hidden behind them.
TEST(OfficeStats, ChangedDocumentIsCountedAgain) {
  testing_office::TempDir dir;
  const QString copy = dir.File(QStringLiteral("mixed.docx"));
  ASSERT_TRUE(QFile::copy(Fixture(QStringLiteral("mixed.docx")), copy));
  OpenArgs args;
  args.fileName = copy;
  auto doc = testing_office::SharedOffice().Documents().Open(args);
  ASSERT_TRUE(doc);
  doc->Repaginate();
  EXPECT_EQ(doc->BuiltInDocumentProperty(automation::wdPropertyWords).toInt(), 13);
  automation::FindReplace change;
  change.findText = QStringLiteral("Hello");
  change.replaceWith = QStringLiteral("Hello big 大");
  ASSERT_EQ(doc->ReplaceAllInMainText(change), 1);
  EXPECT_EQ(doc->BuiltInDocumentProperty(automation::wdPropertyWords).toInt(), 15);
  doc->Close(false);
}

TEST(OfficeStats, PropertiesOfAClosedDocumentFail) {
  auto doc = Open(Fixture(QStringLiteral("english.docx")));
  ASSERT_TRUE(doc);
  doc->Close(false);
  EXPECT_THROW(doc->BuiltInDocumentProperty(automation::wdPropertyPages), automation::WordError);
  EXPECT_THROW(doc->ContentText(), automation::WordError);
}

class Report : public stats::StatView {
 public:
  void Append(const QString& piece) override { text += piece; }
  void Repaint() override {}
  void SetBusy(bool) override {}
  void SetButtonEnabled(bool) override {}
  void SetSaveEnabled(bool) override {}
  void SetExitEnabled(bool) override {}
  automation::MsgResult Message(const QString& message, automation::MsgIcon, automation::MsgButtons,
                                automation::MsgResult answer) override {
    ADD_FAILURE() << "unexpected message: " << message.toStdString();
    return answer;
  }
  QString text;
};

TEST(OfficeStats, WholeRunOverRealDocuments) {
  auto& env = automation::Env();
  const auto previous = env.CreateWord;
  env.CreateWord = automation::lo::CreateLibreOfficeApplication;
  const int before = testing_office::OurOfficeCount();

  testing_office::TempDir dir;
  const QString missing = dir.File(QStringLiteral("无此文件.docx"));
  const QString docx = Fixture(QStringLiteral("mixed.docx"));
  const QString english = Fixture(QStringLiteral("english.docx"));
  stats::StatOptions options;
  options.data.fill(true);
  options.sum = true;
  Report report;
  stats::RunStatistics(options, {docx, missing, english}, report);
  env.CreateWord = previous;

  EXPECT_EQ(
      report.text,
      docx + QStringLiteral("： 页数：1 字数：13 行数：5 段落数：5 汉字数：10 英语单词数：15\r\n") + missing +
          QStringLiteral("： 英语单词数：0\r\n") + english +
          QStringLiteral("： 页数：2 字数：5 行数：2 段落数：2 英语单词数：5\r\n") +
          QStringLiteral(
              "\r\n-----------------------\r\n合计： 页数：3 字数：18 行数：7 段落数：7 汉字数：10 英语单词数：20"));
  // The run's own office has ended; nothing was written beside the documents.
  EXPECT_EQ(testing_office::OurOfficeCount(), before);
  EXPECT_FALSE(QFile::exists(Fixture(QStringLiteral(".~lock.mixed.docx#"))));
}

// Damaged, truncated and password-protected files: each still gets its line,
// later documents are counted as usual, and the run's office ends.
TEST(OfficeStats, DamagedAndProtectedFilesKeepTheRunGoing) {
  QStringList entries;
  for (const char* f :
       {"bad/poi-clusterfuzz-testcase-minimized-POIXWPFFuzzer-5313273089884160.docx", "bad/poi-truncated62886.docx",
        "bad/wordext-badfile-01-bad-header.doc", "bad/poi-stress025.docx", "docx/tika-testWORD_protected_passtika.docx",
        "doc/poi-password_tika_binaryrc4.doc"})
    entries << testing_office::CorpusFile(QString::fromLatin1(f));
  for (const QString& e : entries) ASSERT_TRUE(QFile::exists(e)) << e.toStdString();
  const QString good = Fixture(QStringLiteral("mixed.docx"));
  entries << good;

  auto& env = automation::Env();
  const auto previous = env.CreateWord;
  env.CreateWord = automation::lo::CreateLibreOfficeApplication;
  const int before = testing_office::OurOfficeCount();
  stats::StatOptions options;
  options.data = {true, true, false, false, true, true};
  Report report;
  stats::RunStatistics(options, entries, report);
  env.CreateWord = previous;

  const QStringList lines = report.text.split(QStringLiteral("\r\n"));
  ASSERT_EQ(lines.size(), entries.size() + 4);
  for (int i = 0; i < entries.size(); ++i) EXPECT_TRUE(lines[i].startsWith(entries[i] + QStringLiteral("："))) << i;
  // The protected files cannot be read without their password.
  EXPECT_EQ(lines[4], entries[4] + QStringLiteral("： 英语单词数：0"));
  EXPECT_EQ(lines[5], entries[5] + QStringLiteral("： 英语单词数：0"));
  EXPECT_EQ(lines[6], good + QStringLiteral("： 页数：1 字数：13 汉字数：10 英语单词数：15"));
  EXPECT_EQ(lines[8], QStringLiteral("-----------------------"));
  EXPECT_EQ(lines[9], QStringLiteral("统计完成"));
  EXPECT_EQ(testing_office::OurOfficeCount(), before);
}

using ListHost = testsupport::PageHostDouble;

// The window driving a real office; PELMARON_SCREENSHOT names a PNG to keep
// a picture of it.
TEST(OfficeStats, WindowAfterARealRun) {
  auto& env = automation::Env();
  const auto previous = env.CreateWord;
  env.CreateWord = automation::lo::CreateLibreOfficeApplication;
  ListHost host;
  host.entries = {Fixture(QStringLiteral("mixed.docx")), Fixture(QStringLiteral("mixed.rtf")),
                  Fixture(QStringLiteral("english.docx")), Fixture(QStringLiteral("firstpage.doc"))};
  stats::frmStat w(host);
  for (QCheckBox* box : w.ChkData) box->setChecked(true);
  w.ChkSum->setChecked(true);
  w.show();
  w.CmdStat->click();
  env.CreateWord = previous;

  const QStringList lines = w.txtReport->toPlainText().split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 7);
  EXPECT_EQ(lines[0],
            host.entries[0] + QStringLiteral("： 页数：1 字数：13 行数：5 段落数：5 汉字数：10 英语单词数：15"));
  EXPECT_EQ(lines[6], QStringLiteral("合计： 页数：7 字数：37 行数：15 段落数：15 汉字数：20 英语单词数：67"));
  EXPECT_TRUE(w.CmdStat->isEnabled());
  const QByteArray shot = qgetenv("PELMARON_SCREENSHOT");
  if (!shot.isEmpty()) {
    EXPECT_TRUE(w.grab().save(QString::fromLocal8Bit(shot)));
  }
}

}  // namespace
