#!/usr/bin/env bash
# Removes what `make install` wrote: the files of the list the build writes
# (installed-files.txt, one path a line, relative to the prefix), then the
# program's own folders (those named selkoran and below) when they are left
# empty, and the folders the install made (created-folders.txt, absolute paths,
# written by the install) when they are left empty. Shared folders that were there
# before, such as bin/ and share/man/man1/, stay.
#   scripts/uninstall.sh <installed-files.txt> <DESTDIR and prefix, joined> [<created-folders.txt>]
set -euo pipefail
if [[ $# -lt 2 || $# -gt 3 ]]; then
  echo "usage: $0 <installed-files.txt> <root> [<created-folders.txt>]" >&2
  exit 2
fi
list=$1
root=${2%/}
created=${3:-}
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

# The folders the install made under this root, deepest first; the record keeps
# only those still there (a folder holding files of the user's).
if [[ -n $created && -f $created ]]; then
  mapfile -t made < <(grep -F -- "$root/" "$created" | awk '{ print length, $0 }' | sort -rn | cut -d' ' -f2-)
  for d in "${made[@]}"; do
    [[ $d == "$root"/* && -d $d ]] || continue
    rmdir -- "$d" 2>/dev/null && echo "removed $d/"
  done
  kept=$(while IFS= read -r d; do if [[ -e $d ]]; then printf '%s\n' "$d"; fi; done <"$created")
  if [[ -n $kept ]]; then printf '%s\n' "$kept" >"$created"; else rm -f -- "$created"; fi
fi
