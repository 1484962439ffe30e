# A start in a window of 80 x 24, one row short: the terminal is asked once to
# grow, and where it does not (tmux) the notice says how to leave. Esc there ends
# the program with status 1 and the terminal restored; Ctrl-Z stops it as the
# suspend key does, and after fg the notice is back and Ctrl-C ends it.
#   bash small_window_test.sh <selkoran-binary> <zdrive-folder>
source "$(dirname "$0")/lib.sh"
selkoran=$1
zdrive=$2
dir=$(e2e_dir)
mkdir -p "$dir/stage"
printf 'dragon tiles' >"$dir/stage/DRAGONS.TIL"
e2e_archive_from_stage "$zdrive"

E2E_ROWS=24
notice="window larger to go on, or press Esc to end SELKORAN."

# --- Esc in the notice; what the program writes is recorded by script(1) ---
command -v script >/dev/null || e2e_fail "script (util-linux) is needed"
e2e_run script -qefc "$selkoran" "$dir/typescript"
e2e_wait_for "SELKORAN needs a window of at least 80 x 25; this one is 80 x 24."
e2e_wait_for "$notice"
# Other keys are not taken while nothing can be seen.
e2e_type "e"
e2e_keys Down Enter
e2e_wait_settled
e2e_screen | grep -qF "$notice" || e2e_fail "a key other than Esc left the notice"
e2e_keys Escape
e2e_expect_exit 1
# The request to grow to 80 x 25, once.
requests=$(grep -aoF $'\e[8;25;80t' "$dir/typescript" | wc -l)
[[ $requests == 1 ]] || e2e_fail "the window-size request was sent $requests times"
e2e_pass "Esc leaves the notice"

# --- Ctrl-Z stops it like the suspend key, fg brings the notice back, Ctrl-C ends it ---
E2E_ENV=(PS1='$ ' ENV=)
e2e_start /bin/sh -i
e2e_wait_for '$'
e2e_type "$selkoran; echo status=\$?"
e2e_keys Enter
e2e_wait_for "$notice"
e2e_wait_pane alternate_on 1
e2e_keys C-z
e2e_wait_pane alternate_on 0
e2e_wait_for "Stopped"
e2e_type "fg"
e2e_keys Enter
e2e_wait_pane alternate_on 1
e2e_wait_for "$notice"
e2e_keys C-c
e2e_wait_pane alternate_on 0
e2e_wait_for "status=1"
e2e_pass "Ctrl-Z and Ctrl-C in the notice"
