# Every ending signal in every state of the real binary, in tmux. For each signal
# (TERM, HUP, INT, QUIT, and XFSZ and PIPE, which the manager ignores) and each
# state (the main screen, a command running, a command waiting for the archive's
# lock, the game, the F8 shell, suspended with Ctrl-Z, the wait for a key after
# SCORVEX) a manager is started from a plain shell (dash: no line editor that
# would repair the tty), brought into the state and sent the signal; then the
# manager must have ended with that signal's status, no process it had started
# may be left (by pid), no temporary file (its own TMPDIR) and no work file, the
# archive is as it was, `stty -g` and `stty -a` show the settings of before, and
# tmux reports the alternate screen, the mouse and the keypad off. XFSZ and PIPE
# are followed by TERM: the manager ends by TERM, not by them. The file-size limit
# itself is met once for real (ulimit -f 0 and the operation log): the fatal
# error box, then a normal end. A few more cases: the F8 shell with the manager's
# standard error in a file, the keys while a command runs, the wait after SCORVEX.
# The cases run at the same time, each on a tmux socket of its own.
#   bash endings_test.sh <selkoran-binary> <zdrive-folder>
source "$(dirname "$0")/lib.sh"
selkoran=$1
zdrive=$2
root=$(e2e_dir)
readonly jobs=${E2E_ENDINGS_JOBS:-12}

# --- what every case starts from ---
mkdir -p "$root/template/stage"
printf 'dragon tiles' >"$root/template/stage/DRAGONS.TIL"
printf -- '-E\r\n' >"$root/template/stage/DRAGONS.ARG"
printf 'knights' >"$root/template/stage/KNIGHTS.TIL"
(cd "$root/template" && SELKORAN_DRIVES="Z=$zdrive" "$zdrive/PKZIP.EXE" -A TESSTILE 'stage\*.*' >/dev/null) ||
  e2e_fail "could not build the archive"
rm -rf "$root/template/stage"
printf -- '-M\r\n' >"$root/template/TESSARIN.PRM"

# Runs a program after writing its process id, so that exactly it is signalled.
e2e_with_pid_script "$root/with-pid"
# A PKUNZIP of the user's own that is held: it starts a helper in its process
# group, says so, and waits (until it is ended).
mkdir -p "$root/held"
cat >"$root/held/PKUNZIP.EXE" <<'SCRIPT'
#!/bin/sh
sleep 1000 &
echo $$ > held.started
wait
SCRIPT
chmod +x "$root/held/PKUNZIP.EXE"
held_dos="C:$(tr / '\\' <<<"$root/held")\\"

# The word dash uses for a job that a signal ended.
job_word() {
  case $1 in
    TERM) echo Terminated ;; HUP) echo Hangup ;; INT) echo Interrupt ;; QUIT) echo Quit ;;
  esac
}
status_of() {
  case $1 in TERM) echo 143 ;; HUP) echo 129 ;; INT) echo 130 ;; QUIT) echo 131 ;; esac
}

# The processes of the pane's session other than its shell: the manager and all
# it started (the shell's children lead process groups of the session).
session_pids() {
  ps -o pid= -s "$1" | tr -d ' ' | grep -vx "$1" || true
}

# True when the process is gone (or a zombie nobody has reaped yet).
gone() {
  local state
  state=$(ps -o stat= -p "$1" 2>/dev/null | tr -d ' ')
  [[ -z $state || $state == Z* ]]
}

# Waits until every process given is gone; WHY ends the failure's words.
wait_all_gone() {
  local why=$1 p limit
  shift
  for p in "$@"; do
    limit=$((SECONDS + E2E_TIMEOUT))
    while ! gone "$p"; do
      ((SECONDS < limit)) || e2e_fail "process $p ($(ps -o args= -p "$p")) $why"
      sleep 0.02
    done
  done
}

# Waits until FILE is there and not empty; WHAT says what failed otherwise.
wait_file() {
  local limit=$((SECONDS + E2E_TIMEOUT))
  while [[ ! -s $1 ]]; do
    ((SECONDS < limit)) || e2e_fail "$2"
    sleep 0.02
  done
}

