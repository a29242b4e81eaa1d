#include "list_tool/formats/vcard.h"

#include <algorithm>
#include <optional>

#include "host/cp437.h"
#include "list_tool/formats/employer_check.h"
#include "list_tool/formats/postal_address.h"

namespace vx::list_tool {
namespace {

// What a card may cost, whatever the file: a logical line (folded lines joined) of 1 MB, a
// property name of 64 bytes (the longest in use are half that), and a hundred names of
// properties nothing takes, listed.
constexpr size_t kLongestLine = size_t{1} << 20;
constexpr size_t kLongestName = 64;
constexpr size_t kMostUnread = 100;

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return upper;
}

// One property, unfolded: "item1.TEL;TYPE=WORK,VOICE:617-555-0122".
struct Property {
  int line = 0;
  std::string name;                // upper case, without its group
  std::vector<std::string> types;  // TYPE values (and 2.1's bare parameters), upper case
  std::string encoding, charset;   // parameters, upper case
  std::string value;               // as written (escapes still in)
};

// The logical lines of a stream, one at a time: folded lines joined (a line break and the one
// blank after it removed), and quoted-printable values joined across their soft breaks ("="
// at a line end). Each costs time in proportion to its length, and memory up to kLongestLine:
// what a line holds beyond that is passed over, and the line said to be cut.
class LogicalLines {
 public:
  explicit LogicalLines(std::streambuf& in) : in_(in) {}

  // The next logical line and the number of its first physical line; false at the end.
  bool Next(int& line, std::string& text, bool& cut) {
    if (!ahead_ && !ReadPhysical()) return false;
    ahead_ = false;
    line = number_;
    text.clear();
    cut = false;
    colonSought_ = 0;
    quoted_ = false;
    quotedPrintable_.reset();
    Append(text, physical_, cut);
    while (ReadPhysical()) {
      if (SoftBreak(text)) {
        text.pop_back();
        Append(text, physical_, cut);
      } else if (!physical_.empty() && (physical_[0] == ' ' || physical_[0] == '\t')) {
        Append(text, std::string_view(physical_).substr(1), cut);
      } else {
        ahead_ = true;
        break;
      }
    }
    if (SoftBreak(text)) text.pop_back();  // a soft break at the very end
    return true;
  }

 private:
  // The next physical line into physical_, its line end dropped; false at the end.
  bool ReadPhysical() {
    constexpr int kEof = std::char_traits<char>::eof();
    int c = in_.sbumpc();
    if (c == kEof) return false;
    physical_.clear();
    for (; c != kEof && c != '\n'; c = in_.sbumpc())
      if (physical_.size() <= kLongestLine) physical_.push_back(static_cast<char>(c));
    if (!physical_.empty() && physical_.back() == '\r') physical_.pop_back();
    ++number_;
    return true;
  }

  static void Append(std::string& text, std::string_view piece, bool& cut) {
    const size_t room = kLongestLine - std::min(kLongestLine, text.size());
    if (piece.size() > room) cut = true;
    text.append(piece.substr(0, room));
  }

  // Whether the line ends in a soft break: it is quoted-printable (ENCODING in the parameters
  // before the first colon outside quotes, looked for once) and ends in "=".
  bool SoftBreak(const std::string& text) {
    if (!quotedPrintable_) {
      for (; colonSought_ < text.size(); ++colonSought_) {
        if (text[colonSought_] == '"') quoted_ = !quoted_;
        if (text[colonSought_] == ':' && !quoted_) {
          quotedPrintable_ = Upper(text.substr(0, colonSought_)).find("QUOTED-PRINTABLE") != std::string::npos;
          break;
        }
      }
      if (!quotedPrintable_) return false;  // no colon yet
    }
    return *quotedPrintable_ && !text.empty() && text.back() == '=';
  }

