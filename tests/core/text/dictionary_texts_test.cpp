// The dictionary's installation data: every data file is well formed and gives each row its
// Italian and English text, and every message number, named-table row and coded list that
// the program's code looks up by a literal number has its texts there.

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <functional>

#include "core/data/schema.h"
#include "core/text/dictionary_data.h"
#include "platform/db/schema.h"

namespace {

namespace schema = platform::db::schema;

const QString kSource = QStringLiteral(ZUMEL_SOURCE_DIR);
const QString kData = kSource + QStringLiteral("/data/dictionary");

// The rows of every data file by table, as the installation loads them.
struct Dictionary {
  QHash<QString, const schema::TableDef*> tables;  // by lower-case table name
  QHash<QString, QList<QVariantList>> rows;        // by lower-case table name
  QStringList problems;

  Dictionary() {
    core::registerSchema();
    for (const schema::TableDef& t : schema::tablesOf(QStringLiteral("DIZIONARI")))
      tables.insert(t.name.toLower(), schema::find(t.name, QStringLiteral("DIZIONARI")));
    const QStringList files = QDir(kData).entryList({"*.tsv"}, QDir::Files);
    if (files.isEmpty()) problems << "no data files in " + kData;
    for (const QString& file : files) {
      const QString table = QFileInfo(file).completeBaseName().toLower();
      const schema::TableDef* def = tables.value(table);
      if (!def) {
        problems << file + " does not name a table of the dictionary";
        continue;
      }
      const core::DictionaryFile f = core::readDictionaryFile(kData + "/" + file, *def);
      problems << f.problems;
      rows.insert(table, f.rows);
    }
  }

  int column(const QString& table, const QString& name) const {
    const schema::TableDef* def = tables.value(table.toLower());
    if (!def) return -1;
    for (int c = 0; c < def->columns.size(); ++c)
      if (def->columns[c].name.compare(name, Qt::CaseInsensitive) == 0) return c;
    return -1;
  }

  static bool hasTexts(const QVariantList& row, int italian, int english) {
    return italian >= 0 && english >= 0 && !row.value(italian).toString().trimmed().isEmpty() &&
           !row.value(english).toString().trimmed().isEmpty();
  }

