/*
 * Collects search conditions for the agency's resources in a modal dialog and turns them into the
 * SQL that refills the list of resources. searchResources builds the dialog, lets prepareSearch
 * adapt its captions and shows it; Conferma only hides it, so its fields can still be read when
 * conditions() joins them into one AND text. The pickers fill read-only boxes, and pickCodes also
 * keeps the numeric codes in `codes`, which is what the query uses. Leaving any other way than by
 * a confirmed, still loaded dialog leaves the list as it was.
 */
#include "agency/frmPersSql.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <memory>
#include <optional>

#include "agency/campiag.h"
#include "agency/childlists.h"
#include "agency/fields.h"
#include "agency/frmPerson.h"
#include "agency/skillpicker.h"
#include "core/data/query.h"
#include "core/devices/process.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/procedure.h"
#include "core/values/datefield.h"
#include "core/windows/focus.h"
#include "core/windows/forms.h"
#include "core/windows/lookups.h"
#include "core/windows/windows.h"
#include "pickers/seekrecord.h"
#include "pickers/seekxxx.h"
#include "platform/db/datacontrol.h"
#include "platform/db/sql.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/storeditems.h"
#include "platform/ui/toolbands.h"

namespace agency {

namespace ui = platform::ui;
namespace db = platform::db;
namespace sql = platform::db::sql;

namespace {

// Also the mark of a search still wanted: searchResources puts it in the dialog's tag and runs the
// query only if the tag still has this value afterwards.
const QString kSearchTag = QStringLiteral("Condizioni di ricerca");
const QString kDateMask = QStringLiteral("##-##-##");

// The code-table pickers: the table, the child table of the resources, the name column.
struct CodeKind {
  SkillTable table;
  // conditions() looks in this table for rows whose CODICE1 is one of the picked codes, and takes
  // their CODICE as the resource.
  const char* children;
  // Column of the picked row whose text is added to the read-only box; it plays no part in the
  // query.
  const char* name;
};
// The position is the `kind` used everywhere: 0 to 3 match codes[kind], Text1 to Text4, Label4 to
// Label7 and Command3 to Command6. Reordering the rows means reordering all of these.
const CodeKind kKinds[4] = {
    {SkillTable::Specialisations, "tbAgSpec", "SPECIAL"},
    {SkillTable::Studies, "tbAgStudi", "TITOLOSTUDIO"},
    {SkillTable::Languages, "tbAgLingue", "LINGUA"},
    {SkillTable::Skills, "tbAgConosc", "CONOSC"},
};

ui::MaskEdBox* maskBox(QWidget* parent, const char* name, const QString& mask) {
  auto* b = new ui::MaskEdBox(parent, QLatin1String(name));
  b->setMask(mask);
  return b;
}

// An empty `tip` means no tool tip; the pointer itself is read, so it must not be null.
ui::MaskEdBox* dateBox(QWidget* parent, const char* name, const char* tip) {
  ui::MaskEdBox* b = maskBox(parent, name, kDateMask);
  b->setFormat(QStringLiteral("0#-##-##"));
  if (*tip) b->setToolTip(QString::fromUtf8(tip));
  return b;
}

// A date box's date as the ISO literal the ZDATE comparisons take; NULL when it is no date.
QString isoLiteral(const ui::MaskEdBox* box) {
  // The typed digits are read in the session's date style. With NULL as a bound BETWEEN is never
  // true, so a missing or unreadable date gives a valid statement that finds no row.
  const QString iso =
      sql::zdateIso(box->ClipText().trimmed(), QVariant(core::session().StileConvert));
  return iso.isEmpty() ? QStringLiteral("NULL") : sql::quoteText(iso);
}

// The column name goes into the SQL as it is, so it must be a constant of the code. Blank dates
// are left out explicitly. A null `from` sets the lower bound to 2001-01-01: with an upper date of
// 31 December 2024 the test ends in BETWEEN '2001-01-01' AND '2024-12-31'.
QString dateRange(const char* column, const ui::MaskEdBox* from, const ui::MaskEdBox* to) {
  const QString c = QLatin1String(column);
  return QLatin1Char('(') + c + QStringLiteral(" IS NOT NULL AND RTRIM(") + c +
         QStringLiteral(") <> '' AND ZDATE(") + c + QStringLiteral(", ") +
         QString::number(core::session().StileConvert) + QStringLiteral(") BETWEEN ") +
         (from ? isoLiteral(from) : QStringLiteral("'2001-01-01'")) + QStringLiteral(" AND ") +
         isoLiteral(to) + QLatin1Char(')');
}

// Blanks alone count as empty.
bool filled(const ui::MaskEdBox* box) { return !box->ClipText().trimmed().isEmpty(); }

// Text that is no whole number gives 0, as an empty box does, so callers read 0 as "not asked".
int wholeNumber(const ui::MaskEdBox* box) { return box->ClipText().trimmed().toInt(); }

}  // namespace

// The form is laid out from top to bottom. The helpers below share `row` by reference, so a
// caption has to be added before `row` moves on, and the order of the statements is the order on
// screen.
frmPersSql::frmPersSql(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmPersSql"), kSearchTag) {
  auto* layout = new QVBoxLayout(this);
  ActiveBarPrc = new ui::ToolBands(this, layout, QStringLiteral("ActiveBarPrc"));
  ui::Band* band = ActiveBarPrc->addBand(core::kBand, ui::BandKind::ToolBar);
  band->addTool(
      QStringLiteral("Conferma"),
      {.caption = QStringLiteral("Conferma"), .id = 0, .toolTip = QStringLiteral("Conferma (F2)")});
  band->addTool(
      QStringLiteral("Uscita"),
      {.caption = QStringLiteral("Uscita"), .id = 1, .toolTip = QStringLiteral("Uscita (Esc)")});
  core::ActBarIco(ActiveBarPrc, core::kBand,
                  {QStringLiteral("Conferma,Run"), QStringLiteral("Uscita,Exit")}, 0);
  connect(ActiveBarPrc, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& tool) {
            // The keys are the names given to addTool above and must stay the same as those.
            core::runTool(tool,
                          {{"Conferma", [this] { Conferma(); }}, {"Uscita", [this] { Uscita(); }}});
          });

