#!/usr/bin/env bash
# Builds the Debian package of the build folder $1 with CPack into a temporary folder, runs
# lintian on it (no error, no warning) unless $2 is "no-lintian", unpacks it with dpkg -x, and checks that it holds exactly
# the files the install rules name, the manual pages, completions, licence and desktop files,
# and the dependencies a fresh machine needs.
set -euo pipefail
build=$1
lintian=${2:-lintian}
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
            usr/share/man/man1/zelvo.1.gz usr/share/man/man1/zelvo-cli.1.gz \
            usr/share/bash-completion/completions/zelvo-cli \
            usr/share/zsh/vendor-completions/_zelvo-cli \
            usr/share/fish/vendor_completions.d/zelvo-cli.fish \
            usr/share/doc/zelvo/copyright usr/share/doc/zelvo/changelog.Debian.gz \
            usr/share/applications/zelvo.desktop usr/share/mime/packages/zelvo.xml \
            usr/share/kio/servicemenus/zelvo.desktop \
            usr/share/metainfo/example.morvane.zelvo.metainfo.xml usr/share/zelvo/zelvo.html \
            usr/share/zelvo/pictures/about.png \
            usr/share/icons/hicolor/16x16/apps/zelvo.png \
            usr/share/icons/hicolor/48x48/apps/zelvo.png \
            usr/share/icons/hicolor/256x256/apps/zelvo.png \
            usr/share/icons/hicolor/scalable/apps/zelvo.svg; do
  [ -f "$work/unpacked/$file" ] || fail "missing $file"
done
[ -x "$work/unpacked/usr/bin/zelvo" ] && [ -x "$work/unpacked/usr/bin/zelvo-cli" ] ||
  fail "the programs are not executable"
grep -q "^License: Expat" "$work/unpacked/usr/share/doc/zelvo/copyright" ||
  fail "the copyright file names no licence"
for page in zelvo zelvo-cli; do
  LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$work/unpacked/usr/share/man/man1/$page.1.gz" \
    >/dev/null 2>"$work/man.log" && [ ! -s "$work/man.log" ] ||
    { cat "$work/man.log"; fail "the installed page $page.1.gz does not render cleanly"; }
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$work/unpacked/usr/share/applications/zelvo.desktop" ||
    fail "the desktop entry does not validate"
fi
metainfo=$work/unpacked/usr/share/metainfo/example.morvane.zelvo.metainfo.xml
appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log"; fail "the AppStream file does not validate"; }
if grep -E '^(E|W):' "$work/appstream.log"; then fail "appstreamcli warns about the AppStream file"; fi

[ "$(dpkg-deb -f "$deb" Package)" = zelvo ] || fail "wrong package name"
[[ $(dpkg-deb -f "$deb" Maintainer) == *"<"*"@"*">" ]] || fail "the maintainer has no address"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libc6 libqt6widgets6 libqt6gui6 libqt6core6 fonts-liberation qt6-translations-l10n; do
  [[ $depends == *"$needed"* ]] || fail "Depends lacks $needed: $depends"
done
# apt resolves the package's dependencies (a simulation: nothing is installed here), whether or
# not this version of it is installed already: once against this machine's package status, once
# against a copy of it that holds this very package as installed.
if command -v apt-get >/dev/null; then
  awk -v RS= -v ORS='\n\n' '!/^Package: zelvo\n/' /var/lib/dpkg/status >"$work/status"
  dpkg-deb -f "$deb" | sed '1a Status: install ok installed' >>"$work/status"
  for status in /var/lib/dpkg/status "$work/status"; do
    apt-get -o Dir::State::status="$status" install -s --reinstall "$deb" >"$work/apt.log" 2>&1 &&
      grep -q '^Inst zelvo ' "$work/apt.log" ||
      { cat "$work/apt.log"; fail "apt-get cannot install the package (package status: $status)"; }
  done
fi

# lintian: no error and no warning (information and pedantic notes are allowed). The package
# overrides one tag only, the one about a Debian bug to close.
if [ "$lintian" = no-lintian ]; then
  echo "deb_package: $(basename "$deb") holds $(list "$work/unpacked" | wc -l) files (lintian not run on this build)"
  exit 0
fi
command -v lintian >/dev/null || fail "lintian is not installed (scripts/setup-debian.sh installs it)"
overrides=$(grep -v '^#' "$work/unpacked/usr/share/lintian/overrides/zelvo")
[ "$overrides" = "zelvo: initial-upload-closes-no-bugs" ] || fail "unexpected lintian overrides: $overrides"
status=0
lintian --allow-root --no-cfg --fail-on error,warning --display-level ">=warning" "$deb" \
  >"$work/lintian.log" 2>&1 || status=$?
case $status in
  0) ;;
  1) cat "$work/lintian.log"; fail "lintian finds errors or warnings" ;;
  *) cat "$work/lintian.log"; fail "lintian did not run (status $status)" ;;
esac
echo "deb_package: $(basename "$deb") holds $(list "$work/unpacked" | wc -l) files, lintian is clean; Depends: $depends"
