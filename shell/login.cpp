/*
 * Shows the log-in window, checks the user and fills the session with what the log-in settles:
 * user, language, working date, year and company. ElabInfoZumel drives it: it loads users and
 * companies into the window's two data controls, runs the window modally, then copies the result
 * to the session and its own reference arguments. Inside the window, ElabOK decides on the user,
 * while the company list, the year scroll bar and the date box keep one date in step. The session,
 * the recordsets' current rows and the date box's tag are shared state, so the order of calls
 * matters.
 */
#include "shell/login.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>
#include <optional>

#include "core/data/dbopen.h"
#include "core/data/query.h"
#include "core/devices/process.h"
#include "core/session/passwords.h"
#include "core/session/session.h"
#include "core/session/userrights.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/text/texthelpers.h"
#include "core/values/datefield.h"
#include "core/windows/focus.h"
#include "core/windows/forms.h"
#include "core/windows/picture.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/sql.h"
#include "platform/fs/fs.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/qtlanguage.h"
#include "platform/ui/shown.h"
#include "platform/ui/toolbands.h"

namespace shell {

namespace db = platform::db;
namespace ui = platform::ui;
using core::session;

namespace {

// Keeps the hook in a function-local static and returns it by reference, so the setter and
// ElabInfoZumel work on one object, created at first use whatever the start-up order.
std::function<void(Login&)>& showHook() {
  static std::function<void(Login&)> hook;
  return hook;
}

// For a country other than IT and US both tests are false: such an installation gets the
// non-Italian texts, but no proposed date in ElabInfoZumel.
bool italy() { return session().IsoPaese.trimmed().toUpper() == QLatin1String("IT"); }
bool us() { return session().IsoPaese.trimmed().toUpper() == QLatin1String("US"); }

// Cuts or pads to exactly 15 characters: "ADMIN" becomes "ADMIN" and ten blanks. ElabOK verifies
// and hashes the password in this padded form, so a change here would make hashes stored from it
// stop matching.
QString fixed15(const QString& text) { return text.left(15).leftJustified(15, QLatin1Char(' ')); }

// Gives the last two digits of a year: "2024" gives "24", "5" gives "05" and an empty text gives
// "00".
QString yy(const QString& year) {
  return year.trimmed().right(2).rightJustified(2, QLatin1Char('0'));
}

// The first value of a one-column query on a catalog, or a null value.
QVariant firstValue(const QString& path, const QString& sql, bool* opened = nullptr) {
  db::Connection::Ptr cn;
  db::Recordset::Ptr rs;
  const int r = core::ApriDBAdo(nullptr, nullptr, path, sql, cn, rs);
  // A null result can mean a failed opening, an empty table or a null column. Callers that must
  // tell a failure from "no such row" need this flag.
  if (opened) *opened = r == 0;
  if (r != 0 || !rs) return QVariant();
  QVariant v;
  if (!rs->eof()) v = rs->field(0).Value();
  // The value is taken out of the row before the recordset closes, as the row can't be read
  // afterwards.
  rs->Close();
  return v;
}

// Qt's own buttons and dialogs in the language of the user who logged in: the dictionary's
// Default is Italian.
void qtTextsInUserLanguage() {
  const QString d = session().Dizionario.trimmed().toLower();
  // A name other than these three, an empty one included, falls back to Italian.
  ui::UseQtLanguage(d == QLatin1String("english")   ? QStringLiteral("en")
                    : d == QLatin1String("spanish") ? QStringLiteral("es")
                    : d == QLatin1String("arabic")  ? QStringLiteral("ar")
                                                    : QStringLiteral("it"));
}

}  // namespace

void setLoginShowHook(std::function<void(Login&)> hook) { showHook() = std::move(hook); }

// The caption is compared without outer blanks and without regard to case. An unknown caption
// gives an empty text, which ElabInfoZumel and ElabOK turn into 0, so they then look for users
// whose SW is 0.
QString editionCode(const QString& caption) {
  return caption.trimmed().compare(QLatin1String("@/ZUMEL QZ"), Qt::CaseInsensitive) == 0
             ? QStringLiteral("4")
             : QString();
}

// Builds the controls, connects them and calls Form_Initialize last, because that needs the
// warning label and the showcase tools to exist. No data is read from the catalogs here:
// ElabInfoZumel opens them on the finished window.
Login::Login(QWidget* parent) : core::DesignedWindow(parent) {
  setObjectName(QStringLiteral("Login"));
  setWindowTitle(QStringLiteral("ZUMEL ..."));
  setModal(true);

  auto* outer = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  picLogo = ui::newControl<QLabel>(this, QStringLiteral("picLogo"));
  Image1 = ui::newControl<QLabel>(this, QStringLiteral("Image1"));
  Label10 = ui::newControl<QLabel>(this, QStringLiteral("Label10"));
  Label9 = ui::newControl<QLabel>(this, QStringLiteral("Label9"));
  top->addWidget(picLogo);
  auto* titles = new QVBoxLayout;
  titles->addWidget(Label10);
  titles->addWidget(Label9);
  top->addLayout(titles, 1);
  top->addWidget(Image1);
  outer->addLayout(top);

  auto* grid = new QGridLayout;
  auto label = [this](const char* name, const QString& text) {
    return ui::newLabel(this, QString::fromLatin1(name), text);
  };
  DBCombo1 = ui::newControl<QComboBox>(this, QStringLiteral("DBCombo1"));
  DBCombo2 = ui::newControl<QComboBox>(this, QStringLiteral("DBCombo2"));
  DBCombo2->setEnabled(false);
  txtUserName = new ui::MaskEdBox(this, QStringLiteral("txtUserName"));
  txtUserName->setMaxLength(15);
  txtPassword = ui::newControl<QLineEdit>(this, QStringLiteral("txtPassword"));
  txtPassword->setEchoMode(QLineEdit::Password);
  txtPassword->setMaxLength(15);
  MaskEdBox1 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox1"));
  // Six digits, with the year in the last two. The first four are day and month in Italy and month
  // and day in the US, which is why the code below replaces the year by position and leaves the
  // first four alone.
  MaskEdBox1->setMask(QStringLiteral("##-##-##"));
  VScroll1 = new QScrollBar(Qt::Vertical, this);
  VScroll1->setObjectName(QStringLiteral("VScroll1"));
  VScroll1->setRange(1900, 2100);
  // The range is set before valueChanged is connected, so the jump of the initial value to 1900
  // doesn't reach VScroll1_Change.
  VScroll1->setInvertedControls(true);
  Text1 = ui::newControl<QLineEdit>(this, QStringLiteral("Text1"));
  Text1->setReadOnly(true);
  Text1->setMaximumWidth(40);
  grid->addWidget(label("Label1", QStringLiteral("Azienda")), 0, 0);
  grid->addWidget(DBCombo1, 0, 1, 1, 3);
  grid->addWidget(label("Label2", QStringLiteral("Dominio")), 1, 0);
  grid->addWidget(DBCombo2, 1, 1, 1, 3);
  grid->addWidget(label("Label3", QStringLiteral("Utente")), 2, 0);
  grid->addWidget(txtUserName, 2, 1, 1, 3);
  grid->addWidget(label("Label4", QStringLiteral("Password")), 3, 0);
  grid->addWidget(txtPassword, 3, 1, 1, 3);
  grid->addWidget(label("Label5", QStringLiteral("Data")), 4, 0);
  grid->addWidget(MaskEdBox1, 4, 1);
  grid->addWidget(Text1, 4, 2);
  grid->addWidget(VScroll1, 4, 3);
  outer->addLayout(grid);

  auto* dealer = new QHBoxLayout;
  Label7 = label("Label7", QStringLiteral("Authorized Dealer:"));
  Label8 = label("Label8", QString());
  dealer->addWidget(Label7);
  dealer->addWidget(Label8, 1);
  outer->addLayout(dealer);
  lblWarning = label("lblWarning",
                     QStringLiteral("Attenzione: questo programma è tutelato dalle leggi sul "
                                    "diritto d'autore. Ogni riproduzione o uso non autorizzato è "
                                    "vietato."));
  lblWarning->setWordWrap(true);
  outer->addWidget(lblWarning);

  auto* bars = new QHBoxLayout;
  ActiveBar32 = new ui::ToolBands(this, bars, QStringLiteral("ActiveBar32"));
  ui::Band* showcase = ActiveBar32->addBand(QStringLiteral("Principale"), ui::BandKind::ToolBar);
  for (int i = 0; i < 5; ++i) showcase->addTool(QStringLiteral("Tool%1").arg(i));
  showcase->addTool(QStringLiteral("Info"), {.caption = QStringLiteral("Info")});
  ActiveBar31 = new ui::ToolBands(this, bars, QStringLiteral("ActiveBar31"));
  ui::Band* main = ActiveBar31->addBand(QStringLiteral("Principale"), ui::BandKind::ToolBar);
  main->addTool(QStringLiteral("OK"), {.caption = QStringLiteral("OK")});
  main->addTool(QStringLiteral("Uscita"), {.caption = QStringLiteral("Exit")});
  outer->addLayout(bars);

  DatUT = new db::DataControl(this, QStringLiteral("DatUT"));
  DatAZ = new db::DataControl(this, QStringLiteral("DatAZ"));

  Timer1 = ui::newControl<QTimer>(this, QStringLiteral("Timer1"));
  Timer1->setInterval(1200);
  // Works as a single shot: 1.2 seconds after the first showing the showcase is armed and the
  // timer stops itself. Without the delay a pointer that happens to rest on a tool would open its
  // picture at once.
  connect(Timer1, &QTimer::timeout, this, [this] {
    armed_ = true;
    Timer1->stop();
  });

  // activated comes only from a choice by the user, not from setCurrentIndex, so the selections
  // made in code don't open a company.
  connect(DBCombo1, &QComboBox::activated, this, &Login::DBCombo1_Click);
  // Unlike the list's signal, valueChanged also comes when code sets the value; scrolling_ tells
  // the two apart.
  connect(VScroll1, &QScrollBar::valueChanged, this, &Login::VScroll1_Change);
  connect(ActiveBar31, &ui::ToolBands::toolClick, this, &Login::ActiveBar31_ToolClick);
  connect(ActiveBar32, &ui::ToolBands::toolClick, this, &Login::ActiveBar32_ToolClick);
  for (QLineEdit* edit : {static_cast<QLineEdit*>(txtUserName), txtPassword})
    core::onGotFocus(edit, [edit] { edit->setSelection(0, 15); });
  // The check's own box does not leave the box: it would run the check again from inside.
  core::onLostFocus(MaskEdBox1, [this] { MaskEdBox1_LostFocus(); });
  // The five showcase tools and "Info" report the mouse through the event filter, since entering a
  // tool is to act like clicking it.
  for (int i = 0; i < 6; ++i) {
    if (QWidget* w = ActiveBar32
                         ->tool(QStringLiteral("Principale"),
                                i < 5 ? QStringLiteral("Tool%1").arg(i) : QStringLiteral("Info"))
                         ->widget())
      w->installEventFilter(this);
  }
  Form_Initialize();
}

Login::~Login() = default;

// Fills the showcase from a text file. A file that can't be opened is no error: the tools simply
// keep empty captions and tags.
void Login::Form_Initialize() {
  core::runProcedure(QStringLiteral("Sect. [Login form] Form_Initialize()"), [&] {
    if (!italy()) lblWarning->setText(core::DizionMsg(619));
    // Showcase: one line "caption--picture" per tool of the band but the last.
    const QString suffix = italy() ? QString() : QStringLiteral("-US");
    const QString file = platform::fs::nativePath(session().UnitaProg +
                                                  QStringLiteral(":\\VadizA\\Immagini\\Vetrina") +
                                                  suffix + QStringLiteral(".txt"));
    QFile f(file);
    if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
      QTextStream in(&f);
      int n = 0;
      while (!in.atEnd() && n < 5) {
        const QString line = in.readLine();
        // A line starting with "#" uses up no tool, so remarks don't shift the captions that
        // follow. An empty line does take one.
        if (line.startsWith(QLatin1Char('#'))) continue;
        // The first "--" separates the parts: "Pumps--pump.bmp" gives the caption "Pumps" and the
        // tag "pump.bmp". Without a separator the whole line is the caption and the empty tag
        // means that no picture is shown.
        const int sep = line.indexOf(QStringLiteral("--"));
        ui::Tool* t =
            ActiveBar32->tool(QStringLiteral("Principale"), QStringLiteral("Tool%1").arg(n));
        if (t) {
          t->setCaption(sep < 0 ? line : line.left(sep));
          t->setTag(sep < 0 ? QString() : line.mid(sep + 2).trimmed());
        }
        ++n;
      }
    }
  });
}

