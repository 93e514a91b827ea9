// Pictures and tables over Writer: floating and inline objects of the main
// text, their colour mode, brightness, contrast, size, borders and paragraph
// alignment; the orientation of the main text's tables.
#include "automation/lo/lo_document.h"

#include <com/sun/star/awt/Size.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/beans/XPropertySetInfo.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/drawing/ColorMode.hpp>
#include <com/sun/star/drawing/LineStyle.hpp>
#include <com/sun/star/drawing/XDrawPage.hpp>
#include <com/sun/star/drawing/XDrawPageSupplier.hpp>
#include <com/sun/star/drawing/XShape.hpp>
#include <com/sun/star/graphic/XGraphic.hpp>
#include <com/sun/star/graphic/XGraphicTransformer.hpp>
#include <com/sun/star/lang/IllegalArgumentException.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/style/ParagraphAdjust.hpp>
#include <com/sun/star/table/BorderLine2.hpp>
#include <com/sun/star/table/BorderLineStyle.hpp>
#include <com/sun/star/table/ShadowFormat.hpp>
#include <com/sun/star/table/ShadowLocation.hpp>
#include <com/sun/star/text/HoriOrientation.hpp>
#include <com/sun/star/text/TextContentAnchorType.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextEmbeddedObjectsSupplier.hpp>
#include <com/sun/star/text/XTextGraphicObjectsSupplier.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/text/XTextRangeCompare.hpp>
#include <com/sun/star/text/XTextTable.hpp>
#include <com/sun/star/text/XTextTablesSupplier.hpp>
#include <com/sun/star/util/XModifiable.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace automation::lo {

namespace {

using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using css::uno::XInterface;

// An empty reference counts as having no properties, so callers can pass the result of a failed
// query.
bool HasProp(const Reference<css::beans::XPropertySet>& props, const char* name) {
  if (!props.is()) return false;
  Reference<css::beans::XPropertySetInfo> info = props->getPropertySetInfo();
  return info.is() && info->hasPropertyByName(Ascii(name));
}

bool InText(const Reference<css::text::XText>& text, const Reference<css::text::XTextRange>& range) {
  Reference<css::text::XTextRangeCompare> cmp(text, UNO_QUERY);
  if (!cmp.is() || !range.is()) return false;
  try {
    // The order of the two ranges does not matter here. The call is made for its exception, which
    // the office throws when a range does not belong to this text.
    cmp->compareRegionStarts(text->getStart(), range);
    return true;
  } catch (const css::lang::IllegalArgumentException&) {
    return false;  // another story: header, footer, note, frame
  }
}

// Objects that are not text content and objects whose anchor cannot be had both give an empty
// reference. Callers decide what that means: BodyObjects keeps such an object as floating but not
// as inline.
Reference<css::text::XTextRange> AnchorOf(const Reference<XInterface>& object) {
  Reference<css::text::XTextContent> content(object, UNO_QUERY);
  if (!content.is()) return {};
  try {
    return content->getAnchor();
  } catch (const css::uno::RuntimeException&) {
    return {};
  }
}

// Points as Word reports them: the office's 1/100 mm rounded to whole twips.
float PointsOf(sal_Int32 mm100) { return float(std::lround(double(mm100) * 1440.0 / 2540.0)) / 20.0f; }
// Rounding to whole 1/100 mm survives the way back through PointsOf: 100 points become 3528, which
// is 2000.13 twips, rounded to 2000 and so 100 points again.
sal_Int32 Mm100Of(double points) { return sal_Int32(std::lround(points * 2540.0 / 72.0)); }

// Word's border widths are eighths of a point.
sal_Int32 BorderWidthMm100(int eighths) { return Mm100Of(eighths / 8.0); }

constexpr sal_Int16 kShadowWidth = 176;  // the office's default shadow distance
constexpr sal_Int32 kShadowColor = 0x808080;

// What a Word picture setting is in this file format: .docx and .doc keep
// the colour mode; .rtf does not, so it goes into the pixels.
bool BakesColorMode(const QString& filter) {
  return filter == QLatin1String("Rich Text Format") || filter.startsWith(QLatin1String("HTML"));
}

// --- one picture ---------------------------------------------------------------

class LoPicture;

// Passes each setting on to the LoPicture that holds it as a member, so the reference lives as
// long as this object does. The bodies stand after LoPicture because they need its full
// definition.
class LoPictureFormat final : public WordPictureFormat {
 public:
  explicit LoPictureFormat(LoPicture& owner) : owner_(owner) {}
  void SetColorType(int type) override;
  void SetBrightness(float value) override;
  void SetContrast(float value) override;

