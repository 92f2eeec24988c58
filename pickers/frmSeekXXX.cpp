/*
 * Serves many code lists with one search window: the window's Tag names the list, and both the
 * search and the writing back branch on that text. A change in a search field, or leaving it, runs
 * VerSqlMsk1 or VerSqlMsk2; these pass articles to VerSqlMg and accounting lists to ElabQrySel1,
 * or else position the recordset already loaded in DatXXX. On a confirm, deliver copies the
 * current row of DatXXX into controls or data columns of the calling window, often chosen by the
 * caller's code. The Tag and the list therefore have to be in place before a search or a confirm.
 */
#include "pickers/frmSeekXXX.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRadioButton>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "core/data/query.h"
#include "core/data/typedsearch.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/text/texthelpers.h"
#include "core/values/numbers.h"
#include "core/windows/caller.h"
#include "core/windows/focus.h"
#include "core/windows/lookups.h"
#include "core/windows/windows.h"
#include "pickers/namerules.h"
#include "platform/db/connection.h"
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
using core::callerColumn;
using core::setCallerColumn;
using core::setCallerText;

namespace {

// Compared for equality in activate and in both searches, so the caller's Tag has to match this
// text exactly to get the article behaviour.
const QString kArticles = QStringLiteral("Articoli di Magazzino");
// The accounts list without its closing account and with six-character codes only.
const QString kAccounts = QStringLiteral("CODCONTO <> '999999' AND length(rtrim(CODCONTO)) = 6");

// The first field's search condition by Tag; when several rows match, the lowest wins.
struct ConditionRow {
  TagRule tag;
  // An unfinished condition: most end in an open quote, left for the typed text, while the one on
  // NUMERO_DOC ends after the equals sign because it compares with a number.
  const char* condition;
};
// A special row has to stand below the general row it overrides. The tag "Tipologie Liste
// Prelievo" first matches the prefix "Tipologie", which gives TIPANA, and then its own row, which
// replaces that with XXX.
const ConditionRow kConditions[] = {
    {{TagIs::BeginsWith, "Nazioni"}, "NAZIONE LIKE '"},
    {{TagIs::Equal, "Zone"}, "XXX LIKE '"},
    {{TagIs::Equal, "Categoria"}, "XXX LIKE '"},
    {{TagIs::Equal, "Categoria (Agente)"}, "XXX LIKE '"},
    {{TagIs::Equal, "Valute"}, "XXX LIKE '"},
    {{TagIs::Equal, "Province"}, "XXX LIKE '"},
    {{TagIs::Equal, "Nomenclature"}, "XXX LIKE '"},
    {{TagIs::Equal, "Tipo Chiamate"}, "XXX LIKE '"},
    {{TagIs::BeginsWith, "Categoria Tickets"}, "XXX LIKE '"},
    {{TagIs::BeginsWith, "Varianti"}, "XXX LIKE '"},
    {{TagIs::BeginsWith, "Reparti"}, "XXX LIKE '"},
    {{TagIs::BeginsWith, "Colori Materiale"}, "XXX LIKE '"},
    {{TagIs::BeginsWith, "Gruppi"}, "TIPO LIKE '"},
    {{TagIs::BeginsWith, "Categorie Contratti"}, "TIPO LIKE '"},
    {{TagIs::Equal, "Aliquote Iva"}, "TIPO LIKE '"},
    {{TagIs::Equal, "Grafici: Gruppi Merceologici"}, "TIPO LIKE '"},
    {{TagIs::EndsWith, "Marche"}, "MARCA LIKE '"},
    {{TagIs::Equal, "Esenzioni - Co.Na.I."}, "MATERIALE LIKE '"},
    {{TagIs::BeginsWith, "Schede di Lavorazione"}, "DESCRIZION LIKE '"},
    {{TagIs::BeginsWith, "Centri di Lavoro"}, "DESCRIZION LIKE '"},
    {{TagIs::BeginsWith, "Centri Lavoro (Produzione)"}, "DESCRIZION LIKE '"},
    {{TagIs::Equal, "Scheda Lavoro (Produzione)"}, "DESCRIZION LIKE '"},
    {{TagIs::Equal, "N° Lotto"}, "FATTFORN LIKE '"},
    {{TagIs::Equal, "Piani Produttivi"}, "DESCRIZION1 LIKE '"},
    {{TagIs::Equal, "Voci di Bilancio"}, "DESCR LIKE '"},
    {{TagIs::BeginsWith, "Piano dei Conti"}, "DESCR1 LIKE '"},
    {{TagIs::Equal, "Piano Conti Analitico"}, "DESCR1 LIKE '"},
    {{TagIs::Equal, "Causali Tesoreria"}, "DISATT = 0 and CAUSALE LIKE '"},
    {{TagIs::Equal, "Ricerca: Causali Contabili"}, "DISATT = 0 and CAUSALE LIKE '"},
    {{TagIs::BeginsWith, "Causali Analitiche"}, "DISATT = 0 and CAUSALE LIKE '"},
    {{TagIs::BeginsWith, "Centri di Costo"}, "CENTRO LIKE '"},
    {{TagIs::Equal, "Elenco SottoConti"}, "CODCONTO <> '999999' AND DESCR1 LIKE '"},
    {{TagIs::Equal, "Ricerca: Elenco SottoConti"}, "CODCONTO <> '999999' AND DESCR1 LIKE '"},
    {{TagIs::BeginsWith, "Classificazioni"}, "CLASSIF LIKE '"},
    {{TagIs::Equal, "Soggetto di Tesoreria"}, "NOMINATIVO LIKE '"},
    {{TagIs::Equal, "Banche"}, "NOMINATIVO LIKE '"},
    {{TagIs::BeginsWith, "Agenti"}, "NOMINATIVO LIKE '"},
    {{TagIs::BeginsWith, "Operatori"}, "NOMINATIVO LIKE '"},
    {{TagIs::BeginsWith, "Ricerca Operatori"}, "NOMINATIVO LIKE '"},
    {{TagIs::Equal, "Automezzi"}, "MEZZOTRASP LIKE '"},
    {{TagIs::BeginsWith, "Tipologie"}, "TIPANA LIKE '"},
    // The pick-list types are a code table of their own: a description XXX, no TIPANA.
    {{TagIs::Equal, "Tipologie Liste Prelievo"}, "XXX LIKE '"},
    {{TagIs::Equal, "Risorse"}, "COGNOME LIKE '"},
    {{TagIs::Equal, "Contratti-Chiamate"}, "RIFCONTR LIKE '"},
    {{TagIs::Equal, "Contratti Tickets"}, "RIFCONTR LIKE '"},
    {{TagIs::Equal, "Contratti Chiamate"}, "NUMERO_DOC = "},
};

// The codes are texts, so "01" and "1" are two different callers; numeric keys would merge them.
// Several codes may share a name, as 10, 27, 28, 606 and 7010 do.
const CallerCodes kCodes = {
    {"01", "Uno"},
    {"0", "Cinquanta"},
    {"1", "Cinquantuno"},
    {"2", "Cinquantdue"},
    {"3", "Cinquanttre"},
    {"10", "Duecento"},
    {"27", "Duecento"},
    {"28", "Duecento"},
    {"606", "Duecento"},
    {"7010", "Duecento"},
    {"600", "Seicento"},
    {"601", "Seicentouno"},
    {"603", "Seicentotre"},
    {"604", "Seicentoqua"},
    {"608", "Seicentoott"},
    {"609", "Seicentonov"},
    {"610", "Seicentodie"},
    {"801", "Ottocentouno"},
    {"3004", "Tremilaquatt"},
};

// What a confirm writes, by Tag: the first matching row.
struct Pick {
  // Both members are references, so a Pick is good for one deliver() call and must not outlive the
  // target or the recordset.
  const PickTarget& target;
  db::Recordset& row;
  // Reads from the row that is current at the moment of the call, so the list must not move while
  // the values are being written.
  QVariant operator[](const char* column) const {
    return row.field(QString::fromLatin1(column)).Value();
  }
  // A Null becomes an empty text here, so writing it still passes an empty text to the caller's
  // control; textIfSet is the variant that leaves the control alone.
  QString text(const char* column) const { return (*this)[column].toString(); }
  const QString& code() const { return target.code(); }
  QWidget* window() const { return target.window(); }
  bool codeIn(std::initializer_list<const char*> codes) const {
    for (const char* c : codes)
      if (code() == QLatin1String(c)) return true;
    return false;
  }
};

// A value of the picked row, or nothing written when it is Null.
void columnIfSet(const Pick& p, const QString& dat, const char* column, const char* from) {
  const QVariant v = p[from];
  if (!v.isNull()) setCallerColumn(p.window(), dat, QString::fromLatin1(column), v);
}
void textIfSet(const Pick& p, const char* control, const char* from) {
  const QVariant v = p[from];
  if (!v.isNull()) setCallerText(p.window(), QString::fromLatin1(control), v.toString());
}
// Trims texts alone; numbers and other types pass through unchanged, so the column receives a
// value of the type that was read.
QVariant trimmed(const QVariant& v) {
  return v.typeId() == QMetaType::QString ? QVariant(v.toString().trimmed()) : v;
}

// The caller's code decides the destination: "0" and "1" take the zone in a column of their DatCF
// row, "2" in one control and the remaining callers in another.
void writeZone(const Pick& p) {
  if (p.codeIn({"0", "1"}))
    setCallerColumn(p.window(), "DatCF", "ZONA", p["XXX"]);
  else if (p.code() == QLatin1String("2"))
    setCallerText(p.window(), "MaskEdBox23", p.text("XXX"));
  else
    setCallerText(p.window(), "MaskEdBox3", p.text("XXX"));
}

// Callers "0" and "1" receive both the code and the description of the category, while the others
// get the description alone.
void writeCategory(const Pick& p) {
  if (p.codeIn({"0", "1"})) {
    setCallerColumn(p.window(), "DatCF", "CODICE_CAT", p["CODICE"]);
    setCallerColumn(p.window(), "DatCF", "SETTORE", p["XXX"]);
  } else {
    setCallerText(p.window(), "MaskEdBox4", p.text("XXX"));
  }
}

// An agent's categories: a category once only; a new one is saved and the list re-read.
void writeAgentCategory(const Pick& p) {
  db::DataControl* cat = core::dataControl(p.window(), "DatCat");
  db::Recordset::Ptr rs = cat->recordset();
  if (!rs) core::noMember(QStringLiteral("DatCat.Recordset"));
  const QVariant code = p["CODICE"];
  // Find starts at the first row, so it is tried when there is one. An empty list cannot hold a
  // duplicate and goes straight to the insert.
  if (rs->RecordCount() > 0) {
    rs->Find("CODICE_CAT = " + db::sql::quote(code), 0, db::adSearchForward, db::adBookmarkFirst);
    if (!rs->eof()) {
      ui::Dialogs::msgBox(core::DizionMsg(159), ui::vbInformation);
      return;
    }
  }
  // The agent and the description are read before writeCallerRow starts, so the callback works on
  // values already copied and does not depend on either recordset while the new row is being
  // filled.
  const QVariant agent = callerColumn(p.window(), "DatAgenti", "CODICE_AG");
  const QVariant description = p["XXX"];
  // The list is queried again after a successful write; when the write fails it stays as it was.
  if (core::writeCallerRow(cat, 2, [&](db::Recordset& r) {
        r.field("CODICE_AG").setValue(agent);
        r.field("CODICE_CAT").setValue(code);
        r.field("XXX").setValue(description);
      }))
    rs->Requery();
}

void writeGoodsGroup(const Pick& p) {
  // Stays empty for a caller that has no data control for the group; that case is then served
  // through a control and ends early. A code beginning with an asterisk selects DatMov, whatever
  // follows the asterisk.
  QString dat;
  if (p.codeIn({"0", "1"}))
    dat = QStringLiteral("DatCF");
  else if (p.code() == QLatin1String("609"))
    dat = QStringLiteral("DatF");
  else if (p.code().startsWith(QLatin1Char('*')))
    dat = QStringLiteral("DatMov");
  if (dat.isEmpty()) {
    setCallerText(p.window(), "MaskEdBox6", p.text("TIPO"));
    return;
  }
  setCallerColumn(p.window(), dat, "CODICE_MRC", p["CODICE_MRC"]);
  setCallerColumn(p.window(), dat, "GRUPPO_MRC", p["TIPO"]);
  // Caller "609" does not take the account. For the others a Null leaves the account already in
  // the row, and a text is stored without its padding blanks.
  if (p.code() != QLatin1String("609") && !p["PCPART"].isNull())
    setCallerColumn(p.window(), dat, "PCPART", trimmed(p["PCPART"]));
}

void writeArticleGoodsGroup(const Pick& p) {
  for (const char* c : {"PCPARTA", "PCPARTV"}) {
    // Each account is cleared first because columnIfSet skips a Null: without this, an article
    // moved to a group that has no account would keep the account of its former group.
    setCallerColumn(p.window(), "DatArticol", QString::fromLatin1(c), QVariant());
    columnIfSet(p, "DatArticol", c, c);
  }
  setCallerColumn(p.window(), "DatArticol", "CODICE_MRC", p["CODICE_MRC"]);
  setCallerColumn(p.window(), "DatArticol", "CODICE_MRC1", p["TIPO"]);
  setCallerColumn(p.window(), "DatArticol", "NOFATMLT", p["NOFATMLT"]);
}

// The code picks the data control and the column, or a text control. The codes tested in the upper
// branches never reach the general case at the end, which is why "10" gets no MaskEdBox11 there
// although it is above 2.
void writeTypology(const Pick& p) {
  if (p.codeIn({"600", "603"})) {
    setCallerColumn(p.window(), "DatMov", "TIPANA", p["TIPANA"]);
    setCallerColumn(p.window(), "DatMov", "TIPANANOTE", p["XXX"]);
  } else if (p.codeIn({"601", "801"})) {
    setCallerColumn(p.window(), "DatMov", "TIPOLOG", p["TIPANA"]);
  } else if (p.code() == QLatin1String("604")) {
    setCallerColumn(p.window(), "DatCh", "TIPOLOG", p["TIPANA"]);
  } else if (p.code() == QLatin1String("10")) {
    setCallerText(p.window(), "MaskEdBox9", p.text("TIPANA"));
  } else {
    setCallerText(p.window(), "Text27", p.text("TIPANA"));
    // Traced by code: "0" and "1" get Text27 and TIPANACOD, "2" gets Text27 alone, "3" gets both
    // of these and MaskEdBox11 too, "606" gets Text27 and MaskEdBox11, and "610" is excluded from
    // the last step.
    if (p.codeIn({"0", "1", "3"})) setCallerColumn(p.window(), "DatCF", "TIPANACOD", p["CODICE"]);
    if (core::leadingNumber(p.code()) > 2 && p.code() != QLatin1String("610"))
      setCallerText(p.window(), "MaskEdBox11", p.text("XXX"));
  }
}

void writeWorkCentreSheet(const Pick& p) {
  QWidget* w = p.window();
  setCallerText(w, "Text2", p.text("CODICE"));
  setCallerText(w, "MaskEdBox5", p.text("DESCRIZION"));
  // The columns written through textIfSet keep what the sheet already holds when the work centre
  // has a Null, while those written through setCallerText are replaced in any case.
  textIfSet(p, "MaskEdBox7", "NOTE");
  setCallerText(w, "Text6", p.text("UNITA_MIS1"));
  setCallerText(w, "MaskEdBox4", p.text("COSTOL1"));
  textIfSet(p, "Text7", "PCPART");
  textIfSet(p, "Text8", "ANALIT");
  textIfSet(p, "Text12", "CODCENTROC");
  setCallerText(w, "Text5", p.text("TIPP"));
  auto* combo = core::child<QComboBox>(w, "Combo1");
  combo->setEnabled(true);
  combo->clear();
  // Blank types are left out, so a position in the list is not the number of the column: with
  // TIPOLAV1 and TIPOLAV3 filled, the third type stands at index 1.
  for (int i = 1; i <= 10; ++i) {
    const QString v = p.row.field(QStringLiteral("TIPOLAV") + QString::number(i)).toString();
    if (!v.trimmed().isEmpty()) combo->addItem(v.trimmed());
  }
  if (combo->count() > 0) combo->setCurrentIndex(0);
  // The sheet's discount or mark-up for the work centre and the sheet's customer.
  db::Connection::Ptr cn = p.row.ActiveConnection();
  // The fields and the combo are already filled by now; without a connection just the lookup of
  // the discount is left out.
  if (!cn) return;
  QSqlQuery q = cn->exec(
      QStringLiteral("SELECT SCON_RICAR FROM tbCCSc WHERE CODICE = ? AND CODICE_CF = ? LIMIT 1"),
      {p["CODICE"], callerColumn(w, "DatMov", "CODICE_CF")});
  // The Tag of Text2 is written when there is a row for this pair of work centre and customer, and
  // is otherwise not touched.
  if (q.next()) core::setCallerTag(w, "Text2", q.value(0).toString());
}

}  // namespace

