/*
 * Searches the job orders by many optional fields and requeries the job order list with the
 * matches. The dialog half lays out the fields, lets pickers fill some of them and, in
 * buildCondition, turns the filled ones into one SQL condition whose values are bound separately.
 * The list half, frmComm::RicercaComm, creates the dialog, loads its four lookup lists, hands it
 * the rows table name and shows it. Once the dialog closes it combines the condition with the
 * toolbar filters and runs the query. The hidden TBComm field must be filled before the condition
 * is built, because the subqueries on rows and due dates take their table names from it.
 */
#include "joborders/frmSqlComm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/data/dbopen.h"
#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/windows/focus.h"
#include "core/windows/forms.h"
#include "core/windows/listcard.h"
#include "core/windows/windows.h"
#include "docdialogs/rowsearch.h"
#include "docengine/documents.h"
#include "joborders/frmComm.h"
#include "joborders/frmVarie.h"
#include "parties/frmClientiAS.h"
#include "pickers/frmSqlABC.h"
#include "pickers/seeka.h"
#include "pickers/seekcf.h"
#include "pickers/seeklookups.h"
#include "pickers/seekrecord.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/storeditems.h"
#include "platform/ui/toolbands.h"

namespace joborders {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// Tag that RicercaComm puts on the dialog before showing it. The list is requeried only if the tag
// still has this text when exec returns.
const QString kConditions = QStringLiteral("Condizioni");

}  // namespace

