#pragma once
// The callers of the article selection window for the tests: calling windows (CallerWindow,
// registered under their key) that offer the window the host of their kind, as the document,
// bill-of-materials and production windows of the program do (pickers/selectionhosts.h).
//
//   testsupport::declareSelectionHostTables();        // before the installation is made
//   auto order = testsupport::SelectionHost::customerOrder(cs, {{"DEPOSITO", 2}});
//   ... open the selection window on "6" ...
//
// The documents live in CLIENTI: tbSelHead (the header columns the window reads) and
// tbSelRows (the rows); a bill of materials in tbSelDist and tbSelDistt, a production load in
// tbSelCarP and tbSelCarPP. Each host empties its tables and writes its header row.

#include <QCheckBox>
#include <QVariantMap>
#include <memory>

#include "pickers/selectionhosts.h"
#include "platform/db/connection.h"
#include "platform/db/schema.h"
#include "platform/ui/datagrid.h"
#include "tests/support/caller_windows.h"
#include "tests/support/doc_fixture.h"

namespace testsupport {

inline void declareSelectionHostTables() {
  namespace schema = platform::db::schema;
  using schema::ColType;
  schema::TableDef head;
  head.family = QStringLiteral("CLIENTI");
  head.name = QStringLiteral("tbSelHead");
  head.columns = {{"ID", ColType::Identity},       {"NUMERO_DOC", ColType::Integer},
                  {"DEPOSITO", ColType::Integer},  {"RICARSCON", ColType::Integer},
                  {"CODICE_CF", ColType::Integer}, {"ULTVEND", ColType::Integer},
                  {"DATA", ColType::Text, 8},      {"DATACONS", ColType::Text, 8},
                  {"TIPO_CAUS", ColType::Text, 1}, {"CLFR_CAUS", ColType::Text, 1},
                  {"INSVALART", ColType::Integer}, {"FATTFORN", ColType::Text, 20},
                  {"CAMBIO", ColType::Double},     {"FORZALIQ", ColType::Integer},
                  {"PERC_IVA", ColType::Double},   {"FATMLT", ColType::Double},
                  {"NUMERO", ColType::Text, 10},   {"CODICE_PAG", ColType::Integer},
                  {"VALUTA", ColType::Text, 10}};
  // The customer's list number and group, which choose the line's sale price.
  head.columns += {{"PREZZ_LIST", ColType::Integer}, {"CODICE_MRC", ColType::Text, 10}};
  head.key = {"ID"};
  schema::TableDef rows;
  rows.family = QStringLiteral("CLIENTI");
  rows.name = QStringLiteral("tbSelRows");
  rows.columns = {{"ID", ColType::Identity},
                  {"CODICE", ColType::Text, 20},
                  {"DESCRIZION", ColType::Text, 60},
                  {"QUANTITA", ColType::Double}};
  // What the line writer and the article-line import write of a row, read back by the tests.
  rows.columns +=
      QList<schema::Column>{{"NUMERO_DOC", ColType::Integer}, {"NUMERO", ColType::Integer},
                            {"UNITA_MIS1", ColType::Text, 5}, {"QUANTITA1", ColType::Double},
                            {"VALUTA", ColType::Double},      {"RIFOCF", ColType::Double},
                            {"PREZZ_ACQU", ColType::Double},  {"SCON_RICAR", ColType::Double},
                            {"SCONTO1", ColType::Double},     {"SCONTO2", ColType::Double},
                            {"PREZZ_VEND", ColType::Double},  {"VAR", ColType::Text, 20},
                            {"VAR1", ColType::Text, 20}};
  // The line's factors (under NoFatMlt 2, 3 and 5 the article's measures), the prices a
  // component posted by "Conto Lav." gets, and the row's VAT rate.
  rows.columns +=
      QList<schema::Column>{{"FATMLT1", ColType::Double},     {"FATMLT2", ColType::Double},
                            {"FATMLT3", ColType::Double},     {"PREZZ_SCONT", ColType::Double},
                            {"PREZZ_IVATO", ColType::Double}, {"PREZZ_SCRC", ColType::Double},
                            {"PREZZ_ORIG", ColType::Double},  {"CODICE_IVA", ColType::Double}};
  // The delivery date of an order's row.
  rows.columns += schema::Column{"DATACONS", ColType::Text, 8};
  rows.key = {"ID"};
  QList<schema::TableDef> tables{head, rows};
  // What the selection window writes of a bill's row and of a production load, beyond the
  // common columns.
  const QList<schema::Column> extras[] = {
      {},
      {{"NUMERO1", ColType::Integer},
       {"UNITA_MIS1", ColType::Text, 5},
       {"DATA1", ColType::Text, 8}},
      {{"LOTTO", ColType::Text, 20}, {"DATACAR", ColType::Text, 8}},
      {{"CODICED", ColType::Text, 20},
       {"VAR", ColType::Text, 20},
       {"ELAB", ColType::Integer},
       {"DATACONS", ColType::Text, 8}}};
  int n = 0;
  for (const char* name : {"tbSelDist", "tbSelDistt", "tbSelCarP", "tbSelCarPP"}) {
    schema::TableDef t;
    t.family = QStringLiteral("CLIENTI");
    t.name = QString::fromLatin1(name);
    t.columns = {{"ID", ColType::Identity},
                 {"NUMERO", ColType::Integer},
                 {"CODICE", ColType::Text, 20},
                 {"DESCRIZION", ColType::Text, 60},
                 {"QUANTITA", ColType::Double}};
    t.columns += extras[n++];
    t.key = {"ID"};
    tables << t;
  }
  schema::declare(tables);
}

class SelectionHost : public CallerWindow, public pickers::SelectionCaller {
 public:
  enum class Kind { Document, Bill, ProductionLoad, Fields };

