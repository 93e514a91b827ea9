// The protected-copy run over the Word double: the four checks in order,
// where each copy goes, the overwrite question for a document's own
// folder (same file by inode), and the early end of Cancel.
#include "operations/output/lockcopy_run.h"

#include "automation/environment.h"
#include "operations/output/lock_run.h"
#include "tests/support/fake_word.h"
#include "tests/support/files.h"
#include "tests/support/print.h"
#include "tests/support/view_double.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace output {
namespace {

using automation::MsgButtons;
using automation::MsgIcon;
using automation::MsgResult;
using testsupport::FakeWord;
using testsupport::ReadBytes;
using testsupport::ViewDouble;
using testsupport::WriteBytes;

// Records where a failed check points the user.
class FocusView : public ViewDouble {
 public:
  void Focus(const QString& objectName) override { focused << objectName; }
  QStringList focused;
};

class LockCopyRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp_.isValid());
    saved_ = automation::Env();
    automation::Env().IsWPS = false;
    automation::Env().IsRecordError = true;
    automation::Env().LogFile = tmp_.filePath(QStringLiteral("Pelmaron.log"));
    src_ = tmp_.filePath(QStringLiteral("src"));
    out_ = tmp_.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(src_));
    word_.SetDiskBacked(true);
    installed_ = word_.Install();
  }
  void TearDown() override {
    installed_.reset();
    automation::Env() = saved_;
  }
  QString Src(const QString& name, const QString& folder = QString()) {
    const QString path = (folder.isEmpty() ? src_ : folder) + QLatin1Char('/') + name;
    WriteBytes(path, name.toUtf8());
    return path;
  }
  LockCopyOptions Options(const QString& folder) { return {QStringLiteral("pw"), QStringLiteral("pw"), folder}; }
  QStringList Calls() const {
    QStringList out;
    for (const QString& e : word_.Events()) {
      const QString call = e.section(QLatin1Char(':'), 1);
      if (call.startsWith(QLatin1String("Open:")) || call.startsWith(QLatin1String("SaveAs:")) ||
          call.startsWith(QLatin1String("Close:")))
        out << call;
    }
    return out;
  }

  QTemporaryDir tmp_;
  automation::Environment saved_;
  QString src_, out_;
  FakeWord word_;
  std::unique_ptr<FakeWord::Installed> installed_;
  FocusView view_;
};

