#pragma once
// Report templates: a declarative XML description of a report (page, tables and the columns
// they read, groups, numbered areas with their objects, and the formula fields, parameters,
// record selection and sorts a run may set). docs/report-templates.md describes the format.
// A template holds no SQL and no script: its tables are read only through the SELECT that
// the reader builds from the declared names.

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace platform::report {

// A template that cannot be read, or that names something it does not declare.
class TemplateError : public std::runtime_error {
 public:
  explicit TemplateError(const QString& what);
};

// Sizes and positions are twips (1440 to the inch) from the top left corner of the page.
struct PageSetup {
  double width = 11906;  // A4
  double height = 16838;
  bool landscape = false;
  double left = 567, top = 567, right = 567, bottom = 567;
  // The page as printed: width and height swapped in landscape.
  double pageWidth() const { return landscape ? height : width; }
  double pageHeight() const { return landscape ? width : height; }
};

struct FontSpec {
  QString name = QStringLiteral("Arial");
  double size = 10;
  bool bold = false, italic = false, underline = false;
};

enum class AreaKind {
  ReportHeader,
  PageHeader,
  GroupHeader,
  Details,
  GroupFooter,
  PageFooter,
  ReportFooter
};
enum class ObjectKind { Text, Field, Formula, Parameter, Special, Summary, Line, Box, Picture };
enum class SpecialKind { PageNumber, PageCount, PrintDate };
enum class SummaryKind { Sum, Count, Minimum, Maximum };

// A reference to a column of a declared table.
struct ColumnRef {
  int table = -1;  // index into Template::tables
  QString column;  // as declared
};

struct ReportObject {
  ObjectKind kind = ObjectKind::Text;
  QRectF rect;      // x, y (from the area's top), width, height; a line runs from the top left to
                    // the bottom right corner
  QString text;     // Text: the text; Formula, Parameter: the name
  ColumnRef field;  // Field, Summary
  QString format;   // Field, Summary, Special: a display pattern ("#,##0.00", "dd/mm/yyyy")
  Qt::Alignment align = Qt::AlignLeft;
  FontSpec font;
  SpecialKind special = SpecialKind::PageNumber;
  SummaryKind summary = SummaryKind::Sum;
  int group = 0;  // Summary: 0 the whole report, n the rows of group n
  double lineWidth = 20;
  QImage picture;
};

struct Area {
  AreaKind kind = AreaKind::Details;
  int number = 0;  // 1-based, in the order of the template
  int group = 0;   // group headers and footers: their group (1 the outermost)
  double height = 0;
  bool suppress = false;
  int rowsPerPage = 0;  // details: a new page after this many rows (0: as they fit)
  QList<ReportObject> objects;
};

// A link: this table's column `column` equals column `otherColumn` of table `other`.
struct Link {
  int other = -1;
  QString column;
  QString otherColumn;
};

struct Table {
  int number = 0;    // 1-based
  QString name;      // the template's name of the table ("tbClienti")
  QString database;  // the database it lies in ("CLIENTI"), a catalog of the company
  QString location;  // the table read ("tbMovFV23")
  QStringList columns;
  QList<Link> links;
};

struct Formula {
  QString name;
  QString text;
};

struct Parameter {
  QString name;
  QString type;  // "text", "number", "date"
  QString value;
};

struct Sort {
  ColumnRef field;
  bool descending = false;
};

struct Group {
  ColumnRef field;
  bool descending = false;
};

struct Template {
  QString path;
  PageSetup page;
  QList<Table> tables;
  QList<Formula> formulas;
  QList<Parameter> parameters;
  QString selection;
  QList<Sort> sorts;
  QList<Group> groups;
  QList<Area> areas;

  // The index of a table by its template name (any case), -1 when absent.
  int tableIndex(const QString& name) const;
  // Suppresses the area of a number (1-based); nothing when the template has fewer areas.
  void suppressArea(int number);
};

// Reads a template file (a native path); pictures are files beside it or in folders below.
Template loadTemplate(const QString& nativePath);
// Reads a template from its text; `folder` is where its pictures are looked for.
Template parseTemplate(const QByteArray& xml, const QString& folder);

}  // namespace platform::report
