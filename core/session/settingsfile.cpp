/*
 * Turns a positional settings text file into database login values and session settings, and turns
 * such values back into a file. Reading decodes the text, gathers the value lines in an array,
 * checks and unscrambles them, and copies them out at the very end. Writing applies the matching
 * rules in reverse, so a change to line order, scrambling or separators has to be made on both
 * sides. The two share the installation's password offset and default password, kept in QSettings.
 * Permission warnings collect in one process-wide list until the caller takes them, and a simpler
 * reader fills the session's document folder slots.
 */
#include "core/session/settingsfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QSettings>
#include <QStringDecoder>
#include <array>
#include <optional>

#include "core/session/session.h"
#include "core/text/dictionary_data.h"
#include "core/text/errbox.h"
#include "platform/fs/fs.h"
#include "platform/ui/dialogs.h"

namespace core {

namespace fs = platform::fs;
namespace ui = platform::ui;

namespace {

// Sizes both the reader's line array and the writer's value table, so the last index on either
// side is 14.
constexpr int kValueLines = 15;
constexpr int kClientValueLines = 6;  // another installation's file: lines 0 to 5
constexpr int kCrmSlots = 15;
// No line of a settings file comes near this length (paths, host names, passwords): a longer
// one means that the file is not a settings file.
constexpr qsizetype kMaxLineLength = 1000;

// Fixed texts that must work before the dictionary is open: Italian or English by country.
QString byCountry(const QString& iso, const char* italian, const char* english) {
  // Blanks and letter case are ignored, so "it " is Italian; an empty or other country gives
  // English.
  return QString::fromUtf8(iso.trimmed().toUpper() == QLatin1String("IT") ? italian : english);
}

// The text of a settings file: UTF-8 when it is valid UTF-8, else Windows-1252 (files made
// with Windows editors). A byte-order mark is dropped.
QString decodeText(const QByteArray& bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString text = utf8.decode(bytes);
  // An "à" saved as the single byte E0 before a plain letter is not valid UTF-8, so such a file
  // falls through to the Windows-1252 decoder.
  if (!utf8.hasError()) return text;
  QStringDecoder ansi("windows-1252");
  return ansi.decode(bytes);
}

// The lines of a text file; CR LF, LF and CR end a line, and a final line end gives no empty
// line after it.
QStringList readTextLines(const QString& nativePath) {
  QFile f(nativePath);
  if (!f.open(QIODevice::ReadOnly))
    throw RuntimeError(75, "Path/File access error: " + f.errorString());
  const QByteArray bytes = f.readAll();
  // readAll returns whatever it got before a failure, so without this test a half-read file would
  // pass for a short one.
  if (f.error() != QFileDevice::NoError)
    throw RuntimeError(75, "Path/File access error: " + f.errorString());
  f.close();
  const QString text = decodeText(bytes);
  QStringList lines;
  QString cur;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
      lines << cur;
      cur.clear();
      // Skips the LF of a CR LF pair. Counting it as a line end of its own would add an empty line
      // after each value and shift every later position.
      if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
    } else {
      cur += c;
    }
  }
  // Keeps a last line that has no line end. Empty lines inside the text were kept above, because
  // an empty value still holds its position.
  if (!cur.isEmpty()) lines << cur;
  return lines;
}

// The leading digits of a text after its blanks, as a number; 0 when there are none.
int leadingNumber(const QString& text) {
  const QString t = text.trimmed();
  // Nine digits at most keep the number within int: 999999999 fits, ten digits might not. "104 x"
  // gives 104 and "x104" gives 0.
  qsizetype n = 0;
  while (n < t.size() && t[n].isDigit() && n < 9) ++n;
  return n == 0 ? 0 : t.left(n).toInt();
}

// The part before the first "/" and the part after it ("" when there is none).
std::pair<QString, QString> cutAtSlash(const QString& value) {
  // The first "/" alone cuts: "a/b/c" gives "a" and "b/c", so the second part may hold slashes and
  // the first cannot.
  const qsizetype slash = value.indexOf(QLatin1Char('/'));
  if (slash < 0) return {value, QString()};
  return {value.left(slash), value.mid(slash + 1)};
}

// Taking the warnings empties `pending` but not `reported`, so a file that is read again stays
// silent.
struct Warnings {
  QSet<QString> reported;  // native paths already warned about
  QStringList pending;
};
Warnings& warnings() {
  static Warnings w;
  return w;
}

