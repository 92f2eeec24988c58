/*
 * Turns values into the lines of an exchange file and lines back into values, without touching a
 * window or the target tables. readLayout loads a layout with its fields in SQZ order. For
 * writing, exportText gives the text of one value and fixedLine or separatedLine joins the texts
 * into a line. For reading, lineFields cuts a line into one text per layout field and importValue
 * decides what such a text does to its column. Field lists and text lists are matched by index, so
 * both must keep the layout's order.
 */
#include "exchange/format.h"

#include <QFile>
#include <cmath>

#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/text/errbox.h"
#include "core/text/texthelpers.h"
#include "core/values/exportformat.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

namespace exchange {

namespace db = platform::db;

std::optional<Layout> readLayout(qlonglong numero) {
  auto cn = db::Connection::create();
  const QString path = core::session().PathDitta + QStringLiteral("XIMPOSTAZ.mdf");
  cn->Open(core::connectionStringFor(path, QStringLiteral("XIMPOSTAZ")));
  auto rs = db::Recordset::create();
  rs->Open(QStringLiteral("SELECT * FROM tbImEx WHERE NUMERO = ?"), cn, db::adOpenForwardOnly,
           db::adLockReadOnly, {numero});
  if (rs->eof()) return std::nullopt;
  Layout l;
  l.numero = numero;
  l.nome = rs->field("NOME").toString().trimmed();
  l.direction = rs->field("IMPEXP").toString().trimmed().toUpper();
  l.kind = rs->field("TIPOTABELLA").toString().trimmed().toUpper();
  l.path = rs->field("PATHH").toString().trimmed();
  l.separated = rs->field("SEPCAMP").Value().toInt() != 0;
  // Not trimmed like the other texts, because a blank or a tab can itself be the separator.
  l.separator = rs->field("SEPCAMPD").toString();
  l.inizcamp = rs->field("INIZCAMP").Value().toInt();
  l.sostapic = rs->field("SOSTAPIC").Value().toInt() != 0;
  l.sincron = rs->field("SINCRON").Value().toInt() != 0;
  l.cancarmag = rs->field("CANCARMAG").Value().toInt() != 0;
  l.intestt = rs->field("INTESTT").Value().toInt() != 0;
  l.prefix = rs->field("PREFIX").toString().trimmed();
  l.posfix = rs->field("POSFIX").toString().trimmed();
  rs->Close();
  rs->Open(QStringLiteral("SELECT * FROM tbImExx WHERE NUMERO = ? ORDER BY SQZ"), cn,
           db::adOpenForwardOnly, db::adLockReadOnly, {numero});
  for (; !rs->eof(); rs->MoveNext()) {
    LayoutField f;
    f.sqz = rs->field("SQZ").toLongLong();
    f.campo = rs->field("CAMPO").toString().trimmed();
    f.type = rs->field("TIPOCAMPO").toString().trimmed().toUpper();
    f.colonna = rs->field("COLONNA").Value().toInt();
    f.lunghezza = rs->field("LUNGHEZZA").Value().toInt();
    f.lungreale = rs->field("LUNGREALE").Value().toInt();
    f.integrat = rs->field("INTEGRAT").toString().trimmed();
    f.formato = rs->field("FORMATO").Value();
    l.fields << f;
  }
  rs->Close();
  cn->Close();
  return l;
}

QString fileNumber(double value) {
  // Zero has no finite logarithm, so it has to leave before the magnitude is taken.
  if (value == 0 || !std::isfinite(value)) return QStringLiteral("0");
  const int magnitude = int(std::floor(std::log10(std::fabs(value))));
  // Gives 15 significant digits: 1234.5 has magnitude 3, is printed with 11 decimals and ends as
  // "1234,5" once the trailing zeros are gone. From magnitude 14 upwards there are no decimals.
  const int decimals = std::clamp(14 - magnitude, 0, 30);
  QString s = QString::number(value, 'f', decimals);
  if (s.contains(u'.')) {
    while (s.endsWith(u'0')) s.chop(1);
    if (s.endsWith(u'.')) s.chop(1);
  }
  if (s.startsWith(QLatin1String("0.")))
    s.remove(0, 1);
  else if (s.startsWith(QLatin1String("-0.")))
    s.remove(1, 1);
  // A tiny negative such as -1e-40 prints as "-0.000..." even with 30 decimals, and would be left
  // as "-0" here.
  if (s == QLatin1String("-0")) s = QStringLiteral("0");
  s.replace(u'.', u',');
  return s;
}

QString exportText(const LayoutField& field, const QVariant& value, bool boolean, bool separated) {
  QString text;
  if (field.fixedText()) {
    text = field.campo;
  } else if (value.isNull() || !value.isValid()) {
    // Leaves before INTEGRAT and FORMATO are applied, so a Null gets neither prefix nor format.
    return separated ? QString() : QString(field.lunghezza, u' ');
  } else if (field.text()) {
    text = value.toString();
  } else if (boolean) {
    text = value.toDouble() != 0 ? QStringLiteral("T") : QStringLiteral("F");
  } else {
    bool ok = false;
    const double d = value.toDouble(&ok);
    text = ok ? fileNumber(d) : value.toString();
  }
  // The cut comes before INTEGRAT is added, so the result can be wider than the field: "12345"
  // with width 5 and INTEGRAT "AB" gives "AB12345".
  text = text.left(separated ? 100 : std::max(0, field.lunghezza)).trimmed();
  if (!field.integrat.isEmpty()) text = field.integrat + text;
  if (!field.formato.isNull() && !field.formato.toString().trimmed().isEmpty()) {
    core::LayoutField f;
    f.FORMATO = field.formato;
    f.LUNGHEZZA = field.lunghezza;
    core::VrfFormato(f, text);
  }
  return text;
}

QString fixedLine(const QList<LayoutField>& fields, const QStringList& texts) {
  QString line(200, u' ');
  for (int i = 0; i < fields.size() && i < texts.size(); ++i)
    line = placeFixed(line, fields[i].colonna, fields[i].lunghezza, texts[i]);
  return line;
}

QString placeFixed(const QString& line, int colonna, int lunghezza, const QString& text) {
  const int col = std::max(1, colonna);
  // Columns are counted in the line as it stands now. "ABCDE" put at column 1 with width 3 leaves
  // "DE" in columns 4 and 5, and a next field at column 4 with width 2 replaces them.
  return line.left(col - 1) + text + line.mid(col - 1 + std::max(0, lunghezza), 200);
}

QString separatedLine(const QStringList& texts, const QString& separator) {
  QString line;
  for (const QString& t : texts) line += t.trimmed() + separator;
  return line;
}

QString replaceApostrophes(const QString& line, bool toBlank) {
  QString out = line;
  out.replace(u'\'', toBlank ? u' ' : QChar(0x2019));
  return out;
}

QStringList lineFields(const Layout& layout, const QString& line) {
  QStringList out;
  if (!layout.separated) {
    for (const LayoutField& f : layout.fields)
      out << line.mid(std::max(0, f.colonna - 1), std::max(0, f.lunghezza)).trimmed();
    return out;
  }
  const QChar sep = layout.separator.isEmpty() ? QChar(u';') : layout.separator.at(0);
  qsizetype pos = 0;
  if (layout.inizcamp != 0) {
    const qsizetype first = line.indexOf(sep);
    // A position beyond the size means that no file field is left. A position equal to the size
    // still stands for one empty field, as after the last separator of "a;b;".
    pos = first < 0 ? line.size() + 1 : first + 1;
  }
  for (int i = 0; i < layout.fields.size(); ++i) {
    if (pos > line.size()) {
      out << QString();
      continue;
    }
    const qsizetype next = line.indexOf(sep, pos);
    if (next < 0) {
      out << line.mid(pos).trimmed();
      pos = line.size() + 1;
    } else {
      out << line.mid(pos, next - pos).trimmed();
      pos = next + 1;
    }
  }
  return out;
}

double leadingDecimal(const QString& text) {
  QString s;
  // Blanks go before the scan, so "1 234,50" becomes "1234.50" and reads as 1234.5.
  for (QChar c : text)
    if (!c.isSpace()) s += c == u',' ? QChar(u'.') : c;
  qsizetype i = 0;
  QString number;
  if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) number += s[i++];
  bool digits = false;
  while (i < s.size() && s[i].isDigit()) number += s[i++], digits = true;
  if (i < s.size() && s[i] == u'.') {
    number += s[i++];
    while (i < s.size() && s[i].isDigit()) number += s[i++], digits = true;
  }
  if (!digits) return 0;
  if (i < s.size() && (s[i] == u'e' || s[i] == u'E' || s[i] == u'd' || s[i] == u'D')) {
    QString exp = QStringLiteral("e");
    qsizetype j = i + 1;
    if (j < s.size() && (s[j] == u'-' || s[j] == u'+')) exp += s[j++];
    bool expDigits = false;
    while (j < s.size() && s[j].isDigit()) exp += s[j++], expDigits = true;
    // An exponent counts only with digits: "5e" stays 5, while "1d3" is read as "1e3", that is
    // 1000.
    if (expDigits) number += exp;
  }
  return number.toDouble();
}

