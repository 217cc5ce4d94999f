#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz harnesses: python3 fuzz/make_seeds.py BUILD_DIR.

The book's seeds pair a bundled drawing with coloured pictures the book itself saved and
with scripts that walk through colouring, saving, continuing, the restore, help, printing
and the mouse. BUILD_DIR is an ordinary build (the book and its drawings)."""
import os
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
BOOK = os.path.join(BUILD, "colourbook")
DRAWINGS = os.path.join(BUILD, "data", "drawings")


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as out:
        out.write(data)


def drawing(n):
    with open(os.path.join(DRAWINGS, f"fl{n}.pic"), "rb") as f:
        return f.read()


def saved_picture(display, script):
    """The fl1.col the book writes after `script` on `display`."""
    with tempfile.TemporaryDirectory() as work:
        with open(os.path.join(work, "fl1.pic"), "wb") as f:
            f.write(drawing(1))
        with open(os.path.join(work, "script"), "w") as f:
            f.write(script)
        subprocess.run([BOOK, "--headless", "--display", display, "--input", "script",
                        "--drawings", work], cwd=work, check=False)
        with open(os.path.join(work, "fl1.col"), "rb") as f:
            return f.read()


def book_input(pic, col, script):
    return struct.pack("<H", len(pic)) + struct.pack("<I", len(col))[:3] + pic + col + \
        script.encode()


COLOURING = ("type n\ntype 1\ntype y\nkey F2\nkey F3\nkey Right 3\nkey Down 3\nkey Enter\n"
             "key F2\nkey Down 2\nkey Enter\nkey Left\nkey Down 1\nkey Enter\nkey F2\n")
SCRIPTS = {
    "colour_and_save": COLOURING + "key F10\ntype n\ntype 1\ntype n\nkey Esc\ntype y\n",
    "continue_and_restore": "type n\ntype 1\ntype n\nkey F2\nkey Right 5\nkey Down 3\n"
                            "key Enter\nkey Enter\nkey F6\nkey F2\nkey F10\nkey Esc\ntype y\n",
    "help_and_print": COLOURING + "key F1\nkey Enter\nkey F9\nkey F4\nkey F5\nkey F7\n"
                      "key F8\nkey Esc\ntype n\nkey Esc\ntype y\n",
    "mouse": "type y\ntype 1\ntype y\nmouse move 100 100\nmouse down left\nidle 2\n"
             "mouse up left\nmouse move 410 60\nmouse down left\nmouse up left\n"
             "mouse move 480 90\nmouse down right\nmouse up right\nmouse move 50 50\n"
             "mouse down left\nmouse up left\nkey F6\nkey F10\nkey Esc\ntype y\n",
    "missing_files": "type n\ntype 7\ntype n\ntype 2\ntype y\nbyte 1b\ntype y\n",
}


def main():
    pic = drawing(1)
    vga = saved_picture("vga", COLOURING + "key F10\nkey Esc\ntype y\n")
    cga = saved_picture("cga", COLOURING + "key F10\nkey Esc\ntype y\n")
    for name, script in SCRIPTS.items():
        write("book", name, book_input(pic, vga if "continue" in name else b"", script))
    write("book", "continue_cga_picture", book_input(pic, cga, SCRIPTS["continue_and_restore"]))
    write("book", "broken_files", book_input(pic[:300], b"\0" * 7920, SCRIPTS["continue_and_restore"]))

    for name, args in {
        "headless": ["--headless", "--input", "script.txt", "--display", "cga"],
        "window": ["--scale", "2", "--fullscreen", "--printer", "|lpr", "--trace", "t.txt"],
        "help": ["--help"],
        "bad": ["--display", "ega", "--scale", "0"],
        "equals": ["--display=vga", "--screenshot=a.png", "--drawings=/tmp"],
    }.items():
        write("command_line", name, "\0".join(args).encode())

    write("col2png", "vga_saved", vga)
    write("col2png", "cga_saved", cga)
    write("col2png", "one_colour_vga",
          (bytes([3, 255]) * 614 + bytes([3, 246])).ljust(7920, b"\0"))

    esc = b"\x1b"
    write("escp2png", "dump_360", b"\x02" + esc + b"@" + esc + b"3\x18" +
          (esc + b"*\x27\x10\x00" + bytes(range(48)) + b"\r\n") * 3 + b"\x0c")
    write("escp2png", "bit_images_72", b"\x00" + esc + b"K\x08\x00" + b"\xff\x81" * 4 +
          esc + b"L\x04\x00abcd" + esc + b"J\x30" + esc + b"*\x00\x03\x00xyz\n\x0c")
    write("escp2png", "raster_180", b"\x01" + esc + b"(G\x01\x00\x01" + esc +
          b".\x00\x14\x14\x01\x10\x00" + b"\xaa\x55" + b"\x0d\x0a" + esc + b"$\x10\x00" +
          esc + b"^\x00\x02\x00\xf0\x0f" + b"\x0c")

    def header(w, h, ink, threshold, speck, region):
        return bytes([w - 1, h - 1, ink, threshold - 1, speck - 1, region - 1])
    write("mkpic", "box_dark_on_white", header(16, 16, 1, 50, 4, 20) +
          b"".join(b"\0\0\0\xff" if x in (0, 15) or y in (0, 15) else b"\xff\xff\xff\xff"
                   for y in range(16) for x in range(16)))
    write("mkpic", "stripes_auto", header(40, 10, 0, 30, 1, 1) + b"\xff\0\0\xff\0\0\0\0")
    write("mkpic", "noise_painted", header(64, 64, 3, 90, 8, 60) +
          zlib.compress(bytes(range(256)) * 8))


main()
