// Memo, the bench's plain text memo (Memo2, Memo3): its frame stays whole at fractional display
// scales (1.5 at 144 dpi), where the text area, rounded to device pixels, would otherwise cover
// the frame's right and bottom lines.
#pragma once

#include <QPlainTextEdit>

class Memo : public QPlainTextEdit {
  Q_OBJECT

 public:
  using QPlainTextEdit::QPlainTextEdit;

 protected:
  void showEvent(QShowEvent* event) override;
};