  // True when a row of `table` matching `match` exists and has both texts.
  bool hasRow(const QString& table, const std::function<bool(const QVariantList&)>& match) const {
    const int it = column(table, "STRINGA1");
    const int en = column(table, "STRINGA2");
    for (const QVariantList& row : rows.value(table.toLower()))
      if (match(row) && hasTexts(row, it, en)) return true;
    return false;
  }
  bool hasNumber(const QString& table, int number) const {
    const int c = column(table, "NUMERO");
    return c >= 0 &&
           hasRow(table, [&](const QVariantList& row) { return row.value(c).toInt() == number; });
  }
  bool hasList(int category) const {
    const int c = column("tbControlli", "CATEGORIA");
    return hasRow("tbControlli",
                  [&](const QVariantList& row) { return row.value(c).toInt() == category; });
  }
};

// The program's source files: every folder of the tree except the tests, the data, the
// scripts and build folders.
QStringList sourceFiles() {
  QStringList out;
  const QStringList skip = {"tests", "data", "scripts", ".git"};
  for (const QString& folder : QDir(kSource).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    if (skip.contains(folder) || folder.startsWith("build") || folder.startsWith(".")) continue;
    QDirIterator it(kSource + "/" + folder, {"*.cpp", "*.h"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) out << it.next();
  }
  return out;
}

TEST(DictionaryTexts, DataFilesAreWellFormedWithItalianAndEnglish) {
  const Dictionary d;
  QStringList problems = d.problems;
  for (auto it = d.rows.constBegin(); it != d.rows.constEnd(); ++it) {
    const int italian = d.column(it.key(), "STRINGA1");
    const int english = d.column(it.key(), "STRINGA2");
    for (int r = 0; r < it.value().size(); ++r) {
      if (!Dictionary::hasTexts(it.value()[r], italian, english))
        problems << QStringLiteral("%1 row %2 (%3) lacks its Italian or English text")
                        .arg(it.key())
                        .arg(r + 1)
                        .arg(it.value()[r].value(0).toString());
    }
  }
  EXPECT_TRUE(d.rows.contains("tbmessage"));
  EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
}

// Messages and coded lists that the program uses as designed but whose texts the design does
// not give: until their texts are known they show the dictionary's "not found" text (a list
// stays empty). Each is still missing from the data; once its texts are added it leaves here.
struct NoDesignedText {
  const char* kind;  // "message" or "list"
  int number;
};
// clang-format off
const NoDesignedText kNoDesignedTexts[] = {
    {"message", 936},
    {"message", 937},
    {"message", 1517},
    {"list", 120},
    {"list", 410},
    {"message", 74},    // asks before a row is marked done
    {"message", 75},    // asks before a row is excluded
    {"message", 294},   // a note of the electronic invoice carries no amount
    {"message", 629},   // an article weighed in another unit has no weight (CONAI)
    {"message", 1099},  // the article named in the CONAI box
    {"message", 1121},  // label of the carrier's VAT number
    {"message", 1123},  // label of the carrier's register number
    {"list", 12},       // fulfilment states of documents
    {"message", 254},
    {"message", 307},
    {"message", 460},
    {"message", 795},
    {"message", 1116},
    {"message", 98},  // terms without collection expenses
    {"message", 208},  // payment terms not found
    {"message", 209},  // first payment schedule of a document
    {"message", 210},  // instalments already checked or presented
    {"message", 211},  // open items already settled
    {"message", 212},  // unpaid item without document
    {"message", 213},  // no suspended item to replace
    {"message", 539},  // collection expenses per instalment
    {"message", 1362},  // collection expenses per instalment, the note
    {"message", 1010},  // no counterpart of an instalment
    {"message", 1599},  // stoplight yellow
    {"message", 1600},  // stoplight red
    {"message", 107},  // journal registration printed
    {"message", 380},  // accounting causal not found
    {"message", 415},  // journal line without amount
    {"message", 712},  // mandatory document field empty
    {"message", 845},  // section of the printed-registration check
    {"message", 974},  // placeholder counterparty name
    {"message", 775},  // document picker caption
    {"message", 761},  // picker subtitle: invoices
    {"message", 1333},  // picker subtitle: credit notes
    {"message", 1334},  // picker subtitle: delivery notes
    {"message", 1335},  // picker subtitle: receiving notes
    {"message", 1019},  // picker subtitle: orders
    {"message", 1042},  // picker subtitle: job orders
    {"message", 1120},  // picker tool of the delivery-note books
    {"message", 1249},  // picker column of the order key
    // The code-table picker's article search.
    {"message", 1510},
    {"message", 28},   // notes editor: empty text or path
    {"message", 287},  // notes editor: search miss
    {"message", 288},  // notes editor: replace the settings file?
    {"message", 228},  // a code's variants: more than 99
    {"message", 1128},  // lookup caption: provinces
    {"message", 1129},  // lookup caption: nations
    {"message", 1173},  // lookup caption: ticket contracts
    {"message", 1160},  // lookup caption: nomenclature
    {"message", 1133},  // lookup caption: vehicles
    {"message", 1152},  // lookup caption: departments
    {"message", 900},  // lookup caption: agents
    {"message", 1125},  // lookup caption: banks
    {"message", 1100},  // lookup caption and column: variants
    {"message", 806},  // lookup caption: product groups
    {"message", 819},  // lookup caption: VAT rates
    {"message", 1511},  // lookup caption: e-mail descriptions
    {"message", 1393},  // lookup caption: raw materials
    {"message", 1142},  // lookup column: code
    {"message", 1145},  // lookup column: ISO code
    {"message", 934},  // lookup column: EU member
    {"message", 1532},  // lookup column: contract reference
    {"message", 1084},  // lookup column: code of a nomenclature
    {"message", 1147},  // lookup column: CONAI code
    {"message", 1146},  // lookup column: vehicle
    {"message", 813},  // lookup column: driver
    {"message", 1165},  // lookup column: department
    {"message", 1166},  // lookup column: department's VAT code
    {"message", 1086},  // lookup column: agent's name
    {"message", 924},  // lookup column: bank
    {"message", 1143},  // lookup column: group type
    {"message", 1167},  // lookup column: VAT rate
    {"message", 1168},  // lookup column: non-deductible part
    {"message", 1538},  // lookup column: raw material
    {"message", 1144},  // lookup column: province code
    {"message", 19},    // no preview driver installed
    {"message", 145},   // an empty text listing
    {"message", 217},   // printer error, or a module printer that no list entry bears
    {"message", 1075},  // the printer list's entry for no printer
    {"list", 87},       // row orders of a module
    {"list", 91},       // print languages
    {"message", 1043},  // the page label of a document summary
    {"message", 1101},  // the date label of a document summary
    {"message", 10268}, {"message", 10269}, {"message", 10270},  // document summary header
    {"message", 10271}, {"message", 10272}, {"message", 10273},  // and its column headings
    {"message", 218},   // the report viewer is busy
    {"message", 960},   // the report's information box
    {"message", 1195},  // the report viewer's caption
    {"message", 249},   // a line split over many parcels: go on?
    {"message", 251},   // a conversion created a parcel
    {"message", 252},   // a conversion found the stock short
    {"message", 255},   // a conversion created an article
    {"message", 1527},  // kind of document of a last sale price recorded by a conversion
    {"message", 12},    // a file to attach was not chosen
    {"message", 56},    // delete the attachment row?
    {"message", 57},    // delete every attachment row?
    {"message", 58},    // print the attached Word file?
    {"message", 59},    // print every attached Word file?
    {"message", 62},    // no file kind chosen
    {"message", 582},   // a picture's program could not be started
    {"message", 583},   // a file's program could not be started
    {"message", 584},   // a document's program could not be started
    {"message", 585},   // a sheet's program could not be started
    {"message", 586},   // a drawing's program could not be started
    {"message", 587},   // a chosen path is too long
    {"message", 647},   // the list entry that stands for all
    {"message", 935},   // the file's date in the hint of the attachments window
    {"list", 130},      // kinds of attached files
    {"message", 60},    // a file the command cannot open or fill; a source without causal
    {"message", 61},    // fill the document's bookmarks?
    {"message", 83},    // the list has rows already: go on?
    {"message", 96},    // production sheets loaded
    {"message", 126},   // load the production sheets?
    {"message", 560},   // document not found
    {"message", 588},   // bookmark not written
    {"message", 615},   // model already copied for the resource
    {"message", 633},   // go on with the next one?
    {"message", 1577},  // no production-sheet folder
    {"message", 805},  // named lookups: categories
    {"message", 1003},  // named lookups: contract calls
    {"message", 1126},  // named lookups: chart of accounts
    {"message", 1127},  // named lookups: zones
    {"message", 1131},  // named lookups: goods groups
    {"message", 1132},  // named lookups: brands
    {"message", 1137},  // named lookups: work centres
    {"message", 1138},  // named lookups: operators
    {"message", 1141},  // named lookups: resources
    {"message", 1151},  // named lookups: work centre unit
    {"message", 1153},  // named lookups: qualification
    {"message", 1157},  // named lookups: surname
    {"message", 1158},  // named lookups: first name
    {"message", 808},  // named lookups: account description
    {"message", 225},   // an account code that does not begin with the required digit
    {"message", 229},   // no rows to give a cost centre to
    {"message", 1171},  // picker caption: analytic chart of accounts
    {"message", 1041},  // picker caption: cost centres
    {"message", 1163},  // picker caption: analytic causals
    {"message", 137},   // the manual's file is missing
    {"message", 562},   // a guide that cannot be opened
    {"message", 1351},  // tooltip of a catalogue row's second kind of query text
    {"message", 9902},  // a BI query text that is not one join clause
    {"list", 11},       // "Evaso" of the BI filters
    {"list", 124},      // document/row types of the BI filters
    {"message", 27},    // no printer for the printer set-up of the print dialog
    {"message", 543},   // no row for the module number chosen in the print dialog
    {"message", 961},   // caption of the print dialog's "Anteprima" in e-mail mode
    {"message", 1064},  // the PDF writer cannot be prepared
    {"message", 1194},  // caption of the print dialog
    {"message", 580},   // export the report into the documents folder?
    {"message", 158},   // label of the processed-row count after an analysis
    {"message", 268},   // dates in the wrong order
    {"message", 417},   // refusal used by several areas (the analysis run's row limit among them)
    {"message", 531},   // confirmation before an analysis run
    {"message", 203},   // counterparty picker: a blocked counterparty
    {"message", 196},   // counterparty picker: an Italian company without VAT number
    {"message", 197},   // counterparty picker: replace the document's counterparty?
    {"message", 198},   // counterparty picker: another mark-up rule than the document's
    {"message", 199},   // counterparty picker: another open-items rule than the document's
    {"message", 200},   // counterparty picker: another withholding rule than the document's
    {"message", 201},   // counterparty picker: already in the article's price lists
    {"message", 202},   // counterparty picker: take the other site as second address?
    {"message", 996},   // counterparty picker: exposure above the credit limit
    {"message", 1007},  // counterparty picker: another VAT code than the document's rows
    {"message", 939},   // counterparty picker caption: customers
    {"message", 940},   // counterparty picker caption: suppliers
    {"message", 1112},  // counterparty picker caption: sales agents
    {"message", 1542},  // a conversion line finds no production sheet
    {"message", 1009},  // the customer named in that question
    {"message", 1380},  // second half of a production cost row's description
    {"message", 1015},  // note of a new document made by a conversion
    {"message", 952},   // the source number in that note
    {"message", 76},    // an order row without causal type: delete it all the same?
    {"message", 250},   // the article of an order row no longer exists
    {"message", 253},   // a component of a bill of materials is not an article
    {"message", 256},   // a document not yet fulfilled stays
    {"message", 257},   // no parcel of the old supplier
    {"message", 1081},  // note of a production movement
    {"message", 1090},  // label of the causal in the production movement error
    {"message", 1572},  // a deletion by range stopped early
    {"message", 214},   // no module for the letter
    {"message", 215},   // print the next page?
    {"message", 216},   // background picture of the module not found
    {"message", 4},     // a list to unload holds no rows
    {"message", 99},    // a value of the two-field dialog is missing
    {"message", 269},   // the second number of a range is below the first
    {"message", 822},   // caption of the range's numbers
    {"message", 843},   // caption of the range's dates
    {"message", 832},   // tooltip of the search by code and variant
    {"message", 833},   // the same, the default search being code and variant
    {"message", 1114},  // price captions of the selection window, discount mode
    {"message", 1115},
    {"message", 1117},  // and markup mode (1116 above)
    {"message", 47},    // a variant still used by a stock lot is kept
    {"message", 48},    // copy every variant of the register into the article?
    {"message", 49},    // the article has variants already: copy anyway?
    {"message", 207},   // remove the document's other site?
    {"message", 834},   // caption of the variant list, followed by its level
    {"message", 953},   // caption of a picker's select tool
    {"message", 1071},  // caption of the supplier prices' confirm tool
    {"message", 1170},  // caption of the towns picker
    {"message", 1180},  // caption of the other-sites picker
    {"message", 1299},  // caption of the variants window
    {"message", 1364},  // caption of the job-order picker
    {"message", 1467},  // caption of the last-sale-prices picker
    {"message", 772},   // search dialog caption: customers; job-order customer search tooltip
    {"message", 773},   // search dialog caption: suppliers
    {"message", 852},   // second-agent switch: first agent
    {"message", 853},   // second-agent switch: second agent
    {"message", 959},   // print dialog: caption of the fulfilment list
    {"message", 972},   // print dialog: caption of the order-state list
    {"message", 973},   // print dialog: order-state item
    {"message", 948},   // print dialog: order-state item
    {"message", 1220},  // search dialog caption: articles and document heads
    {"message", 1222},  // print dialog caption: agents
    {"message", 1241},  // print dialog caption: customers and suppliers
    {"message", 1246},  // print dialog caption: loyalty cards
    {"message", 1281},  // print dialog caption: orders, quotes, service calls, transports
    {"message", 1293},  // print dialog caption: articles
    {"message", 1294},  // print dialog caption: inventory
    {"message", 1345},  // print dialog: tooltip of the provinces search
    {"message", 1346},  // print dialog: tooltip of the movements switch
    {"message", 1347},  // print dialog: tooltip of the agents switch
    {"message", 1369},  // print dialog caption: job orders
    {"message", 1399},  // print dialog caption: commercial area
    {"message", 1416},  // print dialog caption: staffing resources
    {"message", 1520},  // print dialog caption: activity reports
    {"message", 981},   // print dialog: tooltip of the first variant code
    {"message", 825},   // print dialog: tooltip of the second variant code
    {"message", 1013},  // print dialog: tooltip of the counterparty switch
    {"list", 10},       // fulfilment states of job orders
    {"list", 15},       // contract kinds of the document-head search
    {"list", 79},       // payment types of the counterparty search
    {"list", 178},      // cost basis of the print dialog
    {"message", 1070},  // the bank register lacks its configuration (also: no resource)
    {"message", 1135},  // reason: no posting cause moves the bank accounts
    {"list", 250},      // job-order row states in the job-order rows analysis
    {"message", 130},  // the picture editor could not be started
    {"message", 161},  // no envelope module
    {"message", 274},  // no background picture for the letters T, S, R
    {"message", 275},  // no module kind current
    {"message", 277},  // a field number without a mark in the drawing
    {"message", 278},  // the field runs past the last line
    {"message", 279},  // the field runs past the last column
    {"message", 281},  // clear the module's picture path?
    {"message", 282},  // no module after module 9
    {"message", 283},  // module 1 cannot be deleted
    {"message", 284},  // only the last module can be deleted
    {"message", 1215}, // font tool: bold
    {"message", 1216}, // font tool: underlined
    {"message", 1340}, // font tool: no font of its own
    {"message", 1507}, // the envelope's salutation text
    {"message", 1548}, // frame of the inch options
    {"message", 1549}, // frame of the envelope options
    {"message", 21},  // a label layout without fields
    {"message", 22},  // a label paper without sizes or counts
    {"message", 23},  // a document label layout without database
    {"message", 24},  // the document number is missing
    {"message", 25},  // print labels of every record?
    {"message", 871},   // print dialog caption: article calculations
    {"message", 1371},  // print dialog: job-order state list on the document page
    {"message", 6},     // label work list: clear the whole list?
    {"message", 9},     // first label outside the label sheet
    {"message", 293},   // label work list: load the document's rows (count follows)
    {"message", 610},   // label work list: document number or rows table missing
    {"message", 976},   // first-label dialog: the column caption
    {"message", 1213},  // label work list window caption
    {"message", 1218},  // label window: caption of the quantity box
    {"message", 1219},  // label window: caption of the copies box of document layouts
    {"message", 1221},  // first-label dialog caption
    {"message", 512},   // a catalogue report that names no template file
    {"message", 989},   // confirm the copy of a catalogue report
    {"message", 1431},  // caption of the transport data dialog
    {"message", 1437},  // caption of the custom fields dialog
    {"list", 46},       // port terms (Italian only given)
    {"list", 47},       // transport modes (Italian only given)
    {"message", 157},   // open items exclude pro-forma invoicing
    {"message", 120},   // delete the customer's last sale prices?
    {"message", 987},   // customer order: caption of the offer reference
    {"message", 1235},  // caption of the instalments frame
    {"message", 1598},  // caption of the self-invoicing box
    {"message", 1432},  // caption of the accounting data dialog
    {"message", 1433},  // caption of the commercial conditions dialog
};
// clang-format on

bool withoutDesignedText(const char* kind, int number) {
  for (const NoDesignedText& n : kNoDesignedTexts)
    if (QLatin1String(n.kind) == QLatin1String(kind) && n.number == number) return true;
  return false;
}

TEST(DictionaryTexts, TextsTheDesignDoesNotGiveAreStillMissing) {
  const Dictionary d;
  for (const NoDesignedText& n : kNoDesignedTexts) {
    const bool present = QLatin1String(n.kind) == QLatin1String("list") ? d.hasList(n.number)
                         : n.number >= 10000 ? d.hasNumber("tbMessageStmp", n.number - 10000)
                                             : d.hasNumber("tbMessage", n.number);
    EXPECT_FALSE(present) << n.kind << " " << n.number << " has its texts now";
  }
}

TEST(DictionaryTexts, EveryNumberAndListUsedHasItsTexts) {
  const Dictionary d;
  ASSERT_TRUE(d.problems.isEmpty()) << d.problems.join("\n").toStdString();

  static const QRegularExpression message(QStringLiteral("\\bDizionMsg\\(\\s*(\\d+)\\s*\\)"));
  static const QRegularExpression named(QStringLiteral(
      "\\bDizionMsgFrm\\(\\s*(\\d+)\\s*,\\s*(?:QStringLiteral\\(|QString\\(|QLatin1String\\()?"
      "\"(\\w+)\""));
  static const QRegularExpression list(
      QStringLiteral("\\b(DizionCmbBx|ElabLingArt|MonthDayName)\\(\\s*(\\d+)\\s*,"));

  QStringList problems;
  int uses = 0;
  for (const QString& path : sourceFiles()) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    const QString text = QString::fromUtf8(f.readAll());
    const QString where = QDir(kSource).relativeFilePath(path);

    for (auto m = message.globalMatch(text); m.hasNext();) {
      const int number = m.next().captured(1).toInt();
      ++uses;
      bool ok = false;
      if (number >= 20000)
        ok = d.hasNumber("tbMenu", number - 20000);
      else if (number >= 10000)
        ok = d.hasNumber("tbMessageStmp", number - 10000) || withoutDesignedText("message", number);
      else
        ok = d.hasNumber("tbMessage", number) || withoutDesignedText("message", number);
      if (!ok)
        problems << QStringLiteral("message %1 (%2) has no Italian or English text")
                        .arg(number)
                        .arg(where);
    }
    for (auto m = named.globalMatch(text); m.hasNext();) {
      const auto match = m.next();
      const int number = match.captured(1).toInt();
      const QString table = match.captured(2);
      ++uses;
      if (!d.tables.contains(table.toLower()))
        problems << QStringLiteral("%1 (%2) is not a table of the dictionary").arg(table, where);
      else if (!d.hasNumber(table, number))
        problems << QStringLiteral("%1 row %2 (%3) has no Italian or English text")
                        .arg(table)
                        .arg(number)
                        .arg(where);
    }
    for (auto m = list.globalMatch(text); m.hasNext();) {
      const auto match = m.next();
      const int category = match.captured(2).toInt();
      ++uses;
      if (!d.hasList(category) && !withoutDesignedText("list", category))
        problems << QStringLiteral(
                        "coded list %1 (%2 in %3) has no entry with Italian and "
                        "English text")
                        .arg(category)
                        .arg(match.captured(1), where);
    }
  }
  EXPECT_GT(uses, 0);
  EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
}

// The lists whose texts every installation needs even before code names them literally:
// the weekday and month names of MonthDayName.
TEST(DictionaryTexts, WeekdayAndMonthListsAreComplete) {
  const Dictionary d;
  const int cat = d.column("tbControlli", "CATEGORIA");
  const int rif1 = d.column("tbControlli", "RIF1");
  for (const auto& [category, count] : {std::pair{94, 7}, std::pair{95, 12}}) {
    for (int code = 1; code <= count; ++code) {
      EXPECT_TRUE(d.hasRow("tbControlli",
                           [&](const QVariantList& row) {
                             return row.value(cat).toInt() == category &&
                                    row.value(rif1).toInt() == code;
                           }))
          << "list " << category << " code " << code;
    }
  }
}

}  // namespace
