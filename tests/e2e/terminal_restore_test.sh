# Every way out leaves the terminal as it was found: the console demonstration is
# started from a plain shell in tmux, then ended by a signal (or normally), and the
# shell's terminal must be back in its own modes: the same tty settings, the main
# screen, the cursor shown, no mouse reporting, no keypad mode. The signal must
# still end the program as that signal.
#   bash terminal_restore_test.sh <selkoran-binary> <zdrive-folder>
source "$(dirname "$0")/lib.sh"
e2e_build_program demo selkoran-console-demo
dir=$(e2e_dir)

# Runs a program after writing its process id, so the test can signal exactly it.
e2e_with_pid_script "$dir/with-pid"

# dash has no line editor that would repair the tty settings between commands.
E2E_ENV=(PS1='$ ' ENV=)
e2e_start /bin/sh -i
e2e_wait_for '$'
e2e_type "ulimit -c 0; stty -g > before"
e2e_keys Enter

check_way_out() {
  local how=$1 want_status=$2
  rm -f "$dir/pid" "$dir/after"
  e2e_type "clear; $dir/with-pid $dir/pid $demo"
  e2e_keys Enter
  e2e_wait_for "SELKORAN console demo"
  e2e_wait_pane alternate_on 1
  e2e_wait_pane mouse_button_flag 1
  case $how in
    Q) e2e_type Q ;;
    *) kill "-$how" "$(cat "$dir/pid")" ;;
  esac
  e2e_wait_pane alternate_on 0
  # Typed as a line of its own: a shell drops the rest of a line whose program
  # ended by SIGINT.
  e2e_type "echo status=\$?; stty -g > after"
  e2e_keys Enter
  e2e_wait_for "status=$want_status"
  local limit=$((SECONDS + E2E_TIMEOUT))
  while [[ ! -s "$dir/after" ]] && ((SECONDS < limit)); do sleep 0.05; done
  cmp -s "$dir/before" "$dir/after" ||
    e2e_fail "$how: tty settings differ: $(cat "$dir/before") / $(cat "$dir/after")"
  local var
  for var in alternate_on:0 cursor_flag:1 mouse_any_flag:0 mouse_button_flag:0 \
             mouse_standard_flag:0 mouse_sgr_flag:0 keypad_cursor_flag:0; do
    [[ "$(e2e_pane "${var%%:*}")" == "${var##*:}" ]] ||
      e2e_fail "$how: #{${var%%:*}} is $(e2e_pane "${var%%:*}") after the program ended"
  done
  # The shell answers as before: typed text is echoed and run.
  e2e_type "echo back-\$((6*7))"
  e2e_keys Enter
  e2e_wait_for "back-42"
  e2e_pass "$how"
}

check_way_out Q 0
check_way_out TERM 143
check_way_out INT 130
check_way_out HUP 129
check_way_out SEGV 139

# A stop (SIGTSTP) gives the terminal back to the shell the same way; the job
# continued with fg takes full-screen mode again and draws the whole grid anew.
check_stop_and_continue() {
  rm -f "$dir/pid"
  e2e_type "clear; $dir/with-pid $dir/pid $demo"
  e2e_keys Enter
  e2e_wait_for "SELKORAN console demo"
  e2e_wait_pane mouse_button_flag 1
  kill -TSTP "$(cat "$dir/pid")"
  e2e_wait_for "Stopped"
  e2e_wait_pane alternate_on 0
  [[ "$(e2e_pane mouse_any_flag)" == 0 && "$(e2e_pane cursor_flag)" == 1 ]] ||
    e2e_fail "stopped: mouse reports on or cursor hidden"
  e2e_type "fg"
  e2e_keys Enter
  e2e_wait_pane alternate_on 1
  e2e_wait_for "SELKORAN console demo"
  e2e_wait_pane mouse_button_flag 1
  e2e_keys Up
  e2e_wait_row 8 "Last key: ch=0 scan=72 "
  e2e_type Q
  e2e_wait_pane alternate_on 0
  e2e_type "echo status=\$?; stty -g > after"
  e2e_keys Enter
  e2e_wait_for "status=0"
  local limit=$((SECONDS + E2E_TIMEOUT))
  while [[ ! -s "$dir/after" ]] && ((SECONDS < limit)); do sleep 0.05; done
  cmp -s "$dir/before" "$dir/after" || e2e_fail "stop: tty settings differ after the end"
  e2e_pass "TSTP and fg"
}
rm -f "$dir/after"
check_stop_and_continue
