#!/bin/sh
# The window fits the screen it opens on: under Xvfb with a window manager that frames its
# windows (openbox), the book's window at its default size is on the screen whole, frame
# and all, at an integer scale of the 640 x 480 screen. On the 1280 x 1024 screen a scale of
# 2 fits without the frame and not with it. Needs Xvfb, xdotool, xwininfo, xprop and openbox.
# Usage: fit_test.sh COLOURBOOK
set -u
session_tools="xdotool xwininfo xprop openbox"
. "$(dirname "$(realpath "$0")")/xvfb_session.sh"

openbox --config-file /dev/null >"$work/openbox.log" 2>&1 &
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id" ||
  fail "openbox did not start: $(cat "$work/openbox.log")"

start_window fit --drawings "$work/no-drawings"
# The window may still be resized and moved once its frame is known.
for _ in $(seq 30); do
  sleep 0.2
  eval "$(xwininfo -id "$window" | awk -F: '{ gsub(/ /, "", $2) }
    /Absolute upper-left X/ { print "x=" $2 } /Absolute upper-left Y/ { print "y=" $2 }
    /Width/ { print "w=" $2 } /Height/ { print "h=" $2 }')"
  extents=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' ')
  [ -n "$extents" ] || continue
  IFS=, read -r left right top bottom <<EOF2
$extents
EOF2
  [ $((x - left)) -ge 0 ] && [ $((y - top)) -ge 0 ] && [ $((x + w + right)) -le 1280 ] &&
    [ $((y + h + bottom)) -le 1024 ] && break
done
[ -n "$extents" ] || fail "openbox gave the window no frame"
[ $((x - left)) -ge 0 ] && [ $((y - top)) -ge 0 ] && [ $((x + w + right)) -le 1280 ] &&
  [ $((y + h + bottom)) -le 1024 ] ||
  fail "a ${w}x$h window at $x,$y with a frame of $extents (left, right, top, bottom) is not on the 1280x1024 screen"
[ $((w % 640)) = 0 ] && [ $((h * 4)) = $((w * 3)) ] || fail "a ${w}x$h window is no scale of 640x480"
echo "ok: a ${w}x$h window at $x,$y with a frame of $extents"
