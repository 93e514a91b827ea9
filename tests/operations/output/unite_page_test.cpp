// The merge page: its controls where the layout puts them, the panels that
// swap on one spot, the two file dialogs with every option set on each use,
// start-up's steps, and the runs' message boxes as the window shows them.
#include "operations/output/unite_page.h"

#include "automation/environment.h"
#include "tests/support/fake_word.h"
#include "tests/support/page_host_double.h"
#include "tests/support/print.h"
#include "ui/common_dialog.h"
#include "ui/msgbox.h"
#include "ui/twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace output {
namespace {

using automation::MsgIcon;
using automation::MsgResult;

// Builds the page in a host window as the program would, with message boxes recorded in boxes_ and
// start-up steps in steps_. Tests then drive the controls by object name and read the results from
// widgets, the recorded boxes and the fakes.
class UnitePageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = automation::Env();
    automation::Env().IsWPS = false;
    automation::Env().IsRecordError = true;
    automation::Env().LogFile = tmp_.filePath(QStringLiteral("Pelmaron.log"));
    // Answering with the default button lets a run go on without a window that waits for a click,
    // while boxes_ keeps what would have been shown.
    ui::SetMsgBoxHook([this](const ui::MsgBoxCall& call) {
      boxes_.push_back(call);
      return call.defaultButton;
    });
    // The host window is the parent and so owns the frame; frame_ is a borrowed pointer that must
    // not be deleted here.
    frame_ = new QGroupBox(QStringLiteral("合并或插入文档"), &host_.window);
    frame_->setGeometry(0, 0, ui::Px(9900), ui::Px(2400));
    page_ = std::make_unique<UniteOperationPage>();
    // The order matters: the controls must exist before they are laid out, and the start-up steps
    // then adjust the result, such as the size of BtnUniteOK.
    page_->Build(host_, {frame_});
    page_->Resize({frame_});
    for (const ui::PageStep& step : page_->StartUpSteps()) {
      // A new trap for each step keeps an error recorded in one from being seen by the next.
      automation::ErrorTrap trap;
      step.run(trap);
      steps_.emplace_back(step.step, step.sub);
    }
    // Shown last, but needed: Qt reports a child as visible only when its window is visible too,
    // and the panel tests rely on isVisible().
    host_.window.resize(ui::Px(9900), ui::Px(2400));
    host_.window.show();
  }
  void TearDown() override {
    // Goes first because a test's dialog hook may capture that test's local variables by
    // reference, and these are already gone by now.
    ui::CommonDialog::SetHook({});
    // The SetUp hook captured this fixture, which is about to be destroyed. The replacement
    // captures nothing and fails whichever test opens a box without having set its own hook.
    ui::SetMsgBoxHook([](const ui::MsgBoxCall& call) {
      ADD_FAILURE() << "unexpected message box: " << call.text.toStdString();
      return call.defaultButton;
    });
    // The page is destroyed by hand while the test's environment is still in place, before the
    // saved one comes back.
    page_.reset();
    automation::Env() = saved_;
  }
  // Searches all levels below the window for a child with this object name and type. A failed
  // search is recorded but does not stop the test, so a caller that dereferences the result at
  // once relies on the control being there.
  template <class W = QWidget>
  W* Find(const char* name) {
    W* w = host_.window.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  UnitePage& Page() { return *page_->Widget(); }

  QTemporaryDir tmp_;
  automation::Environment saved_;
  testsupport::PageHostDouble host_;
  QGroupBox* frame_ = nullptr;
  std::unique_ptr<UniteOperationPage> page_;
  std::vector<ui::MsgBoxCall> boxes_;
  std::vector<std::pair<int, int>> steps_;
};

