/*
 * Keeps documents, instance records and injected failures in one shared State and serves them
 * through fake implementations of the automation interfaces. A factory call appends a record and
 * returns an application that finds it by index; its document collection hands out documents that
 * edit a private copy of the stored data. Calls typically check that the instance is alive, log
 * themselves and then act, and saving writes the private copy back into State. Tests afterwards
 * read the records, events and stored documents. The factory, applications and documents share
 * ownership of State, so they can outlive the FakeWord object.
 */
#include "tests/support/fake_word.h"

#include "automation/chinese_text.h"
#include "automation/environment.h"
#include "tests/support/fake_comments.h"
#include "tests/support/fake_fields.h"
#include "tests/support/fake_hyperlinks.h"
#include "tests/support/fake_lists.h"
#include "tests/support/fake_pages.h"
#include "tests/support/fake_properties.h"
#include "tests/support/fake_selection.h"

#include <QFile>
#include <QFileInfo>

#include <mutex>
#include <set>

namespace testsupport {

using automation::OpenArgs;
using automation::WordError;
using automation::WordOption;

// Errors are thrown as WordError from here or from the callers. Injected failures stay in their
// maps after firing, so the same path or member fails again on the next call.
struct FakeWord::State {
  std::map<QString, FakeDocData> docs;
  bool diskBacked = false;
  QStringList saved;
  struct Failure {
    long number;
    QString description;
  };
  struct CreationFailure {
    Failure failure;
    int from;
    int count;
  };
  std::optional<CreationFailure> creationFailure;
  std::map<QString, Failure> openFailures;
  std::map<QString, Failure> saveFailures;
  std::map<QString, Failure> callFailures;
  std::set<QString> crashOnOpen;
  // Records are appended and keep their position, so applications and documents hold an index. A
  // pointer or reference into the vector could dangle once another instance is created.
  std::vector<InstanceRecord> instances;
  // Counts factory calls including the failed ones, so it can exceed instances.size().
  int attempts = 0;
  QStringList events;
  QString version = QStringLiteral("11.0");
  // Numbers the unnamed documents across all instances, so two instances do not both get a
  // "Document1".
  int added = 0;
  std::function<void(const QString&)> onEvent;
  // Offices of a pool are driven from several threads: every member of the
  // fake application, its documents and options holds this while it runs.
  std::recursive_mutex mu;
  // The mutex is recursive because locked members call others that lock again, such as Close, Save
  // and Store, and because an event hook may call back into the fake on the same thread.
  std::unique_lock<std::recursive_mutex> Guard() { return std::unique_lock<std::recursive_mutex>(mu); }

  // The entry is appended before the hook runs, so a hook that reads Events() already finds it
  // there.
  void Event(const QString& event) {
    events << event;
    if (onEvent) onEvent(event);
  }