  auto* g = new QGridLayout;
  layout->addLayout(g, 1);
  int row = 0;
  // The object name matters beyond the layout: pickCodes and prepareSearch find labels by it and
  // use the result without a null check, so renaming one here means changing it there too.
  auto label = [&](const char* name, const char* caption, int col = 0) {
    QLabel* l = ui::newLabel(this, QLatin1String(name), QString::fromUtf8(caption));
    g->addWidget(l, row, col);
    return l;
  };
  // Read-only, so that the text can come only from a picker and not from typing.
  auto shown = [&](const char* name) {
    auto* t = ui::newControl<QLineEdit>(this, QLatin1String(name));
    t->setReadOnly(true);
    return t;
  };
  auto button = [&](const char* name) {
    auto* b = new QPushButton(QStringLiteral("..."), this);
    b->setObjectName(QLatin1String(name));
    return b;
  };
  struct Picked {
    const char* label;
    const char* caption;
    const char* text;
    const char* button;
  };
  const Picked picked[] = {{"Label4", "Specializzazioni", "Text1", "Command3"},
                           {"Label5", "Studi", "Text2", "Command4"},
                           {"Label6", "Lingue Straniere", "Text3", "Command5"},
                           {"Label7", "Conoscenze Inf.", "Text4", "Command6"}};
  QLineEdit* lists[4];
  QPushButton* buttons[4];
  for (int k = 0; k < 4; ++k) {
    label(picked[k].label, picked[k].caption);
    lists[k] = shown(picked[k].text);
    buttons[k] = button(picked[k].button);
    g->addWidget(lists[k], row, 1, 1, 3);
    g->addWidget(buttons[k], row, 4);
    // `k` is captured by value because the click comes long after the loop has ended.
    connect(buttons[k], &QPushButton::clicked, this, [this, k] { pickCodes(k); });
    ++row;
  }
  Text1 = lists[0];
  Text2 = lists[1];
  Text3 = lists[2];
  Text4 = lists[3];
  Command3 = buttons[0];
  Command4 = buttons[1];
  Command5 = buttons[2];
  Command6 = buttons[3];

