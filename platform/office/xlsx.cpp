/*
 * Opens an Excel workbook package, reads and fills its cells, and writes it back with the other
 * parts carried along. XlsxWorkbook finds the sheet parts through the package's relationships and
 * parses one when sheet() first asks for it: its rows become XlsxCell records, the rest stays an
 * XML tree. XlsxSheet edits those records, marks the sheet modified and shares the workbook's
 * styles and strings. saveAs drops stored formula results, puts the modified sheets into a copy of
 * the package and hands that to writePackage. The functions at the end build new workbooks from a
 * minimal package.
 */
#include "platform/office/xlsx.h"

#include <QBuffer>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "platform/office/docx.h"
#include "platform/office/xmltree.h"

namespace platform::office {

// One cell of a worksheet as stored: its type attribute ("s" shared text, "inlineStr", "str"
// formula text, "b", "e", "d"; empty for a number), the text of its value element (or the
// inline text), its formula and the attributes it carries besides its reference.
struct XlsxCell {
  // Counted from 1. A row's cells are kept sorted by it, which the binary searches in findCell and
  // cellAt depend on.
  int column = 0;
  // Kept as text; as a number it is the position of an xf element inside cellXfs.
  QString style;  // the "s" attribute; empty for the default format
  QString type;
  // For type "s" this is an index into the workbook's shared strings, resolved by value(); for "b"
  // it is 1 or 0.
  QString value;
  // A number written by the filler, kept as a number until the sheet is written.
  bool numeric = false;
  // Counts while numeric is set; value is then empty, and the digits are made in writeSheetPart.
  double number = 0;
  bool hasFormula = false;
  QString formula;
  // For a shared formula these carry t, si and, on the master cell, ref. isSharedMaster and
  // effectiveFormula go by them.
  QXmlStreamAttributes formulaAttributes;
  // What is left after r, s and t have been taken out; written back unchanged.
  QXmlStreamAttributes extra;

  // An inline text counts as content even when it is empty. A style or extra attributes alone do
  // not.
  bool hasContent() const {
    return numeric || hasFormula || !value.isEmpty() || type == u"inlineStr";
  }
  // Column, style and extra attributes stay, so an emptied cell keeps its format. Go through
  // dropContent when the cell may be the master of a shared formula, or the cells that share it
  // lose their text.
  void clearContent() {
    type.clear();
    value.clear();
    numeric = false;
    number = 0;
    hasFormula = false;
    formula.clear();
    formulaAttributes.clear();
  }
};

// The row number is the key in the sheet's map. The spans attribute is not kept because it would
// no longer fit once cells are added.
struct XlsxRow {
  QXmlStreamAttributes attributes;  // without "r" and "spans", written back as they were
  std::vector<XlsxCell> cells;      // by column
};

// One worksheet taken apart. writeSheetPart joins the two halves again by putting the rows where
// the frame has its empty sheetData, so a change to the frame must leave that element in place.
struct XlsxSheetData {
  QString name;
  // The path of the sheet inside the package, under which saveAs stores the rewritten sheet.
  QString part;
  QString prefix;  // the namespace prefix of the sheet's elements with its colon, mostly none
  std::unique_ptr<XmlTree> frame;  // the sheet with an empty sheetData
  // Keyed by row number from 1. Map nodes do not move, so a reference to a row survives the adding
  // of other rows, while a reference to a cell does not survive an insertion into its row's
  // vector.
  std::map<int, XlsxRow> rows;
  // Column styles of the sheet's <col> elements: first, last, style.
  struct ColumnStyle {
    int first;
    int last;
    QString style;
  };
  // Mirrors the col elements of the frame, so that defaultStyleFor needs no walk through the tree.
  // setColumnsFormat rewrites both together.
  std::vector<ColumnStyle> columnStyles;
  // Every method that changes rows or columns has to set this: saveAs writes the sheets that carry
  // the mark and leaves the bytes of the others alone.
  bool modified = false;
};

// What the sheets of one workbook share. XlsxSheet reaches it through its workbook pointer, so a
// sheet is usable as long as its workbook stays alive and open.
struct XlsxWorkbookData {
  Package package;
  QString workbookPart;
  std::unique_ptr<XmlTree> workbook;
  // openPackage refuses a package without these relationships, so stylesRoot and saveAs use the
  // tree without a null check.
  std::unique_ptr<XmlTree> workbookRels;
  // In the workbook's order, holding the sheets whose part is in the package.
  QList<QPair<QString, QString>> sheets;  // name, part
  // Held by pointer so that an XlsxSheet handed out by sheet() keeps its address while more sheets
  // are loaded.
  std::vector<std::unique_ptr<XlsxSheet>> loaded;
  // Tells strings not yet read from a table that is missing or empty.
  bool sharedStringsRead = false;
  QStringList sharedStrings;
  // Empty when the workbook names no styles part; stylesRoot then makes one and fills this in.
  QString stylesPart;
  // Parsed when a format is first asked for. While it is null, saveAs leaves the styles part as it
  // is.
  std::unique_ptr<XmlTree> styles;
  std::map<std::pair<int, int>, int> derivedStyles;  // (style, number format) -> style
  bool modified = false;
};

namespace {

const QString kSheetMainNamespace =
    QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
const QString kXlsxRelationshipsPart = QStringLiteral("_rels/.rels");
const QString kXlsxContentTypesPart = QStringLiteral("[Content_Types].xml");

// Gives "row" for "x:row" and for "row", so that elements are found whatever prefix a file binds
// to the namespace.
QString localNameOf(const QString& qualified) {
  const qsizetype colon = qualified.indexOf(u':');
  return colon < 0 ? qualified : qualified.mid(colon + 1);
}

bool isElementNamed(const XmlNode* node, QStringView local) {
  return node->kind == XmlNode::Kind::Element && localNameOf(node->name) == local;
}

XmlNode* childNamed(const XmlNode* parent, QStringView local) {
  for (const auto& item : parent->children) {
    if (isElementNamed(item.get(), local)) return item.get();
  }
  return nullptr;
}

// The pointers come in document order, so a position in the result is the index that cell styles
// use. The result is a snapshot: callers may detach or insert children while they loop over it.
std::vector<XmlNode*> childrenNamed(const XmlNode* parent, QStringView local) {
  std::vector<XmlNode*> out;
  for (const auto& item : parent->children) {
    if (isElementNamed(item.get(), local)) out.push_back(item.get());
  }
  return out;
}

// A tree's top level can hold other nodes beside the root element, such as comments, so the first
// element is looked for.
XmlNode* rootElementOf(const XmlTree& tree) {
  for (const auto& item : tree.root()->children) {
    if (item->kind == XmlNode::Kind::Element) return item.get();
  }
  return nullptr;
}

// The prefix of an element's qualified name with its colon ("x:"), empty when none.
QString prefixOf(const XmlNode* node) {
  const qsizetype colon = node->name.indexOf(u':');
  return colon < 0 ? QString() : node->name.left(colon + 1);
}

// Sets no kind, and so relies on a default XmlNode being an element.
std::unique_ptr<XmlNode> newXlsxElement(const QString& name) {
  auto node = std::make_unique<XmlNode>();
  node->name = name;
  return node;
}

// The parent takes the node over; the pointer returned is for setting attributes on it.
XmlNode* appendXlsxChild(XmlNode* parent, std::unique_ptr<XmlNode> node) {
  return parent->insert(static_cast<int>(parent->children.size()), std::move(node));
}

// The folder of a part ("xl/" for "xl/workbook.xml") and a relationship target resolved
// against it; a target that begins with "/" is taken from the package root.
QString resolveTarget(const QString& sourcePart, const QString& target) {
  // Package entries carry no leading slash, so "/xl/workbook.xml" becomes "xl/workbook.xml".
  if (target.startsWith(u'/')) return target.mid(1);
  const qsizetype slash = sourcePart.lastIndexOf(u'/');
  const QString folder = slash < 0 ? QString() : sourcePart.left(slash + 1);
  // cleanPath resolves steps upwards: from "xl/workbook.xml" the target "../docs/a.xml" first
  // gives "xl/../docs/a.xml" and then "docs/a.xml", the form in which entries are keyed.
  return QDir::cleanPath(folder + target);
}

// The relationships of "xl/workbook.xml" are in "xl/_rels/workbook.xml.rels". For a part without a
// folder lastIndexOf gives -1, so left(0) is empty and the name stays whole.
QString relsPartOf(const QString& part) {
  const qsizetype slash = part.lastIndexOf(u'/');
  return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) +
         QStringLiteral(".rels");
}

// Null stands for a part that is absent, does not parse or has no root element. Callers can
// therefore use rootElementOf on a result that is not null without a further check.
std::unique_ptr<XmlTree> parsePart(const Package& package, const QString& part) {
  if (!package.entries.contains(part)) return nullptr;
  auto tree = std::make_unique<XmlTree>();
  QString ignored;
  if (!tree->parse(package.entries.value(part), &ignored) || !rootElementOf(*tree)) return nullptr;
  return tree;
}

// Text that XML can hold: characters below a blank other than tab and line breaks are left out.
QString xmlSafe(const QString& text) {
  // A first pass looks for a character to drop, so the usual text goes back without being built
  // anew.
  bool clean = true;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0xFFFE || u == 0xFFFF) {
      clean = false;
      break;
    }
  }
  if (clean) return text;
  QString out;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    // Must match the test in the first pass, or a text could be found in need of work and come out
    // unchanged. The code units FFFE and FFFF are dropped as well, since XML 1.0 does not allow
    // them.
    if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0xFFFE || u == 0xFFFF)
      continue;
    out += c;
  }
  return out;
}

