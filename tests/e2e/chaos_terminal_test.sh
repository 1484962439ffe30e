# Terminals the program cannot draw on: one that cannot place the cursor is
# refused with a notice and a failure status instead of getting the grid scrolled
# out as lines; a window too narrow for the grid shows the whole notice, wrapped.
#   bash chaos_terminal_test.sh <selkoran-binary> <zdrive-folder>
source "$(dirname "$0")/lib.sh"
selkoran=$1
zdrive=$2
dir=$(e2e_dir)
outer_term=$E2E_TERM
printf 'tiles' >"$dir/AMBER.TIL"
(cd "$dir" && SELKORAN_DRIVES="Z=$zdrive" "$zdrive/PKZIP.EXE" -A TESSTILE AMBER.TIL >/dev/null) ||
  e2e_fail "could not build the archive"
rm "$dir/AMBER.TIL"

# --- a terminal that cannot place the cursor ---
E2E_TERM=dumb
e2e_run "$selkoran"
e2e_wait_for "exit status"
e2e_expect_row 1 "selkoran: SELKORAN cannot use this terminal (TERM=dumb)"
e2e_screen | grep -qF "═" && e2e_fail "the grid was drawn as lines"
e2e_expect_exit nonzero
e2e_pass "TERM=dumb refused"

# --- a narrow window: the whole notice, wrapped at blanks, then the grid again ---
E2E_TERM=$outer_term
e2e_run "$selkoran"
e2e_wait_row 9 "AMBER"
_e2e_tmux resize-window -t e2e -x 30 -y 8
e2e_wait_row 1 "SELKORAN needs a window of"
e2e_screen | tr '\n' ' ' | grep -qF "80 x 25; this one is 30 x 8." ||
  e2e_fail "the notice is not whole: $(e2e_screen | tr '\n' '|')"
_e2e_tmux resize-window -t e2e -x 80 -y 25
e2e_wait_row 9 "AMBER"
e2e_keys Escape
e2e_expect_exit 0
e2e_pass "narrow window"
