// The contract's invoicing-data dialog, and what it shares with the supply-conditions dialog:
// the toolbar, the contract record shown and edited in place, the number checks and the
// enabling by the card's edit mode.

#include "contracts/frmCCForn.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "contracts/boxes.h"
#include "contracts/frmCContratti.h"
#include "core/data/dbopen.h"
#include "core/devices/process.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/numbers.h"
#include "core/windows/focus.h"
#include "core/windows/formaperti.h"
#include "core/windows/openers.h"
#include "core/windows/windows.h"
#include "docdialogs/dblist.h"
#include "docengine/payments.h"
#include "pickers/seekcf.h"
#include "pickers/seeklookups.h"
#include "pickers/seekxxxrs.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"

namespace contracts {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// Shows and edits the invoicing data of a contract in place, on the recordset that the contract
// card already has open. VisDatiContratto builds the window, opens the three look-up lists, points
// DatMov at the card's recordset and runs the window modally until cancel() hides it. Bound
// controls, pickers and list clicks write into that recordset's current row, so the handlers check
// editable() and onContract() before writing and call refresh() afterwards to show what the row
// now holds. The number boxes also share numberValues_, the last accepted values, which refresh()
// reloads and the focus-loss check falls back on.
const QString kFornKey = QStringLiteral("Seicentotre");

// The terms row the payment list moved to: the one CambioPagam applies.
class FornChosenTerms : public docengine::TermsSelector {
 public:
  explicit FornChosenTerms(QVariant bookmark) : bookmark_(std::move(bookmark)) {}
  QVariant chosenBookmark() const override { return bookmark_; }

 private:
  // Taken before DBCombo3_Click moves the list, so the chosen row is still known once the list
  // stands on another one.
  QVariant bookmark_;
};

}  // namespace

// ---- What both dialogs share ---------------------------------------------------------------

ContractSubDialog::ContractSubDialog(QWidget* parent, const QString& name, const QString& caption)
    : core::DesignedWindow(parent, name, caption) {
  // The toolbar goes into the vertical layout first; a derived dialog adds its body to this same
  // layout, below the bar.
  auto* layout = new QVBoxLayout(this);
  ActiveBar31 = new ui::ToolBands(this, layout, QStringLiteral("ActiveBar31"));
  ui::Band* band = ActiveBar31->addBand(core::kBand, ui::BandKind::ToolBar);
  band->addTool(QStringLiteral("Stampa"), {.caption = QStringLiteral("Stampa"), .id = 0});
  band->addTool(
      QStringLiteral("Uscita"),
      {.caption = QStringLiteral("Uscita"), .id = 1, .toolTip = QStringLiteral("Uscita (Esc)")});
  core::ActBarIco(ActiveBar31, core::kBand,
                  {QStringLiteral("Stampa,Print"), QStringLiteral("Uscita,Exit")}, 0);
  connect(ActiveBar31, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& tool) { toolClick(tool); });
  // Created without a recordset: until the opener assigns the caller's, onContract() is false and
  // the handlers do nothing.
  DatMov = new db::DataControl(this, QStringLiteral("DatMov"));
  connect(DatMov, &db::DataControl::error, this,
          [](int number, const QString& description, bool& showBox) {
            core::DataErrorBox(number, description, showBox);
          });
  Image1 = ui::newLabel(this, QStringLiteral("Image1"), QString());
}

// Reaches only the controls that exist at the time of the call, so it has to run after the derived
// dialog has built its own. The flag is kept as well, because the handlers test it themselves.
void ContractSubDialog::setEditable(bool enabled) {
  editable_ = enabled;
  for (QWidget* c : findChildren<QWidget*>()) {
    const QString name = c->objectName();
    // Qt disables the children of a disabled container, so group boxes and unnamed widgets such as
    // the dialog's body are passed over and each named control is set by itself. The toolbar is
    // left alone so that "Uscita" still works when the contract is read-only.
    if (name.isEmpty() || c == Image1 || qobject_cast<QLabel*>(c) || qobject_cast<QGroupBox*>(c) ||
        inToolBar(c) || name == QLatin1String("ActiveBar31"))
      continue;
    c->setEnabled(enabled);
  }
}

// The precondition for every field access on DatMov: a recordset is assigned, open, and standing
// on a row. The null test must come first, since the others dereference the pointer.
bool ContractSubDialog::onContract() const {
  const db::RecordsetPtr rs = DatMov->recordset();
  return rs && rs->isOpen() && !rs->eof() && !rs->bof();
}

