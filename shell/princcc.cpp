/*
 * Builds the program's main window and turns clicks on its tools into openers run by name. Static
 * tables describe the bands; buildToolbar() makes the tools from them, and a click goes through
 * the dispatch table, the user's area right and core::openWindow() before a common tail settles
 * the tool's enabled state and reports errors. Window placement is read from the user's settings
 * at construction and written back at unload. Closing asks the user, then the child windows, and
 * releases the shared connections last; unloadFromCode_ tells a close requested by the program,
 * which asks no question, from one by the user.
 */
#include "shell/princcc.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QSettings>
#include <exception>

#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/session/userrights.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/windows/designedwindow.h"
#include "core/windows/openers.h"
#include "core/windows/openershape.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"
#include "shell/dispatch.h"
#include "shell/login.h"

namespace shell {

namespace ui = platform::ui;
using core::session;

namespace {

// ---- The main toolbar's layout ------------------------------------------------------------

// One tool of a band: name, caption (nullptr: the name), identifier, quick-toolbar tag
// ("<image key>--<image list>") and the band the tool opens. A null name is a separator.
struct ToolDef {
  const char* name;
  const char* caption = nullptr;
  int id = 0;
  const char* tag = nullptr;
  const char* subBand = nullptr;
};

// A band's name is its key: the `subBand` of a tool must repeat it exactly, as "Altro" does with
// "M-4Altro".
struct BandDef {
  const char* name;
  std::vector<ToolDef> tools;
};

// Marks a separator by its null name, which addTools() tests before it reads any other member.
const ToolDef kSeparator{nullptr};

// Built once, on the first call, and shared afterwards. Tool names are the keys of the dispatch
// table, so renaming one here cuts it off from its command; captions may change freely. The
// identifiers do not repeat within the tables of this toolbar, and a new tool needs one that is
// still free.
const std::vector<BandDef>& popupBands() {
  static const std::vector<BandDef> bands = {
      {"Contratti",
       {{"Contratti", "Contratti Cliente", 31},
        {"Attività", "Attività ...", 32},
        {"Chiamate", "Chiamate (Call-Center)", 33},
        {"Tickets", nullptr, 34},
        kSeparator,
        {"Preventivi Produz.", nullptr, 35},
        {"Commesse", "Commesse Cliente", 36},
        kSeparator,
        {"Area", "@/Zumel Area Commerciale", 37},
        {"Statistiche", "Statistiche ...", 38},
        {"Planning", nullptr, 39},
        {"Ordini Cliente", nullptr, 40},
        {"Preventivi", nullptr, 46},
        {"Ordini Fornitore", nullptr, 47},
        {"Altro", "Altro ...", 48, nullptr, "M-4Altro"},
        {"CRM", nullptr, 41},
        kSeparator,
        {"Mandati", "Mandati di Fatturazione", 42},
        {"Mandati1", "Mandati di Attività", 43},
        {"Auto-Stampe", nullptr, 44},
        {"Auto-Fatture Diff.", nullptr, 112},
        {"Auto-Ric. Banc.", "Auto-Ricevute Bancarie", 113},
        {"Auto-Ricev. Fiscali", nullptr, 114},
        {"Auto-Commesse", nullptr, 115},
        {"Auto-Stampe Documenti", nullptr, 116},
        kSeparator,
        {"BI", "Business Intelligence", 45}}},
      {"M-4Altro", {{"Conf. Ord. Cliente", nullptr, 110}, {"Rich. Off. Fornitore", nullptr, 111}}},
      {"Agenzia",
       {{"GestPers", "Risorse", 102},
        {"Work", "Work ...", 103},
        {"Conditions", "Condizioni ...", 104},
        kSeparator,
        {"Esporta dati", nullptr, 105, nullptr, "Esporta dati"},
        {"Aggiorna archivi", nullptr, 107}}},
      {"Esporta dati",
       {{"per Stazione Sede", "... per Stazione Sede", 108},
        {"per Filiali", "... per Filiali", 109}}},
      {"Trasporti", {{"Trasporti", nullptr, 51}, {".....", nullptr, 52}, {".....", nullptr, 53}}},
      {"Anagrafiche",
       {{"Clienti", nullptr, 61},
        {"Fornitori", nullptr, 62},
        {"Agenti", nullptr, 63},
        {"Vettori", nullptr, 64},
        kSeparator,
        {"Articoli", nullptr, 65},
        {"Centri di Lavoro", nullptr, 66},
        {"Operatori", nullptr, 67},
        kSeparator,
        {"Aspetto Merci", nullptr, 68},
        {"Gruppi Merc.", nullptr, 69},
        {"Marche", nullptr, 70},
        {"Valute", nullptr, 71},
        {"Categorie", "Categorie Contratti", 72},
        {"Tipologie Anagr.", nullptr, 73},
        {"Tipo Chiamate", "Tipo Chiamate (Calls)", 74},
        {"Cause", nullptr, 75}}},
      {"Varie",
       {{"Specializzazioni", nullptr, 76},
        {"Studi", nullptr, 77},
        {"Lingue Straniere", nullptr, 78},
        {"Conoscenze", nullptr, 79},
        {"Modelli Risorse", "Modelli", 80},
        kSeparator,
        {"Stampe Varie", nullptr, 81},
        {"E-Mail", "E-Mail (@/Contratti)", 82},
        {"Rubrica Telefonica", nullptr, 83}}},
      {"Impostazioni",
       {{"Sistemazioni", nullptr, 91},
        {"Utenti e Password", nullptr, 92},
        kSeparator,
        {"Imposta Stampante", nullptr, 93},
        {"Imposta Moduli", nullptr, 94},
        {"Import/Export", nullptr, 95},
        {"Import/Export Documenti", nullptr, 117},
        kSeparator,
        {"Configura", nullptr, 96}}},
      {"?",
       {{"Manuale", "Manuale d'uso", 97},
        {"Zumel su Web", "@/Zumel su Web", 98},
        kSeparator,
        {"Info su Zumel ...", "Info su @/Zumel ...", 99}}},
  };
  return bands;
}

// The menu bar: its tools open the popup bands of the same names.
const std::vector<ToolDef>& menuTools() {
  // "Uscita" is the one entry that opens no band and is therefore a command. The others share
  // names with bands, and some with commands inside those bands, such as "Contratti" and
  // "Trasporti".
  static const std::vector<ToolDef> tools = {
      {"Contratti", "@/Contratti ", 1, nullptr, "Contratti"},
      {"Agenzia", "@/Agenzia ", 2, nullptr, "Agenzia"},
      {"Trasporti", "@/Trasporti", 3, nullptr, "Trasporti"},
      {"Anagrafiche", nullptr, 4, nullptr, "Anagrafiche"},
      {"Varie", nullptr, 5, nullptr, "Varie"},
      {"Impostazioni", nullptr, 6, nullptr, "Impostazioni"},
      {"Uscita", nullptr, 7},
      {"?", nullptr, 8, nullptr, "?"},
  };
  return tools;
}

// Each tool repeats the name of a tool in a popup band, and the dispatch row is looked up by tool
// name alone, so both run the same command. Identifier, tag and sometimes the caption are their
// own.
const std::vector<ToolDef>& quickTools() {
  static const std::vector<ToolDef> tools = {
      {"Contratti", "Contratti Cliente", 11, "Preview--0"},
      {"Attività", "Attività ...", 12, "Activity--3"},
      {"Chiamate", "Chiamate (Call-Center)", 13, "Call--2"},
      {"Tickets", nullptr, 14, "Tickets_Princ--6"},
      kSeparator,
      {"Area", "Area Commerciale", 15, "Sales--3"},
      {"Planning", nullptr, 16, "Calculate--0"},
      kSeparator,
      {"Mandati", "Mandati di Fatturazione", 17, "Run--0"},
      // The design names no caption; the twin of band "Contratti" gives it.
      {"Mandati1", "Mandati di Attività", 18, "Run1--0"},
      kSeparator,
      {"Trasporti", nullptr, 19, "Transport--1"},
      kSeparator,
      {"Clienti", nullptr, 20, "Customer--2"},
      {"Fornitori", nullptr, 21, "Supplier--2"},
      {"Articoli", nullptr, 22, "Articles--2"},
      kSeparator,
      {"E-Mail", nullptr, 23, "Email--1"},
      {"Rubrica Telefonica", nullptr, 24, "Call--2"},
      kSeparator,
      {"BI", "Business Intelligence", 25, "BI--3"},
  };
  return tools;
}

// The side bar's child bands: name, the dictionary number of the caption in the user's
// language, design caption, tools. The design gives the side bar English captions and leaves
// it out of the toolbar's translation: its texts are read by number for every language.
struct SideTool {
  const char* name;
  const char* caption;
  int id;
  int captionMessage;
};

// `name` finds the child band again when SideBarTexts() replaces the design caption by the
// dictionary text.
struct SideSection {
  const char* name;
  int captionMessage;
  const char* caption;
  std::vector<SideTool> tools;
};

// The tool names are those of the popup bands, so the side bar needs no dispatch rows of its own.
// buildToolbar() and SideBarTexts() both walk this table, which keeps tools and captions in step.
const std::vector<SideSection>& sideSections() {
  static const std::vector<SideSection> sections = {
      {"Gestione",
       24077,
       "Agency",
       {{"GestPers", "Resources", 84, 24078},
        {"E-Mail", "E-Mail", 85, 24079},
        {"Modelli Risorse", "Models", 86, 24080},
        {"Work", "Work", 87, 24081},
        {"Conditions", "Conditions", 88, 24082}}},
      {"Impostazioni",
       24083,
       "Settings",
       {{"Imposta Stampante", "Printer", 89, 24084}, {"Sistemazioni", "Arrange", 90, 24085}}},
  };
  return sections;
}

// Adds the tools in table order. A tool without a caption shows its name: "Tickets" appears as
// "Tickets", while "Attività" appears as "Attività ...".
void addTools(ui::Band* band, const std::vector<ToolDef>& tools) {
  for (const ToolDef& t : tools) {
    if (!t.name) {
      band->addSeparator();
      continue;
    }
    // The table texts are UTF-8 because names such as "Attività" hold accented letters; reading
    // them as Latin-1 would break the look-up by name.
    const QString name = QString::fromUtf8(t.name);
    ui::ToolSpec spec;
    spec.caption = t.caption ? QString::fromUtf8(t.caption) : name;
    spec.id = t.id;
    if (t.tag) spec.tag = QString::fromUtf8(t.tag);
    if (t.subBand) spec.subBand = QString::fromUtf8(t.subBand);
    band->addTool(name, spec);
  }
}

// The organisation and application names must be set before the first call, as main() does;
// without them QSettings has no place to read from or write to.
QSettings placementSettings() {
  // The user's settings of the program (organisation and application of the process).
  return QSettings();
}

// The settings group shared by the window placement and the manual and web addresses.
const QString kSection = QStringLiteral("Settings");

// A stored placement value in twips; a value that is missing or no number gives `fallback`.
double storedTwips(QSettings& settings, const QString& key, int fallback, bool* stored = nullptr) {
  // The value is read as text and then converted, so "9000" gives 9000 and "abc" gives the
  // fallback. `stored`, when passed, tells a real value from a fallback that happens to be equal.
  bool ok = false;
  const double v = settings.value(key).toString().trimmed().toDouble(&ok);
  if (stored) *stored = ok;
  return ok ? v : double(fallback);
}

// Case and surrounding blanks do not matter: "it " counts as Italian.
bool isItalian() {
  return session().IsoPaese.trimmed().compare(QLatin1String("IT"), Qt::CaseInsensitive) == 0;
}

// The exit question: message 129, or with the tag "END" (the dictionary may not be used)
// the fixed text of the installation's language.
QString exitPrompt(const QString& tag) {
  // The comparison is exact: any tag other than "END" in capitals, the empty one included, takes
  // the dictionary message.
  if (tag == QLatin1String("END"))
    return isItalian() ? QStringLiteral("Uscita dal programma?")
                       : QStringLiteral("Exit to the program?");
  return core::DizionMsg(129);
}

// The caption handed to the openers: the tool's caption, or its translated text when there
// is one and the installation is not the Italian default.
QString dispatchCaption(const ui::Tool* tool) {
  // The translation is the tool's description. With country "IT" and dictionary "default" the
  // design caption is used even if a translation exists; with another country or another
  // dictionary a non-empty translation wins. A null tool gives an empty caption.
  if (!tool) return QString();
  const core::Session& s = session();
  const QString translated = tool->description();
  if (!translated.isEmpty() &&
      (!isItalian() ||
       s.Dizionario.trimmed().compare(QLatin1String("Default"), Qt::CaseInsensitive) != 0))
    return translated;
  return tool->caption();
}

// True when `tool` still stands in its band (an opener may have rebuilt the band).
bool stillThere(ui::ToolBands* bar, const QString& band, const ui::Tool* tool) {
  // `tool` may already be deleted, so it is only compared with the pointers in the band and never
  // dereferenced. The const_cast serves the type of the list and changes nothing.
  if (!bar || !tool) return false;
  const ui::Band* b = bar->band(band);
  return b && b->tools().contains(const_cast<ui::Tool*>(tool));
}

}  // namespace

// The order matters: the two controls exist before the toolbar that takes them in, the toolbar
// exists before its tools are switched by availability, and Form_Load() comes last because it
// looks up a tool.
PrincCC::PrincCC(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("PrincCC"));
  setWindowTitle(QStringLiteral("@/ZUMEL QZ"));
  mdi_ = new QMdiArea(this);
  mdi_->setObjectName(QStringLiteral("MDIArea"));
  setCentralWidget(mdi_);

