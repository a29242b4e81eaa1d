#!/usr/bin/env bash
# End-to-end: the real program in a real terminal (a tmux pane of 80x25), read back from the
# pane. Proves the terminal backend, key decoding and the files of a first start.
set -uo pipefail

bin="$(realpath "$1")"
lists="$(realpath "$2")"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
lpt1="dir:PRINTOUT"  # raw bytes, to compare

# From the main menu: item 4 with the letter the pick list highlights first after `$1` shows,
# region 3, default options, to the ready port; back at the main menu, the program ended.
# `$2` names the section for failures; `$3` is what the job's end says of where the printout is
# (a file in PRINTOUT/ unless given).
print_letters_region3() {
  keys 4
  await "Enter PATH only (without name of Letter)" >/dev/null || fail "$2: no path entry"
  keys Enter
  await "$1" >/dev/null || fail "$2: no $1 in the letter list"
  keys Enter
  await "To PRINT LETTERS to Employers on the List" >/dev/null || fail "$2: no list dialog"
  keys Down Enter
  await "Select Search Options" >/dev/null
  keys R Enter
  await "Select Region" >/dev/null
  keys 3 F12
  await "Select Printing Options" >/dev/null || fail "$2: no options"
  keys F12
  await "Please make sure that the printer is ON" >/dev/null
  keys Enter
  # A folder or a PDF has no sheet to check: no pause after the first letter; the job says
  # where its file is.
  await "${3:-The printout is in PRINTOUT/0}" >/dev/null || fail "$2: the file is not named"
  keys Enter
  await "VOCATIX MAIN MENU" >/dev/null || fail "$2: no menu after printing"
  keys 7
  await_exit || fail "$2: did not end"
}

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

# --- A criteria screen in the real terminal: the form, F12 doing what F10 does, the count.
"$lists" sample 50 "$work/sample.csv" >/dev/null && (cd "$work" && "$lists" import jobfile1 sample.csv >/dev/null) \
  || fail "could not make a shipped list"
start
await "V O C A T I X (TM)" >/dev/null
tm send-keys -t e2e Enter
await "VOCATIX MAIN MENU" >/dev/null
tm send-keys -t e2e 2
if await "To PRINT the List of Employers"; then
  [ "$(col_of 6 'Corvanta List')" = 26 ] && pass "criteria screen: list shown at column 26" || fail "criteria list value"
  tm send-keys -t e2e Up y F12
  if await "Total Addresses"; then
    line 15 | grep -qE "From Beginning to End: +50" && pass "F12 ends the form; 50 employers counted" || fail "count: '$(line 15)'"
    tm send-keys -t e2e Enter
    await "Please make sure that the printer is ON" >/dev/null || fail "no ready prompt after the count"
    tm send-keys -t e2e Escape
    await "VOCATIX MAIN MENU" >/dev/null && pass "Esc at the ready prompt: back to the main menu" || fail "no menu after Esc"
  else
    fail "F12 did not end the form"
  fi
else
  fail "no criteria screen"
fi
tm send-keys -t e2e 7
await_exit || fail "did not end"

# --- TERM=vt100 and TERM=ansi: F10 and F12 as this terminal sends them (ESC [ 2 1 ~, ESC [ 2 4 ~)
# end the criteria form though neither description names them; the ansi description names no
# function key at all, which the hint row says while the form waits.
for case in "vt100 F10" "ansi F12"; do
  read -r term fkey <<<"$case"
  start "$term"
  await "V O C A T I X (TM)" >/dev/null
  tm send-keys -t e2e Enter
  await "VOCATIX MAIN MENU" >/dev/null
  tm send-keys -t e2e 2
  if await "To PRINT the List of Employers" >/dev/null; then
    if [ "$term" = ansi ]; then
      await "No F10 key is known for TERM=ansi" >/dev/null && pass "TERM=ansi: the hint row says no F10 key is known" \
        || fail "TERM=ansi: hint row '$(line 25)'"
    else
      line 25 | grep -qF "F10" && fail "TERM=vt100: a note on the hint row: '$(line 25)'" || pass "TERM=vt100: no note"
    fi
    tm send-keys -t e2e Up y "$fkey"
    await "Total Addresses" >/dev/null && pass "TERM=$term: $fkey ends the form" || fail "TERM=$term: $fkey did not end the form"
    tm send-keys -t e2e Enter
    await "Please make sure that the printer is ON" >/dev/null
    tm send-keys -t e2e Escape
    await "VOCATIX MAIN MENU" >/dev/null || fail "TERM=$term: no menu"
  else
    fail "TERM=$term: no criteria screen"
  fi
  tm send-keys -t e2e 7
  await_exit || fail "TERM=$term: did not end"
