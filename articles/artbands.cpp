// The article window's two bands of the current article's own windows. A tool is recognised
// by its name; from the list the article is locked for the time its window is open and saved
// and released afterwards; every window opens editable unless the card is in view mode.

#include <QBoxLayout>
#include <QFile>
#include <QFileInfo>
#include <QVariantList>

#include "articles/articlelist.h"
#include "articles/frmPrdArt.h"
#include "articles/frmPrdUV.h"
#include "articles/picturefiles.h"
#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/windows/caller.h"
#include "core/windows/designedwindow.h"
#include "core/windows/formaperti.h"
#include "core/windows/forms.h"
#include "core/windows/listcard.h"
#include "core/windows/openers.h"
#include "core/windows/picture.h"
#include "office/docoffice.h"
#include "office/frmGestDocc.h"
#include "pickers/seekrecord.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "print/stamprpt.h"

namespace articles {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// Builds the two tool bars of the article window and carries out their clicks. Two constant tables
// describe the tools, addArticleBand turns each table into a bar, and a click comes back as the
// tool's name to ActiveBar23_ToolClick or ActiveBar24_ToolClick. Those pair names with handlers
// and hand them to runArticleTool, which checks the current row, puts the lock around the handler
// when the list tab is showing, and then settles the focus. The Apri methods and StampaDistinta
// are the longer handlers; they take the article from DatArticol when they run, so they see the
// row as it stands after the lock.
struct ArticleBandTool {
  const char* name;
  const char* description;
  // The opener the tool waits for while another part of the program has not registered it.
  const char* opener;
  // The caption, when it is not the name.
  const char* caption = nullptr;
};

// The name doubles as the key of the click handler, so a name changed here must change in
// ActiveBar23_ToolClick too. A null opener marks a tool whose window this class opens itself, so
// there is no registration to wait for.
const ArticleBandTool kBand23Tools[] = {
    {"S.C.", "Scheda Contabile + Conai", "ApriSchedaContab"},
    {"Listini Q.tà", "Listini Vendita Q.tà/Categ. + Codici Alternativi Q.tà", "ApriListiniQta"},
    {"Allegati", "Documenti Allegati", "DocAllegati"},
    {"DB", "Database esterno ...", "ApriPrdDB"},
    {"Etichette", "Stampa Etichetta", "ElabEtcStmp"},
    {"Codici Vari", "Codici Alternativi Cliente, Varianti ...", nullptr},
    {"Acquisto +++", "Listini Acquisto (se nessun Fornitore ...) + Varie ...", nullptr},
    {"Listini Cliente", "Listini personalizzati a Cliente", nullptr},
    {"Ultimi P.Vendita", "Ultimo Prezzo Vendita", "ElabArtMgUPV"},
    {"Fornitori", "Fornitori Articolo", nullptr},
    {"Situazione", "Situazione di Carico", "SeekSt"},
};

// The names must match the handlers of ActiveBar24_ToolClick. "Other" is the one entry with its
// own caption: the bar shows "Altro" while clicks still arrive as "Other".
const ArticleBandTool kBand24Tools[] = {
    {"Diagramma", "Diagramma Distinta Base (Max.4 livelli)", "VisDiagrDist"},
    {"D.B.", "Stampa Distinta Base", nullptr},
    {"Scheda Produzione", "Scheda lavorazione", "ApriSchedeProd"},
    {"Scheda Disegno", "Scheda Disegno", "ApriProdArtDis"},
    {"Immagine", "Immagine Articolo (Bmp, Tif, JPeg, ...)", nullptr},
    {"Note", "Note Articolo (file esterno collegato)", nullptr},
    {"Other", "Proprietà, Package, U.M. ...", "ApriPrdArtVR", "Altro"},
    {"CP", "Campi personalizzabili ...", "CP_CP"},
};

// The first line of a new notes file.
const char kNotesRuler[] =
    "01--------10--------20--------30--------40--------50--------60--------70--------80--------"
    "90--------10--------20";

// Adds the tools in table order and numbers them from 0, so a tool's id is its position: "S.C." is
// 0 and "Situazione" is 10. Both bars start again at 0, so an id is unique only within its own
// bar.
ui::ToolBands* addArticleBand(QWidget* window, QBoxLayout* layout, const QString& name,
                              const ArticleBandTool* begin, const ArticleBandTool* end) {
  auto* bar = new ui::ToolBands(window, layout, name);
  ui::Band* band = bar->addBand(core::kBand, ui::BandKind::ToolBar);
  int id = 0;
  for (const ArticleBandTool* t = begin; t != end; ++t) {
    const QString text = QString::fromUtf8(t->name);
    ui::Tool* tool =
        band->addTool(text, {.caption = t->caption ? QString::fromUtf8(t->caption) : text,
                             .id = id++,
                             .description = QString::fromUtf8(t->description),
                             .toolTip = QString::fromUtf8(t->description)});
    // Tools with a null opener skip this and stay as addTool made them.
    if (t->opener) core::applyOpenerAvailability(tool, QString::fromLatin1(t->opener));
  }
  return bar;
}

// The main window's tool `name` of band `band`: false when it is not there or disabled.

bool mainToolEnabled(const QString& band, const QString& name) {
  // Each lookup runs only if the one before it found something, so a closed main window ends in
  // false and not in a null pointer.
  QWidget* main = core::formAperti().find(QStringLiteral("Zero"));
  auto* bar = main ? main->findChild<ui::ToolBands*>(QStringLiteral("ActiveBarPrc")) : nullptr;
  ui::Tool* tool = bar ? bar->tool(band, name) : nullptr;
  return tool && tool->enabled();
}

// DIST counts as a flag: null and 0 mean no bill of materials, any other whole number means there
// is one. Both the diagram and the printout stop quietly on false.
bool billOfMaterials(const db::RecordsetPtr& rs) {
  const QVariant dist = rs->field(QStringLiteral("DIST")).Value();
  return !dist.isNull() && dist.toInt() != 0;
}

}  // namespace

