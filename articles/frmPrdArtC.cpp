/*
 * Runs the modal accounting sheet of one article directly on the article window's recordset, so an
 * edit lands in the record that window holds. ApriSchedaContab opens the VAT, material and
 * packaging tables, attaches the article record, shows the sheet and does the follow-up work once
 * it closes. Plain fields reach the record through bindings made in the constructor; the status,
 * VAT and material choices need more than one write or a check, and go through the handlers set in
 * connectFields. These handlers test the editable flag and that the recordsets stand on a row
 * before they write. The window caption carries the news of a VAT change back to ApriSchedaContab.
 */
#include "articles/frmPrdArtC.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "articles/articlelist.h"
#include "articles/frmPrdArt.h"
#include "articles/subwindows.h"
#include "core/data/dbopen.h"
#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/numbers.h"
#include "core/windows/caller.h"
#include "core/windows/focus.h"
#include "core/windows/forms.h"
#include "core/windows/openers.h"
#include "core/windows/windows.h"
#include "docdialogs/dblist.h"
#include "pickers/seeklookups.h"
#include "pickers/seekxxxrs.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"

namespace articles {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// A CONAI material of the record: present and not 0.
bool hasMaterial(const QVariant& value) {
  // Text that is not a number converts to 0, so it counts as no material, just like null, blanks
  // and "0".
  return !value.isNull() && !value.toString().trimmed().isEmpty() && value.toDouble() != 0;
}

}  // namespace

