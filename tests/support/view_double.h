#pragma once
// A RunView that records every call in order and answers message boxes from
// a queue (then from a default, then with the box's own default button).
//
//   testsupport::ViewDouble view;
//   view.Answer(automation::MsgResult::OK);   // the next box gets OK
//   RunOperation(spec, entries, view, step);
//   view.Progress() == {"处理第1个文档：/d/a.doc", ..., ""};

#include "automation/view.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace testsupport {

struct ViewCall {
  enum class Kind { Progress, Busy, Button, Message, ProcessEvents, Editor, Mark, OpenDocument, Select };
  Kind kind;
  QString text;       // progress text, message text or editor path
  bool flag = false;  // busy / button state
  automation::MsgIcon icon = automation::MsgIcon::None;
  automation::MsgButtons buttons = automation::MsgButtons::OK;
  automation::MsgResult defaultButton = automation::MsgResult::OK;
  automation::MsgResult answer = automation::MsgResult::OK;
};

class ViewDouble : public automation::RunView {
 public:
  void SetProgress(const QString& text) override;
  void SetBusy(bool busy) override;
  void SetButtonEnabled(bool enabled) override;
  automation::MsgResult Message(const QString& text, automation::MsgIcon icon, automation::MsgButtons buttons,
                                automation::MsgResult defaultButton) override;
  void ProcessEvents() override;
  void OpenInTextEditor(const QString& path) override;
  void Focus(const QString& objectName) override { focused << objectName; }
  void SetEntry(int index, const QString& text) override { entries.emplace_back(index, text); }
  void OpenDocument(const QString& path) override;
  void SelectText(const QString& objectName, int start, int length) override;

  // Puts a test's own marker into the record (e.g. when the fake Word is
  // created or quit), so orders across both doubles can be checked.
  void Mark(const QString& text) { calls.push_back({ViewCall::Kind::Mark, text}); }

  // Queues the answer for the next message box.
  void Answer(automation::MsgResult result) { answers.push_back(result); }

  std::vector<ViewCall> calls;
  QStringList focused;                           // object names given to Focus, in order
  std::vector<std::pair<int, QString>> entries;  // SetEntry calls, in order
  std::deque<automation::MsgResult> answers;
  std::optional<automation::MsgResult> defaultAnswer;
  // Called after the call is recorded (e.g. kill the office at entry 2).
  std::function<void(const QString&)> onProgress;
  std::function<void()> onProcessEvents;
  std::function<void(const QString&)> onMessage;

  // --- views of the record -------------------------------------------------
  QStringList Progress() const;  // every progress text, "" included
  std::vector<ViewCall> Messages() const;
  QStringList MessageTexts() const;
  QStringList EditorOpens() const;
  QStringList OpenedDocuments() const;  // paths handed to the desktop
  std::vector<bool> BusyStates() const;
  std::vector<bool> ButtonStates() const;
  int ProcessEventsCount() const;
  // One token per call, for order checks: "progress:<t>", "busy:1",
  // "button:0", "message:<t>", "events", "editor:<path>", "mark:<t>",
  // "open:<path>", "select:<name>:<start>:<length>".
  QStringList Trace() const;
  void Clear() { calls.clear(); }
};

}  // namespace testsupport
