/*
 * Runs the monitor panel: a grid of tbTasks rows under a toolbar that filters, refreshes, purges
 * and adds to them, with a legend and an image that can take the grid's place. refresh() is the
 * main path: it may run the pluggable refresh cycle, then builds the SQL, loads DatTasks and has
 * the grid redrawn. The flags messageFlag and legendFlag are shared by the focus, zoom and toolbar
 * code and hold parts of it back while a message is being written or the legend is open. A watch
 * on the application's focus widens the panel when the user enters it and narrows it when he
 * leaves.
 */
#include "tickets/frmTasks.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTimer>
#include <QVBoxLayout>

#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/procedure.h"
#include "core/values/format.h"
#include "core/windows/formaperti.h"
#include "core/windows/windows.h"
#include "office/frmStatBI.h"
#include "office/manuals.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"
#include "tickets/infocenter.h"
#include "tickets/taskmanager.h"

namespace tickets {

namespace db = platform::db;
namespace ui = platform::ui;
using core::session;

namespace {

const QString kBand = QStringLiteral("Principale");

// The comparison is case-sensitive, with spaces around the name ignored. It decides whether
// listQuery() leaves out the user condition and whether a purge is unrestricted.
bool isAdmin() { return session().NomeUtente.trimmed() == QLatin1String("ADMIN"); }

// Colours of the grid's rules (red, green, blue).
const QColor kPlain(230, 237, 255);
const QColor kTechnical(255, 224, 192);
const QColor kWebPage(192, 192, 255);
const QColor kAlarm(255, 192, 192);
const QColor kMessage(192, 255, 192);
const QColor kAdvice(255, 192, 255);
const QColor kMedium(255, 255, 192);

// Background of the description cell. Kinds 10 and 13 look plain until their priority reaches 2,
// then take the alarm colour.
QColor kindColour(int kind, int priority) {
  switch (kind) {
    case 1:
      return kTechnical;
    case 2:
      return kWebPage;
    case 3:
    case 4:
      return kAlarm;
    case 5:
      return kMessage;
    case 6:
      return kAdvice;
    case 10:
    case 13:
      return priority >= 2 ? kAlarm : kPlain;
    default:
      return kPlain;
  }
}

QColor priorityColour(int priority) {
  if (priority >= 2) return kAlarm;
  if (priority == 1) return kMedium;
  return kPlain;
}

// An empty name means no picture, and appendRow() then leaves the first cell without an icon.
QString kindPicture(int kind) {
  switch (kind) {
    case 1:
    case 13:
      return QStringLiteral("Flag_Yellow");
    case 3:
    case 4:
      return QStringLiteral("Flag_Red");
    case 5:
      return QStringLiteral("Messaggio");
    case 11:
      return QStringLiteral("Benvenuto");
    case 12:
      return QStringLiteral("Previsioni");
    default:
      return {};
  }
}

// A six-digit date through the mask "0#-##-##".
QString shownDate(const QVariant& v) {
  // "120325" is shown as "12-03-25"; a text of any other length, the empty one included, is
  // returned as it is.
  const QString d = v.toString().trimmed();
  if (d.size() != 6) return d;
  return d.left(2) + QLatin1Char('-') + d.mid(2, 2) + QLatin1Char('-') + d.mid(4, 2);
}

// The system date as six digits, "mmddyy" for users whose dictionary is "English".
QString resetDate(int daysAhead) {
  const QDate day = QDate::currentDate().addDays(daysAhead);
  // In Qt formats "MM" is the month and "mm" the minutes, so the capitals matter.
  return day.toString(session().Dizionario == QLatin1String("English") ? QStringLiteral("MMddyy")
                                                                       : QStringLiteral("ddMMyy"));
}

// refresh() parses text of this shape back with the same two formats, so a change here has to be
// made there as well.
QString stamp(const QDateTime& t) {
  return session().IsoPaese == QLatin1String("US") ? t.toString(QStringLiteral("MM/dd/yy hh:mm AP"))
                                                   : t.toString(QStringLiteral("dd/MM/yy hh:mm"));
}

}  // namespace

// The static inside the function makes one hook shared by all panels. It is empty until somebody
// assigns it, so callers test it before the call.
std::function<bool(frmTasks&)>& frmTasks::refreshCycle() {
  static std::function<bool(frmTasks&)> cycle;
  return cycle;
}

frmTasks::frmTasks(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmTasks"), QStringLiteral("Monitor")) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  ActiveBar31 = new ui::ToolBands(this, layout, QStringLiteral("ActiveBar31"));
  ui::Band* band = ActiveBar31->addBand(kBand, ui::BandKind::ToolBar);
  auto add = [&](const char* name, const char* caption, const QString& tip,
                 ui::ToolType type = ui::ToolType::Button) {
    ui::ToolSpec spec;
    spec.caption = QString::fromUtf8(caption);
    spec.toolTip = tip;
    spec.type = type;
    band->addTool(QString::fromUtf8(name), spec);
  };
  add("Zoom", "Zoom", QStringLiteral("Zoom finestra"));
  add("Update", "Update", QStringLiteral("Aggiorna dati (Priorità, Tipologia, Sqz)"));
  add("Connesso", "Connesso", QStringLiteral("Connesso Centro Informazioni"), ui::ToolType::Check);
  add("Messaggio", "Messaggio", QStringLiteral("Invia un messaggio"));
  add("Priorità", "Priority", QStringLiteral("Filtro per priorità ..."), ui::ToolType::Combo);
  add("Aziende", "Aziende", QStringLiteral("Aziende"), ui::ToolType::Combo);
  add("Utenti", "Utenti", QStringLiteral("Utenti"), ui::ToolType::Combo);
  add("Purge", "Purge", QStringLiteral("Azzera Tasks"));
  add("Simulazione", "Tool10", QStringLiteral("Simulazione ... (Nessuna connessione Web)"),
      ui::ToolType::Check);
  add("BI", "BI", QStringLiteral("Business Intelligence"));
  add("Aiuto", "Tool9", QString(), ui::ToolType::Check);
  add("AI", " ver.1.0", QStringLiteral("Artificial Intelligence ..."));
  // The two lists stay hidden until a message is started; ElabAzUt() then swaps them with the
  // priority filter.
  tool(QStringLiteral("Aziende"))->setVisible(false);
  tool(QStringLiteral("Utenti"))->setVisible(false);

  FGridTsk = new ui::FlexGrid(this, QStringLiteral("FGridTsk"));
  QFont font(QStringLiteral("Calibri"));
  font.setPointSize(8);
  FGridTsk->setFont(font);
  layout->addWidget(FGridTsk, 1);
  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  // Grid, image and legend sit in the same layout, and a hidden widget takes no room there, so the
  // visible one fills the space under the toolbar.
  Image1->hide();
  layout->addWidget(Image1, 1);
  Frame1 = new QFrame(this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  auto* legend = new QVBoxLayout(Frame1);
  // A caption given no valid colour is a heading and keeps the normal background.
  auto caption = [&](const QString& text, const QColor& colour) {
    auto* label = new QLabel(text, Frame1);
    if (colour.isValid())
      label->setStyleSheet(QStringLiteral("background-color: %1").arg(colour.name()));
    legend->addWidget(label);
  };
  caption(QStringLiteral("Allarmi"), {});
  caption(QStringLiteral("Area Tecnica, Messaggi"), {});
  caption(QStringLiteral("Descrizione:"), {});
  caption(QStringLiteral("Area Commerciale"), kPlain);
  caption(QStringLiteral("Area Tecnica"), kTechnical);
  caption(QStringLiteral("Pagina Web"), kWebPage);
  caption(QStringLiteral("Allarme"), kAlarm);
  caption(QStringLiteral("Messaggio"), kMessage);
  caption(QStringLiteral("Consiglio"), kAdvice);
  caption(QStringLiteral("Priorità:"), {});
  caption(QStringLiteral("Bassa"), kPlain);
  caption(QStringLiteral("Media"), kMedium);
  caption(QStringLiteral("Alta"), kAlarm);
  caption(QStringLiteral("AI"), {});
  caption(QStringLiteral("Il Centro Informazioni e Supporto Vi \nmantiene aggiornati sulle "
                         "novità, \nnelle diverse aree di competenza."),
          {});
  Frame1->hide();
  layout->addWidget(Frame1, 1);

  MaskEdBox1 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox1"));
  MaskEdBox1->hide();
  MaskEdBox1->installEventFilter(this);
  DatTasks = new db::DataControl(this, QStringLiteral("DatTasks"));
  Timer1 = new QTimer(this);
  // Blink period in milliseconds. The timer is not started here but by refresh(), when the number
  // of rows has changed.
  Timer1->setInterval(600);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
  connect(ActiveBar31, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& name) { onTool(name); });
  connect(FGridTsk, &QAbstractItemView::doubleClicked, this, [this] { FGridTsk_DblClick(); });
  // The panel gets the focus when the user moves it here from another control of the main
  // window, or from none (a click, a shortcut); it loses it when he moves it to another
  // control. The activation of the main window, a box shown over it or closed and the panel's
  // own controls (toolbar lists, message box) are no move.
  focusWatch_ =
      connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // Focus changes also arrive while the window is being taken down, when its controls must
        // no longer be used.
        if (unloaded()) return;
        const bool wasHere = old && isAncestorOf(old);
        const bool isHere = now && isAncestorOf(now);
        QWidget* bar = ActiveBar31->band(kBand)->widget();
        const auto onBar = [bar](QWidget* w) { return w && (w == bar || bar->isAncestorOf(w)); };
        // The toolbar's lists lose the focus to the panel itself or to no control of the
        // active window; a move to another control is the panel's own loss below.
        if (onBar(old) && !onBar(now) && (isHere || (!now && window()->isActiveWindow())))
          ActiveBar31_LostFocus();
        // Moves between two controls of the panel, or between two controls outside it, change
        // nothing.
        if (wasHere == isHere) return;
        // With no control on one side only a gain can count, and only when a click or shortcut
        // caused it. Focus going to no control at all is not treated as leaving the panel.
        if (!old || !now) {
          if (isHere && byTheUser(focusReason_)) gotFocus();
          return;
        }
        // The control on the other side must belong to the same top-level window; focus going to
        // or coming from a separate dialog is ignored.
        if ((wasHere ? now : old)->window() != window()) return;
        if (isHere)
          gotFocus();
        else
          lostFocus();
      });
  // The reason of each focus the panel's controls get (read by the focus watch above, which
  // runs after it), the mouse entering the toolbar and moving over the grid.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
  // Without tracking, Qt reports mouse moves only while a button is held, and FGridTsk_MouseMove()
  // would miss plain hovering.
  FGridTsk->viewport()->setMouseTracking(true);

  core::runProcedure(QStringLiteral("(AI) Form_Initialize()"), [&] {
    ui::Tool* priority = tool(QStringLiteral("Priorità"));
    core::DizionCmbBx(20, 20, priority, true);
    // Fallback when the dictionary supplies no entries. The position in the list is the priority
    // value: 0 low, 1 medium, 2 high; the empty fourth entry stands for no filter.
    if (priority->listCount() == 0)
      priority->setItems(
          {QStringLiteral("Bassa"), QStringLiteral("Media"), QStringLiteral("Alta"), QString()});
    // Has to come after all controls are created, since it also touches the toolbar lists and the
    // message box.
    SettaGriglia();
  });
  // The priority filter changes when the user chooses an entry and when a procedure sets its
  // position (the purge and the refresh cycle set none: -1, which refreshes nothing).
  if (auto* filter = qobject_cast<QComboBox*>(tool(QStringLiteral("Priorità"))->widget()))
    connect(filter, &QComboBox::currentIndexChanged, this,
            [this](int) { ActiveBar31_ComboSelChange(); });
}

