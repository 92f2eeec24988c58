/*
 * Describes the document kinds by their position in a fixed table and derives names and field
 * lists from it. The table names, and from them the catalogue of offered fields, come from the
 * entry docExchangeKind returns, while the number field and the mandatory lists are chosen by
 * position alone. A position outside the table gives a null entry, empty table names and an empty
 * catalogue. Nothing is kept between calls; the catalogue reads the columns through the connection
 * it is given.
 */
#include "exchange/dockinds.h"

#include "core/text/dizion.h"
#include "docengine/documents.h"

namespace exchange {

namespace {

// docExchangeKind() indexes this array directly, so an entry has to stand at the index equal to
// its position; a kind inserted in the middle would shift the others away from the position
// constants.
const DocExchangeKind kKinds[kDocKinds] = {
    {0, 11, true, QStringLiteral("FATTURE"), true, true},
    {1, 10, true, QStringLiteral("FATTURE"), true, false},
    {2, 13, true, QStringLiteral("FATTURE"), true, false},
    {3, 12, true, QStringLiteral("BOLLE"), true, false},
    {4, 6, false, QStringLiteral("MOVIMENT"), true, false},
    {5, 7, false, QStringLiteral("MOVIMENT"), true, true},
    {6, 5, false, QStringLiteral("MOVIMENT"), true, false},
    {7, 33, true, QStringLiteral("FATTURE"), true, false},
    {8, 16, true, QStringLiteral("FATTURE"), true, false},
    {9, 14, true, QStringLiteral("FATTURE"), true, false},
    {10, 0, true, QStringLiteral("BOLLE"), true, true},
    {11, 7, false, QStringLiteral("MOVIMENT"), false, true},
};

bool named(const QString& a, const char* b) {
  return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Sets the slots from `from` with `names`.
void fill(QStringList& slots, int from, std::initializer_list<const char*> names) {
  // Slots are replaced, not appended, so the list must already have room for the last name.
  for (const char* n : names) slots[from++] = QString::fromLatin1(n);
}

int countOf(const QStringList& slots) {
  int n = 0;
  for (const QString& s : slots) n += s.isEmpty() ? 0 : 1;
  return n;
}

}  // namespace

const DocExchangeKind* docExchangeKind(int position) {
  return position >= 0 && position < kDocKinds ? &kKinds[position] : nullptr;
}

QString docHeaderTable(int position, const QString& yy) {
  const DocExchangeKind* k = docExchangeKind(position);
  if (!k) return {};
  // Code 0 has a name builder of its own. Of the others, a kind without a year is asked for with
  // "00": position 4 in year "24" gives docTable(6, "00"), position 0 gives docTable(11, "24").
  if (k->code == 0) return docengine::receivingNoteTable(yy);
  return docengine::docTable(k->code, k->perYear ? yy : QStringLiteral("00"));
}

QString docRowsTable(int position, const QString& yy) {
  const DocExchangeKind* k = docExchangeKind(position);
  if (!k) return {};
  if (k->code == 0) return docengine::receivingNoteRowTable(yy);
  return docengine::docRowTable(k->code, k->perYear ? yy : QStringLiteral("00"));
}

PseudoNames pseudoNames() {
  return {core::DizionMsg(1291), core::DizionMsg(1292), core::DizionMsg(1552)};
}

DocCatalogue docCatalogue(const platform::db::ConnectionPtr& cn, int position, const QString& yy,
                          bool import, bool movmagord, const QString& endCustomerCaption) {
  DocCatalogue out;
  if (!docExchangeKind(position)) return out;
  for (const CatalogField& f : tableFields(cn, docHeaderTable(position, yy), -1)) {
    if (import && named(f.name, "NUMERO_DOC")) continue;
    out.head << f;
  }
  const bool orders = position >= 4 && position <= 6;
  const bool loading = (position == kDocReceivingNote || position == kDocConfirmation) && movmagord;
  for (const CatalogField& f : tableFields(cn, docRowsTable(position, yy), -1)) {
    if (import && named(f.name, "NUMERO_DOC")) continue;
    if (orders && named(f.name, "RIFOCF")) continue;
    if (loading && f.name.startsWith(QLatin1String("VX"), Qt::CaseInsensitive)) continue;
    out.body << f;
  }
  if (!import) {
    out.head << CatalogField{QStringLiteral("** N-REC+ **"), QStringLiteral("N"), 3};
    if (position == 5) out.head << CatalogField{endCustomerCaption, QStringLiteral("C"), 10};
    out.body << CatalogField{QStringLiteral("** N-REC **"), QStringLiteral("N"), 3}
             << CatalogField{QStringLiteral("** RIFIVA **"), QStringLiteral("C"), 5};
  }
  return out;
}

CatalogField documentNumberField(int position) {
  if (position == kDocPurchaseInvoice || position == kDocReceivingNote)
    return {QStringLiteral("FATTFORN"), QStringLiteral("C"), 10};
  if ((position >= 4 && position <= 6) || position == kDocConfirmation)
    return {QStringLiteral("NUMERO"), QStringLiteral("C"), 15};
  return {QStringLiteral("NUMERO"), QStringLiteral("N"), 11};
}

MandatoryLists ArrayyTC(int p, bool movmagord) {
  // A field has a fixed slot, whatever is left out before it. A delivery note (3) has no DATAREG,
  // so slot 1 stays empty and headCount is 10; a confirmation that loads orders has DATA alone in
  // the head and five body names, with RIFOCF in slot 11.
  MandatoryLists m;
  m.head[0] = QStringLiteral("DATA");
  if (p == 0 || p == 1 || p == 2 || p == 7 || p == 8 || p == 9)
    m.head[1] = QStringLiteral("DATAREG");
  if (p != kDocReceipt && p != kDocConfirmation)
    fill(m.head, 2,
         {"CODICE_CF", "NOMIN_CF", "INDIRIZ_CF", "LOCALIT_CF", "PROVINC_CF", "CAP_CF", "PARTIVA_CF",
          "CODICE_PAG", "TIPO"});
  fill(m.body, 0, {"CODICE", "DESCRIZION", "UNITA_MIS1", "QUANTITA"});
  if (p != kDocConfirmation)
    fill(m.body, 4,
         {"PREZZ_ACQU", "VALUTA", "SCON_RICAR", "PREZZ_VEND", "CODICE_IVA", "ALIQCOD", "PERC_IND"});
  if ((p == kDocReceivingNote || p == kDocConfirmation) && movmagord)
    m.body[11] = QStringLiteral("RIFOCF");
  m.headCount = countOf(m.head);
  m.bodyCount = countOf(m.body);
  return m;
}

}  // namespace exchange
