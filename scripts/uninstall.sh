#!/usr/bin/env bash
# Removes what `make install` wrote: the files of the list the build writes
# (installed-files.txt, one path a line, relative to the prefix), then the
# program's own folders (those named selkoran and below) when they are left
# empty. Shared folders such as bin/ and share/man/man1/ stay.
#   scripts/uninstall.sh <installed-files.txt> <DESTDIR and prefix, joined>
set -euo pipefail
if [[ $# -ne 2 ]]; then
  echo "usage: $0 <installed-files.txt> <root>" >&2
  exit 2
fi
list=$1
root=${2%/}
[[ -f $list ]] || { echo "$0: no $list: configure the build first" >&2; exit 1; }
folders=()
while IFS= read -r rel; do
  [[ -n $rel ]] || continue
  f="$root/$rel"
  if [[ -e $f || -L $f ]]; then
    rm -f -- "$f"
    echo "removed $f"
  fi
  folders+=("$(dirname "$rel")")
done <"$list"
for d in "${folders[@]}"; do
  while [[ /$d/ == */selkoran/* && -d "$root/$d" ]]; do
    rmdir -- "$root/$d" 2>/dev/null || break
    echo "removed $root/$d/"
    d=$(dirname "$d")
  done
done
