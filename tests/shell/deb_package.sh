#!/usr/bin/env bash
# Builds the Debian packages of the build folder $1 with CPack into a temporary folder: zelvo-cli
# (the terminal program, without Qt) and, when the window is built ($3 "gui"), zelvo (the window,
# depending on zelvo-cli). Runs lintian on them (no error, no warning) unless $2 is "no-lintian",
# unpacks them, and checks that together they hold exactly the files the install rules name, each
# package its own share, with the dependencies a fresh machine needs; then installs both into a
# root of their own with dpkg, and purges them, which must leave nothing behind.
set -euo pipefail
build=$1
lintian=${2:-lintian}
gui=${3:-gui}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "deb_package: $*" >&2; exit 1; }

DESTDIR="$work/installed" cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "cmake --install failed"; }
cpack --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack failed"; }
packages=(zelvo-cli)
[ "$gui" = gui ] && packages+=(zelvo)
declare -A deb
for package in "${packages[@]}"; do
  debs=("$work"/package/"${package}"_*.deb)
  [ "${#debs[@]}" -eq 1 ] && [ -f "${debs[0]}" ] || fail "no single ${package}_*.deb was made"
  deb[$package]=${debs[0]}
  dpkg -x "${deb[$package]}" "$work/unpacked"
  dpkg -x "${deb[$package]}" "$work/only-$package"
done
[ "$(ls "$work"/package/*.deb | wc -l)" -eq "${#packages[@]}" ] || fail "unexpected packages: $(ls "$work/package")"

list() { (cd "$1" && find . \( -type f -o -type l \) | sort); }
diff <(list "$work/installed") <(list "$work/unpacked") ||
  fail "the packages and the install rules hold different files"

has() {  # has PACKAGE FILE...
  local package=$1 file
  shift
  for file in "$@"; do
    [ -f "$work/only-$package/$file" ] || fail "$package lacks $file"
  done
}
has zelvo-cli usr/bin/zelvo-cli usr/share/man/man1/zelvo-cli.1.gz \
    usr/share/bash-completion/completions/zelvo-cli usr/share/zsh/vendor-completions/_zelvo-cli \
    usr/share/fish/vendor_completions.d/zelvo-cli.fish \
    usr/share/doc/zelvo-cli/copyright usr/share/doc/zelvo-cli/changelog.Debian.gz
if [ "$gui" = gui ]; then
  has zelvo usr/bin/zelvo usr/share/man/man1/zelvo.1.gz \
      usr/share/doc/zelvo/copyright usr/share/doc/zelvo/changelog.Debian.gz \
      usr/share/applications/zelvo.desktop usr/share/mime/packages/zelvo.xml \
      usr/share/kio/servicemenus/zelvo.desktop \
      usr/share/metainfo/example.morvane.zelvo.metainfo.xml usr/share/zelvo/zelvo.html \
      usr/share/zelvo/pictures/about.png \
      usr/share/icons/hicolor/16x16/apps/zelvo.png \
      usr/share/icons/hicolor/48x48/apps/zelvo.png \
      usr/share/icons/hicolor/256x256/apps/zelvo.png \
      usr/share/icons/hicolor/scalable/apps/zelvo.svg
  [ -x "$work/only-zelvo/usr/bin/zelvo" ] || fail "zelvo is not executable"
  [ ! -e "$work/only-zelvo/usr/bin/zelvo-cli" ] || fail "zelvo carries zelvo-cli too"
fi
[ -x "$work/only-zelvo-cli/usr/bin/zelvo-cli" ] || fail "zelvo-cli is not executable"
# The terminal package carries nothing of the desktop.
if (cd "$work/only-zelvo-cli" && find . -type f | grep -E 'applications|mime|icons|metainfo|kio|usr/bin/zelvo$'); then
  fail "zelvo-cli carries the window's files"
fi
for package in "${packages[@]}"; do
  grep -q "^License: Expat" "$work/only-$package/usr/share/doc/$package/copyright" ||
    fail "the copyright file of $package names no licence"
  page=$(ls "$work/only-$package/usr/share/man/man1/")
  LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$work/only-$package/usr/share/man/man1/$page" \
    >/dev/null 2>"$work/man.log" && [ ! -s "$work/man.log" ] ||
    { cat "$work/man.log"; fail "the installed page $page does not render cleanly"; }
  [ "$(dpkg-deb -f "${deb[$package]}" Package)" = "$package" ] || fail "wrong package name for $package"
  [[ $(dpkg-deb -f "${deb[$package]}" Maintainer) == *"<"*"@"*">" ]] || fail "$package's maintainer has no address"
done

# zelvo-cli needs libisal, the C and C++ runtime and par2 (the recovery data), nothing of Qt;
# bash reads its completion through bash-completion.
cli_depends=$(dpkg-deb -f "${deb[zelvo-cli]}" Depends)
for needed in libc6 libstdc++6 par2; do
  [[ $cli_depends == *"$needed"* ]] || fail "zelvo-cli's Depends lacks $needed: $cli_depends"
