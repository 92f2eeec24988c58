/*
 * Turns the person named on a ticket into a customer record. ApriTicketsCli builds the dialog,
 * hands it the ticket card's own recordset and keeps it alive until the display ends. The boxes
 * are bound to that recordset through DatMov, so dialog and card work on the same ticket. The
 * confirm tool runs CreaNominativo, which writes a row to tbClienti, puts its code into the ticket
 * and then has an open card load the new customer.
 */
#include "tickets/frmTickets_Cli.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <memory>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/windows/formaperti.h"
#include "core/windows/windows.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/toolbands.h"
#include "tickets/frmTickets_Ana.h"

namespace tickets {

namespace db = platform::db;
namespace ui = platform::ui;
using core::session;

// Builds tools, boxes and bindings while DatMov still has no recordset; ApriTicketsCli supplies
// one before the dialog is shown.
frmTickets_Cli::frmTickets_Cli(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmTickets_Cli"),
                           QStringLiteral("Crea Nominativo ...")) {
  auto* outer = new QVBoxLayout(this);
  ActiveBar31 = new ui::ToolBands(this, outer, QStringLiteral("ActiveBar31"));
  ui::Band* band = ActiveBar31->addBand(core::kBand, ui::BandKind::ToolBar);
  band->addTool(QStringLiteral("Conferma"), {.caption = QStringLiteral("Conferma"),
                                             .toolTip = QStringLiteral("Salva Anagrafica")});
  band->addTool(QStringLiteral("Uscita"),
                {.caption = QStringLiteral("Uscita"), .toolTip = QStringLiteral("Uscita (Esc)")});
  connect(
      ActiveBar31, &ui::ToolBands::toolClick, this, [this](const QString&, const QString& tool) {
        core::runTool(
            tool, {{"Conferma", [this] { CreaNominativo(); }}, {"Uscita", [this] { cancel(); }}});
      });
  DatMov = new db::DataControl(this, QStringLiteral("DatMov"));
  connect(DatMov, &db::DataControl::error, this,
          [](int number, const QString& description, bool& showBox) {
            core::DataErrorBox(number, description, showBox);
          });
  auto* grid = new QGridLayout;
  outer->addLayout(grid);
  // Each entry holds the address of a member pointer, so the loop both creates the box and stores
  // it in the member. A null label marks a box that continues the previous row.
  const struct {
    QLineEdit** box;
    const char* name;
    const char* field;
    const char* label;
  } boxes[] = {{&Text1, "Text1", "NOMIN_CF", "Nominativo"},
               {&Text2, "Text2", "PERS_RIF", "Referente"},
               {&Text3, "Text3", "EMAIL", "E-mail"},
               {&Text4, "Text4", "TELEFONO", "Telefono e cellulare"},
               {&Text5, "Text5", "CELL", nullptr}};
  int row = 0;
  for (const auto& b : boxes) {
    *b.box = ui::newControl<QLineEdit>(this, QString::fromLatin1(b.name));
    ui::FieldBinding::bind(*b.box, DatMov, QString::fromLatin1(b.field));
    if (b.label) {
      grid->addWidget(new QLabel(QString::fromUtf8(b.label), this), row, 0);
      grid->addWidget(*b.box, row++, 1);
    } else {
      // row already points past the last labelled box, hence row - 1. Text4 is placed in row 3 and
      // moves row to 4, so Text5 goes back to row 3, in column 2 beside it.
      grid->addWidget(*b.box, row - 1, 2);
    }
  }
  upperCaseBox(Text1, 40);
  core::runProcedure(QStringLiteral("Sect. Form_Initialize()"), [&] {
    core::ActBarIco(ActiveBar31, core::kBand,
                    {QStringLiteral("Conferma,Run"), QStringLiteral("Uscita,Exit")}, 3);
  });
}

// Only hides the window, because ApriTicketsCli owns the dialog and destroys it. Values already
// bound to the ticket are not reverted here.
void frmTickets_Cli::cancel() { hide(); }

void frmTickets_Cli::keyPressEvent(QKeyEvent* event) {
  // Esc stops here and does not reach the base class; other keys do.
  if (event->key() == Qt::Key_Escape) {
    cancel();
    return;
  }
  core::DesignedWindow::keyPressEvent(event);
}

void frmTickets_Cli::CreaNominativo() {
  // Declared outside the lambda so that the last line of the method can still close the connection
  // when the lambda returns early, for example when BlockDBAdo reports a failure.
  db::ConnectionPtr cn;
  core::runProcedure(QStringLiteral("Sect. CreaNominativo()"), [&] {
    const db::RecordsetPtr ticket = DatMov->recordset();
    // Without a current ticket there is no row to take the note from or to receive the new code.
    if (!ticket || ticket->bof() || ticket->eof()) return;
    const QString name = Text1->text();
    // Trimming serves the test only: a name of blanks is refused, but an accepted one is stored as
    // typed.
    if (name.trimmed().isEmpty()) {
      ui::Dialogs::msgBox(core::DizionMsg(99), ui::vbInformation);
      return;
    }
    if (ui::Dialogs::msgBox(core::DizionMsg(70), ui::vbYesNo + ui::vbQuestion) != ui::vbYes) return;
    const ui::Hourglass hourglass;
    const core::Session& s = session();
    db::RecordsetPtr none;
    if (core::ApriDBAdo(nullptr, nullptr, s.PathDitta + QStringLiteral("CLIENTI.mdf"), QString(),
                        cn, none) != 0)
      return;
    const db::RecordsetPtr rs = db::Recordset::create();
    // The name is bound as a parameter, so an apostrophe in it cannot break the statement.
    rs->Open(QStringLiteral(
                 "SELECT CODICE, NOMINATIVO, PERS_RIF, TELEFONO, TELEFONOO, NOTE_VARIE, NUOVO, "
                 "PREZZ_LIST, RICARSCON, VAR2, VAR22, VAR3, ALIQCOD, ALIQIVA, PERC_IVA, PERC_IND, "
                 "VALUTA, GESTPART, STMPALLEG FROM tbClienti WHERE NOMINATIVO = ?"),
             cn, db::adOpenKeyset, db::adLockOptimistic, {name});
    int lockFlag = 0;
    if (core::BlockDBAdo(2, rs, QString(), lockFlag) != 0) return;
    db::Recordset& r = *rs;
    r("NOMINATIVO") = name;
    r("PERS_RIF") = Text2->text();
    r("TELEFONO") = Text4->text().trimmed();
    r("TELEFONOO") = Text5->text().trimmed();
    // The note comes from the ticket's request text, as the dialog has no box for it.
    r("NOTE_VARIE") = ticket->field(QStringLiteral("NOTA_RICH")).Value();
    r("NUOVO") = 1;
    r("PREZZ_LIST") = 1;
    // Without PrdFsc this method leaves RICARSCON untouched.
    if (s.PrdFsc) r("RICARSCON") = 1;
    for (const char* c : {"VAR2", "VAR22", "VAR3"}) r(c) = QString();
    r("ALIQCOD") = s.IvaCod;
    r("ALIQIVA") = s.AliqIva;
    r("PERC_IVA") = double(s.PercIva);
    r("PERC_IND") = double(s.PercInd);
    r("VALUTA") = s.ValutaPrdf;
    r("GESTPART") = 1;
    r("STMPALLEG") = 1;
    rs->Update();
    // CODICE is read after Update, once the row is stored, and before Close, which ends access to
    // the fields.
    const QVariant code = r("CODICE").Value();
    ticket->field(QStringLiteral("CODICE_CF")) = code;
    rs->Close();
    cn->Close();
    // The cast gives null when no form is found or it is of another class; the customer is then
    // still created and only the card's reload is skipped.
    if (auto* card = qobject_cast<frmTickets_Ana*>(
            core::formAperti().find(QStringLiteral("Ottocentouno")))) {
      card->reopenCustomer(code);
      card->Vis_Dati();
    }
    ui::Dialogs::msgBox(core::DizionMsg(299), ui::vbInformation);
  });
  if (cn && cn->isOpen()) cn->Close();
}

void ApriTicketsCli(frmTickets_Ana* card, const QString& caption) {
  core::runProcedure(QStringLiteral("Sect. Command2_Click()"), [&] {
    // The card is the parent, yet the unique_ptr destroys the dialog at the end of the lambda,
    // which also takes it off the card's list of children.
    auto dialog = std::make_unique<frmTickets_Cli>(card);
    dialog->setWindowTitle(caption);
    // Sharing the recordset, rather than opening a second one, is what makes the bound boxes edit
    // the card's current ticket.
    dialog->DatMov->setRecordset(card->DatMov->recordset());
    core::DizionForm(4, dialog->objectName(), dialog.get());
    core::VisFinest(nullptr, dialog.get(), 99);
    dialog->Form_Unload();
  });
}

}  // namespace tickets