  label("Label8", "Esperienze Lav.");
  Text5 = ui::newControl<QLineEdit>(this, QStringLiteral("Text5"));
  Text5->setMaxLength(50);
  g->addWidget(Text5, row++, 1, 1, 3);
  label("Label9", "Nazionalità");
  Text6 = shown("Text6");
  Command7 = button("Command7");
  g->addWidget(Text6, row, 1, 1, 3);
  g->addWidget(Command7, row++, 4);

  label("Label10", "Matricola");
  MaskEdBox1 = maskBox(this, "MaskEdBox1", upperMask(5));
  g->addWidget(MaskEdBox1, row, 1);
  label("Label20", "Cod. Azienda", 2);
  MaskEdBox9 = maskBox(this, "MaskEdBox9", upperMask(6));
  g->addWidget(MaskEdBox9, row++, 3);
  label("Label11", "Età (da anno a ...)");
  MaskEdBox2 = maskBox(this, "MaskEdBox2", QStringLiteral("###"));
  MaskEdBox3 = maskBox(this, "MaskEdBox3", QStringLiteral("###"));
  g->addWidget(MaskEdBox2, row, 1);
  g->addWidget(MaskEdBox3, row++, 3);

  // Qt selects the first item when items are added to an empty list; going back to -1 leaves it
  // without a choice, so an untouched list asks for nothing.
  auto combo = [&](const char* name, QStringList items, int col) {
    auto* c = ui::newControl<QComboBox>(this, QLatin1String(name));
    c->addItems(items);
    c->setCurrentIndex(-1);
    g->addWidget(c, row, col);
    return c;
  };
  label("Label12", "Stato civile");
  Combo2 = combo(
      "Combo2",
      {QStringLiteral("celibe/nubile"), QStringLiteral("coniugato/a"), QStringLiteral("vedovo/a"),
       QStringLiteral("separato/a"), QStringLiteral("divorziato/a")},
      1);
  label("Label1", "Sesso", 2);
  Combo1 = combo("Combo1", {QStringLiteral("M"), QStringLiteral("F")}, 3);
  ++row;
  label("Label13", "Mezzi di trasporto");
  Combo3 = combo("Combo3",
                 {QStringLiteral("Pubblici"), QStringLiteral("Bici"), QStringLiteral("Auto"),
                  QStringLiteral("Moto")},
                 1);
  label("Label3", "Patente", 2);
  Combo4 = combo(
      "Combo4",
      {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("DE")}, 3);
  ++row;
  label("Label14", "Indirizzo");
  Combo5 = combo("Combo5", {QStringLiteral("Residenza"), QStringLiteral("Domicilio")}, 1);
  ++row;
  label("Label15", "Comune");
  Text7 = shown("Text7");
  Command8 = button("Command8");
  g->addWidget(Text7, row, 1, 1, 3);
  g->addWidget(Command8, row++, 4);
  label("Label21", "Provincie");
  Text8 = shown("Text8");
  Command9 = button("Command9");
  g->addWidget(Text8, row, 1, 1, 3);
  g->addWidget(Command9, row++, 4);
  // Hidden from the user: it carries a finished piece of SQL, not a value, and conditions() adds
  // it in parentheses.
  Text13 = shown("Text13");
  Text13->hide();
  for (QPushButton* b : {Command8, Command9})
    core::ActBarIco(b, QString(), {QStringLiteral("Legend")}, 12);

