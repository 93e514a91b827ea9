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
#include <com/sun/star/text/TextContentAnchorType.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/text/XTextRangeCompare.hpp>
#include <com/sun/star/text/XTextTable.hpp>
#include <com/sun/star/text/XTextTablesSupplier.hpp>

#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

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

// The shared office seen as the run's own instance: Quit leaves it running.
class BorrowedOffice : public WordApplication {
 public:
  explicit BorrowedOffice(WordApplication& office) : o_(office) {}
  QString Version() override { return o_.Version(); }
  QString Path() override { return o_.Path(); }
  QString StartupPath() override { return o_.StartupPath(); }
  automation::WordOptions& Options() override { return o_.Options(); }
  void SetDisplayAlerts(int v) override { o_.SetDisplayAlerts(v); }
  void SetScreenUpdating(bool v) override { o_.SetScreenUpdating(v); }
  void SetAutomationSecurity(int v) override { o_.SetAutomationSecurity(v); }
  void SetVisible(bool v) override { o_.SetVisible(v); }
  automation::WordDocuments& Documents() override { return o_.Documents(); }
  void Quit() override {}
  bool IsAlive() override { return o_.IsAlive(); }
  void SetWatchdogSeconds(int s) override { o_.SetWatchdogSeconds(s); }

 private:
  WordApplication& o_;
};

QString Fixture(const char* name) {
  return QStringLiteral(PELMARON_SOURCE_DIR "/tests/fixtures/content/") + QString::fromUtf8(name);
}

bool Has(const Reference<css::beans::XPropertySet>& p, const char* name) {
  return p.is() && p->getPropertySetInfo()->hasPropertyByName(Ascii(name));
}
template <class T>
T Get(const Reference<css::beans::XPropertySet>& p, const char* name, T fallback = T{}) {
  if (!Has(p, name)) return fallback;
  T v = fallback;
  p->getPropertyValue(Ascii(name)) >>= v;
  return v;
}

// One picture of a saved document as the office reads it.
struct Seen {
  bool asCharacter = false;
  bool inBody = false;
  bool frame = false;  // a Writer picture frame (else a drawing shape)
  double widthPt = 0, heightPt = 0;
  int colorMode = 0;  // css::drawing::ColorMode
  int borderMm100 = 0;  // left border or outline width; 0 for none
  bool shadow = false;
  int paraAdjust = -1;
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

void Pixels(const Reference<css::uno::XComponentContext>& ctx, const Reference<css::graphic::XGraphic>& g,
            const QString& scratch, Seen& s) {
  if (!g.is()) return;
  Reference<css::graphic::XGraphicProvider> provider(
      ctx->getServiceManager()->createInstanceWithContext("com.sun.star.graphic.GraphicProvider", ctx), UNO_QUERY);
  const auto url = automation::lo::FileUrl(scratch);
  const auto props = automation::lo::Props(
      {automation::lo::Prop("URL", css::uno::Any(*url)), automation::lo::Prop("MimeType", css::uno::Any(Ascii("image/png")))});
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

DocView Inspect(const QString& path, const QString& scratch) {
  automation::OpenArgs args;
  args.fileName = path;
  args.readOnly = true;
  auto doc = SharedOffice().Documents().Open(args);
  auto* lo = dynamic_cast<automation::lo::LoDocument*>(doc.get());
  DocView view;
  if (!lo) return view;
  auto comp = lo->Component();
  auto ctx = lo->Context();
  Reference<css::text::XText> body = automation::lo::BodyText(comp);
  Reference<css::text::XTextRangeCompare> cmp(body, UNO_QUERY);
  auto inBody = [&](const Reference<css::text::XTextRange>& r) {
    if (!r.is()) return false;
    try {
      cmp->compareRegionStarts(body->getStart(), r);
      return true;
    } catch (const css::lang::IllegalArgumentException&) {
      return false;
    }
  };
  Reference<css::drawing::XDrawPageSupplier> sup(comp, UNO_QUERY);
  Reference<css::drawing::XDrawPage> page = sup->getDrawPage();
  for (sal_Int32 i = 0; i < page->getCount(); ++i) {
    Reference<css::beans::XPropertySet> p(page->getByIndex(i), UNO_QUERY);
    Seen s;
    s.asCharacter = Get<css::text::TextContentAnchorType>(p, "AnchorType") == css::text::TextContentAnchorType_AS_CHARACTER;
    Reference<css::text::XTextContent> content(p, UNO_QUERY);
    Reference<css::text::XTextRange> anchor = content.is() ? content->getAnchor() : nullptr;
    s.inBody = inBody(anchor);
    s.frame = Has(p, "LeftBorder");
    Reference<css::drawing::XShape> shape(p, UNO_QUERY);
    const css::awt::Size size = shape->getSize();
    s.widthPt = size.Width * 72.0 / 2540.0;
    s.heightPt = size.Height * 72.0 / 2540.0;
    s.colorMode = int(Get<css::drawing::ColorMode>(p, "GraphicColorMode"));
    if (s.frame) {
      s.borderMm100 = Get<css::table::BorderLine2>(p, "LeftBorder").LineWidth;
      s.shadow = Get<css::table::ShadowFormat>(p, "ShadowFormat").Location != css::table::ShadowLocation_NONE;
    } else {
      if (Get<css::drawing::LineStyle>(p, "LineStyle") != css::drawing::LineStyle_NONE)
        s.borderMm100 = Get<sal_Int32>(p, "LineWidth");
      s.shadow = Get<bool>(p, "Shadow");
    }
    if (anchor.is()) {
      Reference<css::beans::XPropertySet> c(anchor->getText()->createTextCursorByRange(anchor), UNO_QUERY);
      s.paraAdjust = Get<sal_Int16>(c, "ParaAdjust");
    }
    Pixels(ctx, Get<Reference<css::graphic::XGraphic>>(p, "Graphic"), scratch, s);
    view.pictures.push_back(s);
  }
  Reference<css::text::XTextTablesSupplier> ts(comp, UNO_QUERY);
  Reference<css::container::XIndexAccess> tables(ts->getTextTables(), UNO_QUERY);
  for (sal_Int32 i = 0; i < tables->getCount(); ++i) {
    Reference<css::text::XTextContent> t(tables->getByIndex(i), UNO_QUERY);
    Table tb;
    tb.topLevel = inBody(t->getAnchor());
    Reference<css::text::XTextTable> tt(t, UNO_QUERY);
    tb.text = FromOU(Reference<css::text::XText>(tt->getCellByName("A1"), UNO_QUERY)->getString()).simplified();
    tb.rows = tt->getRows()->getCount();
    tb.horiOrient = Get<sal_Int16>(Reference<css::beans::XPropertySet>(t, UNO_QUERY), "HoriOrient");
    view.tables.push_back(tb);
  }
  doc->Close(false);
  return view;
}

std::string Describe(const DocView& v) {
  std::string out;
  for (const Seen& s : v.pictures)
    out += QStringLiteral("pic char=%1 body=%2 frame=%3 %4x%5 mode=%6 border=%7 shadow=%8 adjust=%9 mean=%10 [%11,%12]\n")
               .arg(s.asCharacter).arg(s.inBody).arg(s.frame).arg(s.widthPt).arg(s.heightPt).arg(s.colorMode)
               .arg(s.borderMm100).arg(s.shadow).arg(s.paraAdjust).arg(s.mean).arg(s.darkest).arg(s.lightest)
               .toStdString();
  for (const Table& t : v.tables)
    out += QStringLiteral("table %3 rows=%4 top=%1 orient=%2\n").arg(t.topLevel).arg(t.horiOrient).arg(t.text).arg(t.rows).toStdString();
  return out;
}

class ShapeOfficeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = Env();
    Env().IsWPS = false;
    Env().IsRecordError = true;
    Env().LogFile = tmp_.File("Pelmaron.log");
    Env().CreateWord = [] { return std::make_unique<BorrowedOffice>(SharedOffice()); };
  }
  void TearDown() override { Env() = saved_; }

