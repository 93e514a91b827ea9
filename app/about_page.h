#pragma once
// The start page Frame1(4): the program's picture, title, mail link and
// notice line.

#include "ui/operation_page.h"

#include <QWidget>

class QLabel;

namespace app {

class AboutWidget : public QWidget {
  Q_OBJECT

 public:
  AboutWidget(ui::PageHost& host, QWidget* frame);

  QLabel* picIcon = nullptr;
  QLabel* lblTitle = nullptr;
  QLabel* lblDescription = nullptr;
  QLabel* lblCopyright = nullptr;

  // Opens a mail to the support address.
  void lblDescription_Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

class AboutPage final : public ui::WidgetPage<AboutWidget> {
 public:
  std::vector<ui::PageStep> StartUpSteps() override;
};

std::unique_ptr<ui::OperationPage> MakeAboutPage();

}  // namespace app