const CallerCodes& frmSeekXXX::codeTable() { return kCodes; }

QString frmSeekXXX::searchCondition(const QString& tag) {
  QString condition;
  // The loop runs to the end on purpose, so a later match replaces an earlier one. A tag that
  // matches no row gives an empty condition.
  for (const ConditionRow& r : kConditions)
    if (tagMatches(tag, r.tag)) condition = QString::fromUtf8(r.condition);
  return condition;
}

frmSeekXXX::frmSeekXXX(QWidget* parent)
    : PickerWindow(parent, QStringLiteral("frmSeekXXX"), QStringLiteral("frmSeekXXX")) {
  resize(ui::TwipsToPixelsX(6000, this), ui::TwipsToPixelsY(5400, this));
  auto* layout = new QVBoxLayout(this);
  ActiveBar21 = new ui::ToolBands(this, layout, QStringLiteral("ActiveBar21"));
  ui::Band* band = ActiveBar21->addBand(core::kBand, ui::BandKind::ToolBar);
  band->addTool(QStringLiteral("Conferma"));
  band->addTool(QStringLiteral("Uscita"));
  connect(
      ActiveBar21, &ui::ToolBands::toolClick, this, [this](const QString&, const QString& tool) {
        core::runTool(tool, {{"Conferma", [this] { confirm(); }}, {"Uscita", [this] { cancel(); }}},
                      QStringLiteral("Sect. ActiveBar21_ToolClick()"));
      });

  auto* fields = new QHBoxLayout;
  MaskEdBox1 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox1"));
  MaskEdBox2 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox2"));
  fields->addWidget(MaskEdBox1);
  fields->addWidget(MaskEdBox2);
  layout->addLayout(fields);
  // The second field is hidden from the start, so activate tests whether it is visible before
  // giving it the focus.
  MaskEdBox2->hide();

  DatXXX = new db::DataControl(this, QStringLiteral("DatXXX"));
  GridXXX = new ui::DataGrid(this, QStringLiteral("GridXXX"));
  GridXXX->Columns().Add(0);
  GridXXX->Columns().Add(1);
  GridXXX->setDataSource(DatXXX);
  GridXXX->setAllowUpdate(false);
  layout->addWidget(GridXXX, 1);
  listConventions(DatXXX, GridXXX);

  Frame1 = new QGroupBox(this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  auto* order = new QHBoxLayout(Frame1);
  Check1 = ui::newCheckBox(Frame1, QStringLiteral("Check1"), QStringLiteral("No Predef."));
  Option1 = ui::newControl<QRadioButton>(Frame1, QStringLiteral("Option1"));
  Option1->setText(QStringLiteral("Numero"));
  Option2 = ui::newControl<QRadioButton>(Frame1, QStringLiteral("Option2"));
  Option2->setText(QStringLiteral("Per ..."));
  order->addWidget(Check1);
  order->addWidget(Option1);
  order->addWidget(Option2);
  layout->addWidget(Frame1);
  // The frame belongs to the chart of accounts: its options and its check box lead to OrdPer,
  // which reads tbPConti whatever the Tag says, so it should be shown for account lists alone.
  Frame1->hide();
  // clicked is not emitted when code calls setChecked, so presetting an option does not start a
  // query.
  connect(Option1, &QRadioButton::clicked, this,
          [this] { orderOption(QStringLiteral("CODCONTO")); });
  connect(Option2, &QRadioButton::clicked, this, [this] { orderOption(QStringLiteral("DESCR1")); });
  connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });

  // The searches are connected after DatXXX and the grid exist, because a change of text can run a
  // search at once and the search uses DatXXX.
  searchTriggers(MaskEdBox1, &frmSeekXXX::VerSqlMsk1);
  searchTriggers(MaskEdBox2, &frmSeekXXX::VerSqlMsk2);

  core::DizionForm(0, QStringLiteral("frmSeekXXX"), this);
  core::ActBarIco(ActiveBar21, QString(),
                  {QStringLiteral("Conferma,Select"), QStringLiteral("Uscita,Exit")}, 0);
  if (core::session().IsoPaese != QLatin1String("IT"))
    core::InsTextTTT(MaskEdBox2->toolTip(), MaskEdBox1);
}

