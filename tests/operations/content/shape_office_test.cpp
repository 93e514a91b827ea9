// Pictures and tables end to end: the run over real documents in a private
// office, checked by reading the saved files back through the office.
#include "operations/content/shape_run.h"

#include "automation/environment.h"
#include "automation/lo/lo_document.h"
#include "tests/support/office_fixture.h"
#include "tests/support/view_double.h"

#include <com/sun/star/awt/Size.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/beans/XPropertySetInfo.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/drawing/ColorMode.hpp>
#include <com/sun/star/drawing/LineStyle.hpp>
#include <com/sun/star/drawing/XDrawPage.hpp>
#include <com/sun/star/drawing/XDrawPageSupplier.hpp>
#include <com/sun/star/drawing/XShape.hpp>
#include <com/sun/star/graphic/XGraphic.hpp>
#include <com/sun/star/graphic/XGraphicProvider.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>
#include <com/sun/star/table/BorderLine2.hpp>
#include <com/sun/star/table/ShadowFormat.hpp>
#include <com/sun/star/table/XTableRows.hpp>
#include <com/sun/star/text/HoriOrientation.hpp>
#include <com/sun/star/text/TextContentAnchorType.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextGraphicObjectsSupplier.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/text/XTextRangeCompare.hpp>
#include <com/sun/star/text/XTextTable.hpp>
#include <com/sun/star/text/XTextTablesSupplier.hpp>

#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

namespace css = ::com::sun::star;
using automation::Env;
using automation::WordApplication;
using automation::lo::Ascii;
using automation::lo::FromOU;
using automation::lo::ToOU;
using content::ShapeOptions;
using css::uno::Reference;
using css::uno::UNO_QUERY;
using testing_office::ReadBytes;
using testing_office::SharedOffice;
using testing_office::TempDir;

using testing_office::BorrowedOffice;

// Sends documents through the real office and judges the result only by what was saved. Make turns
// a fixture into the wanted format, Run applies the options through content::RunShapes, and Look
// reopens the file with Inspect and returns plain values in a DocView. Split then sorts the
// pictures by place, so the tests can expect changes in some and none in others. Runs, conversions
// and inspections share one office, reached through Env().CreateWord or SharedOffice(), and log to
// a file in the test's temp folder.
QString Fixture(const char* name) {
  return QStringLiteral(PELMARON_SOURCE_DIR "/tests/fixtures/content/") + QString::fromUtf8(name);
}

// A null reference counts as lacking the property. Asking first matters because getPropertyValue
// throws for a name the object does not know, and picture frames and drawing shapes differ in what
// they know.
bool Has(const Reference<css::beans::XPropertySet>& p, const char* name) {
  return p.is() && p->getPropertySetInfo()->hasPropertyByName(Ascii(name));
}
// Gives the fallback when the property is absent, and also when its type does not fit T: the
// extraction then leaves v as it was. Without a fallback the result is the zero value, which the
// callers read as "none" or "standard".
template <class T>
T Get(const Reference<css::beans::XPropertySet>& p, const char* name, T fallback = T{}) {
  if (!Has(p, name)) return fallback;
  T v = fallback;
  p->getPropertyValue(Ascii(name)) >>= v;
  return v;
}

// One picture of a saved document as the office reads it.
struct Seen {
  // Inline, that is, placed in the text like a letter; otherwise the picture floats.
  bool asCharacter = false;
  // Anchored directly in the body text. An anchor in a header or a table cell belongs to another
  // text and gives false.
  bool inBody = false;
  bool frame = false;  // a Writer picture frame (else a drawing shape)
  double widthPt = 0, heightPt = 0;
  int colorMode = 0;    // css::drawing::ColorMode
  int borderMm100 = 0;  // left border or outline width; 0 for none
  bool shadow = false;
  // Adjustment of the paragraph holding the anchor: 0 is left, 3 is centred, and -1 means there
  // was no anchor to ask.
  int paraAdjust = -1;
  // From 0 for black to 255 for white. They stay at -1 when the picture has no graphic or it could
  // not be read back.
  double mean = -1, darkest = -1, lightest = -1;  // grey of the pixels
};

struct Table {
  QString text;  // of its first cell
  int rows = 0;
  bool topLevel = false;
  int horiOrient = -1;
};

