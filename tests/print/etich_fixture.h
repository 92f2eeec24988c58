#pragma once
// The label window and its work list window under test: the label run's company (layouts,
// papers, customers, articles) with two paper printers besides the PDF writer, one of them
// printing on both sides, a stand-in for the program that opens a finished preview, and
// helpers that play the modal windows the label windows open.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "pickers/frmSeekX1.h"
#include "platform/db/schema.h"
#include "platform/print/printer.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "print/EtichElencoA.h"
#include "print/EtichSTMP.h"
#include "tests/print/label_fixture.h"
#include "tests/support/modal_show.h"
#include "tests/support/stand_in.h"

namespace etichtest {

namespace pp = platform::print;

inline pp::PrinterEntry etichPrinter(const QString& name, bool duplex) {
  return pp::PrinterEntry{name, QStringLiteral("drv"), true, duplex,
                          name == QLatin1String(pp::kPdfDriverName)};
}

// Plays the first-label dialog once it is shown: it has no cancel of its own, so a dialog
// left open is ended through its "Uscita".
inline void onFirstLabelDialog(std::function<void(pickers::frmSeekX1&)> act) {
  QTimer::singleShot(0, [act] {
    auto* d = qobject_cast<pickers::frmSeekX1*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr) << "no first-label dialog shown";
    act(*d);
    if (!d->isVisible()) return;
    ADD_FAILURE() << "the first-label dialog stayed open";
    d->Uscita_Click();
  });
}

// Plays the modal window of type T once it is up, which may be a few turns of the event loop
// after the call that opens it; a window left open is closed. The watch ends with the scope.
template <class T>
class WhenShown {
 public:
  explicit WhenShown(std::function<void(T&)> act) {
    poll_.setInterval(0);
    QObject::connect(&poll_, &QTimer::timeout, [this, act] {
      auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
      if (!w) return;
      poll_.stop();
      act(*w);
      if (!w->isVisible()) return;
      ADD_FAILURE() << "the modal window stayed open";
      w->close();
    });
    poll_.start();
  }

 private:
  QTimer poll_;
};

class EtichTest : public labeltest::LabelTest {
 protected:
  void SetUp() override {
    LabelTest::SetUp();
    if (IsSkipped()) return;
    pp::setFixedPrinters(
        QList<pp::PrinterEntry>{etichPrinter(QStringLiteral("Ufficio"), false),
                                etichPrinter(QStringLiteral("Fronte"), true),
                                etichPrinter(QStringLiteral("PDFCreator"), false)});
    pp::currentPrinter().select(etichPrinter(QStringLiteral("PDFCreator"), false));
    pp::currentPrinter().setPdfOutput(pdf);
    openDictionary({{4, "Lista vuota"},
                    {5, "Nessun record selezionato."},
                    {6, "Azzero la lista?"},
                    {9, "Fuori dal foglio"},
                    {10, "Dati non trovati!"},
                    {19, "Nessun driver"},
                    {27, "Nessuna stampante"},
                    {28, "Nessuna configurazione"},
                    {293, "Carico le righe ("},
                    {610, "Numero o tabella mancante"},
                    {939, "Clienti"},
                    {1218, "Quantità"},
                    {1219, "Copie"}});
    // The program that opens a finished preview records what it was given.
    ASSERT_TRUE(standIns.isValid());
    ASSERT_FALSE(standIns.add(QStringLiteral("xdg-open")).isEmpty());
    addPaper(2, 2.5, 1.0, 3, 8);
  }
  void TearDown() override {
    labels.clear();
    pp::setFixedPrinters(std::nullopt);
    LabelTest::TearDown();
  }

  // What the program that opens a finished preview was given at its next call, once it has run
  // (empty when it did not run in time).
  QStringList opened() {
    return standIns.nextCall(QStringLiteral("xdg-open")).value_or(QStringList());
  }

  // A label window opened by a caller with its records.
  print::EtichSTMP& open(int code, const platform::db::RecordsetPtr& records) {
    labels.push_back(std::make_unique<print::EtichSTMP>());
    print::EtichSTMP& w = *labels.back();
    print::ElabEtcStmp(w, code, records, nullptr, QStringLiteral("Etichette"));
    return w;
  }
  // This workstation's rows of the article work list, as "CODICE:QUANTITA:SQZ1".
  QStringList listRows(const QString& workstation = print::labelWorkstation()) {
    QStringList out;
    QSqlQuery q = ximpostaz->exec(
        "SELECT CODICE, QUANTITA, SQZ1 FROM tbEtElencoA WHERE POSTAZIONE = ? ORDER BY ID",
        {workstation});
    while (q.next())
      out << q.value(0).toString() + u':' + QString::number(q.value(1).toDouble()) + u':' +
                 QString::number(q.value(2).toLongLong());
    return out;
  }
  static QString lastBox() {
    const auto& shown = platform::ui::Dialogs::shown();
    return shown.empty() ? QString() : shown.back().text;
  }

  testsupport::StandIns standIns;
  std::vector<std::unique_ptr<print::EtichSTMP>> labels;
};

}  // namespace etichtest
