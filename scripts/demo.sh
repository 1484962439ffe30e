#!/usr/bin/env bash
# Prepares the demo workspace when it is missing and starts the manager in it.
#   scripts/demo.sh <build-folder> <demo-folder> [selkoran switches...]
# The first folder may also be the bin folder of an installed copy, which holds
# selkoran and selkoran-mkdemo as the build folder does.
# The workspace is a folder with a tile archive TESSTILE.ZIP of our own tile sets
# and the game's TESSARIN.PRM; once it exists it is the user's and is left alone.
set -euo pipefail
if [[ $# -lt 2 ]]; then
  echo "usage: $0 <build-folder> <demo-folder> [selkoran switches...]" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
demo=$2
shift 2
for f in "$build/selkoran" "$build/selkoran-mkdemo"; do
  [[ -x "$f" ]] || { echo "$f is missing: build first (make build)" >&2; exit 1; }
done
mkdir -p "$demo"
# Any case of the name counts, as it does for the manager.
if ! find "$demo" -maxdepth 1 -iname TESSTILE.ZIP | grep -q .; then
  "$build/selkoran-mkdemo" "$demo"
fi
cd "$demo"
exec "$build/selkoran" "$@"
