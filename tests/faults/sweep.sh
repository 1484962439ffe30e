#!/usr/bin/env bash
# The I/O fault sweep: runs each command of the table below under strace, making
# one call of a system call fail (the Nth write, read, open, fsync, rename, ...
# with EIO or ENOSPC), and checks what is left afterwards:
#   - the archive still passes `unzip -t` and holds either what it held before or
#     exactly what a run without faults makes; no member is lost, none half-written;
#   - every file a run wrote is whole (as a run without faults writes it) or absent;
#   - no temporary file is left;
#   - a run that ended with status 0 did all of its work (nothing reported as done
#     that is not); a run that failed says so in a sentence.
# Usage: tests/faults/sweep.sh ZDRIVE [full]
#   ZDRIVE: the folder of the stand-in programs; "full" tries every N, not a sample.
# A case is one row of CASES: a name, the command (run in a fresh copy of the
# fixture folder; "<FILE" feeds FILE to standard input) and the check that judges it.
# To add a case: a row, and a check_* function when none of the present ones fits.
# Exits 77 (skipped) when strace cannot trace here.
set -uo pipefail

zdrive=$(cd "${1:?usage: sweep.sh ZDRIVE [full]}" && pwd) || exit 2
mode=${2:-sample}
for tool in strace unzip zip timeout; do
  if ! command -v "$tool" >/dev/null; then
    echo "sweep: $tool is not installed: skipped"
    exit 77
  fi
done
if ! strace -f -o /dev/null -e trace=getpid true 2>/dev/null; then
  echo "sweep: strace cannot trace here: skipped"
  exit 77
fi

TMPDIR=$(mktemp -d "${TMPDIR:-/tmp}/sk-sweep-XXXXXX")
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT
export SELKORAN_LOCK_WAIT=0

# name | command | check | system calls to fail | the archive it works on
CASES=(
  "add|PKZIP.EXE -A TESSTILE SRC\\*.*|check_archive|write pwrite64 read openat fsync rename newfstatat getdents64 fchown fchmod close|TESSTILE.ZIP"
  "replace|PKZIP.EXE -A TESSTILE A.TIL|check_archive|pwrite64 pread64 openat fsync rename fchown|TESSTILE.ZIP"
  "delete|PKZIP.EXE -D TESSTILE B.TIL|check_archive|pwrite64 pread64 openat fsync rename|TESSTILE.ZIP"
  "delete all|PKZIP.EXE -D TESSTILE *.*|check_archive|pwrite64 pread64 openat fsync rename|TESSTILE.ZIP"
  "add after a stub|PKZIP.EXE -A STUBBED SRC\\*.*|check_archive|pwrite64 pread64 openat fsync rename|STUBBED.ZIP"
  "delete all after a stub|PKZIP.EXE -D STUBBED *.*|check_archive|pwrite64 pread64 fsync rename|STUBBED.ZIP"
  "extract|PKUNZIP.EXE -O TESSTILE B.*|check_extract|write pread64 openat rename fchmod close|TESSTILE.ZIP"
  "list|PKUNZIP.EXE -V TESSTILE|check_output|write pread64 openat|TESSTILE.ZIP"
  "sort|SORT.EXE /+61 <LISTING|check_output|write read|TESSTILE.ZIP"
)

fixture=$TMPDIR/fixture
make_fixture() {
  mkdir -p "$fixture/src"
  local i
  for name in A.TIL B.TIL C.TIL; do
    for ((i = 0; i < 400; i++)); do echo "$name row $i ${RANDOM}${RANDOM}"; done >"$fixture/$name"
  done
  echo "-H -M" >"$fixture/B.ARG"
  (cd "$fixture" && "$zdrive/PKZIP.EXE" -A TESSTILE A.TIL B.TIL B.ARG >/dev/null) || exit 1
  for ((i = 0; i < 300; i++)); do echo "new tiles $i"; done >"$fixture/src/NEW.TIL"
  cp "$fixture/C.TIL" "$fixture/src/C.TIL"
  echo "-B4" >"$fixture/src/NEW.ARG"
  for ((i = 0; i < 300; i++)); do echo "replaced row $i"; done >"$fixture/A.TIL"
  (cd "$fixture" && "$zdrive/PKUNZIP.EXE" -V TESSTILE >LISTING) || exit 1
  # the same archive after 3000 bytes of a program, its offsets moved to count them
  head -c 3000 /dev/urandom >"$fixture/STUB"
  cat "$fixture/STUB" "$fixture/TESSTILE.ZIP" >"$fixture/STUBBED.ZIP"
  zip -qA "$fixture/STUBBED.ZIP" || exit 1
  # B.TIL and B.ARG are on disk in an older form: an extraction replaces them
  echo "old B" >"$fixture/B.TIL"
  echo "old args" >"$fixture/B.ARG"
}

