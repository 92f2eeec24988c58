/*
 * Asks how a document is to be fulfilled: the kind of document to produce, its causal, dates,
 * references and what to carry over. The number in vrf_ and the option captions steer it. The
 * first show keeps those captions as tags, applies the dictionary and picks a starting option;
 * from then on a chosen option runs Opt_Click, which resets the dependent fields through
 * AbilOpzioni and may preselect a causal through ElabCausEvas. ConfermaEvas checks the entries and
 * hides the window with its fields intact, while cancelling empties vrf_, which is how the two
 * endings differ.
 */
#include "orders/frmEvas.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/data/records.h"
#include "core/devices/process.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/datefield.h"
#include "core/values/numbers.h"
#include "core/windows/caller.h"
#include "core/windows/focus.h"
#include "core/windows/windows.h"
#include "docdialogs/dblist.h"
#include "docengine/stock.h"
#include "docengine/windowcontrols.h"
#include "pickers/frmSeekFF.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"

namespace orders {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// The heights of the dialog with and without the panel of the notes check boxes.
constexpr int kEvasHeightNotes = 9400;
constexpr int kEvasHeightPlain = 7400;

// Serves as both the key and the caption of the combo tool, so changing it also changes the name
// under which AbilOpzioni and ElabCausEvas look the tool up.
const QString kEvasBooksTool = QStringLiteral("Bollettari");

ui::MaskEdBox* evasBox(QWidget* parent, QGridLayout* grid, const char* name, const char* mask,
                       int row, int col) {
  auto* b = new ui::MaskEdBox(parent, QLatin1String(name));
  b->setMask(QLatin1String(mask));
  grid->addWidget(b, row, col);
  return b;
}

// Caption and tip are read as UTF-8 because some hold accented letters. A null tip leaves the
// check box without one.
QCheckBox* evasCheck(QWidget* parent, QGridLayout* grid, const char* name, const char* caption,
                     const char* tip, int row, int col) {
  QCheckBox* c = ui::newCheckBox(parent, QLatin1String(name), QString::fromUtf8(caption));
  if (tip) c->setToolTip(QString::fromUtf8(tip));
  grid->addWidget(c, row, col);
  return c;
}

// Tests ClipText, which leaves out the mask's own characters: an untouched "##-##-##" box still
// has its dashes in Text and would not look empty there.
bool evasBlank(const ui::MaskEdBox* box) { return box->ClipText().trimmed().isEmpty(); }

// The date of a "##-##-##" box, as the country writes dates (null when it is none).
QDate evasDate(const ui::MaskEdBox* box) { return core::ReadDateText(box->Text()); }

}  // namespace

