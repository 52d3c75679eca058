#!/usr/bin/env python3
"""Mechanical checks of the Modelica package KVReader, its source and its installed tree.

    check_package.py CHECK [options]    CHECK is syntax, metadata, externals, tree or examples

syntax     the class structure of every .mo file, within clauses, package.order, the HTML of
           the documentation, the uses annotation
externals  every external "C" call against the public headers that its Include names and the
           library that its Library names (declared, same argument types, exported, or a
           wrapper of the generated-code header that passes on to an export, arguments in the
           header's order); constructors of external objects call the wrappers; every getter
           and existence check of the headers is called by the package
tree       the installed tree holds what a tool looks for (the shared and the static libraries,
           the headers, kvread, the licence, the CMake and pkg-config files), and every modelica:// address names an existing file or class
examples   every reading of an example model works on its file through the C host, with the
           function the model calls (a name read with useDefault=true may be missing)

Each fault is printed on a line of its own; the exit code is 1 when there was one."""

import argparse
import filecmp
import html.parser
import os
import re
import subprocess
import sys

PACKAGE = "KVReader"

KEYWORDS = set("""
    algorithm and annotation block break class connect connector constant constrainedby der
    discrete each else elseif elsewhen encapsulated end enumeration equation expandable extends
    external false final flow for function if import impure in initial inner input loop model not
    operator or outer output package parameter partial protected public pure record redeclare
    replaceable return stream then true type when while within""".split())
CLASS_KEYWORDS = {"class", "model", "record", "block", "connector", "type", "package",
                  "function", "operator"}
CLASS_PREFIXES = {"partial", "encapsulated", "final", "replaceable", "redeclare", "inner",
                  "outer", "pure", "impure", "expandable"}
# keywords that begin an equation or a declaration
STARTERS = {"connect", "for", "if", "when", "while", "der", "parameter", "constant", "input",
            "output", "extends", "import", "final", "each", "discrete", "flow", "stream"}
SECTION_KEYWORDS = {"public", "protected", "equation", "algorithm"}
COMPONENT_PREFIXES = {"input", "output", "parameter", "constant", "discrete", "final", "flow",
                      "stream", "inner", "outer", "replaceable", "redeclare", "each"}
# what the external "C" interface passes for each Modelica type
C_TYPES = {"Real": "double", "Integer": "int", "Boolean": "int", "String": "const char*",
           # the standard library's enumerations that the table functions take, as int
           "Modelica.Blocks.Types.Smoothness": "int",
           "Modelica.Blocks.Types.Extrapolation": "int"}

TOKEN = re.compile(r"""
      (?P<space>\s+)
    | (?P<comment>//[^\n]*|/\*.*?\*/)
    | (?P<string>"(?:[^"\\]|\\.)*")
    | (?P<number>(?:\d+(?:\.\d*)?|\.\d+)(?:[eE][-+]?\d+)?)
    | (?P<ident>[A-Za-z_]\w*|'(?:[^'\\]|\\.)*')
    | (?P<op>\.[-+*/^]|==|<>|<=|>=|:=|[-+*/^=<>(){}\[\],;:.])
    """, re.S | re.X)
ESCAPES = {"n": "\n", "t": "\t", "\\": "\\", '"': '"', "'": "'", "?": "?", "a": "\a",
           "b": "\b", "f": "\f", "r": "\r", "v": "\v"}

faults = []


def fault(where, message):
    faults.append(f"{where}: {message}")


class Token:
    def __init__(self, kind, text, line):
        self.kind = kind  # keyword, ident, string, number, op or end (past the last token)
        self.text = text  # a string's text with its escapes undone
        self.line = line

    def __repr__(self):
        return repr(self.text)


def tokenize(text, path):
    tokens, line, at = [], 1, 0
    while at < len(text):
        match = TOKEN.match(text, at)
        if match is None:
            fault(f"{path}:{line}", f"unexpected character {text[at]!r}")
            return None
        kind, value = match.lastgroup, match.group()
        if kind == "string":
            value = re.sub(r"\\(.)", lambda m: ESCAPES.get(m.group(1), "\0"), value[1:-1],
                           flags=re.S)
            if "\0" in value:
                fault(f"{path}:{line}", "unknown escape sequence in a string")
        if kind == "ident" and value in KEYWORDS:
            kind = "keyword"
        if kind not in ("space", "comment"):
            tokens.append(Token(kind, value, line))
        line += match.group().count("\n")
        at = match.end()
    tokens.append(Token("end", "", line))
    return tokens


class ModelicaClass:
    def __init__(self, kind, prefixes, name, parent, path, line):
        self.kind = kind          # class, model, package, function, ...
        self.prefixes = prefixes  # pure, impure, partial, ...
        self.name = name
        self.parent = parent      # the enclosing class, or None
        self.path = path          # the file
        self.line = line
        self.children = []        # classes defined inside, in order
        self.elements = []        # (section, tokens) of each element up to its semicolon

    def full_name(self):
        return self.name if self.parent is None else f"{self.parent.full_name()}.{self.name}"

    def where(self):
        return f"{self.path}:{self.line}"


