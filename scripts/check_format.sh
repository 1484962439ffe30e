#!/usr/bin/env bash
# Fails when a tracked C++ file differs from what clang-format makes of it with the
# tree's .clang-format, and names the files. Hand-aligned tables stand between
# "// clang-format off" and "// clang-format on".
#   scripts/check_format.sh [source tree]    (default: the tree this script is in)
# clang-format comes with `scripts/deps.sh test`.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

if ! command -v clang-format >/dev/null 2>&1; then
  echo "check_format: clang-format is missing (scripts/deps.sh test installs it)" >&2
  exit 1
fi

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.h')
else  # an unpacked copy of the tree: the source folders
  mapfile -d '' files < <(find src tools tests bench \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
fi
bad=()
for f in "${files[@]}"; do
  if ! clang-format --dry-run --Werror "$f" >/dev/null 2>&1; then
    bad+=("$f")
  fi
done
if [[ ${#bad[@]} -gt 0 ]]; then
  echo "check_format: ${#bad[@]} file(s) differ from .clang-format:" >&2
  printf '  %s\n' "${bad[@]}" >&2
  echo "format them with: clang-format -i FILE (or git clang-format for staged changes)" >&2
  exit 1
fi
echo "check_format: ${#files[@]} files match .clang-format"
