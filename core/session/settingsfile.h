#pragma once
// The installation's settings files in the ALTRO folder of the program drive:
//
// Zumel.ini: positional value lines ("#" lines are comments and do not count):
//    0 host name of the database server          8 connection time-out (seconds)
//    1 data source ["/" provider]                9 command time-out (seconds)
//    2 authentication letter ("W" or "S")       10 first documents folder
//    3 database user                            11 second documents folder
//    4 password ["/" second password]           12 third documents folder
//    5 drive letter of the data tree            13 report connection user
//    6 shared folder                            14 report connection password
//    7 country letters, at once followed by a date-style number ("IT", "US104")
// The provider names the backend: "QSQLITE" (also when empty) or "QPSQL"; the data source of
// a PostgreSQL installation is host[,port][\database]. With authentication "S" the three
// passwords are stored scrambled (three decimal digits per character, the character code
// plus the installation's offset), unless line 4 holds the installation's default
// password, which is stored as it stands.
//
// The program only reads Zumel.ini; the installer writes it (writeSettingsFile), readable by
// its owner only. The reader warns when the file can be read by other users.
//
// Zumel-CRM.ini: one documents folder per line: characters 1-3 the key, from character 6 the
// folder, optionally followed by "--" and a description.
//
// Installation settings (QSettings, organisation "Zumel", group "Installation"):
//   PasswordOffset      offset of the scrambled passwords (default kDefaultPasswordOffset)
//   DefaultSqlPassword  the default password stored unscrambled; a new installation writes
//                       the designed value of the installation data file
//                       installation/settings.ini, which is also the value of an installation
//                       that lacks the key (no secret is part of the program)
//   ModemPort<n>        the device of the modem's serial port number n (the company's PORTAM);
//                       without it port n is /dev/ttyS<n-1>

#include <QString>
#include <QStringList>
#include <QVariant>

