#pragma once
// The program-wide state of one run: the settings-file values, the folder paths, the
// log-in state and the configuration flags, as members of one object. A company or year
// switch replaces them here and nowhere else; nothing caches a copy.

#include <QString>
#include <functional>
#include <memory>

namespace platform::db {
class Connection;
class Recordset;
}

namespace core {

struct Session {
  // Drives and folders (designed paths, "C:\VADIZA\ALTRO\" ...).
  QString UnitaProg = "C";      // program drive letter
  QString UnitaRete = "C";      // drive letter of the data tree
  QString PathBase;             // UnitaRete + ":\VADIZA\"
  QString PathAltro;            // UnitaRete + ":\VADIZA\ALTRO\"
  QString PathDitta;            // UnitaRete + ":\VADIZA\DITTE\DITTA" + code + "\"
  QString PathImmagini;
  QString PathCondivisa;        // shared folder, ends in "\"
  QString PathStampe;

  // Settings file.
  QString NomePc;               // host of the database server
  QString SqlServer;            // data source
  QString SqlProvider;          // "QSQLITE" (also when empty) or "QPSQL"
  QString SqlAuth = "W";        // "W" or "S"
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

  // Log-in state.
  QString NomeUtente;
  int NumUtente = 0;
  bool UtService = false;
  QString Dizionario = "Default";
  QString ColLingua = "1";
  QString DataLogin;            // six-digit working date
  QString AnnoSuff;             // two-digit working year
  QString NomeDitta;
  QString NomeHost;             // this workstation's host name

  // Dictionary connection state.
  bool DizionAperto = false;
  std::shared_ptr<platform::db::Connection> CnDizion;  // open from start-up to exit
  // The result of the last lookup of each kind (valid until the next lookup of that kind):
  // window texts, named tables, coded lists and menus; messages; long texts.
  std::shared_ptr<platform::db::Recordset> RsDizForm;
  std::shared_ptr<platform::db::Recordset> RsDizMsg;
  std::shared_ptr<platform::db::Recordset> RsDizMemo;

  // Configuration flags read by the core procedures.
  int NumDec = 2;               // decimals of the working year's currency
  int NumDecD = 2;              // decimals of prices
  int NumDecQ = 2;              // decimals of quantities
  bool PNota = false;           // the accounting journal is in use
  int ReteTemp = 3;             // network failures of one open call before it is reported
  bool FastExe = false;

  // Derived paths.
  void setDataDrive(const QString& letter);          // PathBase, PathAltro from UnitaRete
  void setCompany(const QString& companyCode);       // PathDitta for "001", "002" ...
  bool isBuiltInUser() const;                        // "ADMIN" or "SERVICE"
};

Session& session();
// Replaces the whole state (tests, company switch); returns the new state.
Session& resetSession();

// Reader of another installation's settings file, for the "RMT" prefix of ApriDBAdo: given
// the file's designed path, fills data source, authentication letter, user, password and
// drive letter, and returns -1 when the file was read and accepted. The shell registers the
// settings-file reader here at start-up; without one, "RMT" opens fail with -1.
using RemoteSettingsReader = std::function<int(const QString& iniPath, QString& dataSource,
                                               QString& auth, QString& user, QString& password,
                                               QString& drive)>;
void setRemoteSettingsReader(RemoteSettingsReader reader);
const RemoteSettingsReader& remoteSettingsReader();

}  // namespace core