void noteWarning(const QString& nativePath, const QString& iso) {
  // The absolute path is the key, so a relative and an absolute spelling of the same path count as
  // one file.
  const QString canonical = QFileInfo(nativePath).absoluteFilePath();
  Warnings& w = warnings();
  if (w.reported.contains(canonical)) return;
  const QString text = settingsFilePermissionWarning(nativePath, iso);
  // A file without a warning is not marked as reported, so it can still be warned about if its
  // permissions are loosened before a later read.
  if (text.isEmpty()) return;
  w.reported.insert(canonical);
  w.pending << text;
}

// Where a fault of a settings file is: the file and its line, counted from 1 with the comment
// lines, as a text editor shows it.
QString placeText(const QString& iso, const QString& path, int fileLine) {
  return kCrLf + "[" + path + "] " + byCountry(iso, "riga ", "line ") + QString::number(fileLine);
}

// The position of the first character of a line that a text file does not hold (a control
// character other than the tab, which reads as a blank), or -1.
qsizetype controlCharacterAt(const QString& line) {
  // CR and LF cannot turn up here, since readTextLines has already used them as line ends. A zero
  // character, as in binary data or UTF-16 text, is caught.
  for (qsizetype i = 0; i < line.size(); ++i)
    if (line[i].category() == QChar::Other_Control && line[i] != QLatin1Char('\t')) return i;
  return -1;
}

// A drive line: one letter, optionally followed by ":" or ":\".
bool isDriveLetter(const QString& value) {
  // Compiled once and kept. "D", "d:" and "D:\" match; "DD" and "D:\Data" do not.
  static const QRegularExpression drive(QStringLiteral("^[A-Za-z](:\\\\?)?$"));
  return drive.match(value).hasMatch();
}

// The number is the value's index counted from 0 without comment lines (4 or 14), unlike the text
// editor line that placeText gives.
QString invalidPasswordText(const QString& iso, int valueLine) {
  return byCountry(iso, "Password non valida nel file di configurazione (riga ",
                   "Password not valid in the configuration file (value line ") +
         QString::number(valueLine) + ")";
}

}  // namespace

// Expects the bare letter, since the colon is added here: "C" gives C:\VadizA\Altro\Zumel.ini,
// while "C:" would get a second colon.
QString settingsFilePath(const QString& drive) {
  return drive.trimmed() + QStringLiteral(":\\VadizA\\Altro\\Zumel.ini");
}

QString crmIniFilePath(const QString& drive) {
  return drive.trimmed() + QStringLiteral(":\\VadizA\\Altro\\Zumel-CRM.ini");
}

// ---- stored passwords ------------------------------------------------------------------

namespace {

const QString kInstallationGroup = QStringLiteral("Installation");

// A QSettings object can be neither copied nor moved; returning a fresh temporary works because
// C++17 builds it directly in the caller's variable. A named local returned from here would not
// compile.
QSettings installationSettings() {
  return QSettings(QSettings::IniFormat, QSettings::UserScope, "Zumel", "Zumel");
}

}  // namespace

QVariant designedInstallationSetting(const QString& key) {
  const QString path = installationDataFile(QStringLiteral("installation/settings.ini"));
  // The invalid QVariant becomes an empty text or a failed number conversion in the callers, which
  // is how they see that there is no value.
  if (path.isEmpty()) return QVariant();
  QSettings designed(path, QSettings::IniFormat);
  designed.beginGroup(kInstallationGroup);
  return designed.value(key);
}

QVariant installationSetting(const QString& key) {
  QSettings settings = installationSettings();
  settings.beginGroup(kInstallationGroup);
  // Tests for the key and not for an empty value, so a setting deliberately stored as empty wins
  // over the designed one.
  return settings.contains(key) ? settings.value(key) : designedInstallationSetting(key);
}