TEST_F(UnitePageTest, ControlsStandWhereTheLayoutPutsThem) {
  struct Case {
    const char* name;
    QString text;
    QRect rect;
  };
  // Positions count from each control's own parent, so controls in a panel are measured from that
  // panel and not from the frame. FraInsDoc starts at x 60000, far outside the 9900 wide frame,
  // because the merge panel holds the shared spot first.
  const Case cases[] = {
      {"OptUniteIns_Unite", QStringLiteral("将文档批量合并到指定文档中"), ui::RectTw(180, 300, 2835, 435)},
      {"OptUniteIns_Ins", QStringLiteral("文档中插入指定文档"), ui::RectTw(3180, 300, 3435, 435)},
      {"fraUnite", QStringLiteral("将文档批量合并到指定文档中"), ui::RectTw(120, 800, 9495, 1455)},
      {"FraInsDoc", QStringLiteral("文档中插入指定文档"), ui::RectTw(60000, 800, 9495, 1455)},
      {"Label1", QStringLiteral("将文件合并到文档："), ui::RectTw(240, 420, 2895, 375)},
      {"txtUniteFile", QString(), ui::RectTw(1860, 360, 5055, 270)},
      {"Command1", QStringLiteral(".."), ui::RectTw(6960, 360, 375, 315)},
      {"BtnUniteOK", QStringLiteral("合并"), ui::RectTw(7620, 360, 915, 375)},  // sized at start-up
      {"ChkUniteShow", QStringLiteral("合并完成后打开新文档"), ui::RectTw(240, 900, 2535, 255)},
      {"ChkPageBreak", QStringLiteral("在合并文档间插入分页符"), ui::RectTw(2760, 900, 2475, 255)},
      {"txtInsDoc", QString(), ui::RectTw(1680, 300, 5115, 315)},
      {"CmdInsdocPath", QStringLiteral(".."), ui::RectTw(6780, 300, 315, 315)},
      {"CmdInsDoc", QStringLiteral("插入"), ui::RectTw(7620, 240, 915, 375)},
      {"OptInsP1", QStringLiteral("插入文档开头"), ui::RectTw(300, 840, 1815, 195)},
      {"OptInsP2", QStringLiteral("插入文档结尾"), ui::RectTw(2280, 840, 1515, 195)},
      {"OptInsP3", QStringLiteral("从文档开头之后"), ui::RectTw(4140, 840, 1635, 195)},
      {"txtInsPosition", QString(), ui::RectTw(5700, 780, 375, 270)},
      {"OptInsP4", QStringLiteral("从文档末尾之前"), ui::RectTw(6660, 840, 1635, 195)},
      {"txtInsPosition2", QString(), ui::RectTw(8220, 780, 375, 270)},
  };
  for (const Case& c : cases) {
    QWidget* w = Find(c.name);
    if (!w) continue;
    EXPECT_EQ(w->geometry(), c.rect) << c.name;
    QString text;
    // Each kind of widget keeps its caption elsewhere, and at most one of these casts succeeds.
    // For a control with none of them the text stays null, which Qt treats as equal to an empty
    // string.
    if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text();
    if (auto* l = qobject_cast<QLabel*>(w)) text = l->text();
    if (auto* g = qobject_cast<QGroupBox*>(w)) text = g->title();
    if (auto* e = qobject_cast<QLineEdit*>(w)) text = e->text();
    EXPECT_EQ(text, c.text) << c.name;
  }
  // Stops the test if a label is not found, since the lines below dereference all three.
  for (const char* label : {"Label22", "Label25", "Label26"}) ASSERT_NE(Find<QLabel>(label), nullptr);
  EXPECT_EQ(Find<QLabel>("Label22")->text(), QStringLiteral("要插入的文档："));
  EXPECT_EQ(Find<QLabel>("Label22")->pos(), QPoint(ui::Px(420), ui::Px(360)));
  EXPECT_EQ(Find<QLabel>("Label25")->text(), QStringLiteral("段"));
  EXPECT_EQ(Find<QLabel>("Label26")->text(), QStringLiteral("段"));
  // Three characters allow at most 999, the upper end of the range named in the page's error
  // message.
  EXPECT_EQ(Find<QLineEdit>("txtInsPosition")->maxLength(), 3);
  EXPECT_EQ(Find<QLineEdit>("txtInsPosition2")->maxLength(), 3);
  // A QLineEdit takes 32767 characters by default, so the page has to raise the limit itself for a
  // path to be practically unbounded.
  EXPECT_GE(Find<QLineEdit>("txtUniteFile")->maxLength(), 1 << 30);
  const QFont font = Find<QPushButton>("Command1")->font();
  EXPECT_DOUBLE_EQ(font.pointSizeF(), 7.5);
  EXPECT_TRUE(font.bold());
  EXPECT_TRUE(Find<QRadioButton>("OptUniteIns_Unite")->isChecked());
  EXPECT_TRUE(Find<QRadioButton>("OptInsP1")->isChecked());
  EXPECT_FALSE(Find<QCheckBox>("ChkUniteShow")->isChecked());
  EXPECT_FALSE(Find<QCheckBox>("ChkPageBreak")->isChecked());
  EXPECT_EQ(steps_, (std::vector<std::pair<int, int>>{{19, 0}, {20, 8}}));
}

