// PushButton, the bench's button: Return and Enter press the focused button, as Space does (the
// desktop convention), without the default-button behaviour of dialogs.
#pragma once

#include <QPushButton>

class PushButton : public QPushButton {
  Q_OBJECT

 public:
  using QPushButton::QPushButton;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};
