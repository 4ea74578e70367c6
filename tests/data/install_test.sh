#!/usr/bin/env bash
# `cmake --install` of the built tree into a scratch prefix: exactly the expected files, accepted by the
# desktop's own validators, and programs that tell the project's version.
#   install_test.sh BUILD_DIR VERSION EXPECTED_FILES SOURCE_DIR
set -euo pipefail
build="$1" version="$2" expected="$3" source="$4"
source "$(dirname "$0")/desktop_test_support.sh"
need desktop-file-validate appstreamcli xmllint update-mime-database groff

cmake --install "$build" --prefix "$scratch/prefix" >"$scratch/install.log" || fail "cmake --install failed"
check_file_list "$scratch/prefix" "$expected"
check_icons "$scratch/prefix"
check_licences "$scratch/prefix"
check_desktop_files "$scratch/prefix" "$version"
check_screenshots "$scratch/prefix/share/metainfo/$app_id.metainfo.xml" "$source/data/screenshots"
check_versions "$scratch/prefix/bin" "$version"
check_manual_pages "$scratch/prefix"
echo "install tree: $(wc -l <"$expected") files, validators pass"