// With drive "F" and code "007" this gives "F:\VADIZA\DITTE\DITTA007\". It reads the session's
// drive at each call, so the drive and companyCode_ must both be set before the folder is asked
// for.
QString Login::companyFolder() const {
  return session().UnitaRete.trimmed().left(1) + QStringLiteral(":\\VADIZA\\DITTE\\DITTA") +
         companyCode_ + QLatin1Char('\\');
}

// Returns 0 while the box holds fewer than six digits. Callers take 0 as "no year" and leave the
// scroll bar where it is.
int Login::yearOfDateBox() const {
  const QString digits = MaskEdBox1->ClipText();
  if (digits.size() < 6) return 0;
  return core::FullYear(digits.mid(4, 2).toInt());
}

// Adds one entry per company in the order of the recordset, even when TIPO is empty.
// DBCombo1_Click relies on this: the entry's index is the row's distance from the first row.
// Skipping or sorting entries here would open the wrong company.
void Login::fillCompanies() {
  DBCombo1->clear();
  db::Recordset::Ptr rs = DatAZ->recordset();
  if (!rs || !rs->isOpen()) return;
  // The walk through the rows moves the data control's own position, so the current row is
  // remembered and restored. When there was none, the first row becomes the current one.
  const QVariant mark =
      rs->RecordCount() > 0 && !rs->eof() && !rs->bof() ? rs->Bookmark() : QVariant();
  for (rs->MoveFirst(); !rs->eof(); rs->MoveNext())
    DBCombo1->addItem(rs->field(QStringLiteral("TIPO")).Value().toString().trimmed());
  if (mark.isValid())
    rs->setBookmark(mark);
  else if (rs->RecordCount() > 0)
    rs->MoveFirst();
}