  std::streambuf& in_;
  std::string physical_;  // the physical line read, and when ahead_, not yet taken
  bool ahead_ = false;
  int number_ = 0;
  size_t colonSought_ = 0;  // how far the line's colon has been looked for
  bool quoted_ = false;
  std::optional<bool> quotedPrintable_;
};

std::string Unquoted(std::string_view text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
  return std::string(text);
}

void AddTypes(std::vector<std::string>& types, std::string_view list) {
  for (size_t at = 0; at <= list.size();) {
    size_t comma = list.find(',', at);
    if (comma == std::string_view::npos) comma = list.size();
    if (comma > at) types.push_back(Upper(list.substr(at, comma - at)));
    at = comma + 1;
  }
}

bool ParseProperty(int line, const std::string& text, Property& property) {
  // The name and parameters end at the first colon outside quotes.
  size_t colon = std::string::npos;
  bool quoted = false;
  for (size_t i = 0; i < text.size() && colon == std::string::npos; ++i) {
    if (text[i] == '"') quoted = !quoted;
    if (text[i] == ':' && !quoted) colon = i;
  }
  if (colon == std::string::npos) return false;
  property = Property{};
  property.line = line;
  property.value = text.substr(colon + 1);
  std::vector<std::string> parts;
  std::string part;
  quoted = false;
  for (size_t i = 0; i < colon; ++i) {
    if (text[i] == '"') quoted = !quoted;
    if (text[i] == ';' && !quoted) {
      parts.push_back(part);
      part.clear();
    } else {
      part.push_back(text[i]);
    }
  }
  parts.push_back(part);
  const size_t dot = parts[0].rfind('.');
  property.name = Upper(dot == std::string::npos ? parts[0] : parts[0].substr(dot + 1));
  if (property.name.empty() || property.name.size() > kLongestName) return false;
  for (size_t i = 1; i < parts.size(); ++i) {
    const size_t equals = parts[i].find('=');
    const std::string key = Upper(parts[i].substr(0, equals));
    const std::string value = equals == std::string::npos ? "" : Unquoted(parts[i].substr(equals + 1));
    if (equals == std::string::npos) {
      if (key == "QUOTED-PRINTABLE")
        property.encoding = key;
      else
        property.types.push_back(key);  // 2.1: TEL;WORK;FAX
    } else if (key == "TYPE") {
      AddTypes(property.types, value);
    } else if (key == "ENCODING") {
      property.encoding = Upper(value);
    } else if (key == "CHARSET") {
      property.charset = Upper(value);
    }
  }
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string QuotedPrintable(std::string_view text) {
  std::string bytes;
  for (size_t i = 0; i < text.size(); ++i) {
    const int high = text[i] == '=' && i + 2 < text.size() ? HexDigit(text[i + 1]) : -1;
    const int low = high >= 0 ? HexDigit(text[i + 2]) : -1;
    if (low >= 0) {
      bytes.push_back(static_cast<char>(high * 16 + low));
      i += 2;
      continue;
    }
    bytes.push_back(text[i]);
  }
  return bytes;
}

// The value's components (split at unescaped semicolons), escapes undone, as UTF-8.
std::vector<std::string> Components(const Property& property, Encoding encoding) {
  std::string value = property.encoding == "QUOTED-PRINTABLE" ? QuotedPrintable(property.value) : property.value;
  if (!property.charset.empty()) {
    if (const auto named = EncodingNamed(property.charset)) encoding = *named;
  }
  value = ToUtf8(value, encoding);
  std::vector<std::string> components(1);
  for (size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c == '\\' && i + 1 < value.size()) {
      const char next = value[++i];
      components.back().push_back(next == 'n' || next == 'N' ? '\n' : next);
    } else if (c == ';') {
      components.emplace_back();
    } else {
      components.back().push_back(c);
    }
  }
  return components;
}

std::string Component(const std::vector<std::string>& components, size_t i) {
  return i < components.size() ? components[i] : std::string();
}

bool HasType(const Property& property, std::string_view type) {
  return std::find(property.types.begin(), property.types.end(), type) != property.types.end();
}

// Lines of a multi-line value.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at <= text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// The properties of one card into a contact: the work address and phones preferred.
class CardReader {
 public:
  CardReader(ContactRow& contact, Encoding encoding) : contact_(contact), encoding_(encoding) {}

  // Whether an employer takes anything of a property so named.
  static bool Takes(const std::string& name) {
    for (const char* taken :
         {"N", "ORG", "TITLE", "NOTE", "ADR", "TEL", "FN", "X-VOCATIX-LOCKED", "X-VOCATIX-JOB-FUNCTIONS"})
      if (name == taken) return true;
    return false;
  }

