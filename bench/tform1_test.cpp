// Drives the real window: types into its edits, clicks its buttons, reads ind, Memo2, Edit5 and
// the base file. The tests' main points XDG_DATA_HOME at a fresh temporary folder first, so no
// test touches a real base file.
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <memory>

#include "base/testing/file_bytes.h"
#include "base/vbot.h"
#include "base/whole_file.h"
#include "bench/error_reporter.h"
#include "bench/file_memo.h"
#include "bench/spin_edit.h"
#include "bench/startup.h"
#include "bench/tform1.h"
#include "toolkit/cp1251.h"

using namespace lexomat;

namespace {

// Root of the paths that baseFolder and basePath build. main exports the same value as
// XDG_DATA_HOME, so the window under test and the helpers here meet at one file. A test that
// points the variable elsewhere must put it back, or the tests after it compare a file the window
// no longer uses.
QString dataHome;  // set by main before anything reads the base file's path

// init deletes this folder with all it holds before each test, so nothing that must outlive a test
// may be kept here.
QString baseFolder() {
  return dataHome + "/lexomat";
}

// Must name the same file the window works out for itself from XDG_DATA_HOME; otherwise the tests
// would prepare and compare a file the window never opens.
QString basePath() {
  return baseFolder() + "/123.ini";
}

// Tests address these lines by index: 0, 2, 4 and 6 are section headers, 1, 3, 5 and 7 the
// entries. Entries 3 and 5 have no closing "|", and the rows for unterminated entries depend on
// that. The list must also equal what a ticked close writes back, since
// closeTickedRestoresTheSample compares the file with it byte for byte.
const QStringList kSampleLines = {
    "[10_1]", "?бубон бох=одын(правильно)|qwe|rty|",
    "[10_2]", "?вавававав=два(неправильно)",
    "[10_3]", "?asdasdsad=asdsad",
    "[4_0]",  "?100=100|101|102|103|",
};

// The Windows-1251 bytes of lines, each followed by CR LF, as the base file holds them.
QByteArray fileBytes(const QStringList& lines) {
  // An empty list gives no bytes at all, while an empty string in the list gives a bare CR LF. The
  // log test relies on the second case.
  QByteArray bytes;
  for (const QString& line : lines)
    bytes += QByteArray::fromStdString(cp1251::FromUtf8(line.toStdString()).str()) + "\r\n";
  return bytes;
}

// The file's bytes; "<missing>" when it cannot be read.
QByteArray readFile(const QString& path) {
  // The marker keeps a missing file apart from an empty one: startWithoutBaseFileCreatesItEmpty
  // expects no bytes, so it would fail on "<missing>". encodeName turns the path into the form the
  // file system takes, which matters for names in Cyrillic.
  const WholeFile file = ReadWholeFile(QFile::encodeName(path).toStdString());
  return file.error != 0 ? QByteArray("<missing>") : QByteArray::fromStdString(file.bytes);
}

void writeFile(const QString& path, const QByteArray& bytes) {
  // The folder may be gone, because init removes it before it writes the sample. mkpath also
  // succeeds when the folder already exists.
  QDir().mkpath(QFileInfo(path).path());
  WriteFileBytes(QFile::encodeName(path).toStdString(), bytes.toStdString());
}

void writeBase(const QStringList& lines) {
  writeFile(basePath(), fileBytes(lines));
}

// Gives the sample with one line replaced, as the expected base after an entry is changed in
// place. It edits a copy, so kSampleLines stays as it is for later tests; index must be from 0 to
// 7.
QStringList sampleWith(int index, const QString& line) {
  QStringList lines = kSampleLines;
  lines[index] = line;
  return lines;
}

// The expected base after an entry is deleted. The later lines move up by one, and the section
// header stays even when its only entry goes.
QStringList sampleWithout(int index) {
  QStringList lines = kSampleLines;
  lines.removeAt(index);
  return lines;
}

// The new line lands after "?100=...", so it belongs to the last section, [4_0]. That is where the
// tests expect a new question to be written.
QStringList samplePlus(const QString& line) {
  return kSampleLines + QStringList{line};
}

// A base of that many questions "q0000", "q0001", ... with answers "a|b|", in sections of 1988
// keys as the base names them.
QStringList largeBase(int questions) {
  // largeBase(12000) gives 12007 lines: i / 1988 runs from 0 to 6, so seven headers, [6_0] to
  // [6_6], stand among the questions.
  QStringList lines;
  for (int i = 0; i < questions; ++i) {
    if (i % 1988 == 0) lines.append(QString("[6_%1]").arg(i / 1988));
    // Four digits are a minimum, not a limit: 2 becomes "q0002", while 29990 stays "q29990". The
    // names therefore stay distinct above 9999 as well.
    lines.append(QString("?q%1=a|b|").arg(i, 4, 10, QChar('0')));
  }
  return lines;
}

// The base file's lines, joined as the memo shows them.
QString baseFileText() {
  // Only one line end is cut from the end, so a file that closes with an empty line still shows
  // that line. A lost file comes through as "<missing>" and so fails the comparison with the memo.
  QString text = QString::fromStdString(cp1251::ToUtf8(Text(readFile(basePath()).toStdString())));
  if (text.endsWith("\r\n")) text.chop(2);
  return text.replace("\r\n", "\n");
}

// Takes the place of a message box: what the window reports is collected in lists that a test can
// compare, and nothing waits for a user.
class RecordingReporter : public ErrorReporter {
 public:
  void report(const QString& message) override { messages.append(message); }
  void report(const QString& message, const QString& detail) override {
    // Goes through the other overload, so messages holds reports of both kinds in the order they
    // came. details grows only here; once the kinds are mixed, the same index in the two lists
    // need not mean the same report, which is why a test looks at the last of each.
    report(message);
    details.append(detail);
  }
  QStringList messages;
  QStringList details;  // what the box shows under each message
};

// A started window with a recording reporter.
struct Bench {
  // Must stay declared before form. Members are built in order and destroyed in reverse, so the
  // reporter exists before the window gets its reference and until the window is gone.
  RecordingReporter reporter;
  TForm1 form{reporter};

  // The wait lets the event loop show the window before a test sends input. Its result is dropped,
  // so a timeout does not fail anything here; tests that depend on keyboard focus wait for an
  // active window themselves.
  Bench() {
    form.show();
    (void)QTest::qWaitForWindowExposed(&form);
  }

  // Finds a control by object name and type. A name that exists under another type counts as not
  // found.
  template <class W = QWidget>
  W* control(const QString& name) {
    W* w = form.findChild<W*>(name);
    // QVERIFY would only return from this helper and let the test go on with a null pointer.
    // qFatal ends the whole run instead, so callers may use the result unchecked.
    if (!w) qFatal("no control %s", qPrintable(name));
    return w;
  }

