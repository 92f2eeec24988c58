#pragma once
// The files of an article in the company's picture folder (PathCondivisa + "DITTA" + the
// company number + "\IMMAGINI\"): its image, named by the trimmed code and the stored
// extension, and its notes file, named by the trimmed code and ".TXT". The code is what a user
// typed, so a name is used only when it stays inside the folder: no separator, drive colon or
// ".." from the code, and no symbolic link leading out.

#include <QString>

namespace articles {

// The designed path of the picture folder of the current company.
QString pictureFolder();
// The native path of the article file `code` + `extension` inside the picture folder, or
// empty when the name would leave it (or the folder does not exist).
QString articleFilePath(const QString& code, const QString& extension);
// Deletes that file when it exists and lies inside the folder; true when one was deleted.
bool removeArticleFile(const QString& code, const QString& extension);

}  // namespace articles
