#pragma once
// LibreOffice implementation of the Word interface. Only automation/lo sees
// UNO types.

#include "automation/lo/lo_uno.h"
#include "automation/word.h"

#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/uno/Exception.hpp>
#include <com/sun/star/uno/Reference.hxx>
#include <com/sun/star/uno/RuntimeException.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <rtl/ustring.hxx>

#include <QString>

#include <memory>
#include <optional>

namespace automation::lo {

namespace css = ::com::sun::star;

class LoApplication;

namespace detail {
class OfficeState;
enum class UnoFailure { Disposed, Runtime, Other };

// One call into the office: the outermost scope arms the watchdog of the
// office last touched (LoDocument::Component() and the application's own
// calls mark it), and turns a failure into the WordError that fits the
// state of that office.
class CallScope {
 public:
  CallScope();
  ~CallScope();
  CallScope(const CallScope&) = delete;
  CallScope& operator=(const CallScope&) = delete;
  [[noreturn]] void Fail(UnoFailure kind, const ::rtl::OUString& message);

 private:
  bool outermost_;
};
}  // namespace detail

// Runs f, turning every office exception into a WordError with a readable
// description; a dead bridge becomes kErrOfficeGone, a call the watchdog
// had to end kErrTimeout. Every call into the office goes through here.
template <class F>
auto Uno(F&& f) -> decltype(f()) {
  detail::CallScope scope;
  try {
    return f();
  } catch (const css::lang::DisposedException& e) {
    scope.Fail(detail::UnoFailure::Disposed, e.Message);
  } catch (const css::uno::RuntimeException& e) {
    scope.Fail(detail::UnoFailure::Runtime, e.Message);
  } catch (const css::uno::Exception& e) {
    scope.Fail(detail::UnoFailure::Other, e.Message);
  }
}

// One open document. The core (open, save, close) lives in lo_document.cpp;
// the find-and-replace members in lo_find.cpp; the statistics members in
// lo_stats.cpp.
class LoDocument : public WordDocument {
 public:
  LoDocument(LoApplication* app, css::uno::Reference<css::lang::XComponent> component, QString path, QString filterName,
             QString filterOptions, bool readOnly = false);
  ~LoDocument() override;

  QString FullName() override;
  void Save() override;
  void SaveAs(const QString& fileName, int fileFormat) override;
  void SaveAs(const QString& fileName) override;
  void Close(bool saveChanges = false) override;
  void SetPassword(const QString& password) override;

  int ReplaceAllInMainText(const FindReplace& spec) override;
  std::vector<std::shared_ptr<WordShape>> Shapes() override;
  int HyperlinksCount() override;
  QString HyperlinkAddress(int k) override;
  void SetHyperlinkAddress(int k, const QString& address) override;

  void Repaginate() override;
  QVariant BuiltInDocumentProperty(int property) override;
  QString ContentText() override;
  int TablesCount() override;
  std::vector<QString> TableCellTexts(int table) override;
  int SectionsCount() override;
  QString FirstSectionHeaderText(int index) override;

  // Sub-objects, each implemented in its own lo_<name>.cpp. Every page group
  // adds its members in its own block below.
  // --- headers, footers and page numbers ---
  std::shared_ptr<WordSections> Sections() override;
  int ViewType() override;
  void SetViewType(int type) override;
  // The document's page-style runs, found in one pass and kept until the
  // document closes (lo_sections.cpp).
  struct SectionWalk;
  std::shared_ptr<SectionWalk> sectionWalk_;

  // --- page setup and printing ---
  // lo_pagesetup.cpp and lo_print.cpp.
  std::shared_ptr<WordPageSetup> PageSetup() override;
  void PrintOut(const PrintOutArgs& args) override;
  bool KeepsPageSetup() override;
  // The page styles in use, found once: setting margins or the orientation
  // does not change which styles the pages use.
  std::vector<css::uno::Reference<css::beans::XPropertySet>> pageStylesInUse;

  // --- merging and inserting ---
  // lo_selection.cpp
  std::shared_ptr<WordSelection> Selection() override;
  // With FilterName(): what the file was read with, to insert it elsewhere.
  const QString& FilterOptions() const { return filterOptions_; }
  LoApplication* Application() const { return app_; }

 private:
  std::shared_ptr<WordSelection> selection_;
  // Cleared when the document object goes, so a selection kept longer fails.
  struct AliveFlag {
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    ~AliveFlag() { *alive = false; }
  } aliveFlag_;