class Parser:
    """Reads the class structure: definitions, their ends and the elements between them."""

    def __init__(self, tokens, path):
        self.tokens, self.path, self.at = tokens, path, 0

    def peek(self, offset=0):
        return self.tokens[min(self.at + offset, len(self.tokens) - 1)]

    def fail(self, message):
        raise SyntaxError(f"{self.path}:{self.peek().line}: {message}")

    def expect(self, text):
        if self.peek().text != text or self.peek().kind in ("string", "end"):
            self.fail(f"expected {text!r}, found {self.peek().text!r}")
        self.at += 1

    def starts_class(self):
        offset = 0
        while self.peek(offset).kind == "keyword" and self.peek(offset).text in CLASS_PREFIXES:
            offset += 1
        token = self.peek(offset)
        return token.kind == "keyword" and token.text in CLASS_KEYWORDS

    def element(self):
        """The tokens up to the next semicolon outside brackets, the semicolon excluded."""
        start, depth = self.at, 0
        while True:
            token = self.peek()
            if token.kind == "end":
                self.fail("a statement is not closed by ';'")
            before = self.tokens[self.at - 1] if self.at > start else None
            # a name after a closing bracket or a number, or after a name inside brackets, lacks
            # the ';' or ',' before it (a redeclaration inside brackets would be an exception)
            if before and (token.kind == "ident" or depth == 0 and token.text in STARTERS) and (
                    before.kind == "number" or before.kind == "op" and before.text == ")" or
                    depth > 0 and before.kind == "ident"):
                self.fail(f"';' or ',' missing before {token.text!r}")
            if token.kind == "op" and token.text in "([{":
                depth += 1
            elif token.kind == "op" and token.text in ")]}":
                depth -= 1
                if depth < 0:
                    self.fail(f"unbalanced {token.text!r}")
            elif token.kind == "op" and token.text == ";" and depth == 0:
                self.at += 1
                return self.tokens[start:self.at - 1]
            self.at += 1

    def parse_class(self, parent):
        prefixes = set()
        while self.peek().text in CLASS_PREFIXES:
            prefixes.add(self.peek().text)
            self.at += 1
        kind = self.peek().text
        self.at += 1
        if kind == "operator" and self.peek().text in ("record", "function"):
            kind = self.peek().text
            self.at += 1
        name = self.peek()
        if name.kind != "ident":
            self.fail(f"expected a class name after {kind!r}")
        self.at += 1
        defined = ModelicaClass(kind, prefixes, name.text, parent, self.path, name.line)
        if self.peek().text == "=":  # a short class definition has no end
            defined.elements.append(("public", self.element()))
            return defined
        while self.peek().kind == "string" or self.peek().text == "+":
            self.at += 1  # the description
        section = "public"
        while True:
            token = self.peek()
            if token.kind == "end":
                self.fail(f"class {name.text} has no end")
            if token.text == "end" and token.kind == "keyword" and self.peek(1).kind == "ident":
                if self.peek(1).text != name.text:
                    self.fail(f"'end {self.peek(1).text}' closes class {name.text}")
                self.at += 2
                self.expect(";")
                return defined
            if token.kind == "keyword" and token.text in SECTION_KEYWORDS:
                section = token.text
                self.at += 1
            elif token.text == "initial" and self.peek(1).text in ("equation", "algorithm"):
                section = "initial " + self.peek(1).text
                self.at += 2
            elif self.starts_class():
                defined.children.append(self.parse_class(defined))
            else:
                element = self.element()
                defined.elements.append(("external" if element[0].text == "external" else section,
                                         element))

    def parse_file(self):
        within = None
        if self.peek().text == "within":
            self.at += 1
            within = "" if self.peek().text == ";" else dotted_name(self.element(), 0)[0]
            if within == "":
                self.expect(";")
        if not self.starts_class():
            self.fail("expected a class definition")
        defined = self.parse_class(None)
        if self.peek().kind != "end":
            self.fail("text after the end of the class")
        return within, defined


def dotted_name(tokens, at):
    """The dotted name that starts at tokens[at], and the index after it."""
    parts = []
    while at < len(tokens) and tokens[at].kind == "ident":
        parts.append(tokens[at].text)
        at += 1
        if at < len(tokens) and tokens[at].text == "." and tokens[at].kind == "op":
            at += 1
        else:
            break
    return ".".join(parts), at


def matching(tokens, at):
    """The index of the bracket that closes the one at tokens[at]."""
    depth = 0
    for index in range(at, len(tokens)):
        if tokens[index].kind == "op" and tokens[index].text in "([{":
            depth += 1
        elif tokens[index].kind == "op" and tokens[index].text in ")]}":
            depth -= 1
            if depth == 0:
                return index
    raise SyntaxError(f"line {tokens[at].line}: {tokens[at].text!r} is not closed")


def split_arguments(tokens, open_at):
    """The arguments between tokens[open_at] and its closing bracket, split at top-level commas."""
    close_at = matching(tokens, open_at)
    arguments, start, depth = [], open_at + 1, 0
    for index in range(open_at + 1, close_at):
        token = tokens[index]
        if token.kind == "op" and token.text in "([{":
            depth += 1
        elif token.kind == "op" and token.text in ")]}":
            depth -= 1
        elif token.kind == "op" and token.text == "," and depth == 0:
            arguments.append(tokens[start:index])
            start = index + 1
    if close_at > open_at + 1:
        arguments.append(tokens[start:close_at])
    return arguments


def named_arguments(tokens, open_at):
    """The arguments name = value and name(...) of a modification such as annotation(...), by
    name: the tokens after the = or from the bracket on."""
    named = {}
    for argument in split_arguments(tokens, open_at):
        if len(argument) >= 2 and argument[0].kind == "ident" and argument[1].text in "=(":
            named[argument[0].text] = argument[2:] if argument[1].text == "=" else argument[1:]
    return named


def find_name(tokens, name):
    """The index of the first token after which the dotted name stands, or -1."""
    parts = name.split(".")
    for index in range(len(tokens)):
        if [t.text for t in tokens[index:index + 2 * len(parts) - 1:2]] == parts and all(
                t.text == "." for t in tokens[index + 1:index + 2 * len(parts) - 1:2]):
            return index + 2 * len(parts) - 1
    return -1


