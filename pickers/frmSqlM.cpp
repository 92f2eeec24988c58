/*
 * Builds the search dialog for documents and translates its fields into one SQL condition on the
 * document heads. Criteria that concern document rows become subqueries that select document
 * numbers from the rows table. The constructor creates the controls and ends with Form_Initialize,
 * which translates captions and fills the combos once. Pickers started by the buttons fill the
 * fields, and hidden line edits carry values beside them, such as the supplier mark in Text1 and
 * the agent numbers in Text2 and Text22. buildCondition reads all this together with the Tag and
 * SpcTB, and also uses the window caption to tell the caller about a counterparty table it has to
 * join.
 */
#include "pickers/frmSqlM.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/procedure.h"
#include "core/values/numbers.h"
#include "core/windows/focus.h"
#include "core/windows/windows.h"
#include "docengine/documents.h"
#include "pickers/frmSqlABC.h"
#include "pickers/seeka.h"
#include "pickers/seekcf.h"
#include "pickers/seeklookups.h"
#include "pickers/seekxxx.h"
#include "platform/db/datacontrol.h"
#include "platform/db/sql.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"

namespace pickers {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

// Describes one box for the constructor's loop, which stores the created control through the
// member pointer and places it on the row given by its position in the table.
struct MField {
  ui::MaskEdBox* frmSqlM::*box;
  const char* name;
  const char* label;
  int length;  // 0: no mask
};

const MField kMFields[] = {
    {&frmSqlM::MaskEdBox3, "MaskEdBox3", "Nominativo", 40},
    {&frmSqlM::MaskEdBox8, "MaskEdBox8", "Agente", 0},
    {&frmSqlM::MaskEdBox19, "MaskEdBox19", "Agente 2", 0},
    {&frmSqlM::MaskEdBox5, "MaskEdBox5", "Articolo", 16},
    {&frmSqlM::MaskEdBox55, "MaskEdBox55", "Codice Disegno", 16},
    {&frmSqlM::MaskEdBox12, "MaskEdBox12", "Descrizione", 50},
    {&frmSqlM::MaskEdBox1, "MaskEdBox1", "Testo", 0},
    {&frmSqlM::MaskEdBox11, "MaskEdBox11", "Variante 2", 0},
    {&frmSqlM::MaskEdBox7, "MaskEdBox7", "Riferimento", 0},
    {&frmSqlM::MaskEdBox13, "MaskEdBox13", "MRN", 25},
    {&frmSqlM::MaskEdBox9, "MaskEdBox9", "Automezzo", 25},
    {&frmSqlM::MaskEdBox10, "MaskEdBox10", "Importo", 0},
    {&frmSqlM::MaskEdBox6, "MaskEdBox6", "Tipologia", 0},
};

// One button with its picture; the click handlers are connected separately, since they differ from
// button to button.
struct MButton {
  QPushButton* frmSqlM::*button;
  const char* name;
  const char* picture;
};

// The constructor walks this table to create the buttons and Form_Initialize walks it again for
// the pictures, so an entry added here is served by both but still needs its own connect.
const MButton kMButtons[] = {
    {&frmSqlM::Cmd5, "Cmd5", "Articles"},        {&frmSqlM::Cmd31, "Cmd31", "Customer"},
    {&frmSqlM::Cmd32, "Cmd32", "Supplier"},      {&frmSqlM::Cmd4, "Cmd4", "Supplier"},
    {&frmSqlM::Cmd44, "Cmd44", "Supplier"},      {&frmSqlM::Cmd6, "Cmd6", "Transport"},
    {&frmSqlM::Command10, "Command10", "Item1"},
};

// Creates a line edit that is never shown by this code and serves as storage: it keeps a value
// under an object name, next to the visible controls.
QLineEdit* hiddenText(QWidget* parent, const char* name) {
  auto* t = ui::newControl<QLineEdit>(parent, QString::fromLatin1(name));
  t->hide();
  return t;
}

// The parent matters here, as Qt makes radio buttons exclusive among those sharing one.
QRadioButton* option(QWidget* parent, const char* name, const char* caption) {
  auto* o = ui::newControl<QRadioButton>(parent, QString::fromLatin1(name));
  o->setText(QString::fromUtf8(caption));
  return o;
}

}  // namespace