// Must run before any click on the "CP" tool, whose handler reads its description back through
// ActiveBar24.
void frmPrdArt::buildArticleBands(QBoxLayout* layout) {
  ActiveBar23 = addArticleBand(this, layout, QStringLiteral("ActiveBar23"),
                               std::begin(kBand23Tools), std::end(kBand23Tools));
  ActiveBar24 = addArticleBand(this, layout, QStringLiteral("ActiveBar24"),
                               std::begin(kBand24Tools), std::end(kBand24Tools));
  connect(ActiveBar23, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& name) { ActiveBar23_ToolClick(name); });
  connect(ActiveBar24, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& name) { ActiveBar24_ToolClick(name); });
}

// True on the list tab, and on the card tab unless its caption is the view-mode one. The mode is
// thus read from the caption that OnOff sets, so the two must use the same session text.
bool frmPrdArt::editableFlag() const {
  // From the list the band locks the article first, whatever the card tab last showed.
  return SSTab1->Tab() == 0 || SSTab1->TabCaption(1) != core::session().CapSchedaDc;
}

// Runs one tool's handler on the current article. The tab is read once at the start, so lock and
// release are decided by the same answer even if the handler changes the tab. On the card tab no
// lock is taken here, because the card manages its own.
void frmPrdArt::runArticleTool(const QString& name, const QString& section,
                               std::initializer_list<core::ToolHandler> handlers,
                               const QStringList& keepFocus) {
  const db::RecordsetPtr rs = DatArticol->recordset();
  // Without a current row, or with the data control tagged "0", the click does nothing.
  if (!onRow(rs) || DatArticol->Tag() == QLatin1String("0")) return;
  const bool list = SSTab1->Tab() == 0;
  if (list) {
    // The article is locked for the time its window is open.
    Segnalibro = rs->Bookmark();
    TestoCmd.clear();
    const qlonglong number = rs->field(QStringLiteral("NUMERO")).Value().toLongLong();
    // Any result but 0 means the lock was not obtained: the handler is not run and the focus is
    // left alone.
    if (core::BlockRdAdoTB(
            ConnBlocco, DatArticol, TestoCmd,
            QStringLiteral("SELECT * FROM tbArticoli WHERE NUMERO = ") + QString::number(number),
            Bloccato, Segnalibro) != 0)
      return;
  }
  core::runTool(name, handlers, section);
  // Bloccato is tested again after the handler, so a lock that is already gone is not released
  // twice. Segnalibro still holds the row bookmarked before the lock.
  if (list && Bloccato != 0) {
    QString position;
    core::SBlockRdAdoTB(ConnBlocco, DatArticol, TestoCmd, Bloccato, position, Segnalibro);
  }
  // Tools named in keepFocus open something that should stay in front; after the others this
  // window comes forward again.
  if (!keepFocus.contains(name)) activateWindow();
}