  // The ticks, in the order of their conditions.
  auto checks = [&](std::initializer_list<std::pair<const char*, const char*>> boxes) {
    // The order of the returned list is what counts, not the numbers in the names: conditions()
    // pairs each position with a column.
    auto* line = new QHBoxLayout;
    QList<QCheckBox*> out;
    for (const auto& [name, caption] : boxes) {
      QCheckBox* c = ui::newCheckBox(this, QLatin1String(name), QString::fromUtf8(caption));
      line->addWidget(c);
      out << c;
    }
    g->addLayout(line, row++, 1, 1, 4);
    return out;
  };
  label("Label16", "Disponibilità");
  availability = checks({{"Check21", "Tempo pieno"},
                         {"Check20", "Part-time (%)"},
                         {"Check19", "Trasf.Italia"},
                         {"Check18", "Trasf.Estero"},
                         {"Check17", "Lavoro nott."},
                         {"Check16", "Turni"}});
  label("Label17", "Varie");
  various = checks({{"Check22", "Categ. protetta"},
                    {"Check23", "Mobilità"},
                    {"Check1", "Variaz. in corso"},
                    {"Check11", "Dimesso"},
                    {"Check13", "Periodo di prova"},
                    {"Check12", "Licenziato"},
                    {"Check14", "Altro"}});
  label("Label2", "Km");
  MaskEdBox4 = maskBox(this, "MaskEdBox4", QStringLiteral("###"));
  MaskEdBox4->setToolTip(QStringLiteral("Entro km ..."));
  g->addWidget(MaskEdBox4, row, 1);
  label("Label19", "Scad. Sogg.", 2);
  MaskEdBox20 = dateBox(this, "MaskEdBox20", "");
  g->addWidget(MaskEdBox20, row++, 3);
  label("Label18", "Date di rischio");
  MaskEdBox5 = dateBox(this, "MaskEdBox5", "data inizio rischio ...");
  MaskEdBox6 = dateBox(this, "MaskEdBox6", "data inizio rischio ...");
  MaskEdBox7 = dateBox(this, "MaskEdBox7", "data fine rischio ...");
  MaskEdBox8 = dateBox(this, "MaskEdBox8", "data fine rischio ...");
  g->addWidget(MaskEdBox5, row, 1);
  g->addWidget(MaskEdBox6, row, 2);
  g->addWidget(MaskEdBox7, row, 3);
  g->addWidget(MaskEdBox8, row++, 4);
  Option1 = ui::newControl<QRadioButton>(this, QStringLiteral("Option1"));
  Option1->setText(QStringLiteral("Occupata"));
  Option1->setToolTip(QStringLiteral("Risorsa Occupata ..."));
  Option2 = ui::newControl<QRadioButton>(this, QStringLiteral("Option2"));
  Option2->setText(QStringLiteral("Libera"));
  Option2->setToolTip(QStringLiteral("Risorsa Libera ..."));
  g->addWidget(Option1, row, 1);
  g->addWidget(Option2, row++, 2);
  Image1 = ui::newLabel(this, QStringLiteral("Image1"), QString());
  layout->addWidget(Image1);
  QString folder = QStringLiteral("#") + core::session().PathImmagini;
  QString file = QStringLiteral("Icon57.jpg");
  core::VerifUDF(Image1, folder, file);

  connect(Command7, &QPushButton::clicked, this, [this] {
    core::runProcedure(QStringLiteral("Sect. Command7_Click()"),
                       [&] { pickers::SeekXXX(QStringLiteral("Nazioni"), this); });
  });
  connect(Command8, &QPushButton::clicked, this, [this] { pickTown(); });
  connect(Command9, &QPushButton::clicked, this, [this] {
    core::runProcedure(QStringLiteral("Sect. Command9_Click()"),
                       [&] { pickers::SeekXXX(QStringLiteral("Province (Agenzia)"), this); });
  });
  // Both boxes run the check, since either may be filled or changed last.
  for (ui::MaskEdBox* age : {MaskEdBox2, MaskEdBox3})
    core::onLostFocus(age, [this] { checkAges(); });
  // One search takes either the risk-start range or the risk-end range.
  const std::pair<ui::MaskEdBox*, std::pair<ui::MaskEdBox*, ui::MaskEdBox*>> dates[] = {
      {MaskEdBox5, {MaskEdBox7, MaskEdBox8}},
      {MaskEdBox7, {MaskEdBox5, MaskEdBox6}},
      {MaskEdBox6, {nullptr, nullptr}},
      {MaskEdBox8, {nullptr, nullptr}},
      {MaskEdBox20, {nullptr, nullptr}}};
  // The handlers outlive this local table, so each one copies its box and the pair to clear. Only
  // the first box of a range has a pair: a valid date in MaskEdBox7 clears MaskEdBox5 and
  // MaskEdBox6, while the second boxes and MaskEdBox20 are just checked.
  for (const auto& [box, other] : dates)
    core::onLostFocus(
        box,
        [b = box, o = other] {
          // Leaving an empty box must not clear the other range.
          if (!filled(b)) return;
          int valid = 0;
          core::runProcedure(QString(), [&] { valid = core::VerifMaskData(b, false, 0, false); });
          // Only a result of -1 counts as a good date here; with any other value, or if the check
          // never finishes, the other range stays.
          if (valid == -1 && o.first) {
            o.first->clear();
            o.second->clear();
          }
        },
        core::FocusRun::AfterMove);
}

