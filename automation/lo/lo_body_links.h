#pragma once
// The hyperlinks and index marks of a Writer body (its tables included), in
// document order, shared by Document.Hyperlinks and Document.Fields.

#include "automation/lo/lo_uno.h"

#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextRange.hpp>

#include <vector>

namespace automation::lo {

// One hyperlink: the adjacent portions of a paragraph with the same URL.
struct BodyLink {
  ::rtl::OUString url;
  css::uno::Reference<css::text::XText> text;  // the paragraph's text (body or cell)
  std::vector<css::uno::Reference<css::text::XTextRange>> portions;
};

struct BodyWalk {
  std::vector<BodyLink> links;
  std::vector<css::uno::Reference<css::text::XTextContent>> indexMarks;
};

// withMarks: also collect index marks (each once).
BodyWalk WalkBody(const css::uno::Reference<css::lang::XComponent>& doc, bool withMarks);

// Removes the link of every portion; the link character style goes with it
// unless keepLook, every other attribute stays.
void UnlinkPortions(const BodyLink& link, bool keepLook);

// True when range lies in text (for the body: its tables included).
bool InText(const css::uno::Reference<css::text::XText>& text, const css::uno::Reference<css::text::XTextRange>& range);

}  // namespace automation::lo