// Redraws only the bindings on DatMov, then takes the row's numbers as the new fallback values. A
// box with typing still pending keeps its old fallback; otherwise its focus-loss check could
// restore a value other than the one held before the typing began.
void ContractSubDialog::refresh() {
  for (auto* b : findChildren<ui::FieldBinding*>())
    if (b->control() == DatMov) b->showValue();
  if (!onContract()) return;
  for (const auto& [box, field] : numbers_)
    if (!box->isModified()) numberValues_[field] = DatMov->recordset()->field(field).Value();
}

// Binds the box like bindField and adds a check when the focus leaves it. Registering it in
// numbers_ is what makes refresh() keep its fallback value up to date.
void ContractSubDialog::numberBox(ui::MaskEdBox* box, const QString& field) {
  ui::SetDataField(box, field);
  ui::FieldBinding::bind(box, DatMov, field);
  numbers_.append({box, field});
  // The value the record held before the box was typed into comes back when its text is no
  // number.
  core::onLostFocus(
      box,
      [this, box, field] {
        // An untouched box is left alone: tabbing through the dialog writes nothing into the
        // contract.
        if (!editable_ || !onContract() || !box->isModified()) return;
        db::Recordset& rs = *DatMov->recordset();
        // Null when the record held null or no value was read yet; the check is then given "0" and
        // the record gets 0.0.
        const QVariant previous = numberValues_.value(field);
        if (core::VerifCampoNum(
                box, previous.isNull() ? QStringLiteral("0") : previous.toString()) != 0) {
          // Example: the record held 35 and the text is refused, so 35 goes back into the field
          // and the focus returns to the box. Clearing the modified flag first means that leaving
          // again without typing does not repeat the check.
          rs.field(field) = previous.isNull() ? QVariant(0.0) : previous;
          box->setModified(false);
          box->setFocus();
        } else {
          // The number is converted by CDblNum, and 0 is stored if that conversion fails even
          // though the check passed.
          bool ok = false;
          const double v = core::CDblNum(box->text(), &ok);
          rs.field(field) = ok ? v : 0.0;
          box->setModified(false);
          // Read back from the field instead of taken from v, so the fallback is what the record
          // really holds after the assignment.
          numberValues_[field] = rs.field(field).Value();
        }
        // Both outcomes end by showing the record's value, which replaces the typed text with the
        // box's own format.
        if (auto* b = ui::FieldBinding::of(box)) b->showValue();
      },
      core::FocusRun::AfterMove);
}

// The field name is also stored on the control itself: the counter-account pickers and the
// double-click clearing get the column to write from there through ui::DataField.
void ContractSubDialog::bindField(QWidget* control, const char* field) {
  ui::SetDataField(control, QLatin1String(field));
  ui::FieldBinding::bind(control, DatMov, QLatin1String(field));
}

QPushButton* ContractSubDialog::pickerButton(QWidget* parent, const char* name, const char* picture,
                                             const char* tip) {
  auto* b = ui::newControl<QPushButton>(parent, QLatin1String(name));
  core::ActBarIco(b, QString(), {QLatin1String(picture)}, 10);
  // The first character is read, so "no tip" must be passed as an empty string and never as a null
  // pointer. flagBox follows the same rule.
  if (*tip) b->setToolTip(QString::fromUtf8(tip));
  return b;
}

QLabel* ContractSubDialog::caption(QWidget* parent, const char* name, const char* text) {
  return ui::newLabel(parent, QLatin1String(name), QString::fromUtf8(text));
}

QCheckBox* ContractSubDialog::flagBox(QWidget* parent, const char* name, const char* text,
                                      const char* field, const char* tip) {
  auto* c = ui::newCheckBox(parent, QLatin1String(name), QString::fromUtf8(text));
  if (*tip) c->setToolTip(QString::fromUtf8(tip));
  ui::TrackChanges(c);
  bindField(c, field);
  return c;
}

void ContractSubDialog::toolClick(const QString& tool) {
  core::runTool(tool, {{"Stampa", [this] { printImage(); }}, {"Uscita", [this] { cancel(); }}},
                QStringLiteral("Sect. ActiveBar31_ToolClick()"));
}

