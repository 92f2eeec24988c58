/*
 * Hands a composed message to the desktop's mail client, and opens web addresses or files with the
 * desktop's program for them. Email checks addresses and attachments first, then tries xdg-email;
 * when there is no client to reach, it has emlMessage build the whole message as MIME text, saves
 * that to a temporary file and opens the file instead. BrowserInternet sorts its target by scheme
 * or path and answers with a result code. Both run their work through runProcedureAt, with a
 * function that gives the section text for errors.
 */
#include "core/devices/email.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryFile>
#include <QTextDocumentFragment>
#include <QUrl>
#include <QUuid>
#include <exception>
#include <memory>
#include <optional>

#include "core/data/dbopen.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure_extra.h"
#include "platform/fs/fs.h"
#include "platform/ui/dialogs.h"

namespace core {

namespace ui = platform::ui;
namespace fs = platform::fs;

namespace {

// How long Email waits for xdg-email to hand the message over. A client that was not
// running yet may keep xdg-email waiting until the client ends: it is then left running.
constexpr int kHandOffWaitMs = 10000;
// xdg-email's exit code when it found no way to reach a mail client.
constexpr int kXdgNoMethod = 3;

// Returned rather than thrown, so that the throw stands visibly at the place where the check
// fails.
RuntimeError invalidArgument(const QString& what) {
  return RuntimeError(5, QStringLiteral("Invalid procedure call or argument: ") + what,
                      QStringLiteral("Zumel"));
}

// The addresses of a recipient text ("a@x.it; b@y.it"). Each must be one plain address:
// nothing that a mail client or xdg-email would read as an option, a list or a header.
QStringList addressesOf(const QString& address) {
  static const QRegularExpression separators(QStringLiteral("[;,]"));
  static const QRegularExpression plain(
      QStringLiteral("^[^\\s@<>()\\[\\]\\\\,;:\"]+@[^\\s@<>()\\[\\]\\\\,;:\"]+$"));
  QStringList out;
  for (const QString& part : address.split(separators)) {
    const QString a = part.trimmed();
    if (a.isEmpty()) continue;
    // The pattern's \s covers only the control characters that count as blanks; this loop catches
    // the others, DEL included.
    bool control = false;
    for (QChar c : a) control = control || c.unicode() < 0x20 || c.unicode() == 0x7f;
    // A leading "-" would reach xdg-email as an option, since the addresses are passed as bare
    // arguments.
    if (control || a.startsWith(u'-') || !plain.match(a).hasMatch())
      throw invalidArgument(QStringLiteral("e-mail address ") + a);
    out << a;
  }
  // Text made of separators alone, such as ";", passes the blank test in Email and ends here.
  if (out.isEmpty()) throw invalidArgument(QStringLiteral("e-mail address"));
  return out;
}

// One missing file stops the whole message, so that nobody sends it without noticing that an
// attachment is absent. Folders are refused too. The result keeps the caller's order and holds
// absolute paths, which do not depend on the working folder of the program that reads them.
QStringList nativeAttachments(const QStringList& attachments) {
  QStringList out;
  for (const QString& a : attachments) {
    const QString native = fs::nativePath(a.trimmed());
    if (native.isEmpty() || !QFileInfo(native).isFile())
      throw RuntimeError(53, QStringLiteral("File not found: ") + a, QStringLiteral("Zumel"));
    out << QFileInfo(native).absoluteFilePath();
  }
  return out;
}

// The output of a short query program, empty when it is missing or fails.
QString queryOutput(const QString& program, const QStringList& arguments) {
  if (program.isEmpty()) return QString();
  QProcess p;
  p.setStandardInputFile(QProcess::nullDevice());
  p.setStandardErrorFile(QProcess::nullDevice());
  p.start(program, arguments);
  // Also false when the program could not be started, which then counts as no answer. The second
  // wait lets a killed program end before its QProcess is destroyed.
  if (!p.waitForFinished(5000)) {
    p.kill();
    p.waitForFinished(1000);
    return QString();
  }
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return QString();
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// True when the desktop has a program for mailto addresses.
bool mailClientSetUp(const QString& xdgEmail) {
  // Without xdg-email the handler doesn't matter, so the query is not run.
  if (xdgEmail.isEmpty()) return false;
  return !queryOutput(QStandardPaths::findExecutable(QStringLiteral("xdg-mime")),
                      {QStringLiteral("query"), QStringLiteral("default"),
                       QStringLiteral("x-scheme-handler/mailto")})
              .isEmpty();
}

// What sends Email to the .eml file is NoClient alone. Done covers a program still running after
// the wait as well, so it does not prove that the client took the message. Other failures are
// thrown.
enum class HandOff { Done, NoClient };

// One call of xdg-email. A program still running after the wait is left to run.
HandOff runXdgEmail(const QString& xdgEmail, const QStringList& addresses, const QString& subject,
                    const QString& html, const QStringList& attachments) {
  // Each value is an argument of its own and no shell reads it, so quotes or blanks in a subject
  // need no escaping. The addresses come last, after the options.
  QStringList args{QStringLiteral("--utf8")};
  if (!subject.isEmpty()) args << QStringLiteral("--subject") << subject;
  if (!html.isEmpty()) args << QStringLiteral("--body") << html;
  for (const QString& a : attachments) args << QStringLiteral("--attach") << a;
  args << addresses;

  auto process = std::make_unique<QProcess>();
  process->setStandardInputFile(QProcess::nullDevice());
  process->setStandardOutputFile(QProcess::nullDevice());
  // Standard error is the one stream not sent to the null device: its text goes into the error
  // raised below.
  process->start(xdgEmail, args);
  // A program that can't be started is treated as a missing client, so the message still reaches
  // the user as a file.
  if (!process->waitForStarted(-1)) return HandOff::NoClient;
  QElapsedTimer waited;
  waited.start();
  // Waits in slices of 50 ms with DoEvents between them, so that the windows stay alive during the
  // hand-off.
  while (!process->waitForFinished(50)) {
    // waitForFinished also answers false for a process that has already ended, as it may during
    // DoEvents; without this test the loop would run on to the time limit.
    if (process->state() == QProcess::NotRunning) break;
    ui::DoEvents();
    if (waited.elapsed() > kHandOffWaitMs) {
      // Destroying a QProcess kills its program, and with it perhaps the client being started.
      // Ownership therefore leaves the unique_ptr, and the object deletes itself once the program
      // has ended.
      QProcess* running = process.release();
      QObject::connect(running, &QProcess::finished, running, &QObject::deleteLater);
      return HandOff::Done;
    }
  }
  if (process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0)
    return HandOff::Done;
  if (process->exitStatus() == QProcess::NormalExit && process->exitCode() == kXdgNoMethod)
    return HandOff::NoClient;
  // Reached for a crash or an exit code other than 0 and 3. These are reported to the user and not
  // turned into a file.
  throw RuntimeError(5,
                     QStringLiteral("xdg-email: ") +
                         QString::fromLocal8Bit(process->readAllStandardError()).trimmed() +
                         QStringLiteral(" (exit ") + QString::number(process->exitCode()) + u')',
                     QStringLiteral("Zumel"));
}

// ---------------------------------------------------------------- RFC 5322 / MIME text

QByteArray base64Lines(const QByteArray& data) {
  // MIME allows at most 76 characters on an encoded line. For example, 100 bytes become 136
  // characters, written as lines of 76 and 60. Empty data gives no line at all.
  const QByteArray b64 = data.toBase64();
  QByteArray out;
  for (qsizetype i = 0; i < b64.size(); i += 76) out += b64.mid(i, 76) + "\r\n";
  return out;
}

bool isPlainHeaderText(const QString& text) {
  // "=?" opens an encoded word, so plain text holding it would be decoded by the reader and must
  // be encoded itself. The length limit keeps an unfolded header below the 998 characters that RFC
  // 5322 allows on a line.
  if (text.size() > 900 || text.contains(QLatin1String("=?"))) return false;
  for (QChar c : text)
    if (c.unicode() < 0x20 || c.unicode() > 0x7e) return false;
  return true;
}

// A header value as RFC 2047 encoded words where it is not plain ASCII: base64 of at most
// 42 bytes of UTF-8 each (whole characters), one per folded line.
QByteArray headerText(const QString& text) {
  // An empty text is plain too and returns here.
  if (isPlainHeaderText(text)) return text.toLatin1();
  QList<QByteArray> words;
  QByteArray chunk;
  for (qsizetype i = 0; i < text.size();) {
    // A surrogate pair is taken as one character; cut in two, neither half could be written as
    // valid UTF-8.
    const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    QString ch = text.mid(i, n);
    i += n;
    if (ch.at(0).unicode() < 0x20) ch = QStringLiteral(" ");  // no line breaks in a header
    const QByteArray bytes = ch.toUtf8();
    // 42 bytes make 56 base64 characters, and with the 12 of "=?UTF-8?B?" and "?=" a word has 68,
    // within the 75 that RFC 2047 allows. The chunk is closed before the character that would
    // overflow it, so each word decodes on its own.
    if (chunk.size() + bytes.size() > 42) {
      words << chunk;
      chunk.clear();
    }
    chunk += bytes;
  }
  if (!chunk.isEmpty() || words.isEmpty()) words << chunk;
  QByteArray out;
  for (const QByteArray& w : words) {
    // The line break and blank fold the header. Readers drop the blank between two encoded words,
    // so no space appears in the decoded text.
    if (!out.isEmpty()) out += "\r\n ";
    out += "=?UTF-8?B?" + w.toBase64() + "?=";
  }
  return out;
}

// A file name parameter: quoted when it is plain ASCII, else in the RFC 2231 form.
QByteArray nameParameter(const char* parameter, const QString& name) {
  bool plain = true;
  for (QChar c : name) plain = plain && c.unicode() >= 0x20 && c.unicode() < 0x7f;
  if (plain) {
    QString quoted = name;
    // Backslashes are doubled first; the other way round, the ones added before quotes would be
    // doubled too. The name a"b becomes a\"b.
    quoted.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    return QByteArray(parameter) + "=\"" + quoted.toLatin1() + '"';
  }
  // For "città.pdf" and the parameter filename this gives filename*=UTF-8''citt%C3%A0.pdf.
  return QByteArray(parameter) + "*=UTF-8''" + QUrl::toPercentEncoding(name);
}

// This machine's name as the right-hand side of a message id.
QByteArray hostForId() {
  // toAce turns an international name into ASCII and gives an empty result for a name it can't
  // convert, hence the fallback below. Characters that don't belong in a host name become "-".
  QByteArray host = QUrl::toAce(QSysInfo::machineHostName());
  for (char& c : host)
    if (!QChar::isLetterOrNumber(uchar(c)) && c != '-' && c != '.') c = '-';
  return host.isEmpty() ? QByteArray("localhost") : host;
}

// The "_" is not in the base64 alphabet, so no line of encoded content can look like this
// boundary. The random part keeps the nested multiparts of one message apart.
QByteArray newBoundary() {
  return "=_zumel_" + QUuid::createUuid().toString(QUuid::Id128).toLatin1();
}

// Base64 keeps the part 7-bit with short lines whatever the text holds. The header block ends with
// its own blank line, so the caller must put the boundary line directly before the result.
QByteArray textPart(const char* subtype, const QString& text) {
  return QByteArray("Content-Type: text/") + subtype +
         "; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
         base64Lines(text.toUtf8());
}

}  // namespace

// Builds the message in memory: headers, then a multipart/mixed whose first part is the body and
// whose further parts are the attachments. The body is an alternative of plain text and HTML, or
// an empty text part when there is no HTML. Addresses are written unchecked, so they must have
// passed addressesOf; a line break in one would start a new header.
QByteArray emlMessage(const QStringList& addresses, const QString& subject, const QString& htmlBody,
                      const QStringList& nativeAttachments) {
  QByteArray out;
  out += "MIME-Version: 1.0\r\n";
  out += "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1() + "\r\n";
  out += "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + '@' +
         hostForId() + ">\r\n";
  QByteArray to;
  for (const QString& a : addresses) {
    // One address per folded line; the leading blank marks the continuation.
    if (!to.isEmpty()) to += ",\r\n ";
    to += a.toUtf8();
  }
  out += "To: " + to + "\r\n";
  if (!subject.isEmpty()) out += "Subject: " + headerText(subject) + "\r\n";
  // A message for the user to complete and send, not one that was received.
  out += "X-Unsent: 1\r\n";

  QByteArray body;
  if (htmlBody.isEmpty()) {
    body = textPart("plain", QString());
  } else {
    const QByteArray alt = newBoundary();
    body = "Content-Type: multipart/alternative; boundary=\"" + alt + "\"\r\n\r\n";
    body += "--" + alt + "\r\n" +
            textPart("plain", QTextDocumentFragment::fromHtml(htmlBody).toPlainText());
    // MIME orders alternatives from the simplest to the richest, and readers show the last one
    // they can, so the HTML must follow the plain text.
    body += "--" + alt + "\r\n" + textPart("html", htmlBody);
    body += "--" + alt + "--\r\n";
  }

  const QByteArray mixed = newBoundary();
  out += "Content-Type: multipart/mixed; boundary=\"" + mixed + "\"\r\n\r\n";
  // Text before the first boundary is shown only by readers that don't know MIME.
  out += "This is a message in MIME format.\r\n";
  out += "--" + mixed + "\r\n" + body;
  const QMimeDatabase mimes;
  for (const QString& path : nativeAttachments) {
    QFile f(path);
    // Checked again although Email has already tested the files: one may have gone since, or be
    // unreadable.
    if (!f.open(QIODevice::ReadOnly))
      throw RuntimeError(53, QStringLiteral("File not found: ") + path, QStringLiteral("Zumel"));
    const QString name = QFileInfo(path).fileName();
    out += "--" + mixed + "\r\n";
    out += "Content-Type: " + mimes.mimeTypeForFile(path).name().toLatin1() + "; " +
           nameParameter("name", name) + "\r\n";
    out += "Content-Disposition: attachment; " + nameParameter("filename", name) + "\r\n";
    out += "Content-Transfer-Encoding: base64\r\n\r\n";
    // The file is read whole, and the message holds its encoded copy, about a third larger.
    out += base64Lines(f.readAll());
  }
  out += "--" + mixed + "--\r\n";
  return out;
}

void Email(const QString& address, const QString& subject, const QString& body,
           const QStringList& attachments) {
  // The hourglass only when nothing else shows one: a caller's hourglass stays after this.
  std::optional<ui::Hourglass> busy;
  if (QGuiApplication::overrideCursor() == nullptr) busy.emplace();
  QString step = QStringLiteral("Starting ...");
  // Takes step by reference, so the text names the step reached at the moment it is called. Each
  // step must be set before its work begins.
  auto section = [&]() -> QString {
    return QStringLiteral("Sect. Email() - ") + step + QStringLiteral(" (") + address + u')';
  };
  auto send = [&] {
    // The pointer is restored before the message box, so that the user does not answer it under an
    // hourglass.
    if (address.trimmed().isEmpty()) {
      ui::restorePointer();
      ui::Dialogs::msgBox(DizionMsg(226), ui::vbInformation);
      return;
    }

    step = QStringLiteral("Logon & Sync session ...");
    const QString xdgEmail = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    const bool client = mailClientSetUp(xdgEmail);

    step = QStringLiteral("Message definition ...");
    QString html;
    // A blank body stays empty instead of becoming an empty page: xdg-email then gets no "--body",
    // and emlMessage writes the plain part alone.
    if (!body.trimmed().isEmpty())
      html = QStringLiteral("<html><head></head><body>") + body + QStringLiteral("</body></html>");

    step = QStringLiteral("Parameters definition ...");
    // Addresses and files are checked before the route is chosen, so both routes refuse the same
    // input and nothing has been handed over when a check fails.
    const QStringList to = addressesOf(address.trimmed());
    const QString subj = subject.trimmed().isEmpty() ? QString() : subject;
    const QStringList files = nativeAttachments(attachments);

    // The mail client shows every message for the user to send: a hand-off cannot send on
    // the user's behalf, with or without subject and body.
    step = QStringLiteral("Processing email ...");
    // runXdgEmail runs only when a mailto program was found; its NoClient answer leads to the same
    // file as a missing one.
    if (!client || runXdgEmail(xdgEmail, to, subj, html, files) == HandOff::NoClient) {
      QTemporaryFile eml(QDir::tempPath() + QStringLiteral("/zumel-mail-XXXXXX.eml"));
      // The file must outlive this function, because the program opening it may read it only
      // later.
      eml.setAutoRemove(false);
      // The flush brings buffered write errors out here, before another program is asked to open
      // the file.
      if (!eml.open() || eml.write(emlMessage(to, subj, html, files)) < 0 || !eml.flush())
        throw RuntimeError(75, QStringLiteral("Path/File access error: ") + eml.errorString(),
                           QStringLiteral("Zumel"));
      const QString path = eml.fileName();
      eml.close();
      if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        throw RuntimeError(5, QStringLiteral("No program opens the message ") + path,
                           QStringLiteral("Zumel"));
    }
    Attendi(4, 0);
  };
  runProcedureAt(section, send);
}

long BrowserInternet(const QString& target) {
  auto section = [&]() -> QString {
    return QStringLiteral("Sect. BrowserInternet()\r\n\r\n[") + target + u']';
  };
  // The return type is stated because the branches return both OpenResult values and a long, from
  // which the compiler could not deduce one type.
  auto body = [&]() -> long {
    const QString t = target.trimmed();
    if (t.isEmpty()) {
      ui::Dialogs::msgBox(DizionMsg(45), ui::vbInformation);
      return openNothingTried;
    }
    // At least two characters must precede the colon, so the drive letter of "C:\DOCS\A.PDF" is
    // not taken for a scheme and the text reaches the path branch below.
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]+):"));
    QUrl url;
    const auto m = scheme.match(t);
    if (m.hasMatch()) {
      const QString s = m.captured(1).toLower();
      if (s == QLatin1String("http") || s == QLatin1String("https") ||
          s == QLatin1String("mailto")) {
        url = QUrl(t, QUrl::TolerantMode);
      } else if (s == QLatin1String("file")) {
        // The address is reduced to a local path and built again from it, so only an existing
        // local file goes on to the desktop.
        const QString local = QUrl(t, QUrl::TolerantMode).toLocalFile();
        if (local.isEmpty() || !QFileInfo::exists(local)) return openFileNotFound;
        url = QUrl::fromLocalFile(local);
      } else {
        // Other schemes are refused, since the desktop could start whatever program is registered
        // for them.
        return openAccessDenied;
      }
    } else if (t.startsWith(QLatin1String("www."), Qt::CaseInsensitive)) {
      url = QUrl(QStringLiteral("http://") + t, QUrl::TolerantMode);
    } else {
      const QString native = fs::nativePath(t);
      // An empty native path means that the text could not be mapped, which is reported apart from
      // a mapped path where nothing exists.
      if (native.isEmpty()) return openPathNotFound;
      if (!QFileInfo::exists(native)) return openFileNotFound;
      url = QUrl::fromLocalFile(QFileInfo(native).absoluteFilePath());
    }
    if (!url.isValid()) return openFileNotFound;
    // openUrl reports only whether the desktop accepted the request, so openDone does not mean
    // that the page or file was shown.
    const long result = QDesktopServices::openUrl(url) ? openDone : openNoAssociation;
    Attendi(4, 0);
    return result;
  };
  return runProcedureAt(section, body, long(openNothingTried));
}

}  // namespace core
