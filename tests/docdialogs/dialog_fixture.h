#pragma once
// The header dialogs' tests on both backends: an installation with the document and
// counterparty tables, the dictionary open with the dialogs' captions and questions, an order
// header with rows shown by the test host, and what a shown dialog looked like.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QMap>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>

#include "core/data/locks.h"
#include "core/data/schema.h"
#include "core/session/session.h"
#include "docdialogs/headerdialog.h"
#include "docengine/schema.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "tests/support/dialog_host.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/modal_show.h"

namespace dialogtest {

using platform::db::Backend;

// A control of a shown dialog: enabled, and the column it is bound to (none: unbound).
struct ControlState {
  bool enabled = false;
  QString column;
  bool bound = false;  // has a binding, empty or not
};
using DialogState = QMap<QString, ControlState>;

inline DialogState stateOf(QWidget* dialog) {
  DialogState state;
  for (QWidget* w : dialog->findChildren<QWidget*>()) {
    const QString name = w->objectName();
    if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || w->parentWidget() != dialog)
      continue;
    ControlState c;
    c.enabled = w->isEnabled();
    if (auto* b = platform::ui::FieldBinding::of(w)) {
      c.bound = true;
      c.column = b->DataField();
    }
    state.insert(name, c);
  }
  return state;
}

// The installation and the host; setUpFor runs first in a fixture's SetUp.
class DialogBase : public ::testing::Test {
 protected:
  void setUpFor(Backend backend) {
    ZUMEL_SKIP_WITHOUT_BACKEND(backend);
    inst = std::make_unique<testsupport::TempInstallation>(backend);
    core::registerSchema();
    docengine::registerSchema();
    platform::ui::Dialogs::startScript();
    platform::ui::Dialogs::clearShown();
    // The dictionary, in Italian, with the dialogs' captions and questions.
    core::Session& s = core::session();
    auto cn = inst->open(s.PathAltro + "DIZIONARI.mdf");
    const std::map<int, QString> messages{{3, "Confermi la cancellazione?"},
                                          {5, "Nessun record selezionato."},
                                          {32, "File inesistente!"},
                                          {118, "Stampare la finestra?"},
                                          {230, "Confermi la cancellazione del campo?"},
                                          {87, "Record bloccato"},
                                          {136, "da un altro utente"},
                                          {1431, "Dati Trasporto"},
                                          {1437, "Altro ... (campi personalizzabili)"}};
    for (const auto& [number, text] : messages)
      cn->Execute("INSERT INTO tbMessage (NUMERO, STRINGA1) VALUES (?, ?)", {number, text});
    s.CnDizion = cn;
    s.DizionAperto = true;
    s.ColLingua = QStringLiteral("1");
    doc = std::make_unique<testsupport::DocumentFixture>(*inst, 6);
  }
  void TearDown() override {
    core::closeLockRegistries();
    host.reset();
    cardWindow.reset();
    doc.reset();
    platform::ui::Dialogs::stopScript();
    core::session().CnDizion.reset();
    core::session().DizionAperto = false;
    inst.reset();
  }

  static const std::vector<platform::ui::ShownBox>& boxes() {
    return platform::ui::Dialogs::shown();
  }

  // An order with these header values and `rows` rows, shown by a new host.
  qlonglong order(const QVariantMap& header, int rows = 0) {
    const qlonglong n = doc->addHeader(header);
    for (int i = 0; i < rows; ++i)
      doc->addRow(n, {{"CODICE", QStringLiteral("ART%1").arg(i)}, {"QUANTITA", 1.0}});
    host = std::make_unique<testsupport::DialogHost>(*doc, n);
    return n;
  }

  // A counterparty record (customers for 50, suppliers otherwise) shown by a data control.
  platform::db::DataControl* counterparty(int type, const QVariantMap& values) {
    auto cn = inst->open(core::session().PathDitta + "CLIENTI.mdf");
    const QString table = type == 50 ? QStringLiteral("tbClienti") : QStringLiteral("tbFornitori");
    QVariantMap v = values;
    v.insert("CODICE", 1);
    testsupport::insertRow(*cn, table, v);
    cardWindow = std::make_unique<QWidget>();
    auto* dat = new platform::db::DataControl(cardWindow.get(), QStringLiteral("DatCF"));
    dat->setConnectionString(cn->ConnectionString());
    dat->setRecordSource("SELECT * FROM " + table + " WHERE CODICE = 1");
    dat->Refresh();
    return dat;
  }

  // Runs `open` (a driver call) and gives `act` the dialog of type T once it shows; false when
  // no dialog showed. The dialog is closed afterwards unless `act` closed it.
  template <class T>
  bool whenShown(const std::function<void()>& open, const std::function<void(T&)>& act) {
    struct Watch {
      bool shown = false;
      bool returned = false;
      std::function<void(T&)> act;
    };
    auto watch = std::make_shared<Watch>();
    watch->act = act;
    // The driver lets pending events run before its show: the look waits for the dialog.
    std::shared_ptr<std::function<void()>> look = std::make_shared<std::function<void()>>();
    *look = [watch, weak = std::weak_ptr<std::function<void()>>(look)] {
      if (watch->returned) return;
      auto* d = qobject_cast<T*>(QApplication::activeModalWidget());
      if (!d) {
        if (auto again = weak.lock()) QTimer::singleShot(0, [again] { (*again)(); });
        return;
      }
      watch->shown = true;
      watch->act(*d);
      if (d->isVisible()) d->cancel();
    };
    QTimer::singleShot(0, [look] { (*look)(); });
    open();
    watch->returned = true;
    QCoreApplication::processEvents();
    return watch->shown;
  }

  std::unique_ptr<testsupport::TempInstallation> inst;
  std::unique_ptr<testsupport::DocumentFixture> doc;
  std::unique_ptr<testsupport::DialogHost> host;
  std::unique_ptr<QWidget> cardWindow;
};

// A case on each backend.
class DialogTest : public DialogBase, public ::testing::WithParamInterface<Backend> {
 protected:
  void SetUp() override { setUpFor(GetParam()); }
};

}  // namespace dialogtest