  // Takes the zero-based index, while the event carries the 1-based id: "Quit" at index 1 is kept
  // as "Quit" in the record and as "2:Quit" in the event list.
  void Log(int idx, const QString& call) {
    instances[idx].calls << call;
    Event(QStringLiteral("%1:%2").arg(instances[idx].id).arg(call));
  }
  // Quit, a crashing Open and Kill all end in alive being false; from then on calls that pass
  // through here throw kErrOfficeGone.
  void CheckAlive(int idx) const {
    if (!instances[idx].alive)
      throw WordError(automation::kErrOfficeGone, QStringLiteral("The office process stopped responding."));
  }
  void MaybeFail(const QString& member) const {
    auto it = callFailures.find(member);
    if (it != callFailures.end()) throw WordError(it->second.number, it->second.description);
  }
};

namespace {

// The names become log labels such as "SaveNormalPrompt=0", so tests that compare events depend on
// their spelling. Without a default label the compiler can warn when WordOption gains a value.
QString OptionName(WordOption o) {
  switch (o) {
    case WordOption::SaveNormalPrompt:
      return QStringLiteral("SaveNormalPrompt");
    case WordOption::CheckSpellingAsYouType:
      return QStringLiteral("CheckSpellingAsYouType");
    case WordOption::CheckGrammarAsYouType:
      return QStringLiteral("CheckGrammarAsYouType");
    case WordOption::SuggestSpellingCorrections:
      return QStringLiteral("SuggestSpellingCorrections");
    case WordOption::CheckGrammarWithSpelling:
      return QStringLiteral("CheckGrammarWithSpelling");
  }
  return QStringLiteral("?");
}

// Full-width ASCII forms and the ideographic space fold to their half-width
// forms when the search ignores the width.
QChar Fold(QChar c, bool matchByte, bool matchCase) {
  if (!matchByte) {
    const char16_t u = c.unicode();
    // The two blocks lie 0xFEE0 apart: full-width A is 0xFF21, and 0xFF21 - 0xFEE0 = 0x41, the
    // plain A. One UTF-16 unit maps to one unit, which lets ReplaceIn compare position by
    // position.
    if (u >= 0xFF01 && u <= 0xFF5E)
      c = QChar(char16_t(u - 0xFEE0));
    else if (u == 0x3000)
      c = QChar(u' ');
  }
  if (!matchCase) c = c.toCaseFolded();
  return c;
}

// Scans left to right and builds the result in a second string, so inserted text is not searched
// again and matches do not overlap. Replacing "aa" by "b" in "aaa" matches at 0, continues at 2,
// copies the last "a" and gives "ba" with one hit.
int ReplaceIn(QString& text, const automation::FindReplace& spec) {
  // An empty pattern would match everywhere with a length of 0, so i would not advance and the
  // loop would not end.
  if (spec.findText.isEmpty()) return 0;
  const qsizetype n = spec.findText.size();
  QString out;
  int hits = 0;
  qsizetype i = 0;
  while (i < text.size()) {
    // The length test comes first and also guards the inner loop, which keeps text[i + k] inside
    // the string near its end.
    bool match = i + n <= text.size();
    for (qsizetype k = 0; match && k < n; ++k)
      match =
          Fold(text[i + k], spec.matchByte, spec.matchCase) == Fold(spec.findText[k], spec.matchByte, spec.matchCase);
    if (match) {
      out += spec.replaceWith;
      i += n;
      ++hits;
    } else {
      out += text[i++];
    }
  }
  text = out;
  return hits;
}

// Treats CRLF, LF and CR alike as paragraph ends and drops blank pieces, but leaves the kept ones
// untrimmed: "a\r\n\r\n b" gives "a" and " b".
QStringList Paragraphs(const QString& text) {
  QString t = text;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\r")).replace(u'\n', u'\r');
  QStringList out;
  for (const QString& p : t.split(u'\r'))
    if (!p.trimmed().isEmpty()) out << p;
  return out;
}

// Counts each CJK ideograph in the two ranges as a word of its own and any other unbroken run as
// one. "ab 中文cd" gives 4: "ab", the two ideographs and "cd", which starts anew because an
// ideograph clears inWord. Punctuation also splits, so "don't" counts as 2.
int CountWords(const QString& text) {
  int words = 0;
  bool inWord = false;
  for (QChar c : text) {
    const char16_t u = c.unicode();
    const bool cjk = (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3400 && u <= 0x4DBF);
    if (cjk) {
      ++words;
      inWord = false;
    } else if (c.isSpace() || c.isPunct()) {
      inWord = false;
    } else if (!inWord) {
      ++words;
      inWord = true;
    }
  }
  return words;
}

// A handle on a shape inside the document's working copy, so a replacement changes the document
// directly. It owns nothing and must not be used after the document is gone or its shape list has
// been rebuilt.
class FakeShapeImpl : public automation::WordShape {
 public:
  explicit FakeShapeImpl(FakeShape* shape) : shape_(shape) {}
  int Type() override { return shape_->type; }
  bool HasText() override { return shape_->hasText; }
  int GroupItemsCount() override {
    if (shape_->type != automation::msoGroup)
      throw WordError(automation::kErrGeneric, QStringLiteral("This member can only be accessed for a group."));
    return int(shape_->items.size());
  }
  std::shared_ptr<automation::WordShape> GroupItem(int j) override {
    // The order of the tests picks the error: an index below 1 gives kErrBadArgument even for a
    // shape that is no group, while a larger index reaches GroupItemsCount(), which throws
    // kErrGeneric there.
    if (j < 1 || j > GroupItemsCount())
      throw WordError(automation::kErrBadArgument,
                      QStringLiteral("The requested member of the collection does not exist."));
    return std::make_shared<FakeShapeImpl>(&shape_->items[size_t(j - 1)]);
  }
  int ReplaceAll(const automation::FindReplace& spec) override {
    if (!shape_->hasText) throw WordError(automation::kErrGeneric, QStringLiteral("This shape has no text frame."));
    return ReplaceIn(shape_->text, spec);
  }

 private:
  FakeShape* shape_;
};

// One open document. Edits go to work_ and reach State through Store, so closing without saving
// drops them. Many sub-objects get callbacks holding a bare this or pointers into work_, and those
// may be used only while the document exists.
class FakeDocument : public automation::WordDocument {
 public:
  FakeDocument(std::shared_ptr<FakeWord::State> s, int appIdx, QString path, FakeDocData data, bool fromDisk)
      : s_(std::move(s)), app_(appIdx), path_(std::move(path)), work_(std::move(data)), fromDisk_(fromDisk) {}