struct DocView {
  std::vector<Seen> pictures;  // draw-page order
  std::vector<Table> tables;
};

// Measures the pixels by having the office write the graphic as a PNG to scratch and loading that
// with QImage. These are the pixels of the Graphic property itself, so the colour mode is read
// separately. Each call overwrites the same file, which works because it is read before the next
// picture is handled.
void Pixels(const Reference<css::uno::XComponentContext>& ctx, const Reference<css::graphic::XGraphic>& g,
            const QString& scratch, Seen& s) {
  if (!g.is()) return;
  Reference<css::graphic::XGraphicProvider> provider(
      ctx->getServiceManager()->createInstanceWithContext("com.sun.star.graphic.GraphicProvider", ctx), UNO_QUERY);
  const auto url = automation::lo::FileUrl(scratch);
  const auto props = automation::lo::Props({automation::lo::Prop("URL", css::uno::Any(*url)),
                                            automation::lo::Prop("MimeType", css::uno::Any(Ascii("image/png")))});
  provider->storeGraphic(g, props);
  QImage img(scratch);
  if (img.isNull()) return;
  double sum = 0, lo = 255, hi = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const double v = qGray(img.pixel(x, y));
      sum += v;
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
  s.mean = sum / (img.width() * img.height());
  s.darkest = lo;
  s.lightest = hi;
}

// Opens the document read-only, so looking at it cannot change what later checks compare. The
// DocView holds only copied values and remains usable after the document is closed.
DocView Inspect(const QString& path, const QString& scratch) {
  automation::OpenArgs args;
  args.fileName = path;
  args.readOnly = true;
  auto doc = SharedOffice().Documents().Open(args);
  // A borrowed pointer to the object that doc owns, needed to reach the component behind the
  // general document interface.
  auto* lo = dynamic_cast<automation::lo::LoDocument*>(doc.get());
  DocView view;
  if (!lo) return view;
  auto comp = lo->Component();
  auto ctx = lo->Context();
  Reference<css::text::XText> body = automation::lo::BodyText(comp);
  Reference<css::text::XTextRangeCompare> cmp(body, UNO_QUERY);
  // compareRegionStarts throws IllegalArgumentException when the two ranges lie in different
  // texts. Whether it throws is the whole answer, so the comparison result is dropped.
  auto inBody = [&](const Reference<css::text::XTextRange>& r) {
    if (!r.is()) return false;
    try {
      cmp->compareRegionStarts(body->getStart(), r);
      return true;
    } catch (const css::lang::IllegalArgumentException&) {
      return false;
    }
  };
  // Every picture of the model, and the drawing shapes; the draw page alone
  // lacks the pictures the layout has not reached yet.
  std::vector<Reference<css::uno::XInterface>> objects;
  // Both collections can hold the same picture. They are compared as XInterface, which is how UNO
  // defines object identity, so a picture met again in the second collection is not counted twice.
  auto add = [&](const Reference<css::container::XIndexAccess>& items) {
    for (sal_Int32 i = 0; i < items->getCount(); ++i) {
      Reference<css::uno::XInterface> o(items->getByIndex(i), UNO_QUERY);
      if (std::find(objects.begin(), objects.end(), o) == objects.end()) objects.push_back(o);
    }
  };
  add(Reference<css::container::XIndexAccess>(
      Reference<css::text::XTextGraphicObjectsSupplier>(comp, UNO_QUERY)->getGraphicObjects(), UNO_QUERY));
  Reference<css::drawing::XDrawPageSupplier> sup(comp, UNO_QUERY);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  add(Reference<css::container::XIndexAccess>(sup->getDrawPage(), UNO_QUERY));
#pragma GCC diagnostic pop
  for (const auto& object : objects) {
    Reference<css::beans::XPropertySet> p(object, UNO_QUERY);
    Seen s;
    s.asCharacter =
        Get<css::text::TextContentAnchorType>(p, "AnchorType") == css::text::TextContentAnchorType_AS_CHARACTER;
    Reference<css::text::XTextContent> content(p, UNO_QUERY);
    Reference<css::text::XTextRange> anchor = content.is() ? content->getAnchor() : nullptr;
    s.inBody = inBody(anchor);
    // Only a Writer picture frame has a LeftBorder property. This decides below whether border and
    // shadow are read from the frame's properties or from the line properties of a drawing shape.
    s.frame = Has(p, "LeftBorder");
    Reference<css::drawing::XShape> shape(p, UNO_QUERY);
    const css::awt::Size size = shape->getSize();
    // The office measures in hundredths of a millimetre, 2540 to the inch, and a point is 1/72
    // inch: 3528 * 72 / 2540 is about 100 pt.
    s.widthPt = size.Width * 72.0 / 2540.0;
    s.heightPt = size.Height * 72.0 / 2540.0;
    s.colorMode = int(Get<css::drawing::ColorMode>(p, "GraphicColorMode"));
    if (s.frame) {
      s.borderMm100 = Get<css::table::BorderLine2>(p, "LeftBorder").LineWidth;
      s.shadow = Get<css::table::ShadowFormat>(p, "ShadowFormat").Location != css::table::ShadowLocation_NONE;
    } else {
      // A line width can be set while the line itself is off, so the style is asked first and the
      // width stays 0 without a line.
      if (Get<css::drawing::LineStyle>(p, "LineStyle") != css::drawing::LineStyle_NONE)
        s.borderMm100 = Get<sal_Int32>(p, "LineWidth");
      s.shadow = Get<bool>(p, "Shadow");
    }
    if (anchor.is()) {
      // The cursor must come from the anchor's own text: the body text cannot make one for a range
      // in a header or a cell.
      Reference<css::beans::XPropertySet> c(anchor->getText()->createTextCursorByRange(anchor), UNO_QUERY);
      s.paraAdjust = Get<sal_Int16>(c, "ParaAdjust");
    }
    Pixels(ctx, Get<Reference<css::graphic::XGraphic>>(p, "Graphic"), scratch, s);
    view.pictures.push_back(s);
  }
  Reference<css::text::XTextTablesSupplier> ts(comp, UNO_QUERY);
  // The collection also contains nested tables and those in headers; topLevel tells them apart.
  Reference<css::container::XIndexAccess> tables(ts->getTextTables(), UNO_QUERY);
  for (sal_Int32 i = 0; i < tables->getCount(); ++i) {
    Reference<css::text::XTextContent> t(tables->getByIndex(i), UNO_QUERY);
    Table tb;
    tb.topLevel = inBody(t->getAnchor());
    Reference<css::text::XTextTable> tt(t, UNO_QUERY);
    // The text of the first cell identifies a table in failure messages; simplified() folds its
    // line breaks into blanks so that it fits on one line.
    tb.text = FromOU(Reference<css::text::XText>(tt->getCellByName("A1"), UNO_QUERY)->getString()).simplified();
    tb.rows = tt->getRows()->getCount();
    tb.horiOrient = Get<sal_Int16>(Reference<css::beans::XPropertySet>(t, UNO_QUERY), "HoriOrient");
    view.tables.push_back(tb);
  }
  doc->Close(false);
  return view;
}

