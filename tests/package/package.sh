#!/usr/bin/env bash
# The Debian package as a user gets it: made by CPack from the built tree,
# unpacked with dpkg-deb, its programs run from the unpacked folder, its
# declared dependencies read back, its launcher entry and metainfo validated.
# usage: package.sh <build folder> <work folder> <version>
set -uo pipefail

BUILD=$(realpath "$1")
WORK=$2
VERSION=$3
TEST_NAME=package
# shellcheck source-path=SCRIPTDIR source=../smoke/lib.sh
source "$(dirname "$0")/../smoke/lib.sh"

need_tools cpack dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli

rm -rf "$WORK"
mkdir -p "$WORK/out" "$WORK/root" "$WORK/home"
(cd "$BUILD" && cpack -G DEB -B "$WORK/out") >"$WORK/cpack.log" 2>&1 || { cat "$WORK/cpack.log"; die "cpack failed"; }

ARCH=$(dpkg --print-architecture)
DEB="$WORK/out/mistrova_${VERSION}_${ARCH}.deb"
[ -f "$DEB" ] || { ls "$WORK/out"; die "no $(basename "$DEB") was made"; }
ok "cpack made $(basename "$DEB")"

dpkg-deb -x "$DEB" "$WORK/root" || die "dpkg-deb -x failed"
ROOT="$WORK/root"

# Exactly the installed files, nothing from the tests or the build.
expected_files="./usr/bin/mistrova
./usr/bin/mistrova-bridge
./usr/share/applications/org.mistrova.Mistrova.desktop
./usr/share/icons/hicolor/scalable/apps/org.mistrova.Mistrova.svg
./usr/share/metainfo/org.mistrova.Mistrova.metainfo.xml"
files=$(cd "$ROOT" && find . -type f | sort)
if [ "$files" = "$expected_files" ]; then ok "the package holds the two programs, the launcher entry, the icon and the metainfo"
else bad "unexpected package contents:"$'\n'"$files"; fi

# The programs run from the unpacked folder, with no display and no home.
version_out=$(env -u DISPLAY -u WAYLAND_DISPLAY HOME="$WORK/home" "$ROOT/usr/bin/mistrova" --version 2>&1)
status=$?
if [ "$status" = 0 ] && [ "$version_out" = "mistrova $VERSION" ]; then ok "the unpacked mistrova --version printed \"$version_out\""
else bad "the unpacked mistrova --version: status $status, \"$version_out\""; fi
[ -e "$WORK/home/.mistrova" ] && bad "--version made a home folder" || ok "--version touched no home folder"

answer=$(echo '{"id":1,"name":"doGetMsg","args":"[\"0\"]"}' | env -u DISPLAY HOME="$WORK/home" "$ROOT/usr/bin/mistrova-bridge" 2>"$WORK/bridge.err")
if [ "$answer" = '{"id":1,"status":0,"result":"操作成功"}' ]; then ok "the unpacked bridge host answers a call"
else bad "the unpacked bridge host answered \"$answer\""; cat "$WORK/bridge.err"; fi

# Stripped: a package that ships debug info is ten times the size.
if readelf -S "$ROOT/usr/bin/mistrova" "$ROOT/usr/bin/mistrova-bridge" | grep -q '\.debug_info'; then
    bad "the programs carry debug info"
else ok "the programs are stripped"; fi

# Dependencies come from dpkg-shlibdeps: the package of every library the
# programs link directly is declared (with the version floor that library's
# package asks for, where it names one).
depends=$(dpkg-deb -f "$DEB" Depends)
echo "Depends: $depends"
grep -Eq '\(>= [0-9]' <<<"$depends" || bad "no version floor at all: the list was not computed"
needed=$(objdump -p "$ROOT/usr/bin/mistrova" "$ROOT/usr/bin/mistrova-bridge" | awk '$1 == "NEEDED" {print $2}' | sort -u)
[ -n "$needed" ] || bad "objdump found no linked library"
for soname in $needed; do
    [[ $soname == ld-linux* ]] && continue  # the loader comes with libc6
    path=$(ldd "$ROOT/usr/bin/mistrova" "$ROOT/usr/bin/mistrova-bridge" | awk -v so="$soname" '$1 == so && $3 ~ /^\// {print $3; exit}')
    [ -n "$path" ] || { bad "$soname is not found on this system"; continue; }
    owner=$(dpkg -S "$path" 2>/dev/null || dpkg -S "$(realpath "$path")" 2>/dev/null)
    owner=$(head -n1 <<<"$owner" | cut -d: -f1)
    [ -n "$owner" ] || { bad "no package owns $path"; continue; }
    # The name is matched as text (libstdc++6 holds regex characters).
    if tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//' | grep -Fxq "$owner"; then ok "$soname: depends on $owner"
    else bad "$soname: $owner is not declared"; fi
done
for field in Package Version Architecture Maintainer Description; do
    value=$(dpkg-deb -f "$DEB" "$field")
    [ -n "$value" ] && ok "$field: ${value%%$'\n'*}" || bad "the control field $field is empty"
done
[ "$(dpkg-deb -f "$DEB" Version)" = "$VERSION" ] || bad "the package version is not $VERSION"

# The launcher entry and the metainfo as the desktop and the software
# centres read them; the entry starts the installed program with the
# installed icon.
DESKTOP="$ROOT/usr/share/applications/org.mistrova.Mistrova.desktop"
METAINFO="$ROOT/usr/share/metainfo/org.mistrova.Mistrova.metainfo.xml"
if out=$(desktop-file-validate "$DESKTOP" 2>&1) && [ -z "$out" ]; then ok "desktop-file-validate accepts the launcher entry"
else bad "desktop-file-validate: $out"; fi
if out=$(appstreamcli validate --no-net "$METAINFO" 2>&1); then ok "appstreamcli validate accepts the metainfo"
else bad "appstreamcli validate: $out"; fi
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$DESKTOP")
[ -x "$ROOT/usr/bin/$exec_name" ] && ok "the entry starts /usr/bin/$exec_name" || bad "Exec=$exec_name is not an installed program"
icon_name=$(sed -n 's/^Icon=//p' "$DESKTOP")
[ -f "$ROOT/usr/share/icons/hicolor/scalable/apps/$icon_name.svg" ] && ok "the entry's icon $icon_name is installed" \
    || bad "Icon=$icon_name is not installed"
grep -q "<release version=\"$VERSION\"" "$METAINFO" && ok "the metainfo names release $VERSION" \
    || bad "the metainfo does not name release $VERSION"
grep -q "<launchable type=\"desktop-id\">$(basename "$DESKTOP")</launchable>" "$METAINFO" && ok "the metainfo launches the entry" \
    || bad "the metainfo's launchable is not $(basename "$DESKTOP")"

finish
