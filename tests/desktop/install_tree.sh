#!/bin/sh
# install_tree.sh CMAKE BUILD_DIR STAGE_DIR APP_ID MODULE_FROM_BIN
# Installs the build into a scratch prefix and checks that the menu entry, the
# AppStream metadata, the icons and the program refer to one another, and that
# the designer's module lies at MODULE_FROM_BIN from the program's folder,
# where the program looks for it.
set -u
cmake=$1 build=$2 stage=$3 id=$4 module_from_bin=$5
fail=0
bad() { echo "FAIL: $*"; fail=1; }

rm -rf "$stage"
"$cmake" --install "$build" --prefix "$stage" >/dev/null || { echo "FAIL: cmake --install"; exit 1; }

desktop=$stage/share/applications/$id.desktop
metainfo=$stage/share/metainfo/$id.metainfo.xml
[ -f "$desktop" ] || bad "no $desktop"
[ -f "$metainfo" ] || bad "no $metainfo"
[ $fail -eq 0 ] || exit 1

# The entry and each of its actions start the installed program by name.
for exec_name in $(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop"); do
  [ -x "$stage/bin/$exec_name" ] || bad "Exec=$exec_name is not an installed program"
done

# The designer's module lies where the installed program looks for it, and
# is not executable.
module=$stage/bin/$module_from_bin/quomira-designer.so
if [ ! -f "$module" ]; then
  bad "no designer module at bin/$module_from_bin"
elif [ -x "$module" ]; then
  bad "$module is executable"
fi

# Every hicolor size holds the entry's icon, at the size its folder names.
icon=$(sed -n 's/^Icon=//p' "$desktop")
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }'; }
for size in 16 22 24 32 48 64 128 256; do
  png=$stage/share/icons/hicolor/${size}x${size}/apps/$icon.png
  if [ ! -f "$png" ]; then bad "no $png"; continue; fi
  got=$(png_size "$png")
  [ "$got" = "${size}x${size}" ] || bad "$png is $got"
done
[ -f "$stage/share/icons/hicolor/scalable/apps/$icon.svg" ] || bad "no scalable $icon.svg"

# The manual pages and the package's documentation.
for page in quomira quomira-cli; do
  [ -f "$stage/share/man/man1/$page.1.gz" ] || bad "no manual page $page.1.gz"
done
for doc in copyright changelog.gz; do
  [ -f "$stage/share/doc/quomira/$doc" ] || bad "no share/doc/quomira/$doc"
done

# The metadata names the same component and launches this entry.
grep -q "<id>$id</id>" "$metainfo" || bad "metainfo id is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" \
  || bad "metainfo does not launch $id.desktop"
grep -q "<binary>$exec_name</binary>" "$metainfo" || bad "metainfo does not provide $exec_name"

[ $fail -eq 0 ] && echo "install tree complete: $(find "$stage" -type f | wc -l) files"
exit $fail
