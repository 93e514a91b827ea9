/*
 * Checks the dialogs behind adding files to the document list, from the shared file dialog and
 * folder picker up to the folder form. A DialogAnswer or a SetHook callback answers in place of a
 * user, and the tests read back what the dialog object or the list kept. Hooks are static and
 * outlast the objects that use them, so each test that sets one clears it at its end. The last
 * test runs the whole path, from form input through AddFolderDocument to the entries and the
 * announced count.
 */
#include "list_support.h"

#include "app/list/frmFolder.h"
#include "ui/clsGetPath.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

using listtest::DocxFlag;
using listtest::LastCount;
using listtest::Touch;

// Filter text is read in pairs split by '|', a caption and then its patterns. The caption is kept
// whole, semicolons included, and the patterns follow in brackets with blanks for semicolons. A
// missing pattern becomes "*", so "odd|" and "lonely" still give one entry each, while an empty
// filter gives none.
TEST(CommonDialogFilter, ConvertsToQtNameFilters) {
  struct Case {
    const char* filter;
    QStringList expected;
  };
  const Case cases[] = {
      {"文件文件(*.txt)|*.txt|所有文件(*.*)|*.*", {"文件文件(*.txt) (*.txt)", "所有文件(*.*) (*.*)"}},
      {"Word文档(*.doc;*.docx)|*.doc;*.docx", {"Word文档(*.doc;*.docx) (*.doc *.docx)"}},
      {"*.txt;*.doc|*.txt;*.doc;*.docx", {"*.txt;*.doc (*.txt *.doc *.docx)"}},
      {"网页文件(*.htm;*.html)|*.html;*.htm|RTF文件(*.RTF)|*.RTF",
       {"网页文件(*.htm;*.html) (*.html *.htm)", "RTF文件(*.RTF) (*.RTF)"}},
      {"odd|", {"odd (*)"}},
      {"lonely", {"lonely (*)"}},
      {"", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ui::CommonDialog::ToNameFilters(QString::fromUtf8(c.filter)), c.expected) << c.filter;
}

TEST(CommonDialogState, KeepsWhatTheLastUserSet) {
  ui::CommonDialog& cd = ui::CommonDialog1();
  EXPECT_EQ(&cd, &ui::CommonDialog1());
  cd.DialogTitle = QStringLiteral("保存统计报告");
  cd.FileName = QString();
  cd.Filter = QStringLiteral("文件文件(*.txt)|*.txt");
  cd.Flags = 0x281000;
  cd.MaxFileSize = 500;
  {
    listtest::DialogAnswer answer(QStringList{"/tmp/r 报告.txt"});
    EXPECT_EQ(cd.ShowSave(nullptr), 0);
    ASSERT_EQ(answer.requests.size(), 1u);
    EXPECT_TRUE(answer.requests[0].save);
    EXPECT_EQ(answer.requests[0].title, QStringLiteral("保存统计报告"));
  }
  EXPECT_EQ(cd.FileName, QStringLiteral("/tmp/r 报告.txt"));
  EXPECT_EQ(cd.FileNames(), QStringList{"/tmp/r 报告.txt"});
  EXPECT_EQ(cd.DialogTitle, QStringLiteral("保存统计报告"));
  {
    listtest::DialogAnswer cancel(std::nullopt);
    cd.FileName = QString();
    // Cancelling returns 0 just as a successful save does, so a caller has to look at the names.
    // FileName, emptied before the call, is still empty, and FileNames() no longer holds the
    // earlier path.
    EXPECT_EQ(cd.ShowSave(nullptr), 0);
  }
  EXPECT_EQ(cd.FileName, QString());
  EXPECT_TRUE(cd.FileNames().isEmpty());
  {
    // A single name that does not fit the buffer is refused as well.
    listtest::DialogAnswer tooLong(QStringList{QStringLiteral("/") + QString(500, QLatin1Char('x'))});
    // One slash and 500 letters make 501 characters, above the MaxFileSize of 500 set earlier on
    // the shared object.
    EXPECT_EQ(cd.ShowOpen(nullptr), ui::CommonDialog::cdlBufferTooSmall);
  }
  EXPECT_EQ(cd.FileName, QString());
}

// One path counts its length plus a NUL: 8 + 1 = 9. Several paths count the folder once, then the
// bare names, each part with a NUL, and one closing NUL: 17 for the second case.
TEST(CommonDialogState, NameTextLength) {
  EXPECT_EQ(ui::CommonDialog::NameTextLength({}, true), 0);
  EXPECT_EQ(ui::CommonDialog::NameTextLength({"/d/a.doc"}, true), 9);
  EXPECT_EQ(ui::CommonDialog::NameTextLength({"/d/a.doc", "/d/bb.doc"}, true), 2 + 1 + 5 + 1 + 6 + 1 + 1);
  EXPECT_EQ(ui::CommonDialog::NameTextLength({"/a.doc", "/b.doc"}, true), 1 + 1 + 5 + 1 + 5 + 1 + 1);
}

TEST(GetPath, TitleAndTrailingSeparator) {
  EXPECT_EQ(ui::clsGetPath::TitleFor(QString()), QStringLiteral("Select a Folder..."));
  EXPECT_EQ(ui::clsGetPath::TitleFor(QStringLiteral("请选择一个文件夹")), QStringLiteral("请选择一个文件夹"));
  struct Case {
    const char* chosen;
    const char* folder;
  };
  // One trailing slash goes unless it is the whole path, so "/home/u/" loses it, "/" stays and
  // "//" becomes "/".
  const Case cases[] = {{"/", "/"}, {"/home/u/", "/home/u"}, {"/home/u", "/home/u"}, {"", ""}, {"//", "/"}};
  for (const auto& c : cases) {
    ui::clsGetPath p;
    EXPECT_EQ(p.Flags, 0);
    EXPECT_EQ(p.hwnd, nullptr);
    ui::clsGetPath::SetHook([&](const QString&, QWidget*) { return QString::fromUtf8(c.chosen); });
    p.GetFolder();
    EXPECT_EQ(p.Folder, QString::fromUtf8(c.folder)) << c.chosen;
  }
  // The last callback refers to a loop variable that is gone, so it must not stay installed.
  ui::clsGetPath::SetHook({});
}

TEST(FolderForm, LoadState) {
  for (bool docx : {false, true}) {
    DocxFlag flag(docx);
    list::frmFolder form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("选择目录："));
    EXPECT_EQ(form.txtFolder->text(), QString());
    EXPECT_FALSE(form.ChkSubdir->isChecked());
    ASSERT_EQ(form.LstFileType->count(), 4);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(form.LstFileType->item(i)->checkState(), i == 0 ? Qt::Checked : Qt::Unchecked);
    EXPECT_EQ(form.LstFileType->item(0)->text(),
              docx ? QStringLiteral("Word文档（*.doc;*.docx）") : QStringLiteral("Word文档（*.doc）"));
    EXPECT_EQ(form.LstFileType->item(2)->text(), QStringLiteral("Rtf格式（*.rtf)"));
  }
}

