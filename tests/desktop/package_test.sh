#!/usr/bin/env bash
# `cpack -G DEB` of the built tree: the package's name, version, file list and shlibdeps-derived
# dependencies; then its contents unpacked into a scratch root, where molvar-cli must run on its own.
#   package_test.sh BUILD_DIR VERSION EXPECTED_FILES
set -euo pipefail
build="$1" version="$2" expected="$3"
source "$(dirname "$0")/desktop_test_support.sh"
need cpack dpkg-deb dpkg-shlibdeps

cpack -G DEB -B "$scratch/cpack" --config "$build/CPackConfig.cmake" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; fail "cpack -G DEB failed"; }
deb="$scratch/cpack/molvar_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $(basename "$deb") was made"

[ "$(dpkg-deb -f "$deb" Package)" = molvar ] || fail "the package is not named molvar"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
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
for program in molvar molvar-cli; do
  missing="$(ldd "$root/usr/bin/$program" | grep 'not found' || true)"
  [ -z "$missing" ] || fail "$program misses libraries: $missing"
done
check_versions "$root/usr/bin" "$version"
"$root/usr/bin/molvar-cli" scenario intro >"$scratch/intro.molvar.json" || fail "molvar-cli scenario intro failed"
grep -q '"version": 1' "$scratch/intro.molvar.json" || fail "molvar-cli scenario intro printed no scene"
"$root/usr/bin/molvar-cli" validate "$scratch/intro.molvar.json" >/dev/null ||
  fail "the unpacked molvar-cli refuses its own scenario"
echo "package: $(basename "$deb"), $(wc -l <"$scratch/packaged.txt") files, runs from the unpacked root"