// The controls lose the focus while they are destroyed, after the panel's own members.
frmTasks::~frmTasks() { disconnect(focusWatch_); }

ui::Tool* frmTasks::tool(const QString& name) const { return ActiveBar31->tool(kBand, name); }

// The widget whose width and minimised state count: the MDI subwindow when the panel sits in one,
// otherwise the panel itself. The cast is needed because the method is const but callers resize
// the result.
QWidget* frmTasks::frame() const {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) return sub;
  return const_cast<frmTasks*>(this);
}

void frmTasks::fillLists() {
  db::ConnectionPtr cn =
      DatTasks->recordset() ? DatTasks->recordset()->ActiveConnection() : nullptr;
  // Without a connection the lists and their codes stay as they were.
  if (!cn) return;
  ui::Tool* companies = tool(QStringLiteral("Aziende"));
  companies->clearItems();
  // companyCodes runs parallel to the entries of the tool: entry i belongs to code i. Both must be
  // cleared and filled together, because Messaggio() turns the chosen position into a code.
  // userNumbers does the same for the users.
  companyCodes.clear();
  QSqlQuery q = cn->exec(QStringLiteral("SELECT CODICE, TIPO FROM tbDitte ORDER BY CODICE"));
  while (q.next()) {
    companyCodes << q.value(0).toString().trimmed().toInt();
    companies->addItem(q.value(1).toString());
  }
  ui::Tool* users = tool(QStringLiteral("Utenti"));
  users->clearItems();
  userNumbers.clear();
  q = cn->exec(
      QStringLiteral("SELECT NUMERO, NOMINATIVO FROM tbUtenti WHERE SW = ? ORDER BY NUMERO"),
      {SW_SW == 1 ? 0 : 4});
  while (q.next()) {
    userNumbers << q.value(0).toInt();
    // The number is padded to two places so that the names line up: user 7 is listed as "( 7) "
    // followed by the name.
    users->addItem(QStringLiteral("(") + q.value(0).toString().rightJustified(2, QLatin1Char(' ')) +
                   QStringLiteral(") ") + q.value(1).toString());
  }
}

