# Sourced by the install and package tests: $work, a scratch folder gone on exit, and fail().
# They run `make install` into a staging folder, which rewrites the build tree's
# install_manifest.txt; `make uninstall` relies on that list of what the user installed, so
# it is put back as it was. Needs $build, the build tree.
work=$(mktemp -d "${TMPDIR:-/tmp}/colourbook-staging.XXXXXX")
manifest=$build/install_manifest.txt
[ -f "$manifest" ] && cp -p "$manifest" "$work/manifest"
restore() {
  if [ -f "$work/manifest" ]; then cp -p "$work/manifest" "$manifest"; else rm -f "$manifest"; fi
  rm -rf "$work"
}
trap restore EXIT
trap 'exit 1' INT TERM

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
