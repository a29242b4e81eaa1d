#!/usr/bin/env bash
# The Debian package as a user gets it: scripts/package in a Release build of its own (reused
# while nothing changed), unpacked with dpkg-deb into a temporary root. Both programs answer
# --version from there, both man pages render, the package holds what it installs and names its
# dependencies, lintian finds no errors (when installed), and the unpacked vocatix, started in
# an empty directory in tmux with its data folder in the unpacked root, copies and counts the
# shipped list; F1 on the main menu and in the browser shows the help and Esc restores the pane.
set -uo pipefail
root="$1"
build="$2"
work="$(mktemp -d)"
sock="vocatix-package-$$"
tm() { tmux -L "$sock" -f /dev/null "$@"; }
trap 'tm kill-server >/dev/null 2>&1; rm -rf "$work"' EXIT
export LANG=C.UTF-8 LC_ALL=C.UTF-8
unset NO_COLOR ESCDELAY VOCATIX_DATA

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

deb="$(VOCATIX_PACKAGE_BUILD_DIR="$build" VOCATIX_PACKAGE_DIR="$work" "$root/scripts/package" 2>"$work/package.err" | tail -n 1)"
if [ ! -f "$deb" ]; then
  cat "$work/package.err"
  echo "FAIL: scripts/package made no package"
  exit 1
fi
version="$(dpkg-deb -f "$deb" Version)"
arch="$(dpkg --print-architecture)"
[ "$(basename "$deb")" = "vocatix_${version}_${arch}.deb" ] && pass "named $(basename "$deb")" ||
  fail "package named $(basename "$deb"), expected vocatix_${version}_${arch}.deb"

# --- Unpacked: the programs, the pages and the files.
unpacked="$work/root"
dpkg-deb -x "$deb" "$unpacked" || fail "dpkg-deb -x failed"
bin="$unpacked/usr/bin"
[ "$("$bin/vocatix" --version </dev/null 2>&1)" = "vocatix $version" ] && pass "vocatix --version" ||
  fail "vocatix --version said '$("$bin/vocatix" --version </dev/null 2>&1)'"
"$bin/vocatix-lists" --version </dev/null 2>&1 | grep -qF "$version" && pass "vocatix-lists --version" ||
  fail "vocatix-lists --version said '$("$bin/vocatix-lists" --version </dev/null 2>&1)'"
"$bin/vocatix" --help </dev/null | grep -q "usage: vocatix \[DIR\]" && pass "vocatix --help without a terminal" ||
  fail "vocatix --help"
err="$("$bin/vocatix" "$work/nowhere" </dev/null 2>&1)"
status=$?
[ "$status" = 1 ] && [[ "$err" == *"$work/nowhere"* ]] && pass "a directory that is not there is named" ||
  fail "vocatix DIR of a missing directory: status $status, '$err'"

for page in vocatix vocatix-lists; do
  file="$unpacked/usr/share/man/man1/$page.1.gz"
  out="$(MANWIDTH=80 MAN_KEEP_FORMATTING= man --warnings -E UTF-8 -l "$file" 2>"$work/man.err")"
  if [ -s "$work/man.err" ] || ! grep -q "SYNOPSIS" <<<"$out" || ! grep -q "$version" <<<"$out"; then
    cat "$work/man.err"
    fail "man -l $page.1.gz"
  else
    pass "man -l $page.1.gz renders without warnings"
  fi
done
MANWIDTH=80 man -l "$unpacked/usr/share/man/man1/vocatix-lists.1.gz" 2>/dev/null | grep -q "IMPORT FORMATS" ||
  fail "vocatix-lists(1) has no IMPORT FORMATS"

for file in usr/share/vocatix/jobfile1.DAT usr/share/vocatix/jobfile1.IX usr/share/vocatix/jobfile1.csv \
            usr/share/vocatix/SAMPLE1.LET usr/share/doc/vocatix/PRINTME.DOC usr/share/doc/vocatix/README.md \
            usr/share/doc/vocatix/copyright usr/share/doc/vocatix/changelog.gz usr/share/applications/vocatix.desktop; do
  [ -s "$unpacked/$file" ] || fail "the package lacks /$file"
done
cmp -s "$unpacked/usr/share/doc/vocatix/PRINTME.DOC" "$root/doc/PRINTME.DOC" || fail "PRINTME.DOC differs"
# The installed README is the user's: how to start the installed program, not how to build it.
readme="$unpacked/usr/share/doc/vocatix/README.md"
if grep -qE "scripts/|build/" "$readme"; then
  fail "the installed README sends users to the source tree: $(grep -m1 -E "scripts/|build/" "$readme")"
elif ! grep -qF "vocatix ~/jobs" "$readme"; then
  fail "the installed README does not say how to start the program"
else
  pass "the installed README is the user's"
