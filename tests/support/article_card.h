#pragma once
// The article card as the variants window meets it: registered as "Uno", its article row
// (DatArticol over tbArticoli) and its alternative codes (DatCodA over tbCodAlt), the tool
// "Deposito" of band "Principale" of ActiveBarPrc, and the tab control SSTab1 whose tab 1
// carries CapScheda while the card is being edited.
//
//   testsupport::ArticleCardWindow card(articoliCs, 5, "2 SECONDO");
//   card.setEditing(false);

#include <QPushButton>

#include "core/session/session.h"
#include "platform/ui/sstab.h"
#include "tests/support/caller_windows.h"

namespace testsupport {

class ArticleCardWindow : public CallerWindow {
 public:
  ArticleCardWindow(const QString& articoli, qlonglong article, const QString& deposit)
      : CallerWindow(
            QStringLiteral("Uno"), {},
            {{QStringLiteral("DatArticol"), articoli,
              QStringLiteral("SELECT * FROM tbArticoli WHERE NUMERO = ") +
                  QString::number(article)},
             {QStringLiteral("DatCodA"), articoli,
              QStringLiteral("SELECT * FROM tbCodAlt WHERE NUMERO = ") + QString::number(article)}},
            {{QStringLiteral("ActiveBarPrc"),
              QStringLiteral("Principale"),
              {QStringLiteral("Deposito")}}},
            QStringLiteral("Articoli di magazzino")) {
    tabs = new platform::ui::SSTab(this);
    tabs->addTab(new QWidget(tabs), QStringLiteral("Elenco"));
    tabs->addTab(new QWidget(tabs), core::session().CapScheda);
    member<platform::ui::ToolBands>(QStringLiteral("ActiveBarPrc"))
        ->tool(QStringLiteral("Principale"), QStringLiteral("Deposito"))
        ->setCaption(deposit);
  }
  void setEditing(bool editing) {
    tabs->setTabCaption(1, editing ? core::session().CapScheda : QStringLiteral("Dettaglio"));
  }
  platform::ui::SSTab* tabs;
};

// The article selection window as the pick of "Varianti 1-2" meets it: registered as "Cento",
// its article list DatSeekA, the entry fields MaskEdBox2 and MaskEdBox3, the caller code vrf
// and the variants button Command2.
class VariantsCallerWindow : public CallerWindow {
 public:
  VariantsCallerWindow(const QString& articoli, qlonglong article)
      : CallerWindow(
            QStringLiteral("Cento"),
            {QStringLiteral("MaskEdBox2"), QStringLiteral("MaskEdBox3"), QStringLiteral("vrf")},
            {{QStringLiteral("DatSeekA"), articoli,
              QStringLiteral("SELECT * FROM tbArticoli WHERE NUMERO = ") +
                  QString::number(article)}}) {
    Command2 = new QPushButton(QStringLiteral("Variants"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
  }
  QPushButton* Command2;
};

}  // namespace testsupport