QString frmTasks::listQuery() const {
  const core::Session& s = session();
  // A 0 in SW, DITTA or RIF_UT means the row is meant for everybody, so each condition accepts 0
  // as well as the current value.
  QString sql = QStringLiteral("SELECT * FROM tbTasks WHERE (SW = 0 OR SW = ") +
                QString::number(SW_SW) +
                QStringLiteral(") AND TIPO_0 = 0 AND ONOFF = 1 AND (DITTA = 0 OR DITTA = ") +
                QString::number(companyNumber()) + QLatin1Char(')');
  // An administrator gets the rows of all users, but still only those of the current company and
  // of company 0.
  if (!isAdmin())
    sql += QStringLiteral(" AND (RIF_UT = 0 OR RIF_UT = ") + QString::number(s.NumUtente) +
           QLatin1Char(')');
  const int priority = tool(QStringLiteral("Priorità"))->listIndex();
  // Position -1 (nothing chosen) and position 3 (the empty entry) add no condition, so all
  // priorities are listed.
  if (priority >= 0 && priority <= 2)
    sql += QStringLiteral(" AND PRIORITY = ") + QString::number(priority);
  // Forced rows first, then higher priority; within those every kind but advices by kind
  // descending, then the advices; ties by key. Written without NULL ordering, which the
  // backends sort differently.
  sql += QStringLiteral(
      " ORDER BY FRZORD DESC, PRIORITY DESC, CASE WHEN TIPO = 6 THEN 1 ELSE 0 END,"
      " CASE WHEN TIPO <> 6 THEN TIPO ELSE 0 END DESC, SQZ");
  return sql;
}

void frmTasks::activate() { refresh(); }