// Hiding a modal window ends its exec(), so control returns to the opener, which then unloads the
// window. Nothing is undone here: what was already written into the contract's row stays there.
void ContractSubDialog::cancel() {
  ui::restorePointer();
  hide();
}

// Esc takes the same way out as the "Uscita" tool; other keys go on to the base window.
void ContractSubDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    cancel();
    event->accept();
    return;
  }
  core::DesignedWindow::keyPressEvent(event);
}

// Undoes the registration made in VisDatiContratto. It has to happen while the window exists,
// since the window is a local variable of its opener.
void ContractSubDialog::unload() { core::formAperti().discard(kFornKey, this); }

// ---- frmCCForn -----------------------------------------------------------------------------

frmCCForn::frmCCForn(QWidget* parent)
    : ContractSubDialog(parent, QStringLiteral("frmCCForn"), QStringLiteral("Dati Contabili")) {
  build();
}

// The data controls come first because the two DBList controls receive theirs on construction.
// They are still empty here; VisDatiContratto opens them and then reloads the lists.
void frmCCForn::build() {
  DatCli = new db::DataControl(this, QStringLiteral("DatCli"));
  DatGrpMr = new db::DataControl(this, QStringLiteral("DatGrpMr"));
  DatPagam = new db::DataControl(this, QStringLiteral("DatPagam"));
  for (db::DataControl* d : {DatCli, DatGrpMr, DatPagam})
    connect(d, &db::DataControl::error, this,
            [](int number, const QString& description, bool& showBox) {
              core::DataErrorBox(number, description, showBox);
            });
  auto* body = new QWidget(this);
  static_cast<QVBoxLayout*>(layout())->addWidget(body, 1);
  auto* grid = new QGridLayout(body);
  // An empty field name leaves the line unbound. Text5 and Text8 use this: they show customer
  // names that ElabClFr looks up and that are not fields of the contract.
  auto line = [&](QWidget* parent, const char* name, const char* field, bool readOnly = false) {
    auto* t = ui::newControl<QLineEdit>(parent, QLatin1String(name));
    if (*field) bindField(t, field);
    t->setReadOnly(readOnly);
    return t;
  };
  auto box = [&](QWidget* parent, const char* name, const char* field, const char* format = "") {
    auto* b = new ui::MaskEdBox(parent, QLatin1String(name));
    if (*format) b->setFormat(QLatin1String(format));
    if (*field) bindField(b, field);
    return b;
  };
  // Unlike box, this goes through numberBox, so text that is no number is replaced by the previous
  // value when the focus leaves.
  auto amount = [&](QWidget* parent, const char* name, const char* field) {
    auto* b = new ui::MaskEdBox(parent, QLatin1String(name));
    b->setFormat(QStringLiteral("#,###.#0"));
    numberBox(b, QLatin1String(field));
    return b;
  };
  const QString clears = QStringLiteral("Doppio-Click elimina ...");

  auto* frame = new QGroupBox(QStringLiteral(" Fatturare a ... "), body);
  frame->setObjectName(QStringLiteral("Frame1"));
  auto* g = new QGridLayout(frame);
  Text6 = line(frame, "Text6", "CODICE_CFF1", true);
  Text5 = line(frame, "Text5", "", true);
  Command2 = pickerButton(frame, "Command2", "Customer");
  Text7 = line(frame, "Text7", "CODICE_CFF2", true);
  Text8 = line(frame, "Text8", "", true);
  Command3 = pickerButton(frame, "Command3", "Customer");
  Text9 = line(frame, "Text9", "TIPOF1", true);
  Command13 = pickerButton(frame, "Command13", "Legend");
  Text10 = line(frame, "Text10", "TIPOF2", true);
  Command4 = pickerButton(frame, "Command4", "Legend");
  Text1 = line(frame, "Text1", "CODICE_CAT", true);
  Command7 = pickerButton(frame, "Command7", "Legend");
  // These lines are read-only and change through their picker buttons; the event filter adds the
  // double-click that empties them.
  for (QLineEdit* t : {Text6, Text7, Text9, Text10, Text1}) {
    t->setToolTip(clears);
    t->installEventFilter(this);
  }
  MaskEdBox47 = amount(frame, "MaskEdBox47", "COSTOORA");
  MaskEdBox48 = amount(frame, "MaskEdBox48", "COSTOTRASF");
  MaskEdBox65 = box(frame, "MaskEdBox65", "OREMINFATT", "#,##0");
  MaskEdBox4 = amount(frame, "MaskEdBox4", "COSTOCHIAM");
  MaskEdBox1 = box(frame, "MaskEdBox1", "OREMINFATT1", "#,##0");
  MaskEdBox2 = box(frame, "MaskEdBox2", "DESCRMINFAT");
  MaskEdBox3 = box(frame, "MaskEdBox3", "DESCRFIX");
  for (ui::MaskEdBox* b : {MaskEdBox2, MaskEdBox3}) {
    // The limit matches the 50 characters promised by the tool tip; change both together.
    b->setMaxLength(50);
    b->setToolTip(QStringLiteral("Attività, Chiamate (50 caratteri)"));
  }
  MaskEdBox5 = amount(frame, "MaskEdBox5", "COSTOFIX");
  MaskEdBox25 = box(frame, "MaskEdBox25", "PCPART");
  MaskEdBox6 = box(frame, "MaskEdBox6", "PCPART1");
  for (ui::MaskEdBox* b : {MaskEdBox25, MaskEdBox6}) b->setMask(QStringLiteral("######"));
  Command1 = pickerButton(frame, "Command1", "Legend");
  Command6 = pickerButton(frame, "Command6", "Legend");
  // Lists TIPO and is bound by CODICE_MRC, so the contract keeps the code while the user sees the
  // description.
  DBCombo5 = new docdialogs::DBList(frame, QStringLiteral("DBCombo5"), DatGrpMr,
                                    QStringLiteral("TIPO"), QStringLiteral("CODICE_MRC"));
  bindField(DBCombo5, "CODICE_MRC");
  Check1 =
      flagBox(frame, "Check1", "Inserire su Attività ...", "INSSUATT", "(Costo/Ora ... Trasferta)");
  Check2 = flagBox(frame, "Check2", "Inserire Rif. Contratto ...", "INSSUFATT",
                   "Inserisce su fattura ...");
  Check3 = flagBox(frame, "Check3", "Inserire Rif. Cliente ...", "INSSUFATT1",
                   "Inserisce su fattura ... (per Attività)");
  Check4 = flagBox(frame, "Check4", "Inserire su Chiamata", "INSSUCH", "(Costo Chiamata/Ora ...)");
  Check5 = flagBox(frame, "Check5", "Inserisce Date, Ore (da Chiamate)", "INSDATEORE",
                   "(evadendo quest'ultime)");
  Check6 = flagBox(frame, "Check6", "Stampa Totale Chiam.", "STMPTOTCAL", "");
  int r = 0;
  // Puts the caption in column 0 and the cells from column 1 on, then moves to the next row. It
  // captures r by reference, so rows placed by hand in between must advance r themselves.
  auto row = [&](const char* name, const char* text, std::initializer_list<QWidget*> cells) {
    g->addWidget(caption(frame, name, text), r, 0);
    int c = 1;
    for (QWidget* w : cells) g->addWidget(w, r, c++);
    ++r;
  };
  row("Label1", "Nominativo 1 (Contratti)", {Text6, Text5, Command2});
  row("Label2", "Nominativo 2 (Attività, Chiamate)", {Text7, Text8, Command3});
  row("Label3", "Categ. Contratto", {Text9, Command13});
  row("Label4", "Categ. Contratto (Attività)", {Text10, Command4});
  row("Label5", "Categoria (Chiamate)", {Text1, Command7});
  row("Label6", "Costo/Ora ........ Trasferta ...... Ore Min.Fat.",
      {MaskEdBox47, MaskEdBox48, MaskEdBox65});
  // Placed by hand instead of through row because the caption is needed afterwards for its tool
  // tip.
  QLabel* calls = caption(frame, "Label7", "Costo Chiamata/Ora .... Ore Min.Fat.");
  calls->setToolTip(QStringLiteral("per Chiamate (Call-Center)"));
  g->addWidget(calls, r, 0);
  g->addWidget(MaskEdBox4, r, 1);
  g->addWidget(MaskEdBox1, r++, 2);
  row("Label8", "Descrizione Ore Min. Fat.", {MaskEdBox2});
  row("Label9", "Descrizione e Importo valore fisso", {MaskEdBox3, MaskEdBox5});
  row("Label10", "Contropartita (Fisso)", {MaskEdBox25, Command1});
  row("Label11", "Contropartita (Chiamate)", {MaskEdBox6, Command6});
  row("Label12", "Gruppo Mrc.", {DBCombo5});
  g->addWidget(Check1, r, 0);
  g->addWidget(Check2, r, 1);
  g->addWidget(Check3, r++, 2);
  g->addWidget(Check4, r, 0);
  g->addWidget(Check5, r, 1);
  g->addWidget(Check6, r++, 2);
  grid->addWidget(frame, 0, 0, 1, 4);

  DBCombo3 = new docdialogs::DBList(body, QStringLiteral("DBCombo3"), DatPagam,
                                    QStringLiteral("TIPO"), QStringLiteral("CODICE_PAG"));
  bindField(DBCombo3, "CODICE_PAG");
  MaskEdBox350 = box(body, "MaskEdBox350", "VALUTA");
  MaskEdBox350->setReadOnly(true);
  MaskEdBox351 = box(body, "MaskEdBox351", "CAMBIO");
  MaskEdBox351->setToolTip(QStringLiteral("Valore di cambio corrente"));
  Command5 = pickerButton(body, "Command5", "Bank",
                          "Seleziona la valuta utilizzata (se diversa da quella corrente)");
  Text4 = line(body, "Text4", "NAZIONE");
  Check7 = flagBox(body, "Check7", "Estero", "ESTERO", "");
  MaskEdBox7 = box(body, "MaskEdBox7", "NOTE1");
  // From here r counts the rows of the body's grid, where the frame holds row 0. The row helper
  // shares this variable but fills the frame's grid, so it must not be called below this point.
  r = 1;
  grid->addWidget(caption(body, "Label13", "Tipo Pagamento"), r, 0);
  grid->addWidget(DBCombo3, r++, 1, 1, 3);
  grid->addWidget(caption(body, "Label14", "Valuta"), r, 0);
  grid->addWidget(MaskEdBox350, r, 1);
  grid->addWidget(Command5, r, 2);
  grid->addWidget(caption(body, "Label15", "Cambio"), r, 3);
  grid->addWidget(MaskEdBox351, r++, 4);
  grid->addWidget(caption(body, "Label16", "Nazione"), r, 0);
  grid->addWidget(Text4, r, 1);
  grid->addWidget(Check7, r++, 2);
  grid->addWidget(caption(body, "Label17", "Note"), r, 0);
  grid->addWidget(MaskEdBox7, r++, 1, 1, 4);
  Image1->setParent(body);
  grid->addWidget(Image1, r, 0);

  // The common path of the simple pickers: nothing happens unless the dialog is editable and on a
  // contract, then the pick runs and the fields are shown again. The slots below capture it by
  // value because they run long after build() has returned and this local is gone.
  auto picked = [this](const char* section, const std::function<void()>& pick) {
    core::runProcedure(QLatin1String(section), [&] {
      if (!editable() || !onContract()) return;
      pick();
      refresh();
    });
  };
  connect(Command2, &QPushButton::clicked, this, [this] { pickInvoiceTo(1); });
  connect(Command3, &QPushButton::clicked, this, [this] { pickInvoiceTo(2); });
  connect(Command13, &QPushButton::clicked, this, [this, picked] {
    picked("Sect. Command13_Click()", [this] {
      pickers::SeekXXXRs(QStringLiteral("Categorie Contratti 1"), this, DatMov->recordset());
    });
  });
  connect(Command4, &QPushButton::clicked, this, [this, picked] {
    picked("Sect. Command4_Click()", [this] {
      pickers::SeekXXXRs(QStringLiteral("Categorie Contratti 2"), this, DatMov->recordset());
    });
  });
  connect(Command7, &QPushButton::clicked, this, [this, picked] {
    picked("Sect. Command7_Click()",
           [this] { pickers::ElabCampoDoc(6, this, QStringLiteral("CODICE_CAT")); });
  });
  // Both counter-account buttons share one handler and differ only in the box they fill: Command1
  // fills MaskEdBox25 (PCPART), Command6 fills MaskEdBox6 (PCPART1).
  for (const auto& [picker, target] :
       {std::pair{Command1, MaskEdBox25}, std::pair{Command6, MaskEdBox6}}) {
    // The init-capture is needed because target is a structured binding, which C++17 does not let
    // a lambda capture directly.
    connect(picker, &QPushButton::clicked, this, [this, picked, target = target] {
      picked("Sect. Command1_Click()", [this, target] {
        QString selection = QStringLiteral("*");
        pickers::SeekPConti(target, selection);
        // The picker writes the box: the record takes what it shows.
        DatMov->recordset()->field(ui::DataField(target)) = target->text().trimmed();
      });
    });
  }
  connect(Command5, &QPushButton::clicked, this, [this, picked] {
    picked("Sect. Command5_Click()", [this] { pickers::SeekValuta(this, QStringLiteral("603")); });
  });
  // The entry's index is dropped: both handlers read the current row of the list's recordset
  // instead.
  connect(DBCombo5, &docdialogs::DBList::entryClicked, this, [this](int) { DBCombo5_Click(); });
  connect(DBCombo3, &docdialogs::DBList::entryClicked, this, [this](int) { DBCombo3_Click(); });
}

