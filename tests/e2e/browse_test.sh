#!/usr/bin/env bash
# End-to-end, item 1: adding, editing, removing and finding employers in a real terminal (a tmux
# pane of 80x25), the entry form's phone fields, and the browser ended by signals or by its list
# cut short under it.
set -uo pipefail

bin="$(realpath "$1")"
lists="$(realpath "$2")"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
lpt1="dir:PRINTOUT"  # raw bytes, to compare

# The shipped list the program finds: 50 sample employers.
"$lists" sample 50 "$work/sample.csv" >/dev/null && (cd "$work" && "$lists" import jobfile1 sample.csv >/dev/null) \
  || fail "could not make a shipped list"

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

finish
