#!/usr/bin/env bash
# End-to-end: a newcomer's first campaign. Contacts from a Google export, a vCard file and a
# LinkedIn export (three lines of notes above its header) are imported into the Additional
# List; address labels for it go to a PDF folder on Avery 5160 sheets. One LinkedIn connection
# has no postal address: its label is left out and the end of the run counts it. The first
# sheet is kept as a PNG in the build folder, to be looked at.
set -uo pipefail

bin="$(realpath "$1")"
lists="$(realpath "$2")"
fixtures="$(realpath "$(dirname "${BASH_SOURCE[0]}")/campaign")"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

cp "$fixtures"/google.csv "$fixtures"/contacts.vcf "$fixtures"/Connections.csv "$work"/
# Runs the list tool in the work folder; its output and errors go to $work/out and $work/err.
tool() { (cd "$work" && "$lists" "$@" >"$work/out" 2>"$work/err"); }
# Whether the tool's output ($work/out and $work/err together) holds each line given.
said() {
  local text
  for text in "$@"; do grep -qxF -- "$text" <(cat "$work/out" "$work/err") || return 1; done
}
told() { echo "$(cat "$work/out" "$work/err" | head -c 1500)"; }

# --- Google: the work address and phone, a street's second line joined, a state written out,
# an address in Canada, a formatted address over several lines (a column nothing takes, listed).
if tool import jobfile2 google.csv; then
  said "imported 4 employers into jobfile2 (journaled)" && [ ! -s "$work/err" ] \
    && grep -q '^vocatix-lists: google.csv: [0-9]* columns not imported: .*"Address 1 - Formatted"' "$work/out" \
    && pass "google: 4 employers imported, the columns not taken named" || fail "google: $(told)"
else
  fail "google: import failed: $(told)"
fi

# --- vCard: accented names (Müller and Ångström in CP437 itself, Nguyễn Thị Hương in its plain
# form), a folded note, a phone abroad on a notes line.
if tool import jobfile2 contacts.vcf; then
  said "imported 3 employers into jobfile2 (journaled)" \
    "4 characters with no CP437 code took a plain form (such as € as EUR)" \
    "1 phone number outside North America, which the phone fields cannot hold, went on notes lines" \
    && ! grep -qF 'became "?"' "$work/out" \
    && pass "vcard: 3 employers imported, 4 characters in their plain form, none a question mark" \
    || fail "vcard: $(told)"
else
  fail "vcard: import failed: $(told)"
fi

# --- LinkedIn: the notes above the header passed over; the connections the list holds already
# (two with the company's legal ending written otherwise, one with the accents) skipped.
if tool import jobfile2 Connections.csv --skip-duplicates; then
  said "vocatix-lists: Connections.csv: the header row is line 4; the lines above it are left out" \
    "imported 1 employers into jobfile2 (journaled)" \
    "3 duplicates (company, last and first name met before) skipped" \
    && pass "linkedin: notes above the header passed over, 3 duplicates skipped, 1 imported" || fail "linkedin: $(told)"
else
  fail "linkedin: import failed: $(told)"
fi

# --- The list holds each employer once, as the exports had them; the accented names are stored
# as CP437 and come back whole in UTF-8.
tool check jobfile2 && pass "list: checks sound" || fail "list: $(told)"
if tool export jobfile2 campaign.csv; then
  verdict="$(python3 - "$work/campaign.csv" <<'PY'
