/*
 * Builds the back-order row dialog in code and binds its fields to two data controls: DatMovv,
 * which works on the caller's own rows, and DatOF, which shows the supplier order of the current
 * row. VisDettRigaBO creates the dialog, hands over the header and the rows, calls DisMask and
 * blocks in exec until cancel closes it. DisMask links the two controls: it reads RIFOF from the
 * row and reloads DatOF, so it must run after anything that changes the row or its RIFOF. Closing
 * by tool, key or window button ends in cancel, which writes pending edits instead of dropping
 * them.
 */
#include "joborders/frmDetRigBO.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/datefield.h"
#include "core/values/numbers.h"
#include "core/windows/designedwindow.h"
#include "core/windows/focus.h"
#include "core/windows/formaperti.h"
#include "core/windows/forms.h"
#include "core/windows/printimage.h"
#include "core/windows/windows.h"
#include "docdialogs/addresssets.h"
#include "docdialogs/caller.h"
#include "pickers/seekcf.h"
#include "pickers/seekrecord.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"

namespace joborders {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

// Add in VisDettRigaBO and discard in the destructor must use the same key, or a destroyed dialog
// would stay registered.
const QString kBackOrderKey = QStringLiteral("Tremilaventi");
// Ends with WHERE, so a condition must always be appended. Each field bound through orderField has
// to be in this column list.
const QString kOrderColumns = QStringLiteral(
    "SELECT NOMIN_CF, INDIRIZ_CF, CAP_CF, LOCALIT_CF, PROVINC_CF, CNC, NUMERO, NUMEROBIS, DATA, "
    "DATACONS, RUNDOC FROM tbMovOF WHERE ");

// Tells whether there is a current row to read. The tests run left to right, so a null or closed
// recordset is turned down before its position is asked for; an empty one fails on eof or bof.
bool backOrderRow(const db::RecordsetPtr& rs) {
  return rs && rs->isOpen() && !rs->eof() && !rs->bof();
}

}  // namespace

