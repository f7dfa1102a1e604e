"""The text library of a Russian-language chat bot.

Texts are str, one character per Windows-1251 byte (byte 0x98 is U+0098), so every byte string
has exactly one str; a character outside Windows-1251 raises EConvertError. Every operation also
takes Windows-1251 bytes and then gives bytes.
"""

from lexomat._lexomat import (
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
    SetLength,
    StrToInt,
    UpperCase,
    options,
    vBot,
    vDataForBase,
    vText,
)

__all__ = [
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
    "SetLength",
    "StrToInt",
    "UpperCase",
    "options",
    "vBot",
    "vDataForBase",
    "vText",
]
