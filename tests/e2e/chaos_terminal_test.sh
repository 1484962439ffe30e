# Terminals the program cannot draw on: it says so on one line and ends with a
# failure status, leaving the terminal as it was, instead of scrolling the grid
# out as lines.
#   bash chaos_terminal_test.sh <selkoran-binary> <zdrive-folder>
source "$(dirname "$0")/lib.sh"
selkoran=$1
dir=$(e2e_dir)
printf 'tiles' >"$dir/AMBER.TIL"

# --- a terminal that cannot place the cursor ---
E2E_TERM=dumb
e2e_run "$selkoran"
e2e_wait_for "exit status"
e2e_expect_row 1 "selkoran: SELKORAN cannot use this terminal (TERM=dumb)"
e2e_screen | grep -qF "═" && e2e_fail "the grid was drawn as lines"
e2e_expect_exit nonzero
e2e_pass "TERM=dumb refused"
