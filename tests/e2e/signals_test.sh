# Signals in the real binary, in tmux: SIGTERM, SIGINT, SIGHUP and SIGSEGV sent to
# the manager while the tile list browser is shown leave the shell's terminal as
# it was (cooked mode, the same tty settings, cursor shown, main screen, no mouse
# reports) and no work file behind; a game killed in the middle of a play (or
# crashing) brings the browser back with the extracted files removed.
#   bash signals_test.sh <selkoran-binary> <zdrive-folder>
source "$(dirname "$0")/lib.sh"
selkoran=$1
zdrive=$2
dir=$(e2e_dir)

mkdir -p "$dir/stage"
printf 'dragon tiles' >"$dir/stage/DRAGONS.TIL"
printf -- '-E\r\n' >"$dir/stage/DRAGONS.ARG"
printf 'knights' >"$dir/stage/KNIGHTS.TIL"
e2e_archive_from_stage "$zdrive"
printf -- '-M\r\n' >"$dir/TESSARIN.PRM"

# Runs a program after writing its process id, so that exactly it is signalled.
e2e_with_pid_script "$dir/with-pid"

# A plain shell (dash: no line editor to repair the tty between commands).
E2E_ENV=(PS1='$ ' ENV= SELKORAN_DRIVES="Z=$zdrive")
e2e_start /bin/sh -i
e2e_wait_for '$'
e2e_type "ulimit -c 0; stty -g > before"
e2e_keys Enter

start_manager() {
  rm -f "$dir/pid"
  e2e_type "clear; $dir/with-pid $dir/pid $selkoran"
  e2e_keys Enter
  e2e_wait_row 9 "DRAGONS"
  e2e_wait_pane alternate_on 1
}

# The terminal of the shell after the manager has gone: the settings of before,
# cooked mode as stty -a shows it in the pane, the main screen, the cursor, no
# mouse reports; and the shell runs what is typed.
expect_terminal_back() {
  local how=$1
  rm -f "$dir/after" "$dir/after-a"
  e2e_type "stty -g > after; stty -a > after-a"
  e2e_keys Enter
  local limit=$((SECONDS + E2E_TIMEOUT))
  while [[ ! -s "$dir/after-a" ]]; do
    ((SECONDS < limit)) || e2e_fail "$how: the shell did not run a command typed at it"
    sleep 0.05
  done
  cmp -s "$dir/before" "$dir/after" ||
    e2e_fail "$how: tty settings differ: $(cat "$dir/before") / $(cat "$dir/after")"
  local flag
  for flag in icanon echo isig icrnl opost; do
    grep -qE "(^|[ ])$flag([ ]|$)" "$dir/after-a" || e2e_fail "$how: stty -a shows -$flag or no $flag"
  done
  local var
  for var in alternate_on:0 cursor_flag:1 mouse_any_flag:0 mouse_button_flag:0 \
             mouse_standard_flag:0 mouse_sgr_flag:0 keypad_cursor_flag:0; do
    [[ "$(e2e_pane "${var%%:*}")" == "${var##*:}" ]] ||
      e2e_fail "$how: #{${var%%:*}} is $(e2e_pane "${var%%:*}") after the program ended"
  done
  e2e_type "clear; echo back-\$((6*7))"
  e2e_keys Enter
  e2e_wait_for "back-42"
}

expect_no_work_files() {
  local f
  for f in TS.LST TS.WRK TILE.TBL zip.out ZIP.OUT DRAGONS.TIL DRAGONS.ARG; do
    [[ -e "$dir/$f" ]] && e2e_fail "$1: $f was left behind"
  done
  return 0
}

# --- a signal to the manager while the browser is shown ---
check_signal() {
  local sig=$1 want_status=$2
  start_manager
  kill "-$sig" "$(cat "$dir/pid")"
  e2e_wait_pane alternate_on 0
  # A line of its own: a shell drops the rest of a line whose program ended by SIGINT.
  e2e_type "echo status=\$?"
  e2e_keys Enter
  e2e_wait_for "status=$want_status"
  expect_terminal_back "SIG$sig"
  expect_no_work_files "SIG$sig"
  e2e_pass "SIG$sig during the browser"
}

