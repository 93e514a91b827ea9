#pragma once
// The protected-copy page (inside Frame1(8)): the password twice, the
// output folder with its browse button, and the start button.

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class PageHost;
}

namespace output {

class LockCopyPage : public QWidget {
  Q_OBJECT

 public:
  LockCopyPage(ui::PageHost& host, QWidget* parent = nullptr);

  QLineEdit* txtPassword1() const { return txtPassword1_; }
  QLineEdit* txtPassword2() const { return txtPassword2_; }
  QLineEdit* txtLockDocDir() const { return txtLockDocDir_; }
  QPushButton* CmdLockdocDir() const { return CmdLockdocDir_; }
  QPushButton* CmdLockDoc() const { return CmdLockDoc_; }

 public slots:
  void CmdLockdocDir_Click();
  void CmdLockDoc_Click();

 private:
  ui::PageHost& host_;
  QLabel* Label14_;
  QLineEdit* txtPassword1_;
  QLabel* Label15_;
  QLineEdit* txtPassword2_;
  QLabel* Label16_;
  QLineEdit* txtLockDocDir_;
  QPushButton* CmdLockdocDir_;
  QPushButton* CmdLockDoc_;
  QLabel* Label17_;
};

}  // namespace output
