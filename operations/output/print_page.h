/*
 * Declares the widget behind the print page: button slots that start runs, check-box slots that
 * only enable other widgets, and accessors that hand out the child widgets, which the page's
 * adapter uses for sizing and stacking.
 */
#pragma once
// The print page (Frame1(1)): the printing row above Line1, the page-setup
// rows below it.

#include "operations/output/print_layout.h"

#include <QWidget>

#include <array>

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

class PrintPage : public QWidget {
  Q_OBJECT

 public:
  PrintPage(ui::PageHost& host, QWidget* parent = nullptr);

  // Puts Line1's ends where the frame's place asks (twips).
  void PlaceLine1(int frameLeft, int frameWidth);

  QLineEdit* TxtCopy() const { return copies_; }
  QCheckBox* ChkManualDuplexPrint() const { return duplex_; }
  QLineEdit* TxtPrintingFile() const { return hint_; }
  QPushButton* BtnPrint() const { return printButton_; }
  QFrame* Line1() const { return line_; }
  QCheckBox* ChkPrintArea() const { return marginsBox_; }
  // k runs from 0 to 3, in the order top, bottom, left, right.
  QLineEdit* txtPage(int k) const { return marginEdits_[size_t(k)]; }
  QCheckBox* ChkPrintOrientation() const { return orientationBox_; }
  QRadioButton* OptPortrait() const { return portrait_; }
  QRadioButton* OptLandscape() const { return landscape_; }
  QPushButton* CmdPrintPage() const { return setupButton_; }

 public slots:
  void BtnPrint_Click();
  void CmdPrintPage_Click();
  void ChkPrintArea_Click();
  void ChkPrintOrientation_Click();

 private:
  void EnableSetupButton();

  // Not owned; both button slots take the entries from it, so it must stay valid while the page
  // can be clicked.
  ui::PageHost& host_;
  QLineEdit* copies_;
  QCheckBox* duplex_;
  QLineEdit* hint_;
  QPushButton* printButton_;
  QFrame* line_;
  QCheckBox* marginsBox_;
  // Filled in the constructor's body, unlike the other widgets, and null until then.
  std::array<QLineEdit*, 4> marginEdits_{};
  QCheckBox* orientationBox_;
  QRadioButton* portrait_;
  QRadioButton* landscape_;
  QPushButton* setupButton_;
};

}  // namespace output
