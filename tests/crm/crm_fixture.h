/*
 * Sets up an installation and its session for a test, opens the commercial area window over the
 * contact list, and offers helpers that insert contacts, move in the list and read back what was
 * stored. Tests normally insert their rows through contratti and call open() afterwards, so that
 * the list query finds them. From then on list(), names() and moveTo() work on the window's own
 * recordset, while stored() asks the database directly. TearDown unloads the window before the
 * connection and the installation go.
 */
#pragma once
// The tests of the commercial area on both backends: a fresh installation with the contact
// lists, the dictionary in Italian, message boxes scripted, and the window as its opener leaves
// it (registered as "Seicentonov", Tag "tbXContacts", the list query of its grid's fields).

#include <gtest/gtest.h>

#include <QApplication>
#include <QSqlQuery>
#include <memory>

#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/text/dictionary_data.h"
#include "core/text/dizion.h"
#include "core/windows/formaperti.h"
#include "core/windows/grids.h"
#include "crm/frmCCArea.h"
#include "crm/module.h"
#include "parties/module.h"
#include "pickers/neighbours.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"
#include "tests/support/doc_fixture.h"

namespace testsupport {

class AreaTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    // A skip raised in the base SetUp returns from that function alone, so it has to be asked for
    // here before the installation is used.
    if (IsSkipped()) return;
    pickers::registerNeighbourTables();
    parties::registerModule();
    crm::registerModule();
    core::Session& s = core::session();
    // The name is padded with blanks to 15 characters, here 5 letters and 10 blanks, which lets a
    // test see whether the padding reaches stored data.
    s.NomeUtente = QStringLiteral("ADMIN").leftJustified(15);
    s.IsoPaese = QStringLiteral("IT");
    s.Nazione = QStringLiteral("ITALIA");
    // With IsoPaese IT the working date is written day first: 150624 is 15 June 2024.
    s.DataLogin = QStringLiteral("150624");
    s.FastExe = false;
    s.QrySelCF = false;
    s.RicTab = false;
    s.LivSemaforo = 1;
    s.AreaComOrd = false;
    s.ColLingua = QStringLiteral("1");
    s.Dizionario = QStringLiteral("Default");
    auto dict = inst->open(s.PathAltro + "DIZIONARI.mdf");
    // Tests compare message boxes with DizionMsg texts, so the dictionary must be loaded first. If
    // this assertion fails the test body is not run, but TearDown still is, with contratti and
    // window null.
    ASSERT_TRUE(core::loadDictionary(*dict, core::dictionaryDataDir(), nullptr).isEmpty());
    ASSERT_EQ(core::DizionAC(1), 0);
    contratti = inst->open(s.PathDitta + "CONTRATTI.mdf");
  }
  void TearDown() override {
    close();
    contratti.reset();
    DocumentTest::TearDown();
  }

  // A contact of `table` with these columns; its code.
  qlonglong addContact(const QString& table, const QVariantMap& values) {
    insertRow(*contratti, table, values);
    // The highest CODICE is the new row's as long as codes are handed out in growing order.
    QSqlQuery q = contratti->exec("SELECT MAX(CODICE) FROM " + table);
    return q.next() ? q.value(0).toLongLong() : -1;
  }
  void addHistory(int list, qlonglong code, const QString& mark, const QString& date,
                  const QString& text) {
    insertRow(*contratti, "tbXDati",
              {{"TIPOTAB", list},
               {"CODNOM", code},
               {"TIPOREC", mark},
               {"DATA", date},
               {"DESCRIZION", text}});
  }
  QVariant stored(const QString& table, qlonglong code, const char* column) {
    // Table and column are pasted into the statement and the code is bound. A row that no longer
    // exists gives "<gone>", which a test can tell from a NULL column.
    QSqlQuery q =
        contratti->exec(QString("SELECT %1 FROM %2 WHERE CODICE = ?").arg(column, table), {code});
    return q.next() ? q.value(0) : QVariant(QStringLiteral("<gone>"));
  }

  // The window unloaded and gone.
  void close() {
    if (!window) return;
    // The order matters: the unload code needs a live window, and formAperti must drop its pointer
    // before reset() destroys the object.
    window->Form_Unload();
    core::formAperti().discard(QStringLiteral("Seicentonov"), window.get());
    window.reset();
  }
  // The window as the opener leaves it.
  crm::frmCCArea* open() {
    close();
    window = std::make_unique<crm::frmCCArea>();
    platform::ui::SetTag(window.get(), QStringLiteral("tbXContacts"));
    // SqlFAD0 is built from StrAdo0 and DatF is opened with SqlFAD0, so the three steps must keep
    // this order.
    window->StrAdo0 = core::CampiGrid(window->GridF) +
                      QStringLiteral(
                          ", BLOCCATO, SENDFAXAUTO, RESENDFAX, SENDMAIL, CODICE_AG, PRIORITA,"
                          " EMAIL, EMAIL1, EMAIL2, INTDIM, DARISENT, DATARICH, NOTE, FAX, TELEFONO,"
                          " INDIRIZZO, CAP, PERS_RIF1, PERS_RIF2,"
                          " OPERTIME, CNSTGIORNESCL, CNSTNOPRIMA, CNSTNODOPO, CNSTNOTE");
    const core::Session& s = core::session();
    window->SqlFAD0 = "SELECT " + window->StrAdo0 + " FROM tbXContacts ORDER BY NOMINATIVO" +
                      (s.FastExe && s.QrySelCF ? QStringLiteral(" LIMIT 0") : QString());
    const QString path = s.PathDitta + "CONTRATTI.mdf";
    platform::db::Connection::Ptr cn, cn2;
    platform::db::Recordset::Ptr rs, rs2;
    // LIMIT 0 gives DatData the columns of tbXDati without loading rows.
    EXPECT_EQ(core::ApriDBAdo(window.get(), window->DatData, path, "SELECT * FROM tbXDati LIMIT 0",
                              cn, rs),
              0);
    EXPECT_EQ(core::ApriDBAdo(window.get(), window->DatF, path, window->SqlFAD0, cn2, rs2), 0);
    core::formAperti().Add(window.get(), QStringLiteral("Seicentonov"));
    window->show();
    QApplication::processEvents();
    return window.get();
  }
  platform::db::Recordset::Ptr list() const { return window->DatF->recordset(); }
  QStringList names() const {
    QStringList out;
    const platform::db::Recordset::Ptr rs = list();
    if (!rs || rs->RecordCount() == 0) return out;
    // This walks the window's own recordset, so calling names() moves its current contact; the
    // list is left on the first one.
    for (rs->MoveFirst(); !rs->eof(); rs->MoveNext())
      out << rs->field("NOMINATIVO").Value().toString();
    rs->MoveFirst();
    return out;
  }
  void moveTo(const QString& name) {
    const platform::db::Recordset::Ptr rs = list();
    // Find searches onward from the current row, so it must start at the top or a contact further
    // up would be missed.
    rs->MoveFirst();
    rs->Find("NOMINATIVO = '" + name + "'");
    ASSERT_FALSE(rs->eof()) << name.toStdString();
  }
  platform::ui::Tool* tool(const char* name) const { return window->tool(QLatin1String(name)); }
  void chooseList(int index) {
    window->ActiveBarPrc->tool(QStringLiteral("Principale"), QStringLiteral("Tabella"))
        ->setListIndex(index);
    // The handler is called by hand after the index is set, so the change of list does not rest on
    // the tool raising the event.
    window->ActiveBarPrc_ComboSelChange();
    QApplication::processEvents();
  }
  // The texts of the boxes recorded so far, in the order shown; a test that expects an exact list
  // calls clearShown() first.
  static QStringList boxTexts() {
    QStringList out;
    for (const auto& b : platform::ui::Dialogs::shown()) out << b.text;
    return out;
  }

  platform::db::Connection::Ptr contratti;
  std::unique_ptr<crm::frmCCArea> window;
};

}  // namespace testsupport
