// The conversion page: its controls, the output-type list, the folder
// browser, and the run's message boxes as the window shows them.
#include "operations/output/convert_page.h"

#include "automation/environment.h"
#include "tests/support/fake_word.h"
#include "tests/support/page_host_double.h"
#include "tests/support/print.h"
#include "ui/clsGetPath.h"
#include "ui/msgbox.h"
#include "ui/page_host.h"
#include "ui/twips.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace output {
namespace {

using automation::MsgButtons;
using automation::MsgIcon;
using automation::MsgResult;

using HostDouble = testsupport::PageHostDouble;

// Builds a fresh page for each test and scripts its message boxes: a test queues replies in
// answers_, clicks, then reads what was shown from boxes_. Replies are used up front to back, so
// their order must match the order in which the boxes appear.
class ConvertPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = automation::Env();
    automation::Env().IsWPS = false;
    automation::Env().IsRecordError = true;
    automation::Env().LogFile = tmp_.filePath(QStringLiteral("Pelmaron.log"));
    ui::SetMsgBoxHook([this](const ui::MsgBoxCall& call) {
      // The call is stored before the queue is checked, so an unexpected box still counts in
      // boxes_.size(). It fails the test but returns its default button, which lets the click
      // finish.
      boxes_.push_back(call);
      if (answers_.empty()) {
        ADD_FAILURE() << "unexpected message box: " << call.text.toStdString();
        return call.defaultButton;
      }
      const MsgResult r = answers_.front();
      answers_.erase(answers_.begin());
      return r;
    });
    page_ = std::make_unique<ConvertPage>(host_, &host_.window);
    // Filling with true gives all six types, so tests can select the docx item without filling the
    // list again.
    page_->FillOutputTypes(true);
  }
  void TearDown() override {
    ui::clsGetPath::SetHook({});
    // The hook from SetUp captures this, so it must be replaced before the fixture dies. The
    // replacement captures nothing and fails on a box shown outside a test.
    ui::SetMsgBoxHook([](const ui::MsgBoxCall& call) {
      ADD_FAILURE() << "unexpected message box: " << call.text.toStdString();
      return call.defaultButton;
    });
    page_.reset();
    automation::Env() = saved_;
  }
  void Select(const QString& item) {
    const auto found = page_->List2()->findItems(item, Qt::MatchExactly);
    // ASSERT leaves just this helper, not the calling test. It still has to stand before found[0],
    // which is out of range when nothing matches.
    ASSERT_EQ(found.size(), 1);
    found[0]->setSelected(true);
  }

  QTemporaryDir tmp_;
  automation::Environment saved_;
  HostDouble host_;
  std::unique_ptr<ConvertPage> page_;
  std::vector<ui::MsgBoxCall> boxes_;
  std::vector<MsgResult> answers_;
};

TEST_F(ConvertPageTest, ControlsStandWhereTheLayoutPutsThem) {
  struct Case {
    QWidget* w;
    const char* name;
    QString text;
    QRect rect;
  } cases[] = {
      {page_->Label2(), "Label2", QStringLiteral("选择输出文件类型："), ui::RectTw(300, 540, 1935, 255)},
      {page_->List2(), "List2", QString(), ui::RectTw(300, 780, 3135, 960)},
      {page_->Label3(), "Label3", QStringLiteral("请选择输出文件路径："), ui::RectTw(3780, 600, 2475, 195)},
      {page_->txtOut(), "txtOut", QString(), ui::RectTw(3780, 840, 3975, 315)},
      {page_->Command2(), "Command2", QStringLiteral("..."), ui::RectTw(7800, 840, 435, 315)},
      {page_->BtnConvert(), "BtnConvert", QStringLiteral("转换(&C)"), ui::RectTw(8580, 420, 915, 375)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.w->objectName(), QLatin1String(c.name));
    EXPECT_EQ(c.w->geometry(), c.rect) << c.name;
    // The text column is compared for labels and buttons alone. For List2 and txtOut it is a
    // filler, and the text of txtOut is checked after the loop.
    if (auto* label = qobject_cast<QLabel*>(c.w)) {
      EXPECT_EQ(label->text(), c.text) << c.name;
    }
    if (auto* button = qobject_cast<QPushButton*>(c.w)) {
      EXPECT_EQ(button->text(), c.text) << c.name;
    }
  }
  EXPECT_TRUE(page_->txtOut()->text().isEmpty());
  // QLineEdit stops at 32767 characters by default, so this fails unless the page raises the
  // limit.
  EXPECT_GE(page_->txtOut()->maxLength(), 1 << 30);
  EXPECT_EQ(page_->List2()->selectionMode(), QAbstractItemView::SingleSelection);
}