// The handlers capture local variables by reference, which holds only because runArticleTool runs
// them before it returns.
void frmPrdArt::ActiveBar23_ToolClick(const QString& name) {
  const bool editable = editableFlag();
  // Argument list shared by several openers: this window first, then whether editing is allowed.
  QVariantList card{QVariant::fromValue(static_cast<QObject*>(this)), editable};
  runArticleTool(
      name, QStringLiteral("Sect. ActiveBar23_ToolClick()"),
      {{"S.C.", [&] { core::openWindow(QStringLiteral("ApriSchedaContab"), card); }},
       {"Listini Q.tà", [&] { core::openWindow(QStringLiteral("ApriListiniQta"), card); }},
       {"Allegati", [&] { ApriAllegati(editable); }},
       {"DB",
        [&] {
          // The recordset is fetched inside the handler and not beside card, so it is the one in
          // place after runArticleTool has taken the lock.
          QVariantList args{card[0], QVariant::fromValue(DatArticol->recordset()), true, editable};
          core::openWindow(QStringLiteral("ApriPrdDB"), args);
        }},
       {"Etichette", [this] { ApriEtichette(); }},
       {"Codici Vari", [this] { ApriCodVari(); }},
       {"Acquisto +++", [this] { ApriAcquisto(); }},
       {"Listini Cliente", [this] { ApriListCli(); }},
       {"Ultimi P.Vendita", [this] { ApriUltimiPrezzi(); }},
       {"Fornitori", [&] { ApriFornitori(editable); }},
       {"Situazione", [this] { ApriSituazione(); }}},
      {QStringLiteral("Etichette")});
}

// Works like ActiveBar23_ToolClick, but some handlers first test a condition and return without
// opening anything.
void frmPrdArt::ActiveBar24_ToolClick(const QString& name) {
  const bool editable = editableFlag();
  // The article as the lock read it again from the list.
  const auto article = [this] { return DatArticol->recordset(); };
  QVariantList card{QVariant::fromValue(static_cast<QObject*>(this)), editable};
  runArticleTool(
      name, QStringLiteral("Sect. ActiveBar24_ToolClick()"),
      {{"Diagramma",
        [&] {
          if (!billOfMaterials(article())) return;
          QVariantList args{article()->field(QStringLiteral("NUMERO")).Value()};
          core::openWindow(QStringLiteral("VisDiagrDist"), args);
        }},
       {"D.B.", [this] { StampaDistinta(); }},
       {"Scheda Produzione",
        [&] {
          // The tool follows the main window's own production entry: where that is missing or
          // disabled, this one does nothing either.
          if (!mainToolEnabled(QStringLiteral("Analisi"), QStringLiteral("Schede Produzione")))
            return;
          const db::RecordsetPtr rs = article();
          QVariantList args{rs->field(QStringLiteral("NUMERO")).Value(),
                            rs->field(QStringLiteral("CODICE")).Value().toString().trimmed(),
                            rs->field(QStringLiteral("DESCRIZION")).Value().toString().trimmed(),
                            editable};
          core::openWindow(QStringLiteral("ApriSchedeProd"), args);
        }},
       {"Scheda Disegno", [&] { core::openWindow(QStringLiteral("ApriProdArtDis"), card); }},
       {"Immagine",
        [&] {
          // The picture window belongs to this area; until it is there nothing is shown.
          if (QDialog* picture = core::createForm(QStringLiteral("frmSeekImg"), this))
            core::VisImmagine(picture, article(), 1, editable);
        }},
       {"Note", [this] { ApriNoteArt(); }},
       {"Other", [&] { core::openWindow(QStringLiteral("ApriPrdArtVR"), card); }},
       {"CP",
        [&] {
          // The description from kBand24Tools is passed on as text, so editing it in the table
          // also changes what the opener receives.
          QVariantList args{card[0], ActiveBar24->tool(core::kBand, name)->description(), editable};
          core::openWindow(QStringLiteral("CP_CP"), args);
        }}},
      {QStringLiteral("D.B."), QStringLiteral("Scheda Produzione"), QStringLiteral("Note")});
}