frmSeekXXX::~frmSeekXXX() = default;

void frmSeekXXX::searchTriggers(ui::MaskEdBox* field, void (frmSeekXXX::*search)()) {
  // Every change searches, or only leaving the field with a text when RicTab is on; a field
  // that becomes empty always searches (the accounting and article lists read again).
  connect(field, &QLineEdit::textChanged, this, [this, field, search](const QString&) {
    // This condition and the one for leaving the field exclude each other. With RicTab on, typing
    // "AB" waits until the field is left and emptying it searches here; with RicTab off each
    // change searches and leaving does nothing, so one text is not searched twice.
    if (!core::session().RicTab || field->Text().trimmed().isEmpty()) (this->*search)();
  });
  core::onLostFocus(field, [this, field, search] {
    if (core::session().RicTab && !field->Text().trimmed().isEmpty()) (this->*search)();
  });
}

void frmSeekXXX::activate() {
  core::AdoNumRec(DatXXX, db::adRsnMoveFirst);
  // In the article list the second field searches the description, and FindA set to 2 makes it the
  // starting field. If it is hidden or disabled, the focus falls back to the first field.
  if (ui::Tag(this) == kArticles && core::session().FindA == 2 && MaskEdBox2->isVisible() &&
      MaskEdBox2->isEnabled())
    MaskEdBox2->setFocus();
  else if (MaskEdBox1->isVisible() && MaskEdBox1->isEnabled())
    MaskEdBox1->setFocus();
}

