#pragma once
// The article window's card as the variants window meets it: the real article window,
// registered as "Uno", its article row (DatArticol over tbArticoli) and its alternative codes
// (DatCodA over tbCodAlt) opened on one article, the deposit chosen in its tool "Deposito"
// (added to the chooser when the installation has no such deposit), and the tab control
// SSTab1 whose tab 1 carries CapScheda while the card is being edited.
//
//   testsupport::ArticleCardWindow card(articoliCs, 5, "2 SECONDO");
//   card.setEditing(false);

#include <QPushButton>

#include "articles/articlelist.h"
#include "articles/frmPrdArt.h"
#include "core/session/session.h"
#include "core/windows/formaperti.h"
#include "platform/db/datacontrol.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "tests/support/caller_windows.h"

namespace testsupport {

class ArticleCardWindow : public articles::frmPrdArt {
 public:
  ArticleCardWindow(const QString& articoli, qlonglong article, const QString& deposit) {
    const QString n = QString::number(article);
    for (auto [dat, sql] :
         {std::pair{DatArticol, QStringLiteral("SELECT * FROM tbArticoli WHERE NUMERO = ")},
          std::pair{DatCodA, QStringLiteral("SELECT * FROM tbCodAlt WHERE NUMERO = ")}}) {
      dat->setConnectionString(articoli);
      dat->setRecordSource(sql + n);
      dat->Refresh();
    }
    platform::ui::Tool* deposits = tool(QStringLiteral("Deposito"));
    int chosen = -1;
    for (int i = 0; i < deposits->listCount(); ++i)
      if (articles::suffixOfItem(deposits->listItem(i)) == articles::suffixOfItem(deposit))
        chosen = i;
    if (chosen < 0) {
      deposits->addItem(deposit);
      chosen = deposits->listCount() - 1;
    }
    deposits->setListIndex(chosen);
    core::formAperti().Add(this, QStringLiteral("Uno"));
    setEditing(true);
  }
  ~ArticleCardWindow() override { core::formAperti().discard(QStringLiteral("Uno"), this); }
  void setEditing(bool editing) {
    SSTab1->setTabCaption(1, editing ? core::session().CapScheda : core::session().CapSchedaDc);
  }
  platform::db::Recordset& row(const QString& name) const {
    return *findChild<platform::db::DataControl*>(name)->recordset();
  }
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
