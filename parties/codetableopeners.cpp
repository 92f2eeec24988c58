// The openers of the small code tables. They have no windows of their own: the generic
// code-table window frmAXXX serves six tables, frmNCTip the call types and causes, frmUSpec
// the specialisations and studies, frmUCon the foreign languages and IT skills. Each opener
// configures the window for its table (Tag, bindings, masks, sizes, visibility, captions)
// around the shared sequence of core::runOpener (core/windows/openershape.h).

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/windows/lookups.h"
#include "core/windows/openerparts.h"
#include "core/windows/openers.h"
#include "core/windows/openershape.h"
#include "parties/openers.h"
#include "platform/db/datacontrol.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"

namespace parties {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// ---- Settings of a window's controls -----------------------------------------------------

// A mask of n "&" (upper-case, any character).
QString upperMask(int n) { return QStringLiteral(">") + QString(n, QLatin1Char('&')); }

// Callers use the result at once without testing it, so the name has to be that of a MaskEdBox in
// the window.
ui::MaskEdBox* box(QWidget* w, const QString& name) { return core::child<ui::MaskEdBox>(w, name); }

// Binds a control of the window to a field of the data control `dat`: its DataField, and the
// binding that shows the field of the current row (made when the window has none yet).
void bindTo(QWidget* w, const QString& name, const QString& dat, const QString& field) {
  QWidget* c = core::control(w, name);
  ui::SetDataField(c, field);
  // An existing binding only changes its field and stays on the data control it already had. The
  // name in dat counts only when a new binding is made, so it cannot move a control to another
  // data control.
  if (ui::FieldBinding* b = ui::FieldBinding::of(c))
    b->setDataField(field);
  else
    ui::FieldBinding::bind(c, core::dataControl(w, dat), field);
}

// Column `index` of a grid of the window (added when the grid has fewer columns).
ui::DataGridColumn& gridColumnAt(QWidget* w, const QString& grid, int index) {
  auto* g = core::child<ui::DataGrid>(w, grid);
  // Starts at the present column count, so a grid with one column asked for index 2 gains columns
  // 1 and 2, and a grid that is wide enough is left alone.
  for (int i = g->Columns().Count(); i <= index; ++i) g->Columns().Add(i);
  return g->Columns()[index];
}

// The defaults mean "leave as it is": a null caption and a negative width are not applied. An
// empty but non-null caption is applied and blanks the heading, and a width of 0 is applied too.
void gridColumn(QWidget* w, const QString& grid, int index, const QString& field,
                const QString& caption = QString(), double width = -1) {
  ui::DataGridColumn& c = gridColumnAt(w, grid, index);
  c.setDataField(field);
  if (!caption.isNull()) c.setCaption(caption);
  if (width >= 0) c.setWidth(width);
}

void show(QWidget* w, const QString& name) { core::control(w, name)->show(); }
void hide(QWidget* w, const QString& name) { core::control(w, name)->hide(); }
void setCaption(QWidget* w, const QString& name, int message) {
  // Going through the "text" property lets one helper serve labels and check boxes alike. On a
  // widget that declares no such property, Qt would merely store a dynamic one and nothing would
  // change on screen.
  core::control(w, name)->setProperty("text", core::DizionMsg(message));
}
void setToolTip(QWidget* w, const QString& name, int message) {
  core::control(w, name)->setToolTip(core::DizionMsg(message));
}

// ---- The generic code-table window --------------------------------------------------------

const QString kDat = QStringLiteral("DatXXX");
const QString kGrid = QStringLiteral("GridXXX");

// Short form for the frmAXXX tables, whose fields hang on DatXXX. The other windows use their own
// data controls and must call bindTo with the name.
void bind(QWidget* w, const QString& name, const QString& field) { bindTo(w, name, kDat, field); }

// The common steps of the six code tables: area right 5, Tag, caption message, DatXXX on
// the table's catalog, texts with edition 0 (and the table's variant), Label2 "Descrizione"
// from message 787; the window gives its "Anagrafiche" tool back when it closes.
core::OpenerShape codeTable(const QString& name, const QString& tag, int caption,
                            const QString& tool, const QString& database, const QString& sql,
                            const QString& variant) {
  // Fills only what the six tables have in common. The hooks prepare, opened and shown, and the
  // key, stay unset for the opener to add before it runs the shape.
  core::OpenerShape s;
  s.name = name;
  s.right = 5;
  s.window = QStringLiteral("frmAXXX");
  s.tag = tag;
  s.caption = core::CaptionSource::fromMessage(caption);
  // The sql argument goes through untouched: five openers pass a SELECT with its order, while
  // ApriValute passes a bare table name.
  s.data = {core::dataOn(kDat, database, sql)};
  s.toolsBack = {{QStringLiteral("Anagrafiche"), tool}};
  s.edition = 0;
  // The empty variant comes first in the list and a table's own is added after it: ApriCategorie
  // ends with an empty one and "50", ApriValute with the empty one alone.
  s.textVariants = {QString()};
  if (!variant.isEmpty()) s.textVariants << variant;
  return s;
}

// The captions set once the window is shown: Label2 first, then the table's own.
void afterShow(core::OpenerShape& s, std::function<void(QWidget*)> more = {}) {
  // The hook runs after this function has returned, so it holds its own copy of more. Assigning it
  // replaces any earlier shown hook, so a table's extra captions belong in more and not in a
  // second assignment.
  s.shown = [more](QWidget* w) {
    setCaption(w, QStringLiteral("Label2"), 787);
    // An opener without captions of its own leaves more empty, and calling an empty std::function
    // would throw.
    if (more) more(w);
  };
}

// Categories and goods groups share the short code, the note and the counter-account frame.
void codeNoteFrame(QWidget* w, int typeWidth, int noteWidth) {
  // Everything here is the part on which the two tables agree, down to the field names CODICE_MRC,
  // TIPO, NOTE and PCPART. A field that exists in one table alone must be bound in that table's
  // own prepare.
  bind(w, QStringLiteral("MaskEdBox1"), QStringLiteral("CODICE_MRC"));
  ui::MaskEdBox* sigla = box(w, QStringLiteral("MaskEdBox3"));
  // The mask is ">&&&&", the same four characters that searchBoxes allows in the code search, so a
  // code of full length can also be searched for.
  sigla->setMask(upperMask(4));
  bind(w, QStringLiteral("MaskEdBox3"), QStringLiteral("TIPO"));
  sigla->show();
  show(w, QStringLiteral("Label3"));
  bind(w, QStringLiteral("MaskEdBox2"), QStringLiteral("NOTE"));
  show(w, QStringLiteral("Frame1"));
  bind(w, QStringLiteral("MaskEdBox46"), QStringLiteral("PCPART"));
  // Column 0 gets a field only and keeps its heading and width; the widths of the other two come
  // from the caller.
  gridColumn(w, kGrid, 0, QStringLiteral("CODICE_MRC"));
  gridColumn(w, kGrid, 1, QStringLiteral("TIPO"), QStringLiteral("Tipo"), typeWidth);
  gridColumn(w, kGrid, 2, QStringLiteral("NOTE"), QStringLiteral("Note"), noteWidth);
}

// The search boxes above the grid: a 4-character code and a 30-character text.
void searchBoxes(QWidget* w, double codeLeft, double textLeft) {
  // Only the positions differ between the callers, so that each box can stand above its grid
  // column. Categories and goods groups use this; the brands set up the same two boxes themselves
  // because their code is longer.
  ui::MaskEdBox* code = box(w, QStringLiteral("MaskEdBox8"));
  code->setMask(upperMask(4));
  ui::SetLeft(code, codeLeft);
  code->show();
  ui::MaskEdBox* text = box(w, QStringLiteral("MaskEdBox9"));
  text->setMask(upperMask(30));
  ui::SetLeft(text, textLeft);
  text->show();
}

// ---- The windows of the other code tables -------------------------------------------------

core::OpenerShape specialisations(const QString& name, const QString& tag, const QString& caption,
                                  int toolNumber) {
  // Leaves the data empty: ApriSpecializz and ApriStudi each add their own statement on DatSpec
  // before running the shape.
  core::OpenerShape s;
  s.name = name;
  s.right = 6;
  s.window = QStringLiteral("frmUSpec");
  s.tag = tag;
  s.caption = core::CaptionSource::passed(caption);
  s.show = core::ShowMode::Modal;
  // The number is captured by value because the hook runs later, from runOpener. ApriStudi wraps
  // this hook in a larger one, so whatever is added here reaches both tables.
  s.prepare = [toolNumber](QWidget* w) {
    // The hidden box tells the window which tool opened it.
    core::child<QLineEdit>(w, QStringLiteral("Text4"))->setText(QString::number(toolNumber));
  };
  return s;
}

core::OpenerShape skills(const QString& name, const QString& tag, const QString& caption,
                         const QString& table, const QString& sql) {
  core::OpenerShape s;
  s.name = name;
  s.right = 6;
  s.window = QStringLiteral("frmUCon");
  s.tag = tag;
  s.caption = core::CaptionSource::passed(caption);
  s.show = core::ShowMode::Modal;
  // The table name travels in the window's riftb property, separately from the statement that
  // selects the rows. Neither is derived from the other, so a caller has to name the same table in
  // both.
  s.prepare = [table](QWidget* w) { w->setProperty("riftb", table); };
  s.data = {core::dataOn(QStringLiteral("DatCon"), QStringLiteral("VARIE.mdf"), sql)};
  return s;
}

}  // namespace