TEST_F(ConvertPageTest, OutputTypesFiveOrSixAndNoneSelected) {
  // SetUp has already put six items in the list, so the first pass shows it shrinking to five. The
  // later passes grow and shrink it again; a fill that appended instead of replacing would give 11
  // on the first pass.
  for (bool docx : {false, true, false}) {
    page_->FillOutputTypes(docx);
    ASSERT_EQ(page_->List2()->count(), docx ? 6 : 5);
    EXPECT_EQ(page_->List2()->item(0)->text(), QStringLiteral("Word 2003文档(*.doc)"));
    EXPECT_EQ(page_->List2()->item(4)->text(), QStringLiteral("单个网页文件(*.mht)"));
    if (docx) {
      EXPECT_EQ(page_->List2()->item(5)->text(), QStringLiteral("Word 2007文档(*.docx)"));
    }
    EXPECT_TRUE(page_->List2()->selectedItems().isEmpty());
  }
}

TEST_F(ConvertPageTest, BrowseFillsTheFolderWithOneTrailingSeparatorAndCancelKeepsIt) {
  // A null choice stands for a cancelled browser and keeps the old text. "/data/out" gains a
  // separator, while "/data/out/" and the root "/" already end in one and must not get a second.
  struct Case {
    QString chosen;
    QString before;
    QString after;
  } cases[] = {
      {QString(), QStringLiteral("/kept/"), QStringLiteral("/kept/")},
      {QStringLiteral("/data/out"), QStringLiteral("x"), QStringLiteral("/data/out/")},
      {QStringLiteral("/data/out/"), QString(), QStringLiteral("/data/out/")},
      {QStringLiteral("/"), QString(), QStringLiteral("/")},
  };
  for (const auto& c : cases) {
    QString title;
    QWidget* owner = nullptr;
    // The hook refers to locals of this pass, so each pass installs its own before clicking.
    ui::clsGetPath::SetHook([&](const QString& t, QWidget* o) {
      title = t;
      owner = o;
      return c.chosen;
    });
    page_->txtOut()->setText(c.before);
    page_->Command2()->click();
    EXPECT_EQ(title, QStringLiteral("请选择一个文件夹"));
    EXPECT_EQ(owner, &host_.window);
    EXPECT_EQ(page_->txtOut()->text(), c.after) << c.chosen.toStdString();
  }
}

TEST_F(ConvertPageTest, ChecksShowTheirBoxAndTheFolderCheckFocusesTheBox) {
  testsupport::FakeWord word;
  auto installed = word.Install();
  // A widget reports hasFocus() only inside the active window, so the window is shown and
  // activated before the focus checks.
  host_.window.show();
  QApplication::setActiveWindow(&host_.window);
  // The rows also fix the order of the checks. "short folder" has no type selected either, yet the
  // folder message wins; " a " is three characters long but counts as one once trimmed.
  struct Case {
    const char* what;
    QStringList entries;
    QString folder;
    QString item;
    QString message;
    MsgIcon icon;
    bool focus;
  } cases[] = {
      {"empty list",
       {},
       tmp_.path(),
       QString(),
       QStringLiteral("没有需要转换类型的文档！"),
       MsgIcon::Information,
       false},
      {"short folder",
       {QStringLiteral("/d/a.doc")},
       QStringLiteral(" a "),
       QString(),
       QStringLiteral("请选择输出文件路径！"),
       MsgIcon::Information,
       true},
      {"no type",
       {QStringLiteral("/d/a.doc")},
       tmp_.path(),
       QString(),
       QStringLiteral("请选择要转换输出的文件类型！"),
       MsgIcon::Critical,
       false},
  };
  for (const auto& c : cases) {
    boxes_.clear();
    answers_ = {MsgResult::OK};
    host_.entries = c.entries;
    page_->txtOut()->setText(c.folder);
    page_->List2()->clearSelection();
    if (!c.item.isEmpty()) Select(c.item);
    // Focus starts on the button in each pass. Without this the "no type" row would inherit the
    // focus that "short folder" left in txtOut and fail.
    page_->BtnConvert()->setFocus();
    page_->BtnConvert()->click();
    ASSERT_EQ(boxes_.size(), 1u) << c.what;
    EXPECT_EQ(boxes_[0].text, c.message) << c.what;
    EXPECT_EQ(boxes_[0].icon, c.icon) << c.what;
    EXPECT_EQ(boxes_[0].buttons, MsgButtons::OK) << c.what;
    EXPECT_EQ(page_->txtOut()->hasFocus(), c.focus) << c.what;
    EXPECT_TRUE(page_->BtnConvert()->isEnabled()) << c.what;
  }
  EXPECT_EQ(word.CreationAttempts(), 0);
}

