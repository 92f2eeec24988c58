/*
 * Shows a search dialog and turns what the user fills in into the text of an SQL condition on
 * documents. The constructor lays out the controls and wires the pickers, then readCustomCaptions
 * names the company's own fields from a file. buildCondition later reads the same controls and
 * leaves out a criterion whose field is empty. Criteria on a document's rows go through
 * rowsHolding, and choices from data lists go through chosenKey. The dialog only hands back the
 * text and runs no search here.
 */
#include "activities/frmCCSqlAtt.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/procedure.h"
#include "core/values/numbers.h"
#include "core/windows/focus.h"
#include "core/windows/forms.h"
#include "core/windows/windows.h"
#include "docdialogs/frmPrdPOAL.h"
#include "docengine/documents.h"
#include "pickers/frmSqlABC.h"
#include "pickers/seeka.h"
#include "pickers/seekcf.h"
#include "pickers/seeklookups.h"
#include "pickers/seekrecord.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/fs/fs.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/storeditems.h"
#include "platform/ui/toolbands.h"

namespace activities {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

ui::MaskEdBox* upperBox(QWidget* parent, const char* name, int length) {
  auto* box = new ui::MaskEdBox(parent, QLatin1String(name));
  pickers::upperMask(box, length);
  return box;
}

ui::MaskEdBox* plainBox(QWidget* parent, const char* name, int length) {
  auto* box = new ui::MaskEdBox(parent, QLatin1String(name));
  pickers::plainLength(box, length);
  return box;
}

}  // namespace

