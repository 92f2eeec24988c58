/*
 * Lets the user choose one of up to ten print options and the conditions that go with it (dates,
 * codes, names, deposit), then hands the answer back through its own fields. The caller puts the
 * print kind in the "Tag" property, and the type code in vrf, before the first show; showEvent
 * then runs Form_Activate once, which freezes the captions as keys and translates them. Each
 * option click goes through optionClicked to Opt1_Click or AttivaCC, which clear and enable the
 * fields by kind and key. The search buttons fill visible names and hidden codes. Preview and
 * print hide the window with its values intact, while leaving it empties the Tag.
 */
#include "pickers/frmSqlXX.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/datefield.h"
#include "core/windows/focus.h"
#include "core/windows/formaperti.h"
#include "core/windows/openers.h"
#include "core/windows/windows.h"
#include "docengine/controls.h"
#include "docengine/stock.h"
#include "pickers/frmSeekCF.h"
#include "pickers/frmSqlA.h"
#include "pickers/seeka.h"
#include "pickers/seekcf.h"
#include "pickers/seekxxx.h"
#include "pickers/selectionwindow.h"
#include "pickers/sqlxx_kinds.h"
#include "pickers/sqlxx_rules.h"
#include "pickers/stmpprs.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"

namespace pickers {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

// These names are at once tool names, captions and lookup keys for tool(), so the names given to
// runTool in the constructor must stay the same as these.
const QString kAnteprima = QStringLiteral("Anteprima");
const QString kStampa = QStringLiteral("Stampa");
const QString kStampaPers = QStringLiteral("Stampa Pers.");

// The deposit chooser over a combo box.
class ComboChooser : public docengine::Chooser {
 public:
  // Borrows the combo, which stays owned by its parent widget; the adapter must not outlive it.
  explicit ComboChooser(QComboBox* combo) : combo_(combo) {}
  void clear() override { combo_->clear(); }
  void addItem(const QString& text) override { combo_->addItem(text); }
  int count() const override { return combo_->count(); }
  int listIndex() const override { return combo_->currentIndex(); }
  void setListIndex(int index) override { combo_->setCurrentIndex(index); }
  void setEnabled(bool enabled) override { combo_->setEnabled(enabled); }
  void setVisible(bool visible) override { combo_->setVisible(visible); }

 private:
  QComboBox* combo_;
};

// Hidden line edits serve as named string slots, shared by the caller, the pickers and the print.
// An explicit hide() keeps them out of sight when the parent is shown.
QLineEdit* hidden(QWidget* parent, const char* name) {
  auto* t = ui::newControl<QLineEdit>(parent, QString::fromLatin1(name));
  t->hide();
  return t;
}

// Exact, case-sensitive match against the whole text, so it must be given untranslated keys or
// kinds and not captions on screen.
bool among(const QString& text, std::initializer_list<const char*> values) {
  for (const char* v : values)
    if (text == QString::fromUtf8(v)) return true;
  return false;
}

}  // namespace