void frmTasks::refresh() {
  // A call arriving while a refresh is still running returns at once. The scope guard clears the
  // flag on every way out, including the early returns inside the procedure.
  if (refreshing_) return;
  refreshing_ = true;
  const auto done = qScopeGuard([this] { refreshing_ = false; });
  core::runProcedure(QStringLiteral("(AI) Form_Activate()"), [&] {
    if (!DatTasks->recordset()) return;
    ui::Hourglass hourglass;
    // Taken before the query replaces the recordset; the difference decides at the end whether the
    // grid blinks.
    const long before = DatTasks->recordset()->RecordCount();
    ui::Tool* connected = tool(QStringLiteral("Connesso"));
    const QString last = ActiveBar31->property("Tag").toString();
    // When the panel is not connected but the toolbar's Tag holds the time of an earlier
    // connection, the connection can be ticked again automatically after a pause.
    if (!connected->checked() && !last.isEmpty()) {
      const bool us = session().IsoPaese == QLatin1String("US");
      const QDateTime then = QDateTime::fromString(
          last, us ? QStringLiteral("MM/dd/yy hh:mm AP") : QStringLiteral("dd/MM/yy hh:mm"));
      // The current time goes through stamp() and back, so both sides lack seconds and have their
      // two-digit year read alike; otherwise the difference would not be comparable.
      const QDateTime now = QDateTime::fromString(
          stamp(QDateTime::currentDateTime()),
          us ? QStringLiteral("MM/dd/yy hh:mm AP") : QStringLiteral("dd/MM/yy hh:mm"));
      // The division drops the fraction: 3 hours 59 minutes give 3 and do nothing, 4 hours give 4
      // and tick the tool.
      if (then.isValid() && then.secsTo(now) / 3600 > 3) connected->setChecked(true);
    }
    // The cycle runs before the query so that rows it writes are already listed. When it returns
    // false the refresh ends and the grid keeps its old content.
    if (connected->checked() && refreshCycle() && !refreshCycle()(*this)) return;
    QString sql = listQuery();
    QString order;
    core::QueryDB2(DatTasks, QString(), sql, order);
    if (!FGridTsk_Update()) return;
    if (frame()->isMinimized()) frame()->showNormal();
    // Brings the grid back after a purge or a minimised state put the image in its place, but does
    // not cover an open legend.
    if (!FGridTsk->isVisible() && !Frame1->isVisible()) ElabGridImag(true);
    // Only a changed row count starts the blinking. ActiveBar31_ComboSelChange() sets legendFlag
    // during its refresh, so a new filter does not look like news.
    if (DatTasks->recordset()->RecordCount() != before && !legendFlag) Timer1->start();
  });
}

void frmTasks::SettaGriglia() {
  core::runProcedure(QStringLiteral("(AI) SettaGriglia()"), [&] {
    FGridTsk->Clear();
    FGridTsk->setRows(1);
    // In the format string "|" separates columns, "^" centres and "<" aligns left, and the
    // trailing spaces widen a column. The last "|" opens a seventh column without a heading.
    FGridTsk->setFormatString(
        QStringLiteral("^") + QString(7, QLatin1Char(' ')) + QStringLiteral("|<") +
        core::DizionMsg(787) + QString(41, QLatin1Char(' ')) + QStringLiteral("|^") +
        core::DizionMsg(1101) + QString(12, QLatin1Char(' ')) + QStringLiteral("|^") +
        core::DizionMsgFrm(3061, QStringLiteral("tbForm")) + QStringLiteral("   |^") +
        core::DizionMsgFrm(1626, QStringLiteral("tbForm")) + QStringLiteral("  |^") +
        core::DizionMsg(1526) + QString(11, QLatin1Char(' ')) + QStringLiteral("|"));
    // Column 6 carries the row's SQZ key, which FGridTsk_DblClick() reads back; zero width keeps
    // it out of sight.
    FGridTsk->setColWidth(6, 0);
    FGridTsk->setRows(1);
    // Must be cleared before ElabAzUt(), which returns without doing anything while a message is
    // open.
    messageFlag = false;
    ElabAzUt(false);
    MaskEdBox1->hide();
  });
}

// Adds one record at the end of the grid and leaves the new row selected. Messaggio() depends on
// that when it places its input box over the row.
void frmTasks::appendRow(const db::RecordsetPtr& rs) {
  const int kind = rs->field("TIPO").Value().toInt();
  const int priority = rs->field("PRIORITY").Value().toInt();
  FGridTsk->AddItem(QStringList{
      QString(), rs->field("DESCRIZION").Value().toString(), shownDate(rs->field("DATA").Value()),
      rs->field("PRIORITY1").Value().toString(), rs->field("BLOC").Value().toString(),
      shownDate(rs->field("DATAEXP").Value()), rs->field("SQZ").Value().toString()}
                        .join(QLatin1Char('\t')));
  // The colour and picture calls act on the current cell, so row and column have to be set before
  // each of them.
  FGridTsk->setRow(FGridTsk->Rows() - 1);
  FGridTsk->setCol(0);
  FGridTsk->setCellBackColor(kPlain);
  const QString picture = kindPicture(kind);
  if (!picture.isEmpty()) core::ActBarIco(FGridTsk, QString(), {QStringLiteral(",") + picture}, 15);
  FGridTsk->setCol(1);
  FGridTsk->setCellBackColor(kindColour(kind, priority));
  FGridTsk->setCol(3);
  FGridTsk->setCellBackColor(priorityColour(priority));
}

// False tells refresh() that there is no recordset to show. An empty one counts as success and
// leaves just the heading row.
bool frmTasks::FGridTsk_Update() {
  return core::runProcedure(
      QStringLiteral("(AI) FGridTsk_Update()"),
      [&] {
        SettaGriglia();
        db::RecordsetPtr rs = DatTasks->recordset();
        if (!rs) return false;
        if (rs->RecordCount() == 0) return true;
        for (rs->MoveFirst(); !rs->eof(); rs->MoveNext()) appendRow(rs);
        // The loop ends past the last record, so the recordset is put back on a real row for code
        // that uses the current record.
        rs->MoveFirst();
        return true;
      },
      false);
}