frmEvas::frmEvas(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmEvas"),
                           QStringLiteral("Evasione Documento")) {
  // Its activation keeps the caller's captions before it applies its texts (Form_Activate).
  core::windowAppliesItsOwnTexts(this);
  auto* layout = new QVBoxLayout(this);
  ActiveBarPrc_ = addMainToolBar(layout, {});
  ui::Band* band = ActiveBarPrc_->band(core::kBand);
  // "NoteCampo" stays pressed while the notes panel shows.
  band->addTool(
      QStringLiteral("NoteCampo"),
      {.caption = QStringLiteral("Note    "),
       .type = ui::ToolType::Check,
       .toolTip = QStringLiteral("Note Integrative di corpo "
                                 "[\\VadizA\\Condivisa\\DittaXXX\\CommesseConfigEvas.ini]")});
  band->addTool(QStringLiteral("Conferma"), {.caption = QStringLiteral("Conferma")});
  band->addTool(QStringLiteral("Uscita"), {.caption = QStringLiteral("Uscita (Esc)")});
  band->addTool(kEvasBooksTool, {.caption = kEvasBooksTool, .type = ui::ToolType::Combo});
  connect(ActiveBarPrc_, &ui::ToolBands::toolClick, this, [this](const QString&, const QString& t) {
    core::runTool(t, {{"NoteCampo", [this] { showNotes(); }},
                      {"Conferma", [this] { ConfermaEvas(); }},
                      {"Uscita", [this] { cancel(); }}});
  });

  // Carries the request code in and the outcome out. code() reads the number at its start, and an
  // empty text after the dialog has gone means it was cancelled.
  vrf_ = ui::newControl<QLineEdit>(this, QStringLiteral("vrf"));
  vrf_->hide();
  DatCaus_ = new db::DataControl(this, QStringLiteral("DatCaus"));
  connect(DatCaus_, &db::DataControl::error, this,
          [](int number, const QString& description, bool& showBox) {
            core::DataErrorBox(number, description, showBox);
          });

  auto* top = new QGridLayout;
  layout->addLayout(top);
  Image1_ = ui::newLabel(this, QStringLiteral("Image1"), QString());
  Shape1_ = ui::newControl<QFrame>(this, QStringLiteral("Shape1"));
  Shape1_->setFrameShape(QFrame::Box);
  top->addWidget(Image1_, 0, 0, 3, 1);
  Label1_ = ui::newLabel(this, QStringLiteral("Label1"), QStringLiteral("Evasione Movimento?"));
  top->addWidget(Label1_, 0, 1, 1, 4);
  auto* options = new QButtonGroup(this);
  // Eight options in two rows of four, numbered from 1 in their names and button ids but from 0 in
  // opts_. For i = 5 this makes Opt6 at row 1 + 5 / 4 = 2, column 1 + 5 % 4 = 2.
  for (int i = 0; i < 8; ++i) {
    auto* o = ui::newControl<QRadioButton>(this, QStringLiteral("Opt") + QString::number(i + 1));
    o->setText(i == 0 ? QStringLiteral("Ordine Cliente") : QStringLiteral("....."));
    options->addButton(o, i + 1);
    top->addWidget(o, 1 + i / 4, 1 + i % 4);
    opts_[size_t(i)] = o;
    // clicked answers the user and not setChecked. The default set just below therefore does not
    // run Opt_Click while the fields it works on are still to be created.
    connect(o, &QRadioButton::clicked, this, [this, i] { Opt_Click(i + 1); });
  }
  opts_[0]->setChecked(true);
  top->addWidget(Shape1_, 0, 0, 3, 5);
  // The frame spans the same grid cells as the picture and the options, so it goes behind them; on
  // top it would take their mouse clicks.
  Shape1_->lower();

  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  Label3_ = ui::newLabel(this, QStringLiteral("Label3"), QStringLiteral("Causale di evasione"));
  grid->addWidget(Label3_, 0, 0);
  DBCombo1_ = new docdialogs::DBList(this, QStringLiteral("DBCombo1"), DatCaus_,
                                     QStringLiteral("DESC_CAUS"), QStringLiteral("CODICE_CAUS"));
  grid->addWidget(DBCombo1_, 0, 1, 1, 3);
  connect(DBCombo1_, &docdialogs::DBList::entryClicked, this,
          [this](int index) { DBCombo1_Click(index); });

  Label5_ = ui::newLabel(this, QStringLiteral("Label5"), QStringLiteral("Data Doc."));
  grid->addWidget(Label5_, 1, 0);
  MaskEdBox16_ = evasBox(this, grid, "MaskEdBox16", "##-##-##", 1, 1);
  Label11_ = ui::newLabel(this, QStringLiteral("Label11"), QStringLiteral("Data Reg."));
  grid->addWidget(Label11_, 1, 2);
  MaskEdBox2_ = evasBox(this, grid, "MaskEdBox2", "##-##-##", 1, 3);
  Label4_ = ui::newLabel(this, QStringLiteral("Label4"), QStringLiteral("Rif. Docum."));
  grid->addWidget(Label4_, 2, 0);
  MaskEdBox3_ = evasBox(this, grid, "MaskEdBox3", ">&&&&&&&&&&", 2, 1);

  Check1_ = evasCheck(this, grid, "Check1", "Utilizza Documento già esistente ...",
                      "Non crea Doc.to ma ne utilizza uno esistente ...", 3, 0);
  MaskEdBox19_ = evasBox(this, grid, "MaskEdBox19", "######", 3, 1);
  MaskEdBox19_->setToolTip(QStringLiteral("Numero del documento"));
  MaskEdBox18_ = evasBox(this, grid, "MaskEdBox18", ">&&&&&&&&&&", 3, 2);
  MaskEdBox18_->setToolTip(QStringLiteral("Numero integrativo del documento (Bis)"));
  Command20_ = ui::newControl<QPushButton>(this, QStringLiteral("Command20"));
  Command20_->setToolTip(QStringLiteral("Seleziona documento di riferimento ..."));
  grid->addWidget(Command20_, 3, 3);
  Check3_ = evasCheck(this, grid, "Check3", "Ultimo Documento", nullptr, 4, 1);

  const char* refTip = "Inserisce nel Doc.to generato riferimenti ... (corpo)";
  Check2_ = evasCheck(this, grid, "Check2", "Rif. Vs. Ord./Off.", refTip, 5, 0);
  Check5_ = evasCheck(this, grid, "Check5", "Rif. Vs. D.D.T.", refTip, 5, 1);
  Check4_ = evasCheck(this, grid, "Check4", "Rif. Doc. Evasione",
                      "Inserisce rif. Documento generato dall'evasione", 5, 2);
  Check6_ = evasCheck(this, grid, "Check6", "Evasione Note",
                      "(righe senza Codice e con Quantità = 0)", 6, 0);
  Check7_ = evasCheck(this, grid, "Check7", ".....", nullptr, 6, 1);
  Check8_ = evasCheck(this, grid, "Check8", "Senza righe di dati", nullptr, 7, 0);
  Check88_ = evasCheck(this, grid, "Check88", "Forza righe 'Escluse'", "(dal calcolo)", 7, 1);
  Check888_ = evasCheck(this, grid, "Check888", "+++ Schede Produzione",
                        "(costi vari e lavorazioni)", 7, 2);
  CheckLog_ = evasCheck(this, grid, "CheckLog", "File di log del processo",
                        "(...\\VadizA\\Condivisa\\Temp\\LogFile_Process.txt)", 8, 0);

  Label6_ = ui::newLabel(this, QStringLiteral("Label6"), QStringLiteral("Anno"));
  grid->addWidget(Label6_, 9, 0);
  Combo1_ = ui::newControl<QComboBox>(this, QStringLiteral("Combo1"));
  grid->addWidget(Combo1_, 9, 1);
  Label2_ = ui::newLabel(this, QStringLiteral("Label2"), QStringLiteral("Q.tà Prodotto"));
  grid->addWidget(Label2_, 9, 2);
  MaskEdBox1_ = evasBox(this, grid, "MaskEdBox1", "######", 9, 3);

  notes_ = ui::newControl<QFrame>(this, QStringLiteral("FrameNote"));
  auto* notes = new QGridLayout(notes_);
  // The nine boxes are children of notes_, so showing or hiding that frame shows or hides them
  // together. Chk4, for example, lands at row 1, column 1.
  for (int i = 0; i < 9; ++i) {
    chks_[size_t(i)] =
        ui::newCheckBox(notes_, QStringLiteral("Chk") + QString::number(i), QStringLiteral("."));
    notes->addWidget(chks_[size_t(i)], i / 3, i % 3);
  }
  layout->addWidget(notes_);
  notes_->hide();

  // The design: the fields that wait for an option, a check box or the caller are disabled;
  // the references and the note rows are carried by default.
  Check4_->setChecked(true);
  Check6_->setChecked(true);
  for (QWidget* w : std::initializer_list<QWidget*>{MaskEdBox19_, MaskEdBox18_, Check3_, Command20_,
                                                    Check7_, MaskEdBox1_, CheckLog_})
    w->setEnabled(false);

  // toggled, unlike clicked, also fires when code changes the state. The handlers therefore run
  // when AbilOpzioni unticks Check8 or the number box unticks Check3.
  connect(Check1_, &QCheckBox::toggled, this, [this] { Check1_Click(); });
  connect(Check3_, &QCheckBox::toggled, this, [this] { Check3_Click(); });
  connect(Check8_, &QCheckBox::toggled, this, [this] { Check8_Click(); });
  // activated fires on a user's choice, not when the list is filled, so loading the years in
  // Form_Activate leaves the dates alone.
  connect(Combo1_, &QComboBox::activated, this, [this] { Combo1_Click(); });
  connect(Command20_, &QPushButton::clicked, this, [this] { Command20_Click(); });
  // A number of an existing document, typed or picked, is no longer "the last document".
  connect(MaskEdBox19_, &QLineEdit::textChanged, this, [this] {
    // The blank test breaks a loop: ticking Check3 empties this box, which raises textChanged
    // again, and without the test that would untick Check3 at once.
    if (!evasBlank(MaskEdBox19_)) Check3_->setChecked(false);
  });
  // textEdited fires for typing and not for setText, so the correction MaskEdBox1_Change writes
  // back does not call it again.
  connect(MaskEdBox1_, &QLineEdit::textEdited, this, [this] { MaskEdBox1_Change(); });
  for (ui::MaskEdBox* date : {MaskEdBox16_, MaskEdBox2_})
    core::onGotFocus(date, [date] {
      // Selects all 8 characters of a "##-##-##" date on entry, so that typing replaces it.
      date->setSelStart(0);
      date->setSelLength(8);
    });
  core::onLostFocus(MaskEdBox16_, [this] { MaskEdBox16_LostFocus(); });
  core::onLostFocus(MaskEdBox2_, [this] { MaskEdBox2_LostFocus(); });

  // Creation: the pictures, and the delivery-note books of the working year.
  core::runProcedure(QStringLiteral("Sect. Form_Load()"), [&] {
    core::ActBarIco(ActiveBarPrc_, core::kBand,
                    {QStringLiteral("NoteCampo,Legend"), QStringLiteral("Conferma,Select"),
                     QStringLiteral("Uscita,Exit")},
                    0);
    core::ActBarIco(Command20_, QString(), {QStringLiteral("File")}, 10);
    QString folder = QStringLiteral("#") + core::session().PathImmagini;
    QString file = QStringLiteral("Icon1.jpg");
    core::VerifUDF(Image1_, folder, file);
    docengine::ComboToolChooser books(&band->at(kEvasBooksTool));
    docengine::GestBollett(books, core::session().AnnoSuff);
  });
  resize(width(), ui::TwipsToPixelsY(kEvasHeightPlain, this));
}