// Builds the controls with their Italian captions and leaves the print kind alone, since the
// caller sets the Tag after construction. What depends on the kind waits for Form_Activate.
frmSqlXX::frmSqlXX(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmSqlXX"), QStringLiteral("Tipi di Stampe")) {
  auto* layout = new QVBoxLayout(this);
  ActiveBar21 = new ui::ToolBands(this, layout, QStringLiteral("ActiveBar21"));
  ui::Band* band = ActiveBar21->addBand(core::kBand, ui::BandKind::ToolBar);
  band->addTool(kAnteprima, {.caption = kAnteprima, .toolTip = QStringLiteral("Preview")});
  band->addTool(kStampa, {.caption = kStampa, .toolTip = QStringLiteral("Print")});
  // Starts hidden. Its list position is what layoutIndex() reports, and from 1 upwards it changes
  // what the search buttons look for.
  band->addTool(kStampaPers, {.caption = kStampaPers,
                              .type = ui::ToolType::Combo,
                              .toolTip = QStringLiteral("Stampe personalizzate"),
                              .visible = false});
  band->addTool(QStringLiteral("Uscita"),
                {.caption = QStringLiteral("Uscita"), .toolTip = QStringLiteral("Exit")});
  connect(ActiveBar21, &ui::ToolBands::toolClick, this, [this](const QString&, const QString& t) {
    core::runTool(t,
                  {{"Anteprima", [this] { Anteprima(); }},
                   {"Stampa", [this] { Stampa(); }},
                   {"Uscita", [this] { cancel(); }}},
                  QStringLiteral("Sect. ActiveBar21_ToolClick()"));
  });
  connect(ActiveBar21, &ui::ToolBands::toolChange, this, [this](const QString&, const QString& t) {
    if (t == kStampaPers) StampaPersChosen(*this);
  });

  auto* grid = new QGridLayout;
  Frame1 = ui::newControl<QGroupBox>(this, QStringLiteral("Frame1"));
  auto* optionsLayout = new QVBoxLayout(Frame1);
  // Pointers to the member pointers let one loop create the buttons and fill the members. Position
  // i holds option i + 1, the numbering used throughout the class.
  QRadioButton** members[] = {&Opt1, &Opt2, &Opt3, &Opt4, &Opt5,
                              &Opt6, &Opt7, &Opt8, &Opt9, &Opt10};
  for (int i = 0; i < 10; ++i) {
    auto* o = ui::newControl<QRadioButton>(Frame1, QStringLiteral("Opt%1").arg(i + 1));
    o->setText(i == 0 ? QStringLiteral("Stampa Videata") : QStringLiteral("....."));
    // Options 5 to 10 start disabled, with dots as caption.
    o->setEnabled(i < 4);
    optionsLayout->addWidget(o);
    *members[i] = o;
    // The clicked signal comes from the user and not from setChecked(), so code that checks an
    // option must call optionClicked() itself, as Form_Activate does.
    connect(o, &QRadioButton::clicked, this, [this, i] { optionClicked(i + 1); });
  }
  grid->addWidget(Frame1, 0, 0, 8, 1);
  Label1 = ui::newLabel(this, QStringLiteral("Label1"), QStringLiteral("Dal"));
  Label2 = ui::newLabel(this, QStringLiteral("Label2"), QStringLiteral("al"));
  MaskEdBox1 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox1"));
  MaskEdBox2 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox2"));
  for (ui::MaskEdBox* b : {MaskEdBox1, MaskEdBox2}) {
    b->setMask(QStringLiteral("##-##-##"));
    // Selects all eight positions of the mask, separators included, so that typing replaces the
    // old date.
    core::onGotFocus(b, [b] { b->setSelection(0, 8); });
  }
  // The dates are checked as they are left, but for the article codes of the inventory.
  auto year = [] { return core::session().AnnoSuff.toInt(); };
  core::onLostFocus(MaskEdBox1, [this, year] {
    if (kind() == QLatin1String("Stampa Inventario") || !filled(MaskEdBox1)) return;
    // When the check returns -1, the first date is copied over the second, whatever that held:
    // leaving the first box with 05-03-24 puts 05-03-24 in both. A disabled second box is left
    // alone.
    if (core::VerifMaskData(MaskEdBox1, false, year(), true) == -1 && MaskEdBox2->isEnabled())
      MaskEdBox2->setText(MaskEdBox1->Text());
  });
  core::onLostFocus(MaskEdBox2, [this, year] {
    if (kind() == QLatin1String("Stampa Inventario") || !filled(MaskEdBox2)) return;
    core::VerifMaskData(MaskEdBox2, false, year(), true);
  });
  grid->addWidget(Label1, 0, 1);
  grid->addWidget(MaskEdBox1, 0, 2);
  grid->addWidget(Label2, 0, 3);
  grid->addWidget(MaskEdBox2, 0, 4);
  MaskEdBox5 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox5"));
  MaskEdBox3 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox3"));
  MaskEdBox4 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox4"));
  MaskEdBox6 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox6"));
  upperMask(MaskEdBox5, 15);
  upperMask(MaskEdBox3, 40);
  upperMask(MaskEdBox4, 40);
  upperMask(MaskEdBox6, 20);
  MaskEdBox6->setToolTip(QStringLiteral("Reparto"));
  Command3 = ui::newControl<QPushButton>(this, QStringLiteral("Command3"));
  Command6 = ui::newControl<QPushButton>(this, QStringLiteral("Command6"));
  Command66 = ui::newControl<QPushButton>(this, QStringLiteral("Command66"));
  grid->addWidget(MaskEdBox5, 1, 1);
  grid->addWidget(MaskEdBox3, 1, 2, 1, 2);
  grid->addWidget(Command3, 1, 4);
  grid->addWidget(MaskEdBox4, 2, 2, 1, 2);
  grid->addWidget(Command6, 2, 4);
  grid->addWidget(MaskEdBox6, 3, 2, 1, 2);
  grid->addWidget(Command66, 3, 4);
  connect(Command3, &QPushButton::clicked, this, &frmSqlXX::Command3_Click);
  connect(Command6, &QPushButton::clicked, this, &frmSqlXX::Command6_Click);
  connect(Command66, &QPushButton::clicked, this, &frmSqlXX::Command66_Click);
  // Text1 can hold a year whose last two digits replace the session's year for the job prints.
  // Text2 and Text3 take the codes behind the names in MaskEdBox6 and MaskEdBox4, and vrf the
  // document type.
  Text1 = hidden(this, "Text1");
  Text2 = hidden(this, "Text2");
  Text3 = hidden(this, "Text3");
  vrf = hidden(this, "vrf");
  Check1 = ui::newCheckBox(this, QStringLiteral("Check1"), QStringLiteral("-"));
  Check1->setToolTip(QStringLiteral("per tutti Gruppi Merceologici ..."));
  Check2 = ui::newCheckBox(this, QStringLiteral("Check2"), QStringLiteral("Solo Articoli"));
  Check3 = ui::newCheckBox(this, QStringLiteral("Check3"), QStringLiteral("..."));
  connect(Check1, &QCheckBox::clicked, this, &frmSqlXX::Check1_Click);
  grid->addWidget(Check1, 4, 1);
  grid->addWidget(Check2, 4, 2);
  grid->addWidget(Check3, 4, 3);
  Label3 = ui::newLabel(this, QStringLiteral("Label3"), QStringLiteral("Livello Distinta"));
  Combo1 = ui::newControl<QComboBox>(this, QStringLiteral("Combo1"));
  // The activated signal fires on a choice by the user, not on a change by code, so filling the
  // list does not switch Check2 off.
  connect(Combo1, &QComboBox::activated, this, [this] { Check2->setEnabled(false); });
  Combo2 = ui::newControl<QComboBox>(this, QStringLiteral("Combo2"));
  Combo2->addItems({QStringLiteral("Ultimo P.Acquisto"), QStringLiteral("Per disponibilità")});
  Combo2->setToolTip(QStringLiteral("Riferito ai soli Materiali, facenti parte la Distinta Base"));
  Label4 = ui::newLabel(this, QStringLiteral("Label4"), QStringLiteral("Estero"));
  Combo3 = ui::newControl<QComboBox>(this, QStringLiteral("Combo3"));
  Combo500 = ui::newControl<QComboBox>(this, QStringLiteral("Combo500"));
  Combo500->setToolTip(QStringLiteral("Deposito corrente"));
  grid->addWidget(Label3, 5, 1);
  grid->addWidget(Combo1, 5, 2);
  grid->addWidget(Combo2, 5, 3);
  grid->addWidget(Label4, 6, 1);
  grid->addWidget(Combo3, 6, 2);
  grid->addWidget(Combo500, 6, 3);
  layout->addLayout(grid);
  DatSttp = new db::DataControl(this, QStringLiteral("DatSttp"));
  DatSttpp = new db::DataControl(this, QStringLiteral("DatSttpp"));
  for (db::DataControl* d : {DatSttp, DatSttpp})
    connect(d, &db::DataControl::error, this,
            [](int number, const QString& description, bool& showBox) {
              core::DataErrorBox(number, description, showBox);
            });
  core::runProcedure(QStringLiteral("Sect. Form_Load()"), [&] {
    // The adapter lives on the stack for this call only; the items it adds stay in the combo.
    ComboChooser deposits(Combo500);
    docengine::GestDepp(deposits);
  });
}