// Used only as the message of a failed check, so that it shows everything the office read and not
// just the value that differed.
std::string Describe(const DocView& v) {
  std::string out;
  for (const Seen& s : v.pictures)
    out +=
        QStringLiteral("pic char=%1 body=%2 frame=%3 %4x%5 mode=%6 border=%7 shadow=%8 adjust=%9 mean=%10 [%11,%12]\n")
            .arg(s.asCharacter)
            .arg(s.inBody)
            .arg(s.frame)
            .arg(s.widthPt)
            .arg(s.heightPt)
            .arg(s.colorMode)
            .arg(s.borderMm100)
            .arg(s.shadow)
            .arg(s.paraAdjust)
            .arg(s.mean)
            .arg(s.darkest)
            .arg(s.lightest)
            .toStdString();
  // Each arg() fills the lowest marker number still open, not the next one in the text. The calls
  // therefore follow the numbers, and the cell text, given third, comes first in the line.
  for (const Table& t : v.tables)
    out += QStringLiteral("table %3 rows=%4 top=%1 orient=%2\n")
               .arg(t.topLevel)
               .arg(t.horiOrient)
               .arg(t.text)
               .arg(t.rows)
               .toStdString();
  return out;
}

class ShapeOfficeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = Env();
    Env().IsWPS = false;
    Env().IsRecordError = true;
    Env().LogFile = tmp_.File("Pelmaron.log");
    // The run gets its Word through this factory. It wraps the shared office, so each run works in
    // the same office that Make and Inspect use.
    Env().CreateWord = [] { return std::make_unique<BorrowedOffice>(SharedOffice()); };
  }
  void TearDown() override { Env() = saved_; }

  // The fixture in the format of ext, made through the office.
  QString Make(const char* fixture, const QString& name) {
    const QString to = tmp_.File(name);
    // Loops reuse a name, such as one "w.docx" for three modes. Removing the old file gives every
    // case an untouched document, and QFile::rename below would fail if the target existed.
    QFile::remove(to);
    const QString docx = tmp_.File(QStringLiteral("src-") + QString::fromUtf8(fixture));
    QFile::remove(docx);
    EXPECT_TRUE(QFile::copy(Fixture(fixture), docx));
    // A copy takes over the permissions of its source, so a read-only fixture would otherwise give
    // a document that the run cannot save.
    QFile::setPermissions(docx, QFile::ReadOwner | QFile::WriteOwner);
    // A .docx needs no conversion. The copy is only renamed and stays byte for byte the fixture;
    // the other formats are saved by the office.
    if (name.endsWith(QLatin1String(".docx"))) {
      EXPECT_TRUE(QFile::rename(docx, to));
      return to;
    }
    automation::OpenArgs args;
    args.fileName = docx;
    auto doc = SharedOffice().Documents().Open(args);
    doc->SaveAs(to, testing_office::SaveFormatFor(to));
    doc->Close(false);
    return to;
  }

  // The completion message is checked here for all tests, including those that expect failures: a
  // failed document must not keep the run from finishing.
  automation::RunResult Run(const ShapeOptions& o, const QStringList& entries) {
    testsupport::ViewDouble view;
    view.defaultAnswer = automation::MsgResult::Cancel;  // never open the log
    auto result = content::RunShapes(o, entries, view);
    EXPECT_TRUE(view.MessageTexts().contains(QStringLiteral("处理完成！")));
    return result;
  }

  // The log is not emptied between runs, so the lines add up within a test. The tests that count
  // lines therefore do one run only.
  QStringList LogLines() const {
    QFile f(Env().LogFile);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromLocal8Bit(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  }

  DocView Look(const QString& path) { return Inspect(path, tmp_.File(QStringLiteral("scratch.png"))); }

  automation::Environment saved_;
  TempDir tmp_;
};