// ---- Code tables on frmAXXX ----------------------------------------------------------------

int ApriAspettoMerci() {
  // The plainest of the six: two fields, two columns, no text variant and no search boxes set up
  // here.
  core::OpenerShape s =
      codeTable(QStringLiteral("ApriAspettoMerci"), QStringLiteral("Aspetto Merci"), 1223,
                QStringLiteral("Aspetto Merci"), QStringLiteral("VARIE.mdf"),
                QStringLiteral("SELECT * FROM tbAspMerc ORDER BY CODICE_MER"), QString());
  s.prepare = [](QWidget* w) {
    bind(w, QStringLiteral("MaskEdBox1"), QStringLiteral("CODICE_MER"));
    // The box takes up to 20 characters in upper case; MaskEdBox1, which holds the code, keeps the
    // mask it has.
    box(w, QStringLiteral("MaskEdBox2"))->setMask(upperMask(20));
    bind(w, QStringLiteral("MaskEdBox2"), QStringLiteral("TIPO"));
    gridColumn(w, kGrid, 0, QStringLiteral("CODICE_MER"));
    gridColumn(w, kGrid, 1, QStringLiteral("TIPO"));
  };
  afterShow(s);
  return core::runOpener(s);
}

int ApriCategorie() {
  // The contract categories are the company's own: the only code table of CONTRATTI.
  core::OpenerShape s =
      codeTable(QStringLiteral("ApriCategorie"), QStringLiteral("Categorie Contratti"), 1159,
                QStringLiteral("Categorie"), QStringLiteral("CONTRATTI.mdf"),
                QStringLiteral("SELECT * FROM tbCategoria ORDER BY TIPO"), QStringLiteral("50"));
  s.prepare = [](QWidget* w) {
    codeNoteFrame(w, 700, 3300);
    // Categories bind a single account field, PCPART. ApriGruppiMerc binds these two boxes to
    // PCPARTA and PCPARTV, fields that are not bound for this table, so here they are hidden with
    // the label.
    for (const char* name : {"Label9", "MaskEdBox10", "MaskEdBox11"}) hide(w, name);
  };
  s.opened = [](QWidget* w) { searchBoxes(w, 1780, 2430); };
  afterShow(s);
  return core::runOpener(s);
}

