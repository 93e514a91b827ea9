#pragma once
// A "Word.Application" that only answers the start-up probe: its paths and
// version are set by the test, any member can be made to fail, and it
// counts its quits and releases.

#include "automation/word.h"

#include <memory>

namespace apptest {

struct ProbeScript {
  QString version = QStringLiteral("16.0");
  QString path = QStringLiteral("/usr/lib/libreoffice/program");
  QString startupPath = QStringLiteral("/home/user/.config/startup");
  QString name;  // what the server says it is; empty: it does not say
  bool failVersion = false;
  bool failPath = false;
  bool failStartupPath = false;
  bool failCreation = false;
  bool failQuit = false;
  // Filled in by the probe.
  int created = 0;
  int quits = 0;
  int released = 0;
  int configured = 0;  // members the probe must leave alone
};

class ProbeWord : public automation::WordApplication {
 public:
  explicit ProbeWord(ProbeScript& s) : s_(s) {}
  ~ProbeWord() override { ++s_.released; }
  QString Version() override { return Answer(s_.failVersion, s_.version); }
  QString Path() override { return Answer(s_.failPath, s_.path); }
  QString StartupPath() override { return Answer(s_.failStartupPath, s_.startupPath); }
  automation::WordOptions& Options() override { throw Touched(); }
  void SetDisplayAlerts(int) override { throw Touched(); }
  void SetScreenUpdating(bool) override { throw Touched(); }
  void SetAutomationSecurity(int) override { throw Touched(); }
  void SetVisible(bool) override { throw Touched(); }
  automation::WordDocuments& Documents() override { throw Touched(); }
  void Quit() override {
    ++s_.quits;
    if (s_.failQuit) throw Fail();
  }
  bool IsAlive() override { return true; }
  void SetWatchdogSeconds(int) override {}
  QString Name() override { return s_.name; }

 private:
  static automation::WordError Fail() {
    return automation::WordError(automation::kErrGeneric, QStringLiteral("not for the probe"));
  }
  automation::WordError Touched() {
    ++s_.configured;
    return Fail();
  }
  QString Answer(bool fail, const QString& value) {
    if (fail) throw Fail();
    return value;
  }
  ProbeScript& s_;
};

inline automation::WordFactory ProbeFactory(ProbeScript& s) {
  return [&s]() -> std::unique_ptr<automation::WordApplication> {
    if (s.failCreation)
      throw automation::WordError(automation::kErrCannotCreate,
                                  QStringLiteral("ActiveX component can't create object"));
    ++s.created;
    return std::make_unique<ProbeWord>(s);
  };
}

}  // namespace apptest