// Places the controls row by row in the order of the calls, so moving a call moves its field on
// screen. The four lookup lists get only their data controls here; RicercaComm opens their data
// before the dialog is shown.
frmSqlComm::frmSqlComm(QWidget* parent)
    : SqlDialog(parent, QStringLiteral("frmSqlComm"), core::DizionMsg(1220),
                QStringLiteral("Duecento")) {
  auto* layout = new QVBoxLayout(this);
  ActiveBarPrc = addBar(layout, QStringLiteral("ActiveBarPrc"), QStringLiteral("Run"),
                        {QStringLiteral("Run"), QStringLiteral("Uscita")});
  ActiveBarPrc->tool(core::kBand, QStringLiteral("Run"))->setCaption(QStringLiteral("Esegui"));
  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  int row = 0;
  // Writes into column 0 of the current row without moving on, so it has to come before the line()
  // call that fills the same row.
  auto label = [&](const char* name, const char* caption) {
    grid->addWidget(ui::newLabel(this, QLatin1String(name), QString::fromUtf8(caption)), row, 0);
  };
  auto upper = [&](const char* name, int length) {
    auto* box = new ui::MaskEdBox(this, QLatin1String(name));
    pickers::upperMask(box, length);
    return box;
  };
  auto plain = [&](const char* name, int length) {
    auto* box = new ui::MaskEdBox(this, QLatin1String(name));
    pickers::plainLength(box, length);
    return box;
  };
  // Fills the current row from column 1 and then advances the shared row counter: three widgets
  // take columns 1 to 3, and the next label starts a new row.
  auto line = [&](std::initializer_list<QWidget*> widgets) {
    int column = 1;
    for (QWidget* w : widgets) grid->addWidget(w, row, column++);
    ++row;
  };
  auto option = [&](const char* name, const char* caption) {
    auto* o = ui::newControl<QRadioButton>(this, QLatin1String(name));
    o->setText(QString::fromUtf8(caption));
    return o;
  };
  // Sets both members through the references and returns the list, so that the call can stand
  // directly inside line(). The control has to exist before the list that is bound to it.
  auto combo = [&](db::DataControl*& control, pickers::DataCombo*& list, const char* dataName,
                   const char* listName, const char* listField) {
    control = new db::DataControl(this, QLatin1String(dataName));
    watchData(control);
    list = new pickers::DataCombo(this, QLatin1String(listName), control, QLatin1String(listField));
    return list;
  };
  auto button = [&](const char* name) {
    auto* b = ui::newControl<QPushButton>(this, QLatin1String(name));
    b->setText(QStringLiteral("..."));
    return b;
  };

  // Unticked, it makes buildCondition add ESCL = 0. Ticked, it adds no condition, so excluded job
  // orders appear together with the others rather than alone.
  Check1 = ui::newCheckBox(this, QStringLiteral("Check1"), QStringLiteral("Movimenti esclusi ..."));
  grid->addWidget(Check1, row++, 0, 1, 2);
  label("Label1", "Stato");
  Combo1 = ui::newControl<QComboBox>(this, QStringLiteral("Combo1"));
  Combo1->addItems({QStringLiteral("NO"), QStringLiteral("SI"), QStringLiteral("AN"),
                    QStringLiteral("SP"), QStringLiteral("TE")});
  // Qt selects the first entry when items go into an empty combo. Index -1 stands for no choice,
  // and buildCondition then leaves the status out.
  Combo1->setCurrentIndex(-1);
  line({Combo1});
  label("Label20", "C/CN");
  Combo2 = ui::newControl<QComboBox>(this, QStringLiteral("Combo2"));
  Combo2->addItems({QStringLiteral("C"), QStringLiteral("CN")});
  Combo2->setCurrentIndex(-1);
  line({Combo2});
  label("Label2", "Gruppo Merc.");
  line({combo(DatGrp, DBCombo1, "DatGrp", "DBCombo1", "TIPO")});
  label("Label3", "Tipo Chiamata");
  line({combo(DatTC, DBCombo2, "DatTC", "DBCombo2", "XXX")});
  label("Label4", "Codice Prodotto");
  MaskEdBox2 = upper("MaskEdBox2", 16);
  MaskEdBox26 = plain("MaskEdBox26", 50);
  Cmd5 = button("Cmd5");
  line({MaskEdBox2, MaskEdBox26, Cmd5});
  label("Label5", "Rif. Ordine Cliente");
  MaskEdBox4 = plain("MaskEdBox4", 30);
  line({MaskEdBox4});
  label("Label6", "Rif. Ns. Offerta");
  MaskEdBox5 = plain("MaskEdBox5", 30);
  line({MaskEdBox5});
  label("Label7", "Codice Articolo");
  MaskEdBox7 = upper("MaskEdBox7", 16);
  Cmd7 = button("Cmd7");
  line({MaskEdBox7, Cmd7});
  Option1 = option("Option1", "Descrizione");
  Option2 = option("Option2", "Note");
  Option3 = option("Option3", "Variante");
  // Radio buttons under one parent exclude each other unless they are grouped. The three groups
  // keep the row text, date and order choices independent; without them, picking a date option
  // would clear the choice made here.
  auto* rowText = new QButtonGroup(this);
  for (QRadioButton* o : {Option1, Option2, Option3}) rowText->addButton(o);
  Option1->setChecked(true);
  line({Option1, Option2, Option3});
  MaskEdBox6 = plain("MaskEdBox6", 50);
  MaskEdBox9 = plain("MaskEdBox9", 50);
  line({MaskEdBox6, MaskEdBox9});
  label("Label8", "Schemi vari");
  MaskEdBox10 = plain("MaskEdBox10", 30);
  MaskEdBox11 = plain("MaskEdBox11", 30);
  line({MaskEdBox10, MaskEdBox11});
  label("Label9", "Elenco ...");
  MaskEdBox12 = upper("MaskEdBox12", 15);
  Cmd8 = button("Cmd8");
  Cmd8->setToolTip(QStringLiteral("Elenco ..."));
  line({MaskEdBox12, Cmd8});
  label("Label10", "Manuale");
  MaskEdBox14 = plain("MaskEdBox14", 20);
  line({MaskEdBox14});
  label("Label11", "ISO");
  MaskEdBox15 = plain("MaskEdBox15", 30);
  MaskEdBox16 = plain("MaskEdBox16", 30);
  MaskEdBox17 = plain("MaskEdBox17", 30);
  line({MaskEdBox15, MaskEdBox16, MaskEdBox17});
  label("Label12", "Nominativo");
  MaskEdBox1 = upper("MaskEdBox1", 50);
  MaskEdBox13 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox13"));
  MaskEdBox13->setMaxLength(10);
  Check2 = ui::newCheckBox(this, QStringLiteral("Check2"), QStringLiteral("Destinazione"));
  Cmd32 = button("Cmd32");
  line({MaskEdBox1, MaskEdBox13, Check2, Cmd32});
  label("Label13", "Operatore");
  MaskEdBox88 = upper("MaskEdBox88", 30);
  // Holds the operator's number, which is what the condition compares. MaskEdBox88 beside it holds
  // the name, and both must be filled for the condition to be added.
  Text1 = ui::newControl<QLineEdit>(this, QStringLiteral("Text1"));
  Cmd6 = button("Cmd6");
  line({MaskEdBox88, Text1, Cmd6});
  label("Label14", "Per Data ...");
  MaskEdBox20 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox20"));
  MaskEdBox21 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox21"));
  pickers::dateFieldHandling(MaskEdBox20, MaskEdBox21, [] { return 0; });
  line({MaskEdBox20, MaskEdBox21});
  Option4 = option("Option4", "Consegna");
  Option5 = option("Option5", "Inizio");
  Option6 = option("Option6", "Fine");
  Option7 = option("Option7", "Scadenze di pagamento");
  auto* dates = new QButtonGroup(this);
  for (QRadioButton* o : {Option4, Option5, Option6, Option7}) dates->addButton(o);
  // Checking the option in code does not emit clicked, so the date range stays empty until the
  // user picks a date option or types dates.
  Option4->setChecked(true);
  line({Option4, Option5, Option6, Option7});
  label("Label15", "Matricola");
  MaskEdBox22 = plain("MaskEdBox22", 20);
  line({MaskEdBox22});
  label("Label16", "Nazione e zona");
  line({combo(DatNaz, DBCombo3, "DatNaz", "DBCombo3", "NAZIONE"),
        combo(DatZone, DBCombo4, "DatZone", "DBCombo4", "XXX")});
  label("Label17", "Località e Prov.");
  MaskEdBox23 = upper("MaskEdBox23", 40);
  MaskEdBox24 = upper("MaskEdBox24", 2);
  line({MaskEdBox23, MaskEdBox24});
  label("Label18", "Agente-Agenzia");
  MaskEdBox8 = upper("MaskEdBox8", 50);
  Text2 = ui::newControl<QLineEdit>(this, QStringLiteral("Text2"));
  Cmd44 = button("Cmd44");
  line({MaskEdBox8, Text2, Cmd44});
  MaskEdBox19 = upper("MaskEdBox19", 50);
  Text22 = ui::newControl<QLineEdit>(this, QStringLiteral("Text22"));
  Cmd45 = button("Cmd45");
  line({MaskEdBox19, Text22, Cmd45});
  label("Label19", "Ordina per ...");
  Option8 = option("Option8", "Numero");
  Option9 = option("Option9", "Data Consegna");
  auto* order = new QButtonGroup(this);
  for (QRadioButton* o : {Option8, Option9}) order->addButton(o);
  Option8->setChecked(true);
  line({Option8, Option9});
  // Carries the name of the job order rows table from RicercaComm to buildCondition. It is never
  // shown to the user.
  TBComm = ui::newControl<QLineEdit>(this, QStringLiteral("TBComm"));
  TBComm->hide();

  // A date option chosen: the range starts at the working date, typed next.
  for (QRadioButton* o : {Option4, Option5, Option6})
    connect(o, &QRadioButton::clicked, this, [this] {
      // Clearing the end date also switches the date condition off until a new end is typed,
      // because buildCondition looks at the end first. Option7 is left out of this loop, so
      // choosing payment due dates keeps the range already typed.
      MaskEdBox20->setText(core::session().DataLogin);
      MaskEdBox21->setText(QString());
      MaskEdBox20->setFocus();
    });
  for (QRadioButton* o : {Option2, Option3})
    connect(o, &QRadioButton::clicked, this, [this] { MaskEdBox6->setFocus(); });
  connect(Check2, &QCheckBox::clicked, this, [this] { MaskEdBox1->setFocus(); });
  core::onLostFocus(MaskEdBox13, [this] {
    if (!MaskEdBox13->text().trimmed().isEmpty()) core::VerifCampoNum(MaskEdBox13, QString());
  });
  // The click handler captures the button and both codes by value, since the parameters of pick
  // are gone when a click arrives. The code pointers stay valid because the callers pass string
  // literals. The procedure name comes from the button, for example "Sect. Cmd44_Click()".
  auto pick = [this](QPushButton* b, const char* kind, const char* code) {
    connect(b, &QPushButton::clicked, this, [b, kind, code] {
      core::runProcedure(QStringLiteral("Sect. ") + b->objectName() + QStringLiteral("_Click()"),
                         [&] { pickers::SeekCF(QLatin1String(kind), QLatin1String(code)); });
    });
  };
  connect(Cmd6, &QPushButton::clicked, this, [this] {
    core::runProcedure(QStringLiteral("Sect. Cmd6_Click()"),
                       [&] { production::OperProduz(3, this, nullptr); });
  });
  connect(Cmd32, &QPushButton::clicked, this, [this] { Cmd32_Click(); });
  connect(Cmd5, &QPushButton::clicked, this, [this] { Cmd5_Click(); });
  connect(Cmd7, &QPushButton::clicked, this, [this] { Cmd7_Click(); });
  connect(Cmd8, &QPushButton::clicked, this, [this] { RifElenco(1, this); });
  pick(Cmd44, "A", "68");
  pick(Cmd45, "A", "6888");

  // Runs last because the dictionary calls work on controls that must already exist.
  core::runProcedure(QStringLiteral("Sect. Form_Initialize()"), [&] {
    core::DizionForm(2, objectName(), this);
    core::DizionCmbBx(10, 1, Combo1);
    core::DizionCmbBx(15, 1, Combo2);
    // Both combos are cleared again after the dictionary calls, so the dialog opens with neither
    // filter chosen. An index of 0 or more would add a condition on EVASO or CNC.
    Combo1->setCurrentIndex(-1);
    Combo2->setCurrentIndex(-1);
    core::ActBarIco(ActiveBarPrc, core::kBand,
                    {QStringLiteral("Run,Run"), QStringLiteral("Uscita,Exit")}, 0);
  });
}

