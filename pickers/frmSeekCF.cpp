/*
 * Turns text typed in five masked fields into a search for one counterparty, shown in a read-only
 * grid fed by DatSeekCF. Code, name and additional code pass through searchField to ElabRic125,
 * which runs a new SELECT when the session flag QrySelCF is on and otherwise looks within the
 * loaded recordset; the two fiscal fields look within the loaded rows in both cases. The opener
 * must set vrf and vrf1 before the first search, because the table, the extra filter and the code
 * column follow from them. confirm() leaves the decision to cfConfirm and translates its ending
 * for finish().
 */
#include "pickers/frmSeekCF.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/data/query.h"
#include "core/data/typedsearch.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/text/texthelpers.h"
#include "core/windows/designedwindow.h"
#include "core/windows/focus.h"
#include "core/windows/openers.h"
#include "core/windows/windows.h"
#include "pickers/docnote.h"
#include "pickers/seekcf_confirm.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"

namespace pickers {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

const QString kAltraSede = QStringLiteral("Altra Sede");
const QString kScadenzario = QStringLiteral("Scadenzario");

// The grid's columns: heading and bound column; columns 1 to 5 are the address that "Altra
// Sede" switches to the other site (the same names followed by "1").
struct CfColumn {
  const char* heading;
  const char* field;
};
// The order is a contract: bindSite() rebinds positions 1 to 5 and col() is asked by position, so
// inserting or moving an entry changes what both of them reach.
const CfColumn kCfColumns[] = {
    {"Cod.", "CODICE"},    {"Nominativo", "NOMINATIVO"}, {"Indirizzo", "INDIRIZZO"}, {"Cap", "CAP"},
    {"Città", "LOCALITA"}, {"Prov.", "PROVINCIA"},       {"Cod. Plus", "CODICEPLUS"}};

// The tools of band "Principale", in band order.
struct CfTool {
  const char* name;
  const char* caption;
  const char* hint;
  bool check;
  bool enabled;
};
// The names are lookup keys, repeated in the click map and in the icon list of the constructor, so
// a rename has to be made in all three. "Scadenzario" starts disabled and waits for
// enableSchedule().
const CfTool kCfTools[] = {{"Altra Sede", "Altra Sede", "Sede legale o altra sede", true, true},
                           {"Note", "Info", "", false, true},
                           {"Scadenzario", "Effetti", "Scadenzario", false, false},
                           {"Conferma", "Ok", "Conferma (F2)", false, true},
                           {"Uscita", "Uscita", "Uscita (Esc)", false, true}};

const CallerCodes kNoCodes;

// The order of the tests matters: the pointer and the open state come first, because the position
// is asked only of an open recordset. An empty list and a position past either end both give
// false.
bool hasRow(const db::RecordsetPtr& rs) { return rs && rs->isOpen() && !rs->bof() && !rs->eof(); }

}  // namespace