// The grid is filled from top to bottom with one shared row counter. The last widget placed on a
// line advances it with row++, so a new field has to keep that pattern or it lands on top of its
// neighbour.
frmCCSqlAtt::frmCCSqlAtt(QWidget* parent)
    : SqlDialog(parent, QStringLiteral("frmCCSqlAtt"), core::DizionMsg(1220),
                QStringLiteral("Duecento")) {
  auto* layout = new QVBoxLayout(this);
  ActiveBarPrc = addBar(layout, QStringLiteral("ActiveBarPrc"), QStringLiteral("Run"),
                        {QStringLiteral("Run"), QStringLiteral("Uscita")});
  ActiveBarPrc->tool(core::kBand, QStringLiteral("Run"))->setCaption(QStringLiteral("Esegui"));
  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  int row = 0;
  // Places the caption in column 0 of the current row without advancing the counter, because the
  // field that follows shares the row. The label is returned so that Label7 and Label8 can be kept
  // and given their captions later.
  auto label = [&](const char* name, const char* caption) {
    QLabel* l = ui::newLabel(this, QLatin1String(name), QString::fromUtf8(caption));
    grid->addWidget(l, row, 0);
    return l;
  };
  // Only creates the button. The caller puts it in the grid, beside the field it serves.
  auto button = [&](const char* name) {
    return ui::newControl<QPushButton>(this, QLatin1String(name));
  };
  // Takes both pointers by reference because it creates the data control and the list bound to it,
  // in that order. Unlike the label helper it advances the row itself, so callers must not do it
  // again.
  auto combo = [&](db::DataControl*& control, pickers::DataCombo*& list, const char* dataName,
                   const char* listName, const char* listField) {
    control = new db::DataControl(this, QLatin1String(dataName));
    watchData(control);
    list = new pickers::DataCombo(this, QLatin1String(listName), control, QLatin1String(listField));
    grid->addWidget(list, row++, 1, 1, 2);
  };

  label("Label1", "Data Documento da ... a ...");
  MaskEdBox4 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox4"));
  MaskEdBox2 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox2"));
  pickers::dateFieldHandling(MaskEdBox4, MaskEdBox2, [] { return 0; });
  grid->addWidget(MaskEdBox4, row, 1);
  grid->addWidget(MaskEdBox2, row++, 2);
  label("Label2", "Stato");
  Combo1 = ui::newControl<QComboBox>(this, QStringLiteral("Combo1"));
  Combo1->addItems({QStringLiteral("NO"), QStringLiteral("SI"), QStringLiteral("AN"),
                    QStringLiteral("SP"), QStringLiteral("TE")});
  // Qt selects the first item when items are added to an empty combo box. Without this reset each
  // search would start out limited to "NO".
  Combo1->setCurrentIndex(-1);
  grid->addWidget(Combo1, row++, 1);
  label("Label3", "Gruppo Merc.");
  combo(DatGrp, DBCombo2, "DatGrp", "DBCombo2", "TIPO");
  label("Label4", "Nominativo");
  Text3 = ui::newControl<QLineEdit>(this, QStringLiteral("Text3"));
  Text3->setReadOnly(true);
  Text3->hide();
  MaskEdBox3 = upperBox(this, "MaskEdBox3", 40);
  Cmd32 = button("Cmd32");
  grid->addWidget(MaskEdBox3, row, 1, 1, 2);
  grid->addWidget(Cmd32, row++, 3);
  label("Label5", "Operatore");
  MaskEdBox10 = upperBox(this, "MaskEdBox10", 30);
  grid->addWidget(MaskEdBox10, row++, 1, 1, 2);
  Opt9 = ui::newControl<QRadioButton>(this, QStringLiteral("Opt9"));
  Opt9->setText(QStringLiteral("Note"));
  Opt10 = ui::newControl<QRadioButton>(this, QStringLiteral("Opt10"));
  Opt10->setText(QStringLiteral("Variante 1-2"));
  // The group makes the two options exclude each other, and one is checked from the start. So one
  // of them is always chosen, and buildCondition needs to test Opt10 only.
  auto* notes = new QButtonGroup(this);
  notes->addButton(Opt9);
  notes->addButton(Opt10);
  Opt9->setChecked(true);
  grid->addWidget(Opt9, row, 0);
  grid->addWidget(Opt10, row++, 1);
  MaskEdBox6 = plainBox(this, "MaskEdBox6", 50);
  MaskEdBox7 = plainBox(this, "MaskEdBox7", 50);
  grid->addWidget(MaskEdBox6, row, 1);
  grid->addWidget(MaskEdBox7, row++, 2);
  label("Label6", "Codice Articolo");
  MaskEdBox5 = upperBox(this, "MaskEdBox5", 16);
  Cmd5 = button("Cmd5");
  Check2 = ui::newCheckBox(this, QStringLiteral("Check2"), QStringLiteral("C.P."));
  grid->addWidget(MaskEdBox5, row, 1);
  grid->addWidget(Check2, row, 2);
  grid->addWidget(Cmd5, row++, 3);
  label("Label9", "Descrizione");
  MaskEdBox1 = plainBox(this, "MaskEdBox1", 50);
  grid->addWidget(MaskEdBox1, row++, 1, 1, 2);
  label("Label10", "Agente");
  combo(DatAgenti, DBCombo1, "DatAgenti", "DBCombo1", "NOMINATIVO");
  label("Label11", "Evasa su commessa ...");
  Combo5 = ui::newControl<QComboBox>(this, QStringLiteral("Combo5"));
  // The order of the two entries matters: buildCondition writes the chosen index, 0 or 1, straight
  // into the RUNCOMM condition.
  pickers::fillYesNo(Combo5);
  grid->addWidget(Combo5, row++, 1);
  label("Label12", "Rif. Commessa");
  TextRifCom = ui::newControl<QLineEdit>(this, QStringLiteral("TextRifCom"));
  TextRifComAnn = ui::newControl<QLineEdit>(this, QStringLiteral("TextRifComAnn"));
  TextRifComAnn->setMaxLength(2);
  Command13 = button("Command13");
  // The job orders' picker comes with the job orders.
  Command13->setEnabled(core::isFormRegistered(QStringLiteral("frmSeekComm")));
  grid->addWidget(TextRifCom, row, 1);
  grid->addWidget(TextRifComAnn, row, 2);
  grid->addWidget(Command13, row++, 3);
  label("Label13", "Tipo Chiamata");
  combo(DatTipo, DBCombo3, "DatTipo", "DBCombo3", "DESCRIZIONE");
  label("Label14", "Causa");
  combo(DatCaus, DBCombo4, "DatCaus", "DBCombo4", "DESCRIZIONE");
  Label7 = label("Label7", ".....");
  MaskEdBox8 = plainBox(this, "MaskEdBox8", 50);
  MaskEdBox8->setEnabled(false);
  grid->addWidget(MaskEdBox8, row++, 1, 1, 2);
  Label8 = label("Label8", ".....");
  MaskEdBox9 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox9"));
  MaskEdBox9->setFormat(QStringLiteral("#,###.#0"));
  grid->addWidget(MaskEdBox9, row++, 1);
  // Addresses of the members, so that the loop can both create each box and store it. The order is
  // tied to buildCondition, where Check7 to Check12 stand for SN1 to SN6.
  QCheckBox** flags[] = {&Check7, &Check8, &Check9, &Check10, &Check11, &Check12};
  for (int i = 0; i < 6; ++i) {
    *flags[i] =
        ui::newCheckBox(this, QStringLiteral("Check%1").arg(7 + i), QStringLiteral("....."));
    // Three boxes to a line, from column 1 on. For i = 4, Check11, the cell is row + 1, column 2.
    grid->addWidget(*flags[i], row + i / 3, 1 + i % 3);
  }

  // "Note" or "Variante 1-2" chosen: the text is typed next.
  for (QRadioButton* o : {Opt9, Opt10})
    connect(o, &QRadioButton::clicked, this, [this] { MaskEdBox6->setFocus(); });
  // An empty box is left unchecked because it simply means no criterion on NUM1.
  core::onLostFocus(MaskEdBox9, [this] {
    if (!MaskEdBox9->text().trimmed().isEmpty()) core::VerifCampoNum(MaskEdBox9, QString());
  });
  // Runs a button's handler inside core::runProcedure under the button's own name, such as "Sect.
  // Cmd5_Click()". The button and the handler are captured by copy because the connection outlives
  // the constructor's local variables.
  auto click = [this](QPushButton* b, std::function<void()> run) {
    connect(b, &QPushButton::clicked, this, [b, run] {
      core::runProcedure(QStringLiteral("Sect. ") + b->objectName() + QStringLiteral("_Click()"),
                         run);
    });
  };
  click(Cmd32, [] { pickers::SeekCF(QStringLiteral("C"), QStringLiteral("44")); });
  // The LimitMg session setting chooses the article picker: one is handed the code box directly,
  // the other is handed this dialog.
  click(Cmd5, [this] {
    if (core::session().LimitMg)
      pickers::SeekArtCod(nullptr, MaskEdBox5);
    else
      pickers::SeekA(this, QStringLiteral("55"), QStringLiteral("55"));
  });
  // The cast gives null both when no form was created and when the form is not a job orders'
  // picker, and then nothing is searched. The form is deleted here in either case, so SeekCommRif
  // has to be finished with it when it returns.
  click(Command13, [this] {
    QDialog* form = core::createForm(QStringLiteral("frmSeekComm"), this);
    if (auto* picker = dynamic_cast<pickers::JobOrdersPicker*>(form))
      pickers::SeekCommRif(*picker, QStringLiteral("200"), this, nullptr);
    delete form;
  });

  // Comes after the layout because the icons and the captions are set on controls that must
  // already exist.
  core::runProcedure(QStringLiteral("Sect. Form_Initialize()"), [&] {
    core::ActBarIco(ActiveBarPrc, core::kBand,
                    {QStringLiteral("Run,Run"), QStringLiteral("Uscita,Exit")}, 0);
    const std::pair<QPushButton*, const char*> pictures[] = {
        {Cmd32, "Customer"}, {Cmd5, "Articles"}, {Command13, "Delete_Record"}};
    for (const auto& [b, picture] : pictures)
      core::ActBarIco(b, QString(), {QLatin1String(picture)}, 12);
    readCustomCaptions();
  });
}

