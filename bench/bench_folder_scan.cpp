// Adding a folder tree of 20,000 documents (beside as many other files)
// through the folder-scan path into a real document list, against a bare
// recursive directory walk of the same tree.
#include "app/list/document_list.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int documents = argc > 1 ? std::atoi(argv[1]) : 20000;

  QTemporaryDir tmp;
  if (!tmp.isValid()) return 1;
  const std::string root = QFile::encodeName(tmp.path()).toStdString();
  // 100 folders in two levels, each holding its share of matches and non-matches.
  const char* const kinds[] = {".doc", ".docx", ".rtf", ".txt", ".htm"};
  const char* const others[] = {".pdf", ".xls", ".png", ".odt", ".zip"};
  for (int i = 0; i < documents; ++i) {
    const std::string dir = root + "/g" + std::to_string(i % 10) + "/f" + std::to_string(i % 100);
    if (i < 100) fs::create_directories(dir);
    const std::string base = dir + "/文档 " + std::to_string(i);
    for (const std::string& name : {base + kinds[i % 5], base + others[i % 5]}) {
      FILE* f = std::fopen(name.c_str(), "w");
      if (!f) return 1;
      std::fclose(f);
    }
  }

  // Warm the directory cache once so both timings read the same state.
  size_t warm = 0;
  for (const auto& e : fs::recursive_directory_iterator(root)) warm += e.is_regular_file();

  QElapsedTimer timer;
  timer.start();
  size_t walked = 0;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file()) continue;
    const std::string name = e.path().filename().native();
    if (list::TypeRow(name.data(), name.size()) >= 0) ++walked;
  }
  const double bareMs = double(timer.nsecsElapsed()) / 1e6;

  list::DocumentList l;
  l.resize(800, 400);
  l.show();
  timer.restart();
  l.AddFolderFiles(tmp.path(), true, list::TypeFlags{true, true, true, true});
  const double scanMs = double(timer.nsecsElapsed()) / 1e6;

  // A second pass finds every path listed already: the duplicate test alone.
  timer.restart();
  l.AddFolderFiles(tmp.path(), true, list::TypeFlags{true, true, true, true});
  const double againMs = double(timer.nsecsElapsed()) / 1e6;

  std::printf("files on disk: %zu, matching (bare walk): %zu, listed: %d\n", warm, walked, l.count());
  std::printf("bare recursive_directory_iterator walk: %.1f ms\n", bareMs);
  std::printf("folder scan into DocumentList:          %.1f ms (%.0f entries/s), ratio %.2fx\n", scanMs,
              l.count() / (scanMs / 1000.0), scanMs / bareMs);
  std::printf("same folder again (all duplicates):     %.1f ms, ratio %.2fx\n", againMs, againMs / bareMs);
  return l.count() == int(walked) ? 0 : 2;
}
