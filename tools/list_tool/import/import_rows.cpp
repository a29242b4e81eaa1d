#include "list_tool/import/import_rows.h"

#include <istream>
#include <optional>

#include "list_tool/formats/contact_columns.h"
#include "list_tool/formats/csv.h"
#include "list_tool/formats/employer_check.h"
#include "list_tool/formats/employer_csv.h"
#include "list_tool/formats/file_format.h"
#include "list_tool/formats/text_encoding.h"
#include "list_tool/formats/vcard.h"
#include "list_tool/import/input_file.h"

namespace vx::list_tool {
namespace {

// Bad rows listed in full; beyond them only their number, so that a wrong file stays readable.
constexpr size_t kListedBadRows = 100;

// Lines of notes an export may put above its header row.
constexpr size_t kRowsAboveHeader = 3;

constexpr std::string_view kNotUtf8 = "bytes that are not UTF-8";

std::string Plural(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The contacts of a file on their way to the spool: each checked, the bad ones listed (while
// any is bad, the rest are only checked). A contact is a row of a CSV file or a card of a
// vCard file, told apart by the line it starts on.
class Intake {
 public:
  Intake(const std::string& path, const ImportOptions& options, RowSpool& spool, ImportTally& tally, std::ostream& out,
         std::ostream& err, const char* one, const char* many)
      : path_(path), options_(options), spool_(spool), tally_(tally), out_(out), err_(err), one_(one), many_(many) {}

  void ListUnread(const std::vector<std::string>& names, const char* one, const char* many) {
    if (names.empty()) return;
    out_ << "vocatix-lists: " << path_ << ": " << Plural(names.size(), one, many) << " not imported:";
    for (size_t i = 0; i < names.size(); ++i) out_ << (i ? ", \"" : " \"") << Shown(names[i]) << "\"";
    out_ << "\n";
  }

  // A problem of the contact that starts on `unit`, told as found on `line`.
  void Bad(int unit, int line, const std::string& what) {
    if (BadUnit(unit)) List(err_, line, what);
  }
  void Bad(int line, const std::string& what) { Bad(line, line, what); }

  // False when the spool fails (said).
  bool Take(const ContactRow& contact) {
    const CheckedContact checked = CheckContact(contact, CheckRules{options_.cut});
    if (!checked.employer) {
      if (BadUnit(contact.line))
        for (const FieldProblem& problem : checked.problems) List(err_, contact.line, Described(problem));
      for (const FieldProblem& problem : checked.problems) notUtf8_ = notUtf8_ || problem.reason.ends_with(kNotUtf8);
      return true;
    }
    tally_.questionMarks += checked.questionMarks;
    tally_.plainForms += checked.plainForms;
    tally_.phonesAbroad += checked.phonesAbroad;
    tally_.streetsInNotes += checked.streetsInNotes;
    if (!checked.cuts.empty() && ++tally_.cutRows <= kListedBadRows)
      for (const FieldProblem& cut : checked.cuts) List(out_, contact.line, Described(cut));
    if (!checked.moved.empty() && ++movedRows_ <= kListedBadRows)
      for (const FieldProblem& moved : checked.moved) List(out_, contact.line, Described(moved));
    if (bad_ > 0 || spool_.Add(contact.line, EncodeEmployer(*checked.employer))) return true;
    err_ << "vocatix-lists: " << spool_.Error() << "; nothing was imported\n";
    return false;
  }

  // True when every contact was good; else the count and advice follow the list.
  bool Finish() {
    if (bad_ == 0) return true;
    if (bad_ > kListedBadRows)
      err_ << "vocatix-lists: and " << bad_ - kListedBadRows << " more bad "
           << (bad_ - kListedBadRows == 1 ? one_ : many_) << "\n";
    err_ << "vocatix-lists: " << Plural(bad_, one_, many_) << (bad_ == 1 ? " is" : " are")
         << " bad; nothing was imported\n";
    if (notUtf8_)
      err_ << "vocatix-lists: " << path_
           << " is not UTF-8 text: try --encoding cp1252 (Windows) or --encoding latin1 (ISO 8859-1)\n";
    return false;
  }

  size_t BadCount() const { return bad_; }

 private:
  // Counts the contact as bad once, however many problems it has; true while its problems are
  // to be listed.
  bool BadUnit(int unit) {
    if (unit != lastBad_ || bad_ == 0) {
      ++bad_;
      lastBad_ = unit;
    }
    return bad_ <= kListedBadRows;
  }
  void List(std::ostream& to, int line, const std::string& what) {
    to << "vocatix-lists: " << path_ << ", line " << line << ": " << what << "\n";
  }
  const std::string& path_;
  const ImportOptions& options_;
  RowSpool& spool_;
  ImportTally& tally_;
  std::ostream &out_, &err_;
  const char *one_, *many_;  // what a contact is called: "row", "rows"
  size_t bad_ = 0, movedRows_ = 0;
  int lastBad_ = 0;
  bool notUtf8_ = false;
};

bool ReadFailed(const InputFile& file, const std::string& path, std::ostream& err) {
  if (file.ReadError().empty()) return false;
  err << "vocatix-lists: reading " << path << " failed: " << file.ReadError() << "; nothing was imported\n";
  return true;
}

// CSV: a header row, then a contact a row, read one row at a time.
bool SpoolCsv(InputFile& file, const std::string& path, const ImportOptions& options, Intake& intake, std::ostream& out,
              std::ostream& err) {
  std::istream in(&file);
  CsvReader reader(in, options.delimiter);
  CsvRow row;
  std::string error;
  // Another character set is read into UTF-8 a row at a time: its delimiters and quotes are ASCII.
  auto next = [&] {
    const CsvReader::Result got = reader.Next(row, error);
    if (got == CsvReader::Result::Row && options.encoding != Encoding::Utf8)
      for (std::string& field : row.fields) field = ToUtf8(field, options.encoding);
    return got;
  };
  CsvReader::Result result = next();
  if (result == CsvReader::Result::End && file.ReadError().empty()) {
    err << "vocatix-lists: " << path << " has no header row\n";
    return false;
  }
  // Some exports (LinkedIn's) put a few lines of notes above the header row: rows that name no
  // column an import knows are passed over, and read as the header and rows after all when no
  // such header follows them.
  std::vector<CsvRow> above;
  std::optional<ColumnPlan> columns;
  bool found = false;
  for (; result == CsvReader::Result::Row; result = next()) {
    columns = PlanColumns(row, options.maps, error);
    found = columns && columns->unmapped.size() < row.fields.size();
    if (found || above.size() == kRowsAboveHeader) break;
    above.push_back(row);
  }
  if (found && !above.empty()) {
    out << "vocatix-lists: " << path << ": the header row is line " << row.line
        << "; the lines above it are left out\n";
    above.clear();
  } else if (!found && !above.empty()) {
    if (result == CsvReader::Result::Row) above.push_back(row);
    columns = PlanColumns(above.front(), options.maps, error);
    above.erase(above.begin());
  }
  if (columns) intake.ListUnread(columns->unmapped, "column", "columns");
  ContactRow contact;
  auto take = [&](const CsvRow& r) {
    if (ContactOf(r, *columns, contact, error)) return intake.Take(contact);
    intake.Bad(r.line, error);
    return true;
  };
  for (size_t i = 0; columns && i < above.size(); ++i)
    if (!take(above[i])) return false;
  while (columns && result == CsvReader::Result::Row && (result = next()) == CsvReader::Result::Row)
    if (!take(row)) return false;
  if (ReadFailed(file, path, err)) return false;
  if (!columns || result != CsvReader::Result::End) {
    err << "vocatix-lists: " << path << ", " << error << "\n";
    intake.Finish();
    return false;
  }
  return intake.Finish();
}

// vCard: a card at a time, each a contact.
class VcardIntake : public VcardSink {
 public:
  explicit VcardIntake(Intake& intake) : intake_(intake) {}
  bool Card(const ContactRow& contact) override {
    ++cards_;
    return spooling_ = intake_.Take(contact);
  }
  void Problem(int cardLine, int line, const std::string& what) override { intake_.Bad(cardLine, line, what); }
  void Unread(const std::string& name) override { unread_.push_back(name); }

  size_t cards_ = 0;
  bool spooling_ = true;  // false once the spool failed (said)
  std::vector<std::string> unread_;

 private:
  Intake& intake_;
};

bool SpoolVcards(InputFile& file, const std::string& path, const ImportOptions& options, Intake& intake,
                 std::ostream& err) {
  VcardIntake cards(intake);
  ReadVcards(file, options.encoding, cards);
  if (!cards.spooling_ || ReadFailed(file, path, err)) return false;
  if (cards.cards_ == 0 && intake.BadCount() == 0) {
    err << "vocatix-lists: " << path << " holds no vCard (BEGIN:VCARD ... END:VCARD)\n";
    return false;
  }
  intake.ListUnread(cards.unread_, "property", "properties");
  return intake.Finish();
}

}  // namespace

bool SpoolEmployers(const std::string& path, const ImportOptions& options, RowSpool& spool, ImportTally& tally,
                    std::ostream& out, std::ostream& err) {
  InputFile file(path);
  if (!file.OpenError().empty()) {
    err << "vocatix-lists: cannot read " << path << ": " << file.OpenError() << "\n";
    return false;
  }
  if (FormatOf(path, options.format) == FileFormat::Vcard) {
    Intake intake(path, options, spool, tally, out, err, "card", "cards");
    return SpoolVcards(file, path, options, intake, err);
  }
  Intake intake(path, options, spool, tally, out, err, "row", "rows");
  return SpoolCsv(file, path, options, intake, out, err);
}

std::string TallyReport(const ImportTally& tally) {
  std::string text;
  if (tally.questionMarks > 0)
    text += Plural(tally.questionMarks, "character", "characters") + " with no CP437 form became \"?\"\n";
  if (tally.plainForms > 0)
    text += Plural(tally.plainForms, "character", "characters") +
            " with no CP437 code took a plain form (such as \xE2\x82\xAC as EUR)\n";
  if (tally.cutRows > 0) text += Plural(tally.cutRows, "row", "rows") + " had values cut to their fields\n";
  if (tally.phonesAbroad > 0)
    text += Plural(tally.phonesAbroad, "phone number", "phone numbers") +
            " outside North America, which the phone fields cannot hold, went on notes lines\n";
  if (tally.streetsInNotes > 0)
    text += Plural(tally.streetsInNotes, "second street line", "second street lines") +
            " too long to join Address1 went on notes lines\n";
  if (tally.duplicates > 0)
    text +=
        Plural(tally.duplicates, "duplicate", "duplicates") +
        (tally.skipped ? " (company, last and first name met before) skipped\n"
                       : " (company, last and first name met before) imported; --skip-duplicates leaves them out\n");
  return text;
}

}  // namespace vx::list_tool