TEST(FolderForm, BrowseButton) {
  list::frmFolder form;
  form.txtFolder->setText(QStringLiteral("/typed"));
  QString title;
  QWidget* owner = nullptr;
  struct Case {
    const char* chosen;
    const char* box;
  };
  // The empty choice comes after one that filled the box, which shows that an empty result
  // overwrites the text instead of leaving it.
  for (const Case c : {Case{"/", "/"}, Case{"/srv/文档 #1/", "/srv/文档 #1"}, Case{"", ""}}) {
    ui::clsGetPath::SetHook([&](const QString& t, QWidget* o) {
      title = t;
      owner = o;
      return QString::fromUtf8(c.chosen);
    });
    QTest::mouseClick(form.CmdFolder, Qt::LeftButton);
    EXPECT_EQ(form.txtFolder->text(), QString::fromUtf8(c.box));
    EXPECT_EQ(title, QStringLiteral("请选择一个文件夹"));
    EXPECT_EQ(owner, &form);
  }
  ui::clsGetPath::SetHook({});
}

// The ways out of the folder dialog, as the list sees them.
TEST(FolderForm, OkCancelAndCloseBox) {
  QTemporaryDir tmp;
  Touch(tmp.path() + QStringLiteral("/a.doc"));
  Touch(tmp.path() + QStringLiteral("/s/b.doc"));
  Touch(tmp.path() + QStringLiteral("/c.txt"));
  enum class Way { OK, Cancel, CloseBox, Escape };
  struct Case {
    Way way;
    bool subdir;
    bool txt;
    QStringList added;  // names below tmp
  };
  const Case cases[] = {
      {Way::OK, false, false, {"a.doc"}},
      {Way::OK, true, false, {"a.doc", "s/b.doc"}},
      {Way::OK, false, true, {"a.doc", "c.txt"}},
      {Way::Cancel, true, true, {}},
      {Way::CloseBox, true, true, {}},
      {Way::Escape, true, true, {}},
  };
  for (const auto& c : cases) {
    list::frmFolder::SetHook([&](list::frmFolder& form) {
      form.show();
      form.txtFolder->setText(tmp.path());
      form.ChkSubdir->setChecked(c.subdir);
      // Row 0 keeps the tick it has on loading, so the OK cases find a.doc without ticking it
      // here; row 3 adds the text files.
      form.LstFileType->item(3)->setCheckState(c.txt ? Qt::Checked : Qt::Unchecked);
      switch (c.way) {
        case Way::OK:
          QTest::mouseClick(form.CmdOK, Qt::LeftButton);
          break;
        case Way::Cancel:
          QTest::mouseClick(form.CmdCancel, Qt::LeftButton);
          break;
        case Way::CloseBox:
          form.close();
          break;
        case Way::Escape:
          QTest::keyClick(&form, Qt::Key_Escape);
          break;
      }
      EXPECT_FALSE(form.isVisible());
    });
    list::DocumentList l;
    QSignalSpy count(&l, &list::DocumentList::countTextChanged);
    l.AddFolderDocument();
    QStringList names;
    for (const QString& e : l.Entries()) names << e.mid(tmp.path().size() + 1);
    EXPECT_EQ(names, c.added) << int(c.way);
    // Nothing added means the form was left without OK; the list then sends no count at all, not
    // "0个文件".
    if (c.added.isEmpty())
      EXPECT_TRUE(count.isEmpty()) << "the count is not refreshed";
    else
      EXPECT_EQ(LastCount(count), QString::number(c.added.size()) + QStringLiteral("个文件"));
  }
  list::frmFolder::SetHook({});
}

}  // namespace