done

# --- Item 1 in a real terminal: three employers added to a new additional list, browsed,
# one edited so that it moves, one removed; the list tool then finds exactly the other two.
rm -f "$work"/jobfile2.*
type_address() { keys Down Down Down Down Down; tm send-keys -t e2e -l "$1"; keys F12; await "Press <F10> to Add This Address" >/dev/null; }
start
await "V O C A T I X (TM)" >/dev/null
keys Enter
await "VOCATIX MAIN MENU" >/dev/null
keys 1
await "To VIEW/SEARCH/ADD Employers" >/dev/null
keys Enter A
await "Select Mode" >/dev/null
keys A
if await "<F10> to create a new file,"; then
  keys F12
  await "Adding Record" >/dev/null || fail "browse e2e: no add form"
  type_address Zulu
  type_address Alpha
  type_address Mike
  keys Escape
  await "VOCATIX MAIN MENU" >/dev/null || fail "browse e2e: no menu after adding"
  keys 1
  await "To VIEW/SEARCH/ADD Employers" >/dev/null
  keys Enter A
  await "Select Mode" >/dev/null
  keys V F12
  if await "Current Record Below"; then
    [ "$(line 13 | cut -c1-5)" = "Alpha" ] && pass "browse e2e: Alpha current first" || fail "browse e2e: current '$(line 13)'"
    keys Down
    await_line() { for _ in $(seq 50); do [ "$(line "$1" | cut -c1-${#2})" = "$2" ] && return 0; sleep 0.1; done; return 1; }
    await_line 13 Mike || fail "browse e2e: Down did not reach Mike"
    keys e
    await "Editing Record" >/dev/null
    keys Down Down Down Down Down
    tm send-keys -t e2e -l Bravo
    keys F12
    await_line 13 Bravo && [ "$(line 5 | cut -c1-5)" = "Alpha" ] && pass "browse e2e: the edited company moved" \
      || fail "browse e2e: after the edit '$(line 5)' / '$(line 13)'"
    keys r
    await "Do you really want to delete this record?" >/dev/null
    tm send-keys -t e2e -l y
    keys Enter
    # Down, Up, Up, Down from the removed middle record of three: Zulu current, Alpha above.
    await_line 13 Zulu && [ "$(line 5 | cut -c1-5)" = "Alpha" ] && pass "browse e2e: removed" \
      || fail "browse e2e: after removal '$(line 5)' / '$(line 13)'"
    keys Escape
    await "VOCATIX MAIN MENU" >/dev/null || fail "browse e2e: no menu after browsing"
  else
    fail "browse e2e: no browser"
  fi
else
  fail "browse e2e: the additional list was not offered for creation"
fi
keys 7
await_exit || fail "browse e2e: did not end"
if (cd "$work" && "$lists" export jobfile2 "$work/two.csv" >/dev/null); then
  companies="$(tail -n +2 "$work/two.csv" | cut -d, -f7 | tr -d '\r' | tr '\n' ' ')"
  [ "$companies" = "Alpha Zulu " ] && pass "browse e2e: the export holds Alpha and Zulu" || fail "browse e2e: export '$companies'"
  (cd "$work" && "$lists" check jobfile2 >/dev/null) && pass "browse e2e: the list checks sound" || fail "browse e2e: check"
else
  fail "browse e2e: export failed"
fi

# --- The entry form's phone and fax in a real terminal: a number typed with its punctuation
# and one pasted (through a tmux paste buffer) fill the picture digit by digit, as stored.
rm -f "$work"/jobfile2.*
start
await "V O C A T I X (TM)" >/dev/null
keys Enter
await "VOCATIX MAIN MENU" >/dev/null
keys 1
await "To VIEW/SEARCH/ADD Employers" >/dev/null
keys Enter A
await "Select Mode" >/dev/null
keys A
await "<F10> to create a new file," >/dev/null
keys F12
if await "Adding Record" >/dev/null; then
  keys Down Down Down Down Down
  tm send-keys -t e2e -l Phonecorp
  keys Down Down Down
  tm send-keys -t e2e -l "(617) 555-0183"
  keys Down
  tm set-buffer -b fax "+1 617.555.0184" && tm paste-buffer -d -b fax -t e2e
  await "Phone:             617-555-0183" >/dev/null && pass "phone e2e: (617) 555-0183 typed shows as 617-555-0183" \
    || fail "phone e2e: the phone field shows '$(line 12)'"
  await "Fax:               617-555-0184" >/dev/null && pass "phone e2e: +1 617.555.0184 pasted shows as 617-555-0184" \
    || fail "phone e2e: the fax field shows '$(line 13)'"
  keys F12
  await "Press <F10> to Add This Address" >/dev/null
  keys Escape
  await "VOCATIX MAIN MENU" >/dev/null || fail "phone e2e: no menu after adding"