frmDetRigBO::frmDetRigBO(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmDetRigBO"));
  setWindowTitle(QStringLiteral("Back-Order"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  ActiveBar21 = new ui::ToolBands(this, layout, QStringLiteral("ActiveBar21"));
  ui::Band* band = ActiveBar21->addBand(core::kBand, ui::BandKind::ToolBar);
  band->addTool(QStringLiteral("Stampa"), {.caption = QStringLiteral("Stampa"), .id = 0});
  band->addTool(
      QStringLiteral("Uscita"),
      {.caption = QStringLiteral("Uscita"), .id = 1, .toolTip = QStringLiteral("Uscita (Esc)")});
  // Tools are told apart by name, so these strings must match the names given to addTool above,
  // not the captions.
  connect(ActiveBar21, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& name) {
            if (name == QLatin1String("Uscita"))
              cancel();
            else if (name == QLatin1String("Stampa"))
              core::PrintWindowImage(this, 118);
          });
  DatMovv = new db::DataControl(this, QStringLiteral("DatMovv"));
  DatOF = new db::DataControl(this, QStringLiteral("DatOF"));
  for (db::DataControl* control : {DatMovv, DatOF})
    connect(control, &db::DataControl::error, this,
            [](int number, const QString& description, bool& showBox) {
              core::DataErrorBox(number, description, showBox, QStringLiteral("Zumel"));
            });
  // Moving to another row changes RIFOF, so the order frame is loaded again after each completed
  // move.
  connect(DatMovv, &db::DataControl::moveComplete, this, [this](int) { DisMask(); });

  auto* body = new QWidget(this);
  auto* grid = new QGridLayout(body);
  layout->addWidget(body);
  auto label = [&](const char* name, const char* caption) {
    return ui::newLabel(body, QString::fromLatin1(name), QString::fromUtf8(caption));
  };
  auto bindRow = [&](QWidget* w, const char* field) {
    ui::SetDataField(w, QLatin1String(field));
    ui::FieldBinding::bind(w, DatMovv, QLatin1String(field));
  };
  auto shown = [&](const char* name, const char* field) {
    auto* t = ui::newControl<QLineEdit>(body, QString::fromLatin1(name));
    t->setReadOnly(true);
    bindRow(t, field);
    return t;
  };
  // An empty mask leaves the box unmasked; the callers that pass one set a maximum length
  // themselves.
  auto box = [&](const char* name, const char* field, const QString& mask) {
    auto* b = new ui::MaskEdBox(body, QString::fromLatin1(name));
    if (!mask.isEmpty()) b->setMask(mask);
    bindRow(b, field);
    return b;
  };
  // Builds a mask with one placeholder per character: upper(3) gives ">&&&", upper(15) gives ">"
  // and fifteen "&".
  auto upper = [](int n) -> QString { return QStringLiteral(">") + QString(n, QLatin1Char('&')); };
  int r = 0;
  grid->addWidget(label("Label1", "Codice ..."), r, 0);
  grid->addWidget(shown("Text1", "CODICE"), r, 1, 1, 2);
  // DisMask shows this label only when the row's NUMERO is 0.
  LabelDescr = label("Label2", "Riga di descrizione ...");
  grid->addWidget(LabelDescr, r, 3);
  ++r;
  grid->addWidget(label("Label3", "Descrizione ..."), r, 0);
  grid->addWidget(shown("Text2", "DESCRIZION"), r, 1, 1, 3);
  ++r;
  grid->addWidget(label("Label4", "Fornitore"), r, 0);
  TextFor = shown("TextFor", "CODICE_CF");
  grid->addWidget(TextFor, r, 1);
  Command1 = ui::newControl<QPushButton>(body, QStringLiteral("Command1"));
  Command1->setText(QStringLiteral("..."));
  grid->addWidget(Command1, r, 2);
  ++r;
  grid->addWidget(label("Label5", "Rif. Ordine Fornitore"), r, 0);
  MaskRifOF = box("MaskRifOF", "RIFOF", QString());
  MaskRifOF->setMaxLength(5);
  grid->addWidget(MaskRifOF, r, 1);
  grid->addWidget(label("Label6", "Data Consegna"), r, 2);
  MaskData = box("MaskData", "DATACONS", QStringLiteral("##-##-##"));
  grid->addWidget(MaskData, r, 3);
  ++r;
  grid->addWidget(label("Label7", "Variante 1-2"), r, 0);
  MaskVar = box("MaskVar", "VAR", upper(15));
  grid->addWidget(MaskVar, r, 1);
  MaskVar1 = box("MaskVar1", "VAR1", upper(15));
  grid->addWidget(MaskVar1, r, 2);
  grid->addWidget(label("Label8", "Posizione (Item)"), r, 3);
  MaskPos = box("MaskPos", "POSIZIONE", upper(3));
  grid->addWidget(MaskPos, r, 4);
  ++r;
  grid->addWidget(label("Label9", "Note/Note Integrative"), r, 0);
  MaskNote = box("MaskNote", "NOTE", QString());
  MaskNote->setMaxLength(25);
  grid->addWidget(MaskNote, r, 1);
  MaskNote1 = box("MaskNote1", "NOTE1", QString());
  MaskNote1->setMaxLength(50);
  grid->addWidget(MaskNote1, r, 2, 1, 3);
  ++r;
  grid->addWidget(label("Label10", "Flag Stampa"), r, 0);
  MaskTipp = box("MaskTipp", "TIPP", QStringLiteral("#"));
  grid->addWidget(MaskTipp, r, 1);
  grid->addWidget(label("Label11", "Q.tà-Articolo Prod."), r, 2);
  MaskQta = box("MaskQta", "QTAARTLAV", QString());
  MaskQta->setMaxLength(13);
  MaskQta->setFormat(QStringLiteral("#,###.#0"));
  grid->addWidget(MaskQta, r, 3);
  ++r;
  grid->addWidget(label("Label12", "Scheda Produzione"), r, 0);
  grid->addWidget(shown("Text3", "RIFSP"), r, 1);

  // The supplier order, shown only.
  auto* frame = new QGroupBox(QStringLiteral(" Back-Order "), this);
  frame->setObjectName(QStringLiteral("Frame1"));
  auto* fgrid = new QGridLayout(frame);
  // Same double step as bindRow, but against DatOF, so these widgets follow the supplier order and
  // not the row.
  auto orderField = [&](QWidget* w, const char* name, const char* field) {
    w->setObjectName(QString::fromLatin1(name));
    ui::SetDataField(w, QLatin1String(field));
    ui::FieldBinding::bind(w, DatOF, QLatin1String(field));
  };
  TextNom = new QPlainTextEdit(frame);
  TextNom->setObjectName(QStringLiteral("TextNom"));
  TextNom->setReadOnly(true);
  fgrid->addWidget(TextNom, 0, 0, 4, 1);
  fgrid->addWidget(ui::newLabel(frame, QStringLiteral("Label13"), QStringLiteral("Numero / Bis")),
                   0, 1);
  TextNumero = new QLineEdit(frame);
  orderField(TextNumero, "TextNumero", "NUMERO");
  fgrid->addWidget(TextNumero, 0, 2);
  TextBis = new QLineEdit(frame);
  orderField(TextBis, "TextBis", "NUMEROBIS");
  fgrid->addWidget(TextBis, 0, 3);
  fgrid->addWidget(
      ui::newLabel(frame, QStringLiteral("Label14"), QStringLiteral("Data Ordine ..... Consegna")),
      1, 1);
  TextDataOF = new QLineEdit(frame);
  orderField(TextDataOF, "TextDataOF", "DATA");
  fgrid->addWidget(TextDataOF, 1, 2);
  TextConsOF = new QLineEdit(frame);
  orderField(TextConsOF, "TextConsOF", "DATACONS");
  fgrid->addWidget(TextConsOF, 1, 3);
  fgrid->addWidget(
      ui::newLabel(frame, QStringLiteral("Label15"), QStringLiteral("Conforme/Non Conf.")), 2, 1);
  ComboCnc = new QComboBox(frame);
  ComboCnc->addItems({QStringLiteral("C"), QStringLiteral("NC")});
  orderField(ComboCnc, "ComboCnc", "CNC");
  fgrid->addWidget(ComboCnc, 2, 2);
  CheckEvaso = new QCheckBox(QStringLiteral("Evaso"), frame);
  orderField(CheckEvaso, "CheckEvaso", "RUNDOC");
  fgrid->addWidget(CheckEvaso, 3, 1);
  // The cast holds because the four listed widgets are all created as QLineEdit; a widget of
  // another class must not be added here.
  for (QWidget* w : std::initializer_list<QWidget*>{TextNumero, TextBis, TextDataOF, TextConsOF})
    static_cast<QLineEdit*>(w)->setReadOnly(true);
  // A combo box and a check box have no read-only mode in Qt, so they are disabled instead.
  ComboCnc->setEnabled(false);
  CheckEvaso->setEnabled(false);
  layout->addWidget(frame);

  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  // A result of 0 from the date check sends the focus back to the field.
  core::onLostFocus(MaskData, [this] {
    if (core::VerifMaskData(MaskData, false, 1, false) == 0) MaskData->setFocus();
  });
  core::onLostFocus(MaskQta, [this] { core::VerifCampoNum(MaskQta, QStringLiteral("0")); });
  // The lock is requested only if the reference was changed, and a non-zero result ends the
  // handler before the order is reloaded. An unchanged reference skips the lock and just refreshes
  // the frame.
  core::onLostFocus(MaskRifOF, [this] {
    core::runProcedure(QStringLiteral("Sect. MaskRifOF_LostFocus()"), [&] {
      int lock = 0;
      if (MaskRifOF->DataChanged() &&
          core::BlockDBAdo(1, DatMovv->recordset(), QString(), lock) != 0)
        return;
      DisMask();
    });
  });
  // Runs last because it works on finished widgets and looks up the form by objectName, which must
  // be set by then.
  core::runProcedure(QStringLiteral("Sect. Form_Initialize()"), [&] {
    core::DizionForm(2, objectName(), this);
    ComboCnc->clear();
    core::DizionCmbBx(15, 1, ComboCnc);
    // If the dictionary supplies no entries, the combo falls back to the two plain codes, so it is
    // not left empty.
    if (ComboCnc->count() == 0) ComboCnc->addItems({QStringLiteral("C"), QStringLiteral("NC")});
    core::ActBarIco(ActiveBar21, core::kBand,
                    {QStringLiteral("Stampa,Print"), QStringLiteral("Uscita,Exit")}, 0);
    core::ActBarIco(Command1, QString(), {QStringLiteral("Supplier,Supplier")}, 12);
  });
}

frmDetRigBO::~frmDetRigBO() {
  // The focus handlers capture this, while the child widgets are destroyed only later, in the base
  // class destructor. Detaching them here keeps a late focus change from calling into a
  // half-destroyed dialog.
  core::endFocusHandlers(this);
  core::formAperti().discard(kBackOrderKey, this);
}

// Resets the description label and the supplier block first, so nothing from the previous row
// remains if there is no row, no order or the opening fails.
void frmDetRigBO::DisMask() {
  core::runProcedure(QStringLiteral("Sect. DisMask()"), [&] {
    LabelDescr->hide();
    TextNom->clear();
    const db::RecordsetPtr rs = DatMovv->recordset();
    qlonglong order = 0;
    if (backOrderRow(rs)) {
      if (rs->field("NUMERO").Value().toLongLong() == 0) LabelDescr->show();
      order = rs->field("RIFOF").Value().toLongLong();
    }
    db::ConnectionPtr cn;
    db::RecordsetPtr head;
    // RIFOF 1250 gives "NUMERO_DOC = 1250". With 0 the condition "1 = 0" matches nothing, so the
    // query still runs but returns no order.
    const QString where = order != 0 ? QStringLiteral("NUMERO_DOC = ") + QString::number(order)
                                     : QStringLiteral("1 = 0");
    if (core::ApriDBAdo(this, DatOF, core::session().PathDitta + QStringLiteral("MOVIMENT.mdf"),
                        kOrderColumns + where, cn, head) != 0)
      return;
    // The supplier block is filled only when the order was found; otherwise it stays cleared.
    if (backOrderRow(head)) docdialogs::VisNominativo(DatOF, TextNom, 37, QString(), QString());
  });
}

// Picks the supplier according to the row, then refreshes through DisMask. Without a current row
// it does nothing.
void frmDetRigBO::Command1_Click() {
  core::runProcedure(QStringLiteral("Sect. Command1_Click()"), [&] {
    const db::RecordsetPtr rs = DatMovv->recordset();
    if (!backOrderRow(rs)) return;
    const qlonglong article = rs->field("NUMERO").Value().toLongLong();
    // A row with NUMERO 482 opens SeekAF for that article, with the header's two cause fields or
    // empty strings if no header was set. A row with NUMERO 0 has no article, so SeekCF is opened
    // with "F".
    if (article > 0) {
      pickers::SeekAF(
          ui::Tag(this), header ? header->field("TIPO_CAUS").Value().toString() : QString(),
          header ? header->field("CLFR_CAUS").Value().toString() : QString(), article, 0, true);
    } else {
      pickers::SeekCF(QStringLiteral("F"), QStringLiteral("3020"));
    }
    DisMask();
  });
}

void frmDetRigBO::cancel() {
  // The field being edited is written as leaving it would.
  if (QWidget* f = focusWidget()) f->clearFocus();
  // Update is called only while an edit is pending. It comes after the focus is cleared, so that
  // what the lost-focus handlers change is still included.
  if (auto* rs = DatMovv->recordset().get(); rs && rs->isOpen() && rs->EditMode() != db::adEditNone)
    DatMovv->attempt([&] { rs->Update(); });
  hide();
  accept();
}

// Escape is caught here because QDialog would otherwise reject the dialog directly and skip the
// pending update in cancel.
void frmDetRigBO::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F2 || event->key() == Qt::Key_Escape) {
    event->accept();
    cancel();
    return;
  }
  QDialog::keyPressEvent(event);
}