TEST_F(LockCopyRun, ChecksInOrder) {
  struct Case {
    const char* name;
    QStringList entries;
    LockCopyOptions options;
    QString message;  // "" for none
    MsgIcon icon;
    QStringList focus;
    bool cleared;
  } cases[] = {
      {"empty list first", {}, {"a", "b", ""}, QStringLiteral("没有需要处理的文档！"), MsgIcon::Information, {}, false},
      {"letter case differs",
       {"/d/a.doc"},
       {"Pw", "pw", "/out"},
       QStringLiteral("两次输入密码不一致，请重新输入！"),
       MsgIcon::Information,
       {"txtPassword1"},
       true},
      {"confirmation empty",
       {"/d/a.doc"},
       {"pw", "", "/out"},
       QStringLiteral("两次输入密码不一致，请重新输入！"),
       MsgIcon::Information,
       {"txtPassword1"},
       true},
      {"not trimmed",
       {"/d/a.doc"},
       {"pw ", "pw", "/out"},
       QStringLiteral("两次输入密码不一致，请重新输入！"),
       MsgIcon::Information,
       {"txtPassword1"},
       true},
      {"both empty: silent", {"/d/a.doc"}, {"", "", ""}, QString(), MsgIcon::None, {}, false},
      {"folder of one character",
       {"/d/a.doc"},
       {"pw", "pw", " x  "},
       QStringLiteral("加口令后的文档另存到新的目录中，请选择输出文件路径！"),
       MsgIcon::Critical,
       {"txtLockDocDir"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view_.Clear();
    view_.focused.clear();
    bool cleared = false;
    const automation::RunResult r = RunLockCopy(c.options, c.entries, view_, [&] { cleared = true; });
    EXPECT_FALSE(r.ran);
    const auto boxes = view_.Messages();
    ASSERT_EQ(boxes.size(), c.message.isEmpty() ? 0u : 1u);
    if (!c.message.isEmpty()) {
      EXPECT_EQ(boxes[0].text, c.message);
      EXPECT_EQ(boxes[0].icon, c.icon);
    }
    EXPECT_EQ(view_.focused, c.focus);
    EXPECT_EQ(cleared, c.cleared);
  }
  EXPECT_EQ(word_.CreationAttempts(), 0);
}

// The copy keeps the file name in the folder as typed (made if missing);
// two sources of one name end in one copy, the later without a question.
TEST_F(LockCopyRun, CopiesGoIntoTheFolderUnderTheirOwnNames) {
  const QString other = tmp_.filePath(QStringLiteral("other"));
  ASSERT_TRUE(QDir().mkpath(other));
  const QString a = Src(QStringLiteral("a.doc"));
  const QString a2 = Src(QStringLiteral("a.doc"), other);
  const QString b = Src(QStringLiteral("文档 b.docx"));
  const automation::RunResult r = RunLockCopy(Options(out_), {a, QStringLiteral(" "), a2, b}, view_);
  EXPECT_FALSE(r.loggedFailure);
  EXPECT_EQ(Calls(), (QStringList{"Open:" + a, "SaveAs:" + out_ + "/a.doc", "Close:" + out_ + "/a.doc", "Open:" + a2,
                                  "SaveAs:" + out_ + "/a.doc", "Close:" + out_ + "/a.doc", "Open:" + b,
                                  "SaveAs:" + out_ + "/文档 b.docx", "Close:" + out_ + "/文档 b.docx"}));
  EXPECT_EQ(word_.Document(out_ + "/a.doc").password, QStringLiteral("pw"));
  EXPECT_EQ(word_.Document(out_ + "/a.doc").text, QStringLiteral("a.doc"));
  EXPECT_EQ(ReadBytes(a), QByteArray("a.doc"));  // sources untouched
  for (const auto& open : word_.Instances()[0].opens) EXPECT_FALSE(open.passwordDocument.has_value());
  EXPECT_EQ(view_.MessageTexts(), QStringList{QStringLiteral("访问口令设置完成！")});
  // "/out/" gives the same targets.
  RunLockCopy(Options(out_ + "/"), {b}, view_);
  EXPECT_EQ(Calls().last(), "Close:" + out_ + "/文档 b.docx");
}

// The document's own folder, through a link or not: Yes writes over the
// source, No skips it unlogged, Cancel ends the loop with the end steps.
TEST_F(LockCopyRun, OwnFolderAsksYesNoCancel) {
  const QString link = tmp_.filePath(QStringLiteral("link"));
  ASSERT_TRUE(QFile::link(src_, link));
  const QString a = Src(QStringLiteral("a.doc"));
  const QString b = Src(QStringLiteral("b.doc"));
  const QString c = Src(QStringLiteral("c.doc"));
  const QString d = Src(QStringLiteral("d.doc"));
  word_.FailOpen(a, automation::kErrCannotOpen, QStringLiteral("corrupt"));
  view_.Answer(MsgResult::Yes);     // a: fails to open, logged
  view_.Answer(MsgResult::No);      // b
  view_.Answer(MsgResult::Cancel);  // c
  const automation::RunResult r = RunLockCopy(Options(link), {a, b, c, d}, view_);
  const auto boxes = view_.Messages();
  ASSERT_EQ(boxes.size(), 5u);
  EXPECT_EQ(boxes[0].text, QStringLiteral("文件“") + link +
                               QStringLiteral("/a.doc”已经存在，是否覆盖原文件？\r\n点击“取消”按钮放弃本次操作。"));
  EXPECT_EQ(boxes[0].icon, MsgIcon::Question);
  EXPECT_EQ(boxes[0].buttons, MsgButtons::YesNoCancel);
  EXPECT_EQ(boxes[3].text, QStringLiteral("访问口令设置完成！"));
  EXPECT_EQ(boxes[4].buttons, MsgButtons::OKCancel);  // the log offer for a
  EXPECT_EQ(Calls(), QStringList{"Open:" + a});       // nothing for b, c or what follows
  EXPECT_TRUE(r.loggedFailure);
  const QString log = QString::fromLocal8Bit(ReadBytes(automation::Env().LogFile));
  EXPECT_EQ(log.count(QStringLiteral("\r\n")), 1);
  EXPECT_EQ(word_.TotalQuits(), 1);

  // Yes writes the protected version over the source.
  view_.Clear();
  view_.Answer(MsgResult::Yes);
  RunLockCopy(Options(src_), {b}, view_);
  EXPECT_EQ(word_.Document(b).password, QStringLiteral("pw"));
}

// A folder whose name differs only in letter case is another folder: its
// file of the same name is replaced without a question. WPS mode still
// uses one instance.
TEST_F(LockCopyRun, CaseIsNotTheSameFileAndWpsUsesOneInstance) {
  automation::Env().IsWPS = true;
  const QString upperFolder = tmp_.filePath(QStringLiteral("SRC"));
  ASSERT_TRUE(QDir().mkpath(upperFolder));
  const QString there = Src(QStringLiteral("k.doc"), upperFolder);
  const QString entry = Src(QStringLiteral("k.doc"));
  RunLockCopy(Options(upperFolder), {entry, Src(QStringLiteral("m.doc"))}, view_);
  EXPECT_EQ(view_.MessageTexts(), QStringList{QStringLiteral("访问口令设置完成！")});
  EXPECT_EQ(Calls().mid(0, 2), (QStringList{"Open:" + entry, "SaveAs:" + there}));
  EXPECT_EQ(word_.InstancesCreated(), 1);
  EXPECT_EQ(word_.TotalQuits(), 1);
}

}  // namespace
}  // namespace output