frmSqlXX::~frmSqlXX() = default;

// The order is a contract: list position + 1 is the option number that chosenOption(),
// optionClicked() and the rules work with.
QList<QRadioButton*> frmSqlXX::options() const {
  return {Opt1, Opt2, Opt3, Opt4, Opt5, Opt6, Opt7, Opt8, Opt9, Opt10};
}

// Gives 1 to 10, or 0 when nothing is checked. Test for 0 before using the result - 1 as an index
// into options().
int frmSqlXX::chosenOption() const {
  const QList<QRadioButton*> all = options();
  for (int i = 0; i < all.size(); ++i)
    if (all[i]->isChecked()) return i + 1;
  return 0;
}

// The key is the caption as it stood before translation, stored by Form_Activate. It is empty
// until then, which showEvent relies on.
QString frmSqlXX::key(const QRadioButton* option) { return ui::Tag(option); }

ui::Tool* frmSqlXX::tool(const QString& name) const { return ActiveBar21->tool(core::kBand, name); }

QString frmSqlXX::kind() const { return property("Tag").toString(); }

// Gives -1 when the tool is not there. Callers treat 1 and above as a personal layout, so the
// first entry, 0, counts as none.
int frmSqlXX::layoutIndex() const {
  const ui::Tool* t = tool(kStampaPers);
  return t ? t->listIndex() : -1;
}

// Folds two five-digit codes into their four-digit forms, 30000 into 3000 and 30010 into 3001, so
// that later tests need just the short ones. Other codes pass through trimmed.
QString frmSqlXX::documentType() const {
  const QString v = vrf->text().trimmed();
  if (v == QLatin1String("30000")) return QStringLiteral("3000");
  if (v == QLatin1String("30010")) return QStringLiteral("3001");
  return v;
}

// Judges emptiness by sqlcond::fieldText and not by the raw text of the masked box.
bool frmSqlXX::filled(ui::MaskEdBox* box) const { return !sqlcond::fieldText(box).isEmpty(); }