else
  fail "phone e2e: no add form"
fi
keys 7
await_exit || fail "phone e2e: did not end"
stored="$(cd "$work" && "$lists" export jobfile2 - 2>/dev/null | python3 -c '
import csv, sys
rows = [r for r in csv.DictReader(sys.stdin) if r["Company"] == "Phonecorp"]
print(" ".join(r["Phone"] + "/" + r["Fax"] for r in rows))')"
[ "$stored" = "617-555-0183/617-555-0184" ] && pass "phone e2e: stored as 617-555-0183 and 617-555-0184" \
  || fail "phone e2e: stored '$stored'"

# --- SIGTERM and SIGHUP while the browser waits, after an employer was added to the shipped
# list (which keeps no journal) through the modify key (Ctrl-]): the program closes the list
# before it ends, so that the list checks sound and holds the employer without a repair.
# Opens the browser on a fresh shipped list of 50 employers.
browse_shipped_list() {
  rm -f "$work"/jobfile1.*
  (cd "$work" && "$lists" import jobfile1 sample.csv >/dev/null) || fail "$1: no shipped list"
  start
  await "V O C A T I X (TM)" >/dev/null
  keys Enter
  await "VOCATIX MAIN MENU" >/dev/null
  keys 1
  await "To VIEW/SEARCH/ADD Employers" >/dev/null
  keys F12
  await "Current Record Below" >/dev/null || fail "$1: no browser"
}
for sig in TERM HUP; do
  browse_shipped_list "SIG$sig"
  keys C-] a
  await "Adding Record" >/dev/null || fail "SIG$sig: no add form after the modify key"
  type_address Zzyzx
  keys Escape
  await "Current Record Below" >/dev/null
  shell="$(tm list-panes -t e2e -F '#{pane_pid}')"
  pkill "-$sig" -P "$shell"
  if await_exit; then
    status="$(cat "$status_file")"
    expected=$((128 + $(kill -l "$sig")))
    [ "$status" = "$expected" ] && pass "SIG$sig: ended by the signal" || fail "SIG$sig: exit status $status"
    [ "$(tm list-panes -t e2e -F '#{alternate_on}')" = 0 ] && pass "SIG$sig: terminal restored" || fail "SIG$sig: alternate screen"
    if (cd "$work" && "$lists" check jobfile1 >/dev/null 2>&1) && (cd "$work" && "$lists" export jobfile1 "$work/signalled.csv" >/dev/null 2>&1); then
      grep -q "Zzyzx" "$work/signalled.csv" && pass "SIG$sig: the list was closed, the added employer in it" \
        || fail "SIG$sig: the added employer is missing"
    else
      fail "SIG$sig: the list was left needing repair: $(cd "$work" && "$lists" check jobfile1 2>&1 | head -3)"
    fi
  else
    fail "SIG$sig did not end the program"
  fi
done

# --- Another program cuts the list's data file short while the browser shows it: the next
# read through the mapping ends the program with the list's message, not a core dump.
browse_shipped_list "cut short"
truncate -s 0 "$work/jobfile1.DAT"
keys End
if await_exit; then
  status="$(cat "$status_file")"
  [ "$status" = 1 ] && pass "cut short: exit status 1" || fail "cut short: exit status $status"
  # The message is longer than the pane is wide: read with its wrapped lines joined.
  screen -J | grep -qF "error 10070: a file of the list is shorter than it should be" && pass "cut short: the list's message" \
    || fail "cut short: no message: $(screen -J | grep -v '^$' | tail -3)"
  [ "$(tm list-panes -t e2e -F '#{alternate_on}')" = 0 ] && pass "cut short: terminal restored" || fail "cut short: alternate screen"
else
  fail "cut short: the program did not end"
fi
rm -f "$work"/jobfile1.*

# --- Find in the browser: "/", a name typed on row 25 and Return go to the employer holding
# it; n goes on to the next one.
printf '%s\r\n' "Locked,Salutation,FirstName,MiddleInitial,LastName,Title,Company,Address1,Address2,State,JobFunctions,Phone,Fax,Notes1,Notes2,Notes3" \
  "0,,Jane,,Doe,Buyer,Acme Corp,1 Main St,\"Akron, OH 44301\",OH,A,,,,," \
  "0,,Tom,,Quill,Owner,Baker Supply,20 Oak Ave,\"Toledo, OH 43604\",OH,A,,,,," \
  "0,,Ann,,Stone,Manager,Delta Foods,3 Elm St,\"Canton, OH 44702\",OH,A,,,,," \
  "0,,Bob,,Quillan,Foreman,Placme Tools,7 Mill St,\"Lima, OH 45801\",OH,A,,,,," > "$work/find.csv"
