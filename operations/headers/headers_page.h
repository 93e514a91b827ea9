#pragma once
// The header, footer and page-number page (inside Frame1(6)): what to set as
// header and footer, whether filled ones are replaced, and page numbers.

#include "operations/headers/headers_run.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace automation {
class ErrorTrap;
}
namespace ui {
class PageHost;
}

namespace headers {

// A check box's value as the settings and the rules count it: 0 clear,
// 1 ticked, 2 grayed (Qt numbers its states otherwise).
int CheckValue(const QCheckBox* box);
// Shows 2 as grayed, also on a box that is not three-state.
void SetCheckValue(QCheckBox* box, int value);

class HeaderFooterPage : public QWidget, public HeaderFooterSource {
  Q_OBJECT

 public:
  HeaderFooterPage(ui::PageHost& host, QWidget* parent = nullptr);

  // Start-up: the two texts; then the boxes and lists with their handlers.
  void RestoreTexts(automation::ErrorTrap& trap);
  // The header and footer boxes and the number lists; then the two
  // page-number boxes and their handler (the rename page's step between).
  void RestoreChoices(automation::ErrorTrap& trap);
  void RestorePageNumberChoices(automation::ErrorTrap& trap);
  // Shutdown: the four boxes; the two lists; the two texts.
  void SaveChecks() const;
  void SaveLists() const;
  void SaveTexts() const;

  // HeaderFooterSource: the controls as they stand now.
  HeaderFooterOptions Read() override;
  void PickHeaderFile() override { BtnPicHeader_Click(); }
  void PickFooterFile() override { BtnPicFooter_Click(); }
  void OthersEnabled(bool enabled) override;

  bool Running() const { return running_; }

  QLabel* Label13;
  QPushButton* CmdHeaderFooter;
  QCheckBox* ChkSetHeader;
  QCheckBox* ChkHeader;
  QRadioButton* OptTxtHeader;
  QLineEdit* txtHeader;
  QRadioButton* OptPicHeader;
  QLineEdit* txtPicHeader;
  QPushButton* BtnPicHeader;
  QLabel* Label6;
  QCheckBox* ChkSetFooter;
  QCheckBox* ChkFooter;
  QFrame* Frame3;
  QRadioButton* OptTxtFooter;
  QLineEdit* txtFooter;
  QRadioButton* OptPicFooter;
  QLineEdit* txtPicFooter;
  QPushButton* BtnPicFooter;
  QCheckBox* chkPageNumber;
  QLabel* Label36;
  QComboBox* CmbPageNumberPosition;
  QLabel* Label37;
  QComboBox* CmbPageNumberAlign;
  QCheckBox* ChkFirstPagePageNumber;

 public slots:
  void CmdHeaderFooter_Click();
  void ChkSetHeader_Click();
  void ChkSetFooter_Click();
  void chkPageNumber_Click();
  void OptTxtHeader_Click();  // also OptPicHeader_Click
  void OptTxtFooter_Click();  // also OptPicFooter_Click
  void BtnPicHeader_Click();
  void BtnPicFooter_Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void EnablingRule();
  void PickFile(QLineEdit* box, const QString& title);

  ui::PageHost& host_;
  bool running_ = false;
  QList<QPointer<QAction>> heldActions_;
  QList<QPointer<QWidget>> heldButtons_;
  QPointer<QWidget> heldWindow_;
};

}  // namespace headers