// The data controls have no recordset yet while the controls are built and bound; ApriSchedaContab
// attaches them afterwards. connectFields comes last because it uses the controls created above
// it.
frmPrdArtC::frmPrdArtC(QWidget* parent)
    : ArticleSheet(parent, QStringLiteral("frmPrdArtC"), QStringLiteral("Scheda Contabile")) {
  auto* layout = new QVBoxLayout(this);
  ActiveBar31 = addPrintExitBar(layout, QStringLiteral("ActiveBar31"));
  DatArticol = new db::DataControl(this, QStringLiteral("DatArticol"));
  DatAlq = new db::DataControl(this, QStringLiteral("DatAlq"));
  DatM = new db::DataControl(this, QStringLiteral("DatM"));
  DatTI = new db::DataControl(this, QStringLiteral("DatTI"));
  reportDataErrors(this, {DatArticol, DatAlq, DatM, DatTI});

  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  int row = 0;
  // The row is captured by reference, so each ++row between calls moves the following controls
  // down. A caption goes into the given column and its control into the next one: column 2 puts
  // the label in 2 and the control in 3.
  auto labelled = [&](const QString& name, const char* caption, QWidget* w, int column = 0) {
    QLabel* label = ui::newLabel(this, name, QString::fromUtf8(caption));
    grid->addWidget(label, row, column);
    grid->addWidget(w, row, column + 1);
    return label;
  };
  // The column name is stored on the control and also given to the live binding, so both must name
  // the same field of DatArticol.
  auto bind = [this](QWidget* w, const char* column) {
    ui::SetDataField(w, QString::fromLatin1(column));
    ui::FieldBinding::bind(w, DatArticol, QString::fromLatin1(column));
  };
  auto mask = [&](const char* name, const char* column, const QString& pattern) {
    auto* b = new ui::MaskEdBox(this, QString::fromLatin1(name));
    // An empty pattern leaves the box without a mask, as for LIVELLO.
    if (!pattern.isEmpty()) b->setMask(pattern);
    bind(b, column);
    return b;
  };
  auto text = [&](const char* name, const char* column) {
    auto* t = ui::newControl<QLineEdit>(this, QString::fromLatin1(name));
    bind(t, column);
    return t;
  };
  auto check = [&](const char* name, const char* caption, const char* column) {
    auto* c = new QCheckBox(QString::fromUtf8(caption), this);
    c->setObjectName(QString::fromLatin1(name));
    bind(c, column);
    return c;
  };
  // Two data sources meet here: the source control supplies the rows, with one column to show and
  // one as key, while the key is kept in a column of the article. DBCombo3, for example, shows
  // TIPO from DatAlq and keeps its CODICE_IVA in the article's CODICE_IV1.
  auto list = [&](const char* name, db::DataControl* source, const char* shown, const char* key,
                  const char* column) {
    auto* l = new docdialogs::DBList(this, QString::fromLatin1(name), source,
                                     QString::fromLatin1(shown), QString::fromLatin1(key));
    bind(l, column);
    l->setToolTip(QStringLiteral("Doppio-Click per eliminare ..."));
    return l;
  };

  Text1 = text("Text1", "NUMERO");
  Text1->setReadOnly(true);
  labelled(QStringLiteral("Label2"), "Rif. Interno", Text1);
  // This combo is not bound to the record. Its index is the STATO value itself, from 0 for
  // "Normale" to 4 for "Bloccato", so the order of the entries must not change. activate() reads
  // the value and connectFields writes it.
  Combo2 = ui::newControl<QComboBox>(this, QStringLiteral("Combo2"));
  Combo2->addItems({QStringLiteral("Normale"), QStringLiteral("Vendite"),
                    QStringLiteral("Acquisti"), QStringLiteral("Produzione"),
                    QStringLiteral("Bloccato")});
  labelled(QStringLiteral("Label3"), "Stato", Combo2, 2);
  ++row;
  MaskEdBox1 = mask("MaskEdBox1", "LIVELLO", QString());
  labelled(QStringLiteral("Label4"), "Livello", MaskEdBox1);
  Check2 = check("Check2", "Stampa Inventario", "INVENTARIO");
  Check3 = check("Check3", "No Evasione", "NOFATT");
  grid->addWidget(Check2, row, 2);
  grid->addWidget(Check3, row, 3);
  ++row;
  // Both VAT lists draw on DatAlq and so share one current row; ElabDBComboIva reads that row
  // whichever list was clicked.
  DBCombo3 = list("DBCombo3", DatAlq, "TIPO", "CODICE_IVA", "CODICE_IV1");
  DBCombo4 = list("DBCombo4", DatAlq, "TIPO", "CODICE_IVA", "CODICE_IVA");
  labelled(QStringLiteral("Label5"), "Iva Vendite", DBCombo3);
  labelled(QStringLiteral("Label6"), "Iva Acquisti", DBCombo4, 2);
  ++row;
  const QString account = QStringLiteral("######");
  MaskEdBox16 = mask("MaskEdBox16", "PCPARTA", account);
  MaskEdBox16->setToolTip(QStringLiteral("Contropartita contabile di Acquisto"));
  MaskEdBox17 = mask("MaskEdBox17", "PCPARTV", account);
  MaskEdBox17->setToolTip(QStringLiteral("Contropartita contabile di Vendita"));
  Command1 = ui::newControl<QPushButton>(this, QStringLiteral("Command1"));
  Command2 = ui::newControl<QPushButton>(this, QStringLiteral("Command2"));
  labelled(QStringLiteral("Label9"), "C.Partita Acquisti", MaskEdBox16);
  grid->addWidget(Command1, row, 2);
  ++row;
  labelled(QStringLiteral("Label10"), "C.Partita Vendite", MaskEdBox17);
  grid->addWidget(Command2, row, 2);
  ++row;
  MaskEdBox115 = mask("MaskEdBox115", "ANALIT", account);
  MaskEdBox115->setToolTip(QStringLiteral("Codice di Contabilità Analitica"));
  labelled(QStringLiteral("Label11"), "Analitica", MaskEdBox115);
  MaskEdBox114 = mask("MaskEdBox114", "NOMENCL", QString(15, QLatin1Char('#')));
  MaskEdBox114->setToolTip(QStringLiteral("Codice di Nomenclatura prodotto (per Intrastat)"));
  labelled(QStringLiteral("Label12"), "Nomenclatura", MaskEdBox114, 2);
  ++row;
  Text9 = text("Text9", "VALUTA_TIP");
  labelled(QStringLiteral("Label13"), "Valuta", Text9);
  Text3 = text("Text3", "CODICE_REP");
  Text3->setReadOnly(true);
  Command12 = ui::newControl<QPushButton>(this, QStringLiteral("Command12"));
  labelled(QStringLiteral("Label14"), "Reparto Cassa", Text3, 2);
  grid->addWidget(Command12, row, 4);
  ++row;
  Check1 = check("Check1", "Soggetto a Co.Na.I.", "SOGGCONAI");
  // The check box takes the current row and the increment then opens the next one for the two
  // packaging lists.
  grid->addWidget(Check1, row++, 0, 1, 2);
  DBCombo1 = list("DBCombo1", DatM, "MATERIALE", "CODMAT", "CODMATCONAI");
  Label1 = labelled(QStringLiteral("Label1"), "Codice Materiale Co.Na.I.", DBCombo1);
  DBCombo2 = list("DBCombo2", DatTI, "TIPIMB", "CODTIP", "CODTIPCONAI");
  Label8 = labelled(QStringLiteral("Label8"), "Tipologie Co.Na.I.", DBCombo2, 2);
  ++row;
  Image1 = ui::newLabel(this, QStringLiteral("Image1"), QString());
  grid->addWidget(Image1, row, 0);

  core::DizionForm(0, objectName(), this);
  core::ActBarIco(Command1, QString(), {QStringLiteral("Articles")}, 10);
  core::ActBarIco(Command2, QString(), {QStringLiteral("Articles")}, 10);
  core::ActBarIco(Command12, QString(), {QStringLiteral("Legend")}, 10);
  connectFields();
}

