#pragma once
// The files of deleted attachment rows. A deletion cannot remove a file in its transaction
// (a rollback would not bring it back), and a file removed only after the commit stays on
// disk when the program ends in between. So the deletion notes each file it is to remove in
// the catalog's list of files to remove (tbDoccCanc), in its own transaction with the rows;
// once that transaction has committed the files of the list go, and a file left by a
// deletion that ended before removing it goes with the next deletion of the catalog (or the
// maintenance's data check). A file that a row of its attachment table names again (attached
// anew since) is left where it is.

#include <QString>
#include <QStringList>

#include "platform/db/fwd.h"

namespace docengine {

// The list of files to remove of a catalog (declared with the attachment tables).
QString filesToRemoveTable();

// A file to remove: the designed path of the file, and the attachment table and PATHH of the
// row that named it.
struct FileToRemove {
  QString file;
  QString table;
  QString pathh;
};

// Notes `files` in the list of `catalog` on `cn`, in the transaction open on it (the
// deletion's); made when missing. False when the catalog keeps no such list (the caller then
// removes the files itself after the commit). Throws DbError.
bool noteFilesToRemove(const platform::db::ConnectionPtr& cn, const QString& catalog,
                       const QList<FileToRemove>& files);

// Removes the files of the list of `catalog` on `cn` (no transaction may be open on it) that no
// row of their attachment table names, and takes them off the list; a file that cannot be
// removed now stays on it. The number of files removed. Errors are left for the next time.
int removeNotedFiles(const platform::db::ConnectionPtr& cn, const QString& catalog);

// removeNotedFiles once the transaction open on `cn` has committed (at once without one); a
// rollback leaves the list as it was before the transaction, and so the files.
void removeNotedFilesAfterCommit(const platform::db::ConnectionPtr& cn, const QString& catalog);

}  // namespace docengine
