#include "bench/tform1.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/lock/atomic_file.h"
#include "base/vbot.h"
#include "base/vdataforbase.h"
#include "bench/base_file.h"
#include "bench/control_names.h"
#include "bench/error_reporter.h"
#include "bench/file_memo.h"
#include "bench/memo.h"
#include "bench/push_button.h"
#include "bench/spin_edit.h"
#include "bench/unicode_edge.h"
#include "operations/operation.h"
#include "toolkit/errors.h"
#include "toolkit/integer_text.h"
#include "toolkit/lookalike_tables.h"
#include "toolkit/vtext.h"

using namespace lexomat;

TForm1* Form1 = nullptr;

namespace {

// The layout is designed at 120 pixels per inch.
constexpr double kDesignDpi = 120.0;

// A design length at the screen's logical DPI, rounded half up.
int scaledPixels(int designPixels, double dpi) {
  return static_cast<int>(std::floor(designPixels * dpi / kDesignDpi + 0.5));
}

QRect scaledGeometry(int left, int top, int width, int height, double dpi) {
  return QRect(scaledPixels(left, dpi), scaledPixels(top, dpi), scaledPixels(width, dpi),
               scaledPixels(height, dpi));
}

// The window's font family. No free system has it: the bench's fontconfig alias gives it the
// free sans face that the set-up installs.
const QString kWindowFontFamily = QStringLiteral("MS Sans Serif");

QFont windowFont(int designPixelSize, double dpi) {
  QFont font(kWindowFontFamily);
  font.setPixelSize(scaledPixels(designPixelSize, dpi));
  return font;
}

// Where a control of kind W is stored.
template <class W>
using Member = W* TForm1::*;

constexpr TForm1::Kind kindOf(Member<QLabel>) {
  return TForm1::Kind::Label;
}
constexpr TForm1::Kind kindOf(Member<QLineEdit>) {
  return TForm1::Kind::Edit;
}
constexpr TForm1::Kind kindOf(Member<QPushButton>) {
  return TForm1::Kind::Button;
}
constexpr TForm1::Kind kindOf(Member<SpinEdit>) {
  return TForm1::Kind::SpinEdit;
}
constexpr TForm1::Kind kindOf(Member<QPlainTextEdit>) {
  return TForm1::Kind::Memo;
}
constexpr TForm1::Kind kindOf(Member<FileMemo>) {
  return TForm1::Kind::FileMemo;
}
constexpr TForm1::Kind kindOf(Member<QCheckBox>) {
  return TForm1::Kind::CheckBox;
}

// Stores a control built for member's row in member.
template <auto member>
void store(TForm1& form, QWidget* widget) {
  using Widget = std::remove_pointer_t<std::remove_reference_t<decltype(form.*member)>>;
  form.*member = static_cast<Widget*>(widget);
}

// The sample base that Memo3 holds and the close with CheckBox1 ticked restores.
const char kSampleBase[] =
    "[10_1]\n"
    "?бубон бох=одын(правильно)|qwe|rty|\n"
    "[10_2]\n"
    "?вавававав=два(неправильно)\n"
    "[10_3]\n"
    "?asdasdsad=asdsad\n"
    "[4_0]\n"
    "?100=100|101|102|103|";

// Latin look-alikes of «пора встать».
const char kEdit7Text[] = "nopa BcTaTb";

Text textOf(const QLineEdit* edit) {
  return toText(edit->text());
}

QString integerText(std::int32_t n) {
  return toQString(IntToStr(n));
}

// A result as ind shows it: a text as it stands, a truth value as 1 or 0, an integer in decimal
// (no row of the window gives any other).
QString valueText(const operations::Value& v) {
  if (const auto* text = std::get_if<Text>(&v)) return toQString(*text);
  if (const auto* truth = std::get_if<operations::TruthValue>(&v)) return truth->value ? "1" : "0";
  if (const auto* n = std::get_if<std::int32_t>(&v)) return integerText(*n);
  return QString();
}

// A field of the answer after a call of op, or null when it has none of that name.
operations::Value fieldOf(const operations::Operation& op, const operations::Target& target,
                          const operations::Arguments& args, const char* name) {
  for (auto& [field, value] : operations::FieldsOf(op, target, args)) {
    if (field == name) return value;
  }
  return {};
}

// The place of the text argument that op changes in place.
std::size_t changedTextOf(const operations::Operation& op) {
  for (std::size_t i = 0; i < op.params.size(); ++i) {
    const operations::Param& p = op.params[i];
    if (p.direction == operations::Direction::kInOut && operations::IsTextKind(p.kind)) return i;
  }
  return 0;  // not reached: a row writes back only an operation's changed text
}

// The lines of a memo as the library's Texts.
std::vector<Text> linesOf(const QPlainTextEdit* memo) {
  std::vector<Text> lines;
  for (const QString& line : memo->toPlainText().split(QChar('\n'))) lines.push_back(toText(line));
  return lines;
}

// Bot with its base; the base is missing only when the window's start failed before making it.
vBot& botWithBase() {
  if (!Bot.base) throw Exception(Text("The base file is not open"));
  return Bot;
}

}  // namespace

