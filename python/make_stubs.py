"""make_stubs.py OUTPUT: the type stubs of lexomat, made from the operations' description that the
built module carries (lexomat._lexomat._operations) and the module's own docstrings, so editors
show what help() shows. Run with the built package on PYTHONPATH."""

import inspect
import sys

# The source folder beside this script holds a lexomat package without its extension.
sys.path.pop(0)
import lexomat  # noqa: E402
from lexomat import _lexomat  # noqa: E402

PARAM_TYPES = {
    "text": "AnyText",
    "character": "AnyText",
    "buffer": "AnyText",
    "filename": "_Path",
    "int": "int",
    "unsigned": "int",
    "flag": "bool",
}
RESULT_TYPES = {"none": "None", "int": "int", "truth": "bool"}
# Kinds whose type is made of the call's text type.
TEXT_RESULT_TYPES = {"text": "{}", "list": "list[{}]", "match": "Optional[QuestionMatch[{}]]"}

# The classes' fields: they are the objects' own, not operations.
FIELDS = {
    "_TextOperations": [("pos", "int"), ("razdLen", "int")],
    "vDataForBase": [("section", "int"), ("sectionName", "str"), ("otvety", "str")],
    "vBot": [("base", "Optional[vDataForBase]"), ("count", "int"), ("otvety", "str"),
             ("otvet", "str")],
}
INITS = {"vText": "self", "vDataForBase": "self, path: _Path", "vBot": "self"}
SUBJECTS = {"vDataForBase": "base", "vBot": "bot"}


def docstring(obj, indent):
    doc = inspect.getdoc(obj) or ""
    doc = doc.replace("\\", "\\\\").replace('"""', '\\"\\"\\"')
    return indent + '"""' + doc.replace("\n", "\n" + indent).replace(indent + "\n", "\n") + '"""'


def default_of(value):
    """The stub's default: "..." for a text, whose default "" would not fit a bytes call."""
    if value is None:
        return ""
    return " = ..." if value == "" else f" = {value!r}"


def definition(entry, obj, indent, is_method):
    """A stub of a library operation (name, subject, result, params) or of an English binding
    (holder, name, operation, result, params)."""
    if len(entry) == 7:
        _, name, _, result, params, _, _ = entry
        params = [(p, k, io, d) for p, k, io, d in params]
    else:
        name, _, result, params = entry
        params = [(p, k, io, "" if d else None) for p, k, io, d in params]
    has_text = any(PARAM_TYPES[kind] == "AnyText" for _, kind, _, _ in params)
    takes_text = any(kind in ("text", "character", "buffer") for _, kind, _, _ in params)
    text_type = "AnyText" if has_text else "str"
    args = ["self"] if is_method else []
    outs = []
    for pname, kind, in_out, fallback in params:
        ptype = PARAM_TYPES[kind]
        if in_out:
            outs.append(text_type if ptype == "AnyText" else ptype)
        if fallback is Ellipsis:
            continue
        args.append(f"{pname}: {ptype}" + default_of(fallback))
    if takes_text:
        args += ["*", 'errors: ErrorHandler = "strict"', "fold_lookalikes: Optional[bool] = None"]
    if result in TEXT_RESULT_TYPES:
        returned = TEXT_RESULT_TYPES[result].format(text_type)
    else:
        returned = RESULT_TYPES[result]
    if outs:
        returned = "tuple[" + ", ".join([returned] + outs) + "]"
    return [f"{indent}def {name}({', '.join(args)}) -> {returned}:", docstring(obj, indent + "    ")]


def main():
    (output,) = sys.argv[1:]
    entries = _lexomat._operations
    lines = [
        "# Type stubs of the module lexomat, made from the operations' description.",
        "import os",
        "from typing import Generic, Literal, NamedTuple, Optional, TypeVar, Union",
        "",
        "# Every text operation takes str or Windows-1251 bytes and gives the same.",
        'AnyText = TypeVar("AnyText", str, bytes)',
        "# A file name, as open() takes one.",
        "_Path = Union[str, bytes, os.PathLike[str], os.PathLike[bytes]]",
        "# Python's error handlers that every interpreter has, or the name of one registered with",
        "# codecs.register_error().",
        'ErrorHandler = Union[Literal["strict", "replace", "ignore", "backslashreplace",',
        '                             "xmlcharrefreplace", "namereplace"], str]',
        "",
        "__all__: list[str]",
        "",
        "class QuestionMatch(NamedTuple, Generic[AnyText]):",
        docstring(lexomat.QuestionMatch, "    "),
        "    question: AnyText",
        "    answers: list[AnyText]",
        "    distance: float",
        "",
    ]
    lines += ["__version__: str", ""]
    for name in ("ERangeError", "EConvertError", "EIniFileException"):
        base = getattr(lexomat, name).__bases__[0].__name__
        lines += [f"class {name}({base}):", docstring(getattr(lexomat, name), "    "), ""]
    for entry in entries:
        if entry[1] == "module":
            lines += definition(entry, getattr(lexomat, entry[0]), "", False) + [""]
    english = _lexomat._english
    for entry in english:
        if entry[0] == "module":
            lines += definition(entry, getattr(lexomat, entry[1]), "", False) + [""]
    lines += [
        "# At run time vText, vDataForBase and vBot each have these operations themselves; the",
        "# base class exists only here.",
        "class _TextOperations:",
    ]
    lines += [f"    {field}: {ftype}" for field, ftype in FIELDS["_TextOperations"]]
    for entry in entries:
        if entry[1] == "text":
            lines += definition(entry, getattr(lexomat.vText, entry[0]), "    ", True)
    lines.append("")
    for cls_name in ("vText", "vDataForBase", "vBot"):
        cls = getattr(lexomat, cls_name)
        lines += [f"class {cls_name}(_TextOperations):", docstring(cls, "    ")]
        lines += [f"    {field}: {ftype}" for field, ftype in FIELDS.get(cls_name, [])]
        lines.append(f"    def __init__({INITS[cls_name]}) -> None: ...")
        for entry in entries:
            if entry[1] == SUBJECTS.get(cls_name):
                lines += definition(entry, getattr(cls, entry[0]), "    ", True)
        for entry in english:
            if entry[0] == SUBJECTS.get(cls_name):
                lines += definition(entry, getattr(cls, entry[1]), "    ", True)
        lines.append("")
    lines += ["class Options:", docstring(lexomat.Options, "    ")]
    lines += ["    fold_lookalikes: bool", docstring(lexomat.Options.fold_lookalikes, "    "), ""]
    lines += ["options: Options", ""]
    lines += ["def fold(text: str) -> str:", docstring(lexomat.fold, "    "), ""]
    with open(output, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))


main()
