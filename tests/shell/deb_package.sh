#!/usr/bin/env bash
# Builds the Debian package of the build folder $1 with CPack into a temporary folder, unpacks
# it with dpkg -x, and checks that it holds exactly the files the install rules name, the
# desktop files and the dependencies a fresh machine needs.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "deb_package: $*" >&2; exit 1; }

DESTDIR="$work/installed" cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "cmake --install failed"; }
cpack --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack failed"; }
debs=("$work"/package/zelvo_*.deb)
[ "${#debs[@]}" -eq 1 ] && [ -f "${debs[0]}" ] || fail "no single zelvo_*.deb was made"
deb=${debs[0]}
dpkg -x "$deb" "$work/unpacked"

list() { (cd "$1" && find . \( -type f -o -type l \) | sort); }
diff <(list "$work/installed") <(list "$work/unpacked") ||
  fail "the package and the install rules hold different files"

for file in usr/bin/zelvo usr/bin/zelvo-cli \
            usr/share/applications/zelvo.desktop usr/share/mime/packages/zelvo.xml \
            usr/share/kio/servicemenus/zelvo.desktop \
            usr/share/metainfo/zelvo.metainfo.xml usr/share/zelvo/zelvo.html \
            usr/share/zelvo/pictures/about.png \
            usr/share/icons/hicolor/16x16/apps/zelvo.png \
            usr/share/icons/hicolor/48x48/apps/zelvo.png \
            usr/share/icons/hicolor/256x256/apps/zelvo.png; do
  [ -f "$work/unpacked/$file" ] || fail "missing $file"
done
[ -x "$work/unpacked/usr/bin/zelvo" ] && [ -x "$work/unpacked/usr/bin/zelvo-cli" ] ||
  fail "the programs are not executable"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$work/unpacked/usr/share/applications/zelvo.desktop" ||
    fail "the desktop entry does not validate"
fi

[ "$(dpkg-deb -f "$deb" Package)" = zelvo ] || fail "wrong package name"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libc6 libqt6widgets6 libqt6gui6 libqt6core6 fonts-liberation qt6-translations-l10n; do
  [[ $depends == *"$needed"* ]] || fail "Depends lacks $needed: $depends"
done
# apt resolves the package's dependencies (a simulation: nothing is installed here).
if command -v apt-get >/dev/null; then
  apt-get install -s "$deb" >"$work/apt.log" 2>&1 && grep -q '^Inst zelvo ' "$work/apt.log" ||
    { cat "$work/apt.log"; fail "apt-get cannot install the package"; }
fi
echo "deb_package: $(basename "$deb") holds $(list "$work/unpacked" | wc -l) files; Depends: $depends"
