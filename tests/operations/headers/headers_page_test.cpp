// The header-and-footer page: its controls, the enabling handlers, the
// three-state values in the settings, the two file dialogs, and the window
// held while its run lets events through.
#include "operations/headers/headers_page.h"

#include "automation/environment.h"
#include "base/settings/settings.h"
#include "operations/headers/headers_pages.h"
#include "tests/support/page_host_double.h"
#include "ui/common_dialog.h"
#include "ui/twips.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

namespace headers {
namespace {

// The keys lie in the settings file that the page itself reads, so values left by an earlier test
// would pass for stored ones. sync writes the removal out at once, before a page is built and
// restored from the file.
void ClearPageSettings() {
  QSettings store(settings::StoreFile(), QSettings::IniFormat);
  for (const char* key : {"txtHeader", "txtFooter", "ChkSetHeader", "ChkSetFooter", "chkPageNumber",
                          "ChkFirstPagePageNumber", "CmbPageNumberPosition", "CmbPageNumberAlign"})
    store.remove(QStringLiteral("Param/") + QString::fromLatin1(key));
  store.sync();
}

// Writes the value as text without going through the page's controls, so that a test can also
// store something no control would yield, such as 7 for a check box.
void Store(const char* key, const QString& value) {
  settings::SaveSetting(settings::kParam, QString::fromLatin1(key), value);
}

// Every test starts with a new page on a store without the page's keys. Stored values are brought
// in by Restore, so a test stores first and then calls it.
class HeaderPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearPageSettings();
    page = std::make_unique<HeaderFooterPage>(host, &host.window);
  }
  // A hook may refer to variables of the test that set it, so it is taken out here. The page is a
  // child of the window in host and has to be deleted before it; the other way round both the
  // window and the pointer would delete it.
  void TearDown() override {
    ui::CommonDialog::SetHook({});
    page.reset();
    ClearPageSettings();
  }
  // The trap collects the errors of all three steps, and there must be none, even when a stored
  // value is refused.
  void Restore() {
    automation::ErrorTrap trap;
    page->RestoreTexts(trap);
    page->RestoreChoices(trap);
    page->RestorePageNumberChoices(trap);
    EXPECT_FALSE(trap.HasError());
  }

  testsupport::PageHostDouble host;
  std::unique_ptr<HeaderFooterPage> page;
};