frmSqlM::frmSqlM(QWidget* parent)
    : SqlDialog(parent, QStringLiteral("frmSqlM"), QString(), QStringLiteral("Duecento")) {
  auto* layout = new QVBoxLayout(this);
  ActiveBarPrc = addBar(layout, QStringLiteral("ActiveBarPrc"), QStringLiteral("Run"),
                        {QStringLiteral("Run"), QStringLiteral("Uscita")});
  vrf = hiddenText(this, "vrf");
  Text1 = hiddenText(this, "Text1");
  Text2 = hiddenText(this, "Text2");
  Text22 = hiddenText(this, "Text22");
  Text3 = hiddenText(this, "Text3");
  auto* grid = new QGridLayout;
  int row = 0;
  for (const MField& f : kMFields) {
    auto* box = new ui::MaskEdBox(this, QString::fromLatin1(f.name));
    if (f.length > 0) upperMask(box, f.length);
    this->*(f.box) = box;
    grid->addWidget(ui::newLabel(this, QStringLiteral("Lbl") + QLatin1String(f.name),
                                 QString::fromUtf8(f.label)),
                    row, 0);
    grid->addWidget(box, row++, 1);
  }
  MaskEdBox2 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox2"));
  MaskEdBox4 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox4"));
  // Leaving the start date copies it into the end date, so a search for one day needs a single
  // entry.
  dateFieldHandling(MaskEdBox2, MaskEdBox4, [] { return 0; });
  grid->addWidget(MaskEdBox2, row, 1);
  grid->addWidget(MaskEdBox4, row++, 2);
  // The amount is normalised as a number when it is left.
  core::onLostFocus(MaskEdBox10, [this] {
    if (!MaskEdBox10->Text().trimmed().isEmpty())
      core::VerifCampoNum(MaskEdBox10, QStringLiteral("0"));
  });
  for (const MButton& b : kMButtons) {
    auto* button = ui::newControl<QPushButton>(this, QString::fromLatin1(b.name));
    this->*(b.button) = button;
    grid->addWidget(button, row++, 2);
  }
  // Makes a click handler that runs SeekCF and then an optional follow-up. The parameters are
  // captured by value because the handler outlives this call; the char pointers stay valid since
  // they are string literals. Passing nullptr for `after` gives an empty function, which the
  // handler tests before calling.
  auto pick = [](const char* button, const char* kind, const char* code,
                 std::function<void()> after) {
    return [button, kind, code, after] {
      core::runProcedure(
          QStringLiteral("Sect. ") + QLatin1String(button) + QStringLiteral("_Click()"), [&] {
            SeekCF(QLatin1String(kind), QLatin1String(code));
            if (after) after();
          });
    };
  };
  // Text1 records which kind of counterparty was picked last: empty for a customer, "1" for a
  // supplier. buildCondition reads it to choose between tbClienti and tbFornitori.
  connect(Cmd31, &QPushButton::clicked, this, pick("Cmd31", "C", "44", [this] { Text1->clear(); }));
  connect(Cmd32, &QPushButton::clicked, this,
          pick("Cmd32", "F", "44", [this] { Text1->setText(QStringLiteral("1")); }));
  connect(Cmd4, &QPushButton::clicked, this, pick("Cmd4", "A", "68", nullptr));
  connect(Cmd44, &QPushButton::clicked, this, pick("Cmd44", "A", "6888", nullptr));
  connect(Cmd5, &QPushButton::clicked, this, [this] { Cmd5_Click(); });
  connect(Cmd6, &QPushButton::clicked, this, [this] {
    core::runProcedure(QStringLiteral("Sect. Cmd6_Click()"),
                       [&] { SeekXXX(QStringLiteral("Automezzi+"), this); });
  });
  connect(Command10, &QPushButton::clicked, this, [this] {
    core::runProcedure(QStringLiteral("Sect. Command10_Click()"),
                       [&] { SeekXXX(QStringLiteral("Tipologie (Documenti)"), this); });
  });

  Combo1 = ui::newControl<QComboBox>(this, QStringLiteral("Combo1"));
  Combo5 = ui::newControl<QComboBox>(this, QStringLiteral("Combo5"));
  Combo2 = ui::newControl<QComboBox>(this, QStringLiteral("Combo2"));
  Combo3 = ui::newControl<QComboBox>(this, QStringLiteral("Combo3"));
  DatGrp = new db::DataControl(this, QStringLiteral("DatGrp"));
  DatSeekMv1 = new db::DataControl(this, QStringLiteral("DatSeekMv1"));
  watchData(DatGrp);
  watchData(DatSeekMv1);
  // Each list is bound to the data control made just above, so the controls have to exist first.
  // buildCondition later takes the code from the control, not from the list's text.
  DBCombo2 = new DataCombo(this, QStringLiteral("DBCombo2"), DatGrp, QStringLiteral("TIPO"));
  DBCombo4 =
      new DataCombo(this, QStringLiteral("DBCombo4"), DatSeekMv1, QStringLiteral("DESC_CAUS"));
  Label9 = ui::newLabel(this, QStringLiteral("Label9"), QStringLiteral("Evaso       C/CN"));
  grid->addWidget(Label9, row, 0);
  grid->addWidget(Combo1, row, 1);
  grid->addWidget(Combo5, row++, 2);
  const std::pair<QWidget*, const char*> lists[] = {{Combo2, "Estero"},
                                                    {Combo3, "Cee"},
                                                    {DBCombo2, "Gruppo Merc."},
                                                    {DBCombo4, "Tipo di Causale"}};
  for (const auto& [list, caption] : lists) {
    // The label's name derives from the list's object name, so the lists must already be named
    // when this loop runs.
    grid->addWidget(
        ui::newLabel(this, QStringLiteral("Lbl") + list->objectName(), QString::fromUtf8(caption)),
        row, 0);
    grid->addWidget(list, row++, 1);
  }
  // The two sets of options get a container each. With the dialog as common parent they would form
  // one exclusive group, and checking Opt13 below would uncheck Opt15.
  auto* texts = new QWidget(this);
  auto* textsLayout = new QHBoxLayout(texts);
  Opt6 = option(texts, "Opt6", "Note (testa)");
  Opt11 = option(texts, "Opt11", "Variante 1-2");
  Opt12 = option(texts, "Opt12", "Referente");
  Opt15 = option(texts, "Opt15", "Note");
  Opt16 = option(texts, "Opt16", "Località");
  for (QRadioButton* o : {Opt6, Opt11, Opt12, Opt15, Opt16}) {
    textsLayout->addWidget(o);
    // Choosing where to search moves the cursor to the text to search for.
    connect(o, &QRadioButton::clicked, this, [this] { MaskEdBox1->setFocus(); });
  }
  Opt15->setChecked(true);
  auto* dates = new QWidget(this);
  auto* datesLayout = new QHBoxLayout(dates);
  Opt13 = option(dates, "Opt13", "Data Doc.to");
  Opt7 = option(dates, "Opt7", "Data Cons.");
  datesLayout->addWidget(Opt13);
  datesLayout->addWidget(Opt7);
  Opt13->setChecked(true);
  grid->addWidget(texts, row++, 0, 1, 3);
  grid->addWidget(dates, row++, 0, 1, 3);
  Check1 = ui::newCheckBox(this, QStringLiteral("Check1"), QStringLiteral("Articoli"));
  Check1->setVisible(false);
  Check2 = ui::newCheckBox(this, QStringLiteral("Check2"), QStringLiteral("C.P."));
  Check3 = ui::newCheckBox(this, QStringLiteral("Check3"),
                           QStringLiteral("Soggetto Privato/Ente/Associazione"));
  Check4 = ui::newCheckBox(this, QStringLiteral("Check4"), QStringLiteral("Non"));
  Check7 = ui::newCheckBox(this, QStringLiteral("Check7"), QStringLiteral("Persona fisica"));
  for (QCheckBox* c : {Check1, Check2, Check3, Check4, Check7}) grid->addWidget(c, row++, 1);
  connect(Check1, &QCheckBox::clicked, this, [this] {
    // Quotes search their delivery dates on the rows only.
    if (vrf->text() == QLatin1String("5")) Check1->setChecked(true);
  });
  Label1 = ui::newLabel(this, QStringLiteral("Label1"), QStringLiteral("Dal"));
  grid->addWidget(Label1, row++, 0);
  Image1 = ui::newLabel(this, QStringLiteral("Image1"), QString());
  grid->addWidget(Image1, 0, 3, 4, 1);
  layout->addLayout(grid);
  // Must stay last: it uses Label1, Image1, the combos, the bar and the buttons created above.
  Form_Initialize();
}