check_signal TERM 143
check_signal INT 130
check_signal HUP 129
check_signal SEGV 139

# --- the game ends by a signal in the middle of a play ---
# The game is the manager's child; it is found by its parent's process id.
game_pid() {
  local parent=$1 limit=$((SECONDS + E2E_TIMEOUT)) child=""
  while ((SECONDS < limit)); do
    child=$(ps -o pid= --ppid "$parent" | tr -d ' ' | head -n 1)
    [[ -n "$child" ]] && break
    sleep 0.05
  done
  printf '%s\n' "$child"
}

# How the game is ended: "SIG" sends the signal to the game alone, "group" to the
# terminal's foreground process group, the game's own (as a terminal's interrupt
# key would), and "key" types Ctrl-C at the game. One manager plays DRAGONS once for each way (the
# browser comes back on its first entry), so each play proves it answers keys again.
check_game_killed() {
  local sig=$1 how=${2:-SIG}
  e2e_keys Down Enter
  e2e_wait_for "Press any key to return."
  [[ -f "$dir/DRAGONS.TIL" ]] || e2e_fail "$how $sig: the tile file was not extracted for the game"
  local game
  game=$(game_pid "$(cat "$dir/pid")")
  [[ -n "$game" ]] || e2e_fail "$how $sig: no game process under the manager"
  case $how in
    SIG) kill "-$sig" "$game" ;;
    group) kill "-$sig" -- "-$(ps -o pgid= -p "$game" | tr -d ' ')" ;;
    key) e2e_keys C-c ;;
  esac
  e2e_wait_pane alternate_on 1
  e2e_wait_gone "Removing {DRAGONS} files"
  e2e_wait_row 9 "DRAGONS"
  [[ -e "$dir/DRAGONS.TIL" || -e "$dir/DRAGONS.ARG" ]] && e2e_fail "$how $sig: the extracted files were left behind"
  e2e_pass "game ended by $how $sig mid-play"
}

start_manager
check_game_killed TERM
check_game_killed KILL
check_game_killed SEGV
check_game_killed INT
check_game_killed INT group
check_game_killed INT key
# The manager still ends normally.
e2e_type E
e2e_wait_pane alternate_on 0
e2e_type "echo status=\$?"
e2e_keys Enter
e2e_wait_for "status=0"
expect_terminal_back "after the games"
expect_no_work_files "after the games"

# --- SIGTERM to the manager's whole job, or to the manager alone, while the game
# runs (in a process group of its own, the terminal's foreground): both
# end and the terminal is back (the manager ends the game first, so that the game
# gives the terminal back while it still has it and is not left reading it beside
# the shell) ---
check_term_mid_play() {
  local to=$1
  start_manager
  e2e_keys Down Enter
  e2e_wait_for "Press any key to return."
  local game manager
  game=$(game_pid "$(cat "$dir/pid")")
  [[ -n "$game" ]] || e2e_fail "$to: no game process under the manager"
  manager=$(cat "$dir/pid")
  case $to in
    job) kill -TERM -- "-$(ps -o pgid= -p "$manager" | tr -d ' ')" ;;
    manager) kill -TERM "$manager" ;;
  esac
  local limit=$((SECONDS + E2E_TIMEOUT))
  while kill -0 "$manager" 2>/dev/null || kill -0 "$game" 2>/dev/null; do
    ((SECONDS < limit)) || e2e_fail "SIGTERM to the $to: the manager or the game lived on"
    sleep 0.05
  done
  e2e_wait_pane alternate_on 0
  e2e_type "echo status=\$?"
  e2e_keys Enter
  e2e_wait_for "status=143"
  expect_terminal_back "SIGTERM to the $to mid-play"
  e2e_pass "SIGTERM to the $to mid-play"
}

check_term_mid_play job
check_term_mid_play manager