int ApriTipologie() {
  core::OpenerShape s =
      codeTable(QStringLiteral("ApriTipologie"), QStringLiteral("Tipologie"), 1134,
                QStringLiteral("Tipologie Anagr."), QStringLiteral("VARIE.mdf"),
                QStringLiteral("SELECT * FROM tbTipologie ORDER BY TIPANA"), QStringLiteral("30"));
  // MaskEdBox1 and MaskEdBox2 are not bound here, nor is grid column 0 touched, so the fields the
  // window gives them stay in force. Only the type, the two check boxes and grid columns 1 and 2
  // are set for this table.
  s.prepare = [](QWidget* w) {
    // Only the text search is brought up; the code search in MaskEdBox8 is left as it is, since
    // searchBoxes is not used for this table.
    ui::MaskEdBox* search = box(w, QStringLiteral("MaskEdBox9"));
    search->show();
    ui::SetLeft(search, 3010);
    show(w, QStringLiteral("Label3"));
    ui::MaskEdBox* kind = box(w, QStringLiteral("MaskEdBox3"));
    kind->show();
    // Ten characters are allowed here, against four for the same box in categories and goods
    // groups, which is why it also gets a width of its own.
    kind->setMask(upperMask(10));
    ui::SetWidth(kind, 1400);
    bind(w, QStringLiteral("MaskEdBox3"), QStringLiteral("TIPANA"));
    box(w, QStringLiteral("MaskEdBox2"))->setMask(upperMask(50));
    // Both check boxes follow the same three steps: show, caption from a message, binding to a
    // field of the current row. Their captions are set here and not in the shown hook, which for
    // this table sets Label2 alone.
    show(w, QStringLiteral("Check3"));
    setCaption(w, QStringLiteral("Check3"), 1582);
    bind(w, QStringLiteral("Check3"), QStringLiteral("STABORG"));
    show(w, QStringLiteral("Check4"));
    setCaption(w, QStringLiteral("Check4"), 1583);
    bind(w, QStringLiteral("Check4"), QStringLiteral("RAPPFISC"));
    gridColumn(w, kGrid, 1, QStringLiteral("TIPANA"), QStringLiteral("Tipologie"), 1300);
    gridColumn(w, kGrid, 2, QStringLiteral("XXX"), QStringLiteral("Note"), 4000);
  };
  afterShow(s);
  return core::runOpener(s);
}

