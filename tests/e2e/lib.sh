# Helpers for the end-to-end tests: a program runs in a detached tmux session of
# 80 x 25 on a private socket (no configuration file, no status line), in a fresh
# folder, under LANG=C.UTF-8 and the TERM of E2E_TERM. Keys and mouse reports go in
# as raw bytes (the bytes the terminal description says the terminal sends), and
# the screen is read back with capture-pane, with its colours where they matter.
# Every wait polls the screen until what it waits for shows, for a bounded time.
#
#   bash some_test.sh <selkoran> <zdrive>     (E2E_TERM, E2E_BUILD from the environment)
#   source "$(dirname "$0")/lib.sh"
#   e2e_run prog args...            (under a wrapper that reports the exit status)
#   e2e_wait_for "text"             (fails the test after E2E_TIMEOUT seconds, default 30)
#   e2e_keys Down Down Enter        (key names, sent as the terminal's bytes)
#   e2e_type "literal text"
#   e2e_expect_row 3 "text"         (row 3 comes to hold text)
#   e2e_expect_pc 8 19 T 14 4       (cell 8,19 shows T in PC colours 14 on 4)
#   e2e_expect_exit 0               (the program ended with 0, terminal restored)
#   e2e_click 8 10, e2e_wheel 8 10 down (mouse reports at row 8, column 10)
set -u

# A wait ends as soon as what it waits for shows; the bound only decides how long
# a failing test takes, and leaves room for a slow, busy machine.
E2E_TIMEOUT=${E2E_TIMEOUT:-30}
E2E_TERM=${E2E_TERM:-tmux-256color}
E2E_SOCKET=""
_E2E_SOCKETS=()
_E2E_STARTS=0
E2E_DIR=$(mktemp -d "${TMPDIR:-/tmp}/sk-e2e.XXXXXX")
E2E_NAME=${E2E_NAME:-$(basename "$0" .sh)}
# The build tree, for the programs that are not installed (the console demo, the
# demo workspace maker) and for the demo script: E2E_BUILD, else the folder of the
# program the script was given.
E2E_LIB_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
E2E_BUILD=${E2E_BUILD:-$(cd "$(dirname "${1:-.}")" && pwd)}
export LANG=C.UTF-8 LC_ALL=C.UTF-8

_e2e_tmux() { tmux -L "$E2E_SOCKET" -f /dev/null "$@"; }

e2e_cleanup() {
  local s
  for s in "${_E2E_SOCKETS[@]}"; do tmux -L "$s" -f /dev/null kill-server >/dev/null 2>&1; done
  rm -rf "$E2E_DIR"
}
trap e2e_cleanup EXIT

# The test's own scratch folder (removed at the end).
e2e_dir() { printf '%s\n' "$E2E_DIR"; }

# Writes the script FILE, which writes its process id into the file named by its
# first argument and then becomes the program of the rest: a test can signal
# exactly that program.
e2e_with_pid_script() {
  cat >"$1" <<'SCRIPT'
#!/bin/sh
echo $$ > "$1"
shift
exec "$@"
SCRIPT
  chmod +x "$1"
}

# Packs the files of the scratch folder's "stage" folder into its TESSTILE.ZIP
# with the bundled archiver (Z: given as the argument), then removes the stage.
e2e_archive_from_stage() {
  local zdrive=$1
  (cd "$E2E_DIR" && SELKORAN_DRIVES="Z=$zdrive" "$zdrive/PKZIP.EXE" -A TESSTILE 'stage\*.*' >/dev/null) ||
    e2e_fail "could not build the archive"
  rm -rf "$E2E_DIR/stage"
}

e2e_fail() {
  echo "FAIL [$E2E_NAME, TERM=$E2E_TERM]: $*" >&2
  if [[ -n $E2E_SOCKET ]]; then
    echo "--- screen ---" >&2
    e2e_screen >&2 || true
    echo "--------------" >&2
  fi
  exit 1
}

e2e_pass() { echo "ok [$E2E_NAME, TERM=$E2E_TERM]: $*"; }

# Sets VAR to a program of the build tree (not installed), such as selkoran-mkdemo.
e2e_build_program() {
  local p="$E2E_BUILD/$2"
  [[ -x $p ]] || e2e_fail "missing $p (set E2E_BUILD to the build folder)"
  printf -v "$1" '%s' "$p"
}

