#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks that a desktop finds
# the program there: the program, its help file, the menu entry (valid for
# desktop-file-validate, with the German name and comment), the icon in the
# icon theme and the AppStream metadata (valid for appstreamcli); started,
# the installed program makes its data folder in the user's data folder.
#
# check-install.sh <build folder> <bin dir> <data dir>
set -euo pipefail

build=$1
bindir=${2:-bin}
datadir=${3:-share}
id=example.velmarotte.Velmarotte

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

"${CMAKE:-cmake}" --install "$build" --prefix "$prefix" >/dev/null

desktop=$prefix/$datadir/applications/$id.desktop
icon=$prefix/$datadir/icons/hicolor/scalable/apps/$id.svg
metainfo=$prefix/$datadir/metainfo/$id.metainfo.xml

for file in "$prefix/$datadir/velmarotte/VELMAROTTE.html" "$desktop" "$icon" "$metainfo"; do
    [ -s "$file" ] || fail "not installed: ${file#"$prefix"/}"
done

# The program the menu entry starts, and the icon it shows, are the ones
# installed.
value() { sed -n "s/^$1=//p" "$desktop" | head -n 1; }
exec_word=$(value Exec | cut -d' ' -f1)
[ -n "$exec_word" ] && [ -x "$prefix/$bindir/$exec_word" ] ||
    fail "Exec=$exec_word is no program in $bindir"
[ "$(value Icon)" = "$id" ] || fail "Icon=$(value Icon) is not the installed icon $id"
[ "$(value 'Name\[de\]')" = "Velmarotte" ] || fail "no German name"
[ -n "$(value 'Comment\[de\]')" ] || fail "no German comment"
grep -q '^Categories=.*Office;' "$desktop" || fail "not in the Office menu"

# The metadata names the same menu entry and program.
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "metadata launches no $id.desktop"
grep -q "<binary>$exec_word</binary>" "$metainfo" || fail "metadata provides no $exec_word"

# An SVG icon must be a picture a desktop can read.
grep -q '<svg' "$icon" || fail "icon is no SVG"

desktop-file-validate "$desktop" || fail "desktop-file-validate refused the menu entry"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli refused the metadata"

# The installed program keeps its data in the user's data folder, not beside
# itself, even where it may write (as root, or in a prefix the user owns).
if [ -x "$prefix/$bindir/$exec_word" ]; then
    home=$prefix/home
    mkdir -p "$home"
    XDG_DATA_HOME=$home QT_QPA_PLATFORM=offscreen "$prefix/$bindir/$exec_word" >/dev/null 2>&1 &
    program=$!
    for _ in $(seq 1 300); do
        [ -d "$home/Velmarotte/DATA" ] && break
        kill -0 "$program" 2>/dev/null || break
        sleep 0.1
    done
    kill "$program" 2>/dev/null || true
    wait "$program" 2>/dev/null || true
    [ -d "$home/Velmarotte/DATA" ] || fail "the installed program made no DATA in the user's data folder"
    [ ! -e "$prefix/$bindir/DATA" ] || fail "the installed program made DATA beside itself"
fi

if [ "$failures" -ne 0 ]; then
    exit 1
fi
echo "installed and valid: $id"