int ApriGruppiMerc() {
  core::OpenerShape s =
      codeTable(QStringLiteral("ApriGruppiMerc"), QStringLiteral("Gruppi Merceologici"), 1229,
                QStringLiteral("Gruppi Merc."), QStringLiteral("VARIE.mdf"),
                QStringLiteral("SELECT * FROM tbGrpMrc ORDER BY TIPO"), QStringLiteral("50"));
  s.prepare = [](QWidget* w) {
    // Sets up the fields shared with the categories; the lines after it add those that only the
    // goods groups have, the NOFATMLT flag and two more account fields.
    codeNoteFrame(w, 800, 3500);
    bind(w, QStringLiteral("Check1"), QStringLiteral("NOFATMLT"));
    show(w, QStringLiteral("Check1"));
    bind(w, QStringLiteral("MaskEdBox10"), QStringLiteral("PCPARTA"));
    bind(w, QStringLiteral("MaskEdBox11"), QStringLiteral("PCPARTV"));
  };
  s.opened = [](QWidget* w) { searchBoxes(w, 1790, 2400); };
  // The caption and tooltip of Check1 come after Label2 in the shown hook, while its binding and
  // visibility are already settled in prepare.
  afterShow(s, [](QWidget* w) {
    setCaption(w, QStringLiteral("Check1"), 811);
    setToolTip(w, QStringLiteral("Check1"), 812);
  });
  return core::runOpener(s);
}

