/*
 * Puts Word's picture and table interfaces over plain values owned by FakePictureData. The objects
 * hold pointers or references into that data, so a setter changes the test's own values, and the
 * vectors must neither move their entries nor go away while an object is in use. Picture setters
 * also note the call, which lets a test check order as well as result.
 */
#include "tests/support/fake_pictures.h"

#include "automation/word.h"

namespace testsupport {

namespace {

using automation::WordError;

// One object answers as shape, format and borders, so all three share the same FakePicture, and
// the references it returns to itself live only as long as it does.
class Picture final : public automation::WordInlineShape,
                      public automation::WordPictureFormat,
                      public automation::WordBorders {
 public:
  explicit Picture(FakePicture* p) : p_(p) {}

  automation::WordPictureFormat& PictureFormat() override {
    if (!p_->isPicture) throw WordError(automation::kErrGeneric, QStringLiteral("This object holds no picture."));
    return *this;
  }
  float Width() override {
    Maybe("Width");
    return p_->width;
  }
  // Has no failure name: it answers even when Width is set to fail.
  float Height() override { return p_->height; }
  void SetWidth(float points) override {
    // Fails before the value or the record changes, so a failed setter leaves no trace in calls;
    // the setters below that use Maybe do the same.
    Maybe("SetWidth");
    p_->width = points;
    p_->calls << QStringLiteral("Width=%1").arg(points);
  }
  void SetHeight(float points) override {
    Maybe("SetHeight");
    p_->height = points;
    p_->calls << QStringLiteral("Height=%1").arg(points);
  }
  void SetColorType(int type) override {
    Maybe("SetColorType");
    p_->colorType = type;
    p_->calls << QStringLiteral("ColorType=%1").arg(type);
  }
  void SetBrightness(float value) override {
    Maybe("SetBrightness");
    p_->brightness = value;
    p_->calls << QStringLiteral("Brightness=%1").arg(value);
  }
  void SetContrast(float value) override {
    Maybe("SetContrast");
    p_->contrast = value;
    p_->calls << QStringLiteral("Contrast=%1").arg(value);
  }
  automation::WordBorders& Borders() override {
    Maybe("Borders");
    return *this;
  }
  automation::WordBorder& Item(int index) override {
    // Sides are the negative indexes -4 to -1; 0 or 1 is refused as a missing member.
    if (index < -4 || index > -1)
      throw WordError(automation::kErrBadArgument,
                      QStringLiteral("The requested member of the collection does not exist."));
    // Each request adds a Side. Holding them by pointer keeps a reference given out earlier valid
    // when the vector grows.
    sides_.push_back(std::make_unique<Side>(p_, index));
    return *sides_.back();
  }
  void SetShadow(bool shadow) override {
    p_->shadow = shadow;
    p_->calls << QStringLiteral("Shadow=%1").arg(int(shadow));
  }
  void SetParagraphAlignment(int alignment) override {
    Maybe("SetParagraphAlignment");
    p_->paragraphAlignment = alignment;
    p_->calls << QStringLiteral("Alignment=%1").arg(alignment);
  }

 private:
  class Side final : public automation::WordBorder {
   public:
    Side(FakePicture* p, int index) : p_(p), index_(index) {}
    void SetLineStyle(int style) override {
      // The map makes the entry on first use, so a side that was not set stays absent rather than
      // empty.
      p_->borders[index_].lineStyle = style;
      p_->calls << QStringLiteral("Border%1.LineStyle=%2").arg(index_).arg(style);
    }
    void SetLineWidth(int width) override {
      p_->borders[index_].lineWidth = width;
      p_->calls << QStringLiteral("Border%1.LineWidth=%2").arg(index_).arg(width);
    }
    void SetColor(int color) override {
      p_->borders[index_].color = color;
      p_->calls << QStringLiteral("Border%1.Color=%2").arg(index_).arg(color);
    }

   private:
    FakePicture* p_;
    int index_;
  };

  void Maybe(const char* member) const {
    // Matches the whole name, case included: "Width" does not stop SetWidth.
    if (p_->failing.contains(QLatin1String(member)))
      throw WordError(automation::kErrGeneric, QStringLiteral("%1 failed").arg(QLatin1String(member)));
  }

  FakePicture* p_;
  std::vector<std::unique_ptr<Side>> sides_;
};

class Rows final : public automation::WordRows {
 public:
  explicit Rows(FakeTable* t) : t_(t) {}
  void SetAlignment(int alignment) override { t_->rowsAlignment = alignment; }

 private:
  FakeTable* t_;
};

class Table final : public automation::WordTable {
 public:
  explicit Table(FakeTable* t) : rows_(t) {}
  automation::WordRows& Rows() override { return rows_; }

 private:
  // The class keyword is needed because the Rows() method hides the type's name in here.
  class Rows rows_;
};

class Tables final : public automation::WordTables {
 public:
  explicit Tables(FakePictureData& d) : d_(d) {}
  int Count() override { return int(d_.tables.size()); }
  std::shared_ptr<automation::WordTable> Item(int k) override {
    if (k < 1 || k > Count())
      throw WordError(automation::kErrBadArgument,
                      QStringLiteral("The requested member of the collection does not exist."));
    return std::make_shared<Table>(&d_.tables[size_t(k - 1)]);
  }

 private:
  FakePictureData& d_;
};

}  // namespace

std::vector<std::shared_ptr<automation::WordPicture>> FakeShapePictures(FakePictureData& data) {
  std::vector<std::shared_ptr<automation::WordPicture>> out;
  // By reference: a loop copy would leave the Picture pointing at a value that is gone.
  for (FakePicture& p : data.shapes) out.push_back(std::make_shared<Picture>(&p));
  return out;
}

std::vector<std::shared_ptr<automation::WordInlineShape>> FakeInlineShapes(FakePictureData& data) {
  std::vector<std::shared_ptr<automation::WordInlineShape>> out;
  for (FakePicture& p : data.inlines) out.push_back(std::make_shared<Picture>(&p));
  return out;
}

std::shared_ptr<automation::WordTables> FakeTables(FakePictureData& data) { return std::make_shared<Tables>(data); }

}  // namespace testsupport
