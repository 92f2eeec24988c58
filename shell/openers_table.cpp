// The openers of the main toolbar, each as the shape of core::runOpener with
// its right, window, key, Tag, caption, preparation, data controls, show and tools.

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>

#include "core/data/query.h"
#include "core/session/configflags.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/values/numbers.h"
#include "core/windows/formaperti.h"
#include "core/windows/grids.h"
#include "platform/db/datacontrol.h"
#include "platform/db/sql.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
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
    auto comboTool = [w](const char* bar, const char* tool) {
      ui::Tool* t = child<ui::ToolBands>(w, QString::fromLatin1(bar))
                        ->tool(QStringLiteral("Principale"), QString::fromLatin1(tool));
      if (!t) noMember(QString::fromLatin1(tool));
      return t;
    };
    core::DizionCmbBx(2, 1, comboTool("ActiveBarPrc", "Stato"), false);
    core::DizionCmbBx(3, 1, control(w, QStringLiteral("Combo8")), false);
    core::DizionCmbBx(2, 1, comboTool("ActiveBar32", "Stato"), false);
    core::DizionCmbBx(40, 1, comboTool("ActiveBar32", "ServArt"), false);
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
    ui::Tool* table = child<ui::ToolBands>(w, QStringLiteral("ActiveBarPrc"))
                          ->tool(QStringLiteral("Principale"), QStringLiteral("Tabella"));
    if (!table) noMember(QStringLiteral("Tabella"));
    table->setListIndex(0);
    ui::Tool* statistics = child<ui::ToolBands>(w, QStringLiteral("ActiveBar31"))
                               ->tool(QStringLiteral("Principale"), QStringLiteral("Statistiche"));
    if (!statistics) noMember(QStringLiteral("Statistiche"));
    statistics->setEnabled(true);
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

int ApriPlanning() {
  OpenerShape s;
  s.name = QStringLiteral("ApriPlanning");
  s.right = 4;
  s.window = QStringLiteral("frmCCPlanning");
  s.key = QStringLiteral("Seicentound");
  s.tag = QStringLiteral("tbXContacts");
  s.caption = CaptionSource::fromTool(QStringLiteral("Contratti"), QStringLiteral("Planning"));
  s.toolsOff = {{QStringLiteral("Contratti"), QStringLiteral("Planning")},
                {QStringLiteral("zToolbar1"), QStringLiteral("Planning")}};
  s.edition = 4;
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
  // The CRM view shows itself when it loads; the dispatcher alone handles its tool.
  s.show = ShowMode::None;
  s.toolsBack = {{QStringLiteral("Contratti"), QStringLiteral("CRM")}};
  s.edition = 0;
  return runOpener(s);
}

int ApriMandati() {
  OpenerShape s;
  s.name = QStringLiteral("ApriMandati");
  s.right = 3;
  s.window = QStringLiteral("frmCCMand");
  s.key = QStringLiteral("Seicentoott");
  s.tag = QStringLiteral("Mandati di fatturazione");
  s.caption = CaptionSource::fromTool(QStringLiteral("Contratti"), QStringLiteral("Mandati"));
  s.picture = QStringLiteral("Icon5.jpg");
  s.toolsOff = {{QStringLiteral("Contratti"), QStringLiteral("Mandati")},
                {QStringLiteral("zToolbar1"), QStringLiteral("Mandati")}};
  s.edition = 4;
  return runOpener(s);
}

int ApriMandatiAtt() {
  OpenerShape s;
  s.name = QStringLiteral("ApriMandatiAtt");
  s.right = 3;
  s.window = QStringLiteral("frmCCMandA");
  s.caption = CaptionSource::fromTool(QStringLiteral("Contratti"), QStringLiteral("Mandati1"));
  s.toolsOff = {{QStringLiteral("Contratti"), QStringLiteral("Mandati1")},
                {QStringLiteral("zToolbar1"), QStringLiteral("Mandati1")}};
  s.edition = 4;
  return runOpener(s);
}

int ApriAutoStampe() {
  OpenerShape s;
  s.name = QStringLiteral("ApriAutoStampe");
  s.window = QStringLiteral("frmCtFVA");
  s.key = QStringLiteral("Dicianove");
  // The batch window learns its print mode from the Tag given once it is shown.
  s.shown = [](QWidget* w) {
    ui::SetTag(w, QStringLiteral("Auto-Stampe (Attività)"));
    w->setWindowTitle(core::DizionMsg(1449));
  };
  s.edition = 0;
  s.textVariants = {QString(), QStringLiteral("3")};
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
  // The resources window takes its texts before it is shown.
  s.prepare = [](QWidget* w) { core::DizionForm(4, core::FormAperti::windowName(w), w); };
  // "GestPers" in band "Agenzia" and in the side bar.
  s.toolIdsOff = {102, 84};
  s.section = [](int phase) -> QString {
    static const char* const steps[] = {"Starting ...", "Parameters definition ...(1)",
                                        "Databases opening ...", "Databases opening ..."};
    return QStringLiteral("Sect. GestPers() - ") + QLatin1String(steps[qBound(0, phase, 3)]);
  };
  return runOpener(s);
}

int ApriEsportaDati(const QString& direction) {
  OpenerShape s;
  s.name = QStringLiteral("ApriEsportaDati");
  s.right = 8;
  s.pcCheck = 2;
  s.window = QStringLiteral("frmIESF");
  s.tag = QStringLiteral("Esporta dati ...");
  s.prepare = [direction](QWidget* w) {
    const QString to = direction == QLatin1String("S") ? QStringLiteral("per Stazione Sede")
                                                       : QStringLiteral("per Filiali");
    w->setWindowTitle(
        mainTool(QStringLiteral("Agenzia"), QStringLiteral("Esporta dati")).caption() + " (" +
        mainTool(QStringLiteral("Esporta dati"), to).caption() + ")");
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
  s.show = ShowMode::Modal;
  return runOpener(s);
}

}  // namespace shell
