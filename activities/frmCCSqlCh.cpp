/*
 * Builds a search form for service calls and turns what was filled in into one SQL condition. The
 * constructor lays the fields out row by row under a toolbar and puts the company's custom fields
 * last. buildCondition then collects a piece for each filled field, in the order of the form, and
 * leaves empty fields out. The data controls behind the type and cause lists are only created
 * here, so they need records before a choice can be read from them.
 */
#include "activities/frmCCSqlCh.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/text/dizion.h"
#include "core/windows/windows.h"
#include "docengine/documents.h"
#include "pickers/frmSqlABC.h"
#include "platform/db/datacontrol.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/storeditems.h"
#include "platform/ui/toolbands.h"

namespace activities {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// Starts with no entry selected, because an index below 0 is how buildCondition recognises a state
// left open. Qt would otherwise select the first entry, which would then narrow the search.
QComboBox* codedList(QWidget* parent, const char* name, const QStringList& items) {
  auto* c = ui::newControl<QComboBox>(parent, QLatin1String(name));
  c->addItems(items);
  c->setCurrentIndex(-1);
  return c;
}

}  // namespace

frmCCSqlCh::frmCCSqlCh(QWidget* parent)
    : SqlDialog(parent, QStringLiteral("frmCCSqlCh"), QStringLiteral("Condizioni di Ricerca"),
                QStringLiteral("Duecento")) {
  auto* layout = new QVBoxLayout(this);
  ActiveBarPrc = addBar(layout, QStringLiteral("ActiveBarPrc"), QStringLiteral("Run"),
                        {QStringLiteral("Run"), QStringLiteral("Uscita")});
  ActiveBarPrc->tool(core::kBand, QStringLiteral("Run"))->setCaption(QStringLiteral("Esegui"));
  core::ActBarIco(ActiveBarPrc, core::kBand,
                  {QStringLiteral("Run,Run"), QStringLiteral("Uscita,Exit")}, 0);
  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  int row = 0;
  // Captures row by reference, so a caption lands on the row being filled at the time of the call.
  // The row++ therefore belongs to the last widget of a row; advancing earlier would part a
  // caption from its field.
  const auto label = [&](const char* name, const char* caption, int column) {
    grid->addWidget(ui::newLabel(this, QLatin1String(name), QString::fromUtf8(caption)), row,
                    column);
  };

  // The date range and the date it applies to.
  MaskEdBox4 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox4"));
  MaskEdBox2 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox2"));
  pickers::dateFieldHandling(MaskEdBox4, MaskEdBox2, [] { return 0; });
  Option1 = ui::newControl<QRadioButton>(this, QStringLiteral("Option1"));
  Option1->setText(QStringLiteral("Aperta il"));
  Option2 = ui::newControl<QRadioButton>(this, QStringLiteral("Option2"));
  Option2->setText(QStringLiteral("Chiusa il"));
  auto* dates = new QButtonGroup(this);
  dates->addButton(Option1);
  dates->addButton(Option2);
  Option1->setChecked(true);
  grid->addWidget(Option1, row, 0);
  grid->addWidget(Option2, row, 1);
  grid->addWidget(MaskEdBox4, row, 2);
  grid->addWidget(MaskEdBox2, row++, 3);
  // The coded states and the return number.
  Combo5 = codedList(this, "Combo5", {QStringLiteral("Positivo"), QStringLiteral("Negativo")});
  Combo2 = codedList(this, "Combo2",
                     {QStringLiteral("Bassa"), QStringLiteral("Media"), QStringLiteral("Alta")});
  Combo4 = codedList(this, "Combo4", {QStringLiteral("Normale"), QStringLiteral("Urgente")});
  MaskEdBox1 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox1"));
  pickers::upperMask(MaskEdBox1, 15);
  label("Label5", "Esito", 0);
  grid->addWidget(Combo5, row, 1);
  label("Label1", "R.M.N.", 2);
  grid->addWidget(MaskEdBox1, row++, 3);
  label("Label2", "Gravità", 0);
  grid->addWidget(Combo2, row, 1);
  label("Label4", "Priorità", 2);
  grid->addWidget(Combo4, row++, 3);
  // Type and cause.
  DatTipo = new db::DataControl(this, QStringLiteral("DatTipo"));
  DatCaus = new db::DataControl(this, QStringLiteral("DatCaus"));
  watchData(DatTipo);
  watchData(DatCaus);
  DBCombo2 = new pickers::DataCombo(this, QStringLiteral("DBCombo2"), DatTipo,
                                    QStringLiteral("DESCRIZIONE"));
  DBCombo4 = new pickers::DataCombo(this, QStringLiteral("DBCombo4"), DatCaus,
                                    QStringLiteral("DESCRIZIONE"));
  label("Label15", "Tipo Chiamata", 0);
  grid->addWidget(DBCombo2, row, 1);
  label("Label16", "Causa", 2);
  grid->addWidget(DBCombo4, row++, 3);
  Text1 = ui::newControl<QLineEdit>(this, QStringLiteral("Text1"));
  label("Label13", "Descrizione", 0);
  grid->addWidget(Text1, row++, 1, 1, 3);
  custom.build(this, grid, row);
}