// The shortest digits that read back as the same double, so 0.1 is written as 0.1 and not with a
// tail of rounding digits. QString::number uses a decimal point whatever the system's locale.
QString numberText(double value) {
  return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// Number formats that every workbook knows by their identifier.
struct BuiltInFormat {
  int id;
  const char* code;
};
// numberFormatId returns the first entry whose code matches, numberFormatCode the entry with the
// identifier. The backslash in the code of entry 13 keeps two question marks and a slash from
// being read as a trigraph.
constexpr BuiltInFormat kBuiltInFormats[] = {
    {0, "General"},
    {1, "0"},
    {2, "0.00"},
    {3, "#,##0"},
    {4, "#,##0.00"},
    {9, "0%"},
    {10, "0.00%"},
    {11, "0.00E+00"},
    {12, "# ?/?"},
    {13, "# ?\?/??"},
    {14, "mm-dd-yy"},
    {15, "d-mmm-yy"},
    {16, "d-mmm"},
    {17, "mmm-yy"},
    {18, "h:mm AM/PM"},
    {19, "h:mm:ss AM/PM"},
    {20, "h:mm"},
    {21, "h:mm:ss"},
    {22, "m/d/yy h:mm"},
    {37, "#,##0 ;(#,##0)"},
    {38, "#,##0 ;[Red](#,##0)"},
    {39, "#,##0.00;(#,##0.00)"},
    {40, "#,##0.00;[Red](#,##0.00)"},
    {45, "mm:ss"},
    {46, "[h]:mm:ss"},
    {47, "mmss.0"},
    {48, "##0.0E+0"},
    {49, "@"},
};
// This identifier and the next must stay in kBuiltInFormats: setValue looks them up there and uses
// the entry found without testing for the end of the table.
constexpr int kDateFormatId = 14;
constexpr int kDateTimeFormatId = 22;

// A sheet part split into its rows and the rest: the rest keeps an empty sheetData element
// where the rows stood.
bool splitSheetPart(const QByteArray& xml, QByteArray* frame, QByteArray* rows, QString* prefix) {
  // A plain byte search: the rows are cut out before an XML tree is built, so that the tree holds
  // the frame alone and the cells go through a stream reader.
  static const QByteArray kName("sheetData");
  qsizetype at = 0;
  while ((at = xml.indexOf(kName, at)) >= 0) {
    // Goes back from the name to the start of its tag. Stopping at a blank or a closing bracket
    // rules out the word inside a text or an attribute.
    qsizetype open = at - 1;
    while (open >= 0 && xml.at(open) != '<' && xml.at(open) != '>' && xml.at(open) != ' ') --open;
    const qsizetype after = at + kName.size();
    // The character after the name must end it, so a longer element name that begins with
    // sheetData is passed over.
    if (open >= 0 && xml.at(open) == '<' && after < xml.size() &&
        (xml.at(after) == '>' || xml.at(after) == '/' || xml.at(after) == ' ')) {
      const QByteArray namePrefix = xml.mid(open + 1, at - open - 1);
      // Between the opening bracket and the name there may be nothing or a prefix with its colon.
      // A closing tag without a prefix leaves a slash here and is skipped.
      if (namePrefix.isEmpty() || namePrefix.endsWith(':')) {
        *prefix = QString::fromUtf8(namePrefix);
        const qsizetype close = xml.indexOf('>', after);
        if (close < 0) return false;
        const QByteArray empty = "<" + namePrefix + kName + "/>";
        // An element closed in its own tag has no rows; the frame still gets the normalized empty
        // element that writeSheetPart looks for.
        if (xml.at(close - 1) == '/') {
          rows->clear();
          *frame = xml.left(open) + empty + xml.mid(close + 1);
          return true;
        }
        // The end tag must carry the prefix of the start tag. Without one the sheet is refused,
        // not cut at a guess.
        const QByteArray endTag = "</" + namePrefix + kName + ">";
        const qsizetype end = xml.indexOf(endTag, close);
        if (end < 0) return false;
        *rows = xml.mid(close + 1, end - close - 1);
        *frame = xml.left(open) + empty + xml.mid(end + endTag.size());
        return true;
      }
    }
    at = after;
  }
  return false;
}

// Splits "$AB$12" into its parts; false when the text is no cell reference.
bool parseCellName(QStringView text, int* row, int* column, bool* rowFixed = nullptr,
                   bool* columnFixed = nullptr) {
  // Reads an optional dollar sign, one to three letters, another optional dollar sign and one to
  // seven digits, with nothing after them. "$AB$12" gives column 1 * 26 + 2 = 28 and row 12, both
  // fixed. The outputs are written on success alone, so a caller's values survive a failed try.
  qsizetype i = 0;
  const bool fixedColumn = i < text.size() && text[i] == u'$';
  if (fixedColumn) ++i;
  const qsizetype lettersFrom = i;
  while (i < text.size() && text[i].isLetter() && text[i].unicode() < 128) ++i;
  const qsizetype letters = i - lettersFrom;
  if (letters < 1 || letters > 3) return false;
  const bool fixedRow = i < text.size() && text[i] == u'$';
  if (fixedRow) ++i;
  const qsizetype digitsFrom = i;
  while (i < text.size() && text[i].isDigit()) ++i;
  // Seven digits at most also keep toInt below from overflowing.
  if (i != text.size() || i == digitsFrom || i - digitsFrom > 7) return false;
  const int c = xlsxColumnNumber(text.mid(lettersFrom, letters).toString());
  const int r = text.mid(digitsFrom).toInt();
  if (c < 1 || c > kXlsxMaxColumns || r < 1 || r > kXlsxMaxRows) return false;
  *row = r;
  *column = c;
  if (rowFixed) *rowFixed = fixedRow;
  if (columnFixed) *columnFixed = fixedColumn;
  return true;
}

}  // namespace

// Column letters count without a zero, hence the n - 1 in both places. For 28, 27 % 26 = 1 gives B
// and 27 / 26 = 1 gives A, so "AB"; for 26, 25 % 26 gives Z and 25 / 26 = 0 ends the loop. Zero or
// a negative number gives an empty text.
QString xlsxColumnName(int column) {
  QString out;
  for (int n = column; n > 0; n = (n - 1) / 26) out.prepend(QChar(u'A' + (n - 1) % 26));
  return out;
}

// The inverse of xlsxColumnName, in either letter case: "XFD" is 24 * 676 + 6 * 26 + 4 = 16384.
// Zero means that the text is no column, which parseCellName and XlsxRange::parse test for. The
// limit of three letters keeps the sum small.
int xlsxColumnNumber(const QString& letters) {
  if (letters.isEmpty() || letters.size() > 3) return 0;
  int out = 0;
  for (const QChar c : letters) {
    const QChar upper = c.toUpper();
    if (upper < u'A' || upper > u'Z') return 0;
    out = out * 26 + (upper.unicode() - u'A' + 1);
  }
  return out <= kXlsxMaxColumns ? out : 0;
}

QString xlsxCellName(int row, int column) { return xlsxColumnName(column) + QString::number(row); }

// Tries cells, then whole columns, then whole rows, and puts the corners in order: "B3:A1" becomes
// rows 1 to 3 and columns 1 to 2, "C:A" columns 1 to 3 at full height, "2:4" three full rows. A
// single part counts as both ends. Text that fits none gives a default range, and callers test
// isValid().
XlsxRange XlsxRange::parse(const QString& reference) {
  const QString text = reference.trimmed().remove(u'$');
  const qsizetype colon = text.indexOf(u':');
  const QString first = colon < 0 ? text : text.left(colon);
  const QString last = colon < 0 ? text : text.mid(colon + 1);
  XlsxRange out;
  int r1 = 0;
  int c1 = 0;
  int r2 = 0;
  int c2 = 0;
  if (parseCellName(first, &r1, &c1) && parseCellName(last, &r2, &c2)) {
    out = {std::min(r1, r2), std::min(c1, c2), std::max(r1, r2), std::max(c1, c2)};
  } else if ((c1 = xlsxColumnNumber(first)) > 0 && (c2 = xlsxColumnNumber(last)) > 0) {
    out = {1, std::min(c1, c2), kXlsxMaxRows, std::max(c1, c2)};
  } else {
    bool ok1 = false;
    bool ok2 = false;
    r1 = first.toInt(&ok1);
    r2 = last.toInt(&ok2);
    if (ok1 && ok2 && r1 > 0 && r2 > 0 && r1 <= kXlsxMaxRows && r2 <= kXlsxMaxRows)
      out = {std::min(r1, r2), 1, std::max(r1, r2), kXlsxMaxColumns};
  }
  return out;
}

// Copies a formula while moving its relative cell references, as when a cell is copied elsewhere.
// "A$1+B2" moved by 3 rows and 1 column becomes "B$1+C5". Both ends of "A1:B2" are moved one by
// one, as the colon is no name character.
QString xlsxMoveFormula(const QString& formula, int rows, int columns) {
  QString out;
  out.reserve(formula.size() + 8);
  qsizetype i = 0;
  const qsizetype n = formula.size();
  // The dollar sign belongs to a token so that "$A$1" arrives in parseCellName whole; the letters,
  // digits, dot and underscore keep a defined name in one piece.
  auto isNameChar = [](QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'.' || c == u'$' || c == u'\\';
  };
  while (i < n) {
    const QChar c = formula.at(i);
    if (c == u'"' || c == u'\'') {
      // A text or a quoted sheet name, with doubled quotes inside, stays as it is.
      qsizetype j = i + 1;
      while (j < n) {
        if (formula.at(j) == c) {
          if (j + 1 < n && formula.at(j + 1) == c) {
            j += 2;
            continue;
          }
          break;
        }
        ++j;
      }
      // With no closing quote j ends at n, mid() takes what is left and the loop ends.
      out += formula.mid(i, j + 1 - i);
      i = j + 1;
      continue;
    }
    if (!isNameChar(c)) {
      out += c;
      ++i;
      continue;
    }
    qsizetype j = i;
    while (j < n && isNameChar(formula.at(j))) ++j;
    const QStringView token = QStringView(formula).mid(i, j - i);
    const QChar next = j < n ? formula.at(j) : QChar();
    int row = 0;
    int column = 0;
    bool rowFixed = false;
    bool columnFixed = false;
    // A name before a parenthesis is a function and one before an exclamation mark a sheet.
    // Without this test LOG10(A1) would have its name moved as if it were column LOG, row 10, and
    // the same would happen to a sheet named Q1.
    if (next != u'(' && next != u'!' &&
        parseCellName(token, &row, &column, &rowFixed, &columnFixed)) {
      if (!rowFixed) row += rows;
      if (!columnFixed) column += columns;
      // A reference pushed off the sheet turns into the error a spreadsheet program shows for it:
      // "A1" moved up by one row has no target.
      if (row < 1 || row > kXlsxMaxRows || column < 1 || column > kXlsxMaxColumns) {
        out += QStringLiteral("#REF!");
      } else {
        if (columnFixed) out += u'$';
        out += xlsxColumnName(column);
        if (rowFixed) out += u'$';
        out += QString::number(row);
      }
    } else {
      out += token;
    }
    i = j;
  }
  return out;
}

// A boolean is kept in number as 0 or 1. An error comes out as its text, so a caller that has to
// tell it from a plain text must look at kind.
QVariant XlsxValue::toVariant() const {
  switch (kind) {
    case Kind::Empty:
      return {};
    case Kind::Number:
      return number;
    case Kind::Boolean:
      return number != 0;
    case Kind::Text:
    case Kind::Error:
      return text;
  }
  return {};
}

// ---------------------------------------------------------------------------------------------
// Sheet