// The kind and the store both follow from the member's type, so they cannot disagree.
// clang-format off
#define CONTROL(name) #name, kindOf(&TForm1::name), &store<&TForm1::name>
// clang-format on

const TForm1::Control TForm1::kControls[] = {
    // Question-and-answer base.
    {CONTROL(Label1), 16, 8, 51, 16, -1, "Вопрос:"},
    {CONTROL(e1), 16, 24, 121, 24, 8, "курица или яйцо"},
    {CONTROL(Label2), 144, 8, 43, 16, -1, "Ответ:"},
    {CONTROL(e2), 144, 24, 121, 24, 9, "динозавр"},
    {CONTROL(Label3), 272, 8, 193, 16, -1, "при ред. новый ответ/вопрос:"},
    {CONTROL(e3), 272, 25, 193, 24, 0, "программист"},
    {CONTROL(Button2), 17, 49, 208, 32, 1, "Добавить вопрос с ответом"},
    {CONTROL(Button1), 17, 81, 208, 32, 4, "Редактировать вопрос"},
    {CONTROL(Button4), 17, 113, 208, 32, 6, "Редактировать ответ"},
    {CONTROL(Button3), 17, 145, 208, 32, 5, "Получить ответ(ы) на вопрос"},
    {CONTROL(Button23), 16, 177, 209, 33, 59, "Удалить вопрос"},
    {CONTROL(Button24), 16, 209, 209, 33, 60, "Удалить ответ"},
    {CONTROL(Button25), 16, 241, 209, 33, 61, "лог"},
    {CONTROL(CheckBox1), 16, 280, 209, 17, 68, "не сохренять в бд"},
    {CONTROL(Memo2), 17, 305, 232, 192, 2, "Memo2"},
    {CONTROL(ind), 0, 504, 47, 37, -1, "ind"},
    {CONTROL(Memo3), 481, 1, 80, 56, 3, kSampleBase},
    // Middle column.
    {CONTROL(Label17), 264, 88, 127, 16, -1, "Заменитель фразы"},
    {CONTROL(Edit2), 264, 104, 209, 24, 10, "ввеликий вввод ввсегда  ввввС"},
    {CONTROL(Edit3), 472, 104, 25, 24, 11, "вв"},
    {CONTROL(Edit4), 496, 104, 33, 24, 12, "В"},
    {CONTROL(Button5), 528, 103, 26, 25, 7, ">"},
    {CONTROL(Label18), 264, 128, 143, 16, -1, "Русскими(из RU и EN)"},
    {CONTROL(Edit24), 264, 144, 121, 24, 51, "русские?"},
    {CONTROL(Button19), 384, 144, 25, 25, 52, ">"},
    {CONTROL(Label19), 264, 168, 268, 16, -1, "транслит русских  слов (похожесть букв )"},
    {CONTROL(Edit25), 264, 184, 121, 24, 53, "бубоныч"},
    {CONTROL(Button20), 384, 184, 25, 25, 54, ">"},
    {CONTROL(Label20), 264, 208, 87, 16, -1, "анти капслук"},
    {CONTROL(Edit26), 264, 224, 121, 24, 55, "КаПсЛуК"},
    {CONTROL(Button21), 384, 224, 25, 25, 56, ">"},
    {CONTROL(Label21), 264, 248, 75, 16, -1, "не тот язык"},
    {CONTROL(Edit27), 264, 264, 121, 24, 57, "yt njn zpsr ,kznm!"},
    {CONTROL(Button22), 384, 264, 25, 25, 58, ">"},
    {CONTROL(Label22), 264, 288, 74, 16, -1, "поле чудес"},
    {CONTROL(Edit28), 264, 304, 121, 24, 63, "б.б. г.н.."},
    {CONTROL(Edit29), 384, 304, 121, 24, 64, "бубо гонит"},
    {CONTROL(Button26), 504, 304, 25, 25, 62, ">"},
    // Right column.
    {CONTROL(Label9), 576, 8, 223, 16, -1, "символы для сбора(без повторов)"},
    {CONTROL(Edit9), 576, 24, 201, 24, 23, "мой личный состав"},
    {CONTROL(Button11), 776, 24, 33, 25, 24, ">"},
    {CONTROL(Label10), 576, 48, 220, 16, -1, "есть ли буквы? (учет количества)"},
    {CONTROL(Edit10), 576, 64, 161, 24, 25, "верь мне врун"},
    {CONTROL(Edit11), 736, 64, 41, 24, 26, "вв"},
    {CONTROL(Button12), 776, 64, 33, 25, 27, ">"},
    {CONTROL(Label4), 576, 88, 61, 16, -1, "до после "},
    {CONTROL(Label23), 728, 88, 89, 16, -1, "разделитель "},
    {CONTROL(Edit1), 576, 104, 153, 24, 13, "123-456"},
    {CONTROL(Edit30), 728, 104, 49, 24, 65, "-4"},
    {CONTROL(Button6), 776, 104, 33, 25, 14, ">"},
    {CONTROL(Label5), 576, 128, 82, 16, -1, "вырезать до"},
    {CONTROL(Label24), 728, 128, 89, 16, -1, "разделитель "},
    {CONTROL(Edit5), 576, 144, 153, 24, 15, "123-456"},
    {CONTROL(Edit31), 728, 144, 49, 24, 66, "3-"},
    {CONTROL(Button7), 776, 144, 33, 25, 16, ">"},
    {CONTROL(Label6), 576, 168, 166, 16, -1, "Английскими(из RU и EN)"},
    {CONTROL(Edit6), 576, 184, 89, 24, 17, "Englishe???"},
    {CONTROL(Button8), 664, 184, 25, 25, 18, ">"},
    {CONTROL(Label7), 576, 208, 369, 16, -1, "замена английских визуальных аналогов(анти-антибот)"},
    {CONTROL(Edit7), 576, 224, 113, 24, 19, kEdit7Text},
    {CONTROL(Button9), 688, 224, 25, 25, 20, ">"},
    {CONTROL(Label8), 576, 248, 73, 16, -1, "Анаграмма"},
    {CONTROL(Edit8), 576, 264, 89, 24, 21, "мировой"},
    {CONTROL(Button10), 664, 264, 25, 25, 22, ">"},
    {CONTROL(Label11), 576, 288, 117, 16, -1, "Последняя фраза"},
    {CONTROL(Edit12), 576, 304, 89, 24, 28, "пример"},
    {CONTROL(CSpinEdit1), 664, 304, 49, 26, 40, "3"},
    {CONTROL(Button13), 712, 304, 25, 25, 29, ">"},
    {CONTROL(Label12), 576, 328, 196, 16, -1, "проверка фразы в диапазоне"},
    {CONTROL(Edit13), 576, 344, 89, 24, 30, "космонавт"},
    {CONTROL(Edit18), 664, 344, 57, 24, 43, "мон"},
    {CONTROL(CSpinEdit2), 720, 344, 33, 26, 41, "2"},
    {CONTROL(CSpinEdit3), 752, 344, 33, 26, 42, "6"},
    {CONTROL(Button14), 784, 344, 25, 25, 31, ">"},
    {CONTROL(Label13), 576, 368, 405, 16, -1,
     "количество фраз в диапазоне (вернет кол-во if>0 правильно) "},
    {CONTROL(Edit14), 576, 384, 137, 24, 32, "гигиена гиены"},
    {CONTROL(Edit19), 712, 384, 57, 24, 46, "ги"},
    {CONTROL(CSpinEdit4), 768, 384, 33, 26, 44, "1"},
    {CONTROL(CSpinEdit5), 800, 384, 33, 26, 45, "4"},
    {CONTROL(Button15), 832, 384, 25, 25, 33, ">"},
    {CONTROL(Label14), 576, 408, 194, 16, -1, "вырезать от фразы до фразы"},
    {CONTROL(Edit15), 576, 424, 121, 24, 34, "ктобубонесть"},
    {CONTROL(Edit20), 696, 424, 41, 24, 47, "кто"},
    {CONTROL(Edit21), 736, 424, 41, 24, 48, "есть"},
    {CONTROL(Button16), 776, 424, 25, 25, 35, ">"},
    {CONTROL(Label15), 576, 448, 182, 16, -1, "имеются ли                     фразы"},
    {CONTROL(Label25), 792, 448, 89, 16, -1, "разделитель "},
    {CONTROL(Edit16), 576, 464, 137, 24, 36, "супер пупер слова"},
    {CONTROL(Edit22), 712, 464, 81, 24, 49, "пер-во-суп"},
    {CONTROL(Edit32), 792, 464, 49, 24, 67, "-"},
    {CONTROL(Button17), 840, 464, 25, 25, 37, ">"},
    {CONTROL(Label16), 576, 488, 61, 16, -1, "сравнить"},
    {CONTROL(Edit17), 576, 504, 89, 24, 38, "Бубо"},
    {CONTROL(Edit23), 664, 504, 97, 24, 50, "Бубо"},
    {CONTROL(Button18), 760, 504, 25, 25, 39, ">"},
};

