// What a call of an operation gives Python: its result, or a tuple of the result and the
// in/out arguments afterwards ((head, rest) for CutDo); texts in the form the call's came in.
#pragma once

#include <pybind11/pybind11.h>

#include "operations/operation.h"
#include "python/call_arguments.h"

// A new reference, or nullptr with a Python error set.
PyObject* Answer(const operations::Operation& op, const operations::Value& result,
                 const Call& call);

// The same for a result already made as a Python object, which it takes over.
PyObject* AnswerWith(const operations::Operation& op, PyObject* result, const Call& call);

// Adds lexomat.QuestionMatch, the named tuple of a found question, to the module.
void BindQuestionMatch(pybind11::module_& m);