// Picks either a site of the current customer or a customer. The site list needs both the
// "Destinazione" tick and a known customer; in all other cases the customer picker opens.
void frmSqlComm::Cmd32_Click() {
  core::runProcedure(QStringLiteral("Sect. Cmd32_Click()"), [&] {
    // A destination is another site of the customer of the job order the search started from.
    const auto* opener = qobject_cast<frmComm*>(parentWidget());
    const db::RecordsetPtr head = opener ? opener->DatMov->recordset() : nullptr;
    // The customer stays 0 when the dialog has no frmComm as parent, or when its recordset is
    // closed or has no current row. Zero leads to the customer picker below.
    const qlonglong customer = head && head->isOpen() && !head->bof() && !head->eof()
                                   ? head->field(QStringLiteral("CODICE_CF")).Value().toLongLong()
                                   : 0;
    if (Check2->isChecked() && customer > 0) {
      parties::frmClientiAS sites(this);
      const QString site = pickers::SeekSEDI(sites, QStringLiteral("A"), customer, false, nullptr);
      // Keeps what follows the first plus sign: "3+ROMA" puts "ROMA" into the name field. A result
      // without a plus sign leaves the field as it was.
      if (const qsizetype plus = site.indexOf(QLatin1Char('+')); plus >= 0)
        MaskEdBox1->setText(site.mid(plus + 1).trimmed());
      // Leaves even when no site was chosen, so the customer picker does not open on top of a
      // cancelled choice.
      return;
    }
    pickers::SeekCF(QStringLiteral("C"), QStringLiteral("2100"));
  });
}