frmSeekCF::frmSeekCF(QWidget* parent)
    : PickerWindow(parent, QStringLiteral("frmSeekCF"), QStringLiteral("Ricerca Nominativo")) {
  resize(ui::TwipsToPixelsX(9600, this), ui::TwipsToPixelsY(6000, this));
  auto* layout = new QVBoxLayout(this);
  ActiveBar21 = new ui::ToolBands(this, layout, QStringLiteral("ActiveBar21"));
  ui::Band* band = ActiveBar21->addBand(core::kBand, ui::BandKind::ToolBar);
  for (const CfTool& t : kCfTools) {
    ui::ToolSpec spec;
    spec.caption = QString::fromUtf8(t.caption);
    spec.toolTip = QString::fromUtf8(t.hint);
    spec.type = t.check ? ui::ToolType::Check : ui::ToolType::Button;
    spec.enabled = t.enabled;
    band->addTool(QString::fromUtf8(t.name), spec);
  }
  connect(ActiveBar21, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& name) {
            core::runTool(name,
                          {{"Altra Sede", [this] { AltraSede_Click(); }},
                           {"Note", [this] { Note_Click(); }},
                           {"Scadenzario", [this] { Scadenzario_Click(); }},
                           {"Conferma", [this] { confirm(); }},
                           {"Uscita", [this] { cancel(); }}},
                          QStringLiteral("Sect. ActiveBar21_ToolClick()"));
          });

  auto* fields = new QHBoxLayout;
  // The number in a field's name is not its place: MaskEdBox5 stands third on screen. Construction
  // follows the screen order because Qt's default tab order follows construction.
  MaskEdBox1 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox1"));
  MaskEdBox2 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox2"));
  MaskEdBox5 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox5"));
  MaskEdBox3 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox3"));
  MaskEdBox4 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox4"));
  // What each field searches, as the list's headings and the fiscal fields name it.
  MaskEdBox1->setPlaceholderText(QStringLiteral("Cod."));
  MaskEdBox2->setPlaceholderText(QStringLiteral("Nominativo"));
  MaskEdBox5->setPlaceholderText(QStringLiteral("Cod. Plus"));
  MaskEdBox3->setPlaceholderText(QStringLiteral("P. IVA"));
  MaskEdBox4->setPlaceholderText(QStringLiteral("Cod. Fiscale"));
  fields->addWidget(MaskEdBox1, 1);
  fields->addWidget(MaskEdBox2, 3);
  fields->addWidget(MaskEdBox5, 1);
  fields->addWidget(MaskEdBox3, 1);
  fields->addWidget(MaskEdBox4, 1);
  layout->addLayout(fields);

  // This hidden label is storage, not display: kind() reads the kind letter from its text.
  vrf1 = ui::newLabel(this, QStringLiteral("vrf1"), QString());
  vrf1->hide();

  DatSeekCF = new db::DataControl(this, QStringLiteral("DatSeekCF"));
  DatValut = new db::DataControl(this, QStringLiteral("DatValut"));
  DatEmail = new db::DataControl(this, QStringLiteral("DatEmail"));
  GridSeekCF = new ui::DataGrid(this, QStringLiteral("GridSeekCF"));
  for (int i = 0; i < int(std::size(kCfColumns)); ++i) {
    ui::DataGridColumn& c = GridSeekCF->Columns().Add(i);
    c.setCaption(QString::fromUtf8(kCfColumns[i].heading));
    c.setDataField(QString::fromLatin1(kCfColumns[i].field));
  }
  GridSeekCF->setDataSource(DatSeekCF);
  GridSeekCF->setAllowUpdate(false);
  layout->addWidget(GridSeekCF, 1);
  listConventions(DatSeekCF, GridSeekCF);
  for (db::DataControl* d : {DatValut, DatEmail})
    connect(d, &db::DataControl::error, this,
            [](int number, const QString& description, bool& showBox) {
              core::DataErrorBox(number, description, showBox);
            });

  searchField(MaskEdBox1, 0);
  searchField(MaskEdBox2, 1);
  searchField(MaskEdBox5, 2);
  // The fiscal fields search the loaded list when they are left; entering one empties it.
  const std::pair<ui::MaskEdBox*, const char*> fiscal[] = {{MaskEdBox3, "PART_IVA LIKE '"},
                                                           {MaskEdBox4, "COD_FISC LIKE '"}};
  // The lambdas copy both pointers, which outlive the constructor: the fields are children of the
  // window and the prefixes are string literals.
  for (const auto& [field, prefix] : fiscal) {
    core::onGotFocus(field, [field] { field->setText(QString()); });
    // Neither RicTab nor QrySelCF is consulted here, unlike in searchField(). The prefix ends
    // inside an open quote, so the rest of the condition is left to ElaboraRicerca.
    core::onLostFocus(field, [this, field, prefix] {
      core::ElaboraRicerca(DatSeekCF->recordset(), field, QString::fromLatin1(prefix));
    });
  }

  // This and the icon call come last because they work on the tools and fields the window holds by
  // then.
  core::DizionForm(0, QStringLiteral("frmSeekCF"), this);
  core::ActBarIco(ActiveBar21, core::kBand,
                  {QStringLiteral("Altra Sede,File"), QStringLiteral("Note,Default"),
                   QStringLiteral("Scadenzario,Bank"), QStringLiteral("Conferma,Select"),
                   QStringLiteral("Uscita,Exit")},
                  0);
}

// The focus handlers capture this window. They are ended before its children are destroyed, so
// that a field losing the focus during destruction does not call back into it.
frmSeekCF::~frmSeekCF() { core::endFocusHandlers(this); }

void frmSeekCF::searchField(ui::MaskEdBox* field, int mode) {
  // Every change searches while RicTab is off; with RicTab on, leaving the field does (the
  // name only while no code is typed).
  connect(field, &QLineEdit::textChanged, this, [this, field, mode](const QString&) {
    // RicTab is read at each change and not when the signal is connected, so a switch of the
    // setting takes effect at once. textChanged also fires when code sets the text, not only on
    // typing.
    if (!core::session().RicTab) ElabRic125(field, mode);
  });
  core::onLostFocus(field, [this, field, mode] {
    if (!core::session().RicTab) return;
    // Tabbing on from a typed code passes through the name field. Without this test, leaving the
    // empty name would start a search of its own over the result of the code.
    if (mode == 1 && !MaskEdBox1->Text().isEmpty()) return;
    ElabRic125(field, mode);
  });
}

