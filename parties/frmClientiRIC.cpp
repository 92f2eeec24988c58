/*
 * Builds the dialog that edits further fields of a counterparty directly in the recordset of its
 * card. The constructor lays out the controls, binds them to columns of DatCF and connects the
 * checks, while no record is attached yet. setUp must run before the window is shown: it names the
 * columns that depend on the kind of counterparty, decides which controls are enabled, loads the
 * withholding causals and hands over the card last. From then on edits travel through the bindings
 * and a few click handlers, and closeEvent settles the box still being edited.
 */
#include "parties/frmClientiRIC.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "core/data/dbopen.h"
#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/datefield.h"
#include "core/values/numbers.h"
#include "core/windows/focus.h"
#include "core/windows/listcard.h"
#include "core/windows/printimage.h"
#include "core/windows/windows.h"
#include "docdialogs/dblist.h"
#include "parties/showmodal.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"

namespace parties {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// An empty mask or a length of 0 leaves that setting of the new box untouched, so a caller passes
// only the limits it needs.
ui::MaskEdBox* ricBox(QWidget* parent, const char* name, const QString& mask, int length = 0) {
  auto* b = new ui::MaskEdBox(parent, QString::fromLatin1(name));
  if (!mask.isEmpty()) b->setMask(mask);
  if (length > 0) b->setMaxLength(length);
  return b;
}

// Returns ">" followed by n places, so ricUpper(4) gives ">&&&&". The mask itself limits the
// length, and the boxes that use it pass no separate length to ricBox.
QString ricUpper(int n) { return QStringLiteral(">") + QString(n, QLatin1Char('&')); }

}  // namespace