  // Replaces what the control holds by typing: select all, delete, then one key per character
  // (with its Unicode text, so Cyrillic and ☺ arrive as a keyboard would send them).
  void type(const QString& name, const QString& text) {
    QWidget* w = control(name);
    // The keys are sent to the named widget itself, so it need not have the focus. They pass
    // through its own key handling, unlike setText, so the test sees what a user's typing would
    // cause. With an empty text only the clearing happens, which is how tests empty an edit.
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w, Qt::Key_Delete);
    // One QChar is one key, so text must stay within characters that fit a single UTF-16 unit.
    // U+263A does; a character above U+FFFF would arrive as two halves.
    for (QChar c : text) QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), {});
  }

  // Looks for a QPushButton, so CheckBox1 cannot be clicked through here; the test that unticks it
  // sends the mouse click itself.
  void click(const QString& name) { QTest::mouseClick(control<QPushButton>(name), Qt::LeftButton); }

  QString ind() const { return form.ind->text(); }
  // toPlainText separates lines with "\n" whatever ends the file has, so expected texts are joined
  // with '\n' and not with CR LF.
  QString memo2() const { return form.Memo2->toPlainText(); }
};

using Inputs = QList<QPair<QString, QString>>;

// How many pixels the design's edges may move by rounding: none at the designed 120 dpi (the
// run bench_tests_design_scale), one elsewhere.
int rounding() {
  return QGuiApplication::primaryScreen()->logicalDotsPerInch() == 120 ? 0 : 1;
}

}  // namespace

