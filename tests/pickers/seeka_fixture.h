#pragma once
// The article launchers' tests: articles with their stock totals in the company's ARTICOLI
// (main deposit and deposit 3), the test selection window as the program's frmSeekA, the
// session's article-list settings back at their defaults, and scripted boxes.

#include <QString>
#include <QVariantMap>

#include "core/session/session.h"
#include "core/windows/formaperti.h"
#include "docengine/neighbours.h"
#include "docengine/schema.h"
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
#include "tests/support/modal_show.h"
#include "tests/support/selection_window.h"

namespace seekatest {

class SeekAFixture : public coretest::CoreDbTest {
 protected:
  void SetUp() override {
    testsupport::declareCallerTables();
    CoreDbTest::SetUp();
    if (IsSkipped()) return;
    docengine::registerSchema();
    docengine::registerNeighbourTables();
    pickers::registerNeighbourTables();
    pickers::registerSelectionTables();
    testsupport::registerTestSelectionWindow();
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
                                         {"CODICE_CAT", QStringLiteral("CT")}});
      testsupport::insertRow(*articoli, QStringLiteral("tbArt"),
                             QVariantMap{{"NUMERO", a.numero}, {"QUANTITA", 10 * a.numero}});
      if (a.numero <= 2)
        testsupport::insertRow(*articoli, QStringLiteral("tbArt3"),
                               QVariantMap{{"NUMERO", a.numero}, {"QUANTITA", 100 * a.numero}});
    }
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
};

}  // namespace seekatest
