#include "bench/spin_edit.h"

#include <QLineEdit>
#include <algorithm>
#include <limits>

#include "bench/unicode_edge.h"
#include "toolkit/errors.h"
#include "toolkit/integer_text.h"

namespace {
constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
}  // namespace

SpinEdit::SpinEdit(QWidget* parent) : QAbstractSpinBox(parent) {}

std::optional<std::int32_t> SpinEdit::parsedText() const {
  try {
    return StrToInt(toText(lineEdit()->text()));
  } catch (const EConvertError&) {  // no integer, or a character Windows-1251 lacks
    return std::nullopt;
  }
}

std::int32_t SpinEdit::value() {
  const std::optional<std::int32_t> parsed = parsedText();
  if (!parsed) setValue(0);
  return parsed.value_or(0);
}

void SpinEdit::setValue(std::int32_t v) {
  lineEdit()->setText(toQString(IntToStr(v)));
}

void SpinEdit::stepBy(int steps) {
  const std::int64_t next = std::clamp<std::int64_t>(std::int64_t{value()} + steps, kMin, kMax);
  setValue(static_cast<std::int32_t>(next));
}

QAbstractSpinBox::StepEnabled SpinEdit::stepEnabled() const {
  if (isReadOnly()) return StepNone;
  const std::optional<std::int32_t> parsed = parsedText();
  if (!parsed) return StepUpEnabled | StepDownEnabled;  // a step starts from 0
  StepEnabled enabled = StepNone;
  if (*parsed < kMax) enabled |= StepUpEnabled;
  if (*parsed > kMin) enabled |= StepDownEnabled;
  return enabled;
}
