/*
 * Builds and runs two modal dialogs that edit further columns of the resource card's row. A
 * constructor turns a table of entries into bound fields while the dialog's data control is still
 * without a recordset; showOverCard() then lends it the card's own one, prepares the fields, shows
 * the dialog and takes the recordset back before deleting it. Captions are replaced on activation,
 * from the slots collected while building. The checks hang on fields losing the focus, so closing
 * first moves the focus on.
 */
#include "agency/resourcedialogs.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QVBoxLayout>
#include <optional>
#include <vector>

#include "agency/campiag.h"
#include "agency/fields.h"
#include "agency/frmPerson1.h"
#include "core/devices/process.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/datefield.h"
#include "core/values/numbers.h"
#include "core/windows/focus.h"
#include "core/windows/lookups.h"
#include "core/windows/windows.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"

namespace agency {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// Repeats the placeholder once for each position, free(3) being "&&&", so the number in an entry
// table is the length of the box's mask.
QString free(int length) { return QString(length, QLatin1Char('&')); }

}  // namespace

// Builds the entries into the dialog, two to a row.
void buildEntries(frmPersDialog* d, QGridLayout* grid, db::DataControl* data,
                  const std::vector<Entry>& entries) {
  // Each entry takes two of the four grid columns, the caption in c and the field in c + 1. Entry
  // 5, for example, lands in row 5 / 2 = 2 with c = (5 % 2) * 2 = 2, so its caption is in column 2
  // and its field in column 3.
  int at = 0;
  for (const Entry& e : entries) {
    const int r = at / 2;
    const int c = (at % 2) * 2;
    ++at;
    QWidget* field = nullptr;
    QWidget* caption = nullptr;
    const QString name = QLatin1String(e.name);
    switch (e.kind) {
      // The check box carries its own text and so serves as field and caption at once. Having
      // `caption` set here keeps the label below from being made, and column c stays empty.
      case Entry::Check: {
        auto* check = ui::newCheckBox(d, name, QString::fromUtf8(e.caption));
        field = check;
        caption = check;
        break;
      }
      case Entry::Box:
      case Entry::Date: {
        auto* box = new ui::MaskEdBox(d, name);
        box->setMask(e.mask);
        if (e.kind == Entry::Date) box->setFormat(QStringLiteral("0#-##-##"));
        field = box;
        break;
      }
      case Entry::Combo: {
        auto* combo = ui::newControl<QComboBox>(d, name);
        combo->setEditable(true);
        combo->addItems(e.items);
        // Copied out of the entry because the handler outlives the loop and the caller's table;
        // capturing `e` by reference would dangle. With PATENTE's length of 5, a text of six
        // characters sends the focus back, uncut.
        const int length = e.maxLength;
        // A text longer than the column keeps the focus in the combo.
        core::onLostFocus(
            combo,
            [combo, length] {
              if (combo->currentText().size() > length) combo->setFocus();
            },
            core::FocusRun::AfterMove);
        field = combo;
        break;
      }
      case Entry::Memo:
        field = ui::newControl<QPlainTextEdit>(d, name);
        break;
    }
    // Binding happens before there is any row: the data control gets its recordset later, in
    // showOverCard().
    ui::SetDataField(field, QLatin1String(e.field));
    ui::FieldBinding::bind(field, data, QLatin1String(e.field));
    if (!caption) {
      caption = ui::newLabel(d, QLatin1String(e.label), QString::fromUtf8(e.caption));
      grid->addWidget(caption, r, c);
    }
    grid->addWidget(field, r, c + 1);
    // The sign is tested before the cast, since -1 as size_t would become a huge index into the
    // agency's captions. The mode passed on to ElabCampiAg1 is 2 for a check box and 1 for a
    // label.
    if (e.slot >= 0)
      d->slotted << frmPersDialog::Slotted{size_t(e.slot), caption, e.kind == Entry::Check ? 2 : 1};
    // A Date entry was made as a MaskEdBox in the switch above, which is what allows the static
    // cast. An empty date is accepted without a check, and so is a disabled box, as in read mode.
    if (e.kind == Entry::Date) {
      auto* box = static_cast<ui::MaskEdBox*>(field);
      core::onLostFocus(
          box,
          [box] {
            if (box->ClipText().trimmed().isEmpty() || !box->isEnabled()) return;
            core::runProcedure(QString(), [&] { core::VerifMaskData(box, false, 0, false); });
          },
          core::FocusRun::AfterMove);
    }
  }
}

