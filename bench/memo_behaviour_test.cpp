// Memo2 edits as the desktop's plain text boxes do: each row gives a FileMemo and a QPlainTextEdit
// the same text and the same keys and clicks, and both must end with the same text, cursor,
// selection and (where the platform has one) primary selection. Clicks are aimed at a character
// of each widget, found through its accessible text, so the two need not draw alike.
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

#include "bench/file_memo.h"

namespace {

// One thing the user does; offsets count characters of the text, line ends included.
struct Act {
  enum Kind {
    kKey,          // key with modifiers
    kType,         // text, a key a character
    kClick,        // left click at offset (with modifiers)
    kDoubleClick,  // at offset
    kTripleClick,  // at offset
    kDrag,         // left button from offset to offset2, held while it moves
    kDoubleDrag,   // a double click at offset, then held and moved to offset2
    kMiddleClick,  // at offset
    kDrop,         // text dropped from outside at offset
    kPreedit,      // an input method composing text
    kCommit,       // an input method committing text
  } kind;
  Qt::Key key = Qt::Key_unknown;
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
  QString text = {};
  int offset = 0, offset2 = 0;
};

Act key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
  return {Act::kKey, k, m};
}
Act type(const QString& text) {
  return {Act::kType, Qt::Key_unknown, Qt::NoModifier, text};
}
Act at(Act::Kind kind, int offset, int offset2 = 0, Qt::KeyboardModifiers m = Qt::NoModifier) {
  return {kind, Qt::Key_unknown, m, {}, offset, offset2};
}
Act withText(Act::Kind kind, const QString& text, int offset = 0) {
  return {kind, Qt::Key_unknown, Qt::NoModifier, text, offset};
}
QList<Act> times(int n, const Act& act) {
  return QList<Act>(n, act);
}

const Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
const Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
const Qt::KeyboardModifiers kCtrlShift = Qt::ControlModifier | Qt::ShiftModifier;

// The viewport point at the left edge of the character at offset, halfway down its line.
QPoint pointAt(QAbstractScrollArea* w, int offset) {
  QRect r;
  if (auto* memo = qobject_cast<FileMemo*>(w)) {
    r = memo->characterRect(memo->memoText().positionOf(offset));
  } else {
    auto* edit = static_cast<QPlainTextEdit*>(w);
    QTextCursor c(edit->document());
    c.setPosition(offset);
    r = edit->cursorRect(c);
  }
  return {r.left(), r.top() + r.height() / 2};
}

