#pragma once
// The switch of the working company, year and date from the configuration window (its
// frame " Azienda e Esercizio "): the handlers are members of frmConf (shell/frmConf.h) and
// live in companyswitch.cpp; the helpers below are what they share.
//
// Both switches first close every open window but the main window, the configuration
// window and the monitor panel, since those windows hold recordsets of the old company or
// year. A company switch moves the folder paths to the new company (and to its network
// drive when that drive holds the program), saves the configuration row first (a failed
// save changes nothing of the session), reopens the window's data on the new company, takes the
// latest year with the same day and month, loads every global of the new company and year as the
// start-up does (shell/companyload.h) and renames the status pane "SB2". A year switch moves one
// year in the company's list of years and loads that year's globals; the working date keeps its
// day and month.

#include <QString>

namespace shell {

// Unloads every window of the program, last opened first, except the main window (its Tag
// begins with "@/ZUMEL"), "frmConf" and "frmTasks". Their unload handlers run as usual.
void closeOtherWindows();

// The working date `dataLogin` (in the order of `fmt6`, "ddmmyy" or "mmddyy") with its year
// digits replaced by the last two digits of `year`; 29 February becomes 28 February in a
// year without it.
QString workingDateInYear(const QString& dataLogin, int year, const QString& fmt6);

// The four-digit year of a six-digit working date (two-digit years 00-49 are 20xx).
int yearOfWorkingDate(const QString& dataLogin);

// The company number of a company folder path ("...\DITTA001\" gives 1).
int companyOfPath(const QString& pathDitta);

}  // namespace shell