TEST_F(HeaderPageTest, ControlsAsTheTableGivesThem) {
  using ui::RectTw;
  // Rectangles count from the parent's corner, so those of the footer options are relative to
  // Frame3 and not to the page. An empty caption is expected for controls that are neither button
  // nor label, such as edits and lists.
  struct Row {
    const char* name;
    QString caption;
    QRect rect;
  } rows[] = {
      {"Label13", "批量设置文档页眉页脚：", RectTw(120, 360, 1980, 180)},
      {"ChkSetHeader", "设置页眉：", RectTw(120, 600, 1275, 315)},
      {"ChkHeader", "替换文档原有页眉（不保留原有页眉）", RectTw(1560, 600, 3435, 315)},
      {"OptTxtHeader", "文字页眉", RectTw(120, 960, 1035, 255)},
      {"txtHeader", "", RectTw(1140, 960, 3375, 330)},
      {"OptPicHeader", "图像或文档页眉", RectTw(4800, 960, 1695, 255)},
      {"txtPicHeader", "", RectTw(6360, 960, 3375, 330)},
      {"BtnPicHeader", "..", RectTw(9720, 960, 315, 315)},
      {"Label6", "请注意：文档页眉或页脚，是用一个文档的正文内容（而不是页眉页脚）设置其他文档的页眉页脚。",
       RectTw(10440, 960, 3015, 615)},
      {"ChkSetFooter", "设置页脚：", RectTw(120, 1320, 1215, 375)},
      {"ChkFooter", "替换文档原有页脚（不保留原有页脚）", RectTw(1560, 1320, 3495, 375)},
      {"Frame3", "", RectTw(60, 1620, 9975, 495)},
      {"OptTxtFooter", "文字页脚", RectTw(60, 120, 1095, 255)},
      {"txtFooter", "", RectTw(1080, 120, 3375, 315)},
      {"OptPicFooter", "图像或文档页脚", RectTw(4740, 120, 1575, 315)},
      {"txtPicFooter", "", RectTw(6300, 120, 3375, 315)},
      {"BtnPicFooter", "..", RectTw(9660, 120, 315, 315)},
      {"chkPageNumber", "页码：", RectTw(120, 2280, 855, 195)},
      {"CmbPageNumberPosition", "", RectTw(1740, 2220, 1875, 300)},
      {"CmbPageNumberAlign", "", RectTw(4500, 2220, 1815, 300)},
      {"ChkFirstPagePageNumber", "首页显示页码", RectTw(6660, 2280, 1515, 255)},
  };
  for (const Row& r : rows) {
    auto* w = page->findChild<QWidget*>(QString::fromLatin1(r.name));
    ASSERT_TRUE(w) << r.name;
    // This label may be taller than the table says, so only its corner and a least height are
    // fixed; the geometry of the others must match exactly.
    if (QLatin1String(r.name) == QLatin1String("Label6")) {
      EXPECT_EQ(w->geometry().topLeft(), r.rect.topLeft());
      EXPECT_GE(w->height(), r.rect.height());
    } else {
      EXPECT_EQ(w->geometry(), r.rect) << r.name;
    }
    QString caption;
    if (auto* b = qobject_cast<QAbstractButton*>(w)) caption = b->text();
    if (auto* l = qobject_cast<QLabel*>(w)) caption = l->text();
    EXPECT_EQ(caption, r.caption) << r.name;
  }
  EXPECT_EQ(page->CmdHeaderFooter->text(), QStringLiteral("设置(&S)"));
  EXPECT_EQ(page->Label36->text(), QStringLiteral("位置："));
  EXPECT_EQ(page->Label37->text(), QStringLiteral("对齐："));
  // The footer options are a group of their own.
  for (QWidget* w : std::initializer_list<QWidget*>{page->OptTxtFooter, page->txtFooter, page->OptPicFooter,
                                                    page->txtPicFooter, page->BtnPicFooter})
    EXPECT_EQ(w->parentWidget(), page->Frame3);
  EXPECT_EQ(page->Frame3->frameShape(), QFrame::NoFrame);
  EXPECT_EQ(page->BtnPicHeader->toolTip(), QStringLiteral("选取图像"));
  EXPECT_TRUE(page->txtPicHeader->isReadOnly());
  EXPECT_TRUE(page->txtPicFooter->isReadOnly());
  EXPECT_EQ(page->CmbPageNumberPosition->count(), 2);
  EXPECT_EQ(page->CmbPageNumberPosition->itemText(1), QStringLiteral("页面底顶（页脚）"));
  const QStringList aligns = {"左侧", "居中", "右侧", "内侧", "外侧"};
  ASSERT_EQ(page->CmbPageNumberAlign->count(), 5);
  // The data of an entry equals its index, 0 for left to 4 for outside, the same numbers that the
  // run takes as the alignment.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(page->CmbPageNumberAlign->itemText(i), aligns[i]);
    EXPECT_EQ(page->CmbPageNumberAlign->itemData(i).toInt(), i);
  }
  // QLineEdit stops at 32767 characters by default, so the page has to set a larger limit itself.
  EXPECT_GT(page->txtHeader->maxLength(), 100000);
}

TEST_F(HeaderPageTest, DefaultsWithNothingStored) {
  Restore();
  EXPECT_EQ(CheckValue(page->ChkSetHeader), 1);
  EXPECT_EQ(CheckValue(page->ChkSetFooter), 1);
  EXPECT_EQ(CheckValue(page->ChkHeader), 2);
  EXPECT_EQ(CheckValue(page->ChkFooter), 2);
  EXPECT_EQ(CheckValue(page->chkPageNumber), 0);
  EXPECT_EQ(CheckValue(page->ChkFirstPagePageNumber), 0);
  // The lists are disabled but already set: position 1 is the footer and alignment 2 the right
  // side. Read returns that alignment even while the page number box is off.
  EXPECT_EQ(page->CmbPageNumberPosition->currentIndex(), 1);
  EXPECT_EQ(page->CmbPageNumberAlign->currentIndex(), 2);
  EXPECT_TRUE(page->OptTxtHeader->isChecked());
  EXPECT_TRUE(page->OptTxtFooter->isChecked());
  EXPECT_TRUE(page->ChkHeader->isEnabled());
  EXPECT_TRUE(page->txtHeader->isEnabled());
  EXPECT_FALSE(page->txtPicHeader->isEnabled());
  EXPECT_FALSE(page->BtnPicHeader->isEnabled());
  EXPECT_FALSE(page->BtnPicFooter->isEnabled());
  EXPECT_FALSE(page->CmbPageNumberPosition->isEnabled());
  EXPECT_FALSE(page->CmbPageNumberAlign->isEnabled());
  EXPECT_FALSE(page->ChkFirstPagePageNumber->isEnabled());
  EXPECT_TRUE(page->CmdHeaderFooter->isEnabled());
  EXPECT_EQ(page->Read().alignment, 2);
  EXPECT_EQ(page->Read().header.replace, 2);
}