namespace {

// Binary search, so the cells have to be in column order. The pointer is good until a cell is
// added to or removed from the row.
XlsxCell* findCell(XlsxRow& row, int column) {
  auto it = std::lower_bound(row.cells.begin(), row.cells.end(), column,
                             [](const XlsxCell& cell, int c) { return cell.column < c; });
  return it != row.cells.end() && it->column == column ? &*it : nullptr;
}

const XlsxCell* findCell(const std::map<int, XlsxRow>& rows, int row, int column) {
  auto it = rows.find(row);
  if (it == rows.end()) return nullptr;
  // The cast lets the constant form share the search above, which changes nothing; the result is
  // constant again.
  return findCell(const_cast<XlsxRow&>(it->second), column);
}

// Finds or creates the row. The lower bound doubles as the hint for the insertion, so the map is
// searched once.
XlsxRow& rowAt(std::map<int, XlsxRow>& rows, int row) {
  auto it = rows.lower_bound(row);
  if (it != rows.end() && it->first == row) return it->second;
  return rows.emplace_hint(it, row, XlsxRow{})->second;
}

// The style a new cell takes: the row's when the row has a format, else its column's.
QString defaultStyleFor(const XlsxSheetData& sheet, const XlsxRow& row, int column) {
  if (row.attributes.value(QStringLiteral("customFormat")) == u"1") {
    return row.attributes.value(QStringLiteral("s")).toString();
  }
  // The first matching stretch decides. A column without one gives an empty style, the default
  // format.
  for (const auto& columnStyle : sheet.columnStyles) {
    if (column >= columnStyle.first && column <= columnStyle.last) return columnStyle.style;
  }
  return {};
}

// Finds or creates the cell and keeps the row sorted. A new cell starts with the style of its row
// or column and no content. The reference returned goes stale with the next cell added to the same
// row.
XlsxCell& cellAt(XlsxSheetData& sheet, XlsxRow& row, int column) {
  // A row filled from left to right takes this path and needs neither a search nor a shift of
  // later cells.
  if (row.cells.empty() || row.cells.back().column < column) {
    row.cells.push_back(XlsxCell{});
  } else {
    auto it = std::lower_bound(row.cells.begin(), row.cells.end(), column,
                               [](const XlsxCell& cell, int c) { return cell.column < c; });
    if (it != row.cells.end() && it->column == column) return *it;
    it = row.cells.insert(it, XlsxCell{});
    it->column = column;
    it->style = defaultStyleFor(sheet, row, column);
    return *it;
  }
  XlsxCell& cell = row.cells.back();
  cell.column = column;
  cell.style = defaultStyleFor(sheet, row, column);
  return cell;
}

// In a shared formula the master holds the text and the ref attribute; the other cells hold the
// same si index and mostly no text of their own.
bool isSharedMaster(const XlsxCell& cell) {
  return cell.hasFormula && cell.formulaAttributes.value(QStringLiteral("t")) == u"shared" &&
         cell.formulaAttributes.hasAttribute(QStringLiteral("ref"));
}

// The formula a cell shows: a cell that shares another cell's formula gets the master's text
// moved to it.
QString effectiveFormula(const XlsxSheetData& sheet, int row, const XlsxCell& cell) {
  if (!cell.hasFormula) return {};
  // A cell with a text of its own shows that text, even when it is marked as shared.
  if (cell.formulaAttributes.value(QStringLiteral("t")) != u"shared" || !cell.formula.isEmpty())
    return cell.formula;
  const QString index = cell.formulaAttributes.value(QStringLiteral("si")).toString();
  // Looks through the sheet for the master with the same index. With "A2*2" in master B2, a
  // sharing cell in B5 is moved by 3 rows and 0 columns and shows "A5*2". Without a master the
  // formula is empty.
  for (const auto& [masterRow, masterRowData] : sheet.rows) {
    for (const XlsxCell& master : masterRowData.cells) {
      if (isSharedMaster(master) && master.formulaAttributes.value(QStringLiteral("si")) == index)
        return xlsxMoveFormula(master.formula, row - masterRow, cell.column - master.column);
    }
  }
  return {};
}

// Turns every cell of a shared formula into a formula of its own, so that its master can go.
void unshareFormula(XlsxSheetData& sheet, const QString& index) {
  // Two passes: the texts are worked out while the master still has its text and attributes, and
  // written afterwards. Changing cells in the first loop could clear the master's attributes
  // before a later cell has looked it up.
  std::vector<std::pair<XlsxCell*, QString>> resolved;
  for (auto& [rowNumber, row] : sheet.rows) {
    for (XlsxCell& cell : row.cells) {
      if (cell.hasFormula && cell.formulaAttributes.value(QStringLiteral("t")) == u"shared" &&
          cell.formulaAttributes.value(QStringLiteral("si")) == index) {
        resolved.emplace_back(&cell, effectiveFormula(sheet, rowNumber, cell));
      }
    }
  }
  for (auto& [cell, text] : resolved) {
    cell->formula = text;
    // Without the shared attributes each cell stands by itself, so the master can be emptied or
    // overwritten.
    cell->formulaAttributes.clear();
  }
}

// Empties a cell's content; a master of a shared formula first hands its formula on.
void dropContent(XlsxSheetData& sheet, XlsxCell& cell) {
  if (isSharedMaster(cell))
    unshareFormula(sheet, cell.formulaAttributes.value(QStringLiteral("si")).toString());
  cell.clearContent();
}

}  // namespace

XlsxSheet::XlsxSheet(XlsxWorkbook* workbook, std::unique_ptr<XlsxSheetData> data)
    : workbook_(workbook), data_(std::move(data)) {}

XlsxSheet::~XlsxSheet() = default;

QString XlsxSheet::name() const { return data_->name; }

// Empties the stored cells of the range and removes those left with neither content nor format.
// Starting at lower_bound makes a full-height range cost no more than the rows that are stored. An
// invalid range changes nothing.
void XlsxSheet::clearContents(const XlsxRange& range) {
  if (!range.isValid()) return;
  auto& rows = data_->rows;
  for (auto it = rows.lower_bound(range.firstRow);
       it != rows.end() && it->first <= range.lastRow;) {
    auto& cells = it->second.cells;
    // dropContent may rewrite formulas elsewhere in the sheet, but it adds and removes no cells,
    // so the loop and the row iterator stay good.
    for (XlsxCell& cell : cells) {
      if (cell.column >= range.firstColumn && cell.column <= range.lastColumn)
        dropContent(*data_, cell);
    }
    // Cells without content or format go; a row without cells and attributes goes too.
    cells.erase(std::remove_if(cells.begin(), cells.end(),
                               [&range](const XlsxCell& cell) {
                                 return cell.column >= range.firstColumn &&
                                        cell.column <= range.lastColumn && !cell.hasContent() &&
                                        (cell.style.isEmpty() || cell.style == u"0") &&
                                        cell.extra.isEmpty();
                               }),
                cells.end());
    // A row that still has attributes, such as a height, stays even without cells.
    if (cells.empty() && it->second.attributes.isEmpty()) {
      it = rows.erase(it);
    } else {
      ++it;
    }
  }
  data_->modified = true;
}

namespace {

// Days since 30 December 1899, which agrees with the usual spreadsheet count from 1 March 1900 on:
// that day is 2 + 31 + 28 = 61.
double dateSerial(const QDate& date) {
  return static_cast<double>(QDate(1899, 12, 30).daysTo(date));
}

}  // namespace

// Stores a value according to its QVariant type and leaves the cell's style in place. A position
// off the sheet is ignored. An invalid or null value or an empty text goes to clearContents, which
// creates no cell. Numbers, booleans and texts return from inside the switch, while dates and
// times leave it by break to get a number format.
void XlsxSheet::setValue(int row, int column, const QVariant& value) {
  if (row < 1 || row > kXlsxMaxRows || column < 1 || column > kXlsxMaxColumns) return;
  if (!value.isValid() || value.isNull() ||
      (value.typeId() == QMetaType::QString && value.toString().isEmpty())) {
    clearContents(XlsxRange::cell(row, column));
    return;
  }
  XlsxRow& rowData = rowAt(data_->rows, row);
  XlsxCell& cell = cellAt(*data_, rowData, column);
  // Clears the old type, value and formula first, so that nothing of them is written beside the
  // new value. If the cell is a shared master, the cells that depend on it get formulas of their
  // own.
  if (cell.hasContent()) dropContent(*data_, cell);
  data_->modified = true;
  int dateFormat = 0;
  switch (value.typeId()) {
    case QMetaType::Bool:
      cell.type = QStringLiteral("b");
      cell.value = value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
      return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::LongLong: {
      const qlonglong integer = value.toLongLong();
      // Integers beyond a double's exact range keep their digits.
      if (integer > (1LL << 53) || integer < -(1LL << 53)) {
        // The digits go into value with an empty type and are written as a number.
        // 9007199254740993 is 2^53 + 1 and would turn into its even neighbour as a double.
        cell.value = QString::number(integer);
      } else {
        cell.numeric = true;
        cell.number = double(integer);
      }
      return;
    }
    case QMetaType::ULong:
    case QMetaType::ULongLong:
      // Kept as digits because the upper half of the unsigned range does not fit into the signed
      // type used above.
      cell.value = QString::number(value.toULongLong());
      return;
    case QMetaType::Double:
    case QMetaType::Float: {
      const double number = value.toDouble();
      // NaN and infinity cannot be written as a cell's number, so the cell stays empty and keeps
      // its format.
      if (std::isfinite(number)) {
        cell.numeric = true;
        cell.number = number;
      }
      return;
    }
    case QMetaType::QDate:
      cell.value = numberText(dateSerial(value.toDate()));
      dateFormat = kDateFormatId;
      break;
    case QMetaType::QDateTime: {
      const QDateTime moment = value.toDateTime();
      // Whole days plus the part of the day: noon is 43200000 / 86400000 = 0.5, so noon on 1 March
      // 1900 is stored as 61.5.
      cell.value =
          numberText(dateSerial(moment.date()) + moment.time().msecsSinceStartOfDay() / 86400000.0);
      dateFormat = kDateTimeFormatId;
      break;
    }
    case QMetaType::QTime:
      // A time without a date is a fraction below 1: six o'clock is 21600000 / 86400000 = 0.25.
      cell.value = numberText(value.toTime().msecsSinceStartOfDay() / 86400000.0);
      dateFormat = kDateTimeFormatId;
      break;
    // Texts, and other types that toString can turn into text, are stored in the cell itself,
    // which leaves the shared strings untouched. A text that begins with an equals sign stays a
    // text here; formulas go through setFormula.
    default: {
      const QString text = xmlSafe(value.toString());
      if (text.isEmpty()) return;
      cell.type = QStringLiteral("inlineStr");
      cell.value = text;
      return;
    }
  }
  // Without a date format the serial would show as a bare number. A format that the cell already
  // has, or took from its row or column when cellAt made it, is left alone.
  if (numberFormat(row, column) == u"General") {
    setNumberFormat(
        XlsxRange::cell(row, column),
        QString::fromLatin1(std::find_if(std::begin(kBuiltInFormats), std::end(kBuiltInFormats),
                                         [dateFormat](const BuiltInFormat& format) {
                                           return format.id == dateFormat;
                                         })
                                ->code));
  }
}