  // False when the property is none an employer takes.
  bool Take(const Property& p) {
    if (!Takes(p.name)) return p.name == "BEGIN" || p.name == "END" || p.name == "VERSION";
    const auto parts = Components(p, encoding_);
    if (p.name == "N") {
      Set(kLastNameField, Component(parts, 0), "N (family name)");
      Set(kFirstNameField, Component(parts, 1), "N (given name)");
      Set(kMiddleInitialField, FirstCharacter(Component(parts, 2)), "N (additional names)");
      Set(kSalutationField, Component(parts, 3), "N (prefix)");
    } else if (p.name == "ORG") {
      Set(kCompanyField, Component(parts, 0), "ORG");
    } else if (p.name == "TITLE") {
      Set(kTitleField, Joined(parts), "TITLE");
    } else if (p.name == "NOTE") {
      const auto lines = LinesOf(Joined(parts));
      for (size_t i = 0; i < lines.size(); ++i) {
        const size_t field = kNotes1Field + std::min<size_t>(i, 2);
        // Many NOTEs would grow the card without bound: past a line's most, the card is refused.
        if (contact_.values[field].size() + lines[i].size() > kLongestLine) {
          notesTooLong_ = true;
          break;
        }
        contact_.values[field] += (i > 2 ? " " : "") + lines[i];
        contact_.columns[field] = "NOTE";
      }
    } else if (p.name == "ADR") {
      const int rank = HasType(p, "WORK") ? 2 : 1;
      if (rank > addressRank_) addressRank_ = rank, address_ = parts;
    } else if (p.name == "TEL") {
      std::string number = Joined(parts);
      if (Upper(number.substr(0, 4)) == "TEL:") number = number.substr(4);
      const bool fax = HasType(p, "FAX");
      const int rank = (HasType(p, "WORK") ? 3 : 1) + (fax || HasType(p, "VOICE") || p.types.empty() ? 1 : 0);
      Picked& into = fax ? fax_ : phone_;
      if (rank > into.rank) into = {rank, number};
    } else if (p.name == "FN") {
      fullName_ = Joined(parts);
    } else if (p.name == "X-VOCATIX-LOCKED") {
      Set(kLockedField, Joined(parts), p.name);
    } else if (p.name == "X-VOCATIX-JOB-FUNCTIONS") {
      Set(kJobFunctionsField, Joined(parts), p.name);
    } else {
      return p.name == "BEGIN" || p.name == "END" || p.name == "VERSION";
    }
    return true;
  }

  void Finish() {
    // A card without N (4.0 allows it) is named by FN: its last word the last name.
    if (contact_.columns[kLastNameField].empty() && contact_.columns[kFirstNameField].empty() && !fullName_.empty()) {
      const size_t space = fullName_.find_last_of(' ');
      Set(kLastNameField, space == std::string::npos ? fullName_ : fullName_.substr(space + 1), "FN");
      if (space != std::string::npos)
        Set(kFirstNameField, fullName_.substr(0, fullName_.find_last_not_of(' ', space) + 1), "FN");
    }
    Set(kPhoneField, phone_.value, "TEL");
    Set(kFaxField, fax_.value, "TEL (fax)");
    if (addressRank_ == 0) return;
    const auto street = LinesOf(Component(address_, 2));
    const std::string city = Component(address_, 3), region = Component(address_, 4), code = Component(address_, 5);
    const std::string country = Component(address_, 6);
    Set(kAddress1Field, street[0], "ADR (street)");
    Set(kStateField, region, "ADR (region)");
    if (city.empty() && code.empty() && country.empty() && street.size() > 1)
      Set(kAddress2Field, street[1], "ADR (street)");
    PlaceAddress(contact_, {city, "ADR (city)"}, {code, "ADR (code)"}, {country, "ADR (country)"});
    if (!contact_.values[kAddress2Field].empty() && contact_.columns[kAddress2Field] != "ADR (street)")
      contact_.columns[kAddress2Field] = "ADR (city, region, code, country)";
  }

  // Whether the card's NOTEs came to more than a line may hold.
  bool NotesTooLong() const { return notesTooLong_; }

 private:
  struct Picked {
    int rank = 0;
    std::string value;
  };
  static std::string Joined(const std::vector<std::string>& parts) {
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i) text += (i ? ";" : "") + parts[i];
    return text;
  }
  void Set(size_t field, const std::string& value, const std::string& from) {
    contact_.values[field] = value;
    contact_.columns[field] = from;
  }
  ContactRow& contact_;
  Encoding encoding_;
  std::vector<std::string> address_;
  std::string fullName_;
  int addressRank_ = 0;
  bool notesTooLong_ = false;
  Picked phone_, fax_;
};

}  // namespace

