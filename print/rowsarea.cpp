#include <QFile>
#include <QLocale>
#include <QStringDecoder>
#include <cmath>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/values/numbers.h"
#include "docengine/documents.h"
#include "platform/db/recordset.h"
#include "platform/fs/fs.h"
#include "platform/ui/dialogs.h"
#include "print/doccontent.h"
#include "print/layout.h"
#include "print/stampcalc.h"

namespace print {

namespace db = platform::db;

namespace {

bool sameName(const QString& a, const char* b) {
  return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}
bool beginsWith(const QString& a, const char* b) {
  return a.startsWith(QLatin1String(b), Qt::CaseInsensitive);
}

// Builds the columns from the run of "I" fields at the walk's position; the walk is left on
// the run's first field.
void buildColumns(DocumentContent& c, const db::RecordsetPtr& fields) {
  RowsAreaState& a = c.area;
  a.columns.clear();
  const long first = fields->AbsolutePosition();
  int n = 0;
  for (; !fields->eof() && cv::fieldText(fields, "CNT3") == QLatin1String("I");
       fields->MoveNext()) {
    ++n;
    const int lines = cv::fieldInt(fields, "RIGHE");
    if (n == 1 || (n == 2 && cv::letterIn(c.letter, {"C", "M", "U"}))) a.lines = lines;
    if (!cv::flag(fields, QStringLiteral("CNT2"))) continue;
    RowsColumn col;
    col.campo = cv::fieldText(fields, "CAMPO").trimmed();
    col.column = cv::fieldInt(fields, "INIZIO_COL");
    col.row = cv::fieldInt(fields, "INIZIO_RIG");
    col.compressed = cv::flag(fields, QStringLiteral("COMPRESSO"));
    col.formato = cv::fieldText(fields, "FORMATO");
    col.colonne = cv::fieldInt(fields, "COLONNE");
    col.posiz = cv::fieldInt(fields, "POSIZ");
    if (!cv::fieldText(fields, "FONTNAME").isEmpty()) col.font = cv::fieldFont(fields);
    a.columns << col;
  }
  a.firstFieldPosition = first;
  a.lastFieldPosition = first + n - 1;
  a.built = true;
  fields->setAbsolutePosition(first);
}

// List prices and discounts are printed as the row holds them.
bool listPriceMode(const DocumentContent& c) {
  const QString clfr = cv::trimmed(c.header, QStringLiteral("CLFR_CAUS"));
  const QString tipo = cv::trimmed(c.header, QStringLiteral("TIPO_CAUS"));
  return cv::flag(c.header, QStringLiteral("RICARSCON")) ||
         (clfr == QLatin1String("F") && tipo == QLatin1String("X")) ||
         (clfr != QLatin1String("C") && tipo == QLatin1String("C"));
}

// A percentage of the discount column: formatted, trimmed, kept to five characters.
QString discountText(double value, const QString& formato) {
  QString f = formato.trimmed();
  int zeroFlag = 0;
  QString step;
  QString t = formatField(value, f, zeroFlag, QVariant(), std::nullopt, step).trimmed();
  return t.size() > 5 ? t.left(5) : t.rightJustified(5, QLatin1Char(' '));
}

// The lines of a description in a column `width` characters wide: each line of the text
// broken at the last blank that fits, a word longer than the column cut at its edge.
QStringList wrappedLines(const QString& text, int width) {
  QString all = text;
  all.remove(QLatin1Char('\r'));
  if (width <= 0) return {all.trimmed()};
  QStringList out;
  for (const QString& paragraph : all.split(QLatin1Char('\n'))) {
    QString rest = paragraph.trimmed();
    while (rest.size() > width) {
      qsizetype cut = rest.lastIndexOf(QLatin1Char(' '), width);
      if (cut <= 0) cut = width;
      out << rest.left(cut).trimmed();
      rest = rest.mid(cut).trimmed();
    }
    out << rest;
  }
  while (out.size() > 1 && out.last().isEmpty()) out.removeLast();
  return out;
}

class RowPrinter {
 public:
  RowPrinter(ModulePage& page, DocumentContent& c) : page_(page), c_(c), rows_(c.rows) {}

  // The lines of the rows area that the current row takes before what goes under it: its
  // description may run over more than one.
  int linesOfRow() {
    for (const RowsColumn& col : c_.area.columns)
      if (sameName(col.campo, "DESCRIZION") && col.posiz != 2) {
        const QVariant v = descriptionValue();
        if (v.typeId() == QMetaType::QString)
          return int(wrappedLines(v.toString(), col.colonne).size());
      }
    return 1;
  }

