#pragma once
// The program-wide state of one run: the settings-file values, the folder paths, the
// log-in state and the configuration flags, as members of one object. A company or year
// switch replaces them here and nowhere else; nothing caches a copy.

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

namespace platform::db {
class Connection;
class Recordset;
}  // namespace platform::db

namespace core {

struct Session {
  // Drives and folders (designed paths, "C:\VADIZA\ALTRO\" ...).
  QString UnitaProg = "C";  // program drive letter
  QString UnitaRete = "C";  // drive letter of the data tree
  QString PathBase;         // UnitaRete + ":\VADIZA\"
  QString PathAltro;        // UnitaRete + ":\VADIZA\ALTRO\"
  QString PathDitta;        // UnitaRete + ":\VADIZA\DITTE\DITTA" + code + "\"
  QString PathImmagini;
  QString PathCondivisa;  // shared folder, ends in "\"
  QString PathStampe;

  // Settings file.
  QString NomePc;         // host of the database server
  QString SqlServer;      // data source
  QString SqlProvider;    // "QSQLITE" (also when empty) or "QPSQL"
  QString SqlAuth = "W";  // "W" or "S"
  QString SqlUser;
  QString SqlPwd;
  QString SqlPwd2;
  int ConnTimeout = 15;
  int CmdTimeout = 30;
  QString IsoPaese = "IT";
  int StileConvert = 0;
  QString FmtData6 = "ddmmyy";
  QString FmtData8 = "dd/mm/yy";
  QString Nazione = "ITALIA";
  QString PathDoc1;  // documents folders
  QString PathDoc2;
  QString PathDoc3;
  QString RptUser;  // login of the report connection
  QString RptPwd;

  // Document folders of Zumel-CRM.ini, one slot per entry in file order: key (three
  // letters, upper case), folder, description.
  std::array<QString, 15> CrmIniKey;
  std::array<QString, 15> CrmIniPath;
  std::array<QString, 15> CrmIniDesc;

  // Log-in state.
  QString NomeUtente;
  int NumUtente = 0;
  bool UtService = false;
  QString Dizionario = "Default";
  QString ColLingua = "1";
  QString DataLogin;  // six-digit working date
  QString AnnoSuff;   // two-digit working year
  QString NomeDitta;
  QString NomeHost;  // this workstation's host name

  // Dictionary connection state.
  bool DizionAperto = false;
  std::shared_ptr<platform::db::Connection> CnDizion;  // open from start-up to exit
  // The result of the last lookup of each kind (valid until the next lookup of that kind):
  // window texts, named tables, coded lists and menus; messages; long texts.
  std::shared_ptr<platform::db::Recordset> RsDizForm;
  std::shared_ptr<platform::db::Recordset> RsDizMsg;
  std::shared_ptr<platform::db::Recordset> RsDizMemo;

  // Configuration flags read by the core procedures.
  int NumDec = 2;      // decimals of the working year's currency
  int NumDecD = 2;     // decimals of prices
  int NumDecQ = 2;     // decimals of quantities
  bool PNota = false;  // the accounting journal is in use
  // Limit date of the accounting journal: dates on or before it draw a warning when they are
  // entered with the working year checked (null: no limit known, no warning).
  QDate PNotaDataLimite;
  int ReteTemp = 3;  // network failures of one open call before it is reported
  bool FastExe = false;