  QString FullName() override {
    auto guard = s_->Guard();
    Check();
    return path_;
  }
  void Save() override {
    auto guard = s_->Guard();
    Check();
    s_->Log(app_, QStringLiteral("Save:") + path_);
    Store(path_);
    // Set after Store has returned: a failed save throws before this line, leaves the document
    // dirty and is not counted in saves, though the call is already logged.
    savedClean_ = true;
    ++s_->instances[app_].saves;
  }
  void SaveAs(const QString& fileName, int fileFormat) override {
    auto guard = s_->Guard();
    Check();
    s_->Log(app_, QStringLiteral("SaveAs:%1:%2").arg(fileName).arg(fileFormat));
    // Set before Store so that the stored copy carries the format. path_ changes after Store, so a
    // failed save keeps the old name.
    work_.lastSaveFormat = fileFormat;
    Store(fileName);
    path_ = fileName;
    ++s_->instances[app_].saves;
  }
  void Close(bool saveChanges) override {
    auto guard = s_->Guard();
    // Read before Check(), which clears the flag; read afterwards it would be false each time and
    // Close(true) would write a second time after a Save.
    const bool clean = savedClean_;
    Check();
    // Save logs its own entry, so the events show "Save:" before "Close:". If it throws, the
    // document stays open and no close is counted.
    if (saveChanges && !clean) Save();
    s_->Log(app_, QStringLiteral("Close:") + path_);
    ++s_->instances[app_].closes;
    closed_ = true;
  }
  // Not logged. The value becomes visible in the stored document after a save; Open compares
  // openPassword, which is a separate field.
  void SetPassword(const QString& password) override {
    auto guard = s_->Guard();
    Check();
    work_.password = password;
  }
  int ReplaceAllInMainText(const automation::FindReplace& spec) override {
    auto guard = s_->Guard();
    Check();
    return ReplaceIn(work_.text, spec);
  }
  std::vector<std::shared_ptr<automation::WordShape>> Shapes() override {
    auto guard = s_->Guard();
    Check();
    std::vector<std::shared_ptr<automation::WordShape>> out;
    for (FakeShape& shape : work_.shapes) out.push_back(std::make_shared<FakeShapeImpl>(&shape));
    return out;
  }
  int HyperlinksCount() override {
    auto guard = s_->Guard();
    Check();
    return int(work_.hyperlinks.size());
  }
  QString HyperlinkAddress(int k) override {
    auto guard = s_->Guard();
    Check();
    return work_.hyperlinks.at(Index(k, work_.hyperlinks.size()));
  }
  void SetHyperlinkAddress(int k, const QString& address) override {
    auto guard = s_->Guard();
    Check();
    work_.hyperlinks.at(Index(k, work_.hyperlinks.size())) = address;
  }
  void Repaginate() override {
    auto guard = s_->Guard();
    Check();
    s_->Log(app_, QStringLiteral("Repaginate"));
  }
  QVariant BuiltInDocumentProperty(int property) override {
    auto guard = s_->Guard();
    Check();
    // A preset property wins over the computed one, which lets a test choose counts that the text
    // alone would not give.
    auto it = work_.properties.find(property);
    if (it != work_.properties.end()) return it->second;
    const QStringList paras = Paragraphs(work_.text);
    switch (property) {
      case automation::wdPropertyPages:
        // Pages are separated by form feeds: "a\fb" has one and gives 2, and an empty text still
        // has 1 page. Lines and paragraphs below share one number, the count of non-blank
        // paragraphs.
        return int(work_.text.count(u'\f')) + 1;
      case automation::wdPropertyWords:
        return CountWords(work_.text);
      case automation::wdPropertyLines:
      case automation::wdPropertyParas:
        return int(paras.size());
      default:
        throw WordError(automation::kErrBadArgument,
                        QStringLiteral("The requested member of the collection does not exist."));
    }
  }
  QString ContentText() override {
    auto guard = s_->Guard();
    Check();
    return work_.text;
  }
  int TablesCount() override {
    auto guard = s_->Guard();
    Check();
    return int(work_.tables.size());
  }
  std::vector<QString> TableCellTexts(int table) override {
    auto guard = s_->Guard();
    Check();
    return work_.tables.at(Index(table, work_.tables.size()));
  }
  int SectionsCount() override {
    auto guard = s_->Guard();
    Check();
    return work_.sections;
  }
  QString FirstSectionHeaderText(int index) override {
    auto guard = s_->Guard();
    Check();
    // headers is a plain array without a bounds check of its own, so the range 1 to 3 has to be
    // enforced by Index.
    return work_.headers[Index(index, 3)];
  }

  // Sub-objects: each page group adds its members in its own block; the
  // sub-object fakes live in tests/support/fake_<name>.{h,cpp}.
  // --- headers, footers and page numbers ---
  std::shared_ptr<automation::WordSections> Sections() override {
    Check();
    return MakeFakeSections(work_.hf, work_.sections, [this] { Check(); });
  }
  int ViewType() override {
    Check();
    return work_.hf.viewType;
  }
  void SetViewType(int type) override {
    Check();
    s_->Log(app_, QStringLiteral("View=%1").arg(type));
    work_.hf.viewType = type;
  }

