#!/usr/bin/env python3
"""fence_check.py ARCHIVES NAME: what library NAME's archive calls, against src/layers.txt.

Every symbol the archive leaves undefined must be its own, one that a library it may use
defines, the C++ library's or the compiler's runtime, or, for a pure library, a call of
src/layers.calls; a system library may call the machine's C libraries too, but no C++ code
of the tree that the table does not give it. Run by the build after the archive is made;
ARCHIVES is the list that the build writes (cmake/layers.cmake). Exits 1 naming the library
and each symbol that breaks the fence.
"""

import re
import subprocess
import sys

LINE = re.compile(r"^(\w+)\s+(\S+)\s+(native|web|all)\s+(pure|system)\s*:(.*)$")
# Prefixes of the compiler's names for data that belongs to a type or a function.
SPECIAL = re.compile(
    r"^(typeinfo name for |typeinfo for |vtable for |VTT for |construction vtable for .*-in-"
    r"|guard variable for |non-virtual thunk to |virtual thunk to |covariant return thunk to "
    r"|TLS init function for |TLS wrapper function for |reference temporary #\d+ for )")
RUNTIME = re.compile(
    r"^(__cxa_\w+|__gxx_personality_\w+|__gcc_personality_\w+|_Unwind_\w+|__dso_handle"
    r"|__stack_chk_fail|__stack_chk_guard|_GLOBAL_OFFSET_TABLE_|__tls_get_addr|__emutls_\w+"
    r"|__once_proxy|__[a-z]+[dst]i[23]|__(popcount|clz|ctz|parity|ffs|bswap)\w*"
    r"|__gmon_start__|_ITM_\w+|__assert_fail|__glibcxx_assert_fail"
    r"|operator (new|delete)(\[\])?\(.*"
    # emscripten's glue for exceptions and its stack.
    r"|invoke_\w+|__THREW__|__threwValue|__resumeException|getTempRet0|setTempRet0"
    r"|__stack_pointer|__memory_base|__table_base|__indirect_function_table"
    r"|emscripten_longjmp|__wasm_\w+|__cxa_find_matching_catch_\d+)$")
# The sanitizers' and the fuzzer's coverage, with the bounds of its sections.
SANITIZER = re.compile(r"^(__(asan|ubsan|lsan|sanitizer|sancov|msan|tsan)_\w*"
                       r"|__(start|stop)___sancov_\w+)$")
STD = re.compile(r"^(std|__gnu_cxx|__cxxabiv1|__gnu_debug|__cxx11)::")
OPERATOR = re.compile(r"operator\s*(<<=|>>=|<=>|<<|>>|<=|>=|->\*|->|<|>|\(\)|\[\])")


def table_lines(path, build):
    lines = {}
    with open(path, encoding="utf-8") as table:
        for text in table:
            match = LINE.match(text.split("#", 1)[0].strip())
            if match and match.group(3) in ("all", build):
                name, _, _, calls, uses = match.groups()
                lines[name] = (calls, uses.split())
    return lines


def calls_file(path):
    allowed, never = set(), []
    with open(path, encoding="utf-8") as listing:
        for text in listing:
            text = text.split("#", 1)[0].strip()
            if text.startswith("never "):
                never.append(re.compile(text[len("never "):].strip()))
            elif text:
                allowed.add(text)
    return allowed, never


def symbols(nm, archive, defined):
    """Undefined (or defined) symbols of an archive, demangled, with the member of each."""
    flag = "--defined-only" if defined else "--undefined-only"
    out = subprocess.run([nm, "-C", flag, archive], check=True, capture_output=True,
                         text=True).stdout
    found, member = {}, ""
    for text in out.splitlines():
        if text.endswith(":") and not text.startswith(" "):
            member = text[:-1]
            continue
        fields = text.split(None, 2 if defined else 1)
        if defined and len(fields) == 3:
            found.setdefault(fields[2], member)
        elif not defined and len(fields) == 2:
            found.setdefault(fields[1], member)
    return found


def scope(symbol):
    """The qualified name a symbol belongs to, without return type and template arguments."""
    name = SPECIAL.sub("", symbol)
    # The C++ libraries' inline namespaces (std::__2::, std::__cxx11::, chrono::_V2::).
    name = re.sub(r"::(__\d|__cxx11|_V2)::", "::", name)
    name = OPERATOR.sub("operator", name)
    before = None
    while before != name:
        before, name = name, re.sub(r"<[^<>]*>", "", name)
    head = name.split("(", 1)[0].strip()
    return head.split(" ")[-1] if head else name


def is_cpp(symbol):
    return "(" in symbol or "::" in symbol or SPECIAL.match(symbol) is not None


def verdict(symbol, calls, allowed, never, sanitized):
    """None when the symbol may be called; else why not."""
    if RUNTIME.match(symbol) or (sanitized and SANITIZER.match(symbol)):
        return None
    qualified = scope(symbol)
    if STD.match(qualified) or (SPECIAL.match(symbol) and "::" not in qualified):
        if calls == "pure" and any(rule.match(qualified) for rule in never):
            return "reaches the machine, which a pure library may not"
        return None
    if is_cpp(symbol):
        return "is the tree's, and src/layers.txt does not let it use its library"
    if calls == "pure" and symbol not in allowed:
        return "is a call of the machine, which a pure library may not make (src/layers.calls)"
    return None


def main():
    archives_list, name = sys.argv[1], sys.argv[2]
    archives, settings, sanitized = {}, {}, False
    with open(archives_list, encoding="utf-8") as listing:
        for text in listing:
            fields = text.split(None, 2)
            if fields == ["sanitized"]:
                sanitized = True
            elif fields and fields[0] == "archive":
                archives[fields[1]] = fields[2].strip()
            elif len(fields) >= 2:
                settings[fields[0]] = text.split(None, 1)[1].strip()
    nm = settings["nm"]
    lines = table_lines(settings["table"], settings["build"])
    allowed, never = calls_file(settings["calls"])
    calls, _ = lines[name]

    may_use, todo = set(), list(lines[name][1])
    while todo:
        used = todo.pop()
        if used not in may_use:
            may_use.add(used)
            todo.extend(lines[used][1])

    own = set(symbols(nm, archives[name], True))
    known = set(own)
    for used in sorted(may_use):
        if used in archives:
            known.update(symbols(nm, archives[used], True))

    broken = []
    for symbol, member in sorted(symbols(nm, archives[name], False).items()):
        if symbol in known:
            continue
        why = verdict(symbol, calls, allowed, never, sanitized)
        if why:
            broken.append(f"fence: {name} ({member}) calls {symbol}: it {why}")
    for text in broken:
        print(text, file=sys.stderr)
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())