def load_package(root):
    """Parses every .mo file under root: the classes by full name, and per file its path, its
    within clause, its class and its tokens."""
    files = []
    for folder, subfolders, names in os.walk(root):
        subfolders.sort()
        for name in sorted(n for n in names if n.endswith(".mo")):
            path = os.path.join(folder, name)
            tokens = tokenize(open(path, encoding="utf-8").read(), path)
            if tokens is None:
                continue
            try:
                within, defined = Parser(tokens, path).parse_file()
            except SyntaxError as error:
                faults.append(str(error))  # it names the file and the line
                continue
            files.append((path, within, defined, tokens))
    # attach each file's class to the class its within clause names
    classes = {}
    for path, within, defined, tokens in sorted(files, key=lambda f: f[1].count(".") + 1
                                                if f[1] else 0):
        parent = classes.get(within) if within else None
        defined.parent = parent
        if parent is not None:
            parent.children.append(defined)
        stack = [defined]
        while stack:
            current = stack.pop()
            classes[current.full_name()] = current
            stack.extend(current.children)
    return classes, files


def component(element):
    """(causality, type, name, tokens after the name) of a component declaration, or None."""
    at, causality = 0, None
    while at < len(element) and element[at].text in COMPONENT_PREFIXES:
        if element[at].text in ("input", "output"):
            causality = element[at].text
        at += 1
    type_name, at = dotted_name(element, at)
    if not type_name or at >= len(element) or element[at].kind != "ident":
        return None
    return causality, type_name, element[at].text, element[at + 1:]


def annotation_arguments(tokens):
    """The name = value arguments of the annotation among tokens, by name."""
    for index, token in enumerate(tokens):
        if token.text == "annotation" and token.kind == "keyword":
            return named_arguments(tokens, index + 1)
    return {}


# ---------------------------------------------------------------------------------------------
# syntax

class HtmlBalance(html.parser.HTMLParser):
    VOID = {"br", "hr", "img", "meta", "input", "link", "col", "area", "base", "wbr"}

    def __init__(self):
        super().__init__()
        self.open, self.problems = [], []

    def handle_starttag(self, tag, attributes):
        if tag not in self.VOID:
            self.open.append(tag)

    def handle_startendtag(self, tag, attributes):
        pass  # <br/> and the like open nothing

    def handle_endtag(self, tag):
        if not self.open or self.open[-1] != tag:
            closed = f"<{self.open[-1]}>" if self.open else "nothing"
            self.problems.append(f"</{tag}> closes {closed}")
        else:
            self.open.pop()


def check_syntax(options):
    classes, files = load_package(options.source)
    top = classes.get(PACKAGE)
    if top is None:
        fault(options.source, f"no class {PACKAGE} in package.mo")
        return
    for path, within, defined, tokens in files:
        folder = os.path.relpath(os.path.dirname(path), os.path.dirname(options.source))
        stem = os.path.splitext(os.path.basename(path))[0]
        own = folder.replace(os.sep, ".") if stem == "package" else None
        expected_within = ".".join(folder.split(os.sep)[:-1]) if own else \
            folder.replace(os.sep, ".")
        if (within or "") != expected_within:
            fault(path, f"within {within!r}, expected {expected_within!r}")
        if defined.name != (own.split(".")[-1] if own else stem):
            fault(path, f"defines {defined.name}, expected the class the file is named after")
        for token in tokens:
            if token.kind != "string" or "<html>" not in token.text:
                continue
            balance = HtmlBalance()
            balance.feed(token.text)
            for problem in balance.problems + [f"<{tag}> not closed" for tag in balance.open]:
                fault(f"{path}:{token.line}", f"documentation HTML: {problem}")
    # package.order names every class of its folder once, and nothing else
    for folder, subfolders, names in os.walk(options.source):
        if "package.mo" not in names:
            continue
        present = {n[:-3] for n in names if n.endswith(".mo") and n != "package.mo"}
        present |= {d for d in subfolders if os.path.exists(os.path.join(folder, d, "package.mo"))}
        order_path = os.path.join(folder, "package.order")
        if not os.path.exists(order_path):
            fault(folder, "no package.order")
            continue
        order = open(order_path, encoding="utf-8").read().split()
        if sorted(order) != sorted(present) or len(set(order)) != len(order):
            fault(order_path, f"lists {sorted(order)}, the folder holds {sorted(present)}")
    # a function's inputs that may be left out come after those that must be given
    for defined in classes.values():
        if defined.kind != "function":
            continue
        defaulted = None
        for section, tokens in defined.elements:
            declared = component(tokens) if section == "public" else None
            if not declared or declared[0] != "input":
                continue
            if binding(declared[3]):
                defaulted = defaulted or declared[2]
            elif defaulted:
                fault(defined.where(), f"{defined.full_name()}: input {declared[2]} without a "
                                       f"default comes after {defaulted}, which has one")
    # the library names the version of the standard library it uses
    uses_standard_library = any(t.text == "Modelica" and i + 1 < len(ts) and ts[i + 1].text == "."
                                for _, _, _, ts in files for i, t in enumerate(ts))
    annotation = next((tokens for section, tokens in top.elements
                       if tokens and tokens[0].text == "annotation"), [])
    uses = annotation_arguments(annotation).get("uses", [])
    version = named_arguments(uses, 2).get("version") if len(uses) > 2 and uses[0].text == "(" \
        and uses[1].text == "Modelica" else None
    if uses_standard_library and not (version and version[0].text == "4.0.0"):
        fault(top.where(), "uses the Modelica Standard Library without "
                           'uses(Modelica(version="4.0.0"))')


# ---------------------------------------------------------------------------------------------
# metadata

