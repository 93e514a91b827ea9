#pragma once
// The statistics window: counts pages, words, lines, paragraphs, Chinese
// characters and English words of every listed document into a report that
// can be appended to a text file.

#include "stats/stat_run.h"
#include "ui/busy_pointer.h"

#include <QDialog>
#include <QPlainTextEdit>
#include <QString>

#include <array>

class QCheckBox;
class QPushButton;
class QWidget;

namespace ui {
class PageHost;
}

namespace stats {

// The report box: read-only, selectable; a copy keeps the CR LF line ends.
class ReportBox : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit ReportBox(QWidget* parent = nullptr);

 protected:
  QMimeData* createMimeDataFromSelection() const override;
};

class frmStat : public QDialog, private StatView {
  Q_OBJECT
 public:
  frmStat(ui::PageHost& host, QWidget* parent = nullptr);
  ~frmStat() override;

  // The report as it is kept and saved, with CR LF line ends.
  const QString& Report() const { return report_; }

  ReportBox* txtReport = nullptr;
  QWidget* PicBottom = nullptr;
  std::array<QCheckBox*, kStatCount> ChkData{};
  QCheckBox* ChkSum = nullptr;
  QPushButton* CmdStat = nullptr;
  QPushButton* CmdSaveReport = nullptr;
  QPushButton* CmdExit = nullptr;

 public slots:
  void ChkData_Click(int index);
  void CmdStat_Click();
  void CmdSaveReport_Click();
  void CmdExit_Click();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void StartUp();
  void LayoutControls();
  StatOptions Options() const;
  void ClearReport();

  // StatView
  void Append(const QString& piece) override;
  void Repaint() override;
  void SetBusy(bool busy) override;
  void SetButtonEnabled(bool enabled) override;
  void SetSaveEnabled(bool enabled) override;
  void SetExitEnabled(bool enabled) override;
  automation::MsgResult Message(const QString& text, automation::MsgIcon icon, automation::MsgButtons buttons,
                                automation::MsgResult defaultButton) override;

  ui::PageHost& host_;
  QString report_;
  bool centred_ = false;
  ui::BusyPointer busy_;
};

}  // namespace stats
