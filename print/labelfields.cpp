// The field rendering of a label: the classes of a layout's fields in their order (fixed text,
// logo and article picture; barcode; prices, the counter, document placeholders, address
// blocks, phase fields, record columns), their positions in twips, fonts and formats.

#include <QFileInfo>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QSqlQuery>
#include <cmath>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/values/exportformat.h"
#include "docengine/documents.h"
#include "docengine/prices.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/fs/fs.h"
#include "platform/print/printer.h"
#include "platform/ui/dialogs.h"
#include "print/labelbarcode.h"
#include "print/labelrender.h"

namespace print {

namespace db = platform::db;
namespace pp = platform::print;
namespace ui = platform::ui;

namespace {

constexpr double kTwipsPerInch = 1440;
// 240 twips are 12 points, the line pitch of the address block.
constexpr double kLineTwips = 240;
// Four lines of 240 twips, or two thirds of an inch, between one phase and the next.
constexpr double kPhaseTwips = 960;

QVariant lfValueOf(const db::RecordsetPtr& rs, const QString& column) {
  return rs->field(column).Value();
}
QString lfTrimmedOf(const db::RecordsetPtr& rs, const QString& column) {
  const QVariant v = lfValueOf(rs, column);
  return v.isNull() ? QString() : v.toString().trimmed();
}
// A header column; null when the document kind's table has none.
QVariant lfHeaderValue(const db::RecordsetPtr& header, const QString& column) {
  return header->fields().contains(column) ? header->field(column).Value() : QVariant();
}
QString lfHeaderText(const db::RecordsetPtr& header, const QString& column) {
  const QVariant v = lfHeaderValue(header, column);
  return v.isNull() ? QString() : v.toString().trimmed();
}
// Zero is not blank: a numeric column holding 0 is still printed.
bool lfBlank(const QVariant& v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

// The placeholders of document data, in the run's two languages.
struct LabelDocPlaceholder {
  const char* italian;
  const char* english;
  int id;
};
enum LabelDocId {
  kDocNumber,
  kMasterCode,
  kNumber,
  kDocDate,
  kPackOrQty,
  kPackages,
  kPackType,
  kRefOffer,
  kRefDdt
};
// Names are compared whole, so "> NUMERO <" cannot match "> NUMERO DOC. <" and the order of the
// rows does not matter. A row whose two names are equal is valid too.
constexpr LabelDocPlaceholder kDocPlaceholders[] = {
    {"> NUMERO DOC. <", "> DOCUMENT NUMBER <", kDocNumber},
    {"> CODICE ANAGRAFICA <", "> MASTER CODE <", kMasterCode},
    {"> NUMERO <", "> NUMBER <", kNumber},
    {"> DATA DOC. <", "> DOCUMENT DATE <", kDocDate},
    {"> N\u00B0 COLLI O Q.TA' <", "> No. PACK. OR Q.TY <", kPackOrQty},
    {"> N\u00B0 COLLI <", "> No. PACKAGES <", kPackages},
    {"> PACKAGING TYPE <", "> PACKAGING TYPE <", kPackType},
    {"> RIF. VS. OFFERTA <", "> REF. YOUR OFFER <", kRefOffer},
    {"> RIF. VS. D.D.T. <", "> REF. YOUR TRANSP. DOC. <", kRefDdt},
};

int lfDocPlaceholder(const QString& campo) {
  for (const LabelDocPlaceholder& p : kDocPlaceholders)
    if (campo == QString::fromUtf8(p.italian) || campo == QString::fromUtf8(p.english)) return p.id;
  // The ids start at 0, so callers must test for >= 0 and not for truth.
  return -1;
}
// "> CARRIER n <": the digit n, or -1.
int lfCarrierPlaceholder(const QString& campo) {
  // Ten characters of prefix, one digit and two of suffix make 13, which puts the digit at index
  // 10: "> CARRIER 3 <" gives 3.
  if (campo.size() == 13 && campo.startsWith(QLatin1String("> CARRIER ")) &&
      campo.endsWith(QLatin1String(" <")) && campo[10].isDigit())
    return campo[10].digitValue();
  return -1;
}
// 1 counterparty, 2 destination, 0 none.
int lfAddressPlaceholder(const QString& campo) {
  if (campo == QLatin1String("> ANAGRAFICA <") || campo == QLatin1String("> MASTER <")) return 1;
  // These names have no space before the closing sign, and the match is exact.
  if (campo == QLatin1String("> ANAGRAFICA 2<") || campo == QLatin1String("> MASTER 2<")) return 2;
  return 0;
}
bool lfIsSalePrice(const QString& c) {
  return c == QLatin1String("> P.VENDITA <") || c == QLatin1String("> SALE PRICE <");
}
bool lfIsMarkupPrice(const QString& c) {
  return c == QLatin1String("> P.VEN.RIC. <") || c == QLatin1String("> SAL.P.REL. <");
}
bool lfIsCounter(const QString& c) { return c == QLatin1String("> N-REC+++ <"); }

// lfColumnOf relies on this list to tell a placeholder from a bracketed column name. A new
// placeholder must be added here as well as in lfRenderField, or its text would be read as a
// column.
bool lfIsKnownPlaceholder(const QString& c) {
  return isLabelPricePlaceholder(c) || lfIsCounter(c) || lfDocPlaceholder(c) >= 0 ||
         lfCarrierPlaceholder(c) >= 0 || lfAddressPlaceholder(c) > 0;
}

// The column a field reads: the name, or the text between "> " and " <" of a name that is no
// placeholder of the run.
QString lfColumnOf(const LabelField& f) {
  // "> DESCR <" has 9 characters; taking 6 from index 2 gives "DESCR " and the trim leaves DESCR.
  // The space before the closing sign is therefore optional.
  if (f.isPlaceholder() && f.campo.endsWith(QLatin1String("<")) && !lfIsKnownPlaceholder(f.campo))
    return f.campo.mid(2, f.campo.size() - 3).trimmed();
  return f.campo;
}
// The phase column of a phase field: the name without its first five and last two characters.
QString lfPhaseColumn(const LabelField& f) { return f.campo.mid(5, f.campo.size() - 7); }
// Stripped like other phase fields this name would give the column FASE, but it is tested apart
// because it can also stand for the running phase number.
bool lfIsPhaseNumber(const LabelField& f) { return f.campo == QLatin1String("> SP_FASE <"); }

// VrfFormato changes its argument in place, so it works on a copy.
QString lfFormatted(const LabelField& f, const QString& value) {
  QString v = value;
  core::VrfFormato(core::LayoutField{f.formato, f.lunghezza}, v);
  return v;
}
// A length of 0 means no limit; without the test left(0) would blank the field.
QString lfCut(const LabelField& f, const QString& value) {
  return f.lunghezza > 0 ? value.left(f.lunghezza) : value;
}

// Sets the whole font for each field, so nothing carries over from the field before. Barcodes and
// fields without a font name take the font saved for the run, and a size of 0 or less takes just
// the saved size.
void lfSetFieldFont(const LabelContext& ctx, const LabelField& f) {
  if (f.barcode || f.fontName.trimmed().isEmpty()) {
    ctx.savedFont.apply();
    return;
  }
  pp::Printer& p = pp::currentPrinter();
  p.setFontName(f.fontName.trimmed());
  p.setFontSize(f.fontSize > 0 ? f.fontSize : ctx.savedFont.size);
  p.setFontBold(f.bold);
  p.setFontItalic(f.italic);
  p.setFontUnderline(f.underline);
  p.setFontStrikethru(f.strike);
  // The colour number holds red in its lowest byte, then green, then blue: 255 is pure red and
  // 65280 pure green.
  p.setForeColor(QColor(f.color & 0xFF, (f.color >> 8) & 0xFF, (f.color >> 16) & 0xFF));
}

void lfPrintText(double left, double top, const QString& text) {
  pp::Printer& p = pp::currentPrinter();
  p.setCurrentX(left);
  p.setCurrentY(top);
  p.Print(text, false);
}

// The article row of a record's code with PERC_IV1 and `columns`; false when there is none.
bool lfReadArticle(LabelContext& ctx, const QString& code, const QStringList& columns,
                   QVariantMap& out) {
  if (code.isEmpty() || !ctx.articles) return false;
  // PERC_IV1 is always read along, so a caller can add VAT without a second query.
  QStringList wanted{QStringLiteral("PERC_IV1")};
  wanted << columns;
  // An article label's record is the article row itself.
  if (ctx.kind == 3) {
    // The shortcut needs all the wanted columns in the record; if one is missing the article is
    // read from the table instead.
    bool all = true;
    for (const QString& c : wanted) all = all && ctx.record->fields().contains(c);
    if (all) {
      for (const QString& c : wanted) out.insert(c, lfValueOf(ctx.record, c));
      return true;
    }
  }
  // The rows of a document name the same articles again and again: one read per run.
  const QString key = code + u'|' + wanted.join(u',');
  auto cached = ctx.articleRows.constFind(key);
  if (cached == ctx.articleRows.constEnd()) {
    QString sql = QStringLiteral("SELECT CODICE");
    // Column names cannot be bound as parameters, so they are joined into the text; the article
    // code is bound.
    for (const QString& c : wanted) sql += QStringLiteral(", ") + c;
    sql += QStringLiteral(" FROM tbArticoli WHERE CODICE = ?");
    QSqlQuery q = ctx.articles->exec(sql, {code});
    QVariantMap row;
    if (q.next())
      for (int i = 0; i < wanted.size(); ++i) row.insert(wanted[i], q.value(i + 1));
    // An article that is not found is stored as an empty row, so its absence is remembered too and
    // not queried again in this run.
    cached = ctx.articleRows.insert(key, row);
  }
  if (cached->isEmpty()) return false;
  out = *cached;
  return true;
}

double lfVatAdded(double amount, double rate) {
  return docengine::CalcTotIvato(0, amount, rate, core::session().NumDecD);
}

// The sale or markup price of a field; false when the record has no article.
bool lfFieldPrice(LabelContext& ctx, const LabelField& f, double& price) {
  const QString code = lfTrimmedOf(ctx.record, QStringLiteral("CODICE"));
  // A negative price list counts as list 0.
  const int l = std::max(0, f.listino);
  const QString n = QString::number(l);
  QStringList cols;
  if (lfIsSalePrice(f.campo)) {
    if (l <= 4)
      cols << QStringLiteral("PREZZ_VEN1") + n << QStringLiteral("SCONTO1") + n;
    else
      cols << QStringLiteral("PREZZ_VEN3") + QString::number(l - 5)
           << QStringLiteral("SCONTO3") + QString::number(l - 5);
    // The first two columns change family at list 5, these two do not: list 7 reads PREZZ_VEN32
    // and SCONTO32, but SCONTO107 and SCONTO117.
    cols << QStringLiteral("SCONTO10") + n << QStringLiteral("SCONTO11") + n;
  } else {
    // The markup columns count from 1 up to list 4 and from 0 after it: list 2 reads RICARICO3,
    // list 5 reads RICARICO20. The base price is PREZZ_VEN1 for all lists.
    cols << QStringLiteral("PREZZ_VEN1")
         << (l <= 4 ? QStringLiteral("RICARICO") + QString::number(l + 1)
                    : QStringLiteral("RICARICO2") + QString::number(l - 5));
  }
  QVariantMap a;
  if (!lfReadArticle(ctx, code, cols, a)) return false;
  // Null converts to 0, so an empty discount or markup leaves the price as it is.
  auto num = [&](const QString& c) { return a.value(c).toDouble(); };
  if (lfIsSalePrice(f.campo)) {
    price = num(cols[0]);
    // The discounts apply one after the other, not as a sum: 100 with 10, 5 and 0 goes to 90 and
    // then 85.5, where a summed 15 would give 85.
    price -= price * num(cols[1]) / 100;
    price -= price * num(cols[2]) / 100;
    price -= price * num(cols[3]) / 100;
  } else {
    price = num(cols[0]) + num(cols[0]) * num(cols[1]) / 100;
  }
  // VAT comes last, on the discounted or marked-up price.
  if (f.ivato) price = lfVatAdded(price, num(QStringLiteral("PERC_IV1")));
  return true;
}

// The variant code of the record's VAR in the company-wide register, "***" when none.
QString lfVariantCode(const LabelContext& ctx) {
  const QString var = lfTrimmedOf(ctx.record, QStringLiteral("VAR"));
  if (ctx.varie) {
    QSqlQuery q =
        ctx.varie->exec(QStringLiteral("SELECT CODICE FROM tbVarianti WHERE XXX = ?"), {var});
    if (q.next()) return q.value(0).toString().trimmed();
  }
  return QStringLiteral("***");
}

// A picture file that does not exist: message 581 with the path and the go-on question; No
// ends the run.
void lfAskMissingPicture(const QString& path) {
  const QString text = core::DizionMsg(581) % core::kCrLf % QStringLiteral(" [") % path %
                       QStringLiteral("]") % core::kCrLf % core::kCrLf % core::DizionMsg(633);
  // Yes returns and leaves the picture out of the label; any other answer throws LabelRunStop
  // through the callers in this unit, which do not catch it.
  if (ui::Dialogs::msgBox(text, ui::vbYesNo + ui::vbQuestion) != ui::vbYes) throw LabelRunStop{};
}

// The picture of a logo or article field; empty when the field is skipped.
QString lfPicturePath(const LabelContext& ctx, const LabelField& f) {
  const core::Session& s = core::session();
  if (f.imgArt) {
    const QString code = lfTrimmedOf(ctx.record, QStringLiteral("CODICE"));
    if (code.isEmpty() || !ctx.articles) return QString();
    QSqlQuery q = ctx.articles->exec(
        QStringLiteral("SELECT IMMAGINE FROM tbArticoli WHERE CODICE = ?"), {code});
    // An unknown article skips the picture without a question, unlike a file that is missing on
    // disk.
    if (!q.next()) return QString();
    // IMMAGINE is appended to the code, so it acts as the end of the file name: code A10 with
    // ".jpg" gives A10.jpg in the Immagini folder.
    return s.PathDitta + QStringLiteral("Immagini\\") + code + q.value(0).toString().trimmed();
  }
  QString path = f.campo;
  // A path without a drive takes the first two characters of PathCondivisa: with "D:\Dati" there,
  // "\Logo\a.bmp" becomes "D:\Logo\a.bmp".
  if (path.size() < 2 || path[1] != QLatin1Char(':')) path = s.PathCondivisa.left(2) + path;
  return path;
}

void lfPrintPicture(const LabelContext& ctx, const LabelField& f, double left, double top) {
  const QString path = lfPicturePath(ctx, f);
  if (path.isEmpty()) return;
  const QString native = platform::fs::nativePath(path);
  if (native.isEmpty() || !QFileInfo(native).isFile()) {
    lfAskMissingPicture(path);
    return;
  }
  pp::currentPrinter().PaintPicture(QImage(native), left, top);
}

void lfPrintBarcode(const LabelContext& ctx, const QString& value, double left, double top) {
  // The symbol lives on the stack, so it is freed on return and also when the encode fails and
  // throws.
  LabelBarcode code;
  if (!code.encode(ctx.symbology, value))
    throw core::RuntimeError(5, code.errorText() + QStringLiteral(" [") + value + u']');
  // The bar sizes are in inches, and all label positions are kept in twips until the painter is
  // reached.
  const double width = kTwipsPerInch * ctx.barWidth;
  const double height = kTwipsPerInch * ctx.barHeight;
  pp::currentPrinter().paintJob([&](QPainter& painter) {
    // The painter works in device units, so twips are converted here, separately for each axis. At
    // 600 dpi, 1440 twips become 600 units.
    const double dx = painter.device()->logicalDpiX() / kTwipsPerInch;
    const double dy = painter.device()->logicalDpiY() / kTwipsPerInch;
    code.paint(painter, QRectF(left * dx, top * dy, width * dx, height * dy));
  });
  // The readable text starts where the bars end, in the font lfSetFieldFont chose for barcodes,
  // the saved one.
  if (!ctx.noText) lfPrintText(left, top + height, code.readableText());
}

// The address block of the header's counterparty (1) or destination (2).
void lfPrintAddress(const LabelContext& ctx, const LabelField& f, int which, double left,
                    double top) {
  if (!ctx.header) return;
  // The destination's columns are the counterparty's with a 1 at the end, such as NOMIN_CF1.
  QString suffix = which == 2 ? QStringLiteral("1") : QString();
  // A full address block falls back to the counterparty when the destination name is blank, absent
  // from the table or equal to message 974. A block of the name alone has no such fallback and
  // prints what NOMIN_CF1 holds.
  if (which == 2 && f.anagrTot) {
    const QVariant name = lfHeaderValue(ctx.header, QStringLiteral("NOMIN_CF1"));
    if (lfBlank(name) || name.toString().trimmed() == core::DizionMsg(974).trimmed())
      suffix.clear();
  }
  auto col = [&](const char* c) -> QString { return QLatin1String(c) + suffix; };
  lfPrintText(left, top, lfHeaderText(ctx.header, col("NOMIN_CF")));
  if (!f.anagrTot) return;
  lfPrintText(left, top + kLineTwips, lfHeaderText(ctx.header, col("INDIRIZ_CF")));
  QString line3;
  const QVariant cap = lfHeaderValue(ctx.header, col("CAP_CF"));
  const QVariant town = lfHeaderValue(ctx.header, col("LOCALIT_CF"));
  const QVariant prov = lfHeaderValue(ctx.header, col("PROVINC_CF"));
  // A null part is dropped together with its space, so the line has no gap: "20100 Milano MI"
  // without the postcode is "Milano MI".
  if (!cap.isNull()) line3 += cap.toString().trimmed() + u' ';
  if (!town.isNull()) line3 += town.toString().trimmed() + u' ';
  if (!prov.isNull()) line3 += prov.toString().trimmed();
  lfPrintText(left, top + 2 * kLineTwips, line3);
}

// The value of a document placeholder.
QString lfDocumentValue(const LabelContext& ctx, const LabelField& f, int id) {
  if (!ctx.header) return QString();
  const bool orderLike =
      ctx.document == LabelDocument::Order || ctx.document == LabelDocument::JobOrder;
  auto textOf = [&](const char* c) { return lfHeaderText(ctx.header, QLatin1String(c)); };
  // The numeric flag splits the placeholders in two groups: the document number and master code
  // have a value just for numeric fields, the others just for text fields. A mismatch gives an
  // empty text.
  if (f.numeric) {
    if (id == kDocNumber) return textOf(orderLike ? "NUMERO_DOC" : "NUMERO");
    if (id == kMasterCode) return textOf("CODICE_CF");
    return QString();
  }
  switch (id) {
    case kNumber:
      return textOf("NUMERO");
    case kDocDate:
      return docengine::maskedDate(textOf("DATA"));
    case kPackOrQty:
      return textOf("NUMCOLLI");
    case kPackages:
      return textOf("COLLPES");
    case kPackType:
      return textOf("ASPETMERC");
    case kRefOffer:
      return textOf("RIFVSOFF");
    case kRefDdt:
      return textOf("RIFVSDDT");
    default:
      return QString();
  }
}

// With width 3 and counters 7 and 12 the text is "  7/ 12". Padding does not cut, so 1234 still
// prints in full.
QString lfCounterText(const LabelContext& ctx, const LabelField& f) {
  const int w = std::max(0, f.lunghezza);
  return QString::number(ctx.counterFirst).rightJustified(w) + u'/' +
         QString::number(ctx.counterSecond).rightJustified(w);
}

// A record column as printed.
QString lfColumnValue(LabelContext& ctx, const LabelField& f, const QString& column) {
  const QVariant v = lfValueOf(ctx.record, column);
  // A variant field ends here: the code is appended to the trimmed value, and neither format,
  // length nor VAT applies.
  if (f.variante) return (v.isNull() ? QString() : v.toString().trimmed()) + lfVariantCode(ctx);
  if (!f.numeric) return lfCut(f, lfFormatted(f, v.isNull() ? QString() : v.toString().trimmed()));
  double n = v.toDouble();
  if (ctx.kind == 4 && (column.compare(QLatin1String("PREZZ_VEND"), Qt::CaseInsensitive) == 0 ||
                        column.compare(QLatin1String("PREZZ_IVATO"), Qt::CaseInsensitive) == 0)) {
    const double q = ctx.record->fields().contains(QStringLiteral("QUANTITA"))
                         ? lfValueOf(ctx.record, QStringLiteral("QUANTITA")).toDouble()
                         : 0;
    // The two price columns are divided by the row's quantity, so 30 over 4 gives 7.5. A missing,
    // zero or negative quantity leaves the price undivided, which also avoids a division by zero.
    // This comes before VAT is added.
    if (q > 0) n /= q;
  }
  if (f.ivato) {
    QVariantMap a;
    if (lfReadArticle(ctx, lfTrimmedOf(ctx.record, QStringLiteral("CODICE")), {}, a))
      n = lfVatAdded(n, a.value(QStringLiteral("PERC_IV1")).toDouble());
  }
  return lfFormatted(f, labelNumberText(n));
}

// The value of a phase field: the phase number or the phase row's column.
QVariant lfPhaseValue(const LabelContext& ctx, const LabelField& f) {
  // The phase cursor may be absent, closed or past its last row; in these cases nothing may be
  // read from it.
  const bool hasRow = ctx.phases && ctx.phases->isOpen() && !ctx.phases->eof();
  if (lfIsPhaseNumber(f)) {
    // A numeric field prints the running count kept by renderLabelFields, a text field the FASE
    // column of the current row.
    if (f.numeric) return ctx.phaseNumber;
    return hasRow ? lfValueOf(ctx.phases, QStringLiteral("FASE")) : QVariant();
  }
  if (hasRow) return lfValueOf(ctx.phases, lfPhaseColumn(f));
  // Outside job mode the record itself may carry the phase column, but a current phase row takes
  // precedence.
  if (!ctx.jobMode && ctx.record->fields().contains(lfPhaseColumn(f)))
    return lfValueOf(ctx.record, lfPhaseColumn(f));
  return QVariant();
}

// Renders one field; false when a phase field finds no phase row left (the label's fields
// end there).
bool lfRenderField(LabelContext& ctx, const LabelField& source) {
  // Works on a copy because the column name may gain a 1 below, while the caller's field list is
  // used again.
  LabelField f = source;
  // Written before the work starts, so after an exception it still names the field that was being
  // printed.
  if (ctx.step) *ctx.step = QStringLiteral("Printing Label (") + f.campo + QStringLiteral(") ...");
  // Other site: the counterparty's other-site columns.
  if ((ctx.kind == 1 || ctx.kind == 2) && ctx.otherSite)
    for (const char* c : {"NOMINATIVO", "INDIRIZZO", "LOCALITA", "CAP", "PROVINCIA"})
      if (f.campo.compare(QLatin1String(c), Qt::CaseInsensitive) == 0) f.campo += u'1';
  if (f.campo.isEmpty()) return true;
  const bool phase = f.isPhase();
  // Tested before anything is printed; the false stops the pass in renderLabelFields, so the
  // fields after this one are not drawn in it either.
  if (phase && ctx.jobMode && !(ctx.phases && ctx.phases->isOpen() && !ctx.phases->eof()))
    return false;
  // Emptiness: a column (or phase column) without value skips the field.
  if (!f.testo && (!f.isPlaceholder() || phase)) {
    // The phase number counts as a value even without a phase row, so that field gets past the
    // blank test.
    const QVariant v = phase
                           ? (lfIsPhaseNumber(f) ? QVariant(ctx.phaseNumber) : lfPhaseValue(ctx, f))
                           : lfValueOf(ctx.record, lfColumnOf(f));
    if (lfBlank(v)) return true;
  }
  // Field positions are inches from the label's corner: a COL of 0.5 on a label at 2880 twips
  // prints at 3600.
  const double left = ctx.x + kTwipsPerInch * f.col;
  const double top = ctx.y + kTwipsPerInch * f.rig;
  lfSetFieldFont(ctx, f);
  // Comes before the placeholder tests, so fixed text that looks like a placeholder is printed as
  // written. It is cut to length but not formatted.
  if (f.testo || f.imgArt) {
    if (f.logo || f.imgArt)
      lfPrintPicture(ctx, f, left, top);
    else
      lfPrintText(left, top, lfCut(f, f.campo));
    return true;
  }
  if (f.barcode) {
    QString value;
    if (phase) {
      const QVariant v = lfPhaseValue(ctx, f);
      // In a barcode the phase number is always the running count, whereas a text field prints
      // FASE.
      value = lfIsPhaseNumber(f) ? QString::number(ctx.phaseNumber) : v.toString().trimmed();
    } else {
      value = lfTrimmedOf(ctx.record, lfColumnOf(f));
    }
    if (f.variante) value += lfVariantCode(ctx);
    lfPrintBarcode(ctx, value, left, top + ctx.phaseOffset);
    return true;
  }
  if (isLabelPricePlaceholder(f.campo)) {
    double price = 0;
    if (lfFieldPrice(ctx, f, price)) lfPrintText(left, top, lfFormatted(f, labelNumberText(price)));
    return true;
  }
  if (lfIsCounter(f.campo)) {
    lfPrintText(left, top, lfCounterText(ctx, f));
    return true;
  }
  if (const int id = lfDocPlaceholder(f.campo); id >= 0) {
    // For other kinds the placeholder is still consumed without printing; falling through would
    // look up its text as a column.
    if (ctx.kind == 4) lfPrintText(left, top, lfDocumentValue(ctx, f, id));
    return true;
  }
  if (const int n = lfCarrierPlaceholder(f.campo); n >= 0) {
    if (ctx.kind == 4 && ctx.header && !f.numeric)
      lfPrintText(left, top,
                  lfHeaderText(ctx.header, QStringLiteral("VETTORE") + QString::number(n)));
    return true;
  }
  if (const int which = lfAddressPlaceholder(f.campo); which > 0) {
    if (ctx.kind == 4) lfPrintAddress(ctx, f, which, left, top);
    return true;
  }
  if (phase) {
    const QVariant v = lfPhaseValue(ctx, f);
    // Formatting comes first and the cut second, so the length limits the text as it will be
    // printed.
    const QString text = f.numeric ? lfFormatted(f, labelNumberText(v.toDouble()))
                                   : lfCut(f, lfFormatted(f, v.toString()));
    lfPrintText(left, top + ctx.phaseOffset, text);
    return true;
  }
  lfPrintText(left, top, lfColumnValue(ctx, f, lfColumnOf(f)));
  return true;
}

}  // namespace

void LabelFont::save() {
  const pp::Printer& p = pp::currentPrinter();
  name = p.FontName();
  size = p.FontSize();
  bold = p.FontBold();
  italic = p.FontItalic();
  underline = p.FontUnderline();
  strike = p.FontStrikethru();
  color = p.ForeColor();
  saved = true;
}

void LabelFont::apply() const {
  // Without a save there is nothing to restore, and applying the unset members would overwrite the
  // printer's font.
  if (!saved) return;
  pp::Printer& p = pp::currentPrinter();
  p.setFontName(name);
  p.setFontSize(size);
  p.setFontBold(bold);
  p.setFontItalic(italic);
  p.setFontUnderline(underline);
  p.setFontStrikethru(strike);
  p.setForeColor(color);
}

bool isLabelPricePlaceholder(const QString& campo) {
  return lfIsSalePrice(campo) || lfIsMarkupPrice(campo);
}

QString labelNumberText(double value) {
  // Ten fixed decimals avoid exponents, then the trailing zeros go: 7.5 becomes "7.5000000000",
  // "7.5" and finally "7,5". 10 keeps its own zero, because the loop stops at the point, which is
  // removed next.
  QString t = QString::number(value, 'f', 10);
  if (t.contains(u'.')) {
    while (t.endsWith(u'0')) t.chop(1);
    if (t.endsWith(u'.')) t.chop(1);
  }
  // A tiny negative such as -0.00000000001 rounds to "-0.0000000000" and would print as -0.
  if (t == QLatin1String("-0")) t = QStringLiteral("0");
  return t.replace(u'.', u',');
}

QList<LabelField> readLabelFields(const db::RecordsetPtr& rs) {
  QList<LabelField> out;
  // An empty recordset is both at its start and its end; leaving here avoids MoveFirst without
  // rows.
  if (!rs || !rs->isOpen() || (rs->bof() && rs->eof())) return out;
  // Null converts to 0, so an unset flag counts as off.
  auto flagOf = [&](const char* c) { return rs->field(c).Value().toInt() != 0; };
  rs->MoveFirst();
  for (; !rs->eof(); rs->MoveNext()) {
    LabelField f;
    f.campo = rs->field("CAMPO").Value().toString().trimmed();
    f.testo = flagOf("CAMPOTESTO");
    f.logo = flagOf("CAMPOLOGO");
    f.imgArt = flagOf("CAMPOIMGART");
    f.barcode = flagOf("BARCODE");
    f.numeric = rs->field("TIPOCAMPO").Value().toString().trimmed() == QLatin1String("N");
    f.formato = rs->field("FORMATO").Value();
    f.lunghezza = rs->field("LUNGHEZZA").Value().toInt();
    f.col = rs->field("COL").Value().toDouble();
    f.rig = rs->field("RIG").Value().toDouble();
    f.fontName = rs->field("FONTNAME").Value().toString();
    f.fontSize = rs->field("FONTSIZE").Value().toDouble();
    f.bold = flagOf("FONTBOLD");
    f.italic = flagOf("FONTITALIC");
    f.underline = flagOf("FONTUNDERLINE");
    f.strike = flagOf("FONTSTRIKETHRU");
    f.color = rs->field("COLOR").Value().toInt();
    f.listino = rs->field("LISTINO").Value().toInt();
    f.ivato = flagOf("IVATO");
    f.variante = flagOf("VARIANTE");
    f.anagrTot = flagOf("ANAGRTOT");
    out << f;
  }
  // Leaves the recordset on its first row instead of past the end.
  rs->MoveFirst();
  return out;
}

// Draws one label. The first pass covers all the fields; in job mode further passes start at
// restart, the index of the first phase field, one for each remaining phase row. With three rows
// and the first phase field at index 1, the passes start at 0, 1 and 1 with offsets 0, 960 and
// 1920. A negative restart means not yet known; the index found is handed back to the caller.
void renderLabelFields(LabelContext& ctx, const QList<LabelField>& fields, int& restart) {
  ctx.phaseNumber = 1;
  ctx.phaseOffset = 0;
  int from = 0;
  for (;;) {
    for (int i = from; i < fields.size(); ++i) {
      if (fields[i].isPhase() && restart < 0) restart = i;
      if (!lfRenderField(ctx, fields[i])) break;
    }
    // The phase fields again for the next phase row, lower by 960 twips each time.
    if (!ctx.jobMode || restart < 0 || !ctx.phases || !ctx.phases->isOpen() || ctx.phases->eof())
      break;
    // The passes consume the phase rows and leave the cursor past the end, so it must be placed on
    // a row again before the next job label.
    ctx.phases->MoveNext();
    if (ctx.phases->eof()) break;
    ++ctx.phaseNumber;
    ctx.phaseOffset += kPhaseTwips;
    // From here on all the fields after the first phase field are rendered again, so their order
    // in the layout decides what is repeated.
    from = restart;
  }
  ctx.phaseOffset = 0;
  // Whatever font the last field set, what is printed next starts from the saved one.
  ctx.savedFont.apply();
}

}  // namespace print
