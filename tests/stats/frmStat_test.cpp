/*
 * Drives the statistics window through its own controls and checks its layout, enabling rules,
 * report text and saved bytes. A Word double supplies one document, and a host double supplies the
 * list of entries. Message boxes and the save dialog are answered by hooks that Boxes and
 * SaveDialog install for their lifetime, so these objects must exist before the step that opens a
 * box or dialog. The report passes from the double through the window's run into its text box,
 * then by way of the save button into a file that is read back byte for byte.
 */
#include "stats/frmStat.h"

#include "automation/environment.h"
#include "tests/support/fake_word.h"
#include "ui/common_dialog.h"
#include "ui/msgbox.h"
#include "ui/page_host.h"
#include "ui/twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QStringConverter>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <utility>

namespace {

using stats::frmStat;
using ui::MsgBoxCall;
using ui::MsgIcon;
using ui::MsgResult;

// Supplies the entries and fails the test when the window tries to change the list or report
// progress through the page. Window() is null, so there is no owner window.
class Host : public ui::PageHost {
 public:
  QStringList entries;
  QStringList Entries() const override { return entries; }
  void SetEntry(int, const QString&) override { ADD_FAILURE() << "the statistics never change the list"; }
  void SetProgress(const QString&) override { ADD_FAILURE() << "the statistics report in their own box"; }
  QWidget* Window() override { return nullptr; }
};

// Answers message boxes and records them; restores the failing hook after.
class Boxes {
 public:
  Boxes() {
    // The hook captures this, so it must be replaced before the object dies. Every box is recorded
    // first and then answered with OK.
    ui::SetMsgBoxHook([this](const MsgBoxCall& call) {
      calls.push_back(call);
      return MsgResult::OK;
    });
  }
  ~Boxes() {
    // The replacement captures nothing and can stay installed. A later box that no test expects
    // becomes a failure and gets its default button, so the test does not hang on a real box.
    ui::SetMsgBoxHook([](const MsgBoxCall& call) {
      ADD_FAILURE() << "unexpected message box: " << call.text.toStdString();
      return call.defaultButton;
    });
  }
  std::vector<MsgBoxCall> calls;
};

// The save dialog: the queued answers, nullopt for Cancel; fails when unexpected.
class SaveDialog {
 public:
  SaveDialog() {
    ui::CommonDialog::SetHook([this](const ui::CommonDialog::Request& r) -> std::optional<QStringList> {
      requests.push_back(r);
      // With no answer queued, the call is recorded, the test fails and the window sees a
      // cancelled dialog. Otherwise answers are used up in the order they were queued.
      if (answers.empty()) {
        ADD_FAILURE() << "unexpected file dialog";
        return std::nullopt;
      }
      auto a = answers.front();
      answers.erase(answers.begin());
      return a;
    });
  }
  ~SaveDialog() { ui::CommonDialog::SetHook(nullptr); }
  std::vector<std::optional<QStringList>> answers;
  std::vector<ui::CommonDialog::Request> requests;
};

const QString kEmpty = QStringLiteral("没有需要生成统计报告的文档！");

class FrmStatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::FakeDocData a;
    // The two Chinese characters here are the 汉字数：2 that the report test expects.
    a.text = QStringLiteral("Hello 中文\r");
    a.properties = {{14, 3}, {15, 3}, {23, 1}, {24, 1}};
    word_.AddDocument(QStringLiteral("/d/a.doc"), a);
    installed_ = word_.Install();
    automation::Env().IsWPS = false;
    host_.entries = {QStringLiteral("/d/a.doc")};
  }
  testsupport::FakeWord word_;
  std::unique_ptr<testsupport::FakeWord::Installed> installed_;
  Host host_;
};

