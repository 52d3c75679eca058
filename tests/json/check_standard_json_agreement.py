#!/usr/bin/env python3
"""Checks that the standard JSON parser reads every document of the seeded corpus exactly as
Python's json module does: the same values with the same paths, names given twice kept in
order, strings byte for byte, numbers as their text, and the same documents refused.

    check_standard_json_agreement.py --work DIR -- DUMP_COMMAND...

DUMP_COMMAND runs json_standard_dump (under an emulator in a cross build); the corpus pack
is written into DIR. Two choices of the parser differ from Python's on purpose, and the
expectation follows them: a text may start with a UTF-8 byte-order mark, which Python refuses
in a string, and a lone surrogate escape is an error, where Python makes a string that is no
UTF-8.
"""

import argparse
import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import standard_json_corpus  # noqa: E402  (beside this script)


class Members(list):
    """An object's members in document order, names given twice included."""


class Number(str):
    """A number's text as written."""


def refuse_constant(name):
    raise ValueError("not JSON: " + name)


def dump_value(value, path, lines):
    if isinstance(value, Members):
        lines.append(path + " object")
        for name, member in value:
            dump_value(member, path + "/" + name.encode("utf-8").hex(), lines)
    elif isinstance(value, list):
        lines.append(path + " array")
        for index, element in enumerate(value):
            dump_value(element, "%s[%d]" % (path, index), lines)
    elif isinstance(value, Number):
        lines.append(path + " number " + value)
    elif isinstance(value, str):
        lines.append(path + " string " + value.encode("utf-8").hex())
    elif value is True:
        lines.append(path + " true")
    elif value is False:
        lines.append(path + " false")
    elif value is None:
        lines.append(path + " null")
    else:
        raise TypeError("unexpected value %r" % (value,))


def python_reading(document):
    """The lines Python's json module gives for the document, or None when it refuses it."""
    try:
        text = document.decode("utf-8")
    except UnicodeDecodeError:
        return None
    if text.startswith("\ufeff"):
        text = text[1:]
    try:
        value = json.loads(text, object_pairs_hook=Members, parse_int=Number,
                           parse_float=Number, parse_constant=refuse_constant)
    except (ValueError, RecursionError):
        return None
    lines = []
    try:
        dump_value(value, "$", lines)
    except UnicodeEncodeError:
        return None  # a lone surrogate: refused by our parser
    return lines


def parser_readings(command, pack):
    """Per document: the dump's lines, or None and the error it printed."""
    completed = subprocess.run(command + [pack], stdout=subprocess.PIPE, check=False)
    if completed.returncode != 0:
        sys.exit("the dump program failed with status %d" % completed.returncode)
    readings = []
    for line in completed.stdout.decode("utf-8", "replace").splitlines():
        if line.startswith("document "):
            readings.append(None)
        elif line == "ok":
            readings[-1] = ([], "")
        elif line.startswith("error "):
            readings[-1] = (None, line[len("error "):])
        else:
            readings[-1][0].append(line)
    return readings


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--work", required=True)
    parser.add_argument("command", nargs=argparse.REMAINDER)
    arguments = parser.parse_args()
    command = arguments.command[1:] if arguments.command[:1] == ["--"] else arguments.command
    if not command:
        parser.error("the dump command is missing")

    os.makedirs(arguments.work, exist_ok=True)
    documents = standard_json_corpus.make_corpus()
    pack = os.path.join(arguments.work, "corpus.pack")
    standard_json_corpus.write_pack(documents, pack)
    readings = parser_readings(command, pack)
    if len(readings) != len(documents):
        sys.exit("the dump program read %d documents of %d" % (len(readings), len(documents)))

    disagreements = 0
    read_alike = 0
    refused_alike = 0
    for index, (document, reading) in enumerate(zip(documents, readings)):
        expected = python_reading(document)
        lines, error = reading
        if lines == expected:
            read_alike += expected is not None
            refused_alike += expected is None
            continue
        disagreements += 1
        if disagreements <= 10:
            print("document %d disagrees: %r" % (index, document[:300]))
            if expected is None:
                print("  Python refuses it; the parser reads %d lines" % len(lines))
            elif lines is None:
                print("  Python reads it; the parser refuses it: " + error)
            else:
                for ours, theirs in zip(lines + [""] * len(expected), expected):
                    if ours != theirs:
                        print("  first difference: parser %r, Python %r" % (ours, theirs))
                        break
                else:
                    print("  the parser gives %d lines, Python %d" % (len(lines), len(expected)))
    print("%d documents: %d read alike by Python and the parser, %d refused by both, "
          "%d disagreements" % (len(documents), read_alike, refused_alike, disagreements))
    return 1 if disagreements else 0


if __name__ == "__main__":
    sys.exit(main())
