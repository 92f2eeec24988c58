/*
 * Builds the report-choice dialog of the contracts window and opens or closes the filters that go
 * with the chosen report. A click on a radio button runs AttivaCC, which empties the filters and
 * then re-enables those the option takes; the customer and category fields are read-only and get
 * their values from the pickers. The outcome travels in the window's Tag: confirm() hides the
 * dialog with the Tag as it was, while cancel() and closeEvent empty it. Translation and icons are
 * done in activate(), which showEvent runs before the dialog is first displayed.
 */
#include "contracts/frmCCStmp.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/procedure.h"
#include "core/values/datefield.h"
#include "core/windows/focus.h"
#include "core/windows/formaperti.h"
#include "core/windows/windows.h"
#include "docengine/documents.h"
#include "pickers/frmSqlA.h"
#include "pickers/seekcf.h"
#include "pickers/seekxxxrs.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"

namespace contracts {

namespace ui = platform::ui;

namespace {

// The index is one less than the option number used by the rest of the code: entry 4, the renewal
// report, is option 5. The length must stay equal to that of Opt, because the constructor walks
// both with one counter.
const char* const kStmpCaptions[13] = {"Stampa Videata",
                                       "Stampa Videata, Servizi, Articoli",
                                       "Produttore, Distributore, Rivend.",
                                       "Produttore, ... (Servizi e Articoli)",
                                       "Servizi e Articoli, per rinnovo",
                                       "Contratti per Categoria",
                                       "Servizi e Articoli, per Categoria",
                                       "Contratti per Tipologia",
                                       "Invio news (mail)",
                                       "Somma Servizi e Articoli",
                                       ".....",
                                       ".....",
                                       "....."};

}  // namespace

frmCCStmp::frmCCStmp(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmCCStmp"), QStringLiteral("Stampe")) {
  auto* layout = new QVBoxLayout(this);
  ActiveBar21 = new ui::ToolBands(this, layout, QStringLiteral("ActiveBar21"));
  ui::Band* band = ActiveBar21->addBand(core::kBand, ui::BandKind::ToolBar);
  band->addTool(QStringLiteral("Anteprima"), {.caption = QStringLiteral("Anteprima"), .id = 0});
  band->addTool(QStringLiteral("Stampa"), {.caption = QStringLiteral("Stampa"), .id = 1});
  band->addTool(
      QStringLiteral("Uscita"),
      {.caption = QStringLiteral("Uscita"), .id = 2, .toolTip = QStringLiteral("Uscita (Esc)")});
  connect(ActiveBar21, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& tool) { toolClick(tool); });

  auto* frame = new QGroupBox(this);
  frame->setObjectName(QStringLiteral("Frame1"));
  auto* options = new QGridLayout(frame);
  // Seven options go in a column: i = 9, which is option 10, lands in row 2 of the second column.
  for (int i = 0; i < 13; ++i) {
    Opt[i] = ui::newControl<QRadioButton>(frame, QStringLiteral("Opt%1").arg(i + 1));
    Opt[i]->setText(QString::fromUtf8(kStmpCaptions[i]));
    options->addWidget(Opt[i], i % 7, i / 7);
    const int option = i + 1;
    // The clicked signal comes from the user and not from setChecked, so presetting option 1 below
    // does not run this handler.
    connect(Opt[i], &QRadioButton::clicked, this, [this, option] {
      if (option == 1) {
        MaskEdBox1->setEnabled(false);
        MaskEdBox2->setEnabled(false);
      } else if (option <= 10) {
        AttivaCC(option);
      }
    });
  }
  Opt[0]->setChecked(true);
  for (int i = 10; i < 13; ++i) Opt[i]->setEnabled(false);
  layout->addWidget(frame);

