/*
 * Keeps the per-kind option set-up of the print-options dialog as one ordered table plus two small
 * key and kind tests. A row is picked by the dialog's Tag, a bit mask of options and an optional
 * test, and its action works on the dialog and on the two date switches in the shared SetUp.
 * Several rows can fit the same kind and option, and a later one builds on what earlier ones left,
 * so moving a row can change the result. The rows hold no state of their own.
 */
#include "pickers/sqlxx_rules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStringList>

#include "core/text/dizion.h"
#include "core/windows/formaperti.h"
#include "pickers/frmSqlA.h"
#include "pickers/frmSqlXX.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"

namespace pickers {

namespace ui = platform::ui;

namespace {

// Switches on only: a control that a row does not list keeps the state it had before the row.
void enable(std::initializer_list<QWidget*> widgets) {
  for (QWidget* w : widgets) w->setEnabled(true);
}
void printTool(SetUp& s, bool on) {
  if (ui::Tool* t = s.d.tool(QStringLiteral("Stampa"))) t->setEnabled(on);
}
// The whole key must match, case included; the literals are read as UTF-8.
bool keyIs(const SetUp& s, const char* key) { return s.key == QString::fromUtf8(key); }

// The article window ("Uno") standing on an article hands its code and description over.
void fromArticleWindow(SetUp& s) {
  // Each missing step (no such window, no data control, no current row) ends the hand-over
  // quietly, and both fields keep their text.
  QWidget* articles = core::formAperti().find(QStringLiteral("Uno"));
  if (!articles) return;
  auto* dat = articles->findChild<platform::db::DataControl*>(QStringLiteral("DatArticol"));
  platform::db::RecordsetPtr rs = dat ? dat->recordset() : nullptr;
  if (!rs || !rs->isOpen() || rs->bof() || rs->eof()) return;
  s.d.MaskEdBox5->setText(rs->field("CODICE").Value().toString().trimmed());
  s.d.MaskEdBox3->setText(rs->field("DESCRIZION").Value().toString().trimmed());
}

// The keys of job orders for which neither search button is offered.
bool jobOrderKeyWithoutSearch(const QString& key) {
  static const QStringList keys{"Stampa Documento",   "Preventivi-Consuntivi",
                                "Solo Articoli",      "Testata e Note",
                                "Stampa Commissioni", "Lista Articoli/Lavoraz. ..."};
  // The prefix begins with a blank, so " Videata" with anything after it matches while "Videata +
  // dati" does not.
  return keys.contains(key) || key.startsWith(QLatin1String(" Videata"));
}

// An empty tag leaves the label's Tag as it is. The label's enabled state matters beyond its look:
// the last job-order row reads it to decide whether Combo1 is offered.
void label3(SetUp& s, const QString& tag, int list, int mode) {
  s.d.Label3->setEnabled(true);
  if (!tag.isEmpty()) ui::SetTag(s.d.Label3, tag);
  s.d.Label3->setText(core::DizionMsg(959));
  core::DizionCmbBx(list, mode, s.d.Combo1, true);
}

}  // namespace

bool keyOnlyKind(const QString& kind) {
  static const QStringList kinds{"Stampa Inventario", "Gestione Articoli", "Stampe Risorse",
                                 "Stampe Contratti/Area", "Stampe Contratti/Chiamate"};
  return kinds.contains(kind);
}

bool keyWithoutToDate(const QString& key) {
  static const QStringList keys{
      "Videata + dati",           "Videata Scadenze Suddivise", "Articoli con carichi negativi",
      "Situazione Punti Clienti", "Clienti degli Agenti",       "Categorie Agenti"};
  return keys.contains(key);
}

const QList<KindRule>& kindRules() {
  // The mask has bit n for option n: opt(4) | opt(5) is 16 + 32 = 48, and a mask of 0 fits every
  // option. One row may name several Tags, separated by "|".
  static const QList<KindRule> rules{
      // Articles.
      {"Stampe Articoli",
       opt(2),
       {},
       [](SetUp& s) {
         enable({s.d.Check1, s.d.Command3, s.d.Command6, s.d.Command66});
         s.d.Command66->setToolTip(core::DizionMsg(1132));
         printTool(s, true);
         s.d.MaskEdBox3->setText(QString());
         // Only the "Dal" date is withdrawn; T keeps the value it came in with.
         s.F = false;
       }},
      {"Stampe Articoli", opt(3), {}, [](SetUp& s) { s.F = true, s.T = false; }},
      {"Stampe Articoli",
       opt(4) | opt(5),
       {},
       [](SetUp& s) {
         enable({s.d.Command3});
         s.F = s.T = false;
       }},
      {"Stampe Articoli", opt(10), {}, [](SetUp& s) { s.F = s.T = false; }},
      {"Stampe Articoli",
       opt(6) | opt(7),
       {},
       [](SetUp& s) {
         enable({s.d.Command3});
         printTool(s, true);
         fromArticleWindow(s);
         // No article row sets T for options 6 and 7, so the "Dal" date follows the T that was
         // passed in.
         s.F = s.T;
       }},
      {"Stampe Articoli",
       opt(8),
       {},
       [](SetUp& s) {
         s.d.Command6->setVisible(false);
         // The two fields take codes here, upper case and up to 15 characters, and must be enabled
         // before the focus call below, since Qt gives no focus to a disabled widget.
         for (ui::MaskEdBox* b : {s.d.MaskEdBox4, s.d.MaskEdBox6}) {
           upperMask(b, 15);
           b->setEnabled(true);
         }
         s.d.MaskEdBox4->setToolTip(core::DizionMsg(981));
         s.d.MaskEdBox6->setToolTip(core::DizionMsg(825));
         s.d.MaskEdBox4->setFocus();
         s.F = s.T;
       }},
      {"Stampe Articoli", opt(9), {}, [](SetUp& s) { s.F = s.T; }},
      {"Stampe Articoli",
       opt(7),
       {},
       [](SetUp& s) {
         // Option 7 also fits the row for options 6 and 7 above; this one only adds the check box
         // to that set-up.
         s.d.Check1->setEnabled(true);
         s.d.Check1->setToolTip(core::DizionMsg(1346));
         s.d.Check1->setChecked(true);
       }},
      // Counterparties, job orders and the agents' second question: the "al" date.
      {"Stampe Clienti|Stampe Fornitori|Stampe Commesse|Stampe Agente: opzioni",
       0,
       {},
       [](SetUp& s) {
         // T is worked out afresh, whatever it was before. With "Elenco Lavoraz./Operat." option 2
         // gives true and option 3 false; the agents' question gives true for every key.
         s.T = s.d.property("Tag").toString() == QLatin1String("Stampe Agente: opzioni") ||
               (s.option == 2 && keyIs(s, "Elenco Lavoraz./Operat.")) ||
               keyIs(s, "Stampa Commissioni") || keyIs(s, "Lista Articoli/Lavoraz. ...");
         s.F = s.T;
       }},
      {"Stampe Clienti",
       opt(2) | opt(3) | opt(8),
       {},
       [](SetUp& s) {
         enable({s.d.Command3});
         s.d.Check1->setToolTip(core::DizionMsg(1013));
         // All three options get the tooltip, but only option 8 switches the check box on.
         if (s.option == 8) s.d.Check1->setEnabled(true);
       }},
      {"Stampe Fornitori",
       opt(5),
       {},
       [](SetUp& s) {
         enable({s.d.Command3, s.d.Check1});
         s.d.Check1->setToolTip(core::DizionMsg(1013));
       }},
      // Job orders.
      {"Stampe Commesse",
       opt(2),
       {},
       [](SetUp& s) {
         s.d.Check1->setEnabled(true);
         s.d.Check1->setToolTip(QString());
       }},
      {"Stampe Commesse", opt(6), [](const SetUp& s) { return keyIs(s, "Ore Differenza"); },
       [](SetUp& s) { label3(s, QStringLiteral("Stato Evas."), 10, 1); }},
      {"Stampe Commesse", 0, [](const SetUp& s) { return !jobOrderKeyWithoutSearch(s.key); },
       [](SetUp& s) {
         enable({s.d.Command3, s.d.Command6});
         if (s.option == 2) s.d.MaskEdBox6->setEnabled(true);
       }},
      {"Stampe Commesse", 0, [](const SetUp& s) { return keyIs(s, "Lista Articoli/Lavoraz. ..."); },
       [](SetUp& s) { label3(s, QString(), 11, 10); }},
      {"Stampe Commesse",
       0,
       {},
       [](SetUp& s) {
         // Must stay after the rows that call label3, because it reads the label they enable. "Ore
         // Differenza" with option 6 arrives with the label on and ends with Combo1 enabled on its
         // first item; "Stampa Documento" ends with Combo1 off and nothing chosen even if the
         // label is on.
         const bool on = s.d.Label3->isEnabled();
         s.d.Combo1->setCurrentIndex(-1);
         s.d.Combo1->setEnabled(false);
         if (on && !keyIs(s, "Stampa Documento")) {
           s.d.Combo1->setEnabled(true);
           s.d.Combo1->setCurrentIndex(0);
         }
       }},
      // Orders.
      {"Stampe Ordini", 0,
       [](const SetUp& s) {
         // Option 5 depends on how its key begins, and option 3 gets the second search button only
         // when its key ends in "Cliente".
         return s.option == 2 || s.option == 3 || s.option == 8 ||
                (s.option == 5 && s.key.startsWith(QStringLiteral("Tracciabilità")));
       },
       [](SetUp& s) {
         enable({s.d.Command3});
         if (s.option == 3 && s.key.endsWith(QLatin1String("Cliente"))) enable({s.d.Command6});
       }},
      {"Stampe Ordini", 0,
       [](const SetUp& s) {
         return s.option == 2 || s.option == 3 || s.option == 8 ||
                (s.option == 4 && !keyIs(s, "Videata + dati"));
       },
       [](SetUp& s) { enable({s.d.Check1}); }},
      {"Stampe Ordini", opt(2), {}, [](SetUp& s) { enable({s.d.MaskEdBox5}); }},
      {"Stampe Ordini",
       0,
       {},
       [](SetUp& s) {
         enable({s.d.Label3, s.d.Combo1});
         s.F = s.T;
       }},
      // Quotes and offer requests.
      {"Stampe Videate",
       0,
       {},
       [](SetUp& s) {
         // This one key withdraws both dates; otherwise the "Dal" date is offered exactly when the
         // "al" date is.
         if (s.option == 3 && keyIs(s, "Disponib. Materiale Magazzino"))
           s.F = s.T = false;
         else
           s.F = s.T;
       }},
      // Transports and activity reports.
      {"Stampe Trasporti",
       opt(3) | opt(4),
       {},
       [](SetUp& s) {
         enable({s.d.Command3});
         if (s.option == 4) {
           enable({s.d.MaskEdBox4});
           s.d.MaskEdBox4->setFocus();
         }
       }},
      {"Stampe Trasporti", 0, {}, [](SetUp& s) { s.F = s.T; }},
      {"Stampe Contratti/Attività",
       opt(2),
       {},
       [](SetUp& s) {
         enable({s.d.MaskEdBox5});
         s.d.MaskEdBox5->setFocus();
       }},
      {"Stampe Contratti/Attività", 0, {}, [](SetUp& s) { s.F = s.T; }},
  };
  return rules;
}

}  // namespace pickers