frmClientiRIC::frmClientiRIC(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmClientiRIC"),
                           QStringLiteral("Ritenuta - Intra - Conai")) {
  auto* layout = new QVBoxLayout(this);
  ActiveBar31 = new ui::ToolBands(this, layout, QStringLiteral("ActiveBar31"));
  ui::Band* band = ActiveBar31->addBand(core::kBand, ui::BandKind::ToolBar);
  band->addTool(QStringLiteral("Stampa"), {.caption = QStringLiteral("Print"), .id = 0});
  band->addTool(QStringLiteral("Uscita"), {.caption = QStringLiteral("Exit"), .id = 1});
  // Tools are told apart by name, not by id or caption, so the names given to addTool above and
  // the keys here must stay identical.
  connect(ActiveBar31, &ui::ToolBands::toolClick, this, [this](const QString&, const QString& t) {
    core::runTool(
        t, {{"Stampa", [this] { core::PrintWindowImage(this, 3); }}, {"Uscita", [this] {
                                                                        ui::restorePointer();
                                                                        ui::CloseWindow(this);
                                                                      }}});
  });
  // Both data controls start without rows: setUp opens the causals into DatCausRit and gives DatCF
  // the card's recordset. Until then DatCF->recordset() must not be relied on.
  DatCF = new db::DataControl(this, QStringLiteral("DatCF"));
  DatCausRit = new db::DataControl(this, QStringLiteral("DatCausRit"));
  Picture1 = ui::newLabel(this, QStringLiteral("Picture1"), QString());

  auto* flags = new QGridLayout;
  layout->addLayout(flags);
  // Each row gives the member to fill, the object name, the caption and the column. Check18 has no
  // column here because it depends on the kind of counterparty; setUp supplies it for customers
  // and otherwise leaves the box disabled.
  const std::tuple<QCheckBox**, const char*, const char*, const char*> checks[] = {
      {&Check11, "Check11", "Importa in Area Comm.le", "IMPDATIAC"},
      {&Check10, "Check10", "Acq. Intrastat beni", "FLAG9"},
      {&Check9, "Check9", "Acq. Intrastat servizi", "FLAG8"},
      {&Check8, "Check8", "Pubblica Amministrazione", "PA"},
      {&Check4, "Check4", "L.P.", "LP"},
      {&Check18, "Check18", "Fatture riepilogative", ""},
      {&Check3, "Check3", "Anagrafica bloccata", "SOSP_CF"},
      {&Check15, "Check15", "Elenchi-Spesometro", "STMPALLEG"},
      {&Check2, "Check2", "Soggetto non residente", "SOGGNONRES"},
      {&Check7, "Check7", "Persona fisica (RF01)", "PERS_FIS0"},
      {&Check1, "Check1", "Soggetto Privato/Ente/Associaz.", "PRIVATO"}};
  int i = 0;
  for (const auto& [member, name, caption, field] : checks) {
    *member = ui::newCheckBox(this, QString::fromLatin1(name), QString::fromUtf8(caption));
    ui::FieldBinding::bind(*member, DatCF, QString::fromLatin1(field));
    // The column name is also noted on the widget, because setUp reads it back with DataField to
    // find the boxes that have no column.
    ui::SetDataField(*member, QString::fromLatin1(field));
    // Three flags to a row: the eighth entry has i = 7 and lands in row 2, column 1. The eleven
    // entries end in row 3, so rows 4 and 5 below are free; with more than twelve entries those
    // rows would have to move.
    flags->addWidget(*member, i / 3, i % 3);
    ++i;
  }
  Check11->setToolTip(QStringLiteral("Abilita importaz. dati su ..."));
  Check4->setToolTip(QStringLiteral("Legge Privacy"));
  MaskEdBox4 = ricBox(this, "MaskEdBox4", ricUpper(10));
  MaskEdBox7 = ricBox(this, "MaskEdBox7", QString());
  flags->addWidget(
      ui::newLabel(this, QStringLiteral("Label4"), QStringLiteral("Ufficio Destinazione Fatture")),
      4, 0);
  flags->addWidget(MaskEdBox4, 4, 1);
  flags->addWidget(ui::newLabel(this, QStringLiteral("Label7"), QStringLiteral("Tipo Documento")),
                   5, 0);
  flags->addWidget(MaskEdBox7, 5, 1);

  Frame4 = ui::newControl<QGroupBox>(this, QStringLiteral("Frame4"));
  auto* carrier = new QGridLayout(Frame4);
  Check14 = ui::newCheckBox(Frame4, QStringLiteral("Check14"), QStringLiteral("Vettore"));
  // Bound without a column for now, like the two charge boxes below. setUp names the columns when
  // the counterparty is not a customer.
  ui::FieldBinding::bind(Check14, DatCF, QString());
  MaskEdBox42 = ricBox(Frame4, "MaskEdBox42", QString(), 13);
  MaskEdBox43 = ricBox(Frame4, "MaskEdBox43", QString(), 13);
  MaskEdBox3 = ricBox(Frame4, "MaskEdBox3", ricUpper(15));
  for (ui::MaskEdBox* b : {MaskEdBox42, MaskEdBox43}) {
    b->setProperty("Format", QStringLiteral("#,###.#0"));
    ui::FieldBinding::bind(b, DatCF, QString());
  }
  carrier->addWidget(Check14, 0, 0);
  carrier->addWidget(
      ui::newLabel(Frame4, QStringLiteral("Label42"), QStringLiteral("Spese fisse di trasporto")),
      1, 0);
  carrier->addWidget(MaskEdBox42, 1, 1);
  carrier->addWidget(ui::newLabel(Frame4, QStringLiteral("Label43"),
                                  QStringLiteral("Spese trasporto in percentuale")),
                     2, 0);
  carrier->addWidget(MaskEdBox43, 2, 1);
  carrier->addWidget(
      ui::newLabel(Frame4, QStringLiteral("Label3"), QStringLiteral("Iscrizione Albo")), 3, 0);
  carrier->addWidget(MaskEdBox3, 3, 1);
  layout->addWidget(Frame4);

  Frame5 = new QGroupBox(QStringLiteral(" Parametri Ritenuta Acconto "), this);
  Frame5->setObjectName(QStringLiteral("Frame5"));
  auto* rit = new QGridLayout(Frame5);
  Check5 = ui::newCheckBox(Frame5, QStringLiteral("Check5"), QStringLiteral("Soggetto Ritenuta"));
  Check6 = ui::newCheckBox(Frame5, QStringLiteral("Check6"), QStringLiteral("Con Prefattura"));
  // The list works with two columns of the causals: CAUSALE is the description and NUMERO the
  // value that the click handler stores in CODCAUSRIT.
  DBCombo2 = new docdialogs::DBList(Frame5, QStringLiteral("DBCombo2"), DatCausRit,
                                    QStringLiteral("CAUSALE"), QStringLiteral("NUMERO"));
  MaskEdBox1 = ricBox(Frame5, "MaskEdBox1", ricUpper(25));
  MaskEdBox2 = ricBox(Frame5, "MaskEdBox2", ricUpper(25));
  MaskEdBox29 = ricBox(Frame5, "MaskEdBox29", QStringLiteral("##-##-##"));
  MaskEdBox30 = ricBox(Frame5, "MaskEdBox30", QStringLiteral("######"));
  MaskEdBox31 = ricBox(Frame5, "MaskEdBox31", ricUpper(30));
  MaskEdBox32 = ricBox(Frame5, "MaskEdBox32", ricUpper(4));
  Combo7 = ui::newControl<QComboBox>(Frame5, QStringLiteral("Combo7"));
  Combo7->addItems({QStringLiteral("M"), QStringLiteral("F")});
  // Three of these boxes lie outside the withholding frame. They are bound here with the rest,
  // since the binding does not depend on where a box is placed.
  const std::pair<QWidget*, const char*> bound[] = {
      {MaskEdBox4, "UFFDESTFAT"}, {MaskEdBox7, "TIPODOC"},  {MaskEdBox3, "ALBO"},
      {Check5, "RITENUTA"},       {Check6, "PREFATTURA"},   {DBCombo2, "CODCAUSRIT"},
      {MaskEdBox1, "COGNOME"},    {MaskEdBox2, "NOME"},     {MaskEdBox29, "RTDATA"},
      {MaskEdBox30, "RTCAP"},     {MaskEdBox31, "RTLOCAL"}, {MaskEdBox32, "RTPROV"},
      {Combo7, "RTSESSO"}};
  for (const auto& [w, field] : bound) {
    ui::FieldBinding::bind(w, DatCF, QString::fromLatin1(field));
    ui::SetDataField(w, QString::fromLatin1(field));
  }
  rit->addWidget(Check5, 0, 0);
  rit->addWidget(Check6, 0, 1);
  rit->addWidget(
      ui::newLabel(Frame5, QStringLiteral("Label20"), QStringLiteral("Causale Ritenuta")), 1, 0);
  rit->addWidget(DBCombo2, 1, 1, 1, 2);
  rit->addWidget(ui::newLabel(Frame5, QStringLiteral("Label21"), QStringLiteral("Cognome e nome")),
                 2, 0);
  rit->addWidget(MaskEdBox1, 2, 1);
  rit->addWidget(MaskEdBox2, 2, 2);
  rit->addWidget(ui::newLabel(Frame5, QStringLiteral("Label22"), QStringLiteral("Data nascita")), 3,
                 0);
  rit->addWidget(MaskEdBox29, 3, 1);
  rit->addWidget(ui::newLabel(Frame5, QStringLiteral("Label23"), QStringLiteral("Sesso")), 3, 2);
  rit->addWidget(Combo7, 3, 3);
  rit->addWidget(ui::newLabel(Frame5, QStringLiteral("Label24"), QStringLiteral("CAP")), 4, 0);
  rit->addWidget(MaskEdBox30, 4, 1);
  rit->addWidget(ui::newLabel(Frame5, QStringLiteral("Label25"), QStringLiteral("Località")), 5, 0);
  rit->addWidget(MaskEdBox31, 5, 1);
  rit->addWidget(ui::newLabel(Frame5, QStringLiteral("Label26"), QStringLiteral("Prov.")), 5, 2);
  rit->addWidget(MaskEdBox32, 5, 3);
  layout->addWidget(Frame5);

  // The handlers hang on clicked, which Qt emits for the user's action but not for setChecked.
  // Showing a record or ticking a box from code therefore raises none of their messages.
  connect(Check6, &QCheckBox::clicked, this, [this] { Check6_Click(); });
  connect(Check5, &QCheckBox::clicked, this, [this] { Check5_Click(); });
  // The index of the entry is ignored: the value comes from the current row of DatCausRit, so a
  // list without a current row changes nothing.
  connect(DBCombo2, &docdialogs::DBList::entryClicked, this, [this](int) {
    core::runProcedure(QStringLiteral("Sect. DBCombo2_Click()"), [&] {
      const db::RecordsetPtr causals = DatCausRit->recordset();
      if (!causals || causals->bof() || causals->eof()) return;
      DatCF->recordset()->field("CODCAUSRIT") = causals->field("NUMERO").Value();
    });
  });
  // A double click removes the causal after a confirmation. The record and the list are cleared
  // separately, so that both show the same state; with no text in the list there is nothing to
  // remove and no question is asked.
  connect(DBCombo2, &docdialogs::DBList::doubleClicked, this, [this] {
    core::runProcedure(QStringLiteral("Sect. DBCombo2_DblClick()"), [&] {
      if (DBCombo2->Text().isEmpty()) return;
      if (!core::ListCard::askMessage(230)) return;
      DatCF->recordset()->field("CODCAUSRIT") = QString();
      DBCombo2->setBoundValue(QVariant());
    });
  });
  core::onLostFocus(
      MaskEdBox29,
      [this] {
        // Only a date the user has really changed is checked, so passing through the box with Tab
        // leaves an existing value alone.
        if (!MaskEdBox29->isModified() || !MaskEdBox29->isEnabled()) return;
        core::VerifMaskData(MaskEdBox29, false, 0, false);
      },
      core::FocusRun::AfterMove);
  for (ui::MaskEdBox* charge : {MaskEdBox42, MaskEdBox43})
    core::onLostFocus(
        charge,
        [charge] {
          if (!charge->isEnabled() || !charge->isModified()) return;
          // A result other than 0 sends the user back to the box. The handler runs after the focus
          // has moved, so this setFocus is not undone by the move that triggered it.
          if (core::VerifCampoNum(charge, QStringLiteral("0")) != 0) charge->setFocus();
        },
        core::FocusRun::AfterMove);

  // Translation and icons come last, when all the controls and the entries of Combo7 exist.
  core::runProcedure(QStringLiteral("Sect. Form_Load()"), [&] {
    core::DizionForm(0, objectName(), this);
    core::ActBarIco(ActiveBar31, core::kBand,
                    {QStringLiteral("Stampa,Print"), QStringLiteral("Uscita,Exit")}, 0);
    core::DizionCmbBx(50, 1, Combo7);
  });
}