# Starts a case, in its subshell: tmux sockets of its own (the subshells share
# the script's $$ and $RANDOM, which name the sockets), ended with the case; its
# folder `dir`, a copy of the template; the plain shell in tmux, with its own
# TMPDIR and HOME and the environment given.
begin_case() {
  E2E_NAME="endings $1"
  shift
  _E2E_SOCKETS=()
  E2E_SOCKET=""
  _E2E_STARTS=$((BASHPID * 100))
  RANDOM=$BASHPID
  trap 'for s in "${_E2E_SOCKETS[@]}"; do tmux -L "$s" -f /dev/null kill-server >/dev/null 2>&1; done' EXIT
  dir="$root/case-$BASHPID"
  mkdir -p "$dir/tmp" "$dir-home"
  cp "$root/template/"* "$dir/"
  E2E_CWD=$dir
  E2E_ENV=(PS1='$ ' ENV= HOME="$dir-home" TMPDIR="$dir/tmp" SHELL=/bin/bash EDITOR= VISUAL=
           SELKORAN_DRIVES="Z=$zdrive" "$@")
  e2e_start /bin/sh -i
  e2e_wait_for '$'
}

# Types a command line at the case's shell, after the tty settings of before are saved.
run_from_shell() {
  e2e_type "ulimit -c 0; stty -g > before; stty -a > before-a; clear; $1"
  e2e_keys Enter
}

# Types a command at the case's shell and waits until it has written FILE.
shell_writes() {
  rm -f "$dir/$2"
  e2e_type "$1"
  e2e_keys Enter
  wait_file "$dir/$2" "the shell did not run: $1"
}

# The manager has ended and the shell says with which status.
expect_status() {
  e2e_wait_pane alternate_on 0
  e2e_type "echo status=\$?"
  e2e_keys Enter
  e2e_wait_for "status=$1"
}

# The terminal of the shell after the manager has gone: the settings of before,
# the main screen, the cursor, no mouse reports, no keypad mode; and the shell
# runs what is typed.
expect_terminal_back() {
  shell_writes "stty -g > after; stty -a > after-a" after-a
  cmp -s "$dir/before" "$dir/after" ||
    e2e_fail "tty settings differ: $(cat "$dir/before") / $(cat "$dir/after")"
  cmp -s "$dir/before-a" "$dir/after-a" ||
    e2e_fail "stty -a differs: $(diff "$dir/before-a" "$dir/after-a")"
  local var
  for var in alternate_on:0 cursor_flag:1 mouse_any_flag:0 mouse_button_flag:0 \
             mouse_standard_flag:0 mouse_sgr_flag:0 keypad_cursor_flag:0; do
    [[ "$(e2e_pane "${var%%:*}")" == "${var##*:}" ]] ||
      e2e_fail "#{${var%%:*}} is $(e2e_pane "${var%%:*}") after the manager ended"
  done
}

expect_no_temporary_file() {
  [[ -z "$(ls -A "$dir/tmp")" ]] || e2e_fail "left in TMPDIR: $(ls -A "$dir/tmp")"
  # No file half-written either (the temporary files of a replace are hidden ones).
  [[ -z "$(ls -A "$dir" | grep '^\.')" ]] || e2e_fail "left in the folder: $(ls -A "$dir" | grep '^\.')"
}

# The screens that lead to a state.
to_browser() { e2e_wait_row 9 "DRAGONS"; }
to_setup_screen() {
  to_browser
  e2e_keys F5
  e2e_wait_for "Setup Drive and Paths for the following files:"
}
to_f8_shell() {
  to_setup_screen
  e2e_keys F8
  e2e_wait_row 1 "Enter EXIT to return to program:"
}
# The wait for a key after SCORVEX (the raw read of a suspended console).
to_statistics_wait() {
  to_browser
  e2e_keys Down F4
  e2e_wait_for "Tile: DRAGONS"
  e2e_keys F4
  e2e_wait_for "Enter Statistics Filename:"
  e2e_keys Enter
  e2e_wait_for "{E}dit or {D}isplay"
  e2e_type "d"
  e2e_wait_for "Press any key to continue . . ."
}
# Ctrl-Z: the job stops, the shell has the terminal in the settings of before.
suspend_it() {
  e2e_keys C-z
  e2e_wait_for "Stopped"
  e2e_wait_pane alternate_on 0
  shell_writes "stty -g > stopped" stopped
  cmp -s "$dir/before" "$dir/stopped" || e2e_fail "the tty settings differ while stopped"
}