frmEvas::~frmEvas() = default;

// Counts from 1, as the widget names do: Opt(1) is opts_[0]. A number outside 1 to 8 gives null,
// which Opt_Click and chooseOption test for.
QRadioButton* frmEvas::Opt(int n) const {
  return n >= 1 && n <= 8 ? opts_[size_t(n - 1)] : nullptr;
}

// The number is the one in the widget's name, hence 88 and 888. Other numbers give null, and
// CheckLog cannot be reached this way.
QCheckBox* frmEvas::Check(int n) const {
  switch (n) {
    case 1:
      return Check1_;
    case 2:
      return Check2_;
    case 3:
      return Check3_;
    case 4:
      return Check4_;
    case 5:
      return Check5_;
    case 6:
      return Check6_;
    case 7:
      return Check7_;
    case 8:
      return Check8_;
    case 88:
      return Check88_;
    case 888:
      return Check888_;
    default:
      return nullptr;
  }
}

// Counts from 0, unlike Opt, so 0 to 8 are valid and other numbers give null.
QCheckBox* frmEvas::Chk(int n) const { return n >= 0 && n <= 8 ? chks_[size_t(n)] : nullptr; }

QComboBox* frmEvas::DBCombo1() const { return DBCombo1_; }

// Read from vrf_ on every call and not stored, so the code has to be in place before the first
// show, when Form_Activate starts to depend on it.
int frmEvas::code() const { return core::leadingNumber(vrf_->text().trimmed()); }