  // --- page setup and printing ---
  std::shared_ptr<automation::WordPageSetup> PageSetup() override {
    auto guard = s_->Guard();
    Check();
    // The lock callback holds its own share of State, while the check and log callbacks depend on
    // this document.
    return MakeFakePageSetup(
        &work_.pageSetup, [s = s_] { return s->Guard(); }, [this] { Check(); },
        [this](const QString& call) { s_->Log(app_, call); });
  }
  void PrintOut(const automation::PrintOutArgs& args) override {
    auto guard = s_->Guard();
    Check();
    const QString job =
        QStringLiteral("copies=%1 collate=%2 pages=%3").arg(args.copies).arg(args.collate ? 1 : 0).arg(args.pages);
    // Both strings go in through one arg call, so a path that contains "%2" is not mistaken for a
    // placeholder. Logging comes before the failure test, so a refused job still shows in the
    // events.
    s_->Log(app_, QStringLiteral("PrintOut:%1:%2").arg(path_, job));
    if (!work_.printFailure.isEmpty()) throw WordError(automation::kErrGeneric, work_.printFailure);
    // The working copy takes the job as well as the stored entry: a later save overwrites that
    // entry with work_ and would otherwise lose it.
    work_.printJobs << job;
    // Jobs outlive the unsaved document; a file read from the disk shows
    // them in the events only.
    auto stored = s_->docs.find(path_);
    if (stored != s_->docs.end()) stored->second.printJobs << job;
  }
  bool KeepsPageSetup() override {
    auto guard = s_->Guard();
    Check();
    return work_.pageSetup.keepsPageSetup;
  }

  // --- merging and inserting ---
  std::shared_ptr<automation::WordSelection> Selection() override {
    auto guard = s_->Guard();
    Check();
    // Created once and kept, so successive calls return the same selection object with whatever
    // state it holds. It edits work_.text in place.
    if (!selection_) {
      auto s = s_;
      const int app = app_;
      selection_ = std::make_shared<FakeSelection>(
          &work_.text,
          [s](const QString& file) {
            // Looks for the file in the same order as Open: injected failure, stored document,
            // then disk. It sees the stored text, so unsaved edits in another open document do not
            // show up.
            auto f = s->openFailures.find(file);
            if (f != s->openFailures.end()) throw WordError(f->second.number, f->second.description);
            auto it = s->docs.find(file);
            if (it != s->docs.end()) return it->second.text;
            QFile disk(file);
            if (s->diskBacked && QFileInfo(file).isFile() && disk.open(QIODevice::ReadOnly))
              return QString::fromUtf8(disk.readAll());
            throw WordError(automation::kErrFileNotFound, QStringLiteral("This file could not be found. (%1)").arg(file));
          },
          [s, app](const QString& call) { s->Log(app, call); },
          [this] {
            // The lock is moved out to the caller, so State stays locked for as long as the caller
            // keeps the result, not just during this check.
            auto guard = s_->Guard();
            Check();
            return guard;
          });
    }
    return selection_;
  }

 private:
  std::shared_ptr<FakeSelection> selection_;

 public:

  // --- deleting a page ---
  std::shared_ptr<automation::WordPages> Pages() override {
    Check();
    return MakeFakePages(
        &work_.text, [this](const QString& call) { s_->Log(app_, call); }, [this] { Check(); });
  }

  // --- Chinese conversion ---
  bool ContentTCSCConverter(int direction, bool commonTerms, bool useVariants) override {
    Check();
    s_->Log(app_, QStringLiteral("TCSCConverter:%1:%2:%3").arg(direction).arg(int(commonTerms)).arg(int(useVariants)));
    const QString converted = automation::ConvertChinese(work_.text, direction, commonTerms, useVariants);
    // The result tells whether the main text changed, so a conversion that finds nothing to
    // convert returns false without an error. The comparison has to come before the assignment.
    const bool changed = converted != work_.text;
    work_.text = converted;
    return changed;
  }

