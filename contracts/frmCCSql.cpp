/*
 * Builds the search dialog for contracts and turns what the user fills in into the text of an SQL
 * condition. The constructor creates the controls and connects the buttons to the pickers, which
 * write their choice back into the fields. buildCondition then reads the fields, and an empty one
 * adds nothing. Its answer has two parts: the text, which may start with a two-character mark for
 * the extra tables it needs, and the window title, which receives the customers' table name when
 * the zone is used. Hiding the zone field also changes which table the contract state is looked up
 * in.
 */
#include "contracts/frmCCSql.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/procedure.h"
#include "core/windows/windows.h"
#include "docengine/documents.h"
#include "pickers/frmSqlABC.h"
#include "pickers/seeka.h"
#include "pickers/seekcf.h"
#include "pickers/seeklookups.h"
#include "pickers/seekxxx.h"
#include "pickers/seekxxxrs.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"

namespace contracts {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// The parent passed to these helpers owns the new control, so the pointers kept by the dialog are
// never deleted by hand.
ui::MaskEdBox* textBox(QWidget* parent, const char* name, int length) {
  auto* box = new ui::MaskEdBox(parent, QLatin1String(name));
  pickers::upperMask(box, length);
  return box;
}

// The field is read-only, so a code gets in through a picker and not by typing. The initial "0"
// stands for no choice: buildCondition uses a code only when it is greater than 0.
QLineEdit* codeBox(QWidget* parent, const char* name) {
  auto* box = ui::newControl<QLineEdit>(parent, QLatin1String(name));
  box->setText(QStringLiteral("0"));
  box->setReadOnly(true);
  return box;
}

QRadioButton* option(QWidget* parent, const char* name, const char* caption) {
  auto* o = ui::newControl<QRadioButton>(parent, QLatin1String(name));
  o->setText(QString::fromUtf8(caption));
  return o;
}

}  // namespace

