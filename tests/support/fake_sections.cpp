/*
 * Leads from the section collection to a section, to a header or footer, to its range, each object
 * carrying its own copy of a Where that the step before has narrowed down. The copies point at the
 * same FakeSectionsData, so a change made through one range shows through the others, and the data
 * must outlive them. The check runs at each public call; calls on headers, footers and ranges are
 * mostly recorded too, and may be told to fail.
 */
#include "tests/support/fake_sections.h"

#include "automation/word.h"

namespace testsupport {

using automation::WordError;

namespace {

// --- headers, footers and page numbers ---

[[noreturn]] void NoMember() {
  throw WordError(automation::kErrBadArgument,
                  QStringLiteral("The requested member of the collection does not exist."));
}

// The address of one header or footer plus what is needed to reach it. count is fixed when the
// collection is made; section and kind count from 1.
struct Where {
  FakeSectionsData* data;
  int count;
  std::function<void()> check;
  int section;
  bool header;
  int kind;

  FakeSection& Section() const {
    // Tests may fill in only the first sections: with 1 entry and a count of 3, two default ones
    // are added here. Growing can move the entries, so keep no FakeSection reference across it.
    if (int(data->list.size()) < count) data->list.resize(size_t(count));
    return data->list[size_t(section - 1)];
  }
  FakeKind& Kind() const { return (header ? Section().headers : Section().footers)[kind - 1]; }
  QString Name() const {
    return QStringLiteral("S%1.%2%3").arg(section).arg(header ? QLatin1Char('H') : QLatin1Char('F')).arg(kind);
  }
  // Check, record, then fail: a call told to fail is still in calls, but one refused by the check
  // is not. Data changes follow this call, so a throw leaves them undone.
  void Call(const QString& member, const QString& argument = QString()) const {
    check();
    // Tests for null, not empty: an empty but non-null text gives "S1.H1:SetText:", a null one
    // "S1.H1:SetText".
    data->calls << Name() + QLatin1Char(':') + member + (argument.isNull() ? QString() : QLatin1Char(':') + argument);
    if (data->failing.count(QStringLiteral("S%1").arg(section)) ||
        data->failing.count(QStringLiteral("S%1.%2").arg(section).arg(header ? QLatin1Char('H') : QLatin1Char('F'))))
      throw WordError(automation::kErrGeneric, QStringLiteral("The header or footer cannot be reached."));
  }
  // First and even pages hang on the section's switches as they are now, not as they were when the
  // object was made.
  bool Exists() const {
    switch (kind) {
      case automation::wdHeaderFooterFirstPage:
        return Section().differentFirst;
      case automation::wdHeaderFooterEvenPages:
        return Section().oddEven;
      default:
        return true;
    }
  }
};

class FakeRange : public automation::WordRange {
 public:
  explicit FakeRange(Where w) : w_(std::move(w)) {}
  QString Text() override {
    w_.Call(QStringLiteral("Text"));
    // The stored text has no closing mark, so an empty header reads as a lone "\r".
    return w_.Kind().text + QLatin1Char('\r');
  }
  void SetText(const QString& text) override {
    w_.Call(QStringLiteral("SetText"), text);
    w_.Kind().text = text;
    w_.Kind().content.clear();
  }
  void Delete() override {
    w_.Call(QStringLiteral("Delete"));
    w_.Kind().text.clear();
    w_.Kind().shapes = 0;
    w_.Kind().content.clear();
  }
  int InlineShapesCount() override {
    w_.Call(QStringLiteral("InlineShapesCount"));
    return w_.Kind().shapes;
  }
  void InsertFile(const QString& path) override {
    w_.Call(QStringLiteral("InsertFile"), path);
    if (w_.data->badFiles.count(path))
      throw WordError(automation::kErrCannotOpen, QStringLiteral("The document to insert is damaged."));
    // Replaces the whole content, shape count included, but carries the alignment over.
    w_.Kind() = FakeKind{QStringLiteral("[body]"), 0, w_.Kind().alignment, QStringLiteral("file:") + path};
  }
  void AddPicture(const QString& path) override {
    w_.Call(QStringLiteral("AddPicture"), path);
    if (w_.data->badFiles.count(path))
      throw WordError(automation::kErrCannotOpen, QStringLiteral("The picture cannot be read."));
    w_.Kind() = FakeKind{QString(), 1, w_.Kind().alignment, QStringLiteral("picture:") + path};
  }
  int ParagraphAlignment() override {
    w_.Call(QStringLiteral("Alignment"));
    return w_.Kind().alignment;
  }
  void SetParagraphAlignment(int alignment) override {
    w_.Call(QStringLiteral("Align"), QString::number(alignment));
    w_.Kind().alignment = alignment;
  }

