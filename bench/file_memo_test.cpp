// FileMemo on its own: a large file shows whole at once, and the keys, the mouse and the
// clipboard edit it as a plain text memo's do.
#include "bench/file_memo.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <memory>
#include <string>

#include "toolkit/cp1251.h"

using namespace lexomat;

namespace {

FileLines Lines(const std::string& bytes) {
  return FileLines(ByteBuffer(bytes));
}

// A key, or a text typed as a keyboard sends it.
struct Key {
  // Looked at, with modifiers, just when text is empty; rows that type text pass Qt::Key_unknown
  // to fill the place.
  Qt::Key key;
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
  QString text = {};
};

void press(FileMemo& memo, const QList<Key>& keys) {
  for (const Key& k : keys) {
    if (k.text.isEmpty()) {
      QTest::keyClick(&memo, k.key, k.modifiers);
    } else {
      // One event for each UTF-16 unit, so a character outside the basic plane would arrive as two
      // surrogate halves; the texts typed here have none.
      for (QChar c : k.text)
        QTest::sendKeyEvent(QTest::Click, &memo, Qt::Key_unknown, QString(c), {});
    }
  }
}

// A memo shown in a window of its own, as large as Memo2.
std::unique_ptr<FileMemo> shownMemo(const std::string& bytes) {
  auto memo = std::make_unique<FileMemo>("");
  memo->resize(232, 192);
  memo->show();
  (void)QTest::qWaitForWindowExposed(memo.get());
  memo->showFile(Lines(bytes));
  return memo;
}

}  // namespace

class FileMemoTest : public QObject {
  Q_OBJECT

