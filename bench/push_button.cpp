#include "bench/push_button.h"

#include <QKeyEvent>

void PushButton::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // A held key presses once, as a held Space does.
  if (!enter || event->isAutoRepeat()) {
    QPushButton::keyPressEvent(event);
    return;
  }
  click();
}
