#pragma once
// Where the attachment files of the company's records are: the drive of the shared folder,
// the documents folder on it, and the path rule of an attachment row (RETE + trimmed PATHH,
// with the shared folder's drive in front when that text holds no drive).

#include <QString>
#include <QVariant>

namespace core {

// The drive of the shared folder: the first two characters of PathCondivisa ("C:").
QString sharedDrive();
// The documents folder as the attachment rows store it, without drive: "\DOCUMENTI\"
// ("\DOCUMENTS\" when IsoPaese is not "IT").
QString documentsFolderText();
// The documents folder on the shared folder's drive: sharedDrive() + documentsFolderText().
QString documentsFolder();
// The designed path of an attachment row's file: `rete` (when not null) + trimmed `pathh`, with
// the shared folder's drive in front when the result holds no drive. Empty when `pathh` is
// blank.
QString attachmentPath(const QVariant& rete, const QString& pathh);

}  // namespace core
