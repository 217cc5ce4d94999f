#!/bin/sh
# Closing the real window under Xvfb with the message a window manager sends: while a
# picture is being coloured it is saved as F10 saves it, then the book ends with 0;
# elsewhere it ends at once; Ctrl+C ends at once and saves nothing. Also the window's
# title and icon. Needs Xvfb, xdotool, xprop and Debian's python3 with python3-xlib.
# Usage: close_test.sh COLOURBOOK
set -u
session_tools="xdotool xprop /usr/bin/python3"
. "$(dirname "$(realpath "$0")")/xvfb_session.sh"
close_window=$(dirname "$(realpath "$0")")/close_window.py
/usr/bin/python3 -c 'import Xlib' 2>/dev/null || fail "python3-xlib is not installed"
drawings=$(dirname "$bin")/data/drawings
[ -f "$drawings/fl1.pic" ] || fail "no drawings in $drawings"

# start NAME KEY...: the book in a window in a directory of its own, the keys typed.
start() {
  start_window "$1" --scale 1 --drawings "$drawings"
  shift
  for key in "$@"; do
    xdotool key --window "$window" "$key"
    sleep 0.05
  done
}

colouring="n 1 y Down Down Down Down Return F2 Right Right Right Return"

# What F10 would have saved after the same keys.
mkdir -p "$work/f10"
printf 'type n1y\nkey Down 4\nkey Enter\nkey F2\nkey Right 3\nkey Enter\nkey F10\n' |
  (cd "$work/f10" && "$bin" --headless --input - --drawings "$drawings")
[ -f "$work/f10/fl1.col" ] || fail "the headless F10 saved nothing"

start colouring $colouring
title=$(xprop -id "$window" WM_NAME)
case $title in
  *'"Colourbook'*) ;;
  *) fail "window title: $title" ;;
esac
xprop -id "$window" _NET_WM_ICON | grep -q "Icon (64 x 64)" || fail "the window has no icon"
sleep 0.5
/usr/bin/python3 "$close_window" "$window" || fail "colouring: cannot send the close message"
ended colouring 0
cmp -s "$work/colouring/fl1.col" "$work/f10/fl1.col" ||
  fail "colouring: fl1.col is not what F10 saves"
echo "ok: closed while colouring, the picture saved"

start choice n
sleep 0.5
/usr/bin/python3 "$close_window" "$window" || fail "choice: cannot send the close message"
ended choice 0
[ -z "$(ls -A "$work/choice")" ] || fail "choice: wrote $(ls "$work/choice")"
echo "ok: closed at the choice screen, nothing written"

start break $colouring
sleep 0.5
xdotool key --window "$window" ctrl+c 2>/dev/null
ended break 255
xdotool keyup ctrl+c 2>/dev/null
[ -z "$(ls -A "$work/break")" ] || fail "break: wrote $(ls "$work/break")"
echo "ok: Ctrl+C while colouring ends at once"
