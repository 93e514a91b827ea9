#pragma once
// The Word object model members the operations use, free of any office API type.
// automation/lo implements it over LibreOffice; tests/ has a counting double.

#include "automation/word_comments.h"
#include "automation/word_fields.h"
#include "automation/word_hyperlinks.h"
#include "automation/word_lists.h"
#include "automation/word_pages.h"
#include "automation/word_properties.h"
#include "automation/word_pagesetup.h"
#include "automation/word_print.h"
#include "automation/word_pictures.h"
#include "automation/word_selection.h"
#include "automation/word_sections.h"

#include <QString>
#include <QVariant>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace automation {

// Numbers follow what a Word client would see where one exists; the
// description is a sentence a user can read in the failure log.
enum ErrorNumber : long {
  kErrCannotCreate = 429,  // the automation server cannot be started
  kErrOfficeGone = 462,    // the server died or was killed
  kErrFileNotFound = 5174,
  kErrPasswordRequired = 5408,  // open password missing or wrong
  kErrCannotOpen = 5121,        // corrupt, unreadable or not a document
  kErrSaveFailed = 5152,
  kErrBadArgument = 5,  // invalid procedure call or argument
  kErrTimeout = 1460,   // the document took longer than the watchdog allows
  kErrGeneric = 4198,   // command failed
};

class WordError : public std::exception {
 public:
  WordError(long number, QString description);
  long Number() const { return number_; }
  const QString& Description() const { return description_; }
  const char* what() const noexcept override { return utf8_.c_str(); }

 private:
  long number_;
  QString description_;
  std::string utf8_;
};

// The five Boolean members of Word's Options object that runs switch off.
enum class WordOption {
  SaveNormalPrompt,
  CheckSpellingAsYouType,
  CheckGrammarAsYouType,
  SuggestSpellingCorrections,
  CheckGrammarWithSpelling,
};
// In the order an operation switches them off.
using OptionSet = std::vector<WordOption>;

// Word's save-format numbers (wdFormat...).
enum SaveFormat : int {
  wdFormatDocument = 0,
  wdFormatText = 2,
  wdFormatRTF = 6,
  wdFormatHTML = 8,
  wdFormatWebArchive = 9,
  wdFormatDocumentDefault = 16,
};

// Built-in document property numbers (wdProperty...).
enum DocumentProperty : int {
  wdPropertyPages = 14,
  wdPropertyWords = 15,
  wdPropertyLines = 23,
  wdPropertyParas = 24,
};

constexpr int wdAlertsNone = 0;
constexpr int msoAutomationSecurityForceDisable = 3;
constexpr int msoGroup = 6;

// WdTCSCConverterDirection.
constexpr int wdTCSCConverterDirectionSCTC = 0;
constexpr int wdTCSCConverterDirectionTCSC = 1;

// Selection.Find / Range.Find with Replace:=wdReplaceAll. The find text is
// always literal: no wildcards, no whole-word, no sounds-like, no word forms.
struct FindReplace {
  QString findText;
  QString replaceWith;
  bool matchCase = false;
  bool matchByte = true;  // false: full-width and half-width forms match each other
};

class WordShape {
 public:
  virtual ~WordShape() = default;
  virtual int Type() = 0;                                   // msoGroup for a group
  virtual bool HasText() = 0;                               // TextFrame.HasText
  virtual int GroupItemsCount() = 0;                        // GroupItems.Count
  virtual std::shared_ptr<WordShape> GroupItem(int j) = 0;  // 1-based
  // TextFrame.TextRange.Find.Execute ... Replace:=wdReplaceAll; returns the hits.
  virtual int ReplaceAll(const FindReplace& spec) = 0;
};

class WordDocument {
 public:
  virtual ~WordDocument() = default;

  virtual QString FullName() = 0;
  virtual void Save() = 0;  // in place, in the format it came in
  virtual void SaveAs(const QString& fileName, int fileFormat) = 0;
  virtual void SaveAs(const QString& fileName) = 0;  // in the format it came in
  virtual void Close(bool saveChanges = false) = 0;       // never writes unless asked
  virtual void SetPassword(const QString& password) = 0;  // Document.Password

  // --- find and replace -------------------------------------------------
  // Replace-all over the main text story only (body and its tables).
  virtual int ReplaceAllInMainText(const FindReplace& spec) = 0;
  virtual std::vector<std::shared_ptr<WordShape>> Shapes() = 0;
  virtual int HyperlinksCount() = 0;
  virtual QString HyperlinkAddress(int k) = 0;  // 1-based
  virtual void SetHyperlinkAddress(int k, const QString& address) = 0;

  // --- statistics -------------------------------------------------------
  virtual void Repaginate() = 0;
  // BuiltInDocumentProperties(n).Value for the numbers of DocumentProperty.
  virtual QVariant BuiltInDocumentProperty(int property) = 0;
  virtual QString ContentText() = 0;  // Content.Characters in order, joined
  virtual int TablesCount() = 0;
  virtual std::vector<QString> TableCellTexts(int table) = 0;  // 1-based; Range.Cells(j).Range.Text in order
  virtual int SectionsCount() = 0;
  virtual QString FirstSectionHeaderText(int index) = 0;  // Sections(1).Headers(index).Range.Text, index 1..3