frmPrdArtC::~frmPrdArtC() = default;

void frmPrdArtC::connectFields() {
  // Qt sends activated only for a choice made by the user, so the setCurrentIndex in activate()
  // does not write to the record.
  connect(Combo2, &QComboBox::activated, this, [this](int index) {
    const db::RecordsetPtr rs = DatArticol->recordset();
    if (!editable_ || !onRow(rs)) return;
    // A null status converts to 0. Without the null test, choosing "Normale" (0) on such a record
    // would look like no change and the field would stay null.
    if (rs->field(QStringLiteral("STATO")).Value().toInt() != index ||
        rs->field(QStringLiteral("STATO")).Value().isNull())
      rs->field(QStringLiteral("STATO")) = index;
  });
  connect(DBCombo3, &docdialogs::DBList::entryClicked, this,
          [this](int) { ElabDBComboIva(QStringLiteral("1")); });
  connect(DBCombo4, &docdialogs::DBList::entryClicked, this,
          [this](int) { ElabDBComboIva(QStringLiteral("A")); });
  connect(DBCombo1, &docdialogs::DBList::entryClicked, this, [this](int) { DBCombo1_Click(); });
  // A double click empties the article's field behind the list. The pair members are captured by
  // value because the handlers outlive the loop; an already empty list is left alone.
  for (auto [combo, column] :
       {std::pair{DBCombo1, "CODMATCONAI"}, std::pair{DBCombo2, "CODTIPCONAI"}})
    connect(combo, &docdialogs::DBList::doubleClicked, this, [this, combo, column] {
      const db::RecordsetPtr rs = DatArticol->recordset();
      if (!editable_ || combo->Text().isEmpty() || !onRow(rs)) return;
      core::AzzeraCampo(QString::fromLatin1(column), *rs);
    });
  // The offset accounts from the chart.
  for (auto [button, box] : {std::pair{Command1, MaskEdBox16}, std::pair{Command2, MaskEdBox17}}) {
    // The button starts the account lookup with "*" as selection, whatever the box holds, while
    // leaving the box starts it with an empty selection. In both cases the box is written to the
    // record after the lookup, not before.
    connect(button, &QPushButton::clicked, this, [this, box] {
      core::runProcedure(QStringLiteral("Sect. Command1_Click()"), [&] {
        QString selection = QStringLiteral("*");
        pickers::SeekPConti(box, selection);
        core::writeBoxToRecord(box, DatArticol);
      });
    });
    core::onLostFocus(box, [this, box] {
      // The lookup runs only if the user changed the box and left something in it, so tabbing
      // through the sheet opens no picker.
      if (!editable_ || !box->isModified() || box->ClipText().trimmed().isEmpty()) return;
      core::runProcedure(QStringLiteral("Sect. MaskEdBox16_LostFocus()"), [&] {
        QString selection;
        pickers::SeekPConti(box, selection);
        core::writeBoxToRecord(box, DatArticol);
      });
    });
  }
  // Unlike the offset accounts, an emptied box is acted on here: ANALIT is set to an empty string.
  // Other input becomes a prefix search, so "12" looks for accounts whose CODCONTO begins with 12.
  core::onLostFocus(MaskEdBox115, [this] {
    if (!editable_ || !MaskEdBox115->isModified()) return;
    const QString typed = MaskEdBox115->ClipText().trimmed();
    core::runProcedure(QStringLiteral("Sect. MaskEdBox115_LostFocus()"), [&] {
      if (typed.isEmpty()) {
        DatArticol->recordset()->field(QStringLiteral("ANALIT")) = QString();
        return;
      }
      pickers::SeekXPConti(3, pickers::SeekCondition::beginsWith(QStringLiteral("CODCONTO"), typed),
                           DatArticol, nullptr, this);
    });
  });
  // The typed text is a prefix on CODICE, as for the analytic account, but a blank box ends the
  // handler without a lookup or a write of its own.
  core::onLostFocus(MaskEdBox114, [this] {
    if (!editable_ || !MaskEdBox114->isModified()) return;
    const QString typed = MaskEdBox114->ClipText().trimmed();
    if (typed.isEmpty()) return;
    core::runProcedure(QStringLiteral("Sect. MaskEdBox114_LostFocus()"), [&] {
      pickers::SeekXXXRs(QStringLiteral("Nomenclature"), this, DatArticol->recordset(),
                         pickers::SeekCondition::beginsWith(QStringLiteral("CODICE"), typed));
    });
  });
  // Text3 is read-only, so a department is entered in this sheet through this lookup, which
  // receives the article's recordset, and not by typing.
  connect(Command12, &QPushButton::clicked, this, [this] {
    core::runProcedure(QStringLiteral("Sect. Command12_Click()"), [&] {
      pickers::SeekXXXRs(QStringLiteral("Reparti"), this, DatArticol->recordset());
    });
  });
}

