#include "bench/memo.h"

#include <cmath>

int fractionalScaleGap(const QWidget* widget) {
  const qreal ratio = widget->devicePixelRatioF();
  return ratio == std::floor(ratio) ? 0 : 1;
}

void Memo::showEvent(QShowEvent* event) {
  // Checked at each show: the window may have moved to a screen of another scale meanwhile.
  const int gap = fractionalScaleGap(this);
  setViewportMargins(0, 0, gap, gap);
  QPlainTextEdit::showEvent(event);
}