  // Created without a parent because buildToolbar() hands it to the tool "PB"; the same goes for
  // Check1 and the status bar.
  ProgressBar = new QProgressBar;
  ProgressBar->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar->setRange(0, 100);
  ProgressBar->setValue(0);
  ProgressBar->setMaximumWidth(160);
  Check1 = new QCheckBox(QStringLiteral("Risoluzione schermo"));
  Check1->setObjectName(QStringLiteral("Check1"));
  buildToolbar();
  applyOpenerAvailability();

  connect(ActiveBarPrc, &ui::ToolBands::toolClick, this, &PrincCC::ActiveBarPrc_ToolClick);
  Form_Load();
}

PrincCC::~PrincCC() = default;

// Makes all bands from the tables. The popup bands must be there before the labels tool is added,
// since that tool goes into "M-4Altro".
void PrincCC::buildToolbar() {
  ActiveBarPrc = new ui::ToolBands(this, QStringLiteral("ActiveBarPrc"));
  ui::Band* menu = ActiveBarPrc->addBand(QStringLiteral("zPrincipale"), ui::BandKind::MenuBar);
  addTools(menu, menuTools());
  for (const BandDef& def : popupBands()) {
    const QString name = QString::fromUtf8(def.name);
    addTools(ActiveBarPrc->addBand(name, ui::BandKind::Popup, name), def.tools);
  }
  // The progress bar stands at the end of the menu bar (tool "PB").
  menu->addTool(QStringLiteral("PB"),
                {.id = 9, .type = ui::ToolType::Control, .control = ProgressBar});

  addTools(ActiveBarPrc->addBand(QStringLiteral("zToolbar1"), ui::BandKind::ToolBar), quickTools());
  // The labels tool, among the other commands: no command of its own, its enabled state lets
  // the windows print labels.
  if (ui::Band* other = ActiveBarPrc->band(QStringLiteral("M-4Altro")))
    other->addTool(
        QStringLiteral("Etichette"),
        {.caption = QStringLiteral("Etichette"), .id = core::kMainLabelsTool, .visible = false});

  // The side bar starts with its design captions; SideBarTexts() puts in the dictionary's texts.
  ui::Band* side = ActiveBarPrc->addBand(QStringLiteral("zVerticale"), ui::BandKind::SideBar,
                                         QString(), ui::DockPosition::Left);
  for (const SideSection& section : sideSections()) {
    ui::Band* band =
        side->addChildBand(QString::fromUtf8(section.name), QString::fromUtf8(section.caption));
    for (const SideTool& t : section.tools)
      band->addTool(QString::fromUtf8(t.name),
                    {.caption = QString::fromUtf8(t.caption), .id = t.id});
  }

  ui::Band* status = ActiveBarPrc->addBand(QStringLiteral("zStatusBar"), ui::BandKind::StatusBar);
  // The four panes take the identifiers 121 to 124, and the increment leaves 125 for the check box
  // after them.
  int id = 121;
  for (const char* pane : {"SB1", "SB2", "SB3", "SB4"})
    status->addTool(QString::fromLatin1(pane), {.id = id++});
  status->addTool(QStringLiteral("Check1"),
                  {.id = id, .type = ui::ToolType::Control, .control = Check1});
}