def top_annotation(classes):
    top = classes.get(PACKAGE)
    annotation = next((tokens for section, tokens in top.elements
                       if tokens and tokens[0].text == "annotation"), []) if top else []
    return top, annotation_arguments(annotation)


def string_argument(arguments, name):
    value = arguments.get(name, [])
    return value[0].text if len(value) == 1 and value[0].kind == "string" else None


def check_metadata(options):
    classes, _ = load_package(options.source)
    top, arguments = top_annotation(classes)
    if top is None:
        fault(options.source, f"no class {PACKAGE} in package.mo")
        return
    version = string_argument(arguments, "version")
    if version != options.version:
        fault(top.where(), f"version {version!r}, the CMake project's is {options.version!r}")
    date = string_argument(arguments, "versionDate")
    if date is None or not re.fullmatch(r"\d{4}-\d{2}-\d{2}", date):
        fault(top.where(), f"versionDate {date!r} is no date YYYY-MM-DD")
    if string_argument(arguments, "preferredView") != "info":
        fault(top.where(), 'no preferredView="info"')
    # the licence: an address of a file in the package, the text of the project's licence
    licence = string_argument(arguments, "License") or ""
    prefix = f"modelica://{PACKAGE}/Resources/Licenses/"
    if not licence.startswith(prefix):
        fault(top.where(), f"License {licence!r} names no file under {prefix}")
    else:
        copy = os.path.join(options.source, licence[len(f"modelica://{PACKAGE}/"):])
        if not os.path.isfile(copy) or not filecmp.cmp(copy, options.licence, shallow=False):
            fault(copy, f"not an exact copy of {options.licence}")
    # the version header's numbers
    header = open(options.version_header, encoding="utf-8").read()
    macros = dict(re.findall(r"#define (KV_VERSION_\w+) (\S+)", header))
    parts = ".".join(macros.get(f"KV_VERSION_{part}", "?") for part in ("MAJOR", "MINOR", "PATCH"))
    if parts != options.version or macros.get("KV_VERSION_STRING") != f'"{options.version}"':
        fault(options.version_header, f"names version {parts} "
                                      f"({macros.get('KV_VERSION_STRING')}), the CMake "
                                      f"project's is {options.version}")
    # the release notes tell the version and its date; a contact page
    notes = classes.get(f"{PACKAGE}.UsersGuide.ReleaseNotes")
    text = " ".join(t.text for _, tokens in notes.elements for t in tokens
                    if t.kind == "string") if notes else ""
    if f"<h4>Version {options.version} ({date})</h4>" not in text:
        fault(notes.where() if notes else options.source,
              f"the release notes have no heading <h4>Version {options.version} ({date})</h4>")
    if f"{PACKAGE}.UsersGuide.Contact" not in classes:
        fault(options.source, f"no class {PACKAGE}.UsersGuide.Contact")


# ---------------------------------------------------------------------------------------------
# externals

def header_declarations(path):
    """The functions that a C header declares or defines: name -> (result type, [argument
    types], None for a declaration or the names a definition's body calls, [argument
    names])."""
    text = open(path, encoding="utf-8").read()
    text = re.sub(r"/\*.*?\*/|//[^\n]*", " ", text, flags=re.S)
    text = re.sub(r"^\s*#(?:[^\n]*\\\n)*[^\n]*", " ", text, flags=re.M)
    text = re.sub(r"\b\w+_API\b|\b\w+_UNUSED\b|\bextern\b|\bstatic\b", " ", text)
    declared, at = {}, 0
    function = re.compile(r"([\w\s*]+?)\b(\w+)\s*\(([^()]*)\)\s*([;{])")
    while (match := function.search(text, at)) is not None:
        arguments = [] if match.group(3).strip() in ("", "void") else [
            c_type(argument, named=True) for argument in match.group(3).split(",")]
        calls, at = None, match.end()
        if match.group(4) == "{":  # a definition: its body, up to the brace that closes it
            depth = 1
            while depth > 0 and at < len(text):
                depth += {"{": 1, "}": -1}.get(text[at], 0)
                at += 1
            calls = set(re.findall(r"\b(\w+)\s*\(", text[match.end():at]))
        names = [] if not arguments else [
            (re.findall(r"\w+", argument) or [""])[-1] for argument in match.group(3).split(",")]
        declared[match.group(2)] = (c_type(match.group(1)), arguments, calls, names)
    return declared


def c_type(text, named=False):
    """A C type in one spelling: const char*; an argument's name is dropped."""
    words = re.findall(r"\w+|\*", text)
    if named and len(words) > 1 and words[-1] != "*":
        words = words[:-1]
    return re.sub(r" ?\* ?", "*", " ".join(words))


def exported_symbols(nm, library):
    output = subprocess.run([nm, "-D", "--defined-only", library], capture_output=True,
                            text=True, check=True).stdout
    return {line.split()[-1].split("@")[0] for line in output.splitlines() if line.split()}


def external_object_names(classes):
    return {c.full_name() for c in classes.values()
            if any(tokens and tokens[0].text == "extends" and dotted_name(tokens, 1)[0]
                   == "ExternalObject" for _, tokens in c.elements)}


def is_enumeration(defined):
    """Whether the class is a short type definition as an enumeration, which a tool passes to
    C as an int."""
    return defined is not None and defined.kind == "type" and any(
        len(tokens) > 1 and tokens[0].text == "=" and tokens[1].text == "enumeration"
        for _, tokens in defined.elements)


def resolve(classes, scope, type_name):
    """The full name of the class that type_name names when seen from scope, or type_name."""
    while scope is not None:
        for candidate in (f"{scope.full_name()}.{type_name}", type_name):
            if candidate in classes:
                return candidate
        scope = scope.parent
    return type_name


