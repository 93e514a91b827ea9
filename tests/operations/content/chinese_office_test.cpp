// Chinese conversion end to end: the run over real documents in a private
// office, checked by reopening the saved files and reading their portions.
#include "operations/content/chinese_run.h"

#include "automation/environment.h"
#include "automation/lo/lo_document.h"
#include "tests/support/office_fixture.h"
#include "tests/support/view_double.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/text/XTextRange.hpp>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using automation::Env;
using automation::WordApplication;
using content::ChineseOptions;
using testing_office::ReadBytes;
using testing_office::SharedOffice;
using testing_office::TempDir;
namespace css = ::com::sun::star;
using css::uno::Reference;
using css::uno::UNO_QUERY;

// Lends the shared office to a run that expects to own its Word application. Calls are passed
// straight on, apart from Quit. It keeps a reference, so the office must outlive the wrapper.
class BorrowedOffice : public WordApplication {
 public:
  explicit BorrowedOffice(WordApplication& office) : o_(office) {}
  QString Version() override { return o_.Version(); }
  QString Path() override { return o_.Path(); }
  QString StartupPath() override { return o_.StartupPath(); }
  automation::WordOptions& Options() override { return o_.Options(); }
  void SetDisplayAlerts(int v) override { o_.SetDisplayAlerts(v); }
  void SetScreenUpdating(bool v) override { o_.SetScreenUpdating(v); }
  void SetAutomationSecurity(int v) override { o_.SetAutomationSecurity(v); }
  void SetVisible(bool v) override { o_.SetVisible(v); }
  automation::WordDocuments& Documents() override { return o_.Documents(); }
  // Left empty on purpose: passing it on would end the office that Read and the later tests still
  // use.
  void Quit() override {}
  bool IsAlive() override { return o_.IsAlive(); }
  void SetWatchdogSeconds(int s) override { o_.SetWatchdogSeconds(s); }

 private:
  WordApplication& o_;
};

// The source folder is a macro that must expand to a string literal, because it is joined to the
// rest of the path at compile time.
QString Fixture(const QString& name) { return QStringLiteral(PELMARON_SOURCE_DIR "/tests/fixtures/content/") + name; }

// The defaults describe the common case: terms converted as well as characters, and read-only
// files processed instead of skipped.
ChineseOptions Opts(bool toTraditional, bool terms = true, bool skip = false) {
  ChineseOptions o;
  o.toTraditional = toTraditional;
  o.commonTerms = terms;
  o.readOnlySkip = skip;
  return o;
}

// A body portion as the saved file holds it.
struct Portion {
  QString text;
  QString type;  // TextPortionType
  bool bold = false;
  QString url;
};

// What Read collects from a document before closing it, so that the checks need no open document.
// Table text appears in content but not in portions.
struct Saved {
  std::vector<Portion> portions;  // body paragraphs, in order
  QString content;                // the main text, tables included
  QString header;
  int boxHits = 0;  // the unchanged text box phrase
};

// The extraction leaves the string untouched when the value holds another type or nothing, so such
// a property reads as empty text.
QString Str(const css::uno::Any& a) {
  ::rtl::OUString s;
  a >>= s;
  return automation::lo::FromOU(s);
}

// Opens the saved file afresh in the shared office, so the checks see what reached the disk and
// not the state in memory during the run.
Saved Read(const QString& path) {
  automation::OpenArgs args;
  args.fileName = path;
  args.readOnly = true;
  auto doc = SharedOffice().Documents().Open(args);
  Saved s;
  s.content = doc->ContentText();
  s.header = doc->FirstSectionHeaderText(1);
  // Search text and replacement are the same, so the return value counts the hits while the
  // wording stays as it was. A converted text box would give 0.
  automation::FindReplace probe{QStringLiteral("文本框里的软件"), QStringLiteral("文本框里的软件"), true, true};
  for (const auto& shape : doc->Shapes())
    if (shape->HasText()) s.boxHits += shape->ReplaceAll(probe);
  // Portions are read through the office's own UNO interfaces, which need the concrete document
  // class behind the general one.
  auto* lo = dynamic_cast<automation::lo::LoDocument*>(doc.get());
  Reference<css::container::XEnumerationAccess> body(automation::lo::BodyText(lo->Component()), UNO_QUERY);
  Reference<css::container::XEnumeration> paragraphs = body->createEnumeration();
  while (paragraphs->hasMoreElements()) {
    Reference<css::lang::XServiceInfo> info(paragraphs->nextElement(), UNO_QUERY);
    // The body enumeration yields tables as well as paragraphs. Tables do not offer the paragraph
    // service and are passed over here.
    if (!info.is() || !info->supportsService("com.sun.star.text.Paragraph")) continue;
    Reference<css::container::XEnumeration> e =
        Reference<css::container::XEnumerationAccess>(info, UNO_QUERY)->createEnumeration();
    // A paragraph's enumeration splits its text wherever the formatting changes and at fields, so
    // each portion has one weight and one link address.
    while (e->hasMoreElements()) {
      Reference<css::text::XTextRange> range(e->nextElement(), UNO_QUERY);
      Reference<css::beans::XPropertySet> props(range, UNO_QUERY);
      Portion p;
      p.text = automation::lo::FromOU(range->getString());
      p.type = Str(props->getPropertyValue("TextPortionType"));
      float weight = 0;
      props->getPropertyValue("CharWeight") >>= weight;
      // CharWeight is a percentage of the normal weight: 100 is normal and 150 is bold.
      p.bold = weight > 100;
      p.url = Str(props->getPropertyValue("HyperLinkURL"));
      s.portions.push_back(p);
    }
  }
  doc->Close(false);
  return s;
}