// Fills gaps only: keys already present keep their values, so it can run again over an
// installation that has been adjusted. Restricting the file comes before copying the values, and a
// failure there stops the work before the password is written.
QString writeInstallationSettings() {
  const QString path = installationDataFile(QStringLiteral("installation/settings.ini"));
  if (path.isEmpty())
    return QStringLiteral("Installation data not found: installation/settings.ini");
  QSettings designed(path, QSettings::IniFormat);
  designed.beginGroup(kInstallationGroup);
  QSettings settings = installationSettings();
  // The file holds the default database password: readable by its owner only. It is made so
  // before anything is written, since a rewrite keeps the permissions of the file it replaces.
  const QString file = settings.fileName();
  const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
  QDir().mkpath(QFileInfo(file).absolutePath());
  if (!QFileInfo::exists(file)) {
    QFile made(file);
    // NewOnly fails if the file has appeared in the meantime, so an existing file is never emptied
    // here. A failed creation shows up in the setPermissions call that follows.
    if (made.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnly)) made.close();
  }
  if (!QFile::setPermissions(file, ownerOnly))
    return QStringLiteral("Cannot make the installation settings owner-only ") + file;
  settings.beginGroup(kInstallationGroup);
  for (const QString& key : designed.childKeys())
    if (!settings.contains(key)) settings.setValue(key, designed.value(key));
  settings.endGroup();
  // Forces the write now; otherwise it could wait until the object is destroyed, when status could
  // no longer be examined.
  settings.sync();
  if (settings.status() != QSettings::NoError)
    return QStringLiteral("Cannot write the installation settings ") + settings.fileName();
  // Set again because sync may have put a new file in place of the one restricted above.
  if (!QFile::setPermissions(file, ownerOnly))
    return QStringLiteral("Cannot make the installation settings owner-only ") + file;
  return QString();
}

PasswordScrambleSettings passwordScrambleSettings() {
  PasswordScrambleSettings out;
  QSettings settings = installationSettings();
  settings.beginGroup(kInstallationGroup);
  bool ok = false;
  // A missing key gives an invalid QVariant, whose toInt sets `ok` to false, so `out` keeps its
  // default offset.
  const int offset = settings.value(QStringLiteral("PasswordOffset")).toInt(&ok);
  // The limit follows from the three digits per character: with offset 998 the lowest character
  // code, 1, already gives 999.
  if (ok && offset >= 0 && offset <= 998) out.offset = offset;
  // An installation made before the setting was written takes the designed value.
  const QString key = QStringLiteral("DefaultSqlPassword");
  out.defaultSqlPassword =
      (settings.contains(key) ? settings.value(key) : designedInstallationSetting(key)).toString();
  return out;
}

// With offset 100, "aZ" becomes "197190": 97 + 100, then 90 + 100. An empty password gives an
// empty result with `ok` true.
QString scramblePassword(const QString& clear, int offset, bool* ok) {
  QString out;
  for (QChar c : clear) {
    const int code = c.unicode() + offset;
    // With offset 100 the highest character code that fits is 899. The euro sign, 8364, would give
    // 8464 and is refused, because a fourth digit would shift all the groups after it.
    if (code < 1 || code > 999) {
      if (ok) *ok = false;
      return QString();
    }
    // Leading zeros keep each group at three digits, so no separator is needed: "A" with offset 0
    // is "065".
    out += QString::number(code).rightJustified(3, QLatin1Char('0'));
  }
  if (ok) *ok = true;
  return out;
}

// Reverses scramblePassword when given the same offset: "197190" with offset 100 gives "aZ". A
// wrong offset is not always noticed; it can simply yield other characters.
QString unscramblePassword(const QString& stored, int offset, bool* ok) {
  auto fail = [&]() {
    if (ok) *ok = false;
    return QString();
  };
  if (stored.size() % 3 != 0) return fail();
  QString out;
  for (qsizetype i = 0; i < stored.size(); i += 3) {
    const QString group = stored.mid(i, 3);
    // Each character is tested because toInt alone would accept a sign or blanks, such as "-12" or
    // " 12".
    for (QChar c : group)
      if (c < QLatin1Char('0') || c > QLatin1Char('9')) return fail();
    const int code = group.toInt() - offset;
    // With offset 100 the group "100" would give character 0 and is refused, while "101" gives 1,
    // the lowest code the writer produces.
    if (code < 1) return fail();
    out += QChar(char16_t(code));
  }
  if (ok) *ok = true;
  return out;
}

// ---- reading ---------------------------------------------------------------------------

QString settingsFilePermissionWarning(const QString& nativePath, const QString& isoPaese) {
  const QFileInfo info(nativePath);
  if (!info.exists()) return QString();
  const QFileDevice::Permissions p = info.permissions();
  const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                      QFileDevice::WriteOther;
  // Mode 640 or 604 gives a warning and 600 none. Execute bits do not count, since they do not let
  // others read or change the text.
  if (!(p & others)) return QString();
  return byCountry(isoPaese, "File di configurazione accessibile ad altri utenti!",
                   "Configuration file accessible to other users!") +
         kCrLf + "[" + info.absoluteFilePath() + "]" + kCrLf +
         byCountry(isoPaese,
                   "Contiene i dati di accesso al database: riservarlo al proprietario "
                   "(chmod 600).",
                   "It holds the database login: restrict it to its owner (chmod 600).");
}