TEST_F(FrmStatTest, OpensWithItsLayoutAndDefaults) {
  frmStat w(host_);
  EXPECT_EQ(w.windowTitle(), QStringLiteral("统计信息"));
  EXPECT_TRUE(w.isModal());
  // Sizes are in twips. At 15 twips a pixel, the factor the resize test uses, this is 594 by 395
  // pixels.
  EXPECT_EQ(w.size(), QSize(ui::Px(8910), ui::Px(5925)));
  EXPECT_TRUE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(w.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(w.CmdStat->isDefault());
  EXPECT_FALSE(w.CmdExit->isDefault());
  EXPECT_TRUE(w.txtReport->isReadOnly());
  EXPECT_TRUE(w.txtReport->textInteractionFlags() & Qt::TextSelectableByKeyboard);
  EXPECT_EQ(w.txtReport->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(w.txtReport->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

  // One row per control. Positions are relative to PicBottom, which is why the parent is checked
  // along with the geometry.
  struct Ctl {
    QWidget* widget;
    const char* name;
    const char* caption;
    QRect twips;
    bool checked;
  };
  const Ctl controls[] = {
      {w.ChkData[0], "ChkData0", "页数", {120, 120, 795, 255}, true},
      {w.ChkData[1], "ChkData1", "字数", {1080, 120, 795, 255}, false},
      {w.ChkData[2], "ChkData2", "行数", {2160, 120, 795, 255}, false},
      {w.ChkData[3], "ChkData3", "段落数", {3240, 120, 1155, 255}, false},
      {w.ChkData[4], "ChkData4", "汉字数", {4440, 120, 1155, 255}, false},
      {w.ChkData[5], "ChkData5", "英语单词数", {5760, 120, 1395, 255}, false},
      {w.ChkSum, "ChkSum", "合计", {7605, 120, 675, 255}, false},
      {w.CmdStat, "CmdStat", "统计", {1560, 600, 1395, 315}, false},
      {w.CmdSaveReport, "CmdSaveReport", "保存", {4380, 600, 1395, 315}, false},
      {w.CmdExit, "CmdExit", "退出", {6900, 600, 1395, 315}, false},
  };
  for (const auto& c : controls) {
    EXPECT_EQ(c.widget->objectName(), QString::fromLatin1(c.name));
    EXPECT_EQ(c.widget->parentWidget(), w.PicBottom) << c.name;
    EXPECT_EQ(c.widget->geometry(), ui::RectTw(c.twips.x(), c.twips.y(), c.twips.width(), c.twips.height())) << c.name;
    // Check boxes and push buttons share QAbstractButton, so one cast serves all rows; the push
    // buttons are not checkable and therefore always report unchecked.
    auto* button = qobject_cast<QAbstractButton*>(c.widget);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QString::fromUtf8(c.caption)) << c.name;
    EXPECT_EQ(button->isChecked(), c.checked) << c.name;
    EXPECT_TRUE(button->isEnabled()) << c.name;
  }
  EXPECT_EQ(w.PicBottom->geometry(), QRect(0, w.height() - ui::Px(1095), w.width(), ui::Px(1095)));
  // QRect::bottom() is the last row inside the rectangle, so adding 1 gives the first row below
  // it: the text box and the panel meet without gap or overlap.
  EXPECT_EQ(w.txtReport->geometry().bottom() + 1, w.PicBottom->geometry().top());

  // Tab order follows the tab indices.
  const QWidget* order[] = {w.txtReport,  w.ChkData[0], w.CmdStat,    w.CmdSaveReport, w.CmdExit,   w.ChkSum,
                            w.ChkData[1], w.ChkData[2], w.ChkData[3], w.ChkData[4],    w.ChkData[5]};
  // The focus chain also holds widgets that Tab does not stop at, such as containers, so these are
  // skipped until one that accepts Tab focus is found.
  auto next = [](const QWidget* from) {
    QWidget* n = from->nextInFocusChain();
    while (!(n->focusPolicy() & Qt::TabFocus)) n = n->nextInFocusChain();
    return n;
  };
  for (size_t i = 1; i < std::size(order); ++i) EXPECT_EQ(next(order[i - 1]), order[i]) << "after tab index " << i;
}

TEST_F(FrmStatTest, EmptyListOnLoadAndOnRun) {
  host_.entries.clear();
  // Must come before the window, because the constructor itself shows the empty-list message.
  Boxes boxes;
  frmStat w(host_);
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text, kEmpty);
  EXPECT_EQ(boxes.calls[0].icon, MsgIcon::Information);
  // With nothing to count, the default button moves from 统计 to 退出.
  EXPECT_TRUE(w.CmdExit->isDefault());
  EXPECT_FALSE(w.CmdStat->isDefault());

  w.CmdStat->click();
  ASSERT_EQ(boxes.calls.size(), 2u);
  EXPECT_EQ(boxes.calls[1].text, kEmpty);
  EXPECT_TRUE(w.Report().isEmpty());
  // The empty list is noticed before Word is started, and the buttons are usable again afterwards.
  EXPECT_EQ(word_.CreationAttempts(), 0);
  EXPECT_TRUE(w.CmdStat->isEnabled());
  EXPECT_TRUE(w.CmdExit->isEnabled());
}

TEST_F(FrmStatTest, RunClearsTheOldReportAndFillsTheBox) {
  frmStat w(host_);
  w.ChkData[4]->setChecked(true);
  w.ChkSum->setChecked(true);
  w.CmdStat->click();
  const QString expected =
      QStringLiteral("/d/a.doc： 页数：3 汉字数：2\r\n\r\n-----------------------\r\n合计： 页数：3 汉字数：2");
  EXPECT_EQ(w.Report(), expected);
  // The text box hands its text back with LF only, while Report() keeps CR LF, so the expected
  // text is converted for this comparison.
  EXPECT_EQ(w.txtReport->toPlainText(), QString(expected).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  w.CmdStat->click();  // starts again from an empty report and zero totals
  EXPECT_EQ(w.Report(), expected);
  EXPECT_TRUE(w.CmdStat->isEnabled());
  EXPECT_TRUE(w.CmdSaveReport->isEnabled());
  EXPECT_TRUE(w.CmdExit->isEnabled());
  // A null override cursor shows that each busy cursor set during the two runs was also taken off.
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

  // A copy from the box keeps CR LF.
  w.txtReport->selectAll();
  w.txtReport->copy();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), expected);
}

