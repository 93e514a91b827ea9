#pragma once
// The page-deletion page, placed in Frame1(12) of the main window.

#include "operations/content/content_pages.h"
#include "operations/content/delete_page_run.h"
#include "ui/operation_page.h"

#include <QWidget>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class PageHost;
}

namespace content {

class DeletePageWidget : public QWidget {
  Q_OBJECT

 public:
  DeletePageWidget(ui::PageHost& host, QWidget* parent = nullptr);

  // The controls as they stand, for the run.
  DeletePageOptions Options() const;

  QLabel* Label23;
  QComboBox* CmbDeletePageType;
  QLabel* Label24;
  QLineEdit* txtDeletePagePage;
  QLabel* Label31;
  QPushButton* CmdDeletePage;

 public slots:
  void CmdDeletePage_Click();
  void txtDeletePagePage_Change();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  ui::PageHost& host_;
};

// Takes part in start-up: "倒数" is selected there, not by the page itself.
class DeletePage : public ui::WidgetPage<DeletePageWidget> {
 public:
  std::vector<ui::PageStep> StartUpSteps() override;
};

}  // namespace content