  // Sub-objects (Sections, PageSetup, BuiltInDocumentProperties, Fields,
  // Hyperlinks, Lists, Comments, Tables, InlineShapes, Shapes...): each is a
  // small interface in its own automation/word_<name>.h. Every page group
  // adds its accessors in its own block below.
  // --- headers, footers and page numbers ---
  virtual std::shared_ptr<WordSections> Sections() = 0;
  // ActiveWindow.View.Type (ViewType values).
  virtual int ViewType() = 0;
  virtual void SetViewType(int type) = 0;

  // --- page setup and printing ---
  virtual std::shared_ptr<WordPageSetup> PageSetup() = 0;
  // One job to the default printer; returns once it is spooled, throws when
  // it could not be.
  virtual void PrintOut(const PrintOutArgs& args) = 0;
  // Not Word's: false when the file's format cannot keep margins or
  // orientation (plain text), so a save would report a change not made.
  virtual bool KeepsPageSetup() = 0;

  // --- merging and inserting ---
  // Application.Selection in this document's window, at the start of the
  // main text when first asked for; the same object on every call.
  virtual std::shared_ptr<WordSelection> Selection() = 0;

  // --- deleting a page ---
  // Pages() is valid while the document is open.
  virtual std::shared_ptr<WordPages> Pages() = 0;

  // --- Chinese conversion ---
  // Content.TCSCConverter: the main text (body and its tables) converted in
  // place; only characters change, fields and marks stay. True when a
  // character changed (Word's returns nothing).
  virtual bool ContentTCSCConverter(int direction, bool commonTerms, bool useVariants) = 0;

  // --- removals: hyperlinks, lists, comments, fields ---
  virtual std::shared_ptr<WordHyperlinks> Hyperlinks() = 0;  // read anew on each call
  virtual std::vector<std::shared_ptr<WordList>> Lists() = 0;
  virtual std::vector<std::shared_ptr<WordComment>> Comments() = 0;
  virtual int FieldsCount() = 0;
  virtual std::vector<std::shared_ptr<WordField>> Fields() = 0;

  // --- summary properties ---
  virtual std::shared_ptr<WordBuiltInProperties> BuiltInDocumentProperties() = 0;

  // --- pictures and tables ---
  // The objects of Shapes() as pictures, in the same order.
  virtual std::vector<std::shared_ptr<WordPicture>> ShapePictures() = 0;
  // The main text's inline shapes (tables included), in document order.
  virtual std::vector<std::shared_ptr<WordInlineShape>> InlineShapes() = 0;
  // The main text's tables, not those nested in a table.
  virtual std::shared_ptr<WordTables> MainTextTables() = 0;

  // --- passwords ---
  // Document.WritePassword: the modify password the next save writes; ""
  // removes it. Only .docx can carry one.
  virtual void SetWritePassword(const QString& password) = 0;
  // Document.ProtectionType: one of the wd... numbers of word_passwords.h.
  virtual int ProtectionType() = 0;
  // Document.Unprotect: removes the editing restriction when the password
  // fits it (or it has none); throws and keeps it otherwise.
  virtual void Unprotect(const QString& password) = 0;

};

struct OpenArgs {
  QString fileName;
  std::optional<QString> passwordDocument;  // PasswordDocument
  bool readOnly = false;                    // ReadOnly: nothing will be saved
  // --- passwords ---
  std::optional<QString> writePasswordDocument;  // WritePasswordDocument
  // passwordDocument is only there to make a protected document fail
  // instead of asking: it is never handed to the office.
  bool passwordIsDummy = false;
};

class WordDocuments {
 public:
  virtual ~WordDocuments() = default;
  virtual std::shared_ptr<WordDocument> Open(const OpenArgs& args) = 0;
  virtual std::shared_ptr<WordDocument> Add() = 0;
};

class WordOptions {
 public:
  virtual ~WordOptions() = default;
  virtual void Set(WordOption option, bool value) = 0;
  virtual bool Get(WordOption option) = 0;
};

class WordApplication {
 public:
  virtual ~WordApplication() = default;

  virtual QString Version() = 0;  // "major.minor"
  virtual QString Path() = 0;
  virtual QString StartupPath() = 0;
  virtual WordOptions& Options() = 0;
  virtual void SetDisplayAlerts(int value) = 0;
  virtual void SetScreenUpdating(bool value) = 0;
  virtual void SetAutomationSecurity(int value) = 0;
  virtual void SetVisible(bool value) = 0;
  virtual WordDocuments& Documents() = 0;
  virtual void Quit() = 0;  // ends only this instance; later calls fail

  // Not Word's: lets a run notice a dead server and start a new one, and
  // bound the time one document may take.
  virtual bool IsAlive() = 0;
  virtual void SetWatchdogSeconds(int seconds) = 0;  // 0 turns it off

  // --- start-up probe ---
  // What the server is (Word's Application.Name); empty when it does not say.
  virtual QString Name() { return QString(); }
};

// Creates "Word.Application"; throws WordError when no server can be started.
using WordFactory = std::function<std::unique_ptr<WordApplication>()>;

}  // namespace automation
