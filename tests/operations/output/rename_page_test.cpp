// The rename page: its controls, the enabling handlers, the digit filters,
// the settings it restores and saves, and its button driving a real run.
#include "operations/output/rename_page.h"

#include "base/settings/settings.h"
#include "ui/msgbox.h"
#include "ui/page_host.h"
#include "ui/twips.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "tests/support/page_host_double.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace output {
namespace {

using automation::MsgIcon;

using FakeHost = testsupport::PageHostDouble;

// Forgets the rename page's stored values so every case starts from none.
void ClearRenameSettings() {
  // The same INI file that the settings functions use is opened directly, because keys have to be
  // removed here, not set to an empty value; a missing key and an empty one may be restored
  // differently.
  QSettings store(settings::StoreFile(), QSettings::IniFormat);
  for (const char* key : {"Param/CmbRenameReplace", "Param/CmbRenameInsertPos", "Param/CmbRenameInsertPos_1",
                          "Param/TxtInsert", "Param/txtInsertPos", "Rename/Cmd", "Rename/Cmd3"})
    store.remove(QString::fromLatin1(key));
  // Writes the removals out at once, before a page reads its settings.
  store.sync();
}

// Fixture with one live page on a host double. Stored settings are cleared before the page is made
// and again after it is gone, so neither an earlier test nor this one leaves values behind.
// Members are destroyed in reverse order, which lets host outlive the page that refers to it.
class RenamePageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearRenameSettings();
    // The whole call is kept, since tests look at the icon and buttons too. Returning the default
    // button acts like a user who just presses Enter.
    ui::SetMsgBoxHook([this](const ui::MsgBoxCall& call) {
      boxes.push_back(call);
      return call.defaultButton;
    });
    page = std::make_unique<RenamePage>(host);
    // The panels are 13000 twips wide, so this width shows them in full, and mouse clicks reach
    // the controls at their right end.
    page->resize(ui::Px(14000), ui::Px(2500));
    page->show();
  }
  void TearDown() override {
    // The page goes first, while the recording hook is still set; only then are the settings
    // cleared and the hook replaced by one that does not refer to this fixture.
    page.reset();
    ClearRenameSettings();
    ui::SetMsgBoxHook([](const ui::MsgBoxCall& call) {
      ADD_FAILURE() << "unexpected message box: " << call.text.toStdString();
      return call.defaultButton;
    });
  }
  // Setting the index from code would not emit the signal for a user's choice, so the handlers
  // would stay silent. The index must be that of an existing item, or the loop never ends. If it
  // is already the current one, no key is sent and no handler runs.
  static void Choose(QComboBox* box, int index) {
    // The user's way: keys move the selection and report it as chosen.
    while (box->currentIndex() < index) QTest::keyClick(box, Qt::Key_Down);
    while (box->currentIndex() > index) QTest::keyClick(box, Qt::Key_Up);
  }
  // Clicks 3 pixels from the left edge at half height. A radio button reacts only on its mark and
  // caption, so the middle of a wide one could miss.
  static void Click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(3, b->height() / 2)); }
  // isHidden() reports whether the panel itself was hidden, whatever the state of the window
  // around it.
  std::vector<bool> Panels() const {
    return {!page->Picture1(0)->isHidden(), !page->Picture1(1)->isHidden(), !page->Picture1(2)->isHidden()};
  }

  FakeHost host;
  std::unique_ptr<RenamePage> page;
  std::vector<ui::MsgBoxCall> boxes;
};

