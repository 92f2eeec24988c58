#pragma once
// E-mail and page hand-off: a message composed for the desktop's mail client, and a web
// address or a file opened with the program the desktop has for it.
//
// The mail client is reached through xdg-email (found on PATH): one call with "--utf8", the
// subject ("--subject"), the body ("--body"), each attachment ("--attach") and the
// addresses as separate arguments, never through a shell. xdg-email hands the message to the
// client as a mailto request, so the client always shows it for the user to complete and
// send, also when subject and body are both given (a hand-off cannot send on the user's
// behalf). The body goes as the HTML page made of the caller's fragment (clients that
// compose in HTML show it formatted). When no mail client is set up (no xdg-email on PATH,
// or no program for mailto: `xdg-mime query default x-scheme-handler/mailto` answers
// nothing, or xdg-email finds no way to reach one) the message is written as an RFC 5322 file
// "zumel-mail-*.eml" (MIME, UTF-8: a plain-text and an HTML alternative of the body, then
// the attachments; marked "X-Unsent: 1" as a message still to be sent) in the temporary
// folder and opened with the desktop's program for it.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace core {

// Hands a message to the desktop's mail client. `address` may list several addresses
// separated by ";" or ","; `body` is an HTML fragment (wrapped as a whole page when not
// blank); `attachments` are designed or native file paths. A blank address shows message
// 226 and nothing else happens. A failure (an invalid address, a missing attachment, a
// client that refuses the message) is reported with "Sect. Email() - " + the step text +
// " (" + address + ")".
void Email(const QString& address, const QString& subject, const QString& body,
           const QStringList& attachments = {});

// The RFC 5322 text of a message as Email writes it when no mail client is set up
// (attachments as native paths; a missing one is an error). CR LF line ends.
QByteArray emlMessage(const QStringList& addresses, const QString& subject, const QString& htmlBody,
                      const QStringList& nativeAttachments);

// The designed result codes of an open request: above 32 means the program was asked to
// open the target.
enum OpenResult {
  openNothingTried = 0,
  openFileNotFound = 2,    // a local file that does not exist
  openPathNotFound = 3,    // a path on a drive that is not mapped
  openAccessDenied = 5,    // a target of a kind that is not opened (only http, https,
                           // mailto and local files are)
  openNoAssociation = 31,  // the desktop has no program for it
  openDone = 42
};

// Opens a web address ("http://", "https://", "www." taken as http), a "mailto:" address or
// an existing local file (a designed or native path, or a "file:" address) with the
// desktop's program for it, after trimming. A blank target shows message 45 and gives 0;
// other results as OpenResult, without a message. Errors: "Sect. BrowserInternet()", two
// line breaks and "[" + target + "]".
long BrowserInternet(const QString& target);

}  // namespace core
