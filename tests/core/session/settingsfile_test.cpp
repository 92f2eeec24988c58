// The settings files: Zumel.ini read into the session (positions, comments, derived values,
// the incomplete-file question, providers and data sources, stored passwords, the variant for
// another installation, permissions), written by the installer and read back, used by the
// database opener on both backends; Zumel-CRM.ini.

#include "core/session/settingsfile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <memory>
#include <random>

#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/fs/fs.h"
#include "platform/ui/dialogs.h"
#include "tests/support/core_fixture.h"
#include "tests/support/printers.h"

namespace {

namespace fs = platform::fs;
namespace ui = platform::ui;

// Mode 600. It is the default for files written by writeRaw, so the permission warning comes up
// only in cases that ask for a wider mode, and it is the mode writeSettingsFile has to leave on
// its own file.
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// Qt adds the flags of the user running the program; the mode bits are the others.
constexpr QFileDevice::Permissions kThisUser =
    QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
// Mode 644: reading by group and others is enough to bring up the permission warning. Writing by
// the group alone is tried separately in PermissionWarningOncePerFile.
constexpr QFileDevice::Permissions kWorldReadable =
    kOwnerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther;

// The outputs of a call for another installation's file.
struct Outputs {
  // The defaults are recognisable values, so that a refused call which leaves the outputs alone
  // can be told from one that clears them: after a missing file out.host must still be
  // "prev-host".
  QString host = "prev-host";
  QString dataSource = "prev-ds";
  QString auth = "W";
  QString user = "prev-user";
  QString password = "prev-pwd";
  QString drive = "C";
};

// A value of the session or of the outputs by name ("out.password" for the outputs).
QString valueOf(const core::Session& session, const Outputs& outputs, const std::string& name) {
  // The table rows name a value as text, and this map, built once, turns the name into a read of
  // the session or of the outputs. Numbers are returned as text too, so a StileConvert of 4 is
  // expected as "4". A new name in a row needs an entry here.
  static const std::map<std::string, std::function<QString(const core::Session&, const Outputs&)>>
      getters = {
          {"NomePc", [](auto& s, auto&) { return s.NomePc; }},
          {"SqlServer", [](auto& s, auto&) { return s.SqlServer; }},
          {"SqlProvider", [](auto& s, auto&) { return s.SqlProvider; }},
          {"SqlAuth", [](auto& s, auto&) { return s.SqlAuth; }},
          {"SqlUser", [](auto& s, auto&) { return s.SqlUser; }},
          {"SqlPwd", [](auto& s, auto&) { return s.SqlPwd; }},
          {"SqlPwd2", [](auto& s, auto&) { return s.SqlPwd2; }},
          {"UnitaRete", [](auto& s, auto&) { return s.UnitaRete; }},
          {"PathCondivisa", [](auto& s, auto&) { return s.PathCondivisa; }},
          {"PathStampe", [](auto& s, auto&) { return s.PathStampe; }},
          {"IsoPaese", [](auto& s, auto&) { return s.IsoPaese; }},
          {"StileConvert", [](auto& s, auto&) { return QString::number(s.StileConvert); }},
          {"FmtData6", [](auto& s, auto&) { return s.FmtData6; }},
          {"FmtData8", [](auto& s, auto&) { return s.FmtData8; }},
          {"Nazione", [](auto& s, auto&) { return s.Nazione; }},
          {"Dizionario", [](auto& s, auto&) { return s.Dizionario; }},
          {"ColLingua", [](auto& s, auto&) { return s.ColLingua; }},
          {"ConnTimeout", [](auto& s, auto&) { return QString::number(s.ConnTimeout); }},
          {"CmdTimeout", [](auto& s, auto&) { return QString::number(s.CmdTimeout); }},
          {"PathDoc1", [](auto& s, auto&) { return s.PathDoc1; }},
          {"PathDoc2", [](auto& s, auto&) { return s.PathDoc2; }},
          {"PathDoc3", [](auto& s, auto&) { return s.PathDoc3; }},
          {"RptUser", [](auto& s, auto&) { return s.RptUser; }},
          {"RptPwd", [](auto& s, auto&) { return s.RptPwd; }},
          {"out.host", [](auto&, auto& o) { return o.host; }},
          {"out.dataSource", [](auto&, auto& o) { return o.dataSource; }},
          {"out.auth", [](auto&, auto& o) { return o.auth; }},
          {"out.user", [](auto&, auto& o) { return o.user; }},
          {"out.password", [](auto&, auto& o) { return o.password; }},
          {"out.drive", [](auto&, auto& o) { return o.drive; }},
      };
  const auto it = getters.find(name);
  // A misspelt name in a row has to fail the test; the return is needed because the end iterator
  // must not be dereferenced below.
  if (it == getters.end()) {
    ADD_FAILURE() << "no value named " << name;
    return QString();
  }
  return it->second(session, outputs);
}

// A temporary folder as drive C (and R for another installation), the installation's
// QSettings in it, scripted boxes, and a session with recognisable previous values.
class SettingsFileTest : public ::testing::Test {
 protected:
  // The folders are made before the drives are pointed at them, and the QSettings path is
  // redirected so that the settings of the user running the tests are neither read nor changed.
  // setPath has no effect on QSettings objects that already exist, so it comes before the tests
  // create theirs.
  void SetUp() override {
    ASSERT_TRUE(tmp_.isValid());
    QDir().mkpath(tmp_.path() + "/C");
    QDir().mkpath(tmp_.path() + "/R");
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, tmp_.path() + "/config");
    fs::setRoot(tmp_.path() + "/C");
    fs::mapDrive('R', tmp_.path() + "/R");
    core::Session& s = core::resetSession();
    s.UnitaProg = "C";
    s.UnitaRete = "C";
    s.SqlServer = "previous";
    s.PathCondivisa = "Z:\\PREV\\";
    // Serves the case of a country other than Italy and the United States: with DE7 the dictionary
    // must stay "Spanish", which gives language column 3.
    s.Dizionario = "Spanish";
    ui::Dialogs::startScript();
    ui::Dialogs::clearShown();
    // Throws away warnings left over from an earlier read, since the tests count the ones they
    // find.
    core::takeSettingsFileWarnings();
  }
  // Drive mapping, QSettings path, box script and session are shared by the whole process, so they
  // are put back for the tests that follow in the same binary.
  void TearDown() override {
    ui::Dialogs::stopScript();
    fs::setRoot(QString());
    fs::resetDrive('R');
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString());
    core::resetSession();
  }

  // Empties both drives and the installation's settings, and starts the session again.
  void clean() {
    // Lets a loop over cases start each one as a new test would. The mappings are dropped before
    // the folders are deleted, and SetUp then makes C and R again; tmp_ itself stays, so the
    // native paths are the same from case to case.
    TearDown();
    for (const char* sub : {"/C", "/R", "/config"}) QDir(tmp_.path() + sub).removeRecursively();
    SetUp();
  }
  // Writes a file with the given bytes at a designed path.
  void writeRaw(const QString& designedPath, const QByteArray& bytes,
                QFileDevice::Permissions mode = kOwnerOnly) {
    // An empty native path means that the drive of the designed path is not mapped. A failed
    // ASSERT leaves only this helper, not the calling test, which is why the failure message names
    // the path.
    const QString native = fs::nativePath(designedPath);
    ASSERT_FALSE(native.isEmpty()) << designedPath.toStdString();
    QDir().mkpath(QFileInfo(native).absolutePath());
    QFile f(native);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();
    // The mode is set explicitly after writing, so the umask of the user running the tests has no
    // influence on the permission checks.
    ASSERT_TRUE(QFile::setPermissions(native, mode));
  }
  void setScrambleSettings(int offset, const char* defaultPassword) {
    // An offset of -1 and a null password write no key, which leaves the reader to its designed
    // values; an offset of 0 would be stored as a real setting. Organisation and application name
    // have to match those the reader uses.
    QSettings st(QSettings::IniFormat, QSettings::UserScope, "Zumel", "Zumel");
    if (offset >= 0) st.setValue("Installation/PasswordOffset", offset);
    if (defaultPassword) st.setValue("Installation/DefaultSqlPassword", defaultPassword);
    st.sync();
  }

  QTemporaryDir tmp_;
};