TEST_F(RenamePageTest, ControlsNamesTextsAndPlaces) {
  // Places are in twips and relative to the direct parent, so equal numbers can mean different
  // spots: Option1 is measured inside Frame2 and OptInsert inside the middle panel. The parents
  // are checked after the loop for this reason.
  struct Row {
    const char* name;
    const char* text;  // caption or text; items for lists joined by "|"
    int l, t, w, h;
  } rows[] = {
      {"Frame2", "  改名类型  ", 100, 300, 6915, 675},
      {"Option1", "替代字符", 180, 300, 1095, 195},
      {"Option4", "大小写改写", 2160, 300, 1275, 195},
      {"Option3", "插入删除", 4260, 300, 1095, 195},
      {"CmdRename", "改名(&R)", 7200, 360, 915, 375},
      {"Label4", "把主文件名中的", 180, 240, 1260, 180},
      {"CmbRenameReplace", "第一个|所有", 1560, 180, 1215, 300},
      {"txtSChar", "", 2820, 180, 1800, 315},
      {"Label5", "替代为", 4800, 240, 540, 180},
      {"txtRChar", "", 5500, 180, 1800, 315},
      {"OptInsert", "主文件名（前缀）位置", 120, 300, 2235, 180},
      {"CmbRenameInsertPos_0", "正数|倒数", 2220, 240, 735, 300},
      {"txtInsertPos", "1", 3000, 240, 435, 270},
      {"lblRenamePos_0", "之后插入字符", 3480, 300, 1080, 180},
      {"TxtInsert", "", 4620, 240, 2295, 270},
      {"OptDelete", "主文件（前缀）位置", 7500, 300, 2235, 180},
      {"CmbRenameInsertPos_1", "正数|倒数", 9420, 240, 735, 300},
      {"TxtDeletePos", "1", 10200, 240, 435, 270},
      {"lblRenamePos_1", "之后删除字符数", 10695, 300, 1260, 180},
      {"TxtDelete", "0", 12000, 240, 435, 270},
      {"Label7", "个", 12480, 300, 180, 180},
      {"Label8", "主文件名部分：", 540, 120, 1275, 195},
      {"CmbPrefix", "大小写不变|全部大写|全部小写", 2040, 60, 1635, 300},
      {"Label9", "后缀名部分：", 540, 480, 1515, 195},
      {"CmbSuffix", "大小写不变|全部大写|全部小写", 2040, 420, 1635, 300},
  };
  for (const Row& r : rows) {
    auto* w = page->findChild<QWidget*>(QString::fromLatin1(r.name));
    // Stops the test here, because the next lines use the pointer.
    ASSERT_NE(w, nullptr) << r.name;
    EXPECT_EQ(w->geometry(), ui::RectTw(r.l, r.t, r.w, r.h)) << r.name;
    QString text;
    if (auto* b = qobject_cast<QAbstractButton*>(w))
      text = b->text();
    else if (auto* g = qobject_cast<QGroupBox*>(w))
      text = g->title();
    else if (auto* l = qobject_cast<QLabel*>(w))
      text = l->text();
    else if (auto* e = qobject_cast<QLineEdit*>(w))
      text = e->text();
    else if (auto* c = qobject_cast<QComboBox*>(w)) {
      QStringList items;
      for (int i = 0; i < c->count(); ++i) items << c->itemText(i);
      text = items.join(QLatin1Char('|'));
      // The lists must not be editable, so the index alone tells what is chosen and there is no
      // free text to handle.
      EXPECT_FALSE(c->isEditable()) << r.name;
    }
    EXPECT_EQ(text.toStdString(), std::string(r.text)) << r.name;
  }
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(page->Picture1(i)->objectName(), QStringLiteral("Picture1_%1").arg(i));
    // Only the size is compared; where the panels stand is left open here.
    EXPECT_EQ(page->Picture1(i)->size(), ui::RectTw(0, 0, 13000, 855).size());
    EXPECT_EQ(page->Picture1(i)->parentWidget(), page.get());
  }
  EXPECT_EQ(page->Frame2()->parentWidget(), page.get());
  EXPECT_EQ(page->Option1()->parentWidget(), page->Frame2());
  EXPECT_EQ(page->OptInsert()->parentWidget(), page->Picture1(1));
  EXPECT_EQ(page->CmbPrefix()->parentWidget(), page->Picture1(2));
  EXPECT_EQ(page->TxtInsert()->maxLength(), 100);
  // Designer states: replace mode, insert row, the insert/delete panel hidden.
  EXPECT_TRUE(page->Option1()->isChecked());
  EXPECT_TRUE(page->OptInsert()->isChecked());
  EXPECT_TRUE(page->Picture1(1)->isHidden());
}