  // The fixture in the format of ext, made through the office.
  QString Make(const char* fixture, const QString& name) {
    const QString to = tmp_.File(name);
    QFile::remove(to);
    const QString docx = tmp_.File(QStringLiteral("src-") + QString::fromUtf8(fixture));
    QFile::remove(docx);
    EXPECT_TRUE(QFile::copy(Fixture(fixture), docx));
    QFile::setPermissions(docx, QFile::ReadOwner | QFile::WriteOwner);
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

  automation::RunResult Run(const ShapeOptions& o, const QStringList& entries) {
    testsupport::ViewDouble view;
    view.defaultAnswer = automation::MsgResult::Cancel;  // never open the log
    auto result = content::RunShapes(o, entries, view);
    EXPECT_TRUE(view.MessageTexts().contains(QStringLiteral("处理完成！")));
    return result;
  }

  QStringList LogLines() const {
    QFile f(Env().LogFile);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromLocal8Bit(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  }

  DocView Look(const QString& path) { return Inspect(path, tmp_.File(QStringLiteral("scratch.png"))); }

  automation::Environment saved_;
  TempDir tmp_;
};

ShapeOptions Boxes(std::initializer_list<int> ticked) {
  ShapeOptions o;
  for (int i : ticked) o.boxes[size_t(i)] = true;
  o.colorIndex = 0;
  o.bordersIndex = 0;
  o.alignIndex = 1;
  o.alignTableIndex = 1;
  return o;
}

TEST_F(ShapeOfficeTest, Probe) {
  for (const char* ext : {".docx", ".doc"}) {
    for (int borders : {0, 2}) {
      if (borders == 2) {
        const QString t = Make("pictures.docx", QStringLiteral("tables") + QLatin1String(ext));
        Run(Boxes({content::kBoxAlignTable}), {t});
        std::cout << Describe(Look(t));
      }
      const QString path = Make("pictures.docx", QStringLiteral("probe") + QLatin1String(ext));
      ShapeOptions o = Boxes({content::kBoxBorders, content::kBoxWidth});
      o.widthText = "100";
      o.bordersIndex = borders;
      for (int pass = 0; pass < 2; ++pass) {
        auto r = Run(o, {path});
        auto v = Look(path);
        std::cout << ext << " borders " << borders << " pass " << pass << "\n" << Describe(v);
      }
    }
  }
}

}  // namespace
