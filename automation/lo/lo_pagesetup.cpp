// Document.PageSetup over Writer's page styles.
//
// Word's margins run from the paper's edge to the body, with the header
// inside the top margin. In Writer the top margin ends where the header
// begins, and the header's height (its distance to the body included) lies
// between it and the body. So a Word margin is Writer's margin plus the
// header (or footer) height, and setting one keeps the header's distance
// from the edge and gives the header the rest.
//
// Word's PageSetup covers the whole document: every page style in use
// changes, with the styles they chain to (a first-page style, the sections
// a .docx brings in as styles of their own).
#include "automation/lo/lo_document.h"
#include "automation/word_pagesetup.h"

#include <com/sun/star/beans/XMultiPropertySet.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/style/XStyle.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/text/XTextCursor.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

namespace automation::lo {

namespace {

using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using ::rtl::OUString;
using Props = Reference<css::beans::XPropertySet>;

constexpr int kMinHeaderHeight = 100;  // 0.1 cm, in 1/100 mm
constexpr int kMinBody = 1000;         // 1 cm of body either way

int ToHmm(float points) { return int(std::lround(double(points) * 2540.0 / 72.0)); }
float ToPoints(int hmm) { return float(double(hmm) * 72.0 / 2540.0); }

template <class T>
T Get(const Props& p, const char* name) {
  T v{};
  p->getPropertyValue(Ascii(name)) >>= v;
  return v;
}
template <class T>
void Set(const Props& p, const char* name, const T& v) {
  p->setPropertyValue(Ascii(name), css::uno::Any(v));
}

// Several properties in one round trip; names in sorted order.
void SetMany(const Props& p, std::initializer_list<std::pair<const char*, css::uno::Any>> values) {
  css::uno::Sequence<OUString> names(sal_Int32(values.size()));
  css::uno::Sequence<css::uno::Any> anys(sal_Int32(values.size()));
  sal_Int32 i = 0;
  for (const auto& [name, value] : values) {
    names.getArray()[i] = Ascii(name);
    anys.getArray()[i++] = value;
  }
  Reference<css::beans::XMultiPropertySet>(p, UNO_QUERY_THROW)->setPropertyValues(names, anys);
}

enum class Side { Top, Bottom, Left, Right };

// What a margin or orientation change looks at, read in one round trip.
struct StyleState {
  int bottom = 0, footerHeight = 0;
  bool footerOn = false;
  int headerHeight = 0;
  bool headerOn = false;
  int height = 0;
  bool landscape = false;
  int left = 0, right = 0, top = 0, width = 0;

  // Word's margin of one side, in 1/100 mm.
  int WordMargin(Side side) const {
    switch (side) {
      case Side::Top:
        return top + (headerOn ? headerHeight : 0);
      case Side::Bottom:
        return bottom + (footerOn ? footerHeight : 0);
      case Side::Left:
        return left;
      case Side::Right:
        return right;
    }
    return 0;
  }
  bool BodyFits(int w, int h, int t, int b, int l, int r) const {
    return w - l - r >= kMinBody && h - t - b >= kMinBody;
  }
};

StyleState ReadState(const Props& s) {
  // In the sorted order a multi-property read wants.
  static const char* const names[] = {"BottomMargin", "FooterHeight", "FooterIsOn",  "HeaderHeight",
                                      "HeaderIsOn",   "Height",       "IsLandscape", "LeftMargin",
                                      "RightMargin",  "TopMargin",    "Width"};
  css::uno::Sequence<OUString> seq(11);
  for (int i = 0; i < 11; ++i) seq.getArray()[i] = Ascii(names[i]);
  Reference<css::beans::XMultiPropertySet> multi(s, UNO_QUERY_THROW);
  const css::uno::Sequence<css::uno::Any> v = multi->getPropertyValues(seq);
  StyleState st;
  v[0] >>= st.bottom;
  v[1] >>= st.footerHeight;
  v[2] >>= st.footerOn;
  v[3] >>= st.headerHeight;
  v[4] >>= st.headerOn;
  v[5] >>= st.height;
  v[6] >>= st.landscape;
  v[7] >>= st.left;
  v[8] >>= st.right;
  v[9] >>= st.top;
  v[10] >>= st.width;
  return st;
}

void SetWordMargin(const Props& s, const StyleState& st, Side side, int m) {
  auto vertical = [&](const char* margin, const char* height, bool on, int distance) {
    if (!on) {
      Set(s, margin, sal_Int32(m));
      return;
    }
    if (m - distance < kMinHeaderHeight) distance = std::max(0, m - kMinHeaderHeight);
    // "BottomMargin" < "FooterHeight", "HeaderHeight" < "TopMargin".
    if (std::strcmp(margin, height) < 0)
      SetMany(s, {{margin, css::uno::Any(sal_Int32(distance))}, {height, css::uno::Any(sal_Int32(m - distance))}});
    else
      SetMany(s, {{height, css::uno::Any(sal_Int32(m - distance))}, {margin, css::uno::Any(sal_Int32(distance))}});
  };
  switch (side) {
    case Side::Top:
      vertical("TopMargin", "HeaderHeight", st.headerOn, st.top);
      break;
    case Side::Bottom:
      vertical("BottomMargin", "FooterHeight", st.footerOn, st.bottom);
      break;
    case Side::Left:
      Set(s, "LeftMargin", sal_Int32(m));
      break;
    case Side::Right:
      Set(s, "RightMargin", sal_Int32(m));
      break;
  }
}

// Lives no longer than its document: the operations fetch it anew for
// every property, as Word's PageSetup is.
class LoPageSetup final : public WordPageSetup {
 public:
  explicit LoPageSetup(LoDocument& doc) : doc_(doc) {}