// Needs a dictionary that can be read. Bands and tools that are no longer there are passed over,
// and the layout is recalculated once at the end because the new texts differ in width.
void PrincCC::SideBarTexts() {
  ui::Band* side = ActiveBarPrc->band(QStringLiteral("zVerticale"));
  if (!side) return;
  for (const SideSection& section : sideSections()) {
    ui::Band* band = side->childBand(QString::fromUtf8(section.name));
    if (!band) continue;
    band->setCaption(core::DizionMsg(section.captionMessage));
    for (const SideTool& t : section.tools)
      if (ui::Tool* tool = band->tool(QString::fromUtf8(t.name)))
        tool->setCaption(core::DizionMsg(t.captionMessage));
  }
  ActiveBarPrc->RecalcLayout();
}

void PrincCC::applyOpenerAvailability() {
  // Tools that open a band are menus, not commands: they stay available.
  for (const DispatchRow& row : dispatchTable()) {
    // Rows without an opener have nothing to be checked against. The status pane is left alone
    // because its click looks at the state of the tool "Configura" instead.
    if (!row.opener || row.action == DispatchAction::StatusConfigura) continue;
    const QString opener = QString::fromLatin1(row.opener);
    // One name can stand in several bands: "Trasporti" is in the menu bar, in a popup band and in
    // the quick toolbar. The menu entry opens a band and is skipped; the other two are commands
    // and follow the opener.
    const ui::ToolSet twins = ActiveBarPrc->tools(QString::fromUtf8(row.tool));
    for (ui::Tool* tool : twins.list())
      if (tool->subBand().isEmpty()) core::applyOpenerAvailability(tool, opener);
  }
}

