#!/usr/bin/env bash
# Installs the Debian packages a task needs, only those that are missing:
#   scripts/deps.sh [run|test|asan|deb]
# run (the default): what building and running the program needs, the compiler,
# CMake and the libraries; test: adds the test tools, and what the package test
# needs to build and check the package; asan: the test tools and clang with its sanitizer
# runtime (`make asan` builds with clang); deb: adds what `make deb` needs, lintian
# included.
# SELKORAN_FUZZ_DEPS=1 adds clang and its fuzzing runtime.
set -euo pipefail

task=${1:-run}
packages=(g++ cmake make pkg-config libzip-dev libncurses-dev zlib1g-dev)
case $task in
  run) ;;
  # The tests also assemble DOS programs of their own (nasm) and run them in DOSBox;
  # clang-format is for scripts/check_format.sh; strace makes the calls of the fault
  # sweep fail.
  test | asan)
    packages+=(googletest libgtest-dev libgmock-dev libbenchmark-dev tmux zip unzip
               nasm dosbox build-essential debhelper dpkg-dev lintian clang-format strace)
    if [[ $task == asan ]]; then packages+=(clang libclang-rt-14-dev); fi ;;
  deb) packages+=(build-essential debhelper dpkg-dev lintian) ;;
  *) echo "usage: $0 [run|test|asan|deb]" >&2; exit 2 ;;
esac
if [[ "${SELKORAN_FUZZ_DEPS:-0}" == 1 ]]; then
  packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

cmd=(apt-get install -y --no-install-recommends "${missing[@]}")
if [[ $(id -u) -eq 0 ]]; then
  apt-get update
  DEBIAN_FRONTEND=noninteractive "${cmd[@]}"
elif command -v sudo >/dev/null 2>&1; then
  sudo apt-get update
  sudo DEBIAN_FRONTEND=noninteractive "${cmd[@]}"
else
  echo "These packages are missing: ${missing[*]}" >&2
  echo "Install them as root with:" >&2
  echo "  apt-get update && ${cmd[*]}" >&2
  exit 1
fi
