// The company's custom captions of job orders: the line rules of CommesseConfig as a table of
// cases, the file of the country read by the window's set-up, and the captions on the list's
// columns and the card's labels.

#include "joborders/captions.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>

#include "platform/fs/fs.h"
#include "platform/ui/datagrid.h"
#include "tests/joborders/job_window.h"

namespace {

using joborders::frmComm;

struct CaptionCase {
  const char* name;
  QStringList lines;
  // entry -> caption; every other entry empty
  QList<std::pair<int, QString>> captions;
};

TEST(JobOrderCaptions, TheLinesOfTheFileGiveTheEntries) {
  QStringList eight;
  for (int i = 1; i <= 9; ++i) eight << QStringLiteral("Campo %1--C%1").arg(i);
  const CaptionCase cases[] = {
      {"first line without the mark", {"Numero: Commessa", "Data--Consegna"}, {}},
      {"a caption of 20 characters", {"Num--ABCDEFGHIJKLMNOPQRST"}, {{0, "ABCDEFGHIJKL"}}},
      {"comments are not counted",
       {"# intestazione", "Num--Commessa", "# nota", "Data--Consegna"},
       {{0, "Commessa"}, {1, "Consegna"}}},
      {"nothing after the mark", {"Num--", "Data--Giorno"}, {{1, "Giorno"}}},
      {"the eighth caption line is entry 7",
       eight,
       {{0, "C1"},
        {1, "C2"},
        {2, "C3"},
        {3, "C4"},
        {4, "C5"},
        {5, "C6"},
        {6, "C7"},
        {7, "C8"},
        {8, "C9"}}},
      {"an empty line ends the reading", {"Num--Uno", "", "Data--Due"}, {{0, "Uno"}}},
  };
  for (const CaptionCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::array<QString, 25> got = joborders::jobOrderCaptions(c.lines);
    std::array<QString, 25> expected;
    for (const auto& [i, caption] : c.captions) expected[size_t(i)] = caption;
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(got[i], expected[i]) << i;
  }
}

class JobOrderCaptionFiles : public testsupport::JobOrderWindowTest {
 protected:
  void write(const QString& suffix, const QStringList& lines) {
    writeCompanyFile("CommesseConfig" + suffix + ".ini", lines);
  }
};

// The window's set-up reads the file of the country: the Italian one in Italy, only the "-US"
// one outside; its captions replace the list's and the card's.
TEST_P(JobOrderCaptionFiles, TheWindowShowsTheCaptionsOfItsCountrysFile) {
  write("", {"Numero--Commessa", "Data--Del", "Offerta--Preventivo", "Stato--Fase",
             "Descrizione--Oggetto", "--", "Ordine--Ordine cliente"});
  write("-US", {"Number--Job"});
  struct Case {
    const char* country;
    QString column0;
    QString label9;
  };
  const Case cases[] = {{"IT", "Commessa", "Commessa"}, {"US", "Job", "Job"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.country);
    core::session().IsoPaese = QLatin1String(c.country);
    frmComm* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(core::session().CampiComm[0], c.column0);
    EXPECT_EQ(w->GridMov->Columns()[0].Caption(), c.column0);
    EXPECT_EQ(w->Label9->text(), c.label9);
    if (QLatin1String(c.country) == QLatin1String("IT")) {
      EXPECT_EQ(w->GridMov->Columns()[1].Caption(), "Del");
      EXPECT_EQ(w->Label16->text(), "Preventivo");
      EXPECT_EQ(w->GridMov->Columns()[2].Caption(), "Fase");
      EXPECT_EQ(w->GridMov->Columns()[4].Caption(), "Oggetto");
      EXPECT_EQ(w->Label4->text(), "Ordine clien");
    } else {
      EXPECT_EQ(core::session().CampiComm[1], "");
      EXPECT_EQ(w->GridMov->Columns()[1].Caption(), "Data");
    }
    testsupport::closeAndDelete(window);
    testsupport::settle();
  }
  core::session().IsoPaese = "IT";
}

// Outside Italy the Italian file alone gives no captions.
TEST_P(JobOrderCaptionFiles, OutsideItalyTheItalianFileIsNotRead) {
  write("", {"Numero--Commessa"});
  core::session().IsoPaese = "US";
  frmComm* w = open();
  core::session().IsoPaese = "IT";
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(core::session().CampiComm[0], "");
  EXPECT_EQ(w->GridMov->Columns()[0].Caption(), "Num.");
}

ZUMEL_BOTH_BACKENDS(JobOrderCaptionFiles);

}  // namespace
