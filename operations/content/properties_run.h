#pragma once
// The summary properties: up to nine of Word's built-in properties set in
// every listed document, saved back through a working copy (in place in
// WPS mode).

#include "automation/run.h"

#include <QString>
#include <QStringList>

#include <array>

namespace content {

constexpr int kPropertyCount = 9;

// The page's boxes and texts as they stand when the button is pressed.
struct PropertiesOptions {
  std::array<bool, kPropertyCount> ticked{};    // ChkProperty(k)
  std::array<QString, kPropertyCount> texts;    // txtProperty(k)
};

automation::RunSpec PropertiesRunSpec();

// copyFolder: the run's private folder for the working copy.
void PropertiesDocumentStep(const PropertiesOptions& options, const QString& copyFolder,
                            automation::RunContext& ctx);

automation::RunResult RunProperties(const PropertiesOptions& options, const QStringList& entries,
                                    automation::RunView& view);

// The working copy's name: "~_~" and the file name's extension, none
// without one.
QString WorkingCopyName(const QString& entry);

// The mask of the ticked boxes (bit k for box k) and back.
int PropertyMask(const std::array<bool, kPropertyCount>& ticked);
std::array<bool, kPropertyCount> TickedFromMask(int mask);

}  // namespace content