// After the common fields, the two lists are set to the contract's codes explicitly. Without a
// contract row they are left as they are, since there are no codes to read.
void frmCCForn::refresh() {
  ContractSubDialog::refresh();
  if (!onContract()) return;
  db::Recordset& rs = *DatMov->recordset();
  DBCombo5->setBoundValue(rs.field("CODICE_MRC").Value());
  DBCombo3->setBoundValue(rs.field("CODICE_PAG").Value());
}

// Looks up the names of both invoice-to customers again, whatever `which` is. `which` only says
// whose payment terms are applied to the contract: 1 or 2 for that customer, 0 for neither, as
// when the dialog opens or a customer is removed.
void frmCCForn::ElabClFr(int which) {
  core::runProcedure(QStringLiteral("Sect. ElabClFr()"), [&] {
    ui::Hourglass wait;
    if (!onContract()) return;
    db::Recordset& contract = *DatMov->recordset();
    const std::tuple<int, const char*, QLineEdit*> parties[] = {{1, "CODICE_CFF1", Text5},
                                                                {2, "CODICE_CFF2", Text8}};
    for (const auto& [n, column, name] : parties) {
      // Cleared before the lookup, so a code that is null, zero or not found in tbClienti leaves
      // an empty name and not the previous customer's.
      name->clear();
      const qlonglong code = contract.field(QLatin1String(column)).Value().toLongLong();
      if (code <= 0) continue;
      // The code is already a 64-bit integer here, so joining it into the query can only add
      // digits.
      DatCli->setRecordSource(
          QStringLiteral("SELECT NOMINATIVO, CODICE_PAG FROM tbClienti WHERE CODICE = ") +
          QString::number(code));
      DatCli->Refresh();
      const db::RecordsetPtr customer = DatCli->recordset();
      if (!customer || customer->eof() || customer->bof()) continue;
      name->setText(customer->field("NOMINATIVO").Value().toString().trimmed());
      // The terms have to be read now: the next turn of the loop points DatCli at the other
      // customer. With `which` 2, the first turn only fills Text5 and the second fills Text8 and
      // applies the terms.
      if (which == n) ElabClFr1(customer->field("CODICE_PAG").Value().toLongLong());
    }
  });
}

