# The Debian packages: source and binary built from a copy of the source tree
# (scripts/deb.sh) and checked by lintian; a source package made in that copy after
# the build (and after a build in its build/ folder) holds the source alone, and
# debian/rules clean leaves the source alone. The binary package is then unpacked
# with dpkg-deb -x into a temporary root, where the unpacked programs run on their
# own (--version, a first start on a demo workspace made by the unpacked
# selkoran-mkdemo), and the package's autopkgtest script (debian/tests/e2e) runs
# one end-to-end test against them, directly, without autopkgtest (which would
# install the package on the machine). Skipped (status 77) where the package tools
# are missing.
#   bash package_test.sh <selkoran> <zdrive>
source "$(dirname "$0")/lib.sh"
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
dir=$(e2e_dir)
for tool in dpkg-buildpackage dpkg-deb dh lintian; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP [$E2E_NAME]: $tool is missing (apt-get install debhelper dpkg-dev lintian)"
    exit 77
  fi
done

# Built as make deb builds it, but without optimisation, debug information and
# the debug symbol package: the test looks at what the package holds and how it
# runs, and a build at half the cost keeps the test run short.
SELKORAN_DEB_KEEP_TREE=1 DEB_BUILD_OPTIONS="noddebs noopt ${DEB_BUILD_OPTIONS:-}" DEB_CXXFLAGS_APPEND=-g0 \
  "$source_dir/scripts/deb.sh" "$dir/deb" -j"${E2E_PACKAGE_JOBS:-2}" >"$dir/deb.out" 2>&1 ||
  { cat "$dir/deb.out" >&2; e2e_fail "the package did not build"; }