QStringList takeSettingsFileWarnings() {
  QStringList out;
  out.swap(warnings().pending);
  return out;
}

int VerifFileConf(const QString& iniPath, QString& host, QString& dataSource, QString& auth,
                  QString& user, QString& password, QString& drive) {
  Session& s = session();
  const bool client = !iniPath.trimmed().isEmpty();
  const QString tag = client ? QStringLiteral(" (Client)") : QString();
  // Names the stage in progress. The catch block puts it in the error box, so it has to be set
  // before the work it describes.
  QString step;
  try {
    step = QStringLiteral("Inizializing ... [Zumel.ini]");
    const QString path = client ? iniPath.trimmed() : settingsFilePath(drive);
    if (!fs::fileExists(path)) {
      ui::Dialogs::msgBox(
          "Configuration file not found" + tag + "!" + kCrLf + kCrLf + "[" + path + "]",
          ui::vbOKOnly);
      return 0;
    }
    const QString native = fs::nativePath(path);

    // Value lines in file order; comment lines do not count. Every line read must be a line
    // of text: a file with control characters or overlong lines is not a settings file (its
    // country is not known yet, so the session's language tells about it).
    step = QStringLiteral("Reading file Zumel.ini");
    const int wanted = client ? kClientValueLines : kValueLines;
    // Lines that the file lacks stay empty here, so line[1] or line[6] may be read without asking
    // first. has() tells a missing line, which keeps the previous value, from an empty one, which
    // replaces it.
    std::array<QString, kValueLines> line;
    std::array<int, kValueLines> fileLine{};  // the file's line of each value line
    int count = 0;
    int lineNumber = 0;
    for (const QString& raw : readTextLines(native)) {
      ++lineNumber;
      if (raw.size() > kMaxLineLength)
        throw RuntimeError(
            5, byCountry(s.IsoPaese, "File di configurazione non valido: riga più lunga di ",
                         "Not a valid configuration file: line longer than ") +
                   QString::number(kMaxLineLength) +
                   byCountry(s.IsoPaese, " caratteri", " characters") +
                   placeText(s.IsoPaese, path, lineNumber));
      if (const qsizetype at = controlCharacterAt(raw); at >= 0)
        throw RuntimeError(5,
                           byCountry(s.IsoPaese,
                                     "File di configurazione non valido: carattere di "
                                     "controllo (codice ",
                                     "Not a valid configuration file: control character (code ") +
                               QString::number(raw[at].unicode()) + ")" +
                               placeText(s.IsoPaese, path, lineNumber));
      // Comes after the two checks above, so comment lines must pass them as well. The "#" must be
      // the very first character: with a blank before it the line counts as a value and moves the
      // later ones.
      if (raw.startsWith(QLatin1Char('#'))) continue;
      fileLine[size_t(count)] = lineNumber;
      line[size_t(count++)] = raw.trimmed();
      // Also keeps `count` inside the arrays. Anything after the last wanted line is neither
      // checked nor used.
      if (count == wanted) break;
    }
    auto has = [&](int i) { return count > i; };

    // The country of this file decides the language of the question and the warnings.
    const QString iso = !client && has(7) ? line[7].left(2).toUpper() : s.IsoPaese;
    auto place = [&](int i) { return placeText(iso, path, fileLine[size_t(i)]); };
    // Noted before the values are checked, so a file that is refused later on is still reported.
    noteWarning(native, iso);

    // Derived run-time values (the workstation's own file, read to its end).
    struct Derived {
      // Held apart from the session until the file is accepted, since the checks below can still
      // throw or the user can decline.
      QString PathCondivisa, PathStampe, Nazione, FmtData6, FmtData8, Dizionario, ColLingua;
      std::optional<int> StileConvert;
    } d;
    if (!client) {
      step = QStringLiteral("Defining variables ...");
      d.PathCondivisa = has(6) ? line[6] + QLatin1Char('\\') : s.PathCondivisa;
      d.PathStampe = d.PathCondivisa + QStringLiteral("STAMPE\\");
      // The country letters set the six-character date format, while the number after them sets
      // the eight-character one. "US4" therefore gives mmddyy together with dd/mm/yy.
      const bool us = iso == QLatin1String("US");
      d.Nazione = us ? QStringLiteral("UNITED STATES") : QStringLiteral("ITALIA");
      d.FmtData6 = us ? QStringLiteral("mmddyy") : QStringLiteral("ddmmyy");
      d.FmtData8 = s.FmtData8;
      if (has(7)) {
        // For "US104" the number is 104: month-first dates and style 4. "IT" has no digits, so 0
        // gives day-first dates and style 0.
        const int number = leadingNumber(line[7].mid(2));
        d.FmtData8 = number > 99 ? QStringLiteral("mm/dd/yy") : QStringLiteral("dd/mm/yy");
        d.StileConvert = number > 99 ? number - 100 : number;
      }
      // A country other than IT or US keeps the session's dictionary, and the column below follows
      // from that name; a name not listed there gets column "1".
      d.Dizionario = s.Dizionario;
      if (iso.isEmpty() || iso == QLatin1String("IT"))
        d.Dizionario = QStringLiteral("Default");
      else if (iso == QLatin1String("US"))
        d.Dizionario = QStringLiteral("English");
      d.ColLingua = QStringLiteral("1");
      if (d.Dizionario == QLatin1String("English")) d.ColLingua = QStringLiteral("2");
      if (d.Dizionario == QLatin1String("Spanish")) d.ColLingua = QStringLiteral("3");
      if (d.Dizionario == QLatin1String("Arabic")) d.ColLingua = QStringLiteral("4");
    }

    // Values that cannot be what their line stands for refuse the file, naming the line (a line
    // missing or added moves the lines after it); an incomplete file is used only when the user
    // says so. Values are never shown: a moved line may hold a password.
    step = QStringLiteral("Verifing parameters ...");
    // Only the first letter counts, so "sql" is read as "S". An empty value is not refused here
    // but makes the file incomplete further down.
    const QString authLetter = has(2) ? line[2].left(1).toUpper() : QString();
    if (!authLetter.isEmpty() && authLetter != QLatin1String("W") &&
        authLetter != QLatin1String("S"))
      throw RuntimeError(
          5, byCountry(iso, "Autenticazione non valida (W, S)", "Authentication not valid (W, S)") +
                 place(2));
    if (has(5) && !line[5].isEmpty() && !isDriveLetter(line[5]))
      throw RuntimeError(5, byCountry(iso, "Unità dei dati non valida (una lettera)",
                                      "Data drive not valid (one letter)") +
                                place(5));
    // Line 1: data source and provider.
    auto [source, provider] = cutAtSlash(line[1]);
    source = source.trimmed();
    provider = provider.trimmed().toUpper();
    if (!provider.isEmpty() && provider != QLatin1String("QSQLITE") &&
        provider != QLatin1String("QPSQL"))
      throw RuntimeError(5, byCountry(iso, "Provider del database non gestito: \"",
                                      "Database provider not supported: \"") +
                                provider + "\" (QSQLITE, QPSQL)" + place(1));
    if (provider == QLatin1String("QPSQL")) {
      // For "host,5433\db" the part before the backslash is "host,5433" and the port 5433. Cutting
      // at the backslash first matters, since "5433\db" is no number. "host" alone passes; "host,"
      // is refused because its port is empty.
      const QString server = source.section(QLatin1Char('\\'), 0, 0);
      bool portOk = true;
      if (server.contains(QLatin1Char(','))) {
        const int port = server.section(QLatin1Char(','), 1).trimmed().toInt(&portOk);
        portOk = portOk && port > 0 && port < 65536;
      }
      if (!portOk)
        throw RuntimeError(
            5, byCountry(iso, "Origine dati non valida: \"", "Data source not valid: \"") + source +
                   "\" (host[,port][\\database])" + place(1));
    }
    const QString dataDrive = has(5) ? line[5].left(1).toUpper() : drive.trimmed();
    const bool incomplete = line[0].isEmpty() || line[1].isEmpty() || authLetter.isEmpty() ||
                            dataDrive.isEmpty() || (!client && line[6].isEmpty());
    if (incomplete) {
      const QString text = byCountry(iso, "Problema su configurazione", "Configuration problem") +
                           tag + "!" + kCrLf + "[ " + settingsFilePath(dataDrive) + " ]" + kCrLf +
                           kCrLf + byCountry(iso, "Confermi comunque?", "Confirm however?");
      if (ui::Dialogs::msgBox(text, ui::vbYesNo + ui::vbQuestion, ui::Dialogs::programTitle()) !=
          ui::vbYes)
        return 0;
    }

    // Line 4: password and second password.
    auto [pwd, pwd2] = cutAtSlash(has(4) ? line[4] : QString());
    // The second password is left untrimmed: "abc / def" gives "abc" and " def". The writer's
    // rules for clear passwords allow for this.
    pwd = pwd.trimmed();
    QString rptPwd = has(14) ? line[14] : s.RptPwd;

    step = QStringLiteral("Processing passwords ...");
    const PasswordScrambleSettings scramble = passwordScrambleSettings();
    // The first password decides for all three: when it is the default one, the second and the
    // report password are taken as clear text too. The writer makes the same choice.
    if (authLetter == QLatin1String("S") && !scramble.isDefault(pwd)) {
      bool ok = true;
      pwd = unscramblePassword(pwd, scramble.offset, &ok);
      if (!ok) throw RuntimeError(5, invalidPasswordText(iso, 4));
      // Another installation's second password is never handed out, so damage in it does not
      // refuse that file.
      if (!client) {
        pwd2 = unscramblePassword(pwd2, scramble.offset, &ok);
        if (!ok) throw RuntimeError(5, invalidPasswordText(iso, 4));
        if (has(14)) {
          rptPwd = unscramblePassword(rptPwd, scramble.offset, &ok);
          if (!ok) throw RuntimeError(5, invalidPasswordText(iso, 14));
        }
      }
    }

    // Accepted: the values of the lines present replace the previous ones.
    if (has(0)) host = line[0];
    if (has(1)) dataSource = source;
    if (has(2)) auth = authLetter;
    if (has(3)) user = line[3];
    if (has(4)) password = pwd;
    if (has(5)) drive = dataDrive;
    // Everything below changes the session, so another installation's file must leave here.
    if (client) return -1;
    if (has(1)) s.SqlProvider = provider;
    if (has(4)) s.SqlPwd2 = pwd2;
    if (has(7)) s.IsoPaese = iso;
    if (has(8)) s.ConnTimeout = leadingNumber(line[8]);
    if (has(9)) s.CmdTimeout = leadingNumber(line[9]);
    if (has(10)) s.PathDoc1 = line[10];
    if (has(11)) s.PathDoc2 = line[11];
    if (has(12)) s.PathDoc3 = line[12];
    if (has(13)) s.RptUser = line[13];
    if (has(14)) s.RptPwd = rptPwd;
    s.PathCondivisa = d.PathCondivisa;
    s.PathStampe = d.PathStampe;
    s.Nazione = d.Nazione;
    s.FmtData6 = d.FmtData6;
    s.FmtData8 = d.FmtData8;
    if (d.StileConvert) s.StileConvert = *d.StileConvert;
    s.Dizionario = d.Dizionario;
    s.ColLingua = d.ColLingua;
    return -1;
  } catch (const std::exception& e) {
    const ErrObject err = ErrObject::from(e);
    ui::Dialogs::msgBox("Source VerifFileConf()" + tag + " - " + step + kCrLf + err.Source + kCrLf +
                            err.Description,
                        ui::vbOKOnly);
    return 0;
  }
}