 private:
  LoPicture& owner_;
};

class LoBorders;

// One side of the border. Style, width and colour are remembered here, not read from the document,
// and each setter writes the whole side from them through Apply.
class LoBorder final : public WordBorder {
 public:
  LoBorder(LoPicture& owner, int side) : owner_(owner), side_(side) {}
  void SetLineStyle(int style) override;
  void SetLineWidth(int width) override;
  void SetColor(int color) override;

 private:
  void Apply();
  LoPicture& owner_;
  int side_;
  // Until the style is set to single, a width or colour is remembered but the side is written as
  // no line. Setting the style afterwards brings out the width and colour given before.
  int style_ = wdLineStyleNone;
  int width_ = wdLineWidth100pt;
  sal_Int32 color_ = 0;
  bool read_ = false;
};

class LoBorders final : public WordBorders {
 public:
  // The order of the sides must match the index arithmetic in Item: -1 top, -2 left, -3 bottom, -4
  // right.
  explicit LoBorders(LoPicture& owner)
      : owner_(owner),
        sides_{LoBorder(owner, wdBorderTop), LoBorder(owner, wdBorderLeft), LoBorder(owner, wdBorderBottom),
               LoBorder(owner, wdBorderRight)} {}
  WordBorder& Item(int index) override {
    if (index > -1 || index < -4)
      throw WordError(kErrBadArgument, QStringLiteral("The requested member of the collection does not exist."));
    // Index -3 gives position 2, the bottom side.
    return sides_[size_t(-index - 1)];
  }
  void SetShadow(bool shadow) override;

 private:
  LoPicture& owner_;
  std::array<LoBorder, 4> sides_;
};

// One object of the text, used for floating and inline pictures alike. format_ and borders_ hold
// references to this very object, so a copy would have sub-objects that act on the original; the
// collections create it in place and share it by pointer.
class LoPicture : public WordInlineShape {
 public:
  // The sub-objects get *this before construction is finished, which works because they just store
  // the reference. The query uses object_, the member, since the parameter of that name has been
  // moved from by then.
  LoPicture(Reference<css::lang::XComponent> doc, Reference<XInterface> object, QString filter)
      : doc_(std::move(doc)), object_(std::move(object)), filter_(std::move(filter)), format_(*this), borders_(*this) {
    props_.set(object_, UNO_QUERY);
  }

  WordPictureFormat& PictureFormat() override {
    // An object counts as a picture when it has both properties: Bake replaces Graphic, and
    // SetColorMode may write GraphicColorMode.
    if (!isPicture_)
      isPicture_ = Uno([&] { return HasProp(props_, "Graphic") && HasProp(props_, "GraphicColorMode"); });
    if (!*isPicture_) throw WordError(kErrGeneric, QStringLiteral("This object holds no picture."));
    return format_;
  }

  // Compensate may have made the frame larger than the picture is meant to be; that addition is
  // taken off here, so a caller reads back the size it set.
  float Width() override { return PointsOf(Size().Width - applied_.Width); }
  float Height() override { return PointsOf(Size().Height - applied_.Height); }
  void SetWidth(float points) override {
    // The office takes width and height together, so the present height is read and passed on
    // unchanged; the proportions are not kept.
    css::awt::Size size = Size();
    // The addition already in force goes on top of the new width: with 70 applied, 100 points
    // become 3528 + 70 = 3598, and Width still reports 100. Compensate afterwards corrects
    // applied_ if borders or shadow call for another amount.
    size.Width = Mm100Of(points) + applied_.Width;
    SetSize(size);
    Compensate();
  }
  void SetHeight(float points) override {
    css::awt::Size size = Size();
    size.Height = Mm100Of(points) + applied_.Height;
    SetSize(size);
    Compensate();
  }