  SelectionHost(Kind kind, const QString& key, const QStringList& controls,
                const std::vector<CallerData>& dataControls, const QString& tag = QString())
      : CallerWindow(key, controls, dataControls, {}, tag), kind_(kind) {
    document_.DatMov = dat(QStringLiteral("DatMov"));
    document_.DatMovv = dat(QStringLiteral("DatMovv"));
    document_.Tag = tag;
    if (kind == Kind::Document) {
      auto* grid = new platform::ui::DataGrid(this, QStringLiteral("GridMovv"));
      grid->setDataSource(document_.DatMovv);
      document_.GridMovv = grid;
      document_.Check2 = new QCheckBox(this);
      document_.Check2->setObjectName(QStringLiteral("Check2"));
      for (const char* name :
           {"MaskEdBox5", "MaskEdBox6", "MaskEdBox100", "MaskEdBox101", "MaskEdBox201"}) {
        auto* box = new platform::ui::MaskEdBox(this, QString::fromLatin1(name));
        if (!document_.MaskEdBox5)
          document_.MaskEdBox5 = box;
        else if (!document_.MaskEdBox6)
          document_.MaskEdBox6 = box;
        else if (!document_.MaskEdBox100)
          document_.MaskEdBox100 = box;
        else if (!document_.MaskEdBox101)
          document_.MaskEdBox101 = box;
        else
          document_.MaskEdBox201 = box;
      }
    }
    bill_.DatDist = dat(QStringLiteral("DatDist"));
    bill_.DatDistt = dat(QStringLiteral("DatDistt"));
    load_.DatCarP = dat(QStringLiteral("DatCarP"));
    load_.DatCarPP = dat(QStringLiteral("DatCarPP"));
  }

  pickers::SelectionDocument* selectionDocument() override {
    return kind_ == Kind::Document ? &document_ : nullptr;
  }
  pickers::SelectionBill* selectionBill() override {
    return kind_ == Kind::Bill ? &bill_ : nullptr;
  }
  pickers::SelectionProductionLoad* selectionProductionLoad() override {
    return kind_ == Kind::ProductionLoad ? &load_ : nullptr;
  }
  QWidget* selectionFields() override { return kind_ == Kind::Fields ? this : nullptr; }