namespace core {

struct Session;

// Designed paths of the two files on a drive: drive + ":\VadizA\Altro\Zumel.ini" and
// drive + ":\VadizA\Altro\Zumel-CRM.ini".
QString settingsFilePath(const QString& drive);
QString crmIniFilePath(const QString& drive);

// ---- stored passwords ------------------------------------------------------------------

inline constexpr int kDefaultPasswordOffset = 100;

struct PasswordScrambleSettings {
  int offset = kDefaultPasswordOffset;  // 0 to 998
  QString defaultSqlPassword;           // empty: none
  // True when `pwd` is the default password (kept unscrambled).
  bool isDefault(const QString& pwd) const {
    return !defaultSqlPassword.isEmpty() && pwd == defaultSqlPassword;
  }
};
// The installation's values (read at every call; a missing or unusable offset gives the
// default offset, a missing default password the designed one).
PasswordScrambleSettings passwordScrambleSettings();

// The designed value of an installation setting (installation/settings.ini of the
// installation data, group "Installation"); an invalid value when there is none.
QVariant designedInstallationSetting(const QString& key);
// An installation setting of this workstation (group "Installation"), or its designed value
// when the settings do not hold it; an invalid value when neither does.
QVariant installationSetting(const QString& key);
// Writes each designed installation setting that the installation's settings do not hold
// yet. Returns an empty text, or what failed.
QString writeInstallationSettings();

// The scrambled form of a clear password; `ok` false (and an empty result) when a character
// cannot be written in three digits with this offset.
QString scramblePassword(const QString& clear, int offset, bool* ok = nullptr);
// The clear password of a scrambled value; `ok` false (and an empty result) when the value
// is not made of groups of three digits giving character codes above 0.
QString unscramblePassword(const QString& stored, int offset, bool* ok = nullptr);

// ---- reading ---------------------------------------------------------------------------

// Reads a settings file. An empty `iniPath` is the workstation's own file,
// settingsFilePath(drive): its values and the derived run-time values go into session()
// (see below) and into the outputs. A non-empty `iniPath` names another installation's file
// (" (Client)" in every message): only lines 0 to 5 are read, into the outputs only; the
// session is left as it is.
//
// Outputs: host (line 0), data source (line 1 before "/"), authentication letter (upper
// case), user, password (unscrambled), drive (in: the drive of the workstation's file and the
// data drive when the file has no line 5; out: line 5).
// Session values (own file, lines present in the file): SqlProvider, SqlPwd2, PathCondivisa
// (+ "\"), IsoPaese, StileConvert, ConnTimeout, CmdTimeout, PathDoc1..3, RptUser, RptPwd;
// derived: PathStampe, Nazione, FmtData6, FmtData8, Dizionario, ColLingua.
//
// Returns -1 when the file was read and accepted. 0 when it is missing (box "Configuration
// file not found!" with the path), when the user declines an incomplete file (Yes/No
// question "Configuration problem!"), or after a box "Source VerifFileConf() - " + step for a
// file that cannot be read, a file that is not text (a control character other than the tab,
// or a line longer than 1000 characters, in the lines read), an authentication letter other
// than "W" or "S", a drive line that is not a letter (optionally with ":" or ":\"), an unknown
// provider, a data source of the wrong form or a damaged scrambled password; but for the
// passwords, the box names the file and its line ("[path] line n", comment lines counted).
// CR LF, LF and CR end a line alike. Outputs and session change only when the result is -1.
int VerifFileConf(const QString& iniPath, QString& host, QString& dataSource, QString& auth,
                  QString& user, QString& password, QString& drive);
// The workstation's own file into the session, as the start-up reads it:
// VerifFileConf("", NomePc, SqlServer, SqlAuth, SqlUser, SqlPwd, UnitaRete), with UnitaRete
// the drive of the file (the start-up sets it to UnitaProg first).
int VerifFileConf();

// Warnings of the settings files read so far that the start-up writes where the user or the
// administrator sees them (a file that other users can read or change); each file is
// reported once per process. Taking them empties the list.
QStringList takeSettingsFileWarnings();
// The warning for one native file, empty when only its owner may read and write it.
QString settingsFilePermissionWarning(const QString& nativePath, const QString& isoPaese);

// Registers the reader of other installations' settings files with the database opener
// ("RMT" paths of ApriDBAdo).
void installRemoteSettingsReader();

// Reads Zumel-CRM.ini into CrmIniKey, CrmIniPath and CrmIniDesc of the session. An empty
// path is the file of the program drive, crmIniFilePath(UnitaProg). Returns false when the
// file is missing (the slots keep their content); entries past the fifteenth are ignored.
bool readCrmIni(const QString& designedPath = QString());

// ---- writing (installer) ---------------------------------------------------------------

// The values of one Zumel.ini, passwords in the clear.
struct SettingsFileContent {
  QString NomePc;
  QString SqlServer;
  QString SqlProvider;  // "QSQLITE", "QPSQL" or empty (SQLite)
  QString SqlAuth = "W";
  QString SqlUser;
  QString SqlPwd;
  QString SqlPwd2;
  QString UnitaRete = "C";
  QString PathCondivisa;  // a final "\" is dropped (the reader appends one)
  QString IsoPaese = "IT";
  int CountryNumber = 0;  // the number after the country letters: StileConvert, + 100
                          // for month-first eight-character dates; 0 writes none
  int ConnTimeout = 15;
  int CmdTimeout = 30;
  QString PathDoc1;
  QString PathDoc2;
  QString PathDoc3;
  QString RptUser;
  QString RptPwd;

  // The session's values (as VerifFileConf leaves them).
  static SettingsFileContent fromSession(const Session& s);
};

// Writes Zumel.ini at a designed path (folders made as needed), readable and writable by its
// owner only, passwords scrambled as the installation's settings say. Returns an empty text
// on success, else what failed (never a password).
QString writeSettingsFile(const QString& designedPath, const SettingsFileContent& content);

}  // namespace core