#undef CONTROL

QWidget* TForm1::newControl(const Control& row) {
  const QString text = QString::fromUtf8(row.text);
  switch (row.kind) {
    case Kind::Label: {
      auto* label = new QLabel(text, this);
      label->setTextFormat(Qt::PlainText);  // a result is shown as it stands, never as HTML
      return label;
    }
    case Kind::Edit: {
      auto* edit = new QLineEdit(text, this);
      edit->setCursorPosition(0);  // shows its text from the first letter, not scrolled to the end
      return edit;
    }
    case Kind::Button: {
      auto* button = new PushButton(text, this);
      connect(button, &QPushButton::clicked, this,
              [this, name = row.name] { runGuarded([this, name] { press(name); }); });
      return button;
    }
    case Kind::SpinEdit: {
      auto* spin = new SpinEdit(this);
      spin->setValue(StrToInt(toText(text)));
      return spin;
    }
    case Kind::Memo: {
      auto* memo = new Memo(text, this);
      memo->setLineWrapMode(QPlainTextEdit::NoWrap);
      memo->setTabChangesFocus(true);
      return memo;
    }
    case Kind::FileMemo:
      return new FileMemo(text, this);
    case Kind::CheckBox:
      return new QCheckBox(text, this);
  }
  return nullptr;  // not reached: the switch names every kind
}

