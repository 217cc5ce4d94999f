#!/bin/sh
# The mouse in the real window: under Xvfb, clicks swatches and regions and drags with the
# right button using xdotool, and compares the window, pixel for pixel, with the headless
# screenshot of the same mouse events. Needs Xvfb, xdotool and ImageMagick (import,
# mogrify, compare). Usage: mouse_test.sh COLOURBOOK
set -u
session_tools="xdotool import mogrify compare python3"
. "$(dirname "$(realpath "$0")")/xvfb_session.sh"

# fl1.pic in directory $1: the outline of a square in colour 1 on cells 20 to 120.
write_drawing() {
  python3 - "$1/fl1.pic" <<'PY'
import sys
def on_line(x, y):
    if y < 20 or y > 120:
        return False
    return 20 <= x <= 120 if y in (20, 120) else x in (20, 120)
runs = [0]
for y in range(198):
    x = 0
    while x < 198:
        line, n = on_line(x, y), 1
        while x + n < 198 and n < 64 and on_line(x + n, y) == line:
            n += 1
        runs.append((64 if line else 0) | (n - 1))
        x += n
runs += [0] * (-len(runs) % 128)
open(sys.argv[1], "wb").write(bytes(runs))
PY
}

# same_clicks NAME DISPLAY EVENTS: runs EVENTS, lines of "click X Y" (left button) and
# "drag X1 Y1 X2 Y2 X3 Y3" (right button held from the first point to the last) and "hold X Y"
# (the left button held about 150 ms: headless, a plain click), in a window and headless;
# the window must end showing the headless screenshot.
same_clicks() {
  name=$1 display=$2 events=$3
  case $display in
    cga) width=320 height=200 shown_height=240 ;;
    *) width=640 height=480 shown_height=480 ;;
  esac
  mkdir -p "$work/$name"
  write_drawing "$work/$name"

  script="type y
type 1
type y"
  nl='
'
  while read -r kind a b c d e f; do
    [ -n "$kind" ] || continue
    case $kind in
      click | hold) script="$script${nl}mouse move $a $b${nl}mouse down left${nl}mouse up left" ;;
      drag) script="$script${nl}mouse move $a $b${nl}mouse down right${nl}mouse move $c $d${nl}mouse move $e $f${nl}mouse up right" ;;
    esac
  done <<EOF2
$events
EOF2
  printf '%s\n' "$script" | (cd "$work/$name" && "$bin" --headless --input - \
    --display "$display" --drawings "$work/no-drawings" --screenshot "$work/$name.png")
  [ $? = 3 ] || fail "$name: the headless run did not use up its script"

  (cd "$work/$name" && exec "$bin" --drawings "$work/no-drawings" --scale 1 \
    --display "$display") 2>"$work/$name.stderr" &
  book=$!
  window=$(window_of "$book")
  [ -n "$window" ] || fail "$name: no window appeared: $(cat "$work/$name.stderr")"
  for key in y 1 y; do xdotool key --window "$window" "$key"; done
  # A screen pixel (x, y) lies at window pixel (x, y * shown / height), and the middle of
  # that row's window pixels is where the pointer goes.
  at() { echo "$1 $(( ($2 * shown_height + shown_height / 2) / height ))"; }
  sleep 0.5
  while read -r kind a b c d e f; do
    [ -n "$kind" ] || continue
    case $kind in
      click)
        xdotool mousemove --window "$window" $(at "$a" "$b") click 1 ;;
      hold)
        xdotool mousemove --window "$window" $(at "$a" "$b") mousedown 1 sleep 0.15 mouseup 1 ;;
      drag)
        xdotool mousemove --window "$window" $(at "$a" "$b") mousedown 3 \
          mousemove --window "$window" $(at "$c" "$d") \
          mousemove --window "$window" $(at "$e" "$f") mouseup 3 ;;
    esac
    sleep 0.2
  done <<EOF2
$events
EOF2

  match_window "$name" "${width}x${height}"
}

# A swatch, the square's inside, another swatch and the ground around the square; then a
# trail of pencil dots inside the square.
same_clicks vga-clicks vga "click 456 37
click 100 100
click 456 87
click 10 386
drag 150 150 154 150 158 154"
# Pattern 4 in green, and an ordinary click held over many passes of the mouse loop.
same_clicks vga-held vga "click 456 37
click 536 87
hold 100 100"
same_clicks cga-clicks cga "click 228 20
click 50 50
click 228 35
click 5 190"
