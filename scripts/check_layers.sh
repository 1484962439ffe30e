#!/usr/bin/env bash
# Fails when a source file of the manager or of a stand-in program includes a
# header from a layer above its own. The layers, bottom to top:
#   platform/scoped <- platform/signals <- platform/dos <- platform/shell
#     <- platform/screen, platform/printer
#   platform/mouse <- platform/screen;  all of these (the platform) <- platform/term
#   the platform (without term) <- console <- core <- archive <- browser, maintenance, params
#   everything <- startup and main.cpp
# The stand-in programs in tools/ see the platform layer and their common code, never
# the manager. A header beside the including file is its own layer. Tests and
# benchmarks may include anything.
#   scripts/check_layers.sh [source tree]    (default: the tree this script is in)
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

# The folders (under src/, as written in an #include) that files of a folder may
# include from.
readonly platform="platform/scoped platform/signals platform/dos platform/shell platform/mouse
  platform/screen platform/printer"
readonly manager="console core archive browser maintenance params startup"
allowed() {
  case $1 in
    src/platform/scoped) echo "platform/scoped" ;;
    src/platform/signals) echo "platform/scoped platform/signals" ;;
    src/platform/dos) echo "platform/scoped platform/signals platform/dos" ;;
    src/platform/shell) echo "platform/scoped platform/signals platform/dos platform/shell" ;;
    src/platform/mouse) echo "platform/mouse" ;;
    src/platform/screen) echo "platform/scoped platform/signals platform/dos platform/shell platform/mouse \
      platform/screen" ;;
    src/platform/printer) echo "platform/scoped platform/signals platform/dos platform/shell \
      platform/printer" ;;
    src/platform/term) echo "$platform platform/term" ;;
    src/console) echo "$platform console" ;;
    src/core) echo "$platform console core" ;;
    src/archive) echo "$platform console core archive" ;;
    src/browser) echo "$platform console core archive browser" ;;
    src/maintenance) echo "$platform console core archive maintenance" ;;
    src/params) echo "$platform console core archive params" ;;
    src/startup | src) echo "$platform platform/term $manager" ;;
    tools/*) echo "$platform platform/term common" ;;
    *) return 1 ;;
  esac
}

status=0
declare -A layer_of  # folder -> what it may include, padded with blanks
while IFS= read -r file; do
  folder=${file%/*}
  if [[ -z ${layer_of[$folder]+set} ]]; then
    # shellcheck disable=SC2046  # split on purpose: one blank between the folders
    layer_of[$folder]=" $(echo $(allowed "$folder" || echo "?")) "
  fi
  if [[ ${layer_of[$folder]} == " ? " ]]; then
    echo "$file: the folder $folder has no layer; give it one in $0" >&2
    status=1
  fi
done < <(find src tools -type f \( -name '*.cpp' -o -name '*.h' \) | sort)

while IFS= read -r hit; do
  file=${hit%%:*}
  rest=${hit#*:}
  line_no=${rest%%:*}
  [[ $rest =~ \"([^\"]+)\" ]] || continue
  header=${BASH_REMATCH[1]}
  folder=${file%/*}
  ok=${layer_of[$folder]}
  [[ $ok == " ? " ]] && continue
  if [[ $header != */* ]]; then
    [[ -f $folder/$header ]] && continue  # beside the including file
  elif [[ $header != *..* && $ok == *" ${header%/*} "* ]]; then
    continue
  fi
  from=${ok# }
  echo "$file:$line_no: includes \"$header\", which is not below ${folder#src/}" \
       "(it may include from: ${from% })" >&2
  status=1
done < <(find src tools -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z |
         xargs -0 grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"')

if ((status == 0)); then echo "layers: every include points down"; fi
exit $status
