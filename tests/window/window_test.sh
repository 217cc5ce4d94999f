#!/bin/sh
# The real window: under Xvfb, answers the questions with real key events and compares the
# window, pixel for pixel, with the headless screenshot of the same keys. Needs Xvfb,
# xdotool and ImageMagick (import, mogrify, compare). Usage: window_test.sh COLOURBOOK
set -u
session_tools="xdotool import mogrify compare"
. "$(dirname "$(realpath "$0")")/xvfb_session.sh"

# stop_book: ends the program; gives its exit code in $code.
stop_book() {
  for _ in $(seq 50); do
    kill -0 "$book" 2>/dev/null || break
    sleep 0.1
  done
  kill "$book" 2>/dev/null
  wait "$book"
  code=$?
  book=
}

# act ACTION...: real input for $window. key:NAME presses a key, move:X,Y moves the pointer
# to a window point, down:B and up:B press and release mouse button B.
act() {
  for action in "$@"; do
    arg=${action#*:}
    case $action in
      key:*) xdotool key --window "$window" "$arg" ;;
      move:*) xdotool mousemove --window "$window" "${arg%,*}" "${arg#*,}" ;;
      down:*) xdotool mousedown "$arg" ;;
      up:*) xdotool mouseup "$arg" ;;
      *) fail "unknown action $action" ;;
    esac
    # One event at a time, as a hand would give them.
    sleep 0.05
  done
}

# same_screen NAME DISPLAY DRAWINGS SCRIPT ACTION...: the window after the actions must
# show what a headless run of SCRIPT leaves on the screen.
same_screen() {
  name=$1 display=$2 drawings=$3 script=$4
  shift 4
  printf '%s\n' "$script" |
    "$bin" --headless --input - --display "$display" --drawings "$drawings" \
      --screenshot "$work/$name.png"
  [ $? = 3 ] || fail "$name: the headless run did not use up its script"
  case $display in
    cga) size=320x200 ;;
    *) size=640x480 ;;
  esac

  start_window "$name" --scale 1 --display "$display" --drawings "$drawings"
  act "$@"
  match_window "$name" "$size"
}

none=$work/no-drawings
same_screen vga-mouse-question vga "$none" ""
same_screen vga-choice vga "$none" "type n" key:n
same_screen vga-new-picture vga "$none" "type n7" key:n key:7
same_screen cga-new-picture cga "$none" "type Nq" key:N key:q

# A fill with the mouse: the pointer's window point must reach the program as the same
# screen pixel. Needs the bundled drawings of the build tree.
drawings=$(dirname "$bin")/data/drawings
if [ -f "$drawings/fl1.pic" ]; then
  same_screen vga-mouse-fill vga "$drawings" \
    "type y1y
mouse move 100 100
mouse down left
mouse up left" key:y key:1 key:y move:100,100 down:1 up:1
  # Window row 144 shows screen row 120 (200 rows at 4:3); row 144 of the screen would be
  # inside the cat, another region.
  same_screen cga-mouse-fill cga "$drawings" \
    "type y1y
mouse move 100 120
mouse down left
mouse up left" key:y key:1 key:y move:100,144 down:1 up:1
else
  echo "skipped: mouse fills (no drawings in $drawings)"
fi

# A letter key gives the letter its layout puts on it (the German Y, the French M), and on
# a layout without Latin letters the letter of its place (the Hebrew keys of N and Y).
if command -v setxkbmap >/dev/null; then
  setxkbmap de || fail "setxkbmap de"
  same_screen de-letters vga "$none" "type ny" key:n key:y
  setxkbmap fr || fail "setxkbmap fr"
  same_screen fr-letters vga "$none" "type nm" key:n key:m
  setxkbmap il || fail "setxkbmap il"
  same_screen il-letters vga "$none" "type ny" key:hebrew_mem key:hebrew_tet
  setxkbmap us
else
  echo "skipped: keyboard layouts (no setxkbmap)"
fi

# break_book NAME COMBO: COMBO ends the program at once, with the exit code of a Ctrl-Break.
break_book() {
  start_window "$1" --scale 1 --drawings "$none"
  # The window is gone before the key releases arrive; xdotool complains about those. The
  # display keeps the keys down until they are released, and the next window would see them.
  xdotool key --window "$window" "$2" 2>/dev/null
  stop_book
  xdotool keyup "$2" 2>/dev/null
  [ "$code" = 255 ] || fail "$1: exit code $code, expected 255"
  echo "ok: $1"
}
break_book ctrl+c ctrl+c
break_book ctrl+Break ctrl+Break
# The C of Ctrl+C is the one the layout puts on its key.
if command -v setxkbmap >/dev/null; then
  setxkbmap us -variant dvorak || fail "setxkbmap us -variant dvorak"
  break_book dvorak-ctrl+c ctrl+c
  setxkbmap us
fi

# Without a display the graphics mode does not open: exit code 1 and one line saying why.
(cd "$work" && env -u DISPLAY "$bin" 2>"$work/no-display.err")
code=$?
[ "$code" = 1 ] || fail "no display: exit code $code, expected 1"
grep -q "no display" "$work/no-display.err" || fail "no display: $(cat "$work/no-display.err")"
echo "ok: no display"