rm -f "$work"/jobfile1.*
if (cd "$work" && "$lists" import jobfile1 find.csv >/dev/null); then
  start
  await "V O C A T I X (TM)" >/dev/null
  keys Enter
  await "VOCATIX MAIN MENU" >/dev/null
  keys 1
  await "To VIEW/SEARCH/ADD Employers" >/dev/null
  keys F12
  await "Current Record Below" >/dev/null || fail "find e2e: no browser"
  await_current() { for _ in $(seq 50); do [ "$(line 13 | cut -c1-${#1})" = "$1" ] && return 0; sleep 0.1; done; return 1; }
  keys /
  tm send-keys -t e2e -l quill
  await "Find: quill" >/dev/null && pass "find e2e: the prompt on row 25" || fail "find e2e: no prompt: '$(line 25)'"
  keys Enter
  if await_current "Baker Supply"; then
    [ "$(line 11 | cut -c5-9)" = "Quill" ] && await_styled 11 $'\e\\[([0-9;]*;)?(7|47)m(\e\\[[0-9;]*m)*Quill' \
      && pass "find e2e: Baker Supply found by its last name, shown in reverse" \
      || fail "find e2e: found field: '$(screen -e | sed -n 11p | cat -v)'"
  else
    fail "find e2e: Return did not reach Baker Supply: '$(line 13)'"
  fi
  keys n
  await_current "Placme Tools" && pass "find e2e: n went on to Placme Tools" || fail "find e2e: n: '$(line 13)'"
  line 25 | grep -qF "<PgUp>" && pass "find e2e: the key bar back on row 25" || fail "find e2e: row 25 '$(line 25)'"
  keys Escape
  await "VOCATIX MAIN MENU" >/dev/null || fail "find e2e: no menu after browsing"
  keys 7
  await_exit || fail "find e2e: did not end"
else
  fail "find e2e: no list"
fi
rm -f "$work"/jobfile1.* "$work/find.csv"

# --- Items 2 and 6 on the shipped demo list with the default ports: the list and the order
# form land in PRINTOUT/, byte for byte as the printouts' rules make them (rebuilt here from
# the list's export, independently of the program).
demo_csv="$(dirname "$(realpath "$0")")/../../data/jobfile1.csv"
rm -rf "$work/PRINTOUT" "$work"/jobfile1.*
(cd "$work" && "$lists" import jobfile1 "$demo_csv" >/dev/null) || fail "print e2e: no demo list"
start
await "V O C A T I X (TM)" >/dev/null
keys Enter
await "VOCATIX MAIN MENU" >/dev/null
keys 2
await "To PRINT the List of Employers" >/dev/null
keys F12
await "Please make sure that the printer is ON" >/dev/null || fail "print e2e: no ready prompt"
keys Enter
await "The printout is in PRINTOUT/0001-list.prn." >/dev/null || fail "print e2e: the list's file is not named"
keys Enter
await "VOCATIX MAIN MENU" >/dev/null || fail "print e2e: no menu after the list"
keys 6
await "Please make sure that the printer is ON" >/dev/null
keys Enter
await "The printout is in PRINTOUT/0002-order-form.prn." >/dev/null || fail "print e2e: the form's file is not named"
keys Enter
await "VOCATIX MAIN MENU" >/dev/null || fail "print e2e: no menu after the order form"
keys 7
await_exit || fail "print e2e: did not end"
(cd "$work" && "$lists" export jobfile1 "$work/demo.csv" >/dev/null)
verdict="$(python3 - "$work" <<'PY'
import csv, sys, datetime
work = sys.argv[1]
rows = list(csv.DictReader(open(f"{work}/demo.csv", encoding="utf-8", newline="")))
def fit(t, n): return (t + " " * n)[:n]
def part(label, n): return " " * 17 if not n or n[0] == " " or not n.strip() else label + fit(n, 14)
out = "=" * 31 + " LIST BEGINS HERE " + "=" * 30 + "\r\n"
for i, r in enumerate(rows):
    if i and i % 5 == 0: out += "\f\r\n"
    head = "UNLOCKED (PRINTABLE) ADDRESS" if r["Locked"] == "0" else "LOCKED (NON-PRINTABLE) ADDRESS"
    name = (r["Salutation"] + ". " if r["Salutation"].strip() else "") + r["FirstName"] + " " + \
           (r["MiddleInitial"] + ". " if r["MiddleInitial"] else "") + r["LastName"]
    lines = [head, "-" * len(head), fit(name, 33) + part("P: ", r["Phone"]) + part("F: ", r["Fax"]),
             fit(r["Title"], 33) + r["Notes1"], fit(r["Company"], 33) + r["Notes2"], fit(r["Address1"], 33) + r["Notes3"],
             fit(r["Address2"], 32) + "[N] [E] [I] " + "_" * 36] + ["_" * 80] * 3 + [""]
    out += "".join(l + "\r\n" for l in lines)
