// The window's one crossing between Qt's Unicode strings and the library's Windows-1251 Texts,
// both ways through the library's codec.
#pragma once

#include <QString>

#include "toolkit/cp1251.h"
#include "toolkit/text.h"

// The Windows-1251 Text of s; a character that Windows-1251 lacks raises EConvertError
// "Character U+263A has no Windows-1251 form", so nothing is ever stored as "?".
inline lexomat::Text toText(const QString& s) {
  return lexomat::cp1251::FromUtf8(s.toStdString());
}

// The Unicode form of t; never fails.
inline QString toQString(const lexomat::Text& t) {
  return QString::fromStdString(lexomat::cp1251::ToUtf8(t));
}