// ---- reading ---------------------------------------------------------------------------

// Scrambled with the designed offset 100: "Secret1", "abc", "Rpt".
#define SECRET1 "183201199214201216149"
// A stored character is its code plus the offset, written in three digits: a is 97 and gives 197,
// b gives 198, c gives 199.
#define ABC "197198199"
#define RPT "182212216"
// Stands for the designed default password of the installation data in the cases' texts.
#define DEFAULT_PWD "<default password>"

// A case's bytes with the designed default password in place of DEFAULT_PWD.
QByteArray withDefaultPassword(const char* text) {
  // The placeholder keeps the real default password out of this source, which the last test of the
  // file demands. The text is taken up to its first NUL, so a file with a NUL byte cannot be given
  // as a table row; RefusesAFileThatIsNotText builds those as byte arrays.
  return QByteArray(text).replace(
      DEFAULT_PWD, core::designedInstallationSetting("DefaultSqlPassword").toString().toUtf8());
}

// One row of the reading table: what is on disk, how the boxes are answered, and what must come
// out. The rows use designated initialisers, which must follow the order of the fields here, so
// moving a field means reordering the rows that name it.
struct IniCase {
  const char* label;
  const char* file;     // nullptr: no file
  // Also selects the form of VerifFileConf that takes a path and outputs, instead of the one that
  // fills the session.
  bool client = false;  // another installation's file, R:\Zumel.ini
  bool worldReadable = false;
  // Because -1 means that no key is written, a row can still ask for an offset of 0.
  int offset = -1;  // the installation's settings (-1 / nullptr: none)
  const char* defaultPassword = nullptr;
  // Queued before the call and used up in order. An answer left over fails the row, as it means
  // that an expected question was not asked.
  std::vector<int> answers;  // answers to the boxes
  // -1 is an accepted file and 0 a refused one; a row that says nothing expects acceptance.
  int result = -1;
  // Compared in number and order, so a row without boxes requires that none is shown.
  std::vector<const char*> boxes;  // every box's text; a final "*" compares the beginning
  // Pairs of a name known to valueOf and the expected text. Session values not listed are not
  // checked.
  std::vector<std::pair<const char*, const char*>> expect;
  // Left null, the row requires that no warning at all is pending after the call.
  const char* warning = nullptr;  // the beginning of the one warning expected
};

// Drive and backslashes as the program itself writes them; fs::nativePath turns this into a path
// below the temporary folder. The form of VerifFileConf without arguments reads this file.
const char* const kDesignedPath = "C:\\VadizA\\Altro\\Zumel.ini";