// Opt1 gets its key during the first activation, so a dialog that was hidden and is shown again
// keeps the user's choices instead of being set up anew. Kind, vrf and Scheda must therefore be in
// place before the first show.
void frmSqlXX::showEvent(QShowEvent* event) {
  core::DesignedWindow::showEvent(event);
  if (key(Opt1).isEmpty()) Form_Activate();
}

// The order matters: the print kind writes the captions, the captions become keys, and only then
// may the dictionary change the texts. The opening option comes last because its set-up reads
// those keys.
void frmSqlXX::Form_Activate() {
  int chosen = 0;
  core::runProcedure(QStringLiteral("Sect. Form_Activate()"), [&] {
    // A print kind of this program's windows sets its options up before they become keys.
    if (const PrintKind* k = findPrintKind(kind(), vrf->text(), Scheda))
      chosen = applyPrintKind(*this, *k);
    // The captions become the keys before the dictionary may translate them.
    for (QRadioButton* o : options()) ui::SetTag(o, o->text());
    // These three captions are kept as well; Opt1_Click, for one, recognises "Righe Evase" by the
    // tag of Label3 in whatever language the label shows.
    ui::SetTag(Command6, Command6->text());
    ui::SetTag(Command66, Command66->text());
    ui::SetTag(Label3, Label3->text());
    core::DizionForm(0, QStringLiteral("frmSqlXX"), this);
    // A second pass, with the document type as a further argument, follows the general one, so it
    // works on texts already translated.
    if (!vrf->text().isEmpty()) core::DizionForm(0, QStringLiteral("frmSqlXX"), this, vrf->text());
    // Only the visible caption is blanked for this country. The key keeps its text, so tests on
    // the key still recognise the option.
    if (core::session().IsoPaese == QLatin1String("US")) {
      if (key(Opt4) == QLatin1String("Lista Fatture con Conai"))
        Opt4->setText(QStringLiteral("....."));
      if (among(key(Opt10), {"Calcolo Contrib. Conai", "Soggetti a Conai"}))
        Opt10->setText(QStringLiteral("....."));
    }
    core::DizionCmbBx(178, 1, Combo2);
    core::DizionCmbBx(11, 10, Combo3, true);
    // Filled, the box shows no choice until the user makes one: a personal report reads any
    // entry as the domestic or foreign condition.
    Combo3->setCurrentIndex(-1);
    core::ActBarIco(Command3, QString(), {QStringLiteral("Legend")}, 12);
    core::ActBarIco(Command6, QString(), {QStringLiteral("Legend")}, 12);
    core::ActBarIco(Command66, QString(), {QStringLiteral("Item1")}, 12);
    core::ActBarIco(ActiveBar21, core::kBand,
                    {QStringLiteral("Anteprima,Preview"), QStringLiteral("Stampa,Print"),
                     QStringLiteral("Uscita,Exit")},
                    0);
  });
  // The option the kind opens with, set up as by its click.
  if (chosen > 0) {
    // setChecked() does not emit clicked, hence the direct call. With chosen = 3 this checks
    // options()[2], which is Opt3, and then runs its set-up.
    options()[chosen - 1]->setChecked(true);
    optionClicked(chosen);
  }
}

// Enables the date boxes as asked and fills in only those that are empty, so a date already typed
// survives. Callers that want the defaults back must clear the boxes first.
void frmSqlXX::dates(bool from, bool to, const QString& yy) {
  Label1->setEnabled(from || to);
  Label2->setEnabled(from || to);
  MaskEdBox1->setEnabled(from);
  MaskEdBox2->setEnabled(to);
  const core::Session& s = core::session();
  const QString dayMonth = s.DataLogin.left(4);
  if (from && !filled(MaskEdBox1))
    MaskEdBox1->setText(MaskEdBox2->isHidden() ? dayMonth + yy : QStringLiteral("0101") + yy);
  if (to && !filled(MaskEdBox2)) MaskEdBox2->setText(dayMonth + yy);
}

