// The expression language of formula fields and selections: what each form gives over a row
// of the template's data, and the faults that name the formula and the position.

#include <gtest/gtest.h>

#include <QDate>

#include "platform/report/data.h"
#include "platform/report/expr.h"
#include "platform/report/template.h"

namespace {

namespace rp = platform::report;

// Customers and their invoices; a text parameter, a number parameter and a date parameter;
// Doppio refers to Base.
rp::Template exprTemplate() {
  // A row counts its columns across both tables in this order, CODICE at 0 to TOTALE at 5, so a
  // column added here shifts the rows and offsets built below. Tests also reach formulas[0] (Base)
  // and parameters[1] (Anno) by place.
  return rp::parseTemplate(R"(<report><tables>
  <table name="tbClienti" database="CLIENTI"><column name="CODICE"/><column name="NOMINATIVO"/>
    <column name="PROVINCIA"/><column name="DATA"/><column name="ONOFF"/></table>
  <table name="tbMovFV" database="FATTURE" location="tbMovFV23"><column name="TOTALE"/></table>
  </tables>
  <formulas><formula name="Base">{tbMovFV.TOTALE} * 2</formula>
    <formula name="Doppio">{@Base} + 1</formula></formulas>
  <parameters><parameter name="Titolo" type="text" value="Elenco"/>
    <parameter name="Anno" type="number" value="2024"/>
    <parameter name="Dal" type="date" value="2024-02-01"/></parameters>
</report>)",
                           QString());
}

// One row: customer 150 Rossi of MI, date text 01022024, flag -1, invoice total 12.5.
rp::ReportData oneRow() {
  rp::ReportData d;
  // Where each table's columns start in a row: tbClienti has five from 0, so tbMovFV.TOTALE is
  // read at 5.
  d.offsets = {0, 5};
  d.rows.push_back({qlonglong(150), QStringLiteral("Rossi"), QStringLiteral("MI"),
                    QStringLiteral("01022024"), -1, 12.5});
  return d;
}

struct ValueCase {
  const char* name;
  const char* text;
  // Carries the expected type as well as the value: a numeric result is written 29.0 and not 29,
  // and an empty QVariant stands for Null.
  QVariant expected;
};

class ExpressionValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ExpressionValue, GivesItsValue) {
  const ValueCase& c = GetParam();
  rp::Template t = exprTemplate();
  // The formula goes in before the Evaluator is built, because the constructor already parses the
  // formulas and throws on a bad one.
  t.formulas.append({QStringLiteral("Prova"), QString::fromUtf8(c.text)});
  const rp::Evaluator ev(t);
  // Declared as Prova and looked up as prova: formula names are found whatever their case.
  const QVariant v = ev.formula(ev.formulaIndex(QStringLiteral("prova")), oneRow(), 0);
  EXPECT_EQ(v, c.expected) << v.toString().toStdString();
  // QVariant's == converts between number types, so an int 26 would equal 26.0; the type ids tell
  // them apart.
  EXPECT_EQ(v.typeId(), c.expected.typeId());
}