done
if grep -qiE 'qt|font|x11|gl' <<<"$cli_depends"; then fail "zelvo-cli depends on more than it needs: $cli_depends"; fi
[ "$(dpkg-deb -f "${deb[zelvo-cli]}" Recommends)" = bash-completion ] ||
  fail "zelvo-cli does not recommend bash-completion"
version=$(dpkg-deb -f "${deb[zelvo-cli]}" Version)
if [ "$gui" = gui ]; then
  depends=$(dpkg-deb -f "${deb[zelvo]}" Depends)
  for needed in "zelvo-cli (= $version)" libc6 libqt6widgets6 libqt6gui6 libqt6core6 fonts-liberation qt6-translations-l10n; do
    [[ $depends == *"$needed"* ]] || fail "zelvo's Depends lacks $needed: $depends"
  done
fi

# apt resolves the dependencies (a simulation against this machine's archive: nothing is
# installed), whether or not these versions are installed already: once against this machine's
# package status, once against a copy of it that holds the packages as installed. The terminal
# program alone brings no Qt and no fonts.
simulate() {
  local status=$1
  shift
  apt-get -o Dir::State::status="$status" install -s --reinstall "$@" >"$work/apt.log" 2>&1
}
if command -v apt-get >/dev/null; then
  awk -v RS= -v ORS='\n\n' '!/^Package: zelvo(-cli)?\n/' /var/lib/dpkg/status >"$work/status"
  for package in "${packages[@]}"; do
    { dpkg-deb -f "${deb[$package]}" | sed '1a Status: install ok installed'; echo; } >>"$work/status"
  done
  for status in /var/lib/dpkg/status "$work/status"; do
    simulate "$status" "${deb[zelvo-cli]}" && grep -q '^Inst zelvo-cli ' "$work/apt.log" ||
      { cat "$work/apt.log"; fail "apt-get cannot install zelvo-cli (package status: $status)"; }
    if grep -E '^Inst (libqt|qt6|fonts-)' "$work/apt.log"; then fail "installing zelvo-cli would bring Qt or fonts"; fi
    if [ "$gui" = gui ]; then
      simulate "$status" "${deb[zelvo-cli]}" "${deb[zelvo]}" && grep -q '^Inst zelvo ' "$work/apt.log" ||
        { cat "$work/apt.log"; fail "apt-get cannot install zelvo with zelvo-cli (package status: $status)"; }
    fi
  done
fi

# Installed and purged for real, into a root of their own (dpkg --root: this machine's own
# packages stay as they are); the dependencies outside the pair are the archive's, checked above.
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
debs=()
for package in "${packages[@]}"; do debs+=("${deb[$package]}"); done
dpkg --root="$root" --force-depends --force-not-root -i "${debs[@]}" >"$work/dpkg.log" 2>&1 ||
  { cat "$work/dpkg.log"; fail "dpkg cannot install the packages"; }
for package in "${packages[@]}"; do
  dpkg --root="$root" -s "$package" 2>/dev/null | grep -q '^Status: install ok installed' ||
    fail "$package is not installed"
done
diff <(list "$work/unpacked") <(cd "$root" && find . \( -type f -o -type l \) -not -path './var/lib/dpkg/*' | sort) ||
  fail "the installed root holds other files than the packages"
purge=()
for ((i = ${#packages[@]} - 1; i >= 0; i--)); do purge+=("${packages[i]}"); done
dpkg --root="$root" --purge "${purge[@]}" >"$work/dpkg.log" 2>&1 ||
  { cat "$work/dpkg.log"; fail "dpkg cannot purge the packages"; }
left=$(cd "$root" && find . -mindepth 1 -not -path './var' -not -path './var/lib' -not -path './var/lib/dpkg' -not -path './var/lib/dpkg/*')
[ -z "$left" ] || fail "purging left behind: $left"

# lintian: no error and no warning (information and pedantic notes are allowed). Each package
# overrides one tag only, the one about a Debian bug to close.
if [ "$lintian" = no-lintian ]; then
  echo "deb_package: ${packages[*]} hold $(list "$work/unpacked" | wc -l) files, installed and purged (lintian not run on this build)"
  exit 0
fi
command -v lintian >/dev/null || fail "lintian is not installed (scripts/setup-debian.sh installs it)"
for package in "${packages[@]}"; do
  overrides=$(grep -v '^#' "$work/only-$package/usr/share/lintian/overrides/$package")
  [ "$overrides" = "$package: initial-upload-closes-no-bugs" ] || fail "unexpected lintian overrides: $overrides"
done
status=0
lintian --allow-root --no-cfg --fail-on error,warning --display-level ">=warning" "${debs[@]}" \
  >"$work/lintian.log" 2>&1 || status=$?
case $status in
  0) ;;
  1) cat "$work/lintian.log"; fail "lintian finds errors or warnings" ;;
  *) cat "$work/lintian.log"; fail "lintian did not run (status $status)" ;;
esac
echo "deb_package: ${packages[*]} hold $(list "$work/unpacked" | wc -l) files, installed and purged, lintian is clean; zelvo-cli Depends: $cli_depends"
