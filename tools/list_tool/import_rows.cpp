/*
 * Reads an import's CSV file once, checking every contact, and spools the employers only while no
 * row has been bad. The list's employers go into a DuplicateFinder first, so each row is compared
 * with them and with the rows before it. The header row is planned into columns. Each later row
 * then becomes a contact, is checked and tallied, and is added to the spool unless it is bad or a
 * skipped duplicate. TallyReport turns the counts gathered on the way into the report's lines.
 */
#include "list_tool/import_rows.h"

#include <istream>
#include <optional>

#include "host/cp437.h"
#include "list_tool/contact_columns.h"
#include "list_tool/csv.h"
#include "list_tool/duplicates.h"
#include "list_tool/employer_check.h"
#include "list_tool/employer_csv.h"
#include "list_tool/input_file.h"
#include "list_tool/text_encoding.h"

namespace vx::lists {
namespace {

// Bad rows listed in full; beyond them only their number, so that a wrong file stays readable.
constexpr size_t kListedBadRows = 100;

// The suffix of a problem's reason that marks bytes that were not UTF-8; it brings the --encoding
// hint at the end.
constexpr std::string_view kNotUtf8 = "bytes that are not UTF-8";

// Plural(1, "row", "rows") is "1 row"; Plural(3, "row", "rows") is "3 rows".
std::string Plural(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// An employer as a duplicate is named: company, last and first name.
std::string Who(const EmployerRecord& employer) {
  // Empty parts are left out: with no company the result is "Last, First".
  std::string who;
  for (const std::string* part : {&employer.Company, &employer.LastName, &employer.FirstName})
    if (!part->empty()) who += (who.empty() ? "" : ", ") + Cp437ToUtf8(*part);
  return who;
}

}  // namespace

bool SpoolEmployers(Dos& dos, const std::string& block, const std::string& path, const ImportOptions& options,
                    RowSpool& spool, ImportTally& tally, std::ostream& out, std::ostream& err) {
  DuplicateFinder duplicates;
  tally.skipped = options.skipDuplicates;
  // The list's employers are read in first, so duplicates of the list are found as well as repeats
  // within the file.
  if (std::string error; !ReadListedEmployers(dos, block, duplicates, error)) {
    err << "vocatix-lists: " << error << "\n";
    return false;
  }
  InputFile file(path);
  if (!file.OpenError().empty()) {
    err << "vocatix-lists: cannot read " << path << ": " << file.OpenError() << "\n";
    return false;
  }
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
  // The first row is the header. End with no read error means the file was empty, while End after
  // a failed read falls through to the read error below.
  CsvReader::Result result = next();
  if (result == CsvReader::Result::End && file.ReadError().empty()) {
    err << "vocatix-lists: " << path << " has no header row\n";
    return false;
  }
  std::optional<ColumnPlan> columns;
  // A failed plan leaves columns empty with error set: the loop is skipped and the error is
  // written at the end.
  if (result == CsvReader::Result::Row) columns = PlanColumns(row, options.maps, error);
  if (columns && !columns->unmapped.empty()) {
    out << "vocatix-lists: " << path << ": " << Plural(columns->unmapped.size(), "column", "columns")
        << " not imported:";
    for (size_t i = 0; i < columns->unmapped.size(); ++i) out << (i ? ", \"" : " \"") << columns->unmapped[i] << "\"";
    out << "\n";
  }
  const CheckRules rules{options.cut};
  size_t bad = 0;
  // bad is raised before each call, so the first hundred bad rows are listed, each with every one
  // of its problems.
  auto listBad = [&](int line, const std::string& what) {
    if (bad <= kListedBadRows) err << "vocatix-lists: " << path << ", line " << line << ": " << what << "\n";
  };
  bool notUtf8 = false;
  // Stops at End or at a reader error; a reader error leaves error set for the final message.
  while (columns && (result = next()) == CsvReader::Result::Row) {
    const auto contact = ContactOf(row, *columns, error);
    if (!contact) {
      ++bad;
      listBad(row.line, error);
      continue;
    }
    const CheckedContact checked = CheckContact(*contact, rules);
    if (!checked.employer) {
      ++bad;
      for (const FieldProblem& problem : checked.problems) {
        listBad(row.line, Described(problem));
        notUtf8 = notUtf8 || problem.reason.ends_with(kNotUtf8);
      }
      continue;
    }
    tally.questionMarks += checked.questionMarks;
    tally.plainForms += checked.plainForms;
    // Every cut row is counted, but only the first hundred are shown.
    if (!checked.cuts.empty() && ++tally.cutRows <= kListedBadRows)
      for (const FieldProblem& cut : checked.cuts)
        out << "vocatix-lists: " << path << ", line " << row.line << ": " << Described(cut) << "\n";
    // The optional is engaged when the employer was met before, and its value names that earlier
    // one in the message.
    if (const auto first = duplicates.Seen(*checked.employer, row.line)) {
      if (++tally.duplicates <= kListedBadRows)
        out << "vocatix-lists: " << path << ", line " << row.line << ": " << Who(*checked.employer)
            << (options.skipDuplicates ? " is already in " : " is a duplicate of ") << *first
            << (options.skipDuplicates ? "; skipped\n" : "\n");
      if (options.skipDuplicates) continue;
    }
    if (bad > 0) continue;  // nothing will be imported: the rest is only checked
    if (!spool.Add(row.line, EncodeEmployer(*checked.employer))) {
      err << "vocatix-lists: " << spool.Error() << "; nothing was imported\n";
      return false;
    }
  }
  // InputFile ends the text on a failed read, so only this check tells a short read apart from a
  // whole file.
  if (!file.ReadError().empty()) {
    err << "vocatix-lists: reading " << path << " failed: " << file.ReadError() << "; nothing was imported\n";
    return false;
  }
  if (columns && result == CsvReader::Result::End && bad == 0) return true;
  // In these cases error holds the plan's or the reader's message.
  if (!columns || result != CsvReader::Result::End) err << "vocatix-lists: " << path << ", " << error << "\n";
  // With 130 bad rows, 100 were listed and this line adds "and 30 more".
  if (bad > kListedBadRows) err << "vocatix-lists: and " << bad - kListedBadRows << " more bad rows\n";
  if (bad > 1) err << "vocatix-lists: " << bad << " rows are bad; nothing was imported\n";
  if (notUtf8)
    err << "vocatix-lists: " << path
        << " is not UTF-8 text: try --encoding cp1252 (Windows) or --encoding latin1 (ISO 8859-1)\n";
  return false;
}

// Gives one line per nonzero count, in a fixed order; when every count is zero it returns an empty
// string.
std::string TallyReport(const ImportTally& tally) {
  std::string text;
  if (tally.questionMarks > 0)
    text += Plural(tally.questionMarks, "character", "characters") + " with no CP437 form became \"?\"\n";
  if (tally.plainForms > 0)
    text += Plural(tally.plainForms, "character", "characters") +
            " with no CP437 code took a plain form (such as \xE2\x82\xAC as EUR)\n";
  if (tally.cutRows > 0) text += Plural(tally.cutRows, "row", "rows") + " had values cut to their fields\n";
  if (tally.duplicates > 0)
    text +=
        Plural(tally.duplicates, "duplicate", "duplicates") +
        (tally.skipped ? " (company, last and first name met before) skipped\n"
                       : " (company, last and first name met before) imported; --skip-duplicates leaves them out\n");
  return text;
}

}  // namespace vx::lists
