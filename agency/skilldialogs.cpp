/*
 * Builds the three dialogs that open over a resource's card to keep its child lists:
 * specialisations and studies, skills and languages, and work experience. Each dialog fills
 * `lists` in its constructor, and the shared base opens, locks and saves whatever is in there. The
 * open functions go through one template, which sets the captions, loads the lists for the card's
 * resource and only then makes them editable or not. New rows come from a code table through
 * pickInto, except experience rows, which start from session values. Cell rules sit in the grids'
 * before-update handlers.
 */
#include "agency/skilldialogs.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <memory>
#include <optional>

#include "agency/childlists.h"
#include "agency/frmPerson1.h"
#include "agency/skillpicker.h"
#include "core/data/dbopen.h"
#include "core/data/query.h"
#include "core/devices/process.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/procedure.h"
#include "core/values/datefield.h"
#include "core/windows/listcard.h"
#include "core/windows/lookups.h"
#include "core/windows/picture.h"
#include "core/windows/windows.h"
#include "parties/frmUCon.h"
#include "parties/frmUSpec.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"

namespace agency {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

constexpr int kNote = 50;
constexpr int kLevel = 25;
// The width of the ESPER column that the agency's schema declares.
constexpr int kExperience = 50;
// The longest built-in selector text, "Madreling.", has exactly ten characters; a longer text is
// cut when stored.
constexpr int kSelectorText = 10;

// A null value becomes an empty string here, so callers test for null first where null has to stay
// null.
QString cut(const QVariant& value, int length) { return value.toString().left(length); }

// The list `list` laid out in column `column` of the dialog's grid.
QVBoxLayout* listColumn(QGridLayout* grid, int column) {
  auto* box = new QVBoxLayout;
  grid->addLayout(box, 0, column);
  return box;
}

// The card's picks: the code table, the caption's message, the mark, the columns of the new
// row and those of the picked row they are copied from.
struct CardPick {
  // Also the position of this entry in the array of cardPick.
  SkillTable table;
  int caption;
  const char* tag;  // empty: the caption's " ..." ending
  // Pairs of target and source column: {"CODICE1", "CODICE"} puts the picked row's CODICE into the
  // new row's CODICE1.
  std::initializer_list<std::pair<const char*, const char*>> copied;
};

// The array is indexed by the enumerator's value, so its entries must stand in the order of
// SkillTable. It is static because a reference into it is returned, and that also keeps the arrays
// behind `copied` alive.
const CardPick& cardPick(SkillTable table) {
  static const CardPick picks[] = {
      {SkillTable::Specialisations,
       1424,
       "",
       {{"CODICE1", "CODICE"}, {"SPECIAL", "SPECIAL"}, {"NOTE", "NOTE"}}},
      {SkillTable::Studies,
       1425,
       "",
       {{"CODICE1", "CODICE"}, {"TITOLOSTUDIO", "TITOLOSTUDIO"}, {"NOTE", "NOTE"}}},
      {SkillTable::Skills,
       1414,
       "Conoscenze Informatiche",
       {{"CODICE1", "CODICE"}, {"CONOSC", "CONOSC"}, {"NOTE", "NOTE"}}},
      {SkillTable::Languages, 1415, "Lingue", {{"CODICE1", "CODICE"}, {"LINGUA", "LINGUA"}}},
  };
  return picks[int(table)];
}

// Picks a row of the code table of `table` and adds it to `list` for the resource `code`;
// true when a row was added.
bool pickInto(QWidget* owner, SkillTable table, ChildList* list, const QString& code) {
  const CardPick& c = cardPick(table);
  const QString tag = QLatin1String(c.tag);
  const QString confirm = core::DizionMsg(997);
  // An entry without a mark gets " ..." after its caption, one with a mark keeps the bare caption.
  // The confirm text has a blank on both sides except for the skills.
  SkillPick pick{
      table, core::DizionMsg(c.caption) + (tag.isEmpty() ? QStringLiteral(" ...") : QString()), tag,
      table == SkillTable::Skills ? confirm : QLatin1Char(' ') + confirm + QLatin1Char(' ')};
  // Two nested callbacks: the outer one receives the picked row, the inner one fills the new row
  // of the list. Both rows are open at that moment, so the values go straight from one to the
  // other. The result of add() is passed back through the picker.
  return pickSkill(owner, pick, [&](db::Recordset& picked) {
    return list->add(code, [&](db::Recordset& row) {
      for (const auto& [to, from] : c.copied)
        row.field(QLatin1String(to)) = picked.field(QLatin1String(from)).Value();
    });
  });
}

}  // namespace

