#pragma once
// Qt's own texts: the standard buttons of the boxes ("Yes", "No", "Cancel"), the file, print,
// colour and font dialogs, the context menus of the text boxes. Qt writes them in English and
// translates them from the translation files of the machine (qtbase_<language>.qm in Qt's
// translations folder).

#include <QString>

namespace platform::ui {

// Qt's texts in `language` (a two-letter code: "it", "en", "es", "ar"), replacing the
// language set before. False when the machine has no translation for it: Qt's texts are then
// English.
bool UseQtLanguage(const QString& language);

// The translation file UseQtLanguage reads for `language` (it may not exist).
QString QtTranslationFile(const QString& language);

}  // namespace platform::ui