out += "#" * 32 + " LIST ENDS HERE " + "#" * 31 + "\r\n\f"
listed = open(f"{work}/PRINTOUT/0001-list.prn", "rb").read()
if listed != out.encode("cp437"): print("the list differs"); sys.exit()
form = open(f"{work}/PRINTOUT/0002-order-form.prn", "rb").read().decode("cp437")
lines = form[:-1].split("\r\n")[:-1]
ref = open(f"{work}/jobrefer.dat", "rb").read()
today = datetime.date.today().strftime("%m%d%y")
expected = f"      Your Reference #: 3.1-{int.from_bytes(ref, 'little', signed=True)}-{today}"
if not form.endswith("\r\n\f") or len(lines) != 60: print(f"the order form has {len(lines)} lines")
elif lines[59] != expected: print(f"reference line {lines[59]!r}, expected {expected!r}")
elif lines[36] != "      " + "     |__|  VISA   |__|  M/CARD  # ____________________, EXP ______": print("line 37")
else: print("ok")
PY
)"
[ "$verdict" = ok ] && pass "print e2e: PRINTOUT/ holds the list and the order form as expected" || fail "print e2e: $verdict"

# --- Item 5, option 3 (combined labels) for region 2 on the demo list, to the default port:
# the labels file is byte for byte an independent rebuild from the list's export.
start
await "V O C A T I X (TM)" >/dev/null
keys Enter
await "VOCATIX MAIN MENU" >/dev/null
keys 5
await "Select Print Option" >/dev/null || fail "labels e2e: no option menu"
keys 3
await "Consult the  report that printed" >/dev/null || fail "labels e2e: no advice"
keys Enter
await "To PRINT LABELS for Employers on the List" >/dev/null
keys Down Enter
await "Select Search Options" >/dev/null || fail "labels e2e: no search menu"
keys R Enter  # By Region, then the region field's menu
await "Select Region" >/dev/null || fail "labels e2e: no region menu"
keys 2 F12
await "Enter Return Address" >/dev/null || fail "labels e2e: no return address screen"
tm send-keys -t e2e -l "Jane Roe"
keys F12
await "Please make sure that the printer is ON" >/dev/null
keys Enter
await "Print sample to test alignment?" >/dev/null || fail "labels e2e: no samples question"
keys n
await "The printout is in PRINTOUT/" >/dev/null || fail "labels e2e: the file is not named"
keys Enter
await "VOCATIX MAIN MENU" >/dev/null || fail "labels e2e: no menu after printing"
keys 7
await_exit || fail "labels e2e: did not end"
verdict="$(python3 - "$work" <<'PY'
import csv, sys, glob
work = sys.argv[1]
midwest = {"AR", "IA", "IL", "IN", "KS", "MI", "MN", "MO", "ND", "NE", "OH", "SD", "WI"}
rows = [r for r in csv.DictReader(open(f"{work}/demo.csv", encoding="utf-8", newline=""))
        if r["State"] in midwest and r["Locked"] == "0"]
ret = "Jane Roe\r\n" + "\r\n" * 4 + "\r\n"
out = ""
for r in rows:
    lines, missing = [], 0
    if r["LastName"].strip():
        lines.append((r["Salutation"] + ". " if r["Salutation"].strip() else "") + r["FirstName"] + " " +
                     (r["MiddleInitial"] + ". " if r["MiddleInitial"].strip() else "") + r["LastName"])
    else: missing += 1
    if r["Title"].strip(): lines.append(r["Title"])
    else: missing += 1
    lines += [r["Company"], r["Address1"], r["Address2"], ""] + [""] * missing
    out += ret + "".join(l + "\r\n" for l in lines)
files = sorted(glob.glob(f"{work}/PRINTOUT/*-labels.prn"))
if not files: print("no labels file")
elif open(files[-1], "rb").read() != out.encode("cp437"): print(f"the labels differ ({len(rows)} employers)")
elif not rows: print("region 2 selects nobody")
else: print("ok")
PY
)"
[ "$verdict" = ok ] && pass "labels e2e: combined labels for region 2 as expected" || fail "labels e2e: $verdict"

