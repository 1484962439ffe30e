#!/usr/bin/env bash
# Builds the Debian source and binary packages from a copy of the source tree, so
# the build never writes into the tree itself (dpkg-buildpackage builds in the
# folder it is given, and a build running there at the same time would meet its
# files):
#   scripts/deb.sh <out-folder> [dpkg-buildpackage options...]
# The copy holds the files git knows and the new ones it does not ignore (or, out
# of a git work tree, everything but build/ and .git). The source package (.dsc and
# .tar.xz), the binary package and the .changes and .buildinfo files end up in
# <out-folder>; the names of the package and the .changes file are printed.
# SELKORAN_DEB_KEEP_TREE=1 keeps the built copy, <out-folder>/selkoran-<version>.
set -euo pipefail
if [[ $# -lt 1 ]]; then
  echo "usage: $0 <out-folder> [dpkg-buildpackage options...]" >&2
  exit 2
fi
src=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
out=$(cd "$1" && pwd)
shift
for tool in dpkg-buildpackage dpkg-parsechangelog dh; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is missing (apt-get install debhelper dpkg-dev)" >&2; exit 1; }
done
version=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
tree="$out/selkoran-$version"
rm -rf "$tree"
mkdir -p "$tree"
if git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  # Files deleted in the work tree but still in the index are left out.
  (cd "$src" && git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do [[ -e $f ]] && printf '%s\0' "$f"; done |
    tar -c --null -T - -f -) | tar -x -C "$tree" -f -
else
  (cd "$src" && tar -c --exclude=./build --exclude=./.git -f - .) | tar -x -C "$tree" -f -
fi
rm -f "$out"/selkoran_"$version"_*.deb "$out"/selkoran-dbgsym_"$version"_*.deb \
      "$out"/selkoran_"$version"_*.changes "$out"/selkoran_"$version"_*.buildinfo \
      "$out"/selkoran_"$version".dsc "$out"/selkoran_"$version".tar.*
(cd "$tree" && dpkg-buildpackage -us -uc "$@") >"$out/build.log" 2>&1 || {
  tail -n 40 "$out/build.log" >&2
  echo "$0: dpkg-buildpackage failed; the whole log is $out/build.log" >&2
  exit 1
}
[[ ${SELKORAN_DEB_KEEP_TREE:-0} == 1 ]] || rm -rf "$tree"
ls "$out"/selkoran_"$version"_*.deb "$out"/selkoran_"$version"_*.changes