# The members of an archive as "CRC size name" lines, or "BAD" when it does not test.
members() {
  if [[ ! -f $1 ]]; then
    echo "NONE"
  elif unzip -tqq "$1" >/dev/null 2>&1 || unzip -tqq "$1" 2>&1 | grep -q "zipfile is empty"; then
    unzip -v "$1" 2>/dev/null | awk 'NF >= 8 && length($7) == 8 && $7 ~ /^[0-9a-f]+$/ {print $7, $1, $8}' | sort
  else
    echo "BAD"
  fi
}

# run DIR COMMAND [STRACE-ARGS...]: runs COMMAND in DIR, output in DIR/../out, DIR/../err.
run_in() {
  local dir=$1 command=$2
  shift 2
  local words=() input=/dev/null w
  set -f  # "*.*" is the program's, not the shell's
  for w in $command; do
    if [[ $w == "<"* ]]; then input=$dir/${w#<}; else words+=("$w"); fi
  done
  set +f
  words[0]=$zdrive/${words[0]}
  (cd "$dir" && timeout 30 "$@" "${words[@]}" <"$input" >"$dir/../out" 2>"$dir/../err")
}

failures=0
fail() {
  echo "FAIL [$case_name, $syscall #$nth]: $*"
  sed 's/^/    | /' "$run/out" "$run/err" | head -20
  failures=$((failures + 1))
}

# A failed run must say why: a sentence beyond the banner and the listing's head.
said_why() {
  grep -qiE "cannot|not extracted|not found|not ready|in use|damaged|denied|nothing added|could not|error" \
    "$run/out" "$run/err"
}

leftovers() {
  find "$run/w" -name '*.pkzip-*' -o -name '.pkunzip-*' | grep -q .
}

check_archive() {
  local now
  now=$(members "$run/w/$archive")
  leftovers && fail "a temporary file was left"
  if [[ $archive == STUBBED.ZIP ]] && ! cmp -s -n 3000 "$run/w/$archive" "$fixture/STUB"; then
    fail "the bytes before the members are gone"
  fi
  if [[ $rc -eq 0 ]]; then
    [[ $now == "$expected_members" ]] || fail "status 0 but the archive is not the new one"
  else
    [[ $now == "$expected_members" || $now == "$old_members" ]] ||
      fail "the archive is neither the old one nor the new one"
    said_why || fail "status $rc and no word why"
  fi
}

check_extract() {
  local f
  leftovers && fail "a temporary file was left"
  [[ $(members "$run/w/TESSTILE.ZIP") == "$old_members" ]] || fail "the archive changed"
  for f in B.TIL B.ARG; do
    if cmp -s "$run/w/$f" "$reference/$f"; then
      continue
    elif [[ $rc -eq 0 ]]; then
      fail "status 0 but $f is not the member's copy"
    elif ! cmp -s "$run/w/$f" "$fixture/$f"; then
      fail "$f is neither the old file nor the member's copy"
    fi
  done
  [[ $rc -eq 0 ]] || said_why || fail "status $rc and no word why"
}

check_output() {
  if [[ $rc -eq 0 ]]; then
    cmp -s "$run/out" "$reference_out" || fail "status 0 but the output is not whole"
  else
    said_why || fail "status $rc and no word why"
  fi
}

# Which Ns to try for a call made COUNT times in a run without faults: all of them
# in full mode, else the last three, the middle and a quarter in.
sample() {
  local count=$1
  if [[ $mode == full ]]; then
    seq 1 "$count"
  else
    printf '%s\n' "$count" $((count - 1)) $((count - 2)) $(((count + 1) / 2)) $(((count + 3) / 4)) |
      awk '$1 >= 1' | sort -nu
  fi
}

# sweep_case RUNNER FIXTURE COMMAND SYSCALLS ARCHIVE: the run without faults (what a
# complete run leaves), then a run for each sampled N of each system call with the
# Nth call failing, each judged by "$check". RUNNER is run_in or run_manager.
sweep_case() {
  local runner=$1 from=$2 command=$3 calls=$4 archive=$5
  reference=$TMPDIR/ref/w
  rm -rf "$TMPDIR/ref" && mkdir -p "$TMPDIR/ref" && cp -a "$from" "$reference"
  "$runner" "$reference" "$command" strace -f -o "$TMPDIR/ref/trace" -e trace="${calls// /,}"
  reference_out=$TMPDIR/ref/out
  old_members=$(members "$from/$archive")
  expected_members=$(members "$reference/$archive")
  for syscall in $calls; do
    count=$(grep -cE "^[0-9]+ +$syscall\(" "$TMPDIR/ref/trace")
    [[ $count -gt 0 ]] || continue
    case $syscall in
      write | pwrite64) errno=ENOSPC ;;
      *) errno=EIO ;;
    esac
    for nth in $(sample "$count"); do
      run=$TMPDIR/run
      rm -rf "$run" && mkdir -p "$run" && cp -a "$from" "$run/w"
      "$runner" "$run/w" "$command" strace -f -o "$run/trace" -e trace="$syscall" \
        -e inject="$syscall:error=$errno:when=$nth"
      rc=$?
      runs=$((runs + 1))
      # (127: a call of the loader failed, and the program never started)
      if [[ $rc -eq 124 || $rc -ge 128 ]]; then
        fail "ended by a signal or the time limit (status $rc)"
        continue
      fi
      "$check"
    done
  done
}