namespace {

// File-wide masks for the entry tables. kNumber leaves room for three digits, so a percentage such
// as 150 can be typed; MaskEdBox40_Validate() deals with that.
const QString kDate = QStringLiteral("##-##-##");
const QString kNumber = QStringLiteral("###");

}  // namespace

// Lays out the frame common to the dialogs: toolbar on top, the stretching grid, the picture
// below. The grid is left empty for the derived constructor to fill, and DatMov has no recordset
// yet.
frmPersDialog::frmPersDialog(QWidget* parent, const QString& name, const QString& caption,
                             const QString& toolbar)
    : core::DesignedWindow(parent, name, caption) {
  auto* layout = new QVBoxLayout(this);
  ActiveBar21 = new ui::ToolBands(this, layout, toolbar);
  ui::Band* band = ActiveBar21->addBand(core::kBand, ui::BandKind::ToolBar);
  band->addTool(QStringLiteral("Stampa"), {.caption = QStringLiteral("Stampa"), .id = 0});
  band->addTool(QStringLiteral("Uscita"), {.caption = QStringLiteral("Uscita"), .id = 1});
  core::ActBarIco(ActiveBar21, core::kBand,
                  {QStringLiteral("Stampa,Print"), QStringLiteral("Uscita,Exit")}, 0);
  connect(ActiveBar21, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& tool) {
            core::runTool(tool,
                          {{"Stampa", [this] { printImage(); }}, {"Uscita", [this] { Uscita(); }}});
          });
  DatMov = new db::DataControl(this, QStringLiteral("DatMov"));
  grid = new QGridLayout;
  layout->addLayout(grid, 1);
  Image1 = ui::newLabel(this, QStringLiteral("Image1"), QString());
  layout->addWidget(Image1);
}

// Works by object name over all descendants, so a control's name decides whether it is switched.
// Skipped controls keep the state they had; with the toolbar among them, "Uscita" still works in
// read mode. `keptPrefix` must not be empty, because every name starts with an empty string and
// nothing would be switched.
void frmPersDialog::setEditable(bool editable, const QString& keptPrefix) {
  for (QWidget* w : findChildren<QWidget*>()) {
    const QString name = w->objectName();
    if (name.isEmpty() || inToolBar(w) || qobject_cast<ui::ToolBands*>(w) ||
        name.startsWith(QLatin1String("Label")) || name.startsWith(QLatin1String("Image")) ||
        name.startsWith(keptPrefix) || name == QLatin1String("DatMov"))
      continue;
    w->setEnabled(editable);
  }
}

// Captions go first, then the derived class's hook. Both run again on each activation, so
// activated() has to stand being repeated. The slots are used directly as indexes and must lie
// within CampiAg.
void frmPersDialog::activate() {
  core::runProcedure(QStringLiteral("Sect. Form_Activate()"), [&] {
    const auto& agency = core::session().CampiAg;
    for (const Slotted& s : slotted) ElabCampiAg1(agency[s.slot], s.control, s.mode, this);
    activated();
  });
}

// Escape takes the same way out as the "Uscita" tool and is not passed on to the base class.
void frmPersDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    Uscita();
    return;
  }
  core::DesignedWindow::keyPressEvent(event);
}

void frmPersDialog::closeEvent(QCloseEvent* event) {
  // The field being edited is left first, so that it is checked and stored.
  if (QWidget* f = focusWidget(); f && isAncestorOf(f)) focusNextChild();
  core::DesignedWindow::closeEvent(event);
}

