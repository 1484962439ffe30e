# `make install` and `make uninstall` of the source tree, into a temporary DESTDIR
# under a PREFIX of their own: the install writes stripped programs that run from
# there, and the uninstall removes exactly what the install wrote (a file of the
# user's beside them stays), the program's own folders included.
#   bash install_test.sh <selkoran> <zdrive>     (E2E_BUILD: the build tree)
source "$(dirname "$0")/lib.sh"
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
dir=$(e2e_dir)
root="$dir/root"
prefix=/opt/sk
make_in_tree() { make -s -C "$source_dir" BUILD="$E2E_BUILD" DESTDIR="$root" PREFIX="$prefix" JOBS=2 "$@"; }

# bin/ (with a file of the user's) and share/man/ are there before the install;
# lib/ and share/man/man1/ are made by it.
mkdir -p "$root$prefix/bin" "$root$prefix/share/man"
echo mine >"$root$prefix/bin/keep"
make_in_tree install >"$dir/install.log" 2>&1 || { cat "$dir/install.log" >&2; e2e_fail "make install failed"; }

# Everything under the prefix, and every file of the list the uninstall goes by.
[[ -z "$(find "$root" -mindepth 1 -maxdepth 1 ! -name opt)" ]] || e2e_fail "files outside DESTDIR$prefix"
mapfile -t listed <"$E2E_BUILD/installed-files.txt"
((${#listed[@]} >= 9)) || e2e_fail "the install list is short: ${listed[*]}"
for f in bin/selkoran bin/selkoran-mkdemo lib/selkoran/zdrive/PKZIP.EXE \
         share/man/man1/selkoran.1 share/man/man1/selkoran-mkdemo.1; do
  [[ -f "$root$prefix/$f" ]] || e2e_fail "make install wrote no $prefix/$f"
done
for f in "${listed[@]}"; do [[ -f "$root$prefix/$f" ]] || e2e_fail "listed but not installed: $f"; done
for f in "$root$prefix/bin/selkoran" "$root$prefix/lib/selkoran/zdrive/PKUNZIP.EXE"; do
  sections=$(readelf -S -W "$f") || e2e_fail "readelf failed on $f"
  ! grep -qE '\.debug_info|\.symtab' <<<"$sections" || e2e_fail "$f is not stripped"
done
out=$("$root$prefix/bin/selkoran" --version) || e2e_fail "the installed selkoran --version failed"
[[ $out == "selkoran 1.0.0" ]] || e2e_fail "the installed selkoran --version printed: $out"
e2e_pass "make install: stripped programs under DESTDIR$prefix"

make_in_tree uninstall >"$dir/uninstall.log" 2>&1 || { cat "$dir/uninstall.log" >&2; e2e_fail "make uninstall failed"; }
left=$(cd "$root" && find . ! -type d | sort)
[[ $left == "./opt/sk/bin/keep" ]] || e2e_fail "make uninstall left: $left"
[[ ! -e "$root$prefix/lib" ]] || e2e_fail "make uninstall left the folder lib, which the install made"
[[ ! -e "$root$prefix/share/man/man1" ]] || e2e_fail "make uninstall left share/man/man1, which the install made"
[[ -d "$root$prefix/share/man" ]] || e2e_fail "make uninstall removed share/man, which was there before"
[[ "$(cat "$root$prefix/bin/keep")" == mine ]] || e2e_fail "make uninstall changed a file of the user's"
make_in_tree uninstall >"$dir/uninstall.log" 2>&1 || e2e_fail "a second make uninstall failed"
e2e_pass "make uninstall: exactly what the install wrote, and the folders it made"