TEST_F(UnitePageTest, OptionButtonsSwapThePanelsOnOneSpot) {
  auto* unite = Find<QGroupBox>("fraUnite");
  auto* ins = Find<QGroupBox>("FraInsDoc");
  // The second round starts from where the first ended, so it catches a swap that works once but
  // does not put both panels back exactly.
  for (int round = 0; round < 2; ++round) {
    Find<QRadioButton>("OptUniteIns_Ins")->click();
    EXPECT_EQ(ins->geometry(), ui::RectTw(120, 800, 9495, 1455));
    // The panel that loses the spot is both moved away and hidden. The move alone would leave its
    // controls reachable with the Tab key.
    EXPECT_EQ(unite->x(), ui::Px(60000));
    EXPECT_TRUE(ins->isVisible());
    EXPECT_FALSE(unite->isVisible());
    // Out of the focus chain too: nothing of the other panel can be reached.
    EXPECT_FALSE(Find("txtUniteFile")->isVisible());
    Find<QRadioButton>("OptUniteIns_Unite")->click();
    EXPECT_EQ(unite->geometry(), ui::RectTw(120, 800, 9495, 1455));
    EXPECT_EQ(ins->x(), ui::Px(60000));
    EXPECT_TRUE(unite->isVisible());
    EXPECT_FALSE(Find("txtInsDoc")->isVisible());
  }
}

TEST_F(UnitePageTest, CountOptionsMoveTheFocusToTheirBox) {
  // The insert panel must be showing first, as a control in a hidden panel cannot receive the
  // focus.
  Find<QRadioButton>("OptUniteIns_Ins")->click();
  // focusWidget() gives null while the application has no active window, so the window is
  // activated explicitly and not left to the desktop.
  QApplication::setActiveWindow(&host_.window);
  Find<QRadioButton>("OptInsP3")->click();
  EXPECT_EQ(QApplication::focusWidget(), Find("txtInsPosition"));
  Find<QRadioButton>("OptInsP4")->click();
  EXPECT_EQ(QApplication::focusWidget(), Find("txtInsPosition2"));
}

TEST_F(UnitePageTest, DialogsSetEveryOptionOnEachUse) {
  std::vector<ui::CommonDialog::Request> seen;
  std::optional<QStringList> answer;
  // Captures by reference, so changing answer between clicks changes the next reply. An empty
  // answer stands for Cancel; every request is kept in seen.
  ui::CommonDialog::SetHook([&](const ui::CommonDialog::Request& r) {
    seen.push_back(r);
    return answer;
  });
  // Left over from another user of the shared dialog.
  ui::CommonDialog1().DialogTitle = QStringLiteral("添加文档");
  ui::CommonDialog1().InitDir = QStringLiteral("/elsewhere");
  ui::CommonDialog1().FileName = QStringLiteral("/elsewhere/x.doc");

  auto* target = Find<QLineEdit>("txtUniteFile");
  answer = QStringList{QStringLiteral("/d/合并.docx")};
  Find<QPushButton>("Command1")->click();
  EXPECT_EQ(target->text(), QStringLiteral("/d/合并.docx"));
  answer.reset();
  Find<QPushButton>("Command1")->click();
  EXPECT_TRUE(target->text().isEmpty());  // Cancel empties the box
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_TRUE(seen[0].save);
  EXPECT_EQ(seen[0].flags, 0x280002);
  // The shared dialog was given a title, folder and file name above. None of them reaches the
  // first request, so the page must clear all three before opening it.
  EXPECT_TRUE(seen[0].fileName.isEmpty());
  EXPECT_TRUE(seen[0].title.isEmpty());
  EXPECT_TRUE(seen[0].initDir.isEmpty());
  // The expected text passes through the same converter as the page's, so this checks the filter
  // string and not the conversion.
  EXPECT_EQ(seen[0].nameFilters, ui::CommonDialog::ToNameFilters(QStringLiteral(
                                     "Word文档(*.doc;*.docx)|*.doc;*.docx|RTF文件(*.rtf)|*.rtf|网页文件(*.htm;*.html)|*."
                                     "htm;*.html|文本文件(*.txt)|*.txt")));

  Find<QRadioButton>("OptUniteIns_Ins")->click();
  auto* insertDoc = Find<QLineEdit>("txtInsDoc");
  // Emptied so that index 0 below is the first insert request and not the first save request.
  seen.clear();
  answer = QStringList{QStringLiteral("/d/插入.docx")};
  Find<QPushButton>("CmdInsdocPath")->click();
  EXPECT_EQ(insertDoc->text(), QStringLiteral("/d/插入.docx"));
  answer.reset();
  Find<QPushButton>("CmdInsdocPath")->click();
  EXPECT_EQ(insertDoc->text(), QStringLiteral("/d/插入.docx"));  // Cancel keeps it
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_FALSE(seen[0].save);
  EXPECT_EQ(seen[0].title, QStringLiteral("选择要插入的指定文档："));
  EXPECT_EQ(seen[0].flags, 0x281000);
  // Read from the shared dialog object itself, which still holds what the page set for its last
  // use.
  EXPECT_EQ(ui::CommonDialog1().MaxFileSize, 500);
  EXPECT_EQ(seen[0].nameFilters,
            ui::CommonDialog::ToNameFilters(QStringLiteral("Word文档(*.doc;*.docx)|*.doc;*.docx")));
}

