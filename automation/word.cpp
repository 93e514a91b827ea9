/*
 * Converts an error's text to UTF-8 once, at construction.
 */
#include "automation/word.h"

namespace automation {

// utf8_ reads description_, declared before it; the parameter is already moved from.
WordError::WordError(long number, QString description)
    : number_(number), description_(std::move(description)), utf8_(description_.toStdString()) {}

}  // namespace automation