import csv, sys
rows = {r["Company"]: r for r in csv.DictReader(open(sys.argv[1], encoding="utf-8", newline=""))}
# Company: Salutation, FirstName, LastName, Address1, Address2, State, Phone, Notes1
expected = {
    "Harbor Analytics Inc.": ("Ms", "Dana", "Whitfield", "400 Pier Rd, Suite 210", "Boston, MA 02210", "MA",
                              "617-555-0142", "Met at the Boston data meetup"),
    "Lakehouse Data LLC": ("Mr", "Raj", "Patel", "88 Congress Ave", "Austin, TX 78701", "TX", "512-555-0199", ""),
    "Northwind Biotech": ("Dr", "Elena", "Marsh", "1200 Market St", "Philadelphia, PA 19107", "PA", "215-555-0110", ""),
    "Maple Leaf Robotics": ("", "Priya", "Raman", "100 King St W", "Toronto ON M5X 1A9, CANADA", "OT",
                            "416-555-0123", ""),
    "Bayview Logistics": ("Ms", "Thi Huong", "Nguyen", "2201 Harbor Dr", "San Diego, CA 92101", "CA", "619-555-0177",
                          "Referred by Dana Whitfield"),
    "Keystone Precision": ("Mr", "Jonas", "Müller", "55 Foundry Ln", "Pittsburgh, PA 15222", "PA", "412-555-0163",
                           "Asked for a letter by post; call back in May"),
    "Uppsala Optics AB": ("Dr", "Karin", "Ångström", "Kungsgatan 12", "Uppsala 753 21, SWEDEN", "OT", "",
                          "Phone +46 18 555 01 23"),
    "Quarry Hill Partners": ("", "Marcus", "Lindqvist", "", "", "", "", ""),
}
fields = ("Salutation", "FirstName", "LastName", "Address1", "Address2", "State", "Phone", "Notes1")
wrong = [f"{c}: {tuple(rows[c][f] for f in fields) if c in rows else 'missing'}"
         for c, want in expected.items() if c not in rows or tuple(rows[c][f] for f in fields) != want]
extra = sorted(set(rows) - set(expected))
print("ok" if not wrong and not extra else "; ".join(wrong + [f"not expected: {e}" for e in extra]))
PY
)"
  [ "$verdict" = ok ] && pass "export: 8 employers, each as its export had it, accented names whole" \
    || fail "export: $verdict"
else
  fail "export failed: $(told)"
fi
python3 - "$work/jobfile2.DAT" <<'PY' && pass "list: Müller and Ångström stored in CP437" || fail "list: no CP437 names"
import sys
data = open(sys.argv[1], "rb").read()
sys.exit(0 if b"M\x81ller" in data and b"\x8fngstr\x94m" in data else 1)
PY

# --- Item 5, employers' address labels for the whole Additional List, to PDF files on Letter
# paper: Avery 5160 first in the sheet list; the connection without an address left out and
# counted, and not recorded as mailed.
lpt1="pdf:SHEETS"
paper=letter start
await "V O C A T I X (TM)" >/dev/null || fail "labels: no title screen"
keys Enter
await "VOCATIX MAIN MENU" >/dev/null || fail "labels: no main menu"
keys 5
await "Select Print Option" >/dev/null || fail "labels: no print options"
keys 2
await "Consult the  report that printed" >/dev/null || fail "labels: no advice"
keys Enter
await "To PRINT LABELS for Employers on the List" >/dev/null || fail "labels: no criteria screen"
keys Enter
await "A - Additional List (Created By You)" >/dev/null || fail "labels: no list menu"
keys A
await "Additional List (Created by You)" >/dev/null || fail "labels: the Additional List not chosen"
keys F12
await "Please make sure that the printer is ON" >/dev/null || fail "labels: no ready prompt"
keys Enter
await "Label Sheet" >/dev/null || fail "labels: no sheet pick list"
screen | grep -F "30 a sheet" | head -1 | grep -qF "Avery 5160" && pass "labels: Avery 5160 offered first" \
  || fail "labels: Avery 5160 not first: $(screen | grep -F "a sheet" | head -3)"
keys Enter
await "Start at label 1-30" >/dev/null || fail "labels: no start label prompt"
keys Enter
await "Print sample to test alignment?" >/dev/null || fail "labels: no sample question"
keys n
await "The printout is in SHEETS/0001-labels.pdf." >/dev/null && pass "labels: the PDF named" \
  || fail "labels: the PDF is not named"
keys Enter
if await "1 employer has no postal address:" >/dev/null; then
  screen | grep -qF "its label was left out," && screen | grep -qF "and it is not recorded as mailed." \
    && pass "labels: the employer without an address counted, its label left out" \
    || fail "labels: the count's screen: $(screen | grep -v '^ *$' | head -8)"
else
  fail "labels: no count of employers without an address"
fi
keys Enter
await "VOCATIX MAIN MENU" >/dev/null || fail "labels: no menu after printing"
keys 7
await_exit && [ "$(cat "$status_file")" = 0 ] || fail "labels: the program did not end normally: $(cat "$status_file" 2>/dev/null; screen | grep -v '^ *$' | tail -5)"