// Values as stored, restored through the start-up step with its handlers:
// what is enabled afterwards.
TEST_F(HeaderPageTest, EnablingFollowsTheRestoredValues) {
  // The run button needs one of the three boxes to be other than 0. A grayed box, 2, counts for
  // it, and for the header and footer rows too, but the page number controls need exactly 1: with
  // 0, 0, 2 the button is on and those controls are off.
  struct Case {
    int setHeader, setFooter, pageNumber;
    bool button, headerRow, footerRow, numberControls;
  } cases[] = {
      {1, 1, 0, true, true, true, false},   {0, 0, 0, false, false, false, false}, {0, 0, 1, true, false, false, true},
      {0, 0, 2, true, false, false, false}, {2, 0, 0, true, true, false, false},   {0, 2, 0, true, false, true, false},
  };
  for (const Case& c : cases) {
    Store("ChkSetHeader", QString::number(c.setHeader));
    Store("ChkSetFooter", QString::number(c.setFooter));
    Store("chkPageNumber", QString::number(c.pageNumber));
    // Each case gets a new page, so that no state from the case before can hide a handler that did
    // not run.
    page = std::make_unique<HeaderFooterPage>(host, &host.window);
    Restore();
    const std::string at = std::to_string(c.setHeader) + std::to_string(c.setFooter) + std::to_string(c.pageNumber);
    EXPECT_EQ(CheckValue(page->ChkSetHeader), c.setHeader) << at;
    EXPECT_EQ(page->ChkSetHeader->checkState() == Qt::PartiallyChecked, c.setHeader == 2) << at;
    EXPECT_EQ(page->CmdHeaderFooter->isEnabled(), c.button) << at;
    for (QWidget* w :
         std::initializer_list<QWidget*>{page->ChkHeader, page->OptTxtHeader, page->OptPicHeader, page->txtHeader})
      EXPECT_EQ(w->isEnabled(), c.headerRow) << at << " " << w->objectName().toStdString();
    for (QWidget* w :
         std::initializer_list<QWidget*>{page->ChkFooter, page->OptTxtFooter, page->OptPicFooter, page->txtFooter})
      EXPECT_EQ(w->isEnabled(), c.footerRow) << at << " " << w->objectName().toStdString();
    for (QWidget* w : std::initializer_list<QWidget*>{page->CmbPageNumberPosition, page->CmbPageNumberAlign,
                                                      page->ChkFirstPagePageNumber})
      EXPECT_EQ(w->isEnabled(), c.numberControls) << at;
  }
}