void frmSqlM::Form_Initialize() {
  core::runProcedure(QStringLiteral("Sect. Form_Initialize()"), [&] {
    // Label1's Tag doubles as the "already done" mark, so a second call returns without adding the
    // combo entries again. This relies on the label having a non-empty text when the first call
    // stores it.
    if (!ui::Tag(Label1).isEmpty()) return;
    ui::SetTag(Label1, Label1->text());
    core::DizionForm(0, QStringLiteral("frmSqlM"), this);
    loadDialogPicture(Image1, QStringLiteral("Icon5.jpg"));
    for (QComboBox* c : {Combo1, Combo2, Combo3}) {
      fillYesNo(c);
      core::DizionCmbBx(11, 10, c);
      // The combos are left without a selection, which buildCondition reads as "no condition";
      // entry 0 would already be a filter.
      c->setCurrentIndex(-1);
    }
    Combo5->addItems({QStringLiteral("C"), QStringLiteral("CN")});
    core::DizionCmbBx(15, 1, Combo5);
    Combo5->setCurrentIndex(-1);
    core::ActBarIco(ActiveBarPrc, core::kBand,
                    {QStringLiteral("Run,Run"), QStringLiteral("Uscita,Exit")}, 0);
    for (const MButton& b : kMButtons)
      core::ActBarIco(this->*(b.button), QString(), {QString::fromLatin1(b.picture)}, 12);
  });
}

