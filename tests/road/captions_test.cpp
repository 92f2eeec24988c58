// What a person reads on the article selection window and on the article card, in Italian and
// in English: every tool shown carries its caption, every field shown its caption, whole.

#include "platform/ui/captions.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolBar>

#include "articles/frmPrdArt.h"
#include "lines/frmSeekA.h"
#include "orders/frmPrdPO.h"
#include "tests/road/road.h"

namespace road {
namespace {

// A text in the two languages of the test users.
struct Texts {
  const char* italian;
  const char* english;
};
// A tool of the selection window by id, a caption by its control's name.
struct NamedTool {
  int id;
  Texts caption;
};
struct NamedCaption {
  const char* control;
  Texts caption;
};

const NamedTool kSelectionTools[] = {
    {pickers::kToolOrdinaCodice, {"Ordina Codice", "Sort by Code"}},
    {pickers::kToolOrdinaDescrizione, {"Ordina Descrizione", "Sort by Descr."}},
    {pickers::kToolGiu, {"Giù", "Down"}},
    {pickers::kToolSu, {"Su", "Up"}},
    {pickers::kToolOrdinatoFornitori, {"Ordinato Fornitori", "Ordered"}},
    {pickers::kToolImmagine, {"Immagine", "Image"}},
    {pickers::kToolUscita, {"Uscita", "Exit"}},
    {pickers::kToolUltimiPVend, {"Ultimi P. Vend.", "Last S. Prices"}},
    {pickers::kToolNote, {"Note", "Notes"}},
    {pickers::kToolDistintaBase, {"Distinta Base", "Bill of Mat."}},
    {pickers::kToolAllegati, {"Allegati", "Attachments"}},
};
const NamedCaption kSelectionCaptions[] = {
    {"LabelRic6", {"Codice", "Code"}},
    {"LabelRic7", {"Descrizione", "Description"}},
    {"LabelRic11", {"Cod. + Var.", "Code + Var."}},
    {"Label1", {"Q.tà", "Qty"}},
    {"Label4", {"Netto", "Net"}},
    {"Label7", {"Totale Ivato", "Total incl. VAT"}},
    {"Label18", {"U.M.", "U.M."}},
};
const NamedCaption kCardCaptions[] = {
    {"Label36", {"Codice ..... 2° Codice", "Code ..... 2nd Code"}},
    {"Label38", {"Descrizione", "Description"}},
    {"Label41", {"Categoria", "Category"}},
    {"Label43", {"Gruppo Mrc.", "Goods Group"}},
    {"Label3", {"1 2 3 4 5", "1 2 3 4 5"}},
    {"Label84", {"Totale", "Total"}},
};

QString text(const Texts& t, bool english) {
  return QString::fromUtf8(english ? t.english : t.italian);
}

bool insideControl(const QWidget* w, const QWidget* area) {
  for (const QWidget* p = w->parentWidget(); p && p != area; p = p->parentWidget())
    if (qobject_cast<const QToolBar*>(p) || qobject_cast<const QComboBox*>(p) ||
        qobject_cast<const QAbstractItemView*>(p) || qobject_cast<const QAbstractSpinBox*>(p))
      return true;
  return false;
}

// Every tool shown on the bands has a caption of its own, none a stand-in "Tool<n>"; the named
// tools have their designed captions.
void expectToolCaptions(ui::ToolBands* bands, bool english) {
  static const QRegularExpression standIn(QStringLiteral("^Tool\\d+$"));
  for (ui::Band* band : bands->bands())
    for (ui::Tool* t : band->tools()) {
      if (t->type() == ui::ToolType::Separator || !t->visible()) continue;
      SCOPED_TRACE(t->name().toStdString());
      EXPECT_FALSE(t->caption().trimmed().isEmpty());
      EXPECT_FALSE(standIn.match(t->caption().trimmed()).hasMatch()) << t->caption().toStdString();
    }
  for (const NamedTool& n : kSelectionTools) {
    ui::Tool* t = bands->toolsById(n.id).first();
    ASSERT_NE(t, nullptr) << n.id;
    EXPECT_EQ(t->caption(), text(n.caption, english)) << n.id;
  }
}

// Every edit box and list shown in `area` stands with its caption shown, whose text is there
// and whole; every text shown in a label of `area` is whole.
void expectCaptionedFields(QWidget* area, const NamedCaption* named, size_t count, bool english) {
  int fields = 0;
  for (QWidget* f : area->findChildren<QWidget*>()) {
    if (!f->isVisible() || insideControl(f, area)) continue;
    if (!qobject_cast<QLineEdit*>(f) && !qobject_cast<QComboBox*>(f)) continue;
    ++fields;
    SCOPED_TRACE(f->objectName().toStdString());
    QLabel* caption = ui::CaptionOf(f);
    if (!caption) {
      ADD_FAILURE() << "a field without a caption";
      continue;
    }
    EXPECT_TRUE(caption->isVisible()) << caption->objectName().toStdString();
    EXPECT_FALSE(caption->text().trimmed().isEmpty()) << caption->objectName().toStdString();
    // The caption stands before the field or over it (a heading over its column), near it.
    const QRect c(caption->mapTo(area, QPoint(0, 0)), caption->size());
    const QRect at(f->mapTo(area, QPoint(0, 0)), f->size());
    EXPECT_LE(c.left(), at.right()) << caption->objectName().toStdString();
    EXPECT_LE(c.top(), at.bottom()) << caption->objectName().toStdString();
    EXPECT_LT(at.top() - c.top(), 8 * at.height()) << caption->objectName().toStdString();
  }
  EXPECT_GT(fields, 5);
  for (QLabel* l : area->findChildren<QLabel*>()) {
    if (!l->isVisible() || l->text().isEmpty() || insideControl(l, area)) continue;
    EXPECT_TRUE(ui::CaptionFits(l))
        << l->objectName().toStdString() << " \"" << l->text().toStdString() << "\" needs "
        << l->sizeHint().width() << "x" << l->sizeHint().height() << " in " << l->width() << "x"
        << l->height();
  }
  for (size_t i = 0; i < count; ++i) {
    auto* l = area->findChild<QLabel*>(QString::fromLatin1(named[i].control));
    ASSERT_NE(l, nullptr) << named[i].control;
    EXPECT_EQ(l->text(), text(named[i].caption, english)) << named[i].control;
  }
}

class CaptionsTest : public LanguageRoadTest {
 protected:
  // A new customer order with the demo firm's first customer, and its article selection opened
  // with F2 as for its first row.
  void selectionWindow() {
    auto* w = openFromMain<orders::frmPrdPO>("Contratti", "Ordini Cliente");
    ASSERT_NE(w, nullptr);
    tool(w->ActiveBarPrc, "Crea");
    noBoxes("a new order");
    pickCounterparty(QStringLiteral("ROSSI IMPIANTI S.R.L."), [&] { press(w, Qt::Key_F3); });
    noBoxes("the order's counterparty");
    bool seen = false;
    whenShown<lines::frmSeekA>([&](lines::frmSeekA& a) {
      seen = true;
      settle();
      expectToolCaptions(a.ActiveBar21, english());
      expectCaptionedFields(&a, kSelectionCaptions, std::size(kSelectionCaptions), english());
      press(&a, Qt::Key_Escape);
    });
    press(w, Qt::Key_F2);
    EXPECT_TRUE(seen);
  }

