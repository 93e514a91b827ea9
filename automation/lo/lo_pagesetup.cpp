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

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/style/XStyle.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/text/XTextCursor.hpp>

#include <algorithm>
#include <cmath>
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

enum class Side { Top, Bottom, Left, Right };

// Word's margin of one side of a style, in 1/100 mm.
int WordMargin(const Props& s, Side side) {
  switch (side) {
    case Side::Top:
      return Get<sal_Int32>(s, "TopMargin") + (Get<bool>(s, "HeaderIsOn") ? Get<sal_Int32>(s, "HeaderHeight") : 0);
    case Side::Bottom:
      return Get<sal_Int32>(s, "BottomMargin") + (Get<bool>(s, "FooterIsOn") ? Get<sal_Int32>(s, "FooterHeight") : 0);
    case Side::Left:
      return Get<sal_Int32>(s, "LeftMargin");
    case Side::Right:
      return Get<sal_Int32>(s, "RightMargin");
  }
  return 0;
}

struct Geometry {
  int width, height, top, bottom, left, right;
  bool BodyFits() const { return width - left - right >= kMinBody && height - top - bottom >= kMinBody; }
};

Geometry GeometryOf(const Props& s) {
  return {Get<sal_Int32>(s, "Width"),  Get<sal_Int32>(s, "Height"), WordMargin(s, Side::Top),
          WordMargin(s, Side::Bottom), WordMargin(s, Side::Left),   WordMargin(s, Side::Right)};
}

void SetWordMargin(const Props& s, Side side, int m) {
  auto vertical = [&](const char* margin, const char* isOn, const char* height) {
    if (!Get<bool>(s, isOn)) {
      Set(s, margin, sal_Int32(m));
      return;
    }
    int distance = Get<sal_Int32>(s, margin);
    if (m - distance < kMinHeaderHeight) distance = std::max(0, m - kMinHeaderHeight);
    Set(s, margin, sal_Int32(distance));
    Set(s, height, sal_Int32(m - distance));
  };
  switch (side) {
    case Side::Top:
      vertical("TopMargin", "HeaderIsOn", "HeaderHeight");
      break;
    case Side::Bottom:
      vertical("BottomMargin", "FooterIsOn", "FooterHeight");
      break;
    case Side::Left:
      Set(s, "LeftMargin", sal_Int32(m));
      break;
    case Side::Right:
      Set(s, "RightMargin", sal_Int32(m));
      break;
  }
}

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
    return Uno([&] { return ToPoints(Get<sal_Int32>(FirstStyle(), "Width")); });
  }
  float PageHeight() override {
    return Uno([&] { return ToPoints(Get<sal_Int32>(FirstStyle(), "Height")); });
  }
  int Orientation() override {
    return Uno([&] { return Get<bool>(FirstStyle(), "IsLandscape") ? wdOrientLandscape : wdOrientPortrait; });
  }

  void SetOrientation(int orientation) override {
    if (orientation != wdOrientPortrait && orientation != wdOrientLandscape)
      throw WordError(kErrBadArgument, QStringLiteral("The orientation %1 is not valid.").arg(orientation));
    const bool landscape = orientation == wdOrientLandscape;
    Uno([&] {
      const auto styles = StylesInUse();
      for (const Props& s : styles) {
        if (Get<bool>(s, "IsLandscape") == landscape) continue;  // a swap would turn it back
        Geometry g = GeometryOf(s);
        const int longer = std::max(g.width, g.height), shorter = std::min(g.width, g.height);
        g.width = landscape ? longer : shorter;
        g.height = landscape ? shorter : longer;
        if (!g.BodyFits()) Refuse();
      }
      for (const Props& s : styles) {
        if (Get<bool>(s, "IsLandscape") == landscape) continue;
        const int w = Get<sal_Int32>(s, "Width"), h = Get<sal_Int32>(s, "Height");
        Set(s, "IsLandscape", landscape);
        Set(s, "Width", sal_Int32(landscape ? std::max(w, h) : std::min(w, h)));
        Set(s, "Height", sal_Int32(landscape ? std::min(w, h) : std::max(w, h)));
      }
    });
  }

 private:
  [[noreturn]] static void Refuse() {
    throw WordError(kErrBadArgument,
                    QStringLiteral("The margins, page size or orientation leave no room for the text on the page."));
  }

  float Margin(Side side) {
    return Uno([&] { return ToPoints(WordMargin(FirstStyle(), side)); });
  }

  void SetMargin(Side side, float points) {
    if (!std::isfinite(points) || points < 0) Refuse();
    const int m = ToHmm(points);
    Uno([&] {
      const auto styles = StylesInUse();
      // All or nothing: no style changes when one of them would be refused.
      for (const Props& s : styles) {
        Geometry g = GeometryOf(s);
        (side == Side::Top ? g.top : side == Side::Bottom ? g.bottom : side == Side::Left ? g.left : g.right) = m;
        if (!g.BodyFits()) Refuse();
      }
      for (const Props& s : styles) SetWordMargin(s, side, m);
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

  std::vector<Props> StylesInUse() {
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
    return out;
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
