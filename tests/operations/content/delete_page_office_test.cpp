// Deleting a page end to end: the run over small Word documents in a private
// office, checked by reopening the saved file and reading its pages and text.
#include "operations/content/delete_page_run.h"

#include "automation/environment.h"
#include "tests/support/office_fixture.h"
#include "tests/support/view_double.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using automation::Env;
using automation::WordApplication;
using content::DeletePageOptions;
using testing_office::ReadBytes;
using testing_office::SharedOffice;
using testing_office::TempDir;

using testing_office::BorrowedOffice;

QString Fixture(const QString& name) { return QStringLiteral(PELMARON_SOURCE_DIR "/tests/fixtures/content/") + name; }

DeletePageOptions Opts(bool fromEnd, const QString& number) {
  DeletePageOptions o;
  o.fromEnd = fromEnd;
  o.number = number;
  return o;
}

struct Reopened {
  int pages = 0;
  QString text;
};

Reopened Reopen(const QString& path) {
  automation::OpenArgs args;
  args.fileName = path;
  args.readOnly = true;
  auto doc = SharedOffice().Documents().Open(args);
  Reopened r;
  r.pages = doc->Pages()->Count();
  r.text = doc->ContentText();
  doc->Close(false);
  return r;
}

class DeletePageOfficeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = Env();
    Env().IsWPS = false;
    Env().IsRecordError = true;
    Env().LogFile = tmp_.File("Pelmaron.log");
    Env().CreateWord = [] { return std::make_unique<BorrowedOffice>(SharedOffice()); };
  }
  void TearDown() override { Env() = saved_; }

  QString Copy(const QString& fixture, const QString& name = QString()) {
    const QString to = tmp_.File(name.isEmpty() ? fixture : name);
    QFile::remove(to);
    EXPECT_TRUE(QFile::copy(Fixture(fixture), to)) << fixture.toStdString();
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    return to;
  }

  automation::RunResult Run(const DeletePageOptions& o, const QStringList& entries) {
    testsupport::ViewDouble view;
    view.defaultAnswer = automation::MsgResult::Cancel;  // never open the log
    auto result = content::RunDeletePage(o, entries, view);
    EXPECT_EQ(view.MessageTexts().value(0), QStringLiteral("处理完成！"));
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

// Three pages, each naming itself, with each kind of break Word writes.
TEST_F(DeletePageOfficeTest, ThreePagesWithEachKindOfBreak) {
  const QStringList fixtures = {"pages_br_own.docx", "pages_br_own.doc",    "pages_br_end.docx", "pages_br_start.docx",
                                "pages_before.docx", "pages_sections.docx", "pages_sections.doc"};
  struct Case {
    bool fromEnd;
    const char* number;
    const char* gone;  // the page's text that must be gone
  };
  const std::vector<Case> cases = {
      {true, "1", "页三"}, {false, "1", "页一"}, {false, "2", "页二"}, {true, "3", "页一"}};
  for (const QString& fixture : fixtures) {
    for (const Case& c : cases) {
      SCOPED_TRACE(fixture.toStdString() + (c.fromEnd ? " 倒数 " : " 顺数 ") + c.number);
      const QString path = Copy(fixture);
      const auto result = Run(Opts(c.fromEnd, QString::fromLatin1(c.number)), {path});
      EXPECT_EQ(result.failedEntries, 0);
      const Reopened r = Reopen(path);
      EXPECT_EQ(r.pages, 2);
      for (const QString& page : {QStringLiteral("页一"), QStringLiteral("页二"), QStringLiteral("页三")})
        EXPECT_EQ(r.text.contains(page), page != QString::fromUtf8(c.gone)) << page.toStdString();
    }
  }
}

// A number that names no page leaves the file byte for byte as it was.
TEST_F(DeletePageOfficeTest, NumbersNamingNoPageLeaveTheFileUntouched) {
  const std::vector<DeletePageOptions> options = {Opts(true, "0"), Opts(false, "0"), Opts(true, "4"), Opts(false, "4"),
                                                  Opts(false, "99999999999999999999")};
  for (const char* fixture : {"pages_br_own.docx", "pages_br_own.doc"}) {
    for (const DeletePageOptions& o : options) {
      SCOPED_TRACE(std::string(fixture) + " " + o.number.toStdString());
      const QString path = Copy(QString::fromLatin1(fixture));
      const QByteArray before = ReadBytes(path);
      EXPECT_EQ(Run(o, {path}).failedEntries, 0);
      EXPECT_EQ(ReadBytes(path), before);
    }
  }
}

TEST_F(DeletePageOfficeTest, FlowingTextTablesShortAndEmptyDocuments) {
  struct Case {
    const char* fixture;
    DeletePageOptions options;
    int pagesAfter;
    QStringList kept;
    QStringList gone;
    bool unchanged = false;  // byte-identical
  };
  const std::vector<Case> cases = {
      // the page boundaries fall inside paragraphs: only their parts go
      {"flowing.docx", Opts(false, "2"), 4, {"段1 ", "段39 "}, {}},
      {"flowing.doc", Opts(false, "2"), 4, {"段1 ", "段39 "}, {}},
      // page two starts inside the table: its rows, the text after the
      // table and the break go; the rows begun on page one stay
      {"table.docx", Opts(false, "2"), 2, {"页一", "行1", "页三"}, {"表后", "行60"}},
      {"table.doc", Opts(false, "2"), 2, {"页一", "行1", "页三"}, {"表后", "行60"}},
      // page one ends inside the table: the rows begun on it go
      {"table.docx", Opts(false, "1"), 2, {"行60", "表后", "页三"}, {"页一"}},
      // ending in a break, nothing deleted: the break and its page go
      {"trailing_break.docx", Opts(false, "0"), 1, {"页一"}, {}},
      {"trailing_break.doc", Opts(false, "0"), 1, {"页一"}, {}},
      // one page: its text goes, the document stays
      {"one_page.docx", Opts(true, "1"), 1, {}, {"页一", "第二段"}},
      {"one_page.doc", Opts(false, "1"), 1, {}, {"页一", "第二段"}},
      // an empty document has one empty page: nothing changes
      {"empty.docx", Opts(true, "1"), 1, {}, {}, true},
      {"empty.doc", Opts(true, "1"), 1, {}, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fixture) + " " + c.options.number.toStdString());
    const QString path = Copy(QString::fromLatin1(c.fixture));
    const QByteArray before = ReadBytes(path);
    EXPECT_EQ(Run(c.options, {path}).failedEntries, 0);
    EXPECT_TRUE(LogLines().isEmpty());
    if (c.unchanged) {
      EXPECT_EQ(ReadBytes(path), before);
    }
    const Reopened r = Reopen(path);
    EXPECT_EQ(r.pages, c.pagesAfter);
    for (const QString& t : c.kept) EXPECT_TRUE(r.text.contains(t)) << "kept " << t.toStdString();
    for (const QString& t : c.gone) EXPECT_FALSE(r.text.contains(t)) << "gone " << t.toStdString();
  }
}

