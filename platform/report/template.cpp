/*
 * Turns the XML text of a report template into a Template in one forward pass over the stream.
 * Each reading method starts on an element's start tag, checks and takes its attributes, and
 * leaves the stream at its end tag, so the caller's loop can go on to the next sibling. The
 * template grows in one shared member, and later elements are checked against what earlier ones
 * declared, which is why the order of elements matters. What breaks a rule is thrown as a
 * TemplateError, so a caller gets a complete template or none. Links between tables are the
 * exception to the single pass: they are collected first and resolved once the table list ends.
 */
#include "platform/report/template.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <functional>

#include "platform/db/sql.h"

namespace platform::report {

// The message is kept as UTF-8, so a reader of what() has to convert it back with
// QString::fromStdString.
TemplateError::TemplateError(const QString& what) : std::runtime_error(what.toStdString()) {}

// Takes the first match. The reader refuses a second table whose name differs only in case, so at
// most one can match in a parsed template.
int Template::tableIndex(const QString& name) const {
  for (int i = 0; i < tables.size(); ++i)
    if (tables[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// Compares the stored numbers instead of indexing the list, so 0 or a number past the end changes
// nothing. It only sets the flag: an area suppressed in the template or by an earlier call stays
// so.
void Template::suppressArea(int number) {
  for (Area& a : areas)
    if (a.number == number) a.suppress = true;
}

namespace {

// Ties the text of an area's "kind" attribute to its enumerator. Names here must be in lower case,
// because the attribute is lowered before the comparison.
struct AreaName {
  const char* name;
  AreaKind kind;
};
// The order of the entries has no effect on the order areas must follow; rank() decides that.
constexpr AreaName kAreaNames[] = {
    {"reportheader", AreaKind::ReportHeader}, {"pageheader", AreaKind::PageHeader},
    {"groupheader", AreaKind::GroupHeader},   {"details", AreaKind::Details},
    {"groupfooter", AreaKind::GroupFooter},   {"pagefooter", AreaKind::PageFooter},
    {"reportfooter", AreaKind::ReportFooter}};

struct PageSizeName {
  const char* name;
  double width, height;
};
// Portrait sizes in twips: Letter is 8.5 by 11 inches, so 8.5 * 1440 = 12240 and 11 * 1440 =
// 15840. Landscape is a flag of the page and needs no entries of its own.
constexpr PageSizeName kPageSizes[] = {
    {"A4", 11906, 16838}, {"A3", 16838, 23811}, {"Letter", 12240, 15840}, {"Legal", 12240, 20160}};

// Holds the enumerator as an int, so that one lookup, named(), serves several unrelated enums; the
// caller casts the result back to the enum whose table it passed.
struct NamedValue {
  const char* name;
  int value;
};
constexpr NamedValue kSpecials[] = {{"pagenumber", int(SpecialKind::PageNumber)},
                                    {"pagecount", int(SpecialKind::PageCount)},
                                    {"printdate", int(SpecialKind::PrintDate)}};
constexpr NamedValue kSummaries[] = {{"sum", int(SummaryKind::Sum)},
                                     {"count", int(SummaryKind::Count)},
                                     {"minimum", int(SummaryKind::Minimum)},
                                     {"maximum", int(SummaryKind::Maximum)}};
constexpr NamedValue kAligns[] = {{"left", int(Qt::AlignLeft)},
                                  {"center", int(Qt::AlignHCenter)},
                                  {"right", int(Qt::AlignRight)}};

// Reads one template: a strict reader that refuses unknown elements and attributes and
// names that no declaration gives.
class Reader {
 public:
  // The folder is needed only to find picture files; a Reader serves for one template, since its
  // stream is used up by read().
  Reader(const QByteArray& xml, QString folder) : xml_(xml), folder_(std::move(folder)) {}

  // Walks the children of the root and hands each to its reading method. The result is returned
  // only after the checks at the end have passed.
  Template read() {
    // Empty or malformed text also ends here, since no start element is found in it.
    if (!xml_.readNextStartElement() || xml_.name() != QLatin1String("report"))
      fail(QStringLiteral("the root element is not <report>"));
    attributes({});
    bool tablesSeen = false;
    while (xml_.readNextStartElement()) {
      const QString name = xml_.name().toString();
      // Sorts, groups and areas name columns as "table.column", and column() looks these up in the
      // tables read so far. So everything but the page has to wait for the tables.
      if (name != QLatin1String("page") && name != QLatin1String("tables") && !tablesSeen)
        fail(QStringLiteral("<tables> must come before <%1>").arg(name));
      if (name == QLatin1String("page")) {
        readPage();
      } else if (name == QLatin1String("tables")) {
        tablesSeen = true;
        readList(QStringLiteral("table"), [this] { readTable(); });
        // Runs after the whole list, so a link in the first table may point to the third.
        resolveLinks();
      } else if (name == QLatin1String("formulas")) {
        readList(QStringLiteral("formula"), [this] { readFormula(); });
      } else if (name == QLatin1String("parameters")) {
        readList(QStringLiteral("parameter"), [this] { readParameter(); });
      } else if (name == QLatin1String("selection")) {
        attributes({});
        // Reading the text also moves the stream to the end tag; a child element inside it puts
        // the stream in error, which the check after the loop reports.
        t_.selection = xml_.readElementText();
      } else if (name == QLatin1String("sorts")) {
        readList(QStringLiteral("sort"), [this] {
          attributes({"field", "order"});
          // The attributes must be taken before skipCurrentElement(), which moves on to the end
          // tag and leaves them behind.
          t_.sorts.append({column(required("field")), descending()});
          xml_.skipCurrentElement();
        });
      } else if (name == QLatin1String("groups")) {
        readList(QStringLiteral("group"), [this] {
          attributes({"field", "order"});
          // The position in this list gives the group its number: the first is group 1, the
          // outermost. Areas and summaries refer to that number, so the groups have to be read
          // before the areas.
          t_.groups.append({column(required("field")), descending()});
          xml_.skipCurrentElement();
        });
      } else if (name == QLatin1String("areas")) {
        readList(QStringLiteral("area"), [this] { readArea(); });
        checkAreaOrder();
      } else {
        fail(QStringLiteral("unknown element <%1>").arg(name));
      }
    }
    // The loop stops in the same way at the root's end tag and at broken XML. Without this test a
    // file cut off halfway would pass as a shorter template.
    if (xml_.hasError()) fail(xml_.errorString());
    if (t_.tables.isEmpty()) fail(QStringLiteral("the template declares no table"));
    return t_;
  }

 private:
  // Gives the line the stream has reached, so it should be called while still on the element at
  // fault. Being noreturn, it can end functions that return a value, such as named() and column().
  [[noreturn]] void fail(const QString& why) const {
    throw TemplateError(
        QStringLiteral("Report template, line %1: %2").arg(xml_.lineNumber()).arg(why));
  }

  // Checks only that the names of the current element's attributes are known, in exact case.
  // Whether one must be there, and what it may hold, is decided where it is read.
  void attributes(std::initializer_list<const char*> allowed) {
    for (const QXmlStreamAttribute& a : xml_.attributes()) {
      bool known = false;
      for (const char* n : allowed) known = known || a.name() == QLatin1String(n);
      if (!known) fail(QStringLiteral("<%1> has no attribute \"%2\"").arg(xml_.name(), a.name()));
    }
  }
  // The fallback stands in for an absent attribute, not for an empty one: order="" gives an empty
  // text, which descending() then refuses.
  QString attr(const char* name, const QString& fallback = QString()) const {
    return xml_.attributes().hasAttribute(QLatin1String(name))
               ? xml_.attributes().value(QLatin1String(name)).toString()
               : fallback;
  }
  // Asks only that the attribute is present; an empty value passes and is left to the caller to
  // judge.
  QString required(const char* name) const {
    if (!xml_.attributes().hasAttribute(QLatin1String(name)))
      fail(QStringLiteral("<%1> needs the attribute \"%2\"").arg(xml_.name(), QLatin1String(name)));
    return attr(name);
  }
  // An absent or empty attribute gives the fallback. The decimal sign is a point whatever the
  // locale, so "12.5" is read and "12,5" is refused. Negative numbers are refused, so an object
  // cannot start above or to the left of its area.
  double number(const char* name, double fallback) const {
    const QString text = attr(name);
    if (text.isEmpty()) return fallback;
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || v < 0)
      fail(QStringLiteral("\"%1\" is not a size: %2").arg(QLatin1String(name), text));
    return v;
  }
  // Absent means false, but a value that is present has to be one of the four accepted words in
  // any case; an empty one fails.
  bool flag(const char* name) const {
    const QString v = attr(name, QStringLiteral("false")).toLower();
    if (v == QLatin1String("true") || v == QLatin1String("1")) return true;
    if (v == QLatin1String("false") || v == QLatin1String("0")) return false;
    fail(QStringLiteral("\"%1\" is not true or false: %2").arg(QLatin1String(name), v));
  }
  // Looks a lowered attribute value up in one of the tables above, whose size N is deduced.
  // Passing QString() as the fallback makes the attribute required, since no entry matches it.
  template <size_t N>
  int named(const char* attribute, const NamedValue (&values)[N], const QString& fallback) const {
    const QString v = attr(attribute, fallback).toLower();
    for (const NamedValue& n : values)
      if (v == QLatin1String(n.name)) return n.value;
    fail(QStringLiteral("\"%1\" cannot be %2").arg(QLatin1String(attribute), v));
  }
  // Shared by sorts and groups, whose "order" attribute is ascending when absent.
  bool descending() const {
    const QString v = attr("order", QStringLiteral("ascending")).toLower();
    if (v != QLatin1String("ascending") && v != QLatin1String("descending"))
      fail(QStringLiteral("\"order\" cannot be %1").arg(v));
    return v == QLatin1String("descending");
  }
  // Names of tables and columns go into the SELECT built from the template, so they have to pass
  // the SQL layer's test for identifiers; formula and parameter names are held to the same rule.
  QString identifier(const char* name) const {
    const QString v = required(name);
    if (!db::sql::isIdentifier(v))
      fail(QStringLiteral("\"%1\" is not a name: %2").arg(QLatin1String(name), v));
    return v;
  }

  // Calls `read` once per child, on its start tag. The callback must consume the child up to its
  // end tag, otherwise the loop would take the child's own children for items or stop at the wrong
  // end tag.
  void readList(const QString& item, const std::function<void()>& read) {
    attributes({});
    while (xml_.readNextStartElement()) {
      if (xml_.name() != item) fail(QStringLiteral("unknown element <%1>").arg(xml_.name()));
      read();
    }
  }

  // Applies the named size first, then single attributes over it, and checks the margins last,
  // when all the values they depend on are known.
  void readPage() {
    attributes({"size", "width", "height", "orientation", "left", "top", "right", "bottom"});
    PageSetup& p = t_.page;
    const QString size = attr("size");
    if (!size.isEmpty()) {
      bool found = false;
      for (const PageSizeName& s : kPageSizes)
        if (size.compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0) {
          p.width = s.width;
          p.height = s.height;
          found = true;
        }
      if (!found) fail(QStringLiteral("unknown page size %1").arg(size));
    }
    // The current value is the fallback, so size="A4" height="8000" gives 11906 by 8000, and
    // without any size the defaults of PageSetup stay.
    p.width = number("width", p.width);
    p.height = number("height", p.height);
    const QString o = attr("orientation", QStringLiteral("portrait")).toLower();
    if (o != QLatin1String("portrait") && o != QLatin1String("landscape"))
      fail(QStringLiteral("\"orientation\" cannot be %1").arg(o));
    // Width and height are kept as given in portrait; pageWidth() and pageHeight() swap them.
    p.landscape = o == QLatin1String("landscape");
    p.left = number("left", p.left);
    p.top = number("top", p.top);
    p.right = number("right", p.right);
    p.bottom = number("bottom", p.bottom);
    // Measured on the page as printed: top and bottom margins of 6000 each fit A4 in portrait
    // (12000 of 16838) but not in landscape, where the height is 11906. A width or height of 0 is
    // refused here too.
    if (p.left + p.right >= p.pageWidth() || p.top + p.bottom >= p.pageHeight())
      fail(QStringLiteral("the margins leave no room on the page"));
    xml_.skipCurrentElement();
  }

  // The table joins the list only at the end, after its children are read. Until then the size of
  // the list is the index this table will get, and its links are recorded under it.
  void readTable() {
    attributes({"name", "database", "location"});
    Table table;
    table.number = int(t_.tables.size()) + 1;
    table.name = identifier("name");
    table.database = identifier("database");
    // Without a location the table is read under the name the template gives it.
    table.location = xml_.attributes().hasAttribute(QLatin1String("location"))
                         ? identifier("location")
                         : table.name;
    if (t_.tableIndex(table.name) >= 0)
      fail(QStringLiteral("table %1 is declared twice").arg(table.name));
    while (xml_.readNextStartElement()) {
      if (xml_.name() == QLatin1String("column")) {
        attributes({"name"});
        const QString c = identifier("name");
        for (const QString& other : table.columns)
          if (other.compare(c, Qt::CaseInsensitive) == 0)
            fail(QStringLiteral("column %1 is declared twice").arg(c));
        table.columns << c;
        xml_.skipCurrentElement();
      } else if (xml_.name() == QLatin1String("link")) {
        attributes({"column", "table", "to"});
        // The other table may not be declared yet, so the link is only noted. Its line is noted
        // with it, because by the time links are resolved the stream stands at the end of the
        // list.
        rawLinks_.append({int(t_.tables.size()), identifier("column"), identifier("table"),
                          identifier("to"), xml_.lineNumber()});
        xml_.skipCurrentElement();
      } else {
        fail(QStringLiteral("unknown element <%1>").arg(xml_.name()));
      }
    }
    if (table.columns.isEmpty()) fail(QStringLiteral("table %1 reads no column").arg(table.name));
    t_.tables.append(table);
  }

  // Ignores case, like the test for duplicate columns in readTable().
  bool hasColumn(const Table& table, const QString& c) const {
    for (const QString& other : table.columns)
      if (other.compare(c, Qt::CaseInsensitive) == 0) return true;
    return false;
  }

  // Turns the noted links into indexes, now that all tables of the list are known. Both columns
  // have to be declared by their tables, and a table cannot link to itself.
  void resolveLinks() {
    for (const RawLink& l : rawLinks_) {
      const int other = t_.tableIndex(l.otherTable);
      Table& table = t_.tables[l.table];
      // Builds the error with the link's own line; fail() would give the line where the stream
      // stands now.
      const auto where = [&l](const QString& why) {
        return TemplateError(QStringLiteral("Report template, line %1: %2").arg(l.line).arg(why));
      };
      if (other < 0 || other == l.table)
        throw where(QStringLiteral("link to an undeclared table ") + l.otherTable);
      if (!hasColumn(table, l.column) || !hasColumn(t_.tables[other], l.otherColumn))
        throw where(QStringLiteral("link over an undeclared column"));
      table.links.append({other, l.column, l.otherColumn});
    }
    // Emptied so that a further <tables> element would not attach the same links again.
    rawLinks_.clear();
  }

  // Splits "table.column" at the first dot. Text without a dot, or with nothing before it, names
  // no table and fails. The result carries the column as declared, so a reference "TBCLIENTI.nome"
  // to a column "Nome" of tbClienti yields "Nome".
  ColumnRef column(const QString& ref) const {
    const qsizetype dot = ref.indexOf(QLatin1Char('.'));
    const int table = dot > 0 ? t_.tableIndex(ref.left(dot)) : -1;
    if (table < 0) fail(QStringLiteral("%1 names no declared table").arg(ref));
    const QString c = ref.mid(dot + 1);
    for (const QString& declared : t_.tables[table].columns)
      if (declared.compare(c, Qt::CaseInsensitive) == 0) return {table, declared};
    fail(QStringLiteral("%1 names no declared column").arg(ref));
  }

  // The name is taken first, because reading the text moves the stream past the attributes. The
  // text is stored as it stands and is not checked here.
  void readFormula() {
    attributes({"name"});
    const QString name = identifier("name");
    for (const Formula& f : t_.formulas)
      if (f.name.compare(name, Qt::CaseInsensitive) == 0)
        fail(QStringLiteral("formula %1 is declared twice").arg(name));
    t_.formulas.append({name, xml_.readElementText()});
  }

  // The type has to be one of three, but the value stays text whatever the type.
  void readParameter() {
    attributes({"name", "type", "value"});
    const QString type = attr("type", QStringLiteral("text")).toLower();
    if (type != QLatin1String("text") && type != QLatin1String("number") &&
        type != QLatin1String("date"))
      fail(QStringLiteral("\"type\" cannot be %1").arg(type));
    t_.parameters.append({identifier("name"), type, attr("value")});
    xml_.skipCurrentElement();
  }

  // Numbers the area by its position, which is the number suppressArea() looks for, and reads its
  // objects in the order they are written.
  void readArea() {
    attributes({"kind", "group", "height", "suppress", "rowsperpage"});
    Area area;
    area.number = int(t_.areas.size()) + 1;
    const QString kind = required("kind").toLower();
    bool known = false;
    for (const AreaName& a : kAreaNames)
      if (kind == QLatin1String(a.name)) {
        area.kind = a.kind;
        known = true;
      }
    if (!known) fail(QStringLiteral("unknown area kind %1").arg(kind));
    if (area.kind == AreaKind::GroupHeader || area.kind == AreaKind::GroupFooter) {
      // A missing or non-numeric group converts to 0 and falls to the range check below. The group
      // must be set before the objects are read, because a summary takes it as its default.
      area.group = attr("group").toInt();
      if (area.group < 1 || area.group > t_.groups.size())
        fail(QStringLiteral("area %1 names an undeclared group").arg(area.number));
    } else if (xml_.attributes().hasAttribute(QLatin1String("group"))) {
      fail(QStringLiteral("only group areas have a group"));
    }
    area.height = number("height", 0);
    area.suppress = flag("suppress");
    // A fraction is cut off: 2.9 becomes 2, and 0.5 becomes 0, which means as many rows as fit.
    area.rowsPerPage = int(number("rowsperpage", 0));
    while (xml_.readNextStartElement()) area.objects.append(readObject(area));
    t_.areas.append(area);
  }

  // The rank of an area kind in the order areas must follow.
  static int rank(const Area& a, int groups) {
    // Group headers run from the outermost inwards and group footers back outwards. With two
    // groups: report header 0, page header 1, group headers 2 and 3, details 4, footer of group 2
    // at 3 + 4 - 2 = 5, footer of group 1 at 6, page footer 7, report footer 8.
    switch (a.kind) {
      case AreaKind::ReportHeader:
        return 0;
      case AreaKind::PageHeader:
        return 1;
      case AreaKind::GroupHeader:
        return 1 + a.group;
      case AreaKind::Details:
        return 2 + groups;
      case AreaKind::GroupFooter:
        return 3 + 2 * groups - a.group;
      case AreaKind::PageFooter:
        return 3 + 2 * groups;
      case AreaKind::ReportFooter:
        return 4 + 2 * groups;
    }
    return 0;
  }

  // Ranks have to rise strictly, so an area may be left out but two of the same kind (and group)
  // are refused. Starting at -1 lets a report header, rank 0, come first.
  void checkAreaOrder() const {
    int last = -1;
    const int groups = int(t_.groups.size());
    for (const Area& a : t_.areas) {
      const int r = rank(a, groups);
      if (r <= last)
        throw TemplateError(
            QStringLiteral("Report template: area %1 is out of order or repeated").arg(a.number));
      last = r;
    }
  }

  FontSpec font() const {
    FontSpec f;
    f.name = attr("font", f.name);
    f.size = number("size", f.size);
    // number() accepts 0, so a size of 0 has to be caught here.
    if (f.size <= 0) fail(QStringLiteral("a font needs a size"));
    f.bold = flag("bold");
    f.italic = flag("italic");
    f.underline = flag("underline");
    return f;
  }

  // Picks the kind of object from the element's name. Each branch checks the allowed attributes,
  // takes them all, and only then consumes the element. Formulas, parameters and groups it refers
  // to must already be read.
  ReportObject readObject(const Area& area) {
    ReportObject o;
    const QString element = xml_.name().toString();
    // Reads the position that all objects share, and the font and alignment for those that show
    // text; lines, boxes and pictures have neither.
    const auto placed = [this, &o](bool withFont) {
      o.rect = QRectF(number("x", 0), number("y", 0), number("width", 0), number("height", 0));
      if (withFont) {
        o.font = font();
        o.align = Qt::Alignment(named("align", kAligns, QStringLiteral("left")));
      }
    };
    if (element == QLatin1String("text")) {
      attributes(
          {"x", "y", "width", "height", "font", "size", "bold", "italic", "underline", "align"});
      placed(true);
      o.kind = ObjectKind::Text;
      o.text = xml_.readElementText();
      return o;
    }
    if (element == QLatin1String("field")) {
      attributes({"x", "y", "width", "height", "font", "size", "bold", "italic", "underline",
                  "align", "source", "formula", "parameter", "format"});
      placed(true);
      o.format = attr("format");
      // Counts the three attributes that can say what the field shows: none leaves it without
      // content, and two would contradict each other, so only a count of 1 goes on.
      const int given = int(xml_.attributes().hasAttribute(QLatin1String("source"))) +
                        int(xml_.attributes().hasAttribute(QLatin1String("formula"))) +
                        int(xml_.attributes().hasAttribute(QLatin1String("parameter")));
      if (given != 1) fail(QStringLiteral("a field shows one source, formula or parameter"));
      if (xml_.attributes().hasAttribute(QLatin1String("source"))) {
        o.kind = ObjectKind::Field;
        o.field = column(attr("source"));
      } else {
        const bool formula = xml_.attributes().hasAttribute(QLatin1String("formula"));
        o.kind = formula ? ObjectKind::Formula : ObjectKind::Parameter;
        // The name is kept as the field writes it, which may differ in case from the declaration,
        // so a later lookup has to ignore case as the check below does.
        o.text = attr(formula ? "formula" : "parameter");
        QStringList names;
        if (formula)
          for (const Formula& f : t_.formulas) names << f.name;
        else
          for (const Parameter& p : t_.parameters) names << p.name;
        if (!names.contains(o.text, Qt::CaseInsensitive))
          fail(QStringLiteral("%1 %2 is not declared")
                   .arg(formula ? QStringLiteral("formula") : QStringLiteral("parameter"), o.text));
      }
      xml_.skipCurrentElement();
      return o;
    }
    if (element == QLatin1String("special")) {
      attributes({"x", "y", "width", "height", "font", "size", "bold", "italic", "underline",
                  "align", "kind", "format"});
      placed(true);
      o.kind = ObjectKind::Special;
      o.special = SpecialKind(named("kind", kSpecials, QString()));
      o.format = attr("format");
      xml_.skipCurrentElement();
      return o;
    }
    if (element == QLatin1String("summary")) {
      attributes({"x", "y", "width", "height", "font", "size", "bold", "italic", "underline",
                  "align", "function", "source", "group", "format"});
      placed(true);
      o.kind = ObjectKind::Summary;
      o.summary = SummaryKind(named("function", kSummaries, QString()));
      o.field = column(required("source"));
      o.format = attr("format");
      // By default a summary counts the rows of the area's own group, or of the whole report.
      o.group = xml_.attributes().hasAttribute(QLatin1String("group")) ? attr("group").toInt()
                                                                       : area.group;
      // A summary in the footer of group 2 takes group 2 by default, and group="1" makes it run
      // over the outer group instead. In areas outside groups the default is 0, the whole report.
      if (o.group < 0 || o.group > t_.groups.size())
        fail(QStringLiteral("a summary names an undeclared group"));
      xml_.skipCurrentElement();
      return o;
    }
    if (element == QLatin1String("line") || element == QLatin1String("box")) {
      attributes({"x", "y", "width", "height", "thickness"});
      placed(false);
      o.kind = element == QLatin1String("line") ? ObjectKind::Line : ObjectKind::Box;
      o.lineWidth = number("thickness", o.lineWidth);
      xml_.skipCurrentElement();
      return o;
    }
    if (element == QLatin1String("picture")) {
      attributes({"x", "y", "width", "height", "file"});
      placed(false);
      o.kind = ObjectKind::Picture;
      // The image is loaded while parsing, so a picture that cannot be read stops the template
      // here and not during painting.
      o.picture = picture(required("file"));
      xml_.skipCurrentElement();
      return o;
    }
    fail(QStringLiteral("unknown element <%1>").arg(element));
  }

  // A picture lies beside the template or in a folder below it: a template names no other file.
  QImage picture(const QString& file) const {
    // Separators are unified and inner ".." steps folded first, so that a path that climbs out
    // shows it at its start: "img\..\logo.png" becomes "logo.png" and passes, "img/../../logo.png"
    // becomes "../logo.png" and is refused. The colon test covers drive letters and Qt resource
    // paths.
    const QString clean =
        QDir::cleanPath(QString(file).replace(QLatin1Char('\\'), QLatin1Char('/')));
    if (clean.isEmpty() || QDir::isAbsolutePath(clean) || clean.startsWith(QLatin1String("..")) ||
        clean.contains(QLatin1Char(':')))
      fail(QStringLiteral("the picture %1 is not in the template's folder").arg(file));
    QImage image(QDir(folder_).filePath(clean));
    if (image.isNull()) fail(QStringLiteral("the picture %1 cannot be read").arg(file));
    return image;
  }

  // A link as written, waiting for resolveLinks(): `table` is the index of the table that declares
  // it, the other names are still unchecked text.
  struct RawLink {
    int table;
    QString column, otherTable, otherColumn;
    qint64 line;
  };

  QXmlStreamReader xml_;
  QString folder_;
  Template t_;
  QList<RawLink> rawLinks_;
};

}  // namespace

// The returned template has no path, since text alone does not tell where it came from.
Template parseTemplate(const QByteArray& xml, const QString& folder) {
  return Reader(xml, folder).read();
}

// Pictures are looked for in the file's own folder, made absolute so that the current directory
// does not matter once it is known. The path is filled in last, as the parser does not know it.
Template loadTemplate(const QString& nativePath) {
  QFile f(nativePath);
  if (!f.open(QIODevice::ReadOnly))
    throw TemplateError(QStringLiteral("Report template %1 cannot be read").arg(nativePath));
  Template t = parseTemplate(f.readAll(), QFileInfo(nativePath).absolutePath());
  t.path = nativePath;
  return t;
}

}  // namespace platform::report
