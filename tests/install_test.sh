#!/usr/bin/env bash
# `cmake --install` into a scratch prefix: both programs, the desktop entry, its icon and the Python package land in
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
# The Python package, where it was built, lands where the interpreter it was built for finds it.
if compgen -G "$build/python/quorvane/_quorvane*.so" >/dev/null; then
  package="$(find "$prefix" -path '*-packages/quorvane/__init__.py' | head -n 1)"
  [ -n "$package" ] || { echo "missing after install: the quorvane Python package"; exit 1; }
  PYTHONPATH="$(dirname "$(dirname "$package")")" "${3:-python3}" -c 'import quorvane; quorvane.alphabet()'
fi
version="$("$prefix/bin/quorvane-cli" --version)"
[ "$version" = "quorvane-cli $2" ] || { echo "version: $version, expected quorvane-cli $2"; exit 1; }
echo "installed and reports $version"