QString frmSeekCF::callerCode() const { return vrf->text(); }
QString frmSeekCF::kind() const { return vrf1->text(); }
db::RecordsetPtr frmSeekCF::list() const { return DatSeekCF->recordset(); }

QString frmSeekCF::col(int column) const {
  // An index outside the grid gives an empty text and never reaches Columns()[].
  if (column < 0 || column >= GridSeekCF->Columns().Count()) return QString();
  return GridSeekCF->Columns()[column].Text();
}

ui::Tool* frmSeekCF::tool(const QString& name) const {
  return ActiveBar21->tool(core::kBand, name);
}

bool frmSeekCF::altraSede() const {
  const ui::Tool* t = tool(kAltraSede);
  return t && t->checked();
}

bool frmSeekCF::scadenzarioEnabled() const { return scheduleFor_; }

void frmSeekCF::enableSchedule(bool on) {
  // The launcher's wish is stored before the tool is looked up, so scadenzarioEnabled() answers
  // correctly even if the tool is not found or ends up disabled.
  scheduleFor_ = on;
  ui::Tool* t = tool(kScadenzario);
  if (!t) return;
  // The plain state is set first, because applyOpenerAvailability may withdraw it again; the
  // reverse order would enable a tool that has no opener.
  t->setEnabled(on);
  // The open-items window comes with the counterparty area: until its opener is there, the
  // tool stays disabled and says so.
  if (on) core::applyOpenerAvailability(t, scheduleOpener());
}

QString frmSeekCF::scheduleOpener() { return QStringLiteral("ApriScadenzario"); }

const CallerCodes& frmSeekCF::callerCodes() const { return kNoCodes; }

void frmSeekCF::activate() {
  core::AdoNumRec(DatSeekCF, db::adRsnMoveFirst);
  // A hidden or disabled field cannot take the focus, so in that case it stays where it is.
  if (MaskEdBox2->isVisible() && MaskEdBox2->isEnabled()) MaskEdBox2->setFocus();
}

void frmSeekCF::confirm() {
  // kCfStaysOpen falls to the default branch, where finish() is not called and the user goes on in
  // the list. A failed write ends as Cancelled, so the opener does not take the pick for
  // delivered.
  switch (cfConfirm(*this)) {
    case kCfCloses:
      finish(PickOutcome::Delivered);
      break;
    case kCfFails:
      finish(PickOutcome::Cancelled);
      break;
    case kCfHides:
      finish(PickOutcome::Confirmed);
      break;
    default:
      break;
  }
}

bool frmSeekCF::VerifSosp() {
  return core::runProcedure(
      QStringLiteral("Sect. VerifSosp()"),
      [&] {
        const db::RecordsetPtr rs = list();
        if (!rs) return false;
        const QVariant blocked = rs->field(QStringLiteral("SOSP_CF")).Value();
        // Null counts as not blocked, like 0; any other number blocks, so both 1 and -1 lead to
        // the message.
        if (blocked.isNull() || blocked.toInt() == 0) return false;
        ui::Dialogs::msgBox(core::DizionMsg(203), ui::vbInformation, ui::Dialogs::programTitle());
        return true;
      },
      false);
}