void frmSqlM::Cmd5_Click() {
  core::runProcedure(QStringLiteral("Sect. Cmd5_Click()"), [&] {
    // Limited article lists pick by code alone; otherwise the article picker writes the
    // article into this dialog (caller code 55).
    if (core::session().LimitMg)
      SeekArtCod(nullptr, MaskEdBox5);
    else
      SeekA(this, QStringLiteral("55"), QStringLiteral("55"));
  });
}

// Returns false only when the two dates are in the wrong order, leaving `text` untouched. In every
// other case it collects one piece per filled criterion and returns true.
bool frmSqlM::buildCondition(QString& text) {
  using namespace sqlcond;
  // The Tag says which kind of document is searched; it changes the fulfilment test and the column
  // of the reference.
  const QString tag = property("Tag").toString();
  const QString heads = db::sql::tableName(QStringLiteral("tbMov"), SpcTB);
  const QString rows = db::sql::tableName(QStringLiteral("tbMovv"), SpcTB);
  // Opens a subquery on the rows and leaves its parenthesis open, so each piece that starts with
  // `q` must close it. Each use is a subquery of its own: an article and a drawing code may be
  // found on two different rows of the same document. Conditions that must hold on one row have to
  // share one subquery, as the two variants do.
  const QString q =
      QStringLiteral("NUMERO_DOC IN (SELECT NUMERO_DOC FROM ") + rows + QStringLiteral(" WHERE ");
  // 1. The dates must be in order.
  const QString from = fieldText(MaskEdBox2), to = fieldText(MaskEdBox4);
  // Both texts are converted before comparing, since comparing them as strings would go by the
  // first digits rather than by the date. Equal dates pass, and the test is skipped when either is
  // blank.
  if (!from.isEmpty() && !to.isEmpty() &&
      docengine::documentDate(from) > docengine::documentDate(to)) {
    ui::Dialogs::msgBox(core::DizionMsg(268), ui::vbInformation, ui::Dialogs::programTitle());
    return false;
  }
  Pieces p;
  // 2. Fulfilment.
  const int fulfil = Combo1->currentIndex();
  // Accepts either state, yet is not the same as no selection: rows where RUNDOC is null fail both
  // comparisons. The parentheses keep the OR together among the other conditions.
  if (fulfil == 2) p.add(QStringLiteral("(RUNDOC = 0 OR RUNDOC = 1)"));
  if (fulfil == 0 || fulfil == 1) {
    QString piece = QStringLiteral("RUNDOC = ") + QString::number(fulfil);
    // An open document must also have a row that is not excluded, and for four Tags one that is
    // still open itself. With Tag "6" the piece is RUNDOC = 0 AND NUMERO_DOC IN (... WHERE ESCL =
    // 0 AND RUN = 0); with Tag "2" it has CNT = 1 and no RUN test.
    if (fulfil == 0) {
      if (tag == QLatin1String("2")) piece += QStringLiteral(" AND CNT = 1");
      const bool run = QStringList{"6", "7", "4000", "5"}.contains(tag);
      piece += QStringLiteral(" AND ") + q + QStringLiteral("ESCL = 0") +
               (run ? QStringLiteral(" AND RUN = 0") : QString()) + QLatin1Char(')');
    }
    p.add(piece);
  }
  // 3. Contract kind.
  if (Combo5->currentIndex() >= 0) {
    // The entry's text goes into the comparison, so the entries must equal the codes stored in
    // CNC. "C" also takes in documents where the code is null or blank, while "CN" matches only
    // itself.
    const QString kind = Combo5->currentText();
    p.add(QStringLiteral("(") + equalsText(QStringLiteral("CNC"), kind) +
          (kind == QLatin1String("C") ? QStringLiteral(" OR CNC IS NULL OR RTrim(CNC) = ''")
                                      : QString()) +
          QLatin1Char(')'));
  }
  // 4, 5. Goods group and movement causal.
  if (!DBCombo2->Text().isEmpty())
    p.add(heads + QStringLiteral(".CODICE_MRC = ") +
          currentValue(DatGrp, QStringLiteral("CODICE_MRC")));
  // As with the goods group, the text only shows that something is chosen; the code comes from the
  // data control. The column is qualified with the head table's name, so the caller's query must
  // use that table without an alias.
  if (!DBCombo4->Text().isEmpty())
    p.add(heads + QStringLiteral(".CODICE_CAUS = ") +
          currentValue(DatSeekMv1, QStringLiteral("CODICE_CAUS")));
  // 6, 7. Article and drawing code on the rows; a trailing "<" asks for the exact code.
  const QString code = typed(fieldText(MaskEdBox5));
  if (!code.isEmpty()) {
    // Check2 switches the search to the second code column; the prefix and exact forms work the
    // same on both.
    const QString c = Check2->isChecked() ? QStringLiteral("CODICE1") : QStringLiteral("CODICE");
    // "AB12<" loses its last character and matches AB12 only, while "AB12" without the mark also
    // finds AB123.
    if (code.endsWith(QLatin1Char('<')))
      p.add(q + equalsText(c, code.chopped(1)) + QLatin1Char(')'));
    else
      p.add(q + beginsWith(c, code) + QLatin1Char(')'));
  }
  const QString drawing = typed(fieldText(MaskEdBox55));
  if (!drawing.isEmpty())
    p.add(q + beginsWith(QStringLiteral("CODDS"), drawing) + QLatin1Char(')'));
  // 8. Date range.
  if (!from.isEmpty()) {
    // The range needs a start date: an end date alone adds no condition. An empty end date is
    // replaced by the start, giving one day.
    const QString d = Opt13->isChecked() ? QStringLiteral("DATA") : QStringLiteral("DATACONS");
    const QString r = dateBetween(d, from, to.isEmpty() ? from : to);
    // Delivery dates exist on heads and on rows, and Check1 chooses the rows. The document date is
    // only looked up on the head, whatever Check1 says.
    if (d == QLatin1String("DATACONS") && Check1->isChecked())
      p.add(q + QStringLiteral("DATACONS IS NOT NULL AND ") + r + QLatin1Char(')'));
    else
      p.add(d + QStringLiteral(" IS NOT NULL AND ") + r);
  }
  // 9, 10. Agents.
  if (!fieldText(MaskEdBox8).isEmpty())
    p.add(heads + QStringLiteral(".CODICE_AG = ") + QString::number(fieldNumber(Text2)));
  // As for the first agent, the visible box decides whether there is a condition, but the number
  // is read from the hidden field. Code that fills one of the pair has to fill the other.
  if (!fieldText(MaskEdBox19).isEmpty())
    p.add(heads + QStringLiteral(".CODICE_AG1 = ") + QString::number(fieldNumber(Text22)));
  // 11. Counterparty name.
  const QString name = typed(fieldText(MaskEdBox3));
  if (!name.isEmpty()) p.add(beginsWith(QStringLiteral("NOMIN_CF"), name));
  // 12. Free text, on the head or on the rows by the option chosen.
  const QString free = typed(fieldText(MaskEdBox1));
  if (!free.isEmpty()) {
    // Three options search a column of the head. The other two, Opt11 and the preselected Opt15,
    // go through a row subquery below.
    if (Opt6->isChecked() || Opt12->isChecked() || Opt16->isChecked()) {
      const QString column = Opt6->isChecked()    ? QStringLiteral("NOTE")
                             : Opt12->isChecked() ? QStringLiteral("RIFERIM")
                                                  : QStringLiteral("LOCALIT_CF");
      p.add(containsText(column, free));
    } else {
      QString piece =
          q +
          containsText(Opt11->isChecked() ? QStringLiteral("VAR") : QStringLiteral("NOTE"), free);
      // The second variant is one literal of its own, as typed.
      const QString second = fieldText(MaskEdBox11);
      // The second variant joins the subquery of the first, so both must be on the same row. It is
      // read only inside this branch and has no effect when the free text is blank.
      if (Opt11->isChecked() && !second.isEmpty())
        piece += QStringLiteral(" AND ") + containsText(QStringLiteral("VAR1"), second);
      p.add(piece + QLatin1Char(')'));
    }
  }
  // 13. Row description.
  const QString description = typed(fieldText(MaskEdBox12));
  if (!description.isEmpty())
    p.add(q + beginsWith(QStringLiteral("DESCRIZION"), description) + QLatin1Char(')'));
  // 14. Offer or order reference.
  const QString reference = typed(fieldText(MaskEdBox7));
  if (!reference.isEmpty()) {
    // Tag "4000" keeps its reference in another column; the rest of the test is the same for each
    // Tag.
    const QString column =
        tag == QLatin1String("4000") ? QStringLiteral("RIFOFFCLI") : QStringLiteral("RIFVSOFF");
    p.add(column + QStringLiteral(" IS NOT NULL AND ") + beginsWith(column, reference));
  }
  // 15. MRN, or an empty one with "Not".
  const QString mrn = typed(fieldText(MaskEdBox13));
  // "Not" takes precedence: an MRN typed in the box is ignored while Check4 is on.
  if (Check4->isChecked())
    p.add(QStringLiteral("(MRN IS NULL OR RTrim(MRN) = '')"));
  else if (!mrn.isEmpty())
    p.add(QStringLiteral("MRN IS NOT NULL AND ") + beginsWith(QStringLiteral("MRN"), mrn));
  // 16. Vehicle, amount, abroad, EU.
  const QString vehicle = typed(fieldText(MaskEdBox9));
  if (!vehicle.isEmpty()) p.add(beginsWith(QStringLiteral("MEZZOTRASP"), vehicle));
  bool isAmount = false;
  const double amount = core::CDblNum(fieldText(MaskEdBox10), &isAmount);
  // The flag decides, not the value, so an amount is not dropped merely for being zero. The price
  // is matched exactly and on the rows.
  if (isAmount)
    p.add(q + QStringLiteral("Prezz_Vend = ") + db::sql::number(amount) + QLatin1Char(')'));
  // The index is the stored value, 0 or 1, so the order of the entries matters; any other index
  // adds nothing.
  for (const auto& [combo, column] :
       {std::pair<QComboBox*, const char*>{Combo2, "ESTERO"}, {Combo3, "CEE"}})
    if (combo->currentIndex() == 0 || combo->currentIndex() == 1)
      p.add(QLatin1String(column) + QStringLiteral(" = ") + QString::number(combo->currentIndex()));
  // 17. The counterparty's kind, on the counterparty table joined by the caller.
  const QString typology = typed(fieldText(MaskEdBox6));
  if (!typology.isEmpty() || Check7->isChecked() || Check3->isChecked()) {
    const QString cat = catalogOf(QStringLiteral("CLIENTI"), core::session().PathDitta);
    // Suppliers are assumed when the last pick was one, or when only the supplier button is
    // enabled, so the table is right even if no counterparty was picked. In the remaining cases it
    // is the customers table.
    const bool suppliers =
        Text1->text() == QLatin1String("1") || (!Cmd31->isEnabled() && Cmd32->isEnabled());
    const QString tb = cat + QLatin1Char('.') +
                       (suppliers ? QStringLiteral("tbFornitori") : QStringLiteral("tbClienti"));
    // Common start of the pieces below: it ties the document to its counterparty and ends in the
    // table name, so each piece goes on with a dot and a column and closes the parenthesis. Check7
    // gives (CODICE_CF = tb.CODICE AND tb.PERS_FIS0 = 1), with tb standing for the full table
    // name.
    const QString j = QStringLiteral("(CODICE_CF = ") + tb + QStringLiteral(".CODICE AND ") + tb;
    if (!typology.isEmpty())
      p.add(j + QLatin1Char('.') + equalsText(QStringLiteral("TIPANA"), typology) +
            QLatin1Char(')'));
    if (Check7->isChecked()) p.add(j + QStringLiteral(".PERS_FIS0 = 1)"));
    if (Check3->isChecked()) p.add(j + QStringLiteral(".PRIVATO = 1)"));
    // These pieces name a table that is not in the document query itself, so the caption passes
    // its name on, as in "***, " followed by the catalog and tbFornitori. A caption that already
    // begins with the stars is left as it is.
    if (!windowTitle().startsWith(QLatin1String("***")))
      setWindowTitle(QStringLiteral("***, ") + tb);
  }
  // 18.
  text = p.text().trimmed();
  // Leaving the fields blank is not an error: the search then simply has no condition from them.
  return true;
}

}  // namespace pickers
