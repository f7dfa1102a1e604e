# SPDX-License-Identifier: MIT
"""The text library of a Russian-language chat bot.

Texts are str, one character per Windows-1251 byte (byte 0x98 is U+0098), so every byte string
has exactly one str; a character outside Windows-1251 raises EConvertError, or with errors="replace"
becomes "?" and with errors="ignore" is left out. Every operation also takes Windows-1251 bytes and
then gives bytes.

The classes vText, vDataForBase and vBot keep the library's names; the operations that keep no
state are also module functions with English names (fix_layout, cut_before, ...), and vBot's
operations are also its methods add_answer, first_answer, ..., which raise ValueError for input
the base cannot store where the library's names give False.

Base operations always run without the GIL, text operations when their texts hold 64 KiB or
more; every object guards itself, so threads may share objects and one base. One call is never
mixed with another thread's, but a walk of several calls (first_answer, then next_answer) on a
bot that threads share may be: answers(question) gives a question's answers in one call.
"""

from lexomat._lexomat import (
    anagram_key,
    before_or_after,
    between,
    char_at,
    contains_all,
    copy,
    count_within,
    cut_before,
    delete,
    equal,
    find_in_range,
    fix_layout,
    format_int,
    has_letters,
    has_no_latin,
    is_ascii,
    lower_case,
    matches_mask,
    parse_int,
    position,
    replace_chars,
    replace_phrase,
    swap_case,
    swap_layout,
    tail,
    transliterate,
    truncate,
    unique_chars,
    upper_case,
    Char,
    Copy,
    Delete,
    EConvertError,
    EIniFileException,
    ERangeError,
    IntToStr,
    LowerCase,
    Options,
    Pos,
    QuestionMatch,
    SetLength,
    StrToInt,
    UpperCase,
    options,
    vBot,
    vDataForBase,
    vText,
    __version__,
)

__all__ = [
    "anagram_key",
    "before_or_after",
    "between",
    "char_at",
    "contains_all",
    "copy",
    "count_within",
    "cut_before",
    "delete",
    "equal",
    "find_in_range",
    "fix_layout",
    "format_int",
    "has_letters",
    "has_no_latin",
    "is_ascii",
    "lower_case",
    "matches_mask",
    "parse_int",
    "position",
    "replace_chars",
    "replace_phrase",
    "swap_case",
    "swap_layout",
    "tail",
    "transliterate",
    "truncate",
    "unique_chars",
    "upper_case",
    "Char",
    "Copy",
    "Delete",
    "EConvertError",
    "EIniFileException",
    "ERangeError",
    "IntToStr",
    "LowerCase",
    "Options",
    "Pos",
    "QuestionMatch",
    "SetLength",
    "StrToInt",
    "UpperCase",
    "options",
    "vBot",
    "vDataForBase",
    "vText",
    "__version__",
]
