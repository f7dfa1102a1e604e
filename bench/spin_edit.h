// SpinEdit, the bench's integer spin box: free text in its line, no minimum or maximum over the
// whole signed 32-bit range, step 1. Its value is StrToInt of the text; a text that StrToInt
// refuses reads as 0, and the box then shows "0".
#pragma once

#include <QAbstractSpinBox>
#include <cstdint>
#include <optional>

class SpinEdit : public QAbstractSpinBox {
  Q_OBJECT

 public:
  explicit SpinEdit(QWidget* parent = nullptr);

  // StrToInt of the text: "$1F" reads 31; "abc", "" and "42 " read 0 and leave "0" in the box.
  std::int32_t value();
  // Shows IntToStr(v).
  void setValue(std::int32_t v);

  // Up or down by steps, stopping at the ends of the 32-bit range rather than wrapping.
  void stepBy(int steps) override;

 protected:
  StepEnabled stepEnabled() const override;

 private:
  // The integer the text spells, nothing when StrToInt refuses it.
  std::optional<std::int32_t> parsedText() const;
};