// The mouse moved with the left button held.
void moveHeld(QWidget* viewport, const QPoint& p) {
  QMouseEvent event(QEvent::MouseMove, p, viewport->mapToGlobal(p), Qt::NoButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(viewport, &event);
}

void tripleClick(QWidget* viewport, const QPoint& p) {
  QTest::mouseDClick(viewport, Qt::LeftButton, {}, p);
  QTest::mouseClick(viewport, Qt::LeftButton, {}, p);
}

void perform(QAbstractScrollArea* w, const Act& a) {
  QWidget* v = w->viewport();
  switch (a.kind) {
    case Act::kKey:
      QTest::keyClick(w, a.key, a.modifiers);
      break;
    case Act::kType:
      for (QChar c : a.text) QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), {});
      break;
    case Act::kClick:
      QTest::mouseClick(v, Qt::LeftButton, a.modifiers, pointAt(w, a.offset));
      break;
    case Act::kDoubleClick:
      QTest::mouseDClick(v, Qt::LeftButton, {}, pointAt(w, a.offset));
      break;
    case Act::kTripleClick:
      tripleClick(v, pointAt(w, a.offset));
      break;
    case Act::kDrag:
    case Act::kDoubleDrag: {
      const QPoint from = pointAt(w, a.offset), to = pointAt(w, a.offset2);
      if (a.kind == Act::kDoubleDrag) {
        QTest::mouseDClick(v, Qt::LeftButton, {}, from);
        QTest::mouseRelease(v, Qt::LeftButton, {}, from);
      }
      QTest::mousePress(v, Qt::LeftButton, {}, from);
      moveHeld(v, (from + to) / 2);
      moveHeld(v, to);
      QTest::mouseRelease(v, Qt::LeftButton, {}, to);
      break;
    }
    case Act::kMiddleClick:
      QTest::mouseClick(v, Qt::MiddleButton, {}, pointAt(w, a.offset));
      break;
    case Act::kDrop: {
      QMimeData data;
      data.setText(a.text);
      const QPointF p = pointAt(w, a.offset);
      QDragEnterEvent enter(p.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
      QApplication::sendEvent(v, &enter);
      QDragMoveEvent move(p.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
      QApplication::sendEvent(v, &move);
      QDropEvent drop(p, Qt::CopyAction, &data, Qt::LeftButton, {});
      QApplication::sendEvent(v, &drop);
      break;
    }
    case Act::kPreedit: {
      QInputMethodEvent event(a.text, {{QInputMethodEvent::Cursor, int(a.text.size()), 1}});
      QApplication::sendEvent(w, &event);
      break;
    }
    case Act::kCommit: {
      QInputMethodEvent event;
      event.setCommitString(a.text);
      QApplication::sendEvent(w, &event);
      break;
    }
  }
}

// A text as a row shows it: a long one by its length and hash, so that a difference shows in
// the rest.
QString shown(QString text) {
  text.replace(QChar(0x2029), QChar('\n'));  // how a plain text edit's selection ends its lines
  if (text.size() > 100) return QString("%1 characters, hash %2").arg(text.size()).arg(qHash(text));
  return text.replace('\n', "¶");
}

// What the user meets afterwards: the text, the cursor and the anchor, what an input method
// reads, and the primary selection.
QString outcome(QAbstractScrollArea* w, int cursor, int anchor, const QString& text) {
  QString s = QString("text «%1» cursor %2 anchor %3").arg(shown(text)).arg(cursor).arg(anchor);
  s += QString(" im «%1» %2 «%3»")
           .arg(w->inputMethodQuery(Qt::ImSurroundingText).toString())
           .arg(w->inputMethodQuery(Qt::ImCursorPosition).toInt())
           .arg(shown(w->inputMethodQuery(Qt::ImCurrentSelection).toString()));
  // Where the caret is drawn, for an input method's window; in a long text it depends on how
  // each widget scrolls, which no user compares.
  const QRect caret = w->inputMethodQuery(Qt::ImCursorRectangle).toRect();
  if (text.size() <= 100) s += QString(" at %1,%2").arg(caret.x()).arg(caret.center().y());
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard->supportsSelection())
    s += " primary «" + shown(clipboard->text(QClipboard::Selection)) + "»";
  return s;
}

QString outcome(QPlainTextEdit* edit) {
  const QTextCursor c = edit->textCursor();
  return outcome(edit, c.position(), c.anchor(), edit->toPlainText());
}

QString outcome(FileMemo* memo) {
  const MemoText& text = memo->memoText();
  return outcome(memo, int(text.offsetOf(memo->cursorPosition())),
                 int(text.offsetOf(memo->anchorPosition())), memo->toPlainText());
}

// The two widgets side by side, alike in font, size and wrapping.
struct Pair {
  QWidget window;
  FileMemo memo{QString(), &window};
  QPlainTextEdit edit{&window};

  explicit Pair(const QString& text) {
    window.resize(700, 240);
    memo.setGeometry(0, 0, 340, 240);
    edit.setGeometry(350, 0, 340, 240);
    edit.setLineWrapMode(QPlainTextEdit::NoWrap);
    edit.setTabChangesFocus(true);
    edit.setPlainText(text);
    memo.showFile(FileLines(lexomat::ByteBuffer(text.toLatin1().toStdString())));
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);
  }
};

}  // namespace

Q_DECLARE_METATYPE(QList<Act>)

class MemoBehaviourTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    QGuiApplication::clipboard()->setText("pasted");
    if (QGuiApplication::clipboard()->supportsSelection())
      QGuiApplication::clipboard()->setText("primary", QClipboard::Selection);
  }

  void sameAsAPlainTextEdit_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<Act>>("acts");
    using A = QList<Act>;
    const QString words = "foo.bar  baz, qux\nnext line";
    const QString lines = "a long line here\nab\n\nabc\nanother long line";

    // Undo by steps.
    QTest::newRow("typing is undone as one step")
        << "" << A{type("hello world foo"), key(Qt::Key_Z, kCtrl)};
    QTest::newRow("a line break begins a step")
        << ""
        << A{type("ab  cd"), key(Qt::Key_Return), type("ef"), key(Qt::Key_Z, kCtrl),
             key(Qt::Key_Z, kCtrl)};
    QTest::newRow("typing after moving away is a step of its own")
        << "abc"
        << A{key(Qt::Key_End), type("xy"), key(Qt::Key_Home), type("z"), key(Qt::Key_Z, kCtrl)};
    QTest::newRow("backspaces are undone as one step")
        << "" << (A{type("abc def")} + times(4, key(Qt::Key_Backspace)) + A{key(Qt::Key_Z, kCtrl)});
    QTest::newRow("deletes are undone as one step")
        << "abcdef" << (times(3, key(Qt::Key_Delete)) + A{key(Qt::Key_Z, kCtrl)});
    QTest::newRow("backspaces over a line end")
        << "ab\ncd"
        << (A{key(Qt::Key_End, kCtrl)} + times(3, key(Qt::Key_Backspace)) +
            A{key(Qt::Key_Z, kCtrl)});
    QTest::newRow("typing over a selection goes on with its step")
        << "one two" << A{at(Act::kDoubleClick, 5), type("xyz"), key(Qt::Key_Z, kCtrl)};
    QTest::newRow("typing after a paste goes on with it")
        << "ab" << A{key(Qt::Key_End), key(Qt::Key_V, kCtrl), type("cd"), key(Qt::Key_Z, kCtrl)};
    QTest::newRow("undo and redo") << "ab"
                                   << A{type("x"), key(Qt::Key_Return), key(Qt::Key_Z, kCtrl),
                                        key(Qt::Key_Z, kCtrl), key(Qt::Key_Z, kCtrlShift)};
    QTest::newRow("a removal of every line of a large text is undone")
        << QString("?q=a|b|\n").repeated(6000).chopped(1)
        << A{key(Qt::Key_A, kCtrl), key(Qt::Key_Delete), key(Qt::Key_Z, kCtrl),
             key(Qt::Key_Z, kCtrlShift), key(Qt::Key_Z, kCtrl)};
    QTest::newRow("Ctrl+K removes to the line end")
        << "abc\ndef" << A{at(Act::kClick, 1), key(Qt::Key_K, kCtrl), key(Qt::Key_K, kCtrl)};
    QTest::newRow("a selection removed and put back")
        << lines << A{at(Act::kDrag, 3, 24), key(Qt::Key_Delete), key(Qt::Key_Z, kCtrl)};

    // Words.
    QTest::newRow("Ctrl+Right by words") << words << times(8, key(Qt::Key_Right, kCtrl));
    QTest::newRow("Ctrl+Left by words")
        << words << (A{key(Qt::Key_End, kCtrl)} + times(9, key(Qt::Key_Left, kCtrl)));
    QTest::newRow("Ctrl+Shift+Right selects words")
        << words << times(3, key(Qt::Key_Right, kCtrlShift));
    QTest::newRow("Ctrl+Backspace and Ctrl+Delete remove words")
        << words
        << A{at(Act::kClick, 9), key(Qt::Key_Backspace, kCtrl), key(Qt::Key_Delete, kCtrl),
             key(Qt::Key_Z, kCtrl)};
    QTest::newRow("Ctrl+Backspace at a line start")
        << words << A{at(Act::kClick, 18), key(Qt::Key_Backspace, kCtrl)};

    // Lines and the column.
    QTest::newRow("Up and Down keep the column")
        << lines << A{key(Qt::Key_End), key(Qt::Key_Down), key(Qt::Key_Down), key(Qt::Key_Down),
                      key(Qt::Key_Up),  key(Qt::Key_Up),   key(Qt::Key_Up),   type("X")};
    QTest::newRow("Down to the last line and past it")
        << lines << (A{at(Act::kClick, 5)} + times(6, key(Qt::Key_Down)) + A{type("X")});
    QTest::newRow("Up past the first line")
        << lines << A{at(Act::kClick, 5), key(Qt::Key_Up), type("X")};
    QTest::newRow("Left and Right end a selection")
        << lines
        << A{at(Act::kDrag, 3, 8), key(Qt::Key_Right), at(Act::kDrag, 3, 8), key(Qt::Key_Left)};
    QTest::newRow("Shift with Home, End and the arrows")
        << lines
        << A{at(Act::kClick, 5), key(Qt::Key_End, kShift), key(Qt::Key_Down, kShift),
             key(Qt::Key_Home, kShift), key(Qt::Key_End, kCtrlShift)};
    QTest::newRow("Right and Left across a line end")
        << lines << A{key(Qt::Key_End),  key(Qt::Key_Right), key(Qt::Key_Right),
                      key(Qt::Key_Left), key(Qt::Key_Left),  type("X")};

    // The mouse.
    QTest::newRow("double click selects a word") << words << A{at(Act::kDoubleClick, 5)};
    QTest::newRow("double click on punctuation") << words << A{at(Act::kDoubleClick, 12)};
    QTest::newRow("double click on a blank") << words << A{at(Act::kDoubleClick, 8)};
    QTest::newRow("triple click selects a line") << words << A{at(Act::kTripleClick, 5)};
    QTest::newRow("triple click on the last line") << words << A{at(Act::kTripleClick, 20)};
    QTest::newRow("a drag selects") << words << A{at(Act::kDrag, 2, 20)};
    QTest::newRow("a drag backwards") << words << A{at(Act::kDrag, 20, 2)};
    QTest::newRow("a drag after a double click selects by words")
        << words << A{at(Act::kDoubleDrag, 5, 10)};
    QTest::newRow("Shift+click extends")
        << words << A{at(Act::kClick, 2), at(Act::kClick, 20, 0, kShift)};
    QTest::newRow("a click in a selection places the cursor")
        << words << A{at(Act::kDrag, 2, 20), at(Act::kClick, 6)};
    QTest::newRow("a middle click pastes the primary selection")
        << words << A{at(Act::kDoubleClick, 5), at(Act::kMiddleClick, 20)};
    QTest::newRow("text dropped from outside") << words << A{withText(Act::kDrop, "dropped", 9)};

    // The clipboard and the whole text.
    QTest::newRow("select all and type") << lines << A{key(Qt::Key_A, kCtrl), type("new")};
    QTest::newRow("cut and paste")
        << lines
        << A{at(Act::kDrag, 3, 8), key(Qt::Key_X, kCtrl), key(Qt::Key_End, kCtrl),
             key(Qt::Key_V, kCtrl), key(Qt::Key_Z, kCtrl)};
    QTest::newRow("copy") << lines
                          << A{at(Act::kDrag, 3, 8), key(Qt::Key_C, kCtrl), key(Qt::Key_Home),
                               key(Qt::Key_V, kCtrl)};

    // An input method.
    QTest::newRow("composed text then committed")
        << words
        << A{at(Act::kClick, 4), withText(Act::kPreedit, "ж"), withText(Act::kPreedit, "жу"),
             withText(Act::kCommit, "жук")};
    QTest::newRow("composed text is not yet text")
        << words << A{at(Act::kClick, 4), withText(Act::kPreedit, "жу")};
  }

  void sameAsAPlainTextEdit() {
    QFETCH(QString, text);
    QFETCH(QList<Act>, acts);
    Pair pair(text);
    QStringList memo, edit;
    for (const Act& a : acts) {
      perform(&pair.memo, a);
      memo.append(outcome(&pair.memo));
    }
    init();
    for (const Act& a : acts) {
      perform(&pair.edit, a);
      edit.append(outcome(&pair.edit));
    }
    QCOMPARE(memo.join('\n'), edit.join('\n'));
  }
};

QTEST_MAIN(MemoBehaviourTest)
#include "memo_behaviour_test.moc"
