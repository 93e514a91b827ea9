#pragma once
// What the main window knows of an operation page: its key, tab, toolbar
// button, menu item and frames (a PageInfo), and the page object that fills
// the frames and takes part in start-up, shutdown and the resize layout.
// The window builds everything from a table of PageRow, in table order, and
// never names a page's controls.

#include "automation/error_trap.h"

#include <QGroupBox>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ui {

class PageHost;

struct PageInfo {
  QString key;  // shared by the tab, the toolbar button and the page switch

  // Tab strip; an empty caption means the page has no tab.
  QString tabCaption;
  QString tabTip;

  struct Button {
    QString caption;  // shown under the picture when captions are on
    QString hint;     // tooltip and status-bar hint
    QString picture;  // resource name under :/toolbar/, without ".svg"
    QString theme;    // freedesktop icon name tried first, may be empty
    bool twoState = true;
  };
  std::optional<Button> button;

  struct Menu {
    QString name;  // object name, e.g. "mnuPrint"
    QString caption;
    int position = 0;     // place in the operations menu, from 0
    int checkOrder = -1;  // place in the list the page switch unchecks; -1: not in it
    bool checkable = true;
    QString separatorBefore;  // object name of a separator placed before it, if any
  };
  std::optional<Menu> menu;

  // The frames Frame1(index) the page owns, with their captions. A page
  // without frames is an action (the statistics window).
  struct Frame {
    int index;
    QString caption;
  };
  std::vector<Frame> frames;
};

// One step of the window's start-up or shutdown that belongs to a page.
// The window runs the steps of all pages sorted by (step, sub, table row),
// so the documented order stays exact wherever pages interleave.
struct PageStep {
  int step = 0;
  int sub = 0;
  // Start-up steps get the window's trap: a failing statement is skipped.
  // Shutdown steps are plain writes and get a trap too, for one signature.
  std::function<void(automation::ErrorTrap& trap)> run;
};

class OperationPage {
 public:
  virtual ~OperationPage() = default;

  // Fills the page's frames (in PageInfo::frames order); called once, when
  // the window is built.
  virtual void Build(PageHost& host, const std::vector<QGroupBox*>& frames) = 0;
  // Which of its frames the page switch shows (index into PageInfo::frames).
  virtual int ShownFrame() const { return 0; }
  // For a page without frames: what its button and menu item do.
  virtual void Activate(PageHost&) {}

  virtual std::vector<PageStep> StartUpSteps() { return {}; }
  virtual std::vector<PageStep> ShutdownSteps() { return {}; }

  // After the window has placed the frames: lay out the page inside them.
  // The default fills each frame with the page's widget of that frame.
  virtual void Resize(const std::vector<QGroupBox*>& frames);
};

struct PageRow {
  PageInfo info;
  std::function<std::unique_ptr<OperationPage>()> create;
};

// A page whose frame holds one widget of type W, built as W(host, frame).
// Most pages are this; they override the steps they take part in.
template <class W>
class WidgetPage : public OperationPage {
 public:
  void Build(PageHost& host, const std::vector<QGroupBox*>& frames) override { widget_ = new W(host, frames.front()); }
  W* Widget() const { return widget_; }

 protected:
  W* widget_ = nullptr;
};

// A row's page that is not built yet: its frame stays empty.
class EmptyPage : public OperationPage {
 public:
  void Build(PageHost&, const std::vector<QGroupBox*>&) override {}
};

}  // namespace ui
