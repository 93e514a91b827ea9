#pragma once
// The UNO helpers every automation/lo file shares: strings, property lists,
// property access, file URLs and the body text of a Writer model.

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/uno/Any.hxx>
#include <com/sun/star/uno/Reference.hxx>
#include <com/sun/star/uno/Sequence.hxx>
#include <osl/file.hxx>
#include <rtl/ustring.hxx>

#include <QString>

#include <initializer_list>
#include <optional>

namespace automation::lo {

namespace css = ::com::sun::star;

inline ::rtl::OUString ToOU(const QString& s) {
  return ::rtl::OUString(reinterpret_cast<const sal_Unicode*>(s.utf16()), s.size());
}
inline QString FromOU(const ::rtl::OUString& s) {
  return QString(reinterpret_cast<const QChar*>(s.getStr()), s.getLength());
}
inline ::rtl::OUString Ascii(const char* s) { return ::rtl::OUString::createFromAscii(s); }

inline css::uno::Any Bool(bool b) {
  css::uno::Any a;
  a <<= b;
  return a;
}

inline css::beans::PropertyValue Prop(const char* name, const css::uno::Any& value) {
  css::beans::PropertyValue p;
  p.Name = Ascii(name);
  p.Value = value;
  return p;
}

inline css::uno::Sequence<css::beans::PropertyValue> Props(std::initializer_list<css::beans::PropertyValue> list) {
  return css::uno::Sequence<css::beans::PropertyValue>(list.begin(), sal_Int32(list.size()));
}

// Property access on any object with XPropertySet; throws what the office throws.
template <class T>
T GetProp(const css::uno::Reference<css::uno::XInterface>& object, const char* name) {
  css::uno::Reference<css::beans::XPropertySet> props(object, css::uno::UNO_QUERY_THROW);
  T value{};
  props->getPropertyValue(Ascii(name)) >>= value;
  return value;
}

template <class T>
void SetProp(const css::uno::Reference<css::uno::XInterface>& object, const char* name, const T& value) {
  css::uno::Reference<css::beans::XPropertySet> props(object, css::uno::UNO_QUERY_THROW);
  props->setPropertyValue(Ascii(name), css::uno::Any(value));
}

// file:// URL of an absolute path; nothing when the path is not absolute.
inline std::optional<::rtl::OUString> FileUrl(const QString& path) {
  ::rtl::OUString url;
  if (osl::FileBase::getFileURLFromSystemPath(ToOU(path), url) != osl::FileBase::E_None) return std::nullopt;
  return url;
}

// The main text story of a Writer model.
inline css::uno::Reference<css::text::XText> BodyText(const css::uno::Reference<css::lang::XComponent>& model) {
  css::uno::Reference<css::text::XTextDocument> doc(model, css::uno::UNO_QUERY_THROW);
  return doc->getText();
}

}  // namespace automation::lo