// This works in one direction only: true just sets the flag and does not enable again what an
// earlier false has closed. The toolbar widget is passed along so that it can be left usable for
// printing and leaving.
void frmPrdArtC::setEditable(bool editable) {
  editable_ = editable;
  if (editable) return;
  closeEditors(this, ActiveBar31->band(core::kBand)->widget());
}

// Brings the unbound and dependent controls in line with the record each time the sheet is
// activated. The status is selected only after DizionCmbBx has worked on the list, and a null
// STATO shows as entry 0.
void frmPrdArtC::activate() {
  core::runProcedure(QStringLiteral("Sect. Form_Activate()"), [&] {
    const db::RecordsetPtr rs = DatArticol->recordset();
    core::DizionCmbBx(43, 1, Combo2);
    if (Combo2->count() > 0 && onRow(rs))
      Combo2->setCurrentIndex(rs->field(QStringLiteral("STATO")).Value().toInt());
    // A packaging type depends on a material, so its list stays disabled until DBCombo1_Click
    // enables it.
    if (DBCombo1->Text().isEmpty()) DBCombo2->setEnabled(false);
    if (onRow(rs) && hasMaterial(rs->field(QStringLiteral("CODMATCONAI")).Value())) {
      const QVariant material = rs->field(QStringLiteral("CODMATCONAI")).Value();
      const db::RecordsetPtr m = DatM->recordset();
      // DatM is placed on the article's own material, since DBCombo1_Click takes its values from
      // the current row there. Moving to the first row beforehand lets the search start from the
      // top, whatever row was current.
      if (m && m->isOpen() && m->RecordCount() > 0) {
        m->MoveFirst();
        m->Find(QStringLiteral("CODMAT = ") + db::sql::number(material.toLongLong()));
      }
      narrowTypes(material);
    }
    // The flag is applied again at the end, so a read-only sheet has its editors closed after the
    // steps above have touched them.
    setEditable(editable_);
  });
}

// Reloads DatTI with the types of one material only; material 3 gives the condition "CODMAT = 3",
// sorted by SQZ. The list's rows have changed by then, so its value is set again from the record.
// DatArticol must stand on a row.
void frmPrdArtC::narrowTypes(const QVariant& material) {
  QString condition = QStringLiteral("CODMAT = ") + db::sql::number(material.toLongLong());
  QString order = QStringLiteral("SQZ");
  core::QueryDB2(DatTI, QStringLiteral("tbCnTipImb"), condition, order);
  DBCombo2->setBoundValue(DatArticol->recordset()->field(QStringLiteral("CODTIPCONAI")).Value());
}

// The suffix completes the field names: "1" writes CODICE_IV1, PERC_IV1 and PERC_IN1, while "A"
// writes CODICE_IVA, PERC_IVA and PERC_IND. Code and rates are copied together from one DatAlq
// row, so they cannot come from different VAT codes.
void frmPrdArtC::ElabDBComboIva(const QString& suffix) {
  core::runProcedure(QStringLiteral("Sect. ElabDBComboIva()"), [&] {
    const db::RecordsetPtr rs = DatArticol->recordset();
    const db::RecordsetPtr vat = DatAlq->recordset();
    if (!editable_ || !onRow(rs) || !onRow(vat)) return;
    rs->field(QStringLiteral("CODICE_IV") + suffix) =
        vat->field(QStringLiteral("CODICE_IVA")).Value();
    rs->field(QStringLiteral("PERC_IV") + suffix) = vat->field(QStringLiteral("PERC_IVA")).Value();
    // The third field does not follow the suffix pattern, as "A" would give PERC_INA; hence the
    // explicit choice.
    rs->field(suffix == QLatin1String("1") ? QStringLiteral("PERC_IN1")
                                           : QStringLiteral("PERC_IND")) =
        vat->field(QStringLiteral("PERC_IND")).Value();
    // ApriSchedaContab looks for this mark when the sheet closes. The test keeps a second choice
    // from adding it twice.
    if (!windowTitle().endsWith(QLatin1String("+++")))
      setWindowTitle(windowTitle() + QStringLiteral(" +++"));
  });
}