// Compares the whole portion, so a hit also proves where the portion begins and ends. The pointer
// refers into s and is valid only as long as s is; null means no such portion.
const Portion* Find(const Saved& s, const QString& text) {
  for (const Portion& p : s.portions)
    if (p.text == text) return &p;
  return nullptr;
}

// Points the global environment at a temporary log and the borrowed office, and puts the former
// one back afterwards, since Env() is shared by the whole process.
class ChineseOfficeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = Env();
    Env().IsWPS = false;
    Env().IsRecordError = true;
    Env().LogFile = tmp_.File("Pelmaron.log");
    // Every call hands out a new wrapper, which the run may destroy, around the same office.
    Env().CreateWord = [] { return std::make_unique<BorrowedOffice>(SharedOffice()); };
  }
  void TearDown() override { Env() = saved_; }

  QString Copy(const QString& fixture, const QString& name = QString()) {
    const QString to = tmp_.File(name.isEmpty() ? fixture : name);
    // QFile::copy refuses to overwrite, so an earlier copy of the same name has to go first.
    QFile::remove(to);
    EXPECT_TRUE(QFile::copy(Fixture(fixture), to)) << fixture.toStdString();
    // The copy inherits the fixture's permissions. Setting them here keeps a read-only source tree
    // from turning each document into a read-only case.
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    return to;
  }
  automation::RunResult Run(const ChineseOptions& o, const QStringList& entries) {
    testsupport::ViewDouble view;
    view.defaultAnswer = automation::MsgResult::Cancel;  // never open the log
    return content::RunChinese(o, entries, view);
  }
  // A missing log reads as no lines, which is what the tests expect when nothing failed. Skipping
  // empty parts drops the rest after the last line end.
  QStringList LogLines() const {
    QFile f(Env().LogFile);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromLocal8Bit(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  }

  automation::Environment saved_;
  TempDir tmp_;
};

// Each format goes through two runs on the same copy, to traditional and back, so the second run
// starts from a file the first one saved.
TEST_F(ChineseOfficeTest, BodyAndCellConvertedFormattingLinksAndFieldsKeptHeaderAndBoxUntouched) {
  for (const char* fixture : {"chinese.docx", "chinese.doc", "chinese.rtf"}) {
    SCOPED_TRACE(fixture);
    const QString path = Copy(QString::fromLatin1(fixture));
    EXPECT_EQ(Run(Opts(true), {path}).failedEntries, 0);
    EXPECT_TRUE(LogLines().isEmpty()) << LogLines().join(u'\n').toStdString();
    const Saved s = Read(path);
    // the phrase across the bold boundary keeps each character's weight
    const Portion* bold = Find(s, QStringLiteral("軟"));
    ASSERT_NE(bold, nullptr);
    EXPECT_TRUE(bold->bold);
    // The source phrase 软件和内存 has only its first character in bold. The term 软件 thus spans two
    // portions, and 内存 grows from two characters to three as 記憶體; neither may spread or lose the
    // bold.
    const Portion* rest = Find(s, QStringLiteral("體和記憶體"));
    ASSERT_NE(rest, nullptr);
    EXPECT_FALSE(rest->bold);
    // the link's text is converted, its address is not
    const Portion* link = Find(s, QStringLiteral("網路連結"));
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->url.startsWith(QStringLiteral("http://example.com/"))) << link->url.toStdString();
    // The address may be saved as it is or percent-encoded; E8 BD AF is 软 in UTF-8. Either form
    // shows that the simplified character survived.
    EXPECT_TRUE(link->url.contains(QStringLiteral("软件")) || link->url.contains(QStringLiteral("%E8%BD%AF")))
        << link->url.toStdString();
    // the PAGE field is still a field between its converted neighbours
    bool field = false;
    // Starting at 1 and testing i + 1 keeps both neighbours in range. With no portions the loop
    // does not run, whereas size() - 1 would wrap around.
    for (size_t i = 1; i + 1 < s.portions.size(); ++i)
      if (s.portions[i].type == QLatin1String("TextField") && s.portions[i - 1].text == QStringLiteral("第") &&
          s.portions[i + 1].text == QStringLiteral("頁以後"))
        field = true;
    EXPECT_TRUE(field);
    EXPECT_TRUE(s.content.contains(QStringLiteral("表格裡的記憶體")));
    EXPECT_TRUE(s.content.contains(QStringLiteral("最後一段沒有變化的字：中文")));
    EXPECT_TRUE(s.header.contains(QStringLiteral("页眉里的软件")));
    EXPECT_EQ(s.boxHits, 1);

    // and back
    EXPECT_EQ(Run(Opts(false), {path}).failedEntries, 0);
    const Saved back = Read(path);
    // Converting single characters would give 软体, so 软件 shows that the terms are also applied in
    // this direction.
    EXPECT_TRUE(back.content.contains(QStringLiteral("粗软件和内存")));
    EXPECT_TRUE(back.content.contains(QStringLiteral("表格里的内存")));
  }
}

