// Report templates as the engine reads them: what a well-formed template gives, and the
// templates it refuses (unknown elements, names nothing declares, names that are not plain
// identifiers, pictures outside the template's folder), each with why.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include "platform/report/data.h"
#include "platform/report/render.h"
#include "platform/report/template.h"
#include "tests/support/printers.h"

namespace {

namespace rp = platform::report;

// Puts the body after a valid declaration of tbA with CODICE and NOME, so that only the body can
// be refused. Cases about the tables themselves write the whole report.
QByteArray wrapped(const char* body) {
  return QByteArray(R"(<report><tables><table name="tbA" database="CLIENTI" location="tbA23">
  <column name="CODICE"/><column name="NOME"/></table></tables>)") +
         body + "</report>";
}

struct RefusedCase {
  const char* name;
  QByteArray xml;
  const char* why;  // a part of the error's text
};

class RefusedTemplate : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedTemplate, IsATemplateError) {
  const RefusedCase& c = GetParam();
  // Stands for the template's own folder, against which picture paths are checked.
  QTemporaryDir dir;
  try {
    rp::parseTemplate(c.xml, dir.path());
    FAIL() << "read without error";
  } catch (const rp::TemplateError& e) {
    EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QLatin1String(c.why))) << e.what();
  }
}

// Table and column names have to be plain identifiers because selectStatement writes them into the
// SQL: a location such as "tbA; DELETE FROM tbA" would become part of the statement. Fields,
// groups and links must name something the same template declares; wrapped() declares no group, so
// group 1 is refused. Areas have a fixed order, with the page header ahead of the details. A
// picture path that climbs with ../ leaves the folder.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedTemplate,
    ::testing::Values(
        RefusedCase{"NotXml", "this is no template", "root element"},
        RefusedCase{"UnknownElement", wrapped("<script>DROP TABLE tbA</script>"),
                    "unknown element <script>"},
        RefusedCase{"UnknownAttribute", wrapped(R"(<page size="A4" sql="x"/>)"),
                    "no attribute \"sql\""},
        RefusedCase{
            "UndeclaredColumn",
            wrapped(R"(<areas><area kind="details"><field source="tbA.PREZZO"/></area></areas>)"),
            "tbA.PREZZO names no declared column"},
        RefusedCase{
            "UndeclaredTable",
            wrapped(R"(<areas><area kind="details"><field source="tbB.CODICE"/></area></areas>)"),
            "names no declared table"},
        RefusedCase{
            "UndeclaredFormula",
            wrapped(R"(<areas><area kind="details"><field formula="Titolo"/></area></areas>)"),
            "formula Titolo is not declared"},
        RefusedCase{
            "UndeclaredParameter",
            wrapped(R"(<areas><area kind="details"><field parameter="Anno"/></area></areas>)"),
            "parameter Anno is not declared"},
        RefusedCase{"UndeclaredGroup",
                    wrapped(R"(<areas><area kind="groupheader" group="1"/></areas>)"),
                    "undeclared group"},
        RefusedCase{"AreasOutOfOrder",
                    wrapped(R"(<areas><area kind="details"/><area kind="pageheader"/></areas>)"),
                    "out of order"},
        RefusedCase{
            "LocationNotAName",
            R"(<report><tables><table name="tbA" database="CLIENTI" location="tbA; DELETE FROM tbA">
                       <column name="CODICE"/></table></tables></report>)",
            "\"location\" is not a name"},
        RefusedCase{
            "ColumnNotAName",
            R"(<report><tables><table name="tbA" database="CLIENTI"><column name="1 OR 1=1"/></table></tables></report>)",
            "\"name\" is not a name"},
        RefusedCase{"LinkToNothing",
                    R"(<report><tables><table name="tbA" database="CLIENTI"><column name="CODICE"/>
                       <link column="CODICE" table="tbZ" to="CODICE"/></table></tables></report>)",
                    "undeclared table tbZ"},
        RefusedCase{
            "PictureOutsideItsFolder",
            wrapped(
                R"(<areas><area kind="details"><picture file="../../etc/logo.png"/></area></areas>)"),
            "not in the template's folder"},
        RefusedCase{"NoTables", "<report/>", "declares no table"}));