  WordBorders& Borders() override { return borders_; }

  void SetParagraphAlignment(int alignment) override {
    sal_Int16 adjust = 0;
    switch (alignment) {
      case wdAlignLeft:
        adjust = sal_Int16(css::style::ParagraphAdjust_LEFT);
        break;
      case wdAlignCenter:
        adjust = sal_Int16(css::style::ParagraphAdjust_CENTER);
        break;
      case wdAlignRight:
        adjust = sal_Int16(css::style::ParagraphAdjust_RIGHT);
        break;
      default:
        throw WordError(kErrBadArgument, QStringLiteral("The alignment %1 is not valid.").arg(alignment));
    }
    Uno([&] {
      Reference<css::text::XTextRange> anchor = AnchorOf(object_);
      if (!anchor.is()) throw WordError(kErrGeneric, QStringLiteral("The object has no paragraph."));
      // The alignment belongs to the paragraph, not to the picture, so it is set through a cursor
      // at the anchor and also moves whatever else stands in that paragraph.
      Reference<css::text::XTextCursor> cursor = anchor->getText()->createTextCursorByRange(anchor);
      SetProp(Reference<XInterface>(cursor, UNO_QUERY), "ParaAdjust", adjust);
      Touched();
    });
  }

  // --- for the sub-objects --------------------------------------------------
  // Some changes (a frame's size through its shape) leave the document
  // unmodified in the office's eyes; closing would then not save them.
  void Touched() {
    // The document is marked once per LoPicture; later changes through the same object skip the
    // call.
    if (touched_) return;
    Reference<css::util::XModifiable> m(doc_, UNO_QUERY);
    if (m.is()) m->setModified(true);
    touched_ = true;
  }
  const Reference<css::beans::XPropertySet>& Props() const { return props_; }
  const QString& Filter() const { return filter_; }
  // A Writer picture frame; otherwise a drawing shape (a .docx picture with
  // an outline or an effect loads as one).
  bool IsFrame() {
    // Calls the office directly, not through Uno, so it belongs inside a Uno block, as in
    // Compensate, Apply and SetShadow.
    if (!isFrame_) isFrame_ = HasProp(props_, "LeftBorder");
    return *isFrame_;
  }

  void SetColorMode(int type) {
    css::drawing::ColorMode mode = css::drawing::ColorMode_STANDARD;
    switch (type) {
      case msoPictureAutomatic:
        mode = css::drawing::ColorMode_STANDARD;
        break;
      case msoPictureGrayscale:
        mode = css::drawing::ColorMode_GREYS;
        break;
      case msoPictureBlackAndWhite:
        mode = css::drawing::ColorMode_MONO;
        break;
      case msoPictureWatermark:
        mode = css::drawing::ColorMode_WATERMARK;
        break;
      default:
        throw WordError(kErrBadArgument, QStringLiteral("The colour type %1 is not valid.").arg(type));
    }
    // Where the file format does not keep the mode, it is remembered and the pixels are made anew;
    // elsewhere the property alone changes and the pixels stay as they are.
    if (BakesColorMode(filter_)) {
      bakedMode_ = mode;
      Bake();
    } else {
      Uno([&] {
        props_->setPropertyValue("GraphicColorMode", css::uno::Any(mode));
        Touched();
      });
    }
  }
  // Word's 0..1, 0.5 neutral, becomes the office's -100..100.
  void SetAdjust(bool brightness, float value) {
    // Values outside the range are cut to its ends. Then 0.5 gives 0, 0.75 gives 50, and 1 gives
    // 100.
    const double v = std::clamp(double(value), 0.0, 1.0);
    const sal_Int32 percent = sal_Int32(std::lround(v * 200.0 - 100.0));
    (brightness ? luminance_ : contrast_) = percent;
    Bake();
  }

