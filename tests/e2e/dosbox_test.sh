# DOS programs of our own through DOSBox in the real binary, in tmux: a play
# through a DOS TESSARIN.EXE gets the designed command tail in the work folder;
# Ctrl-C while it runs ends the game and the manager goes on; Ctrl-C ends a DOS
# lister that never ends (the listing then fails as a host program's would); SIGTERM to the manager while DOSBox runs under a wrapper
# script that does not exec leaves no process of DOSBox's and no temporary file; an
# index load through a DOS lister lists its tile sets; without DOSBox, or with a
# display that does not answer, the manager says so on its message line (and in
# ZIP.LOG under /Z) and goes on. The game takes the terminal, so it runs in
# DOSBox's window: with SDL's dummy drivers chosen, no window opens. Skipped
# (status 77) where DOSBox cannot start.
#   bash dosbox_test.sh <selkoran-binary> <zdrive-folder>
source "$(dirname "$0")/lib.sh"
selkoran=$1
zdrive=$2
dir=$(e2e_dir)
dosprogs="$E2E_BUILD/dosprogs"

[[ -f "$dosprogs/TAILFILE.EXE" ]] || { echo "skipped: the DOS test programs are not built (nasm)"; exit 77; }
dosbox -version >/dev/null 2>&1 || { echo "skipped: DOSBox does not start here"; exit 77; }

# The work folder's name is one no DOS shell could enter, beside neighbours of alike
# long names.
work="$dir/Sätze, ;=[work] folder"
mkdir -p "$work/stage" "$dir/GAME" "$dir/DOSTOOLS" "$dir/tmp" "$dir/Sätze, ;=[work] folde2"
printf 'dragon tiles' >"$work/stage/DRAGONS.TIL"
printf -- '-E\r\n' >"$work/stage/DRAGONS.ARG"
(cd "$work" && SELKORAN_DRIVES="Z=$zdrive" "$zdrive/PKZIP.EXE" -A TESSTILE 'stage\*.*' >/dev/null) ||
  e2e_fail "could not build the archive"
rm -rf "$work/stage"
cp "$dosprogs/TAILFILE.EXE" "$dir/GAME/TESSARIN.EXE"
cp "$dosprogs/LISTER.EXE" "$dir/DOSTOOLS/PKUNZIP.EXE"
cp "$dosprogs/FOREVER.COM" "$dir/DOSTOOLS/FOREVER.COM"
dos_dir() { printf 'C:%s\\' "$(printf '%s' "$1" | tr / '\\')"; }
# The setup file: the game, the archive here, PKUNZIP, PKZIP and SORT.
setup() { printf '%s\r\n\r\n%s\r\nZ:\\\r\nZ:\\\r\n' "$1" "$2" >"$work/SELKORAN.PRM"; }

# Runs a program after writing its process id, so that exactly it is signalled.
e2e_with_pid_script "$dir/with-pid"
# Stands between the manager and DOSBox without exec: DOSBox is its child.
cat >"$dir/wrapper" <<'SCRIPT'
#!/bin/sh
dosbox "$@"
SCRIPT
chmod +x "$dir/wrapper"

# A process is gone once it has ended (a zombie waiting for init counts as ended).
gone() { ! kill -0 "$1" 2>/dev/null || [[ $(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) == Z ]]; }
wait_gone() {
  local limit=$((SECONDS + E2E_TIMEOUT))
  while ! gone "$1" && ((SECONDS < limit)); do sleep 0.05; done
  gone "$1"
}
# The DOSBox process below process $1 (its child, or its grandchild through a wrapper).
dosbox_below() {
  local box="" limit=$((SECONDS + E2E_TIMEOUT)) p
  while [[ -z $box ]] && ((SECONDS < limit)); do
    for p in $1 $(ps -o pid= --ppid "$1"); do
      box=$(ps -o pid=,comm= --ppid "$p" | awk '$2 ~ /^dosbox/ {print $1}' | head -n 1)
      [[ -n $box ]] && break
    done
    [[ -n $box ]] || sleep 0.05
  done
  [[ -n $box ]] || e2e_fail "no DOSBox started under the manager"
  printf '%s\n' "$box"
}

E2E_CWD=$work
E2E_ENV=(TMPDIR="$dir/tmp" DISPLAY=:97 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
         SELKORAN_DRIVES="Z=$zdrive")

# --- a play through the DOS game, twice, while the neighbours come and go ---
setup "$(dos_dir "$dir/GAME")" 'Z:\'
e2e_run "$dir/with-pid" "$dir/pid" "$selkoran"
e2e_wait_row 9 "DRAGONS"
manager=$(cat "$dir/pid")
for run in 1 2; do
  mkdir -p "$dir/Sätze, ;=[work] folder$run"
  rmdir "$dir/Sätze, ;=[work] folde2" 2>/dev/null || mkdir "$dir/Sätze, ;=[work] folde2"
  e2e_keys Down Enter
  e2e_wait_for "Removing {DRAGONS} files from hard drive!"
  e2e_wait_row 9 "DRAGONS"
  e2e_keys Up
done
[[ -f "$work/DOSTAIL.TXT" ]] || e2e_fail "the DOS game did not run in the work folder"
[[ $(tr -d '\r' <"$work/DOSTAIL.TXT") == $' -E -UDRAGONS\nC:\\\n -E -UDRAGONS\nC:\\' ]] ||
  e2e_fail "the DOS game ran with '$(cat "$work/DOSTAIL.TXT")'"
[[ -z "$(ls -A "$dir/tmp")" ]] || e2e_fail "left in the temporary folder: $(ls -A "$dir/tmp")"
e2e_pass "a play through a DOS game in a folder no DOS shell could enter"

