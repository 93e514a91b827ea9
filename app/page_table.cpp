/*
 * Builds the list of pages as plain data: each row pairs a description (key, captions, button,
 * menu item, frames) with the function that creates the page. Small helpers turn UTF-8 literals
 * into those structures, and PageTable appends the rows in display order. No page is created here;
 * the creators are stored, not called. The start page and the statistics window are filled in
 * field by field, because they lack parts that the other rows have.
 */
#include "app/page_table.h"

#include "app/about_page.h"
#include "app/startup.h"
#include "automation/environment.h"
#include "operations/content/content_pages.h"
#include "operations/output/lock_page.h"
#include "operations/headers/headers_pages.h"
#include "operations/output/output_pages.h"
#include "stats/stat_page.h"

namespace app {
namespace {

using ui::PageInfo;
using ui::PageRow;

// The captions are Chinese, so the bytes must be read as UTF-8 whatever the system's locale is.
QString U(const char* s) { return QString::fromUtf8(s); }

PageInfo Info(const char* key, const char* tab, const char* tabTip, PageInfo::Button button, PageInfo::Menu menu,
              std::vector<PageInfo::Frame> frames) {
  PageInfo info;
  info.key = U(key);
  info.tabCaption = U(tab);
  info.tabTip = U(tabTip);
  info.button = std::move(button);
  info.menu = std::move(menu);
  info.frames = std::move(frames);
  return info;
}

// The closing true is fixed for buttons made here; the statistics row needs false and therefore
// builds its button directly. Without a theme name the field is an empty string.
PageInfo::Button Button(const char* caption, const char* hint, const char* picture, const char* theme = "") {
  return {U(caption), U(hint), U(picture), U(theme), true};
}

// Sets four fields and leaves the rest, such as checkable and separatorBefore, at their defaults;
// a caller changes those on the returned copy.
PageInfo::Menu Menu(const char* name, const char* caption, int position, int checkOrder) {
  PageInfo::Menu m;
  m.name = U(name);
  m.caption = U(caption);
  m.position = position;
  m.checkOrder = checkOrder;
  return m;
}

PageInfo::Frame Frame(int index, const char* caption) { return {index, U(caption)}; }

template <class P>
std::function<std::unique_ptr<ui::OperationPage>()> Empty() {
  return [] { return std::make_unique<P>(); };
}

}  // namespace

// A row carries several independent orders. Its place in the vector is one; the menu position, the
// check order and the frame index are numbered separately and are unique within the table. Unite,
// for instance, is the first row but has menu position 1, while Print is second with position 0. A
// new row needs an unused number in each series it takes part in.
std::vector<PageRow> PageTable() {
  std::vector<PageRow> rows;
  rows.push_back({Info("Unite", "合并或插入", "文档合并", Button("合并或插入", "合并或插入文档", "unite"),
                       Menu("mnuUnite", "文档合并或插入(&U)", 1, 1), {Frame(0, "合并或插入文档")}),
                  output::MakeUnitePage});
  rows.push_back({Info("Print", "打印及页面设置", "批量打印或批量页面设置",
                       Button("打印", "批量打印及页面设置", "print", "document-print"),
                       Menu("mnuPrint", "批量打印及页面设置(&P)", 0, 0), {Frame(1, "批量打印及页面设置")}),
                  output::MakePrintPage});
  rows.push_back({Info("Convert", "类型批量转换", "文档类型批量转换", Button("类型转换", "批量类型转换", "convert"),
                       Menu("mnuConvert", "批量类型转换(&C)", 2, 2), {Frame(2, "批量类型转换")}),
                  output::MakeConvertPage});
  rows.push_back({Info("BatchRename", "批量改名", "批量改名", Button("批量改名", "文档批量改名", "rename"),
                       Menu("mnuRename", "批量改名(&N)", 3, 3), {Frame(3, "文档批量改名")}),
                  output::MakeRenamePage});
  // Here the series part clearly: menu position 4, check order 10 and frame 12.
  rows.push_back({Info("DeletePage", "删除指定页", "删除指定页", Button("删除指定页", "删除指定页", "delete_page"),
                       Menu("mnuDeletePage", "批量删除指定页面(&D)", 4, 10), {Frame(12, "删除指定页")}),
                  content::MakeDeletePage});
  rows.push_back(
      {Info("StrReplace", "内容替换", "内容替换", Button("内容替换", "批量内容替换", "replace", "edit-find-replace"),
            Menu("mnuStrReplace", "批量字符串替换(&R)", 5, 4), {Frame(5, "内容替换")}),
       content::MakeReplacePage});
  rows.push_back({Info("PageHeaderFooter", "设置页眉页脚和页码", "设置页眉页脚",
                       Button("页眉页脚页码", "批量设置页眉页脚页码", "header_footer"),
                       Menu("mnuHeaderFooter", "批量设置页眉页脚(&H)", 6, 5), {Frame(6, "设置页眉、页脚和页码")}),
                  headers::MakeHeaderFooterPage});
  rows.push_back(
      {Info("unHyperlink", "取消超链接、自动序号、批注、域", "批量取消超链接 批量取消自动序号 批量取消批注",
            Button("取消超链接", "取消超链接、自动序号、批注、域", "unhyperlink"),
            Menu("mnuUnHyperlink", "批量取消超链接或自动序号", 9, 8), {Frame(10, "取消超链接、自动序号、批注、域")}),
       content::MakeUnHyperlinkPage});
  rows.push_back({Info("CBig5", "简繁转换", "简繁字体转换", Button("简繁转换", "中文简繁字批量转换", "gbbig"),
                       Menu("mnuGBBig", "批量中文简繁转换(&F)", 7, 6), {Frame(7, "简繁字体转换")}),
                  content::MakeChinesePage});
  // This row owns two frames, 8 and 9, under the same caption, so one page does not always mean
  // one frame.
  rows.push_back(
      {Info("CLock", "设置访问口令", "批量设置访问口令", Button("访问口令设置", "访问口令批量设置", "lock"),
            Menu("mnuLockdoc", "批量设置访问口令(&L)", 8, 7), {Frame(8, "设置访问口令"), Frame(9, "设置访问口令")}),
       output::MakeLockPage});
  rows.push_back({Info("Abstract", "批量设置“属性-摘要”", "批量设置“属性-摘要”",
                       Button("设置属性-摘要", "批量设置“属性-摘要”", "abstract", "document-properties"),
                       Menu("mnuAbstract", "批量设置“属性-摘要”", 10, 9), {Frame(11, "批量设置“属性：摘要”")}),
                  content::MakePropertiesPage});
  rows.push_back({Info("BatchShape", "批量设置图片和表格", "批量设置图片",
                       Button("设置图片表格", "批量设置图片和表格", "shape", "insert-image"),
                       Menu("mnuBatchShape", "批量设置图片和表格", 11, 11), {Frame(13, "设置文档中的图片及表格")}),
                  content::MakeShapePage});

  // The start page: a tab, no button, no menu item.
  PageRow about;
  // Button and menu are not assigned and keep their default state. The frame still needs its own
  // index, 4, which the other rows leave free.
  about.info.key = U("About");
  about.info.tabCaption = U("关于Pelmaron");
  about.info.tabTip = U("关于Pelmaron");
  about.info.frames = {Frame(4, "")};
  about.create = MakeAboutPage;
  rows.push_back(std::move(about));

  // The statistics window: a one-state button and a menu item after a separator.
  PageRow stat;
  stat.info.key = U("stat");
  stat.info.button = PageInfo::Button{U("统计"), U("创建统计报告"), U("stat"), QString(), false};
  // The item cannot be checked, so it has no place in the check order and passes -1; position 12
  // follows the highest one used above, 11.
  PageInfo::Menu statMenu = Menu("mnuStat", "统计报告", 12, -1);
  statMenu.checkable = false;
  statMenu.separatorBefore = U("mnus1");
  stat.info.menu = statMenu;
  stat.create = stats::MakeStatPage;
  rows.push_back(std::move(stat));
  return rows;
}

}  // namespace app
