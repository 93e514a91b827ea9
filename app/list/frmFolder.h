#pragma once
// The folder dialog of "add a folder's documents": the folder, the file
// types by row (0 Word, 1 web, 2 rtf, 3 txt) and whether subfolders count.
// The caller reads the controls back after the dialog was hidden.

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace list {

class frmFolder : public QDialog {
  Q_OBJECT

 public:
  explicit frmFolder(QWidget* owner = nullptr);

  QLabel* Label1;
  QLineEdit* txtFolder;
  QPushButton* CmdFolder;
  QLabel* Label2;
  QListWidget* LstFileType;
  QCheckBox* ChkSubdir;
  QPushButton* CmdCancel;
  QPushButton* CmdOK;

  // Shows the dialog modally, or hands it to the hook when one is set (the
  // hook plays the user: fills controls, clicks buttons, closes).
  void ShowModal();
  using Hook = std::function<void(frmFolder&)>;
  static void SetHook(Hook hook);

 public slots:
  void CmdOK_Click();
  void CmdCancel_Click();
  void CmdFolder_Click();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void StartUp();
};

}  // namespace list
