#!/usr/bin/env bash
# End-to-end, the program's starts and ends: the real program in a real terminal (a tmux pane
# of 80x25), read back from the pane. Proves the terminal backend, key decoding and the files of
# a first start; the signals and the terminals it refuses or cannot fill.
set -uo pipefail

bin="$(realpath "$1")"
lists="$(realpath "$2")"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
lpt1="dir:PRINTOUT"  # raw bytes, to compare

# --- Without a terminal the program refuses to start.
if err="$("$bin" </dev/null 2>&1 >/dev/null)"; then
  fail "started without a terminal"
else
  case "$err" in *terminal*) pass "no terminal: refused with a message";; *) fail "no terminal: message was '$err'";; esac
fi

# --- First start: title screen, main menu, exit.
start
if await "V O C A T I X (TM)"; then
  [ "$(col_of 4 'V O C A T I X (TM)')" = 32 ] && pass "title at column 32, row 4" || fail "title placed at $(col_of 4 'V O C A T I X (TM)')"
  [ "$(col_of 23 'Hit <Return> to continue')" = 29 ] && pass "title prompt on row 23" || fail "title prompt"
  screen -e | sed -n 23p | grep -q $'\e\[5m' && pass "title prompt blinks" || fail "title prompt does not blink"
else
  fail "no title screen"
fi

tm send-keys -t e2e Enter
if await "VOCATIX MAIN MENU"; then
  l4="$(line 4)"
  [ "${l4:19:1}" = "█" ] && [ "${l4:60:1}" = "█" ] && pass "menu frame columns 20-61" || fail "menu frame: '$l4'"
  [ "$(col_of 6 '1 - VIEW/SEARCH/ADD employers.')" = 22 ] && pass "item 1 at column 22, row 6" || fail "item 1"
  [ "$(col_of 18 '7 - EXIT VOCATIX.')" = 22 ] && pass "item 7 at row 18" || fail "item 7"
  l20="$(line 20)"
  [ "${l20:19:1}" = "█" ] && [ "${l20:20:1}" = "▄" ] && pass "menu bottom on row 20" || fail "menu bottom"
  line 25 | grep -qF "Use arrow keys ↑↓ or enter a number 1 thru 7" && pass "key hint on row 25" || fail "key hint: '$(line 25)'"
  screen -e | sed -n 6p | grep -qE $'\e\\[[0-9;]*44m1 - VIEW' && pass "item 1 highlighted (blue background)" || fail "highlight colour"
  screen -e | sed -n 16p | grep -qE $'\e\\[5m(\e\\[[0-9;]*m)?ORDER' && pass "ORDER blinks" || fail "ORDER blink"
  # End as some terminals send it raw (ESC [ 4 ~) moves the highlight to the last item.
  tm send-keys -t e2e -l $'\e[4~'
  await_styled 18 $'\e\\[[0-9;]*44m7 - EXIT' && pass "raw End sequence decoded" || fail "raw End: $(screen -e | sed -n 18p | cat -v)"
  tm send-keys -t e2e Up
  await_styled 16 $'\e\\[[0-9;]*44m6 - Print' && pass "Up arrow" || fail "Up arrow"
else
  fail "no main menu"
fi

tm send-keys -t e2e 7
if await_exit; then
  status="$(cat "$status_file")"
  [ "$status" = 0 ] && pass "exit code 0" || fail "exit code $status"
  screen | grep -qF "Thank you for using VOCATIX" && pass "closing screen left behind" || fail "closing screen missing"
  # At its rows of a cleared screen: the pattern on rows 1 and 24, the frame from row 2.
  c1="$(line 1)"; c2="$(line 2)"; c24="$(line 24)"
  [ "${c1:0:1}" = "░" ] && [ "${c24:0:1}" = "░" ] && [ "${c2:2:1}" != "░" ] && [ "${c2:2:1}" != " " ] && pass "closing screen at its rows" \
    || fail "closing screen rows: '$c1' / '$c2' / '$c24'"
else
  fail "program did not end on 7"
fi

letter="$(python3 - "$work/SAMPLE1.LET" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
lines = data.split(b'\r\n')
if lines[-1] != b'' or b'\n' in data.replace(b'\r\n', b''):
    print('lines do not all end in CR LF')
elif len(lines) - 1 != 34 or max(map(len, lines)) > 65:
    print(f'{len(lines) - 1} lines, longest {max(map(len, lines))}')
else:
    print('ok')
PY
)"
[ "$letter" = ok ] && pass "SAMPLE1.LET: 34 CR LF lines of at most 65 characters" || fail "SAMPLE1.LET: $letter"
[ "$(od -An -tx1 "$work/jobrefer.dat" | tr -d ' ')" = "01000000" ] && pass "jobrefer.dat holds 1" || fail "jobrefer.dat after first start"

