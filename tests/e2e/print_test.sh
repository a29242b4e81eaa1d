#!/usr/bin/env bash
# End-to-end, printing: items 2, 4, 5 and 6 in a real terminal (a tmux pane of 80x25) on the
# shipped demo list, the printouts checked against independent rebuilds, PDFs and label sheets
# checked by their text and layout, and keys typed while a job is held up.
set -uo pipefail

bin="$(realpath "$1")"
lists="$(realpath "$2")"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
lpt1="dir:PRINTOUT"  # raw bytes, to compare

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

finish
