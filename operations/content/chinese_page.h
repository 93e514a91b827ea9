#pragma once
// The simplified/traditional Chinese page, placed in Frame1(7).

#include "operations/content/chinese_run.h"
#include "operations/content/content_pages.h"
#include "ui/operation_page.h"

#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace ui {
class PageHost;
}

namespace content {

class ChineseWidget : public QWidget {
  Q_OBJECT

 public:
  ChineseWidget(ui::PageHost& host, QWidget* parent = nullptr);

  // The controls as they stand, for the run.
  ChineseOptions Options() const;

  QRadioButton* OptGB2Big5;
  QRadioButton* OptBig2GB;
  QPushButton* CmdGBBig;
  QCheckBox* ChkWord;
  QGroupBox* Frame4;
  QLabel* Label19;
  QRadioButton* OptScTcSkip;
  QRadioButton* OptScTcReadWrite;

 public slots:
  void CmdGBBig_Click();

 private:
  ui::PageHost& host_;
};

// Takes part in start-up: its button is the size the others take.
class ChinesePage : public ui::WidgetPage<ChineseWidget> {
 public:
  std::vector<ui::PageStep> StartUpSteps() override;
};

}  // namespace content