// F2 and Esc do the same as the two tools and stop here; other keys go on to the base window.
void frmPersSql::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F2) {
    event->accept();
    Conferma();
    return;
  }
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    Uscita();
    return;
  }
  core::DesignedWindow::keyPressEvent(event);
}

// Gives a warning and nothing more: the boxes keep their values and Conferma looks only at the
// risk dates. A range with one end still empty is not compared.
void frmPersSql::checkAges() {
  if (!filled(MaskEdBox2) || !filled(MaskEdBox3)) return;
  if (wholeNumber(MaskEdBox3) < wholeNumber(MaskEdBox2))
    ui::Dialogs::msgBox(core::DizionMsg(223), ui::vbInformation);
}

// Adds to the earlier picks instead of replacing them, so a box may read "Inglese + Francese".
// `kind` must be 0 to 3.
void frmPersSql::pickCodes(int kind) {
  const CodeKind& k = kKinds[kind];
  QLineEdit* shownList = QList<QLineEdit*>{Text1, Text2, Text3, Text4}[kind];
  // Label4 belongs to kind 0, hence the + 4. Taking the caption from the label gives the picker
  // the wording set by prepareSearch.
  auto* caption = findChild<QLabel*>(QStringLiteral("Label") + QString::number(kind + 4));
  SkillPick pick{k.table, caption->text() + QStringLiteral(" ..."), QString(), core::DizionMsg(953),
                 true};
  pickSkill(this, pick, [&](db::Recordset& row) {
    QString names = shownList->text();
    if (!names.isEmpty()) names += QStringLiteral(" + ");
    shownList->setText(names + row.field(QLatin1String(k.name)).Value().toString().trimmed());
    // Stored together with the name, so that the text shown and the codes searched tell the same.
    // A code picked twice is harmless, as the codes are joined by OR.
    codes[kind] << row.field("CODICE").Value().toLongLong();
    return true;
  });
}

void frmPersSql::pickTown() {
  core::runProcedure(QStringLiteral("Sect. Command8_Click()"), [&] {
    auto* picker =
        dynamic_cast<pickers::TownsPicker*>(core::createForm(QStringLiteral("frmAComun"), this));
    // No form, or one that is not a towns picker, ends the choice without any change.
    if (!picker) return;
    const QString town = pickers::SeekComune(*picker);
    // The town has already been copied; the picker must not be used after this line.
    delete picker->window();
    // Leaving the picker without a choice keeps the town chosen before.
    if (town.isEmpty()) return;
    Text7->setText(town);
    // The choice between residence and domicile is locked once a town is set, so it has to be made
    // first. A disabled list keeps its index, which conditions() still reads to choose the column.
    Combo5->setEnabled(false);
  });
}

// Refuses a range whose first date is later than its second and keeps the dialog open for
// correction. The risk-start range is looked at first, the risk-end range only if MaskEdBox5 is
// empty.
void frmPersSql::Conferma() {
  const bool inverted =
      filled(MaskEdBox5)   ? laterDate(MaskEdBox5->ClipText(), MaskEdBox6->ClipText())
      : filled(MaskEdBox7) ? laterDate(MaskEdBox7->ClipText(), MaskEdBox8->ClipText())
                           : false;
  if (inverted) {
    ui::Dialogs::msgBox(core::DizionMsg(223), ui::vbInformation);
    return;
  }
  // Hidden and not closed: searchResources still has to read the fields, and it drops the search
  // if the window has been unloaded.
  hide();
}

