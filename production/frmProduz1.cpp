/*
 * Runs a modal lookup for the production windows: ElabXXXRT chooses query, database and columns by
 * the name of the lookup, shows the dialog and copies the chosen row into the caller's record or
 * boxes. The name sits in the dialog's Tag, where it selects the search columns and also serves as
 * the answer: cancel() empties it, and only an unchanged Tag lets the copying begin. Confirming
 * and cancelling merely hide the window, so its recordset can still be read after exec() returns.
 * ElabXXXRT deletes the dialog at the end, and the caller must not use the pointer again.
 */
#include "production/frmProduz1.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/data/dbopen.h"
#include "core/data/typedsearch.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/windows/focus.h"
#include "docengine/prices.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/fs/fs.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"

namespace production {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

// The search columns of a Tag: description, then code.
std::pair<QString, QString> searchColumns(const QString& tag) {
  // Both texts are the beginning of a condition that the search completes with what was typed; the
  // one for the description ends inside an open quote. They must name columns of the query that
  // ElabXXXRT runs for the same Tag.
  if (tag == QLatin1String("Ricerca Centri (Produzione)") ||
      tag == QLatin1String("Ricerca Centri (Commesse)"))
    return {QStringLiteral("DESCRIZION LIKE '"), QStringLiteral("CODICE = ")};
  if (tag == QLatin1String("Centri (Produzione)"))
    return {QStringLiteral("DESCRIZ_CC LIKE '"), QStringLiteral("CODICE_CC = ")};
  // The ending covers three lookups: the plain one, "Ricerca Operatori (Produzione)" and
  // "Commesse/Operatori (Produzione)".
  if (tag.endsWith(QLatin1String("Operatori (Produzione)")))
    return {QStringLiteral("NOMINATIVO LIKE '"), QStringLiteral("CODICE = ")};
  return {QStringLiteral("DESCRLANC LIKE '"), QStringLiteral("CODLANC = ")};
}

// The null and open tests come first, because bof() and eof() may be asked only of an open
// recordset.
bool hasRow(db::DataControl* data) {
  const db::RecordsetPtr rs = data->recordset();
  return rs && rs->isOpen() && !rs->bof() && !rs->eof();
}

}  // namespace

frmProduz1::frmProduz1(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmProduz1"), QStringLiteral("Ricerca ...")) {
  auto* layout = new QVBoxLayout(this);
  ActiveBar31 = new ui::ToolBands(this, layout, QStringLiteral("ActiveBar31"));
  ui::Band* band = ActiveBar31->addBand(core::kBand, ui::BandKind::ToolBar);
  // The order of the tools counts: ElabXXXRT gives them their icons by position, from 0 for "Su"
  // to 3 for "Uscita".
  band->addTool(QStringLiteral("Su"), {.caption = QStringLiteral("Su")});
  band->addTool(QStringLiteral("Giù"), {.caption = QStringLiteral("Giù")});
  band->addTool(QStringLiteral("Conferma"), {.caption = QStringLiteral("Conferma")});
  band->addTool(QStringLiteral("Uscita"), {.caption = QStringLiteral("Uscita")});
  connect(ActiveBar31, &ui::ToolBands::toolClick, this, [this](const QString&, const QString& t) {
    core::runProcedure(QString(), [&] {
      const db::RecordsetPtr rs = DatXXX->recordset();
      // AbsolutePosition counts from 1. With three rows "Su" works on rows 2 and 3 and "Giù" on
      // rows 1 and 2, so the buttons never step off the rows. hasRow stands first because it also
      // guards against a null rs.
      if (t == QLatin1String("Su") && hasRow(DatXXX) && rs->AbsolutePosition() > 1)
        rs->MovePrevious();
      if (t == QLatin1String("Giù") && hasRow(DatXXX) && rs->AbsolutePosition() < rs->RecordCount())
        rs->MoveNext();
      if (t == QLatin1String("Conferma")) confirm();
      if (t == QLatin1String("Uscita")) cancel();
    });
  });
  MaskEdDescr = new QLineEdit(this);
  MaskEdDescr->setObjectName(QStringLiteral("MaskEdDescr"));
  MaskEdDescr->setMaxLength(20);
  MaskEdCod = new QLineEdit(this);
  MaskEdCod->setObjectName(QStringLiteral("MaskEdCod"));
  MaskEdCod->setMaxLength(6);
  MaskEdCod->setToolTip(QStringLiteral("Ricerca per codice o descrizione"));
  layout->addWidget(MaskEdDescr);
  layout->addWidget(MaskEdCod);
  DatXXX = new db::DataControl(this, QStringLiteral("DatXXX"));
  connect(DatXXX, &db::DataControl::error, this,
          [](int number, const QString& description, bool& showBox) {
            core::DataErrorBox(number, description, showBox);
          });
  GridXXX = new ui::DataGrid(this, QStringLiteral("GridXXX"));
  GridXXX->setAllowUpdate(false);
  layout->addWidget(GridXXX);
  connect(GridXXX, &QAbstractItemView::doubleClicked, this, [this] {
    // Tested here as well, so that a double click without a current row does nothing; confirm()
    // would answer it with message 5.
    if (hasRow(DatXXX)) confirm();
  });
  connect(MaskEdDescr, &QLineEdit::textEdited, this, [this](const QString& t) {
    // textEdited reports only the user's typing, so this setText does not call the handler again.
    // It must come before the search, which reads the field itself.
    if (t != t.toUpper()) MaskEdDescr->setText(t.toUpper());
    search(MaskEdDescr, false);
  });
  connect(MaskEdCod, &QLineEdit::textEdited, this, [this] { search(MaskEdCod, true); });
  // Entering either field empties it for a new search. clear() does not emit textEdited, so the
  // rows found so far stay in the grid.
  for (QLineEdit* f : {MaskEdDescr, MaskEdCod})
    core::onGotFocus(
        f, [f] { f->clear(); }, core::FocusRun::Now);
  core::runProcedure(QStringLiteral("Sect. Form_Initialize()"), [this] {
    core::DizionForm(1, objectName(), this);
    // Copied after DizionForm has run, so that both fields show the same text.
    MaskEdDescr->setToolTip(MaskEdCod->toolTip());
  });
}

