#!/usr/bin/python3
"""The window as a screen reader meets it: the program started on the X server of DISPLAY with
the accessibility bus of the D-Bus session it runs in, read over AT-SPI (pyatspi). Memo2's
text, caret and selection are read after typing into it and after a base button, every control
is found by its name, and the memo's text events are seen.

    dbus-run-session -- bench/testing/on_x_server.py python3 bench/accessibility_test.py \
        BUILD/bench/lexomat

Needs Xvfb, xdotool, dbus, at-spi2-core and python3-pyatspi. Waits only on conditions, each with
a deadline, never for a fixed time."""

import os
import subprocess
import sys
import tempfile
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import GLib  # noqa: E402
import pyatspi  # noqa: E402

DEADLINE = 30.0  # seconds for any one condition: generous for a loaded two-core machine

SAMPLE = [
    "[10_1]", "?бубон бох=одын(правильно)|qwe|rty|",
    "[10_2]", "?вавававав=два(неправильно)",
    "[10_3]", "?asdasdsad=asdsad",
    "[4_0]", "?100=100|101|102|103|",
]

events = []


def pump():
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def wait_for(what, condition):
    """condition's value once it is true; fails after DEADLINE."""
    end = time.monotonic() + DEADLINE
    while True:
        pump()
        try:
            value = condition()
        except Exception:  # the tree may change under a query; ask again
            value = None
        if value:
            return value
        if time.monotonic() > end:
            sys.exit(f"FAIL: no {what} within {DEADLINE} s")
        time.sleep(0.02)


def check(condition, message):
    if not condition:
        sys.exit("FAIL: " + message)


def descendants(node):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is None:
            continue
        yield child
        yield from descendants(child)


def find_application(pid):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def by_name(app, name, role=None):
    for node in descendants(app):
        if node.name == name and (role is None or node.getRole() == role):
            return node
    return None


def memo_state(memo):
    text = memo.queryText()
    whole = text.getText(0, -1)
    selections = [text.getSelection(i) for i in range(text.getNSelections())]
    return whole, text.caretOffset, selections


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True)


