#pragma once

#include <QString>

// Names and texts written into SQL: a double-quoted identifier and a single-quoted literal,
// the quote inside doubled.
namespace SqlQuote {
QString Name(const QString& name);
QString Literal(const QString& text);
} // namespace SqlQuote
