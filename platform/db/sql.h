#pragma once
// SQL helpers shared by both backends: the one quoting helper, invariant numbers, the
// date-text function ZDATE and its C++ twin, finding a statement's own words outside its
// quoted values and names, and the name builders for suffixed tables.
// Values reach SQL as bound parameters; where a statement text must be stored or shown,
// through quote(). Table names are built only here, never from typed text.

#include <QDate>
#include <QString>
#include <QVariant>

namespace platform::db::sql {

// A literal for a value: text in apostrophes with inner apostrophes doubled ('D''ANGELO'),
// numbers with the invariant point ("12.5"), booleans as 1/0 (or -1 where the design stores
// True, see quoteFlag), Null as NULL.
QString quote(const QVariant& value);
QString quoteText(const QString& text);

// A name is stored with the plain apostrophe (made by a fulfilment, an import) or with the
// typographic one (typed into a card): the two count as one character when a typed text is
// looked for. `withTypographicApostrophes` gives a text's comparable form, `typedColumn` a
// column's, in upper case (a function's result loses the column's case-blind comparison);
// `typedLike` the condition "column LIKE pattern" on the comparable forms of both, on either
// backend (the stored text is never changed).
constexpr char16_t kTypographicApostrophe = u'\u2019';
QString withTypographicApostrophes(QString text);
QString typedColumn(const QString& column);
QString typedLike(const QString& column, const QString& pattern);
// A flag where the design stores True as -1: "-1" or "0".
QString quoteFlag(bool value);
QString number(double value, int maxDecimals = 15);
QString number(qlonglong value);

// Date texts of the design: 6 characters ("ddmmyy", or "mmddyy" month first) or 8 characters
// ("ddmmyyyy"); separators are ignored. Two-digit years: 00-49 -> 20xx, 50-99 -> 19xx.
// Invalid or empty texts give an invalid QDate (NULL in SQL).
QDate zdate(const QString& text, bool monthFirst = false);
// The SQL function ZDATE(text, order) gives an ISO "yyyy-MM-dd" text or NULL; order is
// 'dmy' (default) or 'mdy', or a number: 1 or 101 mean month first.
QString zdateIso(const QString& text, const QVariant& order);

// Where `word` first occurs at or after `from` outside quoted texts ('...', where '' is an
// apostrophe of the text) and quoted names ("..." and [...], where ]] is a "]" of the name),
// so that a value or a name never passes for a keyword of the statement; -1 when it does not
// occur there. With `wholeWord`, an occurrence that has a letter, digit or "_" beside an end
// of the word that is itself a letter, digit or "_" does not count ("WHERE" is not found in
// NOWHERE, " DESC" not in " DESCRIZIONE"). Letter case counts. The text before `from` is read
// only to know what is quoted.
qsizetype indexOutsideQuotes(QStringView text, QStringView word, qsizetype from = 0,
                             bool wholeWord = false);

// A statement's row limit kept apart: a trailing " LIMIT n" (with its " OFFSET m") outside
// quoted texts and names, and what comes before it. `limit` is empty when there is none.
struct RowLimit {
  QString statement;
  QString limit;
};
RowLimit splitRowLimit(const QString& statement);
// Appends a caller's clauses (" FROM t", " WHERE ...", " ORDER BY ...") to a statement that
// may end in a row limit: the limit stays last ("SELECT A LIMIT 0" + " FROM t WHERE B = 1"
// gives "SELECT A FROM t WHERE B = 1 LIMIT 0").
QString appendClauses(const QString& statement, const QString& clauses);

// A condition comparing a text column, without its trailing blanks, with one bound value the
// way text keys compare on both backends: without regard to case ("Rossi Srl" is "ROSSI SRL").
// A column's own collation is lost once RTRIM reads it, so both sides are upper-cased by the
// database itself (ASCII letters on SQLite, as its NOCASE columns compare).
QString trimmedTextIs(const QString& column);

// "CATALOG.table"-free name builders. Every part must be letters, digits and "_";
// anything else throws std::invalid_argument.
QString tableName(const QString& base, const QString& suffix = QString());
bool isIdentifier(const QString& name);

}  // namespace platform::db::sql