// Sets up the first option, which has no rules in the table: it empties the stored key in Frame1,
// switches off most conditions and leaves the print tool disabled.
void frmSqlXX::Opt1_Click() {
  core::runProcedure(QStringLiteral("Sect. Opt1_Click()"), [&] {
    const QString k = kind();
    ui::SetTag(Frame1, QString());
    Command3->setEnabled(k == QLatin1String("Stampe Commesse") && Opt1->isChecked());
    Command3->setToolTip(QString());
    for (QWidget* w : std::initializer_list<QWidget*>{Command6, Command66, MaskEdBox5, MaskEdBox6,
                                                      Check1, Check2, Check3})
      w->setEnabled(false);
    // For the inventory the two boxes hold article codes and not dates, so the clearing and the
    // default dates below must not touch them.
    if (k == QLatin1String("Stampa Inventario")) return;
    QString yy = core::session().AnnoSuff;
    bool on = false;
    if (k == QLatin1String("Stampe Commesse")) {
      on = true;
      Combo1->setEnabled(ui::Tag(Label3) == QLatin1String("Righe Evase"));
      // Takes the last two characters, so 2023 gives 23; the default dates then fall in that year
      // and not in the session's.
      if (!Text1->text().isEmpty()) yy = Text1->text().right(2);
    } else if (k.startsWith(QLatin1String("Stampe Agente"))) {
      on = true;
      Check1->setEnabled(key(Opt1) != QLatin1String("Stampa Videata"));
      Check1->setToolTip(core::DizionMsg(1347));
    } else {
      // For the remaining kinds "on" stays false, so the boxes are emptied here and dates() then
      // disables them without filling them again.
      MaskEdBox1->setText(QString());
      MaskEdBox2->setText(QString());
    }
    dates(on, on, yy);
    MaskEdBox3->setText(QString());
    MaskEdBox3->setEnabled(false);
    // The casts give the list one element type, as the masked boxes derive from QLineEdit. Hidden
    // codes are emptied together with the names they belong to, or an old code would remain
    // without a visible name.
    for (QLineEdit* t :
         {static_cast<QLineEdit*>(MaskEdBox4), Text3, static_cast<QLineEdit*>(MaskEdBox6), Text2})
      t->setText(QString());
    tool(kStampa)->setEnabled(false);
    if (k == QLatin1String("Stampe Ordini")) {
      Label3->setEnabled(false);
      Combo1->setEnabled(false);
    }
  });
}

// Prepares the fields for an option other than the first: it stores the key, resets the controls,
// lets the matching rules adjust them, then applies a few fixed exceptions and the dates. Later
// steps override earlier ones, so their order is part of the result.
void frmSqlXX::AttivaCC(const QString& optionKey) {
  core::runProcedure(QStringLiteral("Sect. AttivaCC()"), [&] {
    const QString k = kind();
    // 1.
    ui::SetTag(Frame1, optionKey);
    // Such kinds need nothing but the key stored in Frame1; their fields stay as they are.
    if (keyOnlyKind(k)) return;
    // 2. Reset.
    Combo2->setVisible(false);
    Combo500->setVisible(false);
    // Puts back what the set-up of another option may have hidden; a rule that wants one of these
    // out of sight has to hide it each time.
    for (QWidget* w :
         std::initializer_list<QWidget*>{Command6, MaskEdBox3, Command3, MaskEdBox5, Check1})
      w->setVisible(true);
    Command3->setToolTip(QString());
    Command66->setEnabled(false);
    for (ui::MaskEdBox* b : {MaskEdBox1, MaskEdBox2, MaskEdBox4, MaskEdBox5, MaskEdBox6})
      b->setEnabled(false);
    // Returns to the lengths set in the constructor, 40 and 20 characters.
    upperMask(MaskEdBox4, 40);
    upperMask(MaskEdBox6, 20);
    // The agents' options kind keeps its dates from one option to the next. For the others,
    // emptying the boxes lets dates() put in the defaults again.
    if (k != QLatin1String("Stampe Agente: opzioni")) {
      MaskEdBox1->setText(QString());
      MaskEdBox2->setText(QString());
    }
    // 3.
    if (optionKey == QStringLiteral("Elenco Attività/Fatturare a ...")) return;
    // 4.
    Check1->setEnabled(false);
    // From here on everything starts disabled, and a control becomes usable only if a rule or one
    // of the steps below enables it.
    Command3->setEnabled(false);
    tool(kStampa)->setEnabled(false);
    Command6->setEnabled(false);
    // Text2 and Text3 have to be emptied with the visible boxes: a code left from the previous
    // option would still filter the print without being seen.
    for (QLineEdit* t :
         {static_cast<QLineEdit*>(MaskEdBox3), static_cast<QLineEdit*>(MaskEdBox5),
          static_cast<QLineEdit*>(MaskEdBox6), Text2, static_cast<QLineEdit*>(MaskEdBox4), Text3})
      t->setText(QString());
    if (among(optionKey, {"Elenco Lavoraz./Operat.", "Lista Articoli/Lavoraz. ..."})) {
      Command66->setEnabled(true);
      Command66->setToolTip(core::DizionMsg(772));
    }
    if (among(optionKey, {"Elenco Lavoraz./Operat.", "Stati di Lavorazione", "Ore Differenza"}))
      Command3->setToolTip(core::DizionMsg(1137));
    MaskEdBox3->setEnabled(false);
    // The rules receive this one object and change it in place; what they leave in F and T is
    // passed to dates() as the from and to switches.
    SetUp s{*this, chosenOption(), optionKey, false, !keyWithoutToDate(optionKey)};
    // 5. By kind.
    if (k == QLatin1String("Stampe Commesse")) Label3->setEnabled(false);
    bool ruled = false;
    // Goes through the whole table without stopping at a match, so several rules can act on one
    // option and a later one can override an earlier one. A rule's kind may list several names:
    // "A|B" fits A and B, each compared whole.
    for (const KindRule& r : kindRules()) {
      if (!QString::fromUtf8(r.kind).split(QLatin1Char('|')).contains(k)) continue;
      // Set as soon as the kind matches, before the option and the condition are tested. A kind
      // that has rules, none of which fits this option, therefore does not get the fallback after
      // the loop.
      ruled = true;
      // A mask of 0 means that the rule holds for whichever option is chosen, just as a missing
      // "when" means no further condition.
      if (r.options && !(r.options & opt(s.option))) continue;
      if (r.when && !r.when(s)) continue;
      r.apply(s);
    }
    // For a kind without rules the from date follows the to date: both are enabled or both
    // disabled.
    if (!ruled) s.F = s.T;
    // 6.
    if (k.startsWith(QLatin1String("Stampe Agente")) &&
        optionKey != QLatin1String("Categorie Agenti"))
      Check1->setEnabled(true);
    // Comes after the rules on purpose of order: whatever they did to these two boxes is
    // overridden, and only the margins option gets Check2 back.
    Check2->setEnabled(false);
    Check3->setEnabled(false);
    if (optionKey == QLatin1String("Vendite/Costi e Margini")) {
      Check2->setEnabled(true);
      Command3->setEnabled(true);
    }
    // 7. Dates.
    QString yy = core::session().AnnoSuff;
    if (k == QLatin1String("Stampe Commesse") && !Text1->text().isEmpty())
      yy = Text1->text().right(2);
    // Must come last, since the rules decide the switches and the emptied boxes are what lets the
    // defaults in.
    dates(s.F, s.T, yy);
  });
}