TEST_F(UnitePageTest, ButtonsRunTheirChecksAsTheWindowShowsThem) {
  testsupport::FakeWord word;
  // Kept in a named local so that it lives to the end of the test; being declared after word, it
  // is destroyed before it.
  auto installed = word.Install();
  // With documents in the list, the empty target box is what the merge has to complain about.
  host_.entries = {QStringLiteral("/d/a.doc"), QStringLiteral("/d/b.doc")};
  Find<QPushButton>("BtnUniteOK")->click();
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, QStringLiteral("请输入要合成的目标文档名！"));
  EXPECT_EQ(boxes_[0].icon, MsgIcon::None);

  Find<QRadioButton>("OptUniteIns_Ins")->click();
  Find<QLineEdit>("txtInsDoc")->setText(QStringLiteral("/d/ins.docx"));
  Find<QRadioButton>("OptInsP3")->click();
  // Not a number, so it must be refused with the same message as a count outside 1 to 999.
  Find<QLineEdit>("txtInsPosition")->setText(QStringLiteral("abc"));
  // Drops the merge button's box, so the count of one below belongs to the insert button alone.
  boxes_.clear();
  Find<QPushButton>("CmdInsDoc")->click();
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, QStringLiteral("段数设置错误。正确输入范围 [ 1-999 ]"));
  // The wrong entry stays in the box with the first two of its three characters selected.
  EXPECT_EQ(Find<QLineEdit>("txtInsPosition")->selectedText(), QStringLiteral("ab"));
  // Both clicks were refused by checks that come before any Word application is requested.
  EXPECT_EQ(word.CreationAttempts(), 0);
}

TEST_F(UnitePageTest, MergeShowsTheFullTargetPathAfterwards) {
  testsupport::FakeWord word;
  word.AddDocument(QStringLiteral("/d/a.doc"), QStringLiteral("A"));
  word.AddDocument(QStringLiteral("/d/b.doc"), QStringLiteral("B"));
  auto installed = word.Install();
  host_.entries = {QStringLiteral("/d/a.doc"), QStringLiteral("/d/b.doc")};
  // The current folder belongs to the whole process. It is remembered here and restored right
  // after the click, before the checks, so a failing check cannot leave it changed for later
  // tests.
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(tmp_.path()));
  // Relative and padded with spaces on purpose: " out.doc " must be trimmed and completed with the
  // current folder, giving out.doc inside tmp_, both in the box and as the saved document's path.
  Find<QLineEdit>("txtUniteFile")->setText(QStringLiteral(" out.doc "));
  Find<QPushButton>("BtnUniteOK")->click();
  QDir::setCurrent(before);
  EXPECT_EQ(Find<QLineEdit>("txtUniteFile")->text(), tmp_.filePath(QStringLiteral("out.doc")));
  EXPECT_EQ(word.Text(tmp_.filePath(QStringLiteral("out.doc"))), QStringLiteral("A\nB"));
  // The controls must be usable again once the run is over, or a second merge could not be
  // started.
  EXPECT_TRUE(Find<QPushButton>("BtnUniteOK")->isEnabled());
  EXPECT_TRUE(Find<QCheckBox>("ChkPageBreak")->isEnabled());
  ASSERT_FALSE(boxes_.empty());
  // Looks at the last box, so other messages may come before it, but the completion message has to
  // close the run.
  EXPECT_EQ(boxes_.back().text, QStringLiteral("文档合并完成！"));
}

TEST_F(UnitePageTest, Screenshot) {
  const QString out = qEnvironmentVariable("PELMARON_SCREENSHOT_DIR");
  // Without a folder in the variable the test is skipped, so normal runs write no pictures. With
  // one, it saves a picture of each panel and compares nothing.
  if (out.isEmpty()) GTEST_SKIP() << "set PELMARON_SCREENSHOT_DIR to keep pictures of the page";
  host_.window.grab().save(out + QStringLiteral("/unite_merge.png"));
  Find<QRadioButton>("OptUniteIns_Ins")->click();
  host_.window.grab().save(out + QStringLiteral("/unite_insert.png"));
}

}  // namespace
}  // namespace output
