#pragma once
// The options dialog: whether failures are logged and to which file. It is
// the only writer of section Option.

#include <QDialog>

#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace app {

// What the ".." button asks of its save-file dialog.
struct LogFileDialogRequest {
  QString title;
  QString fileName;  // preset
  QString filter;    // Qt form
  QString initialFolder;
  int maxFileSize = 0;
  bool mustExist = false;  // only an existing file can be chosen
};
// While set, the hook stands for the save-file dialog: it returns the chosen
// name, or "" for a cancelled dialog.
using LogFileDialogHook = std::function<QString(const LogFileDialogRequest&)>;
void SetLogFileDialogHook(LogFileDialogHook hook);

class frmOption : public QDialog {
  Q_OBJECT

 public:
  explicit frmOption(QWidget* owner);

  QGroupBox* Frame5;
  QCheckBox* ChkLog;
  QLineEdit* txtLog;
  QPushButton* Command3;
  QLabel* Label3;
  QPushButton* CmdCancel;
  QPushButton* CmdOK;

  // True once Cancel (or the close box) has discarded the dialog.
  bool Discarded() const { return discarded_; }

 public slots:
  void StartUp();
  void CmdOK_Click();
  void CmdCancel_Click();
  void Command3_Click();

  void reject() override;  // Escape and the close box act as Cancel

 private:
  bool discarded_ = false;
};

}  // namespace app
