/*
 * Lays out the protected-copy page and starts its run. The browse button fills the folder box, and
 * the start button gathers both passwords and the folder into LockCopyOptions for RunLockCopy(),
 * which does the checking. The values are taken once at the click, unlike the in-place page, which
 * is read again during its run.
 */
#include "operations/output/lockcopy_page.h"

#include "operations/output/lock_page.h"
#include "operations/output/lockcopy_run.h"
#include "ui/clsGetPath.h"
#include "ui/page_host.h"
#include "ui/twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <limits>

namespace output {

namespace {

// Positions are twips turned into pixels; adjustSize() then fits the label to its text.
QLabel* AutoSizeLabel(const QString& text, QWidget* parent, int left, int top) {
  auto* label = new QLabel(text, parent);
  label->move(ui::Px(left), ui::Px(top));
  label->adjustSize();
  return label;
}

}  // namespace

// Every control is a child of this page, so Qt deletes them with it and the pointers need no
// clean-up. The host is held by reference and has to outlive the page.
LockCopyPage::LockCopyPage(ui::PageHost& host, QWidget* parent)
    : QWidget(parent),
      host_(host),
      Label14_(AutoSizeLabel(QStringLiteral("文档访问密码："), this, 120, 420)),
      txtPassword1_(new QLineEdit(this)),
      Label15_(AutoSizeLabel(QStringLiteral("确认访问密码："), this, 120, 900)),
      txtPassword2_(new QLineEdit(this)),
      Label16_(new QLabel(QStringLiteral("设置口令后文档另存到目录："), this)),
      txtLockDocDir_(new QLineEdit(this)),
      CmdLockdocDir_(new QPushButton(QStringLiteral("..."), this)),
      CmdLockDoc_(new QPushButton(QStringLiteral("设置(&L)"), this)),
      Label17_(new QLabel(QStringLiteral("注：本项功能将设置口令的文档另存到设置的目录下，而原文档不作改动。"), this)) {
  Label14_->setObjectName(QStringLiteral("Label14"));
  txtPassword1_->setObjectName(QStringLiteral("txtPassword1"));
  Label15_->setObjectName(QStringLiteral("Label15"));
  txtPassword2_->setObjectName(QStringLiteral("txtPassword2"));
  Label16_->setObjectName(QStringLiteral("Label16"));
  txtLockDocDir_->setObjectName(QStringLiteral("txtLockDocDir"));
  CmdLockdocDir_->setObjectName(QStringLiteral("CmdLockdocDir"));
  CmdLockDoc_->setObjectName(QStringLiteral("CmdLockDoc"));
  Label17_->setObjectName(QStringLiteral("Label17"));

  txtPassword1_->setGeometry(ui::RectTw(1320, 360, 2175, 330));
  txtPassword2_->setGeometry(ui::RectTw(1320, 840, 2175, 330));
  Label16_->setGeometry(ui::RectTw(3840, 420, 3495, 195));
  txtLockDocDir_->setGeometry(ui::RectTw(3840, 660, 4395, 330));
  CmdLockdocDir_->setGeometry(ui::RectTw(8220, 660, 375, 315));
  CmdLockDoc_->setGeometry(ui::RectTw(6660, 1380, 795, 375));
  Label17_->setGeometry(ui::RectTw(180, 1500, 6255, 255));

  SetUpPasswordBox(txtPassword1_);
  SetUpPasswordBox(txtPassword2_);
  // The folder box gets the same raised length limit as the password boxes but shows its text in
  // the clear.
  txtLockDocDir_->setMaxLength(std::numeric_limits<int>::max());

  connect(CmdLockdocDir_, &QPushButton::clicked, this, &LockCopyPage::CmdLockdocDir_Click);
  connect(CmdLockDoc_, &QPushButton::clicked, this, &LockCopyPage::CmdLockDoc_Click);
}

// The dialog object is filled in first, then GetFolder() runs it and the choice is read back from
// Folder.
void LockCopyPage::CmdLockdocDir_Click() {
  ui::clsGetPath browser;
  browser.Caption = QStringLiteral("请选择一个文件夹");
  browser.Flags = 0;
  browser.hwnd = host_.Window();
  browser.GetFolder();
  QString folder = browser.Folder;
  if (folder.isEmpty()) return;  // cancelled: the box keeps its text
  // Gives the box one form: "/home/docs" becomes "/home/docs/", while "/" already ends in a slash
  // and stays. A folder typed by hand does not pass through here.
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  txtLockDocDir_->setText(folder);
}

// Nothing is checked here, so the button can be pressed with empty boxes; the run's own checks
// then stop it.
void LockCopyPage::CmdLockDoc_Click() {
  LockCopyOptions options;
  options.password = txtPassword1_->text();
  options.confirm = txtPassword2_->text();
  options.folder = txtLockDocDir_->text();
  // view lives on this stack frame and is handed over by reference, so it must last until
  // RunLockCopy() returns.
  ui::WindowRunView view(host_, CmdLockDoc_);
  // The run knows no widgets, so emptying the two boxes after a mismatch comes back through this
  // callback.
  RunLockCopy(options, host_.Entries(), view, [this] {
    txtPassword1_->clear();
    txtPassword2_->clear();
  });
}

}  // namespace output