fi
grep -qx "Terminal=true" "$unpacked/usr/share/applications/vocatix.desktop" || fail "the desktop entry needs no terminal"
depends="$(dpkg-deb -f "$deb" Depends)"
for needed in libc6 libncursesw6 libcairo2 libcups2 glabels-data fonts-dejavu-core; do
  [[ "$depends" == *"$needed"* ]] || fail "Depends lacks $needed: '$depends'"
done
dpkg-deb -f "$deb" Recommends | grep -q hunspell-en-us || fail "hunspell-en-us not recommended"

# The shipped list is whole: 300 employers.
(cd "$work" && mkdir check && cp "$unpacked"/usr/share/vocatix/jobfile1.* check/ &&
  cd check && "$bin/vocatix-lists" check jobfile1 >/dev/null && "$bin/vocatix-lists" export jobfile1 all.csv >/dev/null) ||
  fail "the shipped list does not check or export"
rows=$(($(grep -c $'\r$' "$work/check/all.csv" 2>/dev/null || echo 1) - 1))
[ "$rows" -eq 300 ] && pass "the shipped list holds 300 employers" || fail "the shipped list holds $rows employers"

if command -v lintian >/dev/null; then
  if lintian --fail-on error "$deb" >"$work/lintian.out" 2>&1; then
    pass "lintian: no errors ($(grep -c '^W:' "$work/lintian.out") warnings)"
  else
    cat "$work/lintian.out"
    fail "lintian found errors"
  fi
else
  echo "skip: lintian is not installed (scripts/setup test installs it)"
fi

# --- The unpacked program in a real terminal, in an empty directory.
if ! command -v tmux >/dev/null; then
  echo "FAIL: tmux is not installed (scripts/setup test installs it)"
  exit 1
fi
home="$work/empty"
mkdir "$home"
pane() { tm capture-pane -p -t pkg "$@"; }
await() {
  for _ in $(seq 100); do
    pane | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  echo "--- pane while waiting for '$1':"; pane; return 1
}
await_gone() {
  for _ in $(seq 100); do
    pane | grep -qF -- "$1" || return 0
    sleep 0.1
  done
  return 1
}
keys() { tm send-keys -t pkg "$@"; }
# The pane with its colours, and the cursor when it is shown: what must come back after a help
# window (a hidden cursor has no place anyone sees).
state() { pane -e; tm display-message -p -t pkg '#{?cursor_flag,cursor at #{cursor_x} #{cursor_y},no cursor}'; }
# F1 shows the help titled $1; Esc takes it away and the pane is as it was.
check_help() {
  local before after
  before="$(state)"
  keys F1
  if await "$1" >/dev/null; then pass "F1 on the $2 shows '$1'"; else fail "F1 on the $2"; return; fi
  keys Escape
  await_gone "$1" || { fail "Esc left the help of the $2 up"; return; }
  sleep 0.3  # nothing more may come
  after="$(state)"
  [ "$before" = "$after" ] && pass "Esc restores the $2 cell for cell" ||
    { fail "the $2 after its help differs"; diff <(echo "$before") <(echo "$after") | head -20; }
}

tm -u new-session -d -s pkg -x 80 -y 25 -c "$home" -e TERM=tmux-256color -e LANG=C.UTF-8 \
  "env VOCATIX_DATA='$unpacked/usr/share/vocatix' VOCATIX_LPT1=dir:PRINTOUT TERM=tmux-256color '$bin/vocatix'; exec sleep 600" \; \
  set-option -g remain-on-exit on >/dev/null
if await "The shipped list was copied here from $unpacked/usr/share/vocatix." >/dev/null ||
   await "The shipped list was copied into this directory." >/dev/null; then
  pass "the first start copies the shipped list and says so"
else
  fail "no word of the shipped list on the title screen"
fi
keys Enter
await "VOCATIX MAIN MENU" >/dev/null || fail "no main menu"
check_help "Keys of the main menu" "main menu"
keys 1
await "To VIEW/SEARCH/ADD Employers" >/dev/null || fail "no criteria screen"
keys Down Down Down Down Y F12
if await "Hit <Return> to continue" >/dev/null && pane | grep -q "Total Addresses" && pane | grep -qw "300"; then
  pass "the shipped list counted: 300"
else
  pane
  fail "the shipped list was not counted as 300"
fi
keys Enter
await "(A)dd" >/dev/null || fail "no browser"
check_help "Keys of the browser" "browser"
keys Escape
await "VOCATIX MAIN MENU" >/dev/null || fail "no menu after the browser"
keys 7
await "Thank you for using VOCATIX" >/dev/null || fail "did not end"
cmp -s "$home/jobfile1.DAT" "$unpacked/usr/share/vocatix/jobfile1.DAT" || fail "the list in the directory is not the shipped one"

echo "$failures failed"
[ "$failures" -eq 0 ]
