#pragma once
// The company's agency captions: a text file of the company's folder renames (and may switch
// off) the captions of the agency windows and of the main toolbar's agency tools. It is read
// once per run, after the log-in, into the session's 64 slots (CampiAg); each agency window
// applies the slots that concern it when it opens or is activated.
//
// The file: a line beginning with "#" is a comment and is not counted; every other line holds
// a label, "--" and the value (the text right after the first "--", at most 15 characters,
// leading blanks kept); the first line without "--" (a blank line too) ends the reading.
// Line 1 renames the resources tool, lines 2 to 5 the tools "Specializzazioni", "Studi",
// "Lingue Straniere" and "Conoscenze" of band "Varie" (a value beginning with "@" hides the
// tool), lines 6 to 69 fill the slots by a fixed map. A value beginning with "@" switches the
// agency window's control off: disabled, and captioned with the rest of the value.

#include <QString>

class QObject;
class QWidget;

namespace agency {

// The slot that line `line` (counted from 1 over the lines that are not comments) fills; -1
// for the lines 1 to 5 and past 69.
int slotOfLine(int line);

// Reads the file at `path` (a designed path) into the slots, renaming the main toolbar's tools
// of `main` (its toolbar ActiveBarPrc). Errors: "Sect. ElabCampiAg()"; the slots read until
// then stay.
void ElabCampiAg(QObject* main, const QString& path);

// Applies the slot value `value` to `control` of `window`: mode 1 a label's caption, mode 2 a
// check box's or option button's. Empty: nothing. "@": the control disabled and the "@"
// dropped; on the labels "Patente" and "Mezzi di trasporto" the window's combos Combo4 and
// Combo3 disabled too. The labels "Livello Lingua" and "Voto Lingua" also caption columns 1
// and 2 of the window's grid GridLing. Errors: "Sect. ElabCampiAg1()".
void ElabCampiAg1(const QString& value, QWidget* control, int mode, QWidget* window);

// Registers the opener "ElabCampiAg" (arguments: the main window, the file's path).
void registerCampiAgOpener();

}  // namespace agency