// The outputs are the session's own fields, UnitaRete included. It is read to find the file and
// overwritten once the file is accepted, so an earlier assignment to any output would already
// change the session.
int VerifFileConf() {
  Session& s = session();
  return VerifFileConf(QString(), s.NomePc, s.SqlServer, s.SqlAuth, s.SqlUser, s.SqlPwd,
                       s.UnitaRete);
}

void installRemoteSettingsReader() {
  setRemoteSettingsReader([](const QString& iniPath, QString& dataSource, QString& auth,
                             QString& user, QString& password, QString& drive) {
    // The interface has no place for the host name, so it is read and dropped. An empty `iniPath`
    // would mean the workstation's own file and would change the session.
    QString host;
    return VerifFileConf(iniPath, host, dataSource, auth, user, password, drive);
  });
}

bool readCrmIni(const QString& designedPath) {
  Session& s = session();
  const QString path = designedPath.isEmpty() ? crmIniFilePath(s.UnitaProg) : designedPath;
  if (!fs::fileExists(path)) return false;
  QStringList lines;
  try {
    // All lines are read before any slot is cleared, so a file that cannot be read leaves the
    // previous entries in place.
    lines = readTextLines(fs::nativePath(path));
  } catch (const RuntimeError&) {
    return false;
  }
  for (int i = 0; i < kCrmSlots; ++i) {
    s.CrmIniKey[size_t(i)].clear();
    s.CrmIniPath[size_t(i)].clear();
    s.CrmIniDesc[size_t(i)].clear();
  }
  int entry = 0;
  for (const QString& raw : lines) {
    if (raw.startsWith(QLatin1Char('#'))) continue;
    if (entry == kCrmSlots) break;  // no room for further entries
    // An empty line also takes a slot, with empty key and folder; comment lines do not.
    const size_t slot = size_t(entry++);
    // "abc  D:\Docs--Offers" gives key "ABC", folder "D:\Docs" and description "Offers". The
    // fourth and fifth characters are ignored, and the 255-character limit covers folder and
    // description together.
    s.CrmIniKey[slot] = raw.left(3).toUpper();
    QString folder = raw.mid(5, 255).trimmed();
    const qsizetype dashes = folder.indexOf(QStringLiteral("--"));
    if (dashes >= 0) {
      s.CrmIniDesc[slot] = folder.mid(dashes + 2);
      folder = folder.left(dashes);
    }
    s.CrmIniPath[slot] = folder;
  }
  ui::DoEvents();
  return true;
}

