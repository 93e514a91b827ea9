#pragma once
// What a run sees of the window: progress text, busy pointer, its button,
// message boxes. The window implements it; tests and benchmarks use doubles.

#include <QString>

namespace automation {

enum class MsgIcon { None, Information, Question, Exclamation, Critical };
enum class MsgButtons { OK, OKCancel, YesNo, YesNoCancel };
enum class MsgResult { OK, Cancel, Yes, No };

class RunView {
 public:
  virtual ~RunView() = default;
  // Status-bar panel 1, redrawn at once.
  virtual void SetProgress(const QString& text) = 0;
  // The hourglass for the whole program.
  virtual void SetBusy(bool busy) = 0;
  // The operation's own start button.
  virtual void SetButtonEnabled(bool enabled) = 0;
  // A message box captioned with the application title.
  virtual MsgResult Message(const QString& text, MsgIcon icon, MsgButtons buttons = MsgButtons::OK,
                            MsgResult defaultButton = MsgResult::OK) = 0;
  // Lets pending window events run (only runs that ask for it call this).
  virtual void ProcessEvents() {}
  // Opens a text file in the desktop's text editor without waiting for it.
  virtual void OpenInTextEditor(const QString& path) = 0;
  // Moves the focus to the page's control of that object name (a failed
  // check points the user at the box to correct).
  virtual void Focus(const QString& objectName) { (void)objectName; }
  // Writes a new text into list entry index (renaming follows the files).
  virtual void SetEntry(int index, const QString& text) {
    (void)index;
    (void)text;
  }
  // Opens a finished document with the desktop's default application
  // (merging shows its result) and does not wait for it.
  virtual void OpenDocument(const QString& path) { (void)path; }
  // Selects length characters from start in the page's text box of that
  // object name (a failed count check marks what to retype).
  virtual void SelectText(const QString& objectName, int start, int length) {
    (void)objectName;
    (void)start;
    (void)length;
  }
};

}  // namespace automation
