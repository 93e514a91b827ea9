#pragma once
// The header, footer and page-number run: every listed document gets the
// chosen text, picture or document body as header and footer, and page
// numbers, and is saved in place.

#include "automation/run.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace automation {
class WordDocument;
}

namespace headers {

// One side (header or footer) as the page's controls stand.
struct SideOptions {
  int set = 1;                 // ChkSetHeader / ChkSetFooter: 0, 1 or 2 (grayed counts as ticked)
  int replace = 2;             // ChkHeader / ChkFooter: 0 keeps a filled header
  bool textOption = true;      // OptTxtHeader / OptTxtFooter
  QString text;                // txtHeader / txtFooter, unchanged
  bool pictureOption = false;  // OptPicHeader / OptPicFooter
  QString path;                // txtPicHeader / txtPicFooter
};

struct HeaderFooterOptions {
  SideOptions header;
  SideOptions footer;
  int pageNumber = 0;       // chkPageNumber: numbers only at 1
  int position = 1;         // CmbPageNumberPosition: 0 header, 1 footer
  int alignment = 2;        // item data of CmbPageNumberAlign, 0..4
  int firstPageNumber = 0;  // ChkFirstPagePageNumber: 1 numbers page 1 too
};

inline const QString& HeaderFooterActionName() {
  static const QString name = QStringLiteral("批量文档页眉页脚设置操作");
  return name;
}

// A path names a document by its last characters, in any case.
bool IsDocumentPath(const QString& path);

// What the run needs of the page while it lasts: the controls read anew at
// every use, the two file dialogs, and the other operations held off while
// pending events run between documents.
class HeaderFooterSource {
 public:
  virtual ~HeaderFooterSource() = default;
  virtual HeaderFooterOptions Read() = 0;
  virtual void PickHeaderFile() = 0;  // BtnPicHeader_Click
  virtual void PickFooterFile() = 0;  // BtnPicFooter_Click
  virtual void RunStarted(bool started) { (void)started; }
  // false while the run lasts: the other operations and closing the window.
  virtual void OthersEnabled(bool enabled) { (void)enabled; }
};

// A source whose controls never change and whose dialogs are cancelled.
class FixedSource : public HeaderFooterSource {
 public:
  explicit FixedSource(HeaderFooterOptions options) : options_(std::move(options)) {}
  HeaderFooterOptions Read() override { return options_; }
  void PickHeaderFile() override { options_.header.path.clear(); }
  void PickFooterFile() override { options_.footer.path.clear(); }

 private:
  HeaderFooterOptions options_;
};

automation::RunSpec HeaderFooterRunSpec(HeaderFooterSource& source);

// The work on one entry, each statement through the context's trap.
void HeaderFooterDocumentStep(HeaderFooterSource& source, automation::RunContext& ctx);

// The content step of a document of one section, and of several.
void SingleSectionStep(const HeaderFooterOptions& o, automation::WordDocument& doc, automation::ErrorTrap& trap);
void MultiSectionStep(const HeaderFooterOptions& o, automation::WordDocument& doc, automation::ErrorTrap& trap);

automation::RunResult RunHeaderFooter(HeaderFooterSource& source, const QStringList& entries,
                                      automation::RunView& view);
automation::RunResult RunHeaderFooter(const HeaderFooterOptions& options, const QStringList& entries,
                                      automation::RunView& view);

}  // namespace headers