  auto* grid = new QGridLayout;
  Label1 = ui::newLabel(this, QStringLiteral("Label1"), QStringLiteral("Dal"));
  Label2 = ui::newLabel(this, QStringLiteral("Label2"), QStringLiteral("al"));
  MaskEdBox1 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox1"));
  MaskEdBox2 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox2"));
  for (ui::MaskEdBox* box : {MaskEdBox1, MaskEdBox2}) {
    box->setMask(QStringLiteral("##-##-##"));
    box->setEnabled(false);
    // Selects the whole mask, six digits and two dashes, so that typing replaces the date already
    // there.
    core::onGotFocus(box, [box] { box->setSelection(0, 8); });
    // A date is checked when the box is left, and then only if the user changed it and it is not
    // blank; a blank bound is allowed and stays blank.
    core::onLostFocus(box, [box] {
      if (box->isModified() && !box->ClipText().trimmed().isEmpty())
        core::VerifMaskData(box, false, 0, true);
    });
  }
  grid->addWidget(Label1, 0, 0);
  grid->addWidget(MaskEdBox1, 0, 1);
  grid->addWidget(Label2, 0, 2);
  grid->addWidget(MaskEdBox2, 0, 3);
  Text3 = ui::newControl<QLineEdit>(this, QStringLiteral("Text3"));
  Text3->setReadOnly(true);
  MaskEdBox3 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox3"));
  MaskEdBox3->setReadOnly(true);
  Command3 = ui::newControl<QPushButton>(this, QStringLiteral("Command3"));
  grid->addWidget(ui::newLabel(this, QStringLiteral("Label4"), QStringLiteral("Cliente")), 1, 0);
  grid->addWidget(Text3, 1, 1);
  grid->addWidget(MaskEdBox3, 1, 2);
  grid->addWidget(Command3, 1, 3);
  Label3 = ui::newLabel(this, QStringLiteral("Label3"), QStringLiteral("Categoria"));
  Text6 = ui::newControl<QLineEdit>(this, QStringLiteral("Text6"));
  Text6->setReadOnly(true);
  Command13 = ui::newControl<QPushButton>(this, QStringLiteral("Command13"));
  grid->addWidget(Label3, 2, 0);
  grid->addWidget(Text6, 2, 1);
  grid->addWidget(Command13, 2, 3);
  Label45 = ui::newLabel(this, QStringLiteral("Label45"), QStringLiteral("Stato"));
  Combo8 = ui::newControl<QComboBox>(this, QStringLiteral("Combo8"));
  Combo8->addItems(
      {QStringLiteral("Attivo"), QStringLiteral("Disattivo"), QStringLiteral("Sospeso")});
  // Adding items to an empty QComboBox selects the first one; -1 takes that back so the dialog
  // starts with no state chosen.
  Combo8->setCurrentIndex(-1);
  grid->addWidget(Label45, 3, 0);
  grid->addWidget(Combo8, 3, 1);
  layout->addLayout(grid);
  // Matches the preset option 1, which offers no filters. Like the two date boxes, these wait for
  // AttivaCC to enable them.
  for (QWidget* w : std::initializer_list<QWidget*>{Command3, Command13, Combo8})
    w->setEnabled(false);

  // The picker is given no pointer to this dialog. It finds it through the "Duecento"
  // registration, so the caller must have registered the dialog before this button is used.
  connect(Command3, &QPushButton::clicked, this, [this] {
    core::runProcedure(QStringLiteral("Sect. Command3_Click()"),
                       [] { pickers::SeekCF(QStringLiteral("C"), QStringLiteral("607")); });
  });
  connect(Command13, &QPushButton::clicked, this, [this] {
    core::runProcedure(QStringLiteral("Sect. Command13_Click()"), [this] {
      pickers::SeekXXXRs(QStringLiteral("Categorie Contratti (Ricerche)"), this, nullptr);
    });
  });
}

void frmCCStmp::showEvent(QShowEvent* event) {
  // The dialog is set up before it shows, so nothing the user does meets it half done.
  activate();
  core::DesignedWindow::showEvent(event);
}

// The Tag of the first option marks the set-up as done, so later calls return at once. The mark
// works because that option's caption is never blank when it is copied into the Tag.
void frmCCStmp::activate() {
  // The first activation keeps the design captions in the tags and translates the dialog.
  if (!ui::Tag(Opt[0]).isEmpty()) return;
  core::runProcedure(QStringLiteral("Sect. Form_Activate()"), [&] {
    // Has to come before DizionForm, or the tags would hold translated captions instead of the
    // Italian ones of the design.
    for (QRadioButton* o : Opt) ui::SetTag(o, o->text());
    for (QLabel* l : {Label1, Label2, Label3}) ui::SetTag(l, l->text());
    core::DizionForm(4, QStringLiteral("frmCCStmp"), this, QString());
    core::ActBarIco(ActiveBar21, core::kBand,
                    {QStringLiteral("Anteprima,Preview"), QStringLiteral("Stampa,Print"),
                     QStringLiteral("Uscita,Exit")},
                    0);
    core::ActBarIco(Command3, QString(), {QStringLiteral("Customer")}, 10);
    core::ActBarIco(Command13, QString(), {QStringLiteral("Legend")}, 10);
    core::DizionCmbBx(3, 1, Combo8, false);
    // Clears whatever choice the translated list may have come up with, as in the constructor.
    Combo8->setCurrentIndex(-1);
  });
}