 private slots:
  void aLargeFileShowsWholeAtOnce() {
    std::string bytes;
    // The line end after the last entry opens no further line, so the count below is 300000 and
    // not one more.
    for (int i = 0; i < 300000; ++i) bytes += "?q" + std::to_string(i) + "=a|b|\r\n";
    FileMemo memo("Memo2");
    memo.resize(232, 192);
    memo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&memo));
    QCOMPARE(memo.toPlainText(), QString("Memo2"));
    memo.showFile(Lines(bytes));
    QCOMPARE(memo.lineCount(), std::size_t{300000});
    QScrollBar* scroll = memo.verticalScrollBar();
    scroll->setValue(scroll->maximum());
    // The scroll bar counts in lines: its value is the top line and pageStep the lines of a page,
    // so the sum less one is the last line, 299999.
    QCOMPARE(memo.line(static_cast<std::size_t>(scroll->maximum() + scroll->pageStep() - 1)),
             QString("?q299999=a|b|"));
    // A new file keeps the place and drops the user's edits.
    scroll->setValue(1000);
    // Deleting everything leaves one empty line, not none.
    press(memo, {{Qt::Key_A, Qt::ControlModifier}, {Qt::Key_Delete}});
    QCOMPARE(memo.lineCount(), std::size_t{1});
    memo.showFile(Lines(bytes + "?new=c|\r\n"));
    QCOMPARE(memo.lineCount(), std::size_t{300001});
    scroll->setValue(1000);
    QCOMPARE(scroll->value(), 1000);
    memo.showFile(Lines(bytes));
    QCOMPARE(scroll->value(), 1000);
  }

  // QTest pairs this with the slot of the same name less _data and runs that slot once a row. The
  // column names and types must match its QFETCH lines.
  void keysEditAsInAPlainTextMemo_data() {
    QTest::addColumn<QList<Key>>("keys");
    QTest::addColumn<QString>("text");
    using K = QList<Key>;
    QTest::newRow("typed at the start") << K{{Qt::Key_unknown, {}, "x"}} << "xab\ncd";
    QTest::newRow("typed at the end")
        << K{{Qt::Key_End, Qt::ControlModifier}, {Qt::Key_unknown, {}, "ё☺"}} << "ab\ncdё☺";
    QTest::newRow("a line broken")
        << K{{Qt::Key_Right}, {Qt::Key_Return}, {Qt::Key_unknown, {}, "y"}} << "a\nyb\ncd";
    QTest::newRow("lines joined by backspace")
        << K{{Qt::Key_Down}, {Qt::Key_Home}, {Qt::Key_Backspace}} << "abcd";
    QTest::newRow("lines joined by delete") << K{{Qt::Key_End}, {Qt::Key_Delete}} << "abcd";
    QTest::newRow("backspace at the start") << K{{Qt::Key_Backspace}} << "ab\ncd";
    // Right goes to column 1 and Shift+Down selects from there to column 1 of the next line,
    // "b\nc"; the typed dash takes its place between a and d.
    QTest::newRow("a selection typed over")
        << K{{Qt::Key_Right}, {Qt::Key_Down, Qt::ShiftModifier}, {Qt::Key_unknown, {}, "-"}}
        << "a-d";
    QTest::newRow("everything deleted and retyped")
        << K{{Qt::Key_A, Qt::ControlModifier}, {Qt::Key_Delete}, {Qt::Key_unknown, {}, "new"}}
        << "new";
    // Down and Up cancel out. End goes to column 2 of the first line and PageDown to the last
    // line, so the mark lands after "cd".
    QTest::newRow("down to a shorter line, then typed") << K{{Qt::Key_Down},
                                                             {Qt::Key_Up},
                                                             {Qt::Key_End},
                                                             {Qt::Key_PageDown},
                                                             {Qt::Key_unknown, {}, "!"}}
                                                        << "ab\ncd!";
  }

  void keysEditAsInAPlainTextMemo() {
    QFETCH(QList<Key>, keys);
    QFETCH(QString, text);
    FileMemo memo("");
    memo.showFile(Lines("ab\r\ncd\r\n"));
    press(memo, keys);
    QCOMPARE(memo.toPlainText(), text);
  }

  // A key that edits is the memo's: taken, not passed on to the window around it (where Return
  // would press the focused button), as a plain text edit takes it.
  void anEditingKeyIsTakenNotPassedOn() {
    const QList<QPair<Qt::Key, Qt::KeyboardModifiers>> keys = {
        {Qt::Key_Backspace, Qt::NoModifier}, {Qt::Key_Delete, Qt::NoModifier},
        {Qt::Key_Return, Qt::NoModifier},    {Qt::Key_Z, Qt::ControlModifier},
        {Qt::Key_V, Qt::ControlModifier},    {Qt::Key_X, Qt::ControlModifier},
    };
    FileMemo memo("");
    memo.showFile(Lines("ab\r\ncd"));
    for (const auto& [key, modifiers] : keys) {
      QKeyEvent event(QEvent::KeyPress, key, modifiers);
      QApplication::sendEvent(&memo, &event);
      QVERIFY2(event.isAccepted(), qPrintable(QKeySequence(key | modifiers).toString()));
    }
  }

  void cutCopyAndPasteGoThroughTheClipboard() {
    FileMemo memo("");
    memo.showFile(Lines("ab\r\ncd"));
    // The selection runs over the line break. It is copied with a bare LF though the file has
    // CRLF.
    press(memo,
          {{Qt::Key_Right}, {Qt::Key_Down, Qt::ShiftModifier}, {Qt::Key_C, Qt::ControlModifier}});
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("b\nc"));
    // Copying leaves the selection standing, so the cut needs no new one.
    press(memo, {{Qt::Key_X, Qt::ControlModifier}});
    QCOMPARE(memo.toPlainText(), QString("ad"));
    // The pasted CRLF must become one line break, with no CR left in the text.
    QGuiApplication::clipboard()->setText("1\r\n2");
    press(memo, {{Qt::Key_V, Qt::ControlModifier}});
    QCOMPARE(memo.toPlainText(), QString("a1\n2d"));
  }

  void undoTakesBackTheUsersEditsOnly() {
    FileMemo memo("");
    memo.showFile(Lines("ab\r\ncd"));
    const Key undo{Qt::Key_Z, Qt::ControlModifier};
    const Key redo{Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier};
    // Each step goes on from the text and cursor the one before left. The Return leaves the cursor
    // on the blank line, which Shift+Down and Delete then remove. One undo brings that line back,
    // two more take back the Return and the "x". Two redos repeat just those two, so the blank
    // line is there again.
    const QList<QPair<QList<Key>, QString>> steps = {
        {{{Qt::Key_End}, {Qt::Key_unknown, {}, "x"}}, "abx\ncd"},
        {{{Qt::Key_Return}}, "abx\n\ncd"},
        {{{Qt::Key_Down, Qt::ShiftModifier}, {Qt::Key_Delete}}, "abx\ncd"},
        {{undo}, "abx\n\ncd"},
        {{undo, undo}, "ab\ncd"},
        {{undo}, "ab\ncd"},  // nothing left to undo
        {{redo, redo}, "abx\n\ncd"},
    };
    for (const auto& [keys, text] : steps) {
      press(memo, keys);
      QCOMPARE(memo.toPlainText(), text);
    }
    // A new file is no edit: undo does not bring back what the memo showed before it.
    memo.showFile(Lines("new"));
    // The two redone edits would still be there to undo if showFile kept the history.
    press(memo, {undo});
    QCOMPARE(memo.toPlainText(), QString("new"));
  }

  // A screen reader meets the memo as it meets a plain text edit: editable, of many lines, its
  // text selectable, taking focus.
  void itsAccessibleStateIsAPlainTextEdits() {
    auto memo = shownMemo("ab");
    QPlainTextEdit plain;
    plain.show();
    const QAccessible::State ours = QAccessible::queryAccessibleInterface(memo.get())->state();
    const QAccessible::State theirs = QAccessible::queryAccessibleInterface(&plain)->state();
    QCOMPARE(ours.editable, theirs.editable);
    QCOMPARE(ours.multiLine, theirs.multiLine);
    QCOMPARE(ours.selectableText, theirs.selectableText);
    QCOMPARE(ours.focusable, theirs.focusable);
    QVERIFY(ours.editable && ours.multiLine && ours.selectableText && ours.focusable);
  }

  // What a screen reader reads before, at and after each place of a line, character by
  // character, is what it reads in a plain text edit holding the same line. (By words the two
  // differ: a plain text edit reads the word a place is in as the one before it too.)
  void itsTextAroundEachPlaceIsAPlainTextEdits() {
    const QString text = QString::fromUtf8("Один два,  три! Четыре");
    auto memo = shownMemo(cp1251::FromUtf8(text.toStdString()).str());
    QPlainTextEdit plain(text);
    QAccessibleTextInterface* ours =
        QAccessible::queryAccessibleInterface(memo.get())->textInterface();
    QAccessibleTextInterface* theirs =
        QAccessible::queryAccessibleInterface(&plain)->textInterface();
    QVERIFY(ours && theirs);
    QCOMPARE(ours->characterCount(), theirs->characterCount());
    const auto boundary = QAccessible::CharBoundary;
    // Before the start a plain text edit gives the first character: nothing is right there.
    for (int offset = 1; offset < theirs->characterCount(); ++offset) {
      const QByteArray where = "offset " + QByteArray::number(offset);
      int s1, e1, s2, e2;
      QCOMPARE(ours->textBeforeOffset(offset, boundary, &s1, &e1),
               theirs->textBeforeOffset(offset, boundary, &s2, &e2));
      QVERIFY2(s1 == s2 && e1 == e2, "before " + where);
      QCOMPARE(ours->textAtOffset(offset, boundary, &s1, &e1),
               theirs->textAtOffset(offset, boundary, &s2, &e2));
      QVERIFY2(s1 == s2 && e1 == e2, "at " + where);
      const QString after = theirs->textAfterOffset(offset, boundary, &s2, &e2);
      QCOMPARE(ours->textAfterOffset(offset, boundary, &s1, &e1), after);
      // Past the end there is nothing; where, the two place differently.
      QVERIFY2(after.isEmpty() || (s1 == s2 && e1 == e2), "after " + where);
    }
  }

  void anInputMethodsTextIsTyped() {
    FileMemo memo("");
    memo.showFile(Lines("ab"));
    QInputMethodEvent event;
    // The committed text comes in one event without key presses, so it takes another way into the
    // memo than press does.
    event.setCommitString(QString::fromUtf8("жё"));
    QApplication::sendEvent(&memo, &event);
    QCOMPARE(memo.toPlainText(), QString::fromUtf8("жёab"));
  }

  // Text being composed shows at the cursor as if typed, underlined, and is no part of the text
  // until committed: the picture is that of the typed text but for one row of pixels.
  void anInputMethodsTextBeingComposedShowsAtTheCursor() {
    auto composing = shownMemo("ab");
    QInputMethodEvent event(QString::fromUtf8("жжж"), {});
    QApplication::sendEvent(composing.get(), &event);
    QCOMPARE(composing->toPlainText(), QString("ab"));
    const std::string zhzhzh = "\xE6\xE6\xE6";  // жжж in Windows-1251
    auto typed = shownMemo(zhzhzh + "ab");
    // No caret in either picture: it shows only with the focus, and blinks.
    composing->clearFocus();
    typed->clearFocus();
    const QImage a = composing->viewport()->grab().toImage();
    const QImage b = typed->viewport()->grab().toImage();
    QCOMPARE(a.size(), b.size());
    int rows = 0;
    for (int y = 0; y < a.height(); ++y) {
      bool same = true;
      for (int x = 0; x < a.width() && same; ++x) same = a.pixel(x, y) == b.pixel(x, y);
      rows += !same;
    }
    QCOMPARE(rows, 1);
  }

  // A line longer than the memo shows stays whole in the text, but only its start is laid out
  // and drawn, and the cursor stays in what shows.
  void aLongLineShowsCutWithAMark() {
    const std::string line(3 * FileMemo::kShownColumns, 'x');
    auto memo = shownMemo(line + "\r\nshort");
    QCOMPARE(memo->memoText().lineLength(0), qsizetype(line.size()));
    press(*memo, {{Qt::Key_End}});
    QCOMPARE(memo->cursorPosition(), (MemoPosition{0, FileMemo::kShownColumns}));
    QVERIFY(!memo->grab().isNull());
    press(*memo, {{Qt::Key_Down}, {Qt::Key_End}, {Qt::Key_unknown, {}, "!"}});
    QCOMPARE(memo->line(1), QString("short!"));
    QCOMPARE(memo->toPlainText().size(), qsizetype(line.size() + 7));
  }

  void theCaretBlinks() {
    if (QApplication::cursorFlashTime() <= 0) QSKIP("the desktop turns blinking off");
    auto memo = shownMemo("ab");
    memo->activateWindow();
    memo->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(memo.get()));
    const QRect caret = memo->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const auto caretShows = [&] {
      const QImage picture = memo->viewport()->grab().toImage();
      return picture.pixelColor(caret.x(), caret.center().y()) == memo->palette().text().color();
    };
    QTRY_VERIFY_WITH_TIMEOUT(!caretShows(), 2 * QApplication::cursorFlashTime());
    QTRY_VERIFY_WITH_TIMEOUT(caretShows(), 2 * QApplication::cursorFlashTime());
  }

  void aSelectionPastTheEdgeScrolls() {
    std::string bytes;
    for (int i = 0; i < 1000; ++i) bytes += "line " + std::to_string(i) + "\r\n";
    auto memo = shownMemo(bytes);
    QWidget* viewport = memo->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(10, 8));
    const QPoint below(10, viewport->height() + 30);
    QMouseEvent move(QEvent::MouseMove, below, viewport->mapToGlobal(below), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QTRY_VERIFY(memo->verticalScrollBar()->value() > 20);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, below);
    const int scrolled = memo->verticalScrollBar()->value();
    QCOMPARE(memo->anchorPosition().line, std::size_t{0});
    QVERIFY(memo->cursorPosition().line > std::size_t(scrolled));
  }

  void theContextMenuHoldsTheMemosActions() {
    FileMemo memo("");
    memo.showFile(Lines("ab\r\ncd"));
    const auto actions = [&memo] {
      std::unique_ptr<QMenu> menu(memo.createContextMenu(nullptr));
      QStringList shown;
      for (QAction* a : menu->actions()) {
        if (!a->isSeparator()) shown.append(a->text() + (a->isEnabled() ? "" : " (off)"));
      }
      return shown;
    };
    QCOMPARE(actions(),
             QStringList({"&Отменить (off)", "&Повторить (off)", "&Вырезать (off)",
                          "&Копировать (off)", "В&ставить", "&Удалить (off)", "Выделить &всё"}));
    std::unique_ptr<QMenu> menu(memo.createContextMenu(nullptr));
    menu->actions().last()->trigger();  // select all
    QCOMPARE(memo.cursorPosition(), (MemoPosition{1, 2}));
    menu.reset(memo.createContextMenu(nullptr));
    menu->findChild<QAction*>("&Удалить")->trigger();
    QCOMPARE(memo.toPlainText(), QString());
    QCOMPARE(actions().first(), QString("&Отменить"));
    menu.reset(memo.createContextMenu(nullptr));
    menu->actions().first()->trigger();
    QCOMPARE(memo.toPlainText(), QString("ab\ncd"));
  }

  void aClickPlacesTheCursor() {
    FileMemo memo("");
    memo.resize(232, 192);
    memo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&memo));
    memo.showFile(Lines("ab\r\ncd\r\n"));
    const int line = memo.fontMetrics().lineSpacing();
    // One and a half line spacings down falls within the second line, and x = 1 is at its left
    // edge, so the cursor goes before "c".
    QTest::mouseClick(memo.viewport(), Qt::LeftButton, {}, QPoint(1, 4 + line + line / 2));
    press(memo, {{Qt::Key_unknown, {}, "x"}});
    QCOMPARE(memo.toPlainText(), QString("ab\nxcd"));
    // x = 200 is far right of "ab" but inside the 232 pixel wide memo; such a click puts the
    // cursor at the line's end.
    QTest::mouseClick(memo.viewport(), Qt::LeftButton, {}, QPoint(200, 4 + line / 2));
    press(memo, {{Qt::Key_unknown, {}, "y"}});
    QCOMPARE(memo.toPlainText(), QString("aby\nxcd"));
  }
};

// Makes the QApplication that widgets and the clipboard need, then runs the slots. The moc file is
// included below because the Q_OBJECT class is declared in a .cpp.
QTEST_MAIN(FileMemoTest)
#include "file_memo_test.moc"
