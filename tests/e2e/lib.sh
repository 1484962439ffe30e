# Helpers for the end-to-end tests: a program runs in a detached tmux session of
# 80 x 25 on a private socket; keys are sent with send-keys, raw bytes (mouse
# reports) with send-keys -H, and the screen is read back with capture-pane.
# Every wait polls the screen until what it waits for shows, for a bounded time.
#
#   source "$(dirname "$0")/lib.sh"
#   e2e_start prog args...          (TERM from E2E_TERM, default xterm-256color)
#   e2e_wait_for "text"             (fails the test after E2E_TIMEOUT seconds)
#   e2e_keys Down Down Enter        (tmux key names)
#   e2e_type "literal text"
#   e2e_expect_row 3 "text"         (row 3 contains text)
#   e2e_style 3 13                  (the style of the cell: "fg=.. bg=.. bold blink")
set -u

E2E_TIMEOUT=${E2E_TIMEOUT:-15}
E2E_TERM=${E2E_TERM:-xterm-256color}
E2E_SOCKET="sk-e2e-$$-$RANDOM"
E2E_DIR=$(mktemp -d "${TMPDIR:-/tmp}/sk-e2e.XXXXXX")
E2E_FAILED=0
E2E_NAME=${E2E_NAME:-$(basename "$0" .sh)}
export LANG=C.UTF-8 LC_ALL=C.UTF-8

_e2e_tmux() { tmux -L "$E2E_SOCKET" -f /dev/null "$@"; }

e2e_cleanup() {
  _e2e_tmux kill-server >/dev/null 2>&1 || true
  rm -rf "$E2E_DIR"
}
trap e2e_cleanup EXIT

# The test's own scratch folder (removed at the end).
e2e_dir() { printf '%s\n' "$E2E_DIR"; }

e2e_fail() {
  echo "FAIL [$E2E_NAME, TERM=$E2E_TERM]: $*" >&2
  echo "--- screen ---" >&2
  e2e_screen >&2 || true
  echo "--------------" >&2
  E2E_FAILED=1
  exit 1
}

e2e_pass() { echo "ok [$E2E_NAME, TERM=$E2E_TERM]: $*"; }

# Starts the program (argv as given, no shell) in a fresh session, in the folder
# E2E_CWD (default: the scratch folder), with the environment given in E2E_ENV
# (an array of NAME=VALUE).
e2e_start() {
  local cwd=${E2E_CWD:-$E2E_DIR}
  local -a envs=(TERM="$E2E_TERM" LANG=C.UTF-8 LC_ALL=C.UTF-8)
  if [[ -n "${E2E_ENV+x}" ]]; then envs+=("${E2E_ENV[@]}"); fi
  _e2e_tmux kill-server >/dev/null 2>&1 || true
  # The status line is off before the window exists, so the program starts with
  # all 25 rows.
  _e2e_tmux start-server \; set-option -g status off \; set-option -g remain-on-exit on \; \
    new-session -d -s e2e -x 80 -y 25 -c "$cwd" -- env "${envs[@]}" "$@" ||
    e2e_fail "tmux could not start $*"
}

# The pane's text, one line per row (no colours).
e2e_screen() { _e2e_tmux capture-pane -p -t e2e 2>/dev/null; }
# The pane with its colours and attributes as escape sequences.
e2e_screen_sgr() { _e2e_tmux capture-pane -p -e -t e2e 2>/dev/null; }
# Row N (1-based) as text.
e2e_row() { e2e_screen | sed -n "${1}p"; }

# A tmux pane variable, such as alternate_on, cursor_flag, mouse_any_flag, pane_dead.
e2e_pane() { _e2e_tmux display-message -p -t e2e "#{$1}"; }

e2e_keys() { _e2e_tmux send-keys -t e2e "$@"; }
e2e_type() { _e2e_tmux send-keys -t e2e -l -- "$1"; }
# Raw bytes given as hex pairs ("1b 5b 4d 20 21 21").
e2e_bytes() {
  local -a hex
  read -r -a hex <<<"$1"
  _e2e_tmux send-keys -t e2e -H "${hex[@]}"
}

# Mouse reports in the form the terminal description asks for (SGR when kmous is
# "\E[<", else the X10 bytes). Button 0 left, 2 right; row and column 1-based.
_e2e_sgr_mouse() {
  [[ "$(infocmp -1 "$E2E_TERM" 2>/dev/null | grep -c 'kmous=\\E\[<,')" -gt 0 ]]
}
_e2e_hex() { printf '%02x' "$1"; }
_e2e_mouse() {  # code row col final(M/m)
  local code=$1 row=$2 col=$3 final=$4
  if _e2e_sgr_mouse; then
    local s hex=""
    s=$(printf '\033[<%d;%d;%d%s' "$code" "$col" "$row" "$final")
    local i
    for ((i = 0; i < ${#s}; i++)); do hex+="$(_e2e_hex "'${s:i:1}") "; done
    e2e_bytes "$hex"
  else
    [[ $final == m ]] && code=3
    e2e_bytes "1b 5b 4d $(_e2e_hex $((32 + code))) $(_e2e_hex $((32 + col))) $(_e2e_hex $((32 + row)))"
  fi
}
e2e_mouse_press() { _e2e_mouse "${3:-0}" "$1" "$2" M; }
e2e_mouse_release() { _e2e_mouse "${3:-0}" "$1" "$2" m; }
e2e_mouse_drag() { _e2e_mouse $((32 + ${3:-0})) "$1" "$2" M; }
e2e_click() {
  e2e_mouse_press "$@"
  e2e_mouse_release "$@"
}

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
  e2e_fail "timed out waiting for row $row to hold: $text"
}

# Waits until the screen no longer holds TEXT.
e2e_wait_gone() {
  local text=$1 limit=$((SECONDS + ${2:-$E2E_TIMEOUT}))
  while ((SECONDS < limit)); do
    if ! e2e_screen | grep -qF -- "$text"; then return 0; fi
    sleep 0.05
  done
  e2e_fail "timed out waiting for this to go: $text"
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

# Waits until the program in the pane has ended.
e2e_wait_exit() { e2e_wait_pane pane_dead 1 "${1:-$E2E_TIMEOUT}"; }

e2e_expect_row() {
  e2e_row "$1" | grep -qF -- "$2" || e2e_fail "row $1 does not hold: $2"
}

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

e2e_expect_style() {
  local got
  got=$(e2e_style "$1" "$2")
  [[ "$got" == "$3" ]] || e2e_fail "cell $1,$2 is '$got', expected '$3'"
}