make_fixture
runs=0
for row in "${CASES[@]}"; do
  IFS='|' read -r case_name command check syscalls archive <<<"$row"
  sweep_case run_in "$fixture" "$command" "$syscalls" "$archive"
done

# --- the manager's own operations ---------------------------------------------------
# A, N, D and F4 of the manager (through tests/faults/manager_driver.cpp, which types
# the user's keys on the virtual console) under the same faults, the stand-ins it
# starts included. After each run, and a start of the manager that puts back what
# a run ended half way left aside: the archive tests and is the old or the new one,
# no member of the set is lost (each is in the archive or on disk), the user's own
# files are whole, no work file is left, and a run that did not do all of its work
# told the user (a message, or an ending that says why).
# name | driver operation | check | system calls to fail
MANAGER_CASES=(
  "manager A|A|check_manager|write openat rename"
  "manager N|N|check_manager|write openat rename fsync"
  "manager D|D|check_removal|write openat rename fsync unlink"
  "manager F4|F4|check_manager|write openat rename unlink"
)

make_manager_fixture() {
  mkdir -p "$mfixture/SRC" "$mfixture/OUT"
  local i
  for ((i = 0; i < 200; i++)); do echo "A row $i ${RANDOM}"; done >"$mfixture/A.TIL"
  for ((i = 0; i < 200; i++)); do echo "B row $i ${RANDOM}"; done >"$mfixture/B.TIL"
  echo "-M" >"$mfixture/B.ARG"
  (cd "$mfixture" && "$zdrive/PKZIP.EXE" -A TESSTILE A.TIL B.TIL B.ARG >/dev/null) || exit 1
  mkdir -p "$TMPDIR/members"
  mv "$mfixture/B.TIL" "$mfixture/B.ARG" "$TMPDIR/members/"
  rm "$mfixture/A.TIL"
  for ((i = 0; i < 100; i++)); do echo "new row $i"; done >"$mfixture/SRC/NEW.TIL"
  echo "-B4" >"$mfixture/SRC/NEW.ARG"
  echo "the user's own B.TIL" >"$mfixture/B.TIL"
  echo "the user's notes" >"$mfixture/B.BAK"
}

# The user's files are whole: B.BAK as it was, and their B.TIL under its name or,
# where a removal's copy now has that name, under the ~SK name it was kept as.
users_files_whole() {
  cmp -s "$run/w/B.BAK" "$mfixture/B.BAK" || return 1
  local f
  for f in "$run/w/B.TIL" "$run/w"/~SK*.TIL; do
    [[ -f $f ]] && cmp -s "$f" "$mfixture/B.TIL" && return 0
  done
  return 1
}

