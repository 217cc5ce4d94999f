#!/bin/sh
# The desktop entry and the AppStream metainfo pass the desktop's own checks, warnings and
# hints included. Usage: desktop_test.sh DATA-DIR
set -u
data=$1
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
for tool in desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done

entry=$data/io.github.colourbook.Colourbook.desktop
report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $report"
[ -z "$report" ] || fail "desktop-file-validate: $report"
grep -q '^Name\[he\]=' "$entry" || fail "the desktop entry has no Hebrew name"
grep -q '^Exec=colourbook --user-folder ' "$entry" || fail "the menu does not use the user folder"
echo "ok: desktop entry"

# Exits non-zero on warnings too.
report=$(appstreamcli validate --no-net "$data/io.github.colourbook.Colourbook.metainfo.xml" 2>&1) ||
  fail "appstreamcli validate: $report"
echo "ok: metainfo"
