#!/usr/bin/env python3
"""Writes a seeded corpus of JSON documents for the agreement check with Python's json module.

Most documents are valid: nested objects and arrays, names given twice, strings with every
escape, raw UTF-8 of every length and surrogate pairs, numbers of every form the grammar has,
blanks of every kind. The rest are valid documents broken in one place (a trailing comma, a
leading zero, a lone surrogate, bad UTF-8, a control character, a cut-off end, ...). The same
seed gives the same documents on every machine.

    standard_json_corpus.py PACK [--seed N] [--count N]

The pack holds each document as "<length>\\n", its bytes and "\\n".
"""

import argparse
import random

SEED = 8259
DOCUMENT_COUNT = 600

BLANKS = ["", "", "", " ", "  ", "\t", "\n", "\r\n", "\n    ", " \r\n\t "]
SIMPLE_ESCAPES = ['\\"', "\\\\", "\\/", "\\b", "\\f", "\\n", "\\r", "\\t"]
# characters at the edges of each UTF-8 length, and a few ordinary ones
CHARACTERS = ["\u0080", "\u00e9", "\u07ff", "\u0800", "\u20ac", "\ud7ff", "\ue000", "\ufeff",
              "\uffff", "\U00010000", "\U0001f600", "\U0010ffff", "\x7f"]
NAMES = ["a", "b", "gain", "pump", "", "x y", "caf\u00e9", "k\\u0041", "n\\n"]


class Generator:
    def __init__(self, seed):
        self.random = random.Random(seed)

    def blank(self):
        return self.random.choice(BLANKS)

    def hex_unit(self, unit):
        digits = "%04x" % unit
        return digits.upper() if self.random.random() < 0.3 else digits

    def string_body(self):
        parts = []
        for _ in range(self.random.randrange(0, 12)):
            kind = self.random.random()
            if kind < 0.35:
                length = self.random.choice([1, 3, 15, 16, 17, 40])
                parts.append("".join(self.random.choice("abcxyz019 .:,{}[]#/*'")
                                     for _ in range(length)))
            elif kind < 0.5:
                parts.append(self.random.choice(SIMPLE_ESCAPES))
            elif kind < 0.65:
                parts.append(self.random.choice(CHARACTERS))
            elif kind < 0.8:
                # a BMP code point that is no surrogate, escaped
                unit = self.random.choice([0, 1, 0x1f, 0x41, 0xe9, 0x7ff, 0x800, 0xd7ff,
                                           0xe000, 0xfffe, self.random.randrange(0x20, 0xd800)])
                parts.append("\\u" + self.hex_unit(unit))
            else:
                # a surrogate pair for a code point above the BMP
                point = self.random.choice([0x10000, 0x1f600, 0x10ffff,
                                            self.random.randrange(0x10000, 0x110000)])
                high = 0xd800 + ((point - 0x10000) >> 10)
                low = 0xdc00 + ((point - 0x10000) & 0x3ff)
                parts.append("\\u" + self.hex_unit(high) + "\\u" + self.hex_unit(low))
        return "".join(parts)

    def string(self):
        return '"' + self.string_body() + '"'

    def digits(self, least):
        count = self.random.choice([least, least, 1, 2, 3, 8, 17, 30])
        return "".join(self.random.choice("0123456789") for _ in range(max(count, least)))

    def number(self):
        sign = "-" if self.random.random() < 0.4 else ""
        if self.random.random() < 0.25:
            whole = "0"
        else:
            whole = self.random.choice("123456789") + self.digits(0)[:self.random.randrange(30)]
        fraction = "." + self.digits(1) if self.random.random() < 0.5 else ""
        exponent = ""
        if self.random.random() < 0.4:
            exponent = (self.random.choice("eE") + self.random.choice(["", "+", "-"]) +
                        self.random.choice(["0", "5", "08", "308", "999", self.digits(1)]))
        return sign + whole + fraction + exponent

    def value(self, depth):
        kind = self.random.random()
        if depth > 0 and kind < 0.25:
            return self.container(depth - 1, True)
        if depth > 0 and kind < 0.45:
            return self.container(depth - 1, False)
        if kind < 0.65:
            return self.string()
        if kind < 0.9:
            return self.number()
        return self.random.choice(["true", "false", "null"])

    def container(self, depth, is_object):
        count = self.random.choice([0, 1, 2, 3, 5, 8])
        items = []
        names = []
        for _ in range(count):
            value = self.value(depth)
            if is_object:
                # names repeat now and then: both members come through, in order
                if names and self.random.random() < 0.2:
                    name = self.random.choice(names)
                elif self.random.random() < 0.5:
                    name = '"' + self.random.choice(NAMES) + '"'
                else:
                    name = self.string()
                names.append(name)
                value = name + self.blank() + ":" + self.blank() + value
            items.append(self.blank() + value + self.blank())
        inside = ",".join(items) if items else self.blank()
        return ("{" + inside + "}") if is_object else ("[" + inside + "]")

    def nested(self):
        depth = self.random.choice([50, 150, 250])
        openings = [self.random.choice(['[', '{"d":']) for _ in range(depth)]
        closings = ["]" if opening == "[" else "}" for opening in reversed(openings)]
        return "".join(openings) + self.value(0) + "".join(closings)

    def document(self):
        kind = self.random.random()
        if kind < 0.1:
            text = self.value(0)  # a lone value at the top
        elif kind < 0.15:
            text = self.nested()
        else:
            text = self.container(self.random.randrange(1, 5), self.random.random() < 0.7)
        text = self.blank() + text + self.blank()
        data = text.encode("utf-8")
        if self.random.random() < 0.03:
            data = b"\xef\xbb\xbf" + data  # read after the byte-order mark
        return data

    def broken(self, data):
        """The document broken in one place; some breaks may leave it valid."""
        position = self.random.randrange(0, len(data) + 1)
        edits = [
            b",", b",]", b",}", b"01", b"-", b"1.", b".5", b"+1", b"1e", b"0x1", b"NaN",
            b"Infinity", b"tru", b"nul", b"'a'", b"\"\\ud800\"", b"\"\\udc00\"",
            b"\"\\ud800\\u0041\"", b"\"\\q\"", b"\"\\u12g4\"", b"\"\xff\"", b"\"\xc0\xaf\"",
            b"\"\xed\xa0\x80\"", b"\"\xf4\x90\x80\x80\"", b"\"\xe2\x82\"", b"\"a\nb\"",
            b"\"a\tb\"", b"\"\x01\"", b"\x00", b"\x0c", b"\xc2\xa0", b"}", b"]", b"\"",
            b":", b"//", b"[", b"{",
        ]
        choice = self.random.random()
        if choice < 0.2:
            return data[:position]  # cut off
        if choice < 0.3:
            return b""
        return data[:position] + self.random.choice(edits) + data[position:]


def make_corpus(seed=SEED, count=DOCUMENT_COUNT):
    generator = Generator(seed)
    documents = []
    for index in range(count):
        document = generator.document()
        if index % 4 == 3:
            document = generator.broken(document)
        documents.append(document)
    return documents


def write_pack(documents, path):
    with open(path, "wb") as pack:
        for document in documents:
            pack.write(b"%d\n" % len(document) + document + b"\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("pack")
    parser.add_argument("--seed", type=int, default=SEED)
    parser.add_argument("--count", type=int, default=DOCUMENT_COUNT)
    arguments = parser.parse_args()
    write_pack(make_corpus(arguments.seed, arguments.count), arguments.pack)


if __name__ == "__main__":
    main()