// Gives the option's number from 1 to 8, or 0 when none is checked.
int frmEvas::chosenOption() const {
  for (int i = 0; i < 8; ++i)
    if (opts_[size_t(i)]->isChecked()) return i + 1;
  return 0;
}

void frmEvas::showEvent(QShowEvent* event) {
  core::DesignedWindow::showEvent(event);
  Form_Activate();
}

void frmEvas::Form_Activate() {
  // Once: the dictionary may change Label1's caption afterwards, and a second pass would
  // undo the user's choices.
  if (activated_ || ui::Tag(Label1_) == Label1_->text()) return;
  // Set before the work and not after it, so a show event that arrives meanwhile does not start a
  // second pass.
  activated_ = true;
  core::runProcedure(QStringLiteral("Sect. Form_Activate()"), [&] {
    ui::SetTag(Label1_, Label1_->text());
    // The tags keep the captions as they were before the dictionary changes them. Opt_Click,
    // AbilOpzioni and ConfermaEvas compare them with Italian texts such as "D D T", which a
    // translated caption would no longer match.
    for (QRadioButton* o : opts_) ui::SetTag(o, o->text());
    core::DizionForm(4, objectName(), this);
    core::DizionForm(4, objectName(), this, vrf_->text().trimmed());
    const int v = code();
    if (v == 5 || v == 6 || v == 7 || v == 4000) {
      // Comes after DizionForm, which could otherwise overwrite these captions. Code 6 takes
      // message 987 for Check2, while 5, 7 and 4000 take 1534.
      Check2_->setText(core::DizionMsg(v == 6 ? 987 : 1534));
      Check5_->setText(core::DizionMsg(1533));
    }
    // Option 1 was checked in the constructor without its handler, so that runs now that the tags
    // exist. The two tests below may then move the choice: code 7 ends on option 3 in Italy and on
    // option 2 elsewhere, while code 5 stays on option 1 in both cases.
    Opt_Click(1);
    const bool italy = core::session().IsoPaese.trimmed().toUpper() == QLatin1String("IT");
    if (v == 7 && italy) chooseOption(3);
    if (!italy && v != 5 && v != 604) chooseOption(2);
    const QString database = ui::Tag(Combo1_).trimmed();
    if (!database.isEmpty() && Combo1_->count() == 0) {
      // Combo1's tag names the database and Label6's tag the start of the table names to look for.
      // With "tbComm" the condition compares the first 6 characters of Name with that text. A list
      // that already has entries is left as it is.
      const QString prefix = ui::Tag(Label6_);
      core::ELabAnnTbs(database, QStringLiteral("SubString(Name, 1, ") +
                                     QString::number(prefix.size()) + QStringLiteral(") = ") +
                                     db::sql::quoteText(prefix));
      core::ActBarAnn(Combo1_, QString(), QString(), core::session().AnniTab);
    }
  });
}