frmPersLists::frmPersLists(QWidget* parent, const QString& name, const QString& caption)
    : frmPersDialog(parent, name, caption, QStringLiteral("ActiveBar31")) {}

// Loads every list for the resource of the card and stops at the first that fails; the false
// result is handed on by the opening template.
bool frmPersLists::openLists() {
  const QString resource = code();
  for (ChildList* l : lists)
    if (!l->open(resource)) return false;
  return true;
}

// Works on the lists registered in `lists`, so a dialog that leaves one out of it would leave that
// list out of opening and saving as well.
void frmPersLists::setListsEditable(bool editable) {
  for (ChildList* l : lists) l->setEditable(editable);
}

// The card's resource, read anew at each call. It is empty when the recordset is missing, closed
// or without a current row.
QString frmPersLists::code() const {
  const db::RecordsetPtr rs = DatMov->recordset();
  if (!rs || !rs->isOpen() || rs->eof() || rs->bof()) return QString();
  return rs->field("CODICE").Value().toString();
}

// The base class handles the event first, then each list is saved.
void frmPersLists::closeEvent(QCloseEvent* event) {
  frmPersDialog::closeEvent(event);
  // A cell typed but not left yet is kept.
  for (ChildList* l : lists) l->saveEdit();
}

frmPersSS::frmPersSS(QWidget* parent)
    : frmPersLists(parent, QStringLiteral("frmPersSS"), QStringLiteral("Specializz. e Studi")) {
  spec = new ChildList(this, listColumn(grid, 0), QStringLiteral("tbAgSpec"),
                       QStringLiteral("GridSpec"), QStringLiteral("DatSpec"),
                       QStringLiteral("ActiveBar21"),
                       QStringLiteral("S p e c i a l i z z a z i o n i"),
                       {{"SPECIAL", "Specializzazione", "", true}, {"NOTE", "Note"}});
  studies = new ChildList(this, listColumn(grid, 1), QStringLiteral("tbAgStudi"),
                          QStringLiteral("GridStud"), QStringLiteral("DatStud"),
                          QStringLiteral("ActiveBar23"), QStringLiteral("S t u d i"),
                          {{"TITOLOSTUDIO", "Titolo di studio", "", true}, {"NOTE", "Note"}});
  lists = {spec, studies};
  // The code is asked for when the button is used, not while the dialog is being built, so the new
  // row goes to the resource current at that time.
  spec->onNew = [this] { pickInto(this, SkillTable::Specialisations, spec, code()); };
  studies->onNew = [this] { pickInto(this, SkillTable::Studies, studies, code()); };
  // Column 1 is the note in both grids, so one rule serves both. Null passes unchanged, which
  // keeps an empty note null.
  for (ChildList* l : lists)
    l->grid->setBeforeColUpdate([](int col, const QVariant&, QVariant& value, bool&) {
      if (col == 1 && !value.isNull()) value = cut(value, kNote);
    });
  QString folder = QStringLiteral("#") + core::session().PathImmagini;
  QString file = QStringLiteral("Icon9.jpg");
  core::VerifUDF(Image1, folder, file);
}