// Base gives 12.5 * 2 = 25, so Doppio gives 26. 2024 is a leap year: 28 February + 2 days is 1
// March. 1 + 2 * 3 - -1 is 1 + 6 + 1 = 8. Plus binds tighter than Like, so 'ros' + '*' is joined
// into one pattern first. The apostrophe literal is split because a hex escape would take the A of
// Aquila as one more digit. The case names become test names, so they must be unique.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExpressionValue,
    ::testing::Values(
        ValueCase{"Text", "'Clienti'", QStringLiteral("Clienti")},
        ValueCase{"TypographicApostrophe",
                  "'L\xE2\x80\x99"
                  "Aquila'",
                  QStringLiteral("L\u2019Aquila")},
        ValueCase{"InvariantNumber", "12.5", 12.5},
        ValueCase{"DateCall", "Date(2024,2,1)", QDate(2024, 2, 1)},
        ValueCase{"DatePlusDays", "Date(2024, 2, 28) + 2", QDate(2024, 3, 1)},
        ValueCase{"DaysBetween", "Date(2024,3,1) - Date(2024,2,1)", 29.0},
        ValueCase{"FieldReference", "{tbClienti.NOMINATIVO}", QStringLiteral("Rossi")},
        ValueCase{"FieldNameInAnyCase", "{TBCLIENTI.nominativo}", QStringLiteral("Rossi")},
        ValueCase{"IntegerFieldIsANumber", "{tbClienti.CODICE} / 100", 1.5},
        ValueCase{"Precedence", "1 + 2 * 3 - -1", 8.0},
        ValueCase{"Parentheses", "(1 + 2) * 3", 9.0},
        ValueCase{"TextsJoinWithPlus",
                  "{tbClienti.NOMINATIVO} + ' (' + {tbClienti.PROVINCIA} + ')'",
                  QStringLiteral("Rossi (MI)")},
        ValueCase{"AmpersandJoinsAnyValue", "'N. ' & {tbClienti.CODICE} & ' del ' & Date(2024,2,1)",
                  QStringLiteral("N. 150 del 01/02/2024")},
        ValueCase{"Parameters", "{?Titolo} & ' ' & ({?Anno} + 1)", QStringLiteral("Elenco 2025")},
        ValueCase{"DateParameter", "{?Dal} = Date(2024, 2, 1)", true},
        ValueCase{"FormulaReference", "{@Doppio}", 26.0},
        ValueCase{"IfThenElse", "If {tbClienti.PROVINCIA} = 'mi' Then 'Milano' Else 'Altro'",
                  QStringLiteral("Milano")},
        ValueCase{"IfWithoutElseIsNull", "if False then 1", QVariant()},
        ValueCase{"WordsInAnyCase", "NOT false AND true or FALSE", true},
        ValueCase{"TextsCompareWithoutCase", "{tbClienti.NOMINATIVO} = 'ROSSI'", true},
        ValueCase{"TextDateComparesAsDate", "{tbClienti.DATA} >= Date(2024, 1, 31)", true},
        ValueCase{"StoredFlagIsTrue", "{tbClienti.ONOFF} = True", true},
        ValueCase{"Comparisons", "1 <> 2 And 2 <= 2 And 3 > 2 And Not (3 < 2) And 'b' >= 'A'",
                  true},
        ValueCase{"LikeBeginsWith", "{tbClienti.NOMINATIVO} Like 'ros' + '*'", true},
        ValueCase{"LikeWholeText", "{tbClienti.NOMINATIVO} Like 'Ross'", false},
        ValueCase{"LikeOneCharacter", "{tbClienti.NOMINATIVO} Like 'R?ss?'", true},
        ValueCase{"LikeOtherCharactersAreThemselves",
                  "'R.ssi' Like 'R.*' And Not ('Rossi' Like "
                  "'R.*')",
                  true},
        ValueCase{"LikeParameterIsOneValue",
                  "({?Titolo} + '*') Like 'Elenco*' And Not ('x' Like "
                  "{?Titolo} + '*')",
                  true},
        ValueCase{"Comments", "// the total\n{tbMovFV.TOTALE} // doubled below\n * 2", 25.0},
        ValueCase{"OnlyCommentsIsNull", "// nothing here", QVariant()}),
    [](const auto& c) { return std::string(c.param.name); });

struct FaultCase {
  const char* name;
  const char* text;
  // Counted from 1 in the characters of the formula's text: in "1 + {tbClienti.PREZZO}" the brace
  // is the 5th.
  int position;
  const char* why;
};

class ExpressionFault : public ::testing::TestWithParam<FaultCase> {};