// Shuts the fields that depend on the option, then reopens those the option's original caption and
// the code call for. It runs on each option change, so a causal, registration date or reference
// entered earlier is lost.
void frmEvas::AbilOpzioni(const QString& text) {
  const int v = code();
  DBCombo1_->setBoundValue(QVariant());
  DBCombo1_->setEnabled(false);
  Label3_->setEnabled(false);
  // Stays hidden until ElabCausEvas finds a causal whose TIPOLOGIA is "S".
  ActiveBarPrc_->band(core::kBand)->at(kEvasBooksTool).setVisible(false);
  for (ui::MaskEdBox* b : {MaskEdBox2_, MaskEdBox3_}) {
    b->setText(QString());
    b->setEnabled(false);
  }
  // Receipts and invoices need a registration date, which starts as a copy of the document date;
  // "Fattura Proforma" is the exception. "Fattura Acquisto" passes this test and the next one, so
  // it opens both the date and the reference box.
  if (text.startsWith(QLatin1String("Ricevuta")) ||
      (text.startsWith(QLatin1String("Fattura")) && text != QLatin1String("Fattura Proforma"))) {
    MaskEdBox2_->setEnabled(true);
    MaskEdBox2_->setText(MaskEdBox16_->Text());
  }
  if (text == QLatin1String("Fattura Acquisto") || text == QLatin1String("D D T di Carico")) {
    MaskEdBox3_->setEnabled(true);
    MaskEdBox3_->setFocus();
  }
  // Unchecked before they are disabled: unchecking Check8 enables Check88 again.
  for (QCheckBox* c : {Check8_, Check88_, Check888_}) c->setChecked(false);
  for (QCheckBox* c : {Check8_, Check88_, Check888_}) c->setEnabled(false);
  Label6_->setEnabled(false);
  Combo1_->setEnabled(false);
  // Code 3000 gets in whatever the caption is, and opens the year list. For "Commessa Cliente" the
  // three check boxes open with code 5 or 6.
  if (text == QLatin1String("Commessa Cliente") || v == 3000) {
    if (v == 5 || v == 6)
      for (QCheckBox* c : {Check8_, Check88_, Check888_}) c->setEnabled(true);
    if (v == 3000) {
      Label6_->setEnabled(true);
      Combo1_->setEnabled(true);
    }
  }
  // opts_ counts from 0, so this shuts Check7 for options 2 and 4. It reads the checked state,
  // which must therefore be set before this method runs, as chooseOption does.
  if (v == 3001) Check7_->setEnabled(!opts_[1]->isChecked() && !opts_[3]->isChecked());
  // Code 609 also needs the caption "Preventivo Produzione", whereas code 604 opens the year list
  // with any caption.
  if ((text == QLatin1String("Preventivo Produzione") && v == 609) || v == 604) {
    Label6_->setEnabled(true);
    Combo1_->setEnabled(true);
  }
}

