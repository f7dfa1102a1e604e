// TForm1, the bench's one window: the question-and-answer base on the left, one button per
// toolkit operation in the middle and on the right, the result label ind below the base memo.
// Controls keep the names users and tests know them by (e1, Edit13, Button3); each button makes
// calls of operations of the description, its inputs read from its row.
#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <utility>
#include <variant>
#include <vector>

#include "operations/operation.h"

class QCheckBox;
class QCloseEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class ErrorReporter;
class FileMemo;
class SpinEdit;

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  // Builds every control, then runs FormCreate; errors go to reporter, which must outlive the
  // window.
  explicit TForm1(ErrorReporter& reporter, QWidget* parent = nullptr);
  ~TForm1() override;

  QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7, *Label8, *Label9, *Label10,
      *Label11, *Label12, *Label13, *Label14, *Label15, *Label16, *Label17, *Label18, *Label19,
      *Label20, *Label21, *Label22, *Label23, *Label24, *Label25, *ind;
  QLineEdit *e1, *e2, *e3, *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit7, *Edit8, *Edit9,
      *Edit10, *Edit11, *Edit12, *Edit13, *Edit14, *Edit15, *Edit16, *Edit17, *Edit18, *Edit19,
      *Edit20, *Edit21, *Edit22, *Edit23, *Edit24, *Edit25, *Edit26, *Edit27, *Edit28, *Edit29,
      *Edit30, *Edit31, *Edit32;
  QPushButton *Button1, *Button2, *Button3, *Button4, *Button5, *Button6, *Button7, *Button8,
      *Button9, *Button10, *Button11, *Button12, *Button13, *Button14, *Button15, *Button16,
      *Button17, *Button18, *Button19, *Button20, *Button21, *Button22, *Button23, *Button24,
      *Button25, *Button26;
  SpinEdit *CSpinEdit1, *CSpinEdit2, *CSpinEdit3, *CSpinEdit4, *CSpinEdit5;
  FileMemo* Memo2;
  QPlainTextEdit* Memo3;
  QCheckBox* CheckBox1;

  // The kinds of control the window is built from.
  enum class Kind { Label, Edit, Button, SpinEdit, Memo, FileMemo, CheckBox };

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void FormCreate();
  void FormClose();

  // One control of the window: name, kind and where it is stored, design geometry, tab
  // position (-1 for labels, which take no focus), caption or initial text.
  struct Control {
    const char* name;
    Kind kind;
    void (*store)(TForm1&, QWidget*);
    int left, top, width, height;
    int tab;
    const char* text;
  };
  // Every control, in the order they are built.
  static const Control kControls[];

  // Two edits' texts joined, the first's followed directly by the second's.
  struct Joined {
    QLineEdit* TForm1::*first;
    QLineEdit* TForm1::*second;
  };
  // Where a call's argument comes from: an edit's text, two edits' texts joined, a spin edit's
  // value, or a fixed text or integer.
  using Input = std::variant<QLineEdit * TForm1::*, Joined, SpinEdit * TForm1::*, const char*, int>;

  // One call of an operation of the description, made when its button is pressed, with its
  // row's inputs: ind shows the caption so far, then prefix and the result. A button may make
  // several calls, one after the other, each adding to the caption.
  struct Call {
    const char* button;
    const char* prefix;
    const char* operation;
    std::vector<Input> inputs;
    // Whether Memo2 shows the base file afresh after the call: after those that may change it.
    bool reloads = false;
    // Whether ind shows the caption once the call is made; an operation without a result shows
    // it before, so that it shows whatever the call does.
    bool shows = true;
    // A field of the answer that follows the result in the caption, after fieldPrefix.
    const char* field = nullptr;
    const char* fieldPrefix = nullptr;
    // The edit that takes the text argument that the operation changes in place.
    QLineEdit* TForm1::*writeBack = nullptr;
    // Made as many times as the field of that name of the call before gave, each adding to the
    // caption (none: once).
    const char* timesFrom = nullptr;
  };
  static const std::vector<Call> kCalls;

  // Makes every call of button, in order.
  void press(const char* button);
  // Makes call, adding to caption; gives how many times next (the row after call) is made.
  std::int32_t makeCall(const Call& call, const Call* next, QString& caption);
  // Reads a call's inputs into checked arguments for op; every input is read first, so a text
  // that Windows-1251 cannot hold stops the click before anything runs.
  operations::Arguments argumentsOf(const Call& call, const operations::Operation& op) const;

  // Builds every control from kControls, then the tab order, ind's look and the window's.
  void createControls();
  // A new control of row's kind with its caption or initial text (and its calls, for a button).
  QWidget* newControl(const Control& row);
  // Builds the control of row at its place scaled to dpi, and stores it in its member.
  QWidget* createControl(const Control& row, double dpi);
  // Chains the focusable controls by their tab positions.
  void chainTabOrder(std::vector<std::pair<int, QWidget*>> focusable);
  // Bold lime on black at the large size.
  void styleInd(double dpi);
  // Caption, icon, button-face background, place and size.
  void styleWindow(double dpi);
  void fitToScreen();
  // Runs a handler; an exception that escapes it is reported and the window goes on.
  template <class Handler>
  void runGuarded(Handler handler);
  // Sets ind's caption and lets it size itself to it.
  void setInd(const QString& caption);
  // Replaces Memo2's lines by the base file's lines, read afresh.
  void reloadMemo2();

  ErrorReporter& reporter_;
  QString basePath_;  // the base file, fixed by FormCreate
};

// The one window object of the program; null while there is none.
extern TForm1* Form1;
