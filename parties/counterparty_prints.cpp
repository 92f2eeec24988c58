// The print menu of the counterparty window: the report templates of the customers, suppliers
// and carriers, and the text listing of the counterparties invoiced in the working year.
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QSqlQuery>
#include <QWidget>
#include <optional>

#include "core/data/dbopen.h"
#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/procedure.h"
#include "core/windows/printimage.h"
#include "docengine/documents.h"
#include "parties/counterparties.h"
#include "pickers/frmSqlXX.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "print/stampcalc.h"
#include "print/stamprpt.h"
#include "print/stampvid.h"

namespace parties {

namespace {

namespace db = platform::db;
namespace ui = platform::ui;

// The listing's page: the heading on rows 3 to 6, blocks from row 7; a block that ends past
// row 54 is the page's last one.
constexpr int kFirstBlockRow = 7;
// Compared with the row on which a block ended, so the last block may run past it: with four-row
// blocks from row 7, one ends exactly on 54 and the page still takes another on rows 55 to 58.
constexpr int kLastBlockRow = 54;
constexpr int kFirstPage = 0;
constexpr int kLastPage = 999;
constexpr int kRuleWidth = 132;

// The columns the screen lists print in place of the list's own.
QString screenColumns(const QString& table, bool notes) {
  // Starts with a comma so that it can follow a column already named. The table is a parameter
  // because customers are in tbClienti, suppliers and carriers in tbFornitori.
  QString c = QStringLiteral(", ") + table +
              QStringLiteral(".CODICEPLUS, INDIRIZZO, TELEFONO1, CAP, LOCALITA, PROVINCIA, ") +
              table +
              QStringLiteral(
                  ".CODICE_PAG, FAX1, PART_IVA, COD_FISC, PREZZ_LIST, CODICE_AG, VAR1, "
                  "BIC, VAR4");
  if (notes) c += QStringLiteral(", NOTE_VARIE");
  return c;
}

// The cells of the listing, stored in the user's rows of the text print table.
class ListingWriter {
 public:
  explicit ListingWriter(db::RecordsetPtr table) : table_(std::move(table)) {}

  // page and row are the writer's position: put stores there without moving it, so the caller
  // steps row between lines and page between pages.
  int page = 1;
  int row = kFirstBlockRow;

  // A value at a column of the current row; "T" keeps a text's blanks.
  void put(const QVariant& value, int column, const QString& format = QString()) {
    // StampCalc gets a copy of the format and a fresh flag, so nothing it may leave in them
    // reaches the next cell.
    QString f = format;
    int zeroFlag = 0;
    print::StampCalc(value, f, column, row, 0, true, zeroFlag, print::kStoreOnly, table_, page,
                     core::session().NumDec, kFirstPage, kLastPage, std::nullopt);
  }
  void heading(const QString& title) {
    // The heading has fixed rows, so the current row is set aside and restored at the end. The
    // number printed is that of page, which must be raised before this call.
    const int at = row;
    row = 3;
    put(title, 4);
    put(QString(core::DizionMsg(1043) + QLatin1Char(' ') + QString::number(page)), 110);
    row = 5;
    put(core::DizionMsg(10172), 0, QStringLiteral("T"));
    row = 6;
    put(QString(kRuleWidth, QLatin1Char('-')), 0, QStringLiteral("T"));
    row = at;
  }