// Chooses the causal to suggest from both the option's number and its original caption: option 1
// with "D D T (C/to Lavoro)" suggests 26, and option 2 with a caption starting "D D T" suggests 5.
// AbilOpzioni has to come first, because it disables the causal list that ElabCausEvas enables.
void frmEvas::Opt_Click(int n) {
  QRadioButton* o = Opt(n);
  if (!o) return;
  const QString text = ui::Tag(o);
  AbilOpzioni(text);
  if (n == 1) {
    if (text == QLatin1String("D D T")) ElabCausEvas(5);
    if (text == QLatin1String("D D T (C/to Lavoro)")) ElabCausEvas(26);
    if (text == QLatin1String("DDT Carico")) ElabCausEvas(3);
  } else if (n == 2) {
    if (text.startsWith(QLatin1String("D D T"))) ElabCausEvas(5);
  } else if (n == 3) {
    if (text == QLatin1String("D D T di Carico")) ElabCausEvas(3);
  }
}

// Makes a choice from code. Since setChecked raises no clicked signal, Opt_Click is called here,
// after the button is checked.
void frmEvas::chooseOption(int n) {
  QRadioButton* o = Opt(n);
  if (!o) return;
  o->setChecked(true);
  Opt_Click(n);
}

// Selects the causal with code n in the list and puts DatCaus on its row. step goes into the error
// title to show how far the work got: "[5/1]" means that the search for causal 5 failed.
void frmEvas::ElabCausEvas(long n) {
  int step = 0;
  try {
    DBCombo1_->setEnabled(true);
    Label3_->setEnabled(true);
    step = 1;
    const db::RecordsetPtr rs = DatCaus_->recordset();
    bool found = false;
    if (rs && rs->isOpen() && rs->RecordCount() > 0) {
      // Find looks onward from the current row, so the search starts at the first one; ending past
      // the last row means no match.
      rs->MoveFirst();
      rs->Find(QStringLiteral("CODICE_CAUS = ") + QString::number(n));
      found = !rs->eof();
    }
    step = 2;
    if (!found) {
      // The list stays enabled with nothing chosen, so after the message the user can still pick a
      // causal by hand.
      DBCombo1_->setBoundValue(QVariant());
      ui::Dialogs::msgBox(core::DizionMsg(254) + QStringLiteral(" (") + QString::number(n) +
                          QLatin1Char(')'));
      return;
    }
    DBCombo1_->setBoundValue(rs->field(QStringLiteral("CODICE_CAUS")).Value());
    if (rs->field(QStringLiteral("TIPOLOGIA")).Value().toString().trimmed() == QLatin1String("S"))
      ActiveBarPrc_->band(core::kBand)->at(kEvasBooksTool).setVisible(true);
    step = 3;
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. ElabCausEvas() [") +
                                                      QString::number(n) + QLatin1Char('/') +
                                                      QString::number(step) + QLatin1Char(']'));
  }
}