// Returns an empty text when nothing is asked, which searchResources relies on. Conditions that
// hold their own AND or OR are enclosed in parentheses or a subquery, so joining them with AND
// cannot change their meaning.
QString frmPersSql::conditions() const {
  QStringList c;
  for (int k = 0; k < 4; ++k) {
    if (codes[k].isEmpty()) continue;
    QStringList any;
    // Codes of one kind are alternatives, different kinds must all match. Languages 3 and 7 give
    // CODICE IN (SELECT CODICE FROM tbAgLingue WHERE CODICE1 = 3 OR CODICE1 = 7), and a resource
    // with both is still listed once.
    for (qlonglong code : codes[k]) any << QStringLiteral("CODICE1 = ") + sql::number(code);
    c << QStringLiteral("CODICE IN (SELECT CODICE FROM ") + QLatin1String(kKinds[k].children) +
             QStringLiteral(" WHERE ") + any.join(QStringLiteral(" OR ")) + QLatin1Char(')');
  }
  const QString experience = Text5->text().trimmed();
  // Matches the beginning of the text: "cuoco" becomes LIKE 'cuoco%'.
  if (!experience.isEmpty())
    c << QStringLiteral("CODICE IN (SELECT CODICE FROM tbAgEsper WHERE ESPER LIKE ") +
             sql::quoteText(experience + QLatin1Char('%')) + QLatin1Char(')');
  // A blank value adds no condition, so fields left alone never narrow the search.
  auto equals = [&](const char* column, const QString& value) {
    if (!value.trimmed().isEmpty())
      c << QLatin1Char('(') + QLatin1String(column) + QStringLiteral(" = ") +
               sql::quoteText(value.trimmed()) + QLatin1Char(')');
  };
  equals("NAZIONE", Text6->text());
  equals("MATRICOLA", MaskEdBox1->text());
  equals("CODAZIENDA", MaskEdBox9->text());
  const int from = wholeNumber(MaskEdBox2);
  const int to = wholeNumber(MaskEdBox3);
  // Both ages are needed and must be above 0; one alone is ignored.
  if (from > 0 && to > 0)
    c << QStringLiteral("(ETA >= ") + QString::number(from) + QStringLiteral(" AND ETA <= ") +
             QString::number(to) + QLatin1Char(')');
  equals("STATOCIVILE", ui::currentStored(Combo2));
  equals("SESSO", ui::currentStored(Combo1));
  equals("MEZZITRASP", ui::currentStored(Combo3));
  // Nothing chosen in the address list is the domicile.
  equals(Combo5->currentIndex() == 0 ? "LOCALITARES" : "LOCALITADOM", Text7->text());
  // Goes in as SQL without quoting; the parentheses keep an OR inside it from reaching the other
  // conditions.
  if (!Text13->text().trimmed().isEmpty())
    c << QLatin1Char('(') + Text13->text().trimmed() + QLatin1Char(')');

  // Same order as the `availability` boxes: Check21 comes first and stands for TP, Check16 last
  // and stands for TU.
  static const char* const availabilityColumns[] = {"TP", "PT", "TI", "TE", "LN", "TU"};
  QStringList ticked;
  for (int i = 0; i < availability.size(); ++i)
    if (availability[i]->isChecked())
      ticked << QLatin1String(availabilityColumns[i]) + QStringLiteral(" = 1");
  if (!ticked.isEmpty())
    c << QLatin1Char('(') + ticked.join(QStringLiteral(" AND ")) + QLatin1Char(')');
  // Same order as the `various` boxes, so position 2 is Check1 with VARIAZ. A box added there
  // needs its column here, or the index runs past the end.
  static const char* const variousColumns[] = {"CATEGPROT", "MOBILITA", "VARIAZ", "DIMES",
                                               "PERPROV",   "LICENZ",   "ALTRO"};
  // The list is used again; without this the availability ticks would be repeated in the second
  // group.
  ticked.clear();
  // The licence is added at position 2 whether or not that box is ticked: licence B alone gives
  // (PATENTE = 'B'), and with Check1 ticked (VARIAZ = 1 AND PATENTE = 'B').
  for (int i = 0; i < various.size(); ++i) {
    if (various[i]->isChecked())
      ticked << QLatin1String(variousColumns[i]) + QStringLiteral(" = 1");
    // The licence comes after the change in progress.
    if (i == 2 && !ui::currentStored(Combo4).trimmed().isEmpty())
      ticked << QStringLiteral("PATENTE = ") + sql::quoteText(ui::currentStored(Combo4).trimmed());
  }
  if (!ticked.isEmpty())
    c << QLatin1Char('(') + ticked.join(QStringLiteral(" AND ")) + QLatin1Char(')');
  // The distance is a text of digits: compared as a number, an empty one as 0 (any distance).
  const int km = wholeNumber(MaskEdBox4);
  if (km > 0) {
    // NULLIF turns a blank text into NULL before the cast, and COALESCE then reads it as 0. With
    // 30 km asked, resources with a blank, 0 or 25 are kept and one with 50 is left out.
    const QString distance = QStringLiteral("CAST(NULLIF(TRIM(DISPONKM), '') AS INTEGER)");
    c << QStringLiteral("(COALESCE(") + distance + QStringLiteral(", 0) = 0 OR ") + distance +
             QStringLiteral(" <= ") + QString::number(km) + QLatin1Char(')');
  }
  // Finds expiry dates up to and including the one typed, from the fixed lower bound of dateRange.
  if (filled(MaskEdBox20)) c << dateRange("SCADPERMSOGG", nullptr, MaskEdBox20);
  // The first box decides whether a range is asked at all; a date in the second box alone adds
  // nothing.
  if (filled(MaskEdBox5)) c << dateRange("DATAINIZRISC", MaskEdBox5, MaskEdBox6);
  if (filled(MaskEdBox7)) c << dateRange("DATAFINERISC", MaskEdBox7, MaskEdBox8);
  // Occupied is stored as 0 and free as 1. With neither button chosen both are listed.
  if (Option1->isChecked()) c << QStringLiteral("RISOCCLIB = 0");
  if (Option2->isChecked()) c << QStringLiteral("RISOCCLIB = 1");
  return c.join(QStringLiteral(" AND "));
}

