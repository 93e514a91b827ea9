// Document.BuiltInDocumentProperties over the office's document properties.
#include "automation/lo/lo_document.h"
#include "automation/word_properties.h"

#include <com/sun/star/beans/PropertyAttribute.hpp>
#include <com/sun/star/beans/XPropertyContainer.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/beans/XPropertySetInfo.hpp>
#include <com/sun/star/document/XDocumentProperties.hpp>
#include <com/sun/star/document/XDocumentPropertiesSupplier.hpp>

namespace automation::lo {

using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using ::rtl::OUString;

namespace {

// Word's properties that the office keeps only as user-defined ones, by
// the names its filters write where Word reads them. In a .docx the
// category goes to the core properties only under this name.
OUString UserDefinedName(const QString& name, const QString& filterName) {
  // The same Word name maps to two keys, depending on the filter name the document reports at the
  // time of the call. A category set under one key is not found under the other once that filter
  // name changes.
  if (name == QLatin1String("Category"))
    return filterName == QLatin1String("MS Word 2007 XML") ? OUString("OOXMLCorePropertyCategory")
                                                            : OUString("Category");
  if (name == QLatin1String("Manager")) return "Manager";
  if (name == QLatin1String("Company")) return "Company";
  if (name == QLatin1String("Hyperlink base")) return "HyperlinkBase";
  // An empty key says that none of the four names above matched.
  return {};
}

// Keeps a plain reference to the document and no copy of any property, so the document must
// outlive it, and each call sees the current values.
class LoBuiltInProperties : public WordBuiltInProperties {
 public:
  explicit LoBuiltInProperties(LoDocument& doc) : doc_(doc) {}

  QString Value(const QString& name) override {
    Check(name);
    return Uno([&] {
      Reference<css::document::XDocumentProperties> p = Properties();
      if (name == QLatin1String("Title")) return FromOU(p->getTitle());
      if (name == QLatin1String("Subject")) return FromOU(p->getSubject());
      if (name == QLatin1String("Author")) return FromOU(p->getAuthor());
      if (name == QLatin1String("Comments")) return FromOU(p->getDescription());
      // The office holds a list, Word one string: keywords "a" and "b" read as "a, b". Written
      // back, that text becomes a single keyword and still reads as "a, b".
      if (name == QLatin1String("Keywords")) {
        QStringList words;
        for (const OUString& k : p->getKeywords()) words << FromOU(k);
        return words.join(QStringLiteral(", "));
      }
      // What is not one of the five properties above is looked up among the user-defined ones.
      Reference<css::beans::XPropertySet> user(p->getUserDefinedProperties(), UNO_QUERY_THROW);
      const OUString key = UserDefinedName(name, doc_.FilterName());
      // A property the document does not have reads as an empty text, not as an error.
      if (!user->getPropertySetInfo()->hasPropertyByName(key)) return QString();
      OUString value;
      // The extraction leaves value empty when the property holds something other than a string,
      // so such a property reads as empty too.
      user->getPropertyValue(key) >>= value;
      return FromOU(value);
    });
  }

  void SetValue(const QString& name, const QString& text) override {
    Check(name);
    Uno([&] {
      Reference<css::document::XDocumentProperties> p = Properties();
      const OUString value = ToOU(text);
      if (name == QLatin1String("Title")) {
        p->setTitle(value);
      } else if (name == QLatin1String("Subject")) {
        p->setSubject(value);
      } else if (name == QLatin1String("Author")) {
        p->setAuthor(value);
      } else if (name == QLatin1String("Comments")) {
        p->setDescription(value);
      } else if (name == QLatin1String("Keywords")) {
        // Verbatim, as one keyword: splitting would change what Word shows.
        p->setKeywords(text.isEmpty() ? css::uno::Sequence<OUString>() : css::uno::Sequence<OUString>(&value, 1));
      } else {
        // The container adds properties and the property set reads and changes them; both are
        // interfaces of the same object, and both are needed below.
        Reference<css::beans::XPropertyContainer> container = p->getUserDefinedProperties();
        Reference<css::beans::XPropertySet> user(container, UNO_QUERY_THROW);
        const OUString key = UserDefinedName(name, doc_.FilterName());
        // Adding a name the document has already throws.
        if (user->getPropertySetInfo()->hasPropertyByName(key))
          user->setPropertyValue(key, css::uno::Any(value));
        else
          container->addProperty(key, css::beans::PropertyAttribute::REMOVABLE, css::uno::Any(value));
      }
      return 0;
    });
  }

 private:
  // Called before any access, so an unknown name throws before a property is read or changed. The
  // user-defined branch of both methods relies on it.
  void Check(const QString& name) {
    doc_.Component();
    if (!SummaryPropertyNames().contains(name))
      throw WordError(kErrBadArgument, QStringLiteral("There is no built-in document property named %1.").arg(name));
  }
  Reference<css::document::XDocumentProperties> Properties() {
    Reference<css::document::XDocumentPropertiesSupplier> s(doc_.Component(), UNO_QUERY_THROW);
    return s->getDocumentProperties();
  }

  LoDocument& doc_;
};

}  // namespace

std::shared_ptr<WordBuiltInProperties> LoDocument::BuiltInDocumentProperties() {
  // Called for its check of the document alone. The object made next refers to this document
  // without owning it.
  Component();
  return std::make_shared<LoBuiltInProperties>(*this);
}

}  // namespace automation::lo