void Login::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (activated_) return;
  // Set before the activation runs, so that a second show event, even one that arrives during it,
  // doesn't start it again.
  activated_ = true;
  Timer1->start();
  Form_Activate();
}

// Proposes the user, sets the focus and checks the proposed date once. It expects ElabInfoZumel to
// have opened both recordsets and filled the date box before the window is shown.
void Login::Form_Activate() {
  core::runProcedure(QStringLiteral("Sect. [Login form] Form_Activate()"), [&] {
    db::Recordset::Ptr users = DatUT->recordset();
    db::Recordset::Ptr firms = DatAZ->recordset();
    txtUserName->setText(QStringLiteral("ADMIN"));
    // ADMIN is proposed while there are at most two users or the first company has no TIPO yet.
    // With a third user and a named company the box starts empty.
    if (users && users->RecordCount() > 2 && firms && firms->RecordCount() > 0) {
      firms->MoveFirst();
      if (!firms->field(QStringLiteral("TIPO")).Value().toString().trimmed().isEmpty())
        txtUserName->setText(QString());
    }
    // The name box is disabled in information mode, where it shows the user already in the
    // session.
    if (!txtUserName->isEnabled()) txtUserName->setText(session().NomeUtente.trimmed());
    if (txtUserName->isEnabled()) {
      txtUserName->setFocus();
      // With a name proposed, typing can start at the password.
      if (txtPassword->isEnabled() && !txtUserName->Text().trimmed().isEmpty())
        txtPassword->setFocus();
    }
    if (firms && firms->RecordCount() > 0) {
      firms->MoveFirst();
      DBCombo1->setCurrentIndex(0);
    }
    if (MaskEdBox1->isEnabled()) {
      MaskEdBox1->setTag(QString());  // the check runs, marked as run from the activation
      // Should the window be destroyed while the check runs, its members must not be touched any
      // more.
      const QPointer<Login> alive(this);
      MaskEdBox1_LostFocus();
      if (!alive) return;
      MaskEdBox1->setTag(QStringLiteral("1"));
      const int year = yearOfDateBox();
      if (year > 0) {
        // The bar only follows the date box here. Without the guard, setValue would call
        // VScroll1_Change, which may query the years catalog and write the date back.
        const QScopedValueRollback scrolling(scrolling_, true);
        VScroll1->setValue(year);
      }
    }
  });
}

