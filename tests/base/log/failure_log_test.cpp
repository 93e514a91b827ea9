// The failure log line, byte for byte, and the general date form.
#include "base/log/failure_log.h"
#include "base/text/codepage.h"
#include "tests/support/files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <clocale>
#include <utility>

#include <gtest/gtest.h>

namespace {

using testsupport::ReadBytes;
using testsupport::WriteBytes;

// The date fields the clock could have shown while the line was written.
QStringList DatesBetween(const QDateTime& before, const QDateTime& after) {
  QStringList out;
  for (QDateTime t = before.addMSecs(-before.time().msec()); t <= after; t = t.addSecs(1))
    out << logging::GeneralDate(t);
  return out;
}

TEST(FailureLog, LineIsDateTabActionTabFileTabErrorCrLfInTheLocaleEncoding) {
  QTemporaryDir dir;
  const QString log = dir.filePath("Pelmaron.log");
  const QString file = QStringLiteral("/home/用户/文档 #1/报告.doc");
  const QString action = QStringLiteral("批量内容替换操作");
  const QString error = QStringLiteral("The password is incorrect.");

  const QDateTime before = QDateTime::currentDateTime();
  logging::WriteError(log, action, file, error);
  const QDateTime after = QDateTime::currentDateTime();

  const QByteArray bytes = ReadBytes(log);
  ASSERT_TRUE(bytes.endsWith("\r\n"));
  EXPECT_EQ(bytes.count("\r\n"), 1);
  EXPECT_FALSE(bytes.left(bytes.size() - 2).contains('\n'));

  const QString text = QString::fromLocal8Bit(bytes);
  const QStringList fields = text.left(text.size() - 2).split(u'\t');
  ASSERT_EQ(fields.size(), 4) << text.toStdString();
  EXPECT_TRUE(DatesBetween(before, after).contains(fields[0])) << fields[0].toStdString();
  EXPECT_EQ(fields[1], action);
  EXPECT_EQ(fields[2], QStringLiteral("处理") + file + QStringLiteral("处错："));
  EXPECT_EQ(fields[3], error);

  // The whole line is the locale's encoding of exactly these characters.
  const QString expected = fields[0] + u'\t' + action + u'\t' + QStringLiteral("处理") + file +
                           QStringLiteral("处错：") + u'\t' + error + QStringLiteral("\r\n");
  EXPECT_EQ(bytes, expected.toLocal8Bit());
  EXPECT_TRUE(bytes.contains(file.toLocal8Bit()));
  // Under a UTF-8 locale (Qt's local 8-bit encoding on Linux) "处理" is these bytes.
  if (QStringLiteral("处").toLocal8Bit() == QByteArray("\xE5\xA4\x84")) {
    EXPECT_TRUE(bytes.contains("\t\xE5\xA4\x84\xE7\x90\x86/home/"));
  }
}

TEST(FailureLog, AppendsAfterExistingContentOneLinePerCall) {
  QTemporaryDir dir;
  const QString log = dir.filePath("old.log");
  const QByteArray existing = "earlier run\r\nsecond line without end";
  WriteBytes(log, existing);

  logging::WriteError(log, "A", "/d/one.doc", "first");
  logging::WriteError(log, "A", "/d/two.doc", "second");

  const QByteArray bytes = ReadBytes(log);
  ASSERT_TRUE(bytes.startsWith(existing));
  const QList<QByteArray> lines = bytes.mid(existing.size()).split('\n');
  ASSERT_EQ(lines.size(), 3);  // two lines and the empty rest after the last LF
  EXPECT_TRUE(lines[0].endsWith("\tA\t" + QStringLiteral("处理/d/one.doc处错：\tfirst\r").toLocal8Bit()));
  EXPECT_TRUE(lines[1].endsWith("\tA\t" + QStringLiteral("处理/d/two.doc处错：\tsecond\r").toLocal8Bit()));
  EXPECT_TRUE(lines[2].isEmpty());
}

TEST(FailureLog, CreatesAMissingFile) {
  QTemporaryDir dir;
  const QString log = dir.filePath("new.log");
  ASSERT_FALSE(QFile::exists(log));
  logging::WriteError(log, "A", "f", "e");
  EXPECT_TRUE(QFile::exists(log));
  EXPECT_TRUE(ReadBytes(log).endsWith(QStringLiteral("处理f处错：\te\r\n").toLocal8Bit()));
}

TEST(FailureLog, AnUnwritablePathLosesTheLineSilently) {
  QTemporaryDir dir;
  // A folder that does not exist, a folder in place of the file, a read-only file.
  const QString missingFolder = dir.filePath("no/such/folder/x.log");
  logging::WriteError(missingFolder, "A", "f", "e");
  EXPECT_FALSE(QFile::exists(missingFolder));

  const QString folder = dir.filePath("sub");
  ASSERT_TRUE(QDir().mkpath(folder));
  logging::WriteError(folder, "A", "f", "e");
  EXPECT_TRUE(QFileInfo(folder).isDir());

  logging::WriteError(QString(), "A", "f", "e");  // no path at all
}

TEST(FailureLog, AReadOnlyLogIsLeftAsItWas) {
  QTemporaryDir dir;
  const QString readOnly = dir.filePath("ro.log");
  WriteBytes(readOnly, "kept\r\n");
  ASSERT_TRUE(QFile::setPermissions(readOnly, QFileDevice::ReadOwner));
  logging::WriteError(readOnly, "A", "f", "e");
  if (QFileInfo(readOnly).isWritable()) GTEST_SKIP() << "running with rights that ignore the write bit";
  EXPECT_EQ(ReadBytes(readOnly), QByteArray("kept\r\n"));
}

// General date: the locale's short date, a blank, the time from the locale's
// hour field and AM/PM text; at exactly midnight the date alone.
struct DateCase {
  const char* locale;
  QDateTime when;
  const char* text;
};

class GeneralDateTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(GeneralDateTest, FollowsTheLocaleAndTheMidnightRule) {
  const DateCase c = GetParam();
  EXPECT_EQ(logging::GeneralDate(c.when, QLocale(QString::fromLatin1(c.locale))), QString::fromUtf8(c.text));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GeneralDateTest,
    ::testing::Values(
        // Qt's long form here is "Bh:mm:ss [t]": neither the "B" nor the zone may show.
        DateCase{"zh_TW", QDateTime(QDate(2026, 12, 26), QTime(9, 5, 7)), "2026/12/26 上午9:05:07"},
        DateCase{"zh_TW", QDateTime(QDate(2026, 12, 26), QTime(21, 5, 7)), "2026/12/26 下午9:05:07"},
        DateCase{"zh_CN", QDateTime(QDate(2026, 12, 26), QTime(9, 5, 7)), "2026/12/26 09:05:07"},
        DateCase{"zh_HK", QDateTime(QDate(2024, 3, 5), QTime(13, 5, 7)), "5/3/2024 下午1:05:07"},
        DateCase{"ko_KR", QDateTime(QDate(2024, 3, 5), QTime(13, 5, 7)), "24. 3. 5. 오후 1:05:07"},
        DateCase{"en_US", QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)), "12/31/24 11:59:59 PM"},
        DateCase{"de_DE", QDateTime(QDate(2024, 3, 5), QTime(0, 0, 1)), "05.03.24 00:00:01"},
        DateCase{"C", QDateTime(QDate(1999, 1, 1), QTime(0, 1, 0)), "1 Jan 1999 00:01:00"},
        DateCase{"zh_TW", QDateTime(QDate(2024, 3, 5), QTime(0, 0, 0)), "2024/3/5"},
        DateCase{"en_US", QDateTime(QDate(2024, 3, 5), QTime(12, 0, 0)), "3/5/24 12:00:00 PM"}));

