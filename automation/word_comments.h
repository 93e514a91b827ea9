#pragma once
// Document.Comments: every comment of the document.

namespace automation {

class WordComment {
 public:
  virtual ~WordComment() = default;
  // Comment.Delete: the comment goes, the commented text stays.
  virtual void Delete() = 0;
};

}  // namespace automation