# Starts the program (argv as given, no shell) in a fresh session on a socket of
# its own (restarting a server on the same socket at once can fail), in the folder
# E2E_CWD (default: the scratch folder), with the environment given in E2E_ENV
# (an array of NAME=VALUE), in a window of E2E_COLS x E2E_ROWS (default 80 x 25).
e2e_start() {
  local cwd=${E2E_CWD:-$E2E_DIR}
  local -a envs=(TERM="$E2E_TERM" LANG=C.UTF-8 LC_ALL=C.UTF-8)
  if [[ -n "${E2E_ENV+x}" ]]; then envs+=("${E2E_ENV[@]}"); fi
  [[ -n $E2E_SOCKET ]] && _e2e_tmux kill-server >/dev/null 2>&1
  _E2E_STARTS=$((_E2E_STARTS + 1))
  E2E_SOCKET="sk-e2e-$$-$_E2E_STARTS-$RANDOM"
  _E2E_SOCKETS+=("$E2E_SOCKET")
  # The status line is off before the window exists, so the program starts with
  # all 25 rows; each bell rung adds a line to a file (see e2e_wait_bell).
  _e2e_tmux start-server \; set-option -g status off \; set-option -g remain-on-exit on \; \
    set-hook -g alert-bell "run-shell 'echo bell >>$E2E_DIR/.bells'" \; \
    new-session -d -s e2e -x "${E2E_COLS:-80}" -y "${E2E_ROWS:-25}" -c "$cwd" -- env "${envs[@]}" "$@" ||
    e2e_fail "tmux could not start $*"
}

# Starts the program under a small bash that stays after it: once the program has
# given the terminal back, it prints "exit status N." and waits for Enter. The
# status is read from the screen, which does not race with tmux's own notice of
# the pane's end (pane_dead_status can still be empty when pane_dead is set).
e2e_run() { e2e_start bash "$E2E_LIB_DIR/wrappers/report_exit.sh" "$@"; }

# After e2e_run: waits for the program's end, checks its status (a number, or
# "nonzero") and that the terminal is back in its normal modes, then ends the
# wrapper.
e2e_expect_exit() {
  local want=$1 status="" limit=$((SECONDS + E2E_TIMEOUT))
  while ((SECONDS < limit)); do
    status=$(e2e_screen | sed -n 's/.*exit status \([0-9][0-9]*\)\..*/\1/p' | tail -n 1)
    [[ -n $status ]] && break
    sleep 0.05
  done
  [[ -n $status ]] || e2e_fail "the program did not end"
  if [[ $want == nonzero ]]; then
    [[ $status != 0 ]] || e2e_fail "exit status 0 after a failure"
  else
    [[ $status == "$want" ]] || e2e_fail "exit status $status, expected $want"
  fi
  local var
  for var in alternate_on:0 cursor_flag:1 mouse_any_flag:0 mouse_button_flag:0 \
             mouse_standard_flag:0 mouse_sgr_flag:0 keypad_cursor_flag:0; do
    [[ "$(e2e_pane "${var%%:*}")" == "${var##*:}" ]] ||
      e2e_fail "#{${var%%:*}} is $(e2e_pane "${var%%:*}") after the program ended"
  done
  e2e_keys Enter
  e2e_wait_exit
}

# The pane's text, one line per row (no colours).
e2e_screen() { _e2e_tmux capture-pane -p -t e2e 2>/dev/null; }
# The pane with its colours and attributes as escape sequences.
e2e_screen_sgr() { _e2e_tmux capture-pane -p -e -t e2e 2>/dev/null; }
# Row N (1-based) as text.
e2e_row() { e2e_screen | sed -n "${1}p"; }

# A tmux pane variable, such as alternate_on, cursor_flag, mouse_any_flag, pane_dead.
e2e_pane() { _e2e_tmux display-message -p -t e2e "#{$1}"; }

# --- input ---

# Raw bytes given as hex pairs ("1b 5b 4d 20 21 21").
e2e_bytes() {
  local -a hex
  read -r -a hex <<<"$1"
  _e2e_tmux send-keys -t e2e -H "${hex[@]}"
}

_e2e_hex_of() {  # the bytes of a string as hex pairs
  printf '%s' "$1" | od -An -v -tx1 | tr -s ' \n' ' '
}

