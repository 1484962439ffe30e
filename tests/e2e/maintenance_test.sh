# Archive maintenance in the real binary, in tmux, on a freshly built archive with
# the operation log on: append from a folder, remove with copy-out, a refused path,
# a missing folder, replace with an empty folder; ZIP.LOG records each command.
#   bash maintenance_test.sh <selkoran-binary> <zdrive-folder>
source "$(dirname "$0")/lib.sh"
selkoran=$1
zdrive=$2
dir=$(e2e_dir)

members() {  # the archive's member names, one a line, sorted
  (cd "$dir" && SELKORAN_DRIVES="Z=$zdrive" "$zdrive/PKUNZIP.EXE" -V TESSTILE) |
    tr -d '\r' | awk 'length($0) > 60 { n = substr($0, 61); if (n ~ /^[A-Z0-9_]+\.[A-Z]+ *$/) print n }' | sort
}
expect_members() {
  local got
  got=$(members | tr '\n' ' ')
  [[ "$got" == "$1" ]] || e2e_fail "archive holds '$got', expected '$1'"
}

mkdir -p "$dir/stage" "$dir/add" "$dir/out" "$dir/empty"
printf 'dragon tiles' >"$dir/stage/DRAGONS.TIL"
printf -- '-E\r\n' >"$dir/stage/DRAGONS.ARG"
printf 'knights' >"$dir/stage/KNIGHTS.TIL"
e2e_archive_from_stage "$zdrive"
printf 'extra tiles' >"$dir/add/EXTRA.TIL"
printf 'not a tile file' >"$dir/add/README.TXT"

E2E_ENV=(SELKORAN_DRIVES="D=$dir/add;E=$dir/out;F=$dir/empty")
e2e_run "$selkoran" /z
e2e_wait_row 9 "DRAGONS"

# --- append from drive D: ---
e2e_keys A
e2e_wait_for "This will append TESSTILE.ZIP"
e2e_type "y"
e2e_wait_for "Enter Drive & Path to *.TIL/ARG"
e2e_type "d"
e2e_keys Enter
e2e_wait_row 10 "EXTRA"
expect_members "DRAGONS.ARG DRAGONS.TIL EXTRA.TIL KNIGHTS.TIL "

# --- remove KNIGHTS (entry 4) and copy it out to drive E: ---
e2e_keys Down Down Down D
e2e_wait_for "Tilename: KNIGHTS"
e2e_keys Y
e2e_wait_for "Enter Drive & Path to copy KNIGHTS"
# A blank inside the path is refused with a beep; the field is read again.
e2e_type "E:\\A B"
e2e_keys Enter
e2e_type "e"
e2e_keys Enter
e2e_wait_for "Removing KNIGHTS from TESSTILE.ZIP"
e2e_wait_gone "KNIGHTS"
expect_members "DRAGONS.ARG DRAGONS.TIL EXTRA.TIL "
[[ "$(cat "$dir/out/KNIGHTS.TIL")" == knights ]] || e2e_fail "KNIGHTS.TIL was not copied out"
[[ -e "$dir/KNIGHTS.TIL" ]] && e2e_fail "KNIGHTS.TIL stayed in the current directory"

# --- a folder that is not there: the message, then the path box again ---
e2e_keys A
e2e_wait_for "This will append TESSTILE.ZIP"
e2e_keys Y
e2e_wait_for "Enter Drive & Path to *.TIL/ARG"
e2e_type "C:\\NO\\SUCH\\FOLDER"
e2e_keys Enter
e2e_wait_for "Invalid Subdirectory on Device!"
e2e_wait_gone "Invalid Subdirectory on Device!"
e2e_wait_for "Enter Drive & Path to *.TIL/ARG"
e2e_keys Escape
e2e_wait_gone "Enter Drive & Path"
expect_members "DRAGONS.ARG DRAGONS.TIL EXTRA.TIL "

# --- replace with an empty folder: only the built-in set remains ---
e2e_keys N
e2e_wait_for "This will replace TESSTILE.ZIP"
e2e_keys Y
e2e_wait_for "Enter Drive & Path to *.TIL/ARG"
e2e_type "f"
e2e_keys Enter
e2e_wait_for "Removing all files from TESSTILE.ZIP"
e2e_wait_gone "DRAGONS"
e2e_expect_row 8 "Tessarin"
expect_members ""

e2e_keys E
e2e_expect_exit 0

# The operation log holds the output of each archive command in turn.
log=$(tr -d '\r' <"$dir/ZIP.LOG")
[[ "$log" == "PKZIP/UNZIP log for "* ]] || e2e_fail "ZIP.LOG has no header"
for name in EXTRA.TIL KNIGHTS.TIL DRAGONS.TIL; do
  grep -qF "$name" <<<"$log" || e2e_fail "ZIP.LOG does not mention $name"
done
[[ -e "$dir/zip.out" ]] && e2e_fail "zip.out was left behind"
e2e_pass "maintenance"