debs=("$dir"/deb/selkoran_*.deb)
((${#debs[@]} == 1)) && [[ -f ${debs[0]} ]] || e2e_fail "no single package in $dir/deb: ${debs[*]}"
deb=${debs[0]}
[[ $(basename "$deb") == selkoran_1.0.0_"$(dpkg --print-architecture)".deb ]] || e2e_fail "package named $deb"
for f in selkoran_1.0.0.dsc selkoran_1.0.0.tar.xz; do
  [[ -f $dir/deb/$f ]] || e2e_fail "no source package file $f"
done
depends=$(dpkg-deb -f "$deb" Depends)
[[ $depends == *libzip* && $depends != *cups* && $depends != *dosbox* ]] ||
  e2e_fail "the package depends on: $depends"
e2e_pass "package built: $(basename "$deb") and its source package"

# lintian on both: no error and no warning (information tags are shown, not counted).
changes=("$dir"/deb/selkoran_1.0.0_*.changes)
lintian --fail-on error,warning "${changes[0]}" >"$dir/lintian.out" 2>&1 ||
  { cat "$dir/lintian.out" >&2; e2e_fail "lintian found errors or warnings"; }
! grep -qE '^[EW]: ' "$dir/lintian.out" || { cat "$dir/lintian.out" >&2; e2e_fail "lintian: errors or warnings"; }
e2e_pass "lintian on the source and binary packages: no error or warning"

# The source package of a tree that was built in (the package build just now, and
# build/ as make run or make test leave it) is the source, file for file (but for
# .gitignore, which dpkg-source leaves out with the other version control files).
tree="$dir/deb/selkoran-1.0.0"
(cd "$source_dir" && git ls-files --cached --others --exclude-standard |
  while IFS= read -r f; do [[ -e $f ]] && printf '%s\n' "$f"; done | sort) >"$dir/tree-source.list"
grep -v '\(^\|/\)\.gitignore$' "$dir/tree-source.list" >"$dir/source.list"
mkdir -p "$tree/build/release"
echo "made by a build" >"$tree/build/release/CMakeCache.txt"
(cd "$tree" && dpkg-buildpackage -S -us -uc -d) >"$dir/source.out" 2>&1 ||
  { cat "$dir/source.out" >&2; e2e_fail "dpkg-buildpackage -S failed in a built tree"; }
tar -tf "$dir/deb/selkoran_1.0.0.tar.xz" | grep -v '/$' | sed 's|^selkoran-1.0.0/||' | sort >"$dir/tar.list"
diff "$dir/source.list" "$dir/tar.list" >"$dir/tar.diff" ||
  e2e_fail "the source tarball is not the source (< only in the source, > only in the tarball):
$(head -20 "$dir/tar.diff")"
(cd "$tree" && debian/rules clean) >"$dir/clean.out" 2>&1 || { cat "$dir/clean.out" >&2; e2e_fail "debian/rules clean failed"; }
(cd "$tree" && find . ! -type d | sed 's|^\./||' | grep -v '^build/' | sort) >"$dir/tree.list"
diff "$dir/tree-source.list" "$dir/tree.list" >"$dir/tree.diff" ||
  e2e_fail "debian/rules clean left the tree with (< only in the source, > left by the build):
$(head -20 "$dir/tree.diff")"
rm -rf "$tree"
e2e_pass "the source package after a build holds the source; debian/rules clean cleans"

root="$dir/root"
dpkg-deb -x "$deb" "$root" || e2e_fail "dpkg-deb -x failed"
for f in usr/bin/selkoran usr/bin/selkoran-mkdemo usr/share/man/man1/selkoran.1.gz \
         usr/share/man/man1/selkoran-mkdemo.1.gz usr/share/doc/selkoran/copyright \
         usr/share/doc/selkoran/changelog.gz usr/share/doc/selkoran/README.md.gz; do
  [[ -f "$root/$f" ]] || e2e_fail "the package holds no /$f"
done
for p in PKZIP.EXE PKUNZIP.EXE SORT.EXE TESSARIN.EXE SCORVEX.EXE; do
  [[ -x "$root/usr/lib/selkoran/zdrive/$p" ]] || e2e_fail "the package holds no /usr/lib/selkoran/zdrive/$p"
done
out=$("$root/usr/bin/selkoran" --version) || e2e_fail "the unpacked selkoran --version failed"
[[ $out == "selkoran 1.0.0" ]] || e2e_fail "the unpacked selkoran --version printed: $out"
grep -q '^License: Expat' "$root/usr/share/doc/selkoran/copyright" || e2e_fail "the copyright file names no Expat licence"
e2e_pass "unpacked layout and --version"

# A first start from the unpacked root, with nothing of the build tree on PATH:
# its Z: is the unpacked stand-in folder beside it.
"$root/usr/bin/selkoran-mkdemo" "$dir/work" >/dev/null || e2e_fail "the unpacked selkoran-mkdemo failed"
E2E_CWD="$dir/work"
E2E_ENV=(PATH=/usr/bin:/bin)
e2e_run "$root/usr/bin/selkoran"
e2e_wait_row 9 "ABACUS"
e2e_expect_row 21 "DRAGONS"
e2e_keys Escape
e2e_expect_exit 0
e2e_pass "the unpacked program starts on a demo workspace"

# The package's own test, as autopkgtest would run it after installing the package,
# here against the unpacked root; one short test keeps the run short.
SELKORAN_E2E_BIN="$root/usr/bin/selkoran" SELKORAN_E2E_ZDRIVE="$root/usr/lib/selkoran/zdrive" \
  SELKORAN_E2E_TESTS=play_test TMPDIR="$dir" bash "$source_dir/debian/tests/e2e" >"$dir/autopkgtest.out" 2>&1 ||
  { cat "$dir/autopkgtest.out" >&2; e2e_fail "debian/tests/e2e failed against the unpacked package"; }
grep -q '^PASS play_test (TERM=screen)' "$dir/autopkgtest.out" || e2e_fail "debian/tests/e2e ran no test: $(cat "$dir/autopkgtest.out")"
e2e_pass "debian/tests/e2e against the unpacked package: $(grep -c '^PASS' "$dir/autopkgtest.out") passed"
