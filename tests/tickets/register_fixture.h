#pragma once
// The ticket register over real tbTickets rows of company 002 on either backend: the
// program's dictionary with the ticket lists of a fixture (their codes as the register relies
// on them), a colour legend, the user 3 "ROSSI" of the monitor's tests holding right C12.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <memory>

#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/text/dictionary_data.h"
#include "core/text/dizion.h"
#include "core/windows/formaperti.h"
#include "docengine/neighbours.h"
#include "docengine/schema.h"
#include "pickers/neighbours.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "tests/tickets/tasks_fixture.h"
#include "tickets/frmTickets.h"
#include "tickets/module.h"

namespace ticketstest {

// A ticket row: the columns given, the others at their defaults.
using TicketRow = QList<std::pair<QString, QVariant>>;

class RegisterTest : public TasksTest {
 protected:
  void SetUp() override {
    TasksTest::SetUp();
    // The ticket card reads the customers and the operators.
    docengine::registerSchema();
    docengine::registerNeighbourTables();
    pickers::registerNeighbourTables();
    core::Session& s = core::session();
    s.UtC12 = true;
    s.FmtData6 = QStringLiteral("ddmmyy");
    s.IsoPaese = QStringLiteral("IT");
    s.ColLingua = QStringLiteral("1");
    s.Dizionario = QStringLiteral("Default");
    auto dict = inst->open(s.PathAltro + "DIZIONARI.mdf");
    ASSERT_TRUE(core::loadDictionary(*dict, core::dictionaryDataDir(), nullptr).isEmpty());
    ASSERT_EQ(core::DizionAC(1), 0);
    fixtureLists(*dict);
    contratti = inst->open(s.PathDitta + "CONTRATTI.mdf");
    contratti->Execute("DELETE FROM tbTickets");
    contratti->Execute("DELETE FROM tbTicketsColors");
  }
  void TearDown() override {
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    core::formAperti().clear();
    contratti.reset();
    TasksTest::TearDown();
  }

  // The ticket lists with the codes the register relies on.
  static void fixtureLists(platform::db::Connection& dict) {
    dict.Execute("DELETE FROM tbControlli WHERE CATEGORIA IN (438, 25, 440, 460, 450, 455)");
    struct Entry {
      int list, numero;
      const char* text;
      int code;
      const char* rif2;
    };
    const Entry entries[] = {
        {438, 1, "APERTO", 0, ""},
        {438, 2, "IN CORSO", 1, ""},
        {438, 3, "SOSPESO", 2, ""},
        {438, 4, "CRITICO", 3, ""},
        {438, 5, "RISOLTO", 4, ""},
        {438, 6, "CHIUSO", 5, ""},
        {438, 416, "IN ATTESA", 6, ""},
        {25, 1, "NORMALE", 0, ""},
        {25, 2, "URGENTE", 1, ""},
        {25, 3, "BASSA", 2, ""},
        {25, 4, "MEDIA", 3, ""},
        {25, 5, "ALTA", 4, ""},
        {440, 1, "SUBITO", 0, "0"},
        {440, 2, "UN GIORNO", 1, "1"},
        {440, 3, "MEZZO GIORNO", 2, "0.5"},
        {440, 4, "SETTIMANA", 3, "7"},
        {440, 5, "TRE GIORNI", 4, "3"},
        {440, 6, "SCADUTO", -1, "0"},
        {460, 1, "MAIL", 0, ""},
        {460, 2, "WEB", 1, ""},
        {460, 3, "FAX", 2, ""},
        {460, 4, "TELEFONO", 3, ""},
        {455, 1, "APERTURA", 0, ""},
        {455, 2, "AGGIORNAMENTO", 1, ""},
    };
    for (const Entry& e : entries)
      dict.Execute(
          "INSERT INTO tbControlli (CATEGORIA, NUMERO, STRINGA1, STRINGA2, RIF1, RIF2) VALUES (?, "
          "?, ?, ?, ?, ?)",
          {e.list, e.numero, QString::fromUtf8(e.text), QString::fromUtf8(e.text), e.code,
           QString::fromUtf8(e.rif2)});
    for (int i = 0; i < 8; ++i)
      dict.Execute(
          "INSERT INTO tbControlli (CATEGORIA, NUMERO, STRINGA1, STRINGA2, RIF1) VALUES (450, ?, "
          "?, ?, ?)",
          {i + 1, QString("ORDINE %1").arg(i), QString("ORDER %1").arg(i), i});
  }

  // A legend row: list, code, colour (a Windows BGR number) and flag level.
  void colour(int list, int code, qlonglong bgr, int flag) {
    contratti->Execute(
        "INSERT INTO tbTicketsColors (CATEGORIA, RIF1, COLORE, LIVSEMAF) VALUES (?, ?, ?, ?)",
        {list, code, bgr, flag});
  }
  // A ticket; its SQZ.
  qlonglong ticket(const TicketRow& values) {
    QStringList cols, marks;
    QVariantList params;
    for (const auto& [k, v] : values) {
      cols << k;
      marks << "?";
      params << v;
    }
    contratti->Execute(
        "INSERT INTO tbTickets (" + cols.join(", ") + ") VALUES (" + marks.join(", ") + ")",
        params);
    return testsupport::scalar(*contratti, "SELECT MAX(SQZ) FROM tbTickets").toLongLong();
  }
  QVariant value(const QString& sql, const QVariantList& params = {}) {
    return testsupport::scalar(*contratti, sql, params);
  }

  // The register as its opener leaves it, over the open tickets.
  tickets::frmTickets* open() {
    window = std::make_unique<tickets::frmTickets>();
    platform::db::Connection::Ptr cn;
    platform::db::Recordset::Ptr rs;
    EXPECT_EQ(
        core::ApriDBAdo(window.get(), window->DatMov, core::session().PathDitta + "CONTRATTI.mdf",
                        "SELECT " + window->StrAdo0 +
                            " FROM tbTickets WHERE CHIUSO = 0 AND RIGETTATO = 0 ORDER BY "
                            "REQNUM",
                        cn, rs),
        0);
    window->MSHFG_Variables();
    window->MSHFG_Setting();
    window->show();
    platform::ui::Dialogs::clearShown();
    return window.get();
  }
  // The logged user ROSSI's row, with or without the right of the tickets' area (which the
  // ticket card asks for).
  void grantTickets(bool granted) {
    ditte->Execute("DELETE FROM tbUtenti WHERE NOMINATIVO = 'ROSSI'");
    ditte->Execute(
        "INSERT INTO tbUtenti (NOMINATIVO, SW, DIZIONARIO, STAMPE, C11) VALUES ('ROSSI', 4, "
        "'Default', 'Default', ?)",
        {granted ? 1 : 0});
    core::session().NumUtente =
        testsupport::scalar(*ditte, "SELECT NUMERO FROM tbUtenti WHERE NOMINATIVO = 'ROSSI'")
            .toInt();
  }
  // The SQZ texts of the grid's data rows, in order.
  QStringList listed() const {
    QStringList out;
    for (int r = 1; r < window->MSHFG->Rows(); ++r) out << window->MSHFG->TextMatrix(r, 1);
    return out;
  }
  platform::ui::Tool* queue(const QString& name) const {
    return window->ActiveBar31->tool("zVerticale/Tickets", name);
  }
  platform::ui::Tool* tool(const QString& name) const {
    return window->ActiveBarPrc->tool("Principale", name);
  }

  platform::db::Connection::Ptr contratti;
  std::unique_ptr<tickets::frmTickets> window;
};

}  // namespace ticketstest