TEST_F(RenamePageTest, HandlersEnableAndShow) {
  // With nothing stored, this puts the page in replace mode with the delete row chosen.
  page->RestoreSettings();

  Click(page->Option4());
  EXPECT_TRUE(page->Option4()->isChecked());
  EXPECT_FALSE(page->CmdRename()->isEnabled()) << "both case boxes unchanged";
  EXPECT_EQ(Panels(), (std::vector<bool>{false, false, true}));
  // One changed list is enough to allow the run. Each list is moved away from its first item and
  // back while the other stays there, so both handlers are shown to look at the pair.
  Choose(page->CmbSuffix(), 2);
  EXPECT_TRUE(page->CmdRename()->isEnabled());
  Choose(page->CmbSuffix(), 0);
  EXPECT_FALSE(page->CmdRename()->isEnabled());
  Choose(page->CmbPrefix(), 1);
  EXPECT_TRUE(page->CmdRename()->isEnabled());
  Choose(page->CmbPrefix(), 0);
  EXPECT_FALSE(page->CmdRename()->isEnabled());

  Click(page->Option1());
  // Outside the case mode the button does not depend on the two lists, so it comes back although
  // both still stand on "unchanged". Returning to Option4 below checks them again and disables it.
  EXPECT_TRUE(page->CmdRename()->isEnabled());
  EXPECT_EQ(Panels(), (std::vector<bool>{true, false, false}));
  Choose(page->CmbPrefix(), 0);  // not in the case mode: stays enabled
  EXPECT_TRUE(page->CmdRename()->isEnabled());

  Click(page->Option4());
  EXPECT_FALSE(page->CmdRename()->isEnabled());
  Click(page->Option3());
  EXPECT_TRUE(page->CmdRename()->isEnabled());
  EXPECT_EQ(Panels(), (std::vector<bool>{false, true, false}));

  // The restored state had the delete row chosen, so this click really changes the row, and the
  // four input boxes must swap their enabling.
  Click(page->OptInsert());
  EXPECT_TRUE(page->TxtInsert()->isEnabled());
  EXPECT_TRUE(page->txtInsertPos()->isEnabled());
  EXPECT_FALSE(page->TxtDelete()->isEnabled());
  EXPECT_FALSE(page->TxtDeletePos()->isEnabled());
  Click(page->OptDelete());
  EXPECT_FALSE(page->TxtInsert()->isEnabled());
  EXPECT_FALSE(page->txtInsertPos()->isEnabled());
  EXPECT_TRUE(page->TxtDelete()->isEnabled());
  EXPECT_TRUE(page->TxtDeletePos()->isEnabled());

  // The position lists name their direction and choose their row.
  Choose(page->CmbRenameInsertPos(0), 1);
  EXPECT_EQ(page->lblRenamePos(0)->text(), QStringLiteral("之前插入字符"));
  EXPECT_TRUE(page->OptInsert()->isChecked());
  EXPECT_TRUE(page->TxtInsert()->isEnabled());
  EXPECT_FALSE(page->TxtDelete()->isEnabled());
  // Using a list also chooses its row, so the radio button moves to OptDelete. Each list rewrites
  // only its own label, which is why label 0 keeps the text it got a moment ago.
  Choose(page->CmbRenameInsertPos(1), 1);
  EXPECT_EQ(page->lblRenamePos(1)->text(), QStringLiteral("之前删除字符数"));
  EXPECT_EQ(page->lblRenamePos(0)->text(), QStringLiteral("之前插入字符"));
  EXPECT_TRUE(page->OptDelete()->isChecked());
  EXPECT_TRUE(page->TxtDelete()->isEnabled());
  Choose(page->CmbRenameInsertPos(0), 0);
  EXPECT_EQ(page->lblRenamePos(0)->text(), QStringLiteral("之后插入字符"));
  EXPECT_EQ(page->lblRenamePos(1)->text(), QStringLiteral("之前删除字符数"));
  EXPECT_TRUE(page->OptInsert()->isChecked());
  Choose(page->CmbRenameInsertPos(1), 0);
  EXPECT_EQ(page->lblRenamePos(1)->text(), QStringLiteral("之后删除字符数"));
  // Option3 keeps the row's enabling: with OptDelete chosen the insert boxes stay off.
  Click(page->Option1());
  Click(page->Option3());
  EXPECT_FALSE(page->TxtInsert()->isEnabled());
  EXPECT_TRUE(page->TxtDelete()->isEnabled());
}

