#include "bench/spin_edit.h"

#include <QApplication>
#include <QLineEdit>
#include <QProxyStyle>
#include <QStyleOptionSpinBox>
#include <algorithm>
#include <limits>

#include "bench/unicode_edge.h"
#include "toolkit/errors.h"
#include "toolkit/integer_text.h"

using namespace lexomat;

namespace {
constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();

// The bench's spin edits are only two digits wide; the usual arrow column would leave no room
// for the digits, so the arrows get a column of under half the box's height and a thin frame.
class NarrowArrowsStyle : public QProxyStyle {
 public:
  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                       const QWidget* widget) const override {
    const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option);
    if (control != CC_SpinBox || !spin || spin->buttonSymbols == QAbstractSpinBox::NoButtons)
      return QProxyStyle::subControlRect(control, option, part, widget);
    const QRect r = spin->rect;
    const int frame = spin->frame ? 2 : 0;
    const int arrowsWidth = std::max(7, r.height() * 2 / 5);
    const int arrowsLeft = r.right() - frame - arrowsWidth + 1;
    const int half = (r.height() - 2 * frame) / 2;
    switch (part) {
      case SC_SpinBoxUp:
        return QRect(arrowsLeft, r.top() + frame, arrowsWidth, half);
      case SC_SpinBoxDown:
        return QRect(arrowsLeft, r.top() + frame + half, arrowsWidth,
                     r.height() - 2 * frame - half);
      case SC_SpinBoxEditField:
        return QRect(r.left() + frame, r.top() + frame, arrowsLeft - r.left() - frame,
                     r.height() - 2 * frame);
      case SC_SpinBoxFrame:
        return r;
      default:
        return QProxyStyle::subControlRect(control, option, part, widget);
    }
  }
};

QStyle* narrowArrowsStyle() {
  static QStyle* const style = [] {
    QStyle* s = new NarrowArrowsStyle;
    s->setParent(qApp);  // lives as long as the application
    return s;
  }();
  return style;
}

}  // namespace

SpinEdit::SpinEdit(QWidget* parent) : QAbstractSpinBox(parent) {
  setStyle(narrowArrowsStyle());
}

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
