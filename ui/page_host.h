#pragma once
// What an operation page needs of the main window, and the RunView a page
// hands to the run skeleton.

#include "automation/view.h"
#include "ui/busy_pointer.h"

#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>

class QWidget;

namespace ui {

class PageHost {
 public:
  virtual ~PageHost() = default;
  virtual QStringList Entries() const = 0;                    // List1, in order
  virtual void SetEntry(int index, const QString& text) = 0;  // renaming writes new paths back
  virtual void SetProgress(const QString& text) = 0;          // status-bar panel 1, redrawn at once
  virtual QWidget* Window() = 0;                              // owner of dialogs
};

// Operation buttons all take the size of the Chinese-conversion button.
inline QSize OperationButtonSize() { return QSize(915, 375); }  // twips

// The window as a run sees it: the host's status bar, the page's button,
// message boxes through ui::MsgBox, the hourglass for the whole program.
class WindowRunView : public automation::RunView {
 public:
  WindowRunView(PageHost& host, QWidget* button);
  ~WindowRunView() override;
  void SetProgress(const QString& text) override;
  void SetBusy(bool busy) override;
  void SetButtonEnabled(bool enabled) override;
  automation::MsgResult Message(const QString& text, automation::MsgIcon icon, automation::MsgButtons buttons,
                                automation::MsgResult defaultButton) override;
  void ProcessEvents() override;
  void OpenInTextEditor(const QString& path) override;
  void Focus(const QString& objectName) override;
  void SetEntry(int index, const QString& text) override;
  void OpenDocument(const QString& path) override;
  void SelectText(const QString& objectName, int start, int length) override;

 private:
  PageHost& host_;
  QPointer<QWidget> button_;
  BusyPointer busy_;
};

}  // namespace ui