// Escape hides the window with OK false, and hiding it ends exec() in ElabInfoZumel. Enter is
// consumed even when the tool is disabled, so it never reaches QDialog, which would press a
// default button.
void Login::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    OK = false;
    hide();
    return;
  }
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // Enter confirms as the tool "OK" does; in information mode (the tool disabled) it
    // confirms nothing.
    ui::Tool* ok = ActiveBar31->tool(QStringLiteral("Principale"), QStringLiteral("OK"));
    if (ok && ok->enabled()) ElabOK();
    return;
  }
  QDialog::keyPressEvent(event);
}

void Login::unload() { OK = false; }

// Maps the widget entered back to its tool's name and treats it as a click. The event is passed on
// afterwards, so the tool still gets its normal hover behaviour.
bool Login::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Enter && armed_) {
    // The showcase answers the mouse only after the timer's first tick.
    for (int i = 0; i < 6; ++i) {
      const QString name = i < 5 ? QStringLiteral("Tool%1").arg(i) : QStringLiteral("Info");
      ui::Tool* t = ActiveBar32->tool(QStringLiteral("Principale"), name);
      if (t && t->widget() == watched) ActiveBar32_ToolClick(QStringLiteral("Principale"), name);
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Finds the user's row, sets the session's user and language from it, verifies the password and
// hides the window on success. The typed name and the language reach the session before the
// password is verified, so OK alone tells whether the log-in succeeded.
void Login::ElabOK() {
  core::Session& s = session();
  // The section names the step the log-in has come to.
  QString section;
  const auto step = [&section](const QString& text) {
    section = QStringLiteral("Sect. [Login form] ElabOK() - [") + text + QLatin1Char(']');
  };
  step(QStringLiteral("Starting ..."));
  core::runProcedure(section, [&] {
    OK = false;
    s.UtService = false;
    s.NomeUtente = fixed15(txtUserName->Text());
    const QString password = fixed15(txtPassword->text());
    const QString name = s.NomeUtente.trimmed();
    // The search is skipped only when both boxes are empty. OK then stays false and the refusal
    // message at the end appears.
    if (!(name.isEmpty() && password.trimmed().isEmpty())) {
      if (name.toUpper() == QLatin1String("SERVICE")) s.UtService = true;
      step(QStringLiteral("Opening db ..."));
      db::Recordset::Ptr rs = DatUT->recordset();
      // The name matched by the users table's rule (an older row may carry the typographic
      // apostrophe); a row stored exactly as typed comes first.
      QString condition = core::userNameCondition(name) + QStringLiteral(" AND SW = ") +
                          db::sql::quote(ui::Tag(Label10).trimmed().toInt()) +
                          QStringLiteral(" ORDER BY CASE WHEN NOMINATIVO = ") +
                          db::sql::quoteText(name) + QStringLiteral(" THEN 0 ELSE 1 END");
      QString key = QStringLiteral("NUMERO");
      // The search starts from the data control's recordset. ElabInfoZumel later hands that
      // recordset to its caller as the user's row, so the row it stands on after the search
      // matters beyond this method.
      if (rs && core::EsegueFindMltp(DatUT->ConnectionString(), QStringLiteral("tbUtenti"),
                                     condition, rs, key) == 0) {
        // A new user's placeholder row (not named yet, or left by an abandoned naming) is
        // no user, whatever password it carries.
        if (rs->eof() || rs->bof() ||
            core::isInstallationPlaceholderName(
                rs->field(QStringLiteral("NOMINATIVO")).Value().toString())) {
          // OK is still false here, so the general refusal message follows this one.
          ui::Dialogs::msgBox(core::DizionMsg(149), ui::vbExclamation);
        } else {
          step(QStringLiteral("Setting variables ..."));
          s.NumUtente = rs->field(QStringLiteral("NUMERO")).Value().toInt();
          QString dict = rs->field(QStringLiteral("DIZIONARIO")).Value().toString().trimmed();
          if (dict.isEmpty()) dict = QStringLiteral("Default");
          // In the US "Default" counts as English. A user with "Default" thus gets ColLingua "2"
          // there and "1" in Italy.
          if (dict.compare(QLatin1String("Default"), Qt::CaseInsensitive) == 0 && us())
            dict = QStringLiteral("English");
          s.Dizionario = dict;
          const QString d = dict.toLower();
          s.ColLingua = d == QLatin1String("english")   ? QStringLiteral("2")
                        : d == QLatin1String("spanish") ? QStringLiteral("3")
                        : d == QLatin1String("arabic")  ? QStringLiteral("4")
                                                        : QStringLiteral("1");
          const QString stored = rs->field(QStringLiteral("PASSWORD")).Value().toString();
          if (core::verifyPassword(password, stored)) {
            OK = true;
            // An older plain value (or a weaker hash) is replaced at this successful log-in;
            // when it cannot be saved now the log-in still goes on (the next one retries).
            if (core::needsRehash(stored)) {
              try {
                rs->field(QStringLiteral("PASSWORD")) = core::hashPassword(password);
                rs->Update();
              } catch (const std::exception& e) {
                // Drops the pending change, so that the row, which is still read below and by
                // ElabInfoZumel, isn't left half edited. A failure to cancel is ignored, because
                // the log-in has already succeeded.
                try {
                  rs->CancelUpdate();
                } catch (const std::exception&) {
                }
                qWarning("The password of %s could not be stored in its hashed form: %s",
                         qPrintable(name), e.what());
              }
            }
          }
          step(QStringLiteral("Final checks ..."));
          // A warning only; the log-in goes on. The length is taken without the padding, so seven
          // characters warn and eight don't. SERVICE is exempt.
          if (OK && italy() && !s.UtService && password.trimmed().size() < 8)
            ui::Dialogs::msgBox(core::DizionMsg(150), ui::vbOKOnly);
          const QString upper = name.toUpper();
          // ADMIN and SERVICE have this right whatever their row says; for other users a C12 other
          // than 0 grants it.
          s.UtC12 = upper == QLatin1String("ADMIN") || upper == QLatin1String("SERVICE") ||
                    rs->field(QStringLiteral("C12")).Value().toInt() != 0;
        }
      }
    }
    if (OK) {
      hide();
    } else {
      ui::Dialogs::msgBox(core::DizionMsg(152), ui::vbOKOnly);
      txtUserName->setSelection(0, 15);
      txtUserName->setFocus();
    }
  });
}

// Switches to the chosen company: sets its drive and code, proposes its latest year and checks the
// date again. When one of its catalogs can't be opened, the drive, code and list go back to the
// first company.
void Login::DBCombo1_Click(int index) {
  core::Session& s = session();
  ui::Tool* ok = ActiveBar31->tool(QStringLiteral("Principale"), QStringLiteral("OK"));
  const QString savedDrive = s.UnitaRete;
  try {
    db::Recordset::Ptr firms = DatAZ->recordset();
    if (!firms || firms->RecordCount() <= 0 || index < 0) return;
    // "OK" is disabled while the company is being opened, so a log-in can't be confirmed against a
    // half-switched company. Both the normal end and the exception handler must enable it again.
    ok->setEnabled(false);
    firms->MoveFirst();
    firms->Move(index);
    const bool many = firms->RecordCount() > 1;
    const int code = firms->field(QStringLiteral("CODICE")).Value().toInt();
    // With several companies, code 7 gives "007". A single company uses folder 001 whatever its
    // CODICE holds.
    companyCode_ =
        many ? QString::number(code).rightJustified(3, QLatin1Char('0')) : QStringLiteral("001");
    const QString rete = firms->field(QStringLiteral("RETE")).Value().toString().trimmed();
    // Must come before companyFolder(), which builds the path from this drive. A company without
    // RETE keeps the current one.
    if (!rete.isEmpty()) s.UnitaRete = rete.left(1);
    const QString folder = companyFolder();

    bool yearOpened = false;
    // The highest year in the company's table is the one proposed. A table that opens but is empty
    // leaves the date as it is and still counts as opened.
    const QVariant year = firstValue(
        folder + QStringLiteral("ANNI.mdf"),
        QStringLiteral("SELECT ANNO FROM tbAnni ORDER BY ANNO DESC LIMIT 1"), &yearOpened);
    if (yearOpened && !year.isNull()) {
      // Keeps the first four digits and replaces the year: 150323 with the year 2024 becomes
      // 150324. Text1 must change with it, because the date check is given the year from there.
      MaskEdBox1->setText(MaskEdBox1->ClipText().left(4) + yy(year.toString()));
      Text1->setText(yy(year.toString()));
    }
    bool confOpened = true;
    // A company other than 1 must also have its contracts catalog. The query asks for no rows: it
    // only proves that the catalog, the table and the column can be opened. Company 1 skips this,
    // hence the initial true.
    if (code != 1) {
      db::Connection::Ptr cn;
      db::Recordset::Ptr rs;
      confOpened = core::ApriDBAdo(nullptr, nullptr,
                                   QStringLiteral("SLT") + folder + QStringLiteral("CONTRATTI.mdf"),
                                   QStringLiteral("SELECT SQZ FROM tbConf LIMIT 0"), cn, rs) == 0;
    }
    if (!yearOpened || !confOpened) {
      ui::Dialogs::msgBox(core::DizionMsg(748), ui::vbInformation);
      firms->MoveFirst();
      s.UnitaRete = savedDrive;
      companyCode_ = QStringLiteral("001");
      DBCombo1->setCurrentIndex(0);
    } else {
      // An empty tag makes the call below really check the date, now against the new company's
      // year; a leftover "1" would skip it.
      MaskEdBox1->setTag(QString());
      MaskEdBox1_LostFocus();
    }
    // The drive may have changed, or have been put back, so both tool tips are written again at
    // the end.
    Image1->setToolTip(QStringLiteral("[ Server ") + s.SqlServer + QStringLiteral("  Unit ") +
                       s.UnitaRete.trimmed() + QStringLiteral(": ]"));
    DBCombo1->setToolTip(companyFolder());
    ok->setEnabled(true);
  } catch (const std::exception& e) {
    ok->setEnabled(true);
    core::MsgErroreSect(core::ErrObject::from(e),
                        QStringLiteral("Sect. [Login form] DBCombo1_Click()"));
  }
}

// The tag decides: empty runs the check, "1" skips it once and is cleared. After the activation
// the tag is "1", so the first leaving only clears it and the second one checks the date.
void Login::MaskEdBox1_LostFocus() {
  core::runProcedure(QStringLiteral("Sect. [Login form] MaskEdBox1_LostFocus()"), [&] {
    if (MaskEdBox1->Tag().isEmpty()) {
      core::VerifMaskData(MaskEdBox1, true, Text1->text().trimmed().toInt(), true);
    } else if (MaskEdBox1->Tag() == QLatin1String("1")) {
      MaskEdBox1->setTag(QString());  // the first leaving skips the check
    }
  });
}

// Accepts a year only if the chosen company has it in its years table. With 150324 in the box and
// the bar moved to 2023, the date becomes 150323 if 2023 exists; otherwise the bar returns to the
// year of the box.
void Login::VScroll1_Change(int value) {
  if (scrolling_) return;
  core::runProcedure(QStringLiteral("Sect. [Login form] VScroll1_Change()"), [&] {
    const QString two = yy(QString::number(value));
    if (two == Text1->text().trimmed()) return;
    bool opened = false;
    const QVariant found = firstValue(
        companyFolder() + QStringLiteral("ANNI.mdf"),
        QStringLiteral("SELECT ANNO FROM tbAnni WHERE ANNO = ") + QString::number(value), &opened);
    // Putting the bar back emits valueChanged again. The guard stops that nested call before it
    // runs another query.
    const QScopedValueRollback scrolling(scrolling_, true);
    if (!opened || found.isNull()) {
      const int year = yearOfDateBox();
      if (year > 0) VScroll1->setValue(year);
    } else {
      MaskEdBox1->setText(MaskEdBox1->ClipText().left(4) + two);
      Text1->setText(two);
    }
  });
}

// The tools are told apart by their names, not their captions: "Uscita" is shown as "Exit", and a
// caption may change without harm here.
void Login::ActiveBar31_ToolClick(const QString&, const QString& tool) {
  core::runProcedure(QString(), [&] {
    if (tool == QLatin1String("OK")) {
      ElabOK();
    } else if (tool == QLatin1String("Uscita")) {
      OK = false;
      hide();
    }
  });
}

void Login::ActiveBar32_ToolClick(const QString&, const QString& tool) {
  // This also holds back real clicks, which arrive here without passing through the event filter.
  if (!armed_) return;
  core::runProcedure(QStringLiteral("Sect. [Login form] ActiveBar32_MouseEnter()"), [&] {
    if (tool == QLatin1String("Info")) {
      int number = 22;
      QString text;
      core::DizionMemo(number, text);
      return;
    }
    ui::Tool* t = ActiveBar32->tool(QStringLiteral("Principale"), tool);
    if (t && !t->tag().isEmpty()) {
      // The shared picture window belongs to the articles; without it nothing is shown.
      if (QDialog* picture = core::createForm(QStringLiteral("frmSeekImg")))
        core::VisImmagine(picture, t, 2, false);
    }
  });
}

// Returns 0 after a successful log-in; -1 when the user leaves, a catalog can't be opened or there
// are no users. With inputEnabled 0 the window only informs: its inputs and "OK" are disabled, and
// neither the session nor the arguments are changed. Otherwise year and userRow are set after the
// window closes, and companyCode only when there are several companies.
int ElabInfoZumel(QString& caption, QString& year, QString& companyCode, int inputEnabled,
                  db::Recordset::Ptr& userRow) {
  core::Session& s = session();
  ui::setHourglass();
  auto window = std::make_unique<Login>();
  int result = -1;
  db::Connection::Ptr cnConf;
  db::Recordset::Ptr rsConf;
  // The error is kept and shown after the wait pointer has been restored, outside the handler.
  std::optional<core::ErrObject> pending;
  try {
    // The lambda lets each failed step leave with a plain return and still reach the common
    // clean-up below it.
    [&] {
      if (core::ApriDBAdo(nullptr, nullptr, s.PathDitta + QStringLiteral("CONTRATTI.mdf"),
                          QStringLiteral("SELECT * FROM tbConf"), cnConf, rsConf) != 0)
        return;
      const QString code = editionCode(caption);
      // Must be set before the window runs: ElabOK reads this tag to limit its search.
      ui::SetTag(window->Label10, code);
      const QString ditte = s.PathAltro + QStringLiteral("DITTE.mdf");
      db::Connection::Ptr cn;
      db::Recordset::Ptr rs;
      if (core::ApriDBAdo(window.get(), window->DatUT, ditte,
                          QStringLiteral("SELECT * FROM tbUtenti WHERE SW = ") +
                              db::sql::quote(code.toInt()) + QStringLiteral(" ORDER BY NUMERO"),
                          cn, rs) != 0)
        return;
      // The order by CODICE fixes which company is first, and so which one the window starts with
      // and falls back to.
      if (core::ApriDBAdo(window.get(), window->DatAZ, ditte,
                          QStringLiteral("SELECT * FROM tbDitte ORDER BY CODICE"), cn, rs) != 0)
        return;
      db::Recordset::Ptr users = window->DatUT->recordset();
      if (!users || users->RecordCount() <= 0) {
        ui::Dialogs::msgBox(core::DizionMsg(10) + QLatin1Char('\n') + core::DizionMsg(149),
                            ui::vbInformation);
        return;
      }
      window->fillCompanies();

      // The working date: the session's, else today's day and month with the given year.
      QString date = s.DataLogin;
      // On 5 March with the year 2024 this gives 050324 in Italy and 030524 in the US. In other
      // countries the box starts empty.
      if (date.trimmed().isEmpty()) {
        const QDate today = QDate::currentDate();
        if (italy())
          date = today.toString(QStringLiteral("ddMM")) + yy(year);
        else if (us())
          date = today.toString(QStringLiteral("MMdd")) + yy(year);
      }
      window->MaskEdBox1->setText(date);
      window->Text1->setText(yy(year.isEmpty() ? s.AnnoSuff : year));

      window->setWindowTitle(caption);
      window->Label10->setText(caption);
      // Missing parts count as 0, so a version "7.2" is shown as "Version 7.2.0".
      const QStringList v = core::programVersion().split(QLatin1Char('.'));
      window->Label9->setText(QStringLiteral("Version ") + v.value(0, QStringLiteral("0")) +
                              QLatin1Char('.') + v.value(1, QStringLiteral("0")) +
                              QLatin1Char('.') + v.value(2, QStringLiteral("0")));
      const QFileInfo program(
          platform::fs::nativePath(s.UnitaProg + QStringLiteral(":\\VadizA\\ZumelQZ")));
      if (program.exists())
        window->Label9->setToolTip(
            program.lastModified().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
      window->Image1->setToolTip(QStringLiteral("[ Server ") + s.SqlServer +
                                 QStringLiteral("  Unit ") + s.UnitaRete.trimmed() +
                                 QStringLiteral(": ]"));
      if (!rsConf->eof())
        window->Label8->setText(
            rsConf->field(QStringLiteral("RIFRIVEND")).Value().toString().trimmed());

      const bool input = inputEnabled != 0;
      // Form_Activate reads these states: a disabled name box shows the session's user, and a
      // disabled date box isn't checked.
      for (QWidget* w :
           {static_cast<QWidget*>(window->txtUserName), static_cast<QWidget*>(window->txtPassword),
            static_cast<QWidget*>(window->MaskEdBox1), static_cast<QWidget*>(window->VScroll1),
            static_cast<QWidget*>(window->DBCombo1)})
        w->setEnabled(input);
      for (ui::Band* b : window->ActiveBar32->bands())
        for (int i = 0; i < b->toolCount(); ++i) b->toolAt(i)->setEnabled(input);
      window->ActiveBar31->tool(QStringLiteral("Principale"), QStringLiteral("OK"))
          ->setEnabled(input);

      core::DizionForm(0, window->objectName(), window.get());
      // The two pictures of the pictures folder; a missing one is silent ("#").
      QString folder = QStringLiteral("#") + s.PathImmagini;
      QString logo = QStringLiteral("LogoXX.bmp");
      core::VerifUDF(window->picLogo, folder, logo);
      folder = QStringLiteral("#") + s.PathImmagini;
      QString icon = QStringLiteral("Icon3.gif");
      core::VerifUDF(window->Image1, folder, icon);
      // Until Form_Activate clears the tag, leaving the date box skips the check.
      window->MaskEdBox1->setTag(QStringLiteral("1"));

      ui::restorePointer();
      // The hook has to run before exec(), which doesn't return until the window is hidden.
      if (showHook()) showHook()(*window);
      window->exec();

      if (window->OK) result = 0;
      if (!window->unloaded() && input && users && !users->eof() && !users->bof() &&
          ui::Caption(window.get()) == caption) {
        QString dict = s.Dizionario;
        if (dict.compare(QLatin1String("Default"), Qt::CaseInsensitive) == 0 && us())
          s.Dizionario = QStringLiteral("English");
        // Must follow the change to English above, since it picks Qt's language from the session's
        // dictionary.
        qtTextsInUserLanguage();
        // With 150324 in the box, DataLogin becomes "150324", AnnoSuff "24" and year the full year
        // that FullYear makes of 24. A later call finds DataLogin filled and proposes the same
        // date again.
        s.DataLogin = window->MaskEdBox1->ClipText().trimmed();
        s.AnnoSuff = s.DataLogin.right(2);
        year = QString::number(core::FullYear(s.DataLogin.mid(4, 2).toInt()));
        userRow = users;
        s.NomeDitta = window->DBCombo1->currentText().trimmed();
        db::Recordset::Ptr firms = window->DatAZ->recordset();
        // With a single company the caller's code is left as it was passed in.
        if (firms && firms->RecordCount() > 1) companyCode = window->companyCode();
        const QString stampe = users->field(QStringLiteral("STAMPE")).Value().toString().trimmed();
        // The US print folder is used for a STAMPE other than "Default" and for everyone in the
        // US. In the remaining case PathStampe isn't touched.
        if ((!stampe.isEmpty() &&
             stampe.compare(QLatin1String("Default"), Qt::CaseInsensitive) != 0) ||
            us())
          s.PathStampe = s.PathCondivisa + QStringLiteral("STAMPE-US\\");
        if (s.Dizionario.compare(QLatin1String("Default"), Qt::CaseInsensitive) != 0) {
          s.CapScheda = core::DizionMsg(1508);
          s.CapSchedaDc = core::DizionMsg(1509);
        } else {
          s.CapScheda = QStringLiteral("Scheda");
          s.CapSchedaDc = QStringLiteral("Scheda (doppio-click)");
        }
      }
    }();
  } catch (const std::exception& e) {
    pending = core::ErrObject::from(e);
  }
  ui::restorePointer();
  if (pending) core::MsgErroreSect(*pending, QStringLiteral("Sect. ElabInfoZumel()"));
  // Reached on every path, failed ones included, so the settings recordset is closed before its
  // connection is released. It may still be null if the first opening failed.
  if (rsConf && rsConf->isOpen()) rsConf->Close();
  cnConf.reset();
  return result;
}

}  // namespace shell