// Gives the contract the customer's payment terms. Terms of 0, an empty list or a code that the
// list lacks leave the contract unchanged. The caller must have checked that the contract stands
// on a row, as ElabClFr does; it is dereferenced here without a test.
void frmCCForn::ElabClFr1(qlonglong terms) {
  core::runProcedure(QStringLiteral("Sect. ElabClFr1()"), [&] {
    if (terms == 0) return;
    db::RecordsetPtr list = DatPagam->recordset();
    if (!list || list->RecordCount() == 0) return;
    list->MoveFirst();
    // Searches from the first row, wherever the list stood; a search without a match ends at eof,
    // tested next.
    list->Find(QStringLiteral("CODICE_PAG = ") + QString::number(terms), 0, db::adSearchForward,
               db::adBookmarkFirst);
    if (list->eof()) return;
    // No selector is passed: the list itself already stands on the terms to apply. DBCombo3_Click
    // does it differently, with the list on the old terms and the new ones in a selector.
    docengine::CambioPagam(QString(), *DatMov->recordset(), list, nullptr);
    refresh();
  });
}

// Detects a choice by comparing the contract's code before and after the picker. Example for
// `which` 2: CODICE_CFF2 goes from 120 to 345, so ElabClFr(2) loads the name and applies the terms
// of customer 345. If it is still 120, because the pick was cancelled or the same customer was
// chosen, ElabClFr(0) leaves the terms alone.
void frmCCForn::pickInvoiceTo(int which) {
  core::runProcedure(which == 1 ? QStringLiteral("Sect. Command2_Click()")
                                : QStringLiteral("Sect. Command3_Click()"),
                     [&] {
                       if (!editable() || !onContract()) return;
                       const QString column = QStringLiteral("CODICE_CFF%1").arg(which);
                       // Must be copied before the picker opens, as it is the only record of the
                       // old code.
                       const QVariant before = DatMov->recordset()->field(column).Value();
                       pickers::SeekCF(QStringLiteral("C"), QStringLiteral("603%1").arg(which));
                       refresh();
                       // A cancelled pick changes nothing: the names are shown again.
                       ElabClFr(DatMov->recordset()->field(column).Value() != before ? which : 0);
                     });
}