// Common entry for user clicks and for the option set by Form_Activate; index runs from 1 to 10.
void frmSqlXX::optionClicked(int index) {
  if (index == 1) {
    Opt1_Click();
    return;
  }
  QRadioButton* o = options()[index - 1];
  // Option 6 is set up only while the dialog is visible; a call made earlier leaves the fields
  // untouched.
  if (index == 6 && !isVisible()) return;
  AttivaCC(key(o));
  // Runs after AttivaCC, so for option 4 it has the last word on the level list, except for the
  // order and job kinds.
  if (index == 4 && !among(kind(), {"Stampe Ordini", "Stampe Commesse"}) && Opt4->isChecked()) {
    Label3->setEnabled(false);
    Combo1->setEnabled(false);
  }
}

// Checks the required fields and, if they are filled, hides the dialog with its Tag and values
// still there for the caller to read. A failed check shows a message and leaves the window open.
void frmSqlXX::Anteprima() {
  ui::Tool* t = tool(kAnteprima);
  t->setEnabled(false);
  const QString k = kind();
  const int n = chosenOption();
  bool ok = true;
  // Article options 6 and 7 need both dates and the article description; option 8 needs
  // MaskEdBox4. Other combinations pass unchecked.
  if (k == QLatin1String("Stampe Articoli") && (n == 6 || n == 7)) {
    ok = filled(MaskEdBox1) && filled(MaskEdBox2) && filled(MaskEdBox3);
    if (ok) tool(kStampa)->setEnabled(false);
  } else if (k == QLatin1String("Stampe Articoli") && n == 8) {
    ok = filled(MaskEdBox4);
  }
  t->setEnabled(true);
  if (!ok) {
    ui::Dialogs::msgBox(core::DizionMsg(99), ui::vbInformation, ui::Dialogs::programTitle());
    return;
  }
  hide();
}

// Works like Anteprima, but here the check for options 6 and 7 applies to every kind, and option 8
// has none.
void frmSqlXX::Stampa() {
  ui::Tool* t = tool(kStampa);
  t->setEnabled(false);
  const int n = chosenOption();
  if (n == 6 || n == 7) {
    if (!(filled(MaskEdBox1) && filled(MaskEdBox2) && filled(MaskEdBox3))) {
      // The tool was disabled on entry, so it has to be enabled again before the message for the
      // user to be able to retry.
      t->setEnabled(true);
      ui::Dialogs::msgBox(core::DizionMsg(99), ui::vbInformation, ui::Dialogs::programTitle());
      return;
    }
    tool(kAnteprima)->setEnabled(false);
  }
  if (kind() == QLatin1String("Stampe Articoli") && n == 2) tool(kAnteprima)->setEnabled(false);
  t->setEnabled(true);
  hide();
}

void frmSqlXX::cancel() {
  // No answer: the caller finds an empty Tag, as on a fresh dialog.
  setProperty("Tag", QString());
  close();
}