TEST_F(DeletePageOfficeTest, MissingAndCorruptDocumentsAreLoggedWhileTheOthersSucceed) {
  const QString good1 = Copy("pages_before.docx", "good1.docx");
  const QString corrupt = tmp_.File("corrupt.docx");
  testing_office::WriteBytes(corrupt, QByteArray("PK\x03\x04 this is not a document", 30));
  const QByteArray corruptBytes = ReadBytes(corrupt);
  const QString missing = tmp_.File("missing.doc");
  const QString good2 = Copy("pages_br_own.doc", "good2.doc");

  const auto result = Run(Opts(true, "1"), {good1, corrupt, missing, good2});
  EXPECT_EQ(result.failedEntries, 2);
  EXPECT_TRUE(result.loggedFailure);
  const QStringList lines = LogLines();
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[0].contains(QStringLiteral("批量删除指定页面\t处理") + corrupt + QStringLiteral("处错：")));
  EXPECT_TRUE(lines[1].contains(QStringLiteral("处理") + missing + QStringLiteral("处错：")));
  for (const QString& line : lines) EXPECT_GT(line.section(u'\t', 3).trimmed().size(), 5) << line.toStdString();
  EXPECT_EQ(ReadBytes(corrupt), corruptBytes);
  EXPECT_FALSE(QFileInfo::exists(missing));
  EXPECT_EQ(Reopen(good1).pages, 2);
  EXPECT_EQ(Reopen(good2).pages, 2);
}

}  // namespace
