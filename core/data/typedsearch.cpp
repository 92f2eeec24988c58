/*
 * Turns what a user types in a search field into a move within an open list or into SQL
 * conditions. ElaboraRicerca builds a filter with ricercaFilter, tries it on a clone and moves the
 * real list to the match, so nothing is queried again. QueryDB1 instead extends a statement with
 * the typed name and has QueryDB2 run it. SekkDescr and SekkDescrPatterns share one splitter that
 * breaks a description into patterns for the caller's own query. The paths that use the typed text
 * first run SostApici on the field, then read the field again.
 */
#include "core/data/typedsearch.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>

#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/text/texthelpers.h"
#include "core/windows/caller.h"
#include "core/windows/lookups.h"
#include "platform/db/criteria.h"
#include "platform/db/datacontrol.h"
#include "platform/db/dberror.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"

namespace core {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

bool isWildcard(QChar c) { return c == QLatin1Char('*') || c == QLatin1Char('%'); }

// The windows whose list is re-queried by name and that then block their first tool.
bool isJobOrderList(const QString& tag) {
  // Tags are compared whole and with case. The two "Contratti" entries are listed here but
  // excluded again in QueryDB1.
  static const QStringList tags = {QStringLiteral("Gestione Commesse"),
                                   QStringLiteral("Gestione Preventivi"),
                                   QStringLiteral("Liste Prelievo ..."),
                                   QStringLiteral("Gestione Commesse Contratti"),
                                   QStringLiteral("Gestione Preventivi Contratti"),
                                   QStringLiteral("Gestione Commesse Analitiche")};
  return tags.contains(tag);
}

}  // namespace

// Only a prefix containing LIKE has its pattern changed: with "X LIKE '", typing ros gives "X LIKE
// '%ros%'", while ros* stays as typed.
QString ricercaFilter(QString prefix, QString pattern) {
  if (prefix.contains(QLatin1String("LIKE"))) {
    auto opensOrCloses = [&] {
      return !pattern.isEmpty() && (isWildcard(pattern.front()) || isWildcard(pattern.back()));
    };
    if (!opensOrCloses() && !prefix.contains(QLatin1Char('%')))
      pattern = QLatin1Char('%') + pattern + QLatin1Char('%');
    // A prefix ending in "%%" asks for a match from the start: "X LIKE '%%" with ros becomes "X
    // LIKE 'ros%'". Chopping both signs also leaves the quote last, which the closing-quote test
    // below relies on.
    if (prefix.endsWith(QLatin1String("%%"))) {
      prefix.chop(2);
      pattern += QLatin1Char('%');
    }
    // Tested after the "%%" step so a sign added there counts. A leading wildcard is never left
    // without a closing one: *ros becomes *ros*.
    const bool closed = !pattern.isEmpty() && isWildcard(pattern.back());
    if (pattern.startsWith(QLatin1Char('*')) && !closed)
      pattern += QLatin1Char('*');
    else if (pattern.startsWith(QLatin1Char('%')) && !closed)
      pattern += QLatin1Char('%');
  }
  if (prefix.endsWith(QLatin1Char('\''))) pattern += QLatin1Char('\'');
  return prefix + pattern;
}

void ElaboraRicerca(const db::Recordset::Ptr& list, QLineEdit* field, const QString& prefix) {
  if (!list || !list->isOpen() || !field) return;
  QString pattern;
  db::Recordset::Ptr clone;
  // The pattern and the clone are declared outside the try because the handlers need them for the
  // message and for closing.
  try {
    const QString typed = field->text().trimmed();
    if (list->RecordCount() == 0 || typed.isEmpty() || typed == QLatin1String("*") ||
        typed == QLatin1String("%"))
      return;
    ui::setHourglass();
    // Filtering the clone leaves the visible list with all its rows; only the bookmark is carried
    // back.
    clone = list->Clone();
    SostApici(field);
    pattern = field->text();
    clone->setFilter(ricercaFilter(prefix, pattern));
    if (clone->bof() && clone->eof()) {
      ui::Dialogs::msgBox(DizionMsg(224), ui::vbInformation);
      if (field->isVisible()) field->setFocus();
      if (session().RicTab) {
        field->clear();
      } else {
        // Without RicTab only the last keystroke is undone, so the user can go on from the text
        // that still matched.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QApplication::sendEvent(field, &press);
      }
    } else {
      list->setBookmark(clone->Bookmark());
    }
    clone->Close();
  } catch (const db::DbError& e) {
    if (clone) clone->Close();
    if (e.number() == db::criteria::InvalidArgument) {
      ui::restorePointer();
      ui::Dialogs::msgBox(DizionMsg(223));
    } else {
      MsgErroreSect(ErrObject::from(e), "Sect. ElaboraRicerca() - " + prefix + pattern);
    }
  } catch (const std::exception& e) {
    if (clone) clone->Close();
    MsgErroreSect(ErrObject::from(e), "Sect. ElaboraRicerca() - " + prefix + pattern);
  }
  MsgErrore(ErrObject{});
}

