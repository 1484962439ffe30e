# The Debian package: built from a copy of the source tree (scripts/deb.sh), then
# unpacked with dpkg-deb -x into a temporary root, where the unpacked programs run
# on their own: --version, and a first start on a demo workspace made by the
# unpacked selkoran-mkdemo. Skipped (status 77) where the package tools are missing.
#   bash package_test.sh <selkoran> <zdrive>
source "$(dirname "$0")/lib.sh"
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
dir=$(e2e_dir)
for tool in dpkg-buildpackage dpkg-deb dh; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP [$E2E_NAME]: $tool is missing (apt-get install debhelper dpkg-dev)"
    exit 77
  fi
done

# Built as make deb builds it, but without optimisation, debug information and
# the debug symbol package: the test looks at what the package holds and how it
# runs, and a build at half the cost keeps the test run short.
DEB_BUILD_OPTIONS="noddebs noopt ${DEB_BUILD_OPTIONS:-}" DEB_CXXFLAGS_APPEND=-g0 \
  "$source_dir/scripts/deb.sh" "$dir/deb" -j"${E2E_PACKAGE_JOBS:-2}" >"$dir/deb.out" 2>&1 ||
  { cat "$dir/deb.out" >&2; e2e_fail "the package did not build"; }
debs=("$dir"/deb/selkoran_*.deb)
((${#debs[@]} == 1)) && [[ -f ${debs[0]} ]] || e2e_fail "no single package in $dir/deb: ${debs[*]}"
deb=${debs[0]}
[[ $(basename "$deb") == selkoran_1.0.0_"$(dpkg --print-architecture)".deb ]] || e2e_fail "package named $deb"
depends=$(dpkg-deb -f "$deb" Depends)
[[ $depends == *libzip* && $depends != *cups* && $depends != *dosbox* ]] ||
  e2e_fail "the package depends on: $depends"
e2e_pass "package built: $(basename "$deb")"

root="$dir/root"
dpkg-deb -x "$deb" "$root" || e2e_fail "dpkg-deb -x failed"
for f in usr/bin/selkoran usr/bin/selkoran-mkdemo usr/share/man/man1/selkoran.1.gz \
         usr/share/man/man1/selkoran-mkdemo.1.gz usr/share/doc/selkoran/copyright \
         usr/share/doc/selkoran/changelog.gz; do
  [[ -f "$root/$f" ]] || e2e_fail "the package holds no /$f"
done
for p in PKZIP.EXE PKUNZIP.EXE SORT.EXE TESSARIN.EXE SCORVEX.EXE; do
  [[ -x "$root/usr/lib/selkoran/zdrive/$p" ]] || e2e_fail "the package holds no /usr/lib/selkoran/zdrive/$p"
done
out=$("$root/usr/bin/selkoran" --version) || e2e_fail "the unpacked selkoran --version failed"
[[ $out == "selkoran 1.0.0" ]] || e2e_fail "the unpacked selkoran --version printed: $out"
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