// The meaning of a line lies in its position alone, comment lines not counted: host, data source
// with provider, authentication, user, the two passwords, data drive, shared folder, country, two
// timeouts, three document folders, report user and report password. A line left out therefore
// shifts the ones after it, and that is why empty lines stand in the texts for values not given.
// User and passwords may be empty; an empty host or shared folder, like a file that ends too
// early, leads to the question whether to go on.
const std::vector<IniCase>& iniCases() {
  static const std::vector<IniCase> cases = {
      {.label = "a complete file",
       .file = "SRV01\nSRV01  /  qsqlite \nw\nsa\npw1/ pw2\nd\n\\\\srv01\\zumel\nIT\n20s\n45\n"
               "C:\\Doc1\nC:\\Doc2\n  C:\\Doc3  \nrpt\nrptpw\n",
       .expect = {{"NomePc", "SRV01"},
                  {"SqlServer", "SRV01"},
                  {"SqlProvider", "QSQLITE"},
                  {"SqlAuth", "W"},
                  {"SqlUser", "sa"},
                  {"SqlPwd", "pw1"},
                  {"SqlPwd2", " pw2"},
                  {"UnitaRete", "D"},
                  {"PathCondivisa", "\\\\srv01\\zumel\\"},
                  {"PathStampe", "\\\\srv01\\zumel\\STAMPE\\"},
                  {"IsoPaese", "IT"},
                  {"StileConvert", "0"},
                  {"FmtData6", "ddmmyy"},
                  {"FmtData8", "dd/mm/yy"},
                  {"Nazione", "ITALIA"},
                  {"Dizionario", "Default"},
                  {"ColLingua", "1"},
                  {"ConnTimeout", "20"},
                  {"CmdTimeout", "45"},
                  {"PathDoc1", "C:\\Doc1"},
                  {"PathDoc2", "C:\\Doc2"},
                  {"PathDoc3", "C:\\Doc3"},
                  {"RptUser", "rpt"},
                  {"RptPwd", "rptpw"}}},
      {.label = "comments, CR LF, Windows-1252, a US date style, lines past the fifteenth",
       .file = "# installation of the head office\r\nSRV02\r\n#\r\nSRV02\r\nW\r\n# login\r\n"
               "\r\n\r\nC\r\nC:\\Condivisa\\\r\n# country\r\nus104\r\n\r\nx\r\n"
               "C:\\Documenti\\Per\xe8\r\n\r\n\r\n #not a comment\r\nlast\r\nignored\r\n",
       .expect = {{"SqlServer", "SRV02"},
                  {"SqlProvider", ""},
                  {"SqlUser", ""},
                  {"SqlPwd", ""},
                  {"UnitaRete", "C"},
                  {"PathCondivisa", "C:\\Condivisa\\\\"},
                  {"IsoPaese", "US"},
                  {"StileConvert", "4"},
                  {"FmtData6", "mmddyy"},
                  {"FmtData8", "mm/dd/yy"},
                  {"Nazione", "UNITED STATES"},
                  {"Dizionario", "English"},
                  {"ColLingua", "2"},
                  {"ConnTimeout", "0"},
                  {"CmdTimeout", "0"},
                  {"PathDoc1", "C:\\Documenti\\Per\xc3\xa8"},
                  {"PathDoc3", ""},
                  {"RptUser", "#not a comment"},
                  {"RptPwd", "last"}}},
      {.label = "another country keeps the dictionary language",
       .file = "SRV\nSRV\nW\n\n\nC\nC:\\C\nDE7\n",
       .expect = {{"IsoPaese", "DE"},
                  {"StileConvert", "7"},
                  {"FmtData8", "dd/mm/yy"},
                  {"Dizionario", "Spanish"},
                  {"ColLingua", "3"},
                  {"Nazione", "ITALIA"}}},
      {.label = "fewer lines: the question, Yes keeps the previous values of the rest",
       .file = "SRV\nSRV\nW\nsa\n\nE\n",
       .answers = {ui::vbYes},
       .boxes = {"Problema su configurazione!\r\n[ E:\\VadizA\\Altro\\Zumel.ini ]\r\n\r\n"
                 "Confermi comunque?"},
       .expect = {{"SqlServer", "SRV"},
                  {"UnitaRete", "E"},
                  {"PathCondivisa", "Z:\\PREV\\"},
                  {"PathStampe", "Z:\\PREV\\STAMPE\\"},
                  {"ConnTimeout", "15"}}},
      {.label = "fewer lines: No leaves the session as it was",
       .file = "SRV\nSRV\nW\nsa\n",
       .answers = {ui::vbNo},
       .result = 0,
       .boxes = {"Problema su configurazione!\r\n[ C:\\VadizA\\Altro\\Zumel.ini ]*"},
       .expect = {{"SqlServer", "previous"}, {"SqlUser", ""}, {"Dizionario", "Spanish"}}},
      {.label = "comment lines only: the question names the caller's drive",
       .file = "# one\n#two\n",
       .answers = {ui::vbNo},
       .result = 0,
       .boxes = {"Problema su configurazione!\r\n[ C:\\VadizA\\Altro\\Zumel.ini ]\r\n\r\n"
                 "Confermi comunque?"}},
      {.label = "an empty shared folder is incomplete although it would become \"\\\"",
       .file = "SRV\nSRV\nS\nsa\n\nC\n\nIT\n",
       .answers = {ui::vbYes},
       .boxes = {"Problema su configurazione!*"},
       .expect = {{"PathCondivisa", "\\"}, {"SqlAuth", "S"}, {"SqlPwd", ""}}},
      {.label = "the question in the file's own language",
       .file = "\nSRV\nW\nsa\n\nC\nC:\\C\nUS\n",
       .answers = {ui::vbNo},
       .result = 0,
       .boxes = {"Configuration problem!\r\n[ C:\\VadizA\\Altro\\Zumel.ini ]\r\n\r\n"
                 "Confirm however?"}},
      {.label = "a provider that is no backend of ours",
       .file = "SRV\nSRV/SQLNCLI10.1\nW\n\n\nC\nC:\\C\nUS\n",
       .result = 0,
       .boxes = {"Source VerifFileConf() - Verifing parameters ...\r\nZumel\r\n"
                 "Database provider not supported: \"SQLNCLI10.1\" (QSQLITE, QPSQL)\r\n"
                 "[C:\\VadizA\\Altro\\Zumel.ini] line 2"},
       .expect = {{"SqlServer", "previous"}}},
      {.label = "a PostgreSQL data source: host, port and database",
       .file = "db.example\ndb.example,5433\\zumel/QPSQL\nS\nzumel\n" SECRET1 "\nC\nC:\\C\nIT\n",
       .expect = {{"SqlServer", "db.example,5433\\zumel"},
                  {"SqlProvider", "QPSQL"},
                  {"SqlUser", "zumel"},
                  {"SqlPwd", "Secret1"}}},
      {.label = "a PostgreSQL data source with a port that is no number",
       .file = "db\ndb,pg\\zumel/QPSQL\nS\nzumel\n\nC\nC:\\C\nIT\n",
       .result = 0,
       .boxes = {"Source VerifFileConf() - Verifing parameters ...\r\nZumel\r\n"
                 "Origine dati non valida: \"db,pg\\zumel\" (host[,port][\\database])\r\n"
                 "[C:\\VadizA\\Altro\\Zumel.ini] riga 2"}},
      {.label = "an authentication neither W nor S: the file's line is named, comments count",
       .file = "# head office\nSRV\nSRV\n#\nX\nsa\n\nC\nC:\\C\nUS\n",
       .result = 0,
       .boxes = {"Source VerifFileConf() - Verifing parameters ...\r\nZumel\r\n"
                 "Authentication not valid (W, S)\r\n[C:\\VadizA\\Altro\\Zumel.ini] line 5"},
       .expect = {{"SqlServer", "previous"}, {"SqlAuth", "W"}}},
      {.label = "a data drive that is not a letter",
       .file = "SRV\nSRV\nW\nsa\n\n1\nC:\\C\nIT\n",
       .result = 0,
       .boxes = {"Source VerifFileConf() - Verifing parameters ...\r\nZumel\r\n"
                 "Unit\xc3\xa0 dei dati non valida (una lettera)\r\n"
                 "[C:\\VadizA\\Altro\\Zumel.ini] riga 6"},
       .expect = {{"UnitaRete", "C"}}},
      // A line missing before the drive line moves the shared folder into it; the box shows
      // no value, since a moved line may hold a password.
      {.label = "a folder in the drive line, its value not shown",
       .file = "SRV\nSRV\nW\n" SECRET1 "\nC\nC:\\" SECRET1 "\nIT\n",
       .result = 0,
       .boxes = {"Source VerifFileConf() - Verifing parameters ...\r\nZumel\r\n"
                 "Unit\xc3\xa0 dei dati non valida (una lettera)\r\n"
                 "[C:\\VadizA\\Altro\\Zumel.ini] riga 6"}},
      {.label = "a drive letter with a colon, tabs read as blanks",
       .file = "\tSRV\t\nSRV\nW\t\nsa\n\n d:\\ \nC:\\C\tX\nIT\n",
       .expect = {{"NomePc", "SRV"},
                  {"SqlAuth", "W"},
                  {"UnitaRete", "D"},
                  {"PathCondivisa", "C:\\C\tX\\"}}},
      {.label = "a control character in a comment line",
       .file = "SRV\nSRV\nW\n# \x1b[1mlogin\x1b[0m\nsa\n\nC\nC:\\C\nUS\n",
       .result = 0,
       .boxes = {"Source VerifFileConf() - Reading file Zumel.ini\r\nZumel\r\n"
                 "File di configurazione non valido: carattere di controllo (codice 27)\r\n"
                 "[C:\\VadizA\\Altro\\Zumel.ini] riga 4"},
       .expect = {{"SqlServer", "previous"}}},
      {.label = "lines past the fifteenth value line are not read",
       .file = "SRV\nSRV\nW\n\n\nC\nC:\\C\nIT\n15\n30\n\n\n\nrpt\nrptpw\n\x01\x02\x03\n",
       .expect = {{"RptPwd", "rptpw"}}},
      {.label = "scrambled passwords read back",
       .file = "SRV\nSRV\ns\nsa\n" SECRET1 "/" ABC "\nC\nC:\\C\nIT\n15\n30\n\n\n\nrpt\n" RPT "\n",
       .expect = {{"SqlAuth", "S"}, {"SqlPwd", "Secret1"}, {"SqlPwd2", "abc"}, {"RptPwd", "Rpt"}}},
      {.label = "the default password: nothing is unscrambled",
       .file =
           "SRV\nSRV\nS\nsa\n" DEFAULT_PWD "/" ABC "\nC\nC:\\C\nIT\n15\n30\n\n\n\nrpt\n" RPT "\n",
       .expect = {{"SqlPwd", DEFAULT_PWD}, {"SqlPwd2", ABC}, {"RptPwd", RPT}}},
      {.label = "Windows login: stored passwords as they stand",
       .file = "SRV\nSRV\nW\nsa\n" SECRET1 "/" ABC "\nC\nC:\\C\nIT\n",
       .expect = {{"SqlPwd", SECRET1}, {"SqlPwd2", ABC}}},
      {.label = "offset and default password from the installation's settings",
       .file = "SRV\nSRV\nS\nsa\n072105/105\nC\nC:\\C\nIT\n",
       .offset = 7,
       .defaultPassword = "Altro#99",
       .expect = {{"SqlPwd", "Ab"}, {"SqlPwd2", "b"}}},
      {.label = "the default password of the installation's settings stays in the clear",
       .file = "SRV\nSRV\nS\nsa\nAltro#99/" ABC "\nC\nC:\\C\nIT\n",
       .defaultPassword = "Altro#99",
       .expect = {{"SqlPwd", "Altro#99"}, {"SqlPwd2", ABC}}},
      {.label = "another default password in the settings: the designed one is unscrambled",
       .file = "SRV\nSRV\nS\nsa\n" DEFAULT_PWD "\nC\nC:\\C\nIT\n",
       .defaultPassword = "Altro#99",
       .result = 0,
       .boxes = {"Source VerifFileConf() - Processing passwords ...\r\nZumel\r\n"
                 "Password non valida nel file di configurazione (riga 4)"},
       .expect = {{"SqlPwd", ""}}},
      {.label = "a damaged scrambled report password",
       .file = "SRV\nSRV\nS\nsa\n" SECRET1 "\nC\nC:\\C\nUS\n15\n30\n\n\n\nrpt\n18221\n",
       .result = 0,
       .boxes = {"Source VerifFileConf() - Processing passwords ...\r\nZumel\r\n"
                 "Password not valid in the configuration file (value line 14)"},
       .expect = {{"SqlPwd", ""}, {"RptPwd", ""}}},
      {.label = "a missing file",
       .file = nullptr,
       .result = 0,
       .boxes = {"Configuration file not found!\r\n\r\n[C:\\VadizA\\Altro\\Zumel.ini]"}},
      {.label = "a file that other users can read: accepted, with a warning",
       .file = "SRV\nSRV\nW\nsa\n\nC\nC:\\C\nIT\n",
       .worldReadable = true,
       .expect = {{"SqlServer", "SRV"}},
       .warning = "File di configurazione accessibile ad altri utenti!\r\n["},
      {.label = "(Client): lines 0 to 5 into the outputs, the session untouched",
       .file = "REMOTE\nremote,5432\\zumel/QPSQL\nS\nzumel\n" SECRET1 "/" ABC
               "\nR\nR:\\C\nUS104\n99\n99\n\n\n\nrpt\n" RPT "\n",
       .client = true,
       .expect = {{"out.host", "REMOTE"},
                  {"out.dataSource", "remote,5432\\zumel"},
                  {"out.auth", "S"},
                  {"out.user", "zumel"},
                  {"out.password", "Secret1"},
                  {"out.drive", "R"},
                  {"SqlServer", "previous"},
                  {"SqlProvider", ""},
                  {"SqlPwd2", ""},
                  {"IsoPaese", "IT"},
                  {"ConnTimeout", "15"},
                  {"PathCondivisa", "Z:\\PREV\\"},
                  {"RptPwd", ""}}},
      {.label = "(Client): a missing file",
       .file = nullptr,
       .client = true,
       .result = 0,
       .boxes = {"Configuration file not found (Client)!\r\n\r\n[R:\\Zumel.ini]"},
       .expect = {{"out.host", "prev-host"}}},
      {.label = "(Client): an incomplete file",
       .file = "\nremote\nS\n",
       .client = true,
       .answers = {ui::vbNo},
       .result = 0,
       .boxes = {"Problema su configurazione (Client)!\r\n[ C:\\VadizA\\Altro\\Zumel.ini ]\r\n"
                 "\r\nConfermi comunque?"},
       .expect = {{"out.dataSource", "prev-ds"}}},
      {.label = "(Client): a drive that is not a letter, the file named",
       .file = "R\nremote\nW\n\n\n5\n",
       .client = true,
       .result = 0,
       .boxes = {"Source VerifFileConf() (Client) - Verifing parameters ...\r\nZumel\r\n"
                 "Unit\xc3\xa0 dei dati non valida (una lettera)\r\n[R:\\Zumel.ini] riga 6"},
       .expect = {{"out.drive", "C"}}},
      {.label = "(Client): an error box",
       .file = "R\nremote/ODBC\nW\n\n\nR\n",
       .client = true,
       .result = 0,
       .boxes = {"Source VerifFileConf() (Client) - Verifing parameters ...*"}},
  };
  // Passwords are unscrambled only with authentication S and a first password other than the
  // default one. The row with offset 7 reads 072105 as 72 - 7 = 65 and 105 - 7 = 98, which is
  // "Ab". When the first password is the default, the second and the report password stay as
  // stored too.
  return cases;
}