  // A document under `key` whose header row holds `header` (tbSelHead) and whose rows list
  // holds `rows` lines (tbSelRows), standing on its first line.
  static std::unique_ptr<SelectionHost> document(const platform::db::Connection::Ptr& clienti,
                                                 const QString& key, const QVariantMap& header,
                                                 int rows = 0, const QString& tag = QString()) {
    clienti->Execute(QStringLiteral("DELETE FROM tbSelHead"));
    clienti->Execute(QStringLiteral("DELETE FROM tbSelRows"));
    QVariantMap values = header;
    if (values.isEmpty()) values.insert(QStringLiteral("DEPOSITO"), 0);
    insertRow(*clienti, QStringLiteral("tbSelHead"), values);
    for (int i = 1; i <= rows; ++i)
      insertRow(*clienti, QStringLiteral("tbSelRows"),
                QVariantMap{{"CODICE", QStringLiteral("R%1").arg(i)}});
    const QString cs = clienti->ConnectionString();
    return std::make_unique<SelectionHost>(
        Kind::Document, key, QStringList{"MaskEdBox7"},
        std::vector<CallerData>{{"DatMov", cs, "SELECT * FROM tbSelHead"},
                                {"DatMovv", cs, "SELECT * FROM tbSelRows ORDER BY ID"}},
        tag);
  }
  // The documents of the tests: a customer order (6, "Sei"), a supplier order (7, "Sette"),
  // a receipt (33, "Trentatre") and a cash receipt (60, "Sessanta").
  static std::unique_ptr<SelectionHost> customerOrder(const platform::db::Connection::Ptr& cn,
                                                      const QVariantMap& header, int rows = 0) {
    QVariantMap h = header;
    if (!h.contains(QStringLiteral("TIPO_CAUS"))) h.insert(QStringLiteral("TIPO_CAUS"), "X");
    if (!h.contains(QStringLiteral("CLFR_CAUS"))) h.insert(QStringLiteral("CLFR_CAUS"), "C");
    return document(cn, QStringLiteral("Sei"), h, rows, QStringLiteral("Ordini Cliente"));
  }
  static std::unique_ptr<SelectionHost> supplierOrder(const platform::db::Connection::Ptr& cn,
                                                      const QVariantMap& header, int rows = 0) {
    QVariantMap h = header;
    if (!h.contains(QStringLiteral("TIPO_CAUS"))) h.insert(QStringLiteral("TIPO_CAUS"), "X");
    if (!h.contains(QStringLiteral("CLFR_CAUS"))) h.insert(QStringLiteral("CLFR_CAUS"), "F");
    return document(cn, QStringLiteral("Sette"), h, rows, QStringLiteral("Ordini Fornitore"));
  }
  static std::unique_ptr<SelectionHost> receipt(const platform::db::Connection::Ptr& cn,
                                                const QVariantMap& header, int rows = 0) {
    QVariantMap h = header;
    if (!h.contains(QStringLiteral("TIPO_CAUS"))) h.insert(QStringLiteral("TIPO_CAUS"), "C");
    if (!h.contains(QStringLiteral("CLFR_CAUS"))) h.insert(QStringLiteral("CLFR_CAUS"), "F");
    return document(cn, QStringLiteral("Trentatre"), h, rows);
  }
  static std::unique_ptr<SelectionHost> cashReceipt(const platform::db::Connection::Ptr& cn,
                                                    const QVariantMap& header, int rows = 0) {
    QVariantMap h = header;
    if (!h.contains(QStringLiteral("TIPO_CAUS"))) h.insert(QStringLiteral("TIPO_CAUS"), "S");
    if (!h.contains(QStringLiteral("CLFR_CAUS"))) h.insert(QStringLiteral("CLFR_CAUS"), "C");
    return document(cn, QStringLiteral("Sessanta"), h, rows);
  }
  // A bill of materials (400 and 401, "Quattrocento") and a production load (402,
  // "Quattrocdue"), each on its header and rows tables, empty.
  static std::unique_ptr<SelectionHost> bill(const platform::db::Connection::Ptr& cn) {
    return pair(cn, Kind::Bill, QStringLiteral("Quattrocento"), "DatDist", "tbSelDist", "DatDistt",
                "tbSelDistt");
  }
  static std::unique_ptr<SelectionHost> productionLoad(const platform::db::Connection::Ptr& cn) {
    return pair(cn, Kind::ProductionLoad, QStringLiteral("Quattrocdue"), "DatCarP", "tbSelCarP",
                "DatCarPP", "tbSelCarPP");
  }
  // A dialog taking the chosen code into named fields (pick-only codes), under `key`.
  static std::unique_ptr<SelectionHost> pickDialog(const QString& key, const QStringList& fields) {
    return std::make_unique<SelectionHost>(Kind::Fields, key, fields, std::vector<CallerData>{});
  }

 private:
  static std::unique_ptr<SelectionHost> pair(const platform::db::Connection::Ptr& cn, Kind kind,
                                             const QString& key, const char* headName,
                                             const char* headTable, const char* rowsName,
                                             const char* rowsTable) {
    for (const char* t : {headTable, rowsTable})
      cn->Execute(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    const QString cs = cn->ConnectionString();
    return std::make_unique<SelectionHost>(
        kind, key, QStringList{},
        std::vector<CallerData>{{QString::fromLatin1(headName), cs,
                                 QStringLiteral("SELECT * FROM ") + QLatin1String(headTable)},
                                {QString::fromLatin1(rowsName), cs,
                                 QStringLiteral("SELECT * FROM ") + QLatin1String(rowsTable) +
                                     QStringLiteral(" ORDER BY ID")}});
  }

  Kind kind_;
  pickers::SelectionDocument document_;
  pickers::SelectionBill bill_;
  pickers::SelectionProductionLoad load_;
};

}  // namespace testsupport