void frmCCSqlAtt::readCustomCaptions() {
  QFile file(platform::fs::nativePath(docdialogs::quoteOrderPath()));
  // Without the company's file the captions stay ".....".
  if (!file.open(QIODevice::ReadOnly)) return;
  const QStringList lines = docdialogs::quoteOrderLines(file.readAll());
  // Line numbers count from 1 while the list counts from 0, so line(4) reads lines[3]. With only
  // three lines it returns an empty string instead of reading past the end.
  const auto line = [&](int n) { return n <= lines.size() ? lines[n - 1] : QString(); };
  const std::pair<QWidget*, int> captions[] = {{Label7, 1},   {Label8, 4},  {Check7, 7},
                                               {Check8, 8},   {Check9, 9},  {Check10, 10},
                                               {Check11, 11}, {Check12, 12}};
  // QWidget has no setText, so the type is told apart here. The unchecked cast relies on the table
  // holding nothing but labels and check boxes.
  for (const auto& [control, n] : captions) {
    if (auto* l = qobject_cast<QLabel*>(control))
      l->setText(line(n));
    else
      static_cast<QCheckBox*>(control)->setText(line(n));
  }
}

// Returns the key as a quoted SQL literal, or an empty string that tells the caller to add no
// condition. The key comes from the record the list's data control stands on, not from the combo's
// index, so the two must be in step.
QString frmCCSqlAtt::chosenKey(const pickers::DataCombo* combo, const QString& column) {
  const db::RecordsetPtr rs = combo->data()->recordset();
  // The order of the tests matters: the recordset is checked for null before it is asked whether
  // it is open, and for standing on a record before a field is read.
  if (combo->currentIndex() < 0 || combo->Text().isEmpty() || !rs || !rs->isOpen() || rs->bof() ||
      rs->eof())
    return QString();
  const QVariant v = rs->field(column).Value();
  return v.isNull() ? QString() : db::sql::quoteText(v.toString().trimmed());
}