// Runs the table: prepare the drives and settings, write the file, queue the answers, make the
// call, then compare result, boxes, values and warnings. Boxes are checked in full wording, so a
// changed text in the reader has to be changed in the rows as well.
TEST_F(SettingsFileTest, ReadsTheSettingsFile) {
  for (const IniCase& c : iniCases()) {
    SCOPED_TRACE(c.label);
    clean();
    // Has to follow clean(), which deletes the folder where these settings are kept.
    setScrambleSettings(c.offset, c.defaultPassword);
    const QString path = c.client ? QStringLiteral("R:\\Zumel.ini") : QString(kDesignedPath);
    // A null text leaves the file missing, which is not the same as an empty file.
    if (c.file)
      writeRaw(path, withDefaultPassword(c.file), c.worldReadable ? kWorldReadable : kOwnerOnly);
    for (int a : c.answers) ui::Dialogs::queueAnswer(a);

    Outputs out;
    // The client form gets the outputs in the order of the file's first six lines, with the data
    // source already parted from its provider. It must not touch the session, which the rows check
    // by listing session values next to the outputs.
    const int result = c.client ? core::VerifFileConf(path, out.host, out.dataSource, out.auth,
                                                      out.user, out.password, out.drive)
                                : core::VerifFileConf();
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(ui::Dialogs::pendingAnswers(), 0);

    const auto& shown = ui::Dialogs::shown();
    // Stops the test on a difference, because the loop below uses the same index for both lists.
    ASSERT_EQ(shown.size(), c.boxes.size());
    for (size_t i = 0; i < shown.size(); ++i) {
      QString want = QString::fromUtf8(c.boxes[i]);
      if (want.endsWith('*'))
        EXPECT_TRUE(shown[i].text.startsWith(want.chopped(1))) << shown[i].text.toStdString();
      else
        EXPECT_EQ(shown[i].text, want);
      // A question is recognised by its last sentence in either language and must offer Yes and
      // No; the remaining boxes are plain notices with OK alone and no icon.
      const bool question = shown[i].text.contains("Confermi comunque?") ||
                            shown[i].text.contains("Confirm however?");
      EXPECT_EQ(shown[i].buttons, question ? ui::vbYesNo : ui::vbOKOnly);
      EXPECT_EQ(shown[i].icon, question ? ui::vbQuestion : ui::vbNoIcon);
      EXPECT_EQ(shown[i].title, "Zumel");
      // Neither the stored nor the clear passwords are ever shown.
      for (const char* secret : {"Secret1", SECRET1, RPT, "18221"})
        EXPECT_FALSE(shown[i].text.contains(secret)) << shown[i].text.toStdString();
    }
    // The expected text goes through the same replacement as the file, so a row can expect the
    // default password without spelling it out.
    for (const auto& [name, value] : c.expect)
      EXPECT_EQ(valueOf(core::session(), out, name), QString::fromUtf8(withDefaultPassword(value)))
          << name;

    // Taking the warnings also empties the list, so they are fetched once into a local and all
    // checks work on that copy.
    const QStringList warnings = core::takeSettingsFileWarnings();
    if (c.warning) {
      ASSERT_EQ(warnings.size(), 1);
      EXPECT_TRUE(warnings[0].startsWith(QString::fromUtf8(c.warning)))
          << warnings[0].toStdString();
      // The warning names the file by its native path, unlike the boxes, which show the designed
      // path with its drive letter.
      EXPECT_TRUE(warnings[0].contains(QFileInfo(fs::nativePath(path)).absoluteFilePath()));
    } else {
      EXPECT_TRUE(warnings.isEmpty()) << warnings.join("|").toStdString();
    }
  }
}