 private:
  db::RecordsetPtr table_;
};

// Null and blank fields both come out as an empty text, so the isEmpty tests below cover the two.
QString trimmed(const QVariant& v) { return v.isNull() ? QString() : v.toString().trimmed(); }

// The text listing of the counterparties of the working year's invoices: sales and
// accompanying invoices in the customers' window, purchase invoices in the others. Each
// counterparty is a block of rows never split across pages.
void invoicedListing(const CounterpartyKind& kind, const db::RecordsetPtr& list) {
  const core::Session& s = core::session();
  const QString yy = s.AnnoSuff;
  db::ConnectionPtr fatture;
  db::RecordsetPtr none;
  if (core::ApriDBAdo(nullptr, nullptr, s.PathDitta + QStringLiteral("FATTURE.mdf"), QString(),
                      fatture, none) != 0)
    return;
  QString sql;
  // A counterparty is listed once per code and name: UNION drops repeats within and between the
  // two sales tables, GROUP BY those in the purchases. A code invoiced under two names gives two
  // blocks.
  if (kind.customers()) {
    const QString sales = docengine::docTable(10, yy), accompanying = docengine::docTable(13, yy);
    sql = QStringLiteral("SELECT Codice_CF, Nomin_CF FROM ") + sales +
          QStringLiteral(" WHERE Codice_CF > 0 UNION SELECT Codice_CF, Nomin_CF FROM ") +
          accompanying + QStringLiteral(" WHERE Codice_CF > 0 ORDER BY Nomin_CF");
  } else {
    const QString purchases = docengine::docTable(11, yy);
    sql = QStringLiteral("SELECT Codice_CF, Nomin_CF FROM ") + purchases +
          QStringLiteral(" WHERE Codice_CF > 0 GROUP BY Codice_CF, Nomin_CF ORDER BY Nomin_CF");
  }
  auto source = db::Recordset::create();
  source->Open(sql, fatture, db::adOpenForwardOnly, db::adLockReadOnly);

  db::ConnectionPtr listing;
  db::RecordsetPtr table;
  int counter = 0;
  // Unlike ApriDBAdo with its 0, StampVid0 says with -1 that the listing can go on. The counter
  // passed to it decides at the end whether the connection is closed here.
  if (print::StampVid0(0, listing, table, QStringLiteral("tbStamp"), counter) != -1) return;
  // Codes and names come from the invoices in FATTURE; the other details are queried for each
  // block over the connection of the window's list.
  const db::ConnectionPtr clienti = list->ActiveConnection();
  const QString letter(QLatin1Char(kind.tableLetter()));
  const QString title = core::DizionMsg(kind.customers() ? 10170 : 10171) + QLatin1Char(' ') + yy;
  ListingWriter w(table);
  w.heading(title);
  while (!source->eof()) {
    const QVariant code = source->field(0).Value();
    w.put(trimmed(code), 3);
    w.put(trimmed(source->field(1).Value()), 10);
    QSqlQuery m = clienti->exec(QStringLiteral("SELECT TELEFONO, FAX, INDIRIZZO, CAP, LOCALITA, "
                                               "PROVINCIA, PART_IVA, COD_FISC FROM ") +
                                    QLatin1String(kind.table) + QStringLiteral(" WHERE Codice = ?"),
                                {code});
    // The code has no row in the kind's table: message 10173 goes under the name and one row stays
    // blank. For a block starting on row 7 the message is on 8 and the next block starts on 10.
    if (!m.next()) {
      ++w.row;
      w.put(core::DizionMsg(10173), 10);
      ++w.row;
    } else {
      const QString phone = trimmed(m.value(0)), fax = trimmed(m.value(1));
      // Cut to fit the columns: 15 characters from 52 end before the fax at 69, and 15 from 69 end
      // before the mail at 86.
      if (!phone.isEmpty()) w.put(phone.left(15), 52);
      if (!fax.isEmpty()) w.put(fax.left(15), 69);
      QSqlQuery mail = clienti->exec(QStringLiteral("SELECT EMAIL FROM tbEMail") + letter +
                                         QStringLiteral(" WHERE Codice = ? AND SendFatMail = 1 "
                                                        "ORDER BY SQZ"),
                                     {code});
      // Only the first address flagged for invoice mail, in SQZ order, is printed.
      if (mail.next()) w.put(trimmed(mail.value(0)).left(30), 86);
      mail.finish();
      ++w.row;
      w.put(trimmed(m.value(2)), 10);
      ++w.row;
      QStringList place;
      // Empty parts are skipped so that the join adds no double blanks: 20100, Milano and MI give
      // "20100 Milano (MI)", without the province just "20100 Milano".
      if (!trimmed(m.value(3)).isEmpty()) place << trimmed(m.value(3));
      if (!trimmed(m.value(4)).isEmpty()) place << trimmed(m.value(4));
      if (!trimmed(m.value(5)).isEmpty())
        place << QStringLiteral("(") + trimmed(m.value(5)) + QStringLiteral(")");
      w.put(place.join(QLatin1Char(' ')), 10);
      ++w.row;
      w.put(QString(core::DizionMsg(10174) + QLatin1Char(' ') + trimmed(m.value(6)) +
                    QStringLiteral("  ") + core::DizionMsg(10175) + QLatin1Char(' ') +
                    trimmed(m.value(7))),
            10);
    }
    m.finish();
    // Moves on before the page test, so that a page filled by the last block isn't followed by one
    // with only a heading.
    source->MoveNext();
    if (w.row > kLastBlockRow) {
      if (source->eof()) break;
      ++w.page;
      w.row = kFirstBlockRow;
      w.heading(title);
    } else {
      ++w.row;
    }
  }
  source->Close();
  fatture->Close();
  auto own = db::Recordset::create();
  // Limits the print to this session's user and host, so that rows others have stored in tbStamp
  // stay out of it.
  own->Open(QStringLiteral("SELECT * FROM tbStamp WHERE NUMEROUT = ? AND POSTAZIONE = ?"), listing,
            db::adOpenKeyset, db::adLockReadOnly, {s.NumUtente, s.NomeHost});
  print::StampVid(listing, own, 1, 9999, 0, false);
  own->Close();
  if (table && table->isOpen()) table->Close();
  if (counter == 1) listing->Close();
}

// The dialog's code of one counterparty: 0 (all) when empty or not a number.
qlonglong chosenCode(const pickers::frmSqlXX& d) {
  bool ok = false;
  const qlonglong code = d.MaskEdBox5->text().trimmed().toLongLong(&ok);
  return ok ? code : 0;
}

}  // namespace

// With the card showing, the window's image is printed and no dialog opens. Otherwise the dialog's
// choice is first read into locals, then the branch whose caption equals it runs; a caption that
// fits no branch prints nothing.
void StampeAnag(QWidget* window, const CounterpartyKind& kind, db::DataControl* list, bool onCard) {
  if (onCard) {
    core::PrintWindowImage(window);
    return;
  }
  if (window)
    if (auto* grid = window->findChild<QWidget*>(QStringLiteral("GridCF"))) grid->setFocus();
  // Carriers are neither of the two, so where only suppliers is tested they take the customers'
  // side, as for the dialog's Tag and the report names.
  const bool suppliers = kind.suppliers();
  const bool customers = kind.customers();
  const QString tag =
      suppliers ? QStringLiteral("Stampe Fornitori") : QStringLiteral("Stampe Clienti");
  pickers::frmSqlXX d(window);
  // The Tag serves both ways: it is set before the dialog runs, and an empty one afterwards ends
  // the function without a print.
  ui::SetTag(&d, tag);
  d.vrf->setText(suppliers ? QStringLiteral("51") : QStringLiteral("50"));
  d.Scheda = 0;
  d.Label4->setText(QStringLiteral("............."));
  d.exec();
  if (ui::Tag(&d).isEmpty()) return;
  const int option = d.chosenOption();
  if (option <= 0) return;
  // chosenOption counts from 1, the options from 0; 0 or less has already returned above.
  const QString key = pickers::frmSqlXX::key(d.options()[option - 1]);
  const qlonglong code = chosenCode(d);
  const bool invoiceMails = d.Check1->isChecked();
  const QString table = QLatin1String(kind.table);
  core::runProcedure(QStringLiteral("Sect. StampeAnag()"), [&] {
    ui::Hourglass busy;
    core::Session& s = core::session();
    const db::RecordsetPtr rs = list ? list->recordset() : nullptr;
    auto is = [&](const char* caption) { return key == QLatin1String(caption); };
    // Carriers get the plain screen list but not the one with notes. The report reads a second
    // recordset opened on the list's connection, which is closed only after the report call
    // returns.
    if (is("Stampa Videata") || (is("Stampa Videata e note") && (customers || suppliers))) {
      if (!rs) return;
      const bool notes = !is("Stampa Videata");
      auto screen = db::Recordset::create();
      screen->Open(core::QueryAttiva(rs, screenColumns(table, notes)), rs->ActiveConnection(),
                   db::adOpenKeyset, db::adLockReadOnly);
      print::RptData data;
      data.recordset = screen;
      print::runSessionReport(
          notes ? QStringLiteral("ClientiNote.rpt") : QStringLiteral("Clienti.rpt"), 99, data,
          QString());
      screen->Close();
    } else if (is("Stampa Elenco Sint. (Videata)") && (customers || suppliers)) {
      // This name reaches the report through the session, not through the call's arguments, so it
      // has to be set first.
      s.StmpTabelle[0] = QStringLiteral("DatCF");
      print::RptData data;
      data.form = window;
      print::runSessionReport(QStringLiteral("ClientiElenco.rpt"), 98, data, QString());
    } else if (is("Stampa Sedi")) {
      print::runSessionReport(
          suppliers ? QStringLiteral("FornitoriSedi.rpt") : QStringLiteral("ClientiSedi.rpt"), 0,
          print::RptData(), QString());
    } else if (is("Codici Alternativi") && customers) {
      // Code 125 runs Clienti2 with the condition {tbClienti.CODICE} = 125; code 0 runs Clienti1
      // without a condition.
      if (code != 0)
        print::runSessionReport(QStringLiteral("Clienti2.rpt"), 0, print::RptData(),
                                QStringLiteral("{tbClienti.CODICE} = ") + QString::number(code));
      else
        print::runSessionReport(QStringLiteral("Clienti1.rpt"), 0, print::RptData(), QString());
    } else if (is("Listini Personalizzati")) {
      print::runSessionReport(
          QStringLiteral("Clienti3.rpt"), 0, print::RptData(),
          code != 0 ? QStringLiteral("{tbListP.CODICE_CF} = ") + QString::number(code) : QString());
    } else if (is("Lista Clienti di Fatture") || is("Lista Fornitori di Fatture")) {
      if (rs) invoicedListing(kind, rs);
    } else if (is("Soggetti a Conai") || is("Elenco Mail")) {
      // Both reports share the filter on one counterparty and the final call; of the two, only the
      // mail list has a suppliers' template.
      QString name = QStringLiteral("ClientiConai"), selection;
      if (is("Elenco Mail")) {
        name = suppliers ? QStringLiteral("FornitoriMail") : QStringLiteral("ClientiMail");
        // The customers' report holds the customers' addresses: the carriers' window prints
        // it without the invoice-mail condition on the suppliers' table.
        if (customers && invoiceMails) selection = QStringLiteral("{tbEMailC.SENDFATMAIL} = True");
      }
      if (code != 0)
        selection = QStringLiteral("{") +
                    (suppliers ? QStringLiteral("tbFornitori") : QStringLiteral("tbClienti")) +
                    QStringLiteral(".CODICE} = ") + QString::number(code);
      print::runSessionReport(name + QStringLiteral(".rpt"), 0, print::RptData(), selection);
    }
  });
}

}  // namespace parties
