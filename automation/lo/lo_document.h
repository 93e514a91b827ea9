#pragma once
// LibreOffice implementation of the Word interface. Only automation/lo sees
// UNO types.

#include "automation/word.h"

#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/uno/Exception.hpp>
#include <com/sun/star/uno/Reference.hxx>
#include <com/sun/star/uno/RuntimeException.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <rtl/ustring.hxx>

#include <QString>

#include <memory>

namespace automation::lo {

namespace css = ::com::sun::star;

inline ::rtl::OUString ToOU(const QString& s) {
  return ::rtl::OUString(reinterpret_cast<const sal_Unicode*>(s.utf16()), s.size());
}
inline QString FromOU(const ::rtl::OUString& s) {
  return QString(reinterpret_cast<const QChar*>(s.getStr()), s.getLength());
}

// Runs f, turning every office exception into a WordError with a readable
// description; a dead bridge becomes kErrOfficeGone.
template <class F>
auto Uno(F&& f) -> decltype(f()) {
  try {
    return f();
  } catch (const css::lang::DisposedException&) {
    throw WordError(kErrOfficeGone, QStringLiteral("The office process stopped responding."));
  } catch (const css::uno::RuntimeException& e) {
    throw WordError(kErrGeneric, e.Message.isEmpty() ? QStringLiteral("The office reported an internal error.")
                                                     : FromOU(e.Message));
  } catch (const css::uno::Exception& e) {
    throw WordError(kErrGeneric, e.Message.isEmpty() ? QStringLiteral("The office refused the request.")
                                                     : FromOU(e.Message));
  }
}

class LoApplication;

// One open document. The core (open, save, close) lives in lo_document.cpp;
// the find-and-replace members in lo_find.cpp; the statistics members in
// lo_stats.cpp.
class LoDocument : public WordDocument {
 public:
  LoDocument(LoApplication* app, css::uno::Reference<css::lang::XComponent> component, QString path,
             QString filterName, QString filterOptions);
  ~LoDocument() override;

  QString FullName() override;
  void Save() override;
  void SaveAs(const QString& fileName, int fileFormat) override;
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

  // The loaded model; throws kErrGeneric once the document is closed.
  css::uno::Reference<css::lang::XComponent> Component() const;
  css::uno::Reference<css::uno::XComponentContext> Context() const;
  const QString& Path() const { return path_; }

 private:
  LoApplication* app_;
  css::uno::Reference<css::lang::XComponent> component_;
  QString path_;
  QString filterName_;
  QString filterOptions_;
  bool closed_ = false;
  bool clearPassword_ = false;
};

// Writes a single-file web page (MIME multipart/related) of doc to target;
// format 9 of SaveAs (lo_mht.cpp).
void SaveAsWebArchive(LoDocument& doc, const QString& target);

// The factory for automation::Env().CreateWord.
std::unique_ptr<WordApplication> CreateLibreOfficeApplication();

}  // namespace automation::lo