// Ticks the boxes with the given numbers and sets every list to a fixed entry: colour 0 is the
// standard mode, alignment 1 is centred. An entry has no effect while its box is not ticked, so a
// test overrides only what it uses.
ShapeOptions Boxes(std::initializer_list<int> ticked) {
  ShapeOptions o;
  for (int i : ticked) o.boxes[size_t(i)] = true;
  o.colorIndex = 0;
  o.bordersIndex = 0;
  o.alignIndex = 1;
  o.alignTableIndex = 1;
  return o;
}

// The pictures of pictures.docx by their place in a view: the three inline
// pictures of the body, the floating one, the header's.
struct Pictures {
  std::vector<Seen> inlines, floating, header;
};
// Anything outside the body goes to header, whatever its anchor type. The order within each group
// is kept, which lets the tests compare inlines[0] to inlines[2] with a list of sizes.
Pictures Split(const DocView& v) {
  Pictures p;
  for (const Seen& s : v.pictures) {
    if (!s.inBody)
      p.header.push_back(s);
    else
      (s.asCharacter ? p.inlines : p.floating).push_back(s);
  }
  return p;
}

// How close a saved size comes to the size set: .docx keeps it, .doc and
// .rtf round to their own units.
double Tolerance(const QString& ext) { return ext == QLatin1String(".docx") ? 0.1 : 0.5; }

