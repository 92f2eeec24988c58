// The openers of the main toolbar, each as the shape of core::runOpener with
// its right, window, key, Tag, caption, preparation, data controls, show and tools.

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <memory>

#include "core/data/dbopen.h"
#include "core/data/dbops.h"
#include "core/data/query.h"
#include "core/session/configflags.h"
#include "core/session/session.h"
#include "core/session/userrights.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/values/datefield.h"
#include "core/values/format.h"
#include "core/values/numbers.h"
#include "core/windows/formaperti.h"
#include "core/windows/grids.h"
#include "core/windows/windows.h"
#include "platform/db/datacontrol.h"
#include "platform/db/sql.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"
#include "shell/frmConf.h"
#include "shell/openers.h"
#include "shell/openers_detail.h"

namespace shell {

namespace ui = platform::ui;
namespace db = platform::db;
using core::RuntimeError;
using core::ToolRef;
using namespace detail;

namespace {

// A list query's select list: the bound fields of the window's list grid and a fixed tail.
QString gridFields(QWidget* w, const QString& grid, const QString& tail = QString()) {
  return core::CampiGrid(child<ui::DataGrid>(w, grid)) + tail;
}

// The list window that the opener prepares; RuntimeError 438 naming `member` when the window
// is none.
core::ListWindow& list(QWidget* w, const char* member) {
  return core::asListWindow(w, QLatin1String(member));
}

// The select list the preparation left in the window's StrAdo0.
QString strAdo0(QWidget* w) { return list(w, "StrAdo0").StrAdo0; }

// Price formats of boxes (or of a grid's columns) for the company's decimals.
void priceFormats(QWidget* w, const QStringList& controls) {
  for (const QString& name : controls) {
    QString format;
    core::GestNumDecD(control(w, name), format);
  }
}

// A fixed SQL text for a data control.
std::function<QString(QWidget*)> fixed(const QString& sql) {
  return [sql](QWidget*) { return sql; };
}

// The list query built by the preparation (SqlFAD0), or "SELECT " + StrAdo0 + `rest`.
std::function<QString(QWidget*)> fromSqlFAD0() {
  return [](QWidget* w) { return list(w, "SqlFAD0").SqlFAD0; };
}
std::function<QString(QWidget*)> selectStrAdo0(const QString& rest) {
  return [rest](QWidget* w) -> QString { return "SELECT " + strAdo0(w) + rest; };
}

// The dictionary's language column digit, the only value that goes into a column name.
QString languageColumn() {
  const QString c = core::session().ColLingua.trimmed();
  static const QRegularExpression digit(QStringLiteral("^[1-4]$"));
  if (!digit.match(c).hasMatch())
    throw RuntimeError(5, QStringLiteral("Invalid procedure call or argument: ColLingua ") + c);
  return c;
}

// A named tool of band "Principale" of a window's toolbar; RuntimeError 438 naming the tool
// when the toolbar has none.
ui::Tool* namedTool(QWidget* w, const char* bar, const char* tool) {
  ui::Tool* t = child<ui::ToolBands>(w, QString::fromLatin1(bar))
                    ->tool(QStringLiteral("Principale"), QString::fromUtf8(tool));
  if (!t) noMember(QString::fromUtf8(tool));
  return t;
}

// The tool at `position` of the first band of the window's toolbar ActiveBarPrc.
ui::Tool* firstBandTool(QWidget* w, int position) {
  const QList<ui::Band*> bands = child<ui::ToolBands>(w, QStringLiteral("ActiveBarPrc"))->bands();
  ui::Tool* t = bands.isEmpty() ? nullptr : bands.first()->toolAt(position);
  if (!t)
    throw RuntimeError(
        35600, QStringLiteral("Index out of bounds: ActiveBarPrc.") + QString::number(position));
  return t;
}

// Disables or enables every band of a window's command bar.
void setBarEnabled(ui::ToolBands* bar, bool enabled) {
  for (ui::Band* band : bar->bands())
    if (QWidget* w = band->widget()) w->setEnabled(enabled);
}

}  // namespace

// ---- Transport register, agents, work centres, operators, user reports, phone book ------

int ApriTrasporti() {
  OpenerShape s;
  s.name = QStringLiteral("ApriTrasporti");
  s.right = 10;
  s.window = QStringLiteral("frmTRTrasporti");
  s.key = QStringLiteral("Settecento");
  s.tag = QStringLiteral("Gestione Trasporti");
  s.caption = CaptionSource::fromTool(QStringLiteral("Trasporti"), QStringLiteral("Trasporti"));
  s.prepare = [](QWidget* w) {
    priceFormats(w, {QStringLiteral("GridTrasp")});
    // The register's public activation sets the year table it lists (TBTrsp).
    list(w, "Form_Activate").Form_Activate();
    const QString table = w->property("TBTrsp").toString();
    if (!db::sql::isIdentifier(table))
      throw RuntimeError(5, QStringLiteral("Invalid procedure call or argument: TBTrsp ") + table);
    const QString fields =
        gridFields(w, QStringLiteral("GridTrasp"), QStringLiteral(", CODICE_CF"));
    list(w, "StrAdo0").StrAdo0 = fields;
    // Jobs by order date (an eight-character date in the installation's order) and number;
    // fast access shows only the 26 newest.
    const core::Session& session = core::session();
    const QString desc = session.AccessoRapido ? QStringLiteral(" DESC") : QString();
    const QString order = " ORDER BY ZDATE(DATAORD, " + QString::number(session.StileConvert) +
                          ")" + desc + ", NUMERO" + desc;
    list(w, "SqlFAD0").SqlFAD0 =
        QString("SELECT " + fields + " FROM " + table + order +
                (session.AccessoRapido ? QStringLiteral(" LIMIT 26") : QString()));
  };
  s.data = {{QStringLiteral("DatTrasp"), QStringLiteral("BOLLE.mdf"), false, fromSqlFAD0()}};
  s.opened = [](QWidget* w) {
    if (core::session().FastExe) return;
    const db::Recordset::Ptr rs = dataControl(w, QStringLiteral("DatTrasp"))->recordset();
    if (rs && rs->RecordCount() > 0) rs->MoveLast();
  };
  s.show = ShowMode::LeftEdge;
  s.toolsOff = {{QStringLiteral("Trasporti"), QStringLiteral("Trasporti")},
                {QStringLiteral("zToolbar1"), QStringLiteral("Trasporti")}};
  s.edition = 6;
  s.lists = {{45, QStringLiteral("Combo2"), 1, false}};
  return runOpener(s);
}

int ApriAgenti() {
  OpenerShape s;
  s.name = QStringLiteral("ApriAgenti");
  s.right = 5;
  s.window = QStringLiteral("frmAgenti");
  s.key = QStringLiteral("Cinquantdue");
  s.tag = QStringLiteral("Anagrafiche Agenti");
  s.caption = CaptionSource::fromMessage(1444);
  s.prepare = [](QWidget* w) {
    list(w, "StrAdo0").StrAdo0 = gridFields(w, QStringLiteral("GridAgenti"));
  };
  s.data = {{QStringLiteral("DatAgenti"), QStringLiteral("CLIENTI.mdf"), false,
             selectStrAdo0(QStringLiteral(" FROM tbAgenti ORDER BY NOMINATIVO"))},
            // Empty: the window fills it by query later.
            {QStringLiteral("DatCat"), QStringLiteral("CLIENTI.mdf"), false,
             fixed(QStringLiteral("SELECT CODICE_AG FROM tbAgentiCat LIMIT 0"))}};
  s.picture = QStringLiteral("Icon58.jpg");
  s.toolsBack = {{QStringLiteral("Anagrafiche"), QStringLiteral("Agenti")}};
  s.edition = 0;
  return runOpener(s);
}

int ApriCentriLav() {
  OpenerShape s;
  s.name = QStringLiteral("ApriCentriLav");
  s.right = 5;
  s.window = QStringLiteral("frmPrdCC");
  s.key = QStringLiteral("Quattroccin");
  s.tag = QStringLiteral("Centri di Lavoro");
  s.caption = CaptionSource::fromMessage(1470);
  s.prepare = [](QWidget* w) {
    priceFormats(w, {QStringLiteral("MaskEdBox6"), QStringLiteral("MaskEdBox8"),
                     QStringLiteral("MaskEdBox10"), QStringLiteral("MaskEdBox12"),
                     QStringLiteral("MaskEdBox14")});
    list(w, "StrAdo0").StrAdo0 =
        gridFields(w, QStringLiteral("GridCC"), QStringLiteral(", TIPOLAV1, COSTOL1, RETE, PATHH"));
  };
  s.data = {{QStringLiteral("DatCC"), QStringLiteral("ARTICOLI.mdf"), false,
             selectStrAdo0(QStringLiteral(" FROM tbCC ORDER BY CODICE"))},
            {QStringLiteral("DatMov"), QStringLiteral("ARTICOLI.mdf"), false,
             fixed(QStringLiteral("SELECT CODICE FROM tbCCSc LIMIT 0"))}};
  s.toolsBack = {{QStringLiteral("Anagrafiche"), QStringLiteral("Centri di Lavoro")},
                 {QStringLiteral("zToolbar1"), QStringLiteral("Centri di Lavoro")}};
  s.edition = 0;
  s.tooltips = {{QStringLiteral("MaskEdBox25"), QStringLiteral("MaskEdBox26")}};
  return runOpener(s);
}

int ApriOperatori() {
  OpenerShape s;
  s.name = QStringLiteral("ApriOperatori");
  s.right = 5;
  s.window = QStringLiteral("frmOper");
  s.tag = QStringLiteral("Operatori");
  s.caption = CaptionSource::fromMessage(1464);
  s.prepare = [](QWidget* w) {
    priceFormats(w, {QStringLiteral("MaskEdBox1")});
    list(w, "StrAdo0").StrAdo0 =
        gridFields(w, QStringLiteral("GridOper"), QStringLiteral(", PATHH"));
  };
  s.data = {{QStringLiteral("DatOper"), QStringLiteral("ARTICOLI.mdf"), false,
             selectStrAdo0(QStringLiteral(" FROM tbOperat ORDER BY NOMINATIVO"))}};
  s.toolsBack = {{QStringLiteral("Anagrafiche"), QStringLiteral("Operatori")}};
  s.edition = 0;
  s.textsAlways = true;
  return runOpener(s);
}

int ApriStampeVarie() {
  OpenerShape s;
  s.name = QStringLiteral("ApriStampeVarie");
  s.right = 6;
  s.window = QStringLiteral("frmSttp");
  s.tag = QStringLiteral("Stampe Personalizzate (Contratti)");
  s.caption = CaptionSource::fromTool(QStringLiteral("Varie"), QStringLiteral("Stampe Varie"));
  s.prepare = [](QWidget* w) {
    list(w, "StrAdo0").StrAdo0 = gridFields(
        w, QStringLiteral("GridSttp"), QStringLiteral(", NUMERO, FILERPT, DATESTAMP, NOSTMPPRS"));
  };
  s.data = {
      {QStringLiteral("DatSttp"), QStringLiteral("XIMPOSTAZ.mdf"), false,
       selectStrAdo0(QStringLiteral(" FROM tbStamp WHERE TIPOSW = 5 ORDER BY TIPOMOD, NOME"))},
      {QStringLiteral("DatSttpp"), QStringLiteral("XIMPOSTAZ.mdf"), false,
       fixed(QStringLiteral("SELECT SQZ FROM tbStampp LIMIT 0"))}};
  // The report kinds' list, in the user's language even for the Italian default.
  s.listsBefore = {{138, QStringLiteral("Combo2"), 1, true}};
  s.toolsBack = {{QStringLiteral("Varie"), QStringLiteral("Stampe Varie")}};
  s.edition = 0;
  return runOpener(s);
}

int ApriRubrica() {
  OpenerShape s;
  s.name = QStringLiteral("ApriRubrica");
  s.right = 6;
  s.window = QStringLiteral("frmVRubr");
  s.key = QStringLiteral("Quaranta");
  s.tag = QStringLiteral("Rubrica Telefonica");
  s.caption =
      CaptionSource::fromTool(QStringLiteral("Varie"), QStringLiteral("Rubrica Telefonica"));
  // Empty: the phone book lists on demand.
  s.data = {{QStringLiteral("DatRubr"), QStringLiteral("XIMPOSTAZ.mdf"), false,
             fixed(QStringLiteral("SELECT CNT0 FROM tbRubr LIMIT 0"))}};
  s.toolsOff = {{QStringLiteral("Varie"), QStringLiteral("Rubrica Telefonica")},
                {QStringLiteral("zToolbar1"), QStringLiteral("Rubrica Telefonica")}};
  s.edition = 0;
  return runOpener(s);
}

// ---- Maintenance, users, module layouts, configuration -----------------------------------

int ApriSistemazioni() {
  OpenerShape s;
  s.name = QStringLiteral("ApriSistemazioni");
  s.pcCheck = 1;
  s.window = QStringLiteral("frmSistmz");
  // The main window's edition caption.
  s.tag = QStringLiteral("@/ZUMEL QZ");
  s.caption =
      CaptionSource::fromTool(QStringLiteral("Impostazioni"), QStringLiteral("Sistemazioni"));
  s.picture = QStringLiteral("Icon1.jpg");
  s.toolsOff = {{QStringLiteral("Impostazioni"), QStringLiteral("Sistemazioni")},
                {QStringLiteral("zVerticale/Impostazioni"), QStringLiteral("Sistemazioni")}};
  s.edition = 0;
  s.shown = [](QWidget* w) {
    // The built-in service user also gets the window's fourth tool and its check box.
    if (!core::session().UtService) return;
    child<ui::ToolBands>(w, QStringLiteral("ActiveBar21"))->toolAt(3).setEnabled(true);
    control(w, QStringLiteral("Check1"))->setEnabled(true);
  };
  return runOpener(s);
}

int ApriUtenti() {
  OpenerShape s;
  s.name = QStringLiteral("ApriUtenti");
  s.pcCheck = 1;
  s.window = QStringLiteral("frmSUTCC");
  s.tag = QStringLiteral("Utenti e Password");
  s.caption =
      CaptionSource::fromTool(QStringLiteral("Impostazioni"), QStringLiteral("Utenti e Password"));
  s.data = {{QStringLiteral("DatSUT"), QStringLiteral("DITTE.mdf"), true,
             fixed(QStringLiteral("SELECT * FROM tbUtenti WHERE SW = 4 ORDER BY NUMERO"))}};
  s.picture = QStringLiteral("Icon30.gif");
  s.toolsBack = {{QStringLiteral("Impostazioni"), QStringLiteral("Utenti e Password")}};
  s.edition = 4;
  return runOpener(s);
}

int ApriModuli() {
  OpenerShape s;
  s.name = QStringLiteral("ApriModuli");
  s.right = 7;
  s.pcCheck = 1;
  s.window = QStringLiteral("frmSModuli");
  s.tag = QStringLiteral("Imposta Moduli");
  s.caption =
      CaptionSource::fromTool(QStringLiteral("Impostazioni"), QStringLiteral("Imposta Moduli"));
  s.prepare = [](QWidget* w) {
    // The designer keeps the length of its caption in its toolbar's Tag.
    ui::SetTag(child<ui::ToolBands>(w, QStringLiteral("ActiveBarPrc")),
               QString::number(w->windowTitle().size()));
  };
  s.data = {{QStringLiteral("DatConf"), QStringLiteral("XIMPOSTAZ.mdf"), false,
             fixed(QStringLiteral("SELECT POLLICI, LOGOAZIEND, LOGOAZIEND1 FROM tbMConf LIMIT 1"))},
            {QStringLiteral("DatConf1"), QStringLiteral("XIMPOSTAZ.mdf"), false,
             [](QWidget*) -> QString {
               const QString c = languageColumn();
               return "SELECT CNT1, TOTMOD, Stringa" + c + " FROM tbMConf1 ORDER BY Stringa" + c;
             }},
            {QStringLiteral("DatModuli"), QStringLiteral("XIMPOSTAZ.mdf"), false,
             fixed(QStringLiteral("SELECT SQZ FROM tbModuli WHERE Cnt1 = ' ' LIMIT 0"))},
            {QStringLiteral("DatQL"), QStringLiteral("XIMPOSTAZ.mdf"), false,
             fixed(QStringLiteral("SELECT * FROM tbMQtaLett ORDER BY SQZ"))}};
  s.opened = [](QWidget* w) {
    // The module texts in the user's language: column 1 of the grid, and the list and
    // the value of the combo.
    const QString field = "STRINGA" + languageColumn();
    auto* grid = child<ui::DataGrid>(w, QStringLiteral("GridModuli"));
    if (grid->Columns().Count() < 2) noMember(QStringLiteral("GridModuli.Columns(1)"));
    grid->Columns()[1].setDataField(field);
    QWidget* combo = control(w, QStringLiteral("DBCombo1"));
    combo->setProperty("ListField", field);
    combo->setProperty("BoundColumn", field);
    // The window enables its toolbar again when it becomes usable.
    setBarEnabled(child<ui::ToolBands>(w, QStringLiteral("ActiveBarPrc")), false);
  };
  s.toolsBack = {{QStringLiteral("Impostazioni"), QStringLiteral("Imposta Moduli")}};
  s.edition = 0;
  return runOpener(s);
}

int ApriConfigura(int mode, const QString& caption) {
  OpenerShape s;
  s.name = QStringLiteral("ApriConfigura");
  s.right = 7;
  s.window = QStringLiteral("frmConf");
  s.tag = QStringLiteral("Configurazione");
  s.caption = CaptionSource::passed(caption);
  s.prepare = [](QWidget* w) {
    db::DataControl* conf = dataControl(w, QStringLiteral("DatConf"));
    // The delay box is not used by this program's configuration.
    control(w, QStringLiteral("Label10"))->hide();
    control(w, QStringLiteral("Label1"))->hide();
    QWidget* delay = control(w, QStringLiteral("MaskEdBox1"));
    core::SettaDataField(delay, QString(), false, conf);
    delay->hide();
    // Contract notes and the planning order take the two option boxes.
    auto* notes = child<QAbstractButton>(w, QStringLiteral("Check2"));
    core::SettaDataField(notes, QStringLiteral("CONTRATTONOTE"), true, conf);
    notes->setText(core::DizionMsg(1062));
    auto* order = child<QAbstractButton>(w, QStringLiteral("Check1"));
    core::SettaDataField(order, QStringLiteral("AREACOMORD"), true, conf);
    order->setText(core::DizionMsgFrm(8688, QStringLiteral("tbForm")) + QStringLiteral(" ..."));
    control(w, QStringLiteral("Check6"))->hide();
    control(w, QStringLiteral("Check5"))->hide();
  };
  s.data << DataOpen{QStringLiteral("DatAz"), QStringLiteral("DITTE.mdf"), true,
                     fixed(QStringLiteral("SELECT * FROM tbDitte ORDER BY CODICE"))}
         << DataOpen{QStringLiteral("DatMail"), QStringLiteral("CONTRATTI.mdf"), false,
                     fixed(QStringLiteral("SELECT * FROM tbAgEmail ORDER BY SQZ"))}
         << DataOpen{QStringLiteral("DatConf"), QStringLiteral("CONTRATTI.mdf"), false,
                     fixed(QStringLiteral("SELECT * FROM tbConf"))}
         << DataOpen{QStringLiteral("DatAnni"), QStringLiteral("ANNI.mdf"), false,
                     fixed(QStringLiteral("SELECT * FROM tbAnni ORDER BY ANNO"))}
         << DataOpen{QStringLiteral("DatTck"), QStringLiteral("CONTRATTI.mdf"), false,
                     fixed(QString::fromLatin1(kTicketColoursSql))};
  s.opened = [mode](QWidget* w) {
    auto* conf = qobject_cast<frmConf*>(w);
    const db::Recordset::Ptr rs = dataControl(w, QStringLiteral("DatConf"))->recordset();
    if (conf && rs && rs->isOpen() && !rs->eof()) {
      const QVariant color = rs->field("BACKCOLOR").Value();
      if (!color.isNull() && color.toLongLong() != 0)
        conf->setButtonColor(core::oleColor(color.toLongLong()));
    }
    auto* bar = child<ui::ToolBands>(w, QStringLiteral("ActiveBarPrc"));
    auto* tabs = child<ui::SSTab>(w, QStringLiteral("SSTab1"));
    if (mode == 2) {
      if (ui::Tool* t = bar->tool(QStringLiteral("Principale"), QStringLiteral("Info Tecniche")))
        t->setVisible(false);
      tabs->setCurrentIndex(0);
      for (int i = 1; i < tabs->count(); ++i) tabs->setTabVisible(i, false);
    } else if (ui::Tool* t = bar->tool(QStringLiteral("Principale"), QStringLiteral("Uscita"))) {
      t->setVisible(true);
    }
    bar->RecalcLayout();
  };
  s.picture = QStringLiteral("Icon3.gif");
  s.toolsOff = {{QStringLiteral("Impostazioni"), QStringLiteral("Configura")}};
  s.edition = 2;
  s.textVariants = {QStringLiteral("4")};
  s.shown = [mode](QWidget* w) {
    // From the tool the monitor panel gives way to the window; from the status pane it stays.
    if (mode == 0) core::openWindow(QStringLiteral("Tasks_Manager_Close"));
    if (auto* conf = qobject_cast<frmConf*>(w); conf && !conf->activated()) conf->Form_Activate();
  };
  return runOpener(s);
}

// ---- Contracts, commercial area, planning, CRM, mandates, batch printing -----------------

int ApriContratti() {
  OpenerShape s;
  s.name = QStringLiteral("ApriContratti");
  s.right = 1;
  s.window = QStringLiteral("frmCContratti");
  s.key = QStringLiteral("Seicento");
  s.tag = QStringLiteral("Contratti Cliente");
  s.caption = CaptionSource::fromTool(QStringLiteral("Contratti"), QStringLiteral("Contratti"));
  s.prepare = [](QWidget* w) {
    priceFormats(w, {QStringLiteral("GridSer")});
    const QString fields =
        gridFields(w, QStringLiteral("GridMov"),
                   QStringLiteral(", NUMERO_DOC, CODICE_CF, NOTE, STATO0, TELEFONO"));
    list(w, "StrAdo0").StrAdo0 = fields;
    // Fast access lists only the 26 newest contracts, highest number first.
    const bool fast = core::session().AccessoRapido;
    list(w, "SqlFAD0").SqlFAD0 =
        QString("SELECT " + fields + " FROM tbContratti ORDER BY NUMERO_DOC" +
                (fast ? QStringLiteral(" DESC LIMIT 26") : QString()));
  };
  s.data = {{QStringLiteral("DatMov"), QStringLiteral("CONTRATTI.mdf"), false, fromSqlFAD0()},
            // Empty: the window fills it per contract.
            {QStringLiteral("DatSer"), QStringLiteral("CONTRATTI.mdf"), false,
             fixed(QStringLiteral("SELECT NUMERO_DOC FROM tbElencoServ LIMIT 0"))}};
  s.toolsOff = {{QStringLiteral("Contratti"), QStringLiteral("Contratti")},
                {QStringLiteral("zToolbar1"), QStringLiteral("Contratti")}};
  s.edition = 4;
  s.tooltips = {
      {QStringLiteral("MaskEdBox12"), QStringLiteral("MaskEdBox8"), QStringLiteral("MaskEdBox9")}};
  s.shown = [](QWidget* w) {
    // The notes box from the start, as the tool "Note" of the window's toolbar would show it.
    if (core::session().ContrattoNote &&
        !QMetaObject::invokeMethod(w, "ElabNote", Q_ARG(QString, QStringLiteral("Note"))))
      noMember(QStringLiteral("ElabNote"));
    auto* documents = child<ui::ToolBands>(w, QStringLiteral("ActiveBar31"));
    for (const char* name : {"Preventivi Produz.", "Commesse"}) {
      const QString tool = QString::fromLatin1(name);
      if (ui::Tool* t = documents->tool(QStringLiteral("Principale"), tool))
        t->setEnabled(mainTool(QStringLiteral("Contratti"), tool).enabled());
    }
    if (ui::Tool* t = documents->tool(QStringLiteral("Principale"), QStringLiteral("Tickets")))
      t->setEnabled(true);
    // The coded lists of the states (2), the contract kinds (3) and the service articles (40).
    core::DizionCmbBx(2, 1, namedTool(w, "ActiveBarPrc", "Stato"), false);
    core::DizionCmbBx(3, 1, control(w, QStringLiteral("Combo8")), false);
    core::DizionCmbBx(2, 1, namedTool(w, "ActiveBar32", "Stato"), false);
    core::DizionCmbBx(40, 1, namedTool(w, "ActiveBar32", "ServArt"), false);
    auto* search = child<QLineEdit>(w, QStringLiteral("MaskEdBox8"));
    search->clear();
    search->setFocus();
    ui::DoEvents();
  };
  return runOpener(s);
}

int ApriAreaCom() {
  OpenerShape s;
  s.name = QStringLiteral("ApriAreaCom");
  s.right = 4;
  s.window = QStringLiteral("frmCCArea");
  s.key = QStringLiteral("Seicentonov");
  s.tag = QStringLiteral("tbXContacts");
  s.caption = CaptionSource::fromTool(QStringLiteral("Contratti"), QStringLiteral("Area"));
  s.prepare = [](QWidget* w) {
    namedTool(w, "ActiveBarPrc", "Tabella")->setListIndex(0);
    namedTool(w, "ActiveBar31", "Statistiche")->setEnabled(true);
    const QString fields = gridFields(
        w, QStringLiteral("GridF"),
        QStringLiteral(", BLOCCATO, SENDFAXAUTO, RESENDFAX, SENDMAIL, CODICE_AG, PRIORITA,"
                       " EMAIL, EMAIL1, EMAIL2, INTDIM, DARISENT, DATARICH, NOTE, FAX, TELEFONO,"
                       " INDIRIZZO, CAP, PERS_RIF1, PERS_RIF2,"
                       " OPERTIME, CNSTGIORNESCL, CNSTNOPRIMA, CNSTNODOPO, CNSTNOTE"));
    list(w, "StrAdo0").StrAdo0 = fields;
    // Fast opening with query-by-selection: the list opens empty until the user searches.
    const core::Session& session = core::session();
    const bool empty = session.FastExe && session.QrySelCF;
    list(w, "SqlFAD0").SqlFAD0 =
        QString("SELECT " + fields + " FROM tbXContacts ORDER BY NOMINATIVO" +
                (empty ? QStringLiteral(" LIMIT 0") : QString()));
  };
  s.data = {// Empty: the window reads a contact's own data when it shows one.
            {QStringLiteral("DatData"), QStringLiteral("CONTRATTI.mdf"), false,
             fixed(QStringLiteral("SELECT * FROM tbXDati LIMIT 0"))},
            {QStringLiteral("DatF"), QStringLiteral("CONTRATTI.mdf"), false, fromSqlFAD0()}};
  s.toolsOff = {{QStringLiteral("Contratti"), QStringLiteral("Area")},
                {QStringLiteral("zToolbar1"), QStringLiteral("Area")}};
  s.edition = 4;
  s.tooltips = {{QStringLiteral("MaskEdBox20"), QStringLiteral("MaskEdBox12"),
                 QStringLiteral("MaskEdBox19")}};
  s.focus = QStringLiteral("MaskEdBox12");
  return runOpener(s);
}

int ApriCRM() {
  OpenerShape s;
  s.name = QStringLiteral("ApriCRM");
  s.right = 4;
  s.window = QStringLiteral("frmCliFor");
  s.key = QStringLiteral("Cinquantcin");
  s.tag = QStringLiteral("CRM");
  s.caption = CaptionSource::fromTool(QStringLiteral("Contratti"), QStringLiteral("CRM"));
  s.prepare = [](QWidget* w) {
    for (const char* bar : {"ActiveBar22", "ActiveBar31"})
      setBarEnabled(child<ui::ToolBands>(w, QString::fromLatin1(bar)), false);
    list(w, "StrAdo0").StrAdo0 =
        gridFields(w, QStringLiteral("GridCF"),
                   QStringLiteral(", NOMINATIVOO, SOSP_CF, CAP, INDIRIZZO, LOCALITA, PROVINCIA,"
                                  " PART_IVA, NOTE_VARIE"));
  };
  // The CRM view shows itself when it loads; the dispatcher alone handles its tool.
  s.show = ShowMode::None;
  s.toolsBack = {{QStringLiteral("Contratti"), QStringLiteral("CRM")}};
  s.shown = [](QWidget* w) {
    // Without the company's job-order catalog the view keeps its quote and job-order choices
    // off. A failed test has told the user why; the view stays open without its texts.
    QString catalog = QStringLiteral("-COMMESSE");
    db::Connection::Ptr none;
    if (core::S10_ConnettiDBs(catalog, core::session().PathDitta + QStringLiteral("COMMESSE"), none,
                              false) != 0)
      return;
    if (!catalog.startsWith(QLatin1Char('+'))) w->setProperty("NoComm", true);
    core::DizionForm(0, core::FormAperti::windowName(w), w);
    core::InsTextTTT(control(w, QStringLiteral("MaskEdBox11"))->toolTip(),
                     control(w, QStringLiteral("MaskEdBox12")));
  };
  return runOpener(s);
}

int ApriAutoStampe() {
  OpenerShape s;
  s.name = QStringLiteral("ApriAutoStampe");
  s.window = QStringLiteral("frmCtFVA");
  s.key = QStringLiteral("Dicianove");
  s.prepare = [](QWidget* w) {
    // The document kinds: the coded list, then customer orders, supplier orders, quotes and
    // activity reports.
    auto* kinds = child<QComboBox>(w, QStringLiteral("Combo1"));
    core::DizionCmbBx(120, 1, kinds, false);
    for (int message : {1019, 1018, 860, 1407}) kinds->addItem(core::DizionMsg(message));
    // From the first day of the working month to the working date.
    const core::Session& session = core::session();
    const QString country = session.IsoPaese.trimmed().toUpper();
    auto* from = child<ui::MaskEdBox>(w, QStringLiteral("MaskEdBox1"));
    if (country == QLatin1String("IT"))
      from->setText("01-" + session.DataLogin.mid(2, 2) + "-" + session.AnnoSuff);
    else if (country == QLatin1String("US"))
      from->setText(session.DataLogin.left(2) + "-01-" + session.AnnoSuff);
    const QString working = core::Format(QVariant(session.DataLogin), QStringLiteral("0#-##-##"));
    child<ui::MaskEdBox>(w, QStringLiteral("MaskEdBox2"))->setText(working);
    child<ui::MaskEdBox>(w, QStringLiteral("MaskEdBox5"))->setText(working);
  };
  // The batch window learns its print mode from the Tag given once it is shown; its texts
  // come last, after the reduced-mode check.
  s.shown = [](QWidget* w) {
    ui::SetTag(w, QStringLiteral("Auto-Stampe (Attività)"));
    w->setWindowTitle(core::DizionMsg(1449));
    control(w, QStringLiteral("Label6"))->setProperty("text", QStringLiteral("Data Stampa"));
    control(w, QStringLiteral("Label7"))->show();
    auto* kinds = child<QComboBox>(w, QStringLiteral("Combo1"));
    kinds->show();
    kinds->setCurrentIndex(8);
    control(w, QStringLiteral("Frame2"))->hide();
    control(w, QStringLiteral("MaskEdBox5"))->setEnabled(false);
    toolAt(w, QStringLiteral("ActiveBarPrc"), 4)->setEnabled(false);
    QWidget* kind = control(w, QStringLiteral("Frame3"));
    kind->show();
    ui::SetHeight(kind, 1000);
    kind->setToolTip(QString());
    control(w, QStringLiteral("Option3"))->hide();
    auto* document = child<QAbstractButton>(w, QStringLiteral("Option1"));
    document->setChecked(true);
    document->setText(QStringLiteral("Documento"));
    auto* envelope = child<QAbstractButton>(w, QStringLiteral("Option2"));
    envelope->setText(QStringLiteral("Busta"));
    envelope->setToolTip(QString());
    control(w, QStringLiteral("Check11"))->hide();
    child<ui::ToolBands>(w, QStringLiteral("ActiveBarPrc"))->RecalcLayout();
    control(w, QStringLiteral("Label3"))->setProperty("text", QStringLiteral("Doc. N° ... al ..."));
    // The command bar stays usable: the window runs its batch from it.
    if (core::VerifUT1(w, 0, 0, nullptr) == -1) {
      const QString name = core::FormAperti::windowName(w);
      core::DizionForm(0, name, w);
      core::DizionForm(0, name, w, QStringLiteral("3"));
    }
  };
  return runOpener(s);
}

// ---- Agency ------------------------------------------------------------------------------

int GestPers() {
  OpenerShape s;
  s.name = QStringLiteral("GestPers");
  s.right = 8;
  s.window = QStringLiteral("frmPerson");
  s.key = QStringLiteral("Cinquemil");
  s.tag = QStringLiteral("Risorse");
  s.caption = CaptionSource::fromTool(QStringLiteral("Agenzia"), QStringLiteral("GestPers"));
  // The step the error box names.
  auto step = std::make_shared<QString>(QStringLiteral("Starting ..."));
  s.prepare = [step](QWidget* w) {
    *step = QStringLiteral("Parameters definition ...(1)");
    // The resources window takes its texts before it is shown.
    core::DizionForm(4, core::FormAperti::windowName(w), w);
    ui::Tool* sort = toolAt(w, QStringLiteral("ActiveBar21"), 7);
    core::DizionCmbBx(410, 2, sort, false);
    const QString tip = control(w, QStringLiteral("MaskEdBox1"))->toolTip();
    for (const char* box : {"MaskEdBox2", "MaskEdBox4", "MaskEdBox5"})
      core::InsTextTTT(tip, control(w, QString::fromLatin1(box)));
    // The agency's own column captions, where it has them.
    const auto& agency = core::session().CampiAg;
    auto* grid = child<ui::DataGrid>(w, QStringLiteral("GridMov"));
    const QList<std::pair<int, size_t>> captions = {{3, 5}, {5, 50}, {6, 26}, {7, 31}, {8, 32}};
    for (const auto& [column, slot] : captions) {
      if (agency[slot].isEmpty()) continue;
      if (grid->Columns().Count() <= column) noMember(QStringLiteral("GridMov.Columns"));
      grid->Columns()[column].setCaption(agency[slot]);
    }
    *step = QStringLiteral("Parameters definition ...(2)");
    if (!agency[5].isEmpty() || !agency[31].isEmpty() || !agency[32].isEmpty()) {
      sort->clearItems();
      for (int code : {0, 1}) {
        QString text, codeText;
        int number = code;
        sort->addItem(core::ElabLingArt(410, text, codeText, number));
      }
      auto orDesign = [&agency](size_t slot, const char* design) -> QString {
        return agency[slot].isEmpty() ? QString::fromUtf8(design) : agency[slot];
      };
      sort->addItem(orDesign(5, "Matricola"));
      sort->addItem(orDesign(31, "Data Inizio Rischio"));
      sort->addItem(orDesign(32, "Data Fine Rischio"));
    }
    priceFormats(w, {QStringLiteral("GridMov")});
    *step = QStringLiteral("Databases opening ...");
    const QString fields = gridFields(w, QStringLiteral("GridMov"), QStringLiteral(", NUMERO"));
    list(w, "StrAdo0").StrAdo0 = fields;
    // Fast access lists the 26 highest numbers, highest first.
    list(w, "SqlFAD0").SqlFAD0 =
        core::session().AccessoRapido
            ? QString("SELECT " + fields + " FROM tbAgPers ORDER BY NUMERO DESC LIMIT 26")
            : QString("SELECT " + fields + " FROM tbAgPers ORDER BY NUMERO");
  };
  s.data = {{QStringLiteral("DatMov"), QStringLiteral("CONTRATTI.mdf"), false, fromSqlFAD0()}};
  // "GestPers" in band "Agenzia" and in the side bar.
  s.toolIdsOff = {102, 84};
  s.section = [step](int) -> QString { return "Sect. GestPers() - " + *step; };
  return runOpener(s);
}

int ApriEsportaDati(const QString& direction) {
  const bool toHeadOffice = direction == QLatin1String("S");
  OpenerShape s;
  s.name = QStringLiteral("ApriEsportaDati");
  s.right = 8;
  s.pcCheck = 2;
  s.window = QStringLiteral("frmIESF");
  s.tag = QStringLiteral("Esporta dati ...");
  s.prepare = [toHeadOffice](QWidget* w) {
    const QString to =
        toHeadOffice ? QStringLiteral("per Stazione Sede") : QStringLiteral("per Filiali");
    w->setWindowTitle(
        mainTool(QStringLiteral("Agenzia"), QStringLiteral("Esporta dati")).caption() + " (" +
        mainTool(QStringLiteral("Esporta dati"), to).caption() + ")");
  };
  // The branches' accounts.
  s.data = {{QStringLiteral("DatMail"), QStringLiteral("CONTRATTI.mdf"), false,
             fixed(QStringLiteral("SELECT * FROM tbAgEmail ORDER BY SQZ"))}};
  s.opened = [toHeadOffice](QWidget* w) {
    ui::DoEvents();
    if (toHeadOffice) {
      child<QAbstractButton>(w, QStringLiteral("Option1"))->setChecked(true);
      control(w, QStringLiteral("Option2"))->setEnabled(false);
      return;
    }
    // Every resource goes to the branches.
    child<QAbstractButton>(w, QStringLiteral("Option2"))->setChecked(true);
    for (const char* name : {"Option1", "Option3", "Option5", "MaskEdBox1", "MaskEdBox2"})
      control(w, QString::fromLatin1(name))->setEnabled(false);
    child<QAbstractButton>(w, QStringLiteral("Option4"))->setChecked(true);
    firstBandTool(w, 3)->setEnabled(false);
  };
  s.show = ShowMode::Modal;
  s.picture = QStringLiteral("Icon14.jpg");
  return runOpener(s);
}

int ApriAggArchivi() {
  OpenerShape s;
  s.name = QStringLiteral("ApriAggArchivi");
  s.right = 8;
  s.pcCheck = 2;
  s.window = QStringLiteral("frmIESF");
  s.tag = QStringLiteral("Aggiorna archivi ...");
  s.caption =
      CaptionSource::fromTool(QStringLiteral("Agenzia"), QStringLiteral("Aggiorna archivi"));
  // The contracts' e-mail list, not the branches' accounts.
  s.data = {{QStringLiteral("DatMail"), QStringLiteral("CONTRATTI.mdf"), false,
             fixed(QStringLiteral("SELECT * FROM tbEMail ORDER BY SQZ"))}};
  s.opened = [](QWidget* w) {
    ui::DoEvents();
    control(w, QStringLiteral("Option4"))->setProperty("text", core::DizionMsg(936));
    control(w, QStringLiteral("Frame2"))
        ->setProperty("title", QString(" " + core::DizionMsg(937) + " "));
    control(w, QStringLiteral("Option2"))->setEnabled(false);
    control(w, QStringLiteral("Option1"))->setEnabled(false);
    firstBandTool(w, 2)->setEnabled(true);
  };
  s.show = ShowMode::Modal;
  return runOpener(s);
}

}  // namespace shell
