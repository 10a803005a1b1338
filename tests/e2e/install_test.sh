#!/usr/bin/env bash
# The program as installed: `cmake --install` into a prefix, and the Debian package made
# by CPack unpacked into a temporary root. Each puts every file in its place, answers
# --version and --help without touching the screen, and, started in tmux in an empty
# directory, finds its delivered files and its help file in its own share directory
# and comes to the main menu.
#
# Usage: install_test.sh BUILD_DIR
set -euo pipefail

build_dir=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
source "$(dirname "$0")/lib.sh"

install_dir=$(mktemp -d)
trap 'cleanup; rm -rf "$install_dir"' EXIT
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")
[[ -n "$version" ]] || fail "no project version in the build's cache"

# expect_installed PREFIX: every installed file is in its place under PREFIX.
expect_installed() {
  local f
  for f in bin/tallywick bin/tallyutil; do
    [[ -x "$1/$f" ]] || fail "$f is not installed"
  done
  for f in TALLYWK.HLP CHK_FORM.DAT CHK_FORM.K01 CHK_NAME.DAT CHK_NAME.K01; do
    cmp -s "$1/share/tallywick/$f" "$build_dir/$f" || fail "share/tallywick/$f is not the built one"
  done
  for f in man/man1/tallywick.1 man/man1/tallyutil.1 doc/tallywick/README.md; do
    [[ -s "$1/share/$f" ]] || fail "share/$f is not installed"
  done
  grep -q "^\.TH TALLYWICK 1 .*Tallywick $version" "$1/share/man/man1/tallywick.1" ||
    fail "tallywick.1 does not carry the version $version"
}

# expect_answers PROGRAM: --version and --help on a pipe, with no terminal, exit 0 and
# write no control sequence; tallyutil beside it answers --version too.
expect_answers() {
  local out
  out=$("$1" --version </dev/null) || fail "--version exited with $?"
  [[ "$out" == "tallywick $version" ]] || fail "--version printed '$out'"
  out=$("$1" --help </dev/null) || fail "--help exited with $?"
  grep -q "^usage: tallywick" <<<"$out" || fail "--help shows no usage"
  grep -q "TALLYWICK_PRINTER_ENCODING" <<<"$out" || fail "--help lists no settings"
  grep -q "TALLYWICK_BACKUP_KEEP" <<<"$out" || fail "--help lists no backup settings"
  grep -qF "delivered files of this program: $(dirname "$(dirname "$1")")/share/tallywick" <<<"$out" ||
    fail "--help does not name the share directory: $out"
  ! grep -q $'\e' <<<"$out" || fail "--help wrote a control sequence"
  out=$("$(dirname "$1")/tallyutil" --version </dev/null) || fail "tallyutil --version exited with $?"
  [[ "$out" == "tallyutil $version" ]] || fail "tallyutil --version printed '$out'"
}

# expect_main_menu PROGRAM: a first start in the empty directory copies the delivered
# files from the share directory, shows the main menu and the help of the menu.
expect_main_menu() {
  find "$work_dir" -mindepth 1 -delete
  program=$1
  start
  wait_for 5 pane_has "Tallywick Menu" || fail "$1: the main menu did not appear"
  pane_has "Version $version" || fail "$1: the status line does not show version $version"
  cmp -s "$work_dir/CHK_FORM.DAT" "$build_dir/CHK_FORM.DAT" || fail "$1: CHK_FORM.DAT was not copied"
  cmp -s "$work_dir/CHK_NAME.K01" "$build_dir/CHK_NAME.K01" || fail "$1: CHK_NAME.K01 was not copied"
  [[ ! -e "$work_dir/TALLYWK.HLP" ]] || fail "$1: the help file was copied"
  tm send-keys -t tw F1
  wait_for 5 pane_has "Tallywick Help" || fail "$1: F1 found no help file"
  tm send-keys -t tw Escape
  wait_for 5 pane_lacks "Tallywick Help" || fail "$1: Esc did not close help"
  tm send-keys -t tw C-Escape
  wait_for 5 pane_matches "EXIT=0" || fail "$1: the program did not end"
}

new_shell

# 1. cmake --install into a prefix of its own.
prefix="$install_dir/prefix"
cmake --install "$build_dir" --prefix "$prefix" >/dev/null || fail "cmake --install failed"
expect_installed "$prefix"
expect_answers "$prefix/bin/tallywick"
expect_main_menu "$prefix/bin/tallywick"

# 2. The Debian package, unpacked into a root of its own.
command -v dpkg-deb >/dev/null || { echo "SKIP: dpkg-deb is not installed"; exit 77; }
(cd "$build_dir" && cpack -G DEB -B "$install_dir/deb" >"$install_dir/cpack.log" 2>&1) ||
  fail "cpack failed: $(cat "$install_dir/cpack.log")"
package=$(ls "$install_dir"/deb/tallywick_"$version"_*.deb) || fail "no package was made"
[[ "$(dpkg-deb -f "$package" Package)" == tallywick ]] || fail "the package is not named tallywick"
depends=$(dpkg-deb -f "$package" Depends)
for library in libc6 libstdc++6; do
  grep -q "$library" <<<"$depends" || fail "the package does not depend on $library: $depends"
done
root="$install_dir/root"
dpkg-deb -x "$package" "$root"
expect_installed "$root/usr"
expect_answers "$root/usr/bin/tallywick"
expect_main_menu "$root/usr/bin/tallywick"
echo "PASS"
