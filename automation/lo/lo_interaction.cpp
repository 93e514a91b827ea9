/*
 * Sorts each request by its type into one of two flags, then answers it by selecting one of the
 * continuations it offers. Nothing clears the flags, so they add up over all requests one handler
 * receives, and both can end up set.
 */
#include "automation/lo/lo_interaction.h"
#include "automation/lo/lo_document.h"

#include <com/sun/star/task/DocumentMSPasswordRequest.hpp>
#include <com/sun/star/task/DocumentMSPasswordRequest2.hpp>
#include <com/sun/star/task/DocumentPasswordRequest.hpp>
#include <com/sun/star/task/DocumentPasswordRequest2.hpp>
#include <com/sun/star/task/PasswordRequest.hpp>
#include <com/sun/star/task/XInteractionAbort.hpp>
#include <com/sun/star/task/XInteractionDisapprove.hpp>

namespace automation::lo {

using namespace css;

void RefusingInteractionHandler::handle(const uno::Reference<task::XInteractionRequest>& request) {
  if (!request.is()) return;
  const uno::Any req = request->getRequest();
  // Never answer with a password, not even a dummy: a document whose real
  // password happened to match would open and lose its protection on save.
  if (req.isExtractableTo(cppu::UnoType<task::PasswordRequest>::get()) ||
      req.isExtractableTo(cppu::UnoType<task::DocumentPasswordRequest>::get()) ||
      req.isExtractableTo(cppu::UnoType<task::DocumentPasswordRequest2>::get()) ||
      req.isExtractableTo(cppu::UnoType<task::DocumentMSPasswordRequest>::get()) ||
      req.isExtractableTo(cppu::UnoType<task::DocumentMSPasswordRequest2>::get()))
    password_ = true;
  else
    other_ = true;
  const auto continuations = request->getContinuations();
  // Abort wins wherever it stands in the sequence, so a Disapprove is only held here until the
  // loop ends: for Disapprove, Abort it is Abort that gets selected.
  uno::Reference<task::XInteractionContinuation> disapprove;
  for (const auto& c : continuations) {
    if (uno::Reference<task::XInteractionAbort>(c, uno::UNO_QUERY).is()) {
      c->select();
      return;
    }
    if (uno::Reference<task::XInteractionDisapprove>(c, uno::UNO_QUERY).is()) disapprove = c;
  }
  // With neither on offer, nothing is selected.
  if (disapprove.is()) disapprove->select();
}

}  // namespace automation::lo