TEST_F(RenamePageTest, DigitFilters) {
  // TxtDelete and txtInsertPos refuse a wrong key and show a message, while TxtDeletePos drops it
  // silently. Return, Space and Ctrl+V count as wrong keys too; Backspace and the arrow keys must
  // pass, or the boxes could not be edited.
  struct Row {
    const char* box;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    const char* after;  // the box held "5"
    bool message;
  } rows[] = {
      {"TxtDelete", Qt::Key_A, Qt::NoModifier, "5", true},
      {"TxtDelete", Qt::Key_Return, Qt::NoModifier, "5", true},
      {"TxtDelete", Qt::Key_Enter, Qt::KeypadModifier, "5", true},
      {"TxtDelete", Qt::Key_V, Qt::ControlModifier, "5", true},
      {"TxtDelete", Qt::Key_Minus, Qt::NoModifier, "5", true},
      {"TxtDelete", Qt::Key_Space, Qt::NoModifier, "5", true},
      {"TxtDelete", Qt::Key_Backspace, Qt::NoModifier, "", false},
      {"TxtDelete", Qt::Key_3, Qt::NoModifier, "53", false},
      {"TxtDelete", Qt::Key_Left, Qt::NoModifier, "5", false},
      {"txtInsertPos", Qt::Key_A, Qt::NoModifier, "5", true},
      {"txtInsertPos", Qt::Key_Return, Qt::NoModifier, "5", true},
      {"txtInsertPos", Qt::Key_V, Qt::ControlModifier, "5", true},
      {"txtInsertPos", Qt::Key_Backspace, Qt::NoModifier, "", false},
      {"txtInsertPos", Qt::Key_0, Qt::NoModifier, "50", false},
      {"TxtDeletePos", Qt::Key_A, Qt::NoModifier, "5", false},
      {"TxtDeletePos", Qt::Key_Return, Qt::NoModifier, "5", false},
      {"TxtDeletePos", Qt::Key_V, Qt::ControlModifier, "5", false},
      {"TxtDeletePos", Qt::Key_Backspace, Qt::NoModifier, "", false},
      {"TxtDeletePos", Qt::Key_9, Qt::NoModifier, "59", false},
  };
  // The clipboard holds a digit on purpose. If Ctrl+V got through, the box would read "57", so the
  // rows show that the key itself is refused and not the text behind it.
  QApplication::clipboard()->setText(QStringLiteral("7"));
  for (const Row& r : rows) {
    auto* box = page->findChild<QLineEdit*>(QString::fromLatin1(r.box));
    ASSERT_NE(box, nullptr);
    // One row of the panel is always switched off, and a disabled box takes no keys, so each box
    // is enabled by hand.
    box->setEnabled(true);
    // setText leaves the cursor at the end, so the key 3 gives "53" and Backspace empties the box.
    box->setText(QStringLiteral("5"));
    boxes.clear();
    QTest::keyClick(box, r.key, r.mods);
    EXPECT_EQ(box->text().toStdString(), std::string(r.after)) << r.box << " key " << r.key;
    // This check has to stop the test on failure, since boxes[0] is read next.
    ASSERT_EQ(boxes.size(), r.message ? 1u : 0u) << r.box << " key " << r.key;
    if (r.message) {
      EXPECT_EQ(boxes[0].text, QStringLiteral("请输入数字！"));
      EXPECT_EQ(boxes[0].icon, MsgIcon::Information);
      EXPECT_EQ(boxes[0].buttons, automation::MsgButtons::OK);
    }
  }
  // Text that comes without a key press (context-menu paste, a drop) may add
  // digits only, silently.
  struct Paste {
    // A text with anything but digits is refused whole: "1a" does not leave a "1" behind. Accepted
    // text goes in at the cursor, so "12" after "5" gives "512". The numeral 七 is not a digit
    // here.
    const char* before;
    const char* clip;
    const char* after;
  } pastes[] = {{"5", "x", "5"}, {"5", "1a", "5"}, {"5", "12", "512"}, {"", "七", ""}, {"", "40", "40"}};
  for (const Paste& p : pastes) {
    QLineEdit* box = page->TxtDelete();
    box->setText(QString::fromUtf8(p.before));
    QApplication::clipboard()->setText(QString::fromUtf8(p.clip));
    box->paste();
    EXPECT_EQ(box->text().toStdString(), std::string(p.after)) << p.before << " + " << p.clip;
    // Put back to the start text, because an accepted paste has already changed the box.
    box->setText(QString::fromUtf8(p.before));
    box->insert(QString::fromUtf8(p.clip));  // what a drop does
    EXPECT_EQ(box->text().toStdString(), std::string(p.after)) << p.before << " + " << p.clip;
  }
  // The list was emptied for the last key row, which brings no message, so this covers all the
  // pastes and inserts above.
  EXPECT_TRUE(boxes.empty());
}