TEST_F(FrmStatTest, TickingRules) {
  frmStat w(host_);
  struct Step {
    int box;  // -1: ChkSum
    bool tick;
    bool statEnabled;
    bool sumTicked;
  };
  // The steps act on one window, so each starts from the state the previous one left. Unticking 5
  // keeps 统计 enabled because 3 is still ticked; unticking 3 then leaves no statistic, which
  // disables 统计 and clears 合计.
  const Step steps[] = {
      {-1, true, true, true},    // 合计 has no behaviour of its own
      {0, false, false, false},  // the last statistic unticked: 统计 off, 合计 unticked
      {-1, true, false, true},   // 合计 can be ticked again while nothing else is
      {5, true, true, true},     // any statistic enables 统计 again
      {3, true, true, true},    {5, false, true, true},
      {3, false, false, false}, {2, true, true, false},  // the 合计 tick is not restored
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    const auto& s = steps[i];
    (s.box < 0 ? w.ChkSum : w.ChkData[s.box])->setChecked(s.tick);
    EXPECT_EQ(w.CmdStat->isEnabled(), s.statEnabled) << "step " << i;
    EXPECT_EQ(w.ChkSum->isChecked(), s.sumTicked) << "step " << i;
  }
}

TEST_F(FrmStatTest, ResizeKeepsTheLastValidSize) {
  frmStat w(host_);
  // Qt holds back resize events for a hidden widget until it is shown, so without this the checks
  // right after resize() would see the old layout.
  w.show();
  w.resize(800, 600);
  // In twips, 800 by 600 pixels is 12000 by 9000. Less the margins and the panel, the text box
  // gets 11990 by 7855.
  EXPECT_EQ(w.txtReport->geometry(), QRect(ui::Px(5), ui::Px(50), ui::Px(800 * 15 - 10), ui::Px(600 * 15 - 1095 - 50)));
  const QRect before = w.txtReport->geometry();
  // 40 pixels are 600 twips, and 600 - 1095 - 50 is negative, so the old height stays while the
  // width still follows the window.
  w.resize(300, 40);  // lower than the bottom panel: the height is refused
  EXPECT_EQ(w.txtReport->height(), before.height());
  EXPECT_EQ(w.txtReport->width(), ui::Px(300 * 15 - 10));
  w.resize(700, 500);
  EXPECT_EQ(w.txtReport->geometry().bottom() + 1, w.PicBottom->geometry().top());
  EXPECT_EQ(w.PicBottom->geometry(), QRect(0, 500 - ui::Px(1095), 700, ui::Px(1095)));
}