// Removes one invoice-to customer after a yes/no question; any answer but yes changes nothing. The
// payment terms that came with the customer stay on the contract.
void frmCCForn::clearInvoiceTo(int which) {
  core::runProcedure(QStringLiteral("Sect. Text%1_DblClick()").arg(which == 1 ? 6 : 7), [&] {
    if (!editable() || !onContract()) return;
    if (ui::Dialogs::msgBox(core::DizionMsg(230), ui::vbYesNo | ui::vbQuestion) != ui::vbYes)
      return;
    // Zero means no customer: refresh() shows it in the code's line, and ElabClFr(0) then blanks
    // the unbound name, because it skips codes of 0 or less.
    DatMov->recordset()->field(QStringLiteral("CODICE_CFF%1").arg(which)) = 0;
    refresh();
    ElabClFr(0);
  });
}

// Copies the group's code and its description from the list's current row into the contract. The
// two are written together so that GRUPPO_MRC matches CODICE_MRC.
void frmCCForn::DBCombo5_Click() {
  core::runProcedure(QStringLiteral("Sect. DBCombo5_Click()"), [&] {
    const db::RecordsetPtr groups = DatGrpMr->recordset();
    if (!editable() || !onContract() || !groups || groups->eof() || groups->bof()) return;
    db::Recordset& contract = *DatMov->recordset();
    contract.field("CODICE_MRC") = groups->field("CODICE_MRC").Value();
    contract.field("GRUPPO_MRC") = groups->field("TIPO").Value();
    refresh();
  });
}

