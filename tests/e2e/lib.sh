# The helpers of the end-to-end scripts: the program in a tmux pane of 80x25 (a server of its
# own), read back from the pane. A script sets `bin` (the program) and sources this file; it
# gets `work`, a fresh directory removed at the end, and counts failures in `failures`.

export LANG=C.UTF-8 LC_ALL=C.UTF-8
unset NO_COLOR ESCDELAY
work="$(mktemp -d)"
sock="vocatix-e2e-$$"
starts=0
tm() { tmux -L "$sock" -f /dev/null "$@"; }
cleanup() { tm kill-server >/dev/null 2>&1; rm -rf "$work" "$status_file" "$stty_file"; }
trap cleanup EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

screen() { tm capture-pane -p -t e2e "$@"; }
line() { screen | sed -n "${1}p"; }
# Waits until the pane shows the text (up to 10 s).
await() {
  for _ in $(seq 100); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  echo "--- pane while waiting for '$1':"; screen; return 1
}
# Waits until pane line N, with its colour codes, matches an extended regular expression.
await_styled() {
  for _ in $(seq 100); do
    screen -e | sed -n "${1}p" | grep -qE -- "$2" && return 0
    sleep 0.1
  done
  return 1
}
# Waits until the program has ended; its exit status is then in $status_file.
await_exit() {
  for _ in $(seq 100); do
    [ -s "$status_file" ] && return 0
    sleep 0.1
  done
  return 1
}
status_file="$(mktemp -u)"
stty_file="$(mktemp -u)"
lpt1=""  # VOCATIX_LPT1 for the program; "" leaves the default (PDF files)
paper="" # the host's paper for the program (PAPERSIZE); "" leaves the host's own
# Starts the program in a fresh pane (TERM as given, tmux-256color by default); when it has
# ended, its exit status goes to $status_file and the pane's terminal modes to $stty_file. The
# pane then stays alive: a dead pane's notice would scroll what the program left on it.
start() {
  tm kill-server >/dev/null 2>&1
  # A server of its own each time: a new session must never reach the old server while that
  # one is still going away.
  starts=$((starts + 1))
  sock="vocatix-e2e-$$-$starts"
  rm -f "$status_file" "$stty_file"
  tm -u new-session -d -s e2e -x 80 -y "${rows:-25}" -c "$work" -e TERM="${1:-tmux-256color}" -e LANG=C.UTF-8 \
    "env -u VOCATIX_LPT1 TERM='${1:-tmux-256color}' ${lpt1:+VOCATIX_LPT1=$lpt1} ${paper:+PAPERSIZE=$paper} '$bin'; echo \$? > '$stty_file.status'; stty -a > '$stty_file'; mv '$stty_file.status' '$status_file'; exec sleep 600" \; \
    set-option -g remain-on-exit on >/dev/null
}
# Column (1-based) of text on a pane line, 0 when absent.
col_of() { line "$1" | python3 -c "import sys; l=sys.stdin.read(); print(l.find(sys.argv[1]) + 1)" "$2"; }
# Keys as tmux names them, one after another.
keys() { for k in "$@"; do tm send-keys -t e2e "$k"; sleep 0.05; done; }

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

# The script's end: its failures counted, its status 0 only when there were none.
finish() {
  echo "e2e: $failures failure(s)"
  [ "$failures" -eq 0 ]
}
