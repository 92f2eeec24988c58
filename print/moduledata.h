#pragma once
// The modules of a new installation: module 1 of every module letter (and the second receipt
// module of "R"), with field rows that print the document's header data, counterparty and
// destination blocks, rows area, VAT summary and totals without a background picture. They
// come from data/modules (letters.tsv, fields.tsv).

#include <QList>
#include <QString>
#include <QStringList>

#include "platform/db/fwd.h"

namespace print {

// Writes into a company's XIMPOSTAZ what is missing of the installation's modules: the
// tbMConf1 row of each letter, each module's tbMConf row and, for a module that has none, its
// field rows; what is there already (a user's layout) stays as it is. `isoPaese` sets the
// length of the continuous form (11 inches in the United States, else 12) and the language of
// the modules' printed texts (English in the United States, else Italian). Empty when done,
// else what failed; nothing is written then.
QString installModules(platform::db::Connection& ximpostaz, const QString& isoPaese);

// Copies the envelope's background picture MODBUST.bmp that comes with the program
// (data/modules) into a company's module folder ("C:\VADIZA\CONDIVISA\DITTA001\MODULI\");
// a picture already there is kept. Empty when done, else what failed.
QString installModulePictures(const QString& moduleFolder);
// The lines of a file of the installation's data (`relative` to data/, "modules/letters.tsv")
// split at tabs, comments and empty lines left out; `failed` says so when it is missing.
QList<QStringList> readDataTable(const QString& relative, QString& failed);

}  // namespace print
