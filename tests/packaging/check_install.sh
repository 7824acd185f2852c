#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop and a user
# get: every file in its place, the menu entry and the metainfo valid, the installed
# program finding its help, and (where dpkg is at hand) the Debian package with its
# computed dependencies.
#   check_install.sh BUILD_DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
id=io.github.trackferry.Trackferry
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" > "$work/install.log"

expected=(
    bin/trackferry
    bin/trackferry-peer
    share/trackferry/ferrydisk.chm
    share/trackferry/ferrydisk_de.chm
    share/applications/$id.desktop
    share/applications/$id.TryOut.desktop
    share/metainfo/$id.metainfo.xml
    share/icons/hicolor/scalable/apps/$id.svg
    share/man/man1/trackferry.1.gz
    share/man/man1/trackferry-peer.1.gz
    share/doc/trackferry/copyright
    share/doc/trackferry/changelog.Debian.gz
)
for size in 16 22 24 32 48 64 128 256; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/$id.png")
done
for f in "${expected[@]}"; do
    [ -s "$prefix/$f" ] || fail "not installed: $f"
done
for size in 16 48 256; do
    png="$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
    # The PNG header holds width and height as 32-bit big-endian numbers.
    got=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $3*256+$4 "x" $7*256+$8}')
    [ "$got" = "${size}x${size}" ] || fail "$png is $got"
done

for entry in "$id.desktop" "$id.TryOut.desktop"; do
    desktop-file-validate "$prefix/share/applications/$entry" > "$work/desktop.log" 2>&1 \
        || fail "desktop-file-validate $entry: $(cat "$work/desktop.log")"
    [ ! -s "$work/desktop.log" ] || fail "desktop-file-validate says of $entry: $(cat "$work/desktop.log")"
    # Trackferry runs no shell commands: it is no terminal emulator for a menu to offer.
    ! grep -q "TerminalEmulator" "$prefix/share/applications/$entry" || fail "$entry claims a terminal emulator"
done
grep -qx "Exec=trackferry --try" "$prefix/share/applications/$id.TryOut.desktop" \
    || fail "the try-out entry does not start the try-out"
appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/$id.metainfo.xml" \
    > "$work/appstream.log" 2>&1 || fail "appstreamcli: $(cat "$work/appstream.log")"
grep -q "<project_license>GPL-3.0-or-later</project_license>" "$prefix/share/metainfo/$id.metainfo.xml" \
    || fail "the metainfo states no licence"
# No address is named that does not exist: none unless one is configured.
! grep -q "<url\|<image>" "$prefix/share/metainfo/$id.metainfo.xml" \
    || fail "the metainfo names an address: $(grep "<url\|<image>" "$prefix/share/metainfo/$id.metainfo.xml")"
zcat "$prefix/share/doc/trackferry/changelog.Debian.gz" | head -1 | grep -q "^trackferry (.*-[0-9]*) " \
    || fail "the changelog names no Debian revision"
grep -q "^License: GPL-3+" "$prefix/share/doc/trackferry/copyright" || fail "copyright names no licence"
grep -q "<release version=\"$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")\"" \
    "$prefix/share/metainfo/$id.metainfo.xml" || fail "the metainfo names another release"

# The installed program, not the build tree's, finds the help of its prefix.
export QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 LC_ALL=C.UTF-8
version="$("$prefix/bin/trackferry" --version)"
echo "$version" | grep -qx "Help: $prefix/share/trackferry/ferrydisk.chm" \
    || fail "installed program: $version"
for page in trackferry trackferry-peer; do
    man -l "$prefix/share/man/man1/$page.1.gz" > /dev/null 2>&1 || fail "man page $page does not format"
done

if command -v dpkg-deb > /dev/null && command -v dpkg-shlibdeps > /dev/null; then
    (cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb" > "$work/cpack.log" 2>&1) \
        || fail "cpack: $(tail -5 "$work/cpack.log")"
    deb="$(ls "$work"/deb/trackferry_*.deb 2>/dev/null | head -1)"
    if [ -n "$deb" ]; then
        depends="$(dpkg-deb -f "$deb" Depends)"
        for lib in libqt6widgets6 libqt6gui6 libqt6core6 libchm1 zlib1g qt6-qpa-plugins; do
            echo "$depends" | grep -q "$lib" || fail "package does not depend on $lib: $depends"
        done
        contents="$(dpkg-deb -c "$deb")"
        for f in usr/bin/trackferry usr/bin/trackferry-peer usr/share/trackferry/ferrydisk.chm \
            "usr/share/applications/$id.desktop" "usr/share/applications/$id.TryOut.desktop" \
            "usr/share/metainfo/$id.metainfo.xml"; do
            echo "$contents" | grep -q "\./$f\$" || fail "package lacks $f"
        done
    else
        fail "cpack made no package"
    fi
fi

[ "$failures" -eq 0 ] && echo "install checks passed"
exit "$failures"