  // Prints the current row and what goes under it.
  void printRow() {
    secondLine_ = false;
    continuation_.clear();
    const double firstLine = c_.area.offset;
    for (const RowsColumn& col : c_.area.columns)
      if (col.posiz != 2) printColumn(col);
    printContinuation(firstLine);
    for (const RowsColumn& col : c_.area.columns)
      if (col.posiz == 2) printColumn(col);
    c_.area.offset += kRowTwips;
    ++c_.area.lineCount;
    ++c_.area.rowNumber;
    if (!cv::letterIn(c_.letter, {"I", "Q"})) variantLines();
  }

 private:
  QVariant row(const QString& column) const { return cv::at(rows_, column); }

  void print(const RowsColumn& col, const QVariant& value, const QString& format, double offset) {
    QString f = format.trimmed();
    int zeroFlag = -1;
    StampCalc(value, f, col.column, col.row, offset, col.compressed, zeroFlag, kPrintOnly, nullptr,
              0, page_.decimals, 0, 999, col.font);
  }

  // The description of the row as its column prints it: translated into the print language.
  QVariant descriptionValue() {
    const QString name = QStringLiteral("DESCRIZION");
    QVariant value = row(name);
    if (!c_.values.printLanguage.isEmpty() && !cv::letterIn(c_.letter, {"Z", "I"})) {
      const QString t = translation();
      if (!t.isEmpty()) value = t;
    }
    return value;
  }

  // The lines of a description that did not fit its column, each on the next line of the rows
  // area under the row's first line; the row then ends on the last of them.
  void printContinuation(double firstLine) {
    if (!continuationColumn_) return;
    double offset = firstLine;
    for (const QString& line : continuation_) {
      offset += kRowTwips;
      print(*continuationColumn_, line, continuationColumn_->formato, offset);
    }
    while (c_.area.offset < offset) {
      c_.area.offset += kRowTwips;
      ++c_.area.lineCount;
    }
    continuation_.clear();
    continuationColumn_ = nullptr;
  }

  // The lines of the article's note file under the row.
  void noteLines(const RowsColumn& col, const QString& code) {
    const QString path = articleNotePath(code);
    if (!platform::fs::fileExists(path)) {
      if (core::session().NomeUtente.compare(QLatin1String("SERVICE"), Qt::CaseInsensitive) == 0)
        platform::ui::Dialogs::msgBox(core::DizionMsg(32) + QLatin1Char('\n') + path);
      return;
    }
    QFile file(platform::fs::nativePath(path));
    if (!file.open(QIODevice::ReadOnly)) return;
    QStringDecoder ansi("windows-1252");
    QString text = ansi(file.readAll());
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const QStringList lines = text.split(QLatin1Char('\n'));
    const int count = int(lines.size()) - (text.endsWith(QLatin1Char('\n')) ? 1 : 0);
    for (int i = 0; i < count; ++i) {
      QString line = lines[i];
      // A ruler line gives way to the line after it.
      if (line.startsWith(QLatin1String("01--------10"))) {
        if (++i >= count) break;
        line = lines[i];
      }
      c_.area.offset += kRowTwips;
      ++c_.area.lineCount;
      print(col, line.left(col.colonne), QString(), c_.area.offset);
    }
  }

  // The article of the row for the look-up columns; false when there is none.
  bool article(db::RecordsetPtr& out) {
    const QVariant numero = row(QStringLiteral("NUMERO"));
    if (numero.isNull() || numero.toLongLong() == 0) return false;
    out = c_.lookups.query(
        cv::companyCatalog("ARTICOLI"),
        QStringLiteral("SELECT CODICE, NOTE, NOMENCL, QTAPL FROM tbArticoli WHERE NUMERO = ?"),
        {numero});
    return !out->eof();
  }

  // The digits of the quantity in the module's letters.
  QString quantityInLetters() {
    const double q = cv::number(rows_, QStringLiteral("QUANTITA"));
    if (q == 0) return QString();
    QString out;
    // Every digit of the quantity as it stands, its decimals included, never in exponent form
    // (a million and more has no six-digit cut).
    for (QChar ch : QString::number(q, 'f', QLocale::FloatingPointShortest)) {
      if (ch == QLatin1Char('.') || ch == QLatin1Char(',')) {
        out += QLatin1Char(',');
      } else if (ch.isDigit()) {
        const BoundStatement st = digitLetterStatement(ch.digitValue());
        db::RecordsetPtr rs = c_.lookups.query(cv::companyCatalog("XIMPOSTAZ"), st.sql, st.params);
        if (!rs->eof()) out += cv::text(rs, QStringLiteral("LETT"));
      }
    }
    return out.trimmed().rightJustified(11, QLatin1Char(' '));
  }

