/*
 * Prints the fields of a module page, one row of the field table after another. The kind code in
 * CNT3 picks a handler from a shared table, the handler fills in the row's value or draws
 * directly, and printSingleValue then passes the value with its format, position and font to
 * StampCalc. The page object travels through all of this with the header record, the tax code, the
 * logo paths and the current step. ModuleFieldWalk is the outer layer that turns an exception into
 * an error box and a false result.
 */
#include "print/fieldoutput.h"

#include <QImage>
#include <exception>

#include "core/text/errbox.h"
#include "platform/db/recordset.h"
#include "platform/fs/fs.h"
#include "platform/print/printer.h"
#include "print/stampcalc.h"

namespace print {

namespace {

QVariant col(const platform::db::RecordsetPtr& rs, const char* name) {
  return rs->fields()[QString::fromLatin1(name)].Value();
}

QString textCol(const platform::db::RecordsetPtr& rs, const char* name) {
  const QVariant v = col(rs, name);
  return v.isNull() ? QString() : v.toString();
}

// Flags may be stored as 1 or -1, so any non-zero number is true. A null column converts to 0 and
// is false.
bool flagCol(const platform::db::RecordsetPtr& rs, const char* name) {
  return col(rs, name).toInt() != 0;
}

// The type is tested before the number because text would convert too: the text "0" is not empty,
// while the number 0 is. A date does not convert to a number and so counts as filled.
bool emptyValue(const QVariant& v) {
  if (v.isNull()) return true;
  if (v.typeId() == QMetaType::Bool) return !v.toBool();
  if (v.typeId() == QMetaType::QString) return v.toString().isEmpty();
  bool number = false;
  const double d = v.toDouble(&number);
  return number && d == 0;
}

FieldFont fontOf(const platform::db::RecordsetPtr& fields) {
  FieldFont f;
  f.campo = textCol(fields, "CAMPO");
  f.fontName = textCol(fields, "FONTNAME");
  f.fontSize = col(fields, "FONTSIZE").toDouble();
  f.bold = flagCol(fields, "FONTBOLD");
  f.italic = flagCol(fields, "FONTITALIC");
  f.underline = flagCol(fields, "FONTUNDERLINE");
  f.strikethru = flagCol(fields, "FONTSTRIKETHRU");
  f.color = col(fields, "COLOR").toLongLong();
  return f;
}

// "E": the header column named by CAMPO, then the service call's total rule, the tax-code
// joining or the cut to COLONNE.
void headerColumn(ModulePage& page, const platform::db::RecordsetPtr& fields, QVariant& value) {
  const QString campo = textCol(fields, "CAMPO").trimmed();
  const QVariant v = page.header->fields()[campo].Value();  // a missing column ends the walk
  // A null column keeps the empty string the walk started with, so the later steps still see text.
  if (!v.isNull()) value = v;
  // STMPTOTCAL is read only when the first two tests hold, so the headers of other modules need
  // not have that column.
  if (page.letter == QLatin1String("K") && textCol(fields, "STRINGA1") == QLatin1String("Totale") &&
      page.header->fields()[QStringLiteral("STMPTOTCAL")].Value().toInt() == 0)
    value = QString();
  const QString formato = textCol(fields, "FORMATO");
  // With own value "123" and code "ABC", "+CF2" gives "123", two blanks, "ABC". Any other first
  // character puts the code first. A missing or negative count means no blanks, and the joined
  // text is not cut to COLONNE.
  if (!formato.isEmpty() && formato.mid(1, 2).toUpper() == QLatin1String("CF")) {
    const int blanks = std::max(0, formato.mid(3).trimmed().toInt());
    const QString code = textCol(fields, "STRINGA1") == QLatin1String("P.Iva 2")
                             ? QString()
                             : page.taxCode.trimmed();
    const QString own = value.isNull() ? QString() : value.toString().trimmed();
    const QString gap(blanks, QLatin1Char(' '));
    value = QString(formato.startsWith(QLatin1Char('+')) ? own + gap + code : code + gap + own);
  } else if (value.typeId() == QMetaType::QString) {
    // Only text is cut. Numbers and dates keep their type for the formatting, and a COLONNE of 0
    // leaves no text.
    value = value.toString().left(col(fields, "COLONNE").toInt());
  }
}

// "T": the literal text of CAMPO.
void literal(ModulePage&, const platform::db::RecordsetPtr& fields, QVariant& value) {
  const QString campo = textCol(fields, "CAMPO").trimmed();
  if (!campo.isEmpty()) value = campo;
}

// "L": the module's logo at its own size on the picture grid (93 columns, 66 or 70 lines).
void picture(ModulePage& page, const platform::db::RecordsetPtr& fields, QVariant&) {
  if (!flagCol(fields, "CNT2")) return;
  const int lines = page.pollici == 11 ? 66 : 70;
  const QString path =
      textCol(fields, "STRINGA1") == QLatin1String("Modulo Grafico") ? page.logo1 : page.logo;
  // A missing or unreadable logo is skipped without an error, so the other fields still print.
  if (path.isEmpty() || !platform::fs::fileExists(path)) return;
  const QImage image(platform::fs::nativePath(path));
  if (image.isNull()) return;
  platform::print::Printer& printer = platform::print::currentPrinter();
  printer.PaintPicture(image, col(fields, "INIZIO_COL").toInt() * printer.ScaleWidth() / 93.0,
                       col(fields, "INIZIO_RIG").toInt() * printer.ScaleHeight() / lines);
}

}  // namespace

// The map is returned by reference and lives until the program ends, so a handler added or
// replaced by a caller holds for all later walks.
std::map<QString, KindHandler>& kindHandlers() {
  static std::map<QString, KindHandler> handlers{
      {QStringLiteral("E"), &headerColumn},
      {QStringLiteral("T"), &literal},
      {QStringLiteral("L"), &picture},
  };
  return handlers;
}

void printSingleValue(const ModulePage& page, const platform::db::RecordsetPtr& fields,
                      const QVariant& value) {
  // The flag is tested after the handler has run, so a hidden row still has the handler's effects.
  if (!flagCol(fields, "CNT2")) return;
  QString format = textCol(fields, "FORMATO").trimmed();
  // This format was already used up by headerColumn when it joined the tax code, so StampCalc gets
  // none.
  if (format.toUpper().startsWith(QLatin1String("+CF"))) format.clear();
  // Zero, false and blank normally leave the place on the paper empty. Under "Yes/No" or a format
  // starting with "Z" they go to StampCalc all the same. Both tests are case-sensitive.
  if (format != QLatin1String("Yes/No") && !format.startsWith(QLatin1Char('Z')) &&
      emptyValue(value))
    return;
  int zeroFlag = -1;
  StampCalc(value, format, col(fields, "INIZIO_COL").toInt(), col(fields, "INIZIO_RIG").toInt(), 0,
            flagCol(fields, "COMPRESSO"), zeroFlag, kPrintOnly, nullptr, 0, page.decimals, 0, 999,
            fontOf(fields));
}

void walkModuleFields(ModulePage& page, const platform::db::RecordsetPtr& fields) {
  page.step = QStringLiteral("3. Process data ...");
  for (fields->MoveFirst(); !fields->eof(); fields->MoveNext()) {
    // A fresh value for each row keeps the previous field's text from being printed when a handler
    // sets nothing or the kind is unknown.
    QVariant value = QString();
    const QString kind = textCol(fields, "CNT3");
    // Set before the handler runs, so that an error message names the kind being processed.
    page.step = QStringLiteral("3. Process data(") % kind % QStringLiteral(") ...");
    const auto handler = kindHandlers().find(kind);
    if (handler != kindHandlers().end() && handler->second) handler->second(page, fields, value);
    // Handlers share this recordset and may move it. At its end there is no current row to take
    // the format and position from.
    if (fields->eof()) break;
    printSingleValue(page, fields, value);
  }
}

// Fields printed before the error have already gone to the printer, so false means a partly filled
// page and not an untouched one.
bool ModuleFieldWalk(ModulePage& page, const platform::db::RecordsetPtr& fields) {
  try {
    walkModuleFields(page, fields);
    return true;
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e),
                        QStringLiteral("Sect. StampMod() - ") + page.step);
    return false;
  }
}

}  // namespace print