frmPersCC::frmPersCC(QWidget* parent)
    : frmPersLists(parent, QStringLiteral("frmPersCC"), QStringLiteral("Conoscenze")) {
  skills = new ChildList(this, listColumn(grid, 0), QStringLiteral("tbAgConosc"),
                         QStringLiteral("GridCon"), QStringLiteral("DatCon"),
                         QStringLiteral("ActiveBar22"), QStringLiteral("C o n o s c e n z e"),
                         {{"CONOSC", "Conoscenza", "", true}, {"NOTE", "Note"}});
  QVBoxLayout* second = listColumn(grid, 1);
  languages = new ChildList(
      this, second, QStringLiteral("tbAgLingue"), QStringLiteral("GridLing"),
      QStringLiteral("DatLing"), QStringLiteral("ActiveBar24"), QStringLiteral("L i n g u e"),
      {{"LINGUA", "Lingua", "", true}, {"LIVELLO", "Livello"}, {"LIVELLO1", "Voto"}});
  lists = {skills, languages};
  // Columns 1 and 2, LIVELLO and LIVELLO1, are the two the selectors below write.
  for (int c : {1, 2}) languages->grid->Columns()[c].setButton(true);

  auto* selectors = new QGridLayout;
  Label1 = ui::newLabel(this, QStringLiteral("Label1"), QStringLiteral("Livello Lingua"));
  Combo5 = ui::newControl<QComboBox>(this, QStringLiteral("Combo5"));
  Combo5->addItems(
      {QStringLiteral("Parlato"), QStringLiteral("Scritto"), QStringLiteral("Madreling.")});
  Label2 = ui::newLabel(this, QStringLiteral("Label2"), QStringLiteral("Voto Lingua"));
  Combo6 = ui::newControl<QComboBox>(this, QStringLiteral("Combo6"));
  Combo6->addItems({QStringLiteral("Carente"), QStringLiteral("Mediocre"),
                    QStringLiteral("Suffic."), QStringLiteral("Buono"), QStringLiteral("Ottimo")});
  selectors->addWidget(Label1, 0, 0);
  selectors->addWidget(Combo5, 0, 1);
  selectors->addWidget(Label2, 1, 0);
  selectors->addWidget(Combo6, 1, 1);
  second->addLayout(selectors);
  // The selectors stay hidden until a row is added or edited; ElabComb56 shows them.
  for (QWidget* w : std::initializer_list<QWidget*>{Label1, Combo5, Label2, Combo6}) w->hide();
  slotted << Slotted{61, Label1, 1} << Slotted{62, Label2, 1};

  skills->onNew = [this] { pickInto(this, SkillTable::Skills, skills, code()); };
  // The selectors are shown after the row has been added, because a move of the current row hides
  // them again.
  languages->onNew = [this] {
    if (pickInto(this, SkillTable::Languages, languages, code())) ElabComb56(true);
  };
  // Shared by the edit command and the cell buttons; without a language row there is nothing to
  // grade and message 5 says so.
  auto grade = [this] {
    if (!languages->hasRow()) {
      core::ListCard::showMessage(5);
      return;
    }
    ElabComb56(true);
  };
  languages->onEdit = grade;
  // A cell button does nothing while the grid takes no updates, so a card opened for reading
  // cannot reach the selectors this way.
  connect(languages->grid, &ui::DataGrid::buttonClick, this, [this, grade](int) {
    if (languages->grid->AllowUpdate()) grade();
  });
  // Hides the selectors on each move, so that a choice meant for one language is not written to
  // the next row.
  connect(languages->data, &db::DataControl::moveComplete, this,
          [this](int) { ElabComb56(false); });
  // The activated signal comes only from the user's choice. The reset to -1 in ElabComb56
  // therefore writes nothing into the row.
  connect(Combo5, &QComboBox::activated, this, [this](int) { choose(Combo5, "LIVELLO"); });
  connect(Combo6, &QComboBox::activated, this, [this](int) { choose(Combo6, "LIVELLO1"); });

  // The computer skill's note, and the language's level, are kept to their length whichever
  // cell of the row changed.
  skills->grid->setBeforeColUpdate([this](int col, const QVariant&, QVariant& value, bool&) {
    // The edited note is cut in `value`, before it reaches the row.
    if (col == 1) {
      if (!value.isNull()) value = cut(value, kNote);
      return;
    }
    // Another column changed: the note already in the row is checked instead, since one copied
    // from the code table has not passed through this cell. A 60-character note is cut to 50 here.
    const db::RecordsetPtr rs = skills->rows();
    const QVariant note = rs->field("NOTE").Value();
    if (note.toString().size() > kNote) rs->field("NOTE") = cut(note, kNote);
  });
  // Same scheme for LIVELLO with 25 characters.
  languages->grid->setBeforeColUpdate([this](int col, const QVariant&, QVariant& value, bool&) {
    if (col == 1) {
      if (!value.isNull()) value = cut(value, kLevel);
      return;
    }
    const db::RecordsetPtr rs = languages->rows();
    const QVariant level = rs->field("LIVELLO").Value();
    if (level.toString().size() > kLevel) rs->field("LIVELLO") = cut(level, kLevel);
  });
  QString folder = QStringLiteral("#") + core::session().PathImmagini;
  QString file = QStringLiteral("Icon10.jpg");
  core::VerifUDF(Image1, folder, file);
}