  // The supplier document of a "VAR" column; false when the column skips.
  bool supplierReference(const QString& name, QVariant& value) {
    const QString var = cv::trimmed(rows_, QStringLiteral("VAR"));
    if (var.isEmpty()) return false;
    const QString yy = core::session().AnnoSuff;
    const bool note = var.startsWith(QLatin1Char('D'));
    const QString table = note ? docengine::receivingNoteTable(yy) : docengine::docTable(11, yy);
    db::RecordsetPtr rs = c_.lookups.query(cv::companyCatalog(note ? "BOLLE" : "FATTURE"),
                                           QStringLiteral("SELECT FATTFORN, DATA, NOMIN_CF FROM ") %
                                               table % QStringLiteral(" WHERE FATTFORN = ?"),
                                           {var.mid(1)});
    if (rs->eof()) return false;
    if (sameName(name, "VAR DATA"))
      value = cv::at(rs, QStringLiteral("DATA"));
    else if (sameName(name, "VAR NOMIN"))
      value = cv::at(rs, QStringLiteral("NOMIN_CF"));
    else
      value = cv::at(rs, QStringLiteral("FATTFORN"));
    return true;
  }

  // The translated description of the row's article, empty when there is none.
  QString translation() {
    const QString language = c_.values.printLanguage;
    qlonglong number = row(QStringLiteral("NUMERO")).toLongLong();
    const QString articles = cv::companyCatalog("ARTICOLI");
    if (number == 0) {
      const QString code = cv::trimmed(rows_, QStringLiteral("CODICE"));
      if (code.isEmpty()) return QString();
      db::RecordsetPtr rs = c_.lookups.query(
          articles, QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE CODICE = ?"), {code});
      if (rs->eof()) return QString();
      number = cv::at(rs, QStringLiteral("NUMERO")).toLongLong();
    }
    const QString key = language + QLatin1Char('|') + QString::number(number);
    const auto known = c_.translations.constFind(key);
    if (known != c_.translations.constEnd()) return *known;
    db::RecordsetPtr rs = c_.lookups.query(
        articles,
        QStringLiteral("SELECT DESCRIZIONE FROM tbLingArt WHERE NUMERO = ? AND LINGUA = ?"),
        {number, language});
    const QString found = rs->eof() ? QString() : cv::text(rs, QStringLiteral("DESCRIZIONE"));
    c_.translations.insert(key, found);
    return found;
  }

  // The unit price of a row in net-price mode.
  double unitPrice() {
    const double amount = cv::number(rows_, QStringLiteral("PREZZ_VEND"));
    if (amount == 0) return 0;
    double q = cv::number(rows_, QStringLiteral("QUANTITA"));
    if (cv::letterIn(c_.letter, {"C", "P", "X", "J", "Y"}) &&
        cv::flag(rows_, QStringLiteral("RUN")))
      q = cv::number(rows_, QStringLiteral("QUANTITA1"));
    if (cv::number(rows_, QStringLiteral("SCON_RICAR")) == 0) return q == 0 ? amount : amount / q;
    if (c_.letter == QLatin1String("Y"))
      return cv::number(rows_, QStringLiteral("VALUTA")) *
             cv::number(rows_, QStringLiteral("PREZZ_ACQU"));
    return amount / (q == 0 ? 1 : q);
  }

  void printColumn(const RowsColumn& col) {
    const QString& name = col.campo;
    const QString& l = c_.letter;
    page_.step = QStringLiteral("3. Process data(I) ...(") + QString::number(c_.area.lineCount) +
                 QLatin1Char('/') + name + QLatin1Char(')');
    QVariant value = QString();
    QString format = col.formato;
    const bool var = beginsWith(name, "VAR");
    bool referenced = false;
    // 1. Excluded rows print what identifies them only.
    if (!cv::letterIn(l, {"I", "T", "Q"}) && cv::flag(rows_, QStringLiteral("ESCL")) && !var &&
        !sameName(name, "CODICE") && !sameName(name, "CODICE1") && !sameName(name, "DESCRIZION") &&
        !sameName(name, "UNITA_MIS1") && !sameName(name, "QUANTITA"))
      return;
    const bool references = l == QLatin1String("D") && core::session().VarSet == 2;
    if (references && var) {
      // 2. Supplier document references.
      if (!supplierReference(name, value)) return;
      referenced = true;
    } else if (sameName(name, "VAR DATA") || sameName(name, "VAR NOMIN")) {
      // 3. Without references these columns have nothing to print.
      return;
    }
    if (!referenced) {
      if (sameName(name, "QTALETT")) {
        value = quantityInLetters();  // 4
      } else if (sameName(name, "POSIZIONE") && col.colonne == 5) {
        value = c_.area.rowNumber;  // 5
      } else if (beginsWith(name, "NOTEART") || sameName(name, "NOMENCL") ||
                 sameName(name, "QTAPL")) {
        // 6. Article look-ups.
        db::RecordsetPtr a;
        if (!article(a)) return;
        if (sameName(name, "NOTEART1")) {
          const QString note = cv::text(a, QStringLiteral("NOTE"));
          value = note.trimmed().isEmpty() ? row(QStringLiteral("DESCRIZION")) : QVariant(note);
        } else if (beginsWith(name, "NOTEART")) {
          noteLines(col, cv::text(a, QStringLiteral("CODICE")));
          return;
        } else {
          const QVariant v = cv::at(a, name);
          if (!v.isNull()) value = v;
        }
      } else if (l == QLatin1String("Q")) {
        value = row(name);  // 7
      } else if (sameName(name, "PESOLORDO")) {
        // computed below
      } else if (l != QLatin1String("T") && listPriceMode(c_)) {
        value = row(name);
        const core::Session& s = core::session();
        if (sameName(name, "PREZZ_ACQU") && s.NoFatMlt == 6 &&
            cv::number(rows_, QStringLiteral("FATMLT1")) > 0) {
          value = core::Arrotonda(cv::number(rows_, QStringLiteral("FATMLT1")) *
                                      cv::number(rows_, QStringLiteral("PREZZ_ACQU")),
                                  s.NumDecD);
        } else if (sameName(name, "SCON_RICAR") && c_.settings.listDiscounts &&
                   cv::number(rows_, QStringLiteral("SCONTO1")) > 0) {
          const QString first = discountText(cv::number(rows_, QStringLiteral("SCONTO1")), format);
          QString second = discountText(cv::number(rows_, QStringLiteral("SCON_RICAR")), format);
          if (cv::number(rows_, QStringLiteral("SCON_RICAR")) == 0) second.clear();
          value = QString(first + QLatin1Char('+') + second);
          format.clear();
        }
      } else if (sameName(name, "PREZZ_ACQU")) {
        value = unitPrice();
      } else if (sameName(name, "SCON_RICAR")) {
        value = 0.0;
      } else {
        value = row(name);
      }
      // 8. Translated descriptions.
      if (sameName(name, "DESCRIZION")) value = descriptionValue();
    }
    // 9. Texts cut to the column; a description longer than its column goes on over the next
    // lines.
    if (sameName(name, "DESCRIZION") && col.posiz != 2 && value.typeId() == QMetaType::QString) {
      QStringList lines = wrappedLines(value.toString(), col.colonne);
      value = lines.takeFirst();
      continuation_ = lines;
      continuationColumn_ = &col;
    } else if ((sameName(name, "CODICE") || sameName(name, "CODICE1") ||
                sameName(name, "DESCRIZION") || var) &&
               value.typeId() == QMetaType::QString) {
      value = value.toString().left(col.colonne);
    }
    // 10. Units, VAT and weights.
    if (l != QLatin1String("Q")) {
      if (sameName(name, "UNITA_MIS1")) {
        if (cv::number(rows_, QStringLiteral("QUANTITA")) == 0)
          value = QString();
        else if (!value.isNull())
          value = value.toString().toUpper();
      }
      if ((sameName(name, "CODICE_IVA") || sameName(name, "DATACONS")) &&
          cv::number(rows_, QStringLiteral("PREZZ_VEND")) == 0 && !cv::letterIn(l, {"E", "C", "U"}))
        value = QString();
      if (sameName(name, "PESOLORDO"))
        value = cv::number(rows_, QStringLiteral("PESONETTO")) +
                cv::number(rows_, QStringLiteral("TARA"));
    }
    // 11. The columns of the second line share one line under the row.
    if (col.posiz == 2) {
      const QString t = value.isNull() ? QString() : value.toString().trimmed();
      if (t.isEmpty() || t == QLatin1String("0")) return;
      if (!secondLine_) {
        secondLine_ = true;
        c_.area.offset += kRowTwips;
        ++c_.area.lineCount;
      }
    }
    print(col, value, format, c_.area.offset);  // 12
  }

  // The variant names and quantities of an article row, in the description column.
  void variantLines() {
    if (row(QStringLiteral("NUMERO")).toLongLong() == 0) return;
    bool any = false;
    for (int i = 1; i <= 9; ++i)
      if (row(QStringLiteral("VX%1").arg(i)).toDouble() > 0) any = true;
    if (!any) return;
    const RowsColumn* description = nullptr;
    for (const RowsColumn& col : c_.area.columns)
      if (sameName(col.campo, "DESCRIZION")) description = &col;
    if (!description) return;
    for (const QString& line : {ElabVarVx1(), ElabVarVx2()}) {
      print(*description, line.left(50), description->formato, c_.area.offset);
      c_.area.offset += kRowTwips;
      ++c_.area.lineCount;
    }
  }

  static QString cell(const QString& text) {
    return text.left(5).leftJustified(5, QLatin1Char(' '));
  }

  QString ElabVarVx1() {
    QString out;
    const QVariant numero = row(QStringLiteral("NUMERO"));
    db::RecordsetPtr a = c_.lookups.query(
        cv::companyCatalog("ARTICOLI"),
        QStringLiteral("SELECT VARVAR FROM tbArticoli WHERE NUMERO = ?"), {numero});
    if (a->eof()) return out;
    db::RecordsetPtr names;
    QString column;
    if (cv::flag(a, QStringLiteral("VARVAR"))) {
      column = QStringLiteral("XXX");
      names = c_.lookups.query(cv::varieCatalog(),
                               QStringLiteral("SELECT XXX FROM tbVarianti ORDER BY ORD, XXX"));
    } else {
      column = QStringLiteral("VAR");
      names = c_.lookups.query(
          cv::companyCatalog("ARTICOLI"),
          QStringLiteral("SELECT VAR FROM tbVarianti WHERE NUMERO = ? ORDER BY ORD, VAR"),
          {numero});
    }
    for (int n = 0; n < 10 && !names->eof(); ++n, names->MoveNext()) {
      const QVariant v = cv::at(names, column);
      if (!v.isNull()) out += cell(v.toString());
    }
    return out;
  }

  QString ElabVarVx2() {
    QString out;
    for (int i = 1; i <= 9; ++i) {
      const QVariant v = row(QStringLiteral("VX%1").arg(i));
      out += v.isNull() ? QString(5, QLatin1Char(' ')) : cell(v.toString());
    }
    return out;
  }

  ModulePage& page_;
  DocumentContent& c_;
  db::RecordsetPtr rows_;
  bool secondLine_ = false;
  QStringList continuation_;                        // the description's further lines
  const RowsColumn* continuationColumn_ = nullptr;  // and its column
};

}  // namespace

void startCopy(DocumentContent& c) {
  if (c.rows && c.rows->isOpen() && !(c.rows->bof() && c.rows->eof())) c.rows->MoveFirst();
  c.area.rowNumber = 1;
  startPage(c);
}

void startPage(DocumentContent& c) {
  c.area.lineCount = 1;
  c.area.offset = 0;
  c.area.printedOnPage = false;
}

bool rowsRemain(const DocumentContent& c) {
  return c.area.built && c.rows && c.rows->isOpen() && !c.rows->eof();
}

void printRowsArea(ModulePage& page, const db::RecordsetPtr& fields, QVariant&) {
  if (!page.content) return;
  DocumentContent& c = *page.content;
  if (!c.area.built) buildColumns(c, fields);
  // Only the first run of "I" fields is the rows area.
  if (fields->AbsolutePosition() != c.area.firstFieldPosition) return;
  c.area.printedOnPage = true;
  db::RecordsetPtr rows = c.rows;
  if (rows && rows->isOpen()) {
    RowPrinter printer(page, c);
    const int tipp = c.settings.tipp;
    while (!rows->eof()) {
      const bool skipped =
          (tipp > 0 && cv::at(rows, QStringLiteral("TIPP")).toInt() == tipp) ||
          (c.letter == QLatin1String("E") && cv::flag(rows, QStringLiteral("SQZ1")));
      // A row whose lines do not fit in what is left of the page starts the next page.
      if (!skipped && c.area.lineCount > 1 &&
          c.area.lineCount + printer.linesOfRow() - 1 > c.area.lines)
        break;
      if (!skipped) printer.printRow();
      rows->MoveNext();
      if (!skipped && c.letter == QLatin1String("U")) break;
      if (c.area.lineCount > c.area.lines) break;
    }
  }
  fields->setAbsolutePosition(c.area.lastFieldPosition);
}

}  // namespace print
