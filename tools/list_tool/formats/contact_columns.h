// The header rows of the common contact exports read onto the employer's fields: the program's
// own sixteen columns, and those of the Google Contacts, Outlook, LinkedIn Connections and
// Thunderbird address book CSV files (the table is in contact_columns.cpp and in --help), with
// the user's own --map on top. Columns nothing maps are listed and ignored.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "list_tool/formats/contact_row.h"
#include "list_tool/formats/csv.h"

namespace vx::list_tool {

// How each field of a row is found, made from the header once.
struct ColumnPlan {
  struct Group;  // a numbered, labelled set of columns ("Phone 1 - Label", "Phone 1 - Value")
  // Per field, the columns that may give it, best first: the first that is not empty does.
  std::vector<std::vector<int>> fields = std::vector<std::vector<int>>(kFieldCount);
  std::vector<int> city, zip, country;  // joined into Address 2 (postal_address.h)
  std::vector<int> street2;             // a second street line
  std::vector<int> middleName;          // its initial taken
  std::vector<Group> phones, addresses;
  std::vector<std::string> header;
  std::vector<std::string> unmapped;  // the columns ignored, in header order
};

struct ColumnPlan::Group {
  int label = -1;
  int value = -1, street = -1, extended = -1, city = -1, region = -1, zip = -1, country = -1;
};

// The plan for a header row; `maps` holds "Column=Field" texts (Field one of the sixteen
// columns, City, ZIP, Country, Street2 or MiddleName, or empty to ignore the column). Nothing, with `error`
// set, for a map that names no column or no field and for a column named twice.
std::optional<ColumnPlan> PlanColumns(const CsvRow& header, const std::vector<std::string>& maps, std::string& error);

// One row by the plan, into `contact` (written over whole: one contact serves a file's rows
// without an allocation per value); false, with `error` set, when its number of fields is not
// the header's.
bool ContactOf(const CsvRow& row, const ColumnPlan& plan, ContactRow& contact, std::string& error);

// The table of known column names, as --help shows it.
std::string KnownColumnsHelp();

}  // namespace vx::list_tool
