#!/bin/sh
# A failure the family can see, in the real window under Xvfb: a picture that cannot be
# saved (no room on the disk, or no file can be made where it goes) leaves its text on the
# window for a while before the book ends with its code, and a folder the pictures cannot be
# saved in is shown the same way at the start, after which the book goes on. The window
# must show the headless screen of the same keys. Needs Xvfb, xdotool and ImageMagick
# (import, mogrify, compare) and python3-xlib; the full disk and the read-only folder as root
# need mount.
# Usage: failure_test.sh COLOURBOOK
set -u
session_tools="xdotool import mogrify compare /usr/bin/python3"
. "$(dirname "$(realpath "$0")")/xvfb_session.sh"
drawings=$(dirname "$bin")/data/drawings
[ -f "$drawings/fl1.pic" ] || fail "no drawings in $drawings"
mounts=

# shows NAME REFERENCE: the window $window comes to show the screen REFERENCE.png while the
# book is still there.
shows() {
  differ=unknown
  for _ in $(seq 25); do
    kill -0 "$book" 2>/dev/null || fail "$1: the window went at once"
    import -window "$window" "$work/$1-window.ppm" 2>/dev/null &&
      mogrify -sample "640x480!" "$work/$1-window.ppm" &&
      differ=$(compare -metric AE "$work/$1-window.ppm" "$work/$2.png" null: 2>&1)
    [ "$differ" = 0 ] && return
    sleep 0.2
  done
  fail "$1: $differ pixels differ from the screen of $2"
}

# folder NAME KIND: $work/NAME, a picture folder that is fine, full, read-only or has a
# directory where fl1.col goes. False when this machine cannot make that kind.
folder() {
  mkdir -p "$work/$1"
  case $2 in
    create) mkdir "$work/$1/fl1.col" ;;
    full | read-only)
      if [ "$(id -u)" = 0 ]; then
        options=size=64k
        [ "$2" = read-only ] && options=ro,size=64k
        mount -t tmpfs -o "$options" tmpfs "$work/$1" 2>/dev/null || return 1
        mounts="$mounts $work/$1"
        [ "$2" = full ] && dd if=/dev/zero of="$work/$1/filler" bs=4k 2>/dev/null
      elif [ "$2" = read-only ]; then
        chmod a-w "$work/$1"
      else
        return 1
      fi ;;
  esac
  return 0
}

keys="n 1 y F2 Return F10"
script='type n1y
key F2
key Enter
key F10'

# A save that fails: the window shows what the headless run's screen shows.
while read -r name kind code; do
  [ -n "$name" ] || continue
  if ! folder "$name" "$kind"; then
    echo "skipped: $name (cannot make a $kind folder here)"
    continue
  fi
  printf '%s\n' "$script" | (cd "$work/$name" && "$bin" --headless --input - \
    --drawings "$drawings" --screenshot "$work/$name.png" 2>/dev/null)
  [ $? = "$code" ] || fail "$name: the headless run did not end with $code"
  start_window "$name" --scale 1 --drawings "$drawings"
  for key in $keys; do
    xdotool key --window "$window" "$key"
    sleep 0.05
  done
  # Then the book ends by itself, however long the window took to read on a busy machine.
  shows "$name" "$name"
  ended "$name" "$code"
  grep -q "fl1.col" "$work/$name.stderr" || fail "$name: stderr names no file"
  echo "ok: $name shown"
done <<EOF2
create create 1
full full 2
EOF2

# A folder that cannot be written, at the start: the text of a picture that cannot be
# made, then the book's first question.
if folder read-only read-only; then
  [ -s "$work/create.png" ] || fail "read-only: no screen of the create case to compare"
  printf '\n' | "$bin" --headless --input - --screenshot "$work/question.png"
  start_window read-only --scale 1 --drawings "$drawings"
  shows read-only create
  sleep 1
  kill -0 "$book" 2>/dev/null || fail "read-only: the book ended: $(cat "$work/read-only.stderr")"
  shows read-only-question question
  kill "$book"
  wait "$book"
  book=
  echo "ok: read-only folder shown at the start"
  # Closing the window while the folder is shown ends the book there.
  start_window read-only --scale 1 --drawings "$drawings"
  shows read-only-closed create
  /usr/bin/python3 "$(dirname "$(realpath "$0")")/close_window.py" "$window" ||
    fail "read-only: cannot send the close message"
  ended read-only 0
  echo "ok: closed while the read-only folder is shown"
else
  echo "skipped: read-only folder"
fi
