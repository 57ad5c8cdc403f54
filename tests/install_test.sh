#!/usr/bin/env bash
# `cmake --install` into a scratch prefix: both programs, the desktop entry and its icon land in
# the usual places, and the command-line tool reports the version the About box shows.
set -euo pipefail
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/quorvane-cli share/applications/quorvane.desktop share/icons/hicolor/scalable/apps/quorvane.svg; do
  [ -e "$prefix/$f" ] || { echo "missing after install: $f"; exit 1; }
done
if [ -e "$build/app/quorvane" ]; then
  [ -x "$prefix/bin/quorvane" ] || { echo "missing after install: bin/quorvane"; exit 1; }
fi
grep -q '^Exec=quorvane$' "$prefix/share/applications/quorvane.desktop"
grep -q '^Icon=quorvane$' "$prefix/share/applications/quorvane.desktop"
version="$("$prefix/bin/quorvane-cli" --version)"
[ "$version" = "quorvane-cli $2" ] || { echo "version: $version, expected quorvane-cli $2"; exit 1; }
echo "installed and reports $version"