QWidget* TForm1::createControl(const Control& row, double dpi) {
  QWidget* widget = newControl(row);
  row.store(*this, widget);
  widget->setObjectName(QString::fromLatin1(row.name));
  widget->setGeometry(scaledGeometry(row.left, row.top, row.width, row.height, dpi));
  if (row.kind == Kind::Label) widget->adjustSize();
  return widget;
}

void TForm1::createControls() {
  const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInch();
  setFont(windowFont(13, dpi));
  std::vector<std::pair<int, QWidget*>> focusable;
  for (const Control& row : kControls) {
    QWidget* widget = createControl(row, dpi);
    if (row.tab >= 0) focusable.emplace_back(row.tab, widget);
  }
  chainTabOrder(std::move(focusable));
  nameControls(*this);
  styleInd(dpi);
  Memo3->hide();
  CheckBox1->setChecked(true);
  e3->setFocus();
  styleWindow(dpi);
}

void TForm1::chainTabOrder(std::vector<std::pair<int, QWidget*>> focusable) {
  std::sort(focusable.begin(), focusable.end());
  for (std::size_t i = 1; i < focusable.size(); ++i)
    setTabOrder(focusable[i - 1].second, focusable[i].second);
}

void TForm1::styleInd(double dpi) {
  // ind has its own look: bold lime on black, not the window's.
  QFont font = windowFont(32, dpi);
  font.setBold(true);
  ind->setFont(font);
  QPalette palette = ind->palette();
  palette.setColor(QPalette::Window, Qt::black);
  palette.setColor(QPalette::WindowText, QColor(0x00, 0xFF, 0x00));
  ind->setPalette(palette);
  // Explicit roles: otherwise ind would take the window's button-face role set below.
  ind->setBackgroundRole(QPalette::Window);
  ind->setForegroundRole(QPalette::WindowText);
  ind->setAutoFillBackground(true);
  ind->adjustSize();
}