void frmEvas::DBCombo1_Click(int) {
  // The list has put DatCaus on the chosen row, which the caller reads.
}

// Opens the boxes for an existing document's number when ticked, and empties and shuts them when
// unticked. The supplementary number stays shut for option 6.
void frmEvas::Check1_Click() {
  if (Check1_->isChecked()) {
    MaskEdBox18_->setEnabled(chosenOption() != 6);
    MaskEdBox19_->setEnabled(true);
    MaskEdBox19_->setSelStart(0);
    MaskEdBox19_->setSelLength(6);
    MaskEdBox19_->setFocus();
    Check3_->setEnabled(true);
    // The search button needs all three: the table prefix "tbComm", option 3, and no request for
    // the last document.
    if (ui::Tag(Label6_) == QLatin1String("tbComm") && chosenOption() == 3 && !Check3_->isChecked())
      Command20_->setEnabled(true);
    return;
  }
  for (ui::MaskEdBox* b : {MaskEdBox18_, MaskEdBox19_}) {
    b->setText(QString());
    b->setEnabled(false);
  }
  Check3_->setEnabled(false);
  Command20_->setEnabled(false);
}

// Asking for the last document and giving a number exclude each other, so ticking this empties
// both number boxes. Unticking it changes nothing else.
void frmEvas::Check3_Click() {
  if (!Check3_->isChecked()) return;
  for (ui::MaskEdBox* b : {MaskEdBox19_, MaskEdBox18_})
    if (!evasBlank(b)) b->setText(QString());
}

// Check88 has no use without data rows, so ticking Check8 unticks and shuts it, and unticking
// Check8 opens it again.
void frmEvas::Check8_Click() {
  Check88_->setChecked(false);
  Check88_->setEnabled(!Check8_->isChecked());
}

// Moves the dates already entered to the chosen year, keeping day and month: with 2025 chosen,
// 310124 becomes 3101 + 25 = 310125. Blank or disabled boxes are skipped, as is an entry shorter
// than two characters.
void frmEvas::Combo1_Click() {
  const QString yy = Combo1_->currentText().trimmed().right(2);
  if (yy.size() < 2) return;
  for (ui::MaskEdBox* b : {MaskEdBox16_, MaskEdBox2_}) {
    if (!b->isEnabled() || evasBlank(b)) continue;
    b->setText(b->ClipText().left(4) + yy);
  }
}

// Holds the quantity to produce within QTAPROD of the caller's current row, except for the three
// codes tested first. With 100 ordered, typing 150 shows message 508 and puts 100 back, typing 0
// puts 100 back without a message, and 40 stands.
void frmEvas::MaskEdBox1_Change() {
  const int v = code();
  if (v == 602 || v == 3000 || v == 3001) return;
  core::runProcedure(QStringLiteral("Sect. MaskEdBox1_Change()"), [&] {
    QWidget* order = core::callerWindow(QStringLiteral("Sei"));
    const double ordered =
        core::callerColumn(order, QStringLiteral("DatMov"), QStringLiteral("QTAPROD")).toDouble();
    const double typed = core::CDblNum(MaskEdBox1_->ClipText(), nullptr);
    if (typed > ordered) ui::Dialogs::msgBox(core::DizionMsg(508));
    if (typed > ordered || typed == 0) MaskEdBox1_->setText(core::CStrNum(ordered));
  });
}

void frmEvas::MaskEdBox16_LostFocus() { core::VerifMaskData(MaskEdBox16_, false, 0, false); }

void frmEvas::MaskEdBox2_LostFocus() {
  // When the check answers -1, a registration date that is not blank is copied over the document
  // date. The opposite copy is made in AbilOpzioni and ConfermaEvas.
  if (core::VerifMaskData(MaskEdBox2_, false, 0, false) == -1 && !evasBlank(MaskEdBox2_) &&
      MaskEdBox16_->isEnabled())
    MaskEdBox16_->setText(MaskEdBox2_->Text());
}