def array_dimensions(after_name):
    """The number of dimensions of a component from the tokens after its name: 0 for a
    scalar."""
    if not after_name or after_name[0].text != "[" or after_name[0].kind != "op":
        return 0
    return len(split_arguments(after_name, 0))


def external_argument(tokens):
    """An argument of an explicit external call: a component's name, ("size", name, k) for
    size(name, k), or None for anything else."""
    if len(tokens) == 1 and tokens[0].kind == "ident":
        return tokens[0].text
    if len(tokens) == 6 and tokens[0].text == "size" and tokens[1].text == "(" and \
            tokens[2].kind == "ident" and tokens[3].text == "," and \
            tokens[4].kind == "number" and tokens[5].text == ")":
        return ("size", tokens[2].text, int(tokens[4].text))
    return None


def result_type(declaration):
    """The C type of the value an external function returns: a scalar of its own type."""
    if declaration is None or declaration[0] != "output" or declaration[2] != 0:
        return None
    return declaration[1]


def argument_type(declarations, argument):
    """The C type that the external interface passes for an argument: a scalar input by
    value, a scalar output by pointer, an array by a pointer to its first element (const for
    an input; a String array as const char** either way), size(array, k) as an int."""
    if isinstance(argument, tuple):
        declaration = declarations.get(argument[1])
        return "int" if declaration and 1 <= argument[2] <= declaration[2] else None
    declaration = declarations.get(argument)
    if declaration is None or declaration[1] is None:
        return None
    causality, base, dimensions = declaration
    if dimensions == 0:
        return base if causality == "input" else base + "*"
    if base == "const char*":
        return "const char**"
    return f"const {base}*" if causality == "input" else base + "*"


def check_externals(options):
    installed = os.path.join(options.prefix, options.package_dir)
    classes, _ = load_package(installed)
    include_dir = os.path.join(installed, "Resources", "Include")
    library_dir = os.path.join(installed, "Resources", "Library", options.platform)
    objects = external_object_names(classes)
    headers, exports = {}, {}
    calls, called = 0, set()
    for defined in classes.values():
        externals = [tokens for section, tokens in defined.elements if section == "external"]
        if defined.kind != "function" or not externals:
            continue
        where, element = defined.where(), externals[0]
        if len(element) < 2 or element[1].kind != "string" or element[1].text != "C":
            fault(where, f"{defined.full_name()}: the external language is not \"C\"")
            continue
        calls += 1
        if not defined.prefixes & {"pure", "impure"}:
            fault(where, f"{defined.full_name()} is declared neither pure nor impure")
        # the call: [result =] name(arguments) annotation(...)
        at, result = 2, None
        if at + 1 < len(element) and element[at + 1].text == "=":
            result, at = element[at].text, at + 2
        function = element[at].text if at < len(element) else None
        if function is None or at + 1 >= len(element) or element[at + 1].text != "(":
            fault(where, f"{defined.full_name()}: no explicit external call")
            continue
        arguments = [external_argument(a) for a in split_arguments(element, at + 1)]
        annotation = annotation_arguments(element[matching(element, at + 1) + 1:])
        for name in ("LibraryDirectory", "IncludeDirectory"):
            if name in annotation:
                fault(where, f"{function}: {name} is set; the default Resources folders are meant")
        library = [t.text for t in annotation.get("Library", []) if t.kind == "string"]
        include = [t.text for t in annotation.get("Include", []) if t.kind == "string"]
        if len(library) != 1 or len(include) != 1:
            fault(where, f"{function}: needs one Library and one Include")
            continue
        library, include = library[0], include[0]
        # the library's header, then the generated-code header after it
        names = re.findall(r'#include "([^"]+)"', include)
        if library not in options.libraries:
            fault(where, f"{function}: Library {library!r} is not a library of the project")
            continue
        if not re.fullmatch(r'(?:#include "[^"]+"\n?)+', include) or not names or \
                names[0] != library + ".h" or names[1:] not in ([], [options.wrapper_header]):
            fault(where, f"{function}: Include {include!r} does not name the header {library}.h"
                         f", and {options.wrapper_header} after it if anything")
            continue
        for name in names:
            header = os.path.join(include_dir, name)
            if header not in headers:
                headers[header] = header_declarations(header) if os.path.exists(header) else {}
        library_header = os.path.join(include_dir, names[0])
        header = next((os.path.join(include_dir, name) for name in names
                       if function in headers[os.path.join(include_dir, name)]), None)
        shared = os.path.join(library_dir, f"lib{library}.so")
        if shared not in exports:
            exports[shared] = exported_symbols(options.nm, shared) if os.path.exists(shared) \
                else set()
        called.add(function)
        if header is None:
            fault(where, f"{function} is declared in none of {', '.join(names)}")
            continue
        passes_to = headers[header][function][2]
        if passes_to is None and function not in exports[shared]:
            fault(where, f"{function} is not exported by {shared}")
        if passes_to is not None and not any(name in headers[library_header] and
                                             name in exports[shared] for name in passes_to):
            fault(where, f"{function}, defined in {header}, calls no export of {shared}")
        if defined.name == "constructor" and defined.parent is not None and \
                defined.parent.full_name() in objects and passes_to is None:
            fault(where, f"{function}: the constructor calls the library directly, not the "
                         f"wrapper of {options.wrapper_header} that hands on the model's "
                         "utility functions")
        # the types the tool passes, from the declarations of the function's components
        declarations = {}
        for _, tokens in defined.elements:
            declared = component(tokens)
            if declared and declared[0]:
                full = resolve(classes, defined, declared[1])
                base = "void*" if full in objects else \
                    "int" if is_enumeration(classes.get(full)) else C_TYPES.get(declared[1])
                declarations[declared[2]] = (declared[0], base, array_dimensions(declared[3]))
        wanted = (result_type(declarations.get(result)) if result else "void",
                  [argument_type(declarations, a) for a in arguments])
        unfilled = [name for name, declaration in declarations.items()
                    if declaration[0] == "output" and name != result and name not in arguments]
        if unfilled:
            fault(where, f"{function}: the call fills no output {', '.join(unfilled)}")
        if None in wanted[1] or wanted[0] is None:
            fault(where, f"{function}: an argument or result with a type that C cannot take")
        elif wanted != headers[header][function][:2]:
            fault(where, f"{function}: the package passes {wanted}, {header} declares "
                         f"{headers[header][function][:2]}")
        # arguments of one type in another order: a name that both sides use stands at the
        # same place (key and section, rows and columns)
        c_names = headers[header][function][3]
        for index, argument in enumerate(arguments):
            if isinstance(argument, str) and argument in c_names and \
                    c_names.index(argument) != index:
                fault(where, f"{function}: {argument} is passed as argument {index + 1}, "
                             f"{header} takes it as argument {c_names.index(argument) + 1}")
    if calls == 0:
        fault(installed, "no external \"C\" function found")
    # every getter and existence check of the libraries is reachable from the package
    for header, declared in sorted(headers.items()):
        for name in sorted(n for n, d in declared.items() if d[2] is None and
                           re.match(r"KV_(get|has)[A-Z]", n) and n not in called):
            fault(header, f"{name} is called by no external function of the package")
    check_external_objects(classes, objects)