TEST_F(ShapeOfficeTest, WidthAndColourModeInEachFormat) {
  struct Mode {
    int item;       // CmbPictureFormat
    int colorMode;  // what .docx and .doc keep
  };
  const std::vector<Mode> modes = {{1, int(css::drawing::ColorMode_GREYS)},
                                   {2, int(css::drawing::ColorMode_MONO)},
                                   {3, int(css::drawing::ColorMode_WATERMARK)}};
  for (const QString ext : {".docx", ".doc", ".rtf"}) {
    for (const Mode& m : modes) {
      SCOPED_TRACE((ext + QStringLiteral(" item %1").arg(m.item)).toStdString());
      const QString path = Make("pictures.docx", QStringLiteral("w") + ext);
      ShapeOptions o = Boxes({content::kBoxColor, content::kBoxWidth});
      o.colorIndex = m.item;
      o.widthText = "100";
      const auto result = Run(o, {path});
      EXPECT_FALSE(result.loggedFailure) << LogLines().join('\n').toStdString();
      const DocView view = Look(path);
      const Pictures p = Split(view);
      ASSERT_EQ(p.inlines.size(), 3u) << Describe(view);
      ASSERT_EQ(p.floating.size(), 1u) << Describe(view);
      const double tol = Tolerance(ext);
      // Only the width is set; the height follows the proportions and is cut to whole points. The
      // second picture is 300 by 200, so 100 * 200 / 300 = 66.67 becomes 66, and 67 would be
      // outside the tolerance.
      const std::vector<std::pair<double, double>> sizes = {{100, 150}, {100, 66}, {100, 100}};
      for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(p.inlines[i].widthPt, sizes[i].first, tol) << i;
        EXPECT_NEAR(p.inlines[i].heightPt, sizes[i].second, tol) << i;
      }
      EXPECT_NEAR(p.floating[0].widthPt, 100, tol);
      EXPECT_NEAR(p.floating[0].heightPt, 66, tol);
      for (const Seen& h : p.header) {
        EXPECT_NEAR(h.widthPt, 50, 0.5) << "header pictures are untouched";
        EXPECT_EQ(h.colorMode, 0);
        EXPECT_NEAR(h.mean, 130, 0.5);
      }
      // The colour is checked on two inline pictures and the floating one; the third inline
      // picture is checked for its size only.
      for (const Seen* s : {&p.inlines[0], &p.inlines[1], &p.floating[0]}) {
        if (ext != QLatin1String(".rtf")) {
          EXPECT_EQ(s->colorMode, m.colorMode);
          continue;
        }
        // .rtf keeps no colour mode: it is in the pixels.
        EXPECT_EQ(s->colorMode, 0);
        if (m.item == 2) {
          EXPECT_EQ(s->darkest, 0);
          EXPECT_EQ(s->lightest, 255);
          // A mean in the middle of 0 and 255 says that about half the pixels are black, so a
          // picture turned wholly black or white would be caught.
          EXPECT_NEAR(s->mean, 127.5, 1) << "every pixel black or white";
        } else if (m.item == 3) {
          EXPECT_GT(s->darkest, 150) << "washed out";
          EXPECT_LT(s->lightest - s->darkest, 60);
        } else {
          // Grey conversion keeps the brightness: the mean is the same 130 as that of the
          // untouched header pictures.
          EXPECT_NEAR(s->mean, 130, 1);
        }
      }
    }
  }
}

TEST_F(ShapeOfficeTest, BrightnessAndContrastAreBakedAsTheOfficeShowsThem) {
  // What the office itself makes of a:lum bright 60% contrast -40%.
  const Pictures office = Split(Look(Make("lum.docx", "lum.docx")));
  ASSERT_EQ(office.inlines.size(), 1u);
  const double expected = office.inlines[0].mean;
  // The untouched pictures have a mean of 130. A reference that is not clearly brighter would mean
  // the attributes had no effect, and the comparisons below would prove nothing.
  ASSERT_GT(expected, 200);
  for (const QString ext : {".docx", ".doc", ".rtf"}) {
    SCOPED_TRACE(ext.toStdString());
    const QString path = Make("pictures.docx", QStringLiteral("b") + ext);
    ShapeOptions o = Boxes({content::kBoxBrightness, content::kBoxContrast});
    // The boxes take 0 to 100 with 50 as neutral: (80 - 50) * 2 = +60 and (30 - 50) * 2 = -40.
    o.brightnessText = "80";  // +60%
    o.contrastText = "30";    // -40%
    Run(o, {path});
    const Pictures p = Split(Look(path));
    ASSERT_EQ(p.inlines.size(), 3u);
    for (const Seen* s : {&p.inlines[0], &p.floating[0]}) {
      EXPECT_NEAR(s->mean, expected, 1.0);
      // The mean alone could agree with a wrong contrast; both ends of the range have to match as
      // well.
      EXPECT_NEAR(s->darkest, office.inlines[0].darkest, 1.0);
      EXPECT_NEAR(s->lightest, office.inlines[0].lightest, 1.0);
    }
    for (const Seen& h : p.header) EXPECT_NEAR(h.mean, 130, 0.5);
  }
}

