# SPDX-License-Identifier: MIT
"""A small chat bot on a question-and-answer base: python3 -m lexomat.examples.bot BASE.

Each line read is a message. "вопрос = ответ" teaches the bot an answer; any other line is
asked, with its keyboard layout repaired first, and every answer known to it is printed. Text
that Windows-1251 lacks (an emoji) is left out of what the base sees.
"""

import sys
from typing import Iterable, List, TextIO

import lexomat


def teach(bot: lexomat.vBot, question: str, answer: str) -> str:
    """Stores the answer, telling a refused one from one the bot already knows."""
    try:
        stored = bot.add_answer(question.strip(), answer.strip(), errors="ignore")
    except ValueError as refused:
        return f"не сохранено: {refused}"
    return "запомнил" if stored else "это я уже знаю"


def answers(bot: lexomat.vBot, message: str) -> List[str]:
    """Every answer to the message, its layout repaired and case ignored by the base."""
    question = lexomat.fix_layout(message.strip(), errors="ignore")
    first = bot.first_answer(question)
    if bot.count < 0:
        return []
    found = [first]
    for _ in range(bot.count):
        found.append(bot.next_answer())
    return found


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
    if len(argv) != 2:
        print("usage: python3 -m lexomat.examples.bot BASE", file=sys.stderr)
        return 2
    run(argv[1], sys.stdin, sys.stdout)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