// ---- writing (installer) ---------------------------------------------------------------

SettingsFileContent SettingsFileContent::fromSession(const Session& s) {
  // Passwords are in the clear here because the reader has unscrambled them; the writer scrambles
  // them again. PathCondivisa still carries the backslash that the reader appended.
  SettingsFileContent c;
  c.NomePc = s.NomePc;
  c.SqlServer = s.SqlServer;
  c.SqlProvider = s.SqlProvider;
  c.SqlAuth = s.SqlAuth;
  c.SqlUser = s.SqlUser;
  c.SqlPwd = s.SqlPwd;
  c.SqlPwd2 = s.SqlPwd2;
  c.UnitaRete = s.UnitaRete;
  c.PathCondivisa = s.PathCondivisa;
  c.IsoPaese = s.IsoPaese;
  c.CountryNumber = s.StileConvert + (s.FmtData8.startsWith(QLatin1String("mm")) ? 100 : 0);
  c.ConnTimeout = s.ConnTimeout;
  c.CmdTimeout = s.CmdTimeout;
  c.PathDoc1 = s.PathDoc1;
  c.PathDoc2 = s.PathDoc2;
  c.PathDoc3 = s.PathDoc3;
  c.RptUser = s.RptUser;
  c.RptPwd = s.RptPwd;
  return c;
}