void frmSqlComm::Cmd5_Click() {
  core::runProcedure(QStringLiteral("Sect. Cmd5_Click()"), [&] {
    // Products are articles with a bill of materials; limited article lists pick by code.
    if (core::session().LimitMg)
      pickers::SeekArtCod(nullptr, MaskEdBox2, MaskEdBox26);
    else
      pickers::SeekAA(this, QStringLiteral("57"), QStringLiteral("1"),
                      QStringLiteral("DIST = '1'"));
  });
}

// Splits on LimitMg as Cmd5_Click does, but without the DIST condition, so the list is not
// narrowed to articles with a bill of materials.
void frmSqlComm::Cmd7_Click() {
  core::runProcedure(QStringLiteral("Sect. Cmd7_Click()"), [&] {
    if (core::session().LimitMg)
      pickers::SeekArtCod(nullptr, MaskEdBox7);
    else
      pickers::SeekAA(this, QStringLiteral("58"), QStringLiteral("1"));
  });
}

// Fills name and number together, since buildCondition requires a name but compares the number.
void frmSqlComm::setOperator(const QString& code, const QString& name) {
  Text1->setText(code);
  MaskEdBox88->setText(name);
}

// Turns a condition on rows into one on the job order number. IN lists a job order once, however
// many of its rows match. The values pass through unchanged and in order, so they still line up
// with the condition text. Two separate calls may be met by two different rows of the same job
// order; conditions that must hold on one row have to be joined before the call.
pickers::sqlcond::Bound frmSqlComm::rowsHolding(const pickers::sqlcond::Bound& condition) const {
  return {QStringLiteral("NUMERO_DOC IN (SELECT NUMERO_DOC FROM ") + TBComm->text() +
              QStringLiteral(" WHERE ") + condition.text + QLatin1Char(')'),
          condition.values};
}

