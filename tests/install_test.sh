#!/bin/sh
# `make install DESTDIR=...` puts the book, its tools, drawings, menu entry, icons, manual
# pages and documents in place, and `make uninstall` takes every one of them away again,
# the manifest's last line too. The build tree's own manifest is kept as it was.
# Usage: install_test.sh BUILD-DIR
set -u
build=$(realpath "$1")
source=$(dirname "$(dirname "$(realpath "$0")")")
. "$source/tests/staging.sh"

stage=$work/stage
make -s -C "$source" install BUILD="$build" PREFIX=/usr DESTDIR="$stage" >/dev/null ||
  fail "make install"
for file in bin/colourbook bin/colourbook-mkpic bin/colourbook-col2png bin/colourbook-escp2png \
  share/colourbook/drawings/fl30.pic share/applications/io.github.colourbook.Colourbook.desktop \
  share/metainfo/io.github.colourbook.Colourbook.metainfo.xml \
  share/icons/hicolor/16x16/apps/colourbook.png share/icons/hicolor/256x256/apps/colourbook.png \
  share/icons/hicolor/scalable/apps/colourbook.svg share/man/man1/colourbook.1 \
  share/man/man1/colourbook-escp2png.1 share/doc/colourbook/LICENSE \
  share/doc/colourbook/drawings/README.md; do
  [ -f "$stage/usr/$file" ] || fail "make install did not install /usr/$file"
done
[ -f "$stage/etc/colourbook/colourbook.conf" ] ||
  fail "make install did not install /etc/colourbook/colourbook.conf"
echo "ok: make install"

last=$(tail -n 1 "$manifest")
[ -f "$stage$last" ] || fail "the manifest's last file $last is not installed"
make -s -C "$source" uninstall BUILD="$build" DESTDIR="$stage" >/dev/null || fail "make uninstall"
left=$(find "$stage" -type f)
[ -z "$left" ] || fail "make uninstall left: $left"
[ ! -e "$stage/usr/share/colourbook" ] || fail "make uninstall left share/colourbook"
[ ! -e "$stage/usr/share/doc/colourbook" ] || fail "make uninstall left share/doc/colourbook"
echo "ok: make uninstall"
