// The print page: every control of both rows with its place, text and start
// state, the enabling rules, the page's share of start-up and resize, and
// its two buttons driving their runs through the window's message boxes.
#include "operations/output/print_page.h"

#include "operations/output/output_pages.h"

#include "automation/environment.h"
#include "operations/output/print_run.h"
#include "tests/support/fake_word.h"
#include "tests/support/page_host_double.h"
#include "tests/support/print.h"
#include "ui/msgbox.h"
#include "ui/twips.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace output {
namespace {

using automation::MsgResult;

class PrintPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The environment is global, so the whole of it is copied before a field is changed, and
    // TearDown puts the copy back.
    saved_ = automation::Env();
    automation::Env().IsWPS = false;
    automation::Env().LogFile = tmp_.filePath(QStringLiteral("Pelmaron.log"));
    // Each box is kept by its text and answered with Cancel, so no run stops in a modal dialog.
    ui::SetMsgBoxHook([this](const ui::MsgBoxCall& call) {
      boxes_ << call.text;
      return MsgResult::Cancel;
    });
    installed_ = word_.Install();
    frame_ = new QGroupBox(QStringLiteral("批量打印及页面设置"), &host_.window);
    frame_->setObjectName(QStringLiteral("Frame1_1"));
    frame_->setGeometry(ui::RectTw(45, 1200, 15675, 2715));
    page_ = MakePrintPage();
    page_->Build(host_, {frame_});
    // The cast is unchecked: it holds only while MakePrintPage returns a WidgetPage<PrintPage>.
    w_ = static_cast<ui::WidgetPage<PrintPage>*>(page_.get())->Widget();
  }
  void TearDown() override {
    // The hook from SetUp captures this fixture. It is swapped for one that captures nothing, so a
    // late box cannot write into a destroyed boxes_ and fails the running test instead.
    ui::SetMsgBoxHook([](const ui::MsgBoxCall& call) {
      ADD_FAILURE() << "unexpected message box: " << call.text.toStdString();
      return call.defaultButton;
    });
    installed_.reset();
    automation::Env() = saved_;
  }
  // Searches all levels below frame_. A missing control is a non-fatal failure and comes back as
  // null, so a caller that goes on must check the result.
  template <class T>
  T* Find(const char* name) {
    T* w = frame_->findChild<T*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }

  QTemporaryDir tmp_;
  automation::Environment saved_;
  testsupport::PageHostDouble host_;
  testsupport::FakeWord word_;
  // Declared after word_, so the installation also goes first if a test ends without the reset in
  // TearDown.
  std::unique_ptr<testsupport::FakeWord::Installed> installed_;
  QGroupBox* frame_ = nullptr;
  std::unique_ptr<ui::OperationPage> page_;
  PrintPage* w_ = nullptr;
  QStringList boxes_;
};

// Reads the visible text of whichever type matches first. A label that shows a picture has no
// text, and other widget types give a null string; both compare equal to the "" in the table.
QString TextOf(QWidget* w) {
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
  return {};
}