// Applies the payment terms picked in the list. Example: the contract has terms 3 and the user
// picks 7; the bookmark of 7 is saved, the list is moved back to 3, and CambioPagam receives the
// list together with the saved bookmark.
void frmCCForn::DBCombo3_Click() {
  core::runProcedure(QStringLiteral("Sect. DBCombo3_Click()"), [&] {
    db::RecordsetPtr terms = DatPagam->recordset();
    if (!editable() || !onContract() || !terms || terms->eof() || terms->bof()) return;
    const FornChosenTerms chosen(terms->Bookmark());
    // The collection expenses were reckoned for the contract's present terms: the list
    // stands on them while the chosen ones are applied.
    const qlonglong present = DatMov->recordset()->field("CODICE_PAG").Value().toLongLong();
    terms->MoveFirst();
    // Without present terms the list is run to its end, so it stands on no row; this is also where
    // Find leaves it when the present code is no longer listed.
    if (present > 0)
      terms->Find(QStringLiteral("CODICE_PAG = ") + QString::number(present), 0,
                  db::adSearchForward, db::adBookmarkFirst);
    else
      while (!terms->eof()) terms->MoveNext();
    docengine::CambioPagam(QString(), *DatMov->recordset(), terms, &chosen);
    refresh();
  });
}

// Handles the double-clicks that clear a field. Customers go through clearInvoiceTo, which asks
// first and also updates the name; the categories are cleared at once. The event is passed on to
// the base in either case.
bool frmCCForn::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick && editable() && onContract()) {
    if (watched == Text6 || watched == Text7) {
      clearInvoiceTo(watched == Text6 ? 1 : 2);
    } else if (watched == Text9 || watched == Text10 || watched == Text1) {
      auto* box = static_cast<QLineEdit*>(watched);
      // An empty line or a "0" has nothing to clear, so the record is not touched.
      if (!box->text().trimmed().isEmpty() && box->text().trimmed() != QLatin1String("0"))
        core::runProcedure(
            QStringLiteral("Sect. ") + box->objectName() + QStringLiteral("_DblClick()"), [&] {
              core::AzzeraCampo(ui::DataField(box), *DatMov->recordset());
              refresh();
            });
    }
  }
  return ContractSubDialog::eventFilter(watched, event);
}