void frmSeekXXX::VerSqlMsk1() {
  // A return inside the lambda leaves just the lambda, so the MsgErrore after it still runs for
  // each branch. VerSqlMsk2 and VerSqlMg are built in the same way.
  core::runProcedure(QStringLiteral("Sect. VerSqlMsk1()"), [&] {
    ui::setHourglass();
    const QString tag = ui::Tag(this);
    if (tag == kArticles) {
      VerSqlMg(MaskEdBox1, QStringLiteral("CODICE"));
      return;
    }
    if (tag.startsWith(QLatin1String("Codici Materia Prima"))) {
      core::SostApici(MaskEdBox1);
      const QString text = MaskEdBox1->Text().trimmed();
      QString sql = QStringLiteral("SELECT CODICE, CODMP, CODMP1, DESCRIZION FROM tbArticoli");
      if (!text.isEmpty())
        sql += " WHERE CODICE LIKE " + db::sql::quoteText(text + QLatin1Char('%'));
      // An empty field asks for LIMIT 0, which gives the grid its columns but no rows. The text
      // "AB" selects the codes that begin with AB, up to LimitMgTop of them.
      sql += " ORDER BY CODICE LIMIT " +
             QString::number(text.isEmpty() ? 0 : core::session().LimitMgTop);
      // The sort is already part of the statement, so the separate order argument stays empty; the
      // other QueryDB2 calls here do the same.
      QString noOrder;
      core::QueryDB2(DatXXX, QString(), sql, noOrder);
      return;
    }
    // The column matters to ElabQrySel1 alone, which turns down other tags before using it, so
    // DESCR1 can serve as the default for lists that have no such column.
    const QString column = tag.endsWith(QLatin1String("Causali Contabili"))
                               ? QStringLiteral("CAUSALE")
                               : QStringLiteral("DESCR1");
    if (ElabQrySel1(MaskEdBox1->Text(), column)) return;
    const QString text = MaskEdBox1->Text();
    db::Recordset::Ptr rs = DatXXX->recordset();
    // A text of underscores is a mask nobody has typed in, and a missing, closed or empty
    // recordset has nothing to position on; in these cases the list stays where it is.
    if (text.trimmed().isEmpty() || text.startsWith(QLatin1String("___")) || !rs || !rs->isOpen() ||
        rs->RecordCount() == 0)
      return;
    core::ElaboraRicerca(rs, MaskEdBox1, searchCondition(tag));
  });
  core::MsgErrore(core::ErrObject{});
}

