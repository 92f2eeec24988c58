#pragma once
// Creation of a new installation: the data tree under drive C and the catalogs of the
// shared folder and of company 001, brought up to date with the declared tables.

#include <QString>
#include <QStringList>

namespace shell {

// Catalogs of the installation-wide ALTRO folder and of a company folder.
QStringList sharedCatalogs();
QStringList companyCatalogs();

// Designed folders of a new installation ("C:\VADIZA\ALTRO\" ...).
QStringList installationFolders();

// True when the installation's DITTE catalog exists under the current drive map.
bool installationExists();

// Creates what is missing of the installation on SQLite: folders and catalog files with
// their tables, and the dictionary's texts (rows of the data files replace the rows of the
// same key, so a later run brings the texts up to date). Returns an empty text on success,
// else what failed.
QString createInstallation();

// Loads the dictionary's data files (core::dictionaryDataDir()) into the installation's
// DIZIONARI catalog on SQLite. Returns an empty text on success, else what failed.
QString loadDictionaryTexts();

}  // namespace shell
