// The checks that the English forms add to their library operations: input that the library's
// form turns down without a word (a plain 0, a text cut short) is refused with its reason, as a
// Refusal of kind kValue naming the parameter by its English keyword.
#pragma once

#include "operations/operation.h"

namespace operations {

// AddVoprosOtvet's question and answer: a question holding "=", CR or LF, or an answer holding
// "|", CR or LF, which the base cannot store.
void RefuseNewEntry(const Operation& op, const Arguments& a);
// EditVopros's new question, refused as a question is.
void RefuseNewQuestion(const Operation& op, const Arguments& a);
// EditOtvet's new answer, refused as an answer is.
void RefuseNewAnswer(const Operation& op, const Arguments& a);

// Transliter's text and buffer: a zero byte in either, or a result longer than the buffer's
// kTransliterBufferSize - 1 characters, which the library's form would cut short.
void RefuseLongTransliteration(const Operation& op, const Arguments& a);

// AntiAntibot's replacement table: a to shorter than from, so that some character of from has no
// replacement.
void RefuseShortTable(const Operation& op, const Arguments& a);

}  // namespace operations