// Rectangles are given in twips as left, top, width and height, and ui::RectTw turns them into the
// pixels that geometry() reports. The margin boxes, the orientation options and the setup button
// start disabled because neither check box is ticked.
TEST_F(PrintPageTest, EveryControlWithItsPlaceTextAndStartState) {
  struct Case {
    const char* name;
    QString text;
    QRect rect;  // empty: only the top-left corner is fixed (auto-size)
    bool enabled;
  } cases[] = {
      {"Label29", "打印：", ui::RectTw(120, 360, 540, 180), true},
      {"Label12", "每个文档打印份数：", ui::RectTw(720, 360, 1620, 180), true},
      {"TxtCopy", "1", ui::RectTw(2340, 300, 555, 315), true},
      {"ChkManualDuplexPrint", "手动双面打印", ui::RectTw(3300, 360, 1455, 255), true},
      {"TxtPrintingFile", "点击“确定”按钮开始发送打印作业。", ui::RectTw(5580, 360, 3195, 255), true},
      {"BtnPrint", "打印(&P)", ui::RectTw(9120, 300, 855, 375), true},
      {"Label30", "页面设置：", QRect(ui::RectTw(120, 1095, 0, 0).topLeft(), QSize()), true},
      {"ChkPrintArea", "页边距设置（厘米）：", ui::RectTw(120, 1500, 2175, 210), true},
      {"lblPage_0", "上:", QRect(ui::RectTw(2400, 1500, 0, 0).topLeft(), QSize()), true},
      {"txtPage_0", "", ui::RectTw(2760, 1440, 420, 315), false},
      {"lblPage_1", "下:", QRect(ui::RectTw(3480, 1500, 0, 0).topLeft(), QSize()), true},
      {"txtPage_1", "", ui::RectTw(3840, 1440, 420, 315), false},
      {"lblPage_2", "左:", QRect(ui::RectTw(4560, 1500, 0, 0).topLeft(), QSize()), true},
      {"txtPage_2", "", ui::RectTw(4920, 1440, 420, 315), false},
      {"lblPage_3", "右:", QRect(ui::RectTw(5640, 1500, 0, 0).topLeft(), QSize()), true},
      {"txtPage_3", "", ui::RectTw(6000, 1440, 420, 315), false},
      {"ChkPrintOrientation", "打印页面方向设置：", ui::RectTw(120, 1905, 1935, 255), true},
      {"OptPortrait", "纵向", ui::RectTw(2160, 1905, 700, 255), false},
      {"Picture4", "", ui::RectTw(2880, 1905, 375, 480), true},
      {"OptLandscape", "横向", ui::RectTw(3720, 1905, 700, 255), false},
      {"Picture3", "", ui::RectTw(4395, 1905, 495, 345), true},
      {"CmdPrintPage", "设置", ui::RectTw(6660, 1850, 855, 375), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget* w = Find<QWidget>(c.name);
    // Find has already recorded the failure, so the loop moves on and still checks the remaining
    // controls.
    if (!w) continue;
    EXPECT_EQ(TextOf(w), c.text);
    // A default QSize is -1 by -1 and counts as empty, which marks the rows where the font decides
    // the size and only the position can be compared.
    if (c.rect.size().isEmpty())
      EXPECT_EQ(w->pos(), c.rect.topLeft());
    else
      EXPECT_EQ(w->geometry(), c.rect);
    EXPECT_EQ(w->isEnabled(), c.enabled);
  }
  EXPECT_EQ(w_->TxtCopy()->maxLength(), 2);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(w_->txtPage(k)->maxLength(), 4);
  EXPECT_TRUE(w_->TxtPrintingFile()->isReadOnly());
  EXPECT_EQ(w_->TxtPrintingFile()->focusPolicy(), Qt::NoFocus);
  EXPECT_FALSE(w_->ChkManualDuplexPrint()->isChecked());
  EXPECT_TRUE(w_->OptPortrait()->isChecked());
  EXPECT_FALSE(w_->OptLandscape()->isChecked());
  // The pictures: portrait taller than wide, landscape wider than tall.
  const QPixmap portrait = Find<QLabel>("Picture4")->pixmap();
  const QPixmap landscape = Find<QLabel>("Picture3")->pixmap();
  EXPECT_GT(portrait.height(), portrait.width());
  EXPECT_GT(landscape.width(), landscape.height());
  // Line1 from 120 to 9960 at height 840 until the window lays it out.
  EXPECT_EQ(w_->Line1()->geometry().left(), ui::Px(120));
  // The end is taken as left plus width, since QRect::right() would be one pixel less.
  EXPECT_EQ(w_->Line1()->geometry().left() + w_->Line1()->geometry().width(), ui::Px(9960));
}

TEST_F(PrintPageTest, CheckBoxesEnableTheirInputsAndTheButton) {
  // The order of the rows matters as much as their values. Going from {true, true} to {false,
  // true} unticks the margins while the orientation stays ticked, and there the button must stay
  // enabled.
  struct Case {
    bool margins, orientation;
  } cases[] = {{true, false}, {false, false}, {false, true}, {true, true}, {false, true}, {false, false}};
  // Both values are set while the controls are still disabled, which code can do though a user
  // cannot. They differ from the start state, so the checks after the loop would notice a reset.
  w_->txtPage(1)->setText(QStringLiteral("x"));
  w_->OptLandscape()->setChecked(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.margins << c.orientation);
    w_->ChkPrintArea()->setChecked(c.margins);
    w_->ChkPrintOrientation()->setChecked(c.orientation);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(w_->txtPage(k)->isEnabled(), c.margins);
    EXPECT_EQ(w_->OptPortrait()->isEnabled(), c.orientation);
    EXPECT_EQ(w_->OptLandscape()->isEnabled(), c.orientation);
    EXPECT_EQ(w_->CmdPrintPage()->isEnabled(), c.margins || c.orientation);
  }
  // Unticking only disables: contents and the chosen option stay.
  EXPECT_EQ(w_->txtPage(1)->text(), QStringLiteral("x"));
  EXPECT_TRUE(w_->OptLandscape()->isChecked());
}