void TForm1::styleWindow(double dpi) {
  setWindowTitle(QStringLiteral("Lexomat"));
  setWindowIcon(QIcon(QStringLiteral(":/lexomat/lexomat.png")));
  // The window fills its background with the button-face colour (the palette's Button role), as
  // the platform paints a form; labels and the check box fill nothing and show it through.
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);
  move(scaledPixels(160, dpi), scaledPixels(118, dpi));
  resize(scaledPixels(1031, dpi), scaledPixels(589, dpi));
  fitToScreen();
}

// No larger than the screen's available area, frame included, and moved in where it would run
// off; the designed place and size where they fit.
void TForm1::fitToScreen() {
  const QRect available = screen()->availableGeometry();
  const QSize frame = frameGeometry().size() - size();
  const QSize inner = size().boundedTo((available.size() - frame).expandedTo(QSize(1, 1)));
  if (inner != size()) resize(inner);
  const QSize outer = inner + frame;
  // move places the frame's corner.
  const QPoint corner(
      std::max(available.left(), std::min(x(), available.right() + 1 - outer.width())),
      std::max(available.top(), std::min(y(), available.bottom() + 1 - outer.height())));
  if (corner != pos()) move(corner);
}

// The window manager's frame is known once the window shows: the window is fitted again with it.
void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  fitToScreen();
}

TForm1::TForm1(ErrorReporter& reporter, QWidget* parent) : QWidget(parent), reporter_(reporter) {
  Form1 = this;
  createControls();
  runGuarded([this] { FormCreate(); });
}

TForm1::~TForm1() {
  if (Form1 == this) Form1 = nullptr;
}

void TForm1::closeEvent(QCloseEvent* event) {
  runGuarded([this] { FormClose(); });
  QWidget::closeEvent(event);
}

template <class Handler>
void TForm1::runGuarded(Handler handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    reporter_.report(messageOf(e), detailsOf(e));
  }
}

void TForm1::setInd(const QString& caption) {
  ind->setText(caption);
  ind->adjustSize();
}

// A file that cannot be read leaves Memo2 with the version it showed.
void TForm1::reloadMemo2() {
  try {
    Memo2->showFile(readLines(basePath_));
  } catch (...) {
    Memo2->takeBackFile();
    throw;
  }
}

void TForm1::FormCreate() {
  basePath_ = baseFilePath();
  // A folder that cannot be made shows as the base file's failure to open, just below.
  QDir().mkpath(QFileInfo(basePath_).path());
  Bot.base = std::make_unique<vDataForBase>(toText(basePath_));
  reloadMemo2();
}

