#!/usr/bin/env bash
# End-to-end, item 3: a letter typed, saved and printed, and a block copied and pasted through a
# real terminal (a tmux pane of 80x25).
set -uo pipefail

bin="$(realpath "$1")"
lists="$(realpath "$2")"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
lpt1="dir:PRINTOUT"  # raw bytes, to compare

# The demo list: item 4 prints the new letter for its region 3, to PDF files (no port set).
demo_csv="$(dirname "$(realpath "$0")")/../../data/jobfile1.csv"
(cd "$work" && "$lists" import jobfile1 "$demo_csv" >/dev/null) || fail "editor e2e: no demo list"
lpt1=""

# --- Item 3: a new letter typed and saved with F10; item 4 then finds it in its pick list and
# prints it to the default port (PDF files).
rm -rf "$work/PRINTOUT"
start
await "V O C A T I X (TM)" >/dev/null
keys Enter
await "VOCATIX MAIN MENU" >/dev/null
keys 3
await "Name of a new letter" >/dev/null || fail "editor e2e: no letter choice"
tm send-keys -t e2e -l hello
keys Enter
await "hello.LET" >/dev/null || fail "editor e2e: no editor"
tm send-keys -t e2e -l "I would like to work for you."
keys Enter
tm send-keys -t e2e -l "Regards"
await "2 lines" >/dev/null || fail "editor e2e: status row"
keys C-Home
await "Line 1     Col 1 " >/dev/null && pass "editor e2e: Ctrl-Home goes to the start" || fail "editor e2e: Ctrl-Home"
keys C-End
await "Line 2     Col 8 " >/dev/null && pass "editor e2e: Ctrl-End goes to the end" || fail "editor e2e: Ctrl-End"
keys F12
await "VOCATIX MAIN MENU" >/dev/null || fail "editor e2e: no menu after F10"
[ "$(od -An -c "$work/hello.LET" 2>/dev/null | tr -s ' ')" = "$(printf 'I would like to work for you.\r\nRegards\r\n' | od -An -c | tr -s ' ')" ] \
  && pass "editor e2e: hello.LET saved with CR LF" || fail "editor e2e: hello.LET holds $(od -c "$work/hello.LET" 2>&1 | head -3)"
print_letters_region3 hello.LET "editor e2e"  # hello.LET sorts before SAMPLE1.LET
pdf="$(ls "$work"/PRINTOUT/*-letters.pdf 2>/dev/null | head -1)"
if [ -n "$pdf" ] && pdftotext -layout -f 1 -l 1 "$pdf" - | grep -qF "I would like to work for you."; then
  pass "editor e2e: item 4 printed the new letter"
else
  fail "editor e2e: no PDF of the new letter"
fi

# --- Item 3: Shift+Right marks, Ctrl-C copies and Ctrl-V pastes through the real terminal
# (raw mode hands both keys to the program; Ctrl-C does not end it in the editor).
start
await "V O C A T I X (TM)" >/dev/null
keys Enter
await "VOCATIX MAIN MENU" >/dev/null
keys 3
await "Name of a new letter" >/dev/null || fail "editor blocks e2e: no letter choice"
tm send-keys -t e2e -l blocks
keys Enter
await "blocks.LET" >/dev/null || fail "editor blocks e2e: no editor"
tm send-keys -t e2e -l "Dear Sir,"
await "Col 10 " >/dev/null || fail "editor blocks e2e: typing"
keys Home S-Right S-Right S-Right S-Right
await "Col 5 " >/dev/null && pass "editor blocks e2e: Shift+Right moves" || fail "editor blocks e2e: Shift+Right"
keys C-c End C-v
await "Col 14 " >/dev/null && pass "editor blocks e2e: Ctrl-C and Ctrl-V reach the editor" \
  || fail "editor blocks e2e: no paste after Ctrl-C, Ctrl-V"
keys F12
await "VOCATIX MAIN MENU" >/dev/null || fail "editor blocks e2e: no menu after F10"
[ "$(od -An -c "$work/blocks.LET" 2>/dev/null | tr -s ' ')" = "$(printf 'Dear Sir,Dear\r\n' | od -An -c | tr -s ' ')" ] \
  && pass "editor blocks e2e: the marked word copied and pasted" \
  || fail "editor blocks e2e: blocks.LET holds $(od -c "$work/blocks.LET" 2>&1 | head -3)"
keys 7
await_exit && [ "$(cat "$status_file")" = 0 ] || fail "editor blocks e2e: the program did not end normally"
rm -f "$work/blocks.LET"

finish