// Makes room for the whole row once, then sets the values from the given column on. Null or empty
// values in the list empty their cells, and positions off the sheet are ignored by setValue.
void XlsxSheet::writeRow(int row, int column, const QVariantList& values) {
  if (row >= 1 && row <= kXlsxMaxRows) {
    XlsxRow& rowData = rowAt(data_->rows, row);
    rowData.cells.reserve(rowData.cells.size() + std::size_t(values.size()));
  }
  for (qsizetype i = 0; i < values.size(); ++i)
    setValue(row, column + static_cast<int>(i), values.at(i));
}

// The count returned is that of the rows given, whether or not they fit on the sheet.
int XlsxSheet::writeRows(int row, int column, const QList<QVariantList>& rows) {
  for (qsizetype i = 0; i < rows.size(); ++i)
    writeRow(row + static_cast<int>(i), column, rows.at(i));
  return static_cast<int>(rows.size());
}

// Stores a formula without a result, so value() reads the cell as empty until a spreadsheet
// program has calculated it. That is why the workbook is told to recalculate when it is opened.
void XlsxSheet::setFormula(int row, int column, const QString& formula) {
  if (row < 1 || row > kXlsxMaxRows || column < 1 || column > kXlsxMaxColumns) return;
  XlsxRow& rowData = rowAt(data_->rows, row);
  XlsxCell& cell = cellAt(*data_, rowData, column);
  if (cell.hasContent()) dropContent(*data_, cell);
  QString text = formula.trimmed();
  // The file format stores a formula without its leading equals sign.
  if (text.startsWith(u'=')) text.remove(0, 1);
  data_->modified = true;
  // An empty formula, or an equals sign alone, leaves the cell emptied with its style.
  if (text.isEmpty()) return;
  cell.hasFormula = true;
  cell.formula = xmlSafe(text);
  workbook_->setRecalculateOnOpen(true);
}

// Reads the stored content; for a formula cell that is the result last saved with it, and nothing
// is calculated. Dates come back as their serial number, since the number format is not looked at.
XlsxValue XlsxSheet::value(int row, int column) const {
  XlsxValue out;
  const XlsxCell* cell = findCell(data_->rows, row, column);
  if (!cell) return out;
  if (cell->numeric) {
    out.kind = XlsxValue::Kind::Number;
    out.number = cell->number;
    return out;
  }
  if (cell->type == u"inlineStr" || cell->type == u"str" || cell->type == u"d") {
    // A formula text or a date without a value element reads as empty, while an inline text may be
    // empty and is still a text.
    if (cell->type != u"inlineStr" && cell->value.isEmpty()) return out;
    out.kind = XlsxValue::Kind::Text;
    out.text = cell->value;
  } else if (cell->value.isEmpty()) {
    return out;
  } else if (cell->type == u"s") {
    // The table belongs to the workbook, so the first shared text read from any sheet loads it for
    // the others. That fills a cache from within a const method.
    XlsxWorkbookData& book = *workbook_->data_;
    if (!book.sharedStringsRead) {
      // Set before the reading starts, so that a missing or broken part is not tried again for
      // every cell.
      book.sharedStringsRead = true;
      QString sharedPart;
      if (book.workbookRels) {
        for (XmlNode* rel : childrenNamed(rootElementOf(*book.workbookRels), u"Relationship")) {
          if (rel->attribute(QStringLiteral("Type")).endsWith(u"/sharedStrings"))
            sharedPart = resolveTarget(book.workbookPart, rel->attribute(QStringLiteral("Target")));
        }
      }
      QXmlStreamReader reader(book.package.entries.value(sharedPart));
      reader.setNamespaceProcessing(false);
      // A phonetic run repeats a text as a reading aid and must not end up in it. Counting the
      // open rPh elements lets the t elements outside them be told apart and joined, as a text
      // with mixed formatting comes in several runs.
      int depthInPhonetic = 0;
      while (!reader.atEnd()) {
        reader.readNext();
        const QString local = localNameOf(reader.qualifiedName().toString());
        if (reader.isStartElement()) {
          // An entry is added even for an si element without text; otherwise the later positions
          // would no longer match the indexes in the cells.
          if (local == u"si") book.sharedStrings.append(QString());
          if (local == u"rPh") ++depthInPhonetic;
          if (local == u"t" && depthInPhonetic == 0 && !book.sharedStrings.isEmpty())
            book.sharedStrings.last() += reader.readElementText();
        } else if (reader.isEndElement() && local == u"rPh") {
          --depthInPhonetic;
        }
      }
    }
    out.kind = XlsxValue::Kind::Text;
    // An index beyond the table gives an empty text, because value() on a list falls back to a
    // default.
    out.text = book.sharedStrings.value(cell->value.toInt());
  } else if (cell->type == u"b") {
    out.kind = XlsxValue::Kind::Boolean;
    out.number = cell->value.toInt() != 0 ? 1 : 0;
  } else if (cell->type == u"e") {
    out.kind = XlsxValue::Kind::Error;
    out.text = cell->value;
  } else {
    out.kind = XlsxValue::Kind::Number;
    // Reached by cells without a type and by those with type "n".
    out.number = cell->value.toDouble();
  }
  return out;
}

// For a cell that shares another cell's formula, the text is worked out as it applies to this
// cell. The leading equals sign is not part of it.
QString XlsxSheet::formula(int row, int column) const {
  const XlsxCell* cell = findCell(data_->rows, row, column);
  return cell ? effectiveFormula(*data_, row, *cell) : QString();
}

// The map is sorted, so its last key is the answer. A row that holds formats but no values counts
// too.
int XlsxSheet::lastRow() const { return data_->rows.empty() ? 0 : data_->rows.rbegin()->first; }