// Swaps the toolbar between the priority filter and the two lists for addressing a message. It
// does nothing while the legend or a message is open, so callers that need the swap clear those
// flags first.
void frmTasks::ElabAzUt(bool show) {
  if (legendFlag || messageFlag) return;
  ui::Tool* companies = tool(QStringLiteral("Aziende"));
  ui::Tool* users = tool(QStringLiteral("Utenti"));
  // Lists that are already shown are left alone, which keeps the user's choice.
  if (show && companies->visible()) return;
  tool(QStringLiteral("Priorità"))->setVisible(!show);
  if (!show) companies->setListIndex(-1);
  companies->setVisible(show);
  // The first company is chosen in advance, but no user is, so the recipient has to be picked
  // deliberately.
  if (show && companies->listCount() > 0) companies->setListIndex(0);
  if (!show) users->setListIndex(-1);
  users->setVisible(show);
}

// Takes two clicks: the first shows the lists and stops because no user is chosen, the second,
// after the choice, adds the row and opens the input box over its description.
void frmTasks::Messaggio() {
  core::runProcedure(QStringLiteral("(AI) Messaggio()"), [&] {
    // Widening comes first because ZoomInOut() hides the address lists again through
    // ElabAzUt(false).
    if (ui::Width(frame()) <= 2510) ZoomInOut();
    if (Image1->isVisible()) ElabGridImag(true);
    ElabAzUt(true);
    // Set after ElabAzUt(true), which would otherwise refuse to show the lists. On the second
    // click the flag is already set, so the same call returns early and the chosen user survives.
    messageFlag = true;
    ui::Tool* users = tool(QStringLiteral("Utenti"));
    const int user = users->listIndex();
    if (user < 0 || user >= userNumbers.size()) return;
    const int company = tool(QStringLiteral("Aziende"))->listIndex();
    db::RecordsetPtr rs = DatTasks->recordset();
    // Any result but 0 stops here, before a field is written.
    if (core::BlockDBAdo(2, rs, QString(), lockFlag) != 0) return;
    rs->field("SW").setValue(0);
    rs->field("TIPO_0").setValue(0);
    rs->field("TIPO").setValue(5);
    rs->field("PRIORITY").setValue(2);
    rs->field("PRIORITY1").setValue(priorityText(2));
    // Falls back to position + 1 when the position has no code. With no company chosen that is -1
    // + 1 = 0, which listQuery() shows to every company.
    rs->field("DITTA").setValue(
        company >= 0 && company < companyCodes.size() ? companyCodes.at(company) : company + 1);
    rs->field("RIF_UT").setValue(userNumbers.at(user));
    rs->field("DESCRIZION").setValue(QString(core::DizionMsg(880) + QStringLiteral(" (30)")));
    rs->field("PATHH").setValue(QString());
    rs->field("DATA").setValue(session().DataLogin);
    rs->field("DATAEXP").setValue(session().DataLogin);
    // Stays 0 until the text is entered; MaskEdBox1_LostFocus() then sets 1, which keeps the
    // message out of an ordinary user's purge.
    rs->field("BLOC").setValue(0);
    // The list is sorted by FRZORD descending before anything else, so the message stands above
    // rows with a lower value whatever their priority.
    rs->field("FRZORD").setValue(2);
    rs->Update();
    // Makes the new record the current one, both for appendRow() and for MaskEdBox1_LostFocus(),
    // which later writes the typed text into the current record.
    rs->MoveLast();
    appendRow(rs);
    FGridTsk->setCol(1);
    // The cell's position is in twips and relative to the grid, while the box is a child of the
    // panel. It is therefore converted to pixels and shifted by the grid's own position.
    MaskEdBox1->setGeometry(FGridTsk->x() + ui::TwipsToPixelsX(FGridTsk->CellLeft(), this),
                            FGridTsk->y() + ui::TwipsToPixelsY(FGridTsk->CellTop(), this),
                            ui::TwipsToPixelsX(FGridTsk->CellWidth(), this),
                            ui::TwipsToPixelsY(FGridTsk->CellHeight(), this));
    MaskEdBox1->setText(rs->field("DESCRIZION").Value().toString());
    MaskEdBox1->show();
    MaskEdBox1->raise();
    MaskEdBox1->setFocus();
    // Selects the proposed text so that typing replaces it.
    MaskEdBox1->setSelection(0, 30);
  });
}

// Stores the typed message and closes the box. The box being visible is the sign of an unfinished
// message, so a further call after it is hidden does nothing.
void frmTasks::MaskEdBox1_LostFocus() {
  if (!MaskEdBox1->isVisible()) return;
  core::runProcedure(QStringLiteral("(AI) MaskEdBox1_LostFocus()"), [&] {
    db::RecordsetPtr rs = DatTasks->recordset();
    // Relies on the recordset still standing on the row Messaggio() added.
    if (rs && !rs->eof() && core::BlockDBAdo(1, rs, QString(), lockFlag) == 0) {
      const QString text = MaskEdBox1->Text().trimmed();
      rs->field("DESCRIZION").setValue(text);
      rs->field("BLOC").setValue(1);
      rs->Update();
      FGridTsk->setTextMatrix(FGridTsk->Row(), 1, text);
    }
  });
  // Placed outside the procedure: the box closes and the message ends even when the record could
  // not be changed.
  MaskEdBox1->hide();
  messageFlag = false;
}