// Adds one piece for each filled field and nothing for a blank one. The text goes to the caller
// and the values stay in values_, to be bound when the query runs. An empty condition is accepted
// too: RicercaComm then filters by the toolbar alone.
bool frmSqlComm::buildCondition(QString& text) {
  using namespace pickers::sqlcond;
  const auto typedOf = [](const QLineEdit* box) { return typed(fieldText(box)); };
  // The code of the list's entry last chosen: its data control's current row.
  const auto code = [](const pickers::DataCombo* list, const QString& column) -> QVariant {
    // The list's text is tested because the data control can have a current row although nothing
    // is chosen. An invalid variant tells the callers to add no condition.
    const db::RecordsetPtr rs = list->data()->recordset();
    if (list->Text().isEmpty() || !rs || !rs->isOpen() || rs->bof() || rs->eof()) return {};
    const QVariant v = rs->field(column).Value();
    return v.isNull() ? QVariant() : QVariant(v.toString().trimmed());
  };
  Pieces p;
  if (!Check1->isChecked()) p.add(QStringLiteral("ESCL = 0"));
  // One status can cover several codes in EVASO, hence the IN condition. The stored entry is used
  // instead of the shown text, which the dictionary may have changed.
  if (Combo1->currentIndex() >= 0 && !Combo1->currentText().trimmed().isEmpty())
    p.add(inBound(QStringLiteral("EVASO"), core::CodedTexts(10, ui::currentStored(Combo1))));
  if (Combo2->currentIndex() >= 0 && !Combo2->currentText().trimmed().isEmpty())
    p.add(equalsBound(QStringLiteral("CNC"), ui::currentStored(Combo2).trimmed()));
  if (const QVariant k = code(DBCombo1, QStringLiteral("CODICE_MRC")); !k.isNull())
    p.add(equalsBound(QStringLiteral("CODICE_MRC"), k));
  if (const QVariant k = code(DBCombo2, QStringLiteral("CODICE")); !k.isNull())
    p.add(equalsBound(QStringLiteral("CODICE_TC"), k));
  const std::pair<QLineEdit*, const char*> begins1[] = {{MaskEdBox2, "CODPROD"},
                                                        {MaskEdBox26, "DESPROD"}};
  for (const auto& [box, column] : begins1)
    if (const QString t = typedOf(box); !t.isEmpty())
      p.add(beginsWithBound(QLatin1String(column), t));
  // The two order references must match as a whole, unlike the product fields above, where the
  // leading characters are enough.
  if (const QString t = typedOf(MaskEdBox4); !t.isEmpty())
    p.add(equalsTextBound(QStringLiteral("RIFORD"), t));
  if (const QString t = typedOf(MaskEdBox5); !t.isEmpty())
    p.add(equalsTextBound(QStringLiteral("RIFNSOFF"), t));
  if (const QString t = typedOf(MaskEdBox7); !t.isEmpty())
    p.add(rowsHolding(beginsWithBound(QStringLiteral("CODICE"), t)));
  if (const QString t = typedOf(MaskEdBox6); !t.isEmpty()) {
    // With "Variante" chosen, VAR and VAR1 are joined inside one subquery, so a single row must
    // satisfy both. Rows ROSSO/M and BLU/XL do not match a search for ROSSO with XL. The second
    // value is appended after the first, in the order of the text. MaskEdBox9 counts only in this
    // branch, and only when MaskEdBox6 is filled.
    if (Option3->isChecked()) {
      Bound rows = beginsWithBound(QStringLiteral("VAR"), t);
      if (const QString t2 = typedOf(MaskEdBox9); !t2.isEmpty()) {
        const Bound second = beginsWithBound(QStringLiteral("VAR1"), t2);
        rows.text += QStringLiteral(" AND ") + second.text;
        rows.values << second.values;
      }
      p.add(rowsHolding(rows));
    } else {
      p.add(rowsHolding(beginsWithBound(
          Option2->isChecked() ? QStringLiteral("NOTE") : QStringLiteral("DESCRIZION"), t)));
    }
  }
  const std::pair<QLineEdit*, const char*> begins2[] = {
      {MaskEdBox10, "SCHEMA1"}, {MaskEdBox11, "SCHEMA2"}, {MaskEdBox12, "CODDES"},
      {MaskEdBox14, "MANUALE"}, {MaskEdBox15, "ISO1"},    {MaskEdBox16, "ISO2"},
      {MaskEdBox17, "ISO3"}};
  for (const auto& [box, column] : begins2)
    if (const QString t = typedOf(box); !t.isEmpty())
      p.add(beginsWithBound(QLatin1String(column), t));
  // A customer's code wins over the name.
  if (const int customer = fieldNumber(MaskEdBox13); customer > 0)
    p.add(equalsBound(QStringLiteral("CODICE_CF"), customer));
  else if (const QString t = typedOf(MaskEdBox1); !t.isEmpty())
    p.add(beginsWithBound(
        Check2->isChecked() ? QStringLiteral("NOMIN_CF1") : QStringLiteral("NOMIN_CF"), t));
  // The name acts as a switch: clearing it drops the condition even if a number remains in Text1,
  // and a name without a number adds nothing.
  if (!typedOf(MaskEdBox88).isEmpty() && !fieldText(Text1).isEmpty())
    p.add(rowsHolding(equalsBound(QStringLiteral("CODICE_OPER"), fieldNumber(Text1))));
  // The end date decides whether there is a date condition at all. A start date alone adds none.
  if (const QString to = fieldText(MaskEdBox21); !to.isEmpty()) {
    const QString from = fieldText(MaskEdBox20);
    if (Option7->isChecked()) {
      // Due dates are in a separate table for each suffix, taken from the last two characters of
      // the rows table name: a name ending in 24 leads to tbComSosp24.
      const Bound due = dateBetweenBound(QStringLiteral("DATA_SCAD"), from, to);
      p.add(Bound{QStringLiteral("NUMERO_DOC IN (SELECT NUMERO_DOC FROM tbComSosp") +
                      TBComm->text().right(2) + QStringLiteral(" WHERE ") + due.text +
                      QLatin1Char(')'),
                  due.values});
    } else {
      // The delivery date is the fallback when neither the start nor the end of the work is
      // chosen.
      const QString column = Option5->isChecked()   ? QStringLiteral("DATAINIZLAV")
                             : Option6->isChecked() ? QStringLiteral("DATAFINLAV")
                                                    : QStringLiteral("DATACONS");
      p.add(dateBetweenBound(column, from, to));
    }
  }
  if (const QString t = typedOf(MaskEdBox22); !t.isEmpty())
    p.add(beginsWithBound(QStringLiteral("MATRICOLA"), t));
  // Nation and zone are compared by the text in the list, so leading characters are enough. The
  // goods group and call type above use the code of the list's current row instead.
  if (const QString t = typed(DBCombo3->Text()); !t.isEmpty())
    p.add(beginsWithBound(QStringLiteral("NAZIONE"), t));
  if (const QString t = typed(DBCombo4->Text()); !t.isEmpty())
    p.add(beginsWithBound(QStringLiteral("ZONA"), t));
  if (const QString t = typedOf(MaskEdBox23); !t.isEmpty())
    p.add(beginsWithBound(QStringLiteral("LOCALIT_CF"), t));
  if (const QString t = typedOf(MaskEdBox24); !t.isEmpty())
    p.add(beginsWithBound(QStringLiteral("PROVINC_CF"), t));
  // As with the operator, the agent's name switches the condition on and the number in Text2 is
  // what is compared. The next condition does the same for the second agent.
  if (!typedOf(MaskEdBox8).isEmpty())
    p.add(equalsBound(QStringLiteral("CODICE_AG"), fieldNumber(Text2)));
  if (!typedOf(MaskEdBox19).isEmpty())
    p.add(equalsBound(QStringLiteral("CODICE_AG1"), fieldNumber(Text22)));
  // Text and values must come from the same Pieces, because the values are bound to the text by
  // position.
  text = p.text().trimmed();
  values_ = p.values();
  return true;
}