TEST_F(FrmStatTest, SavingAppendsTheReportEachTime) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("报告.txt"));
  {
    // The block closes the file, so its content is on disk before the window appends to it.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("before\r\n");
  }
  frmStat w(host_);
  Boxes boxes;
  SaveDialog dialog;

  // Nothing to save yet: no dialog, no message.
  w.CmdSaveReport->click();
  EXPECT_TRUE(dialog.requests.empty());
  EXPECT_TRUE(boxes.calls.empty());

  w.CmdStat->click();
  const QString report = w.Report();
  // The dialog object is shared and keeps its last name; this leftover shows that the window
  // empties it before asking.
  ui::CommonDialog1().FileName = QStringLiteral("/somewhere/else.txt");
  // Save, cancel, save: three dialogs but only two completion messages, and two copies of the
  // report in the file.
  dialog.answers = {QStringList{path}, std::nullopt, QStringList{path}};
  w.CmdSaveReport->click();
  w.CmdSaveReport->click();  // cancelled
  w.CmdSaveReport->click();

  ASSERT_EQ(dialog.requests.size(), 3u);
  EXPECT_EQ(dialog.requests[0].title, QStringLiteral("保存统计报告"));
  EXPECT_TRUE(dialog.requests[0].fileName.isEmpty());
  EXPECT_TRUE(dialog.requests[0].save);
  EXPECT_EQ(dialog.requests[0].nameFilters,
            ui::CommonDialog::ToNameFilters(QStringLiteral("文件文件(*.txt)|*.txt|所有文件(*.*)|*.*")));
  ASSERT_EQ(boxes.calls.size(), 2u);
  for (const auto& call : boxes.calls) {
    EXPECT_EQ(call.text, QStringLiteral("统计报告保存完毕！"));
    EXPECT_EQ(call.icon, MsgIcon::Information);
  }

  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QStringEncoder encode(QStringConverter::System);
  const QByteArray once = encode(report + QStringLiteral("\r\n"));
  // The old content stays in front, and each save adds the report with a closing CR LF, so
  // repeated saves neither overwrite nor run together.
  EXPECT_EQ(f.readAll(), QByteArray("before\r\n") + once + once);
  EXPECT_EQ(w.Report(), report);
}

// The saved report is in the system code page, the locale's character set.
TEST_F(FrmStatTest, SavedReportIsInTheLocaleCharacterSet) {
  // setlocale returns a pointer into storage that later calls may overwrite, so the name is copied
  // before the locale is changed.
  const QByteArray saved = ::setlocale(LC_ALL, nullptr);
  for (const auto& [locale, encoding] : {std::pair{"zh_CN.GBK", "GBK"}, std::pair{"C.UTF-8", "UTF-8"}}) {
    ASSERT_NE(::setlocale(LC_ALL, locale), nullptr) << locale << " is not generated (scripts/setup.sh does it)";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.txt"));
    frmStat w(host_);
    Boxes boxes;
    SaveDialog dialog;
    w.CmdStat->click();
    // Guards the comparison below: pure ASCII text would give the same bytes in both encodings and
    // prove nothing. 页 takes two bytes in GBK and three in UTF-8.
    ASSERT_TRUE(w.Report().contains(QChar(0x9875)));  // 页: a character GBK and UTF-8 write differently
    dialog.answers = {QStringList{path}};
    w.CmdSaveReport->click();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The encoding is named outright instead of taken from the system, so the expected bytes do
    // not depend on the locale handling under test.
    QStringEncoder encode(encoding);
    EXPECT_EQ(f.readAll(), encode(w.Report() + QStringLiteral("\r\n"))) << locale;
  }
  ::setlocale(LC_ALL, saved.constData());
}

// No run has taken place, so the report is empty and the save button has to return before opening
// the dialog.
TEST_F(FrmStatTest, BlankReportIsNotSaved) {
  frmStat w(host_);
  SaveDialog dialog;  // fails the test if shown
  w.CmdSaveReport->click();
  EXPECT_TRUE(dialog.requests.empty());
}

TEST_F(FrmStatTest, UnwritableTargetIsReportedAndTheReportStays) {
  QTemporaryDir dir;
  frmStat w(host_);
  w.CmdStat->click();
  const QString report = w.Report();
  // Created after the run, so just the two failed saves are counted.
  Boxes boxes;
  SaveDialog dialog;
  const QString folder = dir.path();  // a folder cannot be opened as a file
  const QString missing = dir.filePath(QStringLiteral("no/such/folder/r.txt"));
  dialog.answers = {QStringList{folder}, QStringList{missing}};
  w.CmdSaveReport->click();
  w.CmdSaveReport->click();
  ASSERT_EQ(boxes.calls.size(), 2u);
  for (const auto& call : boxes.calls) {
    EXPECT_EQ(call.icon, MsgIcon::Exclamation);
    EXPECT_NE(call.text, QStringLiteral("统计报告保存完毕！"));
  }
  // The message names the path that could not be opened, and the missing folders are not created
  // along the way.
  EXPECT_TRUE(boxes.calls[1].text.contains(missing));
  EXPECT_EQ(w.Report(), report);
  EXPECT_FALSE(QFile::exists(missing));
  EXPECT_TRUE(w.CmdSaveReport->isEnabled());
}

TEST_F(FrmStatTest, ExitAndEscape) {
  frmStat w(host_);
  w.show();
  // A plain QDialog hides on Escape; this window has to ignore the key and close through its exit
  // button. sendEvent delivers at once, so visibility can be checked on the next line.
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&w, &esc);
  EXPECT_TRUE(w.isVisible());
  w.CmdExit->click();
  EXPECT_FALSE(w.isVisible());
}

}  // namespace