// Shows or hides both label and selector pairs.
void frmPersCC::ElabComb56(bool show) {
  core::runProcedure(QStringLiteral("Sect. ElabComb56()"), [&] {
    const std::pair<QLabel*, QComboBox*> selectors[] = {{Label1, Combo5}, {Label2, Combo6}};
    for (int c : {1, 2}) {
      // A column without a caption leaves its pair as it is, which means hidden from the
      // constructor on.
      if (languages->grid->Columns()[c].Caption().isEmpty()) continue;
      // Grid columns 1 and 2 belong to pairs 0 and 1.
      const auto& [label, combo] = selectors[c - 1];
      label->setVisible(show);
      combo->setVisible(show);
      // Cleared on showing, so that the choice made for an earlier row does not look like the
      // value of this one.
      if (show) combo->setCurrentIndex(-1);
    }
  });
}

// Stores the text the selector shows, not its index, in the given field of the current language
// row. Nothing is written without a selection or a row.
void frmPersCC::choose(QComboBox* combo, const char* field) {
  core::runProcedure(QStringLiteral("Sect. Combo_Click()"), [&] {
    if (combo->currentIndex() < 0 || !languages->hasRow()) return;
    core::AggRecAdo(1, languages->rows(), QLatin1String(field),
                    combo->currentText().left(kSelectorText).trimmed());
  });
}

frmPersEE::frmPersEE(QWidget* parent)
    : frmPersLists(parent, QStringLiteral("frmPersEE"), QStringLiteral("Esperienze Lavorative")) {
  experience = new ChildList(
      this, listColumn(grid, 0), QStringLiteral("tbAgEsper"), QStringLiteral("GridEsp"),
      QStringLiteral("DatEsp"), QStringLiteral("ActiveBar25"),
      QStringLiteral("E s p e r i e n z e"),
      {{"ESPER", "Esperienza"}, {"DAL", "Dal", "0#-##-##"}, {"AL", "Al", "0#-##-##"}});
  lists = {experience};
  // No code table here: the row starts with the session's AutoCda as its text and the working date
  // at both ends, so the period is in order from the start.
  experience->onNew = [this] {
    experience->add(code(), [](db::Recordset& row) {
      row.field("ESPER") = core::session().AutoCda;
      row.field("DAL") = workingDate();
      row.field("AL") = workingDate();
    });
  };
  // Column 0 is the text, 1 the start and 2 the end. For a date the handler turns the input into
  // digits, refuses what is no date and then keeps the start from lying after the end.
  experience->grid->setBeforeColUpdate(
      [this](int col, const QVariant&, QVariant& value, bool& cancel) {
        const db::RecordsetPtr rs = experience->rows();
        if (col == 0) {
          if (!value.isNull()) value = cut(value, kExperience);
          return;
        }
        if (col != 1 && col != 2) return;
        // An emptied date cell takes the working date rather than staying empty.
        if (value.isNull() || value.toString().trimmed().isEmpty()) {
          value = workingDate();
          return;
        }
        const QString digits = core::DateCellDigits(value.toString());
        if (digits.isEmpty()) {
          // A date that is no date is not stored: the cell keeps the row's date.
          ui::Dialogs::msgBox(core::DizionMsg(222), ui::vbInformation);
          cancel = true;
          return;
        }
        // From here on the cell holds the plain digits, the same form as the dates stored in the
        // row, which the comparison below needs.
        value = digits;
        // The row still has the old value of the cell being edited, so the new digits stand in for
        // that side and the other side comes from the row.
        const QString start = col == 1 ? digits : rs->field("DAL").Value().toString();
        const QString end = col == 2 ? digits : rs->field("AL").Value().toString();
        if (!laterDate(start, end)) return;
        ui::Dialogs::msgBox(core::DizionMsg(268), ui::vbInformation);
        // The end date wins in both cases. With a period from the 10th to the 20th, typing the
        // 25th as start stores the 20th; typing the 5th as end keeps the 5th and moves the start
        // to the 5th as well.
        if (col == 1)
          value = end;
        else
          rs->field("DAL") = end;
      });
  // A date left empty is the working date.
  connect(experience->grid, &ui::DataGrid::afterColUpdate, this, [this](int) {
    // Runs after a change in whichever column, so editing the text also fills a date that was
    // still empty in the row.
    const db::RecordsetPtr rs = experience->rows();
    if (!rs || rs->eof() || rs->bof()) return;
    for (const char* f : {"DAL", "AL"})
      if (rs->field(QLatin1String(f)).Value().toString().trimmed().isEmpty())
        rs->field(QLatin1String(f)) = workingDate();
  });
}