void frmSeekXXX::VerSqlMsk2() {
  core::runProcedure(QStringLiteral("Sect. VerSqlMsk2()"), [&] {
    ui::setHourglass();
    const QString tag = ui::Tag(this);
    if (tag == kArticles) {
      VerSqlMg(MaskEdBox2, QStringLiteral("DESCRIZION"));
      return;
    }
    const QString text = MaskEdBox2->Text();
    if (text.startsWith(QLatin1String("__________"))) return;
    const bool causals = tag.endsWith(QLatin1String("Causali Contabili"));
    if (ElabQrySel1(text, causals ? QStringLiteral("NUMERO") : QStringLiteral("CODCONTO"))) return;
    db::Recordset::Ptr rs = DatXXX->recordset();
    if (text.trimmed().isEmpty() || !rs || !rs->isOpen() || rs->RecordCount() == 0) return;
    // Compares the whole number, so 12 finds causal 12 and not 120. With QrySel1 on the search
    // does not get this far, and ElabQrySel1 matches by prefix instead.
    if (causals)
      rs->Find("NUMERO = " + QString::number(core::leadingNumber(text.trimmed())), 0,
               db::adSearchForward, db::adBookmarkFirst);
    else if (tag.startsWith(QLatin1String("Piano dei Conti")) ||
             tag.endsWith(QLatin1String("Elenco SottoConti")))
      core::ElaboraRicerca(rs, MaskEdBox2,
                           QStringLiteral("CODCONTO <> '999999' AND CODCONTO LIKE '"));
    else if (tag.contains(QLatin1String("Tipologie")))
      core::ElaboraRicerca(rs, MaskEdBox2, QStringLiteral("XXX LIKE '"));
  });
  core::MsgErrore(core::ErrObject{});
}