  // The card of the demo firm's first article, opened with a double-click on its list row.
  void articleCard() {
    auto* w = openFromMain<articles::frmPrdArt>("Anagrafiche", "Articoli");
    ASSERT_NE(w, nullptr);
    ASSERT_GT(w->GridArt->model()->rowCount(), 0);
    QAbstractItemView* grid = w->GridArt;
    const QRect cell = grid->visualRect(grid->model()->index(0, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    settle();
    ASSERT_EQ(w->SSTab1->Tab(), 1);
    noBoxes("the article's card");
    expectCaptionedFields(w->SSTab1->widget(1), kCardCaptions, std::size(kCardCaptions), english());
    // The other view of the price lists: its headings (the discount one is longer in English)
    // are whole too.
    QRadioButton* other = w->Option1->isChecked() ? w->Option2 : w->Option1;
    testsupport::click(other);
    settle();
    ASSERT_TRUE(other->isChecked());
    EXPECT_EQ(w->Label17->text().contains(QLatin1String("...")), w->Option2->isChecked())
        << w->Label17->text().toStdString();
    expectCaptionedFields(w->SSTab1->widget(1), nullptr, 0, english());
  }
};

class ItalianCaptions : public CaptionsTest {
  bool english() const override { return false; }
};
class EnglishCaptions : public CaptionsTest {
  bool english() const override { return true; }
};

TEST_P(ItalianCaptions, SelectionWindowOfAnOrder) { selectionWindow(); }
TEST_P(EnglishCaptions, SelectionWindowOfAnOrder) { selectionWindow(); }
TEST_P(ItalianCaptions, ArticleCard) { articleCard(); }
TEST_P(EnglishCaptions, ArticleCard) { articleCard(); }

ZUMEL_BOTH_BACKENDS(ItalianCaptions);
ZUMEL_BOTH_BACKENDS(EnglishCaptions);

}  // namespace
}  // namespace road