void frmPersEE::resizeEvent(QResizeEvent* event) {
  frmPersLists::resizeEvent(event);
  core::RidimFinest(this, 8500, 8085, false, nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0);
}

namespace {

// Common opening of the three dialogs. Callers name Dialog explicitly, which lets them pass a
// plain lambda for `captions`.
template <class Dialog>
void openLists(QWidget* card, bool editable, int caption, bool hourglass,
               const std::function<void(Dialog*, const QString&)>& captions) {
  showOverCard(
      card, [](QWidget* parent) { return new Dialog(parent); }, caption, hourglass,
      [&](frmPersDialog* dialog) {
        // The cast holds because the factory above creates exactly this type.
        auto* d = static_cast<Dialog*>(dialog);
        // The captions come first, from the window title as it stands once the dialog exists; a
        // failed load then returns false before the lists are made editable.
        captions(d, d->windowTitle());
        if (!d->openLists()) return false;
        d->setListsEditable(editable);
        return true;
      });
}

// A caption "first + second" captions the two grids.
void splitCaption(ChildList* first, ChildList* second, const QString& title) {
  // Divides at the first plus sign: "A + B" gives "A" and "B". Without one, both lists keep the
  // titles set in their constructors.
  const qsizetype plus = title.indexOf(QLatin1Char('+'));
  if (plus < 0) return;
  first->title->setText(title.left(plus).trimmed());
  second->title->setText(title.mid(plus + 1).trimmed());
}

}  // namespace

void openSkills(QWidget* card, bool editable) {
  openLists<frmPersSS>(card, editable, 1418, true, [](frmPersSS* d, const QString& title) {
    splitCaption(d->spec, d->studies, title);
  });
}

void openKnowledge(QWidget* card, bool editable) {
  openLists<frmPersCC>(card, editable, 1420, true, [](frmPersCC* d, const QString& title) {
    splitCaption(d->skills, d->languages, title);
    // Done before the lists are loaded. Whatever texts the selectors hold afterwards are the ones
    // choose() stores.
    core::DizionCmbBx(400, 1, d->Combo5);
    core::DizionCmbBx(405, 1, d->Combo6);
  });
}

void openExperience(QWidget* card, bool editable) {
  openLists<frmPersEE>(card, editable, 1421, false, [](frmPersEE* d, const QString& title) {
    // One list only, so it takes the whole title without splitting.
    d->experience->title->setText(title);
  });
}

// Registers the dialogs under the same names that their constructors pass to the base class.
void registerSkillDialogs() {
  core::registerWindow<frmPersSS>(QStringLiteral("frmPersSS"));
  core::registerWindow<frmPersCC>(QStringLiteral("frmPersCC"));
  core::registerWindow<frmPersEE>(QStringLiteral("frmPersEE"));
}

}  // namespace agency