// Returns false only for a reversed date range, and text then keeps its former content. Otherwise
// text is replaced, even when no field was filled in.
bool frmCCSqlCh::buildCondition(QString& text) {
  using namespace pickers::sqlcond;
  const QString from = fieldText(MaskEdBox4), to = fieldText(MaskEdBox2);
  const QDate fromDate = docengine::documentDate(from), toDate = docengine::documentDate(to);
  // The order is checked only when both texts give valid dates. Equal dates pass, so a range may
  // cover a single day.
  if (fromDate.isValid() && toDate.isValid() && fromDate > toDate) {
    ui::Dialogs::msgBox(core::DizionMsg(268), ui::vbInformation, ui::Dialogs::programTitle());
    return false;
  }
  // With 24 in the Tag the name becomes tbChiam24, and a search by closing date runs on
  // tbChiam24.DATA1.
  const QString table = QStringLiteral("tbChiam") + MaskEdBox4->Tag().trimmed();
  Pieces p;
  // With only one of the two dates filled in, no date condition is added.
  if (!from.isEmpty() && !to.isEmpty())
    p.add(dateBetween(
        table + (Option2->isChecked() ? QStringLiteral(".DATA1") : QStringLiteral(".DATA")), from,
        to));
  // A coded state compares with the stored form of the entry chosen (and the texts of that
  // entry that rows of another language hold).
  const auto state = [&](const char* column, const QComboBox* combo, int list) {
    const QString chosen = ui::currentStored(combo).trimmed();
    if (combo->currentIndex() < 0 || chosen.isEmpty()) return;
    // The outer parentheses keep the null test and the coded comparison one unit when the piece is
    // joined with others.
    p.add(QLatin1Char('(') + QLatin1String(column) + QStringLiteral(" IS NOT NULL AND ") +
          core::CodedCondition(QLatin1String(column), list, chosen) + QLatin1Char(')'));
  };
  state("ESITO", Combo5, 30);
  if (const QString t = fieldText(MaskEdBox1); !t.isEmpty())
    p.add(equalsText(QStringLiteral("RMA"), t));
  state("GRAVIT", Combo2, 20);
  state("PRIORITA", Combo4, 25);
  // The displayed text only tells whether a type was chosen. The value compared is CODICE from the
  // row DatTipo stands on, so the control must still be on the chosen record at this point.
  if (!DBCombo2->Text().isEmpty())
    p.add(QStringLiteral("CODICETC = ") + currentValue(DatTipo, QStringLiteral("CODICE")));
  if (!DBCombo4->Text().isEmpty())
    p.add(QStringLiteral("CODICECC = ") + currentValue(DatCaus, QStringLiteral("CODICE")));
  // The column is written with its table, like the date columns, while RMA, ESITO and the codes
  // stand bare. In a query that joins another table holding one of those bare names, the reference
  // would be ambiguous.
  if (const QString t = fieldText(Text1); !t.isEmpty())
    p.add(beginsWith(table + QStringLiteral(".DESCRIZION"), t));
  custom.addConditions(p);
  text = p.text().trimmed();
  return true;
}

void registerCallSearchDialog() { core::registerWindow<frmCCSqlCh>(QStringLiteral("frmCCSqlCh")); }

}  // namespace activities
