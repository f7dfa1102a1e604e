// Texts to and from Python objects: a str is read and made straight from its own internal form
// (one, two or four bytes a character), each character by the codec's tables, and bytes are
// Windows-1251 as they stand.
#pragma once

#include <Python.h>

#include "toolkit/text.h"

// How a text came in, and so goes out.
enum class TextForm { kStr, kBytes };

// Whether a str has its Unicode look-alikes folded before it becomes a Text
// (lexomat.options.fold_lookalikes): «πора» is read as «пора». Off unless set.
void SetFoldLookalikes(bool on);
bool FoldLookalikes();

// Reads o into t when it is a str or bytes, setting form; false for any other object. A
// character outside Windows-1251 raises the codec's EConvertError (with folding on: one that
// imitates no letter).
bool ReadText(PyObject* o, Text& t, TextForm& form);

// A new str or bytes object holding t; nullptr with a Python error set when memory runs out.
PyObject* StrOf(const Text& t);
PyObject* BytesOf(const Text& t);
PyObject* TextObject(const Text& t, TextForm form);
