#pragma once
// The resource card's dialogs of its lists: "frmPersSS" (specialisations tbAgSpec and studies
// tbAgStudi), "frmPersCC" (computer skills tbAgConosc and languages tbAgLingue) and
// "frmPersEE" (work experience tbAgEsper). Each reads the resource's CODICE from the card's
// recordset and keeps its lists on connections of their own: rows added or deleted are saved
// at once, edits of a cell as the grid leaves the row. In read mode the grids take no edit and
// the lists' toolbars are off; "Stampa" and "Uscita" stay.
//
// A specialisation, study, computer skill or language is added by picking a row of the code
// table of VARIE in its window (frmUSpec, frmUCon) used as a picker: the window's first tool
// confirms by hiding it, and its mark (the caption's " ..." ending, or its Tag) tells the
// confirmation from a cancel, which unloads it. A work experience is added as a placeholder
// (AutoCda, the working date twice) that the user types over.

#include <QString>

#include "agency/resourcedialogs.h"

class QComboBox;

namespace agency {

class ChildList;

class frmPersLists : public frmPersDialog {
  Q_OBJECT

 public:
  QList<ChildList*> lists;

  // Opens every list on the card's resource; false when one could not be opened.
  bool openLists();
  void setListsEditable(bool editable);
  // The card's resource.
  QString code() const;

 protected:
  frmPersLists(QWidget* parent, const QString& name, const QString& caption);
  void closeEvent(QCloseEvent* event) override;
};

class frmPersSS : public frmPersLists {
  Q_OBJECT

 public:
  explicit frmPersSS(QWidget* parent = nullptr);
  ChildList* spec;     // GridSpec, DatSpec, ActiveBar21
  ChildList* studies;  // GridStud, DatStud, ActiveBar23
};

class frmPersCC : public frmPersLists {
  Q_OBJECT

 public:
  explicit frmPersCC(QWidget* parent = nullptr);
  ChildList* skills;     // GridCon, DatCon, ActiveBar22
  ChildList* languages;  // GridLing, DatLing, ActiveBar24
  QLabel* Label1;        // "Livello Lingua"
  QComboBox* Combo5;     // the level
  QLabel* Label2;        // "Voto Lingua"
  QComboBox* Combo6;     // the mark

  // Shows or hides the level and mark selectors (those of a column with a caption).
  void ElabComb56(bool show);

 private:
  void choose(QComboBox* combo, const char* field);
};

class frmPersEE : public frmPersLists {
  Q_OBJECT

 public:
  explicit frmPersEE(QWidget* parent = nullptr);
  ChildList* experience;  // GridEsp, DatEsp, ActiveBar25

 protected:
  void resizeEvent(QResizeEvent* event) override;
};

// Open the dialogs over the card `card` (a frmPerson1) with the card's editable flag.
void openSkills(QWidget* card, bool editable);
void openKnowledge(QWidget* card, bool editable);
void openExperience(QWidget* card, bool editable);

void registerSkillDialogs();

}  // namespace agency
