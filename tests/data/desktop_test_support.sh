# Shared by the install and package tests: failing with a reason, a scratch folder, and the checks that
# an installed tree (a prefix, or /usr inside an unpacked package) must pass.

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

need() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null || fail "$tool is missing; run scripts/setup"
  done
}

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

app_id=app.molvar.Molvar
scene_type=application/x-molvar-scene+json
take_type=application/x-molvar-take+json

# Every file under $1, relative to it, sorted; compared with the list the tests keep.
check_file_list() {
  local root="$1" expected="$2"
  (cd "$root" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort) >"$scratch/files.txt"
  LC_ALL=C sort "$expected" | diff -u - "$scratch/files.txt" >&2 || fail "the installed files differ from $expected"
}

png_side() {  # width and height from the IHDR chunk
  od -An -tu1 -j16 -N8 "$1" | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }'
}

check_icons() {
  local root="$1"
  for size in 16 24 32 48 64 128 256 512; do
    local icon="$root/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
    [ "$(head -c 8 "$icon" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || fail "$icon is not a PNG"
    [ "$(png_side "$icon")" = "${size}x${size}" ] || fail "$icon is $(png_side "$icon"), not ${size}x${size}"
  done
  local scalable="$root/share/icons/hicolor/scalable/apps/$app_id.svg"
  xmllint --noout "$scalable" || fail "$scalable is not well-formed XML"
  grep -q '<svg [^>]*viewBox="0 0 64 64"' "$scalable" || fail "$scalable has no square view box"
}

# The machine-readable copyright file names Molvar's licence and those of the fonts and icons it embeds,
# and the licence texts it points to are there.
check_licences() {
  local root="$1" doc="$1/share/doc/molvar"
  local copyright="$doc/copyright"
  head -1 "$copyright" | grep -qx "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ||
    fail "$copyright is not in the machine-readable format"
  for licence in GPL-3+ OFL-1.1 Expat; do
    grep -qx "License: $licence" "$copyright" || fail "$copyright has no licence paragraph $licence"
  done
  grep -A2 -x "Files: \*" "$copyright" | grep -qx "License: GPL-3+" || fail "$copyright does not put Molvar under GPL-3+"
  for file in inter-license.txt barlow-condensed-license.txt ibm-plex-mono-license.txt tabler-icons-license.txt; do
    [ -s "$doc/$file" ] || fail "$doc/$file is missing"
  done
  grep -q "<project_license>GPL-3.0-or-later</project_license>" "$root/share/metainfo/$app_id.metainfo.xml" ||
    fail "the metainfo does not name the project's licence"
}

check_desktop_files() {
  local root="$1" version="$2"
  local desktop="$root/share/applications/$app_id.desktop"
  local metainfo="$root/share/metainfo/$app_id.metainfo.xml"
  local mime="$root/share/mime/packages/$app_id.xml"
  desktop-file-validate "$desktop" || fail "desktop-file-validate refuses $desktop"
  appstreamcli validate --no-net --strict "$metainfo" || fail "appstreamcli refuses $metainfo"
  appstreamcli validate-tree --no-net --strict "$root" || fail "appstreamcli refuses the tree $root"
  xmllint --noout "$mime" || fail "$mime is not well-formed XML"

  grep -qx "Exec=molvar %f" "$desktop" || fail "the desktop entry does not hand molvar its file"
  grep -qx "Icon=$app_id" "$desktop" || fail "the desktop entry names another icon"
  grep -qx "StartupWMClass=$app_id" "$desktop" || fail "the desktop entry does not name the window's class"
  grep -qx "MimeType=$scene_type;$take_type;" "$desktop" || fail "the desktop entry does not open scene files and takes"
  grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
    fail "the metainfo launches another desktop entry"
  local newest
  newest="$(grep -o -m1 '<release version="[^"]*"' "$metainfo" | cut -d'"' -f2)"
  [ "$newest" = "$version" ] || fail "the metainfo's newest release is $newest, the project is $version"

  # The shared MIME database built from our file alone: the glob, and JSON as the parent type.
  mkdir -p "$scratch/mime/packages"
  cp "$mime" "$scratch/mime/packages/"
  update-mime-database "$scratch/mime" || fail "update-mime-database refuses $mime"
  grep -q ":$scene_type:\*\.molvar\.json" "$scratch/mime/globs2" || fail "no glob *.molvar.json for $scene_type"
  grep -qx "$scene_type application/json" "$scratch/mime/subclasses" || fail "$scene_type is not a kind of JSON"
  grep -q ":$take_type:\*\.molvar-take\.json" "$scratch/mime/globs2" || fail "no glob *.molvar-take.json for $take_type"
  grep -qx "$take_type application/json" "$scratch/mime/subclasses" || fail "$take_type is not a kind of JSON"

  for page in molvar molvar-cli; do
    local file="$root/share/man/man1/$page.1.gz"
    zcat "$file" | grep -q "^\.TH .*\"Molvar $version\"" || fail "$file does not carry version $version"
    local warnings
    warnings="$(zcat "$file" | groff -man -Tutf8 -ww -z 2>&1)"
    [ -z "$warnings" ] || fail "groff warns about $file: $warnings"
  done
}

# Each screenshot the metainfo names is committed under data/screenshots at the size it states.
check_screenshots() {
  local metainfo="$1" folder="$2" count=0
  while read -r width height url; do
    local shot="$folder/$(basename "$url")"
    [ -f "$shot" ] || fail "the metainfo shows $url, but $shot is missing"
    [ "$(png_side "$shot")" = "${width}x${height}" ] || fail "$shot is not ${width}x${height}"
    count=$((count + 1))
  done < <(sed -n 's|.*<image type="source" width="\([0-9]*\)" height="\([0-9]*\)">\([^<]*\)</image>.*|\1 \2 \3|p' "$metainfo")
  [ "$count" -gt 0 ] || fail "the metainfo shows no screenshot"
}

check_versions() {
  local bin="$1" version="$2"
  [ "$("$bin/molvar-cli" --version)" = "molvar-cli $version" ] || fail "molvar-cli --version is not $version"
  [ "$(env -u DISPLAY -u WAYLAND_DISPLAY "$bin/molvar" --version)" = "molvar $version" ] ||
    fail "molvar --version is not $version"
}

# molvar-cli's manual page has an entry for every command that its --help lists, and its exit statuses;
# molvar's names the data folder by its variable.
check_manual_pages() {
  local root="$1" commands
  commands="$("$root/bin/molvar-cli" --help | sed -n 's/^  \([a-z][a-z-]*\) .*/\1/p')"
  [ -n "$commands" ] || fail "molvar-cli --help lists no command"
  local page
  page="$(zcat "$root/share/man/man1/molvar-cli.1.gz")"
  for command in $commands; do
    grep -Eq "^\.BI? \"?$command[ \"]|^\.B $command\$" <<<"$page" || fail "molvar-cli(1) has no entry for $command"
  done
  grep -q '^\.SH EXIT STATUS' <<<"$page" || fail "molvar-cli(1) gives no exit statuses"
  zcat "$root/share/man/man1/molvar.1.gz" | grep -q 'XDG_DATA_HOME' || fail "molvar(1) does not name \$XDG_DATA_HOME"
}