// The log is written in the system code page, the locale's character set:
// GBK bytes under a GBK locale, UTF-8 under a UTF-8 one.
class LogCodePage : public ::testing::TestWithParam<std::pair<const char*, const char*>> {
 protected:
  void SetUp() override { saved_ = ::setlocale(LC_ALL, nullptr); }
  void TearDown() override { ::setlocale(LC_ALL, saved_.constData()); }
  QByteArray saved_;
};

TEST_P(LogCodePage, LineIsInTheLocaleCharacterSet) {
  const auto [locale, encoding] = GetParam();
  ASSERT_NE(::setlocale(LC_ALL, locale), nullptr) << locale << " is not generated (scripts/setup.sh does it)";
  QTemporaryDir dir;
  const QString log = dir.filePath("Pelmaron.log");
  const QString file = QStringLiteral("/home/用户/报告.doc");
  logging::WriteError(log, QStringLiteral("批量内容替换操作"), file, QStringLiteral("无法打开"));
  const QByteArray bytes = ReadBytes(log);
  QStringEncoder encode(encoding);
  ASSERT_TRUE(encode.isValid());
  const QByteArray tail = encode(QStringLiteral("\t批量内容替换操作\t处理") + file + QStringLiteral("处错：\t无法打开\r\n"));
  EXPECT_TRUE(bytes.endsWith(tail)) << bytes.toHex().toStdString();
  EXPECT_EQ(text::SystemCodePage(), QByteArray(encoding));
}

INSTANTIATE_TEST_SUITE_P(Locales, LogCodePage,
                         ::testing::Values(std::pair{"zh_CN.GBK", "GBK"}, std::pair{"C.UTF-8", "UTF-8"}));

TEST(SystemCodePage, AnAsciiLocaleGivesTheChineseCodePage) {
  const QByteArray saved = ::setlocale(LC_ALL, nullptr);
  ASSERT_NE(::setlocale(LC_ALL, "C"), nullptr);
  EXPECT_EQ(text::SystemCodePage(), QByteArray("GBK"));
  EXPECT_EQ(text::ToSystemCodePage(QStringLiteral("处")), QByteArray("\xB4\xA6"));
  ::setlocale(LC_ALL, saved.constData());
}

}  // namespace
