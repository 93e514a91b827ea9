// Summary properties end to end: the run over documents the test makes in
// the office, read back from the saved files by reloading them.
#include "operations/content/properties_run.h"

#include "automation/environment.h"
#include "automation/word_properties.h"
#include "tests/support/office_fixture.h"
#include "tests/support/view_double.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using automation::Env;
using automation::WordApplication;
using testing_office::ReadBytes;
using testing_office::SharedOffice;
using testing_office::TempDir;

using testing_office::BorrowedOffice;

QStringList ReadProperties(const QString& path) {
  automation::OpenArgs args;
  args.fileName = path;
  args.readOnly = true;
  auto doc = SharedOffice().Documents().Open(args);
  QStringList out;
  auto props = doc->BuiltInDocumentProperties();
  for (const QString& name : automation::SummaryPropertyNames()) out << props->Value(name);
  doc->Close(false);
  return out;
}

class PropertiesOfficeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = Env();
    Env().IsWPS = false;
    Env().IsRecordError = true;
    Env().LogFile = tmp_.File("Pelmaron.log");
    Env().CreateWord = [] { return std::make_unique<BorrowedOffice>(SharedOffice()); };
  }
  void TearDown() override { Env() = saved_; }
  QStringList LogLines() const {
    QFile f(Env().LogFile);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromLocal8Bit(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  }
  automation::Environment saved_;
  TempDir tmp_;
};

// What each format keeps of the nine after the office wrote it (Word's own
// places in the file; the .doc and .rtf places of the four Word-only values
// are not written by the office).
TEST_F(PropertiesOfficeTest, EachTickedPropertyIsReadBackPerFormat) {
  content::PropertiesOptions o;
  const QStringList texts = {QStringLiteral("标题 <&>"), QStringLiteral("主题"),      QStringLiteral("作者"),
                             QStringLiteral("类别"),     QStringLiteral("关键字"),    QStringLiteral("备注 { } \\"),
                             QStringLiteral("经理"),     QStringLiteral("单位"),      QStringLiteral("http://base/")};
  for (int k = 0; k < content::kPropertyCount; ++k) {
    o.ticked[size_t(k)] = true;
    o.texts[size_t(k)] = texts[k];
  }
  struct Case {
    const char* ext;
    std::vector<int> kept;  // indexes read back as written
  };
  const std::vector<Case> cases = {{"docx", {0, 1, 2, 3, 4, 5, 6, 7, 8}},
                                   {"htm", {0, 1, 2, 4, 5}},
                                   {"doc", {0, 1, 2, 4, 5}},
                                   {"rtf", {0, 1, 2, 4, 5, 7}}};
  QStringList entries;
  for (const Case& c : cases) {
    const QString path = tmp_.File(QStringLiteral("p.") + c.ext);
    testing_office::MakeDocument(path, QStringLiteral("body text"), &SharedOffice());
    entries << path;
  }
  const QString txt = tmp_.File(QStringLiteral("p.txt"));
  testing_office::WriteBytes(txt, QByteArray("plain\r\n"));
  entries << txt;
  testsupport::ViewDouble view;
  view.defaultAnswer = automation::MsgResult::Cancel;
  content::RunProperties(o, entries, view);

  const QStringList log = LogLines();
  ASSERT_EQ(log.size(), 1) << log.join('\n').toStdString();
  EXPECT_TRUE(log[0].contains(txt));
  EXPECT_EQ(ReadBytes(txt), QByteArray("plain\r\n"));
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].ext);
    const QStringList after = ReadProperties(entries[int(i)]);
    for (int k : cases[i].kept) EXPECT_EQ(after.value(k), texts[k]) << automation::SummaryPropertyNames()[k].toStdString();
    EXPECT_TRUE(testing_office::DocumentText(entries[int(i)], &SharedOffice()).contains(QStringLiteral("body text")));
  }
  QStringList left;
  QDirIterator it(QDir::tempPath(), {QStringLiteral("~_~*")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString f = it.next();
    if (f.contains(QStringLiteral("pelmaron-copies"))) left << f;
  }
  EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
}

// A ticked box with an empty text empties its property; unticked ones keep
// what the file had.
TEST_F(PropertiesOfficeTest, EmptyTextEmptiesAndUntickedKeeps) {
  const QString path = tmp_.File(QStringLiteral("k.docx"));
  testing_office::MakeDocument(path, QStringLiteral("body"), &SharedOffice());
  content::PropertiesOptions first;
  for (int k : {0, 2, 4}) {
    first.ticked[size_t(k)] = true;
    first.texts[size_t(k)] = QStringLiteral("v%1").arg(k);
  }
  testsupport::ViewDouble view;
  content::RunProperties(first, {path}, view);
  content::PropertiesOptions second;
  second.ticked[0] = true;  // empty text
  content::RunProperties(second, {path}, view);
  const QStringList after = ReadProperties(path);
  EXPECT_EQ(after.value(0), QString());
  EXPECT_EQ(after.value(2), QStringLiteral("v2"));
  EXPECT_EQ(after.value(4), QStringLiteral("v4"));
  EXPECT_TRUE(LogLines().isEmpty());
}

}  // namespace
