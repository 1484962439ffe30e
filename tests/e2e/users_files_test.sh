# The user's own file of a set's name in the work folder, in the real binary: it
# waits aside while the game plays the archive's copy, and a manager killed with
# SIGKILL in the middle of the play has it put back when it is started again.
#   bash users_files_test.sh <selkoran-binary> <zdrive-folder>
source "$(dirname "$0")/lib.sh"
selkoran=$1
zdrive=$2
dir=$(e2e_dir)

mkdir -p "$dir/stage"
printf 'dragon tiles' >"$dir/stage/DRAGONS.TIL"
printf 'knights' >"$dir/stage/KNIGHTS.TIL"
e2e_archive_from_stage "$zdrive"
printf 'my own tiles' >"$dir/DRAGONS.TIL"

# Runs a program after writing its process id, so that exactly it is killed.
e2e_with_pid_script "$dir/with-pid"
E2E_ENV=(SELKORAN_DRIVES="Z=$zdrive")

e2e_run "$dir/with-pid" "$dir/pid" "$selkoran"
e2e_wait_row 9 "DRAGONS"
e2e_keys Down Enter
e2e_wait_for "Press any key to return."
[[ "$(cat "$dir/DRAGONS.TIL")" == "dragon tiles" ]] || e2e_fail "the game is not given the archive's copy"
[[ -s "$dir/SELKORAN.JNL" ]] || e2e_fail "the move aside is not in the journal"
manager=$(cat "$dir/pid")
game=$(ps -o pid= --ppid "$manager" | tr -d ' ' | head -n 1)
kill -KILL "$manager"
[[ -n $game ]] && kill -KILL "$game" 2>/dev/null
limit=$((SECONDS + E2E_TIMEOUT))
while kill -0 "$manager" 2>/dev/null; do
  ((SECONDS < limit)) || e2e_fail "the manager lived on after SIGKILL"
  sleep 0.05
done
ls "$dir"/~SK*.TIL >/dev/null 2>&1 || e2e_fail "the user's file is not waiting aside"
e2e_pass "the user's file waits aside while the game plays"

e2e_run "$selkoran"
e2e_wait_row 9 "DRAGONS"
[[ "$(cat "$dir/DRAGONS.TIL")" == "my own tiles" ]] || e2e_fail "the user's DRAGONS.TIL is not back"
! ls "$dir"/~SK* >/dev/null 2>&1 || e2e_fail "left aside: $(ls "$dir")"
[[ ! -e "$dir/SELKORAN.JNL" ]] || e2e_fail "the journal stayed"
e2e_type "e"
e2e_expect_exit 0
e2e_pass "a manager killed mid-play has the user's file put back at its next start"
