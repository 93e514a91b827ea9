#pragma once
// The summary-properties page, placed in Frame1(11) of the main window.

#include "operations/content/content_pages.h"
#include "operations/content/properties_run.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace ui {
class PageHost;
}

namespace content {

class PropertiesPage : public QWidget {
  Q_OBJECT

 public:
  PropertiesPage(ui::PageHost& host, QWidget* parent = nullptr);

  PropertiesOptions Options() const;

  std::array<QCheckBox*, kPropertyCount> ChkProperty{};
  std::array<QLineEdit*, kPropertyCount> txtProperty{};
  QPushButton* CmdSetAbstract;

 public slots:
  // Enabled exactly while a box is ticked.
  void ChkProperty_Click();
  void CmdSetAbstract_Click();

 private:
  ui::PageHost& host_;
};

}  // namespace content
