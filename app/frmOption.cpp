/*
 * Edits the error-log switch and log path held in the shared automation environment. Construction
 * ends by copying both values into the widgets; nothing flows back until OK, which updates the
 * environment first and then saves the same values through settings. Picking a file changes the
 * text box alone, so Cancel still drops it. The picker runs through a replaceable hook, which lets
 * the flow proceed without a real file dialog.
 */
#include "app/frmOption.h"

#include "app/startup.h"
#include "automation/environment.h"
#include "base/settings/settings.h"
#include "ui/msgbox.h"
#include "ui/twips.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace app {
namespace {
// The function-local static is built on first use, so setting the hook works even during static
// initialization. An empty function tests false and means the real dialog.
LogFileDialogHook& DialogHook() {
  static LogFileDialogHook hook;
  return hook;
}

QString RunLogFileDialog(QWidget* parent, const LogFileDialogRequest& r) {
  if (DialogHook()) return DialogHook()(r);
  QFileDialog dialog(parent, r.title, r.initialFolder, r.filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // The log is appended to, never replaced: no overwrite question.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  if (r.mustExist) dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.selectFile(r.fileName);
  if (dialog.exec() != QDialog::Accepted) return QString();
  const QStringList files = dialog.selectedFiles();
  return files.isEmpty() ? QString() : files.first();
}
}  // namespace

void SetLogFileDialogHook(LogFileDialogHook hook) { DialogHook() = std::move(hook); }

frmOption::frmOption(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("frmOption"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  // The numbers are twips, like those given to RectTw below, and the buttons depend on them: CmdOK
  // starts at 5100 and is 735 wide, so it ends at 5835, the dialog's right edge.
  setFixedSize(ui::Px(5835), ui::Px(1965));

  Frame5 = new QGroupBox(QStringLiteral("异常处理结果输出"), this);
  Frame5->setObjectName(QStringLiteral("Frame5"));
  Frame5->setGeometry(ui::RectTw(0, 60, 5835, 1395));
  ChkLog = new QCheckBox(QStringLiteral("批量处量时如出现异常，将异常处理结果输出到以下日志："), Frame5);
  ChkLog->setObjectName(QStringLiteral("ChkLog"));
  ChkLog->setGeometry(ui::RectTw(60, 300, 5115, 255));
  txtLog = new QLineEdit(Frame5);
  txtLog->setObjectName(QStringLiteral("txtLog"));
  txtLog->setGeometry(ui::RectTw(360, 660, 4935, 315));
  Command3 = new QPushButton(QStringLiteral(".."), Frame5);
  Command3->setObjectName(QStringLiteral("Command3"));
  Command3->setGeometry(ui::RectTw(5280, 660, 315, 315));
  Label3 = new QLabel(Frame5);
  Label3->setObjectName(QStringLiteral("Label3"));
  Label3->setGeometry(ui::RectTw(1320, 1020, 2835, 195));
  CmdCancel = new QPushButton(QStringLiteral("取消"), this);
  CmdCancel->setObjectName(QStringLiteral("CmdCancel"));
  CmdCancel->setGeometry(ui::RectTw(3600, 1560, 735, 375));
  CmdOK = new QPushButton(QStringLiteral("确定"), this);
  CmdOK->setObjectName(QStringLiteral("CmdOK"));
  CmdOK->setGeometry(ui::RectTw(5100, 1560, 735, 375));
  // Push buttons in a QDialog are auto-default unless told otherwise; without these three calls
  // Enter in txtLog would press one of them.
  CmdOK->setAutoDefault(false);
  CmdCancel->setAutoDefault(false);
  Command3->setAutoDefault(false);

  setTabOrder(Command3, txtLog);
  setTabOrder(txtLog, ChkLog);
  setTabOrder(ChkLog, CmdOK);
  setTabOrder(CmdOK, CmdCancel);

  connect(CmdOK, &QPushButton::clicked, this, &frmOption::CmdOK_Click);
  connect(CmdCancel, &QPushButton::clicked, this, &frmOption::CmdCancel_Click);
  connect(Command3, &QPushButton::clicked, this, &frmOption::Command3_Click);

  // Must stay last: StartUp writes into widgets created above.
  StartUp();
}

void frmOption::StartUp() {
  setWindowTitle(ui::AppTitle() + QStringLiteral(" - 选项"));
  const automation::Environment& env = automation::Env();
  txtLog->setText(env.LogFile);
  ChkLog->setChecked(env.IsRecordError);
}

void frmOption::CmdOK_Click() {
  automation::Environment& env = automation::Env();
  env.IsRecordError = ChkLog->checkState() == Qt::Checked;
  // Blank text keeps the previous path. Trimming serves only this test, so surrounding spaces in a
  // real path are stored as typed. The save below uses env.LogFile and not the box, so a blank box
  // writes the old path again.
  if (!txtLog->text().trimmed().isEmpty()) env.LogFile = txtLog->text();
  settings::SaveSetting(settings::kOption, QStringLiteral("isRecordError"), settings::FromBoolean(env.IsRecordError));
  settings::SaveSetting(settings::kOption, QStringLiteral("LogFile"), env.LogFile);
  // Hidden, not closed: shown again as the user left it.
  done(QDialog::Accepted);
}

void frmOption::CmdCancel_Click() {
  discarded_ = true;
  done(QDialog::Rejected);
}

// No recursion here: CmdCancel_Click ends in done(), which does not call reject().
void frmOption::reject() { CmdCancel_Click(); }

void frmOption::Command3_Click() {
  LogFileDialogRequest r;
  r.title = QStringLiteral("处理日志");
  r.maxFileSize = 500;
  r.fileName = QStringLiteral("Pelmaron.log");
  r.filter = QStringLiteral("处理日志(*.log)");
  r.initialFolder = ProgramFolder();
  r.mustExist = true;
  const QString chosen = RunLogFileDialog(this, r);
  // A cancelled dialog yields an empty string and leaves the typed path alone.
  if (!chosen.trimmed().isEmpty()) txtLog->setText(chosen);
}

}  // namespace app
