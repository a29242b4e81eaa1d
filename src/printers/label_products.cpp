#include "printers/label_products.h"

#include <dirent.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace vx {
namespace {

constexpr double kLongestLength = 100 * 72.0;  // no sheet is a hundred inches long
// The database's fullest sheet holds 270 labels; a file that says more is damaged, and its
// millions of cells would stop the printout.
constexpr long kMostCells = 1000;

// An attribute's text, "" when absent.
std::string Attribute(xmlNode* node, const char* name) {
  xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
  if (!value) return "";
  std::string text(reinterpret_cast<const char*>(value));
  xmlFree(value);
  return text;
}

bool Named(xmlNode* node, const char* name) {
  return node->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

// A length as the database writes it: a number and a unit (in, mm, cm, pt, pc; none is
// points), in points. Nothing for anything else, a negative or an absurd length.
std::optional<double> Length(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const double number = std::strtod(text.c_str(), &end);
  const std::string unit(end);
  static const struct {
    const char* unit;
    double points;
  } kUnits[] = {{"", 1}, {"pt", 1}, {"in", 72}, {"mm", 72 / 25.4}, {"cm", 72 / 2.54}, {"pc", 12}};
  for (const auto& u : kUnits) {
    if (unit != u.unit) continue;
    const double points = number * u.points;
    if (!std::isfinite(points) || points < 0 || points > kLongestLength) return std::nullopt;
    return points;
  }
  return std::nullopt;
}

std::optional<int> Count(const std::string& text) {
  if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  const int n = std::atoi(text.c_str());
  return n >= 1 ? std::optional<int>(n) : std::nullopt;
}

std::optional<LabelGrid> Grid(xmlNode* layout) {
  const auto columns = Count(Attribute(layout, "nx")), rows = Count(Attribute(layout, "ny"));
  const auto left = Length(Attribute(layout, "x0")), top = Length(Attribute(layout, "y0"));
  // A grid of one column or row may leave its pitch out.
  const std::string dx = Attribute(layout, "dx"), dy = Attribute(layout, "dy");
  const auto across = dx.empty() ? std::optional<double>(0) : Length(dx);
  const auto down = dy.empty() ? std::optional<double>(0) : Length(dy);
  if (!columns || !rows || !left || !top || !across || !down) return std::nullopt;
  return LabelGrid{*columns, *rows, *left, *top, *across, *down};
}

enum class Entry { Product, Equivalent, NotWanted, Broken };

// One <Template>: a product of rectangular labels on Letter or A4, the name of the product it
// is equivalent to, or neither.
Entry ReadTemplate(xmlNode* node, LabelProduct& product, std::string& equivalent) {
  product.brand = Attribute(node, "brand");
  product.part = Attribute(node, "part");
  if (product.brand.empty() || product.part.empty()) return Entry::Broken;
  equivalent = Attribute(node, "equiv");
  if (!equivalent.empty()) return Entry::Equivalent;
  product.paper = Attribute(node, "size");
  if (product.paper != "US-Letter" && product.paper != "A4") return Entry::NotWanted;
  product.description = Attribute(node, "_description");
  if (product.description.empty()) product.description = Attribute(node, "description");
  xmlNode* label = nullptr;
  for (xmlNode* child = node->children; child && !label; child = child->next)
    if (child->type == XML_ELEMENT_NODE && std::strncmp(reinterpret_cast<const char*>(child->name), "Label-", 6) == 0)
      label = child;
  if (!label || !Named(label, "Label-rectangle")) return Entry::NotWanted;  // circles, CDs, ellipses
  const auto width = Length(Attribute(label, "width")), height = Length(Attribute(label, "height"));
  if (!width || !height || *width <= 0 || *height <= 0) return Entry::Broken;
  product.width = *width;
  product.height = *height;
  long cells = 0;
  for (xmlNode* child = label->children; child; child = child->next) {
    if (!Named(child, "Layout")) continue;
    const auto grid = Grid(child);
    if (!grid) return Entry::Broken;
    cells += static_cast<long>(grid->columns) * grid->rows;
    if (cells > kMostCells) return Entry::Broken;
    product.grids.push_back(*grid);
  }
  return product.grids.empty() ? Entry::Broken : Entry::Product;
}

std::vector<std::string> TemplateFiles(const std::string& folder) {
  std::vector<std::string> files;
  if (DIR* d = ::opendir(folder.c_str())) {
    while (dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      if (name.size() > 14 && name.ends_with("-templates.xml")) files.push_back(folder + "/" + name);
    }
    ::closedir(d);
  }
  std::sort(files.begin(), files.end());  // the same list on every host, whatever the folder's order
  return files;
}

struct Equivalent {
  LabelProduct named;  // brand and part
  std::string of;      // the part whose sheet it takes, of the same brand
};

}  // namespace

std::vector<LabelCell> LabelProduct::Cells() const {
  std::vector<LabelCell> cells;
  for (const LabelGrid& g : grids)
    for (int row = 0; row < g.rows; ++row)
      for (int column = 0; column < g.columns; ++column)
        cells.push_back({g.left + column * g.across, g.top + row * g.down});
  // Several grids interleave on one sheet: rows are the cells at one height (to a hundredth
  // of a point, as the database's lengths are rounded).
  std::stable_sort(cells.begin(), cells.end(), [](const LabelCell& a, const LabelCell& b) {
    const long ta = std::lround(a.top * 100), tb = std::lround(b.top * 100);
    return ta != tb ? ta < tb : a.left < b.left;
  });
  return cells;
}

std::string LabelTemplateFolder() {
  const char* folder = std::getenv("VOCATIX_LABEL_TEMPLATES");
  return folder && *folder ? folder : "/usr/share/libglabels-3.0/templates";
}

std::vector<LabelProduct> ReadLabelProducts(const std::string& folder, int& skipped) {
  std::vector<LabelProduct> products;
  std::vector<Equivalent> equivalents;
  skipped = 0;
  for (const std::string& file : TemplateFiles(folder)) {
    // The files are the host's, but read as anyone's: no network, no entities expanded.
    xmlDoc* doc = xmlReadFile(file.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    xmlNode* root = doc ? xmlDocGetRootElement(doc) : nullptr;
    if (!root || !Named(root, "Glabels-templates")) {
      ++skipped;
      if (doc) xmlFreeDoc(doc);
      continue;
    }
    for (xmlNode* node = root->children; node; node = node->next) {
      if (!Named(node, "Template")) continue;
      LabelProduct product;
      std::string equivalent;
      switch (ReadTemplate(node, product, equivalent)) {
        case Entry::Product:
          products.push_back(std::move(product));
          break;
        case Entry::Equivalent:
          equivalents.push_back({std::move(product), std::move(equivalent)});
          break;
        case Entry::Broken:
          ++skipped;
          break;
        case Entry::NotWanted:
          break;
      }
    }
    xmlFreeDoc(doc);
  }
  const size_t own = products.size();
  for (Equivalent& e : equivalents) {
    size_t i = 0;
    while (i < own && (products[i].brand != e.named.brand || products[i].part != e.of)) ++i;
    if (i == own) continue;  // of a sheet not wanted
    LabelProduct product = products[i];
    product.part = e.named.part;
    products.push_back(std::move(product));
  }
  return products;
}

const LabelProduct* FindLabelProduct(const std::vector<LabelProduct>& products, const std::string& brand,
                                     const std::string& part) {
  for (const LabelProduct& p : products)
    if (p.brand == brand && p.part == part) return &p;
  return nullptr;
}

}  // namespace vx
