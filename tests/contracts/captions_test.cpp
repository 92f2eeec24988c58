// The custom captions of the contract rows read from the company's ContrattiConfig file into
// the session, and shown by the contracts window's services grid.

#include "contracts/captions.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "contracts/frmCContratti.h"
#include "core/session/session.h"
#include "platform/fs/fs.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"

namespace {

// Checks how caption files become session slots and then grid headings. The fixture maps drive C
// to a temporary folder, so the session's Windows-style paths lead to files each test writes
// itself. The parameterised cases set the country, write up to two files, call ElabCampiCont and
// compare CampiContr slot by slot. The last test goes one step further and builds the window after
// the captions are loaded, then reads its column headings.
struct CaptionsCase {
  const char* name;
  const char* country;
  const char* italian;                         // ContrattiConfig.ini (null: no file)
  const char* us;                              // ContrattiConfig-US.ini (null: no file)
  std::vector<std::pair<int, QString>> slots;  // slots expected to change
};

class CaptionsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    platform::fs::mapDrive(QChar('C'), dir.path());
    core::Session& s = core::session();
    s.PathCondivisa = QStringLiteral("C:\\VADIZA\\CONDIVISA\\");
    s.PathDitta = QStringLiteral("C:\\VADIZA\\DITTE\\DITTA001\\");
    s.CampiContr.fill(QString());
    // The last part repeats the final folder of PathDitta, here below CONDIVISA instead of DITTE.
    folder = dir.path() + "/VADIZA/CONDIVISA/DITTA001";
    ASSERT_TRUE(QDir().mkpath(folder));
    platform::ui::Dialogs::startScript();
    platform::ui::Dialogs::clearShown();
  }
  void TearDown() override {
    platform::ui::Dialogs::stopScript();
    core::session().CampiContr.fill(QString());
    // The session outlives each test, so the country is put back: the grid test sets none itself
    // and needs the Italian file to be the one read.
    core::session().IsoPaese = QStringLiteral("IT");
    platform::fs::resetDrive(QChar('C'));
  }
  void write(const QString& name, const char* text) {
    // A null text leaves the file absent, which differs from an empty file.
    if (!text) return;
    QFile f(folder + "/" + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // QFile closes when it goes out of scope, so the text is on disk before ElabCampiCont runs.
    f.write(text);
  }
  QTemporaryDir dir;
  QString folder;
};

class CaptionsTest : public CaptionsFixture, public ::testing::WithParamInterface<CaptionsCase> {};

TEST_P(CaptionsTest, FileFillsTheSlotsOfItsCaptionLines) {
  const CaptionsCase& c = GetParam();
  core::session().IsoPaese = QString::fromLatin1(c.country);
  write("ContrattiConfig.ini", c.italian);
  write("ContrattiConfig-US.ini", c.us);
  contracts::ElabCampiCont();
  EXPECT_TRUE(platform::ui::Dialogs::shown().empty());
  // Slots a case does not list must be empty, so a caption landing in the wrong slot fails too.
  std::array<QString, 20> expected;
  for (const auto& [slot, text] : c.slots) expected[size_t(slot)] = text;
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(core::session().CampiContr[i], expected[i]) << "slot " << i;
}

// The cut counts the blank: "Descrizione lunga" keeps 11 letters plus one space, 12 characters. A
// "#" line uses up no slot and reading goes on, while "fine" stops it.
const CaptionsCase kCases[] = {
    {"NoFile", "IT", nullptr, nullptr, {}},
    {"CommentsDoNotCount",
     "IT",
     "--Articolo\r\n# a comment\r\n--Testo\r\n",
     nullptr,
     {{0, "Articolo"}, {1, "Testo"}}},
    // Nothing after "--" keeps the third slot's caption and the fourth line fills slot 3.
    {"EmptyCaptionKeepsItsSlot",
     "IT",
     "--Cod\n--Descr\n--\n--Um\n",
     nullptr,
     {{0, "Cod"}, {1, "Descr"}, {3, "Um"}}},
    {"LongCaptionIsCutToTwelve", "IT", "--Descrizione lunga\n", nullptr, {{0, "Descrizione "}}},
    {"LeadingBlankIsKept", "IT", "-- Codice\n", nullptr, {{0, " Codice"}}},
    {"LineWithoutMarkEndsTheReading", "IT", "--Uno\nfine\n--Due\n", nullptr, {{0, "Uno"}}},
    {"TwelfthLineIsIgnored",
     "IT",
     "--1\n--2\n--3\n--4\n--5\n--6\n--7\n--8\n--9\n--10\n--11\n--12\n",
     nullptr,
     {{0, "1"},
      {1, "2"},
      {2, "3"},
      {3, "4"},
      {4, "5"},
      {5, "6"},
      {6, "7"},
      {7, "8"},
      {8, "9"},
      {9, "10"},
      {10, "11"}}},
    {"ItalyReadsItsOwnFile", "IT", "--Italia\n", "--Stati Uniti\n", {{0, "Italia"}}},
    {"OutsideItalyReadsTheUsFile", "US", "--Italia\n", "--Code\n", {{0, "Code"}}},
    {"OutsideItalyWithoutTheUsFile", "US", "--Italia\n", nullptr, {}},
};

// GoogleTest accepts only letters, digits and underscores here, and the names must be unique.
INSTANTIATE_TEST_SUITE_P(Files, CaptionsTest, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

// The window's services grid takes the non-empty slots as its column captions.
TEST_F(CaptionsFixture, ServicesGridShowsTheCaptionsOfItsSlots) {
  // Slot and column numbers differ: "Misura" is in slot 3 but heads column 2, and "Ver." goes from
  // slot 5 to column 7.
  write("ContrattiConfig.ini", "--Articolo\n--Testo\n--\n--Misura\n--Lic\n--Ver.\n");
  contracts::ElabCampiCont();
  contracts::frmCContratti w;
  auto& columns = w.GridSer->Columns();
  EXPECT_EQ(columns[0].Caption(), "Articolo");
  EXPECT_EQ(columns[1].Caption(), "Testo");
  EXPECT_EQ(columns[2].Caption(), "Misura");
  EXPECT_EQ(columns[3].Caption(), "Lic");
  EXPECT_EQ(columns[4].Caption(), "Listino");
  EXPECT_EQ(columns[7].Caption(), "Ver.");
}

}  // namespace