int ApriMarche() {
  core::OpenerShape s =
      codeTable(QStringLiteral("ApriMarche"), QStringLiteral("Marche Articoli"), 1231,
                QStringLiteral("Marche"), QStringLiteral("VARIE.mdf"),
                QStringLiteral("SELECT * FROM tbMarche ORDER BY MARCA"), QStringLiteral("80"));
  // The brands window is the one the counterparty picker writes a chosen supplier into.
  s.key = QStringLiteral("Cinquantqua");
  // The two boxes change roles compared with categories: MaskEdBox2 holds the brand, the column
  // the list is sorted by, and MaskEdBox3 its code.
  s.prepare = [](QWidget* w) {
    ui::MaskEdBox* brand = box(w, QStringLiteral("MaskEdBox2"));
    bind(w, QStringLiteral("MaskEdBox2"), QStringLiteral("MARCA"));
    // The limit is given twice, as a maximum length and as a mask, and both have to change
    // together; the same holds for the 6 characters of the code below.
    brand->setMaxLength(25);
    brand->setMask(upperMask(25));
    ui::SetWidth(brand, 2950);
    show(w, QStringLiteral("Label3"));
    ui::MaskEdBox* code = box(w, QStringLiteral("MaskEdBox3"));
    code->show();
    bind(w, QStringLiteral("MaskEdBox3"), QStringLiteral("CODICE_MARC"));
    code->setMaxLength(6);
    code->setMask(upperMask(6));
    show(w, QStringLiteral("Label5"));
    show(w, QStringLiteral("MaskEdBox7"));
    // The supplier of the brand is kept as a code in this box, so it is part of the current row
    // like the brand itself.
    bind(w, QStringLiteral("MaskEdBox7"), QStringLiteral("CODICE_CF"));
    show(w, QStringLiteral("Command1"));
    // Of the six tables on frmAXXX this is the one that disables these two tools; the others leave
    // them as the window has them.
    core::toolAt(w, QStringLiteral("ActiveBarPrc"), 2)->setEnabled(false);
    core::toolAt(w, QStringLiteral("ActiveBarPrc"), 3)->setEnabled(false);
  };
  s.opened = [](QWidget* w) {
    // Taken straight from gridColumnAt because only the width changes; gridColumn would also have
    // overwritten the column's field.
    gridColumnAt(w, kGrid, 0).setWidth(800);
    gridColumn(w, kGrid, 1, QStringLiteral("CODICE_MARC"), QStringLiteral("Tipo"), 800);
    gridColumn(w, kGrid, 2, QStringLiteral("MARCA"), QStringLiteral("Descrizione"), 3300);
    auto* grid = core::child<ui::DataGrid>(w, kGrid);
    // The grid is attached to DatXXX again once its columns have been set. No other opener here
    // sets a grid's data source, so keep this after the column changes when editing.
    grid->setDataSource(core::dataControl(w, kDat));
    // searchBoxes does not fit here: it would limit the code search to four characters, while
    // brand codes have six. MaskEdBox9 is only moved and shown, and keeps its mask.
    ui::MaskEdBox* code = box(w, QStringLiteral("MaskEdBox8"));
    ui::SetWidth(code, 760);
    ui::SetLeft(code, 1890);
    code->setMask(upperMask(6));
    code->show();
    ui::MaskEdBox* text = box(w, QStringLiteral("MaskEdBox9"));
    ui::SetLeft(text, 2620);
    text->show();
  };
  afterShow(s, [](QWidget* w) { setCaption(w, QStringLiteral("Label5"), 773); });
  return core::runOpener(s);
}

int ApriValute() {
  // The third text is empty, so no variant is added, and the bare table name means that no sort
  // order is asked for here.
  core::OpenerShape s = codeTable(QStringLiteral("ApriValute"), QStringLiteral("Valute"), 1124,
                                  QStringLiteral("Valute"), QStringLiteral("VARIE.mdf"),
                                  QStringLiteral("tbValute"), QString());
  // There is no prepare hook for this table; all its controls are bound and shown in opened.
  // MaskEdBox1 and MaskEdBox2 are not mentioned, so they keep the window's own fields.
  s.opened = [](QWidget* w) {
    show(w, QStringLiteral("Label3"));
    show(w, QStringLiteral("Label8"));
    bind(w, QStringLiteral("MaskEdBox3"), QStringLiteral("SIGLA"));
    show(w, QStringLiteral("MaskEdBox3"));
    show(w, QStringLiteral("Label6"));
    bind(w, QStringLiteral("MaskEdBox6"), QStringLiteral("DECIMALI"));
    show(w, QStringLiteral("MaskEdBox6"));
    show(w, QStringLiteral("Label4"));
    bind(w, QStringLiteral("MaskEdBox4"), QStringLiteral("EURO"));
    show(w, QStringLiteral("MaskEdBox4"));
    bind(w, QStringLiteral("MaskEdBox5"), QStringLiteral("EXTRAEURO"));
    show(w, QStringLiteral("MaskEdBox5"));
  };
  // MaskEdBox4 and MaskEdBox5 are explained to the user by tooltips, which are taken from messages
  // like the captions.
  afterShow(s, [](QWidget* w) {
    setCaption(w, QStringLiteral("Label8"), 816);
    setCaption(w, QStringLiteral("Label4"), 815);
    setToolTip(w, QStringLiteral("MaskEdBox4"), 817);
    setToolTip(w, QStringLiteral("MaskEdBox5"), 818);
  });
  return core::runOpener(s);
}

// ---- Call types and causes, specialisations and studies, languages and skills -------------

