/*
 * Stands in for a run's view by appending calls to one ordered list, from which the accessors copy
 * out a single kind or render everything as tokens. A call is recorded before its callback runs,
 * so the callback already finds it in the list. Focus and SetEntry fill lists of their own and
 * therefore do not show up in the trace. Clear empties only the call list; queued answers stay.
 */
#include "tests/support/view_double.h"

namespace testsupport {

using Kind = ViewCall::Kind;

void ViewDouble::SetProgress(const QString& text) {
  calls.push_back({Kind::Progress, text});
  if (onProgress) onProgress(text);
}

void ViewDouble::SetBusy(bool busy) { calls.push_back({Kind::Busy, QString(), busy}); }

void ViewDouble::SetButtonEnabled(bool enabled) { calls.push_back({Kind::Button, QString(), enabled}); }

// A queued answer is used up by one box, while defaultAnswer stays for all later ones. With No
// queued and defaultAnswer set to Yes, the first box gets No and the next ones Yes; the box's own
// default button counts only when both are missing.
automation::MsgResult ViewDouble::Message(const QString& text, automation::MsgIcon icon, automation::MsgButtons buttons,
                                          automation::MsgResult defaultButton) {
  automation::MsgResult answer = defaultButton;
  if (!answers.empty()) {
    answer = answers.front();
    answers.pop_front();
  } else if (defaultAnswer) {
    answer = *defaultAnswer;
  }
  ViewCall call{Kind::Message, text};
  call.icon = icon;
  call.buttons = buttons;
  call.defaultButton = defaultButton;
  call.answer = answer;
  calls.push_back(call);
  // The answer is already chosen here, so one queued from inside onMessage goes to the next box.
  if (onMessage) onMessage(text);
  return answer;
}

void ViewDouble::ProcessEvents() {
  calls.push_back({Kind::ProcessEvents, QString()});
  if (onProcessEvents) onProcessEvents();
}

void ViewDouble::OpenInTextEditor(const QString& path) { calls.push_back({Kind::Editor, path}); }

// Texts come back in call order with repeats kept, so a test can compare the whole sequence.
QStringList ViewDouble::Progress() const {
  QStringList out;
  for (const auto& c : calls)
    if (c.kind == Kind::Progress) out << c.text;
  return out;
}

std::vector<ViewCall> ViewDouble::Messages() const {
  std::vector<ViewCall> out;
  for (const auto& c : calls)
    if (c.kind == Kind::Message) out.push_back(c);
  return out;
}

QStringList ViewDouble::MessageTexts() const {
  QStringList out;
  for (const auto& c : calls)
    if (c.kind == Kind::Message) out << c.text;
  return out;
}

QStringList ViewDouble::EditorOpens() const {
  QStringList out;
  for (const auto& c : calls)
    if (c.kind == Kind::Editor) out << c.text;
  return out;
}

void ViewDouble::OpenDocument(const QString& path) { calls.push_back({Kind::OpenDocument, path}); }

void ViewDouble::SelectText(const QString& objectName, int start, int length) {
  // Packs the three values into the text field, so a name "T" with start 3 and length 2 is stored
  // as "T:3:2".
  calls.push_back({Kind::Select, QStringLiteral("%1:%2:%3").arg(objectName).arg(start).arg(length)});
}

QStringList ViewDouble::OpenedDocuments() const {
  QStringList out;
  for (const auto& c : calls)
    if (c.kind == Kind::OpenDocument) out << c.text;
  return out;
}

std::vector<bool> ViewDouble::BusyStates() const {
  std::vector<bool> out;
  for (const auto& c : calls)
    if (c.kind == Kind::Busy) out.push_back(c.flag);
  return out;
}

std::vector<bool> ViewDouble::ButtonStates() const {
  std::vector<bool> out;
  for (const auto& c : calls)
    if (c.kind == Kind::Button) out.push_back(c.flag);
  return out;
}

int ViewDouble::ProcessEventsCount() const {
  int n = 0;
  for (const auto& c : calls)
    if (c.kind == Kind::ProcessEvents) ++n;
  return n;
}

// SetBusy(true), SetProgress("x"), SetBusy(false) gives "busy:1", "progress:x", "busy:0". The
// switch has no default: a kind added to ViewCall needs a case here, or its calls leave no token.
QStringList ViewDouble::Trace() const {
  QStringList out;
  for (const auto& c : calls) {
    switch (c.kind) {
      case Kind::Progress:
        out << QStringLiteral("progress:") + c.text;
        break;
      case Kind::Busy:
        out << QStringLiteral("busy:%1").arg(c.flag ? 1 : 0);
        break;
      case Kind::Button:
        out << QStringLiteral("button:%1").arg(c.flag ? 1 : 0);
        break;
      case Kind::Message:
        out << QStringLiteral("message:") + c.text;
        break;
      case Kind::ProcessEvents:
        out << QStringLiteral("events");
        break;
      case Kind::Editor:
        out << QStringLiteral("editor:") + c.text;
        break;
      case Kind::Mark:
        out << QStringLiteral("mark:") + c.text;
        break;
      case Kind::OpenDocument:
        out << QStringLiteral("open:") + c.text;
        break;
      case Kind::Select:
        out << QStringLiteral("select:") + c.text;
        break;
    }
  }
  return out;
}

}  // namespace testsupport
