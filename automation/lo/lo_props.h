#pragma once
// The property lists the office's load and store calls take.

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/uno/Any.hxx>
#include <rtl/ustring.hxx>

namespace automation::lo {

inline ::com::sun::star::uno::Any Bool(bool b) {
  ::com::sun::star::uno::Any a;
  a <<= b;
  return a;
}

inline ::com::sun::star::beans::PropertyValue Prop(const char* name, const ::com::sun::star::uno::Any& value) {
  ::com::sun::star::beans::PropertyValue p;
  p.Name = ::rtl::OUString::createFromAscii(name);
  p.Value = value;
  return p;
}

}  // namespace automation::lo