# --- Second start: the reference number advances; the terminal too small shows a notice.
start
await "V O C A T I X (TM)" >/dev/null || fail "second start"
tm send-keys -t e2e Enter
await "VOCATIX MAIN MENU" >/dev/null || fail "second start: no menu"
[ "$(od -An -tx1 "$work/jobrefer.dat" | tr -d ' ')" = "02000000" ] && pass "next start leaves 2" || fail "jobrefer.dat after second start"
tm resize-window -t e2e -x 60 -y 20
await "needs a terminal of at least 80 x 25" >/dev/null && pass "notice while smaller than 80x25" || fail "no size notice"
tm resize-window -t e2e -x 80 -y 25
await "VOCATIX MAIN MENU" >/dev/null && pass "screen back after resize" || fail "screen not redrawn after resize"

# --- SIGTERM: the program ends and gives the terminal back.
shell="$(tm list-panes -t e2e -F '#{pane_pid}')"
pkill -TERM -P "$shell"
if await_exit; then
  [ "$(tm list-panes -t e2e -F '#{alternate_on}')" = 0 ] && pass "SIGTERM: terminal restored" || fail "SIGTERM: still on the alternate screen"
  status="$(cat "$status_file")"
  [ "$status" = 143 ] && pass "SIGTERM: ended by the signal" || fail "SIGTERM: exit status $status"
else
  fail "SIGTERM did not end the program"
fi

# --- A crash: the terminal's modes are given back too, not left raw.
start
await "V O C A T I X (TM)" >/dev/null || fail "start before the crash"
shell="$(tm list-panes -t e2e -F '#{pane_pid}')"
pkill -SEGV -P "$shell"
if await_exit; then
  status="$(cat "$status_file")"
  [ "$status" = 139 ] && pass "SIGSEGV: ended by the signal" || fail "SIGSEGV: exit status $status"
  modes="$(cat "$stty_file")"
  if grep -qw -- '-echo' <<<"$modes" || grep -qw -- '-icanon' <<<"$modes"; then
    fail "SIGSEGV: terminal left raw: $(grep -oE -- '-?(echo|icanon)\b' <<<"$modes" | tr '\n' ' ')"
  else
    pass "SIGSEGV: echo and line editing restored"
  fi
else
  fail "SIGSEGV did not end the program"
fi

# --- A terminal that cannot place the cursor is refused with a message (run under script(1)
# for a terminal of its own, its output read whole).
out="$(cd "$work" && TERM=dumb script -qec "'$bin'" /dev/null </dev/null 2>&1)"
code=$?
[ "$code" = 1 ] && pass "TERM=dumb: exit code 1" || fail "TERM=dumb: exit code $code"
grep -qF "needs a full-screen terminal: the terminal type dumb cannot place the cursor" <<<"$out" \
  && pass "TERM=dumb: says why" || fail "TERM=dumb: '$out'"

# --- jobrefer.dat a FIFO: treated as a file that cannot be opened, no hang; SIGTERM ends it.
mv "$work/jobrefer.dat" "$work/jobrefer.keep"
mkfifo "$work/jobrefer.dat"
start
if await "V O C A T I X (TM)"; then
  tm send-keys -t e2e Enter
  await "VOCATIX MAIN MENU" >/dev/null && pass "FIFO jobrefer.dat: no hang" || fail "FIFO jobrefer.dat: no main menu"
else
  fail "FIFO jobrefer.dat: no title screen"
fi
shell="$(tm list-panes -t e2e -F '#{pane_pid}')"
pkill -TERM -P "$shell"
await_exit && [ "$(cat "$status_file")" = 143 ] && pass "FIFO jobrefer.dat: SIGTERM ends it" || fail "FIFO: SIGTERM"
rm -f "$work/jobrefer.dat"
mv "$work/jobrefer.keep" "$work/jobrefer.dat"

# --- A console of 80 x 24 that cannot grow: the notice says how to leave, and q leaves as an
# interrupt would, the terminal given back.
rows=24 start
await "please enlarge it" >/dev/null || fail "small terminal: no notice"
await "Press Ctrl-C or q to leave VOCATIX." >/dev/null && pass "small terminal: the notice says how to leave" \
  || fail "small terminal: no way out named"
keys q
if await_exit; then
  [ "$(cat "$status_file")" = 130 ] && pass "small terminal: q ends the program" || fail "small terminal: exit $(cat "$status_file")"
  if grep -qw -- '-echo' "$stty_file" || grep -qw -- '-icanon' "$stty_file"; then
    fail "small terminal: terminal left raw"
  else
    pass "small terminal: echo and line editing given back"
  fi
else
  fail "small terminal: q did not end the program"
fi

finish
