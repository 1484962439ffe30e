# The real program in a real terminal: an argument file edited (with colours),
# saved into the archive, read back by the next visit and by a play; TESSARIN.PRM
# saved, made active and cleared; the statistics program run.
#   bash params_test.sh <selkoran-binary> <zdrive-folder>
source "$(dirname "$0")/lib.sh"
bin=$(realpath "$1")
zdrive=$(realpath "$2")
[[ -x "$bin" ]] || { echo "missing $bin" >&2; exit 1; }

dir=$(e2e_dir)
mkdir -p "$dir/play" "$dir/peek"
(cd "$dir/play" && printf 'tiles\r\n' >FOO.TIL && printf -- '-h -b5\r\n' >FOO.ARG &&
  "$zdrive/PKZIP.EXE" -a TESSTILE FOO.TIL FOO.ARG >/dev/null && rm FOO.TIL FOO.ARG)

# The first line of an archive member, as bytes made visible.
member() {
  rm -f "$dir/peek/$1"
  (cd "$dir/peek" && "$zdrive/PKUNZIP.EXE" -o "$dir/play/TESSTILE.ZIP" "$1" >/dev/null)
  cat -A "$dir/peek/$1" 2>/dev/null | head -1
}

E2E_CWD="$dir/play"
E2E_ENV=(TESSARIN_LOG="$dir/game.log" SCORVEX_LOG="$dir/scorvex.log" EDITOR= VISUAL=)
e2e_run "$bin"
e2e_wait_for "F4·Color"
e2e_wait_for "2  FOO"

# --- the argument file: E set, colours chosen, saved into the archive ---
e2e_keys Down
e2e_keys F4
e2e_wait_for "Tile: FOO"
e2e_expect_row 8 "A.  Hercules         -H"
e2e_expect_row 15 "H.  Play Board #     5"
e2e_expect_row 24 "F7·Clear ARG"
e2e_type "e"
e2e_wait_row 12 "No Title         -N"
e2e_type "j"
e2e_wait_for "Select Background & Mouse Colors"
e2e_expect_row 5 "2   Black"
e2e_keys F5
e2e_wait_for "Enter Background No:"
e2e_type "14"
e2e_wait_gone "Enter Background No:"
e2e_expect_pc 4 56 "█" 14 0
e2e_keys F6
e2e_wait_for "Enter Mouse No:"
e2e_type "12"
e2e_wait_gone "Enter Mouse No:"
e2e_expect_pc 7 61 "█" 12 7
e2e_expect_row 7 "ö ö"
e2e_keys F9
e2e_wait_row 17 "Color            -C14 -D12"
e2e_keys F9
e2e_wait_for "F4·Color"
e2e_wait_gone "Please wait..."
[[ "$(member FOO.ARG)" == '-H -N -B5 -C14 -D12^M$' ]] || e2e_fail "FOO.ARG holds: $(member FOO.ARG)"
[[ ! -e "$dir/play/FOO.ARG" ]] || e2e_fail "FOO.ARG left in the current directory"
e2e_pass "argument file saved into the archive"

# --- the next visit reads it back, and so does a play ---
e2e_keys Down
e2e_keys F4
e2e_wait_for "Tile: FOO"
e2e_wait_row 17 "-C14 -D12"
e2e_expect_row 12 "-N"
e2e_keys Escape
e2e_wait_for "F4·Color"
e2e_keys Down
e2e_keys Enter
e2e_wait_for "Press any key to return."
e2e_keys x
e2e_wait_gone "Removing {FOO}"
e2e_wait_for "2  FOO"
[[ "$(head -1 "$dir/game.log" | tr -d '\r')" == "-H -N -B5 -C14 -D12 -UFOO" ]] ||
  e2e_fail "the game got: $(cat "$dir/game.log")"
e2e_pass "read back by the next visit and by a play"

# --- TESSARIN.PRM: saved and active, then cleared ---
e2e_keys F4
e2e_wait_for "Select ARG or PRM:"
e2e_type "2"
e2e_wait_row 12 "Looking for: Tessarin.PRM"
e2e_wait_for "Tile: Tessarin"
e2e_expect_row 24 "F7·Clear PRM"
e2e_type "f"
e2e_wait_row 13 "-M"
e2e_keys F9
e2e_wait_for "Adding TESSARIN.PRM"
e2e_wait_for "TESSARIN.PRM Active"
[[ "$(cat -A "$dir/play/TESSARIN.PRM")" == '-M^M$' ]] || e2e_fail "TESSARIN.PRM: $(cat -A "$dir/play/TESSARIN.PRM")"
e2e_keys F4
e2e_wait_for "Select ARG or PRM:"
e2e_type "2"
e2e_wait_row 13 "Use Mouse        -M"
e2e_keys F7
e2e_wait_for "Confirm Deletion: {Y,N}"
e2e_type "y"
e2e_wait_gone "TESSARIN.PRM Active"
e2e_wait_for "F4·Color"
[[ ! -e "$dir/play/TESSARIN.PRM" ]] || e2e_fail "TESSARIN.PRM still there"
e2e_pass "TESSARIN.PRM saved, active, cleared"

# --- the statistics program, then a fresh selection ---
e2e_keys Down
e2e_keys F4
e2e_wait_for "Tile: FOO"
e2e_keys F4
e2e_wait_for "Enter Statistics Filename:"
e2e_keys F10
e2e_wait_for "{E}dit or {D}isplay"
e2e_type "d"
e2e_wait_for "SCORVEX"
e2e_keys x
e2e_wait_for "Tile: FOO"
[[ "$(head -1 "$dir/scorvex.log" | tr -d '\r')" == "FOO -D" ]] || e2e_fail "SCORVEX got: $(cat "$dir/scorvex.log")"
e2e_keys Escape
e2e_wait_for "F4·Color"
e2e_type "e"
e2e_expect_exit 0
e2e_pass "statistics program run"