namespace {

// The words of a typed description: the first pattern, and the further word and rest.
void sekkDescrSplit(QLineEdit* field, QString& first, QStringList& further) {
  // "red steel big pipe" gives first "%red" and further "%steel%" and "%big pipe%": at most three
  // patterns, the last keeping its blanks. The first has no closing sign, and is empty when
  // nothing was typed.
  SostApici(field);
  const QString text = field->text().trimmed();
  first = QLatin1Char('%') + text;
  further.clear();
  const qsizetype blank = text.indexOf(QLatin1Char(' '));
  if (blank >= 0) first = QLatin1Char('%') + text.left(blank);
  first.replace(QLatin1Char('*'), QLatin1Char('%'));
  if (first == QLatin1String("%")) first.clear();
  if (blank >= 0) {
    const QString rest = text.mid(blank + 1);
    const qsizetype next = rest.indexOf(QLatin1Char(' '));
    further << QLatin1Char('%') + (next < 0 ? rest : rest.left(next)) + QLatin1Char('%');
    if (next >= 0) further << QLatin1Char('%') + rest.mid(next + 1) + QLatin1Char('%');
  }
  for (QString& word : further) word.replace(QLatin1Char('*'), QLatin1Char('%'));
}

}  // namespace

void SekkDescr(QLineEdit* field, const QString& column, QString& first, QString& extra) {
  runProcedure(QStringLiteral("Sect. SekkDescr()"), [&] {
    QStringList further;
    sekkDescrSplit(field, first, further);
    extra.clear();
    // Each condition starts with AND, so the text must follow an existing condition, normally one
    // the caller builds from `first`.
    for (const QString& word : further) extra += " AND " + db::sql::typedLike(column, word);
  });
}

void SekkDescrPatterns(QLineEdit* field, QString& first, QStringList& further) {
  runProcedure(QStringLiteral("Sect. SekkDescr()"), [&] { sekkDescrSplit(field, first, further); });
}

void QueryDB1(QWidget* window, db::DataControl* list, QString& statement, const QString& order,
              QLineEdit* field) {
  runProcedure(QStringLiteral("Sect. QueryDB1() - "), [&] {
    // On another tab the statement stays untouched.
    if (child<QTabWidget>(window, QStringLiteral("SSTab1"))->currentIndex() != 0) return;
    ui::setHourglass();
    SostApici(field);
    const QString name = field->text().trimmed();
    if (!name.isEmpty())
      statement +=
          " WHERE " + db::sql::typedLike(QStringLiteral("NOMIN_CF"), name + QLatin1Char('%'));
    // The statement is extended in place, so it must arrive without WHERE or ORDER BY and be
    // rebuilt before each call.
    if (!order.isEmpty()) statement += " ORDER BY " + order;
    QString noOrder;
    QueryDB2(list, QString(), statement, noOrder);
    // The job-order window of the main window and of a contract has neither the check box nor
    // that toolbar: its list is only re-read.
    const QString tag = ui::Tag(window);
    if (isJobOrderList(tag) && tag != QLatin1String("Gestione Commesse Contratti") &&
        tag != QLatin1String("Gestione Preventivi Contratti")) {
      // The check box shows that a name filter is active, and the first tool is enabled only while
      // the list is unfiltered.
      child<QCheckBox>(window, QStringLiteral("Check1"))->setChecked(!name.isEmpty());
      callerToolAt(window, QStringLiteral("ActiveBarPrc"), 0).setEnabled(name.isEmpty());
    }
  });
  MsgErrore(ErrObject{});
}

}  // namespace core