TEST_F(HeaderPageTest, UserClicksRunTheHandlers) {
  Restore();
  // A real mouse press has to land on the part of the button that reacts; 5, 5 lies at the left by
  // the circle, while the middle of a wide button may be empty.
  QTest::mouseClick(page->OptPicHeader, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_TRUE(page->BtnPicHeader->isEnabled());
  EXPECT_FALSE(page->txtHeader->isEnabled());
  page->txtPicHeader->setText(QStringLiteral("/p/logo.bmp"));
  // Unticking disables the row but keeps its values.
  page->ChkSetHeader->click();
  EXPECT_FALSE(page->BtnPicHeader->isEnabled());
  EXPECT_FALSE(page->OptPicHeader->isEnabled());
  page->ChkSetHeader->click();
  // The picture option is still chosen, so ticking the header box again brings back its button and
  // not the text field.
  EXPECT_TRUE(page->BtnPicHeader->isEnabled());
  EXPECT_EQ(page->txtPicHeader->text(), QStringLiteral("/p/logo.bmp"));
  // Either option empties the path.
  page->OptTxtHeader->click();
  page->OptPicHeader->click();
  EXPECT_EQ(page->txtPicHeader->text(), QString());
  // Three boxes off: no run; the page-number box alone is enough.
  page->ChkSetHeader->click();
  page->ChkSetFooter->click();
  EXPECT_FALSE(page->CmdHeaderFooter->isEnabled());
  page->chkPageNumber->click();
  EXPECT_TRUE(page->CmdHeaderFooter->isEnabled());
  EXPECT_TRUE(page->CmbPageNumberAlign->isEnabled());
}

TEST_F(HeaderPageTest, SettingsRoundTripKeepsTheThreeStates) {
  Restore();
  SetCheckValue(page->ChkSetHeader, 2);
  SetCheckValue(page->ChkSetFooter, 0);
  SetCheckValue(page->chkPageNumber, 1);
  SetCheckValue(page->ChkFirstPagePageNumber, 2);
  page->CmbPageNumberPosition->setCurrentIndex(0);
  page->CmbPageNumberAlign->setCurrentIndex(4);
  page->txtHeader->setText(QStringLiteral("页眉 text"));
  page->txtFooter->setText(QString());
  page->SaveChecks();
  page->SaveLists();
  page->SaveTexts();
  // Check boxes are stored as numbers in text form; a plain on or off would lose the grayed state,
  // 2.
  EXPECT_EQ(settings::GetSetting(settings::kParam, QStringLiteral("ChkSetHeader")), QStringLiteral("2"));
  EXPECT_EQ(settings::GetSetting(settings::kParam, QStringLiteral("ChkSetFooter")), QStringLiteral("0"));
  EXPECT_EQ(settings::GetSetting(settings::kParam, QStringLiteral("CmbPageNumberAlign")), QStringLiteral("4"));

  page = std::make_unique<HeaderFooterPage>(host, &host.window);
  Restore();
  EXPECT_EQ(CheckValue(page->ChkSetHeader), 2);
  EXPECT_EQ(CheckValue(page->ChkSetFooter), 0);
  EXPECT_EQ(CheckValue(page->chkPageNumber), 1);
  EXPECT_EQ(CheckValue(page->ChkFirstPagePageNumber), 2);
  EXPECT_EQ(page->CmbPageNumberPosition->currentIndex(), 0);
  EXPECT_EQ(page->Read().alignment, 4);
  EXPECT_EQ(page->txtHeader->text(), QStringLiteral("页眉 text"));
  // The replace boxes are never stored: grayed at every start.
  EXPECT_EQ(CheckValue(page->ChkHeader), 2);

  // Refused values leave the control as it was.
  Store("ChkSetFooter", QStringLiteral("7"));
  Store("CmbPageNumberAlign", QStringLiteral("9"));
  Store("chkPageNumber", QStringLiteral("x"));
  // 7 is outside 0 to 2, 9 is outside the five entries and x is no number. The page still holds 0,
  // 4 and 1 from the restore above, and these must stay.
  Restore();
  EXPECT_EQ(CheckValue(page->ChkSetFooter), 0);
  EXPECT_EQ(page->CmbPageNumberAlign->currentIndex(), 4);
  EXPECT_EQ(CheckValue(page->chkPageNumber), 1);
}

TEST_F(HeaderPageTest, DialogsSetTheirPropertiesAndCancelEmptiesTheBox) {
  struct Case {
    bool header;
    bool docx;
    std::optional<QStringList> answer;
    QString title;
    QString box;
  } cases[] = {
      {true, true, QStringList{QStringLiteral("/p/logo.jpg")}, QStringLiteral("选择页眉图像文件"),
       QStringLiteral("/p/logo.jpg")},
      {false, false, QStringList{QStringLiteral("/p/body.doc")}, QStringLiteral("选择页脚图像文件"),
       QStringLiteral("/p/body.doc")},
      {true, false, std::nullopt, QStringLiteral("选择页眉图像文件"), QString()},
  };
  for (const Case& c : cases) {
    automation::Env().IsDocxSupported = c.docx;
    // The dialog object is shared, so a name and a size left by an earlier use are planted first.
    // The handler has to clear the name, as seen in the request, and set the size to 2000 itself.
    ui::CommonDialog1().FileName = QStringLiteral("/left/over.doc");
    ui::CommonDialog1().MaxFileSize = 260;
    std::vector<ui::CommonDialog::Request> seen;
    // The hook takes the place of the real dialog: it records what was asked and gives the
    // prepared answer, a list of paths or no value for Cancel. After Cancel the box must be empty
    // and not show the old path.
    ui::CommonDialog::SetHook([&](const ui::CommonDialog::Request& r) {
      seen.push_back(r);
      return c.answer;
    });
    QLineEdit* box = c.header ? page->txtPicHeader : page->txtPicFooter;
    box->setText(QStringLiteral("/old/path.bmp"));
    if (c.header)
      page->BtnPicHeader_Click();
    else
      page->BtnPicFooter_Click();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, c.title);
    EXPECT_FALSE(seen[0].save);
    EXPECT_EQ(seen[0].fileName, QString());
    EXPECT_EQ(seen[0].flags, 0x281000);
    EXPECT_EQ(ui::CommonDialog1().MaxFileSize, 2000);
    EXPECT_EQ(ui::CommonDialog1().Filter,
              c.docx ? QStringLiteral(
                           "图像文件(*.bmp;*.jpg;*.gif)|*.bmp;*.gif;*.jpg;*.jpeg|文档模板(*.doc;*.docx)|*.doc;*.docx")
                     : QStringLiteral("图像文件(*.bmp;*.jpg;*.gif)|*.bmp;*.gif;*.jpg;*.jpeg|文档模板(*.doc)|*.doc"));
    EXPECT_EQ(box->text(), c.box);
  }
  automation::Env().IsDocxSupported = false;
}