def click_into(node):
    extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    xdotool("mousemove", str(extents.x + extents.width // 2), str(extents.y + 8), "click", "1")


def main():
    program = sys.argv[1]
    data = tempfile.TemporaryDirectory()
    os.makedirs(os.path.join(data.name, "lexomat"))
    base = os.path.join(data.name, "lexomat", "123.ini")
    with open(base, "wb") as f:
        f.write("".join(line + "\r\n" for line in SAMPLE).encode("cp1251"))
    env = dict(os.environ, XDG_DATA_HOME=data.name,
               QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
    window = subprocess.Popen([program], env=env)
    try:
        for kind in ("insert", "delete"):
            pyatspi.Registry.registerEventListener(events.append, "object:text-changed:" + kind)
        pyatspi.Registry.registerEventListener(events.append, "object:text-caret-moved")
        pyatspi.Registry.registerEventListener(events.append, "object:text-selection-changed")
        app = wait_for("application on the accessibility bus", lambda: find_application(window.pid))
        memo = wait_for("Memo2 by its name", lambda: by_name(app, "База вопросов и ответов"))

        # Memo2 is an editable multi-line text with the base file's lines.
        check(memo.getRole() == pyatspi.ROLE_TEXT, f"Memo2's role is {memo.getRoleName()}")
        states = memo.getState()
        for state in (pyatspi.STATE_EDITABLE, pyatspi.STATE_MULTI_LINE, pyatspi.STATE_FOCUSABLE):
            check(states.contains(state), f"Memo2 lacks {state}")
        shown = "\n".join(SAMPLE)
        check(memo_state(memo)[0] == shown, "Memo2's text is not the base file's")
        text = memo.queryText()
        check(text.characterCount == len(shown), "Memo2's character count")
        line = text.getTextAtOffset(10, pyatspi.TEXT_BOUNDARY_LINE_START)
        check(tuple(line) == (SAMPLE[1] + "\n", 7, 8 + len(SAMPLE[1])), f"the line at 10: {line}")
        word = text.getTextAtOffset(10, pyatspi.TEXT_BOUNDARY_WORD_START)
        check(word[0].strip() == "бубон", f"the word at 10: {word}")

        # Typed at the end: the text, the caret and then a selection follow, and events tell.
        click_into(memo)
        wait_for("Memo2 focused", lambda: memo.getState().contains(pyatspi.STATE_FOCUSED))
        xdotool("key", "ctrl+End")
        wait_for("the caret at the end", lambda: memo_state(memo)[1] == len(shown))
        events.clear()
        xdotool("type", "--delay", "30", "xy")
        typed = shown + "xy"
        wait_for("typed text over AT-SPI", lambda: memo_state(memo)[0] == typed)
        check(memo_state(memo)[1] == len(typed), "the caret after typing")
        xdotool("key", "shift+Left")
        wait_for("a selection", lambda: memo_state(memo)[2] == [(len(typed) - 1, len(typed))])
        wait_for("the insert and caret events", lambda: any(
            e.type == "object:text-changed:insert" and e.any_data == "y" and e.detail1 == len(shown) + 1
            for e in events) and any(e.type == "object:text-caret-moved" for e in events))

        # A base button: its press over AT-SPI adds the entry, and Memo2 shows the file afresh.
        button = wait_for("the add button", lambda: by_name(app, "Добавить вопрос с ответом",
                                                            pyatspi.ROLE_PUSH_BUTTON))
        events.clear()
        button.queryAction().doAction(0)
        wait_for("the result in ind", lambda: by_name(app, "AddVoprosOtvet 1"))

        def file_text():
            with open(base, "rb") as f:
                return f.read().decode("cp1251").replace("\r\n", "\n").removesuffix("\n")

        after = file_text()
        check("?курица или яйцо=динозавр|" in after, "the base file lacks the new entry")
        wait_for("Memo2 showing the base afresh", lambda: memo_state(memo)[0] == after)
        whole, caret, _ = memo_state(memo)
        check(0 <= caret <= len(whole), "the caret after the reload")
        # The reload tells of the one entry that changed, not of the whole base again.
        wait_for("an insert event of the new entry", lambda: any(
            e.type == "object:text-changed:insert" and "?курица или яйцо=динозавр|" in e.any_data
            and len(e.any_data) < 100 for e in events))

        # Every control a user can reach has a name of its own; no button is a bare ">".
        reachable = {pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TEXT, pyatspi.ROLE_SPIN_BUTTON,
                     pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_ENTRY, pyatspi.ROLE_PASSWORD_TEXT}
        named = []
        for node in descendants(app):
            if node.getRole() in reachable and node.getState().contains(pyatspi.STATE_SHOWING):
                check(node.name and node.name != ">",
                      f"a {node.getRoleName()} without a name of its own: {node.name!r}")
                named.append((node.getRoleName(), node.name))
        check(len(named) == len(set(named)), "two controls share a role and a name")
        check(len(named) == 68, f"{len(named)} controls found, not 68")
        for role, name in [
            (pyatspi.ROLE_TEXT, "Вопрос"),
            (pyatspi.ROLE_TEXT, "при ред. новый ответ/вопрос"),
            (pyatspi.ROLE_TEXT, "Заменитель фразы: замена"),
            (pyatspi.ROLE_SPIN_BUTTON, "проверка фразы в диапазоне: от"),
            (pyatspi.ROLE_PUSH_BUTTON, "Анаграмма"),
            (pyatspi.ROLE_PUSH_BUTTON, "поле чудес"),
            (pyatspi.ROLE_CHECK_BOX, "не сохренять в бд"),
        ]:
            check(by_name(app, name, role) is not None, f"no {role} named {name!r}")
        print("PASS: Memo2 and every control read over AT-SPI")
    finally:
        window.terminate()
        window.wait()


if __name__ == "__main__":
    main()