# The bytes of one key under E2E_TERM, into _E2E_HEX: the terminal description's
# string for the named keys (Up Down Left Right Home End PgUp/PPage PgDn/NPage IC DC
# F1-F10 BSpace), Enter Escape Tab Space, C-x (control), M-x (Alt), or one
# character as itself. Runs in the test's own shell, so an unknown key fails it.
declare -A _E2E_KEYCACHE=()
_e2e_key_hex() {
  local name=$1 cap="" ck="$E2E_TERM/$1"
  if [[ -n ${_E2E_KEYCACHE[$ck]+x} ]]; then _E2E_HEX=${_E2E_KEYCACHE[$ck]}; return 0; fi
  _E2E_HEX=""
  case $name in
    Up) cap=kcuu1 ;; Down) cap=kcud1 ;; Left) cap=kcub1 ;; Right) cap=kcuf1 ;;
    Home) cap=khome ;; End) cap=kend ;; PgUp | PPage) cap=kpp ;; PgDn | NPage) cap=knp ;;
    IC) cap=kich1 ;; DC) cap=kdch1 ;; BSpace) cap=kbs ;;
    F[1-9] | F10) cap=kf${name#F} ;;
    Enter) _E2E_HEX=0d ;; Escape) _E2E_HEX=1b ;; Tab) _E2E_HEX=09 ;; Space) _E2E_HEX=20 ;;
    C-[a-z]) printf -v _E2E_HEX '%02x' $(($(printf '%d' "'${name:2:1}") - 96)) ;;
    M-?) _E2E_HEX="1b $(_e2e_hex_of "${name:2:1}")" ;;
    ?) _E2E_HEX=$(_e2e_hex_of "$name") ;;
    *) e2e_fail "no bytes known for the key $name" ;;
  esac
  if [[ -n $cap ]]; then
    local str
    str=$(tput -T "$E2E_TERM" "$cap") || e2e_fail "$E2E_TERM has no $cap for $name"
    _E2E_HEX=$(_e2e_hex_of "$str")
  fi
  _E2E_KEYCACHE[$ck]=$_E2E_HEX
}

# Keys by name, sent together as the bytes the terminal would send.
e2e_keys() {
  local k hex=""
  for k in "$@"; do
    _e2e_key_hex "$k"
    hex+="$_E2E_HEX "
  done
  e2e_bytes "$hex"
}
# Literal text, as the bytes of its characters (UTF-8).
e2e_type() { e2e_bytes "$(_e2e_hex_of "$1")"; }

# Mouse reports in the form the terminal description asks for (SGR when kmous is
# "\E[<", else the X10 bytes). Button 0 left, 2 right; row and column 1-based.
declare -A _E2E_SGRCACHE=()
_e2e_sgr_mouse() {
  if [[ -z ${_E2E_SGRCACHE[$E2E_TERM]+x} ]]; then
    if [[ "$(tput -T "$E2E_TERM" kmous 2>/dev/null)" == $'\e[<' ]]; then
      _E2E_SGRCACHE[$E2E_TERM]=1
    else
      _E2E_SGRCACHE[$E2E_TERM]=0
    fi
  fi
  [[ ${_E2E_SGRCACHE[$E2E_TERM]} == 1 ]]
}
_e2e_mouse() {  # code row col final(M/m)
  local code=$1 row=$2 col=$3 final=$4
  if _e2e_sgr_mouse; then
    e2e_bytes "$(_e2e_hex_of "$(printf '\033[<%d;%d;%d%s' "$code" "$col" "$row" "$final")")"
  else
    [[ $final == m ]] && code=3
    e2e_bytes "$(printf '1b 5b 4d %02x %02x %02x' $((32 + code)) $((32 + col)) $((32 + row)))"
  fi
}
e2e_mouse_press() { _e2e_mouse "${3:-0}" "$1" "$2" M; }
e2e_mouse_release() { _e2e_mouse "${3:-0}" "$1" "$2" m; }
e2e_mouse_drag() { _e2e_mouse $((32 + ${3:-0})) "$1" "$2" M; }
e2e_wheel() {  # row col up|down: one wheel step, as button 4 or 5 pressed
  local code=65
  [[ $3 == up ]] && code=64
  _e2e_mouse "$code" "$1" "$2" M
}
e2e_click() {  # row col [button]
  e2e_mouse_press "$@"
  e2e_mouse_release "$@"
}

# --- waiting ---

# Waits until the screen holds TEXT (fixed string); fails after E2E_TIMEOUT seconds.
e2e_wait_for() {
  local text=$1 limit=$((SECONDS + ${2:-$E2E_TIMEOUT}))
  while ((SECONDS < limit)); do
    if e2e_screen | grep -qF -- "$text"; then return 0; fi
    sleep 0.05
  done
  e2e_fail "timed out waiting for: $text"
}