def check_external_objects(classes, objects):
    """Each external object: a constructor that makes it and a destructor that takes it, and a
    file dialog on each String input of the constructor."""
    for name in sorted(objects):
        members = {c.name: c for c in classes[name].children}
        for function, causality in (("constructor", "output"), ("destructor", "input")):
            declared = [component(t) for _, t in members[function].elements] \
                if function in members else []
            if not any(d and d[0] == causality and resolve(classes, classes[name], d[1]) == name
                       for d in declared):
                fault(classes[name].where(), f"{name}.{function} has no {causality} of its type")
        inputs = [component(t) for _, t in members["constructor"].elements] \
            if "constructor" in members else []
        # an object made from another object's file (a table) names no file of its own
        if any(d and d[0] == "input" and resolve(classes, classes[name], d[1]) in objects
               for d in inputs):
            continue
        for declared in inputs:
            if not declared or declared[0] != "input" or declared[1] != "String":
                continue
            dialog = annotation_arguments(declared[3])
            text = " ".join(t.text for t in sum(dialog.values(), []))
            if "loadSelector" not in text or "filter" not in text or "caption" not in text:
                fault(classes[name].where(), f"{name}.constructor: input {declared[2]} has no "
                                             "Dialog(loadSelector(filter=..., caption=...))")


# ---------------------------------------------------------------------------------------------
# tree

def check_tree(options):
    installed = os.path.join(options.prefix, options.package_dir)
    if not os.path.isfile(os.path.join(installed, "package.mo")):
        fault(installed, "no package.mo at the top of the installed package")
        return
    for folder, _, names in os.walk(options.source):
        for name in names:
            source = os.path.join(folder, name)
            copy = os.path.join(installed, os.path.relpath(source, options.source))
            if not os.path.isfile(copy) or not filecmp.cmp(source, copy, shallow=False):
                fault(copy, f"not an exact copy of {source}")
    library_dir = os.path.join(installed, "Resources", "Library", options.platform)
    for library, header in zip(options.libraries, options.headers):
        shared = os.path.join(library_dir, f"lib{library}.so")
        if not os.path.isfile(shared) or os.path.islink(shared):
            fault(shared, "missing, or a link instead of the library itself")
            continue
        dynamic = subprocess.run([options.readelf, "-d", shared], capture_output=True, text=True,
                                 check=True).stdout
        soname = re.search(r"\(SONAME\)\s+Library soname: \[([^\]]*)\]", dynamic)
        if soname is None or soname.group(1) != os.path.basename(shared):
            fault(shared, f"soname {soname.group(1) if soname else None}, expected its file name")
        if re.search(r"\((?:RPATH|RUNPATH)\)", dynamic):
            fault(shared, "carries a run path; it needs none")
        check_static_library(options, os.path.join(library_dir, f"lib{library}.a"), library,
                             exported_symbols(options.nm, shared))
        copy = os.path.join(installed, "Resources", "Include", os.path.basename(header))
        if not os.path.isfile(copy) or not filecmp.cmp(header, copy, shallow=False):
            fault(copy, f"not an exact copy of {header}")
    if options.wrapper_source:
        copy = os.path.join(installed, "Resources", "Include",
                            os.path.basename(options.wrapper_source))
        if not os.path.isfile(copy) or not filecmp.cmp(options.wrapper_source, copy,
                                                       shallow=False):
            fault(copy, f"not an exact copy of {options.wrapper_source}")
    kvread = os.path.join(options.prefix, options.bin_dir, "kvread")
    if not os.path.isfile(kvread) or not os.access(kvread, os.X_OK):
        fault(kvread, "kvread is missing or not executable")
    config = os.path.join(options.prefix, options.cmake_dir, "KVReaderConfig.cmake")
    if not os.path.isfile(config):
        fault(config, "the CMake package is missing")
    for module in ("kvreader", "kvreader-static"):
        pc = os.path.join(options.prefix, options.pkgconfig_dir, f"{module}.pc")
        if not os.path.isfile(pc):
            fault(pc, "the pkg-config file is missing")
    # modelica:// addresses: files under the package, or classes of it
    classes, files = load_package(installed)
    for path, _, _, tokens in files:
        for token in (t for t in tokens if t.kind == "string"):
            for address in re.findall(r"modelica://([\w.]+)(/[^\"'\s<>&]*)?", token.text):
                where = f"{path}:{token.line}"
                if address[0].split(".")[0] != PACKAGE:
                    continue
                if address[1] and address[0] == PACKAGE:
                    if not os.path.exists(os.path.join(installed, address[1].lstrip("/"))):
                        fault(where, f"modelica://{''.join(address)} names no file")
                elif address[1] or address[0] not in classes:
                    fault(where, f"modelica://{''.join(address)} names no class")


