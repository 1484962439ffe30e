# Two managers in one folder: the second says so on standard error and ends with
# a failure status before it takes the terminal; the first goes on untouched, and
# once it has ended the folder is free again.
#   bash second_manager_test.sh <selkoran-binary> <zdrive-folder>
source "$(dirname "$0")/lib.sh"
selkoran=$1
zdrive=$2
dir=$(e2e_dir)
work="$dir/work"

mkdir -p "$dir/stage" "$work"
printf 'dragon tiles' >"$dir/stage/DRAGONS.TIL"
printf 'knights' >"$dir/stage/KNIGHTS.TIL"
e2e_archive_from_stage "$zdrive"
mv "$dir/TESSTILE.ZIP" "$work/"

E2E_CWD=$work
e2e_run "$selkoran"
e2e_wait_row 9 "DRAGONS"
before=$(cd "$work" && ls -lA --time-style=+%s.%N)
screen_before=$(e2e_screen)

# The second one, in the same folder (named differently), on no terminal at all:
# it must end on the lock, not on the missing terminal.
status=0
(cd "$work/." && TERM=$E2E_TERM timeout 20 "$selkoran" </dev/null >"$dir/out" 2>"$dir/err") || status=$?
[[ $status != 0 && $status != 124 ]] || e2e_fail "second manager ended with status $status"
[[ "$(cat "$dir/err")" == "another SELKORAN is running in this folder" ]] ||
  e2e_fail "second manager said: $(cat -A "$dir/err")"
[[ ! -s "$dir/out" ]] || e2e_fail "second manager wrote to standard output: $(cat -A "$dir/out")"
after=$(cd "$work" && ls -lA --time-style=+%s.%N)
[[ "$after" == "$before" ]] || e2e_fail "the folder changed: $(diff <(echo "$before") <(echo "$after"))"
[[ "$(e2e_screen)" == "$screen_before" ]] || e2e_fail "the first manager's screen changed"
e2e_pass "second manager refused"

# The first one still answers: down to KNIGHTS, then the end.
e2e_keys Down Down
e2e_wait_settled
e2e_type "e"
e2e_expect_exit 0
e2e_pass "first manager untouched"

# Its lock ended with it.
e2e_run "$selkoran"
e2e_wait_row 9 "DRAGONS"
e2e_type "e"
e2e_expect_exit 0
e2e_pass "folder free again"