void TForm1::FormClose() {
  if (!CheckBox1->isChecked()) return;
  WriteFileAtomically(toText(basePath_), joinWithCrLf(linesOf(Memo3)));
}

// --- The buttons: each makes calls of operations of the description, its inputs read from its
// row. ---

const std::vector<TForm1::Call> TForm1::kCalls = {
    {"Button2", "AddVoprosOtvet ", "AddVoprosOtvet", {&TForm1::e1, &TForm1::e2}, true},
    {"Button1", "EditVopros ", "EditVopros", {&TForm1::e1, &TForm1::e3}, true},
    {"Button4", "EditOtvet ", "EditOtvet", {&TForm1::e1, &TForm1::e2, &TForm1::e3}, true},
    {"Button23", "DeleteVopros ", "DeleteVopros", {&TForm1::e1}, true},
    {"Button24", "DeleteOtvet ", "DeleteOtvet", {&TForm1::e1, &TForm1::e2}, true},
    // The first answer, then each one left, one after the other.
    {"Button3", "GetOtvet ", "GetOtvet", {&TForm1::e1}},
    {.button = "Button3",
     .prefix = ", ",
     .operation = "NextOtvet",
     .inputs = {},
     .timesFrom = "count"},
    {"Button25", "Log )))", "Log", {&TForm1::e1, &TForm1::e2}},
    {"Button5",
     "ZamenitelFraz ",
     "ZamenitelFraz",
     {&TForm1::Edit2, &TForm1::Edit3, &TForm1::Edit4, 1}},
    // The parts before and after the delimiter, in one caption.
    {.button = "Button6",
     .prefix = "d_p до: ",
     .operation = "DoPosle",
     .inputs = {&TForm1::Edit1, 1, &TForm1::Edit30},
     .shows = false},
    {"Button6", " после: ", "DoPosle", {&TForm1::Edit1, 0, &TForm1::Edit30}},
    // The remainder goes back into the edit, so that the next press cuts it further.
    {.button = "Button7",
     .prefix = "CutDo вырезал ",
     .operation = "CutDo",
     .inputs = {&TForm1::Edit5, &TForm1::Edit31},
     .writeBack = &TForm1::Edit5},
    {"Button13", "fef ", "PoslednyayaFraza", {&TForm1::Edit12, &TForm1::CSpinEdit1}},
    {"Button14",
     "PosOtDo ",
     "PosOtDo",
     {&TForm1::Edit13, &TForm1::Edit18, &TForm1::CSpinEdit2, &TForm1::CSpinEdit3, 0}},
    {"Button15",
     "CountOtDo ",
     "CountOtDo",
     {&TForm1::Edit14, &TForm1::Edit19, &TForm1::CSpinEdit4, &TForm1::CSpinEdit5, 0}},
    {"Button16", "fg ", "CutOtDo", {&TForm1::Edit15, &TForm1::Edit20, &TForm1::Edit21}},
    // The list gets its closing delimiter, as FindFrazs requires.
    {"Button17",
     "FindFrazs ",
     "FindFrazs",
     {&TForm1::Edit16, Joined{&TForm1::Edit22, &TForm1::Edit32}, &TForm1::Edit32}},
    {"Button18", "Sravnit ", "Sravnit", {&TForm1::Edit17, &TForm1::Edit23, 0}},
    {"Button8", "NaEnglishe ", "NaEnglishe", {&TForm1::Edit6}},
    // The changed flag starts at 0 and follows the result.
    {.button = "Button9",
     .prefix = "tt ",
     .operation = "AntiAntibot",
     .inputs = {&TForm1::Edit7, 0, kLookalikeFrom, kLookalikeTo},
     .field = "changed",
     .fieldPrefix = " >>"},
    {"Button10", "Anagramma ", "Anagramma", {&TForm1::Edit8}},
    {"Button11", "ch ", "BezPovtorov", {&TForm1::Edit9, 1}},
    {"Button12", "fct ", "EstLiBukvy", {&TForm1::Edit10, &TForm1::Edit11}},
    {"Button19", "NaRuss ", "NaRuss", {&TForm1::Edit24}},
    {"Button20", "Transliter ", "Transliter", {&TForm1::Edit25, ""}},  // an empty buffer
    {"Button21", "Caps ", "Caps", {&TForm1::Edit26}},
    {"Button22", "NotLang ", "NotLang", {&TForm1::Edit27}},
    {"Button26", "PoleChudes ", "PoleChudes", {&TForm1::Edit28, &TForm1::Edit29, ".", 0}},
};

