# SPDX-License-Identifier: MIT
"""A small chat bot on a question-and-answer base: python3 -m lexomat.examples.bot BASE.

Each line read is a message. "вопрос = ответ" teaches the bot an answer; any other line is
asked, and every answer known to it is printed. Both go through find_question, so a question is
taken the same way when it is taught and when it is asked: «Как дела?», «как  дила» and
`rfr ltkf` are one question, and an answer taught for any of them joins the question already
stored. Text that Windows-1251 lacks (an emoji) is left out of what the base sees.
"""

import sys
from typing import Iterable, List, TextIO

import lexomat


USAGE = """usage: python3 -m lexomat.examples.bot BASE

Reads messages from standard input, one a line, and answers each on standard output.
"question = answer" teaches an answer; any other line asks. BASE is the base file, made empty
when missing (a name beginning with "-" is given as ./-name)."""


def stored_question(bot: lexomat.vBot, question: str) -> str:
    """The stored question that question means, else question with its layout repaired."""
    found = bot.find_question(question, errors="ignore")
    if found is not None:
        return found.question
    return lexomat.fix_layout(question.strip(), errors="ignore")


def teach(bot: lexomat.vBot, question: str, answer: str) -> str:
    """Stores the answer, telling a refused one from one the bot already knows."""
    try:
        stored = bot.add_answer(stored_question(bot, question), answer.strip(), errors="ignore")
    except ValueError as refused:
        return f"не сохранено: {refused}"
    return "запомнил" if stored else "это я уже знаю"


def answers(bot: lexomat.vBot, message: str) -> List[str]:
    """Every answer to the stored question that the message means."""
    found = bot.find_question(message, errors="ignore")
    return [] if found is None else found.answers


def reply(bot: lexomat.vBot, message: str) -> str:
    question, separator, answer = message.partition("=")
    if separator and question.strip():
        return teach(bot, question, answer)
    known = answers(bot, message)
    return " | ".join(known) if known else "не знаю"


def run(base_path: str, lines: Iterable[str], out: TextIO) -> None:
    bot = lexomat.vBot()
    bot.base = lexomat.vDataForBase(base_path)
    for line in lines:
        if line.strip():
            print(reply(bot, line), file=out)


def main(argv: List[str]) -> int:
    if len(argv) == 2 and argv[1] in ("-h", "--help"):
        print(USAGE)
        return 0
    if len(argv) != 2 or argv[1].startswith("-"):
        print(USAGE.splitlines()[0], file=sys.stderr)
        return 2
    run(argv[1], sys.stdin, sys.stdout)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