// Works in two steps: it chooses the column from mode, kind and caller, then either builds a whole
// SELECT (QrySelCF on) or hands ElaboraRicerca a condition for the loaded rows.
void frmSeekCF::ElabRic125(ui::MaskEdBox* field, int mode) {
  core::runProcedure(QStringLiteral("Sect. ElabRic125()"), [&] {
    const core::Session& s = core::session();
    const bool fast = s.FastExe && s.QrySelCF;
    const db::RecordsetPtr rs = list();
    // With both flags on, an empty field over an empty list has nothing to change, so no query is
    // sent. Bof and eof together mean a recordset without rows.
    if (fast && (!rs || !rs->isOpen() || (rs->bof() && rs->eof())) &&
        field->Text().trimmed().isEmpty())
      return;
    const QString k = kind();
    QString column;
    if (mode == 0) {
      // The agents' list has its code in CODICE_AG, whoever asked for it.
      const int code = core::leadingNumber(callerCode());
      const bool agents = k == QLatin1String("A") || code == 68 || code == 6888 || code == 1006;
      column = agents ? QStringLiteral("CODICE_AG") : QStringLiteral("CODICE");
    } else if (mode == 1) {
      // Only the name search follows "Altra Sede"; the code and CODICEPLUS are the same for both
      // sites.
      column = altraSede() ? QStringLiteral("NOMINATIVO1") : QStringLiteral("NOMINATIVO");
    } else {
      column = QStringLiteral("CODICEPLUS");
    }
    if (s.QrySelCF) {
      // The apostrophes are replaced in the field before its text is read below, so the search
      // sees what the field shows.
      core::SostApici(field);
      // Kinds "F", "R" and "V" share one table and are narrowed by the extra filter; a kind not
      // named here falls to tbClienti.
      const QString table =
          k == QLatin1String("A") ? QStringLiteral("tbAgenti")
          : k == QLatin1String("F") || k == QLatin1String("R") || k == QLatin1String("V")
              ? QStringLiteral("tbFornitori")
              : QStringLiteral("tbClienti");
      const QString extra = k == QLatin1String("V")   ? QStringLiteral("VETTORE = 1 AND ")
                            : k == QLatin1String("R") ? QStringLiteral("RITENUTA = 1 AND ")
                                                      : QString();
      const QString text = field->Text().trimmed();
      // A code column is a number: it is matched as the text of its digits.
      const QString searched =
          mode == 0 ? QStringLiteral("CAST(") + column + QStringLiteral(" AS TEXT)") : column;
      // The field shows the typographic apostrophe; a stored name may hold either one.
      QString like =
          searched + QStringLiteral(" LIKE ") + db::sql::quoteText(text + QLatin1Char('%'));
      // A typed name with a typographic apostrophe yields two alternatives, one for each form of
      // the character. The parentheses are needed because AND binds tighter than OR: without them
      // a filter such as VETTORE = 1 would hold for the first alternative only.
      const QString plain = QString(text).replace(QChar(core::kTypographicApostrophe), u'\'');
      if (plain != text)
        like = u'(' + like + QStringLiteral(" OR ") + searched + QStringLiteral(" LIKE ") +
               db::sql::quoteText(plain + QLatin1Char('%')) + u')';
      // Kind "V", mode 1 and the text "Ros" give SELECT * FROM tbFornitori WHERE VETTORE = 1 AND
      // NOMINATIVO LIKE 'Ros%'. With "Altra Sede" checked the column is NOMINATIVO1.
      QString statement =
          QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ") + extra + like;
      // Clearing the field in fast mode empties the list: LIMIT 0 returns the columns without
      // rows. Outside fast mode an empty text becomes LIKE '%' and loads each row whose searched
      // column is not null.
      if (text.isEmpty() && fast) statement += QStringLiteral(" LIMIT 0");
      QString order;
      // The table name is left empty because the third argument is already a complete statement.
      core::QueryDB2(DatSeekCF, QString(), statement, order);
      return;
    }
    const bool codeColumn = mode == 0;
    // The code is compared as a number, so its prefix ends in "CODICE = " with no quote; a text
    // column gets "NOMINATIVO LIKE '" with the quote left open.
    core::ElaboraRicerca(rs, field,
                         column + (codeColumn ? QStringLiteral(" = ") : QStringLiteral(" LIKE '")));
  });
}

void frmSeekCF::AltraSede_Click() {
  // The tool switches its own state when clicked; the list follows it.
  bindSite();
}

void frmSeekCF::bindSite() {
  // With the tool checked, INDIRIZZO becomes INDIRIZZO1 and so on for columns 1 to 5; code and
  // additional code keep their binding. Only the grid changes, not the recordset.
  const QString suffix = altraSede() ? QStringLiteral("1") : QString();
  for (int i = 1; i <= 5; ++i)
    GridSeekCF->Columns()[i].setDataField(QString::fromLatin1(kCfColumns[i].field) + suffix);
}

void frmSeekCF::Note_Click() {
  const db::RecordsetPtr rs = list();
  if (!hasRow(rs)) return;
  bool editable = false;
  DocNote(1, rs, QString(), nullptr, editable);
}

void frmSeekCF::Scadenzario_Click() {
  const db::RecordsetPtr rs = list();
  if (!hasRow(rs)) return;
  const QString who =
      kind() == QLatin1String("F") ? QStringLiteral("Fornitori") : QStringLiteral("Clienti");
  // The arguments travel by position, so their order is a contract with the opener registered
  // under scheduleOpener(): the list, the code, the register's name, 0.
  QVariantList args{QVariant::fromValue(rs), rs->field(QStringLiteral("CODICE")).Value().toInt(),
                    who, 0};
  core::openWindow(scheduleOpener(), args);
}

}  // namespace pickers
