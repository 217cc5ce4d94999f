#!/bin/sh
# The book at rest in a real window: under Xvfb, in the mouse loop with no button held and
# no input, the program's main thread must sleep. Counts its wake-ups (voluntary context
# switches) and its CPU ticks over a few seconds from /proc; a loop that polls once a frame
# wakes about 60 times a second. With a button held over the colour menu the program draws
# the menu again on every pass, with the same pixels: the window presents no frame, counted
# as the wake-ups of the X server. Needs Xvfb and xdotool. Usage: idle_test.sh COLOURBOOK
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

# start_at_rest DISPLAY: a window on DISPLAY in mouse mode, picture 1, a new picture, so the
# editing loop waits in the mouse loop, with the pointer resting over the picture. Sets
# $book_DISPLAY.
start_at_rest() {
  mkdir -p "$work/$1"
  (cd "$work/$1" && exec "$bin" --scale 1 --display "$1") 2>"$work/$1.stderr" &
  pid=$!
  eval "book_$1=$pid"
  book="$book $pid"
  window=$(window_of "$pid")
  [ -n "$window" ] || fail "$1: no window appeared: $(cat "$work/$1.stderr")"
  eval "window_$1=$window"
  for key in y 1 y; do
    xdotool key --window "$window" "$key"
    sleep 0.1
  done
  xdotool mousemove --window "$window" 100 100
}

start_at_rest vga
start_at_rest cga
sleep 1
for display in vga cga; do
  eval "pid=\$book_$display"
  kill -0 "$pid" 2>/dev/null || fail "$display: the program ended: $(cat "$work/$display.stderr")"
  eval "woken_$display=$(wakeups "$pid") used_$display=$(ticks "$pid")"
done
sleep 3
for display in vga cga; do
  eval "pid=\$book_$display woken=\$woken_$display used=\$used_$display"
  woken=$(( $(wakeups "$pid") - woken )) used=$(( $(ticks "$pid") - used ))
  # A few wake-ups are the X server's own business (a focus or expose event); a loop that
  # polls once a frame gives about 180.
  [ "$woken" -le 20 ] || fail "$display: woke $woken times in 3 s of rest in the mouse loop"
  [ "$used" -le 5 ] || fail "$display: used $used CPU ticks in 3 s of rest in the mouse loop"
  echo "ok: $display at rest: $woken wake-ups, $used ticks"
done

# Every frame presented is drawn by the X server, which sleeps while nobody asks it for
# anything; a frame each pass of the held button would wake it about 180 times in 3 s.
xdotool mousemove --window "$window_vga" 456 37 mousedown 1
sleep 1
served=$(wakeups "$server")
sleep 3
served=$(( $(wakeups "$server") - served ))
xdotool mouseup 1
kill -0 "$book_vga" 2>/dev/null || fail "held: the program ended: $(cat "$work/vga.stderr")"
[ "$served" -le 20 ] || fail "held: the X server woke $served times in 3 s of a button held over the menu"
echo "ok: a button held over the colour menu: the X server woke $served times"