namespace {

// The captions of the search from the main toolbar's tools of band "Varie" and from the
// agency's slots.
void prepareSearch(frmPersSql* d) {
  // Ties each toolbar tool to the label and the button of the same kind in the dialog.
  const std::pair<const char*, std::pair<const char*, QPushButton*>> kinds[] = {
      {"Specializzazioni", {"Label4", d->Command3}},
      {"Studi", {"Label5", d->Command4}},
      {"Lingue Straniere", {"Label6", d->Command5}},
      {"Conoscenze", {"Label7", d->Command6}}};
  if (ui::ToolBands* bar = core::mainToolbar())
    for (const auto& [tool, target] : kinds) {
      ui::Tool* t = bar->tool(QStringLiteral("Varie"), QLatin1String(tool));
      // Without such a tool the label keeps its caption and the button stays usable.
      if (!t) continue;
      QString caption = t->caption();
      if (!t->visible()) {
        // A kind whose tool is hidden in the main toolbar cannot be picked here either: its button
        // is disabled, so its codes stay empty and add no condition. The caption is shown without
        // its first character.
        caption = caption.mid(1);
        target.second->setEnabled(false);
      }
      d->findChild<QLabel*>(QLatin1String(target.first))->setText(caption);
    }
  const auto& agency = core::session().CampiAg;
  // Each pair is a position in the session's CampiAg and the name of the control it applies to;
  // the names must exist in the dialog built by the constructor.
  const std::pair<size_t, const char*> slots[] = {
      {0, "Label8"},   {3, "Option1"},  {4, "Option2"},  {5, "Label10"},  {63, "Label20"},
      {57, "Label13"}, {6, "Label16"},  {8, "Check21"},  {9, "Check20"},  {11, "Check19"},
      {12, "Check18"}, {15, "Check17"}, {16, "Check16"}, {55, "Label2"},  {7, "Label17"},
      {18, "Check22"}, {20, "Check23"}, {56, "Label3"},  {40, "Check1"},  {41, "Label18"},
      {44, "Label19"}, {22, "Check11"}, {23, "Check13"}, {24, "Check12"}, {25, "Check14"}};
  for (const auto& [slot, name] : slots) {
    QWidget* control = d->findChild<QWidget*>(QLatin1String(name));
    // Labels are handled in mode 1, boxes and buttons in mode 2.
    ElabCampiAg1(agency[slot], control, qobject_cast<QLabel*>(control) ? 1 : 2, d);
  }
  if (!agency[52].isEmpty() || !agency[53].isEmpty()) {
    // Read before clear() empties the list. If only one of the two texts is set, the other item
    // keeps its present wording, and the order stays residence, then domicile, as conditions()
    // tests for index 0.
    const QString first = agency[52].isEmpty() ? d->Combo5->itemText(0) : agency[52];
    const QString second = agency[53].isEmpty() ? d->Combo5->itemText(1) : agency[53];
    d->Combo5->clear();
    d->Combo5->addItems({first, second});
    // Adding to the emptied list selects its first item, which would quietly turn a town search
    // from domicile to residence.
    d->Combo5->setCurrentIndex(-1);
  }
  if (!agency[31].isEmpty())
    for (QWidget* w : {static_cast<QWidget*>(d->MaskEdBox5), static_cast<QWidget*>(d->MaskEdBox6)})
      w->setToolTip(agency[31]);
  if (!agency[32].isEmpty())
    for (QWidget* w : {static_cast<QWidget*>(d->MaskEdBox7), static_cast<QWidget*>(d->MaskEdBox8)})
      w->setToolTip(agency[32]);
}

}  // namespace

