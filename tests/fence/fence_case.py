#!/usr/bin/env python3
"""fence_case.py BUILD CASE: one case of the fence, against the real build in BUILD.

The case names a library, how far it goes (compile, or link: the build's own check on that
library's archive with the case's object added) and what it must report: a case whose
expectation is empty must pass; any other must fail with that text in what it prints.
The case is compiled as the library's own files are (its command in compile_commands.json),
from the library's include root, where its files are compiled.
"""

import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile


def header(case):
    fields = {}
    with open(case, encoding="utf-8") as source:
        for line in source:
            match = re.match(r"^// (library|check|expect):\s?(.*)$", line.rstrip("\n"))
            if match:
                fields[match.group(1)] = match.group(2).strip()
    return fields["library"], fields["check"], fields["expect"]


def library_command(build, library):
    """A compile command of one of the library's own files, and that file."""
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as db:
        for entry in json.load(db):
            if f" CMakeFiles/{library}.dir/" in entry["command"] and \
                    f"/include_roots/{library}/" in entry["file"]:
                return entry, entry["file"]
    sys.exit(f"fence_case: no file of {library} in {build}/compile_commands.json")


def compile_case(entry, own_file, case, folder, obj):
    """Compiles the case beside the library's files in its include root."""
    placed = os.path.join(folder, "fence_case_" + os.path.basename(case))
    shutil.copyfile(case, placed)
    try:
        words = shlex.split(entry["command"])
        kept, skip = [], False
        for word in words:
            if skip:
                skip = False
            elif word in ("-o", "-c", "-MT", "-MF"):
                skip = True
            elif word not in ("-MD", own_file):
                kept.append(word)
        result = subprocess.run(kept + ["-c", placed, "-o", obj], cwd=entry["directory"],
                                capture_output=True, text=True)
        return result.returncode, result.stdout + result.stderr
    finally:
        os.remove(placed)


def check_archive(build, library, obj, scratch):
    """The build's check on the library's archive with the case's object in it."""
    listing = os.path.join(build, "layers_archives.txt")
    lines, archive = [], None
    with open(listing, encoding="utf-8") as archives:
        for line in archives:
            fields = line.split(None, 2)
            if fields[:2] == ["archive", library]:
                archive = os.path.join(scratch, os.path.basename(fields[2].strip()))
                shutil.copyfile(fields[2].strip(), archive)
                subprocess.run(["ar", "rs", archive, obj], check=True, capture_output=True)
                line = f"archive {library} {archive}\n"
            lines.append(line)
    if archive is None:
        sys.exit(f"fence_case: {library} has no archive in {listing}")
    patched = os.path.join(scratch, "layers_archives.txt")
    with open(patched, "w", encoding="utf-8") as out:
        out.writelines(lines)
    check = os.path.join(os.path.dirname(__file__), "..", "..", "cmake", "fence_check.py")
    result = subprocess.run([sys.executable, check, patched, library], capture_output=True,
                            text=True)
    return result.returncode, result.stdout + result.stderr


def main():
    build, case = sys.argv[1], os.path.abspath(sys.argv[2])
    library, check, expect = header(case)
    entry, own_file = library_command(build, library)
    with tempfile.TemporaryDirectory() as scratch:
        obj = os.path.join(scratch, "case.o")
        code, output = compile_case(entry, own_file, case, os.path.dirname(own_file), obj)
        if code == 0 and check == "link":
            code, output = check_archive(build, library, obj, scratch)
    print(output, end="")
    if not expect:
        print("fence_case: expected to pass" if code else "fence_case: passes as it should")
        return 1 if code else 0
    if code == 0:
        print(f"fence_case: {case} passed, but must fail with: {expect}")
        return 1
    if expect not in output:
        print(f"fence_case: failed, but not with: {expect}")
        return 1
    print(f"fence_case: fails as it should, with: {expect}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