// The same set-up under another name, for tests that write to the store. Clear lets each row of a
// table start from an empty store, which SetUp does only once per test.
class RenameSettingsTest : public RenamePageTest {
 protected:
  static void Clear() { ClearRenameSettings(); }
};

TEST_F(RenameSettingsTest, Restore) {
  // A missing value counts as 0. With nothing stored, the position box therefore goes from its
  // designed "1" to "0", and the row changes from OptInsert to OptDelete. The type column uses the
  // numbers in the names Option1, Option3 and Option4, and a stored type that is none of these
  // gives 1. Numbers are compared by value: "3.0" and " 1 " match 3 and 1, while 3.4, 3.6, 0.6 and
  // 1.4 match nothing.
  struct Row {
    const char* label;
    std::map<std::string, std::string> stored;  // "Section/Key" -> value
    int replace, pos0, pos1;
    const char* insert;
    const char* insertPos;
    int type;  // 1, 3, 4
    bool optInsert;
    bool button;
  } rows[] = {
      {"nothing stored", {}, 0, 0, 0, "", "0", 1, false, true},
      {"all stored",
       {{"Param/CmbRenameReplace", "1"},
        {"Param/CmbRenameInsertPos", "1"},
        {"Param/CmbRenameInsertPos_1", "1"},
        {"Param/TxtInsert", "稿 v2"},
        {"Param/txtInsertPos", "3"},
        {"Rename/Cmd", "3"},
        {"Rename/Cmd3", "1"}},
       1,
       1,
       1,
       "稿 v2",
       "3",
       3,
       true,
       true},
      {"case mode with both boxes kept", {{"Rename/Cmd", "4"}}, 0, 0, 0, "", "0", 4, false, false},
      {"Cmd 7", {{"Rename/Cmd", "7"}, {"Rename/Cmd3", "1"}}, 0, 0, 0, "", "0", 1, true, true},
      // Not exactly the numbers: no rounding to them.
      {"Cmd 3.4", {{"Rename/Cmd", "3.4"}, {"Rename/Cmd3", "0.6"}}, 0, 0, 0, "", "0", 1, false, true},
      {"Cmd 3.6", {{"Rename/Cmd", "3.6"}, {"Rename/Cmd3", "1.4"}}, 0, 0, 0, "", "0", 1, false, true},
      {"Cmd 3.0", {{"Rename/Cmd", "3.0"}, {"Rename/Cmd3", " 1 "}}, 0, 0, 0, "", "0", 3, true, true},
      {"odd values leave the controls",
       {{"Param/CmbRenameReplace", "5"},
        {"Param/CmbRenameInsertPos", "x"},
        {"Param/CmbRenameInsertPos_1", "2"},
        {"Param/txtInsertPos", "ab"},
        {"Rename/Cmd", "abc"},
        {"Rename/Cmd3", "2"}},
       1,
       1,
       1,
       "",
       "ab",
       1,
       false,
       true},
  };
  for (const Row& r : rows) {
    Clear();
    for (const auto& [key, value] : r.stored) {
      const QString k = QString::fromStdString(key);
      // Splits at the first slash: "Param/TxtInsert" becomes the section Param and the key
      // TxtInsert.
      settings::SaveSetting(k.section(QLatin1Char('/'), 0, 0), k.section(QLatin1Char('/'), 1),
                            QString::fromStdString(value));
    }
    // A new page for each row, so nothing restored for one row is still there in the next. The
    // page from SetUp takes no part.
    RenamePage p(host);
    // The odd-value row starts from other indexes to show they stay.
    const bool odd = std::string(r.label).rfind("odd", 0) == 0;
    // Index 1 is what the odd-value row expects to find again afterwards. Starting at 0 there
    // would not tell "left alone" from "set to the first item".
    p.CmbRenameReplace()->setCurrentIndex(odd ? 1 : 0);
    for (int i = 0; i < 2; ++i) {
      p.CmbRenameInsertPos(i)->setCurrentIndex(odd ? 1 : 0);
      // Changing the index from code does not run the handler, so it is called by hand to bring
      // the label in line with the list before the restore.
      p.CmbRenameInsertPos_Click(i);
    }
    p.CmbPrefix()->setCurrentIndex(2);  // start-up puts the case boxes on their first item
    p.RestoreSettings();
    EXPECT_EQ(p.CmbPrefix()->currentIndex(), 0) << r.label;
    EXPECT_EQ(p.CmbSuffix()->currentIndex(), 0) << r.label;
    EXPECT_EQ(p.CmbRenameReplace()->currentIndex(), r.replace) << r.label;
    EXPECT_EQ(p.CmbRenameInsertPos(0)->currentIndex(), r.pos0) << r.label;
    EXPECT_EQ(p.CmbRenameInsertPos(1)->currentIndex(), r.pos1) << r.label;
    EXPECT_EQ(p.lblRenamePos(0)->text(), r.pos0 ? QStringLiteral("之前插入字符") : QStringLiteral("之后插入字符"))
        << r.label;
    EXPECT_EQ(p.lblRenamePos(1)->text(), r.pos1 ? QStringLiteral("之前删除字符数") : QStringLiteral("之后删除字符数"))
        << r.label;
    EXPECT_EQ(p.TxtInsert()->text().toStdString(), std::string(r.insert)) << r.label;
    // The position is restored as plain text without the digit filter: a stored "ab" appears in
    // the box as it is.
    EXPECT_EQ(p.txtInsertPos()->text().toStdString(), std::string(r.insertPos)) << r.label;
    EXPECT_EQ(p.Option1()->isChecked(), r.type == 1) << r.label;
    EXPECT_EQ(p.Option3()->isChecked(), r.type == 3) << r.label;
    EXPECT_EQ(p.Option4()->isChecked(), r.type == 4) << r.label;
    EXPECT_EQ(p.OptInsert()->isChecked(), r.optInsert) << r.label;
    EXPECT_EQ(p.OptDelete()->isChecked(), !r.optInsert) << r.label;
    // The enabling follows the restored values.
    EXPECT_EQ(p.TxtInsert()->isEnabled(), r.optInsert) << r.label;
    EXPECT_EQ(p.txtInsertPos()->isEnabled(), r.optInsert) << r.label;
    EXPECT_EQ(p.TxtDelete()->isEnabled(), !r.optInsert) << r.label;
    EXPECT_EQ(p.TxtDeletePos()->isEnabled(), !r.optInsert) << r.label;
    // Disabled only in the row with type 4, because the restore puts both case lists on their
    // first item and so leaves that mode nothing to do.
    EXPECT_EQ(p.CmdRename()->isEnabled(), r.button) << r.label;
    // Types 1, 3 and 4 belong to the panels 0, 1 and 2, and exactly one panel may be shown.
    const int shown = r.type == 1 ? 0 : r.type == 3 ? 1 : 2;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(!p.Picture1(i)->isHidden(), i == shown) << r.label << " panel " << i;
  }
}