// The table is built first, because the member pointers are then looked up by control name. A name
// changed in the table but not in the lookup leaves a null pointer, and the handlers connected
// below use MaskEdBox40 and Check4 directly.
frmPersVAR::frmPersVAR(QWidget* parent)
    : frmPersDialog(parent, QStringLiteral("frmPersVAR"), QStringLiteral("Varie")) {
  // The order of the entries is their position on screen: inserting one moves all that follow by
  // half a row. Combos leave the mask empty and add a maximum length and their items at the end.
  const std::vector<Entry> entries = {
      {Entry::Box, "MaskEdBox3", "VARIE1", free(40), "Label2", "Descrizione", 58},
      {Entry::Box, "MaskEdBox4", "VARIE2", free(30), "Label7", "Nota 1", 59},
      {Entry::Box, "MaskEdBox5", "VARIE3", free(30), "Label8", "Nota 2", 60},
      {Entry::Box, "MaskEdBox19", "DISPONKM", kNumber, "Label3", "Disponibilità:", 6},
      {Entry::Combo, "Combo4", "PATENTE", {}, "Label12", "Patente", 56, 5, {"A", "B", "C", "DE"}},
      {Entry::Combo,
       "Combo3",
       "MEZZITRASP",
       {},
       "Label13",
       "Mezzi di trasporto",
       57,
       10,
       {"Pubblici", "Bici", "Auto", "Moto"}},
      {Entry::Check, "Check3", "TP", {}, "", "Tempo pieno", 8},
      {Entry::Check, "Check4", "PT", {}, "", "Part-time (%)", 9},
      {Entry::Box, "MaskEdBox40", "PT1", kNumber, "Label15", "%", -1},
      {Entry::Box, "MaskEdBox2", "PT2", kNumber, "Label1", "Settimanale", 10},
      {Entry::Check, "Check5", "TI", {}, "", "Trasf. Italia", 11},
      {Entry::Check, "Check6", "TE", {}, "", "Trasf. estero", 12},
      {Entry::Check, "Check7", "LN", {}, "", "Lavoro Notturno", 15},
      {Entry::Check, "Check8", "TU", {}, "", "Turni", 16},
      {Entry::Check, "Check2", "TDET", {}, "", "Tempo Determinato", 13},
      {Entry::Date, "MaskEdBox1", "TDETDATA", kDate, "Label10", "Sino al", 17},
      {Entry::Check, "Check1", "TIND", {}, "", ".........  Indeterminato", 14},
      {Entry::Check, "Check9", "CATEGPROT", {}, "", "Categ.protetta", 18},
      {Entry::Box, "MaskEdBox22", "INVALIDITA", kNumber, "Label5", "Invalidità", 19},
      {Entry::Check, "Check10", "MOBILITA", {}, "", "Mobilità", 20},
      {Entry::Date, "MaskEdBox23", "DATAMOBILITA", kDate, "Label6", "Iniziata il", 21},
      {Entry::Memo, "Text16", "NOTEMOBILITA", {}, "Label16", "Note", -1},
      {Entry::Check, "Check11", "DIMES", {}, "", "Dimesso", 22},
      {Entry::Check, "Check13", "PERPROV", {}, "", "Periodo di prova", 23},
      {Entry::Check, "Check12", "LICENZ", {}, "", "Licenziato", 24},
      {Entry::Check, "Check14", "ALTRO", {}, "", "Altro ...", 25},
  };
  buildEntries(this, grid, DatMov, entries);
  // First row below the entries, rounding up: 26 entries fill rows 0 to 12, and (26 + 1) / 2 gives
  // 13. An odd count would end in a half-filled row, which this skips too.
  grid->addWidget(ui::newLabel(this, QStringLiteral("Label4"), QStringLiteral("Categ. Agevolate:")),
                  int(entries.size() + 1) / 2, 0);
  slotted << Slotted{7, findChild<QLabel*>(QStringLiteral("Label4")), 1};
  slotted << Slotted{55, ui::newLabel(this, QStringLiteral("Label11"), QStringLiteral("Km")), 1};
  grid->addWidget(findChild<QLabel*>(QStringLiteral("Label11")), int(entries.size() + 1) / 2, 1);
  MaskEdBox40 = findChild<ui::MaskEdBox*>(QStringLiteral("MaskEdBox40"));
  MaskEdBox2 = findChild<ui::MaskEdBox*>(QStringLiteral("MaskEdBox2"));
  MaskEdBox22 = findChild<ui::MaskEdBox*>(QStringLiteral("MaskEdBox22"));
  Check4 = findChild<QCheckBox*>(QStringLiteral("Check4"));
  Combo4 = findChild<QComboBox*>(QStringLiteral("Combo4"));
  Combo3 = findChild<QComboBox*>(QStringLiteral("Combo3"));
  // Remembers the text as it was on entering the box; the validation hands it to VerifCampoNum
  // together with the box.
  core::onGotFocus(
      MaskEdBox40, [this] { previous_ = MaskEdBox40->text(); }, core::FocusRun::Now);
  core::onLostFocus(MaskEdBox40, [this] { MaskEdBox40_Validate(); });
  // clicked comes from the user and not from setChecked(), so showing a row with PT set does not
  // pull the focus to the percentage.
  connect(Check4, &QCheckBox::clicked, this, [this](bool on) {
    if (on && isVisible()) MaskEdBox40->setFocus();
  });
  QString folder = QStringLiteral("#") + core::session().PathImmagini;
  QString file = QStringLiteral("Icon11.jpg");
  core::VerifUDF(Image1, folder, file);
}