// The path is kept even when no picture can be loaded from it; the background is then the
// palette's dark brush, so an empty path clears the picture.
void PrincCC::setPicture(const QString& nativePath) {
  picture_ = nativePath;
  const QPixmap pixmap(nativePath);
  mdi_->setBackground(pixmap.isNull() ? palette().brush(QPalette::Dark) : QBrush(pixmap));
}

// ---- Events -------------------------------------------------------------------------------

void PrincCC::Form_Load() {
  // MainWidth alone decides whether a placement was kept. Once it is there, each of the other
  // values falls back to its own default if missing.
  QSettings settings = placementSettings();
  settings.beginGroup(kSection);
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  const QRect room = screen ? screen->availableGeometry() : QRect();
  bool placed = false;
  storedTwips(settings, QStringLiteral("MainWidth"), 0, &placed);
  // Without a screen `room` is empty, and the designed defaults are used even on a first start.
  if (!placed && !room.isEmpty()) {
    // No placement kept yet (the first start): the window fills the screen's available
    // area, as a program opened for the first time does; the designed defaults would give
    // a window too small for its own toolbar.
    setGeometry(room);
    // The geometry set before gives the window a normal size to return to when it leaves the
    // maximised state.
    setWindowState(windowState() | Qt::WindowMaximized);
  } else {
    const double left = storedTwips(settings, QStringLiteral("MainLeft"), kDefaultLeft);
    const double top = storedTwips(settings, QStringLiteral("MainTop"), kDefaultTop);
    const double width = storedTwips(settings, QStringLiteral("MainWidth"), kDefaultWidth);
    const double height = storedTwips(settings, QStringLiteral("MainHeight"), kDefaultHeight);
    // Placement is kept in twips, 1440 to the inch, so it does not depend on the resolution: at 96
    // dpi a pixel is 15 twips, and a width of 9000 comes back as 600 pixels.
    move(ui::TwipsToPixelsX(left, this), ui::TwipsToPixelsY(top, this));
    // A stored size of zero or less still gives a window of at least one pixel each way.
    resize(qMax(1, ui::TwipsToPixelsX(width, this)), qMax(1, ui::TwipsToPixelsY(height, this)));
  }
  if (ui::Tool* pb = ActiveBarPrc->tool(QStringLiteral("zPrincipale"), QStringLiteral("PB")))
    pb->setCustom(ProgressBar);
}