// Bytes from a fixed seed: the same file in every run.
QByteArray randomBytes(unsigned seed, int size) {
  // The output of std::mt19937 for a given seed is fixed by the C++ standard, so a failing seed
  // fails again on another machine. The mask takes the low eight bits of each number, which lets
  // any byte value occur, NUL and line ends included.
  std::mt19937 gen(seed);
  QByteArray out(size, '\0');
  for (char& c : out) c = char(gen() & 0xff);
  return out;
}

// A file that is not a text of short lines is refused while it is read, with a box that names
// the file and the line; nothing of it reaches the session. Random bytes are never accepted.
TEST_F(SettingsFileTest, RefusesAFileThatIsNotText) {
  // Holds the file as a byte array and not as a C string, since its content may include NUL bytes.
  struct Case {
    std::string label;
    QByteArray file;
    int result;
    QString box;  // the one box; a final "*" compares the beginning; empty: no box
  };
  // Start and end shared by the expected boxes. The text is in Italian because the file is refused
  // while it is being read, before its country line can choose a language.
  const QString reading = "Source VerifFileConf() - Reading file Zumel.ini\r\nZumel\r\n";
  const QString where = "\r\n[C:\\VadizA\\Altro\\Zumel.ini] riga ";
  // The NUL row needs its length, 26, spelled out: as a C string it would end after the 12 bytes
  // up to "sa". The length limit is tried on both sides, 1000 characters accepted and 1001
  // refused. A comment line is bound by it as well: "# " and 9998 dashes make 10,000 characters.
  std::vector<Case> cases = {
      {"a NUL byte in a value", QByteArray("SRV\nSRV\nW\nsa\0x\n\nC\nC:\\C\nIT\n", 26), 0,
       reading + "File di configurazione non valido: carattere di controllo (codice 0)" + where +
           "4"},
      {"a line of 1001 characters", "SRV\nSRV\n" + QByteArray(1001, 'W') + "\nsa\n\nC\nC:\\C\nIT\n",
       0,
       reading + "File di configurazione non valido: riga pi\u00f9 lunga di 1000 caratteri" +
           where + "3"},
      {"a line of 10,000 characters in a comment",
       "# " + QByteArray(9998, '-') + "\nSRV\nSRV\nW\nsa\n\nC\nC:\\C\nIT\n", 0,
       reading + "File di configurazione non valido: riga pi\u00f9 lunga di 1000 caratteri" +
           where + "1"},
      {"a line of 1000 characters is read",
       "SRV\nSRV\nW\nsa\n\nC\nC:\\C\nIT\n15\n30\n" + QByteArray(1000, 'D') + "\n", -1, ""},
  };
  // Sizes run from 66 bytes for seed 1 to 1016 for seed 20. What is wrong first, and in which
  // line, depends on the bytes, so only the beginning of the box is fixed here.
  for (unsigned seed = 1; seed <= 20; ++seed)
    cases.push_back({"random bytes, seed " + std::to_string(seed),
                     randomBytes(seed, int(16 + seed * 50)), 0, reading + "*"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    clean();
    writeRaw(kDesignedPath, c.file);
    EXPECT_EQ(core::VerifFileConf(), c.result);
    const auto& shown = ui::Dialogs::shown();
    ASSERT_EQ(shown.size(), c.box.isEmpty() ? 0u : 1u);
    // The accepted file ends here; the checks below are for refused files, which must leave the
    // session as it was.
    if (c.box.isEmpty()) continue;
    if (c.box.endsWith('*')) {
      EXPECT_TRUE(shown[0].text.startsWith(c.box.chopped(1))) << shown[0].text.toStdString();
      // The exact line is not known for random bytes, but the box still has to say which file it
      // is and give a line.
      EXPECT_TRUE(shown[0].text.contains(where)) << shown[0].text.toStdString();
    } else {
      EXPECT_EQ(shown[0].text, c.box);
    }
    // One value from the second line and one from the seventh: neither may change, even when the
    // fault comes after lines that were read without trouble.
    EXPECT_EQ(core::session().SqlServer, "previous");
    EXPECT_EQ(core::session().PathCondivisa, "Z:\\PREV\\");
  }
}

// CR LF, LF, CR, the two mixed and a last line without its end give the same values.
TEST_F(SettingsFileTest, LineEndsReadAlike) {
  // Fifteen values, one for each value line. The empty one in the middle shows whether CR LF
  // counts as a single end: read as two, it would add empty lines and shift the values after them.
  // The scrambled passwords are sensitive to a stray CR, since their digits are read in groups of
  // three.
  const QStringList values = {"SRV",      "SRV/QSQLITE", "S",  "sa", SECRET1,    "D",
                              "D:\\Cond", "US104",       "20", "40", "D:\\Doc1", "",
                              "D:\\Doc3", "rpt",         RPT};
  // Hands out the line ends in rotation. With the four ends of the mixed case, value 0 gets CR LF,
  // values 1 and 2 LF, value 3 CR LF, and value 4 starts again with CR LF.
  auto joined = [&](const std::vector<const char*>& ends) {
    QString text;
    for (qsizetype i = 0; i < values.size(); ++i)
      text += values[i] + QString::fromLatin1(ends[size_t(i) % ends.size()]);
    return text.toUtf8();
  };
  struct Case {
    const char* label;
    QByteArray file;
  };
  // Removing the single LF leaves the scrambled report password as the very last bytes, so the
  // reader has to take a line that the end of the file closes.
  QByteArray noEnd = joined({"\n"});
  noEnd.chop(1);
  QByteArray noEndCrLf = joined({"\r\n", "\n"});
  noEndCrLf.chop(1);
  const std::vector<Case> cases = {
      {"CR LF", joined({"\r\n"})},
      {"CR", joined({"\r"})},
      {"CR LF and LF mixed", joined({"\r\n", "\n", "\n", "\r\n"})},
      {"LF, the last line without its end", noEnd},
      {"CR LF and LF, the last line without its end", noEndCrLf},
  };
  // The order matters: the checks on the reference reading below pick entries 5 and 6, SqlPwd and
  // UnitaRete, and the last one, RptPwd, by position.
  const std::vector<std::string> names = {
      "NomePc",    "SqlServer",     "SqlProvider", "SqlAuth",      "SqlUser",     "SqlPwd",
      "UnitaRete", "PathCondivisa", "IsoPaese",    "StileConvert", "ConnTimeout", "CmdTimeout",
      "PathDoc1",  "PathDoc2",      "PathDoc3",    "RptUser",      "RptPwd"};
  // clean() resets the session before each reading, so a value missed in one variant shows up as a
  // difference instead of surviving from the reading before.
  auto read = [&](const QByteArray& file) {
    clean();
    writeRaw(kDesignedPath, file);
    EXPECT_EQ(core::VerifFileConf(), -1);
    EXPECT_TRUE(ui::Dialogs::shown().empty());
    QStringList out;
    for (const std::string& name : names) out << valueOf(core::session(), Outputs(), name);
    return out;
  };
  // The LF variant is the reference. Three of its values are checked on their own, because
  // otherwise readings that are all wrong in the same way would count as equal.
  const QStringList lf = read(joined({"\n"}));
  EXPECT_EQ(lf[5], "Secret1");
  EXPECT_EQ(lf[6], "D");
  EXPECT_EQ(lf.last(), "Rpt");  // the last line, unscrambled
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(read(c.file), lf);
  }
}

