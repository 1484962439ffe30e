# The way a new user meets the program: the demo script prepares a workspace and
# starts the manager on it; an installed copy (make install into a fresh prefix)
# finds its Z: programs beside itself and plays a tile set, under the terminal
# descriptions tmux gives (screen, tmux-256color).
#   bash demo_install_test.sh <selkoran-binary> <zdrive-folder>
source "$(dirname "$0")/lib.sh"
build=$(cd "$(dirname "$1")" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
dir=$(e2e_dir)

# --- the demo script: a workspace made when missing, then left alone ---
E2E_TERM=screen
e2e_start bash "$source_dir/scripts/demo.sh" "$build" "$dir/demo"
e2e_wait_for "TESSARIN.PRM Active"
e2e_wait_row 9 "ABACUS"
e2e_expect_row 21 "DRAGONS"
[[ -f "$dir/demo/TESSTILE.ZIP" && -f "$dir/demo/TESSARIN.PRM" ]] || e2e_fail "no demo workspace"
e2e_keys Escape
e2e_wait_exit
printf -- '-H\r\n' >"$dir/demo/TESSARIN.PRM"
rm "$dir/demo/TESSTILE.ZIP"
printf 'kept' >"$dir/demo/tesstile.zip"  # any case of the name is the user's archive
e2e_start bash "$source_dir/scripts/demo.sh" "$build" "$dir/demo"
e2e_wait_for "Select Hilighted Tile"
e2e_keys Escape
e2e_wait_exit
[[ "$(cat "$dir/demo/tesstile.zip")" == kept && ! -e "$dir/demo/TESSTILE.ZIP" ]] ||
  e2e_fail "the demo script replaced an existing archive"
[[ "$(cat "$dir/demo/TESSARIN.PRM")" == $'-H\r' ]] || e2e_fail "the demo script replaced TESSARIN.PRM"
e2e_pass "demo script"

# --- the installed layout ---
prefix="$dir/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null || e2e_fail "cmake --install failed"
[[ -x "$prefix/bin/selkoran" ]] || e2e_fail "no bin/selkoran"
[[ -s "$prefix/share/man/man1/selkoran.1" ]] || e2e_fail "no man page"
zdir=$(find "$prefix" -type d -path '*/selkoran/zdrive' | head -n 1)
for p in PKZIP.EXE PKUNZIP.EXE SORT.EXE TESSARIN.EXE SCORVEX.EXE; do
  [[ -x "$zdir/$p" ]] || e2e_fail "no $p in the installed Z: folder ($zdir)"
done

for t in screen tmux-256color; do
  E2E_TERM=$t
  rm -rf "$dir/work"
  "$build/selkoran-mkdemo" "$dir/work" >/dev/null
  E2E_CWD="$dir/work"
  # Nothing on PATH but the system: Z: must come from the installed layout.
  E2E_ENV=(PATH=/usr/bin:/bin)
  e2e_start "$prefix/bin/selkoran"
  e2e_wait_row 9 "ABACUS"
  e2e_keys Down
  e2e_keys Enter
  e2e_wait_for "Tile set:  ABACUS"
  e2e_wait_for "ABACUS.TIL is in the current directory"
  e2e_keys Space
  e2e_wait_for "Select Hilighted Tile"
  e2e_wait_gone "Removing"
  [[ ! -e "$dir/work/ABACUS.TIL" ]] || e2e_fail "ABACUS.TIL was left behind after the play"
  e2e_keys Escape
  e2e_wait_exit
  unset E2E_CWD
  e2e_pass "installed selkoran plays"
done