// Returns true to refuse the close. Mode 0 is a close by the user and asks; any other mode comes
// from code, where the question has already been put or is not wanted.
bool PrincCC::Form_QueryUnload(int unloadMode) {
  if (unloadMode != 0) return false;
  const int answer =
      ui::Dialogs::msgBox(exitPrompt(ui::Tag(this)), ui::vbOKCancel + ui::vbQuestion);
  return answer != ui::vbOK;
}

void PrincCC::Form_Unload() {
  // A minimised window has no useful position or size, so the placement stored earlier is left as
  // it is.
  if (!isMinimized()) {
    QSettings settings = placementSettings();
    settings.beginGroup(kSection);
    // pos() counts the window frame and width() and height() do not, just as move() and resize()
    // in Form_Load() expect; mixing in the frame geometry would make the window drift or grow from
    // run to run.
    const QPoint at = pos();
    settings.setValue(QStringLiteral("MainLeft"),
                      QString::number(qRound(ui::PixelsToTwipsX(at.x(), this))));
    settings.setValue(QStringLiteral("MainTop"),
                      QString::number(qRound(ui::PixelsToTwipsY(at.y(), this))));
    settings.setValue(QStringLiteral("MainWidth"),
                      QString::number(qRound(ui::PixelsToTwipsX(width(), this))));
    settings.setValue(QStringLiteral("MainHeight"),
                      QString::number(qRound(ui::PixelsToTwipsY(height(), this))));
    settings.sync();
  }
  ui::DoEvents();
  // With the tag "END" the placement is already stored, but the session's connections and the
  // dictionary are left untouched.
  if (ui::Tag(this) == QLatin1String("END")) return;

  // The shared resources; a failure while closing them changes nothing for the exit.
  core::Session& s = session();
  try {
    if (s.CnDitte) s.CnDitte->Close();
  } catch (...) {
  }
  // The reset stands outside the try block so that the session lets go of the connection even when
  // Close() throws.
  s.CnDitte.reset();
  if (s.FiscMg) {
    try {
      if (s.CnFiscMg) s.CnFiscMg->Close();
    } catch (...) {
    }
    s.CnFiscMg.reset();
  }
  try {
    core::DizionAC(0);
  } catch (...) {
  }
  ui::DoEvents();
}

