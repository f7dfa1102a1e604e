// Texts to and from Python objects: a str is read and made straight from its own internal form
// (one, two or four bytes a character), each character by the codec's tables, and bytes (or any
// object with a byte buffer) are Windows-1251 as they stand.
#pragma once

#include <Python.h>

#include <string_view>

#include "toolkit/errors.h"
#include "toolkit/text.h"

// How a text came in, and so goes out.
enum class TextForm { kStr, kBytes };

// What becomes of a character that Windows-1251 lacks, as str.encode's errors= has it: raise
// EConvertError, put "?" in its place, leave it out, or whatever the error handler registered
// under that name with codecs.register_error gives (backslashreplace, xmlcharrefreplace, ...).
struct Unmappable {
  enum class Mode { kStrict, kReplace, kIgnore, kHandler };
  Mode mode = Mode::kStrict;
  PyObject* handler = nullptr;  // kHandler's; the codecs registry keeps it alive
};

// The handling that errors= names; LookupError for a name that no handler has, TypeError for
// what is no str.
Unmappable UnmappableMode(PyObject* name);

// How a str becomes a Text.
struct TextOptions {
  Unmappable errors;
  // Whether a str that Windows-1251 cannot hold has its Unicode look-alikes folded first:
  // «πора» is read as «пора».
  bool fold = false;
};

// The process-wide default of TextOptions::fold (lexomat.options.fold_lookalikes); off unless
// set.
void SetFoldLookalikes(bool on);
bool FoldLookalikes();

// Reads o into t when it is a str, bytes or another object with a byte buffer (bytearray,
// memoryview), setting form; false for any other object. A character outside Windows-1251 (with
// folding on: one that imitates no letter) is treated as options.errors says; strict raises
// EConvertError with its place in start, end and object.
bool ReadText(PyObject* o, lexomat::Text& t, TextForm& form, const TextOptions& options);

// As ReadText, but bytes and a str of ASCII alone, which cannot change, are read where they
// are: t then borrows o's bytes (lexomat::Text::Borrowing), and the caller keeps o for as long as
// t, and whatever t is moved into, lives. Any other buffer is copied, since its owner may change
// it while the operation runs without the GIL.
bool ReadTextInPlace(PyObject* o, lexomat::Text& t, TextForm& form, const TextOptions& options);

// Reads a file name: a str, bytes or an os.PathLike object (pathlib.Path), always strict and never
// folded, so that a name never changes unseen; false for any other object.
bool ReadPath(PyObject* o, lexomat::Text& t);

// The str s with its look-alikes folded, as a new str; nullptr with a Python error set.
PyObject* FoldedStrOf(PyObject* s);

// A new str or bytes object holding t; nullptr with a Python error set when memory runs out.
PyObject* StrOf(const lexomat::Text& t);
PyObject* BytesOf(const lexomat::Text& t);
PyObject* BytesOf(std::string_view bytes);
PyObject* TextObject(const lexomat::Text& t, TextForm form);

// The class that RaiseUnmappable raises (lexomat.EConvertError), given once by the exceptions'
// binding.
void SetUnmappableErrorType(PyObject* type);

// Raises EConvertError with e's message for the characters start … end of the str object that
// Windows-1251 lacks, carrying them as UnicodeEncodeError does.
[[noreturn]] void RaiseUnmappable(const lexomat::EConvertError& e, PyObject* object,
                                  Py_ssize_t start, Py_ssize_t end);
