// Conversion on several real offices at once gives what one office gives:
// the same files, the same log lines in list order, no office left behind.
#include "automation/environment.h"
#include "automation/lo/lo_document.h"
#include "operations/output/convert_run.h"
#include "tests/support/office_fixture.h"
#include "tests/support/view_double.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using namespace testing_office;

// Converts one list with different numbers of offices, each time into its own folder and log, and
// hands back both results in a form that can be compared. The offices are real ones, made by
// CreateWord.
class PoolOffice : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = automation::Env();
    automation::Env().CreateWord = automation::lo::CreateLibreOfficeApplication;
    automation::Env().IsRecordError = true;
  }
  void TearDown() override { automation::Env() = saved_; }

  // A mixed folder: corpus documents of every type with two bad files
  // spread through the list.
  QStringList Mixed(const QString& folder) {
    const char* files[] = {"docx/mammoth-footnotes.docx",
                           "bad/tika-testWORD_truncated.docx",
                           "doc/poi-testRangeReplacement.doc",
                           "rtf/",
                           "docx/mammoth-text-box.docx",
                           "bad/wordext-badfile-01-bad-header.doc",
                           "doc/wordext-test07.doc"};
    QStringList out;
    int n = 0;
    for (const char* f : files) {
      QString source = QString::fromUtf8(f);
      // A name ending in a slash stands for the first RTF file of that corpus folder by name; if
      // there is none the entry is left out, so the list length is not fixed.
      if (source.endsWith(u'/')) {
        const QStringList rtfs = QDir(CorpusFile(source)).entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name);
        if (rtfs.isEmpty()) continue;
        source += rtfs.first();
      }
      // Distinct base names, so no output is asked about.
      const QString target = folder + QStringLiteral("/%1-").arg(++n) + QFileInfo(source).fileName();
      EXPECT_TRUE(QFile::copy(CorpusFile(source), target)) << source.toStdString();
      out << target;
    }
    // Six more documents bring the list to 13 entries when the RTF is found, enough to keep four
    // offices busy at once. The text mixes Chinese and Latin letters, so a wrong encoding would
    // show in the text output.
    for (int i = 0; i < 6; ++i) {
      const QString path = folder + QStringLiteral("/made%1.rtf").arg(i);
      WriteRtf(path, QStringLiteral("第%1段\n第二段 second paragraph").arg(i));
      out << path;
    }
    return out;
  }

  // Holds what must not depend on the number of offices. Files are keyed by bare name, because
  // each conversion writes to another folder.
  struct Outcome {
    QStringList logFields;  // the path field of each log line, in order
    std::map<QString, QByteArray> files;
  };
  Outcome Convert(int offices, const QStringList& entries, const QString& item, const QString& out,
                  const QString& log) {
    // The number of offices and the log path reach the run through the global environment, so both
    // must be set before RunConvert.
    automation::Env().Offices = offices;
    automation::Env().LogFile = log;
    output::ConvertOptions o;
    o.outputFolder = out;
    o.typeItem = item;
    testsupport::ViewDouble view;
    // The two bad files cause logged failures; Cancel declines the offer to show the log.
    view.defaultAnswer = automation::MsgResult::Cancel;
    output::RunConvert(o, entries, view);
    Outcome r;
    // Fields are separated by tabs and counted from 0, so field 2 is the third, the one that names
    // the document.
    for (const QString& line : QString::fromLocal8Bit(ReadBytes(log)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
      r.logFields << line.section(u'\t', 2, 2);
    for (const QFileInfo& f : QDir(out).entryInfoList(QDir::Files)) r.files[f.fileName()] = ReadBytes(f.filePath());
    return r;
  }

  automation::Environment saved_;
};

TEST_F(PoolOffice, FourOfficesWriteWhatOneWritesAndLogInListOrder) {
  TempDir dir;
  QDir().mkpath(dir.File("src"));
  const QStringList entries = Mixed(dir.File("src"));
  const int running = OurOfficeCount();  // the program's shared office, when a test started it
  for (const char* item : {"文本文件(*.txt)", "Word 2003文档(*.doc)"}) {
    SCOPED_TRACE(item);
    const QString suffix = QString::fromUtf8(item).contains(QStringLiteral("txt")) ? "txt" : "doc";
    const Outcome one =
        Convert(1, entries, QString::fromUtf8(item), dir.File("one-" + suffix), dir.File("one-" + suffix + ".log"));
    const Outcome four =
        Convert(4, entries, QString::fromUtf8(item), dir.File("four-" + suffix), dir.File("four-" + suffix + ".log"));
    EXPECT_EQ(OurOfficeCount(), running) << "every office of the pool has ended";
    // With four offices the bad files may be finished in either order; the log must still follow
    // the list, with the truncated document before the one with the bad header.
    EXPECT_EQ(four.logFields, one.logFields);
    ASSERT_EQ(one.logFields.size(), 2) << "the two bad files";
    EXPECT_TRUE(one.logFields[0].contains(QStringLiteral("truncated")));
    EXPECT_TRUE(one.logFields[1].contains(QStringLiteral("badfile")));
    ASSERT_EQ(four.files.size(), one.files.size());
    // Each good entry gives one output and the two bad ones none: 13 entries make 11 files.
    EXPECT_EQ(int(one.files.size()), int(entries.size()) - 2);
    for (const auto& [name, bytes] : one.files) {
      // Together with the equal counts above, finding every name of the one-office result here
      // means that both folders hold the same names.
      ASSERT_TRUE(four.files.count(name)) << name.toStdString();
      if (suffix == QLatin1String("txt")) {
        EXPECT_EQ(four.files.at(name), bytes) << name.toStdString();
      } else {
        // A .doc carries its save time: compare what it says.
        EXPECT_EQ(DocumentText(dir.File("four-doc/") + name), DocumentText(dir.File("one-doc/") + name))
            << name.toStdString();
      }
    }
  }
}

}  // namespace