void PrincCC::Form_Resize() {
  // The flag stays set after the window is restored, until Form_Activate() clears it. Size changes
  // that arrive in between therefore do not reach the monitor panel.
  if (isMinimized()) minimised_ = true;
  if (minimised_) return;
  core::openWindow(QStringLiteral("Tasks_Manager_Dim"),
                   QVariantList{0, QVariant::fromValue<QObject*>(this)});
}

void PrincCC::Form_Activate() {
  // Activation alone is not enough: a window that is still minimised keeps the flag.
  if (!isMinimized()) minimised_ = false;
}

// Runs for the system button as well as for Unload(). The user's question comes first, the child
// windows next, and Form_Unload() only when nothing can refuse any more, because it closes the
// shared connections.
void PrincCC::closeEvent(QCloseEvent* event) {
  if (Form_QueryUnload(unloadFromCode_ ? 1 : 0)) {
    event->ignore();
    return;
  }
  // Unloading the main window unloads its child windows first; one that refuses keeps the
  // program open.
  mdi_->closeAllSubWindows();
  // A child window still visible after the request to close has refused it. The children that did
  // close stay closed, though the program goes on.
  for (QMdiSubWindow* sub : mdi_->subWindowList()) {
    if (sub->isVisible()) {
      event->ignore();
      return;
    }
  }
  Form_Unload();
  event->accept();
}