frmClientiRIC::~frmClientiRIC() = default;

// The steps depend on their order: columns by kind, then the edit flag, then the boxes without a
// column, then the data. `card` must not be null and needs a current row, because its causal is
// read at the end.
bool frmClientiRIC::setUp(const QString& caption, bool customers, bool editable,
                          const db::RecordsetPtr& card) {
  setWindowTitle(caption);
  if (customers) {
    for (QWidget* w : {static_cast<QWidget*>(Check6), static_cast<QWidget*>(Check9),
                       static_cast<QWidget*>(Check10), static_cast<QWidget*>(DBCombo2),
                       static_cast<QWidget*>(Frame4)})
      w->setEnabled(false);
    // The column has to be named before the last pass below, which would otherwise disable Check18
    // as a box without a column.
    core::SettaDataField(Check18, QStringLiteral("FATTRIEPC"), editable, DatCF);
    ui::SetDataField(Check18, QStringLiteral("FATTRIEPC"));
  } else {
    const std::pair<QWidget*, const char*> carrier[] = {
        {Check14, "VETTORE"}, {MaskEdBox42, "VETTSPFIS"}, {MaskEdBox43, "VETTSPPER"}};
    for (const auto& [w, field] : carrier) {
      core::SettaDataField(w, QString::fromLatin1(field), editable, DatCF);
      ui::SetDataField(w, QString::fromLatin1(field));
    }
  }
  // Every control but the toolbar, the withholding frame, the labels and the Intrastat
  // purchase flags follows the edit flag; a box or check box without a column stays inert.
  for (QWidget* w : findChildren<QWidget*>()) {
    // Check9 and Check10 are passed over so that the state given to them above for customers
    // survives. Frame5 keeps its own state too, while the boxes inside it are still switched one
    // by one.
    if (qobject_cast<QLabel*>(w) || w == Frame5 || w == Check9 || w == Check10) continue;
    if (!qobject_cast<QCheckBox*>(w) && !qobject_cast<ui::MaskEdBox*>(w) &&
        !qobject_cast<QComboBox*>(w) && !qobject_cast<QGroupBox*>(w))
      continue;
    w->setEnabled(editable);
  }
  // This pass must follow the one above, which would switch the same boxes on again. For a
  // customer it disables Check14, MaskEdBox42 and MaskEdBox43; for the others it disables Check18.
  for (QWidget* w : findChildren<QWidget*>())
    if ((w->objectName().startsWith(QLatin1String("Check")) ||
         w->objectName().startsWith(QLatin1String("MaskEdBox"))) &&
        ui::DataField(w).isEmpty())
      w->setEnabled(false);
  db::ConnectionPtr cn;
  db::RecordsetPtr rs;
  // The causals are opened before the card is attached, so a failure returns with DatCF still
  // without this card's recordset.
  if (core::ApriDBAdo(this, DatCausRit, core::session().PathDitta + QStringLiteral("CONTAB.mdf"),
                      QStringLiteral("SELECT NUMERO, CAUSALE FROM tbRitAcc"), cn, rs) != 0)
    return false;
  DBCombo2->reload();
  DatCF->setRecordset(card);
  // The list is positioned by hand on the stored causal, after reload has filled it with the
  // entries to choose from.
  DBCombo2->setBoundValue(card->field("CODCAUSRIT").Value());
  return true;
}