void frmTasks::FGridTsk_DblClick() {
  core::runProcedure(QStringLiteral("(AI) FGridTsk_DblClick()"), [&] {
    // Row 0 is the heading, so fewer than two rows means an empty list.
    if (FGridTsk->Rows() < 2) {
      ui::Dialogs::msgBox(core::DizionMsg(5), ui::vbInformation);
      return;
    }
    const QString key = FGridTsk->TextMatrix(FGridTsk->Row(), 6).trimmed();
    if (key.isEmpty()) {
      ui::Dialogs::msgBox(core::DizionMsg(51), ui::vbInformation);
      return;
    }
    // The row is read again by its key, since it may be gone since the grid was drawn. Converting
    // the text to a number keeps the SQL valid for whatever the cell holds.
    QString sql =
        QStringLiteral("SELECT * FROM tbTasks WHERE SQZ = ") + QString::number(key.toLongLong());
    QString order;
    // From here DatTasks holds just the clicked row, while the grid still shows the whole list;
    // the next refresh() loads the full selection again.
    core::QueryDB2(DatTasks, QString(), sql, order);
    db::RecordsetPtr rs = DatTasks->recordset();
    if (!rs || rs->eof()) {
      ui::Dialogs::msgBox(core::DizionMsg(51), ui::vbInformation);
      return;
    }
    const int kind = rs->field("TIPO").Value().toInt();
    const QString link = rs->field("PATHH").Value().toString().trimmed();
    // Kinds 3 and 5 work without a link. For the others PATHH is what the double click opens, so
    // an empty one ends in a message.
    if (kind != 3 && kind != 5 && link.isEmpty()) {
      ui::Dialogs::msgBox(core::DizionMsg(82), ui::vbInformation);
      return;
    }
    if (kind == 3) return;
    // Everything but a message is opened through its link; the rest of the method deals with
    // deleting messages.
    if (kind != 5) {
      office::ElabManuali(link, 2, QString());
      return;
    }
    // A message with RIF_UT 0 is addressed to all users, so only an administrator may delete it.
    if (!isAdmin() && rs->field("RIF_UT").Value().toInt() == 0) {
      ui::Dialogs::msgBox(core::DizionMsg(87), ui::vbInformation);
      return;
    }
    if (ui::Dialogs::msgBox(core::DizionMsg(3) + QStringLiteral("\r\n\r\n[") +
                                rs->field("DESCRIZION").Value().toString() + QLatin1Char(']'),
                            ui::vbYesNo + ui::vbQuestion) != ui::vbYes)
      return;
    core::BlockDBAdo(3, rs, QString(), lockFlag);
    DatTasks->Refresh();
    FGridTsk->RemoveItem(FGridTsk->Row());
  });
}

void frmTasks::Azzera() {
  core::runProcedure(QStringLiteral("(AI) Azzera()"), [&] {
    db::RecordsetPtr rs = DatTasks->recordset();
    if (!rs || rs->RecordCount() == 0) {
      ui::Dialogs::msgBox(core::DizionMsg(5), ui::vbInformation);
      return;
    }
    if (ui::Dialogs::msgBox(core::DizionMsg(3), ui::vbYesNo + ui::vbQuestion) != ui::vbYes) return;
    // An administrator answers a second question, because his purge has no condition and also
    // covers other users and companies.
    if (isAdmin() && ui::Dialogs::msgBox(core::DizionMsg(1012) + QStringLiteral(" (") +
                                             core::DizionMsgFrm(1595, QStringLiteral("tbForm")) +
                                             QStringLiteral(" ADMIN)"),
                                         ui::vbYesNo + ui::vbQuestion) != ui::vbYes)
      return;
    ui::Hourglass hourglass;
    tool(QStringLiteral("Priorità"))->setListIndex(-1);
    db::ConnectionPtr cn = rs->ActiveConnection();
    if (isAdmin()) {
      purgeTasks(cn, QString(), {}, true);
    } else {
      // An ordinary user's purge is limited to rows with BLOC 0 that carry his own company and
      // number. Rows addressed to everybody (0) do not match and stay.
      purgeTasks(cn, QStringLiteral("BLOC = 0 AND DITTA = ? AND RIF_UT = ?"),
                 {companyNumber(), session().NumUtente});
    }
    // The image stands in for the grid, whose rows are out of date after the purge, until
    // refresh() shows the grid again.
    ElabGridImag(false);
    // With the tool ticked, the next refresh() runs the refresh cycle first, provided one is set.
    tool(QStringLiteral("Connesso"))->setChecked(true);
  });
}

// Empties the task table and writes three starting rows. It is kept for administrators and asks
// twice, as the purge has no condition.
void frmTasks::AI_Reset() {
  core::runProcedure(QStringLiteral("(AI) AI_Reset()"), [&] {
    if (!isAdmin()) {
      ui::Dialogs::msgBox(core::DizionMsg(87), ui::vbInformation);
      return;
    }
    if (ui::Dialogs::msgBox(core::DizionMsg(50), ui::vbYesNo + ui::vbQuestion) != ui::vbYes) return;
    if (ui::Dialogs::msgBox(core::DizionMsg(625), ui::vbYesNo + ui::vbQuestion) != ui::vbYes)
      return;
    db::RecordsetPtr rs = DatTasks->recordset();
    if (!rs) return;
    purgeTasks(rs->ActiveConnection(), QString(), {}, true);
    DatTasks->Refresh();
    // The control has just been reloaded, so its recordset is fetched again instead of using the
    // pointer from before the purge.
    rs = DatTasks->recordset();
    // One starting row; days is the distance from today to its expiry date, so 0 means today.
    struct Seed {
      int kind, priority, days, bloc;
      const char* text;
      QString link;
    };
    const Seed seeds[] = {
        {11, 1, 1, 0, "Benvenuto!", vendorAddress(QStringLiteral("ManualAddress"))},
        {2, 0, 0, 1, "Sito @/Zumel", vendorAddress(QStringLiteral("WebAddress"))},
        {2, 0, 0, 1, "Assistenza tecnica", office::supportAddress()},
    };
    for (const Seed& seed : seeds) {
      // A refusal ends the loop: rows already written stay, and neither the connection tick nor
      // the closing message is reached.
      if (core::BlockDBAdo(2, rs, QString(), lockFlag) != 0) return;
      rs->field("SW").setValue(0);
      rs->field("TIPO_0").setValue(0);
      rs->field("TIPO").setValue(seed.kind);
      rs->field("PRIORITY").setValue(seed.priority);
      rs->field("PRIORITY1").setValue(priorityText(seed.priority));
      // Company 0 and user 0 make the row visible to everybody in listQuery().
      rs->field("DITTA").setValue(0);
      rs->field("RIF_UT").setValue(0);
      rs->field("DESCRIZION").setValue(QString::fromUtf8(seed.text));
      rs->field("PATHH").setValue(seed.link);
      rs->field("DATA").setValue(resetDate(0));
      rs->field("DATAEXP").setValue(resetDate(seed.days));
      rs->field("BLOC").setValue(seed.bloc);
      rs->Update();
    }
    tool(QStringLiteral("Connesso"))->setChecked(true);
    ui::Dialogs::msgBox(core::DizionMsg(43), ui::vbInformation);
  });
}