TEST_F(PrintPageTest, StartUpSizesBothButtonsAndRaisesLine1AndResizePlacesIt) {
  std::vector<ui::PageStep> steps = page_->StartUpSteps();
  std::vector<std::pair<int, int>> keys;
  for (const auto& s : steps) keys.emplace_back(s.step, s.sub);
  // The step and sub numbers are compared as an ordered list, so an added, missing or moved step
  // fails here.
  EXPECT_EQ(keys, (std::vector<std::pair<int, int>>{{20, 7}, {20, 10}, {21, 2}}));
  // A fresh label on top makes sure Line1 is not already in front. raise() moves a widget to the
  // end of its parent's child list, which is why the last child is the front one in the check
  // below.
  QWidget* other = new QLabel(QStringLiteral("on top"), w_);
  other->raise();
  automation::ErrorTrap trap;
  for (const auto& s : steps) s.run(trap);
  EXPECT_FALSE(trap.HasError());
  // Both buttons were built 855 twips wide, so this shows that the start-up steps widened them to
  // 915.
  EXPECT_EQ(w_->BtnPrint()->size(), QSize(ui::Px(915), ui::Px(375)));
  EXPECT_EQ(w_->CmdPrintPage()->size(), QSize(ui::Px(915), ui::Px(375)));
  EXPECT_EQ(w_->children().last(), w_->Line1()) << "Line1 is not in front";

  frame_->setGeometry(ui::RectTw(60, 1200, 12000, 2715));
  page_->Resize({frame_});
  // The line is computed from the frame's real pixel geometry turned back into twips. For 60 and
  // 12000 twips the ends come to about 160 and 11900, but rounding to pixels can shift them, so
  // the expected values are derived and not written out.
  const LineX x = ComputeLine1(ui::Twips(frame_->x()), ui::Twips(frame_->width()));
  EXPECT_EQ(x.x1, ui::Twips(frame_->x()) + 100);
  EXPECT_EQ(x.x2, ui::Twips(frame_->width()) - 100);
  EXPECT_EQ(w_->Line1()->x(), ui::Px(x.x1));
  EXPECT_EQ(w_->Line1()->x() + w_->Line1()->width(), ui::Px(x.x2));
  EXPECT_EQ(w_->size(), frame_->size());
}