# Waits until row N contains TEXT.
e2e_wait_row() {
  local row=$1 text=$2 limit=$((SECONDS + ${3:-$E2E_TIMEOUT}))
  while ((SECONDS < limit)); do
    if e2e_row "$row" | grep -qF -- "$text"; then return 0; fi
    sleep 0.05
  done
  e2e_fail "timed out waiting for row $row to hold: $text (it holds: $(e2e_row "$row"))"
}

# A row is drawn in one piece but the screen may still be on its way: an
# expectation about it waits (boundedly) for the screen to get there.
e2e_expect_row() { e2e_wait_row "$@"; }

# Waits until the screen no longer holds TEXT.
e2e_wait_gone() {
  local text=$1 limit=$((SECONDS + ${2:-$E2E_TIMEOUT}))
  while ((SECONDS < limit)); do
    if ! e2e_screen | grep -qF -- "$text"; then return 0; fi
    sleep 0.05
  done
  e2e_fail "timed out waiting for this to go: $text"
}

# Waits until row N no longer contains TEXT.
e2e_wait_row_gone() {
  local row=$1 text=$2 limit=$((SECONDS + ${3:-$E2E_TIMEOUT}))
  while ((SECONDS < limit)); do
    if ! e2e_row "$row" | grep -qF -- "$text"; then return 0; fi
    sleep 0.05
  done
  e2e_fail "timed out waiting for row $row to lose: $text"
}

# Waits until the screen (with its colours) is the same on three polls in a row:
# after a key that changes nothing visible, before checking that nothing changed.
e2e_wait_settled() {
  local limit=$((SECONDS + E2E_TIMEOUT)) last="" now same=0
  while ((SECONDS < limit)); do
    now=$(e2e_screen_sgr)
    if [[ $now == "$last" ]]; then
      same=$((same + 1))
      ((same >= 3)) && return 0
    else
      same=0
      last=$now
    fi
    sleep 0.05
  done
  e2e_fail "the screen did not settle"
}

# Checks that TEXT does not show during MS milliseconds (a program that should be
# waiting for a key, not going on by itself).
e2e_absent_for() {
  local ms=$1 text=$2 end
  end=$(($(date +%s%N) / 1000000 + ms))
  while (($(date +%s%N) / 1000000 < end)); do
    e2e_screen | grep -qF -- "$text" && e2e_fail "unexpected: $text"
    sleep 0.05
  done
  return 0
}

# Waits until a pane variable has a value.
e2e_wait_pane() {
  local var=$1 want=$2 limit=$((SECONDS + ${3:-$E2E_TIMEOUT}))
  while ((SECONDS < limit)); do
    if [[ "$(e2e_pane "$var")" == "$want" ]]; then return 0; fi
    sleep 0.05
  done
  e2e_fail "timed out waiting for #{$var} to be $want (it is $(e2e_pane "$var"))"
}

# Waits until the program in the pane has ended (its status is not read here:
# use e2e_run and e2e_expect_exit for that).
e2e_wait_exit() { e2e_wait_pane pane_dead 1 "${1:-$E2E_TIMEOUT}"; }

# Forgets the bells rung so far.
e2e_bell_reset() { : >"$E2E_DIR/.bells"; }
# Waits until the program has rung the bell (a tone) since the last e2e_bell_reset.
e2e_wait_bell() {
  local limit=$((SECONDS + E2E_TIMEOUT))
  while ((SECONDS < limit)); do
    [[ -s "$E2E_DIR/.bells" ]] && return 0
    sleep 0.05
  done
  e2e_fail "timed out waiting for a bell"
}

# Waits until a file exists and its last byte is BYTE (hex, e.g. 0c): a file some
# other process is still writing.
e2e_wait_file_ends() {
  local file=$1 byte=$2 limit=$((SECONDS + E2E_TIMEOUT))
  while ((SECONDS < limit)); do
    if [[ -s $file && "$(tail -c 1 "$file" | od -An -tx1 | tr -d ' \n')" == "$byte" ]]; then return 0; fi
    sleep 0.05
  done
  e2e_fail "timed out waiting for $file to end in byte $byte"
}

# --- colours ---

# The style of the cell at ROW COL (1-based): "CHAR|fg=F bg=B[ bold][ blink][ reverse]",
# where F and B are ANSI colour numbers (0-15, or "d" for the terminal's default),
# read from capture-pane -e. The style carries over from line to line there, so the
# lines above the row are read as well.
e2e_style() {
  local row=$1 col=$2
  local -a lines
  mapfile -t lines < <(e2e_screen_sgr)
  _E2E_FG=d _E2E_BG=d _E2E_BOLD=0 _E2E_BLINK=0 _E2E_REV=0
  local r
  for ((r = 1; r < row; r++)); do _e2e_style_of_line "${lines[r - 1]:-}" 0 >/dev/null; done
  _e2e_style_of_line "${lines[row - 1]:-}" "$col"
}