TEST(ReportTemplate, ReadsEveryPartAndBuildsItsSelect) {
  QTemporaryDir dir;
  QImage logo(8, 8, QImage::Format_RGB32);
  logo.fill(Qt::red);
  // QImage::save does not create folders, and the picture has to be on disk before parseTemplate,
  // which loads it into the template.
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("img")));
  ASSERT_TRUE(logo.save(dir.filePath(QStringLiteral("img/logo.png"))));
  const rp::Template t = rp::parseTemplate(R"(<report>
    <page size="Letter" orientation="landscape" left="100" top="200" right="300" bottom="400"/>
    <tables>
      <table name="tbMovFV" database="FATTURE" location="tbMovFV23"><column name="NUMERO"/><column name="CODICE_CF"/></table>
      <table name="tbClienti" database="CLIENTI"><column name="CODICE"/><column name="PROVINCIA"/>
        <link column="CODICE" table="tbMovFV" to="CODICE_CF"/></table>
    </tables>
    <formulas><formula name="Titolo">'Fatture'</formula></formulas>
    <parameters><parameter name="Anno" type="number" value="2024"/></parameters>
    <selection>{tbMovFV.NUMERO} > 0</selection>
    <sorts><sort field="tbMovFV.NUMERO" order="descending"/></sorts>
    <groups><group field="tbClienti.PROVINCIA"/></groups>
    <areas>
      <area kind="pageheader" height="300"><picture file="img/logo.png" x="0" y="0" width="300" height="300"/></area>
      <area kind="groupheader" group="1" height="300" suppress="true"/>
      <area kind="details" height="240" rowsperpage="50"><field formula="Titolo"/><field parameter="Anno"/></area>
    </areas>
  </report>)",
                                           dir.path());
  EXPECT_TRUE(t.page.landscape);
  // Letter is 11 inches on its long side, which is the width in landscape: 11 * 1440 twips =
  // 15840.
  EXPECT_EQ(t.page.pageWidth(), 15840);
  EXPECT_EQ(t.page.bottom, 400);
  ASSERT_EQ(t.tables.size(), 2);
  // The location is the table named in the SELECT; where the template gives none, as for
  // tbClienti, the table's name serves.
  EXPECT_EQ(t.tables[0].location, QStringLiteral("tbMovFV23"));
  EXPECT_EQ(t.tables[1].location, QStringLiteral("tbClienti"));
  EXPECT_EQ(t.formulas.value(0).text, QStringLiteral("'Fatture'"));
  // Kept as the text that was written, although the parameter is declared a number.
  EXPECT_EQ(t.parameters.value(0).value, QStringLiteral("2024"));
  EXPECT_EQ(t.selection, QStringLiteral("{tbMovFV.NUMERO} > 0"));
  ASSERT_EQ(t.areas.size(), 3);
  // A suppressed area is kept in the list with its mark, not dropped, so the details stay at 2.
  EXPECT_TRUE(t.areas[1].suppress);
  EXPECT_EQ(t.areas[2].rowsPerPage, 50);
  EXPECT_FALSE(t.areas[0].objects.value(0).picture.isNull());
  // The qualified names are given in table order and become T1 and T2. The link turns into a LEFT
  // JOIN, so an invoice without a customer still gives a row. The group's field leads the ORDER
  // BY, ahead of the sort on NUMERO, which keeps each group's rows together. The selection is not
  // in the statement; applySelection filters the rows once they are read.
  EXPECT_EQ(rp::selectStatement(t, {"FATTURE.tbMovFV23", "CLIENTI.tbClienti"}),
            QStringLiteral("SELECT T1.NUMERO, T1.CODICE_CF, T2.CODICE, T2.PROVINCIA FROM "
                           "FATTURE.tbMovFV23 T1 LEFT JOIN CLIENTI.tbClienti T2 ON T2.CODICE = "
                           "T1.CODICE_CF ORDER BY T2.PROVINCIA, T1.NUMERO DESC"));
}

TEST(ReportLayout, PageHeaderAndFooterOnEveryPageAndSummariesPerGroup) {
  QTemporaryDir dir;
  // No margins, so areas can fill the whole height. The template declares no sort, which leaves
  // the group's field as the only order.
  auto t = std::make_shared<rp::Template>(rp::parseTemplate(R"(<report>
    <page width="1440" height="1920" left="0" top="0" right="0" bottom="0"/>
    <tables><table name="tbA" database="X"><column name="G"/><column name="V"/></table></tables>
    <groups><group field="tbA.G"/></groups>
    <areas>
      <area kind="pageheader" height="240"><special kind="pagenumber"/><special kind="pagecount" x="500"/></area>
      <area kind="details" height="240"><field source="tbA.V"/></area>
      <area kind="groupfooter" group="1" height="240"><summary function="sum" source="tbA.V"/><summary function="maximum" source="tbA.V" x="300"/><summary function="minimum" source="tbA.V" x="600"/></area>
      <area kind="pagefooter" height="240"><text>fine</text></area>
      <area kind="reportfooter" height="240"><summary function="sum" source="tbA.V"/></area>
    </areas></report>)",
                                                            dir.path()));
  rp::ReportData data;
  data.offsets = {0};
  // The rows of a and b come mixed, so the expected totals depend on the sort that follows.
  for (const auto& [g, v] :
       QList<std::pair<QString, int>>{{"b", 5}, {"a", 1}, {"a", 2}, {"b", 4}, {"a", 3}})
    data.rows.push_back({g, v});
  // Orders by G alone, and rows with the same G keep the order they came in: a gives 1, 2, 3 and b
  // gives 5, 4, not 4, 5.
  rp::sortRows(*t, data);
  const rp::Document doc = rp::layout(t, data, {});
  // 1920 twips hold a header, a footer and six areas of 240: group a with its footer and
  // b's rows on the first page, b's footer and the report's total on the second.
  QList<QStringList> texts;
  for (const auto& page : doc.pages) {
    QStringList line;
    // A page count item stands for the document's number of pages, so it is filled in from the
    // finished document and not from its own text.
    for (const rp::PageItem& item : page)
      line << (item.kind == rp::PageItem::PageCount ? QString::number(doc.pageCount()) : item.text);
    texts << line;
  }
  ASSERT_EQ(texts.size(), 2);
  // Page number and count, the rows of a, its sum, maximum and minimum (6, 3, 1), the rows of b,
  // then the page footer.
  EXPECT_EQ(texts[0], (QStringList{"1", "2", "1", "2", "3", "6", "3", "1", "5", "4", "fine"}));
  // Group b's summaries carry across the page break: 5 + 4 = 9, maximum 5 and minimum 4, though
  // both rows are on the page before. The report's total is 6 + 9 = 15.
  EXPECT_EQ(texts[1], (QStringList{"2", "2", "9", "5", "4", "15", "fine"}));
}

}  // namespace
