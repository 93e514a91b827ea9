#pragma once
// The rename page (inside Frame1(3)): the mode frame, the three panels that
// share one place, the start button and the page's handlers.

#include "operations/output/rename_run.h"

#include <QWidget>

#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ui {
class PageHost;
}

namespace output {

class RenamePage : public QWidget {
  Q_OBJECT

 public:
  RenamePage(ui::PageHost& host, QWidget* parent = nullptr);

  // Start-up: panels and case boxes to their start state, then the stored
  // rename controls and the rename type.
  void RestoreSettings();
  // Shutdown: the rename controls and the rename type.
  void SaveSettings() const;
  // The same, step by step, for the window's start-up and shutdown order.
  void RestoreStartState();
  void RestoreReplaceMode();
  void RestoreInsertDelete();
  void RestoreRenameType();
  void SaveInsertPositions() const;
  void SaveInsertTexts() const;
  void SaveReplaceMode() const;
  void SaveRenameType() const;
  // Frame2 and the three panels on one spot, after the frame has been sized.
  void LayoutPanels();

  // The main window places these in its resize layout.
  QGroupBox* Frame2() const { return Frame2_; }
  QWidget* Picture1(int index) const { return Picture1_.at(size_t(index)); }
  QComboBox* CmbRenameInsertPos(int index) const { return CmbRenameInsertPos_.at(size_t(index)); }
  QLabel* lblRenamePos(int index) const { return lblRenamePos_.at(size_t(index)); }

  QRadioButton* Option1() const { return Option1_; }
  QRadioButton* Option3() const { return Option3_; }
  QRadioButton* Option4() const { return Option4_; }
  QPushButton* CmdRename() const { return CmdRename_; }
  QComboBox* CmbRenameReplace() const { return CmbRenameReplace_; }
  QLineEdit* txtSChar() const { return txtSChar_; }
  QLineEdit* txtRChar() const { return txtRChar_; }
  QRadioButton* OptInsert() const { return OptInsert_; }
  QLineEdit* txtInsertPos() const { return txtInsertPos_; }
  QLineEdit* TxtInsert() const { return TxtInsert_; }
  QRadioButton* OptDelete() const { return OptDelete_; }
  QLineEdit* TxtDeletePos() const { return TxtDeletePos_; }
  QLineEdit* TxtDelete() const { return TxtDelete_; }
  QComboBox* CmbPrefix() const { return CmbPrefix_; }
  QComboBox* CmbSuffix() const { return CmbSuffix_; }

  // The page's controls as the run reads them.
  RenameOptions Options() const;

 public slots:
  void CmdRename_Click();
  void Option1_Click();
  void Option3_Click();
  void Option4_Click();
  void OptInsert_Click();
  void OptDelete_Click();
  void CmbRenameInsertPos_Click(int index);
  void CmbPrefix_Click();
  void CmbSuffix_Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Selecting an option button in code runs its click handler.
  void Select(QRadioButton* button);
  bool BothCasesKept() const;
  // The digit filter of TxtDelete, txtInsertPos and TxtDeletePos: true when
  // the key is refused.
  bool RefuseKey(QObject* box, QEvent* event);

  ui::PageHost& host_;
  QGroupBox* Frame2_ = nullptr;
  QRadioButton* Option1_ = nullptr;
  QRadioButton* Option4_ = nullptr;
  QRadioButton* Option3_ = nullptr;
  QPushButton* CmdRename_ = nullptr;
  std::array<QWidget*, 3> Picture1_{};
  QLabel* Label4_ = nullptr;
  QComboBox* CmbRenameReplace_ = nullptr;
  QLineEdit* txtSChar_ = nullptr;
  QLabel* Label5_ = nullptr;
  QLineEdit* txtRChar_ = nullptr;
  QRadioButton* OptInsert_ = nullptr;
  std::array<QComboBox*, 2> CmbRenameInsertPos_{};
  QLineEdit* txtInsertPos_ = nullptr;
  std::array<QLabel*, 2> lblRenamePos_{};
  QLineEdit* TxtInsert_ = nullptr;
  QRadioButton* OptDelete_ = nullptr;
  QLineEdit* TxtDeletePos_ = nullptr;
  QLineEdit* TxtDelete_ = nullptr;
  QLabel* Label7_ = nullptr;
  QLabel* Label8_ = nullptr;
  QComboBox* CmbPrefix_ = nullptr;
  QLabel* Label9_ = nullptr;
  QComboBox* CmbSuffix_ = nullptr;
};

}  // namespace output