  // --- removals: hyperlinks, lists, comments, fields ---
  std::shared_ptr<automation::WordHyperlinks> Hyperlinks() override {
    auto guard = s_->Guard();
    Check();
    return std::make_shared<FakeHyperlinks>(work_.hyperlinks, RemovalCaller());
  }
  std::vector<std::shared_ptr<automation::WordList>> Lists() override {
    auto guard = s_->Guard();
    Check();
    return FakeLists(work_.lists, RemovalCaller());
  }
  std::vector<std::shared_ptr<automation::WordComment>> Comments() override {
    auto guard = s_->Guard();
    Check();
    return FakeComments(work_.comments, RemovalCaller());
  }
  int FieldsCount() override {
    auto guard = s_->Guard();
    // This one call does the liveness check, the logging and the injected failure, so setting
    // failRemoval to "FieldsCount" makes the count itself throw.
    RemovalCaller()(QStringLiteral("FieldsCount"));
    return work_.fields;
  }
  std::vector<std::shared_ptr<automation::WordField>> Fields() override {
    auto guard = s_->Guard();
    Check();
    return FakeFields(work_.fields, RemovalCaller());
  }
  // Builds the callback given to the hyperlink, list, comment and field fakes. It locks for itself
  // because it can run long after the method that created it has returned. The call is logged
  // before the comparison with failRemoval, so the failing call is in the events too.
  RemovalCall RemovalCaller() {
    return [this](const QString& call) {
      auto guard = s_->Guard();
      Check();
      s_->Log(app_, call);
      if (work_.failRemoval == call) throw WordError(automation::kErrGeneric, QStringLiteral("Command failed"));
    };
  }

  // --- summary properties ---
  std::shared_ptr<automation::WordBuiltInProperties> BuiltInDocumentProperties() override {
    auto guard = s_->Guard();
    Check();
    return std::make_shared<FakeBuiltInProperties>(
        work_.builtIn, [this](const QString& call) {
          auto guard = s_->Guard();
          Check();
          s_->Log(app_, call);
        });
  }
  void SaveAs(const QString& fileName) override {
    auto guard = s_->Guard();
    Check();
    s_->Log(app_, QStringLiteral("SaveAs:") + fileName);
    // Compares the file name without its directory: "out.doc" matches both "/a/out.doc" and
    // "/b/out.doc". Throwing before Store leaves path_, the stored documents and the save count
    // unchanged.
    if (!work_.failSaveAsNamed.isEmpty() && QFileInfo(fileName).fileName() == work_.failSaveAsNamed)
      throw WordError(automation::kErrSaveFailed, QStringLiteral("The document could not be saved."));
    Store(fileName);
    path_ = fileName;
    ++s_->instances[app_].saves;
  }

  // --- pictures and tables ---
  std::vector<std::shared_ptr<automation::WordPicture>> ShapePictures() override {
    auto guard = s_->Guard();
    Check();
    return FakeShapePictures(work_.pictures);
  }
  std::vector<std::shared_ptr<automation::WordInlineShape>> InlineShapes() override {
    auto guard = s_->Guard();
    Check();
    return FakeInlineShapes(work_.pictures);
  }
  std::shared_ptr<automation::WordTables> MainTextTables() override {
    auto guard = s_->Guard();
    Check();
    return FakeTables(work_.pictures);
  }

  // --- passwords ---
  // Calls are logged by name only: a password never goes into a record.
  void SetWritePassword(const QString& password) override {
    Check();
    s_->Log(app_, QStringLiteral("SetWritePassword"));
    work_.passwords.writePassword = password;
    // Keeps a password that was set to an empty string apart from one that was not set at all.
    work_.passwords.writePasswordSet = true;
  }
  int ProtectionType() override {
    Check();
    s_->Log(app_, QStringLiteral("ProtectionType"));
    return work_.passwords.protection;
  }
  void Unprotect(const QString& password) override {
    Check();
    s_->Log(app_, QStringLiteral("Unprotect"));
    FakeUnprotect(work_.passwords, password);
  }

 private:
  // The gate in front of document calls. It clears savedClean_ even for plain reads, so FullName()
  // between Save and Close(true) causes a second save. Liveness is tested first: a closed document
  // in a dead instance reports kErrOfficeGone.
  void Check() const {
    auto guard = s_->Guard();
    savedClean_ = false;
    s_->CheckAlive(app_);
    if (closed_) throw WordError(automation::kErrGeneric, QStringLiteral("The object has been deleted."));
  }
  // Turns a 1-based index into a 0-based one: with 3 items, 3 becomes 2, while 0 and 4 throw.
  // Testing k < 1 first keeps a negative value from turning into a huge size_t.
  static size_t Index(int k, size_t count) {
    if (k < 1 || size_t(k) > count)
      throw WordError(automation::kErrBadArgument,
                      QStringLiteral("The requested member of the collection does not exist."));
    return size_t(k - 1);
  }
  // Writes the working copy to its target. The stored entry and the list of saved paths change
  // last, so a failure on the way leaves both as they were.
  void Store(const QString& target) {
    auto guard = s_->Guard();
    auto f = s_->saveFailures.find(target);
    if (f != s_->saveFailures.end()) throw WordError(f->second.number, f->second.description);
    // A document added in memory stays in memory when saved to its own path. fromDisk_ keeps a
    // document that was read from a file writing to the disk even after its first save has put the
    // path into docs.
    if (s_->diskBacked && (fromDisk_ || !s_->docs.count(target))) {
      QFileInfo info(target);
      // The permission bit is tested directly because a process with superuser rights could open a
      // read-only file for writing all the same.
      if (info.exists() && !(info.permissions() & QFileDevice::WriteOwner))
        throw WordError(automation::kErrSaveFailed, QStringLiteral("This file is read-only."));
      QFile file(target);
      if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw WordError(automation::kErrSaveFailed, QStringLiteral("The document could not be saved."));
      // The text alone goes to the file. Shapes, properties and the rest live on in the stored
      // entry, which Open finds before it looks at the disk.
      file.write(work_.text.toUtf8());
    }
    s_->docs[target] = work_;
    s_->saved << target;
  }