// The rows are laid out from top to bottom with a running row counter, then the signals are
// connected. Icons and custom captions come last, because they need the buttons and labels to
// exist.
frmCCSql::frmCCSql(QWidget* parent)
    : SqlDialog(parent, QStringLiteral("frmCCSql"), QStringLiteral("Ricerche"),
                QStringLiteral("Duecento")) {
  auto* layout = new QVBoxLayout(this);
  ActiveBarPrc = addBar(layout, QStringLiteral("ActiveBarPrc"), QStringLiteral("Run"),
                        {QStringLiteral("Run"), QStringLiteral("Uscita")});
  auto* grid = new QGridLayout;
  int row = 0;
  // The lambda sees the current value of row but does not advance it; the row++ on a line's last
  // widget does. A label must therefore be added before that widget. Captions pass through
  // fromUtf8 because some hold accented letters.
  auto label = [&](const char* name, const char* caption) {
    grid->addWidget(ui::newLabel(this, QLatin1String(name), QString::fromUtf8(caption)), row, 0);
  };
  auto button = [&](const char* name) {
    return ui::newControl<QPushButton>(this, QLatin1String(name));
  };

  // Who manages the contract.
  label("Frame1", " Assistenza in gestione a ... ");
  Option1 = option(this, "Option1", "Proprietario");
  Option2 = option(this, "Option2", "Rivenditore");
  Option3 = option(this, "Option3", "Terzi");
  // The group starts with nothing checked, which means no condition on the manager. Once chosen,
  // the options become INGEST = 0, 1 and 2 in the order Option1, Option2, Option3.
  management_ = new QButtonGroup(this);
  for (QRadioButton* o : {Option1, Option2, Option3}) management_->addButton(o);
  grid->addWidget(Option1, row, 1);
  grid->addWidget(Option2, row, 2);
  grid->addWidget(Option3, row++, 3);
  Text3 = codeBox(this, "Text3");
  MaskEdBox3 = textBox(this, "MaskEdBox3", 40);
  MaskEdBox3->setReadOnly(true);
  Command1 = button("Command1");
  grid->addWidget(Text3, row, 1);
  grid->addWidget(MaskEdBox3, row, 2);
  grid->addWidget(Command1, row++, 3);
  // The supply references.
  label("Frame2", " Riferimenti di fornitura ... ");
  Text5 = codeBox(this, "Text5");
  Text4 = codeBox(this, "Text4");
  // Text4 and Text1 use codeBox for its read-only state, but they are not among the codes that
  // buildCondition reads, so the "0" is removed.
  Text4->clear();
  Command4 = button("Command4");
  grid->addWidget(Text5, row, 1);
  grid->addWidget(Text4, row, 2);
  grid->addWidget(Command4, row++, 3);
  Text2 = codeBox(this, "Text2");
  Text1 = codeBox(this, "Text1");
  Text1->clear();
  Command3 = button("Command3");
  grid->addWidget(Text2, row, 1);
  grid->addWidget(Text1, row, 2);
  grid->addWidget(Command3, row++, 3);
  // The service rows.
  auto* lblCode = ui::newLabel(this, QStringLiteral("Label1"), QStringLiteral("Codice"));
  auto* lblDescr = ui::newLabel(this, QStringLiteral("Label2"), QStringLiteral("Descrizione"));
  MaskEdBox5 = textBox(this, "MaskEdBox5", 15);
  MaskEdBox6 = textBox(this, "MaskEdBox6", 50);
  Cmd1 = button("Cmd1");
  Cmd2 = button("Cmd2");
  grid->addWidget(lblCode, row, 0);
  grid->addWidget(MaskEdBox5, row, 1);
  grid->addWidget(Cmd1, row, 2);
  grid->addWidget(Cmd2, row++, 3);
  grid->addWidget(lblDescr, row, 0);
  grid->addWidget(MaskEdBox6, row++, 1, 1, 3);
  auto* lblVersion = ui::newLabel(this, QStringLiteral("Label5"), QStringLiteral("Versione"));
  MaskEdBox9 = textBox(this, "MaskEdBox9", 30);
  // Checked, it reverses the version test from equal to different.
  Check7 = ui::newCheckBox(this, QStringLiteral("Check7"), QStringLiteral("(Not)"));
  grid->addWidget(lblVersion, row, 0);
  grid->addWidget(MaskEdBox9, row, 1);
  grid->addWidget(Check7, row++, 2);
  auto* lblSerial = ui::newLabel(this, QStringLiteral("Label6"), QStringLiteral("Matricola"));
  MaskEdBox13 = textBox(this, "MaskEdBox13", 15);
  grid->addWidget(lblSerial, row, 0);
  grid->addWidget(MaskEdBox13, row++, 1);
  auto* lblNumber = ui::newLabel(this, QStringLiteral("Label7"), QString::fromUtf8("N° serie"));
  MaskEdBox14 = textBox(this, "MaskEdBox14", 15);
  grid->addWidget(lblNumber, row, 0);
  grid->addWidget(MaskEdBox14, row++, 1);
  // The contract's state, category and registry type.
  label("Label8", "Stato contratto");
  Combo8 = ui::newControl<QComboBox>(this, QStringLiteral("Combo8"));
  Combo8->addItems(
      {QStringLiteral("Attivo"), QStringLiteral("Disattivo"), QStringLiteral("Sospeso")});
  // Filling an empty combo box selects its first entry. Without this reset each new search would
  // be limited to "Attivo" before the user chose anything.
  Combo8->setCurrentIndex(-1);
  grid->addWidget(Combo8, row++, 1);
  label("Label9", "Categoria");
  Text6 = ui::newControl<QLineEdit>(this, QStringLiteral("Text6"));
  Command13 = button("Command13");
  grid->addWidget(Text6, row, 1);
  grid->addWidget(Command13, row++, 2);
  label("Label10", "Tipologia Anagr.");
  Text27 = ui::newControl<QLineEdit>(this, QStringLiteral("Text27"));
  Command22 = button("Command22");
  MaskEdBox11 = textBox(this, "MaskEdBox11", 50);
  grid->addWidget(Text27, row, 1);
  grid->addWidget(Command22, row, 2);
  grid->addWidget(MaskEdBox11, row++, 3);
  // The date range and its column.
  MaskEdBox92 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox92"));
  MaskEdBox93 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox93"));
  pickers::dateFieldHandling(MaskEdBox92, MaskEdBox93, [] { return 0; });
  label("Label11", "Dal");
  grid->addWidget(MaskEdBox92, row, 1);
  grid->addWidget(MaskEdBox93, row++, 2);
  Option4 = option(this, "Option4", "Data Contratto");
  Option5 = option(this, "Option5", "Scadenza");
  Option7 = option(this, "Option7", "Decorrenza Servizi");
  Option6 = option(this, "Option6", "Scadenza Servizi");
  // Radio buttons with the same parent exclude each other by default. A second group keeps the
  // choice of date column independent of the choice of manager.
  auto* dates = new QButtonGroup(this);
  int column = 0;
  for (QRadioButton* o : {Option4, Option5, Option7, Option6}) {
    dates->addButton(o);
    grid->addWidget(o, row, column++);
    // A date option puts the working date into the "from" date, selected, with the focus.
    connect(o, &QRadioButton::clicked, this, [this] {
      MaskEdBox92->setText(core::session().DataLogin);
      MaskEdBox92->setFocus();
      MaskEdBox92->setSelection(0, 8);
    });
  }
  ++row;
  // setChecked does not emit clicked, so the default column is set here without putting the
  // working date into the range.
  Option6->setChecked(true);
  // The agents.
  DatAgenti = new db::DataControl(this, QStringLiteral("DatAgenti"));
  watchData(DatAgenti);
  label("Label12", "Agenti o Agenzie");
  // Both combos list the same recordset, and agentCode takes a combo's index as a row position in
  // it. The list must keep the recordset's order and leave no row out.
  DBComboAg1 = new pickers::DataCombo(this, QStringLiteral("DBComboAg1"), DatAgenti,
                                      QStringLiteral("NOMINATIVO"));
  DBComboAg2 = new pickers::DataCombo(this, QStringLiteral("DBComboAg2"), DatAgenti,
                                      QStringLiteral("NOMINATIVO"));
  grid->addWidget(DBComboAg1, row, 1);
  grid->addWidget(DBComboAg2, row++, 2);
  // Town, province, zone.
  label("Label13", "Città, Provincia, Zona");
  MaskEdBox18 = textBox(this, "MaskEdBox18", 30);
  MaskEdBox19 = textBox(this, "MaskEdBox19", 4);
  MaskEdBox24 = textBox(this, "MaskEdBox24", 30);
  Command5 = button("Command5");
  grid->addWidget(MaskEdBox18, row, 1);
  grid->addWidget(MaskEdBox19, row, 2);
  grid->addWidget(MaskEdBox24, row, 3);
  grid->addWidget(Command5, row++, 4);
  label("Label14", "Nazione");
  MaskEdBox2 = textBox(this, "MaskEdBox2", 50);
  Command6 = button("Command6");
  grid->addWidget(MaskEdBox2, row, 1);
  grid->addWidget(Command6, row++, 2);
  // The flags.
  Check1 = ui::newCheckBox(this, QStringLiteral("Check1"), QStringLiteral("Varie Contratti"));
  Check3 =
      ui::newCheckBox(this, QStringLiteral("Check3"), QStringLiteral("Inviare dati al cliente"));
  Check4 = ui::newCheckBox(this, QStringLiteral("Check4"), QStringLiteral("Inviare news"));
  Check2 = ui::newCheckBox(this, QStringLiteral("Check2"), QStringLiteral("Varie Servizi"));
  Check5 = ui::newCheckBox(this, QStringLiteral("Check5"), QStringLiteral("C/to Vendita"));
  Check6 = ui::newCheckBox(this, QStringLiteral("Check6"), QStringLiteral("In Prova"));
  Check8 = ui::newCheckBox(this, QStringLiteral("Check8"), QStringLiteral("Estero"));
  // Each main box enables its two sub-boxes. Only the main box decides whether the pair is part of
  // the search; the sub-boxes then give the values looked for.
  const std::pair<QCheckBox*, std::pair<QCheckBox*, QCheckBox*>> groups[] = {
      {Check1, {Check3, Check4}}, {Check2, {Check5, Check6}}};
  for (const auto& [head, subs] : groups) {
    grid->addWidget(head, row, 0);
    grid->addWidget(subs.first, row, 1);
    grid->addWidget(subs.second, row++, 2);
    for (QCheckBox* sub : {subs.first, subs.second}) sub->setEnabled(false);
    // The pair of pointers is copied into the lambda because the groups array is gone once the
    // constructor ends, while the connection lives on.
    connect(head, &QCheckBox::toggled, this, [s = subs](bool on) {
      s.first->setEnabled(on);
      s.second->setEnabled(on);
    });
  }
  grid->addWidget(Check8, row++, 0);
  Image1 = ui::newControl<QLabel>(this, QStringLiteral("Image1"));
  grid->addWidget(Image1, 0, 4, 3, 1);
  layout->addLayout(grid);

  // "Proprietario" or "Rivenditore": the managing party is chosen again.
  for (QRadioButton* o : {Option1, Option2})
    connect(o, &QRadioButton::clicked, this, [this] {
      Text3->setText(QStringLiteral("0"));
      MaskEdBox3->clear();
    });
  connect(Check7, &QCheckBox::clicked, this, [this] { MaskEdBox9->setFocus(); });

  // The pickers write back into this dialog as the registered "Duecento".
  auto click = [this](QPushButton* b, std::function<void()> run) {
    connect(b, &QPushButton::clicked, this, [b, run] {
      core::runProcedure(QStringLiteral("Sect. ") + b->objectName() + QStringLiteral("_Click()"),
                         run);
    });
  };
  click(Command1, [this] {
    // The picker needs a kind of party, so Option1 is taken when none is chosen. Option2 searches
    // with "C", the other two with "F". Since setChecked emits no clicked signal, the party
    // already shown is not cleared.
    if (management_->checkedButton() == nullptr) Option1->setChecked(true);
    pickers::SeekCF(Option2->isChecked() ? QStringLiteral("C") : QStringLiteral("F"),
                    QStringLiteral("606"));
  });
  click(Command4, [] { pickers::SeekCF(QStringLiteral("C"), QStringLiteral("6060")); });
  click(Command3, [] { pickers::SeekCF(QStringLiteral("F"), QStringLiteral("6061")); });
  click(Cmd1, [this] {
    // With LimitMg set, the picker receives the two fields to fill; otherwise it receives the
    // dialog itself.
    if (core::session().LimitMg)
      pickers::SeekArtCod(nullptr, MaskEdBox5, MaskEdBox6);
    else
      pickers::SeekA(this, QStringLiteral("606"), QStringLiteral("606"));
  });
  click(Cmd2, [this] {
    pickers::SeekXXX(QStringLiteral("Centri di Lavoro (Contratti Ricerche)"), this);
  });
  click(Command13, [this] {
    pickers::SeekXXXRs(QStringLiteral("Categorie Contratti (Ricerche)"), this, nullptr);
  });
  click(Command22,
        [this] { pickers::SeekXXX(QStringLiteral("Tipologie Contratti (Ricerche)"), this); });
  click(Command5, [this] { pickers::SeekXXX(QStringLiteral("Zona (Contratti)"), this); });
  click(Command6,
        [this] { pickers::SeekXXXRs(QStringLiteral("Nazioni - Ricerca"), this, nullptr); });

  // The lambda captures the constructor's local labels by reference, so it must run before the
  // constructor returns and must not be stored for later.
  core::runProcedure(QStringLiteral("Sect. Form_Initialize()"), [&] {
    core::ActBarIco(ActiveBarPrc, core::kBand,
                    {QStringLiteral("Run,Run"), QStringLiteral("Uscita,Exit")}, 0);
    const std::pair<QPushButton*, const char*> pictures[] = {
        {Command1, "Item1"},   {Command4, "Customer"}, {Command3, "Supplier"},
        {Cmd1, "Articles"},    {Cmd2, "Work"},         {Command13, "Legend"},
        {Command22, "Legend"}, {Command5, "Legend"},   {Command6, "Legend"}};
    for (const auto& [b, picture] : pictures)
      core::ActBarIco(b, QString(), {QLatin1String(picture)}, 12);
    // The custom captions of the row fields, when the company gives them.
    const std::pair<QLabel*, int> custom[] = {
        {lblCode, 0}, {lblDescr, 1}, {lblVersion, 5}, {lblSerial, 6}, {lblNumber, 7}};
    // Slots 0, 1, 5, 6 and 7 of CampiContr belong to these five labels. A blank entry keeps the
    // built-in caption.
    for (const auto& [l, slot] : custom) {
      const QString caption = core::session().CampiContr[slot];
      if (!caption.trimmed().isEmpty()) l->setText(caption);
    }
  });
}