void PrincCC::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // Sizes set before the window is first shown, as in Form_Load(), are not passed on.
  if (isVisible()) Form_Resize();
}

void PrincCC::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) {
    if (isVisible()) Form_Resize();
  } else if (event->type() == QEvent::ActivationChange) {
    // The same event comes when the window loses the focus, so the state has to be checked.
    if (isActiveWindow()) Form_Activate();
  }
}

// ---- Exit ---------------------------------------------------------------------------------

bool PrincCC::VerifUscita(const QString& tag) {
  // Asks and prepares the exit but does not close the window; the caller follows a true result
  // with Unload(). After a cancel the monitor panel has not been touched.
  const int answer = ui::Dialogs::msgBox(exitPrompt(tag), ui::vbOKCancel + ui::vbQuestion);
  if (answer != ui::vbOK) return false;
  core::openWindow(QStringLiteral("Tasks_Manager_Close"));
  core::Attendi(2, 0);
  return true;
}

bool PrincCC::Unload() {
  // close() runs closeEvent() before it returns, so the flag is seen there and the user is not
  // asked twice. It is cleared at once, so that after a refused close the system button asks
  // again. False means that the window is still open.
  unloadFromCode_ = true;
  const bool closed = close();
  unloadFromCode_ = false;
  return closed;
}

// ---- Services of the main window ----------------------------------------------------------

void PrincCC::ElabStampante() {
  // Goes through the registered opener, which checks area right 7 itself; no check is needed here.
  core::openWindow(QStringLiteral("ElabStampante"),
                   QVariantList{QVariant::fromValue<QObject*>(this)});
}

QString PrincCC::manualAddress() const {
  QSettings settings = placementSettings();
  settings.beginGroup(kSection);
  // A stored address wins over the default. The default joins PathBase and the folder directly, so
  // PathBase must end with its separator.
  return settings
      .value(QStringLiteral("ManualAddress"),
             QString(session().PathBase + QStringLiteral("MANUALI\\Manuale.pdf")))
      .toString();
}

QString PrincCC::webAddress() const {
  QSettings settings = placementSettings();
  settings.beginGroup(kSection);
  // There is no default address: the result is empty until the setting is made.
  return settings.value(QStringLiteral("WebAddress")).toString();
}

// ---- The dispatcher -----------------------------------------------------------------------

