#pragma once
// Document.PageSetup: margins and orientation of the whole document.

#include <memory>

namespace automation {

constexpr int wdOrientPortrait = 0;
constexpr int wdOrientLandscape = 1;

// Word's CentimetersToPoints: 72 points per inch, 2.54 cm per inch.
inline float CentimetersToPoints(float cm) { return cm * 72.0f / 2.54f; }

// Margins in points, measured as Word measures them: from the paper's edge
// to the body text, headers and footers lying inside them.
class WordPageSetup {
 public:
  virtual ~WordPageSetup() = default;
  virtual float TopMargin() = 0;
  virtual float BottomMargin() = 0;
  virtual float LeftMargin() = 0;
  virtual float RightMargin() = 0;
  // Each setter throws WordError when the value would leave no usable body.
  virtual void SetTopMargin(float points) = 0;
  virtual void SetBottomMargin(float points) = 0;
  virtual void SetLeftMargin(float points) = 0;
  virtual void SetRightMargin(float points) = 0;
  virtual float PageWidth() = 0;  // points, as the orientation lays the paper
  virtual float PageHeight() = 0;
  virtual int Orientation() = 0;  // wdOrientPortrait or wdOrientLandscape
  virtual void SetOrientation(int orientation) = 0;
};

}  // namespace automation