# --- Ctrl-C in the terminal while DOSBox runs the game ends the game only ---
cp "$dosprogs/WAITKEY.EXE" "$dir/GAME/TESSARIN.EXE"  # waits for a key it never gets
e2e_keys Down Enter
box=$(dosbox_below "$manager") || exit 1
e2e_wait_pane mouse_button_flag 0  # the terminal is handed over
e2e_keys C-c
e2e_wait_for "Removing {"
e2e_wait_row 9 "DRAGONS"
wait_gone "$box" || e2e_fail "DOSBox outlived Ctrl-C"
kill -0 "$manager" 2>/dev/null || e2e_fail "Ctrl-C ended the manager"
[[ -z "$(ls -A "$dir/tmp")" ]] || e2e_fail "left after Ctrl-C: $(ls -A "$dir/tmp")"
e2e_keys E
e2e_expect_exit 0
e2e_pass "Ctrl-C while DOSBox runs the game"

# --- SIGTERM to the manager while DOSBox runs under a wrapper without exec ---
E2E_ENV+=(SELKORAN_DOSBOX="$dir/wrapper")
e2e_run "$dir/with-pid" "$dir/pid" "$selkoran"
e2e_wait_row 9 "DRAGONS"
manager=$(cat "$dir/pid")
e2e_keys Down Enter
box=$(dosbox_below "$manager") || exit 1
kill -TERM "$manager"
e2e_expect_exit 143
wait_gone "$box" || e2e_fail "DOSBox ($box) outlived the manager"
[[ -z "$(ls -A "$dir/tmp")" ]] || e2e_fail "left after SIGTERM: $(ls -A "$dir/tmp")"
rm -f "$work/DRAGONS.TIL" "$work/DRAGONS.ARG"
e2e_pass "SIGTERM while DOSBox runs under a wrapper"
unset 'E2E_ENV[-1]'

# --- Ctrl-C ends a DOS lister that never ends; the manager goes on ---
setup 'Z:\' "$(dos_dir "$dir/DOSTOOLS")"
cp "$dosprogs/FOREVER.COM" "$dir/DOSTOOLS/PKUNZIP.EXE"
e2e_run "$dir/with-pid" "$dir/pid" "$selkoran"
e2e_wait_for "Extract & Sort Tile File Names"
manager=$(cat "$dir/pid")
box=$(dosbox_below "$manager") || exit 1
e2e_keys C-c
wait_gone "$box" || e2e_fail "DOSBox outlived Ctrl-C"
# The listing failed as a host program's would: the error trap says so and ends.
e2e_wait_for "PKUNZIP failed (exit status 130)"
kill -0 "$manager" 2>/dev/null || e2e_fail "Ctrl-C ended the manager itself"
e2e_keys Enter
e2e_expect_exit nonzero
[[ -z "$(ls -A "$dir/tmp")" ]] || e2e_fail "left after Ctrl-C: $(ls -A "$dir/tmp")"
e2e_pass "Ctrl-C ends a DOS program without a window"

# --- an index load through a DOS lister ---
cp "$dosprogs/LISTER.EXE" "$dir/DOSTOOLS/PKUNZIP.EXE"
e2e_run "$selkoran"
e2e_wait_row 9 "ALPHA"
e2e_expect_row 10 "BETA"
e2e_keys E
e2e_expect_exit 0
[[ -z "$(ls -A "$dir/tmp")" ]] || e2e_fail "left after the index load: $(ls -A "$dir/tmp")"
e2e_pass "an index load through a DOS lister"

# --- no DOSBox where SELKORAN_DOSBOX points: said on the message line, in ZIP.LOG and
# after the exit ---
E2E_ENV+=(SELKORAN_DOSBOX="$dir/no-such-dosbox")
notice="PKUNZIP.EXE is a DOS program: SELKORAN_DOSBOX names nothing runnable"
e2e_run "$selkoran" /Z
e2e_wait_for "$notice"
e2e_wait_gone "$notice"
# The listing did not run, as a missing host program would not: the trap ends.
e2e_wait_for "Bad command or file name"
e2e_keys Enter
e2e_wait_for "exit status "
# Said again after the exit, on the user's screen (the line may wrap at the window's edge).
[[ $(e2e_screen | tr -d '\n' | grep -oF "selkoran: $notice" | wc -l) == 1 ]] ||
  e2e_fail "the line about DOSBox is not on the screen once after the exit"
e2e_expect_exit nonzero
grep -qF "$notice" "$work/ZIP.LOG" || e2e_fail "the notice is not in ZIP.LOG"
e2e_pass "no DOSBox"
unset 'E2E_ENV[-1]'

# --- a display that does not answer: the game does not start, the manager says so ---
setup "$(dos_dir "$dir/GAME")" 'Z:\'
cp "$dosprogs/TAILFILE.EXE" "$dir/GAME/TESSARIN.EXE"
rm -f "$work/DOSTAIL.TXT"
E2E_ENV=(TMPDIR="$dir/tmp" DISPLAY=:99 SELKORAN_DRIVES="Z=$zdrive")
e2e_run "$selkoran"
e2e_wait_row 9 "DRAGONS"
e2e_keys Down Enter
e2e_wait_for "TESSARIN.EXE is a DOS program: the display :99 does not answer"
e2e_wait_row 9 "DRAGONS"
e2e_keys E
e2e_expect_exit 0
[[ ! -f "$work/DOSTAIL.TXT" ]] || e2e_fail "the game ran without a display"
e2e_pass "a display that does not answer"
