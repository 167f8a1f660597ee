#!/bin/bash
# Installs the build into a fresh prefix and starts the installed program
# offscreen: its settings must land under $XDG_CONFIG_HOME/zvmspro, its layout
# under $XDG_DATA_HOME/zvmspro, and nothing may be written into the prefix,
# although the prefix is writable. The first start finds its pictures among
# the installed resources (share/zvmspro/iconseed, drawn by the build) and
# draws none; a start without them keeps those it draws under
# $XDG_CACHE_HOME/zvmspro.
# Usage: installed_run.sh CMAKE BUILD_DIR
set -euo pipefail
cmake_cmd=$1
build=$2

tmp=$(mktemp -d "${TMPDIR:-/tmp}/zvinstall-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
fail() { echo "FAIL: $*" >&2; exit 1; }

"$cmake_cmd" --install "$build" --prefix "$prefix" >/dev/null

for f in bin/zvmspro share/zvmspro/strings.json share/zvmspro/DefaultLayout.xml share/zvmspro/dialogs/100.json \
         share/applications/zvmspro.desktop share/icons/hicolor/scalable/apps/zvmspro.svg; do
  [ -e "$prefix/$f" ] || fail "$f was not installed"
done
[ ! -e "$prefix/bin/res" ] || fail "resources were installed beside the program"
[ -n "$(ls -A "$prefix/share/zvmspro/iconseed/icons" 2>/dev/null)" ] || fail "the pictures of a first start were not installed"
[ ! -e "$prefix/share/zvmspro/iconseed/.drawn" ] || fail "the build's mark of the drawn pictures was installed"

desktop=$prefix/share/applications/zvmspro.desktop
command -v desktop-file-validate >/dev/null || fail "desktop-file-validate is missing (scripts/deps.sh installs it)"
report=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop file does not validate: $report"
if grep -E "error|warning" <<<"$report"; then fail "desktop file has errors or warnings"; fi
grep -qx "Exec=zvmspro" "$desktop" || fail "Exec= does not start the installed program"
grep -qx "Icon=zvmspro" "$desktop" || fail "Icon= does not name the installed icon"
# One main category, so that a menu lists the program once.
main_categories=$(sed -n 's/^Categories=//p' "$desktop" | tr ';' '\n' |
  grep -cxE 'AudioVideo|Audio|Video|Development|Education|Game|Graphics|Network|Office|Science|Settings|System|Utility' || true)
[ "$main_categories" = 1 ] || fail "the desktop file names $main_categories main categories, not one"

# The installed program is stripped: no symbol table, no debug sections.
command -v readelf >/dev/null || fail "readelf is missing"
sections=$(readelf -S -W "$prefix/bin/zvmspro")
if grep -qE '\.symtab|\.debug_' <<<"$sections"; then fail "the installed program carries symbols or debug sections"; fi

home=$tmp/home config=$tmp/config data=$tmp/data cache=$tmp/cache runtime=$tmp/runtime
mkdir -p "$home" "$config/zvmspro" "$data" "$runtime"
chmod 700 "$runtime"
# A window position seeded in the config folder is read back and written again at close.
printf '[Window]\nleft=10\nright=810\ntop=20\nbottom=620\n' >"$config/zvmspro/ZVMS_Pro.ini"

snapshot() { (cd "$prefix" && find . -printf '%p %s %m %T@\n' | LC_ALL=C sort); }
before=$(snapshot)

start() {
  local rc=0
  env HOME="$home" XDG_CONFIG_HOME="$config" XDG_DATA_HOME="$data" XDG_CACHE_HOME="$cache" XDG_RUNTIME_DIR="$runtime" \
    QT_QPA_PLATFORM=offscreen timeout 60 "$prefix/bin/zvmspro" --quit-after-start >"$tmp/out.txt" 2>&1 || rc=$?
  [ "$rc" = 0 ] || { cat "$tmp/out.txt" >&2; fail "the installed program ended with $rc"; }
}
start
[ -z "$(ls -A "$cache/zvmspro/icons" 2>/dev/null)" ] || {
  ls -AR "$cache/zvmspro/icons" >&2
  fail "the first start drew pictures that the installed resources hold"
}

ini=$config/zvmspro/ZVMS_Pro.ini
grep -q '^\[Docking\]' "$ini" || fail "ZVMS_Pro.ini was not written under XDG_CONFIG_HOME/zvmspro"
grep -qx 'left=10' "$ini" && grep -qx 'top=20' "$ini" || fail "ZVMS_Pro.ini under XDG_CONFIG_HOME/zvmspro was not read"
[ -f "$data/zvmspro/EditorLayout.xml" ] || fail "the layout was not written under XDG_DATA_HOME/zvmspro"
[ ! -e "$data/zvmspro/ZVMS_Pro.ini" ] || fail "ZVMS_Pro.ini was written into the data folder"
[ "$(snapshot)" = "$before" ] || { diff <(echo "$before") <(snapshot) >&2; fail "the program wrote into the prefix"; }
# Without the installed pictures the start draws them and keeps them in the user's cache.
rm -rf "$prefix/share/zvmspro/iconseed"
before=$(snapshot)
start
[ -n "$(ls -A "$cache/zvmspro/icons" 2>/dev/null)" ] || fail "the pictures were not kept under XDG_CACHE_HOME/zvmspro"
[ "$(snapshot)" = "$before" ] || { diff <(echo "$before") <(snapshot) >&2; fail "the program wrote into the prefix"; }
[ -z "$(ls -A "$home")" ] || { ls -AR "$home" >&2; fail "the program wrote into HOME beside the XDG folders"; }
echo "installed program: settings in $config/zvmspro, data in $data/zvmspro, prefix untouched"
