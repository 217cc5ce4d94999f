# Sourced by the window tests: a private Xvfb and a work directory, both gone on exit.
# Sets $bin (the program, from $1), $work, $DISPLAY; gives fail(), start_xvfb and the
# cleanup of $book, of every Xvfb started and of the file systems mounted in $mounts.
# Needs $session_tools: the commands the test needs besides Xvfb.
bin=$(realpath "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/colourbook-window.XXXXXX")
xvfb=
book=

cleanup() {
  [ -n "$book" ] && kill "$book" 2>/dev/null
  [ -n "$xvfb" ] && kill $xvfb 2>/dev/null
  wait 2>/dev/null
  for mounted in ${mounts:-}; do umount "$mounted"; done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

for tool in Xvfb $session_tools; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done

# start_xvfb NAME: an Xvfb of its own; sets $server (its process) and $server_display.
# Xvfb picks a free display number itself and writes it to fd 3 when it is ready. With
# -noreset a keyboard layout set between two programs stays.
start_xvfb() {
  Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$work/$1.display" \
    2>"$work/$1.log" &
  server=$!
  xvfb="$xvfb $server"
  for _ in $(seq 100); do
    [ -s "$work/$1.display" ] && break
    sleep 0.1
  done
  [ -s "$work/$1.display" ] || fail "Xvfb did not start: $(cat "$work/$1.log")"
  server_display=:$(cat "$work/$1.display")
}

start_xvfb xvfb
DISPLAY=$server_display
export DISPLAY
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
# For a binary built with the sanitizers.
LSAN_OPTIONS=suppressions=$(dirname "$(realpath "$0")")/lsan.supp
export LSAN_OPTIONS
mkdir -p "$work/no-drawings"
# A window run reads the user's settings: these runs get a home of their own.
HOME=$work/home
export HOME
unset XDG_CONFIG_HOME XDG_DATA_HOME
mkdir -p "$HOME"

# window_of PID: the visible window of process PID once it has one, or nothing when the
# process ends or about ten seconds pass first. (xdotool's --sync looks every half second.)
window_of() {
  for _ in $(seq 500); do
    kill -0 "$1" 2>/dev/null || return 0
    found=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -n 1)
    [ -n "$found" ] && echo "$found" && return 0
    sleep 0.02
  done
}

# start_window NAME ARGS...: the program with ARGS in a window, in the directory $work/NAME
# of its own, standard error in $work/NAME.stderr; sets $book and $window.
start_window() {
  name=$1
  shift
  mkdir -p "$work/$name"
  (cd "$work/$name" && exec "$bin" "$@") 2>"$work/$name.stderr" &
  book=$!
  window=$(window_of "$book")
  [ -n "$window" ] || fail "$name: no window appeared: $(cat "$work/$name.stderr")"
}

# ended NAME CODE: the book $book ends by itself within 10 s, with exit code CODE (its
# standard error in $work/NAME.stderr).
ended() {
  for _ in $(seq 100); do
    kill -0 "$book" 2>/dev/null || break
    sleep 0.1
  done
  kill "$book" 2>/dev/null && fail "$1: still running"
  wait "$book"
  code=$?
  book=
  [ "$code" = "$2" ] || fail "$1: exit code $code, expected $2: $(cat "$work/$1.stderr")"
}

# match_window NAME WxH: the window $window, scaled back to the screen's size, must show
# $work/NAME.png (the headless screenshot); then the program $book is ended. The program
# may still be drawing, so it looks until the picture settles on the expected one.
match_window() {
  differ=unknown
  for _ in $(seq 50); do
    import -window "$window" "$work/$1-window.ppm" 2>/dev/null &&
      mogrify -sample "$2!" "$work/$1-window.ppm" &&
      differ=$(compare -metric AE "$work/$1-window.ppm" "$work/$1.png" null: 2>&1)
    [ "$differ" = 0 ] && break
    sleep 0.2
  done
  kill "$book" 2>/dev/null
  wait "$book" 2>/dev/null
  book=
  [ "$differ" = 0 ] || fail "$1: $differ pixels differ from the headless screenshot"
  echo "ok: $1"
}