// The close event is ignored because cancel hides the dialog and ends exec itself.
void frmDetRigBO::closeEvent(QCloseEvent* event) {
  event->ignore();
  cancel();
}

// Returns at once, without touching the focus, when there is no current row or the Tag of the rows
// control is "0".
void VisDettRigaBO(docdialogs::DialogCaller& caller, const QString& code,
                   platform::db::DataControl* rows, bool editable) {
  const db::RecordsetPtr rs = rows ? rows->recordset() : nullptr;
  if (!backOrderRow(rs) || ui::Tag(rows) == QLatin1String("0")) return;
  // Declared outside the procedure so that the dialog outlives it and is destroyed below at a
  // chosen point.
  std::unique_ptr<frmDetRigBO> dialog;
  core::runProcedure(QStringLiteral("Sect. VisDettRigaBO()"), [&] {
    ui::setHourglass();
    dialog = std::make_unique<frmDetRigBO>(caller.callerForm());
    core::formAperti().Add(dialog.get(), kBackOrderKey);
    ui::SetTag(dialog.get(), code.trimmed());
    dialog->setWindowTitle(core::DizionMsg(1377));
    // Must be set before exec, since Command1_Click reads the header while the dialog is open.
    dialog->header = caller.headerRecordset();
    dialog->DatMovv->setRecordset(rs);
    for (QWidget* w : std::initializer_list<QWidget*>{
             dialog->MaskPos, dialog->MaskNote, dialog->MaskVar, dialog->MaskVar1, dialog->MaskData,
             dialog->MaskRifOF, dialog->MaskTipp, dialog->MaskQta, dialog->Command1})
      w->setEnabled(editable);
    dialog->DisMask();
    // exec blocks until the dialog closes, so the hourglass has to go before it. The second call
    // below covers a procedure that ended before reaching this line.
    ui::restorePointer();
    dialog->exec();
  });
  ui::restorePointer();
  // Destroying the dialog also removes its registration, before the focus goes back to the caller.
  dialog.reset();
  caller.returnFocus();
}

// A dialog made by this factory has neither header nor rows yet; whoever creates it must supply
// them as VisDettRigaBO does.
void registerBackOrderDialog() {
  core::registerForm(QStringLiteral("frmDetRigBO"), [](QWidget* p) { return new frmDetRigBO(p); });
}

}  // namespace joborders
