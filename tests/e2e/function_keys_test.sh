#!/usr/bin/env bash
# End-to-end, forms and function keys: a criteria screen in a real terminal (a tmux pane of
# 80x25), finished with F12 and with F10 and F12 as vt100 and ansi terminals send them.
set -uo pipefail

bin="$(realpath "$1")"
lists="$(realpath "$2")"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
lpt1="dir:PRINTOUT"  # raw bytes, to compare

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

finish
