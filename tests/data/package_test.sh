#!/usr/bin/env bash
# The Debian package of the built tree, in three steps that ctest runs in order:
#   make      `cpack -G DEB` into BUILD_DIR/package-check (the others read the package made there);
#   contents  its name, version, file list and shlibdeps-derived dependencies, then its contents unpacked
#             into a scratch root, where molvar-cli must run on its own;
#   lintian   lintian's verdict on it.
#   package_test.sh STEP BUILD_DIR VERSION RELEASE EXPECTED_FILES
set -euo pipefail
step="$1" build="$2" version="$3" release="$4" expected="$5"
source "$(dirname "$0")/desktop_test_support.sh"
made="$build/package-check"
deb="$made/molvar_${version}-${release}_$(dpkg --print-architecture).deb"

case "$step" in
make)
  need cpack dpkg-deb dpkg-shlibdeps
  rm -rf "$made"
  cpack -G DEB -B "$made" --config "$build/CPackConfig.cmake" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log" >&2; fail "cpack -G DEB failed"; }
  [ -f "$deb" ] || fail "no $(basename "$deb") was made"
  echo "package: $(basename "$deb") made"
  exit 0
  ;;
lintian)
  need lintian
  [ -f "$deb" ] || fail "no $(basename "$deb") to check: the make step did not run"
  # Pedantic: no error and no warning (its informational and pedantic notes may stay).
  status=0
  lintian --pedantic --tag-display-limit 0 "$deb" >"$scratch/lintian.txt" 2>&1 || status=$?
  if grep -E '^[EW]: ' "$scratch/lintian.txt" >&2; then fail "lintian reports errors or warnings on $(basename "$deb")"; fi
  [ "$status" -eq 0 ] || fail "lintian did not run (status $status): $(cat "$scratch/lintian.txt")"
  echo "package: lintian finds no error or warning in $(basename "$deb")"
  exit 0
  ;;
contents) ;;
*) fail "unknown step $step" ;;
esac

need dpkg-deb compare
[ -f "$deb" ] || fail "no $(basename "$deb") to check: the make step did not run"
[ "$(dpkg-deb -f "$deb" Package)" = molvar ] || fail "the package is not named molvar"
[ "$(dpkg-deb -f "$deb" Version)" = "$version-$release" ] || fail "the package's version is not $version-$release"
[ "$(dpkg-deb -f "$deb" Section)" = graphics ] || fail "the package's section is not graphics"
grep -Eq "(^|, )qt6-wayland(,|$)" <<<"$(dpkg-deb -f "$deb" Recommends)" || fail "the package does not recommend qt6-wayland"
depends="$(dpkg-deb -f "$deb" Depends)"
# From the linked libraries (so with version floors), plus the image plugin that nothing links.
for package in libc6 'libstdc\+\+6' libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 libqt6openglwidgets6 \
  libqt6multimedia6 libqt6svg6 'libbullet[^ ,]*' libbrotli1 libepoxy0 libwebp7; do
  grep -Eq "(^|, )$package \(>= [^)]+\)" <<<"$depends" || fail "Depends has no versioned $package: $depends"
done
grep -Eq "(^|, )qt6-image-formats-plugins(,|$)" <<<"$depends" || fail "Depends lacks qt6-image-formats-plugins"

# Every file lives under /usr, and they are the install tree's files.
dpkg-deb -c "$deb" | awk '{ print $6 }' | grep -v '/$' | sed 's|^\./||' >"$scratch/packaged.txt"
grep -v '^usr/' "$scratch/packaged.txt" && fail "the package has files outside /usr"
sed 's|^usr/||' "$scratch/packaged.txt" | LC_ALL=C sort >"$scratch/packaged-relative.txt"
LC_ALL=C sort "$expected" | diff -u - "$scratch/packaged-relative.txt" >&2 || fail "the packaged files differ from $expected"

root="$scratch/root"
dpkg-deb -x "$deb" "$root"
check_icons "$root/usr"
check_licences "$root/usr"
zcat "$root/usr/share/doc/molvar/changelog.Debian.gz" | head -1 | grep -q "^molvar ($version-$release) " ||
  fail "the changelog's newest entry is not $version-$release"
for program in molvar molvar-cli; do
  missing="$(ldd "$root/usr/bin/$program" | grep 'not found' || true)"
  [ -z "$missing" ] || fail "$program misses libraries: $missing"
done
check_versions "$root/usr/bin" "$version"
"$root/usr/bin/molvar-cli" scenario intro >"$scratch/intro.molvar.json" || fail "molvar-cli scenario intro failed"
grep -q '"version": 1' "$scratch/intro.molvar.json" || fail "molvar-cli scenario intro printed no scene"
"$root/usr/bin/molvar-cli" validate "$scratch/intro.molvar.json" >/dev/null ||
  fail "the unpacked molvar-cli refuses its own scenario"
# Run away from any assets folder, the unpacked molvar-cli draws the picture that the build tree's draws:
# its textures and environment map are inside it.
for tree in installed built; do
  cli="$root/usr/bin/molvar-cli"
  [ "$tree" = built ] && cli="$build/tools/cli/molvar-cli"
  (cd "$scratch" && "$cli" render --scenario intro --size 320 180 --out "$scratch/$tree.png" >/dev/null) ||
    fail "the $tree molvar-cli could not render"
done
# Two runs of one renderer differ by a little at some edges, never by a texture: a few hundred pixels may
# differ by 5 % of the range, a hundredth of the picture (576 pixels) may not.
differing="$(compare -metric AE -fuzz 5% "$scratch/installed.png" "$scratch/built.png" null: 2>&1 || true)"
[[ "$differing" =~ ^[0-9]+$ ]] || fail "compare could not compare the two renders: $differing"
[ "$differing" -lt 576 ] || fail "the installed render differs from the build tree's in $differing pixels"
echo "package: $(basename "$deb"), $(wc -l <"$scratch/packaged.txt") files, runs from the unpacked root"
