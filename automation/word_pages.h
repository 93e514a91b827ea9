#pragma once
// The pages of a document's main text as the layout shows them: how many
// there are, deleting the text of one, and the break that can be left
// standing before the end.

namespace automation {

class WordPages {
 public:
  virtual ~WordPages() = default;
  // Pages of the main text.
  virtual int Count() = 0;
  // Deletes what page `page` (from 1) holds: from its start to the start
  // of the next page, or to the end of the main text. Table rows that begin
  // on the page go with it; a row begun on an earlier page stays whole.
  // True when something was removed.
  virtual bool Delete(int page) = 0;
  // Word's "page break before the final paragraph mark": the final paragraph
  // is empty, not the first one, and starts a page by a break of its own.
  // Removes that break; true when there was one.
  virtual bool RemoveTrailingBreak() = 0;
};

}  // namespace automation