// Slot 9 is the caption slot of Check4, so an agency text there also changes what the box beside
// it accepts. The test of the mask makes this a single change: once cleared, later activations
// pass it by.
void frmPersVAR::activated() {
  // A customised part-time field takes free text.
  if (!core::session().CampiAg[9].isEmpty() && !MaskEdBox40->Mask().isEmpty()) {
    MaskEdBox40->setMask(QString());
    MaskEdBox40->setMaxLength(13);
    // The value was first displayed under the three-digit mask, so it is shown again from the
    // record now that longer text fits.
    if (auto* b = ui::FieldBinding::of(MaskEdBox40)) b->showValue();
  }
}

// Runs when the box loses the focus and does nothing unless its text was edited. A rejected text
// keeps the modified flag, so the next attempt to leave is checked again; an accepted one clears
// it.
void frmPersVAR::MaskEdBox40_Validate() {
  core::runProcedure(QStringLiteral("Sect. MaskEdBox40_Validate()"), [&] {
    if (!MaskEdBox40->isModified() || !DatMov->recordset()) return;
    if (core::VerifCampoNum(MaskEdBox40, previous_) != 0) {
      MaskEdBox40->setFocus();
      return;
    }
    MaskEdBox40->setModified(false);
    if (!core::session().CampiAg[9].isEmpty()) return;
    bool ok = false;
    const double value = core::CDblNum(MaskEdBox40->text().trimmed(), &ok);
    // The limit is written to the record and then shown from there, so that box and row agree: 150
    // becomes 100, while 100 stays. Text that does not convert to a number is left as it is.
    if (ok && value > 100) {
      DatMov->recordset()->field("PT1") = QStringLiteral("100");
      if (auto* b = ui::FieldBinding::of(MaskEdBox40)) b->showValue();
    }
  });
}

// Needs no handlers of its own, the date checks coming from buildEntries(). Slots 43 and 44 each
// occur twice, so one agency caption renames the issue date, or the expiry date, of both permit
// and passport.
frmPersCT::frmPersCT(QWidget* parent)
    : frmPersDialog(parent, QStringLiteral("frmPersCT"), QStringLiteral("Contratto Soggiorno")) {
  const std::vector<Entry> entries = {
      {Entry::Box, "MaskEdBox30", "PERMSOGG", upperMask(10), "Label1", "N° Permesso", 42},
      {Entry::Date, "MaskEdBox20", "INIZPERMSOGG", kDate, "Label2", "Data Rilascio", 43},
      {Entry::Date, "MaskEdBox32", "SCADPERMSOGG", kDate, "Label3", "Scadenza", 44},
      {Entry::Box, "MaskEdBox31", "QUESTURA", upperMask(20), "Label4", "Questura", 45},
      {Entry::Box, "MaskEdBox35", "PASSAPORTO", upperMask(15), "Label5", "N° Passaporto", 46},
      {Entry::Date, "MaskEdBox36", "INIZPASS", kDate, "Label6", "Data Rilascio", 43},
      {Entry::Date, "MaskEdBox33", "SCADPASS", kDate, "Label7", "Scadenza", 44},
      {Entry::Box, "MaskEdBox34", "RILASCPASS", upperMask(20), "Label8", "Rilasciato da", 47},
      {Entry::Box, "MaskEdBox37", "RACCOMANDATA", upperMask(15), "Label9", "N° Raccomandata", 48},
      {Entry::Date, "MaskEdBox38", "DATARACC", kDate, "Label10", "Data", 49},
  };
  buildEntries(this, grid, DatMov, entries);
  QString folder = QStringLiteral("#") + core::session().PathImmagini;
  QString file = QStringLiteral("Icon12.jpg");
  core::VerifUDF(Image1, folder, file);
}