TEST_F(PrintPageTest, SetupButtonTrimsTheBoxesAndFocusesTheBadOne) {
  host_.window.show();
  QApplication::setActiveWindow(&host_.window);
  host_.entries = {QStringLiteral("/d/a.doc")};
  w_->ChkPrintArea()->setChecked(true);
  w_->txtPage(0)->setText(QStringLiteral(" 2 "));
  w_->txtPage(1)->setText(QStringLiteral("1cm"));
  w_->txtPage(2)->setText(QStringLiteral(" 3"));
  w_->CmdPrintPage_Click();
  EXPECT_EQ(boxes_, QStringList{QStringLiteral("请输入合法的页边距值！")});
  EXPECT_EQ(w_->txtPage(0)->text(), QStringLiteral("2"));
  // The boxes are handled in order up to the first bad one. " 2 " becomes "2", "1cm" stops the
  // check, and " 3" behind it keeps its blank.
  EXPECT_EQ(w_->txtPage(2)->text(), QStringLiteral(" 3"));
  EXPECT_EQ(host_.window.focusWidget(), w_->txtPage(1));
  // The margins are checked before Word is started, so a typing mistake costs no office start.
  EXPECT_EQ(word_.CreationAttempts(), 0);

  // With the bad box mended the run goes; the check boxes are usable again.
  boxes_.clear();
  word_.AddDocument(QStringLiteral("/d/a.doc"));
  // An empty box is legal and leaves its margin alone. With boxes 0 and 2 filled and 1 and 3
  // empty, exactly two page setup values are written.
  w_->txtPage(1)->setText(QString());
  w_->CmdPrintPage_Click();
  EXPECT_EQ(boxes_, QStringList{QStringLiteral("页面设置完成！")});
  EXPECT_EQ(word_.Document(QStringLiteral("/d/a.doc")).pageSetup.sets.size(), 2);
  EXPECT_TRUE(w_->ChkPrintArea()->isEnabled());
  EXPECT_TRUE(w_->ChkPrintOrientation()->isEnabled());
  EXPECT_TRUE(w_->CmdPrintPage()->isEnabled());
}

TEST_F(PrintPageTest, PrintButtonReadsCopiesAndFocusesTheBoxOnANonNumber) {
  host_.window.show();
  QApplication::setActiveWindow(&host_.window);
  // A named queue lets the run pass its printer check on a machine that has no printer, and the
  // empty pause hook below takes out the wait at the end.
  SetPrinterNamesHook([] { return QStringList{QStringLiteral("queue")}; });
  SetPrintPauseHook([](int) {});
  host_.entries = {QStringLiteral("/d/a.doc")};
  word_.AddDocument(QStringLiteral("/d/a.doc"));
  w_->TxtCopy()->setText(QStringLiteral("x"));
  w_->CmdPrintPage()->setFocus();
  w_->BtnPrint_Click();
  EXPECT_EQ(boxes_, QStringList{QStringLiteral("请输入正确的打印份数！")});
  EXPECT_EQ(host_.window.focusWidget(), w_->TxtCopy());

  boxes_.clear();
  w_->TxtCopy()->setText(QStringLiteral("3"));
  // Manual duplex is ticked, yet this document gets a single job with an empty page list and no
  // prompt to turn the paper.
  w_->ChkManualDuplexPrint()->setChecked(true);
  w_->BtnPrint_Click();
  EXPECT_EQ(boxes_, QStringList{QStringLiteral("打印作业发送完毕！")});
  EXPECT_EQ(word_.Document(QStringLiteral("/d/a.doc")).printJobs,
            QStringList{QStringLiteral("copies=3 collate=1 pages=")});
  EXPECT_TRUE(w_->BtnPrint()->isEnabled());
  // TearDown does not touch these two hooks, so the test that sets them has to clear them, or they
  // would stay set for later tests.
  SetPrinterNamesHook({});
  SetPrintPauseHook({});

  // A picture of the page for a look (kept when PELMARON_SHOTS names a folder).
  frame_->resize(ui::Px(10500), ui::Px(2715));
  // The page is told of the new frame size before the grab, so the picture shows the layout at
  // this width.
  page_->Resize({frame_});
  const QPixmap shot = frame_->grab();
  EXPECT_FALSE(shot.isNull());
  if (qEnvironmentVariableIsSet("PELMARON_SHOTS"))
    shot.save(qEnvironmentVariable("PELMARON_SHOTS") + QStringLiteral("/print_page.png"));
}

}  // namespace
}  // namespace output