// Works in one of two ways: with QrySel on, each search loads a new list from tbArticoli; with it
// off, the loaded list stays and the search just moves its current row.
void frmSeekXXX::VerSqlMg(ui::MaskEdBox* field, const QString& column) {
  core::runProcedure(QStringLiteral("Sect. VerSqlMg()"), [&] {
    const core::Session& s = core::session();
    ui::setHourglass();
    core::SostApici(field);
    const QString text = field->Text().trimmed();
    db::Recordset::Ptr rs = DatXXX->recordset();
    const bool empty = !rs || !rs->isOpen() || rs->RecordCount() == 0;
    // The query for an empty field with FastExe on returns no rows, so when the list is already
    // empty it would change nothing.
    if (text.isEmpty() && s.FastExe && s.QrySel && empty) return;
    const bool everything = text == QLatin1String("%") || text == QLatin1String("%%");
    // With LimitMg on, a text of wildcards alone would read the entire table and is refused. With
    // RicTab on as well, a description needs four characters: "vit" is refused and "vite" is
    // searched.
    if ((s.LimitMg && everything) ||
        (s.LimitMg && s.RicTab && column == QLatin1String("DESCRIZION") && !text.isEmpty() &&
         text.size() < 4)) {
      ui::Dialogs::msgBox(core::DizionMsg(1510), ui::vbInformation, ui::Dialogs::programTitle());
      // Clearing the field fires textChanged, so VerSqlMg runs once more, nested, before the focus
      // is set. The text is then empty, so that run cannot come back to this message.
      field->clear();
      field->setFocus();
      return;
    }
    if (s.QrySel) {
      QString sql = QStringLiteral("SELECT NUMERO, CODICE, DESCRIZION FROM tbArticoli");
      if (!text.isEmpty())
        sql += " WHERE " + column + " LIKE " + db::sql::quoteText(text + QLatin1Char('%'));
      sql += " ORDER BY " + column;
      // With FastExe on, an empty text loads no rows, a normal text up to LimitMgTop rows, and a
      // single "%" the whole list. With FastExe off there is no limit.
      if (s.FastExe && text.isEmpty())
        sql += QStringLiteral(" LIMIT 0");
      else if (s.FastExe && text != QLatin1String("%"))
        sql += " LIMIT " + QString::number(s.LimitMgTop);
      QString noOrder;
      core::QueryDB2(DatXXX, QString(), sql, noOrder);
      return;
    }
    if (text.isEmpty() || empty) return;
    QString condition = column + " LIKE " + db::sql::quoteText(text + QLatin1Char('%'));
    QString key = QStringLiteral("NUMERO");
    if (core::EsegueFindMltp(DatXXX->ConnectionString(), QStringLiteral("tbArticoli"), condition,
                             rs, key) != 0)
      return;
    // The end of the recordset means that no article matches. With RicTab on the field is emptied;
    // otherwise a Backspace is sent to it, so that "ABX" becomes "AB".
    if (rs->eof()) {
      ui::Dialogs::msgBox(core::DizionMsg(193), ui::vbInformation);
      field->setFocus();
      if (s.RicTab) {
        field->clear();
      } else {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        // sendEvent delivers the key at once, so a search started by the shortened text runs
        // nested and is finished before this call returns.
        QApplication::sendEvent(field, &press);
      }
    }
  });
  core::MsgErrore(core::ErrObject{});
}

