/*
 * Translates numeric window codes to fixed text keys and keeps the process-wide list of open
 * windows under such keys. An entry holds a guarded pointer, which turns null when the window
 * dies, and the raw address, which still identifies the window at that moment. Entries leave on
 * request, through the window's destroyed signal, or through prune(), which the lookups run first
 * so that they work on live windows only. Each departure emits removed(key) after the list has
 * changed. ScaricaForm and InsiemeFF address the shared list by window name instead of key.
 */
#include "core/windows/formaperti.h"

#include <QMetaObject>
#include <exception>

#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/text/procedure_extra.h"

namespace core {

namespace {

// The designed keys. The long number words are cut as the design cuts them ("Cinquantqua",
// "Quattroccin", "Seicentound", "Tremilaquatt" ...); they are keys, not spelling.
const QList<FormKey> kKeys = {
    {-1, "ZeroZero"},  // monitor panel (code "00")
    {0, "Zero"},       // main window
    {1, "Uno"},        // article window
    {2, "Due"},
    {5, "Cinque"},
    {6, "Sei"},
    {7, "Sette"},
    {8, "Otto"},
    {9, "Nove"},
    {10, "Dieci"},
    {11, "Undici"},
    {12, "Dodici"},
    {13, "Tredici"},
    {14, "Quattordici"},
    {15, "Quindici"},
    {16, "Sedici"},
    {17, "Diciasette"},
    {18, "Diciotto"},
    {19, "Dicianove"},  // batch runs
    {22, "Ventidue"},
    {23, "Ventitre"},
    {29, "Ventinove"},
    {33, "Trentatre"},
    {36, "Trentasei"},
    {37, "Trentasette"},
    {38, "Trentaotto"},
    {40, "Quaranta"},     // telephone book
    {50, "Cinquanta"},    // customers
    {51, "Cinquantuno"},  // suppliers
    {52, "Cinquantdue"},  // agents
    {53, "Cinquanttre"},  // carriers
    {54, "Cinquantqua"},  // code-table window for brands
    {55, "Cinquantcin"},  // CRM view
    {60, "Sessanta"},
    {100, "Cento"},        // article selection window
    {105, "Centocinqua"},  // last sale prices, other sites of a second kind
    {200, "Duecento"},     // the modal sub-dialog of the moment
    {201, "Duecentouno"},  // article search conditions
    {203, "Duecentotre"},  // loyalty cards
    {204, "Duecentoqua"},  // supplier price lists
    {302, "Trecentodue"},
    {400, "Quattrocento"},
    {402, "Quattrocdue"},
    {403, "Quattroctre"},
    {405, "Quattroccin"},  // work centres
    {500, "Cinquecento"},  // last sale prices
    {600, "Seicento"},     // contracts
    {601, "Seicentouno"},
    {602, "Seicentodue"},  // activity reports
    {603, "Seicentotre"},
    {604, "Seicentoqua"},   // service calls
    {608, "Seicentoott"},   // billing mandates
    {609, "Seicentonov"},   // commercial area
    {610, "Seicentodie"},   // contact details dialog
    {611, "Seicentound"},   // contact planning
    {700, "Settecento"},    // transport register
    {800, "Ottocento"},     // ticket register
    {801, "Ottocentouno"},  // ticket card
    {1004, "Millequattro"},
    {1005, "Millecinque"},
    {1010, "Milledieci"},  // business intelligence
    {2000, "Duemila"},
    {2001, "Duemilauno"},
    {2002, "Duemiladue"},
    {2003, "Duemilatre"},
    {2005, "Duemilacinq"},
    {2006, "Duemilasei"},
    {2020, "Duemilaventi"},  // production sheets
    {3000, "Tremila"},       // job orders
    {3001, "Tremilauno"},    // job-order quotes
    {3002, "Tremiladue"},    // pick lists
    {3004, "Tremilaquatt"},  // processing sheet
    {3010, "Tremiladieci"},
    {3020, "Tremilaventi"},  // back orders
    {3100, "Tremilacento"},  // non-conformities
    {4000, "Quattromila"},
    {4001, "Quattromilu"},  // document import and export
    {5000, "Cinquemil"},    // resources
    {5001, "Cinquemiluno"},
    {5002, "Cinquemildue"},
    {5003, "Cinquemiltre"},
    {5004, "Cinquemilqua"},
    {7000, "Settemila"},
};

// Caller codes that reach another code's window.
const QList<FormKey> kAliases = {
    {401, "Quattrocento"},   // a component row of the bill-of-materials window
    {40000, "Quattromila"},  // requests for offers whose header asks for article values
};

QString keyText(const FormKey& k) { return QString::fromLatin1(k.key); }

}  // namespace

const QList<FormKey>& formKeys() { return kKeys; }

// The table's -1 entry cannot be reached from here, because negative codes are turned away first;
// only the text "00" leads to it. An alias is tried after the main table: 401 gives
// "Quattrocento", the key of 400.
QString codeToKey(int code) {
  if (code < 0) return QString();
  for (const FormKey& k : kKeys)
    if (k.code == code) return keyText(k);
  for (const FormKey& k : kAliases)
    if (k.code == code) return keyText(k);
  return QString();
}

// Blanks around the code are ignored, so " 5 " gives "Cinque". "00" must be tested before the
// conversion, which would read it as 0 and then reject it for its writing. Signs are refused by
// the first-digit test: "+5" and "-1" both give an empty key.
QString codeToKey(const QString& code) {
  const QString c = code.trimmed();
  if (c == QLatin1String("00")) return QStringLiteral("ZeroZero");
  bool ok = false;
  const int n = c.toInt(&ok);
  if (!ok || c.isEmpty() || !c[0].isDigit()) return QString();
  // "01" is not the code 1: only the plain writing of a number is a code.
  if (QString::number(n) != c) return QString();
  return codeToKey(n);
}

// Ignores case and does not consult the aliases, so the way back may end at another code: 401
// becomes "Quattrocento", which returns 400. The result -1 stands both for "ZeroZero" and for an
// unknown key; a caller that must tell them apart has to look at the key itself.
int keyToCode(const QString& key) {
  for (const FormKey& k : kKeys)
    if (key.compare(QLatin1String(k.key), Qt::CaseInsensitive) == 0) return k.code;
  return -1;
}

// ---- FormAperti ---------------------------------------------------------------------------

FormAperti::FormAperti(QObject* parent) : QObject(parent) {}

// The connections made in Add run a lambda that uses slots_. They are cut here because the QObject
// destructor would cut them only after slots_ has ended.
FormAperti::~FormAperti() {
  for (const Slot& s : slots_)
    if (s.window) disconnect(s.window, nullptr, this, nullptr);
}

// The object name wins; without one the class name serves, stripped of its namespaces:
// "core::DesignedWindow" gives "DesignedWindow".
QString FormAperti::windowName(const QWidget* window) {
  if (!window) return QString();
  if (!window->objectName().isEmpty()) return window->objectName();
  QString cls = QString::fromLatin1(window->metaObject()->className());
  const int sep = int(cls.lastIndexOf(QLatin1String("::")));
  return sep >= 0 ? cls.mid(sep + 2) : cls;
}

// Drops the entries whose window is gone. Walking backwards keeps the remaining indexes valid
// during removal, and prepending restores the list's order for the signals. These are emitted
// after the loop, so a listener that calls back into the registry finds no half-pruned list. Even
// a const lookup can therefore emit removed().
void FormAperti::prune() const {
  QStringList gone;
  for (int i = int(slots_.size()) - 1; i >= 0; --i) {
    if (!slots_[i].window) {
      gone.prepend(slots_[i].key);
      slots_.removeAt(i);
    }
  }
  auto* self = const_cast<FormAperti*>(this);
  for (const QString& key : gone) Q_EMIT self->removed(key);
}

int FormAperti::indexOf(const QString& key) const {
  prune();
  if (key.isEmpty()) return -1;  // entries added without a key are reached by position only
  for (int i = 0; i < slots_.size(); ++i)
    if (slots_[i].key.compare(key, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

void FormAperti::Add(QWidget* window, const QString& key) {
  if (!window)
    throw RuntimeError(91, QStringLiteral("Object variable or With block variable not set"));
  // The lookup prunes first, so a key left by a destroyed window is free again. An empty key is
  // never found, which lets several entries go without one.
  if (indexOf(key) >= 0)
    throw RuntimeError(457, QStringLiteral("This key is already associated with an element of this "
                                           "collection"));
  // A window may stand under several keys but is connected once, since a single forget() removes
  // all its entries.
  bool known = false;
  for (const Slot& s : slots_) known = known || s.raw == window;
  slots_.append(Slot{key, window, window});
  if (!known) connect(window, &QObject::destroyed, this, [this](QObject* gone) { forget(gone); });
}

// Compares the raw address because the guarded pointer is already null when destroyed is emitted.
// The object is partly destroyed by then, so it is only compared and not used.
void FormAperti::forget(const QObject* object) {
  QStringList gone;
  for (int i = int(slots_.size()) - 1; i >= 0; --i) {
    if (slots_[i].raw == object) {
      gone.prepend(slots_[i].key);
      slots_.removeAt(i);
    }
  }
  for (const QString& key : gone) Q_EMIT removed(key);
}

void FormAperti::Remove(const QString& key) {
  if (!discard(key)) throw RuntimeError(5, QStringLiteral("Invalid procedure call or argument"));
}

bool FormAperti::discard(const QString& key) {
  const int i = indexOf(key);
  if (i < 0) return false;
  return removeAt(i);
}

// Removes the entry only while it still belongs to this window. A window that leaves late thus
// cannot take away the entry of another one registered since under the same key.
bool FormAperti::discard(const QString& key, const QWidget* window) {
  const int i = indexOf(key);
  if (i < 0 || slots_[i].raw != window) return false;
  return removeAt(i);
}

// Takes the entry off the list without closing the window. The connection is cut only with the
// window's last entry; cutting it earlier would leave its other entries without notice of its
// destruction. The signal comes last, from a copy of the entry, so listeners already see the
// shorter list.
bool FormAperti::removeAt(int index) {
  prune();
  if (index < 0 || index >= slots_.size()) return false;
  const Slot s = slots_.takeAt(index);
  bool stillThere = false;
  for (const Slot& o : slots_) stillThere = stillThere || o.raw == s.raw;
  if (!stillThere && s.window) disconnect(s.window, nullptr, this, nullptr);
  Q_EMIT removed(s.key);
  return true;
}

QWidget* FormAperti::Item(const QString& key) const {
  QWidget* w = find(key);
  if (!w) throw RuntimeError(5, QStringLiteral("Invalid procedure call or argument"));
  return w;
}

int FormAperti::Count() const {
  prune();
  return int(slots_.size());
}

QWidget* FormAperti::find(const QString& key) const {
  const int i = indexOf(key);
  return i < 0 ? nullptr : slots_[i].window.data();
}

// Gives the first match in order of insertion, ignoring case. The position holds only until the
// list next changes.
int FormAperti::indexOfName(const QString& name) const {
  prune();
  for (int i = 0; i < slots_.size(); ++i)
    if (windowName(slots_[i].window).compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QWidget* FormAperti::findByName(const QString& name) const {
  const int i = indexOfName(name);
  return i < 0 ? nullptr : slots_[i].window.data();
}

// Matches the window's actual class, with regard to case, and not its base classes. The "::" put
// before the name keeps "Grid" from matching "core::DataGrid", while "DataGrid" does match it.
QWidget* FormAperti::findByClass(const QString& className) const {
  prune();
  for (const Slot& s : slots_) {
    const QString cls = QString::fromLatin1(s.window->metaObject()->className());
    if (cls == className || cls.endsWith(QStringLiteral("::") + className)) return s.window;
  }
  return nullptr;
}

// For a window under several keys this is the earliest entry's key. An empty result means either
// no entry or an entry added without a key.
QString FormAperti::keyOf(const QWidget* window) const {
  prune();
  for (const Slot& s : slots_)
    if (s.raw == window) return s.key;
  return QString();
}

QList<FormAperti::Entry> FormAperti::entries() const {
  prune();
  QList<Entry> out;
  for (const Slot& s : slots_) out.append(Entry{s.key, s.window});
  return out;
}

QStringList FormAperti::keys() const {
  prune();
  QStringList out;
  for (const Slot& s : slots_) out << s.key;
  return out;
}

// Positions count from 0 after pruning, so an index kept across calls may point to a different
// window or past the end.
QWidget* FormAperti::at(int index) const {
  prune();
  return index >= 0 && index < slots_.size() ? slots_[index].window.data() : nullptr;
}

QString FormAperti::keyAt(int index) const {
  prune();
  return index >= 0 && index < slots_.size() ? slots_[index].key : QString();
}

// Empties the list from its end, emitting removed() for the entries. If pruning inside removeAt
// shortens the list below the index, that call returns false and the loop tries again with the new
// size.
void FormAperti::clear() {
  while (!slots_.isEmpty()) removeAt(int(slots_.size()) - 1);
}

FormAperti& formAperti() {
  static FormAperti* registry = new FormAperti;  // lives until the process ends
  return *registry;
}

// Drops only the first entry of that name; a name not found changes nothing.
void ScaricaForm(const QString& name) {
  auto body = [&] {
    FormAperti& fa = formAperti();
    const int i = fa.indexOfName(name);
    if (i >= 0) fa.removeAt(i);
  };
  runProcedure(QStringLiteral("Sect. ScaricaForm()"), body);
}

// Returns -1 when a window of that name is listed and 0 when not, the numbers Visual Basic uses
// for True and False.
int InsiemeFF(const QString& name) {
  auto section = [&]() -> QString { return QStringLiteral("Sect. InsiemeFF(") + name + ")"; };
  auto body = [&] { return formAperti().indexOfName(name) >= 0 ? -1 : 0; };
  return runProcedureAt(section, body, 0);
}

}  // namespace core