# One case of the table: the signal, the state.
run_case() {
  local sig=$1 state=$2
  begin_case "$sig/$state"
  cp "$dir/TESSTILE.ZIP" "$dir-archive"
  [[ $state == held ]] && printf 'Z:\\\r\n\r\n%s\r\nZ:\\\r\nZ:\\\r\n' "$held_dos" >"$dir/SELKORAN.PRM"
  if [[ $state == lock ]]; then
    # Another program holds the archive for the whole case: the start-up listing waits.
    exec {lock_fd}<"$dir/TESSTILE.ZIP"
    flock -x "$lock_fd" || e2e_fail "the lock was not taken"
  fi
  run_from_shell "$root/with-pid pid $selkoran"
  wait_file "$dir/pid" "the manager did not start"
  local manager sid
  manager=$(cat "$dir/pid")
  sid=$(ps -o sid= -p "$manager" | tr -d ' ')

  case $state in
    main) to_browser ;;
    held) wait_file "$dir/held.started" "the held command did not start" ;;
    lock)
      local limit=$((SECONDS + E2E_TIMEOUT))
      until ps -o args= -s "$sid" | grep -q "PKUNZIP"; do
        ((SECONDS < limit)) || e2e_fail "the listing did not start"
        sleep 0.02
      done
      ;;
    game)
      to_browser
      e2e_keys Down Enter
      e2e_wait_for "Press any key to return."
      ;;
    shell)
      to_f8_shell
      e2e_type "echo in-f8-\$((6*7))"
      e2e_keys Enter
      e2e_wait_for "in-f8-42"
      compgen -G "$dir/tmp/selkoran-shell-*" >/dev/null || e2e_fail "no start-up file for the shell"
      ;;
    stopped)
      to_browser
      suspend_it
      ;;
    wait) to_statistics_wait ;;
  esac

  local pids
  pids=$(session_pids "$sid")
  [[ -n $pids ]] || e2e_fail "no process of the manager found"
  local -a sigs=("$sig")
  [[ $sig == XFSZ || $sig == PIPE ]] && sigs+=(TERM)
  local s
  for s in "${sigs[@]}"; do
    if [[ $state == stopped ]]; then
      kill "-$s" -- "-$manager"  # to the job, as `kill %1` does; no SIGCONT follows
    else
      kill "-$s" "$manager"
    fi
  done
  local ends_by=${sigs[-1]}
  wait_all_gone "was not ended" "$manager"
  if [[ $state == stopped ]]; then
    e2e_type "jobs"
    e2e_keys Enter
    e2e_wait_for "$(job_word "$ends_by")"
  else
    expect_status "$(status_of "$ends_by")"
  fi

  # shellcheck disable=SC2086
  wait_all_gone "outlived the manager" $pids
  expect_no_temporary_file
  # Between two steps no work file exists. (One that a step had made when the
  # ending came, the listing or the extracted tile set, is made anew or deleted
  # by that step at the next start, as after a power cut.)
  local f
  if [[ $state == main || $state == shell || $state == stopped || $state == wait ]]; then
    for f in TS.LST TS.WRK TILE.TBL zip.out ZIP.OUT DRAGONS.TIL DRAGONS.ARG; do
      [[ -e "$dir/$f" ]] && e2e_fail "$f was left behind"
    done
  fi
  cmp -s "$dir/TESSTILE.ZIP" "$dir-archive" || e2e_fail "the archive was changed"
  expect_terminal_back
  e2e_pass "$sig while $state"
}

# The file-size limit met for real: the operation log cannot be written at start.
run_size_limit() {
  begin_case "ulimit -f 0"
  run_from_shell "(ulimit -f 0; exec $selkoran /Z)"
  e2e_wait_for "Error:  61 , @ Line  0"
  e2e_wait_for "Depress any key to exit:"
  e2e_keys x
  expect_status 1
  e2e_wait_for "File too large"
  expect_no_temporary_file
  expect_terminal_back
  e2e_pass "a write past the file-size limit is a failure like a full disk"
}

# The F8 shell of a manager whose standard error is a file still has the terminal
# for all three: its prompt and its errors show there, none go into the file.
run_shell_stderr() {
  begin_case "F8 shell with stderr in a file"
  run_from_shell "$selkoran 2>err.log"
  to_f8_shell
  e2e_type "PS1='f8-prompt> '"
  e2e_keys Enter
  e2e_wait_for "f8-prompt>"
  e2e_type "ls /no-such-folder-here"
  e2e_keys Enter
  e2e_wait_for "no-such-folder-here"
  e2e_wait_for "No such file or directory"
  [[ ! -s $dir/err.log ]] || e2e_fail "the shell wrote into the manager's error file: $(cat "$dir/err.log")"
  e2e_type "exit"
  e2e_keys Enter
  e2e_wait_for "Setup Drive and Paths for the following files:"
  e2e_keys Escape
  expect_status 0
  expect_no_temporary_file
  e2e_pass "the F8 shell has the terminal whatever the manager's standard error is"
}