def check_static_library(options, archive, library, exports):
    """The static library beside the shared one: an archive whose global definitions are the
    shared library's exports and names with the prefix <library>_."""
    if not os.path.isfile(archive) or os.path.islink(archive):
        fault(archive, "missing, or a link instead of the static library itself")
        return
    with open(archive, "rb") as file:
        if file.read(8) != b"!<arch>\n":
            fault(archive, "not an archive")
            return
    output = subprocess.run([options.nm, "--defined-only", "--extern-only", "--format=posix",
                             archive], capture_output=True, text=True, check=True).stdout
    # "NAME TYPE VALUE SIZE" per symbol; a member's header line has one field
    defined = {line.split()[0] for line in output.splitlines() if len(line.split()) >= 2}
    plain = {name for name in defined if not name.startswith(f"{library}_")}
    if plain != exports:
        fault(archive, f"defines {sorted(plain - exports)} without the prefix {library}_, "
                       f"lacks {sorted(exports - plain)} of the shared library's exports")


# ---------------------------------------------------------------------------------------------
# examples

# the reading functions of KVReader.JSON and KVReader.INI, and what the C host calls read them
READS = {"getReal": "real", "getInteger": "integer", "getString": "string",
         "getBoolean": "boolean", "hasValue": "has", "hasSection": "has-section",
         "getArraySize": "array-size", "getRealArray": "real-array",
         "getIntegerArray": "integer-array", "getBooleanArray": "boolean-array",
         "getStringArray": "string-array", "getMatrixSize": "matrix-size",
         "getRealMatrix": "real-matrix", "getIntegerMatrix": "integer-matrix"}
GETTER = re.compile(rf"{PACKAGE}\.(JSON|INI)\.({'|'.join(READS)})")


def read_parameters(reader, function):
    """The inputs of a reading function after the file, in order: the names it reads by, then
    the default, the size or the table's size."""
    names = ["path"] if reader == "JSON" else ["section"] if function == "hasSection" \
        else ["key", "section"]
    if function in ("getReal", "getInteger", "getString", "getBoolean"):
        return names + ["default", "useDefault"]
    if function.endswith("Array"):
        return names[:1] + ["n"] + names[1:]  # an INI section after n, which it may leave out
    if function.endswith("Matrix"):
        return names + ["rows", "columns"]
    return names


def binding(tokens):
    """The tokens after the = of a declaration's binding."""
    depth = 0
    for index, token in enumerate(tokens):
        if token.kind == "op" and token.text in "([{":
            depth += 1
        elif token.kind == "op" and token.text in ")]}":
            depth -= 1
        elif token.text == "=" and depth == 0:
            return tokens[index + 1:]
    return []


def check_examples(options):
    installed = os.path.join(options.prefix, options.package_dir)
    classes, _ = load_package(installed)
    models = [c for c in classes.values() if c.parent and c.parent.full_name() ==
              f"{PACKAGE}.Examples" and c.kind == "model"]
    if not models:
        fault(installed, "no example models")
    for model in models:
        declared = {d[2]: d for d in (component(t) for s, t in model.elements if s == "public")
                    if d}
        reads = 0
        for _, tokens in model.elements:
            declared_block = component(tokens)
            match = TABLE_BLOCK.fullmatch(declared_block[1]) if declared_block else None
            if match is not None:
                reads += 1
                check_example_table(options, installed, model, declared, match, declared_block,
                                    tokens[0].line)
            for index in range(len(tokens)):
                name, after = dotted_name(tokens, index)
                match = GETTER.fullmatch(name)
                if match is None or index > 0 and tokens[index - 1].text == ".":
                    continue
                reads += 1
                if after >= len(tokens) or tokens[after].text != "(":
                    fault(model.where(), f"{name} is named but not called")
                    continue
                check_example_read(options, installed, model, declared, match,
                                   split_arguments(tokens, after), tokens[index].line)
        if reads == 0:
            fault(model.where(), f"{model.full_name()} reads nothing")


# the table blocks, whose table object is made from a file object or a file name
TABLE_BLOCK = re.compile(rf"{PACKAGE}\.Tables\.(JSON|INI)(Table1D|TimeTable)")


def example_file_address(declared, handle_name):
    """The modelica:// address of the file that the file object handle_name of a model is
    made from, or None."""
    handle = declared.get(handle_name)
    if handle is None:
        return None
    constructor = binding(handle[3])
    open_at = find_name(constructor, handle[1])
    given = split_arguments(constructor, open_at) if 0 <= open_at < len(constructor) and \
        constructor[open_at].text == "(" else []
    name = given[0][0].text if given and len(given[0]) == 1 else None
    address = [t.text for t in binding(declared[name][3]) if t.kind == "string" and
               t.text.startswith("modelica://")] if name in declared else []
    return address[0] if len(address) == 1 else None