frmProduz1::~frmProduz1() = default;

void frmProduz1::search(QLineEdit* field, bool code) {
  core::runProcedure(QStringLiteral("Sect. ElabRicMask12()"), [&] {
    // The Tag is read at each search because ElabXXXRT sets it only after the window has been
    // constructed.
    const auto [descr, cod] = searchColumns(property("Tag").toString());
    core::ElaboraRicerca(DatXXX->recordset(), field, code ? cod : descr);
  });
}

// Leaves the Tag as it is, which is what marks a choice for ElabXXXRT; hiding the dialog ends its
// exec().
void frmProduz1::confirm() {
  if (!hasRow(DatXXX)) {
    ui::Dialogs::msgBox(core::DizionMsg(5));
    return;
  }
  hide();
}

void frmProduz1::cancel() {
  // The opener finds another Tag and writes nothing.
  setProperty("Tag", QString());
  hide();
}

void frmProduz1::activate() {
  if (MaskEdCod->isEnabled()) MaskEdCod->setFocus();
}

void frmProduz1::keyPressEvent(QKeyEvent* event) {
  // F2 confirms without the message of confirm(). With no current row the Tag is still unchanged,
  // but ElabXXXRT tests the row too and copies nothing.
  if (event->key() == Qt::Key_F2) {
    hide();
    return;
  }
  // Escape has to pass through cancel(). QDialog's own handling would close the window with the
  // Tag intact, and the current row would be taken as chosen.
  if (event->key() == Qt::Key_Escape) {
    cancel();
    return;
  }
  core::DesignedWindow::keyPressEvent(event);
}

namespace {

struct LookupColumn {
  const char* caption;
  const char* field;
  double width;
  bool centred;
  const char* format;
};

// Reuses column i or adds it, so a grid is to be filled with i rising from 0. A null format leaves
// the column's number format alone.
void setColumn(ui::DataGrid* grid, int i, const LookupColumn& c) {
  ui::DataGridColumn& col =
      i < grid->Columns().Count() ? grid->Columns()[i] : grid->Columns().Add(i);
  col.setCaption(QString::fromUtf8(c.caption));
  col.setDataField(QLatin1String(c.field));
  col.setWidth(c.width);
  if (c.centred) col.setAlignment(ui::dbgCenter);
  if (c.format) col.setNumberFormat(QLatin1String(c.format));
}

}  // namespace

