#pragma once
// gtest would print a QString as raw bytes (and can crash doing so); this
// overload, found by argument lookup, prints it as quoted UTF-8.

#include <QString>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