TEST_F(ConvertPageTest, ARunAsksBeforeOverwritingAndEndsWithTheButtonEnabled) {
  testsupport::FakeWord word;
  word.SetDiskBacked(true);
  auto installed = word.Install();
  const QString source = tmp_.filePath(QStringLiteral("a.doc"));
  QDir().mkpath(tmp_.filePath(QStringLiteral("out")));
  const QString target = tmp_.filePath(QStringLiteral("out/a.rtf"));
  // The target has to exist beforehand, since that is what brings up the overwrite question.
  for (const QString& path : {source, target}) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
  }
  host_.entries = {source};
  page_->txtOut()->setText(tmp_.filePath(QStringLiteral("out")));
  Select(QStringLiteral("RTF文件(*.RTF)"));

  // No answers the overwrite question and OK the completion box. Declining skips the save but not
  // the completion message.
  answers_ = {MsgResult::No, MsgResult::OK};
  page_->BtnConvert()->click();
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(boxes_[0].text, QStringLiteral("同名文件“") + target + QStringLiteral("”已经存在，是否覆盖？"));
  EXPECT_EQ(boxes_[0].icon, MsgIcon::Question);
  EXPECT_EQ(boxes_[0].buttons, MsgButtons::YesNo);
  EXPECT_EQ(boxes_[0].defaultButton, MsgResult::Yes);
  EXPECT_EQ(boxes_[1].text, QStringLiteral("类型转换完成！"));
  EXPECT_EQ(boxes_[1].icon, MsgIcon::Information);
  EXPECT_TRUE(word.Saved().isEmpty());

  boxes_.clear();
  answers_ = {MsgResult::Yes, MsgResult::OK};
  page_->BtnConvert()->click();
  ASSERT_EQ(boxes_.size(), 2u);
  // The list covers both runs, so a single entry also confirms that the declined run saved
  // nothing.
  EXPECT_EQ(word.Saved(), QStringList{target});
  EXPECT_EQ(host_.progress.last(), QString());
  EXPECT_TRUE(host_.progress.contains(QStringLiteral("转换第1个：") + source));
  EXPECT_TRUE(page_->BtnConvert()->isEnabled());
  // Qt keeps override cursors on a stack. A null result means each busy pointer the runs pushed
  // was popped again.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ConvertPageTest, Screenshot) {
  // Large enough for the whole layout: the button ends at 8580 + 915 = 9495 twips and the list at
  // 780 + 960 = 1740.
  page_->resize(ui::Px(9800), ui::Px(2000));
  page_->txtOut()->setText(QStringLiteral("/home/user/转换结果/"));
  Select(QStringLiteral("Word 2007文档(*.docx)"));
  const QImage shot = page_->grab().toImage();
  EXPECT_FALSE(shot.isNull());
  const QByteArray dir = qgetenv("PELMARON_SHOT_DIR");
  // The picture is written only when the variable names a folder, which must already exist because
  // save() does not create it. Otherwise the test just checks that the page renders.
  if (!dir.isEmpty()) {
    EXPECT_TRUE(shot.save(QString::fromLocal8Bit(dir) + QStringLiteral("/convert_page.png")));
  }
}

}  // namespace
}  // namespace output