int ApriTipiCause(const QString& word, const QString& caption) {
  // The comparison is exact and case-sensitive. "Chiamate-Cause" leads to tbCause and the "Cause"
  // tool, and any other word, even a misspelt one, leads to tbTipo and "Tipo Chiamate".
  const bool causes = word == QLatin1String("Chiamate-Cause");
  core::OpenerShape s;
  s.name = QStringLiteral("ApriTipiCause");
  s.right = 5;
  s.window = QStringLiteral("frmNCTip");
  s.tag = word;
  s.caption = core::CaptionSource::passed(caption);
  s.prepare = [](QWidget* w) {
    core::toolAt(w, QStringLiteral("ActiveBar21"), 2)->setVisible(false);
  };
  // The word itself never becomes part of the statement; it only picks one of two fixed table
  // names. It does reach the window unchanged as its Tag.
  const QString table = causes ? QStringLiteral("tbCause") : QStringLiteral("tbTipo");
  s.data = {core::dataOn(QStringLiteral("DatNC"), QStringLiteral("CONTRATTI.mdf"),
                         "SELECT * FROM " + table + " ORDER BY DESCRIZIONE")};
  // The tool given back must be the one that belongs to the chosen table, so it depends on the
  // same flag as the table name.
  s.toolsBack = {{QStringLiteral("Anagrafiche"),
                  causes ? QStringLiteral("Cause") : QStringLiteral("Tipo Chiamate")}};
  // The code tables on frmAXXX use edition 0, and this window uses 1 without listing text
  // variants.
  s.edition = 1;
  return core::runOpener(s);
}

int ApriSpecializz(const QString& caption, int toolNumber) {
  // No further hook is needed: the window's own columns and bindings serve this table, and the
  // shared prepare only fills Text4. ApriStudi has to change them because it opens the same window
  // on other fields.
  core::OpenerShape s = specialisations(QStringLiteral("ApriSpecializz"),
                                        QStringLiteral("Specializzazioni"), caption, toolNumber);
  s.data = {core::dataOn(QStringLiteral("DatSpec"), QStringLiteral("VARIE.mdf"),
                         QStringLiteral("SELECT * FROM tbSpec ORDER BY SPECIAL"))};
  return core::runOpener(s);
}

int ApriStudi(const QString& caption, int toolNumber) {
  core::OpenerShape s =
      specialisations(QStringLiteral("ApriStudi"), QStringLiteral("Studi"), caption, toolNumber);
  // The shared hook is copied before s.prepare is replaced. Without the copy, Text4 would not
  // receive the tool number.
  const auto text4 = s.prepare;
  s.prepare = [text4](QWidget* w) {
    core::toolAt(w, QStringLiteral("ActiveBarPrc"), 0)->setVisible(false);
    core::toolAt(w, QStringLiteral("ActiveBarPrc"), 1)->setVisible(false);
    text4(w);
    const QString dat = QStringLiteral("DatSpec");
    const QString grid = QStringLiteral("GridSpec");
    // The three fields appear twice, as grid columns and as boxes bound to DatSpec, so the boxes
    // show the details of the grid's current row. A renamed field has to change in both places.
    // Column 0 is left alone.
    gridColumn(w, grid, 1, QStringLiteral("TITOLOSTUDIO"));
    gridColumn(w, grid, 2, QStringLiteral("TIPOLOGIA"));
    gridColumn(w, grid, 3, QStringLiteral("GRUPPO"));
    bindTo(w, QStringLiteral("MaskEdBox1"), dat, QStringLiteral("TITOLOSTUDIO"));
    show(w, QStringLiteral("Label4"));
    show(w, QStringLiteral("Text2"));
    bindTo(w, QStringLiteral("Text2"), dat, QStringLiteral("TIPOLOGIA"));
    show(w, QStringLiteral("Label5"));
    show(w, QStringLiteral("Text3"));
    bindTo(w, QStringLiteral("Text3"), dat, QStringLiteral("GRUPPO"));
    // Only the built-in service user may change a study's title.
    if (!core::session().UtService)
      core::control(w, QStringLiteral("MaskEdBox1"))->setEnabled(false);
    // The two combo boxes are enabled for all users, whatever the test above decided; that test
    // concerns the title box alone.
    core::control(w, QStringLiteral("DBCombo1"))->setEnabled(true);
    core::control(w, QStringLiteral("DBCombo2"))->setEnabled(true);
  };
  // Studies come in the order of their code, whereas the specialisations are sorted by their text.
  s.data = {core::dataOn(QStringLiteral("DatSpec"), QStringLiteral("VARIE.mdf"),
                         QStringLiteral("SELECT * FROM tbStudi ORDER BY CODICE"))};
  return core::runOpener(s);
}