class TForm1Test : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this before each test and also before each row of a table, so a row never sees
  // what the row before it wrote. Removing the whole folder also clears the case where a test left
  // a folder in place of the base file.
  void init() {
    QDir(baseFolder()).removeRecursively();
    writeBase(kSampleLines);
  }

  // --- Start and close ---

  void startWithoutBaseFileCreatesItEmpty() {
    // Undoes the sample that init has just written, so the window starts with neither file nor
    // folder.
    QDir(baseFolder()).removeRecursively();
    Bench bench;
    QCOMPARE(readFile(basePath()), QByteArray());
    QCOMPARE(bench.memo2(), QString());
    QCOMPARE(bench.reporter.messages, QStringList());
  }

  void startShowsTheBaseFileInMemo2() {
    Bench bench;
    QCOMPARE(bench.memo2(), kSampleLines.join('\n'));
  }

  void startShowsEachLineWhateverItsEnd_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    // Each of the three kinds of line end closes a line. The end after "d" does not open a
    // further, empty line, so four lines are shown.
    QTest::newRow("CR LF, LF and CR") << QByteArray("a\r\nb\nc\rd\r\n") << "a\nb\nc\nd";
    QTest::newRow("no end on the last line") << QByteArray("a\r\nb") << "a\nb";
    // Read from the left, the ends are CR LF, LF, CR and CR LF: four empty lines, which the memo
    // separates with three "\n".
    QTest::newRow("empty lines") << QByteArray("\r\n\n\r\r\n") << "\n\n\n";
    // The first CR ends "a" by itself; the CR LF after it then ends an empty line. Taking CR CR LF
    // as one end would lose that line.
    QTest::newRow("CR before CR LF") << QByteArray("a\r\r\nb\r") << "a\n\nb";
    // Only CR followed by LF counts as one end. In this order they are two, with an empty line
    // between them.
    QTest::newRow("LF CR") << QByteArray("a\n\rb") << "a\n\nb";
  }

  void startShowsEachLineWhateverItsEnd() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    // Must come before the Bench, because the window reads the base while it starts. It replaces
    // the sample from init.
    writeFile(basePath(), bytes);
    Bench bench;
    QCOMPARE(bench.memo2(), shown);
  }

  void startWithUnreadableBaseReportsAndGoesOn() {
    QDir(baseFolder()).removeRecursively();
    QVERIFY(QDir().mkpath(basePath()));  // a folder where the file should be
    Bench bench;
    QCOMPARE(bench.reporter.messages,
             QStringList{QString("Cannot open file \"%1\". Is a directory").arg(basePath())});
    // Nothing was loaded, so the memo still holds the text it has by design, its own name.
    QCOMPARE(bench.memo2(), QString("Memo2"));
    // Anagramma needs no base, so it has to work even though the start could not read one.
    bench.click("Button10");
    QCOMPARE(bench.ind(), QString("Anagramma виймоор"));
    // A write there fails with its cause under the message.
    bench.click("Button2");
    QCOMPARE(bench.reporter.messages.last(), QString("Unable to write to %1").arg(basePath()));
    QCOMPARE(bench.reporter.details.last(), QString("Is a directory"));
  }

  void closeTickedRestoresTheSample() {
    // A base other than the sample, so the final comparison cannot pass just because the file was
    // never touched.
    writeBase({"[4_0]", "?кот=мяу|"});
    {
      // The inner scope destroys the first window before the file is read and a second window
      // starts, as between two runs of the program.
      Bench bench;
      QVERIFY(bench.form.CheckBox1->isChecked());
      bench.click("Button2");
      bench.form.close();
      QCOMPARE(bench.reporter.messages, QStringList());
    }
    QCOMPARE(readFile(basePath()), fileBytes(kSampleLines));
    Bench next;
    QCOMPARE(next.memo2(), kSampleLines.join('\n'));
  }

  void closeUntickedKeepsTheRunsChanges() {
    Bench bench;
    // The box is ticked when the window opens, so one click unticks it. With the tick left in
    // place, the close would write the sample over the new entry.
    QTest::mouseClick(bench.form.CheckBox1, Qt::LeftButton);
    QVERIFY(!bench.form.CheckBox1->isChecked());
    bench.type("e1", "кот");
    bench.type("e2", "мяу");
    bench.click("Button2");
    bench.form.close();
    QCOMPARE(readFile(basePath()), fileBytes(samplePlus("?кот=мяу|")));
  }

  // --- The window ---

  void opensWithFocusInE3AndTabsInDesignedOrder() {
    // Every focusable control in its designed tab position, 0 to 68.
    const QStringList designed = {
        "e3",         "Button2",  "Memo2",      "Memo3",      "Button1",    "Button3",
        "Button4",    "Button5",  "e1",         "e2",         "Edit2",      "Edit3",
        "Edit4",      "Edit1",    "Button6",    "Edit5",      "Button7",    "Edit6",
        "Button8",    "Edit7",    "Button9",    "Edit8",      "Button10",   "Edit9",
        "Button11",   "Edit10",   "Edit11",     "Button12",   "Edit12",     "Button13",
        "Edit13",     "Button14", "Edit14",     "Button15",   "Edit15",     "Button16",
        "Edit16",     "Button17", "Edit17",     "Button18",   "CSpinEdit1", "CSpinEdit2",
        "CSpinEdit3", "Edit18",   "CSpinEdit4", "CSpinEdit5", "Edit19",     "Edit20",
        "Edit21",     "Edit22",   "Edit23",     "Edit24",     "Button19",   "Edit25",
        "Button20",   "Edit26",   "Button21",   "Edit27",     "Button22",   "Button23",
        "Button24",   "Button25", "Button26",   "Edit28",     "Edit29",     "Edit30",
        "Edit31",     "Edit32",   "CheckBox1",
    };
    // Checks the list itself: 69 names for positions 0 to 68, so a name dropped while editing the
    // list is noticed before the window is blamed.
    QCOMPARE(designed.size(), 69);
    Bench bench;
    // Without an active window QApplication::focusWidget() is null, and the loop below uses it
    // unchecked.
    QVERIFY(QTest::qWaitForWindowActive(&bench.form));
    QCOMPARE(QApplication::focusWidget(), bench.form.e3);
    // Memo3 is hidden and skipped; after the last control the focus comes back to e3.
    QStringList expected = designed;
    expected.removeOne("Memo3");
    expected.append("e3");
    QStringList visited;
    // expected holds 69 names again, 68 without Memo3 plus the closing e3. The first one has the
    // focus already, so 68 presses visit the rest, and mid(1) leaves that starting e3 out of the
    // comparison.
    for (int i = 1; i < expected.size(); ++i) {
      // The key goes to whichever control has the focus now. Memo2 is on the way, so Tab has to
      // leave the memo and not be typed into it.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      visited.append(QApplication::focusWidget()->objectName());
    }
    QCOMPARE(visited, expected.mid(1));
  }

  // Controls at the designed places, at 120 dpi: the corners of each column and the odd ones
  // out (e3 and Button5 a pixel off their rows, Memo2, ind, the hidden Memo3); labels size
  // themselves to their captions, so only their places are designed.
  void controlsSitAtTheirDesignedPlaces() {
    struct Designed {
      const char* name;
      bool isLabel;
      int left, top, width, height;
    };
    const Designed rows[] = {
        {"Label1", true, 16, 8, 51, 16},         {"e1", false, 16, 24, 121, 24},
        {"e3", false, 272, 25, 193, 24},         {"Button2", false, 17, 49, 208, 32},
        {"Button23", false, 16, 177, 209, 33},   {"CheckBox1", false, 16, 280, 209, 17},
        {"Memo2", false, 17, 305, 232, 192},     {"ind", true, 0, 504, 47, 37},
        {"Memo3", false, 481, 1, 80, 56},        {"Button5", false, 528, 103, 26, 25},
        {"Edit29", false, 384, 304, 121, 24},    {"Button11", false, 776, 24, 33, 25},
        {"CSpinEdit5", false, 800, 384, 33, 26}, {"Label25", true, 792, 448, 89, 16},
        {"Button18", false, 760, 504, 25, 25},
    };
    Bench bench;
    const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInch();
    const auto scaled = [dpi](int v) { return static_cast<int>(std::floor(v * dpi / 120 + 0.5)); };
    for (const Designed& row : rows) {
      QWidget* w = bench.control(row.name);
      QCOMPARE(w->pos(), QPoint(scaled(row.left), scaled(row.top)));
      if (!row.isLabel) QCOMPARE(w->size(), QSize(scaled(row.width), scaled(row.height)));
    }
  }

  // The rows as designed: the controls of a row share its top and follow one another, each
  // over the last pixel of the one before; the row's title sits right above its first control.
  void rowsAreLaidOutAsDesigned() {
    Bench bench;
    QMap<int, QList<QWidget*>> rows;  // by top, left to right
    int named = 0;
    for (QWidget* w : bench.form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (w->objectName().isEmpty()) continue;
      ++named;
      if (w->objectName().startsWith("Edit") || w->objectName().startsWith("CSpinEdit") ||
          (w->objectName().startsWith("Button") && static_cast<QPushButton*>(w)->text() == ">"))
        rows[w->y()].append(w);
    }
    QCOMPARE(named, 95);
    const int slack = rounding();
    int checked = 0;
    for (QList<QWidget*>& row : rows) {
      std::sort(row.begin(), row.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
      for (qsizetype i = 1; i < row.size(); ++i) {
        const int gap = row[i]->x() - (row[i - 1]->x() + row[i - 1]->width());
        if (gap > 10) continue;  // the next column
        QVERIFY2(-1 - slack <= gap && gap <= -1 + slack, qPrintable(row[i]->objectName()));
        ++checked;
      }
    }
    QVERIFY(checked > 30);
    QCOMPARE(bench.form.Label12->y() + bench.form.Label12->height() <= bench.form.Edit13->y(),
             true);
    QCOMPARE(bench.form.Label12->x(), bench.form.Edit13->x());
  }

  // The buttons of the base's column, top to bottom, each from the last pixel row of the one
  // above or the row after it, and all ending on one column of pixels.
  void baseButtonsStackInOneColumn() {
    Bench bench;
    const QStringList column = {"Button2",  "Button1",  "Button4", "Button3",
                                "Button23", "Button24", "Button25"};
    const int slack = rounding();
    QWidget* above = nullptr;
    for (const QString& name : column) {
      QWidget* w = bench.control(name);
      if (above != nullptr) {
        const int gap = w->y() - (above->y() + above->height());
        QVERIFY2(-1 - slack <= gap && gap <= slack, qPrintable(name));
        const int right = w->x() + w->width(), rightAbove = above->x() + above->width();
        QVERIFY2(std::abs(right - rightAbove) <= slack, qPrintable(name));
      }
      above = w;
    }
  }

  void layoutIsScaledFrom120DpiToTheScreen() {
    if (QGuiApplication::primaryScreen()->logicalDotsPerInch() != 96)
      QSKIP("the expected sizes are worked out for 96 dpi");
    Bench bench;
    QCOMPARE(bench.form.size(), QSize(825, 471));
    // At a factor of 0.8 the place is 460.8 and 275.2 and the size 71.2 by 19.2, each rounded by
    // itself.
    QCOMPARE(bench.form.Edit13->geometry(), QRect(461, 275, 71, 19));  // 576, 344, 89 × 24
    // 13 * 0.8 is 10.4, and for the large font below 32 * 0.8 is 25.6.
    QCOMPARE(bench.form.font().pixelSize(), 10);                       // 13 px
    QCOMPARE(bench.form.ind->font().pixelSize(), 26);                  // 32 px
  }

  void windowFontIsTheInstalledFreeSansFace() {
    Bench bench;
    const QString expected =
        QFontDatabase::hasFamily("Liberation Sans") ? "Liberation Sans" : "DejaVu Sans";
    // QFontInfo names the font really used, while QFont::family() only repeats the one asked for.
    // A silent substitution therefore shows up here.
    QCOMPARE(QFontInfo(bench.form.Label1->font()).family(), expected);
    QCOMPARE(QFontInfo(bench.form.ind->font()).family(), expected);
  }

  void labelsSizeThemselvesToTheirCaptions() {
    if (QGuiApplication::primaryScreen()->logicalDotsPerInch() != 96 ||
        !QFontDatabase::hasFamily("Liberation Sans"))
      QSKIP("the expected sizes are measured for Liberation Sans at 96 dpi");
    Bench bench;
    QCOMPARE(bench.form.Label1->size(), QSize(37, 12));    // "Вопрос:"
    QCOMPARE(bench.form.Label15->size(), QSize(144, 12));  // its 21 blanks included
    QCOMPARE(bench.form.ind->size(), QSize(39, 30));       // "ind", large and bold
    // A longer caption must widen the label at once, or its end would be cut off. The height stays
    // at 30, as the font is the same.
    bench.click("Button5");
    QCOMPARE(bench.form.ind->size(), QSize(532, 30));  // "ZamenitelFraz Великий Ввод Всегда  ВВС"
  }

  // Never larger than the screen's available area and inside it, at any scale: at 144 dpi the
  // designed 1237 × 707 at 192, 142 would run off a 1280 × 800 screen.
  void windowFitsTheScreenItOpensOn() {
    Bench bench;
    const QRect available = bench.form.screen()->availableGeometry();
    const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInch();
    const auto scaled = [dpi](int v) { return static_cast<int>(std::floor(v * dpi / 120 + 0.5)); };
    QVERIFY2(available.contains(bench.form.frameGeometry()),
             qPrintable(QString("%1,%2 %3x%4")
                            .arg(bench.form.x())
                            .arg(bench.form.y())
                            .arg(bench.form.width())
                            .arg(bench.form.height())));
    const QRect frame = bench.form.frameGeometry();
    QCOMPARE(bench.form.width(),
             std::min(scaled(1031), available.width() - (frame.width() - bench.form.width())));
    QCOMPARE(bench.form.height(),
             std::min(scaled(589), available.height() - (frame.height() - bench.form.height())));
    // Where the design's place fits, the window takes it.
    if (scaled(160) + scaled(1031) <= available.right() + 1)
      QCOMPARE(bench.form.geometry().x(), scaled(160));
  }

  // Every control a screen reader meets has a name of its own, in the window's language; the
  // ">" buttons are named by their row's operation.
  void everyControlHasAnAccessibleName() {
    Bench bench;
    QStringList names;
    for (QWidget* w : bench.form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (w->focusPolicy() == Qt::NoFocus || !w->isVisible()) continue;
      QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
      const QString name = a->text(QAccessible::Name);
      QVERIFY2(!name.isEmpty() && name != ">", qPrintable(w->objectName()));
      names.append(QString::number(a->role()) + " " + name);
    }
    QCOMPARE(names.size(), 68);
    names.removeDuplicates();
    QCOMPARE(names.size(), 68);
    const QList<QPair<QWidget*, QString>> named = {
        {bench.form.e1, "Вопрос"},
        {bench.form.Edit18, "проверка фразы в диапазоне: фраза"},
        {bench.form.CSpinEdit3, "проверка фразы в диапазоне: до"},
        {bench.form.Button10, "Анаграмма"},
        {bench.form.Edit32, "имеются ли фразы: разделитель"},
        {bench.form.Button2, "Добавить вопрос с ответом"},
        {bench.form.Memo2, "База вопросов и ответов"},
    };
    for (const auto& [w, name] : named)
      QCOMPARE(QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name), name);
    // The row's label is the one that labels its first control.
    QCOMPARE(bench.form.Label12->buddy(), bench.form.Edit13);
  }

  void windowIsFilledWithTheButtonFace() {
    const QPalette saved = QApplication::palette();
    QPalette palette = saved;
    // The two roles get clearly different colours, so the pixel tells which of them fills the
    // window. In many palettes they are equal, and the test would then prove nothing.
    palette.setColor(QPalette::Window, QColor(0xC0, 0x20, 0x20));
    palette.setColor(QPalette::Button, QColor(0x20, 0x40, 0xC0));
    QApplication::setPalette(palette);
    QImage picture;
    {
      // The scope ends the window before the palette is put back; the picture is a copy and
      // outlives it.
      Bench bench;
      picture = bench.form.grab().toImage();
    }
    // Comes before the comparison on purpose: a failing QCOMPARE returns from the test at once,
    // and the changed palette would then stay for the tests that follow.
    QApplication::setPalette(saved);
    // The bottom right corner holds no control.
    QCOMPARE(picture.pixelColor(picture.width() - 3, picture.height() - 3),
             QColor(0x20, 0x40, 0xC0));
  }

  void returnAndEnterPressAFocusedButton_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
    // Qt reports the keypad's Enter as a key of its own, with the keypad modifier, so it needs a
    // row apart from Return.
    QTest::newRow("Enter on the keypad") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier);
  }

  void returnAndEnterPressAFocusedButton() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    Bench bench;
    QVERIFY(QTest::qWaitForWindowActive(&bench.form));
    bench.form.Button10->setFocus();
    QTest::keyClick(bench.form.Button10, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(bench.ind(), QString("Anagramma виймоор"));
    // The button must answer to Return because it has the focus, not because it was made the
    // window's default button.
    QVERIFY(!bench.form.Button10->isDefault());
  }

  void everyEditShowsTheStartOfItsText() {
    Bench bench;
    // Direct children only, so a line edit that sits inside another control is not checked.
    for (QLineEdit* edit : bench.form.findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly))
      QVERIFY2(edit->cursorPosition() == 0, qPrintable(edit->objectName()));
    // Typing leaves the cursor at the end of the text. The click then writes the remainder "конец"
    // into the edit, and after that the cursor has to stand at the start again.
    bench.type("Edit5", "начало-конец");
    bench.type("Edit31", "-");
    bench.click("Button7");
    QCOMPARE(bench.form.Edit5->cursorPosition(), 0);
  }

  void windowIconHasA32PixelPicture() {
    Bench bench;
    QVERIFY(bench.form.windowIcon().availableSizes().contains(QSize(32, 32)));
  }

  void memo2FrameIsWholeAtFractionalScale() {
    Bench bench;
    const qreal ratio = bench.form.devicePixelRatioF();
    // With a whole ratio each logical edge falls on a device pixel, so the rounding this test is
    // about does not occur.
    if (ratio == std::floor(ratio)) QSKIP("run with QT_SCALE_FACTOR=1.5, as at 144 dpi");
    // The text area, rounded out to device pixels, stops before the frame's right and bottom
    // lines, rounded in; otherwise its paint covers them.
    const QAbstractScrollArea* memo = bench.form.Memo2;
    const QRect area = memo->viewport()->geometry();
    // At a ratio of 1.5, a memo 232 wide has its right line from 231 * 1.5 = 346.5, rounded in to
    // 346. A text area ending at 230 reaches 345 and fits; one ending at 231 is rounded out to 347
    // and would paint over the line.
    QVERIFY(std::ceil((area.x() + area.width()) * ratio) <=
            std::floor((memo->width() - 1) * ratio));
    QVERIFY(std::ceil((area.y() + area.height()) * ratio) <=
            std::floor((memo->height() - 1) * ratio));
  }

  // --- Toolkit rows ---

  void toolkitAction_data() {
    QTest::addColumn<Inputs>("inputs");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("caption");

    // Rows named "initial" type nothing and press the button on the texts the window opens with.
    // They therefore check those opening texts as well as the function, and fail if either
    // changes.
    QTest::newRow("ZamenitelFraz initial") << Inputs{} << "Button5"
                                           << "ZamenitelFraz Великий Ввод Всегда  ВВС";
    // "кот" occurs in neither "Кот" nor "КОТ" when case counts, so the text comes back unchanged.
    QTest::newRow("ZamenitelFraz is exact")
        << Inputs{{"Edit2", "Кот и КОТ"}, {"Edit3", "кот"}, {"Edit4", "Пёс"}} << "Button5"
        << "ZamenitelFraz Кот и КОТ";
    QTest::newRow("DoPosle initial") << Inputs{} << "Button6"
                                     << "d_p до: 123 после: 56";
    // The delimiter is the first character, so the part before it is empty and the caption shows
    // two blanks after "до:".
    QTest::newRow("DoPosle empty part before")
        << Inputs{{"Edit1", "-456"}, {"Edit30", "-"}} << "Button6"
        << "d_p до:  после: 456";
    QTest::newRow("PoslednyayaFraza initial") << Inputs{} << "Button13"
                                              << "fef мер";
    QTest::newRow("PoslednyayaFraza negative count") << Inputs{{"CSpinEdit1", "-1"}} << "Button13"
                                                     << "fef ";
    QTest::newRow("PosOtDo initial") << Inputs{} << "Button14"
                                     << "PosOtDo 4";
    QTest::newRow("PosOtDo ignores case") << Inputs{{"Edit13", "КОСМОНАВТ"}} << "Button14"
                                          << "PosOtDo 4";
    QTest::newRow("CountOtDo initial") << Inputs{} << "Button15"
                                       << "CountOtDo 3";
    // The text has 4 characters and the range from 3 to 5 runs past its end. The expected result
    // is then -2 and not a count.
    QTest::newRow("CountOtDo outside the range")
        << Inputs{{"Edit14", "abab"}, {"Edit19", "ab"}, {"CSpinEdit4", "3"}, {"CSpinEdit5", "5"}}
        << "Button15"
        << "CountOtDo -2";
    QTest::newRow("CutOtDo initial") << Inputs{} << "Button16"
                                     << "fg бубон";
    QTest::newRow("FindFrazs initial") << Inputs{} << "Button17"
                                       << "FindFrazs 0";
    QTest::newRow("FindFrazs list gets its delimiter") << Inputs{{"Edit22", "пер-сл"}} << "Button17"
                                                       << "FindFrazs 1";
    QTest::newRow("Sravnit initial") << Inputs{} << "Button18"
                                     << "Sravnit 1";
    QTest::newRow("Sravnit is exact") << Inputs{{"Edit17", "Abc"}, {"Edit23", "abc"}} << "Button18"
                                      << "Sravnit 0";
    QTest::newRow("NaEnglishe initial") << Inputs{} << "Button8"
                                        << "NaEnglishe 1";
    QTest::newRow("NaEnglishe Cyrillic") << Inputs{{"Edit6", "Eнглиш"}} << "Button8"
                                         << "NaEnglishe 0";
    QTest::newRow("Anagramma initial") << Inputs{} << "Button10"
                                       << "Anagramma виймоор";
    QTest::newRow("BezPovtorov initial") << Inputs{} << "Button11"
                                         << "ch мой личныстав";
    // Both cases of a letter count as the same one, and the one kept is shown in lower case.
    QTest::newRow("BezPovtorov ignores case") << Inputs{{"Edit9", "Аа"}} << "Button11"
                                              << "ch а";
    QTest::newRow("EstLiBukvy initial") << Inputs{} << "Button12"
                                        << "fct 1";
    QTest::newRow("EstLiBukvy too few") << Inputs{{"Edit11", "ввв"}} << "Button12"
                                        << "fct 0";
    // Asking for no letters at all counts as found, so the result is 1.
    QTest::newRow("EstLiBukvy empty letters") << Inputs{{"Edit11", ""}} << "Button12"
                                              << "fct 1";
    QTest::newRow("NaRuss initial") << Inputs{} << "Button19"
                                    << "NaRuss 1";
    // One Latin letter among Cyrillic ones is enough for 0, even one that looks just like its
    // Cyrillic twin.
    QTest::newRow("NaRuss Latin p") << Inputs{{"Edit24", "pусские"}} << "Button19"
                                    << "NaRuss 0";
    QTest::newRow("AntiAntibot initial") << Inputs{} << "Button9"
                                         << "tt пора встать >>1";
    // The number after ">>" tells whether anything was replaced: the text comes back as it was,
    // with 0.
    QTest::newRow("AntiAntibot nothing to replace") << Inputs{{"Edit7", "123"}} << "Button9"
                                                    << "tt 123 >>0";
    QTest::newRow("Transliter initial") << Inputs{} << "Button20"
                                        << "Transliter 6y6oHbl4";
    // One letter may become several characters: "ё" gives two and "ж" gives three, so the result
    // can be longer than the source.
    QTest::newRow("Transliter ёж") << Inputs{{"Edit25", "ёж"}} << "Button20"
                                   << "Transliter e'>|<";
    QTest::newRow("Transliter empty") << Inputs{{"Edit25", ""}} << "Button20"
                                      << "Transliter ";
    QTest::newRow("Caps initial") << Inputs{} << "Button21"
                                  << "Caps кАпСлУк";
    QTest::newRow("NotLang") << Inputs{{"Edit27", "ghbdtn? vbh"}} << "Button22"
                             << "NotLang привет? мир";
    QTest::newRow("PoleChudes initial") << Inputs{} << "Button26"
                                        << "PoleChudes 1";
    // The pattern has four characters, dots included. A pattern whose length differs from the
    // word's gives 0.
    QTest::newRow("PoleChudes other length") << Inputs{{"Edit28", "б.б."}} << "Button26"
                                             << "PoleChudes 0";
  }

  void toolkitAction() {
    QFETCH(Inputs, inputs);
    QFETCH(QString, button);
    QFETCH(QString, caption);
    Bench bench;
    // A marker that no action writes. If it is still there after the click, the action did not
    // reload the memo from the base file.
    bench.type("Memo2", "typed by the user");
    for (const auto& [name, text] : inputs) bench.type(name, text);
    bench.click(button);
    QCOMPARE(bench.ind(), caption);
    QCOMPARE(bench.reporter.messages, QStringList());
    QCOMPARE(bench.memo2(), QString("typed by the user"));
    // Toolkit actions work on the edits alone, so the base must still be the sample, byte for
    // byte.
    QCOMPARE(readFile(basePath()), fileBytes(kSampleLines));
  }

  void cutDoWritesTheRemainderBack() {
    Bench bench;
    bench.type("Edit5", "a-b-c");
    bench.type("Edit31", "-");
    // Each click cuts up to the first "-" and leaves the rest in Edit5, so the clicks build on
    // each other: "a-b-c" gives "a" and "b-c", then "b" and "c". "c" holds no "-", so from then on
    // nothing is cut and the text stays, however often the button is pressed.
    const QStringList captions = {"CutDo вырезал a", "CutDo вырезал b", "CutDo вырезал ",
                                  "CutDo вырезал "};
    const QStringList remainders = {"b-c", "c", "c", "c"};
    for (int i = 0; i < captions.size(); ++i) {
      bench.click("Button7");
      QCOMPARE(bench.ind(), captions[i]);
      QCOMPARE(bench.form.Edit5->text(), remainders[i]);
    }
  }

  // --- Base rows, on the sample base ---

  void baseAction_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<Inputs>("inputs");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("base");
    // True for the buttons that edit the base, also when they return 0 and change nothing; false
    // for GetOtvet, which only reads.
    QTest::addColumn<bool>("reloadsMemo2");

    QTest::newRow("AddVoprosOtvet new") << "Button2" << Inputs{{"e1", "кот"}, {"e2", "мяу"}}
                                        << "AddVoprosOtvet 1" << samplePlus("?кот=мяу|") << true;
    // The new answer goes to the end of the existing entry and gets its closing "|"; no second
    // entry for the question appears.
    QTest::newRow("AddVoprosOtvet appends")
        << "Button2" << Inputs{{"e1", "100"}, {"e2", "104"}} << "AddVoprosOtvet 1"
        << sampleWith(7, "?100=100|101|102|103|104|") << true;
    QTest::newRow("AddVoprosOtvet held answer") << "Button2" << Inputs{{"e1", "100"}, {"e2", "101"}}
                                                << "AddVoprosOtvet 0" << kSampleLines << true;
    // In the file "=" separates the question from its answers, so a question that contains one is
    // refused and the base stays as it was.
    QTest::newRow("AddVoprosOtvet equals sign")
        << "Button2" << Inputs{{"e1", "a=b"}} << "AddVoprosOtvet 0" << kSampleLines << true;
    QTest::newRow("EditVopros") << "Button1" << Inputs{{"e1", "100"}, {"e3", "200"}}
                                << "EditVopros 1" << sampleWith(7, "?200=100|101|102|103|") << true;
    QTest::newRow("EditVopros no entry")
        << "Button1" << Inputs{{"e1", "нет такого"}} << "EditVopros 0" << kSampleLines << true;
    // The new answer is not put where the old one stood: "102" is taken out, and "n" goes to the
    // front of the list.
    QTest::newRow("EditOtvet") << "Button4" << Inputs{{"e1", "100"}, {"e2", "102"}, {"e3", "n"}}
                               << "EditOtvet 1" << sampleWith(7, "?100=n|100|101|103|") << true;
    QTest::newRow("DeleteVopros") << "Button23" << Inputs{{"e1", "вавававав"}} << "DeleteVopros 1"
                                  << sampleWithout(3) << true;
    QTest::newRow("DeleteOtvet") << "Button24" << Inputs{{"e1", "100"}, {"e2", "101"}}
                                 << "DeleteOtvet 1" << sampleWith(7, "?100=100|102|103|") << true;
    // The answer is there but has no "|" after it, so it is not found and the entry stays
    // untouched.
    QTest::newRow("DeleteOtvet unterminated entry")
        << "Button24" << Inputs{{"e1", "вавававав"}, {"e2", "два(неправильно)"}} << "DeleteOtvet 0"
        << kSampleLines << true;
    QTest::newRow("GetOtvet lists every answer")
        << "Button3" << Inputs{{"e1", "100"}} << "GetOtvet 100, 101, 102, 103" << kSampleLines
        << false;
    QTest::newRow("GetOtvet first section")
        << "Button3" << Inputs{{"e1", "бубон бох"}} << "GetOtvet одын(правильно), qwe, rty"
        << kSampleLines << false;
    // For the same reason the list is empty here, although the entry shows an answer; the caption
    // is the name and a blank.
    QTest::newRow("GetOtvet unterminated entry")
        << "Button3" << Inputs{{"e1", "вавававав"}} << "GetOtvet " << kSampleLines << false;
  }

  void baseAction() {
    QFETCH(QString, button);
    QFETCH(Inputs, inputs);
    QFETCH(QString, caption);
    QFETCH(QStringList, base);
    QFETCH(bool, reloadsMemo2);
    Bench bench;
    bench.type("Memo2", "typed by the user");
    for (const auto& [name, text] : inputs) bench.type(name, text);
    bench.click(button);
    QCOMPARE(bench.ind(), caption);
    QCOMPARE(bench.reporter.messages, QStringList());
    QCOMPARE(readFile(basePath()), fileBytes(base));
    // After a reload the memo shows the new base and the marker is gone; otherwise the marker must
    // have survived.
    QCOMPARE(bench.memo2(), reloadsMemo2 ? base.join('\n') : QString("typed by the user"));
  }

  void memo2FollowsEachBaseActionInPlace() {
    writeBase(largeBase(12000));  // an entry moved to its section's end is far from where it was
    Bench bench;
    // Retries while it handles events, until the texts agree or its time runs out. The memo has to
    // be full before the scrolling below, because a scroll bar cuts a value down to its present
    // maximum.
    QTRY_COMPARE(bench.memo2(), baseFileText());  // the memo fills in from the event loop
    QScrollBar* scroll = bench.form.Memo2->verticalScrollBar();
    scroll->setValue(3000);
    // The first five entries lie near the scrolled place: q3000 has 3000 questions and two headers
    // before it, so it is at index 3002, and the bar counts lines. A memo that was filled anew, or
    // changed without care, would lose the position. The actions run on one base, each on the
    // result of the one before.
    const QList<QPair<Inputs, QString>> actions = {
        {{{"e1", "q3000"}, {"e2", "c"}}, "Button2"},
        {{{"e1", "q3001"}, {"e3", "w3001"}}, "Button1"},
        {{{"e1", "q3002"}, {"e2", "a"}, {"e3", "z"}}, "Button4"},
        {{{"e1", "q3003"}}, "Button23"},
        {{{"e1", "q3004"}, {"e2", "b"}}, "Button24"},
        {{{"e1", "новый"}, {"e2", "да"}}, "Button2"},  // a new entry at the file's end
    };
    for (const auto& [inputs, button] : actions) {
      const QString before = baseFileText();
      for (const auto& [name, text] : inputs) bench.type(name, text);
      bench.click(button);
      // An action that failed would leave both file and memo as they were, and the comparison
      // below would pass without testing anything. This line and the next rule that out.
      QVERIFY2(bench.ind().endsWith(" 1"), qPrintable(bench.ind()));
      QVERIFY(baseFileText() != before);
      QCOMPARE(bench.memo2(), baseFileText());
      // Only the changed entry was replaced: the memo stays where the user scrolled it.
      QCOMPARE(scroll->value(), 3000);
    }
    QCOMPARE(bench.reporter.messages, QStringList());
    // Replacing the text in place must not leave the memo read-only.
    bench.type("Memo2", "still editable");
    QCOMPARE(bench.memo2(), QString("still editable"));
  }

  void memo2CatchesUpWithChangesWhileFilling() {
    // Large enough that the memo is most likely still filling when the buttons are clicked. For
    // the same reason nothing here may wait for the memo before the clicks.
    writeBase(largeBase(30000));
    Bench bench;
    bench.type("e1", "q29990");  // near the end: most likely not shown yet
    bench.click("Button23");
    bench.type("e1", "q0002");  // near the start: shown
    bench.type("e2", "c");
    bench.click("Button2");
    // One change fell beyond the part shown so far and one inside it. When the filling ends, the
    // memo must hold both, with no line lost or doubled.
    QTRY_COMPARE(bench.memo2(), baseFileText());
    QCOMPARE(bench.reporter.messages, QStringList());
  }

  void logAppendsALineAndShowsItsCaption() {
    QTemporaryDir folder;
    // A Cyrillic file name checks that the path typed into e1 reaches the file system in the right
    // encoding.
    const QString logPath = folder.filePath("бот.log");
    Bench bench;
    bench.type("Memo2", "typed by the user");
    bench.type("e1", logPath);
    bench.type("e2", "привет");
    bench.click("Button25");
    QCOMPARE(bench.ind(), QString("Log )))"));
    // An empty text still counts as a line: the file ends up as "привет", CR LF and one more CR
    // LF.
    bench.type("e2", "");
    bench.click("Button25");
    QCOMPARE(readFile(logPath), fileBytes({"привет", ""}));
    QCOMPARE(bench.memo2(), QString("typed by the user"));
    QCOMPARE(bench.reporter.messages, QStringList());
  }

  // --- Spin edits ---

  void spinEditValue_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("shownAfterRead");
    QTest::newRow("decimal") << "42" << 42 << "42";
    // Blanks before the number are accepted and stay in the edit; the row with a blank after the
    // number gives 0. Text that can be read is left as typed, and text that cannot is replaced by
    // "0".
    QTest::newRow("leading blanks") << "  -7" << -7 << "  -7";
    QTest::newRow("hexadecimal") << "$1F" << 31 << "$1F";
    // Written as a subtraction because 2147483648 does not fit an int, so the lowest value has no
    // literal of its own.
    QTest::newRow("lowest") << "-2147483648" << int(-2147483647 - 1) << "-2147483648";
    QTest::newRow("not a number") << "abc" << 0 << "0";
    QTest::newRow("trailing blank") << "42 " << 0 << "0";
    QTest::newRow("empty") << "" << 0 << "0";
    QTest::newRow("too large") << "2147483648" << 0 << "0";
    QTest::newRow("no Windows-1251 form") << "☺" << 0 << "0";
  }

  void spinEditValue() {
    QFETCH(QString, typed);
    QFETCH(int, value);
    QFETCH(QString, shownAfterRead);
    Bench bench;
    bench.type("CSpinEdit1", typed);
    // The value has to be read before the text is compared: shownAfterRead describes the edit
    // after value() has been called.
    QCOMPARE(bench.form.CSpinEdit1->value(), value);
    QCOMPARE(bench.form.CSpinEdit1->text(), shownAfterRead);
  }

  void actionReadsAnUnreadableSpinEditAsZero() {
    Bench bench;
    // The text is no number, so the action works with a count of 0 and finds no words. Reading it
    // also puts "0" into the edit, and nothing is reported.
    bench.type("CSpinEdit1", "три");
    bench.click("Button13");
    QCOMPARE(bench.ind(), QString("fef "));
    QCOMPARE(bench.form.CSpinEdit1->text(), QString("0"));
  }

  void spinEditSteps_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("shown");
    QTest::newRow("up") << "5" << int(Qt::Key_Up) << "6";
    QTest::newRow("down below zero") << "0" << int(Qt::Key_Down) << "-1";
    // Text that is no number counts as 0, so one step up gives 1.
    QTest::newRow("up from no number") << "abc" << int(Qt::Key_Up) << "1";
    // At either end of the int range a step changes nothing; it must not wrap round to the other
    // end.
    QTest::newRow("up at the top") << "2147483647" << int(Qt::Key_Up) << "2147483647";
    QTest::newRow("down at the bottom") << "-2147483648" << int(Qt::Key_Down) << "-2147483648";
  }

  void spinEditSteps() {
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(QString, shown);
    Bench bench;
    bench.type("CSpinEdit2", typed);
    QTest::keyClick(bench.form.CSpinEdit2, Qt::Key(key));
    QCOMPARE(bench.form.CSpinEdit2->text(), shown);
  }

  // The narrow arrows and the digits' field fill each spin edit inside its frame: the up arrow
  // from the frame's inside down to the down arrow, that one on to the frame, the field up to
  // the arrows, so that every pixel inside the frame belongs to one of them.
  void spinEditArrowsAndFieldFillTheBox() {
    Bench bench;
    for (SpinEdit* spin : bench.form.findChildren<SpinEdit*>()) {
      QStyleOptionSpinBox option;
      option.initFrom(spin);
      option.frame = spin->hasFrame();
      option.buttonSymbols = spin->buttonSymbols();
      option.subControls = QStyle::SC_All;
      const auto part = [&](QStyle::SubControl sc) {
        return spin->style()->subControlRect(QStyle::CC_SpinBox, &option, sc, spin);
      };
      const QRect box = spin->rect(), up = part(QStyle::SC_SpinBoxUp),
                  down = part(QStyle::SC_SpinBoxDown), field = part(QStyle::SC_SpinBoxEditField);
      const QRect inside = box.adjusted(2, 2, -2, -2);
      QVERIFY2(option.frame, qPrintable(spin->objectName()));
      QCOMPARE(up.top(), inside.top());
      QCOMPARE(down.top(), up.bottom() + 1);
      QCOMPARE(down.bottom(), inside.bottom());
      QCOMPARE(up.left(), down.left());
      QCOMPARE(up.right(), inside.right());
      QCOMPARE(down.right(), inside.right());
      QCOMPARE(field, QRect(inside.topLeft(), QPoint(up.left() - 1, inside.bottom())));
      QVERIFY(up.width() * 2 < box.height() && up.width() >= 7);
    }
  }

  // --- Failures ---

  void raisingActionIsReportedAndTheWindowGoesOn() {
    Bench bench;
    bench.click("Button13");
    QCOMPARE(bench.ind(), QString("fef мер"));
    // An empty Edit18 makes the next action raise an error.
    bench.type("Edit18", "");
    bench.click("Button14");
    QCOMPARE(bench.reporter.messages, QStringList{"Range check error"});
    // The failed action set no caption, so the result of the last one that worked stays. The click
    // after it shows that the window can still be used.
    QCOMPARE(bench.ind(), QString("fef мер"));
    bench.type("Edit18", "мон");
    bench.click("Button14");
    QCOMPARE(bench.ind(), QString("PosOtDo 4"));
  }

  void failedReloadIsReportedAfterTheResultIsShown() {
    Bench bench;
    // Removed only after the window has loaded it, so the memo still holds the sample while the
    // file is gone.
    QVERIFY(QFile::remove(basePath()));
    bench.type("e1", "100");
    bench.click("Button23");
    // The action finds nothing to delete and shows its 0; only the reload after it fails. So there
    // is one message, and the memo keeps its old text.
    QCOMPARE(bench.ind(), QString("DeleteVopros 0"));
    QCOMPARE(
        bench.reporter.messages,
        QStringList{QString("Cannot open file \"%1\". No such file or directory").arg(basePath())});
    QCOMPARE(bench.memo2(), kSampleLines.join('\n'));
  }

  void basePathWithoutWindows1251FormIsReportedNotCrashed() {
    // Bot is shared by all windows of the process, and an earlier test has left a base in it.
    // Without the reset Button2 would find that base and not report that none is open.
    Bot.base.reset();  // as at the program's start: no window has given the bot a base yet
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    // Set before the Bench, because the window works out the base path as it starts.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome + "/☺"));
    Bench bench;
    bench.click("Button2");
    bench.form.close();
    // Put back before the comparisons, since a failing one returns at once and would leave the
    // later tests with this path.
    qputenv("XDG_DATA_HOME", saved);
    // One message for each step: the start, the click on Button2 and the close, which works out
    // the path again because the box is ticked.
    QCOMPARE(bench.reporter.messages,
             QStringList({"Character U+263A has no Windows-1251 form", "The base file is not open",
                          "Character U+263A has no Windows-1251 form"}));
    QCOMPARE(bench.memo2(), QString("Memo2"));
    QCOMPARE(bench.ind(), QString("ind"));
  }

  void characterWithoutWindows1251FormIsRefused_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("pasted");
    QTest::newRow("question of AddVoprosOtvet") << "e1"
                                                << "Button2" << false;
    QTest::newRow("new answer of EditOtvet") << "e3"
                                             << "Button4" << false;
    QTest::newRow("line of Log") << "e2"
                                 << "Button25" << false;
    QTest::newRow("text of CutDo") << "Edit5"
                                   << "Button7" << false;
    QTest::newRow("source of Transliter") << "Edit25"
                                          << "Button20" << false;
    QTest::newRow("pasted answer of AddVoprosOtvet") << "e2"
                                                     << "Button2" << true;
  }

  void characterWithoutWindows1251FormIsRefused() {
    QFETCH(QString, edit);
    QFETCH(QString, button);
    QFETCH(bool, pasted);
    Bench bench;
    // Gives the base actions a question that exists, so the refusal comes from the character
    // alone. Where e1 is the edit under test, this text is replaced below.
    bench.type("e1", "100");
    if (pasted) {
      QGuiApplication::clipboard()->setText("a☺b");
      // Clears the edit first, so the pasted text is all it holds. A paste arrives as one piece
      // and not key by key, so it is checked by itself.
      bench.type(edit, "");
      QTest::keyClick(bench.control(edit), Qt::Key_V, Qt::ControlModifier);
    } else {
      bench.type(edit, "a☺b");
    }
    bench.click(button);
    QCOMPARE(bench.reporter.messages, QStringList{"Character U+263A has no Windows-1251 form"});
    // A refused action leaves no trace: the caption, the edit's text, the base file and the memo
    // are all as before the click.
    QCOMPARE(bench.ind(), QString("ind"));
    QCOMPARE(bench.control<QLineEdit>(edit)->text(), QString("a☺b"));
    QCOMPARE(readFile(basePath()), fileBytes(kSampleLines));
    QCOMPARE(bench.memo2(), kSampleLines.join('\n'));
  }
};

int main(int argc, char* argv[]) {
  // Has to live until the tests have ended, because its destructor deletes the folder and the base
  // file in it.
  QTemporaryDir folder;
  if (!folder.isValid()) qFatal("no temporary folder");
  dataHome = folder.path();
  // Must be set before the first window opens, or that window would work on the user's own base
  // file.
  qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
  // Lets the tests run without a screen, but keeps a platform the caller has chosen. Qt picks the
  // platform when the application object is made, so this has to come before that.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The tests run inside the same process setup as the program, so its start-up code is exercised
  // too. The lambda returns the number of failed tests, 0 when all have passed.
  return runBenchProcess(argc, argv, [&] {
    TForm1Test test;
    return QTest::qExec(&test, argc, argv);
  });
}

#include "tform1_test.moc"