// The material comes from the current row of DatM, not from the text in the list. The type is set
// to 0 before narrowTypes runs, because that method reads CODTIPCONAI back into DBCombo2 and would
// otherwise carry over the type of the previous material.
void frmPrdArtC::DBCombo1_Click() {
  core::runProcedure(QStringLiteral("Sect. DBCombo1_Click()"), [&] {
    const db::RecordsetPtr rs = DatArticol->recordset();
    const db::RecordsetPtr m = DatM->recordset();
    if (!editable_ || !onRow(rs) || !onRow(m)) return;
    const QVariant material = m->field(QStringLiteral("CODMAT")).Value();
    rs->field(QStringLiteral("CODMATCONAI")) = material;
    rs->field(QStringLiteral("CODTIPCONAI")) = 0;
    DBCombo2->setEnabled(true);
    narrowTypes(material);
  });
}

// The order matters: the three reference tables are opened first, then the article's recordset is
// attached, so the lists have their rows when the bound values arrive. A failed open returns -1
// before anything is shown.
int ApriSchedaContab(frmPrdArt* article, bool editable) {
  if (!article) return -1;
  const core::Session& s = core::session();
  frmPrdArtC w(article);
  w.setWindowTitle(core::DizionMsg(1261));
  db::ConnectionPtr cn;
  db::RecordsetPtr rs;
  if (core::ApriDBAdo(&w, w.DatAlq, s.PathAltro + QStringLiteral("VARIE.mdf"),
                      QStringLiteral("SELECT CODICE_IVA, TIPO, PERC_IVA, PERC_IND FROM tbAlqIva"),
                      cn, rs) != 0)
    return -1;
  // Both CONAI tables are in ANNI.mdf, so the second open is handed the same connection variable
  // as the first.
  db::ConnectionPtr anni;
  if (core::ApriDBAdo(&w, w.DatM, s.PathDitta + QStringLiteral("ANNI.mdf"),
                      QStringLiteral("SELECT * FROM tbCnMateriali"), anni, rs) != 0)
    return -1;
  if (core::ApriDBAdo(&w, w.DatTI, s.PathDitta + QStringLiteral("ANNI.mdf"),
                      QStringLiteral("SELECT * FROM tbCnTipImb"), anni, rs) != 0)
    return -1;
  // The later setEditable(true) does not undo this, as it only sets the flag.
  if (!s.PNota) {
    w.MaskEdBox16->setEnabled(false);
    w.MaskEdBox17->setEnabled(false);
  }
  if (s.IsoPaese == QLatin1String("US"))
    for (QWidget* conai :
         std::initializer_list<QWidget*>{w.Check1, w.Label1, w.DBCombo1, w.Label8, w.DBCombo2})
      conai->hide();
  w.DatArticol->setRecordset(article->DatArticol->recordset());
  w.setEditable(editable);
  w.exec();
  // Closing: the price totals follow a chosen VAT code; a CONAI article gets its weight unit.
  if (w.windowTitle().endsWith(QLatin1String("+++"))) article->Ridis();
  // SOGGCONAI is read after the sheet has closed, so a flag set in it counts. A null flag converts
  // to 0 and changes nothing, and a weight unit already entered is kept.
  const db::RecordsetPtr a = article->DatArticol->recordset();
  if (editable && onRow(a) && a->field(QStringLiteral("SOGGCONAI")).Value().toInt() != 0 &&
      a->field(QStringLiteral("UNITA_MISP")).Value().toString().trimmed().isEmpty())
    a->field(QStringLiteral("UNITA_MISP")) = QStringLiteral("KG.");
  w.Form_Unload();
  return 0;
}

// A missing or wrong first argument gives a null article, which ApriSchedaContab answers with -1;
// a missing second one reads as false and opens the sheet read-only.
void registerAccountingSheet() {
  core::registerWindow<frmPrdArtC>(QStringLiteral("frmPrdArtC"));
  core::registerOpener(QStringLiteral("ApriSchedaContab"), [](QVariantList& args) {
    auto* article = qobject_cast<frmPrdArt*>(args.value(0).value<QObject*>());
    ApriSchedaContab(article, args.value(1).toBool());
  });
}

}  // namespace articles