// An exclusive group does not let its checked button be unchecked, so exclusivity is switched off
// for the loop and restored after it. Afterwards checkedButton() is null and buildCondition leaves
// INGEST out.
void frmCCSql::clearManagement() {
  management_->setExclusive(false);
  for (QRadioButton* o : {Option1, Option2, Option3}) o->setChecked(false);
  management_->setExclusive(true);
}

// Hiding the field is more than a matter of looks: buildCondition then ignores the zone and tests
// the state on tbElencoServ instead of tbContratti.
void frmCCSql::hideZone() {
  MaskEdBox24->hide();
  Command5->hide();
}

// buildCondition sets the title only when the zone is used and otherwise leaves it alone. Clearing
// it before a new search keeps an earlier table name from being taken for the new answer.
void frmCCSql::forgetAnswer() { setWindowTitle(QString()); }

// Returns the code of the agent chosen in the combo, or 0 when nothing is chosen, the text is
// empty or the recordset cannot supply the row. It moves the current row of the shared recordset.
qlonglong frmCCSql::agentCode(const pickers::DataCombo* combo) const {
  const int index = combo->currentIndex();
  db::RecordsetPtr rs = DatAgenti->recordset();
  // The index must lie inside the recordset: with 3 rows, index 2 is the last one accepted and
  // index 3 gives 0.
  if (index < 0 || combo->Text().isEmpty() || !rs || !rs->isOpen() || rs->RecordCount() <= index)
    return 0;
  rs->MoveFirst();
  // Move counts from the current row, which is why MoveFirst comes before it; index 0 is already
  // in place.
  if (index > 0) rs->Move(index);
  return rs->field(QStringLiteral("CODICE_AG")).Value().toLongLong();
}