# While a command runs (the held PKUNZIP of the start-up listing) the manager
# serves the terminal at once: a resize, Ctrl-L, Ctrl-Z and fg; Ctrl-C ends the
# command alone (its whole process group), and a key typed meanwhile is kept for
# after (it answers the fatal error box of the listing that was cut short).
run_while_held() {
  begin_case "keys while a command runs"
  printf 'Z:\\\r\n\r\n%s\r\nZ:\\\r\nZ:\\\r\n' "$held_dos" >"$dir/SELKORAN.PRM"
  run_from_shell "$root/with-pid pid $selkoran"
  wait_file "$dir/held.started" "the held command did not start"
  local manager sid held
  manager=$(cat "$dir/pid")
  sid=$(ps -o sid= -p "$manager" | tr -d ' ')
  held=$(cat "$dir/held.started")
  e2e_wait_row 1 "S E L K O R A N"
  # A resize is served at once: too small, the notice; large again, the grid.
  _e2e_tmux resize-window -t e2e -x 60 -y 20
  e2e_wait_for "SELKORAN needs a window of at least 80 x 25"
  _e2e_tmux resize-window -t e2e -x 80 -y 25
  e2e_wait_row 1 "S E L K O R A N"
  # Ctrl-L draws the screen anew over what another program wrote on it.
  printf '\033[8;10HSCRIBBLED-OVER' >"/dev/$(ps -o tty= -p "$manager" | tr -d ' ')"
  e2e_wait_for "SCRIBBLED-OVER"
  e2e_keys C-l
  e2e_wait_gone "SCRIBBLED-OVER"
  # Ctrl-Z stops the job, the command with it; fg brings both back.
  suspend_it
  [[ "$(ps -o stat= -p "$held" | tr -d ' ')" == T* ]] || e2e_fail "the command was not stopped with the manager"
  e2e_type "fg"
  e2e_keys Enter
  e2e_wait_pane alternate_on 1
  e2e_wait_row 1 "S E L K O R A N"
  [[ "$(ps -o stat= -p "$held" | tr -d ' ')" != T* ]] || e2e_fail "the command was not continued"
  # A key typed now waits for after the command; Ctrl-C ends the command.
  local pids
  pids=$(session_pids "$sid" | grep -vx "$manager")
  e2e_type "e"
  e2e_keys C-c
  # shellcheck disable=SC2086
  wait_all_gone "outlived Ctrl-C" $pids
  # A listing cut short is a failed listing: the fatal error box, whose wait the
  # key typed ahead ends.
  e2e_wait_pane alternate_on 0
  e2e_wait_for "failed: it was ended"
  expect_status 1
  expect_terminal_back
  e2e_pass "Ctrl-Z, Ctrl-L, a resize and Ctrl-C while a command runs"
}

# After SCORVEX the manager says it waits for a key, and Ctrl-Z works there.
run_statistics_wait() {
  begin_case "the wait after SCORVEX"
  run_from_shell "$selkoran"
  to_statistics_wait
  suspend_it
  e2e_type "clear; fg"
  e2e_keys Enter
  e2e_wait_gone "Stopped"
  e2e_keys x
  e2e_wait_for "Tile: DRAGONS"
  e2e_keys Escape
  e2e_wait_for "F4·Color"
  e2e_type "e"
  expect_status 0
  expect_terminal_back
  e2e_pass "the wait after SCORVEX says so, and Ctrl-Z stops it"
}

# --- the table and the other cases, several at a time ---
started=$SECONDS
cases=()
for sig in TERM HUP INT QUIT XFSZ PIPE; do
  for state in main held lock game shell stopped wait; do cases+=("run_case $sig $state"); done
done
cases+=(run_size_limit run_shell_stderr run_while_held run_statistics_wait)
declare -A running=()
failed=0
reap_one() {
  local pid
  wait -n -p pid
  local rc=$?
  cat "$root/log-$pid"
  unset "running[$pid]"
  if ((rc != 0)); then failed=1; fi
}
for c in "${cases[@]}"; do
  while ((${#running[@]} >= jobs)); do reap_one; done
  # shellcheck disable=SC2086
  ($c >"$root/log-$BASHPID" 2>&1) &
  running[$!]=1
done
while ((${#running[@]} > 0)); do reap_one; done
echo "endings: ${#cases[@]} cases in $((SECONDS - started)) s"
exit $failed
