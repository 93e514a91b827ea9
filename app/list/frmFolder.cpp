/*
 * Asks for a folder, the document types and whether to include subfolders, and hands the answer
 * back through its own widgets. The caller runs ShowModal and then reads them, so the form must
 * outlive that read. OK merely hides the form; Cancel empties the folder box first, and closing or
 * Escape resets everything. An empty folder therefore stands for every way of declining.
 */
#include "app/list/frmFolder.h"

#include "automation/environment.h"
#include "ui/clsGetPath.h"
#include "ui/twips.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>

namespace list {
namespace {

frmFolder::Hook& TheHook() {
  static frmFolder::Hook hook;
  return hook;
}

// Returns the pointer with its own type, so a widget can be created, named, placed and stored in
// its member in one expression.
template <typename W>
W* Place(W* w, const char* name, int left, int top, int width, int height) {
  w->setObjectName(QLatin1String(name));
  w->setGeometry(ui::RectTw(left, top, width, height));
  return w;
}

}  // namespace

void frmFolder::SetHook(Hook hook) { TheHook() = std::move(hook); }

frmFolder::frmFolder(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmFolder"));
  setFixedSize(ui::Px(4470), ui::Px(2895));

  Label1 = Place(new QLabel(QStringLiteral("添加文档的目录："), this), "Label1", 120, 120, 1995, 195);
  txtFolder = Place(new QLineEdit(this), "txtFolder", 120, 360, 3615, 315);
  CmdFolder = Place(new QPushButton(this), "CmdFolder", 3780, 120, 615, 555);
  CmdFolder->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
  CmdFolder->setIconSize(QSize(24, 24));
  Label2 = Place(new QLabel(QStringLiteral("添加该目录下如下类型的文档："), this), "Label2", 120, 840, 2535, 195);
  LstFileType = Place(new QListWidget(this), "LstFileType", 120, 1080, 3615, 870);
  for (const char* text : {"Word文档（*.doc）", "Web页（*.htm;*.html）", "Rtf格式（*.rtf)", "文本文件（*.txt）"}) {
    auto* item = new QListWidgetItem(QString::fromUtf8(text), LstFileType);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  // The box is sized for four rows: keep them all in sight without scrolling.
  LstFileType->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Needs the rows to exist, since it divides by their count. The frame is taken off at both
  // sides: a box 58 pixels high with a frame of 1 gives 56 / 4 = 14 per row.
  const int row = (LstFileType->height() - 2 * LstFileType->frameWidth()) / LstFileType->count();
  for (int i = 0; i < LstFileType->count(); ++i) LstFileType->item(i)->setSizeHint(QSize(0, row));
  ChkSubdir = Place(new QCheckBox(QStringLiteral("包括该目录子目录中的文档"), this), "ChkSubdir", 120, 2040, 3675, 255);
  CmdCancel = Place(new QPushButton(QStringLiteral("取消"), this), "CmdCancel", 2280, 2520, 855, 315);
  CmdOK = Place(new QPushButton(QStringLiteral("确定"), this), "CmdOK", 3540, 2520, 855, 315);
  // Keeps Enter in the folder box from pressing a button.
  CmdOK->setAutoDefault(false);
  CmdCancel->setAutoDefault(false);
  CmdFolder->setAutoDefault(false);

  connect(CmdOK, &QPushButton::clicked, this, &frmFolder::CmdOK_Click);
  connect(CmdCancel, &QPushButton::clicked, this, &frmFolder::CmdCancel_Click);
  connect(CmdFolder, &QPushButton::clicked, this, &frmFolder::CmdFolder_Click);
  StartUp();
}

// Serves both the first load and each reset, so it must set every input back. By default only the
// Word row is ticked.
void frmFolder::StartUp() {
  setWindowTitle(QStringLiteral("选择目录："));
  txtFolder->clear();
  ChkSubdir->setChecked(false);
  for (int i = 0; i < LstFileType->count(); ++i)
    LstFileType->item(i)->setCheckState(i == 0 ? Qt::Checked : Qt::Unchecked);
  QListWidgetItem* word = LstFileType->item(0);
  // Starts from the plain caption each time. Replacing in the row's current text would add
  // "*.docx" again on every reset, as "*.doc" also occurs in the longer form.
  QString text = QStringLiteral("Word文档（*.doc）");
  if (automation::Env().IsDocxSupported) text.replace(QStringLiteral("*.doc"), QStringLiteral("*.doc;*.docx"));
  word->setText(text);
}

void frmFolder::ShowModal() {
  // The hook receives the form itself and can fill in or press its widgets in place of a user;
  // exec() is then skipped.
  if (TheHook()) {
    TheHook()(*this);
    return;
  }
  exec();
}

// Hiding a dialog ends its exec() loop, so ShowModal returns with the entries intact.
void frmFolder::CmdOK_Click() { hide(); }

void frmFolder::CmdCancel_Click() {
  txtFolder->setText(QString());
  hide();
}

void frmFolder::CmdFolder_Click() {
  ui::clsGetPath browser;
  browser.Caption = QStringLiteral("请选择一个文件夹");
  browser.Flags = 0;
  browser.hwnd = this;
  browser.GetFolder();
  txtFolder->setText(browser.Folder);
}

// The close box unloads the form: what the caller reads back is a freshly
// loaded form, whose folder box is empty.
void frmFolder::closeEvent(QCloseEvent* event) {
  // The base handler may call reject(), which resets once more; StartUp gives the same state
  // however often it runs.
  StartUp();
  QDialog::closeEvent(event);
}

// Escape arrives here without a close event, so the reset is needed in this place too.
void frmFolder::reject() {
  StartUp();
  QDialog::reject();
}

}  // namespace list