// The result says whether this method is in charge of the list, not whether rows were found. It
// stays true for an empty result, which keeps the callers from going on to position the list just
// loaded.
bool frmSeekXXX::ElabQrySel1(const QString& text, const QString& column) {
  const QString tag = ui::Tag(this);
  const bool causals = tag.endsWith(QLatin1String("Causali Contabili"));
  if (!core::session().QrySel1 || !(causals || tag.startsWith(QLatin1String("Piano dei Conti")) ||
                                    tag.endsWith(QLatin1String("Elenco SottoConti"))))
    return false;
  core::runProcedure(QStringLiteral("Sect. ElabQrySel1()"), [&] {
    QString condition = causals ? QStringLiteral("DISATT = 0") : kAccounts;
    const QString t = text.trimmed();
    // An empty field or an untouched mask adds no condition, so the full list comes back.
    if (!t.isEmpty() && !t.startsWith(QLatin1String("______"))) {
      // The causal number is a number: its digits are compared as a text.
      const QString searched = column == QLatin1String("NUMERO")
                                   ? QStringLiteral("CAST(NUMERO AS VARCHAR(20))")
                                   : column;
      // With "12" typed for the number, 12, 120 and 1205 match as texts, while the ORDER BY still
      // sorts by the number itself.
      condition += " AND " + searched + " LIKE " + db::sql::quoteText(t + QLatin1Char('%'));
    }
    QString sql = "SELECT * FROM " + QString(causals ? "tbCaus" : "tbPConti") + " WHERE " +
                  condition + " ORDER BY " + column;
    QString noOrder;
    core::QueryDB2(DatXXX, QString(), sql, noOrder);
  });
  return true;
}

// Reads the whole account list again in the new order, without regard to a text still standing in
// the fields. The column goes into the statement as it is, so it has to be a column name like the
// two constants passed here.
void frmSeekXXX::OrdPer(const QString& column) {
  core::runProcedure(QStringLiteral("Sect. OrdPer()"), [&] {
    QString sql = "SELECT * FROM tbPConti WHERE " + kAccounts + " ORDER BY " + column;
    QString noOrder;
    core::QueryDB2(DatXXX, QString(), sql, noOrder);
    MaskEdBox1->setFocus();
  });
}

void frmSeekXXX::orderOption(const QString& column) {
  // Once an order has been chosen the check box is switched off, and nothing in this class
  // switches it on again.
  Check1->setEnabled(false);
  OrdPer(column);
}

void frmSeekXXX::Check1_Click() {
  core::runProcedure(QStringLiteral("Sect. Check1_Click()"), [&] {
    Check1->setEnabled(false);
    // DESCR1 is also the order when neither option is selected.
    OrdPer(Option1->isChecked() ? QStringLiteral("CODCONTO") : QStringLiteral("DESCR1"));
  });
}

