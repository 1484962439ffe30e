# What a screen says about its work is on the terminal while that work runs: the
# archive tools are stand-ins that the test holds at their start (see
# wrappers/held_tool.sh), and the screen is read while each one is held. Covers
# the start's title box, key bar and progress frame, the maintenance texts, the
# extraction before a play, and the parameter file texts.
#   bash progress_test.sh <selkoran-binary> <zdrive-folder>
source "$(dirname "$0")/lib.sh"
selkoran=$1
zdrive=$(realpath "$2")
dir=$(e2e_dir)
gate="$dir/gate"
mkdir -p "$dir/stage" "$dir/slow" "$dir/add" "$gate"
printf 'dragon tiles' >"$dir/stage/DRAGONS.TIL"
printf -- '-E\r\n' >"$dir/stage/DRAGONS.ARG"
printf 'knights' >"$dir/stage/KNIGHTS.TIL"
e2e_archive_from_stage "$zdrive"
printf 'extra tiles' >"$dir/add/EXTRA.TIL"
for tool in PKUNZIP.EXE PKZIP.EXE SORT.EXE; do
  cp "$E2E_LIB_DIR/wrappers/held_tool.sh" "$dir/slow/$tool"
  chmod +x "$dir/slow/$tool"
done
# The game from Z:, the archive here, the three tools from the held stand-ins on S:.
printf 'Z:\\\r\n\r\nS:\\\r\nS:\\\r\nS:\\\r\n' >"$dir/SELKORAN.PRM"

# The next tool started is held until release.
arm() { : >"$gate/hold"; }
# Waits until a tool is held; its name and command tail must hold TEXT.
held() {
  local limit=$((SECONDS + E2E_TIMEOUT))
  while [[ ! -s "$gate/held" ]] && ((SECONDS < limit)); do sleep 0.05; done
  [[ -s "$gate/held" ]] || e2e_fail "no tool was started (waiting for: $1)"
  grep -qF -- "$1" "$gate/held" || e2e_fail "held $(cat "$gate/held"), expected $1"
}
release() { rm -f "$gate/held"; }

E2E_ENV=(SK_GATE="$gate" SK_REAL_TOOLS="$zdrive" SELKORAN_DRIVES="S=$dir/slow;D=$dir/add")
# --- the start: title box, key bar and progress frame while the archive is listed ---
arm
e2e_run "$selkoran"
held "PKUNZIP.EXE -V"
e2e_expect_row 2 "Tessarin Tile File Manager"
e2e_expect_row 20 "Extract & Sort Tile File Names"
e2e_expect_row 24 "F2·Print"
release
e2e_wait_row 9 "DRAGONS"

# --- a play: the extraction's text while the tile set is extracted ---
arm
e2e_keys Down Enter
held "PKUNZIP.EXE TESSTILE DRAGONS.*"
e2e_expect_row 10 "Extracting {DRAGONS} files from TESSTILE.ZIP"
release
e2e_wait_for "Press any key to return."
e2e_keys Space
e2e_wait_row 9 "DRAGONS"

# --- append from D: ---
e2e_keys A
e2e_wait_for "This will append TESSTILE.ZIP"
e2e_type "y"
e2e_wait_for "Enter Drive & Path to *.TIL/ARG"
arm
e2e_type "d"
e2e_keys Enter
held "PKZIP.EXE -A"
e2e_expect_row 19 "Adding *.TIL/ARG files to TESSTILE"
e2e_expect_row 21 "      Working, please wait...     "
release
e2e_wait_row 10 "EXTRA"

# --- remove KNIGHTS (entry 4), no copy kept ---
e2e_keys Home Down Down Down D
e2e_wait_for "Tilename: KNIGHTS"
e2e_keys Y
e2e_wait_for "Enter Drive & Path to copy KNIGHTS"
arm
e2e_keys Enter
held "PKUNZIP.EXE -V TESSTILE.ZIP KNIGHTS.*"  # the set's members, listed first
e2e_expect_row 18 "Removing KNIGHTS from TESSTILE.ZIP"
release
e2e_wait_gone "KNIGHTS"

# --- the argument file of DRAGONS (entry 2): read, saved, deleted ---
e2e_keys Home Down
arm
e2e_keys F4
held "PKUNZIP.EXE -o"
e2e_expect_row 12 "Looking for: DRAGONS.ARG"
release
e2e_wait_for "Tile: DRAGONS"
arm
e2e_keys F9
held "PKZIP.EXE -a"
e2e_expect_row 11 "Updating DRAGONS.ARG"
e2e_expect_row 12 "Please wait..."
release
e2e_wait_row 9 "DRAGONS"
e2e_keys Home Down F4
e2e_wait_for "Tile: DRAGONS"
e2e_keys F7
e2e_wait_for "Confirm Deletion: {Y,N}"
arm
e2e_keys Y
held "PKZIP.EXE -d"
e2e_expect_row 20 "Deleting...Wait!"
release
e2e_wait_row 9 "DRAGONS"
e2e_type "e"
e2e_expect_exit 0
e2e_pass "progress texts while their commands run"
