#include "bench/memo.h"

#include <cmath>

void Memo::showEvent(QShowEvent* event) {
  // Checked at each show: the window may have moved to a screen of another scale meanwhile.
  const qreal ratio = devicePixelRatioF();
  const int gap = ratio == std::floor(ratio) ? 0 : 1;
  setViewportMargins(0, 0, gap, gap);
  QPlainTextEdit::showEvent(event);
}
