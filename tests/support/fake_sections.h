#pragma once
// Sections, headers and footers of a fake document: plain text per kind,
// a count of shapes, and a record of every call in the order it came.
//
//   FakeDocData d;
//   d.sections = 2;
//   d.sectionList.resize(2);
//   d.sectionList[1].headers[0].text = "kept";      // section 2, primary header
//   d.sectionList[0].differentFirst = true;
//   d.hfFailing.insert("S2.H");                    // every call on section 2's headers fails
//   ... run ...
//   word.Document(path).hfCalls == {"S1.H1:Text", ...}

#include "automation/word_sections.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace testsupport {

// --- headers, footers and page numbers ---

struct FakeKind {
  QString text;  // without the closing paragraph mark
  int shapes = 0;
  int alignment = 0;
  QString content;  // "picture:<path>" or "file:<path>" once inserted
};

struct FakeSection {
  FakeKind headers[3];  // primary, first page, even pages
  FakeKind footers[3];
  bool differentFirst = false;
  bool oddEven = false;
  // "H:<alignment>:<firstPage>" or "F:..." for each PageNumbers.Add
  QStringList numbers;
};

struct FakeSectionsData {
  std::vector<FakeSection> list;  // grows to the section count when used
  // "S<i>.<H|F><k>:<member>[:<argument>]", e.g. "S1.H1:SetText:abc".
  QStringList calls;
  // "S<i>.H" or "S<i>.F": every call on that side of that section throws;
  // "S<i>": the section itself cannot be reached.
  std::set<QString> failing;
  // Pictures and documents that cannot be read.
  std::set<QString> badFiles;
  int viewType = automation::wdPrintView;
};

// Sections over data; check runs first in every call (alive, not closed).
std::shared_ptr<automation::WordSections> MakeFakeSections(FakeSectionsData& data, int count,
                                                           std::function<void()> check);

}  // namespace testsupport