// ---- Opening -------------------------------------------------------------------------------

db::RecordsetPtr ContractSubDialog::contractOf(QWidget* caller) {
  // Gives null when the caller is not a contract card, or is null itself; the opener then returns
  // without showing anything.
  auto* w = qobject_cast<frmCContratti*>(caller);
  return w ? w->DatMov->recordset() : db::RecordsetPtr();
}

// Opens the dialog for the card's current contract and returns when it is closed; without a
// current contract it does nothing.
void VisDatiContratto(QWidget* caller, bool editable) {
  const db::RecordsetPtr contract = ContractSubDialog::contractOf(caller);
  if (!contract || contract->eof() || contract->bof()) return;
  // Declared outside the procedure body because Form_Unload below needs it after the body has
  // ended, including when the body returns early.
  frmCCForn w;
  core::runProcedure(QStringLiteral("Sect. VisDatiContratto()"), [&] {
    ui::Hourglass wait;
    const core::Session& s = core::session();
    core::formAperti().Add(&w, kFornKey);
    w.setWindowTitle(core::DizionMsg(1432));
    w.setEditable(editable);
    // The customers' query deliberately yields no rows: it only opens DatCli on its database, and
    // ElabClFr later sets the real query for one customer at a time. The other two are read in
    // full to fill the lists.
    const std::tuple<db::DataControl*, QString, const char*> lists[] = {
        {w.DatCli, s.PathDitta + QStringLiteral("CLIENTI.mdf"),
         "SELECT CODICE FROM tbClienti WHERE 1 = 0"},
        {w.DatGrpMr, s.PathAltro + QStringLiteral("VARIE.mdf"),
         "SELECT CODICE_MRC, TIPO FROM tbGrpMrc ORDER BY TIPO"},
        {w.DatPagam, s.PathAltro + QStringLiteral("VARIE.mdf"),
         "SELECT CODICE_PAG, TIPO, NUMERO_RATE, SPESE FROM tbPagam ORDER BY TIPO"}};
    for (const auto& [data, path, sql] : lists) {
      db::ConnectionPtr cn;
      db::RecordsetPtr rs;
      // A list that cannot be opened ends the procedure before the window is shown; the return
      // leaves only the lambda, so the unload below still runs.
      if (core::ApriDBAdo(&w, data, path, QLatin1String(sql), cn, rs) != 0) return;
    }
    // The lists are filled before the contract is attached, so that refresh() finds the entries
    // for the contract's codes.
    w.DBCombo5->reload();
    w.DBCombo3->reload();
    // The card's own recordset, not a copy: every change made in the dialog lands in the row that
    // the card is showing.
    w.DatMov->setRecordset(contract);
    core::DizionForm(4, QStringLiteral("frmCCForn"), &w, QString());
    QString folder = QStringLiteral("#") + s.PathImmagini;
    QString file = QStringLiteral("Icon4.jpg");
    core::VerifUDF(w.Image1, folder, file);
    w.refresh();
    // With 0 only the names are filled in, so merely opening the dialog does not apply a
    // customer's payment terms.
    w.ElabClFr(0);
    // The hourglass object lives until the procedure ends, which is after the modal showing, so
    // the pointer has to be restored by hand before exec().
    ui::restorePointer();
    w.exec();
  });
  w.Form_Unload();
}

// Lets other modules open the dialogs by name, with the caller's window as argument 0 and the
// editable flag as argument 1. QVariantList::value gives an empty value for a missing argument:
// without a caller VisDatiContratto shows nothing, and without a flag it opens read-only.
void registerConditionsOpeners() {
  core::registerOpener(QStringLiteral("VisDatiContratto"), [](QVariantList& args) {
    VisDatiContratto(qobject_cast<QWidget*>(args.value(0).value<QObject*>()),
                     args.value(1).toBool());
  });
  core::registerOpener(QStringLiteral("VisCondContratto"), [](QVariantList& args) {
    VisCondContratto(qobject_cast<QWidget*>(args.value(0).value<QObject*>()),
                     args.value(1).toBool());
  });
}

}  // namespace contracts