 private:
  // The shape interface is preferred and the Size property is the fallback. SetSize chooses in the
  // same order, so both work on the same measure.
  css::awt::Size Size() {
    return Uno([&] {
      if (Reference<css::drawing::XShape> shape(object_, UNO_QUERY); shape.is()) return shape->getSize();
      css::awt::Size size;
      props_->getPropertyValue("Size") >>= size;
      return size;
    });
  }
  void SetSize(const css::awt::Size& size) {
    Uno([&] {
      if (Reference<css::drawing::XShape> shape(object_, UNO_QUERY); shape.is())
        shape->setSize(size);
      else
        props_->setPropertyValue("Size", css::uno::Any(size));
      Touched();
    });
  }

 public:
  // Saving a bordered picture frame takes the border (.doc) or the shadow
  // (.docx) off its size; the frame is made that much larger, so the size
  // saved is the size set.
  void Compensate() {
    Uno([&] {
      // Stays zero for drawing shapes, for frames without borders or shadow, and for other file
      // formats, which also takes back an addition made earlier.
      css::awt::Size want;
      if (IsFrame()) {
        // The width is asked for only if the side has a line, since a side without one may still
        // carry a number.
        auto width = [&](const char* side) {
          css::table::BorderLine2 line;
          props_->getPropertyValue(Ascii(side)) >>= line;
          return line.LineStyle == css::table::BorderLineStyle::NONE ? 0 : sal_Int32(line.LineWidth);
        };
        css::table::ShadowFormat shadow;
        props_->getPropertyValue("ShadowFormat") >>= shadow;
        const bool shadowed = shadow.Location != css::table::ShadowLocation_NONE && shadow.ShadowWidth > 0;
        // In .doc the two opposite borders are added up, and a shadow doubles the sum: two borders
        // of 35 give 70, or 140 with a shadow.
        if (filter_ == QLatin1String("MS Word 97")) {
          const sal_Int32 w = width("LeftBorder") + width("RightBorder");
          const sal_Int32 h = width("TopBorder") + width("BottomBorder");
          want.Width = shadowed ? 2 * w : w;
          want.Height = shadowed ? 2 * h : h;
        } else if (filter_ == QLatin1String("MS Word 2007 XML") && shadowed) {
          want.Width = want.Height = shadow.ShadowWidth;
        }
      }
      // Only the difference from what is already applied goes into the size, so repeated calls do
      // not make the frame grow. Going from 70 to 140 adds 70, and removing the borders takes the
      // whole 140 off.
      if (want.Width == applied_.Width && want.Height == applied_.Height) return 0;
      // Size and SetSize enter Uno again while this block is inside it, so Uno has to allow
      // nesting.
      css::awt::Size size = Size();
      size.Width += want.Width - applied_.Width;
      size.Height += want.Height - applied_.Height;
      SetSize(size);
      // Recorded after SetSize has succeeded; if that throws, applied_ still describes the frame
      // as it is.
      applied_ = want;
      return 0;
    });
  }

 private:
  // The picture's pixels made from the pixels it came with, so that
  // brightness and contrast combine as one adjustment instead of
  // compounding, whatever order they are set in.
  void Bake() {
    Uno([&] {
      // Read on the first call and kept, because after that the Graphic property holds the changed
      // pixels.
      if (!original_.is()) props_->getPropertyValue("Graphic") >>= original_;
      if (!original_.is()) throw WordError(kErrGeneric, QStringLiteral("This object holds no picture."));
      Reference<css::graphic::XGraphicTransformer> transformer(original_, UNO_QUERY_THROW);
      Reference<css::graphic::XGraphic> g = original_;
      // Brightness and contrast come before the colour mode, so in black and white they influence
      // which pixels end up on which side.
      if (luminance_ != 0 || contrast_ != 0) g = transformer->applyBrightnessContrast(g, luminance_, contrast_, true);
      switch (bakedMode_) {
        case css::drawing::ColorMode_GREYS:
          // A duotone from black to white turns each colour into a shade of grey.
          g = transformer->applyDuotone(g, 0x000000, 0xFFFFFF);
          break;
        case css::drawing::ColorMode_WATERMARK:
          // Much brighter with much less contrast: the washed-out look of a watermark.
          g = transformer->applyBrightnessContrast(g, 70, -70, true);
          break;
        case css::drawing::ColorMode_MONO:
          // Grey first, so that full contrast drives a pixel to black or white as a whole and not
          // each colour channel by itself.
          g = transformer->applyDuotone(g, 0x000000, 0xFFFFFF);
          g = transformer->applyBrightnessContrast(g, 0, 100, true);
          // Full contrast leaves the middle grey as it is: it goes to white.
          g = transformer->colorChange(g, 0x808080, 0, 0xFFFFFF, 0);
          break;
        // Without a mode, and with brightness and contrast at 0, g is still the original, so going
        // back to neutral settings restores the picture.
        default:
          break;
      }
      props_->setPropertyValue("Graphic", css::uno::Any(g));
      Touched();
    });
  }