TEST_F(ChineseOfficeTest, GbkTextKeepsItsBytesApartFromTheChangedCharacters) {
  const QString path = tmp_.File("gbk.txt");
  // 傌 becomes 㐷, which GBK cannot hold: it stays as it is.
  testing_office::WriteText(path, QStringLiteral("頭髮乾淨\n傌與俓\nplain\n"), "GBK");
  EXPECT_EQ(Run(Opts(false, false), {path}).failedEntries, 0);
  // Replacing bytes after encoding is sound because the second byte of a GBK character is never
  // below 40 hex and so cannot be a line feed.
  EXPECT_EQ(ReadBytes(path),
            testing_office::Encode(QStringLiteral("头发干净\n傌与俓\nplain\n"), "GBK").replace("\n", "\r\n"));
}

// Equal bytes alone would not rule out a rewrite with the same content, so the modification time
// is compared too.
TEST_F(ChineseOfficeTest, NothingToConvertLeavesTheFileAlone) {
  for (const char* fixture : {"one_page.docx", "one_page.doc"}) {
    SCOPED_TRACE(fixture);
    const QString path = Copy(QString::fromLatin1(fixture));
    const QByteArray before = ReadBytes(path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Three days back puts the old time well apart from the time of the run, so a save would show
    // even with times compared in whole seconds.
    const QDateTime old = QDateTime::currentDateTime().addDays(-3);
    ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
    f.close();
    // Simplified text converted to simplified: nothing changes.
    EXPECT_EQ(Run(Opts(false), {path}).failedEntries, 0);
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(QFileInfo(path).lastModified().toSecsSinceEpoch(), old.toSecsSinceEpoch());
  }
}

// The same read-only file is used twice: with skipping on it stays as it is and counts as no
// failure, with skipping off it is made writable and converted.
TEST_F(ChineseOfficeTest, ReadOnlyPolicyAndBadDocuments) {
  const QString ro = Copy("chinese.docx", "ro.docx");
  QFile::setPermissions(ro, QFile::ReadOwner | QFile::ReadGroup);
  const QByteArray roBytes = ReadBytes(ro);
  EXPECT_EQ(Run(Opts(true, true, true), {ro}).failedEntries, 0);
  EXPECT_EQ(ReadBytes(ro), roBytes);
  EXPECT_TRUE(LogLines().isEmpty());

  const QString corrupt = tmp_.File("corrupt.docx");
  testing_office::WriteBytes(corrupt, QByteArray("PK\x03\x04 not a document at all", 30));
  const QString missing = tmp_.File("missing.doc");
  const QString good = Copy("chinese.doc", "good.doc");
  // The corrupt file, the missing one and the blank entry make up the three failures. The good
  // document comes last to show that the run goes on after them.
  const auto result = Run(Opts(true), {ro, corrupt, missing, QStringLiteral(" "), good});
  EXPECT_EQ(result.failedEntries, 3);
  // The owner's write bit stays set after the run; the file is not made read-only again.
  EXPECT_TRUE(QFile::permissions(ro) & QFile::WriteOwner);
  EXPECT_TRUE(Read(ro).content.contains(QStringLiteral("表格裡的記憶體")));
  EXPECT_TRUE(Read(good).content.contains(QStringLiteral("表格裡的記憶體")));
  const QStringList lines = LogLines();
  ASSERT_EQ(lines.size(), 3);
  for (const QString& line : lines) {
    EXPECT_TRUE(line.contains(QStringLiteral("\t批量中文繁简转换操作\t处理"))) << line.toStdString();
    // The fourth field is the error text. Its wording comes from elsewhere, so the test asks only
    // for more than five characters.
    EXPECT_GT(line.section(u'\t', 3).trimmed().size(), 5) << line.toStdString();
  }
}

// The document itself is writable and only its folder is locked, so the failure comes from the
// folder. This needs a user to whom mode bits apply.
TEST_F(ChineseOfficeTest, ReadOnlyFolderFailsToSaveAndKeepsTheOriginal) {
  const QString sub = tmp_.File("locked");
  QDir().mkpath(sub);
  const QString path = sub + QStringLiteral("/a.docx");
  QFile::copy(Fixture("chinese.docx"), path);
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
  const QByteArray before = ReadBytes(path);
  // The execute bit stays because the file could not be reached through the folder without it.
  QFile::setPermissions(sub, QFile::ReadOwner | QFile::ExeOwner);
  const auto result = Run(Opts(true), {path});
  // Write access returns before the checks, so the temporary folder can be deleted whatever they
  // find.
  QFile::setPermissions(sub, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  EXPECT_EQ(result.failedEntries, 1);
  EXPECT_EQ(LogLines().size(), 1);
  EXPECT_EQ(ReadBytes(path), before);
}

}  // namespace