// Does nothing for a null window or one that is not a frmPerson.
void searchResources(QWidget* window) {
  auto* list = qobject_cast<frmPerson*>(window);
  if (!list) return;
  // Declared outside the procedure so that the unloading at the end is reached after an early
  // return too.
  std::unique_ptr<frmPersSql> d;
  core::runProcedure(QStringLiteral("Sect. Ricerca()"), [&] {
    {
      // Lives only in this inner block, so the wait cursor is gone before the dialog is shown.
      ui::Hourglass wait;
      list->GridMov->setFocus();
      d = std::make_unique<frmPersSql>(list);
      ui::SetTag(d.get(), kSearchTag);
      d->setWindowTitle(core::DizionMsg(1220));
      core::DizionForm(4, d->objectName(), d.get());
      core::DizionCmbBx(50, 1, d->Combo1);
      core::DizionCmbBx(55, 1, d->Combo2);
      core::DizionCmbBx(65, 1, d->Combo3);
      core::DizionCmbBx(60, 1, d->Combo4);
      core::DizionCmbBx(420, 1, d->Combo5);
      // Repeated after the lists have been through the dictionary, so that none opens with a
      // choice that would become a condition.
      for (QComboBox* combo : {d->Combo1, d->Combo2, d->Combo3, d->Combo4, d->Combo5})
        combo->setCurrentIndex(-1);
      // Comes last because it replaces captions, address items and tool tips set by the steps
      // before.
      prepareSearch(d.get());
    }
    core::VisFinest(core::mainWindow(), d.get(), 99);
    // Reached when the dialog is gone from the screen. An unloaded window or a changed tag means
    // no search, and the list keeps its rows.
    if (d->unloaded() || ui::Tag(d.get()) != kSearchTag) return;
    const core::Session& s = core::session();
    QString where = d->conditions();
    QString dated, order;
    // The sort chosen in the list's "Ordina" tool gives the ORDER BY text and may bring a
    // condition of its own in `dated`.
    resourceOrder(list->tool(QStringLiteral("Ordina"))->listIndex(), dated, order);
    if (!dated.isEmpty()) where += (where.isEmpty() ? QString() : QStringLiteral(" AND ")) + dated;
    // Taken after `dated` has been added, so a sort with its own condition already counts as
    // something asked.
    const bool none = where.isEmpty();
    // Uses the list's own column text, so the result has the columns the list works with.
    QString statement =
        QStringLiteral("SELECT ") + list->StrAdo0 + QStringLiteral(" FROM tbAgPers");
    if (!where.isEmpty()) statement += QStringLiteral(" WHERE ") + where;
    statement += QStringLiteral(" ORDER BY ") + order;
    // Nothing asked of a list that reads on demand: nothing listed.
    if (none && s.FastExe && s.QrySelCF) statement += QStringLiteral(" LIMIT 0");
    QString empty;
    // Runs on the list's data control, so the rows found take the place of those listed.
    core::QueryDB2(list->DatMov, QString(), statement, empty);
  });
  // Done after confirming and cancelling alike; `d` is null only if the dialog was never built.
  // The object itself is deleted when the function ends.
  if (d) d->Form_Unload();
  list->activateWindow();
}

// searchResources does not depend on this registration, as it builds the dialog directly.
void registerSearchDialog() { core::registerWindow<frmPersSql>(QStringLiteral("frmPersSql")); }

}  // namespace agency
