#pragma once
// Formats the pictures of every listed document (colour mode, brightness,
// contrast, border, alignment, width) or, when no picture option is
// chosen, aligns the rows of every table; saved in place.

#include "automation/run.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <initializer_list>
#include <optional>

namespace content {

// ChkPicture(index): what each box switches on.
enum ShapeBox : int {
  kBoxColor = 0,
  kBoxBrightness = 1,
  kBoxContrast = 2,
  kBoxBorders = 3,
  kBoxAlign = 4,
  kBoxAlignTable = 5,
  kBoxWidth = 6,
};

// What the page's controls say when the button is pressed.
struct ShapeOptions {
  std::array<bool, 7> boxes{};  // ChkPicture(0..6)
  int colorIndex = 0;           // CmbPictureFormat: 自动, 灰度, 黑白, 冲蚀
  QString brightnessText;       // txtPictureBrightness
  QString contrastText;         // txtPictureContrast
  int bordersIndex = -1;        // CmbPictureBorders: 实线方框, 无边框, 阴影方框; -1 none
  int alignIndex = -1;          // CmbAlign: 左对齐, 居中, 右对齐
  int alignTableIndex = -1;     // CmbAlignTable
  QString widthText;            // txtPicWidth
  bool any(std::initializer_list<int> which) const {
    for (int i : which)
      if (boxes[size_t(i)]) return true;
    return false;
  }
};

// The name failures are logged under: the menu item's text.
inline const QString& ShapeActionName() {
  static const QString name = QStringLiteral("批量设置图片和表格");
  return name;
}

// The value of a number box as a 16-bit integer would read it: nothing for
// text that is not a number.
std::optional<int> BoxNumber(const QString& text);

// What the checks may do to the page: move the focus (through the view)
// and write a corrected value into a box.
using SetBoxText = std::function<void(const QString& objectName, const QString& text)>;

automation::RunSpec ShapeRunSpec(ShapeOptions& options, SetBoxText setText = {});

// The work on one entry. Statements on one shape go through a trap of their
// own: a setting that does not apply to a shape is no failure of the document.
void ShapeDocumentStep(const ShapeOptions& options, automation::RunContext& ctx);

// The whole handler after the page has read its controls.
automation::RunResult RunShapes(const ShapeOptions& options, const QStringList& entries, automation::RunView& view,
                                SetBoxText setText = {});

}  // namespace content