// The warning about a file that others can read comes once per process, in the file's
// language, and not at all once the file is restricted to its owner.
TEST_F(SettingsFileTest, PermissionWarningOncePerFile) {
  // The country line US makes the warning English, which the check of its text below relies on.
  writeRaw(kDesignedPath, "SRV\nSRV\nW\n\n\nC\nC:\\C\nUS\n", kWorldReadable);
  ASSERT_EQ(core::VerifFileConf(), -1);
  const QStringList first = core::takeSettingsFileWarnings();
  ASSERT_EQ(first.size(), 1);
  EXPECT_TRUE(first[0].startsWith("Configuration file accessible to other users!"));
  EXPECT_TRUE(first[0].endsWith("(chmod 600)."));
  // The same file is read again with its mode unchanged; the read succeeds and must not repeat the
  // warning.
  ASSERT_EQ(core::VerifFileConf(), -1);
  EXPECT_TRUE(core::takeSettingsFileWarnings().isEmpty());

  const QString native = fs::nativePath(kDesignedPath);
  // Asked directly, the function still gives its text although the warning has already been handed
  // out in this process, so the limit to once does not lie here. The answer follows the present
  // mode of the file: mode 600 gives an empty text, and write permission for the group alone gives
  // a warning again.
  EXPECT_FALSE(core::settingsFilePermissionWarning(native, "IT").isEmpty());
  ASSERT_TRUE(QFile::setPermissions(native, kOwnerOnly));
  EXPECT_TRUE(core::settingsFilePermissionWarning(native, "IT").isEmpty());
  ASSERT_TRUE(QFile::setPermissions(native, kOwnerOnly | QFileDevice::WriteGroup));
  EXPECT_FALSE(core::settingsFilePermissionWarning(native, "IT").isEmpty());
}

// Both directions are checked with the same row. "Ab" with offset 7 gives 65 + 7 = 72 and 98 + 7 =
// 105, stored as 072105: the zero in front keeps the groups at three digits, without which they
// could not be told apart. The row with offset 0 shows the bare codes of a blank, a slash and è:
// 032, 047 and 232.
TEST(PasswordScramble, RoundTripAndLimits) {
  struct Case {
    const char* clear;
    int offset;
    const char* stored;
  };
  for (const Case& c : std::vector<Case>{{"Secret1", 100, SECRET1},
                                         {"Ab", 7, "072105"},
                                         {"", 100, ""},
                                         {" /\xc3\xa8", 0, "032047232"}}) {
    // Starts as false here and as true in the loop of bad values, so that the function has to set
    // the flag itself in both outcomes.
    bool ok = false;
    EXPECT_EQ(core::scramblePassword(QString::fromUtf8(c.clear), c.offset, &ok), c.stored);
    EXPECT_TRUE(ok);
    EXPECT_EQ(core::unscramblePassword(c.stored, c.offset, &ok), QString::fromUtf8(c.clear));
    EXPECT_TRUE(ok);
  }
  // A length that is no multiple of three, a letter among the digits, a group that gives code 0
  // after the offset of 100 is taken off, and a minus sign in a text whose length of six would
  // pass.
  for (const char* bad : {"1832", "18x201", "100", "-12345"}) {
    bool ok = true;
    EXPECT_TRUE(core::unscramblePassword(bad, 100, &ok).isEmpty()) << bad;
    EXPECT_FALSE(ok) << bad;
  }
  // The euro sign has the Unicode code 8364, and with the offset 8464, which takes four digits.
  // The result must be empty and not cut short, since it could not be read back.
  bool ok = true;
  EXPECT_TRUE(core::scramblePassword(QString::fromUtf8("\xe2\x82\xac"), 100, &ok).isEmpty());
  EXPECT_FALSE(ok);  // the euro sign's code does not fit in three digits
}

TEST_F(SettingsFileTest, ScrambleSettingsDefaultsAndKeys) {
  // Without the keys: the designed offset and the designed default password of the
  // installation data, nine characters of letters, digits and one sign.
  const QString designed = core::designedInstallationSetting("DefaultSqlPassword").toString();
  // The lookahead allows exactly one character that is neither letter nor digit, with the
  // underscore counted as a sign, and .{9} fixes the length. On failure only the size is printed,
  // so the password does not end up in the test output.
  EXPECT_TRUE(QRegularExpression("^(?=[^\\W_]*[\\W_][^\\W_]*$).{9}$").match(designed).hasMatch())
      << designed.size();
  // No key has been written in this test so far, so both values must come from the designed data.
  core::PasswordScrambleSettings d = core::passwordScrambleSettings();
  EXPECT_EQ(d.offset, core::kDefaultPasswordOffset);
  EXPECT_EQ(d.defaultSqlPassword, designed);
  setScrambleSettings(12, "Other-1");
  d = core::passwordScrambleSettings();
  EXPECT_EQ(d.offset, 12);
  EXPECT_EQ(d.defaultSqlPassword, "Other-1");
  // The null password leaves the key written by the call before in place, so only the offset is
  // checked here. An offset of 1000 cannot work with codes of three digits.
  setScrambleSettings(1000, nullptr);  // unusable: the default offset
  EXPECT_EQ(core::passwordScrambleSettings().offset, core::kDefaultPasswordOffset);
}

// ---- writing ---------------------------------------------------------------------------

core::SettingsFileContent sampleContent() {
  // A content that the writer accepts as it stands. The tests change single fields of it, so
  // whatever is refused later is refused for the changed field. The fields not set here keep the
  // defaults of the type.
  core::SettingsFileContent c;
  c.NomePc = "SRV01";
  c.SqlServer = "127.0.0.1,5432\\zumel";
  c.SqlProvider = "QPSQL";
  c.SqlAuth = "S";
  c.SqlUser = "zumel";
  c.SqlPwd = "Segreto!1";
  // The slash is deliberate: it also separates the two passwords in the file, and can be stored
  // here only because scrambled passwords consist of digits.
  c.SqlPwd2 = "Altro/2";
  c.UnitaRete = "D";
  // The reader adds a backslash to the folder it finds, so the value has to come back with its one
  // final backslash, neither lost nor doubled.
  c.PathCondivisa = "D:\\CONDIVISA\\";
  c.IsoPaese = "US";
  c.CountryNumber = 104;
  c.ConnTimeout = 20;
  c.CmdTimeout = 60;
  c.PathDoc1 = "D:\\DOC1";
  c.RptUser = "report";
  c.RptPwd = "R3port";
  return c;
}