// Offers two searches, depending on the tab shown. The first tab opens the full dialog over the
// list of job orders; the others search only the rows of the current job order and stop if there
// is none.
void frmComm::RicercaComm() {
  // On the card "Ricerca" searches the rows of the job order shown: their list shows the
  // matches, or moves to the first one. The totals always read every row again (CalcTot).
  if (SSTab1->Tab() != 0) {
    if (!card_->hasRow()) return;
    pickers::frmSqlABC search(this);
    docdialogs::SekkSqlABC(&search, DatMovv, TBComm, currentNumber());
    return;
  }
  // The form itself is the parent, which is how Cmd32_Click finds the customer of the current job
  // order.
  frmSqlComm dialog(this);
  core::ErrObject err;
  try {
    ui::setHourglass();
    setFocus();
    ui::SetTag(&dialog, kConditions);
    const bool quotes = kind() == kJobQuotes;
    // Job quotes cannot be searched by start or end of work. Delivery, the default option, and
    // payment due dates remain available.
    if (quotes) {
      dialog.Option5->setEnabled(false);
      dialog.Option6->setEnabled(false);
    }
    const core::Session& s = core::session();
    // Each query must return the column its list shows and, where buildCondition compares a code,
    // that code as well: TIPO with CODICE_MRC, XXX with CODICE. Nations and zones need no code,
    // since they are matched by text.
    const std::tuple<db::DataControl*, pickers::DataCombo*, QString, QString> lists[] = {
        {dialog.DatGrp, dialog.DBCombo1, s.PathAltro + QStringLiteral("VARIE.mdf"),
         QStringLiteral("SELECT CODICE_MRC, TIPO FROM tbGrpMrc ORDER BY TIPO")},
        {dialog.DatNaz, dialog.DBCombo3, s.PathAltro + QStringLiteral("VARIE.mdf"),
         QStringLiteral("SELECT NAZIONE FROM tbNazioni ORDER BY NAZIONE")},
        {dialog.DatZone, dialog.DBCombo4, s.PathAltro + QStringLiteral("VARIE.mdf"),
         QStringLiteral("SELECT XXX FROM tbZone ORDER BY XXX")},
        {dialog.DatTC, dialog.DBCombo2, s.PathDitta + QStringLiteral("COMMESSE.mdf"),
         QStringLiteral("SELECT CODICE, XXX FROM tbTipoCh ORDER BY XXX")}};
    for (const auto& [control, list, path, sql] : lists) {
      db::ConnectionPtr cn;
      db::RecordsetPtr rs;
      // A list that cannot be opened ends the search before the dialog appears. The pointer is
      // restored here because this return skips the common ending below the catch.
      if (core::ApriDBAdo(&dialog, control, path, sql, cn, rs) != 0) {
        ui::restorePointer();
        return;
      }
      list->reload();
    }
    applySearchCaptions(dialog, Command8->toolTip());
    // Must happen before exec, since the conditions on rows and due dates are built from this
    // name.
    dialog.TBComm->setText(TBComm);
    // The hourglass covers only the loading, so the user works in the dialog with the normal
    // pointer.
    ui::restorePointer();
    dialog.exec();
    if (ui::Tag(&dialog) == kConditions) {
      ui::Hourglass busy;
      QStringList terms;
      // Either part may be missing; the WHERE clause is written only if some term exists. The
      // toolbar filters must carry their values in their own text, because only the dialog's
      // values are bound below.
      if (const QString where = dialog.result(); !where.isEmpty()) terms << where;
      terms << toolbarFilters();
      const QString desc = s.AccessoRapido ? QStringLiteral(" DESC") : QString();
      QString order = QStringLiteral("NUMERO_DOC") + desc;
      const bool byDelivery = dialog.Option9->isChecked();
      // The number stays as second key, so job orders with the same delivery date keep a fixed
      // order. With AccessoRapido both keys run downwards.
      if (byDelivery) order = docengine::dateSql(QStringLiteral("DATACONS")) + desc + ", " + order;
      mainTool(9)->setVisible(!byDelivery);
      // The whole result, however many: the newest-rows limit applies to the plain list only.
      QString sql = QStringLiteral("SELECT ") + StrAdo0 + QStringLiteral(" FROM ") + TBCom;
      if (!terms.isEmpty()) sql += QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "));
      sql += QStringLiteral(" ORDER BY ") + order;
      core::QueryDB2(DatMov, sql, dialog.values());
    }
  } catch (const std::exception& e) {
    err = core::ErrObject::from(e);
  }
  // Reached after an exception as well, so the pointer is back to normal before the error is
  // reported.
  ui::restorePointer();
  core::MsgErrore(err);
  dialog.close();
  setFocus();
}