// Handled keys return before the base class sees them. Escape goes through cancel(), so it empties
// the Tag just as the exit tool does.
void frmSqlXX::keyPressEvent(QKeyEvent* event) {
  const int k = event->key();
  if (k == Qt::Key_P && (event->modifiers() & Qt::ControlModifier)) {
    // The printer set-up of the main window.
    QWidget* main = core::formAperti().find(QStringLiteral("Zero"));
    core::openWindow(QStringLiteral("ElabStampante"),
                     QVariantList{QVariant::fromValue<QObject*>(main)});
    return;
  }
  if (k == Qt::Key_F7) return core::runProcedure(QString(), [&] { Anteprima(); });
  if (k == Qt::Key_F8) return core::runProcedure(QString(), [&] { Stampa(); });
  if (k == Qt::Key_Escape) return cancel();
  core::DesignedWindow::keyPressEvent(event);
}

void frmSqlXX::Check1_Click() {
  core::runProcedure(QStringLiteral("Sect. Check1_Click()"), [&] {
    if (kind().startsWith(QLatin1String("Stampe Agente"))) {
      // For the agents' prints the caption itself tells the state, so it changes with every click;
      // focus then moves to the preview tool.
      Check1->setText(core::DizionMsg(Check1->isChecked() ? 853 : 852));
      if (QWidget* w = tool(kAnteprima)->widget()) w->setFocus();
    }
    // A tick stands for all goods groups, so a single code and its name would contradict it and
    // are cleared. Option 7 of the article prints keeps them, because there the same boxes hold
    // the article it requires.
    if (Check1->isChecked() && !(kind() == QLatin1String("Stampe Articoli") && Opt7->isChecked())) {
      MaskEdBox5->setText(QString());
      MaskEdBox3->setText(QString());
    }
  });
}

// ---- Search buttons -----------------------------------------------------------------------

void frmSqlXX::counterparty(int party, ui::MaskEdBox* code, QLineEdit* codeText,
                            ui::MaskEdBox* name) {
  // 0 customers, 1 suppliers, 2 sales agents (their code is CODICE_AG).
  auto picker = std::make_unique<frmSeekCF>();
  // Used both for the grid and for reading the chosen row, so the two cannot drift apart when
  // agents replace the default column.
  QString sql, codeColumn = QStringLiteral("CODICE");
  if (party == 2) {
    picker->setWindowTitle(core::DizionMsg(1112));
    picker->vrf1->setText(QStringLiteral("A"));
    codeColumn = QStringLiteral("CODICE_AG");
    picker->GridSeekCF->Columns()[0].setDataField(codeColumn);
    sql = QStringLiteral("SELECT * FROM tbAgenti ORDER BY NOMINATIVO");
  } else {
    const bool customers = party == 0;
    picker->setWindowTitle(core::DizionMsg(customers ? 939 : 940));
    if (!customers) picker->vrf1->setText(QStringLiteral("F"));
    sql = db::sql::appendClauses(
        CFApreMin(QString(), QString(),
                  customers ? QStringLiteral("tbClienti") : QStringLiteral("tbFornitori")),
        QStringLiteral(" ORDER BY NOMINATIVO"));
  }
  db::ConnectionPtr cn;
  db::RecordsetPtr rs;
  // On failure the picker is destroyed unseen and the target fields keep their values.
  if (core::ApriDBAdo(picker.get(), picker->DatSeekCF,
                      core::session().PathDitta + QStringLiteral("CLIENTI.mdf"), sql, cn, rs) != 0)
    return;
  if (ui::Tool* first = picker->ActiveBar21->toolAt(core::kBand, 0)) first->setVisible(false);
  // vrf is set to "0" before the picker opens and tested again afterwards: a confirmed pick counts
  // only if it is still "0".
  picker->vrf->setText(QStringLiteral("0"));
  picker->MaskEdBox1->setText(QString());
  const PickOutcome outcome = picker->pick();
  if (outcome == PickOutcome::Confirmed && picker->vrf->text() == QLatin1String("0")) {
    db::RecordsetPtr list = picker->list();
    const QString value = list->field(codeColumn).Value().toString().trimmed();
    // Callers pass null for the targets they don't need. An agent search, for example, fills only
    // the hidden Text3 and the name in MaskEdBox4.
    if (code) code->setText(value);
    if (codeText) codeText->setText(value);
    if (name) name->setText(list->field("NOMINATIVO").Value().toString().trimmed());
  }
  picker->close();
}

