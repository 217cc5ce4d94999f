#!/bin/sh
# Ending the book from outside the window under Xvfb: SIGTERM and SIGHUP (a shutdown, a
# logout) and the display going away (its X server killed), alone or at once as at a
# logout, save a picture being coloured when it has changed, exactly as F10 saves it, and
# the book ends with 0; with nothing coloured they end it at once and nothing is written.
# Needs Xvfb and xdotool.
# Usage: ending_test.sh COLOURBOOK
set -u
session_tools="xdotool"
. "$(dirname "$(realpath "$0")")/xvfb_session.sh"
drawings=$(dirname "$bin")/data/drawings
[ -f "$drawings/fl1.pic" ] || fail "no drawings in $drawings"

# What F10 saves after the keys of "coloured" below.
mkdir -p "$work/f10"
printf 'type n1y\nkey Down 4\nkey Enter\nkey F2\nkey Right 3\nkey Enter\nkey F10\n' |
  (cd "$work/f10" && "$bin" --headless --input - --drawings "$drawings")
[ -f "$work/f10/fl1.col" ] || fail "the headless F10 saved nothing"

coloured="n 1 y Down Down Down Down Return F2 Right Right Right Return"
opened="n 1 y Down Down"
choice="n"

# How each case is ended, at which point, and whether fl1.col must be F10's save.
while read -r name ending keys saved; do
  [ -n "$name" ] || continue
  eval "keys=\$$keys"
  if [ "$ending" = display ] || [ "$ending" = logout ]; then
    # A display of its own, to take away.
    start_xvfb "$name-xvfb"
    session_display=$DISPLAY
    DISPLAY=$server_display
  fi
  start_window "$name" --scale 1 --drawings "$drawings"
  for key in $keys; do
    xdotool key --window "$window" "$key"
    sleep 0.05
  done
  sleep 0.5
  case $ending in
    display) kill -KILL "$server" ;;
    logout) kill -TERM "$book" && kill -KILL "$server" ;;
    *) kill -"$ending" "$book" ;;
  esac
  for _ in $(seq 100); do
    kill -0 "$book" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$book" 2>/dev/null && fail "$name: still running after the $ending"
  wait "$book"
  code=$?
  book=
  case $ending in display | logout) DISPLAY=$session_display ;; esac
  [ "$code" = 0 ] || fail "$name: exit code $code, expected 0: $(cat "$work/$name.stderr")"
  if [ "$saved" = yes ]; then
    cmp -s "$work/$name/fl1.col" "$work/f10/fl1.col" || fail "$name: fl1.col is not what F10 saves"
  else
    [ -z "$(ls -A "$work/$name")" ] || fail "$name: wrote $(ls "$work/$name")"
  fi
  echo "ok: $name"
done <<EOF2
term-coloured TERM coloured yes
hup-coloured HUP coloured yes
display-coloured display coloured yes
logout-coloured logout coloured yes
term-opened TERM opened no
hup-choice HUP choice no
display-opened display opened no
logout-choice logout choice no
EOF2
