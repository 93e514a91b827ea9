// Document.Comments over Writer: the annotation fields of the whole document.
#include "automation/lo/lo_document.h"
#include "automation/word_comments.h"

#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/text/XTextFieldsSupplier.hpp>

namespace automation::lo {

using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

namespace {

class LoComment : public WordComment {
 public:
  LoComment(LoDocument& doc, Reference<css::lang::XComponent> field) : doc_(doc), field_(std::move(field)) {}
  // The field goes with its range mark; the commented text stays. Emptying
  // the anchor instead would take a ranged comment's text with it.
  void Delete() override {
    doc_.Component();
    if (!field_.is()) throw WordError(kErrGeneric, QStringLiteral("The comment has been deleted."));
    Uno([&] {
      field_->dispose();
      return 0;
    });
    field_.clear();
  }

 private:
  LoDocument& doc_;
  Reference<css::lang::XComponent> field_;
};

}  // namespace

std::vector<std::shared_ptr<WordComment>> LoDocument::Comments() {
  Reference<css::lang::XComponent> comp = Component();
  removalLinks_.reset();
  countedFields_.clear();
  return Uno([&] {
    std::vector<std::shared_ptr<WordComment>> out;
    Reference<css::text::XTextFieldsSupplier> supplier(comp, UNO_QUERY_THROW);
    Reference<css::container::XEnumeration> e = supplier->getTextFields()->createEnumeration();
    while (e->hasMoreElements()) {
      Reference<css::lang::XServiceInfo> info(e->nextElement(), UNO_QUERY);
      if (info.is() && info->supportsService("com.sun.star.text.textfield.Annotation"))
        out.push_back(std::make_shared<LoComment>(*this, Reference<css::lang::XComponent>(info, UNO_QUERY)));
    }
    return out;
  });
}

}  // namespace automation::lo