// A fault names the formula and where it is, whether it shows when parsing or working out.
TEST_P(ExpressionFault, NamesTheFormulaAndThePosition) {
  const FaultCase& c = GetParam();
  rp::Template t = exprTemplate();
  t.formulas.append({QStringLiteral("Prova"), QString::fromUtf8(c.text)});
  // Both calls stand inside the try: a fault may come from building the Evaluator, which parses,
  // or only from working the formula out on the row, as a division by zero does.
  try {
    const rp::Evaluator ev(t);
    ev.formula(ev.formulaIndex(QStringLiteral("Prova")), oneRow(), 0);
    FAIL() << "worked out without error";
  } catch (const rp::ExprError& e) {
    EXPECT_EQ(e.owner, QStringLiteral("Formula Prova"));
    EXPECT_EQ(e.position, c.position) << e.what();
    EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(c.why))) << e.what();
    EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(
        QStringLiteral("Formula Prova, position %1: ").arg(c.position)))
        << e.what();
  }
}

// A fault in an operation is placed at its operator: in 1 + 2 + 'a' - 4 the second plus, at 7,
// meets the number 3 and a text. A missing parenthesis is placed one past the end, at 7 for the
// six characters of "(1 + 2". In 'L'Aquila' the text closes after L, so the last quote, the 10th
// character, opens another that never ends.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExpressionFault,
    ::testing::Values(
        FaultCase{"UnknownField", "1 + {tbClienti.PREZZO}", 5,
                  "the template has no field {tbClienti.PREZZO}"},
        FaultCase{"UnknownTable", "{tbArticoli.CODICE}", 1, "no field {tbArticoli.CODICE}"},
        FaultCase{"UnknownFormula", "{@Manca}", 1, "no formula {@Manca}"},
        FaultCase{"UnknownParameter", "{?Manca}", 1, "no parameter {?Manca}"},
        FaultCase{"UnknownFunction", "Upper('a')", 1, "the function Upper is not known"},
        FaultCase{"UnknownName", "Titolo", 1, "the name Titolo is not known"},
        FaultCase{"OpenText", "'L'Aquila'", 10, "a text is not closed"},
        FaultCase{"UnknownCharacter", "1 ; DROP", 3, "the character ; is not known"},
        FaultCase{"MissingParenthesis", "(1 + 2", 7, "\")\" is expected in place of the end"},
        FaultCase{"TrailingWords", "1 2", 3, "2 is not expected here"},
        FaultCase{"IfWithoutThen", "If True 1", 9, "Then is expected"},
        FaultCase{"TextPlusNumber", "'a' + 1", 5, "a text + a number cannot be worked out"},
        FaultCase{"TextInALongSum", "1 + 2 + 'a' - 4", 7, "a number + a text cannot be worked out"},
        FaultCase{"TextAsLaterCondition", "True And 1 = 1 And 'x'", 16,
                  "a text is not True or False"},
        FaultCase{"DivisionByZero", "1 / ({tbMovFV.TOTALE} - 12.5)", 3, "division by zero"},
        FaultCase{"NotADate", "Date(2024, 2, 30)", 1, "Date(2024, 2, 30) is not a date"},
        FaultCase{"TextWithDate", "'abc' = Date(2024,1,1)", 7,
                  "a text cannot be compared with a date"},
        FaultCase{"TextAsCondition", "If 'x' Then 1 Else 2", 1, "a text is not True or False"}),
    [](const auto& c) { return std::string(c.param.name); });

// A formula nested far too deep (thousands of parentheses, Not or signs) is refused with the
// formula's error instead of running the parser out of stack; a deep but sensible one works.
TEST(ReportFormulas, NestingPastTheBoundIsRefused) {
  // Over the parser's bound, while the 40 used at the end is under it; a changed bound has to stay
  // between the two for this test to hold.
  const int n = 6000;
  // Parentheses and the two prefix operators each nest in their own way, and the innermost value
  // is valid, so depth is the one fault.
  const QString tooDeep[] = {QString(n, u'(') + u'1' + QString(n, u')'),
                             QStringLiteral("Not ").repeated(n) + QStringLiteral("True"),
                             QStringLiteral("- ").repeated(n) + u'1'};
  for (const QString& text : tooDeep) {
    SCOPED_TRACE(text.left(12).toStdString());
    rp::Template t = exprTemplate();
    t.formulas.append({QStringLiteral("Prova"), text});
    try {
      // Building the Evaluator is enough to be refused: the bound acts before any row is looked
      // at.
      const rp::Evaluator ev(t);
      FAIL() << "a formula nested " << n << " times was taken";
    } catch (const rp::ExprError& e) {
      EXPECT_EQ(e.owner, QStringLiteral("Formula Prova"));
      EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("nests more than")))
          << e.what();
    }
  }
  rp::Template t = exprTemplate();
  t.formulas.append({QStringLiteral("Prova"), QString(40, u'(') + u'7' + QString(40, u')')});
  const rp::Evaluator ev(t);
  EXPECT_EQ(ev.formula(ev.formulaIndex(QStringLiteral("Prova")), oneRow(), 0).toDouble(), 7.0);
}