 public:

  // --- deleting a page ---
  std::shared_ptr<WordPages> Pages() override;  // lo_pages.cpp

  // --- Chinese conversion ---
  bool ContentTCSCConverter(int direction, bool commonTerms, bool useVariants) override;  // lo_chinese.cpp

  // --- removals: hyperlinks, lists, comments, fields ---
  // lo_hyperlinks.cpp, lo_lists.cpp, lo_comments.cpp, lo_fields.cpp
  std::shared_ptr<WordHyperlinks> Hyperlinks() override;
  std::vector<std::shared_ptr<WordList>> Lists() override;
  std::vector<std::shared_ptr<WordComment>> Comments() override;
  int FieldsCount() override;
  std::vector<std::shared_ptr<WordField>> Fields() override;
  class RemovalLinks;
  // The links read by Hyperlinks(), kept while the run deletes them one by
  // one; any other removal reads anew.
  std::shared_ptr<RemovalLinks> removalLinks_;
  // What FieldsCount() read, handed to the Fields() right after it.
  std::vector<std::shared_ptr<WordField>> countedFields_;

  // --- summary properties ---
  // lo_properties.cpp
  std::shared_ptr<WordBuiltInProperties> BuiltInDocumentProperties() override;

  // --- pictures and tables ---
  std::vector<std::shared_ptr<WordPicture>> ShapePictures() override;
  std::vector<std::shared_ptr<WordInlineShape>> InlineShapes() override;
  std::shared_ptr<WordTables> MainTextTables() override;

  // --- passwords ---
  // lo_passwords.cpp
  void SetWritePassword(const QString& password) override;
  int ProtectionType() override;
  void Unprotect(const QString& password) override;
  // Opened with WritePasswordDocument: a modify password that does not fit
  // leaves the document write-protected, so Save fails.
  void CheckWritePassword(const QString& given);
  // The store arguments for the modify password of a save in filterName;
  // throws, before anything is written, when that format cannot carry the
  // passwords asked for.
  std::vector<css::beans::PropertyValue> PasswordStoreArgs(const QString& filterName);

 private:
  std::optional<QString> writePassword_;  // set by SetWritePassword
  bool writeProtected_ = false;

 public:

  // The loaded model; throws kErrGeneric once the document is closed.
  css::uno::Reference<css::lang::XComponent> Component() const;
  css::uno::Reference<css::uno::XComponentContext> Context() const;
  const QString& Path() const { return path_; }
  // The office filter the document was loaded with (or last saved as).
  const QString& FilterName() const { return filterName_; }
  // Another program holds the file (its lock file is not ours): as in Word,
  // it opens but cannot be saved in place.
  void MarkInUse() { inUse_ = true; }
  // Opened with its open password: saving keeps the protection.
  void KeepOpenPassword(const QString& password) { password_ = password; }

 private:
  LoApplication* app_;
  css::uno::Reference<css::lang::XComponent> component_;
  QString path_;
  QString filterName_;
  QString filterOptions_;
  bool closed_ = false;
  bool clearPassword_ = false;
  bool readOnly_ = false;
  std::shared_ptr<detail::OfficeState> state_;
  std::optional<QString> password_;  // set by SetPassword, written by the next save
  bool inUse_ = false;
  // Close(true) writes only a document changed since its last save (or
  // whose last save failed): Save then Close(true) writes once.
  bool saveFailed_ = false;
  // Pictures and tables were handed out: the office does not always mark
  // the model modified when their graphic properties change.
  bool objectsHandedOut_ = false;
  bool NeedsSave();
  // Asked for once: every query of an interface is a round trip to the office.
  css::uno::Reference<css::frame::XStorable> storable_;

  css::uno::Reference<css::frame::XStorable> Storable();

  // Writes through a temporary file in the target's folder, then renames.
  void WriteWebArchive(const QString& target);
  // Stores to target through a temporary file in its folder, then renames.
  void StoreTo(const QString& target, const QString& filterName, const QString& filterOptions);
};

// Writes a single-file web page (MIME multipart/related) of doc to target;
// format 9 of SaveAs (lo_mht.cpp).
void SaveAsWebArchive(LoDocument& doc, const QString& target);

// The factory for automation::Env().CreateWord.
std::unique_ptr<WordApplication> CreateLibreOfficeApplication();

}  // namespace automation::lo