  float TopMargin() override { return Margin(Side::Top); }
  float BottomMargin() override { return Margin(Side::Bottom); }
  float LeftMargin() override { return Margin(Side::Left); }
  float RightMargin() override { return Margin(Side::Right); }
  void SetTopMargin(float points) override { SetMargin(Side::Top, points); }
  void SetBottomMargin(float points) override { SetMargin(Side::Bottom, points); }
  void SetLeftMargin(float points) override { SetMargin(Side::Left, points); }
  void SetRightMargin(float points) override { SetMargin(Side::Right, points); }

  float PageWidth() override {
    return Uno([&] { return ToPoints(ReadState(FirstStyle()).width); });
  }
  float PageHeight() override {
    return Uno([&] { return ToPoints(ReadState(FirstStyle()).height); });
  }
  int Orientation() override {
    return Uno([&] { return ReadState(FirstStyle()).landscape ? wdOrientLandscape : wdOrientPortrait; });
  }

  void SetOrientation(int orientation) override {
    if (orientation != wdOrientPortrait && orientation != wdOrientLandscape)
      throw WordError(kErrBadArgument, QStringLiteral("The orientation %1 is not valid.").arg(orientation));
    const bool landscape = orientation == wdOrientLandscape;
    Uno([&] {
      const auto& styles = StylesInUse();
      std::vector<StyleState> states;
      for (const Props& s : styles) {
        const StyleState st = ReadState(s);
        states.push_back(st);
        if (st.landscape == landscape) continue;  // a swap would turn it back
        const int longer = std::max(st.width, st.height), shorter = std::min(st.width, st.height);
        const int w = landscape ? longer : shorter, h = landscape ? shorter : longer;
        if (!st.BodyFits(w, h, st.WordMargin(Side::Top), st.WordMargin(Side::Bottom), st.left, st.right)) Refuse();
      }
      for (size_t i = 0; i < styles.size(); ++i) {
        const StyleState& st = states[i];
        if (st.landscape == landscape) continue;
        const int longer = std::max(st.width, st.height), shorter = std::min(st.width, st.height);
        SetMany(styles[i], {{"Height", css::uno::Any(sal_Int32(landscape ? shorter : longer))},
                            {"IsLandscape", css::uno::Any(landscape)},
                            {"Width", css::uno::Any(sal_Int32(landscape ? longer : shorter))}});
      }
    });
  }

 private:
  [[noreturn]] static void Refuse() {
    throw WordError(kErrBadArgument,
                    QStringLiteral("The margins, page size or orientation leave no room for the text on the page."));
  }

  float Margin(Side side) {
    return Uno([&] { return ToPoints(ReadState(FirstStyle()).WordMargin(side)); });
  }

  void SetMargin(Side side, float points) {
    if (!std::isfinite(points) || points < 0) Refuse();
    const int m = ToHmm(points);
    Uno([&] {
      const auto& styles = StylesInUse();
      // All or nothing: no style changes when one of them would be refused.
      std::vector<StyleState> states;
      for (const Props& s : styles) {
        const StyleState st = ReadState(s);
        states.push_back(st);
        int t = st.WordMargin(Side::Top), b = st.WordMargin(Side::Bottom), l = st.left, r = st.right;
        (side == Side::Top ? t : side == Side::Bottom ? b : side == Side::Left ? l : r) = m;
        if (!st.BodyFits(st.width, st.height, t, b, l, r)) Refuse();
      }
      for (size_t i = 0; i < styles.size(); ++i) SetWordMargin(styles[i], states[i], side, m);
    });
  }

  Reference<css::container::XNameAccess> PageStyles() {
    Reference<css::style::XStyleFamiliesSupplier> families(doc_.Component(), UNO_QUERY_THROW);
    return Reference<css::container::XNameAccess>(families->getStyleFamilies()->getByName(Ascii("PageStyles")),
                                                  UNO_QUERY_THROW);
  }

  // The style of the first page: the one the body text starts in.
  Props FirstStyle() {
    const auto start = BodyText(doc_.Component())->createTextCursor();
    OUString name = Get<OUString>(Props(start, UNO_QUERY_THROW), "PageStyleName");
    const auto styles = PageStyles();
    if (name.isEmpty() || !styles->hasByName(name)) return StylesInUse().front();
    return Props(styles->getByName(name), UNO_QUERY_THROW);
  }

  const std::vector<Props>& StylesInUse() {
    if (!doc_.pageStylesInUse.empty()) return doc_.pageStylesInUse;
    const auto styles = PageStyles();
    std::vector<OUString> names;
    for (const OUString& name : styles->getElementNames()) {
      Reference<css::style::XStyle> style(styles->getByName(name), UNO_QUERY);
      if (style.is() && style->isInUse()) names.push_back(name);
    }
    for (size_t i = 0; i < names.size(); ++i) {  // grows while we walk it
      Props p(styles->getByName(names[i]), UNO_QUERY_THROW);
      const OUString next = Get<OUString>(p, "FollowStyle");
      if (!next.isEmpty() && styles->hasByName(next) && std::find(names.begin(), names.end(), next) == names.end())
        names.push_back(next);
    }
    if (names.empty()) names.push_back(Ascii("Standard"));
    std::vector<Props> out;
    for (const OUString& name : names) out.emplace_back(styles->getByName(name), UNO_QUERY_THROW);
    doc_.pageStylesInUse = std::move(out);
    return doc_.pageStylesInUse;
  }

  LoDocument& doc_;
};

}  // namespace

std::shared_ptr<WordPageSetup> LoDocument::PageSetup() {
  Component();
  return std::make_shared<LoPageSetup>(*this);
}

bool LoDocument::KeepsPageSetup() {
  Component();
  return !FilterName().startsWith(QLatin1String("Text"));
}

}  // namespace automation::lo