// Opens or closes the legend in the grid's place.
void frmTasks::HHelp(bool state) {
  core::runProcedure(QStringLiteral("(AI) HHelp()"), [&] {
    // Has to precede setting legendFlag, because ZoomInOut() does nothing while the legend is
    // open.
    if (ui::Width(frame()) <= 2510) ZoomInOut();
    legendFlag = state;
    ElabGridImag(false);
    // Aiuto stays enabled as the way back; the other tools would act on a grid that is hidden.
    for (ui::Tool* t : ActiveBar31->band(kBand)->tools())
      if (t->name() != QLatin1String("Aiuto")) t->setEnabled(!state);
    Frame1->setVisible(state);
    // ElabGridImag(false) has just shown the image along with hiding the grid, so it is hidden
    // again to leave the legend alone in the space.
    if (state) Image1->hide();
    if (!state) ElabGridImag(true);
  });
}

void frmTasks::BI_Tasks() {
  core::runProcedure(QStringLiteral("(AI) BI_Tasks()"), [&] {
    office::Business_Intelligence(
        nullptr, SW_SW == 1 ? QStringLiteral("@/ZUMEL") : QStringLiteral("@/ZUMEL QZ"), QString(),
        QString(), QStringLiteral("SW = 10"), QString());
  });
}

// Switches between the narrow and the wide panel. There is no separate flag for the state: other
// methods compare the width with the same 2510.
void frmTasks::ZoomInOut() {
  if (legendFlag || frame()->isMinimized()) return;
  QWidget* f = frame();
  // The limit lies a little above the narrow width to allow for rounding to pixels: at 15 twips a
  // pixel, 2500 twips become 167 pixels, which read back as 2505.
  ui::SetWidth(f, ui::Width(f) <= 2510 ? 5700 : 2500);
  QWidget* room = f->parentWidget() ? f->parentWidget() : f;
  // Keeps the subwindow 200 twips from the right edge of its area: in a room of 12000 the wide
  // panel starts at 12000 - 5700 - 200 = 6100. A panel outside an MDI area is not moved.
  if (f != this) ui::SetLeft(f, ui::PixelsToTwipsX(room->width(), room) - ui::Width(f) - 200);
  ElabAzUt(false);
  MaskEdBox1->hide();
}

// Grid and image are exact opposites here; HHelp() alone hides both, to make room for the legend.
void frmTasks::ElabGridImag(bool show) {
  FGridTsk->setVisible(show);
  Image1->setVisible(!show);
}

// One tick hides the grid, the next shows it and counts. The timer is stopped only on a showing
// tick, so blinking does not end with the grid hidden.
void frmTasks::Timer1_Timer() {
  if (FGridTsk->isVisible()) {
    FGridTsk->hide();
    return;
  }
  FGridTsk->show();
  ++blinkCount;
  if (blinkCount > 1) Timer1->stop();
}

bool frmTasks::byTheUser(Qt::FocusReason reason) {
  // A window activated without a focused control gives its first control the focus as a
  // Tab key would: only a click or a shortcut is surely the user's.
  return reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason;
}

// Called for real focus gains and also when the mouse enters the toolbar, so it must stand being
// repeated.
void frmTasks::gotFocus() {
  if (messageFlag) return;
  // focusWidening_ allows one widening per visit: if the user narrows the panel with Zoom while
  // inside, later calls do not widen it again.
  if (ui::Width(frame()) <= 2510 && !focusWidening_) ZoomInOut();
  focusWidening_ = true;
  if (FGridTsk->isVisible()) {
    FGridTsk->setCol(1);
    // Row 0 is the heading, so the first task is selected only when there is one.
    if (FGridTsk->Rows() > 1) FGridTsk->setRow(1);
    FGridTsk->setFocus();
  }
}

void frmTasks::lostFocus() {
  if (messageFlag || legendFlag) return;
  // Narrows only after a gotFocus() since the last loss, so a panel widened without having been
  // entered keeps its width.
  if (ui::Width(frame()) > 2510 && focusWidening_) ZoomInOut();
  // Not minimised while the blinking runs, which would hide the very notice the user should see.
  if (SW_TT > 0 && !Timer1->isActive() && !frame()->isMinimized() && FGridTsk->isVisible())
    frame()->showMinimized();
  // Cleared last because the narrowing above still reads it; the next visit may widen the panel
  // again.
  focusWidening_ = false;
}