// Returns without doing anything if the window is not a frmPerson1. `make` and `prepare` are used
// before the function returns, so they may capture the caller's locals by reference. `prepare`
// runs with the recordset already in place.
void showOverCard(QWidget* cardWindow, const std::function<frmPersDialog*(QWidget*)>& make,
                  int caption, bool hourglass, const std::function<bool(frmPersDialog*)>& prepare) {
  auto* card = qobject_cast<frmPerson1*>(cardWindow);
  if (!card) return;
  // Declared outside the procedure so that the clean-up below can reach the dialog, also when
  // `prepare` refuses and the steps end early.
  frmPersDialog* d = nullptr;
  core::runProcedure(QStringLiteral("Sect. ActiveBarPrc_ToolClick()"), [&] {
    std::optional<ui::Hourglass> wait;
    if (hourglass) wait.emplace();
    d = make(card);
    // The dialog is still needed after it has closed, for the unload and for detaching the
    // recordset; deleting itself on close would make the delete below a second one.
    d->setAttribute(Qt::WA_DeleteOnClose, false);
    core::DizionForm(4, d->objectName(), d);
    d->setWindowTitle(core::DizionMsg(caption));
    d->DatMov->setConnectionString(card->DatMov->ConnectionString());
    d->DatMov->setRecordset(card->DatMov->recordset());
    if (!prepare(d)) return;
    // The hourglass ends before the modal display; otherwise it would last as long as the dialog
    // stays open.
    wait.reset();
    core::VisFinest(core::mainWindow(), d, 99);
  });
  if (d) {
    d->Form_Unload();
    // The recordset belongs to the card, which goes on using it, so the dialog's data control lets
    // go of it before it is destroyed. The unload comes earlier, while the row is still attached.
    d->DatMov->setRecordset(nullptr);
    delete d;
  }
  card->showPhoto();
}

namespace {

// Common opening of both dialogs. A code of 0 means that the dialog lacks that combo: frmPersCT
// has neither Combo4 nor Combo3 and passes 0 twice, which also avoids a lookup that would give
// null.
template <class Dialog>
void openDialog(QWidget* cardWindow, bool editable, int caption, int codedA, int codedB,
                const QString& kept) {
  showOverCard(
      cardWindow, [](QWidget* card) { return new Dialog(card); }, caption, true,
      [&](frmPersDialog* d) {
        if (codedA > 0)
          core::DizionCmbBx(codedA, 1, d->findChild<QComboBox*>(QStringLiteral("Combo4")));
        if (codedB > 0)
          core::DizionCmbBx(codedB, 1, d->findChild<QComboBox*>(QStringLiteral("Combo3")));
        d->setEditable(editable, kept);
        return true;
      });
}

}  // namespace

// No entry of the dialog begins with "Line", so all its fields follow `editable`. The prefix
// "Text" used for the permit would here leave the memo Text16 out.
void openVarie(QWidget* card, bool editable) {
  openDialog<frmPersVAR>(card, editable, 1380, 60, 65, QStringLiteral("Line"));
}

void openPermit(QWidget* card, bool editable) {
  openDialog<frmPersCT>(card, editable, 1422, 0, 0, QStringLiteral("Text"));
}

// The registered names equal the object names set in the constructors. openVarie() and
// openPermit() create their dialogs directly and do not go through this registration.
void registerResourceDialogs() {
  core::registerWindow<frmPersVAR>(QStringLiteral("frmPersVAR"));
  core::registerWindow<frmPersCT>(QStringLiteral("frmPersCT"));
}

}  // namespace agency