// While the run lets events through: its button stays off whatever the
// handlers say, other operations and closing the window are held.
TEST_F(HeaderPageTest, RunHoldsTheWindow) {
  QMainWindow window;
  auto* bar = window.addToolBar(QStringLiteral("bar"));
  QAction* tool = bar->addAction(QStringLiteral("Convert"));
  QAction* menu = window.menuBar()->addMenu(QStringLiteral("操作"))->menuAction();
  auto* otherFrame = new QGroupBox(&window);
  otherFrame->setObjectName(QStringLiteral("Frame1_5"));
  // One button is on and one off before the hold. After the release each must be as it was, so
  // enabling everything in the frame would not do.
  auto* otherButton = new QPushButton(otherFrame);
  auto* disabledButton = new QPushButton(otherFrame);
  disabledButton->setEnabled(false);
  auto* myFrame = new QGroupBox(&window);
  myFrame->setObjectName(QStringLiteral("Frame1_6"));
  // Window is overridden to return the local window, since that is the one with the toolbar, the
  // menu and the second frame that the hold has to reach.
  struct Host : testsupport::PageHostDouble {
    QWidget* w = nullptr;
    QWidget* Window() override { return w; }
  } windowHost;
  windowHost.w = &window;
  auto* p = new HeaderFooterPage(windowHost, myFrame);
  window.show();

  p->OthersEnabled(false);
  EXPECT_TRUE(p->Running());
  p->CmdHeaderFooter->setEnabled(false);
  // These handlers normally work out the state of the run button again and, with the page number
  // ticked, would switch it on. During the hold they must leave it off.
  p->ChkSetHeader->click();
  p->chkPageNumber->click();
  EXPECT_FALSE(p->CmdHeaderFooter->isEnabled());
  EXPECT_FALSE(tool->isEnabled());
  EXPECT_FALSE(menu->isEnabled());
  EXPECT_FALSE(otherButton->isEnabled());
  EXPECT_TRUE(p->BtnPicFooter->isEnabled() == p->OptPicFooter->isChecked());  // its own page stays usable
  // close returns false when the close event is refused, and the window then stays visible.
  EXPECT_FALSE(window.close());
  EXPECT_TRUE(window.isVisible());

  p->OthersEnabled(true);
  EXPECT_TRUE(tool->isEnabled());
  EXPECT_TRUE(menu->isEnabled());
  EXPECT_TRUE(otherButton->isEnabled());
  EXPECT_FALSE(disabledButton->isEnabled());  // not ours to enable
  EXPECT_TRUE(window.close());
}

TEST_F(HeaderPageTest, PageTakesItsStartUpAndShutdownSlots) {
  auto op = MakeHeaderFooterPage();
  auto* frame = new QGroupBox(&host.window);
  op->Build(host, {frame});
  std::vector<std::pair<int, int>> up, down;
  for (const auto& s : op->StartUpSteps()) up.emplace_back(s.step, s.sub);
  for (const auto& s : op->ShutdownSteps()) down.emplace_back(s.step, s.sub);
  // The pairs are step and sub-step, in the order in which the page returns them; the loops below
  // run the steps in that same order.
  EXPECT_EQ(up, (std::vector<std::pair<int, int>>{{17, 0}, {22, 0}, {22, 2}}));
  EXPECT_EQ(down, (std::vector<std::pair<int, int>>{{3, 0}, {6, 1}, {7, 0}}));
  // Stored after Build and before the steps are run, so the values have to reach the controls
  // through the start-up steps.
  Store("txtFooter", QStringLiteral("页脚"));
  Store("chkPageNumber", QStringLiteral("1"));
  automation::ErrorTrap trap;
  for (auto& s : op->StartUpSteps()) s.run(trap);
  // The search starts at frame, so it cannot find the fixture's own page, which hangs directly on
  // the window.
  auto* w = frame->findChild<HeaderFooterPage*>();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->txtFooter->text(), QStringLiteral("页脚"));
  EXPECT_TRUE(w->CmbPageNumberAlign->isEnabled());
  w->txtHeader->setText(QStringLiteral("saved"));
  for (auto& s : op->ShutdownSteps()) s.run(trap);
  EXPECT_EQ(settings::GetSetting(settings::kParam, QStringLiteral("txtHeader")), QStringLiteral("saved"));
}

}  // namespace
}  // namespace headers
