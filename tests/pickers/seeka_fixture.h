#pragma once
// The article launchers' tests: articles with their stock totals in the company's ARTICOLI
// (main deposit and deposit 3), the program's selection window frmSeekA, the documents as
// selection hosts, the session's article-list settings back at their defaults, and scripted
// boxes.

#include <QApplication>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariantMap>
#include <functional>

#include "core/session/session.h"
#include "core/windows/formaperti.h"
#include "docengine/neighbours.h"
#include "docengine/schema.h"
#include "lines/frmSeekA.h"
#include "pickers/neighbours.h"
#include "pickers/seeka.h"
#include "pickers/selectionwindow.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "tests/support/caller_windows.h"
#include "tests/support/core_fixture.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/selection_hosts.h"

namespace seekatest {

// The tables of the pickers' calling windows (CLIENTI): a contract row and the article label
// list; the documents are those of tests/support/selection_hosts.h.
inline void declareSeekACallerTables() {
  namespace schema = platform::db::schema;
  using schema::ColType;
  schema::TableDef contract;
  contract.family = QStringLiteral("CLIENTI");
  contract.name = QStringLiteral("tbSkContract");
  contract.columns = {{"ID", ColType::Identity},         {"CODICE", ColType::Text, 20},
                      {"DESCRIZION", ColType::Text, 60}, {"UNITA_MIS1", ColType::Text, 5},
                      {"PCPART", ColType::Double},       {"CODICE_CAT", ColType::Text, 10},
                      {"QUANTITA", ColType::Double}};
  contract.key = {"ID"};
  schema::TableDef labels;
  labels.family = QStringLiteral("CLIENTI");
  labels.name = QStringLiteral("tbSkLabels");
  labels.columns = {{"ID", ColType::Identity},
                    {"CODICE", ColType::Text, 20},
                    {"DESCRIZION", ColType::Text, 60},
                    {"QUANTITA", ColType::Double},
                    {"RUN", ColType::Integer}};
  labels.key = {"ID"};
  schema::declare({contract, labels});
}

// Runs `act` on the selection window once its modal show has started (the launchers let
// pending events run before the show, so the check comes back until the window is there);
// a window still open afterwards is cancelled.
inline void whenSelectionShown(const std::function<void(pickers::SelectionWindow&)>& act,
                               int passes = 20) {
  QTimer::singleShot(0, [act, passes] {
    auto* w = qobject_cast<pickers::SelectionWindow*>(QApplication::activeModalWidget());
    if (!w) {
      if (passes > 0)
        whenSelectionShown(act, passes - 1);
      else
        ADD_FAILURE() << "no selection window shown";
      return;
    }
    act(*w);
    QPointer<pickers::SelectionWindow> still(w);
    QTimer::singleShot(0, [still] {
      if (still && still->isVisible()) {
        ADD_FAILURE() << "the selection window stayed open";
        still->cancel();
      }
    });
  });
}

class SeekAFixture : public coretest::CoreDbTest {
 protected:
  void SetUp() override {
    testsupport::declareCallerTables();
    declareSeekACallerTables();
    testsupport::declareSelectionHostTables();
    CoreDbTest::SetUp();
    if (IsSkipped()) return;
    docengine::registerSchema();
    docengine::registerNeighbourTables();
    pickers::registerNeighbourTables();
    pickers::registerSelectionTables();
    lines::registerSelectionWindow();
    core::Session& s = core::session();
    s.FastExe = false;
    s.QrySel = false;
    s.OrdCd = 0;
    s.LimitMg = false;
    s.FindA = 2;
    s.VarSet = 0;
    s.NoSconti = false;
    s.TracOrd = false;
    s.MagOpen = false;
    s.DataLogin = QStringLiteral("161226");
    articoli = inst->open(s.PathDitta + QStringLiteral("ARTICOLI.mdf"));
    for (const char* t : {"tbArticoli", "tbArt", "tbArt3", "tbSituaz", "tbSituaz3", "tbSituaz0"})
      platform::db::schema::ensureTable(*articoli, QLatin1String(t));
    addArticles();
    platform::ui::Dialogs::clearShown();
  }
  void TearDown() override {
    callers.clear();
    core::formAperti().discard(QStringLiteral("Cento"));
    articoli.reset();
    CoreDbTest::TearDown();
  }

  // Articles 1 to 4 (by description: BULLONE, DADO, D'ANGELO STAFFA, VITE), all in the main
  // deposit; 1 and 2 also in deposit 3; 2 has a bill of materials, 4 is an assembly.
  void addArticles() {
    struct Art {
      int numero;
      const char* codice;
      const char* descr;
      const char* dist;
      int assieme;
    };
    const Art arts[] = {{1, "A1", "BULLONE", "0", 0},
                        {2, "B2", "DADO", "1", 0},
                        {3, "C3", "D'ANGELO STAFFA", "0", 0},
                        {4, "D4", "VITE", "0", 1}};
    for (const Art& a : arts) {
      const QString code = QString::fromUtf8(a.codice);
      testsupport::insertRow(*articoli, QStringLiteral("tbArticoli"),
                             QVariantMap{{"NUMERO", a.numero},
                                         {"CODICE", code},
                                         {"CODICE1", QString(QLatin1Char('X') + code)},
                                         {"DESCRIZION", QString::fromUtf8(a.descr)},
                                         {"DIST", QString::fromUtf8(a.dist)},
                                         {"ASSIEME", a.assieme},
                                         {"UNITA_MIS1", QStringLiteral("PZ")},
                                         {"UNITA_MIS2", QStringLiteral("CF")},
                                         {"PCPARTV", 7.5},
                                         {"CODICE_CAT", 12}});
      testsupport::insertRow(*articoli, QStringLiteral("tbArt"),
                             QVariantMap{{"NUMERO", a.numero}, {"QUANTITA", 10 * a.numero}});
      if (a.numero <= 2)
        testsupport::insertRow(*articoli, QStringLiteral("tbArt3"),
                               QVariantMap{{"NUMERO", a.numero}, {"QUANTITA", 100 * a.numero}});
    }
  }

  // A document window under `key` whose header (DatMov) holds these values and whose rows
  // (DatMovv) hold `rows` lines; the rows stand on their first line.
  testsupport::SelectionHost& openDocument(const QString& key, const QVariantMap& header,
                                           int rows = 0) {
    std::unique_ptr<testsupport::SelectionHost> host =
        testsupport::SelectionHost::document(inst->open(clientiPath()), key, header, rows);
    testsupport::SelectionHost& document = *host;
    callers.push_back(std::move(host));
    return document;
  }

  // The values of `column` in the window's article list, in its order.
  static QStringList listed(pickers::SelectionWindow& w, const QString& column = "CODICE") {
    QStringList out;
    platform::db::RecordsetPtr rs = w.DatSeekA->recordset();
    if (!rs || !rs->isOpen() || rs->RecordCount() == 0) return out;
    for (rs->MoveFirst(); !rs->eof(); rs->MoveNext()) out << rs->field(column).toString();
    rs->MoveFirst();
    return out;
  }

  platform::db::Connection::Ptr articoli;
  std::vector<std::unique_ptr<testsupport::CallerWindow>> callers;
};

}  // namespace seekatest