void frmSqlXX::articlePicker() {
  std::unique_ptr<SelectionWindow> picker = newSelectionWindow();
  if (!picker) return;
  picker->vrf->setText(QStringLiteral("68"));
  if (ApriSeekA(*picker, QString(), QString(), -1) != 0) return;
  if (picker->pick() == PickOutcome::Confirmed) {
    db::RecordsetPtr rs = picker->DatSeekA->recordset();
    // A confirmed pick on an empty list has no current row to read; the fields then stay as they
    // were.
    if (rs && rs->isOpen() && !rs->bof() && !rs->eof()) {
      MaskEdBox5->setText(rs->field("CODICE").Value().toString().trimmed());
      MaskEdBox3->setText(rs->field("DESCRIZION").Value().toString().trimmed());
    }
  }
  picker->close();
}

void frmSqlXX::lookup(const QString& name) { SeekXXX(name, this); }

// The first matching case wins, so the order of the tests decides. The customer or supplier search
// at the end takes what no earlier case claimed.
void frmSqlXX::Command3_Click() {
  core::runProcedure(QStringLiteral("Sect. Command3_Click()"), [&] {
    const QString k = kind();
    const int n = chosenOption();
    // A personal layout goes before the kind: the document type decides here, with 5, 6, 3000 and
    // 3001 searching customers and the rest suppliers.
    if (layoutIndex() >= 1) {
      counterparty(among(documentType(), {"5", "6", "3000", "3001"}) ? 0 : 1, MaskEdBox5, nullptr,
                   MaskEdBox3);
      return;
    }
    const QString optionKey = n > 0 ? key(options()[n - 1]) : QString();
    // Since the other job options leave here, "Stampe Commesse" in the customer test below
    // concerns option 1 only.
    if (k == QLatin1String("Stampe Commesse") && n != 1)
      return lookup(QStringLiteral("Centri di Lavoro (Commesse)"));
    if (k == QLatin1String("Stampe Ordini") && n == 2) return articlePicker();
    if ((k == QLatin1String("Stampe Articoli") && n == 2) ||
        optionKey == QLatin1String("Vendite/Costi e Margini")) {
      lookup(QStringLiteral("Gruppi Merc."));
      // Looking up one group ends the "all groups" choice. setChecked() does not emit clicked, so
      // Check1_Click does not run.
      if (Check1->isEnabled()) Check1->setChecked(false);
      return;
    }
    if (n == 6 || n == 7) return articlePicker();
    // Keys are untranslated, so their Italian endings can be tested in any language. Option 4 with
    // a key ending in "Fornitore" searches suppliers unless the kind already says customers; with
    // another ending it searches customers.
    const bool customers = among(k, {"Stampe Clienti", "Stampe Trasporti", "Stampe Commesse"}) ||
                           (k == QLatin1String("Stampe Ordini") && n == 5) ||
                           (n == 3 && optionKey.endsWith(QLatin1String("Cliente"))) ||
                           (n == 4 && !optionKey.endsWith(QLatin1String("Fornitore")));
    counterparty(customers ? 0 : 1, MaskEdBox5, nullptr, MaskEdBox3);
  });
}

void frmSqlXX::Command6_Click() {
  core::runProcedure(QStringLiteral("Sect. Command6_Click()"), [&] {
    // A personal layout asks for an agent: its code goes to Text3, which the print engine
    // reads as the agent code.
    if (layoutIndex() >= 1) return counterparty(2, nullptr, Text3, MaskEdBox4);
    // The tooltip doubles as the button's mode. Both sides come from the same dictionary message,
    // so the comparison does not depend on the language, but a change of tooltip changes what the
    // button searches.
    if (Command6->toolTip() == core::DizionMsg(1138))
      return lookup(QStringLiteral("Operatori (Commesse)"));
    // The orders' lists filter by the agent whose code the print reads from Text3.
    if (kind() == QLatin1String("Stampe Ordini"))
      return counterparty(2, nullptr, Text3, MaskEdBox4);
    // The supplier's code lands in the same Text3 that holds an agent's code in the cases above;
    // the kind and layout tell which one it is.
    counterparty(1, nullptr, Text3, MaskEdBox4);
  });
}

void frmSqlXX::Command66_Click() {
  core::runProcedure(QStringLiteral("Sect. Command66_Click()"), [&] {
    const int n = chosenOption();
    const QString optionKey = n > 0 ? key(options()[n - 1]) : QString();
    // The same two keys for which AttivaCC enables this button: the customer's code goes to Text2
    // and the name to MaskEdBox6.
    if (among(optionKey, {"Elenco Lavoraz./Operat.", "Lista Articoli/Lavoraz. ..."}))
      return counterparty(0, nullptr, Text2, MaskEdBox6);
    // As with Command6, the tooltip selects the list, and brands are the fallback when no message
    // matches.
    if (Command66->toolTip() == core::DizionMsg(1345)) return lookup(QStringLiteral("Province"));
    if (Command66->toolTip() == core::DizionMsg(1131))
      return lookup(QStringLiteral("Gruppi Merc.\\Giornale"));
    lookup(QStringLiteral("Marche"));
  });
}

}  // namespace pickers