# --- The PDF: seven labels on the first sheet, one font size, each label's lines inside its
# cell (2 5/8 x 1 in, three across from 0.15625 in, ten down from 0.5 in) and centred top to
# bottom; the accented names as typed; no label for the employer without an address.
pdf="$work/SHEETS/0001-labels.pdf"
if [ -s "$pdf" ]; then
  artifact="$(dirname "$bin")/e2e-campaign-sheet1"
  pdftoppm -png -r 60 -f 1 -l 1 -singlefile "$pdf" "$artifact" && [ -s "$artifact.png" ] \
    && pass "sheet: the first sheet kept as $artifact.png" || fail "sheet: no PNG of the first sheet"
  verdict="$(pdftotext -bbox-layout -f 1 -l 1 "$pdf" - | python3 -c '
import re, sys
from html import unescape
pt = 72
width, height = 2.625 * pt, 1 * pt
cells = [(11.25 + c * 2.78125 * pt, 36 + r * pt) for r in range(10) for c in range(3)]
words = [(float(a), float(b), float(c), float(d), unescape(t)) for a, b, c, d, t in re.findall(
    r"<word xMin=\"([\d.]+)\" yMin=\"([\d.]+)\" xMax=\"([\d.]+)\" yMax=\"([\d.]+)\">([^<]*)</word>", sys.stdin.read())]
def cell_of(w):
    for i, (x, y) in enumerate(cells):
        if w[0] >= x - 0.5 and w[1] >= y - 0.5 and w[2] <= x + width + 0.5 and w[3] <= y + height + 0.5: return i
    return None
by_cell = {}
for w in words: by_cell.setdefault(cell_of(w), []).append(w)
texts = {i: " ".join(w[4] for w in sorted(ws, key=lambda w: (round(w[1]), w[0]))) for i, ws in by_cell.items()}
problems = []
if None in by_cell: problems.append("words outside every cell: " + texts[None])
if sorted(by_cell) != list(range(7)): problems.append(f"cells used: {sorted(k for k in by_cell if k is not None)}")
heights = {round(w[3] - w[1], 2) for w in words}
if len(heights) != 1: problems.append(f"word heights {sorted(heights)}")
for i, ws in by_cell.items():
    if i is None: continue
    above, below = min(w[1] for w in ws) - cells[i][1], cells[i][1] + height - max(w[3] for w in ws)
    if abs(above - below) > 2: problems.append(f"cell {i + 1} not centred: {above:.1f} pt above, {below:.1f} pt below")
for name in ("Ms. Dana C. Whitfield", "Mr. Raj Patel", "Dr. Elena Marsh", "Priya Raman", "Ms. Thi Huong Nguyen",
             "Mr. Jonas Müller", "Dr. Karin Ångström", "Toronto ON M5X 1A9, CANADA", "Uppsala 753 21, SWEDEN"):
    if not any(name in t for t in texts.values()): problems.append(f"no label holds {name}")
if any("Quarry" in t or "Lindqvist" in t for t in texts.values()): problems.append("the employer without an address is on the sheet")
print("ok" if not problems else "; ".join(problems))
')"
  [ "$verdict" = ok ] && pass "sheet: seven labels at one size, centred in their cells, the address-less one left out" \
    || fail "sheet: $verdict"
  [ "$(pdfinfo "$pdf" | sed -n 's/^Pages: *//p')" = 1 ] || fail "sheet: more than one sheet for seven labels"
else
  fail "sheet: no PDF in SHEETS/"
fi

# --- The mailing record holds the seven labels that went out, not the one left out.
recorded="$(python3 - "$work/mailings.csv" <<'PY'
import csv, sys
rows = list(csv.DictReader(open(sys.argv[1], encoding="utf-8", newline="")))
print(len(rows), "Quarry Hill Partners" in {r["Company"] for r in rows})
PY
)"
[ "$recorded" = "7 False" ] && pass "record: the seven labels recorded as mailed, not the one left out" \
  || fail "record: $recorded"

echo "e2e campaign: $failures failure(s)"
[ "$failures" -eq 0 ]