# --- Item 4 with SAMPLE1.LET for region 3 on the demo list, defaults, to the default port: the
# letters and the summary sheet byte for byte against an independent rebuild.
start
await "V O C A T I X (TM)" >/dev/null
keys Enter
await "VOCATIX MAIN MENU" >/dev/null
print_letters_region3 SAMPLE1.LET "letters e2e"
verdict="$(python3 - "$work" <<'PY'
import csv, sys, glob, os, datetime
work = sys.argv[1]
east = {"CT", "DC", "DE", "MA", "MD", "ME", "NH", "NJ", "NY", "PA", "RI", "VT", "WV"}
rows = [r for r in csv.DictReader(open(f"{work}/demo.csv", encoding="utf-8", newline=""))
        if r["State"] in east and r["Locked"] == "0"]
text = open(f"{work}/SAMPLE1.LET", "rb").read().decode("cp437").split("\x1a")[0].split("\r\n")[:-1]
today = datetime.date.today()
dated = f"{today.strftime('%B')} {today.day}, {today.year}"
M = " " * 5
def blank(t): return not t.strip()
out = ""
for r in rows:
    lines = [""] * 5
    if not blank(r["LastName"]):
        lines.append(M + (r["Salutation"] + ". " if not blank(r["Salutation"]) else "") +
                     (r["FirstName"] + " " if not blank(r["FirstName"]) else "") +
                     (r["MiddleInitial"] + ". " if not blank(r["MiddleInitial"]) else "") + r["LastName"])
    if not blank(r["Title"]): lines.append(M + r["Title"])
    if not blank(r["Company"]): lines.append(M + r["Company"])
    lines += [M + r["Address1"], M + r["Address2"], "", "", "", M + dated, "", "", ""]
    lines.append(M + ("Dear " + r["Salutation"] + ". " + r["LastName"] + ":"
                      if not blank(r["LastName"]) and not blank(r["Salutation"]) else "Dear Executive:"))
    lines += ["", ""] + [M + t for t in text]
    out += "".join(l + "\r\n" for l in lines) + "\f"
summary = ["         THIS IS A RECORD OF THE LETTER(S) THAT YOU HAVE JUST PRINTED.", "         " + "=" * 61,
           "             PLEASE KEEP IT IN A SAFE PLACE FOR FUTURE REFERENCE.", "             " + "=" * 52,
           "           (YOU WILL NEED THIS REPORT WHEN PRINTING ADDRESS-LABELS)", "           " + "=" * 56, "",
           "NAME OF LETTER        : " + os.path.realpath(work) + "/SAMPLE1.LET",
           "DATED                 : " + dated, 'NAME OF ADDRESS LIST  : "CORVANTA"',
           "TYPE OF SEARCH        : By REGION = 3", "STARTING WITH COMPANY : A", "ENDING WITH COMPANY   : Z", "", "",
           " " * 19 + "TOTAL NUMBER OF LETTER(S) PRINTED = " + str(len(rows)).rjust(4), "",
           '             (ANY "LOCKED (NON-PRINTABLE)" ADDRESSES GOT SKIPPED)', "              " + "*" * 50]
out += "".join(l + "\r\n" for l in summary) + "\f"
files = sorted(glob.glob(f"{work}/PRINTOUT/*-letters.prn"))
if not files: print("no letters file")
elif open(files[-1], "rb").read() != out.encode("cp437"): print(f"the letters differ ({len(rows)} employers)")
elif not rows: print("region 3 selects nobody")
else: print("ok")
PY
)"
[ "$verdict" = ok ] && pass "letters e2e: letters and summary for region 3 as expected" || fail "letters e2e: $verdict"

# --- Item 4 with SAMPLE1.LET for region 3 on the demo list to pdfeach:EACH: one PDF for each
# letter plus the summary, every letter's PDF holding its employer's company, the file names
# safe and unique.
lpt1="pdfeach:EACH"
rm -rf "$work/EACH"
start
await "V O C A T I X (TM)" >/dev/null
keys Enter
await "VOCATIX MAIN MENU" >/dev/null
print_letters_region3 SAMPLE1.LET "pdfeach e2e" "The printout is in EACH/"
verdict="$(python3 - "$work" <<'PY'
import csv, glob, os, re, subprocess, sys
work = sys.argv[1]
east = {"CT", "DC", "DE", "MA", "MD", "ME", "NH", "NJ", "NY", "PA", "RI", "VT", "WV"}
rows = [r for r in csv.DictReader(open(f"{work}/demo.csv", encoding="utf-8", newline=""))
        if r["State"] in east and r["Locked"] == "0"]