// Returns false only when the date range is reversed, and then changes neither the text nor the
// title. The services and customers flags record which tables the conditions need besides the
// contracts.
bool frmCCSql::buildCondition(QString& text) {
  using namespace pickers::sqlcond;
  const QString from = fieldText(MaskEdBox92), to = fieldText(MaskEdBox93);
  // The range counts only when both dates are filled in; a single date is ignored. The two are
  // compared as dates because text order misleads: "31-01-25" sorts after "01-02-25" although it
  // is the earlier day. Equal dates are accepted.
  const bool range = !from.isEmpty() && !to.isEmpty();
  if (range && docengine::documentDate(from) > docengine::documentDate(to)) {
    ui::Dialogs::msgBox(core::DizionMsg(268), ui::vbInformation, ui::Dialogs::programTitle());
    return false;
  }
  bool services = false, customers = false;
  Pieces p;
  auto typedOf = [](const QLineEdit* box) { return typed(fieldText(box)); };
  // Columns that the customers' table has too are named with their table.
  if (QAbstractButton* chosen = management_->checkedButton())
    p.add(QStringLiteral("INGEST = ") + QString::number(chosen == Option1   ? 0
                                                        : chosen == Option2 ? 1
                                                                            : 2));
  const std::pair<QLineEdit*, const char*> codes[] = {
      {Text3, "IGCODICE_CF"}, {Text5, "CODICE_CFRF1"}, {Text2, "CODICE_CFRF2"}};
  // For example, 120 in Text3 gives "IGCODICE_CF = 120", while 0 gives no condition.
  for (const auto& [box, column] : codes)
    if (fieldNumber(box) > 0)
      p.add(QLatin1String(column) + QStringLiteral(" = ") + QString::number(fieldNumber(box)));
  const QString code = typedOf(MaskEdBox5), description = typedOf(MaskEdBox6);
  // The code takes precedence: the description is used only when no code is typed.
  if (!code.isEmpty()) {
    p.add(beginsWith(QStringLiteral("tbElencoServ.CODICE"), code));
    services = true;
  } else if (!description.isEmpty()) {
    p.add(beginsWith(QStringLiteral("tbElencoServ.DESCRIZION"), description));
    services = true;
  }
  // The list position is itself the stored state, so "Sospeso" becomes STATO0 = 2. Reordering the
  // combo's entries would change the meaning of the search.
  if (Combo8->currentIndex() >= 0)
    p.add((MaskEdBox24->isHidden() ? QStringLiteral("tbElencoServ.STATO0 = ")
                                   : QStringLiteral("tbContratti.STATO0 = ")) +
          QString::number(Combo8->currentIndex()));
  if (const QString t = typedOf(Text6); !t.isEmpty())
    p.add(equalsText(QStringLiteral("tbContratti.TipoF0"), t));
  if (const QString t = typedOf(Text27); !t.isEmpty())
    p.add(equalsText(QStringLiteral("tbContratti.TIPANA"), t));
  if (const QString t = typedOf(MaskEdBox11); !t.isEmpty())
    p.add(containsText(QStringLiteral("tbContratti.TIPANANOTE"), t));
  if (const QString t = typedOf(MaskEdBox9); !t.isEmpty()) {
    p.add(QStringLiteral("VERSIONE ") +
          (Check7->isChecked() ? QStringLiteral("<>") : QStringLiteral("=")) + QLatin1Char(' ') +
          db::sql::quoteText(t));
    services = true;
  }
  // The pair type is spelled out because the boxes have to be converted to QLineEdit pointers, and
  // a plain nested brace list gives the loop no type to deduce.
  for (const auto& [box, column] : {std::pair<QLineEdit*, const char*>{MaskEdBox13, "MATRICOLA"},
                                    std::pair<QLineEdit*, const char*>{MaskEdBox14, "NSERIE"}}) {
    if (const QString t = typedOf(box); !t.isEmpty()) {
      p.add(equalsText(QLatin1String(column), t));
      services = true;
    }
  }
  if (range) {
    // The last alternative covers Option6, the default. Option4 and Option5 test the contract's
    // own dates, the other two those of the service rows.
    const QString c = Option4->isChecked()   ? QStringLiteral("tbContratti.DATA")
                      : Option5->isChecked() ? QStringLiteral("tbContratti.DATASCAD")
                      : Option7->isChecked() ? QStringLiteral("tbElencoServ.DATADEC")
                                             : QStringLiteral("tbElencoServ.DATASCAD");
    // The table is recognised from the column's prefix, so a new date column in tbElencoServ must
    // keep that prefix to raise the flag.
    if (c.startsWith(QLatin1String("tbElencoServ"))) services = true;
    p.add(c + QStringLiteral(" IS NOT NULL AND ") + dateBetween(c, from, to));
  }
  // The two combos test different columns, CODICE_AG and CODICE_AG1; choosing both requires both
  // to match.
  if (const qlonglong a = agentCode(DBComboAg1); a > 0)
    p.add(QStringLiteral("tbContratti.CODICE_AG = ") + QString::number(a));
  if (const qlonglong a = agentCode(DBComboAg2); a > 0)
    p.add(QStringLiteral("tbContratti.CODICE_AG1 = ") + QString::number(a));
  if (const QString t = typedOf(MaskEdBox18); !t.isEmpty())
    p.add(beginsWith(QStringLiteral("LOCALIT_CF"), t));
  if (const QString t = typedOf(MaskEdBox19); !t.isEmpty())
    p.add(beginsWith(QStringLiteral("PROVINC_CF"), t));
  auto flag = [](const QCheckBox* c) {
    return c->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
  };
  // Once the main box is checked, an unchecked sub-box asks for 0 and is not left open: Check3 on
  // and Check4 off give "INVDATI = 1 AND INVNEWS = 0".
  if (Check1->isChecked())
    p.add(QStringLiteral("INVDATI = ") + flag(Check3) + QStringLiteral(" AND INVNEWS = ") +
          flag(Check4));
  if (Check2->isChecked()) {
    p.add(QStringLiteral("CONTOVEND = ") + flag(Check5) + QStringLiteral(" AND INPROVA = ") +
          flag(Check6));
    services = true;
  }
  // Unchecked means no condition at all, so both foreign and domestic contracts are found.
  if (Check8->isChecked()) p.add(QStringLiteral("tbContratti.ESTERO = 1"));
  const QString customerTable = catalogOf(QStringLiteral("CLIENTI"), core::session().PathDitta) +
                                QStringLiteral(".tbClienti");
  // isHidden tells a field hidden on its own from one whose dialog has merely been closed, where
  // isVisible would be false for both.
  if (const QString t = typedOf(MaskEdBox24); !MaskEdBox24->isHidden() && !t.isEmpty()) {
    p.add(equalsText(customerTable + QStringLiteral(".ZONA"), t));
    customers = true;
  }
  if (const QString t = typedOf(MaskEdBox2); !t.isEmpty())
    p.add(beginsWith(QStringLiteral("tbContratti.NAZIONE"), t));
  // The first character stands for the services and the second for the customers: "+ " for
  // services only, " +" for customers only, "++" for both. With neither there is no prefix, so a
  // reader of the text must look for the mark before using the rest as SQL.
  QString prefix;
  if (services || customers)
    prefix = QString(services ? QLatin1Char('+') : QLatin1Char(' ')) +
             (customers ? QLatin1Char('+') : QLatin1Char(' '));
  text = prefix + p.text();
  // The caller finds the full name of the customers' table in the title, because the text carries
  // only the mark that it is needed.
  if (customers) setWindowTitle(customerTable);
  return true;
}

}  // namespace contracts
