# DOS programs of our own through DOSBox in the real binary, in tmux: a play
# through a DOS TESSARIN.EXE gets the designed command tail in the work folder;
# Ctrl-C while it runs ends the game and the manager goes on; SIGTERM to the
# manager while DOSBox runs leaves neither a DOSBox process nor a temporary file; an index load through a DOS lister lists its tile sets; without
# DOSBox the start goes on and the user is told how to get it. The game takes the
# terminal, so it runs in DOSBox's window: under a made-up DISPLAY with SDL's dummy
# drivers, no window opens. Skipped (status 77) where DOSBox cannot start.
#   bash dosbox_test.sh <selkoran-binary> <zdrive-folder>
#
# DOSBox names a long folder by its place among its neighbours, so the scratch
# folder lives where no other test's folders come and go while DOSBox starts.
E2E_BUILD=${E2E_BUILD:-$(cd "$(dirname "${1:-.}")" && pwd)}
export TMPDIR="$E2E_BUILD/e2e-dosbox"
mkdir -p "$TMPDIR"
source "$(dirname "$0")/lib.sh"
selkoran=$1
zdrive=$2
dir=$(e2e_dir)
dosprogs="$E2E_BUILD/dosprogs"

[[ -f "$dosprogs/TAILFILE.EXE" ]] || { echo "skipped: the DOS test programs are not built (nasm)"; exit 77; }
dosbox -version >/dev/null 2>&1 || { echo "skipped: DOSBox does not start here"; exit 77; }

mkdir -p "$dir/stage" "$dir/GAME" "$dir/DOSTOOLS" "$dir/tmp"
printf 'dragon tiles' >"$dir/stage/DRAGONS.TIL"
printf -- '-E\r\n' >"$dir/stage/DRAGONS.ARG"
e2e_archive_from_stage "$zdrive"
cp "$dosprogs/TAILFILE.EXE" "$dir/GAME/TESSARIN.EXE"
cp "$dosprogs/LISTER.EXE" "$dir/DOSTOOLS/PKUNZIP.EXE"
dos_dir() { printf 'C:%s\\' "$(printf '%s' "$1" | tr / '\\')"; }
# The setup file: the game, the archive here, PKUNZIP, PKZIP and SORT.
setup() { printf '%s\r\n\r\n%s\r\nZ:\\\r\nZ:\\\r\n' "$1" "$2" >"$dir/SELKORAN.PRM"; }

# Runs a program after writing its process id, so that exactly it is signalled.
cat >"$dir/with-pid" <<'SCRIPT'
#!/bin/sh
echo $$ > "$1"
shift
exec "$@"
SCRIPT
chmod +x "$dir/with-pid"

E2E_ENV=(TMPDIR="$dir/tmp" DISPLAY=:97 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
         SELKORAN_DRIVES="Z=$zdrive")

# --- a play through the DOS game ---
setup "$(dos_dir "$dir/GAME")" 'Z:\'
e2e_run "$dir/with-pid" "$dir/pid" "$selkoran"
e2e_wait_row 9 "DRAGONS"
manager=$(cat "$dir/pid")
e2e_keys Down Enter
e2e_wait_for "Removing {DRAGONS} files from hard drive!"
e2e_wait_row 9 "DRAGONS"
[[ -f "$dir/DOSTAIL.TXT" ]] || e2e_fail "the DOS game did not run in the work folder"
tail_line=$(sed -n 1p "$dir/DOSTAIL.TXT" | tr -d '\r')
dir_line=$(sed -n 2p "$dir/DOSTAIL.TXT" | tr -d '\r')
[[ "$tail_line" == " -E -UDRAGONS" ]] || e2e_fail "the DOS game got the tail '$tail_line'"
# The scratch folder's name is long: DOSBox shows it in its short form.
[[ "$dir_line" =~ ^C:\\.*\\SK-E2E~[0-9]\.[A-Z0-9]{3}$ ]] || e2e_fail "the DOS game ran in '$dir_line'"
[[ -z "$(ls -A "$dir/tmp")" ]] || e2e_fail "left in the temporary folder: $(ls -A "$dir/tmp")"
e2e_pass "a play through a DOS game"

# The DOSBox process under the manager, once it has started.
dosbox_child() {
  local box="" limit=$((SECONDS + E2E_TIMEOUT))
  while [[ -z $box ]] && ((SECONDS < limit)); do
    box=$(ps -o pid=,comm= --ppid "$manager" | awk '$2 ~ /^dosbox/ {print $1}')
    [[ -n $box ]] || sleep 0.05
  done
  [[ -n $box ]] || e2e_fail "no DOSBox started under the manager"
  printf '%s\n' "$box"
}

# --- Ctrl-C in the terminal while DOSBox runs the game ends the game only ---
cp "$dosprogs/WAITKEY.EXE" "$dir/GAME/TESSARIN.EXE"  # waits for a key it never gets
e2e_keys Enter
box=$(dosbox_child) || exit 1
e2e_wait_pane mouse_button_flag 0  # the terminal is handed over
e2e_keys C-c
e2e_wait_for "Removing {"
e2e_wait_row 9 "DRAGONS"
kill -0 "$box" 2>/dev/null && e2e_fail "DOSBox outlived Ctrl-C"
kill -0 "$manager" 2>/dev/null || e2e_fail "Ctrl-C ended the manager"
[[ -z "$(ls -A "$dir/tmp")" ]] || e2e_fail "left after Ctrl-C: $(ls -A "$dir/tmp")"
e2e_pass "Ctrl-C while DOSBox runs the game"

# --- SIGTERM to the manager while DOSBox runs ---
e2e_keys Enter
box=$(dosbox_child) || exit 1
kill -TERM "$manager"
e2e_expect_exit 143
kill -0 "$box" 2>/dev/null && e2e_fail "DOSBox outlived the manager"
[[ -z "$(ls -A "$dir/tmp")" ]] || e2e_fail "left after SIGTERM: $(ls -A "$dir/tmp")"
rm -f "$dir/DRAGONS.TIL" "$dir/DRAGONS.ARG"
e2e_pass "SIGTERM while DOSBox runs"

# --- an index load through a DOS lister ---
setup 'Z:\' "$(dos_dir "$dir/DOSTOOLS")"
e2e_run "$selkoran"
e2e_wait_row 9 "ALPHA"
e2e_expect_row 10 "BETA"
e2e_keys E
e2e_expect_exit 0
[[ -z "$(ls -A "$dir/tmp")" ]] || e2e_fail "left after the index load: $(ls -A "$dir/tmp")"
e2e_pass "an index load through a DOS lister"

# --- no DOSBox: the index is empty, the start goes on, one line says why ---
E2E_ENV+=(SELKORAN_DOSBOX="$dir/no-such-dosbox")
e2e_run "$selkoran"
e2e_wait_row 8 "Tessarin"
e2e_keys E
e2e_wait_for "exit status 0."
# Said after the exit, on the user's screen (the line may wrap at the window's edge).
[[ $(e2e_screen | tr -d '\n' | grep -oF "selkoran: PKUNZIP.EXE is a DOS program: install DOSBox (sudo apt install dosbox) to run it" | wc -l) == 1 ]] ||
  e2e_fail "the line about DOSBox is not on the screen once"
e2e_expect_exit 0
e2e_pass "no DOSBox"
