// The windows of new documents that conversions of modes 1, 6 and 7 fill: reached through
// the opener registry by their names, the new header they get (numbered after their last
// document) and, in modes 6 and 7, the rows of the new document.

#include <QSqlQuery>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/values/numbers.h"
#include "core/windows/openers.h"
#include "docengine/conversion_run.h"
#include "docengine/fiscal.h"
#include "platform/db/datacontrol.h"

// Passes a ConversionSource pointer through the name-keyed opener registry inside a QVariant, and
// writes the target document of a Run. newHeader() inserts the header and leaves its key in
// newDoc; in modes 6 and 7 it also opens newRows. newDocumentRow() needs both, so it must run
// after newHeader(), with srcRows on the source row and ln filled for it.
Q_DECLARE_METATYPE(docengine::ConversionSource*)

namespace docengine {

void registerNewDocumentWindow(const QString& name, std::function<ConversionSource*()> window) {
  // The lambda keeps its own copy of the function and calls it at each opening, so the answer is
  // the window of that moment. An empty function answers with a null pointer.
  core::registerOpener(name, [window](QVariantList& args) {
    args = QVariantList{QVariant::fromValue(window ? window() : nullptr)};
  });
}

ConversionSource* newDocumentWindow(const QString& name) {
  if (!core::hasOpener(name)) return nullptr;
  QVariantList args;
  // Null has several causes: an unknown name, a failed opening, an empty answer or a variant of
  // another type. Callers must test the result.
  if (!core::openWindow(name, args) || args.isEmpty()) return nullptr;
  return args.front().value<ConversionSource*>();
}

namespace conversion {

namespace {

// The number after a document number kept as text: its digits from the first one on, plus
// one; a number without digits starts again at 1.
QString nextNumber(const QString& last) {
  // Only the digits survive: "DD-041" gives "42", without prefix or leading zero. What follows the
  // first digit must parse as one whole number, otherwise the result is "1".
  qsizetype i = 0;
  while (i < last.size() && !last.at(i).isDigit()) ++i;
  bool ok = false;
  const qlonglong n = last.mid(i).trimmed().toLongLong(&ok);
  return QString::number(ok ? n + 1 : 1);
}

}  // namespace

void Run::newHeader() {
  const core::Session& s = core::session();
  db::Recordset& head = *srcHead;
  // Qualified with the database of the source header's connection, because the statements below
  // run on cn.
  const QString table = qualified(head.ActiveConnection()->DefaultDatabase(), head.updateTable());
  // The window's last document gives the number, the series and what the new one inherits.
  auto last = db::Recordset::create();
  // The highest NUMERO_DOC decides which document is last, not the highest NUMERO.
  last->Open(QStringLiteral("SELECT * FROM ") + table + " ORDER BY NUMERO_DOC DESC", cn,
             db::adOpenStatic, db::adLockReadOnly);
  // On an empty table this stays invalid, its text is empty and nextNumber() gives 1.
  const QVariant lastNumber = last->eof() ? QVariant() : value(*last, QStringLiteral("NUMERO"));
  const QString series = last->eof() ? QString() : text(*last, QStringLiteral("NUMEROBIS"));
  // Collected in a map because the last document is closed before the new record exists.
  QVariantMap inherited;
  if (!last->eof()) {
    if (mode == 6 || mode == 7) {
      inherited.insert(QStringLiteral("TIPOBENI"), number(*last, QStringLiteral("TIPOBENI")));
      for (const char* f : {"MEZZOTRASP", "AUTISTA"})
        if (!value(*last, QLatin1String(f)).isNull())
          inherited.insert(QLatin1String(f), text(*last, QLatin1String(f)));
    } else {
      inherited.insert(QStringLiteral("FATMLT"), number(*last, QStringLiteral("FATMLT")));
    }
  } else if (mode == 1) {
    inherited.insert(QStringLiteral("FATMLT"), 0);
  }
  last->Close();
  auto h = db::Recordset::create();
  // The condition is never true: the recordset opens with the table's columns and no rows, ready
  // for AddNew.
  h->Open(QStringLiteral("SELECT * FROM ") + table + " WHERE 1 = 0", cn);
  h->AddNew();
  // The new number keeps the type of the last one: text "125" is followed by text "126", a numeric
  // 125 by 126. In an empty table it is written as a number.
  const bool textNumber = lastNumber.typeId() == QMetaType::QString;
  const QString next = nextNumber(lastNumber.toString());
  h->field("NUMERO") = textNumber ? QVariant(next) : QVariant(next.toLongLong());
  put(*h, QStringLiteral("NUMEROBIS"), series);
  h->field("DATA") = s.DataLogin;
  h->field("CODICE_CAUS") = whCode;
  h->field("TIPO_CAUS") = whType;
  h->field("CLFR_CAUS") = whSide;
  put(*h, QStringLiteral("DESC_CAUS"), whDesc);
  if (mode == 1) {
    put(*h, QStringLiteral("NOTE"),
        QString(core::DizionMsg(1015) + QLatin1Char(' ') + core::DizionMsg(952) +
                text(head, QStringLiteral("NUMERO")).trimmed()));
    put(*h, QStringLiteral("CODICE_CF"), counterparty);
    put(*h, QStringLiteral("NOMIN_CF"), counterpartyName);
    put(*h, QStringLiteral("RUNDOC"), 1);
    put(*h, QStringLiteral("CNT"), 1);
    put(*h, QStringLiteral("RICARSCON"), markup ? 1 : 0);
    for (const char* f : {"SOGGCONAI", "ESENCONAI"})
      if (!value(head, QLatin1String(f)).isNull())
        put(*h, QLatin1String(f), value(head, QLatin1String(f)));
  }
  for (auto it = inherited.constBegin(); it != inherited.constEnd(); ++it)
    put(*h, it.key(), it.value());
  // The VAT fields come from the source header, not from the last document; a null leaves the new
  // field untouched.
  for (const char* f : {"ALIQCOD", "ALIQIVA", "PERC_IVA", "PERC_IND"})
    if (!value(head, QLatin1String(f)).isNull())
      put(*h, QLatin1String(f), value(head, QLatin1String(f)));
  h->Update();
  // NUMERO_DOC is not set here, so it can be read only after Update() has stored the record.
  newDoc = value(*h, QStringLiteral("NUMERO_DOC")).toLongLong();
  if (mode == 6 || mode == 7) {
    newRows = db::Recordset::create();
    newRows->Open(QStringLiteral("SELECT * FROM ") + srcRowTable + " WHERE 1 = 0", cn);
    // The new document is mirrored into the fiscal warehouse with the run's other writes.
    QString description = text(*h, QStringLiteral("DESC_CAUS"));
    // NUMERO 126 with series A gives " 9-126A", the layout documentRef() produces for code 9.
    QString key = QStringLiteral(" 9-") + text(*h, QStringLiteral("NUMERO")) +
                  text(*h, QStringLiteral("NUMEROBIS"));
    // A result other than 0 ends the run by exception; the header has already been written through
    // cn by then.
    if (MagazFiscal(kFiscalCreate, 5, description, text(*h, QStringLiteral("TIPO_CAUS")),
                    text(*h, QStringLiteral("CLFR_CAUS")), true, key, *h, *newRows,
                    FiscalPosting{cn, fiscalCatalog}) != 0)
      throw RunStopped{};
  }
  h->Close();
}

void Run::newDocumentRow() {
  const core::Session& s = core::session();
  db::Recordset& row = *srcRows;
  db::Recordset& t = *newRows;
  t.AddNew();
  t.field("NUMERO_DOC") = newDoc;
  // The article number is kept only if the source row has one, the code is not blank and ln has an
  // article. Otherwise 0 makes this a text row in the sense of isTextRow().
  t.field("NUMERO") =
      number(row, QStringLiteral("NUMERO")) > 0 && !ln.code.trimmed().isEmpty() && ln.hasArticle
          ? ln.article
          : 0;
  t.field("CODICE") = ln.code;
  put(t, QStringLiteral("CODICE1"), ln.code2);
  t.field("DESCRIZION") = ln.description;
  t.field("UNITA_MIS1") = ln.unit;
  if (number(row, QStringLiteral("UNITA_MIS2")) > 0)
    put(t, QStringLiteral("UNITA_MIS2"), value(row, QStringLiteral("UNITA_MIS2")));
  t.field("QUANTITA") = ln.quantity;
  t.field("PREZZ_ACQU") = ln.cost;
  t.field("VALUTA") = ln.currency;
  // The selling price is the source row's times coeff, while cost and quantity are taken from ln
  // as they stand.
  t.field("PREZZ_VEND") =
      core::Arrotonda(number(row, QStringLiteral("PREZZ_VEND")) * coeff, s.NumDecD);
  t.field("CODICE_IVA") = ln.vatRate;
  t.field("ALIQCOD") = ln.vatCode;
  for (const char* f : {"PERC_IND", "COLLPES", "NOTE", "CODDS", "CODDSSP", "CODDSVR"})
    put(t, QLatin1String(f), value(row, QLatin1String(f)));
  t.field("CODICE_CF") = ln.rowCounterparty;
  t.field("VAR") = ln.variant1;
  t.field("VAR1") = ln.variant2;
  t.Update();
  t.MoveLast();
}

}  // namespace conversion

}  // namespace docengine