TEST_F(ShapeOfficeTest, BordersShadowAndAlignmentOnInlinePicturesAtTheSizeSet) {
  // .rtf is left out because its borders are lost on saving, which has a test of its own.
  for (const QString ext : {".docx", ".doc"}) {
    for (int item : {0, 2}) {  // 实线方框, 阴影方框
      SCOPED_TRACE((ext + QStringLiteral(" item %1").arg(item)).toStdString());
      const QString path = Make("pictures.docx", QStringLiteral("s") + ext);
      ShapeOptions o = Boxes({content::kBoxBorders, content::kBoxAlign});
      o.bordersIndex = item;
      o.alignIndex = 1;
      // Twice: the second run meets what the first one saved (a .docx picture
      // with a shadow comes back as a drawing shape).
      for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        const auto result = Run(o, {path});
        EXPECT_FALSE(result.loggedFailure) << LogLines().join('\n').toStdString();
        const DocView view = Look(path);
        const Pictures p = Split(view);
        ASSERT_EQ(p.inlines.size(), 3u) << Describe(view);
        // The sizes the pictures came with. Neither the border nor a second pass over the saved
        // file may change them.
        const std::vector<std::pair<double, double>> sizes = {{200, 300}, {300, 200}, {100, 100}};
        for (size_t i = 0; i < 3; ++i) {
          // 35 hundredths of a millimetre is about 1 pt. The second pass must find the same width,
          // not a doubled one.
          EXPECT_EQ(p.inlines[i].borderMm100, 35) << i;
          EXPECT_EQ(p.inlines[i].shadow, item == 2) << i;
          EXPECT_EQ(p.inlines[i].paraAdjust, 3) << "centred";
          if (i < 2) {  // the third came with an outline the .doc import already shrinks
            EXPECT_NEAR(p.inlines[i].widthPt, sizes[i].first, Tolerance(ext)) << Describe(view);
            EXPECT_NEAR(p.inlines[i].heightPt, sizes[i].second, Tolerance(ext)) << Describe(view);
          }
        }
        // Borders, shadow and alignment are for inline pictures only: the floating one and its
        // paragraph keep their state, where 0 is left-aligned.
        ASSERT_EQ(p.floating.size(), 1u);
        EXPECT_EQ(p.floating[0].borderMm100, 0);
        EXPECT_FALSE(p.floating[0].shadow);
        EXPECT_EQ(p.floating[0].paraAdjust, 0);
        for (const Seen& h : p.header) {
          EXPECT_EQ(h.borderMm100, 0);
          EXPECT_EQ(h.paraAdjust, 0);
        }
      }
      // 无边框 takes them off again.
      o.bordersIndex = 1;
      Run(o, {path});
      for (const Seen& s : Split(Look(path)).inlines) {
        EXPECT_EQ(s.borderMm100, 0);
        EXPECT_FALSE(s.shadow);
      }
    }
  }
}

TEST_F(ShapeOfficeTest, TablesAreCentredOnlyWithTheTableBoxAlone) {
  for (const QString ext : {".docx", ".doc", ".rtf"}) {
    for (bool alone : {true, false}) {
      SCOPED_TRACE((ext + (alone ? " alone" : " with the colour box")).toStdString());
      const QString path = Make("pictures.docx", QStringLiteral("t") + ext);
      // The view before the run supplies the expected orientation of every table that must not
      // change, whatever each format made of it in the conversion.
      const DocView before = Look(path);
      Run(alone ? Boxes({content::kBoxAlignTable}) : Boxes({content::kBoxAlignTable, content::kBoxColor}), {path});
      const DocView after = Look(path);
      // The tables are compared by index, which makes sense only while their number is unchanged.
      ASSERT_EQ(after.tables.size(), before.tables.size());
      int centred = 0;
      for (size_t i = 0; i < after.tables.size(); ++i) {
        const Table& t = after.tables[i];
        // The one table to be centred stands directly in the body and has a single row. Another
        // top-level table with more rows counts as untouched here.
        const bool outer = t.topLevel && t.rows == 1;
        if (alone && outer) {
          EXPECT_EQ(t.horiOrient, css::text::HoriOrientation::CENTER);
          ++centred;
        } else {
          EXPECT_EQ(t.horiOrient, before.tables[i].horiOrient) << "nested, header and unticked: untouched";
        }
      }
      // Without this count the test would also pass if no table matched the condition above and
      // nothing had been checked for centring.
      EXPECT_EQ(centred, alone ? 1 : 0) << Describe(after);
    }
  }
}

