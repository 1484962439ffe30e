# The way a new user meets the program: the demo script prepares a workspace and
# starts the manager on it, with the programs of the build tree and with the
# installed ones; the installed layout holds bin/selkoran, bin/selkoran-mkdemo, the
# stand-in programs in the Z: folder the installed binary finds beside itself, and
# the man page.
#   bash demo_install_test.sh <installed selkoran> <installed zdrive-folder>
#   (E2E_BUILD: the build tree)
source "$(dirname "$0")/lib.sh"
prefix=$(cd "$(dirname "$1")/.." && pwd)
zdrive=$2
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
dir=$(e2e_dir)

# --- the installed layout ---
for p in selkoran selkoran-mkdemo; do
  [[ -x "$prefix/bin/$p" ]] || e2e_fail "no bin/$p in $prefix"
done
[[ -s "$prefix/share/man/man1/selkoran.1" ]] || e2e_fail "no man page"
[[ "$(cd "$zdrive" && pwd)" == "$prefix"/* ]] || e2e_fail "the Z: folder $zdrive is not in $prefix"
for p in PKZIP.EXE PKUNZIP.EXE SORT.EXE TESSARIN.EXE SCORVEX.EXE; do
  [[ -x "$zdrive/$p" ]] || e2e_fail "no $p in the installed Z: folder ($zdrive)"
done
e2e_pass "installed layout"

# --- the demo script: a workspace made when missing, then left alone ---
e2e_run bash "$source_dir/scripts/demo.sh" "$E2E_BUILD" "$dir/demo"
e2e_wait_for "TESSARIN.PRM Active"
e2e_wait_row 9 "ABACUS"
e2e_expect_row 21 "DRAGONS"
[[ -f "$dir/demo/TESSTILE.ZIP" && -f "$dir/demo/TESSARIN.PRM" ]] || e2e_fail "no demo workspace"
e2e_keys Escape
e2e_expect_exit 0
printf -- '-H\r\n' >"$dir/demo/TESSARIN.PRM"
rm "$dir/demo/TESSTILE.ZIP"
printf 'kept' >"$dir/demo/tesstile.zip"  # any case of the name is the user's archive
e2e_run bash "$source_dir/scripts/demo.sh" "$E2E_BUILD" "$dir/demo"
# The user's file is no archive: the lister says so and the program ends.
e2e_wait_for "TESSTILE.ZIP is not a ZIP archive"
e2e_wait_for "Depress any key to exit:"
e2e_keys x
e2e_expect_exit nonzero
[[ "$(cat "$dir/demo/tesstile.zip")" == kept && ! -e "$dir/demo/TESSTILE.ZIP" ]] ||
  e2e_fail "the demo script replaced an existing archive"
[[ "$(cat "$dir/demo/TESSARIN.PRM")" == $'-H\r' ]] || e2e_fail "the demo script replaced TESSARIN.PRM"
e2e_pass "demo script"

# --- the same script on the installed programs, with nothing of the build tree ---
E2E_ENV=(PATH=/usr/bin:/bin)
e2e_run bash "$source_dir/scripts/demo.sh" "$prefix/bin" "$dir/installed"
e2e_wait_row 9 "ABACUS"
e2e_expect_row 21 "DRAGONS"
[[ -f "$dir/installed/TESSTILE.ZIP" && -f "$dir/installed/TESSARIN.PRM" ]] || e2e_fail "no installed demo workspace"
e2e_keys Escape
e2e_expect_exit 0
unset E2E_ENV
e2e_pass "demo script on the installed programs"
