#!/usr/bin/env python3
"""Plans a library's unity batches: sources of one folder together, never two in one batch that
define the same name at file scope.

    cmake/unitybatches.py SIZE OUT --target TARGET SOURCE... [--target TARGET SOURCE...]...

Writes to OUT a CMake list of target;source;batch rows, batches numbered from 1000 in each
target's folder. A name counts when a source defines it where
a batch would share it: in an unnamed namespace, static, const or constexpr at namespace scope,
a type or alias of its own, or a macro. Any such name that two sources share keeps them in
different batches, even where the two would be overloads: in one batch a call could then pick
the other file's function without a word from the compiler.
"""
import os
import re
import sys

TOKEN = re.compile(r'""|[A-Za-z_]\w*|::|\S')
KEYWORDS = {
    'alignas', 'auto', 'bool', 'char', 'class', 'const', 'consteval', 'constexpr', 'constinit',
    'decltype', 'double', 'enum', 'extern', 'float', 'inline', 'int', 'long', 'noexcept',
    'operator', 'short', 'signed', 'static', 'struct', 'template', 'thread_local', 'typedef',
    'typename', 'union', 'unsigned', 'using', 'void', 'volatile', 'namespace', 'final',
    'override',
}


def strip(text):
    """The code without comments, string and character literals (each left as a "" token)."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith('//', i):
            j = text.find('\n', i)
            i = n if j < 0 else j
        elif text.startswith('/*', i):
            j = text.find('*/', i + 2)
            i = n if j < 0 else j + 2
            out.append(' ')
        elif c == 'R' and text.startswith('R"', i) and (i == 0 or not text[i - 1].isalnum()):
            j = text.find('(', i)
            delim = ')' + text[i + 2:j] + '"'
            k = text.find(delim, j)
            i = n if k < 0 else k + len(delim)
            out.append('""')
        elif c in '"\'':
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == '\\' else 1
            # A digit separator (1'000) is no character literal.
            if c == "'" and i > 0 and text[i - 1].isalnum() and text[i - 1] not in 'LuU8':
                out.append(' ')
                i += 1
                continue
            out.append('""')
            i = j + 1
        else:
            out.append(c)
            i += 1
    return ''.join(out)


def names(path):
    """The names the source defines at file scope that another source of a batch could meet."""
    text = strip(open(path, encoding='utf-8', errors='replace').read())
    found = set()
    code = []
    for line in re.sub(r'\\\n', ' ', text).split('\n'):
        m = re.match(r'\s*#\s*(\w+)\s*(\w*)', line)
        if m:
            if m.group(1) == 'define':
                found.add(m.group(2))
            continue
        code.append(line)
    tokens = TOKEN.findall('\n'.join(code))
    scan(tokens, found)
    return found


def skip_block(tokens, i, open_, close):
    """The index after the bracket that closes the one at i."""
    depth = 0
    while i < len(tokens):
        if tokens[i] == open_:
            depth += 1
        elif tokens[i] == close:
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1
    return i


def declared(statement):
    """The names one file-scope statement declares, and whether they have internal linkage."""
    t = list(statement)
    while t and t[0] == 'template' and len(t) > 1 and t[1] == '<':
        t = t[skip_block(t, 1, '<', '>'):]
    if not t or t[0] in ('static_assert', 'friend') or t[:2] == ['using', 'namespace']:
        return [], False
    if t[0] == 'using' and len(t) > 2 and t[2] == '=':
        return [t[1]], True
    # A const variable at namespace scope has internal linkage; a const parameter says nothing.
    head = t[:min([t.index(x) for x in ('=', '(') if x in t] or [len(t)])]
    internal = bool({'static', 'constexpr', 'inline'} & set(t)) or (
        'const' in head and 'extern' not in t)
    if t[0] == 'typedef':
        ids = [x for x in t if re.match(r'[A-Za-z_]', x) and x not in KEYWORDS]
        return ids[-1:], True
    result = []
    for kw in ('struct', 'class', 'union', 'enum'):
        if kw in t:
            k = t.index(kw) + 1
            while k < len(t) and t[k] in ('class', 'struct', '[', '[[') or (
                    k < len(t) and t[k] == 'alignas'):
                k += 1
            if k < len(t) and re.match(r'[A-Za-z_]', t[k]) and t[k] not in KEYWORDS:
                # "struct X;" only names a type defined elsewhere.
                if k + 1 < len(t) and t[k + 1] in ('{', ':', 'final'):
                    result.append(t[k])
                    return result, True
    # Split at top-level commas; each declarator's name stands before its first = ( [ { or ;.
    depth = 0
    segment = []
    segments = [segment]
    for x in t:
        if x in '([{<':
            depth += 1
        elif x in ')]}>':
            depth -= 1
        if x == ',' and depth == 0:
            segment = []
            segments.append(segment)
            continue
        segment.append(x)
    function = False
    for seg in segments:
        name = None
        for k, x in enumerate(seg):
            if x in ('=', '(', '[', '{', ';', ':'):
                if x == '(':
                    function = function or k == len(seg) - 1 or '=' not in seg[:k]
                break
            if x == '::' or (k > 0 and seg[k - 1] == '::'):
                name = None  # a qualified name defines a member or another namespace's entity
                continue
            if x == '<':
                break
            if re.match(r'[A-Za-z_]', x) and x not in KEYWORDS:
                name = x
        if name:
            result.append(name)
    return result, internal


def scan(tokens, found):
    # The kinds of the braces around the current point: namespaces and linkage blocks keep
    # file scope; anything else (a body, an initialiser) is skipped whole.
    stack = []
    statement = []
    i = 0
    n = len(tokens)
    while i < n:
        x = tokens[i]
        if x == 'namespace' and not statement:
            j = i + 1
            while j < n and (re.match(r'[A-Za-z_]', tokens[j]) or tokens[j] == '::'):
                j += 1
            if j < n and tokens[j] == '{':
                stack.append('anon' if j == i + 1 else 'named')
                i = j + 1
                continue
            if j < n and tokens[j] == '=':
                found.add(tokens[i + 1])
                while i < n and tokens[i] != ';':
                    i += 1
                i += 1
                continue
        if x == 'extern' and not statement and i + 2 < n and tokens[i + 1] == '""' and \
                tokens[i + 2] == '{':
            stack.append('linkage')
            i += 3
            continue
        if x == '}' and not statement:
            if stack:
                stack.pop()
            i += 1
            continue
        if x == ';':
            add(found, statement, stack)
            statement = []
            i += 1
            continue
        if x == '{':
            before = list(statement)
            start = i
            i = skip_block(tokens, i, '{', '}')
            # An unscoped enumeration's enumerators are names of the enclosing scope.
            if 'enum' in before and not ({'class', 'struct'} & set(before)):
                body = tokens[start + 1:i - 1]
                for k, t in enumerate(body):
                    if re.match(r'[A-Za-z_]', t) and (k == 0 or body[k - 1] == ','):
                        found.add(t)
            # A function body or a type's body ends the statement unless a declarator or an
            # initialiser's ; follows it.
            is_type = any(k in before for k in ('struct', 'class', 'union', 'enum'))
            # "= {" starts an initialiser; an = inside a parameter list is a default argument.
            paren = before.index('(') if '(' in before else len(before)
            is_init = '=' in before[:paren]
            if not is_type and not is_init and any(t == '(' for t in before) and \
                    (i >= n or tokens[i] != ';'):
                add(found, before + [';'], stack)
                statement = []
                continue
            statement = before + ['{']
            if is_type:
                add(found, before + ['{'], stack)
                statement = []
                # What follows the body up to ; declares variables of the type.
                j = i
                while j < n and tokens[j] != ';':
                    j += 1
                rest = tokens[i:j]
                ids = [t for t in rest if re.match(r'[A-Za-z_]', t) and t not in KEYWORDS]
                if ids:
                    found.add(ids[0])
                i = j + 1
                continue
            continue
        statement.append(x)
        i += 1


def add(found, statement, stack):
    if not statement:
        return
    ids, internal = declared(statement)
    if 'anon' in stack or internal:
        found.update(ids)


def main():
    size = int(sys.argv[1])
    out = sys.argv[2]
    batches = {}  # (target, folder) -> [[names, count]]
    rows = []
    target = None
    args = iter(sys.argv[3:])
    for arg in args:
        if arg == '--target':
            target = next(args)
            continue
        mine = names(arg)
        folder = batches.setdefault((target, os.path.dirname(arg)), [])
        for index, batch in enumerate(folder):
            if batch[1] < size and not (batch[0] & mine):
                batch[0].update(mine)
                batch[1] += 1
                break
        else:
            index = len(folder)
            folder.append([set(mine), 1])
        rows.append(f'{target};{arg};{1000 + index}')
    text = ';'.join(rows) + '\n'
    if not os.path.exists(out) or open(out).read() != text:
        with open(out, 'w') as f:
            f.write(text)


if __name__ == '__main__':
    if len(sys.argv) > 1 and sys.argv[1] == '--names':
        for path in sys.argv[2:]:
            print(path, ' '.join(sorted(names(path))))
    else:
        main()