files = sorted(os.path.basename(f) for f in glob.glob(f"{work}/EACH/*.pdf"))
letters = [f for f in files if f != "summary.pdf"]
if "summary.pdf" not in files: print("no summary.pdf"); sys.exit()
if len(letters) != len(rows): print(f"{len(letters)} letter PDFs for {len(rows)} employers"); sys.exit()
if any(not re.fullmatch(r"[A-Za-z0-9_-]+\.pdf", f) for f in files): print("an unsafe name: " + str(files)); sys.exit()
texts = [subprocess.run(["pdftotext", "-layout", f"{work}/EACH/{f}", "-"], capture_output=True, text=True).stdout
         for f in letters]
missing = [r["Company"] for r in rows if not any(r["Company"].strip() in t for t in texts)]
print("ok" if not missing else "no PDF holds " + ", ".join(missing[:3]))
PY
)"
[ "$verdict" = ok ] && pass "pdfeach e2e: one PDF for each letter and the summary, names safe" || fail "pdfeach e2e: $verdict"
lpt1="dir:PRINTOUT"

# --- No port configured: item 4 makes a PDF in PRINTOUT/; its first page as a PNG is kept in
# the build directory, and its text is the letter's.
lpt1=""
rm -rf "$work/PRINTOUT"
start
await "V O C A T I X (TM)" >/dev/null
keys Enter
await "VOCATIX MAIN MENU" >/dev/null
print_letters_region3 SAMPLE1.LET "pdf e2e"
pdf="$(ls "$work"/PRINTOUT/*-letters.pdf 2>/dev/null | head -1)"
if [ -n "$pdf" ]; then
  artifact="$(dirname "$bin")/e2e-letters-page1"
  pdftoppm -png -r 50 -f 1 -l 1 -singlefile "$pdf" "$artifact" && [ -s "$artifact.png" ] \
    && pass "pdf e2e: first page kept as $artifact.png" || fail "pdf e2e: no PNG of the first page"
  page1="$(pdftotext -layout -f 1 -l 1 "$pdf" -)"
  first_text="$(sed -n 1p "$work/SAMPLE1.LET" | tr -d '\r')"
  grep -qF "$first_text" <<<"$page1" && grep -qF "Dear " <<<"$page1" \
    && pass "pdf e2e: the first page holds the letter" || fail "pdf e2e: page 1 text: $(head -c 300 <<<"$page1")"
else
  fail "pdf e2e: no PDF in PRINTOUT/"
fi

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

# --- Item 5, option 3, region 2 on the demo list to the default port (PDF files) on Letter
# paper: Avery 5160 offered first, from label 1; the first sheet as a PNG is kept in the build
# directory, and every word of it lies inside one of the sheet's 30 cells (2 5/8 x 1 in, three
# across from 0.15625 in, ten down from 0.5 in, as the label database has the product). One
# employer of the region has no postal address: its labels are left out, and the end says so.
rm -rf "$work/PRINTOUT" "$work/vocatix.ini"
printf '%s\r\n' "Locked,Salutation,FirstName,MiddleInitial,LastName,Title,Company,Address1,Address2,State,JobFunctions,Phone,Fax,Notes1,Notes2,Notes3" \
  "0,Ms,Ada,,Nomad,Buyer,Aardvark Outfitters,,,OH,A,,,,," > "$work/nomad.csv"
(cd "$work" && "$lists" import jobfile1 nomad.csv >/dev/null) || fail "label sheet e2e: no employer without an address"
paper=letter start
await "V O C A T I X (TM)" >/dev/null
keys Enter
await "VOCATIX MAIN MENU" >/dev/null
keys 5
await "Select Print Option" >/dev/null
keys 3
await "Consult the  report that printed" >/dev/null
keys Enter
await "To PRINT LABELS for Employers on the List" >/dev/null
keys Down Enter
await "Select Search Options" >/dev/null
keys R Enter
await "Select Region" >/dev/null
keys 2 F12
await "Enter Return Address" >/dev/null || fail "label sheet e2e: no return address screen"
keys F12
await "Please make sure that the printer is ON" >/dev/null
keys Enter
await "Label Sheet" >/dev/null || fail "label sheet e2e: no sheet pick list"
screen | grep -F "30 a sheet" | head -1 | grep -qF "Avery 5160" || fail "label sheet e2e: Avery 5160 not offered first"
keys Enter
await "Start at label 1-30" >/dev/null || fail "label sheet e2e: no start label prompt"
keys Enter
await "Print sample to test alignment?" >/dev/null
keys n
await "The printout is in PRINTOUT/0001-labels.pdf." >/dev/null || fail "label sheet e2e: the PDF is not named"
keys Enter
await "1 employer has no postal address:" >/dev/null && screen | grep -qF "its label was left out," \
  && pass "label sheet e2e: the employer without an address left out and counted" \
  || fail "label sheet e2e: no count of employers without an address"