void PrincCC::ActiveBarPrc_ToolClick(const QString& band, const QString& tool) {
  // `clicked` is null when the band holds no such tool, and `row` is null when the name has no
  // command. Neither stops the method: without a row nothing is run, and the tail is still
  // reached.
  ui::Tool* clicked = ActiveBarPrc->tool(band, tool);
  const DispatchRow* row = dispatchRow(tool);
  DispatchClick click{this, band, tool, dispatchCaption(clicked), clicked ? clicked->id() : 0};
  // A command can end with this window destroyed. After one, members may be used only while `self`
  // is still set, which setClicked() and the tail both check.
  QPointer<PrincCC> self(this);
  core::ErrObject err;
  bool skipTail = false;
  auto setClicked = [&](bool on) {
    if (self && stillThere(ActiveBarPrc, band, clicked)) clicked->setEnabled(on);
  };

  try {
    // Right 0 means that the command is open to every user. A refused right skips the command but
    // not the tail.
    if (row && (row->right == 0 || core::VerifAreaUt(row->right))) {
      QVariantList args = row->args ? row->args(click) : QVariantList();
      const QString opener = row->opener ? QString::fromLatin1(row->opener) : QString();
      switch (row->action) {
        case DispatchAction::Open: {
          // A window that could not be opened leaves its tool enabled for the next try.
          const int failed = core::failedOpenings();
          core::openWindow(opener, args);
          // The count of failed openings is compared before and after: if it goes from 3 to 4,
          // this opening failed and the tail is skipped.
          if (core::failedOpenings() != failed) skipTail = true;
          break;
        }
        case DispatchAction::OpenThenEnable:
          core::openWindow(opener, args);
          // Not reached when the opener throws. The tail still follows, so the tool stays enabled
          // only if the row does not ask for disabling.
          setClicked(true);
          break;
        case DispatchAction::DisableOpenEnable:
          // Disabled while the opener runs, so that a second click cannot start it again; both the
          // normal path and the exception path enable it afterwards, and the exception goes on to
          // the outer handler.
          setClicked(false);
          try {
            core::openWindow(opener, args);
          } catch (...) {
            setClicked(true);
            throw;
          }
          setClicked(true);
          break;
        case DispatchAction::InfoZumel: {
          QString caption = QStringLiteral("@/ZUMEL QZ");
          QString year, code;
          platform::db::Recordset::Ptr none;
          // Input 0 is the information mode. The values written back are dropped with the locals,
          // so the session's year and company are not set from here; -1 leaves the tool enabled.
          if (ElabInfoZumel(caption, year, code, 0, none) == -1) skipTail = true;
          break;
        }
        case DispatchAction::Exit:
          // Unload() can still fail because a child window refuses; the program then simply goes
          // on.
          if (VerifUscita(ui::Tag(this))) Unload();
          break;
        case DispatchAction::StatusConfigura: {
          const ui::Tool* conf =
              ActiveBarPrc->tool(QStringLiteral("Impostazioni"), QStringLiteral("Configura"));
          // The pane follows the menu tool: while "Configura" is disabled or absent, a click here
          // does nothing.
          if (conf && conf->enabled()) core::openWindow(opener, args);
          break;
        }
      }
    }
  } catch (const std::exception& e) {
    // The error is only kept here, so that the tool's state is settled before the message appears.
    err = core::ErrObject::from(e);
  }
  if (!self) return;

  // The tail: the command's tool stays disabled until its window enables it again. The
  // status panes are never disabled.
  if (!skipTail && (!row || row->disableAfter) &&
      !tool.startsWith(QLatin1String("SB"), Qt::CaseInsensitive))
    setClicked(false);

  // The child windows are cascaded first and the monitor panel is fitted afterwards, except in a
  // minimised window. The error is still passed on below.
  if (err.Number == 384) {
    // A window could not be moved or sized while minimised or maximised.
    mdi_->cascadeSubWindows();
    if (!isMinimized())
      core::openWindow(QStringLiteral("Tasks_Manager_Dim"),
                       QVariantList{0, QVariant::fromValue<QObject*>(this)});
  }
  // Reached after successful commands too, with `err` as it was constructed.
  core::MsgErrore(err);
}

}  // namespace shell
