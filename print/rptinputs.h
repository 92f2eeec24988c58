#pragma once
// What the windows' prints put into the report runner's arrays (print/stamprpt.h): the period
// formulas, the conditions of the selection and the values of the report parameters. A value a
// user typed always travels as a parameter, never inside the selection's text, so that no text
// can change what a report selects.
//
//   print::addCondition(selection, QStringLiteral("{tbMov.Codice_CF} = {?CodiceCF}"));
//   print::addParameter(s.StmpParam, QStringLiteral("CodiceCF"), QStringLiteral("12"));

#include <QString>

#include "print/stamprpt.h"

class QDate;

namespace print {

// "Form1+Date(2025,3,1)": a date formula item with its four-digit year.
QString dateFormula(const QString& name, const QDate& date);
// The whole number a typed code begins with, as Val() reads it ("0012" is 12, none is 0).
qlonglong codeNumber(const QString& text);
// A text shown by a formula: between apostrophes, its own apostrophes typographic, so that it
// stays one text whatever it holds.
QString formulaText(QString text);
// Appends a condition to a selection, joined with " AND ".
void addCondition(QString& selection, const QString& condition);
// "name+value" into the first free element of the parameters array.
void addParameter(RptTexts10& params, const QString& name, const QString& value);
// Empties the session's tables, formulas, sorts and parameters arrays, so that nothing a print
// prepared is left for the next one.
void clearReportArrays();

}  // namespace print