TEST(ReportFormulas, CirclesAndBadParametersAreRefused) {
  rp::Template t = exprTemplate();
  // Base, the formula at 0, now refers to Doppio, which refers back to Base.
  t.formulas[0].text = QStringLiteral("{@Doppio} - 1");
  // Braces, because rp::Evaluator(t); as a statement would declare a new variable t instead of
  // building an Evaluator from the template.
  EXPECT_THROW(rp::Evaluator{t}, rp::ExprError);
  t = exprTemplate();
  // Anno is declared a number. No formula here uses it, so the refusal comes from checking the
  // value when the Evaluator is built.
  t.parameters[1].value = QStringLiteral("duemila");
  try {
    rp::Evaluator ev(t);
    FAIL() << "a number parameter took a word";
  } catch (const rp::ExprError& e) {
    EXPECT_EQ(e.owner, QStringLiteral("Parameter Anno"));
  }
}

TEST(ReportSelection, KeepsTheRowsItTakes) {
  rp::Template t = exprTemplate();
  rp::ReportData d;
  d.offsets = {0, 5};
  // The last three columns stay Null, TOTALE among them, which the second selection below relies
  // on.
  for (int code : {50, 120, 150, 300})
    d.rows.push_back({code, QStringLiteral("C%1").arg(code), code == 120 ? "TO" : "MI", QVariant(),
                      QVariant(), QVariant()});
  t.selection = QStringLiteral("{tbClienti.PROVINCIA} = 'MI' And {tbClienti.CODICE} > 100");
  // Filters d itself: 50 fails on the code and 120 on the province, which leaves 150 and 300 in
  // the order they had.
  rp::applySelection(t, d);
  ASSERT_EQ(d.rows.size(), 2u);
  EXPECT_EQ(d.rows[0][0], 150);
  EXPECT_EQ(d.rows[1][0], 300);

  // A Null in a condition does not take the row; a selection that is no condition is refused.
  t.selection = QStringLiteral("{tbMovFV.TOTALE} > 0");
  // Both rows left have a Null TOTALE, and Null > 0 does not count as True, so both go.
  rp::applySelection(t, d);
  EXPECT_TRUE(d.rows.empty());
  // The selection above emptied the data; a row is put back so that the next one has something to
  // be worked out on.
  d.rows.push_back({1, "A", "MI", QVariant(), QVariant(), QVariant()});
  t.selection = QStringLiteral("{tbClienti.NOMINATIVO}");
  EXPECT_THROW(rp::applySelection(t, d), rp::ExprError);
}

TEST(ReportSelection, KnowsATextThatEndsInAComment) {
  // Whatever is joined on the same line after such a text would become part of its comment.
  EXPECT_TRUE(rp::endsInComment(QStringLiteral("{tbA.X} = 1 // only these")));
  // The line break ends the comment, so the text closes with live code.
  EXPECT_FALSE(rp::endsInComment(QStringLiteral("// old\r\n{tbA.X} = 1")));
  // Between quotes the two slashes are characters of the text and open no comment.
  EXPECT_FALSE(rp::endsInComment(QStringLiteral("{tbA.X} = 'a//b'")));
}

}  // namespace