ImportValue importValue(const LayoutField& field, const QString& text, bool boolean) {
  const QString column = field.campo.toUpper();
  if (field.text()) {
    // Tested before the empty text below, so an empty PART_IVA writes 11 blanks instead of leaving
    // the column. "1234567" becomes "00001234567"; a short text with other characters is padded
    // with blanks on its right.
    if (column == QLatin1String("PART_IVA") && text.size() < 11) {
      bool digits = !text.isEmpty();
      for (QChar c : text) digits = digits && c.isDigit();
      const QString zeroFilled = digits ? text.rightJustified(11, u'0') : text;
      return {false, zeroFilled.leftJustified(11, u' ')};
    }
    if (text.isEmpty()) return {true, {}};
    if (column.startsWith(QLatin1String("NOMINATIVO")) || column == QLatin1String("DESCRIZION"))
      return {false, text.toUpper()};
    return {false, text};
  }
  if (boolean) {
    const QString t = text.toUpper();
    if (t == QLatin1String("T") || t == QLatin1String("-1") || t == QLatin1String("1"))
      return {false, 1};
    if (t == QLatin1String("F") || t == QLatin1String("0")) return {false, 0};
    return {true, {}};
  }
  // Unlike texts and booleans, a number does not leave its column: an empty text writes 0.
  return {false, leadingDecimal(text)};
}

void writeAnsiLines(const QString& nativePath, const QStringList& lines) {
  QFile f(nativePath);
  // Opened without text mode, which on Windows would expand the "\n" of the line ends written
  // below and double the CR.
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw core::RuntimeError(75, QStringLiteral("Path/File access error: ") + nativePath);
  QByteArray bytes;
  for (const QString& line : lines) {
    for (QChar c : line) bytes.append(char(core::ansiCode(c)));
    bytes.append("\r\n");
  }
  f.write(bytes);
  f.close();
}

}  // namespace exchange
