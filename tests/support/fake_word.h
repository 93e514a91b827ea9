#pragma once
// A counting stand-in for "Word.Application": every instance it creates
// records how it was configured and what was done with it, documents hold
// plain text in memory, and failures can be injected per path or per call.
//
//   testsupport::FakeWord word;
//   word.AddDocument("/d/a.doc", "hello");
//   word.FailOpen("/d/b.doc", automation::kErrCannotOpen, "corrupt");
//   auto installed = word.Install();          // Env().CreateWord, restored on scope end
//   ... run ...
//   word.Instances()[0].quits == 1; word.Text("/d/a.doc") == "...";

#include "automation/word.h"
#include "tests/support/fake_pagesetup.h"
#include "tests/support/fake_passwords.h"
#include "tests/support/fake_pictures.h"
#include "tests/support/fake_sections.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace testsupport {

// A shape of a fake document: a text box (type 17, msoTextBox) or a group.
struct FakeShape {
  int type = 17;
  bool hasText = true;
  QString text;
  std::vector<FakeShape> items;  // members when type == msoGroup
};

// What a fake document holds. Open works on a copy; Save and Close(true)
// write the copy back, so unsaved changes are visible as such.
struct FakeDocData {
  QString text;  // the main text story
  std::vector<FakeShape> shapes;
  std::vector<QString> hyperlinks;           // addresses
  std::vector<std::vector<QString>> tables;  // cell texts per table
  int sections = 1;
  QString headers[3];                  // first section, index 1..3
  std::map<int, QVariant> properties;  // overrides the computed counts
  QString openPassword;                // non-empty: Open needs it
  QString password;                    // set through SetPassword
  int lastSaveFormat = -1;             // -1: saved in its own format

  // Each page group adds the state of its sub-objects in its own block;
  // the fakes of the sub-objects live in tests/support/fake_<name>.{h,cpp}.
  // --- headers, footers and page numbers ---
  FakeSectionsData hf;  // `sections` above is their count

  // --- page setup and printing ---
  FakePageSetupData pageSetup;
  // Jobs sent by PrintOut: "copies=2 collate=1 pages=1,3"; a non-empty
  // printFailure makes PrintOut throw it instead.
  QStringList printJobs;
  QString printFailure;

  // --- merging and inserting ---

  // --- deleting a page ---

  // --- Chinese conversion ---

  // --- removals: hyperlinks, lists, comments, fields ---
  // Hyperlinks are `hyperlinks` above; each count drops as its items go.
  int lists = 0;
  int comments = 0;
  int fields = 0;
  QString failRemoval;  // this call throws, e.g. "DeleteHyperlink:2", "Unlink:1", "FieldsCount"

  // --- summary properties ---
  std::map<QString, QString> builtIn;  // by Word's name; missing: empty
  QString failSaveAsNamed;             // SaveAs(fileName) to a file of this name fails

  // --- pictures and tables ---
  FakePictureData pictures;

  // --- passwords ---
  FakePasswords passwords;

};

// Everything one instance saw, in the order it saw it.
struct InstanceRecord {
  int id = 0;  // creation order, from 1
  std::vector<std::pair<automation::WordOption, bool>> optionsSet;
  int optionsFetches = 0;  // Options() calls
  std::optional<int> displayAlerts;
  std::optional<bool> screenUpdating;
  std::optional<int> automationSecurity;
  std::optional<bool> visible;
  std::optional<int> watchdogSeconds;
  // "Visible=0", "Options", "SaveNormalPrompt=0", "DisplayAlerts=0",
  // "ScreenUpdating=0", "AutomationSecurity=3", "Watchdog=120",
  // "Open:<path>", "Add", "Save:<path>", "SaveAs:<path>:<fmt>",
  // "Close:<path>", "Quit"
  QStringList calls;
  std::vector<automation::OpenArgs> opens;
  int saves = 0;
  int closes = 0;
  int quits = 0;
  bool alive = true;
  bool released = false;  // the application object was destroyed
};

class FakeWord {
 public:
  FakeWord();
  ~FakeWord();
  FakeWord(const FakeWord&) = delete;
  FakeWord& operator=(const FakeWord&) = delete;

  // A factory for automation::Env().CreateWord.
  automation::WordFactory Factory();

  // Installs Factory() into Env().CreateWord; the previous factory comes
  // back when the returned guard is destroyed.
  class Installed {
   public:
    explicit Installed(automation::WordFactory previous) : previous_(std::move(previous)) {}
    ~Installed();
    Installed(const Installed&) = delete;
    Installed& operator=(const Installed&) = delete;

   private:
    automation::WordFactory previous_;
  };
  [[nodiscard]] std::unique_ptr<Installed> Install();

  // --- documents ---------------------------------------------------------
  void AddDocument(const QString& path, const QString& text = QString());
  void AddDocument(const QString& path, const FakeDocData& data);
  bool HasDocument(const QString& path) const;
  FakeDocData& Document(const QString& path);  // adds an empty one if missing
  QString Text(const QString& path) const;
  // When on (default off), a path not added opens from the disk as UTF-8
  // text, and Save/SaveAs write the text back to the disk; a file whose
  // owner has no write bit fails to save.
  void SetDiskBacked(bool on);
  // Paths saved through Save or SaveAs, in order (SaveAs gives its target).
  const QStringList& Saved() const;

  // --- failure injection -------------------------------------------------
  // Creation fails from the n-th attempt on (1-based); count 0 = every one
  // after it, otherwise only that many attempts fail.
  void FailCreation(long number = automation::kErrCannotCreate,
                    const QString& description = QStringLiteral("ActiveX component can't create object"),
                    int fromAttempt = 1, int count = 0);
  void FailOpen(const QString& path, long number, const QString& description);
  void FailSave(const QString& path, long number = automation::kErrSaveFailed,
                const QString& description = QStringLiteral("The document could not be saved."));
  // Makes one application member throw: "Options", "SetOption",
  // "DisplayAlerts", "ScreenUpdating", "AutomationSecurity", "Visible",
  // "Watchdog", "Quit", "Documents".
  void FailCall(const QString& member, long number = automation::kErrGeneric,
                const QString& description = QStringLiteral("Command failed"));
  // Opening this path kills the instance that opens it: Open throws
  // kErrOfficeGone and IsAlive() is false from then on (a crashing file).
  void CrashOnOpen(const QString& path);
  // Kills a live instance now (1-based id), as the watchdog would.
  void Kill(int instanceId);

  // --- what happened -----------------------------------------------------
  const std::vector<InstanceRecord>& Instances() const;
  int CreationAttempts() const;
  int InstancesCreated() const;
  int TotalQuits() const;
  // Every call of every instance, prefixed with its id: "2:Open:/d/b.doc".
  const QStringList& Events() const;

  void SetVersion(const QString& version);
  // Called with every entry of Events() as it happens.
  void OnEvent(std::function<void(const QString& event)> hook);

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace testsupport
