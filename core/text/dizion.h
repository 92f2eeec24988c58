#pragma once
// The dictionary: every caption, prompt and error text of the program is a row of the
// installation-wide database DIZIONARI (C:\VADIZA\ALTRO\DIZIONARI.mdf), read by number, or by
// list and code, in the user's language at every use (never cached). The language column is
// "STRINGA" + ColLingua: 1 Italian ("Default"), 2 English, 3 Spanish, 4 Arabic.
//
// Each lookup leaves its result in the session's holder for its kind (RsDizMsg for
// messages, RsDizForm for named tables and coded lists, RsDizMemo for long texts), valid
// until the next lookup of that kind.
//
// A failing lookup reports through the common error box and gives its fixed text; while
// that box is being put together, lookups give fixed texts only, so a broken dictionary
// never makes the box and the lookup call each other without end.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QComboBox;
class QWidget;

namespace platform::db {
class Connection;
}
namespace platform::ui {
class DataGridColumn;
class Tool;
}  // namespace platform::ui

namespace core {

// Opens (mode 1) or closes (mode 0) the dictionary connection CnDizion on
// PathAltro + "DIZIONARI.mdf" and sets or clears DizionAperto. Opening sets ColLingua when
// it is empty ("1" for the country "IT", "2" for "US"). Returns 0, or -1 after the failure
// was reported. Closing a closed dictionary does nothing and returns 0.
int DizionAC(int mode);

// The text of message `number`: tbMessage (below 10000, zero and negatives included),
// tbMessageStmp (10000 to 19999, at number - 10000), tbMenu (20000 up, at number - 20000),
// column "STRINGA" + ColLingua. Every "&" becomes CR LF. Without a text the result is
// ">Messagge not found - Ref." + number + "<" (message 154 before the dictionary is open:
// the start-up error text of the country).
QString DizionMsg(int number);

// The text of row NUMERO = number of a named dictionary table ("tbForm", "tbControlli",
// "tbMenu"; in tbControlli the number is matched in every list and the first row wins).
// The same fallback as DizionMsg; "&" is kept as it is.
QString DizionMsgFrm(int number, const QString& tableName);

// The list operations that DizionCmbBx needs from a control: a list box, a combo box or a
// combo tool of a toolbar band (which the caller wraps in two functions).
// A control that can carry what an item stands for takes the entry's stored text with it
// (addStored, shown text and stored text); the others are given the shown text alone.
struct ListFill {
  std::function<void()> clear;
  std::function<void(const QString&)> addItem;
  std::function<void(const QString& shown, const QString& stored)> addStored = {};
  explicit operator bool() const { return clear && (addItem || addStored); }
};
// The list operations of a QComboBox or a QListWidget; empty for any other widget.
ListFill listFillOf(QWidget* control);
// The list operations of a combo tool of a toolbar band.
ListFill listFillOf(platform::ui::Tool* tool);

// Fills a list with the texts of coded list `category` (tbControlli, by NUMERO), trimmed,
// blank rows skipped. Only when the dictionary is open and the user's language is not
// "Default" or `force` is set; otherwise the control keeps its design-time (Italian) items.
// Modes 1 and 10: a list or combo box; 2 and 20: a combo tool of a toolbar; 10 and 20 add
// one empty item after the rows; other modes leave the control as it is. Each item stands for
// the entry's stored text (see CodedStored), so a control bound to a coded column shows the
// user's language and writes the stored form.
void DizionCmbBx(int category, int mode, QWidget* control, bool force = false);
void DizionCmbBx(int category, int mode, const ListFill& control, bool force = false);
void DizionCmbBx(int category, int mode, platform::ui::Tool* tool, bool force = false);

// The text of one entry of coded list `category` in the user's language, found by its
// integer code (a code number above 0, or when text and code text are both empty), else by
// its text code, else by its text. A found entry sets `text` to "*", `codeText` to its RIF2
// (unless null) and `codeNumber` to its RIF1; nothing found gives an empty result and leaves
// the arguments as they were.
QString ElabLingArt(int category, QString& text, QString& codeText, int& codeNumber);

// The texts of the entry with integer code `code` of coded list `category` in every language
// of the dictionary, trimmed, blank and repeated ones left out. A status column keeps the
// text of the language of the user who set it, so a stored value is compared with them all.
// Empty while the dictionary is closed.
QStringList CodedTexts(int category, int code);
// True when `stored` (trimmed, case aside) is the text of that entry in one of the languages.
bool IsCodedText(int category, int code, const QString& stored);

// A column that holds an entry of a coded list stores it in one form whatever the language of
// the user who wrote it: the entry's Italian text (STRINGA1), trimmed. It is shown in the
// user's language and compared in that stored form; a text that an earlier version wrote in
// another language is still recognised by the entry it names. Each call reads the list once.
//
// The stored text of the entry with integer code `code` (RIF1); empty when there is none.
QString CodedStored(int category, int code);
// The stored text of the entry that `text` names in any language (trimmed, case aside); the
// trimmed text itself when it names none.
QString CodedStoredOf(int category, const QString& text);
// The text in the user's language of the entry that a stored text names (in any language);
// the stored text itself when it names none.
QString CodedShown(int category, const QString& stored);
// The integer code (RIF1) of the entry that `text` names in any language; -1 when none.
int CodedCode(int category, const QString& text);
// Selects in a list filled with the entries of `category` the item of the entry that a stored
// text names: the item standing for it, else the one of the same entry when the stored text
// is in another language. False, the list unchanged, when no item is that entry.
bool SelectCoded(QComboBox* combo, int category, const QString& stored);
// The position of that item, or -1.
int FindCoded(const QComboBox* combo, int category, const QString& stored);
// The condition "column IN (...)" that finds the rows holding the entry a text names: its
// stored text and, for rows an earlier version wrote in another language, its other texts,
// as quoted literals; "column = text" when the text names no entry.
QString CodedCondition(const QString& column, int category, const QString& text);
// The texts that condition looks for (for a statement that binds them): the entry's texts,
// or the trimmed text itself when it names no entry.
QStringList CodedTexts(int category, const QString& text);
// A grid column over a coded column shows each stored value (and a text of the same entry in
// another language) as the entry's text in the user's language; read once, when the grid is
// laid out, as the list controls are filled.
void ShowCodedColumn(platform::ui::DataGridColumn* column, int category);

// A field text of a pre-printed document module (tbModuli of the XIMPOSTAZ database that
// `connection` is open on) in the user's language; the Italian text itself for "Default".
// A missing row shows message 10 with the module's references and gives an empty text.
QString ElabLingMod(const std::shared_ptr<platform::db::Connection>& connection, int moduleNumber,
                    const QString& moduleLetter, const QString& italianText);

// The long text `number` of tbMemo in the language of Dizionario: with a non-empty `text`,
// `text` is replaced by the stored text; with an empty one the text is shown read-only in
// the notes window ("frmVAgend", when a subsystem registered it). `number` comes back as
// the language code: 21 Default, 22 English, 23 Spanish, 24 Arabic. Does nothing while the
// dictionary is closed.
void DizionMemo(int& number, QString& text);

// A weekday name (category 94, Sunday = 1) or a month name (category 95). Italian
// installations take the system's names (months with a capital letter); others read list
// `category`, entry RIF1 = number, on a connection of its own, and show message 631 when it
// is missing.
QString MonthDayName(int category, int number);

}  // namespace core