manager_told() { grep -qE "^told$|^error [0-9]+" "$run/out"; }

# The stand-ins' temporary files; the manager's own work files (the listing, the
# new archive of "N", the journal) may stay where the call that deletes them was
# the one that failed: the next run replaces them.
manager_leftovers() { leftovers; }

check_manager() {
  local now
  now=$(members "$run/w/TESSTILE.ZIP")
  [[ $now == "$expected_members" || $now == "$old_members" ]] ||
    fail "the archive is neither the old one nor the new one"
  if [[ $now != "$expected_members" ]] || ! grep -q "^status 0$" "$run/out"; then
    manager_told || fail "the work was not all done and the user was not told"
  fi
  users_files_whole || fail "a file of the user's is lost or changed"
  manager_leftovers && fail "a work file was left: $(cd "$run/w" && ls -A)"
}

# Each member of the set B is in the archive or, with its bytes, on disk.
check_removal() {
  local now f
  now=$(members "$run/w/TESSTILE.ZIP")
  [[ $now == "$expected_members" || $now == "$old_members" ]] ||
    fail "the archive is neither the old one nor the new one"
  for f in B.TIL B.ARG; do
    grep -q " $f\$" <<<"$now" && continue
    cmp -s "$run/w/OUT/$f" "$TMPDIR/members/$f" && continue
    cmp -s "$run/w/$f" "$TMPDIR/members/$f" && continue
    fail "the member $f is neither in the archive nor on disk"
  done
  if [[ $now != "$expected_members" ]] || ! grep -q "^status 0$" "$run/out"; then
    manager_told || fail "the removal was not all done and the user was not told"
  fi
  users_files_whole || fail "a file of the user's is lost or changed"
  manager_leftovers && fail "a work file was left: $(cd "$run/w" && ls -A)"
}

# run_manager DIR OPERATION [STRACE-ARGS...]: the driver in DIR, then a start in it.
run_manager() {
  local dir=$1 op=$2
  shift 2
  (cd "$dir" && timeout 60 "$@" "$SK_FAULT_MANAGER" "$op" >"$dir/../out" 2>"$dir/../err")
  local rc=$?
  (cd "$dir" && timeout 60 "$SK_FAULT_MANAGER" start >/dev/null 2>&1)
  return $rc
}

if [[ -x ${SK_FAULT_MANAGER:-} ]]; then
  mfixture=$TMPDIR/mfixture
  make_manager_fixture
  for row in "${MANAGER_CASES[@]}"; do
    IFS='|' read -r case_name op check syscalls <<<"$row"
    sweep_case run_manager "$mfixture" "$op" "$syscalls" TESSTILE.ZIP
    syscall=none nth=0
    [[ $expected_members != "$old_members" ]] || fail "a run without faults changed nothing"
  done
  # A removal's copies are the only ones once the members go: each copy and the
  # work folder are flushed to disk before the delete command starts.
  case_name="flush before delete" syscall=fsync nth=0
  run=$TMPDIR/run
  rm -rf "$run" && mkdir -p "$run" && cp -a "$mfixture" "$run/w"
  run_manager "$run/w" D strace -f -y -o "$run/trace" -e trace=fsync,execve
  awk -v dir="$run/w" '
    /fsync\([0-9]+</ { p = $0; sub(/.*</, "", p); sub(/>.*/, "", p); synced[p] = 1 }
    /execve\(.*PKZIP[^"]*", \[[^]]*"-D"/ {
      deletes++
      if (!synced[dir "/B.TIL"] || !synced[dir "/B.ARG"]) bad = 1
      if (!synced[dir]) bad_dir = 1 }
    END { if (deletes != 1) print "expected one delete command, saw " deletes + 0
          if (bad) print "a copy was not flushed before the delete command"
          if (bad_dir) print "the work folder was not flushed before the delete command" }
  ' "$run/trace" >"$run/flush"
  [[ -s $run/flush ]] && fail "$(cat "$run/flush")"
else
  echo "sweep: SK_FAULT_MANAGER names no driver: the manager's operations are not swept"
fi

echo "sweep: $runs runs with one failing call each, $failures failures"
[[ $failures -eq 0 ]]
