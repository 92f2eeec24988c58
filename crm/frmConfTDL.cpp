/*
 * Builds the to-do set-up form in code and ties it to the row that DatConf holds. The check boxes
 * and caption boxes are bound to their columns and need no handler; the two combos and the two
 * note options are written by periodChosen and ElabOptMem12 and read back by ElabCmb1x and Ridis.
 * None of these four touches a field without a current row, so DatConf needs its recordset before
 * ElabCmb1x can show a period. Leaving hides the window, so its controls outlive the visit.
 */
#include "crm/frmConfTDL.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/windows/forms.h"
#include "core/windows/windows.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"

namespace crm {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

struct CategoryBox {
  const char* name;
  const char* caption;
};

// By category, TODOLST1 to TODOLST9.
const CategoryBox kCategories[] = {
    {"Check5", "Pross. Incontro  (ULTIMO/PROSS. ...)"},
    {"Check6", "Si  (DA RISENTIRE)"},
    {"Check1", "Più Tardi  (DA RISENTIRE)"},
    {"Check2", "Incontro  (DA RISENTIRE)"},
    {"Check3", "E-Mail  (INVIO)"},
    {"Check4", "Demo  (INVIO)"},
    {"Check7", "Documenti  (INVIO)"},
    {"Check8", "Compleanno"},
    {"Check9", "Intende acquistare ..."},
};

const char* const kCaptionBoxes[] = {"MaskEdBox6", "MaskEdBox1", "MaskEdBox2", "MaskEdBox3"};

// The pointer and the open state are tested before bof and eof are asked. An empty recordset has
// both set, so it counts as having no row.
bool onRow(const db::RecordsetPtr& rs) { return rs && rs->isOpen() && !rs->bof() && !rs->eof(); }

}  // namespace

frmConfTDL::frmConfTDL(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmConfTDL"), QStringLiteral("To Do List")) {
  auto* layout = new QVBoxLayout(this);
  ActiveBarPrc = new ui::ToolBands(this, layout, QStringLiteral("ActiveBarPrc"));
  ui::Band* band = ActiveBarPrc->addBand(core::kBand, ui::BandKind::ToolBar);
  band->addTool(QStringLiteral("Stampa"), {.caption = QStringLiteral("Stampa"), .id = 0});
  band->addTool(
      QStringLiteral("Uscita"),
      {.caption = QStringLiteral("Uscita"), .id = 1, .toolTip = QStringLiteral("Uscita (Esc)")});
  connect(ActiveBarPrc, &ui::ToolBands::toolClick, this, [this](const QString&, const QString& t) {
    core::runTool(t, {{"Stampa", [this] { printImage(); }}, {"Uscita", [this] { hide(); }}},
                  QStringLiteral("Sect. ActiveBarPrc_ToolClick()"));
  });
  DatConf = new db::DataControl(this, QStringLiteral("DatConf"));

  auto* todo = new QGroupBox(QStringLiteral(" To Do List "), this);
  todo->setObjectName(QStringLiteral("Frame1"));
  auto* checks = new QGridLayout(todo);
  for (int i = 0; i < 9; ++i) {
    auto* box = new QCheckBox(QString::fromUtf8(kCategories[i].caption), todo);
    box->setObjectName(QString::fromLatin1(kCategories[i].name));
    ui::FieldBinding::bind(box, DatConf, QStringLiteral("TODOLST") + QString::number(i + 1));
    categories[size_t(i)] = box;
    checks->addWidget(box, i % 5, i / 5);
  }
  layout->addWidget(todo);

  auto* periods = new QGridLayout;
  layout->addLayout(periods);
  Combo1 = ui::newControl<QComboBox>(this, QStringLiteral("Combo1"));
  Combo2 = ui::newControl<QComboBox>(this, QStringLiteral("Combo2"));
  periods->addWidget(
      ui::newLabel(this, QStringLiteral("Label1"), QStringLiteral("Periodicità (Pianificato ...)")),
      0, 0);
  periods->addWidget(Combo1, 0, 1);
  periods->addWidget(
      ui::newLabel(this, QStringLiteral("Label2"), QStringLiteral("Periodicità (Allarmi ...)")), 1,
      0);
  periods->addWidget(Combo2, 1, 1);
  // activated comes from a choice by the user and not from setCurrentIndex, so ElabCmb1x can show
  // a period without periodChosen writing it back.
  connect(Combo1, &QComboBox::activated, this, [this] { periodChosen(Combo1, "PERIODO"); });
  connect(Combo2, &QComboBox::activated, this, [this] { periodChosen(Combo2, "PERIODO1"); });

  auto* notes = new QGroupBox(QStringLiteral(" Campo Note "), this);
  notes->setObjectName(QStringLiteral("Frame2"));
  auto* options = new QHBoxLayout(notes);
  OptMem1 = new QRadioButton(QStringLiteral("Griglia"), notes);
  OptMem1->setObjectName(QStringLiteral("OptMem1"));
  OptMem2 = new QRadioButton(QStringLiteral("Campo"), notes);
  OptMem2->setObjectName(QStringLiteral("OptMem2"));
  options->addWidget(OptMem1);
  options->addWidget(OptMem2);
  // clicked, unlike toggled, is not emitted by setChecked, so Ridis can select an option without
  // starting a write.
  connect(OptMem1, &QRadioButton::clicked, this, [this] { ElabOptMem12(0); });
  connect(OptMem2, &QRadioButton::clicked, this, [this] { ElabOptMem12(1); });
  layout->addWidget(notes);

  auto* extra = new QGroupBox(QStringLiteral(" Campi personalizzati "), this);
  extra->setObjectName(QStringLiteral("Frame3"));
  auto* boxes = new QGridLayout(extra);
  for (int i = 0; i < 4; ++i) {
    auto* box = new ui::MaskEdBox(extra, QString::fromLatin1(kCaptionBoxes[i]));
    // Bound by position as well: MaskEdBox6 at index 0 takes XC1 and MaskEdBox3 at index 3 takes
    // XC4.
    ui::FieldBinding::bind(box, DatConf, QStringLiteral("XC") + QString::number(i + 1));
    captions[size_t(i)] = box;
    boxes->addWidget(box, i / 2, i % 2);
  }
  layout->addWidget(extra);

  core::runProcedure(QStringLiteral("Sect. Form_Load()"), [&] {
    core::DizionForm(0, objectName(), this);
    core::ActBarIco(ActiveBarPrc, core::kBand,
                    {QStringLiteral("Stampa,Print"), QStringLiteral("Uscita,Exit")}, 0);
    core::DizionCmbBx(5, 1, Combo1, true);
    core::DizionCmbBx(6, 1, Combo2, true);
  });
}