 private:
  Where w_;
};

class FakeHeaderFooter : public automation::WordHeaderFooter {
 public:
  explicit FakeHeaderFooter(Where w) : w_(std::move(w)) {}
  bool Exists() override {
    w_.Call(QStringLiteral("Exists"));
    return w_.Exists();
  }
  std::shared_ptr<automation::WordRange> Range() override {
    w_.check();
    // Enforced here and not in Make: Headers(2) gives an object even when the first page does not
    // differ, and asking for its range is what throws.
    if (!w_.Exists()) NoMember();
    return std::make_shared<FakeRange>(w_);
  }
  void PageNumbersAdd(int alignment, bool firstPage) override {
    w_.Call(QStringLiteral("PageNumbers"), QStringLiteral("%1:%2").arg(alignment).arg(firstPage ? 1 : 0));
    // Alignment 1 on a footer, first page included, is kept as "F:1:1".
    w_.Section().numbers << QStringLiteral("%1:%2:%3")
                                .arg(w_.header ? QLatin1Char('H') : QLatin1Char('F'))
                                .arg(alignment)
                                .arg(firstPage ? 1 : 0);
  }

 private:
  Where w_;
};

class FakeSectionImpl : public automation::WordSection {
 public:
  explicit FakeSectionImpl(Where w) : w_(std::move(w)) {}
  std::shared_ptr<automation::WordHeaderFooter> Headers(int index) override { return Make(true, index); }
  std::shared_ptr<automation::WordHeaderFooter> Footers(int index) override { return Make(false, index); }
  int DifferentFirstPageHeaderFooter() override {
    w_.check();
    return w_.Section().differentFirst ? -1 : 0;
  }
  int OddAndEvenPagesHeaderFooter() override {
    w_.check();
    return w_.Section().oddEven ? -1 : 0;
  }

 private:
  std::shared_ptr<automation::WordHeaderFooter> Make(bool header, int index) {
    w_.check();
    if (index < 1 || index > 3) NoMember();
    Where w = w_;
    w.header = header;
    w.kind = index;
    return std::make_shared<FakeHeaderFooter>(w);
  }
  Where w_;
};

class FakeSectionsImpl : public automation::WordSections {
 public:
  // Section 1 and its primary header are placeholders; Item and Make set the real ones.
  FakeSectionsImpl(FakeSectionsData& data, int count, std::function<void()> check)
      : w_{&data, count, std::move(check), 1, true, 1} {}
  int Count() override {
    w_.check();
    return w_.count;
  }
  std::shared_ptr<automation::WordSection> Item(int index) override {
    w_.check();
    if (index < 1 || index > w_.count) NoMember();
    if (w_.data->failing.count(QStringLiteral("S%1").arg(index)))
      throw WordError(automation::kErrGeneric, QStringLiteral("The section cannot be reached."));
    Where w = w_;
    w.section = index;
    return std::make_shared<FakeSectionImpl>(w);
  }
  int DifferentFirstPageHeaderFooter() override {
    return Over([](const FakeSection& s) { return s.differentFirst; });
  }
  int OddAndEvenPagesHeaderFooter() override {
    return Over([](const FakeSection& s) { return s.oddEven; });
  }

 private:
  // A three-way answer: with 3 sections, none on gives 0, all on gives -1, and one or two give
  // wdUndefined. Entries beyond count are ignored, and a count of 0 gives 0.
  template <class F>
  int Over(F has) {
    w_.check();
    if (int(w_.data->list.size()) < w_.count) w_.data->list.resize(size_t(w_.count));
    int on = 0;
    for (int i = 0; i < w_.count; ++i) on += has(w_.data->list[size_t(i)]) ? 1 : 0;
    return on == 0 ? 0 : on == w_.count ? -1 : automation::wdUndefined;
  }
  Where w_;
};

}  // namespace

std::shared_ptr<automation::WordSections> MakeFakeSections(FakeSectionsData& data, int count,
                                                           std::function<void()> check) {
  return std::make_shared<FakeSectionsImpl>(data, count, std::move(check));
}

}  // namespace testsupport