int ApriLingue(const QString& caption) {
  core::OpenerShape s =
      skills(QStringLiteral("ApriLingue"), QStringLiteral("Lingue Straniere"), caption,
             QStringLiteral("tbLingue"), QStringLiteral("SELECT * FROM tbLingue ORDER BY Lingua"));
  // As in ApriStudi, the shared hook is saved and called first in the new one, so the riftb
  // property is still set when this hook replaces it.
  const auto riftb = s.prepare;
  s.prepare = [riftb](QWidget* w) {
    riftb(w);
    gridColumn(w, QStringLiteral("GridCon"), 1, QStringLiteral("LINGUA"));
    ui::MaskEdBox* language = box(w, QStringLiteral("MaskEdBox1"));
    bindTo(w, QStringLiteral("MaskEdBox1"), QStringLiteral("DatCon"), QStringLiteral("LINGUA"));
    language->setMaxLength(25);
    language->setFormat(upperMask(25));
    ui::SetWidth(language, 3450);
    // The second box only gets the size of the first, 25 characters and the same width; its field
    // stays the one the window gives it.
    ui::MaskEdBox* second = box(w, QStringLiteral("MaskEdBox2"));
    second->setMaxLength(25);
    ui::SetWidth(second, 3450);
  };
  return core::runOpener(s);
}

int ApriConoscenze(const QString& caption) {
  // The shape from skills is run unchanged, so the grid columns and boxes of frmUCon keep their
  // own settings; only the languages need to alter them.
  return core::runOpener(skills(QStringLiteral("ApriConoscenze"), QStringLiteral("Conoscenze"),
                                caption, QStringLiteral("tbConosc"),
                                QStringLiteral("SELECT * FROM tbConosc ORDER BY CONOSC")));
}

// ---- Registration ------------------------------------------------------------------------

void registerCodeTableOpeners() {
  // Each name repeats the one its opener puts into the shape, and each window name repeats the
  // shape's window, so a renaming has to be made in both places.
  const QString axxx = QStringLiteral("frmAXXX");
  core::registerWindowOpener(QStringLiteral("ApriAspettoMerci"), axxx, &ApriAspettoMerci);
  core::registerWindowOpener(QStringLiteral("ApriCategorie"), axxx, &ApriCategorie);
  core::registerWindowOpener(QStringLiteral("ApriTipologie"), axxx, &ApriTipologie);
  core::registerWindowOpener(QStringLiteral("ApriGruppiMerc"), axxx, &ApriGruppiMerc);
  core::registerWindowOpener(QStringLiteral("ApriMarche"), axxx, &ApriMarche);
  core::registerWindowOpener(QStringLiteral("ApriValute"), axxx, &ApriValute);
  // Openers with parameters are wrapped to unpack the argument list by position: here the word
  // comes first and the caption second.
  core::registerWindowOpener(
      QStringLiteral("ApriTipiCause"), QStringLiteral("frmNCTip"),
      [](QVariantList& a) { return ApriTipiCause(core::textArg(a, 0), core::textArg(a, 1)); });
  // For specialisations and studies the caption is argument 0 and the tool number argument 1. The
  // number ends up in Text4, so a caller that swaps the two would misinform the window.
  core::registerWindowOpener(
      QStringLiteral("ApriSpecializz"), QStringLiteral("frmUSpec"),
      [](QVariantList& a) { return ApriSpecializz(core::textArg(a, 0), core::intArg(a, 1)); });
  core::registerWindowOpener(
      QStringLiteral("ApriStudi"), QStringLiteral("frmUSpec"),
      [](QVariantList& a) { return ApriStudi(core::textArg(a, 0), core::intArg(a, 1)); });
  core::registerWindowOpener(QStringLiteral("ApriLingue"), QStringLiteral("frmUCon"),
                             [](QVariantList& a) { return ApriLingue(core::textArg(a, 0)); });
  core::registerWindowOpener(QStringLiteral("ApriConoscenze"), QStringLiteral("frmUCon"),
                             [](QVariantList& a) { return ApriConoscenze(core::textArg(a, 0)); });
}

}  // namespace parties