  // ---- Company configuration flags (core/session/configflags.h, RicavaVariabXX)
  // ------------------- One member per configuration column, named as designed; NumDec, NumDecD,
  // NumDecQ, PNota and FastExe above belong to the same set. Whole numbers hold 16-bit values
  // unless noted. The defaults are the values of a new company's configuration rows. tbConf of
  // ANNI.
  bool IvaArt = false;      // a line's VAT rate comes from the article
  int IvaCod = 0;           // default VAT code of new rows (32-bit)
  bool PrdFsc = false;      // mark-up and discount price lists for new customers
  int CodPadr = 0;          // article-line posting mode
  bool NoSconti = false;    // discount columns hidden
  bool NoSconti1 = false;   // second and third line discounts disabled
  int NoFatMlt = 0;         // 0 to 6: how line prices and totals are computed
  bool RicTab = false;      // leaving a code field with Tab runs its lookup
  bool RicIa = false;       // description searches use the plain pattern search
  int OrdCd = 0;            // 1 = article lists and reports sort by code
  bool ImageArt = false;    // article pictures listed in the pictures table
  QString ImageUnit;        // drive prefix of article picture paths (2 characters)
  bool CarScar = false;     // option of the variant and stock lookup of line entry
  int VarSet = 0;           // article variants mode
  QString UmArt;            // default unit of measure of new articles (4 characters)
  bool RiDisArt = false;    // the article window requeries on each activation
  bool PesiArt = false;     // article weights with tare definitions
  int ColPesCnf = 0;        // packages and weights setting of line posting
  bool FiscMg = false;      // the company runs the fiscal warehouse
  bool DcCalc = false;      // where a line's second quantity factor multiplies the price
  bool AutoLotto = false;   // automatic batch numbers for new lines
  bool AutoColPes = false;  // default packages-and-weights-computed mark of new documents
  bool QrySel = false;      // article lists open on query-by-selection
  bool QrySelCF = false;    // customer and supplier lists open on query-by-selection
  bool QrySel1 = false;     // chart-of-accounts pickers open on query-by-selection
  bool MagOpen = false;     // the line-entry window stays open after a line
  bool LimitMg = false;     // article lists limited to LimitMgTop rows
  int LimitMgTop = 0;
  int RighePortr = 0;          // lines per page of the generic text report, portrait
  int RigheLands = 0;          // the same in landscape
  QString NumeroBis;           // default supplementary number of new documents
  bool AccessoRapido = false;  // document lists show only the newest 26 without a search
  bool AutoArtic = false;      // default state of the article tool of document windows
  bool VisNoteArt = false;     // article notes shown in line entry
  bool VisNoteDist = false;    // bill-of-materials notes shown in line entry
  bool TracOrd = false;        // order tracing
  bool FrzMovOrd = false;      // option of the fulfilment of customer and supplier orders
  bool ValutaCorr = false;     // current-currency boxes of batch runs start ticked
  bool NoScPgCl = false;       // payment-schedule option of customer documents
  bool NoScPgFr = false;       // the same for supplier documents
  // tbConf1 of ANNI.
  QString AutoCda = QStringLiteral("NUOVO");  // code and prefix of new placeholder records
  bool LstVndSpp = false;      // sales price-list option of line entry and document import
  bool VrfCampAttivo = false;  // mandatory-field checking of documents
  int TTasks = 0;              // task-list setting of the monitor panel; 0 = no panel
  int LivSemaforo = 0;         // level of the customer stoplight; 0 = off
  int AreaSepa = 0;            // bank-detail fields of the document bank dialog
  bool AutoFatt = false;       // self-invoicing
  int AutoFattCod = 0;         // code used by self-invoices
  QString DrawingCodes;        // captions of the drawing-code fields
  QString CodMatPri;           // caption of the raw-material code field
  QString GaranzNote;          // caption of the warranty and notes article field
  QString TrattSup;            // caption of the surface treatment article field
  QString TrattTer;            // caption of the heat treatment article field
  QString GridHFontName;       // font of grid headings; empty = design font
  int GridHFontSize = 0;
  QString GridFontName;  // font of grid cells
  int GridFontSize = 0;
  // tbConf of CONTRATTI (NumDecD and NumDecQ above).
  int FindA = 2;                   // default search field of article lists
  int PrdfCod = 1;                 // 1 to 4: column on which list grids place the cursor
  bool NoMessaggi = false;         // repeated warning messages suppressed
  bool ContrattoNote = false;      // the contracts window opens with its notes shown
  QString PostCodice;              // suffix of new resource codes
  int CampGrig = 0;                // notes editing style of the commercial area: 0 grid, 1 field
  bool AreaComOrd = false;         // planning lists sort by sequence
  std::array<QString, 4> CampiXc;  // captions of four extra fields of prospects and contacts
  bool AnteprMax = false;          // report previews open maximised (set by the loader)
  // Mark-up handling forced for job orders: set from the configuration window until the
  // program ends, never stored.
  bool FrzRic = false;
  // ---- end of the configuration flags ------------------------------------------------------