TEST_F(RenameSettingsTest, SaveWritesStrings) {
  struct Row {
    // The accessor is stored as a member pointer, so the same row can set the button on one page
    // and read it on another.
    QRadioButton* (RenamePage::*type)() const;
    bool optInsert;
    const char* cmd;
    const char* cmd3;
  } rows[] = {
      {&RenamePage::Option1, true, "1", "1"},
      {&RenamePage::Option3, false, "3", "0"},
      {&RenamePage::Option4, true, "4", "1"},
  };
  for (const Row& r : rows) {
    (page.get()->*r.type)()->setChecked(true);
    (r.optInsert ? page->OptInsert() : page->OptDelete())->setChecked(true);
    // The two position lists get different indexes, so a mix-up of their keys, which differ only
    // in the ending _1, would show.
    page->CmbRenameReplace()->setCurrentIndex(1);
    page->CmbRenameInsertPos(0)->setCurrentIndex(1);
    page->CmbRenameInsertPos(1)->setCurrentIndex(0);
    page->TxtInsert()->setText(QStringLiteral("前 缀"));
    page->txtInsertPos()->setText(QStringLiteral("12"));
    page->SaveSettings();
    // The default "missing" cannot be confused with an expected value, so a key that was never
    // written fails the comparison.
    auto get = [](const char* section, const char* key) {
      return settings::GetSetting(QString::fromLatin1(section), QString::fromLatin1(key), QStringLiteral("missing"))
          .toStdString();
    };
    EXPECT_EQ(get("Rename", "Cmd"), r.cmd);
    EXPECT_EQ(get("Rename", "Cmd3"), r.cmd3);
    EXPECT_EQ(get("Param", "CmbRenameReplace"), "1");
    EXPECT_EQ(get("Param", "CmbRenameInsertPos"), "1");
    EXPECT_EQ(get("Param", "CmbRenameInsertPos_1"), "0");
    EXPECT_EQ(get("Param", "TxtInsert"), "前 缀");
    EXPECT_EQ(get("Param", "txtInsertPos"), "12");
    // And back: a new page restores what was saved.
    RenamePage again(host);
    again.RestoreSettings();
    // The round trip goes through a second page on the same store. It starts from its designed
    // state, so what it shows here was read back and not merely kept.
    EXPECT_EQ((again.*r.type)()->isChecked(), true) << r.cmd;
    EXPECT_EQ(again.OptInsert()->isChecked(), r.optInsert) << r.cmd;
    EXPECT_EQ(again.CmbRenameInsertPos(0)->currentIndex(), 1);
    EXPECT_EQ(again.TxtInsert()->text(), QStringLiteral("前 缀"));
  }
}

