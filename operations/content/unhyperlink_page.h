#pragma once
// The page for removing hyperlinks, numbering, comments and fields, placed
// in Frame1(10) of the main window.

#include "operations/content/content_pages.h"
#include "operations/content/unhyperlink_run.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QPushButton;

namespace ui {
class PageHost;
}

namespace content {

class UnHyperlinkPage : public QWidget {
  Q_OBJECT

 public:
  UnHyperlinkPage(ui::PageHost& host, QWidget* parent = nullptr);

  UnHyperlinkOptions Options() const;

  QCheckBox* ChkUnHyperlink;
  QCheckBox* ChkAutoLists;
  QCheckBox* ChkDeleteComments;
  QCheckBox* ChkDelYu;
  QPushButton* CmdUnHyperlink;

 public slots:
  void CmdUnHyperlink_Click();

 private:
  ui::PageHost& host_;
};

}  // namespace content
