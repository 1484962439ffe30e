# A failure that ends the program says why on standard error, in one line, once
# the terminal is back: a corrupt setup file names the missing line, and a work
# folder the user cannot write names the listing that could not be created and
# the system's reason (run as an ordinary user, as root may write anywhere).
#   bash ending_report_test.sh <selkoran-binary> <zdrive-folder>
source "$(dirname "$0")/lib.sh"
bin=$(realpath "$1")
zdrive=$(realpath "$2")
[[ -x "$bin" ]] || { echo "missing $bin" >&2; exit 1; }
dir=$(realpath "$(e2e_dir)")

# Runs the program (and the words before it, such as setpriv) with its standard
# error in the file $1, under the wrapper that reports the exit status.
run_logged() {
  local err=$1
  shift
  e2e_run bash -c 'err=$1; shift; exec "$@" 2>"$err"' run "$err" "$@"
}

# Fails unless the file $1 holds exactly the one line $2.
expect_report() {
  [[ "$(cat "$1")" == "$2" ]] || e2e_fail "standard error held: $(cat -A "$1") -- expected: $2"
  [[ $(wc -l <"$1") == 1 ]] || e2e_fail "standard error holds more than one line: $(cat -A "$1")"
}

# --- a setup file of three lines: line 4 is missing ---
mkdir -p "$dir/corrupt"
printf 'a\r\nb\r\nc\r\n' >"$dir/corrupt/SELKORAN.PRM"
E2E_CWD="$dir/corrupt"
run_logged "$dir/corrupt.err" "$bin"
e2e_wait_row 22 "Setup file corrupted!  Delete SELKORAN.PRM and re-run."
e2e_expect_exit nonzero
expect_report "$dir/corrupt.err" \
  "selkoran: error 62 (input past end of file) at site 35: SELKORAN.PRM in $dir/corrupt has 3 lines: line 4 is missing"
e2e_pass "corrupt setup file"

# --- a work folder the user cannot write: the archive listing is never made ---
as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
ro="$dir/readonly"
mkdir -p "$dir/stage" "$ro" "$dir/out"
printf 'dragon tiles' >"$dir/stage/DRAGONS.TIL"
e2e_archive_from_stage "$zdrive"
mv "$dir/TESSTILE.ZIP" "$ro/"
chmod 755 "$dir" "$ro"
chmod 644 "$ro/TESSTILE.ZIP"
chmod 777 "$dir/out"
if ! "${as_user[@]}" test -x "$bin" 2>/dev/null; then
  echo "skipped [$E2E_NAME]: cannot run the program as the user nobody here (setpriv needs root and a readable build)"
  exit 0
fi
if "${as_user[@]}" test -w "$ro"; then
  echo "skipped [$E2E_NAME]: the user nobody may write $ro"
  exit 0
fi
E2E_CWD="$ro"
run_logged "$dir/out/readonly.err" "${as_user[@]}" "$bin"
e2e_wait_row 19 "Error:  70 , @ Line  9000 "
e2e_keys x
e2e_expect_exit nonzero
expect_report "$dir/out/readonly.err" \
  "selkoran: error 70 (permission denied) at site 9000: the command line \"Z:\\PKUNZIP -V TESSTILE  > TS.LST\" failed: TS.LST could not be created in $ro: Permission denied"
[[ "$(ls -A "$ro")" == "TESSTILE.ZIP" ]] || e2e_fail "the folder changed: $(ls -A "$ro")"
e2e_pass "read-only work folder"
