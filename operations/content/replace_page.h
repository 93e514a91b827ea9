#pragma once
// The find-and-replace page, placed in Frame1(5) of the main window.

#include "operations/content/replace_run.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ui {
class PageHost;
}

namespace content {

class ReplacePage : public QWidget {
  Q_OBJECT

 public:
  ReplacePage(ui::PageHost& host, QWidget* parent = nullptr);

  // The controls as they stand, for the run.
  ReplaceOptions Options() const;

  QLabel* findLabel;
  QLineEdit* txtFind;
  QLabel* replaceLabel;
  QLineEdit* txtReplaceWith;
  QPushButton* CmdReplace;
  QCheckBox* ChkMatchCase;
  QCheckBox* ChkMatchByte;
  QCheckBox* ChkReplaceShape;
  QCheckBox* ChkHyperLink;
  QLabel* readOnlyLabel;
  QRadioButton* OptReadOnlySkip;
  QRadioButton* OptReadOnlyUpdate;

 public slots:
  void CmdReplace_Click();

 private:
  ui::PageHost& host_;
};

}  // namespace content
