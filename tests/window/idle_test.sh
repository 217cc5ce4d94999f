#!/bin/sh
# The book at rest in a real window: under Xvfb, in the mouse loop with no button held and
# no input, the program's main thread must sleep. Counts its wake-ups (voluntary context
# switches) and its CPU ticks over a few seconds from /proc; a loop that polls once a frame
# wakes about 60 times a second. Needs Xvfb and xdotool. Usage: idle_test.sh COLOURBOOK
set -u
session_tools="xdotool"
. "$(dirname "$(realpath "$0")")/xvfb_session.sh"

# wakeups PID: voluntary context switches of the main thread so far.
wakeups() {
  awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$1/status"
}
# ticks PID: user and system CPU ticks of the process so far.
ticks() {
  # The name field may hold blanks; the counters follow its closing parenthesis.
  sed 's/.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'
}

# at_rest DISPLAY KEYS...: starts a window on DISPLAY, types KEYS, then checks the rest.
at_rest() {
  display=$1
  shift
  mkdir -p "$work/$display"
  (cd "$work/$display" && exec "$bin" --scale 1 --display "$display") 2>"$work/$display.stderr" &
  book=$!
  window=$(timeout 10 xdotool search --sync --onlyvisible --pid "$book" 2>/dev/null | head -n 1)
  [ -n "$window" ] || fail "$display: no window appeared: $(cat "$work/$display.stderr")"
  for key in "$@"; do
    xdotool key --window "$window" "$key"
    sleep 0.1
  done
  # The pointer rests over the picture; then nothing happens at all.
  xdotool mousemove --window "$window" 100 100
  sleep 1
  kill -0 "$book" 2>/dev/null || fail "$display: the program ended: $(cat "$work/$display.stderr")"
  woken=$(wakeups "$book") used=$(ticks "$book")
  sleep 3
  woken=$(( $(wakeups "$book") - woken )) used=$(( $(ticks "$book") - used ))
  kill "$book" 2>/dev/null
  wait "$book" 2>/dev/null
  book=
  # A few wake-ups are the X server's own business (a focus or expose event); a frame loop
  # gives about 180.
  [ "$woken" -le 20 ] || fail "$display: woke $woken times in 3 s of rest in the mouse loop"
  [ "$used" -le 5 ] || fail "$display: used $used CPU ticks in 3 s of rest in the mouse loop"
  echo "ok: $display at rest: $woken wake-ups, $used ticks"
}

# Mouse mode, picture 1, a new picture: the editing loop waits in the mouse loop.
at_rest vga y 1 y
at_rest cga y 1 y
