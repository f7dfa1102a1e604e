# SPDX-License-Identifier: MIT
"""The text library of a Russian-language chat bot.

Texts are str, one character per Windows-1251 byte (byte 0x98 is U+0098), so every byte string
has exactly one str; a character outside Windows-1251 raises EConvertError, or is handled as
errors= names a handler of str.encode(). Every operation also takes Windows-1251 bytes and then
gives bytes.

The classes vText, vDataForBase and vBot keep the library's names; the operations that keep no
state are also module functions with English names (fix_layout, cut_before, ...), and vBot's
operations are also its methods add_answer, first_answer, ..., which raise ValueError for input
the base cannot store where the library's names give False.

Every object guards itself, so threads may share objects and one base. One call is never mixed
with another thread's, but a walk of several calls (first_answer, then next_answer) on a bot
that threads share may be: answers(question) gives a question's answers in one call.
"""

# The names and __all__ come from the operations' catalog, through the extension.
from lexomat._lexomat import *  # noqa: F401,F403
from lexomat._lexomat import __all__, __version__  # noqa: F401