// What the installer writes reads back as it was given, passwords included, and the file is
// its owner's only.
TEST_F(SettingsFileTest, WrittenFileReadsBack) {
  struct Case {
    const char* label;
    std::function<void(core::SettingsFileContent&)> change;
    // Whether the passwords are expected in the file in scrambled form; it decides what the search
    // of the raw text below has to find.
    bool scrambled;
  };
  const std::vector<Case> cases = {
      {"database login: scrambled passwords", [](auto&) {}, true},
      {"the default password stays in the clear",
       [](auto& c) {
         // With the default password nothing is scrambled, so the second password must do without
         // the slash of the sample. The blank in front of x checks that passwords are not trimmed
         // on the way.
         c.SqlPwd = core::designedInstallationSetting("DefaultSqlPassword").toString();
         c.SqlPwd2 = " x";
       },
       false},
      {"operating-system login on SQLite",
       [](auto& c) {
         // An empty provider and a country number of 0 must come back as they are, not as some
         // default filled in by the writer or the reader.
         c.SqlProvider = "";
         c.SqlServer = "(local)";
         c.SqlAuth = "W";
         c.SqlPwd = "";
         c.SqlPwd2 = "";
         c.RptPwd = "";
         c.IsoPaese = "IT";
         c.CountryNumber = 0;
       },
       false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.label);
    core::SettingsFileContent c = sampleContent();
    k.change(c);
    const QString native = fs::nativePath(kDesignedPath);
    // From the second case on the file of the case before is still there. Opening it to others
    // first makes sure that the writer narrows the mode when it replaces a file, not just when it
    // creates one.
    if (QFile::exists(native)) QFile::setPermissions(native, kWorldReadable);
    ASSERT_EQ(core::writeSettingsFile(kDesignedPath, c), QString());
    // The user flags that Qt adds are masked out, and what is left must be exactly mode 600.
    EXPECT_EQ(QFile::permissions(native) & ~kThisUser, kOwnerOnly);

    QFile f(native);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // A search for an empty text succeeds in any string, so the case without a password has to
    // expect true; that is what the second half of the condition is for.
    EXPECT_EQ(text.contains(c.SqlPwd), !k.scrambled || c.SqlPwd.isEmpty());
    // True only for the default password case: in the first case the report password is scrambled,
    // and in the last there is none.
    EXPECT_EQ(text.contains("R3port"), !k.scrambled && !c.RptPwd.isEmpty());

    // A fresh session makes sure that the values compared below come from the file. The cases
    // store drive D, so the C set next must be replaced by the read.
    core::Session& s = core::resetSession();
    s.UnitaRete = "C";
    ui::Dialogs::clearShown();
    ASSERT_EQ(core::VerifFileConf(), -1);
    EXPECT_TRUE(ui::Dialogs::shown().empty());
    // The reader must have no complaint about the mode that the writer gave the file.
    EXPECT_TRUE(core::takeSettingsFileWarnings().isEmpty());
    // Turns the session back into the writer's structure, so that both sides can be compared field
    // by field.
    const core::SettingsFileContent back = core::SettingsFileContent::fromSession(s);
    EXPECT_EQ(back.NomePc, c.NomePc);
    EXPECT_EQ(back.SqlServer, c.SqlServer);
    EXPECT_EQ(back.SqlProvider, c.SqlProvider);
    EXPECT_EQ(back.SqlAuth, c.SqlAuth);
    EXPECT_EQ(back.SqlUser, c.SqlUser);
    EXPECT_EQ(back.SqlPwd, c.SqlPwd);
    EXPECT_EQ(back.SqlPwd2, c.SqlPwd2);
    EXPECT_EQ(back.UnitaRete, c.UnitaRete);
    EXPECT_EQ(back.PathCondivisa, c.PathCondivisa);
    EXPECT_EQ(back.IsoPaese, c.IsoPaese);
    EXPECT_EQ(back.CountryNumber, c.CountryNumber);
    EXPECT_EQ(back.ConnTimeout, c.ConnTimeout);
    EXPECT_EQ(back.CmdTimeout, c.CmdTimeout);
    EXPECT_EQ(back.PathDoc1, c.PathDoc1);
    EXPECT_EQ(back.RptUser, c.RptUser);
    EXPECT_EQ(back.RptPwd, c.RptPwd);
  }
}

// Values the file cannot hold are refused before anything is written, and the refusal never
// names a password.
TEST_F(SettingsFileTest, WriterRefusesWhatCannotBeReadBack) {
  // Each change spoils one rule of the file. A slash in the data source would be taken for the
  // start of the provider, "#admin" would be skipped as a comment and move the following values up
  // by one, and a line break would add a line. A shared folder of only a backslash counts as
  // empty.
  const std::vector<std::pair<const char*, std::function<void(core::SettingsFileContent&)>>> cases =
      {
          {"unknown provider", [](auto& c) { c.SqlProvider = "SQLOLEDB"; }},
          {"data source with /", [](auto& c) { c.SqlServer = "/run/postgresql"; }},
          {"authentication letter", [](auto& c) { c.SqlAuth = "X"; }},
          {"empty host", [](auto& c) { c.NomePc = ""; }},
          {"empty data source", [](auto& c) { c.SqlServer = " "; }},
          {"empty shared folder", [](auto& c) { c.PathCondivisa = "\\"; }},
          {"a value that reads as a comment", [](auto& c) { c.SqlUser = "#admin"; }},
          {"a line break", [](auto& c) { c.PathDoc2 = "D:\\A\r\nD:\\B"; }},
          {"a clear password with /",
           [](auto& c) {
             // Authentication W stores passwords as they stand, and then "Segreto/1" would be read
             // back as the two passwords "Segreto" and "1".
             c.SqlAuth = "W";
             c.SqlPwd = "Segreto/1";
           }},
          {"a character beyond the scrambled form", [](auto& c) { c.RptPwd = "\u20ac"; }},
      };
  for (const auto& [label, change] : cases) {
    SCOPED_TRACE(label);
    core::SettingsFileContent c = sampleContent();
    change(c);
    // The writer reports a refusal as text, and an empty text means success.
    const QString error = core::writeSettingsFile(kDesignedPath, c);
    EXPECT_FALSE(error.isEmpty());
    // The sample's password and the one with the slash both begin with this word, so one search
    // covers all the rows.
    EXPECT_FALSE(error.contains("Segreto")) << error.toStdString();
    // No cleaning is needed between the rows, since none of them may leave a file; one written by
    // mistake would make this check fail.
    EXPECT_FALSE(QFile::exists(fs::nativePath(kDesignedPath)));
  }
}

// ---- Zumel-CRM.ini -----------------------------------------------------------------------