  Reference<css::lang::XComponent> doc_;
  Reference<XInterface> object_;
  Reference<css::beans::XPropertySet> props_;
  QString filter_;
  bool touched_ = false;
  LoPictureFormat format_;
  LoBorders borders_;
  // The pixels before the first change; Bake does not replace them with its result.
  Reference<css::graphic::XGraphic> original_;
  sal_Int32 luminance_ = 0;
  sal_Int32 contrast_ = 0;
  // Used by Bake alone. It stays at standard where the mode is kept as a property, so brightness
  // and contrast do not put the mode into the pixels there.
  css::drawing::ColorMode bakedMode_ = css::drawing::ColorMode_STANDARD;
  css::awt::Size applied_{0, 0};  // added to the frame's size by Compensate
  // Asked once: each question is a round trip to the office.
  std::optional<bool> isPicture_;
  std::optional<bool> isFrame_;
};

void LoPictureFormat::SetColorType(int type) { owner_.SetColorMode(type); }
void LoPictureFormat::SetBrightness(float value) { owner_.SetAdjust(true, value); }
void LoPictureFormat::SetContrast(float value) { owner_.SetAdjust(false, value); }

// The names fit Writer picture frames. The right side is the default branch, which suffices
// because LoBorders creates sides with the four constants only.
const char* SideProperty(int side) {
  switch (side) {
    case wdBorderTop:
      return "TopBorder";
    case wdBorderLeft:
      return "LeftBorder";
    case wdBorderBottom:
      return "BottomBorder";
    default:
      return "RightBorder";
  }
}

void LoBorder::SetLineStyle(int style) {
  // Checked before style_ changes, so a refused value leaves the remembered side as it was;
  // SetLineWidth does the same.
  if (style != wdLineStyleNone && style != wdLineStyleSingle)
    throw WordError(kErrBadArgument, QStringLiteral("The line style %1 is not supported.").arg(style));
  style_ = style;
  Apply();
}
void LoBorder::SetLineWidth(int width) {
  if (width <= 0) throw WordError(kErrBadArgument, QStringLiteral("The line width %1 is not valid.").arg(width));
  width_ = width;
  Apply();
}
// Red and blue change places and green stays: Word's red 0x0000FF becomes 0xFF0000 for the office.
void LoBorder::SetColor(int color) {
  // Word's automatic colour of a line is black; others are 0x00BBGGRR.
  color_ =
      color == wdColorAutomatic ? 0 : sal_Int32(((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF));
  Apply();
}

void LoBorder::Apply() {
  const auto& props = owner_.Props();
  Uno([&] {
    if (owner_.IsFrame()) {
      css::table::BorderLine2 line;
      if (style_ == wdLineStyleSingle) {
        line.LineStyle = css::table::BorderLineStyle::SOLID;
        // The width is in eighths of a point: 8 is one point, which rounds to 35.
        line.LineWidth = BorderWidthMm100(width_);
        // A single line consists of its outer part alone, so that part gets the full width.
        line.OuterLineWidth = sal_Int16(line.LineWidth);
        line.Color = color_;
      } else {
        line.LineStyle = css::table::BorderLineStyle::NONE;
      }
      props->setPropertyValue(Ascii(SideProperty(side_)), css::uno::Any(line));
    } else if (HasProp(props, "LineStyle")) {
      // A drawing shape has one outline for all four sides.
      if (style_ == wdLineStyleSingle) {
        // Since the outline is shared, the side set last decides: setting the top to single and
        // then the left to none leaves the shape without an outline.
        props->setPropertyValue("LineStyle", css::uno::Any(css::drawing::LineStyle_SOLID));
        props->setPropertyValue("LineWidth", css::uno::Any(BorderWidthMm100(width_)));
        props->setPropertyValue("LineColor", css::uno::Any(color_));
      } else {
        props->setPropertyValue("LineStyle", css::uno::Any(css::drawing::LineStyle_NONE));
      }
    } else {
      throw WordError(kErrGeneric, QStringLiteral("This object has no borders."));
    }
  });
  Uno([&] { owner_.Touched(); });
  // Must follow the writing above, because Compensate reads the borders back from the frame, not
  // from the remembered values.
  owner_.Compensate();
}

void LoBorders::SetShadow(bool shadow) {
  const auto& props = owner_.Props();
  Uno([&] {
    if (owner_.IsFrame()) {
      css::table::ShadowFormat format;
      format.Location = shadow ? css::table::ShadowLocation_BOTTOM_RIGHT : css::table::ShadowLocation_NONE;
      // Without a shadow the width is written as 0 too; Compensate counts a shadow only if it has
      // both a location and a width.
      format.ShadowWidth = shadow ? kShadowWidth : 0;
      format.IsTransparent = false;
      format.Color = kShadowColor;
      props->setPropertyValue("ShadowFormat", css::uno::Any(format));
    } else if (HasProp(props, "Shadow")) {
      props->setPropertyValue("Shadow", css::uno::Any(shadow));
      if (!shadow && HasProp(props, "InteropGrabBag")) {
        // The .docx export writes the effects it loaded back from here.
        css::uno::Sequence<css::beans::PropertyValue> bag;
        props->getPropertyValue("InteropGrabBag") >>= bag;
        std::vector<css::beans::PropertyValue> kept;
        for (const auto& v : bag)
          if (v.Name != "EffectProperties") kept.push_back(v);
        // Written back only when an entry was dropped, which saves a call for shapes that had no
        // effects.
        if (sal_Int32(kept.size()) != bag.getLength())
          props->setPropertyValue("InteropGrabBag", css::uno::Any(css::uno::Sequence<css::beans::PropertyValue>(
                                                        kept.data(), sal_Int32(kept.size()))));
      }
      if (shadow) {
        // Equal distances to the right and down match the bottom-right shadow that a frame gets.
        props->setPropertyValue("ShadowXDistance", css::uno::Any(sal_Int32(kShadowWidth)));
        props->setPropertyValue("ShadowYDistance", css::uno::Any(sal_Int32(kShadowWidth)));
        props->setPropertyValue("ShadowColor", css::uno::Any(kShadowColor));
      }
    } else {
      throw WordError(kErrGeneric, QStringLiteral("This object has no borders."));
    }
  });
  Uno([&] { owner_.Touched(); });
  // The shadow alters what a frame loses on saving, so the size is worked out again. For a drawing
  // shape nothing is added.
  owner_.Compensate();
}

// --- collections ------------------------------------------------------------

void AddAll(const Reference<XInterface>& collection, std::vector<Reference<XInterface>>& out) {
  // A collection that cannot be indexed adds nothing.
  Reference<css::container::XIndexAccess> items(collection, UNO_QUERY);
  if (!items.is()) return;
  const sal_Int32 n = items->getCount();
  for (sal_Int32 i = 0; i < n; ++i) {
    Reference<XInterface> object(items->getByIndex(i), UNO_QUERY);
    // The same picture can stand in the model's list and on the draw page. UNO references compare
    // equal when they mean the same object, so it enters the list once, at its first place.
    if (object.is() && std::find(out.begin(), out.end(), object) == out.end()) out.push_back(object);
  }
}

// The pictures, embedded objects, frames and drawing shapes anchored in the
// main text, floating or as characters. Pictures and embedded objects come
// from the model's own lists too: the draw page holds them only once the
// layout has got to them, which after loading may not have happened yet.
std::vector<Reference<XInterface>> BodyObjects(const Reference<css::lang::XComponent>& comp, bool asCharacter) {
  std::vector<Reference<XInterface>> all;
  if (Reference<css::text::XTextGraphicObjectsSupplier> g(comp, UNO_QUERY); g.is()) AddAll(g->getGraphicObjects(), all);
  if (Reference<css::text::XTextEmbeddedObjectsSupplier> e(comp, UNO_QUERY); e.is())
    AddAll(e->getEmbeddedObjects(), all);
  if (Reference<css::drawing::XDrawPageSupplier> supplier(comp, UNO_QUERY); supplier.is()) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // Writer has one draw page and no other way to reach it.
    AddAll(supplier->getDrawPage(), all);
#pragma GCC diagnostic pop
  }
  std::vector<Reference<XInterface>> out;
  if (all.empty()) return out;
  Reference<css::text::XText> body = BodyText(comp);
  for (const auto& object : all) {
    Reference<css::beans::XPropertySet> props(object, UNO_QUERY);
    // An object that does not tell its anchor type counts as floating.
    css::text::TextContentAnchorType anchorType = css::text::TextContentAnchorType_AT_PARAGRAPH;
    if (HasProp(props, "AnchorType")) props->getPropertyValue("AnchorType") >>= anchorType;
    if ((anchorType == css::text::TextContentAnchorType_AS_CHARACTER) != asCharacter) continue;
    Reference<css::text::XTextRange> anchor = AnchorOf(object);
    // An anchor in a header, footer, note or frame rules the object out. A floating object without
    // an anchor is kept; an inline one is dropped by the next line, as it has no place in the text
    // to be sorted by.
    if (anchor.is() && !InText(body, anchor)) continue;
    if (asCharacter && !anchor.is()) continue;
    out.push_back(object);
  }
  if (asCharacter && out.size() > 1) {
    // The draw page is in z-order; InlineShapes are in the order of the text.
    Reference<css::text::XTextRangeCompare> cmp(body, UNO_QUERY);
    // The anchors are fetched once for each object, so that the sort does not ask the office for
    // them at each comparison.
    std::vector<std::pair<Reference<css::text::XTextRange>, Reference<XInterface>>> keyed;
    for (const auto& object : out) keyed.emplace_back(AnchorOf(object), object);
    if (cmp.is()) {
      std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
        try {
          // compareRegionStarts gives 1 when the first range starts before the second, so a
          // positive result means "comes first".
          return cmp->compareRegionStarts(a.first, b.first) > 0;
        } catch (const css::lang::IllegalArgumentException&) {
          // Ranges that cannot be compared count as equal, and the stable sort keeps them in the
          // order found.
          return false;
        }
      });
      out.clear();
      for (const auto& k : keyed) out.push_back(k.second);
    }
  }
  return out;
}

