// Texts to and from Python objects: a str is read and made straight from its own internal form
// (one, two or four bytes a character), each character by the codec's tables, and bytes are
// Windows-1251 as they stand.
#pragma once

#include <Python.h>

#include "toolkit/text.h"

// How a text came in, and so goes out.
enum class TextForm { kStr, kBytes };

// What becomes of a character that Windows-1251 lacks, as str.encode's errors= has it: raise
// EConvertError, put "?" in its place, or leave it out.
enum class Unmappable { kStrict, kReplace, kIgnore };

// The mode that errors= names ("strict", "replace", "ignore"); ValueError for another name,
// TypeError for what is no str.
Unmappable UnmappableMode(PyObject* name);

// Whether a str has its Unicode look-alikes folded before it becomes a Text
// (lexomat.options.fold_lookalikes): «πора» is read as «пора». Off unless set.
void SetFoldLookalikes(bool on);
bool FoldLookalikes();

// Reads o into t when it is a str or bytes, setting form; false for any other object. A
// character outside Windows-1251 (with folding on: one that imitates no letter) is treated as
// errors says; strict raises EConvertError with its place in start, end and object.
bool ReadText(PyObject* o, lexomat::Text& t, TextForm& form,
              Unmappable errors = Unmappable::kStrict);

// A new str or bytes object holding t; nullptr with a Python error set when memory runs out.
PyObject* StrOf(const lexomat::Text& t);
PyObject* BytesOf(const lexomat::Text& t);
PyObject* TextObject(const lexomat::Text& t, TextForm form);