TEST_F(ShapeOfficeTest, ACorruptDocumentIsLoggedWhileTheOthersSucceed) {
  const QString bad = tmp_.File("bad.docx");
  testing_office::WriteBytes(bad, QByteArray("PK\x03\x04 this is no document", 28));
  const QString good = Make("pictures.docx", "good.docx");
  const QString plain = tmp_.File("plain.docx");
  ASSERT_TRUE(QFile::copy(Fixture("replace.docx"), plain));  // text boxes, no picture
  QFile::setPermissions(plain, QFile::ReadOwner | QFile::WriteOwner);
  // Taken after the copy and before the run. Comparing bytes also notices a save that changes
  // nothing visible.
  const QByteArray plainBytes = ReadBytes(plain);
  // The bad document comes first, so the other two are reached only if the run goes on after the
  // failure.
  const auto result = Run(Boxes({content::kBoxColor}), {bad, good, plain});
  EXPECT_TRUE(result.loggedFailure);
  const QStringList lines = LogLines();
  // One line for three documents: having no picture to treat is not a failure and is not logged.
  ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
  EXPECT_TRUE(lines[0].contains(QStringLiteral("\t批量设置图片和表格\t处理") + bad + QStringLiteral("处错：")));
  for (const Seen& s : Split(Look(good)).inlines) EXPECT_EQ(s.colorMode, int(css::drawing::ColorMode_STANDARD));
  EXPECT_EQ(ReadBytes(plain), plainBytes) << "nothing was set: the file stays as it was";
}

TEST_F(ShapeOfficeTest, RtfLosesBordersAndSaysSo) {
  const QString path = Make("pictures.docx", "r.rtf");
  ShapeOptions o = Boxes({content::kBoxBorders, content::kBoxWidth});
  o.widthText = "100";
  const auto result = Run(o, {path});
  // A logged failure does not mean the document was left alone. The part the format can keep is
  // saved, and the log reports the loss.
  EXPECT_TRUE(result.loggedFailure);
  ASSERT_EQ(LogLines().size(), 1);
  EXPECT_TRUE(LogLines()[0].contains(path));
  // The second inline picture is 300 by 200, so a width of 100 gives it a height of 66.
  EXPECT_NEAR(Split(Look(path)).inlines.at(1).heightPt, 66, 0.5) << "the width is saved all the same";
}

TEST_F(ShapeOfficeTest, AWebPageKeepsAlignmentAndSizeButNoColour) {
  const QString path = Make("pictures.docx", "w.htm");
  const QByteArray before = ReadBytes(path);
  ShapeOptions colour = Boxes({content::kBoxColor, content::kBoxBrightness});
  colour.brightnessText = "80";
  // Neither colour nor brightness survives in a web page. The run reports that and does not save,
  // so the file keeps its bytes.
  EXPECT_TRUE(Run(colour, {path}).loggedFailure);
  EXPECT_EQ(ReadBytes(path), before) << "nothing it keeps was asked: left as it was";
  // The same file again, now with options the format can keep: it is saved and nothing is logged.
  ShapeOptions o = Boxes({content::kBoxAlign, content::kBoxWidth});
  o.widthText = "100";
  EXPECT_FALSE(Run(o, {path}).loggedFailure);
  const Pictures p = Split(Look(path));
  ASSERT_EQ(p.inlines.size(), 3u);
  EXPECT_EQ(p.inlines[1].paraAdjust, 3);
  EXPECT_NEAR(p.inlines[1].widthPt, 100, 0.75);  // whole pixels
  EXPECT_NEAR(p.inlines[1].heightPt, 66, 0.75);
}

}  // namespace