_e2e_style_of_line() {
  local line=$1 want=$2
  local col=0 i=0 n=${#line} ch
  while ((i < n)); do
    ch=${line:i:1}
    if [[ $ch == $'\e' && ${line:i+1:1} == '[' ]]; then
      local j=$((i + 2)) params=""
      while ((j < n)) && [[ ${line:j:1} != m ]]; do params+=${line:j:1}; j=$((j + 1)); done
      i=$((j + 1))
      local -a ps
      IFS=';' read -r -a ps <<<"${params:-0}"
      local k=0
      while ((k < ${#ps[@]})); do
        local p=${ps[k]:-0}
        case $p in
          0) _E2E_FG=d _E2E_BG=d _E2E_BOLD=0 _E2E_BLINK=0 _E2E_REV=0 ;;
          1) _E2E_BOLD=1 ;;
          5) _E2E_BLINK=1 ;;
          7) _E2E_REV=1 ;;
          22) _E2E_BOLD=0 ;;
          25) _E2E_BLINK=0 ;;
          27) _E2E_REV=0 ;;
          3[0-7]) _E2E_FG=$((p - 30)) ;;
          39) _E2E_FG=d ;;
          4[0-7]) _E2E_BG=$((p - 40)) ;;
          49) _E2E_BG=d ;;
          9[0-7]) _E2E_FG=$((p - 90 + 8)) ;;
          10[0-7]) _E2E_BG=$((p - 100 + 8)) ;;
          38 | 48)
            if [[ ${ps[k + 1]:-} == 5 ]]; then
              if [[ $p == 38 ]]; then _E2E_FG=${ps[k + 2]}; else _E2E_BG=${ps[k + 2]}; fi
              k=$((k + 2))
            fi
            ;;
        esac
        k=$((k + 1))
      done
      continue
    fi
    col=$((col + 1))
    if ((col == want)); then
      _e2e_style_text "$ch"
      return 0
    fi
    i=$((i + 1))
  done
  # Past the end of what capture-pane wrote: a blank in the last style.
  ((want > 0)) && _e2e_style_text " "
  return 0
}

_e2e_style_text() {
  local out="$1|fg=$_E2E_FG bg=$_E2E_BG"
  ((_E2E_BOLD)) && out+=" bold"
  ((_E2E_BLINK)) && out+=" blink"
  ((_E2E_REV)) && out+=" reverse"
  printf '%s\n' "$out"
}

# Waits (boundedly) until the cell at ROW COL has the style STYLE (as e2e_style
# prints it).
e2e_expect_style() {
  local got limit=$((SECONDS + E2E_TIMEOUT))
  while :; do
    got=$(e2e_style "$1" "$2")
    [[ "$got" == "$3" ]] && return 0
    ((SECONDS < limit)) || break
    sleep 0.05
  done
  e2e_fail "cell $1,$2 is '$got', expected '$3'"
}

# How PC colours FG (0-15, plus 16 for blinking) on BG (0-7) show under E2E_TERM, in
# the form of e2e_style: PC and ANSI colour numbers differ by swapping bits 0 and
# 2; bright colours are 8-15 on a terminal of 16 colours or more, else bold.
e2e_pc_style() {
  local fg=$1 bg=$2 blink=0 colours
  ((fg >= 16)) && blink=1 fg=$((fg - 16))
  colours=$(tput -T "$E2E_TERM" colors 2>/dev/null || echo 8)
  local f=$(((fg & 2) | ((fg & 1) << 2) | ((fg & 4) >> 2)))
  local b=$(((bg & 2) | ((bg & 1) << 2) | ((bg & 4) >> 2)))
  local out
  if ((colours >= 16)); then
    out="fg=$((f + (fg & 8))) bg=$b"
  else
    out="fg=$f bg=$b"
    ((fg & 8)) && out+=" bold"
  fi
  ((blink)) && out+=" blink"
  printf '%s\n' "$out"
}

# Waits until the cell at ROW COL shows CHAR in PC colours FG on BG.
e2e_expect_pc() { e2e_expect_style "$1" "$2" "$3|$(e2e_pc_style "$4" "$5")"; }
