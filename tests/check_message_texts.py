#!/usr/bin/env python3
"""Ties every message text that the documents quote to the one table of messages.

    check_message_texts.py --table shared/read_outcome.h --diagnostics FILE... --package DIR
                           --headers FILE... --pages FILE...

The formats of messageFormOf (in --table) are the messages; the texts that the --diagnostics
sources write to standard error with fputs are the readers' other lines. A quoted text that
begins as one of them does is checked against them all:

  in the Modelica package (--package) every <code> span, placeholders in <i>...</i>;
  in the headers (--headers) every string literal inside a comment, placeholders in <...>;
  in the Markdown pages (--pages) every `code` span, placeholders in <...>.

A conversion (%s, %d, or %s%s) of a format stands for a placeholder or for any example text.
Each quote must match a message whole, or its beginning cut at a blank ("Parser error: 2"),
and the Messages page of the User's Guide must quote every message whole. Each fault is printed on a line of its own; the exit code is 1 when there was
one."""

import argparse
import html
import os
import re
import sys

PLACEHOLDER = "\x00"  # a placeholder of a quote, such as <i>file</i> or <path>
C_ESCAPES = {"n": "\n", "t": "\t", '"': '"', "\\": "\\", "'": "'"}


def c_unescape(text):
    return re.sub(r"\\(.)", lambda m: C_ESCAPES.get(m.group(1), "\\" + m.group(1)), text)


def plain(text):
    """Blanks and line breaks as single spaces, without a final line feed or blank."""
    return re.sub(r"\s+", " ", text).strip()


def message_formats(table):
    """The format of every case of messageFormOf and of elementValueFormOf (the messages of
    an array's or a table's values), its adjacent literals joined."""
    text = open(table, encoding="utf-8").read()
    formats = []
    for function in ("messageFormOf", "elementValueFormOf"):
        body = text[text.index("constexpr MessageForm " + function + "("):]
        body = body[:body.index("\n}\n")]
        for match in re.finditer(r"return\s*\{((?:\s*\"(?:[^\"\\]|\\.)*\")+)\s*,", body):
            literals = re.findall(r"\"((?:[^\"\\]|\\.)*)\"", match.group(1))
            formats.append(c_unescape("".join(literals)))
    return [f for f in formats if f]


def diagnostic_lines(sources):
    lines = set()
    for source in sources:
        text = open(source, encoding="utf-8").read()
        for literal in re.findall(r"fputs\(\"((?:[^\"\\]|\\.)*)\",\s*stderr\)", text):
            lines.add(c_unescape(literal))
    return sorted(lines)


def pattern_of(known):
    """A regular expression of a format: each run of conversions is a placeholder, or a
    number for %d and any text where it holds a %s."""
    pieces = re.split(r"((?:%[sd])+)", plain(known))
    expression = "".join(re.escape(piece) if at % 2 == 0 else
                         r"(?:\x00|.+?)" if "%s" in piece else r"(?:\x00|-?\d+)"
                         for at, piece in enumerate(pieces))
    return re.compile(expression, re.S)


def head_patterns(known):
    """The patterns of the message and of each of its heads cut at a blank, as prose names a
    message by its beginning ("Parser error: 2", "Cannot parse file")."""
    text = plain(known)
    cuts = [at for at, character in enumerate(text) if character == " "] + [len(text)]
    return [pattern_of(text[:at]) for at in cuts if text[:at].count(" ") >= 1]


def starts(known):
    """The literal text before the first conversion, up to its first blank after a word:
    "Error when", "Error: ", "Cannot parse", "Memory allocation"."""
    head = plain(known).split("%")[0]
    words = head.split(" ")
    return " ".join(words[:2]) if len(words) > 1 else head


def package_quotes(folder):
    """(where, text) of every <code> span of the package's documentation."""
    quotes = []
    for root, _, names in os.walk(folder):
        for name in sorted(n for n in names if n.endswith(".mo")):
            path = os.path.join(root, name)
            source = open(path, encoding="utf-8").read()
            for match in re.finditer(r"<code>(.*?)</code>", source, re.S):
                text = match.group(1).replace('\\"', '"').replace("\\\\", "\\")
                text = re.sub(r"<i>.*?</i>", PLACEHOLDER, text, flags=re.S)
                text = html.unescape(re.sub(r"<[^>]+>", "", text))
                line = source.count("\n", 0, match.start()) + 1
                quotes.append((f"{path}:{line}", plain(text)))
    return quotes


def header_quotes(headers):
    quotes = []
    for path in headers:
        source = open(path, encoding="utf-8").read()
        for comment in re.finditer(r"/\*.*?\*/", source, re.S):
            for match in re.finditer(r"\"((?:[^\"\\]|\\.)*)\"", comment.group(), re.S):
                text = re.sub(r"<[^<>\s]+>", PLACEHOLDER, c_unescape(match.group(1)))
                line = source.count("\n", 0, comment.start() + match.start()) + 1
                quotes.append((f"{path}:{line}", plain(text)))
    return quotes


def page_quotes(pages):
    quotes = []
    for path in pages:
        source = open(path, encoding="utf-8").read()
        for match in re.finditer(r"`([^`]+)`", source):
            text = re.sub(r"<[^<>\s]+>", PLACEHOLDER, match.group(1))
            text = text[:-2] if text.endswith("\\n") else text
            line = source.count("\n", 0, match.start()) + 1
            quotes.append((f"{path}:{line}", plain(text)))
    return quotes


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--table", required=True)
    parser.add_argument("--diagnostics", nargs="*", default=[])
    parser.add_argument("--package", required=True)
    parser.add_argument("--headers", nargs="*", default=[])
    parser.add_argument("--pages", nargs="*", default=[])
    options = parser.parse_args()

    formats = message_formats(options.table)
    known = formats + diagnostic_lines(options.diagnostics)
    patterns = [pattern for text in known for pattern in head_patterns(text)]
    beginnings = {starts(text) for text in known}
    faults = []
    if len(formats) < 10:
        faults.append(f"{options.table}: only {len(formats)} formats found in messageFormOf")

    quotes = package_quotes(options.package) + header_quotes(options.headers) + \
        page_quotes(options.pages)
    checked = 0
    for where, text in quotes:
        if not any(text.startswith(beginning) for beginning in beginnings):
            continue
        checked += 1
        if not any(pattern.fullmatch(text) for pattern in patterns):
            shown = text.replace(PLACEHOLDER, "<...>")
            faults.append(f"{where}: quotes {shown!r}, which is no message of the readers")

    # the Messages page lists every message of the table
    guide = os.path.join(options.package, "UsersGuide.mo")
    messages = open(guide, encoding="utf-8").read()
    start = messages.find('class Messages "')
    end = messages.find("end Messages;")
    first_line = messages.count("\n", 0, start) + 1
    last_line = messages.count("\n", 0, end) + 1
    listed = [text for (where, text) in package_quotes(options.package)
              if where.startswith(guide + ":")
              and first_line <= int(where.rsplit(":", 1)[1]) <= last_line]
    for text in formats:
        if not any(pattern_of(text).fullmatch(quote) for quote in listed):
            faults.append(f"{guide}: the Messages page does not list {plain(text)!r}")

    for line in faults:
        print(line)
    if not faults:
        print(f"{checked} quoted messages match the {len(known)} texts of the readers")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