void frmTasks::ActiveBar31_ComboSelChange() {
  if (tool(QStringLiteral("Priorità"))->listIndex() == -1) return;
  // Borrowed for the length of the refresh: it stops the grid from blinking over a changed filter
  // and keeps ElabAzUt() from touching the toolbar lists.
  legendFlag = true;
  refresh();
  legendFlag = false;
}

// Leaving a toolbar list hands the focus to the grid. With the grid hidden there is nothing to
// receive it, so this counts as leaving the panel.
void frmTasks::ActiveBar31_LostFocus() {
  if (messageFlag) return;
  if (FGridTsk->isVisible())
    FGridTsk->setFocus();
  else
    lostFocus();
}

void frmTasks::FGridTsk_MouseMove() {
  if (messageFlag || !FGridTsk->isVisible() || FGridTsk->hasFocus()) return;
  // The mouse reason matters: the focus watch accepts a gain from no control only for a click or
  // shortcut, so hovering is made to count as the user's move.
  FGridTsk->setFocus(Qt::MouseFocusReason);
}

void frmTasks::onTool(const QString& name) {
  // Any other tool ends an open message first: the text is saved, then the flag is cleared, and
  // only then can ElabAzUt() hide the address lists.
  if (name != QLatin1String("Messaggio")) {
    if (MaskEdBox1->isVisible()) MaskEdBox1_LostFocus();
    messageFlag = false;
    if (tool(QStringLiteral("Aziende"))->visible()) ElabAzUt(false);
  }
  ui::Tool* t = tool(name);
  if (name == QLatin1String("Zoom")) {
    ZoomInOut();
  } else if (name == QLatin1String("Update")) {
    // Being connected and in simulation at once needs a confirmation; a refusal leaves the grid as
    // it is.
    if (tool(QStringLiteral("Simulazione"))->checked() &&
        tool(QStringLiteral("Connesso"))->checked() &&
        ui::Dialogs::msgBox(core::DizionMsg(506), ui::vbYesNo + ui::vbQuestion) != ui::vbYes)
      return;
    // Disabled for the duration so that a second click cannot start the same work again.
    t->setEnabled(false);
    refresh();
    t->setEnabled(true);
  } else if (name == QLatin1String("Connesso")) {
    // Ticking only records the request; unticking does not take it back.
    if (t->checked()) connectRequest = true;
  } else if (name == QLatin1String("Purge")) {
    t->setEnabled(false);
    Azzera();
    t->setEnabled(true);
  } else if (name == QLatin1String("Messaggio")) {
    Messaggio();
  } else if (name == QLatin1String("Simulazione")) {
    // The tool toggles itself; it keeps its state unless Simulaz allows the change.
    if (!Simulaz(!t->checked())) t->setChecked(!t->checked());
  } else if (name == QLatin1String("BI")) {
    BI_Tasks();
  } else if (name == QLatin1String("Aiuto")) {
    // The tool has already toggled itself, so its checked state says whether the legend is to be
    // opened.
    HHelp(t->checked());
  } else if (name == QLatin1String("AI")) {
    AI_Reset();
  }
}

bool frmTasks::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::FocusIn:
      // Qt's focusChanged signal carries no reason, so it is kept here for the focus watch.
      focusReason_ = static_cast<QFocusEvent*>(event)->reason();
      break;
    case QEvent::Enter:
      // Entering the toolbar with the mouse widens the panel as a focus gain would, except while a
      // message is being written.
      if (watched == ActiveBar31->band(kBand)->widget() && !messageFlag) gotFocus();
      break;
    case QEvent::MouseMove:
      if (watched == FGridTsk->viewport()) FGridTsk_MouseMove();
      break;
    default:
      break;
  }
  // The filter only observes; passing the event on lets the controls still receive it.
  return core::DesignedWindow::eventFilter(watched, event);
}

void frmTasks::resizeEvent(QResizeEvent* event) {
  core::DesignedWindow::resizeEvent(event);
  // The grid fills the room under the toolbar through the layout; only the minimums are kept.
  core::RidimFinest(this, 2500, 4000, false, nullptr, nullptr, 120, 990, nullptr, nullptr, 980, 0);
  // A minimised panel shows the image in place of the grid; refresh() restores the window and then
  // the grid.
  if (frame()->isMinimized()) ElabGridImag(false);
}

// Closing needs two confirmations, and a refusal of either keeps the panel open.
void frmTasks::closeEvent(QCloseEvent* event) {
  const bool asked = core::runProcedure(
      QStringLiteral("(AI) UnloadMode()"),
      [&] {
        // Code that sets Tag to "END" before closing gets no questions.
        if (Tag == QLatin1String("END")) return true;
        if (ui::Dialogs::msgBox(core::DizionMsg(1607), ui::vbYesNo + ui::vbQuestion) != ui::vbYes)
          return false;
        return ui::Dialogs::msgBox(core::DizionMsg(625), ui::vbYesNo + ui::vbQuestion) == ui::vbYes;
      },
      true);
  if (!asked) {
    event->ignore();
    return;
  }
  core::DesignedWindow::closeEvent(event);
}

void frmTasks::unload() {
  // Stopped first so that no blink tick reaches the grid while the window is being taken down.
  Timer1->stop();
  core::ScaricaForm(QStringLiteral("frmTasks"));
}

}  // namespace tickets
