// Memo, the bench's plain text memo (Memo3): its frame stays whole at fractional display scales
// (1.5 at 144 dpi), where the text area, rounded to device pixels, would otherwise cover the
// frame's right and bottom lines.
#pragma once

#include <QPlainTextEdit>

class Memo : public QPlainTextEdit {
  Q_OBJECT

 public:
  using QPlainTextEdit::QPlainTextEdit;

 protected:
  void showEvent(QShowEvent* event) override;
};

// The pixels a memo's text area keeps off its frame's right and bottom lines on the screen where
// widget is: 1 at a fractional scale, 0 at a whole one.
int fractionalScaleGap(const QWidget* widget);