// Wraps a condition on the rows table of the year in AnnTb so that it selects documents by number.
// Each call makes a subselect of its own, so two criteria passed separately may be met by
// different rows of one document. Conditions that must hold on the same row have to be joined
// before the call.
QString frmCCSqlAtt::rowsHolding(const QString& condition) const {
  return QStringLiteral("NUMERO_DOC IN (SELECT NUMERO_DOC FROM tbMovv") + AnnTb +
         QStringLiteral(" WHERE ") + condition + QLatin1Char(')');
}

// Returns false only for a reversed date range, after telling the user, and then leaves the
// argument untouched. The text is assigned at the very end, once all the criteria have been
// gathered.
bool frmCCSqlAtt::buildCondition(QString& text) {
  using namespace pickers::sqlcond;
  const QString from = fieldText(MaskEdBox4), to = fieldText(MaskEdBox2);
  const QDate fromDate = docengine::documentDate(from), toDate = docengine::documentDate(to);
  // Dates are compared only when both are valid, and equal dates pass as a range of one day.
  if (!from.isEmpty() && fromDate.isValid() && toDate.isValid() && fromDate > toDate) {
    ui::Dialogs::msgBox(core::DizionMsg(268), ui::vbInformation, ui::Dialogs::programTitle());
    return false;
  }
  const auto typedOf = [](const QLineEdit* box) { return typed(fieldText(box)); };
  Pieces p;
  // The state in its stored form, and as rows of another language hold it.
  if (Combo1->currentIndex() >= 0 && !Combo1->currentText().trimmed().isEmpty())
    p.add(core::CodedCondition(QStringLiteral("EVASO"), 10, ui::currentStored(Combo1)));
  if (const QString k = chosenKey(DBCombo2, QStringLiteral("CODICE_MRC")); !k.isEmpty())
    p.add(QStringLiteral("CODICE_MRC = ") + k);
  if (const QString t = typedOf(MaskEdBox3); !t.isEmpty())
    p.add(beginsWith(QStringLiteral("NOMIN_CF"), t));
  if (const QString t = typedOf(MaskEdBox10); !t.isEmpty())
    p.add(beginsWith(QStringLiteral("OPERATORE"), t));
  if (const QString t = typedOf(MaskEdBox6); !t.isEmpty()) {
    // VAR and VAR1 are joined inside one subselect, so both texts must be found on the same row.
    // The second box only narrows the first and is not read when the first is empty.
    if (Opt10->isChecked()) {
      QString rows = containsText(QStringLiteral("VAR"), t);
      if (const QString t2 = typedOf(MaskEdBox7); !t2.isEmpty())
        rows += QStringLiteral(" AND ") + containsText(QStringLiteral("VAR1"), t2);
      p.add(rowsHolding(rows));
    } else {
      p.add(rowsHolding(containsText(QStringLiteral("NOTE"), t)));
    }
  }
  // With "AB1<" typed, the last character is cut off and the code must equal AB1. With "AB1" any
  // code starting so is found, such as AB12. The check box moves the search from CODICE to
  // CODICE1.
  if (const QString t = typedOf(MaskEdBox5); !t.isEmpty()) {
    const QString column =
        Check2->isChecked() ? QStringLiteral("CODICE1") : QStringLiteral("CODICE");
    // A code ending in "<" is the whole code.
    p.add(rowsHolding(t.endsWith(QLatin1Char('<')) ? equalsText(column, t.chopped(1))
                                                   : beginsWith(column, t)));
  }
  if (const QString t = typedOf(MaskEdBox1); !t.isEmpty())
    p.add(rowsHolding(beginsWith(QStringLiteral("DESCRIZION"), t)));
  // A start date given alone is used as both ends of the range.
  if (!from.isEmpty()) p.add(dateBetween(QStringLiteral("DATA"), from, to.isEmpty() ? from : to));
  if (const QString k = chosenKey(DBCombo1, QStringLiteral("CODICE_AG")); !k.isEmpty())
    p.add(QStringLiteral("CODICE_AG = ") + k);
  // No choice gives index -1, which adds nothing, so both kinds of document are found.
  if (const int i = Combo5->currentIndex(); i == 0 || i == 1)
    p.add(QStringLiteral("RUNCOMM = ") + QString::number(i));
  // A job order is identified by its number and year together, so the criterion is added only when
  // both are filled in.
  const int job = fieldNumber(TextRifCom);
  const QString jobYear = fieldText(TextRifComAnn);
  if (!fieldText(TextRifCom).isEmpty() && !jobYear.isEmpty())
    p.add(QStringLiteral("RIFCOMM = ") + QString::number(job) +
          QStringLiteral(" AND RIFCOMMANN = ") + db::sql::quoteText(typed(jobYear)));
  if (const QString k = chosenKey(DBCombo3, QStringLiteral("CODICE")); !k.isEmpty())
    p.add(QStringLiteral("CODICETC = ") + k);
  if (const QString k = chosenKey(DBCombo4, QStringLiteral("CODICE")); !k.isEmpty())
    p.add(QStringLiteral("CODICECC = ") + k);
  if (const QString t = typedOf(MaskEdBox8); !t.isEmpty())
    p.add(beginsWith(QStringLiteral("TST1"), t));
  // Text that does not convert to a number adds no condition, so the search runs without this
  // criterion.
  if (const QString t = fieldText(MaskEdBox9); !t.isEmpty()) {
    bool ok = false;
    const double n = core::CDblNum(t, &ok);
    if (ok) p.add(QStringLiteral("NUM1 = ") + core::ShortestDecimal(n));
  }
  // The ticked flags are alternatives: a document needs just one of them. Check7 and Check9 ticked
  // give (SN1 = 1 OR SN3 = 1), and the parentheses keep the OR together when other conditions
  // stand beside it.
  QStringList flags;
  const QCheckBox* boxes[] = {Check7, Check8, Check9, Check10, Check11, Check12};
  for (int i = 0; i < 6; ++i)
    if (boxes[i]->isChecked()) flags << QStringLiteral("SN%1 = 1").arg(i + 1);
  if (!flags.isEmpty())
    p.add(QLatin1Char('(') + flags.join(QStringLiteral(" OR ")) + QLatin1Char(')'));
  text = p.text().trimmed();
  return true;
}

// Ties the dialog's class to its name, so it has to run before the dialog is requested by that
// name.
void registerActivitySearchDialog() {
  core::registerWindow<frmCCSqlAtt>(QStringLiteral("frmCCSqlAtt"));
}

}  // namespace activities