// Copies the first row of the range into the rows below it: values and styles as they are,
// formulas moved down. With "B1+1" in A1, filling A1:A3 gives "B2+1" in A2 and "B3+1" in A3.
void XlsxSheet::fillDown(const XlsxRange& range) {
  if (!range.isValid() || range.lastRow <= range.firstRow) return;
  // Bounds the work for full-width ranges at 1024 columns: from column 1 it ends at 1 + 1023 =
  // 1024.
  const int lastColumn = std::min(range.lastColumn, std::max(range.firstColumn, 1) + 1023);
  struct Source {
    int column;
    bool present;
    XlsxCell cell;
    QString formula;
  };
  // The source cells are copied, with formulas worked out, before anything is written. Dropping
  // content below can unshare formulas, and the copies keep the fill independent of such changes.
  std::vector<Source> sources;
  for (int column = range.firstColumn; column <= lastColumn; ++column) {
    const XlsxCell* cell = findCell(data_->rows, range.firstRow, column);
    Source source{column, cell != nullptr, cell ? *cell : XlsxCell{}, QString()};
    if (cell) source.formula = effectiveFormula(*data_, range.firstRow, *cell);
    sources.push_back(std::move(source));
  }
  // A whole column is filled as far as the sheet's last row.
  const int lastRowFilled = range.lastRow == kXlsxMaxRows ? lastRow() : range.lastRow;
  for (int row = range.firstRow + 1; row <= lastRowFilled; ++row) {
    for (const Source& source : sources) {
      if (!source.present) {
        // An empty cell in the first row empties the cells beneath it, so the column ends up like
        // its top.
        clearContents(XlsxRange::cell(row, source.column));
        continue;
      }
      XlsxRow& rowData = rowAt(data_->rows, row);
      XlsxCell& cell = cellAt(*data_, rowData, source.column);
      if (cell.hasContent()) dropContent(*data_, cell);
      cell.style = source.cell.style;
      if (source.cell.hasFormula) {
        cell.hasFormula = true;
        // The text was already worked out for the first row, so the distance from that row is all
        // that has to be added. The formula is stored as one of its own, without the shared
        // attributes of its source.
        cell.formula = xlsxMoveFormula(source.formula, row - range.firstRow, 0);
      } else {
        cell.type = source.cell.type;
        cell.value = source.cell.value;
        cell.numeric = source.cell.numeric;
        cell.number = source.cell.number;
      }
    }
  }
  data_->modified = true;
  // One formula among the sources is enough: the copies have no results yet.
  for (const Source& source : sources) {
    if (source.cell.hasFormula) {
      workbook_->setRecalculateOnOpen(true);
      break;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Styles

namespace {

// The styles part of a workbook, created with the smallest valid content when it has none.
XmlNode* stylesRoot(XlsxWorkbookData& book) {
  // Parsed once; later calls return the same root, so changes pile up in one tree until saveAs
  // writes it. Null means that the workbook names a styles part that is absent or unreadable, and
  // callers check for it.
  if (book.styles) return rootElementOf(*book.styles);
  if (book.stylesPart.isEmpty()) {
    // Put next to the workbook part: "xl/workbook.xml" leads to "xl/styles.xml".
    book.stylesPart = resolveTarget(book.workbookPart, QStringLiteral("styles.xml"));
    const QByteArray minimal =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<styleSheet xmlns=\"" +
        kSheetMainNamespace.toUtf8() +
        "\"><fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
        "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill>"
        "<patternFill patternType=\"gray125\"/></fill></fills><borders count=\"1\"><border>"
        "<left/><right/><top/><bottom/><diagonal/></border></borders><cellStyleXfs count=\"1\">"
        "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
        "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" "
        "xfId=\"0\"/></cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" "
        "builtinId=\"0\"/></cellStyles></styleSheet>";
    // A part has its bytes in entries and its name in order, so adding one means both, just as
    // saveAs takes the calculation chain out of both.
    book.package.entries.insert(book.stylesPart, minimal);
    book.package.order.append(book.stylesPart);
    // The workbook's relationship and the content type of the new part.
    XmlNode* rels = rootElementOf(*book.workbookRels);
    // Searches for the first free number: with rId1 and rId3 taken it stops at rId2.
    int next = 1;
    QStringList ids;
    for (XmlNode* rel : childrenNamed(rels, u"Relationship"))
      ids.append(rel->attribute(QStringLiteral("Id")));
    while (ids.contains(QStringLiteral("rId%1").arg(next))) ++next;
    XmlNode* rel =
        appendXlsxChild(rels, newXlsxElement(prefixOf(rels) + QStringLiteral("Relationship")));
    rel->setAttribute(QStringLiteral("Id"), QStringLiteral("rId%1").arg(next));
    rel->setAttribute(
        QStringLiteral("Type"),
        QStringLiteral(
            "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles"));
    // Targets are relative to the folder of the workbook part, and the styles part is in that same
    // folder, so the file name is enough.
    rel->setAttribute(QStringLiteral("Target"),
                      book.stylesPart.mid(book.stylesPart.lastIndexOf(u'/') + 1));
    // The workbook keeps no tree of the content types, so they are parsed, extended and put back
    // here at once. The new relationship, by contrast, stays in workbookRels until saveAs.
    auto types = parsePart(book.package, kXlsxContentTypesPart);
    if (types) {
      XmlNode* typesRoot = rootElementOf(*types);
      XmlNode* over = appendXlsxChild(
          typesRoot, newXlsxElement(prefixOf(typesRoot) + QStringLiteral("Override")));
      over->setAttribute(QStringLiteral("PartName"), u'/' + book.stylesPart);
      over->setAttribute(
          QStringLiteral("ContentType"),
          QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"));
      book.package.entries.insert(kXlsxContentTypesPart, types->serialize());
    }
  }
  book.styles = parsePart(book.package, book.stylesPart);
  return book.styles ? rootElementOf(*book.styles) : nullptr;
}

// Finds the identifier of a format code and adds the code to the styles part when it is new.
// Built-in codes match in any letter case, a workbook's own codes exactly. Without a usable styles
// part the result is 0, the General format.
int numberFormatId(XlsxWorkbookData& book, const QString& code) {
  for (const BuiltInFormat& format : kBuiltInFormats) {
    if (code.compare(QLatin1String(format.code), Qt::CaseInsensitive) == 0) return format.id;
  }
  XmlNode* root = stylesRoot(book);
  if (!root) return 0;
  XmlNode* formats = childNamed(root, u"numFmts");
  // Identifiers up to 163 are left to built-in formats, so the first one added is 164. With 164
  // and 170 in the file the next is 171.
  int highest = 163;
  if (formats) {
    for (XmlNode* format : childrenNamed(formats, u"numFmt")) {
      const int id = format->attribute(QStringLiteral("numFmtId")).toInt();
      if (format->attribute(QStringLiteral("formatCode")) == code) return id;
      highest = std::max(highest, id);
    }
  } else {
    // The schema of the style sheet puts numFmts before its other children, hence position 0.
    formats = root->insert(0, newXlsxElement(prefixOf(root) + QStringLiteral("numFmts")));
  }
  XmlNode* format =
      appendXlsxChild(formats, newXlsxElement(prefixOf(root) + QStringLiteral("numFmt")));
  format->setAttribute(QStringLiteral("numFmtId"), QString::number(highest + 1));
  format->setAttribute(QStringLiteral("formatCode"), code);
  formats->setAttribute(QStringLiteral("count"),
                        QString::number(childrenNamed(formats, u"numFmt").size()));
  book.modified = true;
  return highest + 1;
}

// The reverse of numberFormatId. The built-in table is asked first, which spares loading the
// styles; an identifier found nowhere is taken as General.
QString numberFormatCode(XlsxWorkbookData& book, int id) {
  for (const BuiltInFormat& format : kBuiltInFormats) {
    if (format.id == id) return QString::fromLatin1(format.code);
  }
  XmlNode* root = stylesRoot(book);
  if (XmlNode* formats = root ? childNamed(root, u"numFmts") : nullptr) {
    for (XmlNode* format : childrenNamed(formats, u"numFmt")) {
      if (format->attribute(QStringLiteral("numFmtId")).toInt() == id)
        return format->attribute(QStringLiteral("formatCode"));
    }
  }
  return QStringLiteral("General");
}

// The cell format `style` with its number format replaced, as a new entry of cellXfs made once
// per pair.
QString styleWithFormat(XlsxWorkbookData& book, const QString& style, int formatId) {
  // An empty style turns into 0, the default format.
  const int base = style.toInt();
  const auto key = std::make_pair(base, formatId);
  // The cache keeps a filled column from adding one entry per cell: the second cell with the same
  // pair gets the index made for the first.
  if (auto it = book.derivedStyles.find(key); it != book.derivedStyles.end())
    return QString::number(it->second);
  XmlNode* root = stylesRoot(book);
  XmlNode* formats = root ? childNamed(root, u"cellXfs") : nullptr;
  if (!formats) return style;
  const std::vector<XmlNode*> xfs = childrenNamed(formats, u"xf");
  if (xfs.empty()) return style;
  // A style number outside the table is taken as the first entry, so the copy has something to
  // start from.
  XmlNode* source = xfs.at(base >= 0 && base < static_cast<int>(xfs.size()) ? base : 0);
  int index = 0;
  if (source->attribute(QStringLiteral("numFmtId")).toInt() == formatId) {
    index = base;
  } else {
    // The copy keeps font, fill, border and alignment; the number format alone changes. The source
    // entry stays as it is because other cells may use it.
    std::unique_ptr<XmlNode> copy = source->clone();
    copy->setAttribute(QStringLiteral("numFmtId"), QString::number(formatId));
    copy->setAttribute(QStringLiteral("applyNumberFormat"), QStringLiteral("1"));
    // Placed after the last xf so that the existing positions, which cells refer to by number, do
    // not shift. With three entries, 0 to 2, the new one has index 3 and the count becomes 4.
    formats->insert(xfs.back()->indexInParent() + 1, std::move(copy));
    index = static_cast<int>(xfs.size());
    formats->setAttribute(QStringLiteral("count"), QString::number(index + 1));
  }
  book.derivedStyles.emplace(key, index);
  book.modified = true;
  return QString::number(index);
}

// Gives columns first to last of a sheet the number format, splitting its <col> elements.
void setColumnsFormat(XlsxWorkbookData& book, XlsxSheetData& sheet, int first, int last,
                      int formatId) {
  // Cuts the existing stretches at the edges of the range. With columns 1 to 5 in the file and 3
  // to 7 to be formatted, the result is 1 to 2 as before, 3 to 5 restyled with the old width, and
  // 6 to 7 new.
  XmlNode* root = rootElementOf(*sheet.frame);
  XmlNode* cols = childNamed(root, u"cols");
  if (!cols) {
    XmlNode* data = childNamed(root, u"sheetData");
    // The schema wants cols before sheetData, so a new one goes in at the position of sheetData.
    cols = root->insert(data ? data->indexInParent() : static_cast<int>(root->children.size()),
                        newXlsxElement(sheet.prefix + QStringLiteral("cols")));
  }
  struct Span {
    int min;
    int max;
    QXmlStreamAttributes attributes;
  };
  // The attributes are copied out, since the elements themselves are removed further down.
  std::vector<Span> spans;
  for (XmlNode* col : childrenNamed(cols, u"col")) {
    spans.push_back({col->attribute(QStringLiteral("min")).toInt(),
                     col->attribute(QStringLiteral("max")).toInt(), col->attributes});
  }
  std::vector<Span> out;
  // The first column of the range not yet covered. The walk expects the stretches in ascending
  // order, as the gaps are found by comparing this with the start of the next one.
  int next = first;
  // Returns the stretch with its style exchanged for one that has the number format; other
  // attributes, such as a width, stay. min and max are left out because they are written from the
  // span's own numbers.
  auto restyle = [&](Span span) {
    QXmlStreamAttributes attributes;
    QString style;
    for (const auto& attribute : span.attributes) {
      if (attribute.qualifiedName() == u"style") {
        style = attribute.value().toString();
      } else if (attribute.qualifiedName() != u"min" && attribute.qualifiedName() != u"max") {
        attributes.append(attribute);
      }
    }
    attributes.append(QStringLiteral("style"), styleWithFormat(book, style, formatId));
    span.attributes = attributes;
    return span;
  };
  for (const Span& span : spans) {
    if (span.max < first || span.min > last) {
      out.push_back(span);
      continue;
    }
    // The part of the stretch left of the range keeps its old attributes, as does the part right
    // of it further down.
    if (span.min < first) out.push_back({span.min, first - 1, span.attributes});
    // Columns between two stretches have no element yet and get one built from the default style.
    if (next < span.min) {
      out.push_back(restyle({next, span.min - 1, {}}));
    }
    out.push_back(restyle({std::max(span.min, first), std::min(span.max, last), span.attributes}));
    next = std::min(span.max, last) + 1;
    if (span.max > last) out.push_back({last + 1, span.max, span.attributes});
  }
  // What lies behind the last stretch, or the whole range when no stretch touched it.
  if (next <= last) out.push_back(restyle({next, last, {}}));
  std::sort(out.begin(), out.end(), [](const Span& a, const Span& b) { return a.min < b.min; });
  cols->children.clear();
  // Filled again in the loop below, so that cells created later take the style now in the file.
  sheet.columnStyles.clear();
  for (const Span& span : out) {
    XmlNode* col = appendXlsxChild(cols, newXlsxElement(sheet.prefix + QStringLiteral("col")));
    col->attributes.append(QStringLiteral("min"), QString::number(span.min));
    col->attributes.append(QStringLiteral("max"), QString::number(span.max));
    bool hasWidth = false;
    for (const auto& attribute : span.attributes) {
      if (attribute.qualifiedName() == u"min" || attribute.qualifiedName() == u"max") continue;
      if (attribute.qualifiedName() == u"width") hasWidth = true;
      col->attributes.append(attribute);
    }
    // A stretch that was not in the file has no width to carry over and gets this one.
    if (!hasWidth) col->attributes.append(QStringLiteral("width"), QStringLiteral("9.140625"));
    const QString style = col->attribute(QStringLiteral("style"));
    if (!style.isEmpty()) sheet.columnStyles.push_back({span.min, span.max, style});
  }
}

}  // namespace

// Restyles the stored cells of the range. A full-height range also changes its columns, so that
// cells created later take the format through defaultStyleFor. A single cell that is not stored is
// created to hold the format; in other blocks the positions without a cell stay as they are. An
// empty format means General.
void XlsxSheet::setNumberFormat(const XlsxRange& range, const QString& format) {
  if (!range.isValid()) return;
  XlsxWorkbookData& book = *workbook_->data_;
  const int formatId = numberFormatId(book, format.isEmpty() ? QStringLiteral("General") : format);
  for (auto it = data_->rows.lower_bound(range.firstRow);
       it != data_->rows.end() && it->first <= range.lastRow; ++it) {
    for (XlsxCell& cell : it->second.cells) {
      if (cell.column >= range.firstColumn && cell.column <= range.lastColumn)
        cell.style = styleWithFormat(book, cell.style, formatId);
    }
  }
  if (range.firstRow == 1 && range.lastRow == kXlsxMaxRows) {
    setColumnsFormat(book, *data_, range.firstColumn, range.lastColumn, formatId);
  } else if (range.firstRow == range.lastRow && range.firstColumn == range.lastColumn &&
             !findCell(data_->rows, range.firstRow, range.firstColumn)) {
    // A single empty cell gets a cell that holds only the format.
    XlsxRow& rowData = rowAt(data_->rows, range.firstRow);
    XlsxCell& cell = cellAt(*data_, rowData, range.firstColumn);
    // cellAt has already given the new cell the style of its row or column, so the font and fill
    // from there are kept.
    cell.style = styleWithFormat(book, cell.style, formatId);
  }
  data_->modified = true;
}

// Follows the cell's style to its xf entry and from there to the format code. A cell that is not
// stored, has no style or points outside the table counts as General; the column's format is not
// consulted.
QString XlsxSheet::numberFormat(int row, int column) const {
  XlsxWorkbookData& book = *workbook_->data_;
  const XlsxCell* cell = findCell(data_->rows, row, column);
  const QString style = cell ? cell->style : QString();
  if (style.isEmpty()) return QStringLiteral("General");
  XmlNode* root = stylesRoot(book);
  XmlNode* formats = root ? childNamed(root, u"cellXfs") : nullptr;
  if (!formats) return QStringLiteral("General");
  const std::vector<XmlNode*> xfs = childrenNamed(formats, u"xf");
  const int index = style.toInt();
  if (index < 0 || index >= static_cast<int>(xfs.size())) return QStringLiteral("General");
  return numberFormatCode(book, xfs.at(index)->attribute(QStringLiteral("numFmtId")).toInt());
}

// ---------------------------------------------------------------------------------------------
// Reading and writing a sheet part

namespace {

// Splits the part, parses the frame into a tree and streams the rows into cells. Null means
// failure. The caller still has to set name and part.
std::unique_ptr<XlsxSheetData> readSheetPart(const QByteArray& xml, QString* error) {
  auto sheet = std::make_unique<XlsxSheetData>();
  QByteArray frame;
  QByteArray rows;
  if (!splitSheetPart(xml, &frame, &rows, &sheet->prefix)) {
    if (error) *error = QStringLiteral("The worksheet holds no cell data");
    return nullptr;
  }
  sheet->frame = std::make_unique<XmlTree>();
  if (!sheet->frame->parse(frame, error)) return nullptr;
  XmlNode* root = rootElementOf(*sheet->frame);
  if (XmlNode* cols = root ? childNamed(root, u"cols") : nullptr) {
    for (XmlNode* col : childrenNamed(cols, u"col")) {
      const QString style = col->attribute(QStringLiteral("style"));
      if (!style.isEmpty()) {
        sheet->columnStyles.push_back({col->attribute(QStringLiteral("min")).toInt(),
                                       col->attribute(QStringLiteral("max")).toInt(), style});
      }
    }
  }
  // The cut-out rows need a single root element to be a document, so they are wrapped in one.
  QXmlStreamReader reader("<sheetData>" + rows + "</sheetData>");
  // Prefixes used in the rows are declared on the worksheet element, which is not in this
  // fragment. With namespace processing on, the reader would report them as undeclared.
  reader.setNamespaceProcessing(false);
  XlsxRow* row = nullptr;
  XlsxCell* cell = nullptr;
  int rowNumber = 0;
  int columnNumber = 0;
  while (!reader.atEnd()) {
    reader.readNext();
    if (reader.isStartElement()) {
      const QString local = localNameOf(reader.qualifiedName().toString());
      if (local == u"row") {
        const QXmlStreamAttributes attributes = reader.attributes();
        const int given = attributes.value(QStringLiteral("r")).toInt();
        // The r attribute is optional: a row without it follows the previous one, so after row 5
        // it is row 6. Cells without a reference are counted on in the same way.
        rowNumber = given > 0 ? given : rowNumber + 1;
        columnNumber = 0;
        row = &rowAt(sheet->rows, rowNumber);
        for (const auto& attribute : attributes) {
          if (attribute.qualifiedName() != u"r" && attribute.qualifiedName() != u"spans")
            row->attributes.append(attribute);
        }
      } else if (local == u"c" && row) {
        const QXmlStreamAttributes attributes = reader.attributes();
        int r = 0;
        int c = 0;
        if (parseCellName(attributes.value(QStringLiteral("r")), &r, &c)) {
          columnNumber = c;
        } else {
          ++columnNumber;
        }
        row->cells.push_back(XlsxCell{});
        // Points into the row's vector, which the next cell may move. The pointer is renewed for
        // each c element and cleared at its end.
        cell = &row->cells.back();
        cell->column = columnNumber;
        for (const auto& attribute : attributes) {
          const QStringView name = attribute.qualifiedName();
          if (name == u"r") continue;
          if (name == u"s") {
            cell->style = attribute.value().toString();
          } else if (name == u"t") {
            cell->type = attribute.value().toString();
          } else {
            cell->extra.append(attribute);
          }
        }
      } else if (local == u"f" && cell) {
        cell->hasFormula = true;
        // Taken before readElementText, which moves the reader on to the end of the element and
        // away from these attributes.
        cell->formulaAttributes = reader.attributes();
        cell->formula = reader.readElementText();
      } else if (local == u"v" && cell) {
        cell->value = reader.readElementText();
      } else if (local == u"t" && cell) {
        // An inline text may be split into several runs; they are joined into one value.
        cell->value += reader.readElementText();
      } else if (local == u"rPh" || local == u"extLst") {
        // Skipped whole, so that the t elements of a phonetic run are not added to the cell's
        // text.
        reader.skipCurrentElement();
      }
    } else if (reader.isEndElement()) {
      const QString local = localNameOf(reader.qualifiedName().toString());
      if (local == u"c") cell = nullptr;
      if (local == u"row") {
        // Cells are appended in file order, and findCell and cellAt search by column, so a row
        // that came unsorted is put right here.
        std::stable_sort(row->cells.begin(), row->cells.end(),
                         [](const XlsxCell& a, const XlsxCell& b) { return a.column < b.column; });
        row = nullptr;
      }
    }
  }
  if (reader.hasError()) {
    if (error) *error = QStringLiteral("The worksheet cannot be read: ") + reader.errorString();
    return nullptr;
  }
  return sheet;
}

// Builds the bytes of a sheet from three pieces: the frame up to its empty sheetData, the rows
// streamed from the cells, and the rest of the frame. The frame's dimension is brought up to date
// first.
QByteArray writeSheetPart(XlsxSheetData& sheet) {
  XmlNode* root = rootElementOf(*sheet.frame);
  // The used range in the dimension element.
  if (XmlNode* dimension = root ? childNamed(root, u"dimension") : nullptr) {
    int firstRow = 0;
    int lastRowUsed = 0;
    int firstColumn = kXlsxMaxColumns + 1;
    int lastColumn = 0;
    for (const auto& [number, row] : sheet.rows) {
      // Rows that hold attributes alone do not extend the used range. As the cells are sorted, the
      // first and last of a row give its extent. Cells B2 and D9 give "B2:D9", a lone B2 gives
      // "B2", and an empty sheet "A1".
      if (row.cells.empty()) continue;
      if (firstRow == 0) firstRow = number;
      lastRowUsed = number;
      firstColumn = std::min(firstColumn, row.cells.front().column);
      lastColumn = std::max(lastColumn, row.cells.back().column);
    }
    const QString reference =
        firstRow == 0 ? QStringLiteral("A1")
        : (firstRow == lastRowUsed && firstColumn == lastColumn)
            ? xlsxCellName(firstRow, firstColumn)
            : xlsxCellName(firstRow, firstColumn) + u':' + xlsxCellName(lastRowUsed, lastColumn);
    dimension->setAttribute(QStringLiteral("ref"), reference);
  }
  const QByteArray frame = sheet.frame->serialize();
  // The serialized frame must contain the empty element in exactly this form, prefix included,
  // because the rows are put in at its position.
  const QByteArray placeholder = "<" + sheet.prefix.toUtf8() + "sheetData/>";
  const qsizetype at = frame.indexOf(placeholder);
  std::size_t cellCount = 0;
  for (const auto& entry : sheet.rows) cellCount += entry.second.cells.size();
  QByteArray out;
  // An estimate to save regrowing the array; the array still grows when the rows need more.
  out.reserve(frame.size() + qsizetype(sheet.rows.size()) * 24 + qsizetype(cellCount) * 40);
  out.append(frame.constData(), at);
  {
    // The rows go after the frame's head in the same array (a writer on the array itself
    // would truncate it).
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly | QIODevice::Append);
    QXmlStreamWriter writer(&buffer);
    const QString p = sheet.prefix;
    const QString sheetDataName = p + QStringLiteral("sheetData");
    const QString rowName = p + QStringLiteral("row");
    const QString cellName = p + QStringLiteral("c");
    const QString formulaName = p + QStringLiteral("f");
    const QString valueName = p + QStringLiteral("v");
    const QString inlineName = p + QStringLiteral("is");
    const QString textName = p + QStringLiteral("t");
    const QString rAttribute = QStringLiteral("r");
    const QString sAttribute = QStringLiteral("s");
    const QString tAttribute = QStringLiteral("t");
    // Column names by number, extended when a wider column turns up, so that they are not worked
    // out again for every row. Place 0 is unused because columns count from 1.
    std::vector<QString> columnNames(1);
    writer.writeStartElement(sheetDataName);
    for (const auto& [number, row] : sheet.rows) {
      const QString rowText = QString::number(number);
      writer.writeStartElement(rowName);
      writer.writeAttribute(rAttribute, rowText);
      writer.writeAttributes(row.attributes);
      for (const XlsxCell& cell : row.cells) {
        if (cell.column >= static_cast<int>(columnNames.size())) {
          const std::size_t from = columnNames.size();
          columnNames.resize(static_cast<std::size_t>(cell.column) + 1);
          for (std::size_t c = from; c < columnNames.size(); ++c)
            columnNames[c] = xlsxColumnName(static_cast<int>(c));
        }
        writer.writeStartElement(cellName);
        writer.writeAttribute(rAttribute,
                              columnNames[static_cast<std::size_t>(cell.column)] + rowText);
        if (!cell.style.isEmpty()) writer.writeAttribute(sAttribute, cell.style);
        // A formula without a stored value has no type to state.
        const bool typed =
            !cell.type.isEmpty() && (cell.type == u"inlineStr" || !cell.value.isEmpty());
        // Without this test a formula whose text result was dropped would still claim the type
        // "str" with no value to go with it.
        if (typed) writer.writeAttribute(tAttribute, cell.type);
        writer.writeAttributes(cell.extra);
        if (cell.hasFormula) {
          if (cell.formula.isEmpty()) {
            // A cell that shares a formula has no text of its own, but its attributes name the
            // master and must be written. The writer still accepts attributes for an empty element
            // after starting it.
            writer.writeEmptyElement(formulaName);
            writer.writeAttributes(cell.formulaAttributes);
          } else {
            writer.writeStartElement(formulaName);
            writer.writeAttributes(cell.formulaAttributes);
            writer.writeCharacters(cell.formula);
            writer.writeEndElement();
          }
        }
        if (cell.type == u"inlineStr") {
          writer.writeStartElement(inlineName);
          writer.writeStartElement(textName);
          // Marks the blanks at either end of the text as meant, so that a reader does not trim
          // them.
          if (!cell.value.isEmpty() &&
              (cell.value.front().isSpace() || cell.value.back().isSpace()))
            writer.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
          writer.writeCharacters(cell.value);
          writer.writeEndElement();
          writer.writeEndElement();
        } else if (cell.numeric) {
          writer.writeTextElement(valueName, numberText(cell.number));
        } else if (!cell.value.isEmpty()) {
          writer.writeTextElement(valueName, cell.value);
        }
        writer.writeEndElement();
      }
      writer.writeEndElement();
    }
    writer.writeEndElement();
  }
  // Goes on behind the placeholder, which the streamed sheetData element has replaced.
  out.append(frame.constData() + at + placeholder.size(), frame.size() - at - placeholder.size());
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Workbook

XlsxWorkbook::XlsxWorkbook() = default;
XlsxWorkbook::~XlsxWorkbook() = default;

// Goes by the first eight bytes and not by the name, so a binary workbook saved under another
// suffix is recognized too. A file that cannot be opened or is shorter gives false.
bool XlsxWorkbook::isBinaryWorkbook(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  static const QByteArray kCompoundFile("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  return file.read(8) == kCompoundFile;
}

// The one way out for a failed opening: it records the kind of failure, closes the workbook and
// returns false, so callers can write it as their return value.
bool XlsxWorkbook::refuse(OpenError kind, const QString& message, QString* error) {
  openError_ = kind;
  data_.reset();
  if (error) *error = message;
  return false;
}

// Checks from the outside in, so that the caller gets the most fitting reason: missing file, old
// binary format, then a package that cannot be read. The binary test has to come before
// readPackage, or such a file would be reported as a broken package. Whatever was open before is
// closed first, even when this fails.
bool XlsxWorkbook::open(const QString& path, QString* error) {
  data_.reset();
  path_ = path;
  openError_ = OpenError::None;
  if (!QFileInfo(path).isFile())
    return refuse(OpenError::Missing, QStringLiteral("The file does not exist"), error);
  if (isBinaryWorkbook(path) || QFileInfo(path).suffix().compare(u"xls", Qt::CaseInsensitive) == 0)
    return refuse(
        OpenError::BinaryWorkbook,
        QStringLiteral("The file is an Excel 97-2003 workbook (.xls), which cannot be filled"),
        error);
  Package package;
  QString packageError;
  if (!readPackage(path, &package, &packageError))
    return refuse(OpenError::NotAWorkbook, packageError, error);
  return openPackage(path, std::move(package), error);
}

// Takes over a package already in memory; path is where save() will write it. writeNewWorkbook
// comes in here without a file on disk. Sheets are listed but not parsed, and data_ is set at the
// very end, so a refused package leaves the workbook closed.
bool XlsxWorkbook::openPackage(const QString& path, Package package, QString* error) {
  data_.reset();
  path_ = path;
  openError_ = OpenError::None;
  auto book = std::make_unique<XlsxWorkbookData>();
  book->package = std::move(package);
  // The package's main part from its relationships, "xl/workbook.xml" when they are missing.
  book->workbookPart = QStringLiteral("xl/workbook.xml");
  if (auto rels = parsePart(book->package, kXlsxRelationshipsPart)) {
    for (XmlNode* rel : childrenNamed(rootElementOf(*rels), u"Relationship")) {
      if (rel->attribute(QStringLiteral("Type")).endsWith(u"/officeDocument"))
        book->workbookPart = resolveTarget(QString(), rel->attribute(QStringLiteral("Target")));
    }
  }
  book->workbook = parsePart(book->package, book->workbookPart);
  book->workbookRels = parsePart(book->package, relsPartOf(book->workbookPart));
  // Both are needed: the workbook lists the sheets by relationship id, and the relationships turn
  // the id into a part.
  if (!book->workbook || !book->workbookRels)
    return refuse(OpenError::NotAWorkbook, QStringLiteral("The package holds no Excel workbook"),
                  error);
  QHash<QString, QString> targets;
  for (XmlNode* rel : childrenNamed(rootElementOf(*book->workbookRels), u"Relationship")) {
    const QString target =
        resolveTarget(book->workbookPart, rel->attribute(QStringLiteral("Target")));
    targets.insert(rel->attribute(QStringLiteral("Id")), target);
    if (rel->attribute(QStringLiteral("Type")).endsWith(u"/styles")) book->stylesPart = target;
  }
  if (XmlNode* sheets = childNamed(rootElementOf(*book->workbook), u"sheets")) {
    for (XmlNode* sheet : childrenNamed(sheets, u"sheet")) {
      QString id;
      // The id attribute carries a prefix that the file is free to choose, so it is found by its
      // local name. sheetId does not match, as the whole local name is compared.
      for (const auto& attribute : sheet->attributes) {
        if (localNameOf(attribute.qualifiedName().toString()) == u"id")
          id = attribute.value().toString();
      }
      const QString part = targets.value(id);
      // A sheet whose id leads to no part in the package is left out of the list, so sheetNames()
      // does not offer it.
      if (book->package.entries.contains(part))
        book->sheets.append({sheet->attribute(QStringLiteral("name")), part});
    }
  }
  data_ = std::move(book);
  return true;
}

bool XlsxWorkbook::isOpen() const { return data_ != nullptr; }

QStringList XlsxWorkbook::sheetNames() const {
  QStringList out;
  if (data_) {
    for (const auto& [name, part] : data_->sheets) out.append(name);
  }
  return out;
}

// Names match in any letter case, as in Excel. A sheet is parsed at its first request and then
// kept, so later calls give the same object with its unsaved changes. The pointer belongs to the
// workbook and ends when another file is opened. Null means no workbook, no such sheet or a sheet
// that cannot be read.
XlsxSheet* XlsxWorkbook::sheet(const QString& name) {
  if (!data_) return nullptr;
  for (const auto& loaded : data_->loaded) {
    if (loaded->name().compare(name, Qt::CaseInsensitive) == 0) return loaded.get();
  }
  for (const auto& [sheetName, part] : data_->sheets) {
    if (sheetName.compare(name, Qt::CaseInsensitive) != 0) continue;
    QString ignored;
    std::unique_ptr<XlsxSheetData> sheetData =
        readSheetPart(data_->package.entries.value(part), &ignored);
    if (!sheetData) return nullptr;
    sheetData->name = sheetName;
    sheetData->part = part;
    data_->loaded.push_back(std::unique_ptr<XlsxSheet>(new XlsxSheet(this, std::move(sheetData))));
    return data_->loaded.back().get();
  }
  return nullptr;
}

// Sets the flag that makes a spreadsheet program calculate all formulas when it loads the file.
// Switching it off in a workbook without calcPr changes nothing, so no element is made for it.
void XlsxWorkbook::setRecalculateOnOpen(bool on) {
  if (!data_) return;
  XmlNode* root = rootElementOf(*data_->workbook);
  XmlNode* calc = childNamed(root, u"calcPr");
  if (!calc) {
    if (!on) return;
    // calcPr stands after the sheets and defined names, before the later workbook parts.
    static const QStringList kAfter = {
        QStringLiteral("oleSize"),        QStringLiteral("customWorkbookViews"),
        QStringLiteral("pivotCaches"),    QStringLiteral("smartTagPr"),
        QStringLiteral("smartTagTypes"),  QStringLiteral("webPublishing"),
        QStringLiteral("fileRecoveryPr"), QStringLiteral("webPublishObjects"),
        QStringLiteral("extLst")};
    // Starts at the end and moves ahead of the first element that has to follow calcPr, since the
    // schema fixes the order of the workbook's children.
    int at = static_cast<int>(root->children.size());
    for (const auto& item : root->children) {
      if (item->kind == XmlNode::Kind::Element && kAfter.contains(localNameOf(item->name))) {
        at = item->indexInParent();
        break;
      }
    }
    calc = root->insert(at, newXlsxElement(prefixOf(root) + QStringLiteral("calcPr")));
  }
  const QString wanted = on ? QStringLiteral("1") : QStringLiteral("0");
  if (calc->attribute(QStringLiteral("fullCalcOnLoad")) != wanted) {
    calc->setAttribute(QStringLiteral("fullCalcOnLoad"), wanted);
    data_->modified = true;
  }
}

// A workbook without calcPr, like one that is not open, does not ask for it.
bool XlsxWorkbook::recalculateOnOpen() const {
  if (!data_) return false;
  XmlNode* calc = childNamed(rootElementOf(*data_->workbook), u"calcPr");
  return calc && calc->attribute(QStringLiteral("fullCalcOnLoad")) == u"1";
}

bool XlsxWorkbook::save(QString* error) { return saveAs(path_, error); }

// Writes the workbook to a path, which becomes the one save() uses once the writing has succeeded.
// The order matters: formula results are dropped first, since that can mark further sheets as
// modified, then the sheets are written, and the workbook and its relationships follow last
// because the steps before may change them.
bool XlsxWorkbook::saveAs(const QString& path, QString* error) {
  if (!data_) {
    if (error) *error = QStringLiteral("No workbook is open");
    return false;
  }
  XlsxWorkbookData& book = *data_;
  bool anyChanged = false;
  // One changed sheet is enough, as formulas in other sheets may refer to it.
  for (const auto& loaded : book.loaded) anyChanged = anyChanged || loaded->data_->modified;
  if (anyChanged) {
    // A formula's stored result was computed from the cells as they were: a spreadsheet
    // program shows it as it stands unless it has to recalculate. Every formula of every
    // sheet loses its result, and the workbook asks for a full recalculation.
    for (const auto& entry : book.sheets) sheet(entry.first);
    // The sheets were loaded before this loop and not in it, because sheet() appends to the vector
    // walked here.
    for (const auto& loaded : book.loaded) {
      for (auto& [number, row] : loaded->data_->rows) {
        for (XlsxCell& cell : row.cells) {
          // A formula without a result needs no change, so a sheet that has no others stays
          // unmarked and keeps its bytes.
          if (!cell.hasFormula || (cell.value.isEmpty() && !cell.numeric)) continue;
          cell.value.clear();
          cell.type.clear();
          cell.numeric = false;
          cell.number = 0;
          loaded->data_->modified = true;
        }
      }
    }
    setRecalculateOnOpen(true);
  }
  // All changes go into a copy, so book.package keeps its former entries when the writing fails.
  Package out = book.package;
  bool sheetsChanged = false;
  for (const auto& loaded : book.loaded) {
    if (!loaded->data_->modified) continue;
    out.entries.insert(loaded->data_->part, writeSheetPart(*loaded->data_));
    sheetsChanged = true;
  }
  if (sheetsChanged) {
    // The calculation chain lists the formula cells as they were; Excel rebuilds it when it is
    // missing, and refuses a stale one.
    QString chainPart;
    XmlNode* rels = rootElementOf(*book.workbookRels);
    for (XmlNode* rel : childrenNamed(rels, u"Relationship")) {
      if (rel->attribute(QStringLiteral("Type")).endsWith(u"/calcChain")) {
        chainPart = resolveTarget(book.workbookPart, rel->attribute(QStringLiteral("Target")));
        // The relationship is taken out together with the part and its content type below; a
        // relationship to a part that is gone would leave the package inconsistent.
        rel->detach();
        break;
      }
    }
    if (!chainPart.isEmpty()) {
      out.entries.remove(chainPart);
      // The name goes from order as well, so that the package lists no part without bytes.
      out.order.removeAll(chainPart);
      if (auto types = parsePart(out, kXlsxContentTypesPart)) {
        for (XmlNode* over : childrenNamed(rootElementOf(*types), u"Override")) {
          // Part names in the content types begin with a slash, unlike the keys of entries.
          if (over->attribute(QStringLiteral("PartName")) == u'/' + chainPart) over->detach();
        }
        out.entries.insert(kXlsxContentTypesPart, types->serialize());
      }
    }
  }
  // Written after the sheets because setRecalculateOnOpen and the removal of the chain have
  // changed these trees.
  out.entries.insert(book.workbookPart, book.workbook->serialize());
  out.entries.insert(relsPartOf(book.workbookPart), book.workbookRels->serialize());
  // The tree exists when a format was read or set; otherwise the bytes from the copy stand.
  if (book.styles) out.entries.insert(book.stylesPart, book.styles->serialize());
  if (!writePackage(path, out, error)) return false;
  // What was saved is the new state of the package.
  book.package = std::move(out);
  // The stored entries now match the loaded sheets, so a further save without changes rewrites
  // none of them.
  for (const auto& loaded : book.loaded) loaded->data_->modified = false;
  book.modified = false;
  path_ = path;
  return true;
}

// ---------------------------------------------------------------------------------------------
// New workbooks

namespace {

const QString kRelationshipTypes =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
const QString kSpreadsheetTypes =
    QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.");

// Takes a position from 0 and names the part from 1: index 0 gives "xl/worksheets/sheet1.xml".
QString newSheetPart(qsizetype index) {
  return QStringLiteral("xl/worksheets/sheet") + QString::number(index + 1) +
         QStringLiteral(".xml");
}

// A worksheet part of rows of inline texts from A1: no text becomes a formula or a number.
QByteArray textSheetPart(const QList<QStringList>& rows) {
  // An empty list gives a sheet with an empty sheetData, which newWorkbookPackage uses for its
  // sheets and splitSheetPart can find again.
  QByteArray sheet;
  QXmlStreamWriter writer(&sheet);
  writer.writeStartDocument(QStringLiteral("1.0"), true);
  writer.writeStartElement(QStringLiteral("worksheet"));
  writer.writeDefaultNamespace(kSheetMainNamespace);
  writer.writeStartElement(QStringLiteral("sheetData"));
  for (qsizetype r = 0; r < rows.size(); ++r) {
    const QString rowNumber = QString::number(r + 1);
    writer.writeStartElement(QStringLiteral("row"));
    writer.writeAttribute(QStringLiteral("r"), rowNumber);
    for (qsizetype c = 0; c < rows.at(r).size(); ++c) {
      writer.writeStartElement(QStringLiteral("c"));
      // Positions count from 0 and columns from 1, so the third text of the second row goes to C2.
      writer.writeAttribute(QStringLiteral("r"), xlsxColumnName(int(c) + 1) + rowNumber);
      writer.writeAttribute(QStringLiteral("t"), QStringLiteral("inlineStr"));
      writer.writeStartElement(QStringLiteral("is"));
      writer.writeTextElement(QStringLiteral("t"), rows.at(r).at(c));
      writer.writeEndElement();
      writer.writeEndElement();
    }
    writer.writeEndElement();
  }
  writer.writeEndElement();
  writer.writeEndElement();
  writer.writeEndDocument();
  return sheet;
}

// The package of a new workbook with empty worksheets of these names, in this order.
Package newWorkbookPackage(const QStringList& sheets) {
  // Content types, relationships and workbook entries are collected together in one loop over the
  // sheets, so the three lists agree. No styles part is made; stylesRoot adds one if a format is
  // needed later.
  QList<QPair<QString, QString>> types{
      {QStringLiteral("/xl/workbook.xml"), kSpreadsheetTypes + QStringLiteral("sheet.main+xml")}};
  QList<QPair<QString, QString>> sheetRelationships;
  QByteArray book;
  QXmlStreamWriter b(&book);
  b.writeStartDocument(QStringLiteral("1.0"), true);
  b.writeStartElement(QStringLiteral("workbook"));
  b.writeDefaultNamespace(kSheetMainNamespace);
  b.writeNamespace(kRelationshipTypes, QStringLiteral("r"));
  b.writeStartElement(QStringLiteral("sheets"));
  const QByteArray empty = textSheetPart({});
  Package p;
  // The places in this list are used further down to store the first four parts, so the two must
  // be changed together.
  p.order =
      QStringList{kXlsxContentTypesPart, kXlsxRelationshipsPart, QStringLiteral("xl/workbook.xml"),
                  QStringLiteral("xl/_rels/workbook.xml.rels")};
  for (qsizetype i = 0; i < sheets.size(); ++i) {
    const QString n = QString::number(i + 1);
    const QString part = newSheetPart(i);
    types.append({u'/' + part, kSpreadsheetTypes + QStringLiteral("worksheet+xml")});
    // Drops "xl/", because targets are relative to the workbook's folder:
    // "xl/worksheets/sheet1.xml" becomes "worksheets/sheet1.xml".
    sheetRelationships.append({kRelationshipTypes + QStringLiteral("/worksheet"), part.mid(3)});
    b.writeEmptyElement(QStringLiteral("sheet"));
    b.writeAttribute(QStringLiteral("name"), sheets.at(i));
    b.writeAttribute(QStringLiteral("sheetId"), n);
    // This number has to agree with the id that relationshipsPart writes for the same sheet, as
    // openPackage finds the part through it.
    b.writeAttribute(kRelationshipTypes, QStringLiteral("id"), QStringLiteral("rId") + n);
    p.order.append(part);
    p.entries.insert(part, empty);
  }
  b.writeEndElement();
  b.writeEndElement();
  b.writeEndDocument();
  p.entries.insert(p.order.at(0), contentTypesPart(types));
  p.entries.insert(p.order.at(1),
                   relationshipsPart({{kRelationshipTypes + QStringLiteral("/officeDocument"),
                                       QStringLiteral("xl/workbook.xml")}}));
  p.entries.insert(p.order.at(2), book);
  p.entries.insert(p.order.at(3), relationshipsPart(sheetRelationships));
  return p;
}

}  // namespace

// Makes a workbook in memory, fills it like an opened one and saves it. The file is written by the
// save at the end, so a refusal before it leaves the path untouched. Cells that begin with an
// equals sign become formulas, other texts stay texts even when they look like numbers.
bool writeNewWorkbook(const QString& path, const QList<XlsxNewSheet>& sheets, QString* error) {
  auto fail = [&](const QString& message) {
    if (error) *error = message;
    return false;
  };
  QStringList names;
  for (const XlsxNewSheet& sheet : sheets) {
    if (sheet.name.trimmed().isEmpty()) return fail(QStringLiteral("A worksheet has no name"));
    // Letter case is ignored because sheet() ignores it too: two names that differ in case alone
    // would both lead to the first sheet.
    if (names.contains(sheet.name, Qt::CaseInsensitive))
      return fail(QStringLiteral("Two worksheets are named ") + sheet.name);
    names.append(sheet.name);
  }
  if (names.isEmpty()) return fail(QStringLiteral("A workbook needs a worksheet"));
  XlsxWorkbook book;
  if (!book.openPackage(path, newWorkbookPackage(names), error)) return false;
  for (const XlsxNewSheet& made : sheets) {
    XlsxSheet* sheet = book.sheet(made.name);
    if (!sheet) return fail(QStringLiteral("The worksheet cannot be made: ") + made.name);
    for (const XlsxNewRow& row : made.rows) {
      // Checked here because setValue and setFormula skip positions off the sheet without a word,
      // and the caller would not learn of the lost data.
      if (row.row < 1 || row.row > kXlsxMaxRows || row.cells.size() > kXlsxMaxColumns)
        return fail(QStringLiteral("A row of ") + made.name + QStringLiteral(" is off the sheet"));
      for (qsizetype c = 0; c < row.cells.size(); ++c) {
        const QString& cell = row.cells.at(c);
        // Empty texts are passed over, so gaps in a row create no cells.
        if (cell.startsWith(u'='))
          sheet->setFormula(row.row, int(c) + 1, cell);
        else if (!cell.isEmpty())
          sheet->setValue(row.row, int(c) + 1, cell);
      }
    }
  }
  return book.save(error);
}

// The short way for a single sheet of plain texts: the sheet is written directly, without an
// XlsxWorkbook, so even a text with a leading equals sign stays a text.
bool writeXlsx(const QString& path, const QList<QStringList>& rows, QString* error) {
  // The package comes with an empty first sheet that is already listed in its order and
  // relationships; replacing its bytes is all that remains.
  Package package = newWorkbookPackage({QStringLiteral("Foglio1")});
  package.entries.insert(newSheetPart(0), textSheetPart(rows));
  return writePackage(path, package, error);
}

}  // namespace platform::office