def check_example_table(options, installed, model, declared, match, block, line):
    """A table block of an example: its table is made from the file as the block makes it, and
    its named columns are found."""
    where = f"{model.path}:{line}"
    reader, kind = match.group(1), match.group(2)
    modifiers = named_arguments(block[3], 0) if block[3] and block[3][0].text == "(" else {}
    place = modifiers.get("path" if reader == "JSON" else "section", [])
    handle = modifiers.get("file", [])
    file_name = modifiers.get("fileName", [])
    address = example_file_address(declared, handle[0].text) if len(handle) == 1 else None
    if address is None and file_name:
        found = [t.text for t in file_name if t.kind == "string" and
                 t.text.startswith("modelica://")]
        address = found[0] if len(found) == 1 else None
    if len(place) != 1 or place[0].kind != "string" or address is None or \
            not address.startswith(f"modelica://{PACKAGE}/"):
        fault(where, f"{block[2]}: a table block whose file or {'path' if reader == 'JSON' else 'section'}"
                     " is not plain: cannot check it")
        return
    names = [t.text for t in modifiers.get("columnNames", []) if t.kind == "string"]
    path = os.path.join(installed, address[len(f"modelica://{PACKAGE}/"):])
    command = [options.host, "table", "standard-json" if reader == "JSON" else "ini", path,
               place[0].text, "time" if kind == "TimeTable" else "1d"] + names
    run = subprocess.run(command, capture_output=True, text=True)
    if run.returncode != 0:
        fault(where, f"{' '.join(command[2:])}: {run.stderr.strip()}")


def check_example_read(options, installed, model, declared, match, arguments, line):
    where = f"{model.path}:{line}"
    reader, function = match.group(1), match.group(2)
    # the arguments after the file by input, given in order or by name
    parameters, given_inputs = read_parameters(reader, function), {}
    for index, argument in enumerate(arguments[1:]):
        if len(argument) >= 2 and argument[0].kind == "ident" and argument[1].text == "=":
            given_inputs[argument[0].text] = argument[2:]
        elif index < len(parameters):
            given_inputs[parameters[index]] = argument
    names = [p for p in parameters if p in ("path", "key", "section")]
    literal = [given_inputs[p][0].text if len(given_inputs[p]) == 1 and
               given_inputs[p][0].kind == "string" else None
               for p in names if p in given_inputs]
    optional = given_inputs.get("useDefault")
    handle = declared.get(arguments[0][0].text) if arguments and len(arguments[0]) == 1 else None
    if handle is None or None in literal or names[0] != "section" and not literal or \
            optional is not None and (len(optional) != 1 or optional[0].kind != "keyword"):
        fault(where, "a read whose file, names or useDefault are not plain: cannot check it")
        return
    # the handle's binding KVReader.JSONFile(fileName), and fileName's loadResource("...")
    constructor = binding(handle[3])
    open_at = find_name(constructor, handle[1])
    given = split_arguments(constructor, open_at) if 0 <= open_at < len(constructor) and \
        constructor[open_at].text == "(" else []
    name = given[0][0].text if given and len(given[0]) == 1 else None
    address = [t.text for t in binding(declared[name][3]) if t.kind == "string" and
               t.text.startswith("modelica://")] if name in declared else []
    if len(address) != 1 or not address[0].startswith(f"modelica://{PACKAGE}/"):
        fault(where, f"the file of {handle[2]} is not a modelica://{PACKAGE}/ address")
        return
    path = os.path.join(installed, address[0][len(f"modelica://{PACKAGE}/"):])
    form = reader.lower()
    if form == "json":
        # KVReader.JSONFile reads standard JSON unless its form names the dialect
        form = "json" if any(token.text == "Dialect" for argument in given[1:]
                             for token in argument) else "standard-json"
    if function == "hasSection" and not literal:
        literal = [""]
    if optional is not None and optional[0].text == "true":
        # a name that the file leaves out gives the default; one that is there must be read
        command = [options.host, "read", form, path, "has"] + literal
        run = subprocess.run(command, capture_output=True, text=True)
        if run.returncode != 0:
            fault(where, f"{' '.join(command[2:])}: {run.stderr.strip()}")
            return
        if run.stdout.strip() == "0":
            return
    command = [options.host, "read", form, path, READS[function]] + literal
    run = subprocess.run(command, capture_output=True, text=True)
    if run.returncode != 0:
        fault(where, f"{' '.join(command[2:])}: {run.stderr.strip()}")


# ---------------------------------------------------------------------------------------------

def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("check", choices=["syntax", "metadata", "externals", "tree", "examples"])
    parser.add_argument("--source", help="the package folder in the source tree")
    parser.add_argument("--prefix", help="the install prefix")
    parser.add_argument("--package-dir", default=PACKAGE, help="the package under the prefix")
    parser.add_argument("--cmake-dir", default="lib/cmake/KVReader")
    parser.add_argument("--bin-dir", default="bin", help="kvread's folder under the prefix")
    parser.add_argument("--pkgconfig-dir", default="lib/pkgconfig")
    parser.add_argument("--platform", default="linux64")
    parser.add_argument("--libraries", nargs="*", default=[], help="the project's libraries")
    parser.add_argument("--headers", nargs="*", default=[], help="their headers, in that order")
    parser.add_argument("--wrapper-source", help="the generated-code header in the source tree")
    parser.add_argument("--nm", default="nm")
    parser.add_argument("--readelf", default="readelf")
    parser.add_argument("--host", help="the C host executable")
    parser.add_argument("--version", help="the CMake project's version")
    parser.add_argument("--licence", help="the project's licence file")
    parser.add_argument("--version-header", help="the header of the version macros")
    options = parser.parse_args()
    options.wrapper_header = os.path.basename(options.wrapper_source or "KV_ModelicaUtilities.h")
    check = {"syntax": check_syntax, "metadata": check_metadata, "externals": check_externals,
             "tree": check_tree, "examples": check_examples}[options.check]
    try:
        check(options)
    except SyntaxError as error:  # text that the structure parse let through
        fault(options.check, str(error))
    for line in faults:
        print(line)
    if not faults:
        print(f"{options.check}: no faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