  // Shared lists of ten slots, each empty until set. Esercizi: the company's years, newest
  // first (EserciziAzienda); AnniTab: the years that have per-year tables; ActBarIcoList:
  // "tool name,image key" entries handed to ActBarIco (core/windows/windows.h).
  QStringList Esercizi = QStringList(10);
  QStringList AnniTab = QStringList(10);
  QStringList ActBarIcoList = QStringList(10);

  // Derived paths.
  // Start-up values (set by the start-up sequence and the log-in).
  bool MultiUser = true;
  bool ProdPresente = false;        // the production program is installed beside this one
  bool ProdAttiva = false;          // the company's production catalog PRODUZ is in use
  std::array<QString, 15> NomeTab;  // personalised table names, slots 0 to 14
  int DimCod = 0;
  int DimDes = 0;
  QString QryIntegrCF;
  int ValutaCod = 6;  // currency of the working year
  QString ValutaPrdf = QStringLiteral("EURO");
  QString AliqIva;  // type of the default VAT code (30 characters)
  float PercIva = 0;
  float PercInd = 0;
  std::shared_ptr<platform::db::Connection> CnDitte;  // shared DITTE connection, open to exit
  std::shared_ptr<platform::db::Connection>
      CnFiscMg;        // the fiscal warehouse's MOVIMENT, with FiscMg
  bool UtC12 = false;  // right C12 of the logged user (always for the built-in users)
  QString CapScheda = QStringLiteral("Scheda");
  QString CapSchedaDc = QStringLiteral("Scheda (doppio-click)");
  std::array<QString, 30> StmpTabelle, StmpFormule, StmpSort;
  std::array<QString, 10> StmpParam;
  std::array<QString, 20> CampiContr;
  // The company's own captions of job-order fields (up to 12 characters each), entries 0 to
  // 24; an empty entry keeps the designed caption.
  std::array<QString, 25> CampiComm;
  // The agency's own captions (up to 15 characters each) of the agency settings file; an
  // empty slot keeps the designed caption.
  std::array<QString, 64> CampiAg;
  // Two sets of personalised row-grid layouts.
  std::array<int, 20> PersGridGriglia{}, PersGridLargh{}, PersGridAllin{};
  std::array<int, 20> PersGridGriglia2{}, PersGridLargh2{}, PersGridAllin2{};
  std::array<QString, 20> PersGridIntest, PersGridCampo, PersGridFormato;
  std::array<QString, 20> PersGridIntest2, PersGridCampo2, PersGridFormato2;
  std::array<bool, 20> PersGridBlocc{}, PersGridBlocc2{};
  // A personalised layout governs the job-order window's rows grid, its discount columns
  // included; the "2" arrays are the "C" set of production/layoutsets.h.
  bool PersGridAttiva = false;

  // Closes and drops the connections (CnDizion, CnDitte, CnFiscMg) and the dictionary's
  // recordsets; the dictionary counts as closed. Run when the application object ends.
  void releaseConnections();
  void setDataDrive(const QString& letter);     // PathBase, PathAltro from UnitaRete
  void setCompany(const QString& companyCode);  // PathDitta for "001", "002" ...
  bool isBuiltInUser() const;                   // "ADMIN" or "SERVICE"
};

Session& session();
// Replaces the whole state (tests, company switch); returns the new state.
Session& resetSession();

// Reader of another installation's settings file, for the "RMT" prefix of ApriDBAdo: given
// the file's designed path, fills data source, authentication letter, user, password and
// drive letter, and returns -1 when the file was read and accepted. The shell registers the
// settings-file reader here at start-up; without one, "RMT" opens fail with -1.
using RemoteSettingsReader =
    std::function<int(const QString& iniPath, QString& dataSource, QString& auth, QString& user,
                      QString& password, QString& drive)>;
void setRemoteSettingsReader(RemoteSettingsReader reader);
const RemoteSettingsReader& remoteSettingsReader();

}  // namespace core
