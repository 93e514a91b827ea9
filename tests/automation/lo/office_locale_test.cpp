// A program started in a locale whose character type is not UTF-8 (LC_ALL=C
// from a service or a cron job) still hands the office paths it can read.
#include "automation/lo/lo_process.h"
#include "tests/support/office_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <langinfo.h>

using namespace automation;
using namespace testing_office;

namespace {

QProcessEnvironment EnvOf(std::initializer_list<std::pair<const char*, const char*>> vars) {
  QProcessEnvironment env;
  env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
  for (const auto& [name, value] : vars) env.insert(QLatin1String(name), QLatin1String(value));
  return env;
}

}  // namespace

TEST(OfficeEnvironment, CharacterTypeBecomesUtf8OthersStay) {
  struct Case {
    const char* name;
    QProcessEnvironment given;
    std::initializer_list<std::pair<const char*, const char*>> expected;  // nullptr: unset
  } cases[] = {
      {"LC_ALL=C",
       EnvOf({{"LC_ALL", "C"}, {"LANG", "C.UTF-8"}}),
       {{"LC_ALL", nullptr}, {"LC_CTYPE", "C.UTF-8"}, {"LC_MESSAGES", "C"}, {"LC_NUMERIC", "C"}, {"LANG", "C.UTF-8"}}},
      {"nothing set", EnvOf({}), {{"LC_ALL", nullptr}, {"LC_CTYPE", "C.UTF-8"}, {"LANG", nullptr}}},
      {"LANG=POSIX",
       EnvOf({{"LANG", "POSIX"}}),
       {{"LC_CTYPE", "C.UTF-8"}, {"LANG", "POSIX"}, {"LC_MESSAGES", nullptr}}},
      {"empty LC_ALL", EnvOf({{"LC_ALL", ""}, {"LC_CTYPE", "C"}}), {{"LC_CTYPE", "C.UTF-8"}}},
      {"not installed", EnvOf({{"LANG", "xx_YY.GBK"}}), {{"LC_CTYPE", "C.UTF-8"}, {"LANG", "xx_YY.GBK"}}},
      {"UTF-8 already", EnvOf({{"LC_ALL", "C.UTF-8"}}), {{"LC_ALL", "C.UTF-8"}, {"LC_CTYPE", nullptr}}},
      {"UTF-8 by LC_CTYPE", EnvOf({{"LC_CTYPE", "C.utf8"}, {"LANG", "C"}}), {{"LC_CTYPE", "C.utf8"}, {"LANG", "C"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QProcessEnvironment got = lo::OfficeEnvironment(c.given);
    for (const auto& [name, value] : c.expected) {
      if (value)
        EXPECT_EQ(got.value(QLatin1String(name), QStringLiteral("<unset>")), QLatin1String(value)) << name;
      else
        EXPECT_FALSE(got.contains(QLatin1String(name))) << name;
    }
    EXPECT_EQ(got.value(QStringLiteral("PATH")), QStringLiteral("/usr/bin:/bin"));
  }
  EXPECT_TRUE(lo::IsUtf8Locale("C.UTF-8"));
  EXPECT_FALSE(lo::IsUtf8Locale("C"));
}

// The whole program under LC_ALL=C, in a child: a document in a Chinese
// folder under a Chinese name is written, opened, saved in place and saved
// as another format.
TEST(OfficeLocale, ChinesePathsUnderCLocale) {
  if (qEnvironmentVariableIsSet("PELMARON_TEST_C_LOCALE_CHILD")) GTEST_SKIP();
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("PELMARON_TEST_C_LOCALE_CHILD"), QStringLiteral("1"));
  env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
  env.insert(QStringLiteral("LANG"), QStringLiteral("C"));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  child.setProcessEnvironment(env);
  child.setProgram(QCoreApplication::applicationFilePath());
  child.setArguments({QStringLiteral("--gtest_filter=OfficeLocaleChild.*")});
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start();
  ASSERT_TRUE(child.waitForStarted());
  // Bounded only so that a broken build cannot hang the suite.
  if (!child.waitForFinished(180000)) {
    child.kill();
    child.waitForFinished();
    FAIL() << "the child did not finish";
  }
  const QByteArray out = child.readAll();
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
  EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
}

// Runs only in the child of the case above.
TEST(OfficeLocaleChild, OpenAndSave) {
  if (!qEnvironmentVariableIsSet("PELMARON_TEST_C_LOCALE_CHILD")) GTEST_SKIP();
  // The case means nothing unless the program really runs without UTF-8.
  const QByteArray codeset(nl_langinfo(CODESET));
  ASSERT_NE(codeset.toUpper(), QByteArray("UTF-8")) << codeset.constData();

  TempDir tmp;
  const QString folder = tmp.File(QStringLiteral("报告 2024"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString source = folder + QStringLiteral("/测试文档.docx");
  auto office = NewOffice();
  MakeDocument(source, QStringLiteral("中文路径 Chinese path"), office.get());
  ASSERT_TRUE(QFile::exists(source));

  OpenArgs args;
  args.fileName = source;
  args.passwordDocument = QStringLiteral("7163");
  args.passwordIsDummy = true;
  auto doc = office->Documents().Open(args);
  doc->Save();
  const QString copy = folder + QStringLiteral("/副本.doc");
  doc->SaveAs(copy, 0);
  doc->Close(false);
  // Read in the office (a .txt export would follow the C locale's code page).
  for (const QString& written : {source, copy}) {
    SCOPED_TRACE(written.toStdString());
    OpenArgs again;
    again.fileName = written;
    again.readOnly = true;
    auto d = office->Documents().Open(again);
    EXPECT_TRUE(d->ContentText().contains(QStringLiteral("中文路径 Chinese path")));
    d->Close(false);
  }
  office->Quit();
}