// Every check on the values comes before the disk is touched, so a refused value leaves an
// existing file as it was.
QString writeSettingsFile(const QString& designedPath, const SettingsFileContent& c) {
  const QString provider = c.SqlProvider.trimmed().toUpper();
  if (!provider.isEmpty() && provider != QLatin1String("QSQLITE") &&
      provider != QLatin1String("QPSQL"))
    return "Database provider not supported: \"" + c.SqlProvider + "\" (QSQLITE, QPSQL)";
  if (c.SqlServer.contains(QLatin1Char('/')))
    return QStringLiteral("The data source cannot hold \"/\" (it separates the provider)");
  const QString auth = c.SqlAuth.trimmed().left(1).toUpper();
  if (auth != QLatin1String("W") && auth != QLatin1String("S"))
    return QStringLiteral("The authentication letter must be \"W\" or \"S\"");
  const QString drive = c.UnitaRete.trimmed().left(1).toUpper();
  if (drive.isEmpty() || !drive[0].isLetter())
    return QStringLiteral("The data drive must be a letter");
  if (c.NomePc.trimmed().isEmpty()) return QStringLiteral("The host name is empty");
  if (c.SqlServer.trimmed().isEmpty()) return QStringLiteral("The data source is empty");
  // The reader appends a backslash each time, so without this every read and write would make the
  // path one longer. A path of backslashes alone ends up empty and is refused.
  QString shared = c.PathCondivisa.trimmed();
  while (shared.endsWith(QLatin1Char('\\'))) shared.chop(1);
  if (shared.isEmpty()) return QStringLiteral("The shared folder is empty");
  const QString country = c.IsoPaese.trimmed().toUpper();
  if (country.size() != 2) return QStringLiteral("The country must be two letters");
  if (c.CountryNumber < 0) return QStringLiteral("The country number cannot be negative");

  // Passwords: scrambled for a database login unless the default password stands in line 4.
  const PasswordScrambleSettings scramble = passwordScrambleSettings();
  QString pwd = c.SqlPwd;
  QString pwd2 = c.SqlPwd2;
  QString rptPwd = c.RptPwd;
  if (auth == QLatin1String("S") && !scramble.isDefault(c.SqlPwd)) {
    // Empty passwords scramble to an empty text with a true flag, so an unset second or report
    // password does not stop the writing.
    bool ok1 = false, ok2 = false, ok3 = false;
    pwd = scramblePassword(c.SqlPwd, scramble.offset, &ok1);
    pwd2 = scramblePassword(c.SqlPwd2, scramble.offset, &ok2);
    rptPwd = scramblePassword(c.RptPwd, scramble.offset, &ok3);
    if (!ok1 || !ok2 || !ok3)
      return QStringLiteral("A password holds a character that the scrambled form cannot keep");
  } else {
    // Stored as they stand: the reader trims the lines and cuts line 4 at its first "/".
    if (pwd.contains(QLatin1Char('/')) || pwd != pwd.trimmed() ||
        (!pwd2.isEmpty() && pwd2.back().isSpace()) || rptPwd != rptPwd.trimmed())
      return QStringLiteral(
          "A password stored in the clear cannot hold \"/\" or blanks at its ends");
  }

  QString line1 = c.SqlServer.trimmed();
  if (!provider.isEmpty()) line1 += QLatin1Char('/') + provider;
  QString line4 = pwd;
  if (!pwd2.isEmpty()) line4 += QLatin1Char('/') + pwd2;
  // A number of 0 is left out, since "IT" alone reads back as 0.
  const QString line7 =
      country + (c.CountryNumber > 0 ? QString::number(c.CountryNumber) : QString());

  // The order is the file format: entry i is what the reader finds as line[i]. An entry moved or
  // inserted here would put values, passwords among them, under the wrong meaning. The labels go
  // only into comment lines.
  const std::array<std::pair<const char*, QString>, kValueLines> values{{
      {"host name of the database server", c.NomePc.trimmed()},
      {"data source [/provider: QSQLITE or QPSQL; PostgreSQL: host[,port][\\database]]", line1},
      {"authentication: W operating-system login, S database login", auth},
      {"database user", c.SqlUser.trimmed()},
      {"password [/second password]", line4},
      {"drive letter of the data tree", drive},
      {"shared folder", shared},
      {"country and date style (IT, US104)", line7},
      {"connection time-out in seconds", QString::number(c.ConnTimeout)},
      {"command time-out in seconds", QString::number(c.CmdTimeout)},
      {"first documents folder", c.PathDoc1.trimmed()},
      {"second documents folder", c.PathDoc2.trimmed()},
      {"third documents folder", c.PathDoc3.trimmed()},
      {"report connection user", c.RptUser.trimmed()},
      {"report connection password", rptPwd},
  }};
  QString text = QStringLiteral(
                     "# Zumel settings file: one value per line in this order; lines that "
                     "begin with # are comments.") +
                 kCrLf;
  for (size_t i = 0; i < values.size(); ++i) {
    // A break inside value 3 would make its second half value 4, and a leading "#" would make the
    // reader skip the value; either would shift all the lines after it. An empty value is fine,
    // since its empty line holds the position.
    const QString& v = values[i].second;
    if (v.contains(QLatin1Char('\r')) || v.contains(QLatin1Char('\n')))
      return "Value line " + QString::number(i) + " cannot hold a line break";
    if (v.startsWith(QLatin1Char('#')))
      return "Value line " + QString::number(i) + " cannot begin with \"#\"";
    text +=
        "# " + QString::number(i) + " " + QString::fromUtf8(values[i].first) + kCrLf + v + kCrLf;
  }

  const QString native = fs::nativePath(designedPath);
  if (native.isEmpty()) return "No drive holds " + designedPath;
  if (!QDir().mkpath(QFileInfo(native).absolutePath()))
    return "Cannot create the folder of " + native;
  // QSaveFile writes to a temporary file that replaces the target at commit, so a failure before
  // that leaves the old settings whole.
  QSaveFile f(native);
  if (!f.open(QIODevice::WriteOnly)) return "Cannot write " + native + ": " + f.errorString();
  // The temporary file is made owner-only before anything is written to it.
  if (!f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
    f.cancelWriting();
    return "Cannot restrict " + native + " to its owner";
  }
  const QByteArray bytes = text.toUtf8();
  // A short write skips the commit, and the temporary file is discarded when `f` is destroyed.
  if (f.write(bytes) != bytes.size() || !f.commit())
    return "Cannot write " + native + ": " + f.errorString();
  // Applied once more under the final name. The new file is already in place by then, so this
  // error does not mean that the old settings are still there.
  if (!QFile::setPermissions(native, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
    return "Cannot restrict " + native + " to its owner";
  return QString();
}

}  // namespace core
