#!/bin/sh
# The Debian package holds what `make install` installs (manual pages compressed, Debian's
# changelog and copyright added), and the book in it finds its own drawings.
# Usage: package_test.sh BUILD-DEB-DIR BUILD-DIR
set -u
debs=$(realpath "$1")
build=$(realpath "$2")
source=$(dirname "$(dirname "$(realpath "$0")")")
. "$source/tests/staging.sh"

deb=$(ls "$debs"/colourbook_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "no package in $debs (make deb makes it)"

make -s -C "$source" install BUILD="$build" PREFIX=/usr DESTDIR="$work/installed" >/dev/null ||
  fail "make install"
(cd "$work/installed" && find . -type f | sed 's/\.gz$//' | sort) >"$work/installed.list"
dpkg-deb -x "$deb" "$work/package" || fail "dpkg-deb -x $deb"
(cd "$work/package" && find . -type f | sed 's/\.gz$//' | sort |
  grep -v -x -e ./usr/share/doc/colourbook/changelog -e ./usr/share/doc/colourbook/copyright) \
  >"$work/package.list"
diff -u "$work/installed.list" "$work/package.list" || fail "the package differs from make install"
echo "ok: the package holds what make install installs"

# A family's own settings survive an upgrade.
dpkg-deb -e "$deb" "$work/control" || fail "dpkg-deb -e $deb"
grep -qx /etc/colourbook/colourbook.conf "$work/control/conffiles" 2>/dev/null ||
  fail "/etc/colourbook/colourbook.conf is not a conffile"
echo "ok: the settings file is a conffile"

mkdir "$work/here"
printf 'type n\ntype 1\ntype y\nkey F10\n' |
  (cd "$work/here" && "$work/package/usr/bin/colourbook" --headless --input -)
code=$?
[ "$code" = 3 ] || fail "the packaged book: exit code $code, expected 3"
[ -f "$work/here/fl1.col" ] || fail "the packaged book saved no picture"
echo "ok: the packaged book finds its drawings"
