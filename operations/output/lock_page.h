#pragma once
// The password key "CLock": the in-place page (inside Frame1(9)), the page
// object that owns both password frames, and what the two pages share.

#include "operations/output/lock_run.h"
#include "ui/operation_page.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ui {
class PageHost;
}

namespace output {

// Below version 10 (rounded, a half to the even one) the key shows the
// protected-copy page; from 10 on, or for a version that is no number, the
// in-place page.
bool UsesProtectedCopyPage(const QString& wordVersion);

// A password box: "*" for every character, no input method, no limit.
void SetUpPasswordBox(QLineEdit* box);

class LockInPlacePage : public QWidget {
  Q_OBJECT

 public:
  LockInPlacePage(ui::PageHost& host, QWidget* parent = nullptr);

  // The controls as they are now.
  LockInPlaceOptions Options() const;
  bool Running() const { return running_; }

  QLineEdit* txtOldPassword() const { return txtOldPassword_; }
  QLineEdit* txtOldWritePassword() const { return txtOldWritePassword_; }
  QCheckBox* ChkPassword() const { return ChkPassword_; }
  QLineEdit* txtPass21() const { return txtPass21_; }
  QCheckBox* ChkWritePassword() const { return ChkWritePassword_; }
  QLineEdit* txtPass22() const { return txtPass22_; }
  QFrame* Frame5() const { return Frame5_; }
  QRadioButton* OptCLockSkip() const { return OptCLockSkip_; }
  QRadioButton* OptCLockWrite() const { return OptCLockWrite_; }
  QPushButton* CmdLockDoc2() const { return CmdLockDoc2_; }

 public slots:
  void ChkPassword_Click();  // ChkWritePassword_Click too
  void CmdLockDoc2_Click();

 private:
  ui::PageHost& host_;
  QLabel* Label27_;
  QLineEdit* txtOldPassword_;
  QLabel* Label28_;
  QLineEdit* txtOldWritePassword_;
  QCheckBox* ChkPassword_;
  QLineEdit* txtPass21_;
  QCheckBox* ChkWritePassword_;
  QLineEdit* txtPass22_;
  QFrame* Frame5_;
  QLabel* Label21_;
  QRadioButton* OptCLockSkip_;
  QRadioButton* OptCLockWrite_;
  QPushButton* CmdLockDoc2_;
  bool running_ = false;
};

// The row of the page table for "CLock": Frame1(8) and Frame1(9), in that order.
std::unique_ptr<ui::OperationPage> MakeLockPage();

}  // namespace output