// Acts only when the box is being ticked. A pre-invoice requires withholding, so Check5 is ticked
// along with it; setChecked emits no clicked signal, so Check5_Click does not run in between.
void frmClientiRIC::Check6_Click() {
  core::runProcedure(QStringLiteral("Sect. Check6_Click()"), [&] {
    if (!Check6->isChecked()) return;
    if (!Check5->isChecked()) Check5->setChecked(true);
    const db::RecordsetPtr rs = DatCF->recordset();
    if (rs->field("GESTPART").Value().toInt() != 0) {
      core::ListCard::showMessage(64);
      // If the immediate save of GESTPART fails, the closing message 65 is not shown.
      if (core::AggRecAdo(1, rs, QStringLiteral("GESTPART"), 0) != 0) return;
    }
    core::ListCard::showMessage(65);
  });
}

// The other half of the rule in Check6_Click: taking away withholding takes away the pre-invoice
// as well, so a click never leaves Check6 ticked alone.
void frmClientiRIC::Check5_Click() {
  if (!Check5->isChecked() && Check6->isChecked()) Check6->setChecked(false);
}

void frmClientiRIC::commitAndHide() {
  // The design's Tab keystroke: the box being edited is left, so its check runs and its
  // value reaches the record.
  if (QWidget* f = focusWidget()) {
    f->clearFocus();
    // The handlers registered with AfterMove run once the focus has moved, so pending events are
    // processed before the window is hidden.
    QApplication::processEvents();
  }
  hide();
}

// Nothing is rolled back here: what was typed is already in the card's recordset, and it is up to
// the card to save or drop it.
void frmClientiRIC::cancel() { ui::CloseWindow(this); }

void frmClientiRIC::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    ui::CloseWindow(this);
    return;
  }
  core::DesignedWindow::keyPressEvent(event);
}

// The edit is settled before the base class handles the close, while the record is still attached
// to the controls.
void frmClientiRIC::closeEvent(QCloseEvent* event) {
  commitAndHide();
  core::DesignedWindow::closeEvent(event);
}

void VisDatiRitenuta(frmClientiRIC& w, const QString& caption, bool customers, bool editable,
                     const db::RecordsetPtr& card) {
  // setUp is passed as a callback and its result decides whether the window is shown at all.
  showPrepared(w, true, [&] { return w.setUp(caption, customers, editable, card); });
}

}  // namespace parties
