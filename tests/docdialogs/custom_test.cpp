// The custom fields dialog opened by its driver on an order header: the captions from the
// company's caption file, the file of installations outside Italy, the missing file and the
// missing record, and what the enabled flag and the mode leave editable.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTest>

#include "docdialogs/frmPrdPOAL.h"
#include "platform/fs/fs.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "tests/docdialogs/dialog_fixture.h"

namespace {

using docdialogs::frmPrdPOAL;
using platform::db::Backend;

class CustomFieldsTest : public dialogtest::DialogTest {
 protected:
  void TearDown() override {
    core::session().IsoPaese = QStringLiteral("IT");
    DialogTest::TearDown();
  }

  // Writes the company's caption file (bytes as given) under its designed name.
  void writeCaptions(const QString& suffix, const QByteArray& bytes) {
    const core::Session& s = core::session();
    const QString designed =
        s.PathCondivisa + "DITTA" + s.PathDitta.right(4) + "QuoteOrder" + suffix + ".ini";
    const QString native = platform::fs::nativePath(designed);
    QDir().mkpath(QFileInfo(native).absolutePath());
    QFile f(native);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << native.toStdString();
    f.write(bytes);
  }

  bool open(int mode, bool enabled, const std::function<void(frmPrdPOAL&)>& act) {
    return whenShown<frmPrdPOAL>([&] { docdialogs::VisDatiAltro(mode, host->DatMov, enabled); },
                                 act);
  }

  // Twelve caption lines after two comment lines, "Qualità" and the euro sign in Windows-1252.
  static QByteArray twelveLines() {
    QByteArray b("# campi personalizzati\r\n#\r\n");
    for (int n = 1; n <= 12; ++n) b += "Campo " + QByteArray::number(n) + "\r\n";
    b.replace("Campo 2\r\n", "Qualit\xe0 \x80\r\n");
    return b;
  }
};

TEST_P(CustomFieldsTest, CaptionsComeFromTheLinesThatAreNoComments) {
  writeCaptions(QString(), twelveLines());
  order({{"TST1", "rosso"}, {"NUM1", 12.5}, {"SN1", 1}});
  ASSERT_TRUE(open(1, true, [](frmPrdPOAL& d) {
    EXPECT_EQ(d.windowTitle(), "Altro ... (campi personalizzabili)");
    EXPECT_EQ(d.Label[1]->text(), "Campo 1");
    EXPECT_EQ(d.Label[2]->text(), QStringLiteral("Qualità €"));
    EXPECT_EQ(d.Label[6]->text(), "Campo 6");
    EXPECT_EQ(d.Check[7]->text(), "Campo 7");
    EXPECT_EQ(d.Check[12]->text(), "Campo 12");
    EXPECT_EQ(d.MaskEdBox1->Text(), "rosso");
    EXPECT_TRUE(d.Check[7]->isChecked());
  }));
  EXPECT_TRUE(boxes().empty());
}

TEST_P(CustomFieldsTest, AShortFileLeavesTheOtherCaptionsAndEditsLandInTheRecord) {
  writeCaptions(QString(), "Colore\nTaglia\n");
  order({});
  ASSERT_TRUE(open(1, true, [](frmPrdPOAL& d) {
    EXPECT_EQ(d.Label[2]->text(), "Taglia");
    EXPECT_EQ(d.Label[3]->text(), ".");
    EXPECT_EQ(d.Check[7]->text(), ".");
    d.MaskEdBox2->setFocus();
    QTest::keyClicks(d.MaskEdBox2, "XL");
    d.Check[8]->setChecked(true);
  }));
  EXPECT_EQ(host->header().field("TST2").Value().toString(), "XL");
  EXPECT_EQ(host->header().field("SN2").Value().toInt() != 0, true);
}

TEST_P(CustomFieldsTest, OutsideItalyOnlyTheUsFileIsRead) {
  writeCaptions(QString(), "Colore\n");
  order({});
  core::session().IsoPaese = QStringLiteral("US");
  EXPECT_FALSE(open(1, true, [](frmPrdPOAL&) {}));
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_TRUE(boxes()[0].text.endsWith("QuoteOrder-US.ini]")) << boxes()[0].text.toStdString();
  writeCaptions("-US", "Color\n");
  EXPECT_TRUE(open(1, true, [](frmPrdPOAL& d) { EXPECT_EQ(d.Label[1]->text(), "Color"); }));
}

TEST_P(CustomFieldsTest, AMissingFileShowsItsPathAndOpensNothing) {
  order({});
  EXPECT_FALSE(open(1, true, [](frmPrdPOAL&) {}));
  const core::Session& s = core::session();
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].text, "File inesistente!\r\n\r\n[" + s.PathCondivisa + "DITTA" +
                                 s.PathDitta.right(4) + "QuoteOrder.ini]");
  EXPECT_EQ(boxes()[0].icon, platform::ui::vbInformation);
}

TEST_P(CustomFieldsTest, NoCurrentRecordShowsMessage5) {
  writeCaptions(QString(), "Colore\n");
  order({});
  host->DatMov->setRecordSource("SELECT * FROM " + doc->head + " WHERE NUMERO_DOC = -1");
  host->DatMov->Refresh();
  EXPECT_FALSE(open(1, true, [](frmPrdPOAL&) {}));
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].text, "Nessun record selezionato.");
}

TEST_P(CustomFieldsTest, TheFlagAndTheModeDecideWhatIsEditable) {
  writeCaptions(QString(), "Colore\n");
  order({{"CODPROD", "P1"}});
  // Read-only: every custom field and its label shows disabled; the product block in mode 1
  // is bound but read-only.
  ASSERT_TRUE(open(1, false, [](frmPrdPOAL& d) {
    for (QWidget* w : d.findChildren<QWidget*>()) {
      const QString name = w->objectName();
      // The toolbar (its band "Principale") stays usable: "Stampa" and "Uscita".
      if (w->parentWidget() != &d || name.isEmpty() || name == QLatin1String("vrf") ||
          name == QLatin1String("Principale"))
        continue;
      EXPECT_FALSE(w->isEnabled()) << name.toStdString();
    }
    EXPECT_EQ(d.MaskEdBox250->Text(), "P1");
  }));
  // Mode 0 (a service call): the product block is neither bound nor enabled.
  ASSERT_TRUE(open(0, true, [](frmPrdPOAL& d) {
    EXPECT_TRUE(d.MaskEdBox1->isEnabled());
    EXPECT_TRUE(d.Label[1]->isEnabled());
    for (platform::ui::MaskEdBox* box :
         {d.MaskEdBox250, d.MaskEdBox251, d.MaskEdBox252, d.MaskEdBox253}) {
      EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
      EXPECT_TRUE(platform::ui::FieldBinding::of(box)->DataField().isEmpty());
    }
  }));
  // Mode 1 editable: the product block takes the flag.
  ASSERT_TRUE(open(1, true, [](frmPrdPOAL& d) {
    EXPECT_TRUE(d.MaskEdBox253->isEnabled());
    EXPECT_EQ(platform::ui::FieldBinding::of(d.MaskEdBox253)->DataField(), "QTAPROD");
  }));
}

ZUMEL_BOTH_BACKENDS(CustomFieldsTest);

}  // namespace