keys Enter
await "VOCATIX MAIN MENU" >/dev/null || fail "label sheet e2e: no menu after printing"
keys 7
await_exit || fail "label sheet e2e: did not end"
pdf="$work/PRINTOUT/0001-labels.pdf"
if [ -s "$pdf" ]; then
  artifact="$(dirname "$bin")/e2e-labels-page1"
  pdftoppm -png -r 60 -f 1 -l 1 -singlefile "$pdf" "$artifact" && [ -s "$artifact.png" ] \
    && pass "label sheet e2e: first sheet kept as $artifact.png" || fail "label sheet e2e: no PNG of the first sheet"
  verdict="$(pdftotext -bbox-layout -f 1 -l 1 "$pdf" - | python3 -c '
import re, sys
pt = 72
cells = [(11.25 + c * 2.78125 * pt, 36 + r * pt) for r in range(10) for c in range(3)]
words = [tuple(map(float, m)) for m in re.findall(
    r"<word xMin=\"([\d.]+)\" yMin=\"([\d.]+)\" xMax=\"([\d.]+)\" yMax=\"([\d.]+)\"", sys.stdin.read())]
def cell_of(w):
    for i, (x, y) in enumerate(cells):
        if w[0] >= x - 0.5 and w[1] >= y - 0.5 and w[2] <= x + 2.625 * pt + 0.5 and w[3] <= y + pt + 0.5: return i
used = {cell_of(w) for w in words}
if not words: print("no words on the first sheet")
elif None in used: print("a word outside every cell: " + str([w for w in words if cell_of(w) is None][:3]))
elif len(used) != 30: print(f"{len(used)} cells hold words, not 30")
else: print("ok")
')"
  [ "$verdict" = ok ] && pass "label sheet e2e: every word of the first sheet inside its cell" \
    || fail "label sheet e2e: $verdict"
  grep -qF "Aardvark" <<<"$(pdftotext "$pdf" -)" && fail "label sheet e2e: the employer without an address is on a sheet"
else
  fail "label sheet e2e: no PDF in PRINTOUT/"
fi
lpt1="dir:PRINTOUT"

# --- Keys pressed while a print job is held up by its printer (a FIFO whose reader takes
# nothing, its pipe made small so the job's last write blocks) go with the job: the three
# Returns typed then must not reopen item 2 from the main menu, so the 7 typed at the menu
# ends the program.
mkfifo "$work/lpt.fifo"
python3 -c '
import fcntl, os, sys, time
fd = os.open(sys.argv[1], os.O_RDONLY | os.O_NONBLOCK)
fcntl.fcntl(fd, 1031, 4096)  # F_SETPIPE_SZ: the smallest pipe
for _ in range(600):
    if os.path.exists(sys.argv[2]): break
    time.sleep(0.1)
os.set_blocking(fd, True)
with open(sys.argv[3], "wb") as out:
    while chunk := os.read(fd, 65536): out.write(chunk)
' "$work/lpt.fifo" "$work/lpt.go" "$work/lpt.out" &
reader=$!
lpt1="file:$work/lpt.fifo" start
await "V O C A T I X (TM)" >/dev/null
keys Enter
await "VOCATIX MAIN MENU" >/dev/null
keys 2
await "To PRINT the List of Employers" >/dev/null || fail "type-ahead: no criteria screen"
keys Up y F12
await "Total Addresses" >/dev/null || fail "type-ahead: no count"
keys Enter
await "Please make sure that the printer is ON" >/dev/null || fail "type-ahead: no ready prompt"
keys Enter
await "Printing..." >/dev/null || fail "type-ahead: no Printing..."
sleep 0.5
keys Enter Enter Enter
sleep 0.5
touch "$work/lpt.go"
if await "VOCATIX MAIN MENU" >/dev/null; then
  keys 7
  await_exit && [ "$(cat "$status_file")" = 0 ] && pass "type-ahead: keys typed during a held-up job are dropped" \
    || fail "type-ahead: keys typed during the job acted after it"
else
  fail "type-ahead: no main menu after the job (or keys reopened an item at once)"
fi
touch "$work/lpt.go"
wait "$reader"
[ "$(wc -c < "$work/lpt.out")" -gt 4096 ] || fail "type-ahead: the job was too short to block"
rm -f "$work/lpt.fifo" "$work/lpt.out" "$work/lpt.go"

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

echo "e2e: $failures failure(s)"
[ "$failures" -eq 0 ]
