/*
 * Lays out the conversion panel and turns its controls into ConvertOptions when the start button
 * is pressed. The browse button writes the chosen folder into the text field, which can also be
 * typed into, so the start handler reads the field itself. Nothing is validated here: a blank
 * folder or a missing type is refused by the checks inside RunConvert. The type list stays empty
 * until FillOutputTypes is called.
 */
#include "operations/output/convert_page.h"

#include "operations/output/convert_run.h"
#include "ui/clsGetPath.h"
#include "ui/page_host.h"
#include "ui/twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <limits>

namespace output {

ConvertPage::ConvertPage(ui::PageHost& host, QWidget* parent)
    : QWidget(parent),
      host_(host),
      Label2_(new QLabel(QStringLiteral("选择输出文件类型："), this)),
      List2_(new QListWidget(this)),
      Label3_(new QLabel(QStringLiteral("请选择输出文件路径："), this)),
      txtOut_(new QLineEdit(this)),
      Command2_(new QPushButton(QStringLiteral("..."), this)),
      BtnConvert_(new QPushButton(QStringLiteral("转换(&C)"), this)) {
  Label2_->setObjectName(QStringLiteral("Label2"));
  List2_->setObjectName(QStringLiteral("List2"));
  Label3_->setObjectName(QStringLiteral("Label3"));
  txtOut_->setObjectName(QStringLiteral("txtOut"));
  Command2_->setObjectName(QStringLiteral("Command2"));
  BtnConvert_->setObjectName(QStringLiteral("BtnConvert"));

  Label2_->setGeometry(ui::RectTw(300, 540, 1935, 255));
  List2_->setGeometry(ui::RectTw(300, 780, 3135, 960));
  Label3_->setGeometry(ui::RectTw(3780, 600, 2475, 195));
  txtOut_->setGeometry(ui::RectTw(3780, 840, 3975, 315));
  Command2_->setGeometry(ui::RectTw(7800, 840, 435, 315));
  const QSize size = ui::OperationButtonSize();
  BtnConvert_->setGeometry(ui::RectTw(8580, 420, size.width(), size.height()));

  List2_->setSelectionMode(QAbstractItemView::SingleSelection);
  txtOut_->setMaxLength(std::numeric_limits<int>::max());  // no length limit

  connect(BtnConvert_, &QPushButton::clicked, this, &ConvertPage::BtnConvert_Click);
  connect(Command2_, &QPushButton::clicked, this, &ConvertPage::Command2_Click);
}

void ConvertPage::FillOutputTypes(bool docx) {
  List2_->clear();
  List2_->addItems(OutputTypeItems(docx));
  // Leaves no row selected after a refill, so a type has to be picked on purpose.
  List2_->setCurrentRow(-1, QItemSelectionModel::Clear);
}

void ConvertPage::Command2_Click() {
  ui::clsGetPath browser;
  browser.Caption = QStringLiteral("请选择一个文件夹");
  browser.Flags = 0;
  browser.hwnd = host_.Window();
  browser.GetFolder();
  QString folder = browser.Folder;
  // An empty result leaves the folder already in the field untouched.
  if (folder.isEmpty()) return;
  // "/a/b" becomes "/a/b/", while the root "/" is not doubled.
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  txtOut_->setText(folder);
}

void ConvertPage::BtnConvert_Click() {
  ConvertOptions options;
  options.outputFolder = txtOut_->text();
  // With no row selected typeItem stays empty, which the run's checks report as a missing choice.
  for (int i = 0; i < List2_->count(); ++i) {
    if (List2_->item(i)->isSelected()) {
      options.typeItem = List2_->item(i)->text();
      break;
    }
  }
  // The view lives on the stack and serves this one call of RunConvert.
  ui::WindowRunView view(host_, BtnConvert_);
  RunConvert(options, host_.Entries(), view);
}

}  // namespace output