// The buttons share one parent and exclude each other, so the first one found checked is the
// answer; Opt[4] checked gives 5.
int frmCCStmp::chosenOption() const {
  for (int i = 0; i < 13; ++i)
    if (Opt[i]->isChecked()) return i + 1;
  return 0;
}

// Starts from a clean state, with the filters emptied, disabled and under their default captions,
// then adds what the option needs. Going from 5 to 6 thus drops the dates and the state and leaves
// just the category picker enabled. Option 4 gets customer, category and state; option 9 gets the
// state alone.
void frmCCStmp::AttivaCC(int option) {
  core::runProcedure(QStringLiteral("Sect. AttivaCC()"), [&] {
    for (ui::MaskEdBox* box : {MaskEdBox1, MaskEdBox2}) {
      box->clear();
      box->setEnabled(false);
    }
    Text3->clear();
    MaskEdBox3->clear();
    Text6->clear();
    Command3->setEnabled(false);
    Command13->setEnabled(false);
    // Options 4, 5 and 7 replace these two captions further down, so the default texts must be
    // restored on each call.
    Label3->setText(core::DizionMsg(1408));
    Label45->setText(core::DizionMsg(1409));
    Combo8->setCurrentIndex(-1);
    Combo8->setEnabled(false);
    const auto among = [option](std::initializer_list<int> set) {
      return std::find(set.begin(), set.end(), option) != set.end();
    };
    if (among({3, 4, 5, 10})) {
      Command13->setEnabled(true);
      Combo8->setEnabled(true);
      // Option 5 shares the category and the state with 3, 4 and 10, but takes a date range in
      // place of the customer.
      if (option != 5) Command3->setEnabled(true);
    }
    if (option == 9) Combo8->setEnabled(true);
    if (among({4, 5, 7})) {
      Label3->setText(core::DizionMsg(1410));
      Label45->setText(core::DizionMsg(1411));
    }
    // Both bounds start at the login date, a one-day range that confirm() accepts because it
    // refuses only a start later than the end.
    if (option == 5) {
      for (ui::MaskEdBox* box : {MaskEdBox1, MaskEdBox2}) {
        box->setEnabled(true);
        box->setText(core::session().DataLogin);
      }
      // The box must already be enabled here, since a disabled widget cannot take the focus.
      MaskEdBox2->setFocus();
    }
    if (among({6, 7})) Command13->setEnabled(true);
  });
}

// The order of the bounds is tested only when both are filled, so an open-ended range passes. They
// are compared as dates because the text would mislead: written day first, 31-01-24 sorts after
// 01-02-24.
void frmCCStmp::confirm() {
  const QString from = pickers::sqlcond::fieldText(MaskEdBox1);
  const QString to = pickers::sqlcond::fieldText(MaskEdBox2);
  if (!from.isEmpty() && !to.isEmpty() &&
      docengine::documentDate(from) > docengine::documentDate(to)) {
    ui::Dialogs::msgBox(core::DizionMsg(268), ui::vbExclamation, ui::Dialogs::programTitle());
    return;
  }
  // Hiding is deliberate here: close() would go through closeEvent, which empties the Tag and
  // turns the confirmation into a cancel.
  hide();
}

void frmCCStmp::cancel() {
  ui::SetTag(this, QString());
  hide();
}

// The keys are the names given to the tools in the constructor, not their translated captions; a
// renamed tool must be renamed here too.
void frmCCStmp::toolClick(const QString& tool) {
  core::runTool(tool,
                {{"Anteprima", [this] { confirm(); }},
                 {"Stampa", [this] { confirm(); }},
                 {"Uscita", [this] { cancel(); }}},
                QStringLiteral("Sect. ActiveBar21_ToolClick()"));
}

void frmCCStmp::closeEvent(QCloseEvent* event) {
  // Closed otherwise than by confirming, the dialog gives no answer.
  ui::SetTag(this, QString());
  core::DesignedWindow::closeEvent(event);
}

void frmCCStmp::keyPressEvent(QKeyEvent* event) {
  // Esc is consumed here so that the base class does not act on it as well.
  if (event->key() == Qt::Key_Escape) {
    cancel();
    event->accept();
    return;
  }
  core::DesignedWindow::keyPressEvent(event);
}

// The search dialog goes by the same key, so the window itself is passed along with it.
void frmCCStmp::unload() { core::formAperti().discard(QStringLiteral("Duecento"), this); }

}  // namespace contracts