operations::Arguments TForm1::argumentsOf(const Call& call, const operations::Operation& op) const {
  if (call.inputs.size() != op.params.size()) operations::RefuseCount(op, call.inputs.size());
  operations::Arguments args;
  for (std::size_t i = 0; i < call.inputs.size(); ++i) {
    const operations::Param& p = op.params[i];
    const Input& input = call.inputs[i];
    if (const auto* edit = std::get_if<QLineEdit * TForm1::*>(&input)) {
      args.push_back(operations::CheckText(p, textOf(this->**edit)));
    } else if (const auto* joined = std::get_if<Joined>(&input)) {
      args.push_back(
          operations::CheckText(p, textOf(this->*joined->first) + textOf(this->*joined->second)));
    } else if (const auto* spin = std::get_if<SpinEdit * TForm1::*>(&input)) {
      args.push_back(operations::CheckInteger(p, (this->**spin)->value()));
    } else if (const auto* text = std::get_if<const char*>(&input)) {
      args.push_back(operations::CheckText(p, Text(*text)));
    } else {
      args.push_back(operations::CheckInteger(p, std::get<int>(input)));
    }
  }
  return args;
}

void TForm1::press(const char* button) {
  QString caption;
  std::int32_t timesOfNext = 1;
  for (auto call = kCalls.begin(); call != kCalls.end(); ++call) {
    if (std::strcmp(call->button, button) != 0) continue;
    const Call* next = call + 1 != kCalls.end() ? &*(call + 1) : nullptr;
    const std::int32_t times = call->timesFrom != nullptr ? timesOfNext : 1;
    for (std::int32_t n = 0; n < times; ++n) timesOfNext = makeCall(*call, next, caption);
  }
}

std::int32_t TForm1::makeCall(const Call& call, const Call* next, QString& caption) {
  const operations::Operation& op = *operations::FindOperation(call.operation);
  operations::Arguments args = argumentsOf(call, op);
  vText fresh;
  const operations::Target target{&fresh, op.needsBase ? &botWithBase() : &Bot, Bot.base.get()};
  caption += call.prefix;
  const bool hasResult = op.result != operations::ResultKind::kNone;
  if (!hasResult) setInd(caption);
  // A large base is never held twice: Memo2 lets go of the old version while the operation reads
  // the file, and shows the new one afterwards (or the old one again, when the call fails).
  if (call.reloads) Memo2->letGoOfFile();
  operations::Value result;
  try {
    result = operations::Run(op, target, args);
  } catch (...) {
    if (call.reloads) Memo2->takeBackFile();
    throw;
  }
  caption += valueText(result);
  if (call.field != nullptr)
    caption += call.fieldPrefix + valueText(fieldOf(op, target, args, call.field));
  if (call.writeBack != nullptr) {
    QLineEdit* edit = this->*call.writeBack;
    edit->setText(toQString(args.text(changedTextOf(op))));
    edit->setCursorPosition(0);
  }
  if (call.shows && hasResult) setInd(caption);
  if (call.reloads) reloadMemo2();
  // The next call is made as many times as this one's field says, counted now: NextOtvet lowers
  // the count itself.
  if (next == nullptr || next->timesFrom == nullptr) return 1;
  const operations::Value count = fieldOf(op, target, args, next->timesFrom);
  const auto* n = std::get_if<std::int32_t>(&count);
  return n != nullptr ? *n : 0;
}