// The modes are run one after another on real files, each step working on the names the last one
// left. This only works because the run writes the new paths back to host.entries, so the steps
// cannot be reordered on their own.
TEST_F(RenamePageTest, ButtonRunsOverTheHostList) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const QString dir = tmp.path() + QLatin1Char('/');
  // b.doc is created but not put in the host list. It stands by to show that the run touches
  // listed files only.
  for (const char* name : {"a_a.doc", "b.doc", "ab.doc"}) {
    QFile f(dir + QString::fromUtf8(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  host.entries = {dir + QStringLiteral("a_a.doc"), dir + QStringLiteral("ab.doc")};
  // Brings the lists to their first items. The search list then says "first one", and later steps
  // change only what they need.
  page->RestoreSettings();
  Click(page->Option1());

  // A check sends the focus to its box and renames nothing.
  page->txtRChar()->setText(QStringLiteral("x|y"));
  page->txtSChar()->setText(QStringLiteral("a"));
  Click(page->CmdRename());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, InvalidCharMessage());
  EXPECT_EQ(page->focusWidget(), page->txtRChar());
  page->txtRChar()->clear();
  page->txtSChar()->clear();
  boxes.clear();
  Click(page->CmdRename());
  // With both boxes empty the page asks a question instead of reporting an error. The hook answers
  // with its default button, and the run ends there: no completion message follows.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].icon, MsgIcon::Question);
  EXPECT_EQ(page->focusWidget(), page->txtSChar());

  // "所有": every a becomes b; ab.doc -> bb.doc, a_a.doc -> b_b.doc.
  page->txtSChar()->setText(QStringLiteral("A"));
  page->txtRChar()->setText(QStringLiteral("b"));
  Choose(page->CmbRenameReplace(), 1);
  boxes.clear();
  page->CmdRename()->click();
  EXPECT_EQ(host.entries, (QStringList{dir + QStringLiteral("b_b.doc"), dir + QStringLiteral("bb.doc")}));
  EXPECT_TRUE(QFile::exists(dir + QStringLiteral("b_b.doc")));
  EXPECT_TRUE(QFile::exists(dir + QStringLiteral("b.doc")));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, QStringLiteral("处理完成！"));
  EXPECT_EQ(boxes[0].icon, MsgIcon::Information);

  // Insert row from the page: "倒数" 0 appends to the base name.
  Click(page->Option3());
  // The restored row was the delete row; using this list switches to the insert row by itself.
  Choose(page->CmbRenameInsertPos(0), 1);
  EXPECT_TRUE(page->OptInsert()->isChecked());
  page->TxtInsert()->setText(QStringLiteral("_1"));
  page->txtInsertPos()->setText(QStringLiteral("0"));
  boxes.clear();
  page->CmdRename()->click();
  EXPECT_EQ(host.entries, (QStringList{dir + QStringLiteral("b_b_1.doc"), dir + QStringLiteral("bb_1.doc")}));
  EXPECT_EQ(boxes.size(), 1u);

  // Delete row: 2 characters after the first 1.
  Click(page->OptDelete());
  // Keeps the first character and removes the next two: b_b_1 loses "_b" and becomes b_1, while
  // bb_1 loses "b_" and becomes b1.
  page->TxtDeletePos()->setText(QStringLiteral("1"));
  page->TxtDelete()->setText(QStringLiteral("2"));
  boxes.clear();
  page->CmdRename()->click();
  EXPECT_EQ(host.entries, (QStringList{dir + QStringLiteral("b_1.doc"), dir + QStringLiteral("b1.doc")}));

  // Case mode: upper-case extension.
  Click(page->Option4());
  // This choice is needed before the click, because the button is disabled while both lists say
  // "unchanged" and click() does nothing on a disabled button. The first list stays as it is, so
  // the base names keep their letters.
  Choose(page->CmbSuffix(), 1);
  boxes.clear();
  page->CmdRename()->click();
  // The old and new names differ only in case. On a file system that ignores case the old name
  // would also be found as b1.DOC, so there the list is what shows the change.
  EXPECT_EQ(host.entries, (QStringList{dir + QStringLiteral("b_1.DOC"), dir + QStringLiteral("b1.DOC")}));
  EXPECT_TRUE(QFile::exists(dir + QStringLiteral("b1.DOC")));

  // An empty list.
  host.entries.clear();
  boxes.clear();
  page->CmdRename()->click();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, QStringLiteral("没有需要改名的文档！"));
}

}  // namespace
}  // namespace output