// Replaces the built-in captions with the configured ones. An empty entry keeps the existing
// caption: if entry 3 is blank, Label1 stays as it was. It has to run after the constructor, whose
// dictionary pass would otherwise come later and could overwrite these texts. CampiComm needs at
// least 24 entries, as 23 is the highest index read.
void applySearchCaptions(frmSqlComm& dialog, const QString& codedListCaption) {
  const auto& captions = core::session().CampiComm;
  const std::pair<const char*, int> labels[] = {{"Label1", 3},   {"Label3", 20},  {"Label4", 23},
                                                {"Label5", 6},   {"Label6", 2},   {"Label8", 14},
                                                {"Label10", 12}, {"Label11", 22}, {"Label15", 11}};
  for (const auto& [name, entry] : labels)
    if (const QString caption = captions[size_t(entry)]; !caption.isEmpty())
      if (auto* l = dialog.findChild<QLabel*>(QLatin1String(name))) l->setText(caption);
  // The caption of Label9 comes from the caller, which passes the tooltip of its own Command8
  // button, so both places name the list alike.
  if (const QString caption = codedListCaption.trimmed(); !caption.isEmpty())
    if (auto* l = dialog.findChild<QLabel*>(QStringLiteral("Label9"))) l->setText(caption);
}

// Makes the dialog known to the window registry under its class name. RicercaComm does not depend
// on it, as it constructs the dialog directly.
void registerJobOrderSearchDialog() {
  core::registerWindow<frmSqlComm>(QStringLiteral("frmSqlComm"));
}

}  // namespace joborders