TEST_F(SettingsFileTest, CrmIniEntries) {
  core::Session& s = core::session();
  // Old content in two slots shows both sides: a missing file must leave it alone, and the file
  // read later must replace it.
  s.CrmIniKey[0] = "OLD";
  s.CrmIniKey[3] = "OLD";
  EXPECT_FALSE(core::readCrmIni());  // missing: the slots keep their content
  EXPECT_EQ(s.CrmIniKey[0], "OLD");

  // Keys come back in capitals, and the first "--" parts folder from description, so "A--B--C"
  // gives "E:\A" and "B--C". The blank before the "--" stays with the folder, while a folder
  // without a description loses the blanks at its end. A line with only a short key gives an entry
  // with empty folder and description, and comment lines take no slot.
  QByteArray file =
      "# document folders\n"
      "abc  C:\\Docs -- Contracts\n"
      "#ignored\n"
      "OFF  D:\\Offerte\\   \n"
      "XY\n"
      "DUE  E:\\A--B--C\n";
  // Twelve more entries after the four above make sixteen, one more than there are slots. K00
  // lands in slot 4 and K10 in slot 14, the last; reading must still succeed with K11 left out.
  for (int i = 0; i < 12; ++i) file += "K" + QByteArray::number(i).rightJustified(2, '0') + "  F\n";
  writeRaw("C:\\VadizA\\Altro\\Zumel-CRM.ini", file);
  ASSERT_TRUE(core::readCrmIni());
  struct Slot {
    const char* key;
    const char* path;
    const char* desc;
  };
  const std::vector<Slot> want = {{"ABC", "C:\\Docs ", " Contracts"},
                                  {"OFF", "D:\\Offerte\\", ""},
                                  {"XY", "", ""},
                                  {"DUE", "E:\\A", "B--C"},
                                  {"K00", "F", ""}};
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(s.CrmIniKey[i], want[i].key) << i;
    EXPECT_EQ(s.CrmIniPath[i], want[i].path) << i;
    EXPECT_EQ(s.CrmIniDesc[i], want[i].desc) << i;
  }
  EXPECT_EQ(s.CrmIniKey[14], "K10");  // the fifteenth entry; K11 finds no slot
}

// ---- the database opener on the settings read -----------------------------------------

// The installation's own file written by the installer and read back gives the opener
// everything it needs; another installation's file ("RMT" paths) as well. The session's own
// password is spoiled first, so only the file's unscrambled one can log in.
class SettingsFileDbTest : public coretest::CoreDbTest {};

// Writes two settings files, spoils what the session knows, and opens the same catalog twice:
// first by its ordinary path with the installation's own file, then by an "RMT" path with the file
// on R. A result of 0 from ApriDBAdo together with no box shown is what counts as success.
TEST_P(SettingsFileDbTest, OpenerUsesTheSettingsRead) {
  // An empty settings folder, so offset and default password are the designed ones both when
  // writing and when reading.
  QTemporaryDir config;
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
  // R shows the same folder as the installation's root, so the other installation's catalog is the
  // very one that the first half has opened.
  fs::mapDrive('R', inst->rootDir());
  core::Session& s = core::session();
  core::SettingsFileContent c = core::SettingsFileContent::fromSession(s);
  if (c.SqlServer.isEmpty()) c.SqlServer = "(local)";
  if (c.NomePc.isEmpty()) c.NomePc = "localhost";
  ASSERT_EQ(core::writeSettingsFile(core::settingsFilePath("C"), c), QString());
  c.UnitaRete = "R";
  ASSERT_EQ(core::writeSettingsFile("R:\\Zumel.ini", c), QString());

  // Kept for the comparison after the read, because the session's copy is overwritten two lines
  // below.
  const QString realPassword = s.SqlPwd;
  s.SqlServer.clear();
  s.SqlPwd = "wrong";
  // Remembered credentials or a pooled connection could let the opener in without the password
  // from the file, so both are emptied before it is tried.
  platform::db::Credentials::clear();
  platform::db::Connection::clearPool();
  ASSERT_EQ(core::VerifFileConf(), -1);
  EXPECT_EQ(s.SqlPwd, realPassword);

  platform::db::Connection::Ptr cn;
  platform::db::Recordset::Ptr rs;
  ASSERT_EQ(core::ApriDBAdo(nullptr, nullptr, s.PathAltro + "DITTE.mdf",
                            "SELECT COUNT(*) FROM tbUtenti", cn, rs),
            0);
  EXPECT_TRUE(boxes().empty()) << boxTexts().join("|").toStdString();

  // Spoiled once more, since the first read has put the right password back into the session; now
  // only R:\Zumel.ini can supply it.
  s.SqlPwd = "wrong";
  platform::db::Credentials::clear();
  platform::db::Connection::clearPool();
  // Without this reader in place the opener has no way to the settings file of another
  // installation; it is taken out again at the end because it is set for the whole process.
  core::installRemoteSettingsReader();
  // A variable and not a literal, because the opener changes it: the "RMT" in front is removed, as
  // the check after the call shows.
  QString path = "RMTR:\\VADIZA\\ALTRO\\DITTE.mdf";
  platform::db::Connection::Ptr remote;
  ASSERT_EQ(core::ApriDBAdo(nullptr, nullptr, path, "SELECT COUNT(*) FROM tbUtenti", remote, rs),
            0);
  EXPECT_EQ(path, "R:\\VADIZA\\ALTRO\\DITTE.mdf");
  EXPECT_TRUE(boxes().empty()) << boxTexts().join("|").toStdString();
  core::setRemoteSettingsReader(nullptr);
  fs::resetDrive('R');
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString());
}

ZUMEL_BOTH_BACKENDS(SettingsFileDbTest);

// The files of a source folder and its subfolders, without build folders (those with a
// CMake cache) and without the repository's own folder.
void sourceFiles(const QDir& dir, QStringList& out) {
  // Leaves out the folder with all that lies below it, so generated files and copies are not
  // searched.
  if (dir.exists(QStringLiteral("CMakeCache.txt"))) return;
  // Hidden files are included, as a password could stand there too. Links are left out, which
  // keeps a link back to a parent folder from sending the recursion round in circles.
  for (const QFileInfo& e : dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden |
                                              QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
    if (e.isDir()) {
      if (e.fileName() != QLatin1String(".git")) sourceFiles(QDir(e.filePath()), out);
    } else {
      out << e.filePath();
    }
  }
}

// The designed default password is installation data only: no other file of the source tree
// holds it.
TEST(InstallationData, NoSourceFileHoldsTheDefaultPassword) {
  const QByteArray designed =
      core::designedInstallationSetting("DefaultSqlPassword").toString().toUtf8();
  // An empty password would be found in whatever file is searched, so the test stops here instead
  // of listing the whole tree.
  ASSERT_FALSE(designed.isEmpty());
  // The top folder is listed here and not by sourceFiles, which would return at once if the top
  // folder itself held a CMake cache.
  const QDir top(QStringLiteral(ZUMEL_SOURCE_DIR));
  QStringList files;
  for (const QFileInfo& e :
       top.entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
    // Only the data folder directly below the top is excepted, being the place of the installation
    // data; a folder of that name further down is searched like the others.
    if (e.isDir() && e.fileName() != QLatin1String("data") && e.fileName() != QLatin1String(".git"))
      sourceFiles(QDir(e.filePath()), files);
    else if (e.isFile())
      files << e.filePath();
  }
  // Guards against a wrong source folder or a listing that skips too much: with no files found,
  // the search below would pass without having looked at anything.
  EXPECT_TRUE(files.contains(top.filePath(QStringLiteral("core/session/settingsfile.cpp"))));
  QStringList holders;
  for (const QString& path : files) {
    QFile f(path);
    if (f.open(QIODevice::ReadOnly) && f.readAll().contains(designed)) holders << path;
  }
  // The message lists the paths of the files and not the password found in them.
  EXPECT_TRUE(holders.isEmpty()) << holders.join(" ").toStdString();
}

}  // namespace
