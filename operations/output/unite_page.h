#pragma once
// The merge page (inside Frame1(0)): two option buttons choose between the
// merge panel fraUnite and the insert panel FraInsDoc, which share one place.

#include "operations/output/insert_run.h"
#include "operations/output/unite_run.h"
#include "ui/operation_page.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ui {
class PageHost;
}

namespace output {

class UnitePage : public QWidget {
  Q_OBJECT

 public:
  UnitePage(ui::PageHost& host, QWidget* frame);

  // Start-up: the merge panel shows first.
  void SelectUnite();
  // Start-up: both start buttons take the size of the other operation buttons.
  void SizeButtons();

  UniteOptions MergeOptions() const;
  InsertOptions InsertionOptions() const;

  QGroupBox* fraUnite() const { return fraUnite_; }
  QGroupBox* FraInsDoc() const { return FraInsDoc_; }

 public slots:
  void OptUniteIns_Unite_Click();
  void OptUniteIns_Ins_Click();
  void Command1_Click();
  void BtnUniteOK_Click();
  void CmdInsdocPath_Click();
  void CmdInsDoc_Click();
  void OptInsP3_Click();
  void OptInsP4_Click();

 private:
  // A panel is put aside out of sight and out of the focus chain.
  void ShowPanel(QGroupBox* shown, QGroupBox* aside);

  ui::PageHost& host_;
  QRadioButton* uniteOption_;
  QRadioButton* insertOption_;
  QGroupBox* fraUnite_;
  QGroupBox* FraInsDoc_;
  // merge panel
  QLabel* targetLabel_;
  QLineEdit* targetBox_;
  QPushButton* targetBrowse_;
  QPushButton* mergeButton_;
  QCheckBox* showResultBox_;
  QCheckBox* pageBreakBox_;
  // insert panel
  QLabel* insertDocLabel_;
  QLineEdit* insertDocBox_;
  QPushButton* insertDocBrowse_;
  QPushButton* insertButton_;
  QRadioButton* atStart_;
  QRadioButton* atEnd_;
  QRadioButton* afterLines_;
  QLineEdit* afterCountBox_;
  QLabel* afterUnit_;
  QRadioButton* beforeLines_;
  QLineEdit* beforeCountBox_;
  QLabel* beforeUnit_;
};

// The page object of the "Unite" row.
class UniteOperationPage : public ui::WidgetPage<UnitePage> {
 public:
  std::vector<ui::PageStep> StartUpSteps() override;
};

}  // namespace output