frmConfTDL::~frmConfTDL() = default;

void frmConfTDL::ElabCmb1x() {
  core::runProcedure(QStringLiteral("Sect. ElabCmb1x()"), [&] {
    const db::RecordsetPtr rs = DatConf->recordset();
    for (auto [combo, column] : {std::pair{Combo1, "PERIODO"}, std::pair{Combo2, "PERIODO1"}}) {
      const int period = onRow(rs) ? rs->field(QString::fromLatin1(column)).Value().toInt() : 0;
      // With five items a stored 3 selects index 2, while 0, null (which converts to 0) and 6 all
      // give -1, an empty selection. The combo must have its items before this runs, as the upper
      // limit is its count.
      combo->setCurrentIndex(period > 0 && period <= combo->count() ? period - 1 : -1);
    }
  });
}

// Choosing the item already stored assigns nothing, so the row isn't edited for it; a null counts
// as a change. MsgErrore is also reached after a successful write, with err as constructed, while
// the early returns skip it.
void frmConfTDL::periodChosen(QComboBox* combo, const char* column) {
  core::ErrObject err;
  try {
    const db::RecordsetPtr rs = DatConf->recordset();
    const int index = combo->currentIndex();
    if (!onRow(rs) || index < 0) return;
    const QString field = QString::fromLatin1(column);
    const QVariant stored = rs->field(field).Value();
    if (!stored.isNull() && stored.toInt() == index + 1) return;
    rs->field(field) = index + 1;
  } catch (const std::exception& e) {
    err = core::ErrObject::from(e);
  }
  core::MsgErrore(err);
}

void frmConfTDL::ElabOptMem12(int value) {
  core::runProcedure(QStringLiteral("Sect. ElabOptMem12()"), [&] {
    const db::RecordsetPtr rs = DatConf->recordset();
    if (!onRow(rs)) return;
    const QVariant stored = rs->field(QStringLiteral("CAMPGRIG")).Value();
    // The null test matters because a null converts to 0: without it a first choice of "Griglia"
    // would pass for already stored, and neither the row nor the session would be set.
    if (!stored.isNull() && stored.toInt() == value) return;
    rs->field(QStringLiteral("CAMPGRIG")) = value;
    // Windows opened from now on show the history this way.
    core::session().CampGrig = value;
  });
}

void frmConfTDL::Ridis() {
  core::runProcedure(QStringLiteral("Sect. Ridis()"), [&] {
    const db::RecordsetPtr rs = DatConf->recordset();
    if (!onRow(rs)) return;
    const QVariant stored = rs->field(QStringLiteral("CAMPGRIG")).Value();
    if (stored.isNull()) return;
    // A stored value other than 0 or 1 leaves both options as they stand, as a null does. The two
    // buttons share a parent, so checking one clears the other.
    if (stored.toInt() == 0) OptMem1->setChecked(true);
    if (stored.toInt() == 1) OptMem2->setChecked(true);
  });
}

// Only the note option is read again here; the combos change when ElabCmb1x is called.
void frmConfTDL::activate() { Ridis(); }

void frmConfTDL::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    hide();
    return;
  }
  core::DesignedWindow::keyPressEvent(event);
}

// Only a window that is already hidden passes its close on to the base class.
void frmConfTDL::closeEvent(QCloseEvent* event) {
  // The close box and a close asked by the program only hide the window: the bound fields
  // have written their edits into the configuration row already.
  if (isVisible()) {
    event->ignore();
    hide();
    return;
  }
  core::DesignedWindow::closeEvent(event);
}

void registerToDoListSetup() { core::registerWindow<frmConfTDL>(QStringLiteral("frmConfTDL")); }

}  // namespace crm