  std::shared_ptr<FakeWord::State> s_;
  int app_;
  // The key for Save and for stored print jobs; it follows each successful SaveAs.
  QString path_;
  FakeDocData work_;
  bool fromDisk_;
  bool closed_ = false;
  // Close(true) does not write again right after a successful Save, as
  // Word writes only a changed document; any other call counts as a change.
  mutable bool savedClean_ = false;
};

class FakeApplication;

class FakeOptions : public automation::WordOptions {
 public:
  FakeOptions(std::shared_ptr<FakeWord::State> s, int idx) : s_(std::move(s)), idx_(idx) {}
  void Set(WordOption option, bool value) override {
    auto guard = s_->Guard();
    s_->CheckAlive(idx_);
    // Comes before any recording, so a failed Set leaves neither a value nor a log entry.
    s_->MaybeFail(QStringLiteral("SetOption"));
    // Keeps repeated settings in order, whereas values_ below holds the latest value for Get.
    s_->instances[idx_].optionsSet.emplace_back(option, value);
    values_[option] = value;
    s_->Log(idx_, QStringLiteral("%1=%2").arg(OptionName(option)).arg(value ? 1 : 0));
  }
  bool Get(WordOption option) override {
    auto guard = s_->Guard();
    s_->CheckAlive(idx_);
    auto it = values_.find(option);
    // An option that has not been set reads as true, so code that saves and restores options gets
    // a defined old value.
    return it == values_.end() ? true : it->second;
  }

 private:
  std::shared_ptr<FakeWord::State> s_;
  int idx_;
  std::map<WordOption, bool> values_;
};

class FakeDocuments : public automation::WordDocuments {
 public:
  FakeDocuments(std::shared_ptr<FakeWord::State> s, int idx) : s_(std::move(s)), idx_(idx) {}
  std::shared_ptr<automation::WordDocument> Open(const OpenArgs& args) override {
    auto guard = s_->Guard();
    s_->CheckAlive(idx_);
    InstanceRecord& rec = s_->instances[idx_];
    // Recorded before anything can go wrong with the file, so opens and the events include failed
    // attempts.
    rec.opens.push_back(args);
    s_->Log(idx_, QStringLiteral("Open:") + args.fileName);
    // Tested ahead of openFailures: a path listed in both kills the instance instead of giving the
    // milder error.
    if (s_->crashOnOpen.count(args.fileName)) {
      rec.alive = false;
      throw WordError(automation::kErrOfficeGone, QStringLiteral("The office process stopped responding."));
    }
    auto f = s_->openFailures.find(args.fileName);
    if (f != s_->openFailures.end()) throw WordError(f->second.number, f->second.description);
    FakeDocData data;
    bool fromDisk = false;
    auto it = s_->docs.find(args.fileName);
    if (it != s_->docs.end()) {
      // A copy, so edits in the open document stay invisible in State until it is saved.
      data = it->second;
    } else if (s_->diskBacked && QFileInfo(args.fileName).isFile()) {
      QFile file(args.fileName);
      if (!file.open(QIODevice::ReadOnly))
        throw WordError(automation::kErrCannotOpen, QStringLiteral("The document could not be opened."));
      data.text = QString::fromUtf8(file.readAll());
      fromDisk = true;
    } else {
      throw WordError(automation::kErrFileNotFound,
                      QStringLiteral("This file could not be found. (%1)").arg(args.fileName));
    }
    // A missing password counts as an empty one and therefore does not match a protected document.
    if (!data.openPassword.isEmpty() && args.passwordDocument.value_or(QString()) != data.openPassword)
      throw WordError(automation::kErrPasswordRequired,
                      QStringLiteral("The password is incorrect. The document cannot be opened."));
    return std::make_shared<FakeDocument>(s_, idx_, args.fileName, std::move(data), fromDisk);
  }
  std::shared_ptr<automation::WordDocument> Add() override {
    auto guard = s_->Guard();
    s_->CheckAlive(idx_);
    s_->Log(idx_, QStringLiteral("Add"));
    // The new document is not in docs yet, so HasDocument() does not find it until a save stores
    // it.
    return std::make_shared<FakeDocument>(s_, idx_, QStringLiteral("Document%1").arg(++s_->added), FakeDocData{},
                                          false);
  }