// Attachments are tied to the article by NUMERO. The database path is joined without a separator,
// so PathDitta has to end with one.
void frmPrdArt::ApriAllegati(bool editable) {
  bool canEdit = editable;
  office::DocAllegati(QStringLiteral("1"),
                      core::session().PathDitta + QStringLiteral("ARTICOLI.mdf"),
                      QStringLiteral("tbDocc"), QStringLiteral("A"),
                      DatArticol->recordset()->field(QStringLiteral("NUMERO")).Value(), 0, canEdit);
}

void frmPrdArt::ApriEtichette() {
  if (!core::DesignedWindow::mainLabelsToolEnabled()) return;
  QVariantList args{3, QVariant::fromValue(DatArticol->recordset()),
                    QVariant::fromValue(core::formAperti().find(QStringLiteral("Zero"))),
                    core::DizionMsg(1281)};
  core::openWindow(QStringLiteral("ElabEtcStmp"), args);
}

void frmPrdArt::ApriUltimiPrezzi() {
  QVariantList args{98, QVariant::fromValue(static_cast<QObject*>(this)), !markupView(), 0};
  core::openWindow(QStringLiteral("ElabArtMgUPV"), args);
}

// NUMERO goes through trimmed text to a number, so a null field gives 0.
void frmPrdArt::ApriFornitori(bool editable) {
  const db::RecordsetPtr rs = DatArticol->recordset();
  pickers::SeekAF(QStringLiteral("1"), QString(), QString(),
                  rs->field(QStringLiteral("NUMERO")).Value().toString().trimmed().toLongLong(), 0,
                  true, editable);
}

// Prints only for an article with a bill of materials.
void frmPrdArt::StampaDistinta() {
  const db::RecordsetPtr rs = DatArticol->recordset();
  if (!billOfMaterials(rs)) return;
  core::Session& s = core::session();
  // The sort order lives in the shared session, so it must be set before StampRpt receives
  // StmpSort. With OrdCd equal to 1 the lines go by CODICE, otherwise by SQZ.
  s.StmpSort[0] = s.OrdCd == 1 ? QStringLiteral("tbDistt+CODICE") : QStringLiteral("tbDistt+SQZ");
  // For NUMERO 57 the filter reads ({tbDist.Numero} = 57), which limits the report to this
  // article.
  QString selection = QStringLiteral("({tbDist.Numero} = ") +
                      QString::number(rs->field(QStringLiteral("NUMERO")).Value().toLongLong()) +
                      QStringLiteral(")");
  int modal = 0, mode = 0, printIt = 0;
  QString path = s.PathStampe + QStringLiteral("DistBase.rpt");
  print::RptData none;
  print::StampRpt(modal, mode, printIt, path, none, s.StmpTabelle, s.StmpFormule, selection,
                  s.StmpSort, s.StmpParam);
}

// Opens the text file named after the article's CODICE, creating it first if the user agrees. In
// view mode a missing file only brings a message, since creating one would be a change.
void frmPrdArt::ApriNoteArt() {
  core::runProcedure(core::DizionMsg(130), [&] {
    const QString code =
        DatArticol->recordset()->field(QStringLiteral("CODICE")).Value().toString();
    // The code is typed by a user: a name leaving the picture folder is never used.
    const QString path = articleFilePath(code, QStringLiteral(".txt"));
    if (path.isEmpty()) return;
    if (!QFileInfo::exists(path)) {
      if (!editableFlag()) {
        core::ListCard::showMessage(329);
        return;
      }
      if (!core::ListCard::askMessage(3)) return;
      QFile file(path);
      // NewOnly makes the open fail if the file has appeared since the check above, so existing
      // notes are not overwritten.
      if (!file.open(QIODevice::NewOnly | QIODevice::WriteOnly)) return;
      file.write(kNotesRuler);
      file.write("\r\n");
    }
    office::DocOffice(this, path);
  });
}

}  // namespace articles