void frmEvas::Command20_Click() {
  core::runProcedure(QStringLiteral("Sect. Command20_Click()"), [&] {
    // The search receives the dialog itself and the last two digits of the chosen year, so "2025"
    // is passed as "25".
    pickers::SeekDocEvas(*this, QStringLiteral("CM"), 0, Combo1_->currentText().right(2));
  });
}

// Clicks the tool instead of calling showNotes, which reads the pressed state but does not change
// it.
void frmEvas::NoteCampo_Click() {
  ActiveBarPrc_->band(core::kBand)->at(QStringLiteral("NoteCampo")).click();
}

void frmEvas::showNotes() {
  const bool on = ActiveBarPrc_->band(core::kBand)->at(QStringLiteral("NoteCampo")).checked();
  notes_->setVisible(on);
  resize(width(), ui::TwipsToPixelsY(on ? kEvasHeightNotes : kEvasHeightPlain, this));
}

// Each failed check shows a message and returns with the dialog still open. When all pass, vrf_
// keeps its text, which tells the caller that the user confirmed.
void frmEvas::ConfermaEvas() {
  core::runProcedure(QStringLiteral("Sect. ConfermaEvas()"), [&] {
    auto say = [](const QString& text) { ui::Dialogs::msgBox(text); };
    // Using an existing document needs either a number other than 0 or the tick for the last
    // document.
    if (Check1_->isChecked() && core::leadingNumber(MaskEdBox19_->ClipText().trimmed()) == 0 &&
        Check3_->isEnabled() && !Check3_->isChecked()) {
      say(core::DizionMsg(24));
      return;
    }
    if (evasBlank(MaskEdBox16_) || (MaskEdBox2_->isEnabled() && evasBlank(MaskEdBox2_))) {
      say(core::DizionMsg(509));
      return;
    }
    if (MaskEdBox2_->isEnabled()) {
      // Registration may not come before the document. With a document of 15 March and a
      // registration of 10 March, the latter is set to 15 March and the user has to confirm again.
      // If either date cannot be read, this comparison is skipped.
      const QDate reg = evasDate(MaskEdBox2_), doc = evasDate(MaskEdBox16_);
      if (reg.isValid() && doc.isValid() && reg < doc) {
        say(core::DizionMsg(510));
        MaskEdBox2_->setText(MaskEdBox16_->Text());
        return;
      }
    }
    if (MaskEdBox3_->isEnabled() && evasBlank(MaskEdBox3_)) {
      say(core::DizionMsg(24));
      return;
    }
    // Compares the tag, since the caption may have been translated. This kind of fulfilment needs
    // at least one of the two references, and the message names them by their present captions.
    if (ui::Tag(Label1_) == QLatin1String("Evasione Commessa?") && !Check2_->isChecked() &&
        !Check4_->isChecked()) {
      say(core::DizionMsg(511) + QLatin1Char(' ') + Check2_->text().trimmed() +
          QStringLiteral(", ") + Check4_->text().trimmed() + QLatin1Char('!'));
      return;
    }
    // Hidden and not closed, so the caller can still read the fields and closeEvent does not empty
    // vrf_.
    hide();
  });
}

void frmEvas::cancel() {
  // A discarded dialog answers as a new one would: with an empty vrf.
  vrf_->clear();
  // Called directly because hide sends no close event.
  Form_Unload();
  hide();
}

void frmEvas::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    cancel();
    return;
  }
  if (event->key() == Qt::Key_F2) {
    ConfermaEvas();
    return;
  }
  core::DesignedWindow::keyPressEvent(event);
}

void frmEvas::closeEvent(QCloseEvent* event) {
  // Closing the window while it shows counts as cancelling. After a confirmation it is already
  // hidden, so a later close leaves vrf_ as it is.
  if (isVisible()) vrf_->clear();
  core::DesignedWindow::closeEvent(event);
}

void registerFulfilmentDialog() { core::registerWindow<frmEvas>(QStringLiteral("frmEvas")); }

}  // namespace orders