 private:
  std::shared_ptr<FakeWord::State> s_;
  int idx_;
};

class FakeApplication : public automation::WordApplication {
 public:
  // options_ and documents_ are built from s_, not from the parameter, which has been moved from.
  // This relies on s_ being declared before them, as members are initialized in declaration order.
  FakeApplication(std::shared_ptr<FakeWord::State> s, int idx)
      : s_(std::move(s)), idx_(idx), options_(s_, idx), documents_(s_, idx) {}
  // Leaves alive untouched, so a record with released set and quits at 0 shows an application
  // dropped without Quit. The guard ends with this body, before s_ gives up its share of the State
  // that holds the mutex.
  ~FakeApplication() override {
    auto guard = s_->Guard();
    s_->instances[idx_].released = true;
  }

  QString Version() override {
    auto guard = s_->Guard();
    s_->CheckAlive(idx_);
    return s_->version;
  }
  QString Path() override {
    auto guard = s_->Guard();
    s_->CheckAlive(idx_);
    return QStringLiteral("/opt/fakeword");
  }
  QString StartupPath() override {
    auto guard = s_->Guard();
    s_->CheckAlive(idx_);
    return QStringLiteral("/opt/fakeword/startup");
  }
  automation::WordOptions& Options() override {
    auto guard = s_->Guard();
    s_->CheckAlive(idx_);
    s_->MaybeFail(QStringLiteral("Options"));
    // Counts successful fetches: a dead instance or an injected failure throws before this. The
    // returned reference is valid as long as the application.
    ++s_->instances[idx_].optionsFetches;
    s_->Log(idx_, QStringLiteral("Options"));
    return options_;
  }
  // As in the other setters, the record is written after Setter has returned, so an injected
  // failure leaves the previous value, or none at all.
  void SetDisplayAlerts(int value) override {
    auto guard = s_->Guard();
    Setter(QStringLiteral("DisplayAlerts"), value);
    s_->instances[idx_].displayAlerts = value;
  }
  void SetScreenUpdating(bool value) override {
    auto guard = s_->Guard();
    Setter(QStringLiteral("ScreenUpdating"), value ? 1 : 0);
    s_->instances[idx_].screenUpdating = value;
  }
  void SetAutomationSecurity(int value) override {
    auto guard = s_->Guard();
    Setter(QStringLiteral("AutomationSecurity"), value);
    s_->instances[idx_].automationSecurity = value;
  }
  void SetVisible(bool value) override {
    auto guard = s_->Guard();
    Setter(QStringLiteral("Visible"), value ? 1 : 0);
    s_->instances[idx_].visible = value;
  }
  automation::WordDocuments& Documents() override {
    auto guard = s_->Guard();
    s_->CheckAlive(idx_);
    s_->MaybeFail(QStringLiteral("Documents"));
    return documents_;
  }
  void Quit() override {
    auto guard = s_->Guard();
    s_->CheckAlive(idx_);
    s_->MaybeFail(QStringLiteral("Quit"));
    InstanceRecord& rec = s_->instances[idx_];
    ++rec.quits;
    s_->Log(idx_, QStringLiteral("Quit"));
    // Set after logging, so a hook on the Quit event still sees a live instance. An injected
    // failure throws earlier and leaves the instance alive; a second Quit fails in CheckAlive and
    // is not counted.
    rec.alive = false;
  }
  bool IsAlive() override {
    auto guard = s_->Guard();
    return s_->instances[idx_].alive;
  }
  void SetWatchdogSeconds(int seconds) override {
    auto guard = s_->Guard();
    Setter(QStringLiteral("Watchdog"), seconds);
    s_->instances[idx_].watchdogSeconds = seconds;
  }

 private:
  void Setter(const QString& name, int value) {
    auto guard = s_->Guard();
    s_->CheckAlive(idx_);
    s_->MaybeFail(name);
    s_->Log(idx_, QStringLiteral("%1=%2").arg(name).arg(value));
  }