// Word aligns a table through its rows; here the alignment is one property of the whole table, so
// all rows move together.
class LoRows final : public WordRows {
 public:
  LoRows(Reference<css::lang::XComponent> doc, Reference<css::text::XTextTable> table)
      : doc_(std::move(doc)), table_(std::move(table)) {}
  void SetAlignment(int alignment) override {
    sal_Int16 orient = 0;
    switch (alignment) {
      case wdAlignLeft:
        orient = css::text::HoriOrientation::LEFT;
        break;
      case wdAlignCenter:
        orient = css::text::HoriOrientation::CENTER;
        break;
      case wdAlignRight:
        orient = css::text::HoriOrientation::RIGHT;
        break;
      default:
        throw WordError(kErrBadArgument, QStringLiteral("The alignment %1 is not valid.").arg(alignment));
    }
    Uno([&] {
      SetProp(Reference<XInterface>(table_, UNO_QUERY), "HoriOrient", orient);
      Reference<css::util::XModifiable> m(doc_, UNO_QUERY);
      // The document is marked as changed on each call, without the once-only memory that
      // LoPicture has.
      if (m.is()) m->setModified(true);
    });
  }

 private:
  Reference<css::lang::XComponent> doc_;
  Reference<css::text::XTextTable> table_;
};

// Holds its rows as a member, so the reference from Rows is good as long as the table object
// lives.
class LoTable final : public WordTable {
 public:
  LoTable(Reference<css::lang::XComponent> doc, Reference<css::text::XTextTable> table)
      : rows_(std::move(doc), std::move(table)) {}
  WordRows& Rows() override { return rows_; }