void ReadVcards(std::streambuf& in, Encoding encoding, VcardSink& sink) {
  LogicalLines lines(in);
  ContactRow card;
  std::optional<CardReader> reader;
  bool notesSaid = false;  // the card's NOTEs said to be too long
  std::vector<std::string> unread;
  const auto problem = [&](int line, const std::string& what) { sink.Problem(card.line, line, what); };
  int line = 0;
  std::string logical;
  bool cut = false;
  Property p;
  while (lines.Next(line, logical, cut)) {
    if (!ParseProperty(line, logical, p)) {
      if (reader && !logical.empty()) problem(line, "\"" + Shown(logical) + "\" is no vCard property");
      continue;
    }
    const bool vcard = p.value.size() == 5 && Upper(p.value) == "VCARD";
    if (p.name == "BEGIN" && vcard) {
      if (reader) problem(card.line, "a card with no END:VCARD");
      card = ContactRow{};
      card.line = line;
      reader.emplace(card, encoding);
      notesSaid = false;
      continue;
    }
    if (!reader) continue;  // nothing of a card
    if (p.name == "END" && vcard) {
      reader->Finish();
      reader.reset();
      if (!sink.Card(card)) return;
      continue;
    }
    if (cut && CardReader::Takes(p.name)) {
      problem(line, p.name + " is longer than 1 MB");
      continue;
    }
    if (!reader->Take(p) && unread.size() < kMostUnread &&
        std::find(unread.begin(), unread.end(), p.name) == unread.end()) {
      unread.push_back(p.name);
      sink.Unread(p.name);
    }
    if (reader->NotesTooLong() && !notesSaid) {
      problem(line, "NOTE holds more than 1 MB in all");
      notesSaid = true;
    }
  }
  if (reader) problem(card.line, "a card with no END:VCARD");
}

namespace {

// A text value with vCard's escapes (structured components also escape the semicolon).
std::string Escaped(const std::string& cp437) {
  std::string out;
  for (char c : Cp437ToUtf8(cp437)) {
    if (c == '\\' || c == ',' || c == ';') out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

// A content line folded before 75 octets, never inside a UTF-8 character.
std::string Folded(const std::string& line) {
  std::string out;
  size_t width = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    const auto byte = static_cast<unsigned char>(line[i]);
    const bool starts = (byte & 0xC0) != 0x80;
    if (starts && width >= 74) {
      out += "\r\n ";
      width = 1;
    }
    out.push_back(line[i]);
    ++width;
  }
  return out + "\r\n";
}

// "Springfield, IL 62701" as city and code when it holds the record's state; else nothing.
bool SplitCityLine(const EmployerRecord& e, std::string& city, std::string& code) {
  const size_t comma = e.Address2.rfind(", ");
  if (comma == std::string::npos || e.State.empty()) return false;
  const std::string rest = e.Address2.substr(comma + 2);
  if (rest.rfind(e.State, 0) != 0) return false;
  if (rest.size() > e.State.size() && rest[e.State.size()] != ' ') return false;
  city = e.Address2.substr(0, comma);
  code = rest.size() > e.State.size() ? rest.substr(e.State.size() + 1) : "";
  return true;
}

}  // namespace

std::string VcardOf(const EmployerRecord& e) {
  std::string card = "BEGIN:VCARD\r\nVERSION:4.0\r\n";
  std::string name = e.FirstName;
  for (const std::string* part : {&e.MiddleInitial, &e.LastName})
    if (!part->empty()) name += (name.empty() ? "" : " ") + *part;
  card += Folded("FN:" + Escaped(name.empty() ? e.Company : name));
  card += Folded("N:" + Escaped(e.LastName) + ";" + Escaped(e.FirstName) + ";" + Escaped(e.MiddleInitial) + ";" +
                 Escaped(e.Salutation) + ";");
  if (!e.Company.empty()) card += Folded("ORG:" + Escaped(e.Company));
  if (!e.Title.empty()) card += Folded("TITLE:" + Escaped(e.Title));
  if (!e.Address1.empty() || !e.Address2.empty() || !e.State.empty()) {
    std::string city, code, street = Escaped(e.Address1);
    if (!SplitCityLine(e, city, code) && !e.Address2.empty()) street += "\\n" + Escaped(e.Address2);
    card +=
        Folded("ADR;TYPE=work:;;" + street + ";" + Escaped(city) + ";" + Escaped(e.State) + ";" + Escaped(code) + ";");
  }
  if (!e.Phone.empty()) card += Folded("TEL;TYPE=\"work,voice\";VALUE=text:" + Escaped(e.Phone));
  if (!e.Fax.empty()) card += Folded("TEL;TYPE=\"work,fax\";VALUE=text:" + Escaped(e.Fax));
  // The three notes as NOTE's lines (escaped one by one: CP437 has no line break to convert).
  std::string note = Escaped(e.Notes1);
  if (!e.Notes2.empty() || !e.Notes3.empty()) note += "\\n" + Escaped(e.Notes2);
  if (!e.Notes3.empty()) note += "\\n" + Escaped(e.Notes3);
  if (!note.empty()) card += Folded("NOTE:" + note);
  if (e.IsLocked()) card += "X-VOCATIX-LOCKED:1\r\n";
  if (!e.JobFunctions.empty()) card += Folded("X-VOCATIX-JOB-FUNCTIONS:" + Escaped(e.JobFunctions));
  return card + "END:VCARD\r\n";
}

}  // namespace vx::list_tool