  std::shared_ptr<FakeWord::State> s_;
  int idx_;
  FakeOptions options_;
  FakeDocuments documents_;
};

}  // namespace

FakeWord::FakeWord() : state_(std::make_shared<State>()) {}
FakeWord::~FakeWord() = default;

// The returned function captures State by value, so it shares the documents and failures of this
// FakeWord with the applications it creates and stays usable after the FakeWord is destroyed.
automation::WordFactory FakeWord::Factory() {
  std::shared_ptr<State> s = state_;
  return [s]() -> std::unique_ptr<automation::WordApplication> {
    auto guard = s->Guard();
    ++s->attempts;
    if (s->creationFailure) {
      const auto& cf = *s->creationFailure;
      // attempts is already raised here, so it is 1 on the first call. With from = 2 and count =
      // 2, attempts 2 and 3 fail, and 4 succeeds because 4 < 2 + 2 is false. A count of 0 has no
      // end.
      if (s->attempts >= cf.from && (cf.count == 0 || s->attempts < cf.from + cf.count)) {
        // No instance exists for a failed creation; ids start at 1, so 0 cannot be confused with
        // one.
        s->Event(QStringLiteral("0:CreateFailed"));
        throw WordError(cf.failure.number, cf.failure.description);
      }
    }
    InstanceRecord rec;
    // Taken before the push, so the first id is 1, while the index passed below is taken after it
    // and is 0. Log, Kill and the events rely on id being index + 1.
    rec.id = int(s->instances.size()) + 1;
    s->instances.push_back(rec);
    s->Event(QStringLiteral("%1:Create").arg(rec.id));
    return std::make_unique<FakeApplication>(s, int(s->instances.size()) - 1);
  };
}

// Nested guards have to be destroyed in reverse order of installation, or an outdated factory ends
// up in Env().
FakeWord::Installed::~Installed() { automation::Env().CreateWord = std::move(previous_); }

std::unique_ptr<FakeWord::Installed> FakeWord::Install() {
  // Saves the current factory before it is overwritten; in the other order the guard would restore
  // the fake itself.
  auto guard = std::make_unique<Installed>(automation::Env().CreateWord);
  automation::Env().CreateWord = Factory();
  return guard;
}

// Replaces an existing entry as a whole. Like most of the setup and query methods below, it does
// not lock, so no other thread may be driving an instance meanwhile.
void FakeWord::AddDocument(const QString& path, const QString& text) {
  FakeDocData data;
  data.text = text;
  state_->docs[path] = data;
}
void FakeWord::AddDocument(const QString& path, const FakeDocData& data) { state_->docs[path] = data; }
bool FakeWord::HasDocument(const QString& path) const { return state_->docs.count(path) != 0; }
// Refers to the stored entry, not to an open copy: a change made here affects later opens, and a
// document that is already open overwrites it when saved.
FakeDocData& FakeWord::Document(const QString& path) { return state_->docs[path]; }
// Returns an empty string for an unknown path without adding it; HasDocument() tells that apart
// from a document with no text.
QString FakeWord::Text(const QString& path) const {
  auto it = state_->docs.find(path);
  return it == state_->docs.end() ? QString() : it->second.text;
}
void FakeWord::SetDiskBacked(bool on) { state_->diskBacked = on; }
const QStringList& FakeWord::Saved() const { return state_->saved; }

// fromAttempt counts from the first factory call of this FakeWord, not from this call: after three
// attempts, fromAttempt 1 with count 1 no longer hits anything.
void FakeWord::FailCreation(long number, const QString& description, int fromAttempt, int count) {
  state_->creationFailure = State::CreationFailure{{number, description}, fromAttempt, count};
}
// Also applies when the path is read for insertion through a selection, not just to Open.
void FakeWord::FailOpen(const QString& path, long number, const QString& description) {
  state_->openFailures[path] = {number, description};
}
void FakeWord::FailSave(const QString& path, long number, const QString& description) {
  state_->saveFailures[path] = {number, description};
}
// The name is not checked; one that no MaybeFail call uses simply has no effect.
void FakeWord::FailCall(const QString& member, long number, const QString& description) {
  state_->callFailures[member] = {number, description};
}
void FakeWord::CrashOnOpen(const QString& path) { state_->crashOnOpen.insert(path); }
// Takes the lock, so it can be called from another thread or from an event hook. An id out of
// range is ignored, and quits is left as it is.
void FakeWord::Kill(int instanceId) {
  auto guard = state_->Guard();
  if (instanceId >= 1 && size_t(instanceId) <= state_->instances.size())
    state_->instances[size_t(instanceId - 1)].alive = false;
}

const std::vector<InstanceRecord>& FakeWord::Instances() const { return state_->instances; }
int FakeWord::CreationAttempts() const { return state_->attempts; }
int FakeWord::InstancesCreated() const { return int(state_->instances.size()); }
int FakeWord::TotalQuits() const {
  int n = 0;
  for (const auto& r : state_->instances) n += r.quits;
  return n;
}
const QStringList& FakeWord::Events() const { return state_->events; }
void FakeWord::SetVersion(const QString& version) { state_->version = version; }
// The hook runs on the thread that made the call, before that call has finished. Setting a new one
// replaces the old, and an empty function turns it off.
void FakeWord::OnEvent(std::function<void(const QString&)> hook) { state_->onEvent = std::move(hook); }

}  // namespace testsupport