// Picks the first branch that fits the Tag; a tag without a branch writes nothing. Equality keeps
// names such as "Categoria" and "Categoria (Agente)" apart, while the prefix tests let a family of
// tags share one branch.
void frmSeekXXX::deliver(const PickTarget& target) {
  const QString tag = ui::Tag(this);
  // The recordset is dereferenced directly, so a list has to be loaded and standing on the picked
  // row.
  const Pick p{target, *DatXXX->recordset()};
  if (tag == QLatin1String("Zone")) {
    writeZone(p);
  } else if (tag == QLatin1String("Categorie Contratti (Ricerche)") ||
             tag == QLatin1String("Categorie Contratti (Mandati)")) {
    setCallerText(p.window(), "Text6", p.text("TIPO"));
  } else if (tag == QLatin1String("Categoria")) {
    writeCategory(p);
  } else if (tag == QLatin1String("Categoria (Agente)")) {
    writeAgentCategory(p);
  } else if (tag == QLatin1String("Gruppi Merceologici")) {
    writeGoodsGroup(p);
  } else if (tag == QLatin1String("Gruppi Merceologici (Articoli)")) {
    writeArticleGoodsGroup(p);
  } else if (tag == QLatin1String("Automezzi")) {
    setCallerColumn(p.window(), "DatMov", "MEZZOTRASP", p["MEZZOTRASP"]);
  } else if (tag == QLatin1String("Tipologie") ||
             tag.startsWith(QLatin1String("Tipologie Contratti")) ||
             tag.startsWith(QLatin1String("Tipologie Tickets"))) {
    writeTypology(p);
  } else if (tag == QLatin1String("Contratti-Chiamate")) {
    setCallerText(p.window(), "Text3", p.text("NUMERO_DOC"));
  } else if (tag.startsWith(QLatin1String("Nazioni"))) {
    setCallerText(p.window(), "MaskEdBox2", p.text("NAZIONE"));
  } else if (tag == QLatin1String("Agenti")) {
    setCallerText(p.window(), "MaskEdBox11", p.text("CODICE_AG"));
    setCallerText(p.window(), "MaskEdBox1", p.text("NOMINATIVO"));
  } else if (tag.startsWith(QLatin1String("Agenti Area"))) {
    // "Agenti Area-1" fills the columns ending in 1, and the other tags of this family fill the
    // plain pair.
    const bool first = tag == QLatin1String("Agenti Area-1");
    setCallerColumn(p.window(), "DatF", first ? "CODICE_AG1" : "CODICE_AG", p["CODICE_AG"]);
    // The name is cut to its first 20 characters, so one of 25 loses the last five.
    setCallerColumn(p.window(), "DatF", first ? "REFERENTE1" : "REFERENTE",
                    p.text("NOMINATIVO").left(20));
  } else if (tag == QLatin1String("Valute")) {
    setCallerText(p.window(), "MaskEdBox5", p.text("XXX"));
  } else if (tag == QLatin1String("Piano dei Conti (Finance)")) {
    // The three account columns are set in one callback, so they are written as a single change to
    // the DatSedi row.
    core::writeCallerRow(core::dataControl(p.window(), "DatSedi"), 1, [&](db::Recordset& r) {
      r.field("NUMCONTO").setValue(p["CODCONTO"]);
      r.field("DESCR1").setValue(p["DESCR1"]);
      r.field("DESCR2").setValue(p["DESCR2"]);
    });
  } else if (tag.startsWith(QLatin1String("Ricerca: Causali Contabili"))) {
    setCallerText(p.window(), "MaskEdBox3", p.text("CAUSALE"));
  } else if (tag == QLatin1String("Ricerca: Elenco SottoConti")) {
    setCallerText(p.window(), "MaskEdBox5", p.text("CODCONTO"));
  } else if (tag == QLatin1String("Centri di Lavoro (Contratti)")) {
    // Source and destination columns have the same names, so one list drives the copy; a Null is
    // passed on as well.
    for (const char* c : {"CODICE", "DESCRIZION", "UNITA_MIS1"})
      setCallerColumn(p.window(), "DatMov", QString::fromLatin1(c), p[c]);
    setCallerColumn(p.window(), "DatMov", "LAVORAZ", 1);
  } else if (tag == QLatin1String("Centri di Lavoro (Rilevamento)")) {
    writeWorkCentreSheet(p);
  }
}

// The name registered is the same text the constructor passes to PickerWindow, and the two have to
// stay equal.
void registerSeekWindow() { core::registerWindow<frmSeekXXX>(QStringLiteral("frmSeekXXX")); }

}  // namespace pickers