 private:
  LoRows rows_;
};

// A fixed list taken when MainTextTables ran; tables added later do not appear in it.
class LoTables final : public WordTables {
 public:
  LoTables(Reference<css::lang::XComponent> doc, std::vector<Reference<css::text::XTextTable>> tables)
      : doc_(std::move(doc)), tables_(std::move(tables)) {}
  int Count() override { return int(tables_.size()); }
  std::shared_ptr<WordTable> Item(int k) override {
    // Counting starts at 1, as in Word, so 0 is refused and the last valid number equals Count.
    if (k < 1 || k > Count())
      throw WordError(kErrBadArgument, QStringLiteral("The requested member of the collection does not exist."));
    // Each call makes a new wrapper around the same table. It holds its own references and does
    // not need this list to stay alive.
    return std::make_shared<LoTable>(doc_, tables_[size_t(k - 1)]);
  }

 private:
  Reference<css::lang::XComponent> doc_;
  std::vector<Reference<css::text::XTextTable>> tables_;
};

}  // namespace

// The flag is set before Component is called, so it stays set even if that throws. Each call
// builds new LoPicture objects, which start with no remembered borders, adjustments or original
// pixels. They get the filter name as it is now and keep it if filterName_ changes later.
std::vector<std::shared_ptr<WordPicture>> LoDocument::ShapePictures() {
  objectsHandedOut_ = true;
  Reference<css::lang::XComponent> comp = Component();
  return Uno([&] {
    std::vector<std::shared_ptr<WordPicture>> out;
    for (const auto& object : BodyObjects(comp, false))
      out.push_back(std::make_shared<LoPicture>(comp, object, filterName_));
    return out;
  });
}

