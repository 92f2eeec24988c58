#pragma once
// The print kinds of the print-options dialog, as a table: for each kind (the dialog's Tag)
// and calling window, the code the caller passes in vrf, the dialog's caption, the options it
// offers with their captions (the keys), tooltips and availability, and the few controls the
// kind words or hides. The dialog applies the row of its kind when it is shown with that kind
// (at the activation that takes the captions as keys); the caller still sets what depends on
// its own data.

#include <QString>
#include <vector>

namespace pickers {

class frmSqlXX;

// The page of the calling window that a row is for; the dialog's Scheda names it.
enum class KindPage { Any, List, Document };

// How a row offers one of its options.
enum class Offer {
  On,      // enabled
  Off,     // disabled
  Chosen,  // enabled and chosen: the dialog opens with that option set up
  Caller,  // left as the caller sets it (it depends on the caller's data)
};

struct KindOption {
  int option;                     // 1 to 10
  const char* caption = nullptr;  // nullptr: the caption stays
  Offer offer = Offer::On;
  const char* toolTip = nullptr;
};

// A caption or tooltip that a row gives a control, as text or as a dictionary message.
struct KindText {
  const char* control;
  const char* caption = nullptr;
  const char* toolTip = nullptr;
  int captionMessage = 0;
  int toolTipMessage = 0;
};

struct PrintKind {
  const char* tag;
  const char* caller;  // the calling window
  // The codes the caller passes in vrf, separated by "|"; a caller that leaves vrf empty
  // gets the first.
  const char* codes;
  KindPage page;
  int caption;  // the dictionary message of the dialog's caption
  // The options the kind offers; every other option but Opt1 is disabled.
  std::vector<KindOption> options;
  std::vector<KindText> texts = {};
  std::vector<const char*> hidden = {};  // controls the kind hides
  // Combo1: its items as dictionary messages (the first chosen), or a coded list (mode 10,
  // forced).
  std::vector<int> combo1Items = {};
  int combo1List = 0;
  // The two date fields become upper-case 15-character code fields (from / to code).
  bool codeRange = false;
  const char* firstTool = nullptr;  // the caption of the toolbar's first tool
  // What the kind sets from the session and from what the caller left; returns the option
  // to choose (0: none besides the options the row chooses).
  int (*extra)(frmSqlXX&) = nullptr;
};

// Every print kind of this program's windows, in the order they are looked up.
const std::vector<PrintKind>& printKinds();

// The row for a kind, the caller's code and page (0 the list, else the document); nullptr
// when the kind is not in the table or no row has that code.
const PrintKind* findPrintKind(const QString& tag, const QString& code, int page);

// Sets the dialog up as the row gives; returns the option to choose once the keys are taken
// (0: none).
int applyPrintKind(frmSqlXX& d, const PrintKind& kind);

}  // namespace pickers