// Each lookup needs its own part of caller. Those that write through put() need DatP on a current
// row, and "Centri (Produzione)" reads that row even before the dialog opens. The "Ricerca"
// lookups for launches, centres and operators need MaskEdBox3, MaskEdBox1 and MaskEdBox2, except
// "Ricerca Centri (Commesse)", which writes to the record.
void ElabXXXRT(frmProduz1* w, const QString& name, const ProductionCaller& caller) {
  const core::Session& s = core::session();
  core::runProcedure(QStringLiteral("Sect. ElabXXXRT()"), [&] {
    w->setProperty("Tag", name);
    w->setWindowTitle(core::DizionMsg(1212));
    // The values 54 to 56 name their own icon files and 57 stands for Icon41; i - 54 is the
    // position of the tool. A missing file leaves its tool without a new icon.
    for (int i = 54; i <= 57; ++i) {
      const QString file = s.PathImmagini + QStringLiteral("Icon") +
                           QString::number(i == 57 ? 41 : i) + QStringLiteral(".gif");
      if (!platform::fs::fileExists(file)) continue;
      if (ui::Tool* t = w->ActiveBar31->toolAt(core::kBand, i - 54))
        t->setIcon(QIcon(platform::fs::nativePath(file)));
    }
    const db::RecordsetPtr p = caller.DatP ? caller.DatP->recordset() : db::RecordsetPtr();
    QString sql, database = QStringLiteral("PRODUZ.mdf"), variant;
    QList<LookupColumn> cols;
    // The prefix covers both "Ricerca Centri" lookups, which list the whole of tbCC. "Centri
    // (Produzione)" does not begin with it and lists the phases of the caller's launch.
    const bool centres = name.startsWith(QLatin1String("Ricerca Centri"));
    const bool operators = name.endsWith(QLatin1String("Operatori (Produzione)"));
    if (name == QLatin1String("Centri (Produzione)")) {
      sql = QStringLiteral(
                "SELECT CODICE_CC, DESCRIZ_CC, UNITA_MIS1, NUMLAV_CC, RIFDIST, CODSCHED FROM "
                "tbLancf WHERE CODLANC = ") +
            QString::number(p->field(QStringLiteral("CODLANC")).toLongLong());
      // A quality launch lists its closed phases too.
      if (p->field(QStringLiteral("TIPO")).toString().trimmed() != QStringLiteral("Qualità"))
        sql += QStringLiteral(" AND Stato <> 2");
      cols = {{"Cod.", "CODICE_CC", 1100, true, nullptr},
              {"Centro di Lavoro", "DESCRIZ_CC", 7150, false, nullptr},
              {"U.M.", "UNITA_MIS1", 1500, true, nullptr}};
      variant = QStringLiteral("2");
    } else if (centres) {
      sql = QStringLiteral(
          "SELECT CODICE, DESCRIZION, UNITA_MIS1, COSTOL1 FROM tbCC ORDER BY DESCRIZION");
      database = QStringLiteral("ARTICOLI.mdf");
      cols = {{"Cod.", "CODICE", 1100, true, nullptr},
              {"Centro", "DESCRIZION", 7150, false, nullptr},
              {"U.M.", "UNITA_MIS1", 1500, true, nullptr}};
      variant = QStringLiteral("3");
    } else if (operators) {
      sql = QStringLiteral(
          "SELECT CODICE, NOMINATIVO, REPARTO, QUALIFICA FROM tbOperat ORDER BY NOMINATIVO");
      database = QStringLiteral("ARTICOLI.mdf");
      cols = {{"Cod.", "CODICE", 1100, true, nullptr},
              {"Nominativo", "NOMINATIVO", 7150, false, nullptr},
              {"Reparto", "REPARTO", 2200, false, nullptr},
              {"Qualifica", "QUALIFICA", 2200, false, nullptr}};
      variant = QStringLiteral("4");
    } else {
      // Both launch lookups end here, as does any name not matched above, in step with the last
      // return of searchColumns.
      sql =
          QStringLiteral("SELECT CODLANC, DESCRLANC, STATO1, DATACONS FROM tbLanc WHERE STATO < 2");
      cols = {{"Cod.", "CODLANC", 1100, true, nullptr},
              {"Descrizione Lancio", "DESCRLANC", 7150, false, nullptr},
              {"Stato", "STATO1", 3500, false, nullptr},
              {"Consegna", "DATACONS", 2500, true, "0#-##-##"}};
      variant = QStringLiteral("1");
    }
    db::ConnectionPtr cn;
    db::RecordsetPtr rs;
    // A failed opening leaves only the lambda; the window is still unloaded and deleted below.
    if (core::ApriDBAdo(w, w->DatXXX, s.PathDitta + database, sql, cn, rs) != 0) return;
    for (int i = 0; i < cols.size(); ++i) setColumn(w->GridXXX, i, cols[i]);
    // The constructor made this call before the grid had its columns, so it is repeated now;
    // variant tells the four column sets apart.
    core::DizionForm(1, w->objectName(), w, variant);
    w->GridXXX->setDataSource(w->DatXXX);
    w->exec();
    // Both tests are needed: the Tag shows that the user did not cancel, the row that there is
    // something to copy.
    if (w->property("Tag").toString() == name && hasRow(w->DatXXX)) {
      db::Recordset& r = *w->DatXXX->recordset();
      auto v = [&r](const char* f) { return r.field(QLatin1String(f)).Value(); };
      // Changes the caller's record without calling Update, so saving it is left to the caller.
      auto put = [&p](const char* f, const QVariant& value) { p->field(QLatin1String(f)) = value; };
      if (name == QLatin1String("Movimenti Produttivi (Produzione)")) {
        put("CODLANC", v("CODLANC"));
        put("DESCRLANC", v("DESCRLANC"));
      } else if (name == QLatin1String("Ricerca Lanci (Produzione)")) {
        caller.MaskEdBox3->setText(v("DESCRLANC").toString());
      } else if (name == QLatin1String("Centri (Produzione)")) {
        for (const char* f :
             {"CODICE_CC", "DESCRIZ_CC", "NUMLAV_CC", "RIFDIST", "CODSCHED", "UNITA_MIS1"})
          put(f, v(f));
      } else if (name == QLatin1String("Ricerca Centri (Commesse)")) {
        // COSTOL1 is the cost of the centre's first kind of work, and NUMLAV is set to 1 with it.
        // At a cost of 25.5 and a QUANTITA of 3, PREZZ_ACQU and PREZZ_SCONT become 25.5 and
        // PREZZ_VEND 76.5. The discounts are set to 0, so price and discounted price agree. The
        // total with VAT is worked out from the 76.5 and the record's VAT code.
        const double cost = v("COSTOL1").toDouble();
        put("CODCENTRO", v("CODICE"));
        put("DESCRIZION", v("DESCRIZION"));
        put("NUMLAV", 1);
        put("PREZZ_ACQU", cost);
        put("PREZZ_SCONT", cost);
        for (const char* f : {"SCON_RICAR", "SCONTO1", "SCONTO2"}) put(f, 0);
        const double total = p->field(QStringLiteral("QUANTITA")).toDouble() * cost;
        put("PREZZ_VEND", total);
        put("PREZZ_IVATO",
            docengine::CalcTotIvato(0, total, p->field(QStringLiteral("CODICE_IVA")).toDouble(),
                                    s.NumDecD));
        put("UNITA_MIS1", v("UNITA_MIS1"));
      } else if (name == QLatin1String("Ricerca Centri (Produzione)")) {
        caller.MaskEdBox1->setText(v("DESCRIZION").toString().left(20));
      } else if (name == QLatin1String("Operatori (Produzione)")) {
        put("CODNOM", v("CODICE"));
        put("NOMINATIVO", v("NOMINATIVO"));
      } else if (name == QLatin1String("Commesse/Operatori (Produzione)")) {
        // One lookup serves two places of the caller. On its tab with index 1 the operator goes
        // into the record and into Text7 and Text8, which must then be given. Otherwise Command9
        // keeps the code in its Tag and the name in its tooltip; without Command9 the choice is
        // dropped.
        if (caller.SSTab1 && caller.SSTab1->currentIndex() == 1) {
          put("CODICE_OPER", v("CODICE"));
          caller.Text7->setText(v("NOMINATIVO").toString());
          caller.Text8->setText(v("REPARTO").toString());
        } else if (caller.Command9) {
          caller.Command9->setProperty("Tag", v("CODICE").toString());
          caller.Command9->setToolTip(v("NOMINATIVO").toString());
        }
      } else if (name == QLatin1String("Ricerca Operatori (Produzione)")) {
        caller.MaskEdBox2->setText(v("NOMINATIVO").toString());
      }
      ui::DoEvents();
    }
  });
  // Stands outside the lambda so that a failed opening and a cancelled dialog end here too. The
  // focus goes back last, once the dialog is gone.
  w->Form_Unload();
  delete w;
  if (caller.window) caller.window->setFocus();
}

}  // namespace production
