#pragma once
// Pictures and tables of a fake document: plain values the fake's Shapes,
// InlineShapes and Tables read and write, with a failure per member.

#include "automation/word_pictures.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace testsupport {

struct FakePicture {
  bool isPicture = true;  // false: a text box or chart, PictureFormat throws
  float width = 100;
  float height = 100;
  std::optional<int> colorType;
  std::optional<float> brightness;
  std::optional<float> contrast;
  // Sides by BorderIndex: line style, width, colour as last set.
  struct Side {
    std::optional<int> lineStyle;
    std::optional<int> lineWidth;
    std::optional<int> color;
  };
  std::map<int, Side> borders;
  std::optional<bool> shadow;
  std::optional<int> paragraphAlignment;
  // Members that throw kErrGeneric when called: "Width", "SetWidth",
  // "SetHeight", "SetColorType", "SetBrightness", "SetContrast", "Borders",
  // "SetParagraphAlignment".
  QStringList failing;
  // Every setter called, in order: "Width=100", "Height=66", "ColorType=2",
  // "Brightness=0.5", "Border-2.LineStyle=1", "Shadow=1", "Alignment=1"...
  QStringList calls;
};

struct FakeTable {
  std::optional<int> rowsAlignment;
};

// The document's pictures and tables; FakeDocData holds one.
struct FakePictureData {
  std::vector<FakePicture> shapes;   // floating, the order of Shapes
  std::vector<FakePicture> inlines;  // the order of InlineShapes
  std::vector<FakeTable> tables;
};

std::vector<std::shared_ptr<automation::WordPicture>> FakeShapePictures(FakePictureData& data);
std::vector<std::shared_ptr<automation::WordInlineShape>> FakeInlineShapes(FakePictureData& data);
std::shared_ptr<automation::WordTables> FakeTables(FakePictureData& data);

}  // namespace testsupport