// Works as ShapePictures does, but for objects anchored as characters, which BodyObjects sorts
// into text order, so position 0 is the first in the text.
std::vector<std::shared_ptr<WordInlineShape>> LoDocument::InlineShapes() {
  objectsHandedOut_ = true;
  Reference<css::lang::XComponent> comp = Component();
  return Uno([&] {
    std::vector<std::shared_ptr<WordInlineShape>> out;
    for (const auto& object : BodyObjects(comp, true))
      out.push_back(std::make_shared<LoPicture>(comp, object, filterName_));
    return out;
  });
}

std::shared_ptr<WordTables> LoDocument::MainTextTables() {
  objectsHandedOut_ = true;
  Reference<css::lang::XComponent> comp = Component();
  return Uno([&] {
    std::vector<Reference<css::text::XTextTable>> tables;
    // The model's list covers tables wherever they stand, so an empty one answers the question
    // without going through the body.
    Reference<css::text::XTextTablesSupplier> supplier(comp, UNO_QUERY);
    if (!supplier.is() || !supplier->getTextTables()->hasElements())
      return std::make_shared<LoTables>(comp, std::move(tables));
    // Word's Tables of the document: those standing in the main text itself,
    // which its enumeration gives beside its paragraphs; nested, header and
    // frame tables are not among them.
    Reference<css::container::XEnumerationAccess> body(BodyText(comp), UNO_QUERY_THROW);
    Reference<css::container::XEnumeration> e = body->createEnumeration();
    while (e->hasMoreElements()) {
      // Paragraphs do not offer the table interface, so the query leaves them empty and they are
      // passed over. The tables come out in the order of the text, which gives Item its numbering.
      Reference<css::text::XTextTable> table(e->nextElement(), UNO_QUERY);
      if (table.is()) tables.push_back(table);
    }
    return std::make_shared<LoTables>(comp, std::move(tables));
  });
}

}  // namespace automation::lo
