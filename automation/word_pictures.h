#pragma once
// Pictures and tables as a Word client sees them: Shapes and InlineShapes
// with their PictureFormat, size and (inline) borders and paragraph
// alignment; Tables with the alignment of their rows. Sizes are in points.

#include <memory>

namespace automation {

// msoPictureColorType
enum PictureColorType : int {
  msoPictureAutomatic = 1,
  msoPictureGrayscale = 2,
  msoPictureBlackAndWhite = 3,
  msoPictureWatermark = 4,
};

// wdBorderType: the four sides of an inline picture.
enum BorderIndex : int {
  wdBorderTop = -1,
  wdBorderLeft = -2,
  wdBorderBottom = -3,
  wdBorderRight = -4,
};

constexpr int wdLineStyleNone = 0;
constexpr int wdLineStyleSingle = 1;
constexpr int wdLineWidth100pt = 8;  // 1 pt
constexpr int wdColorAutomatic = -16777216;

// wdParagraphAlignment and wdRowAlignment share these numbers.
enum Alignment : int { wdAlignLeft = 0, wdAlignCenter = 1, wdAlignRight = 2 };

class WordPictureFormat {
 public:
  virtual ~WordPictureFormat() = default;
  virtual void SetColorType(int type) = 0;      // PictureColorType
  virtual void SetBrightness(float value) = 0;  // 0..1, 0.5 leaves it as it is
  virtual void SetContrast(float value) = 0;    // 0..1, 0.5 leaves it as it is
};

class WordBorder {
 public:
  virtual ~WordBorder() = default;
  virtual void SetLineStyle(int style) = 0;
  virtual void SetLineWidth(int width) = 0;  // wdLineWidth...
  virtual void SetColor(int color) = 0;
};

class WordBorders {
 public:
  virtual ~WordBorders() = default;
  virtual WordBorder& Item(int index) = 0;  // BorderIndex
  virtual void SetShadow(bool shadow) = 0;
};

// A member of Shapes or of InlineShapes.
class WordPicture {
 public:
  virtual ~WordPicture() = default;
  // Throws when the object has no picture to format (a text box, a chart).
  virtual WordPictureFormat& PictureFormat() = 0;
  virtual float Width() = 0;
  virtual float Height() = 0;
  virtual void SetWidth(float points) = 0;
  virtual void SetHeight(float points) = 0;
};

class WordInlineShape : public WordPicture {
 public:
  virtual WordBorders& Borders() = 0;
  // Select, then Selection.ParagraphFormat.Alignment: the alignment of the
  // paragraph that holds the picture.
  virtual void SetParagraphAlignment(int alignment) = 0;
};

class WordRows {
 public:
  virtual ~WordRows() = default;
  virtual void SetAlignment(int alignment) = 0;  // Alignment
};

class WordTable {
 public:
  virtual ~WordTable() = default;
  virtual WordRows& Rows() = 0;
};

class WordTables {
 public:
  virtual ~WordTables() = default;
  virtual int Count() = 0;
  virtual std::shared_ptr<WordTable> Item(int k) = 0;  // 1-based
};

}  // namespace automation
