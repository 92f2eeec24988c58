#pragma once
// Manuals, guides and help links: a manual, a file or a web page opened with the desktop's
// program for it (every time, or once per marker file), the support-request mail, the four PDF
// guides (the local copy in the shared folder, else the page on the web site), and the
// dashboard window shown with the main toolbar's "Dashboard" tools disabled while it is open.
//
// The addresses are settings of the installation, in the group "Settings" of the program's
// settings beside the main window's "ManualAddress" and "WebAddress": "SupportAddress", and
// for each guide n "GuideAddress<n>" (Italian) and "GuideAddress<n>EN" (English; guides 3 and
// 4 have the English page only).

#include <QString>

class QWidget;

namespace platform::ui {
class Tool;
class ToolBands;
}  // namespace platform::ui

namespace office {

// ElabManuali: opens `target` with the desktop's program. Mode 0 or less checks that the file
// exists first (a missing file: message 137 and the path); a greater mode opens it as it is
// (an address). With a marker path, a marker that exists means the page was opened before and
// nothing is opened; otherwise the marker file is created empty afterwards, also when the file
// was missing. Errors: "Sect. ElabManuali()" with the path.
void ElabManuali(const QString& target, int mode, const QString& markerPath);

// Opens a file (a designed path) or an address with the desktop's program for it
// (core::BrowserInternet; on a platform without desktop services, the desktop's opener
// xdg-open). True when the program was asked to open it.
bool openWithDesktopProgram(const QString& target);

// The support address and a guide's remote page, from the installation's settings.
QString supportAddress();
QString guideAddress(int guide, bool english);
// The local file of a guide (1 to 4): PathCondivisa + "Documenti\" ("Documents\" for an
// installation whose IsoPaese is "US") + its file name; empty for another number.
QString guideLocalPath(int guide);

// ElabRichAssist: the support-request mail to the support address, its body made of the main
// window's caption, the program's version and the kind of installation; the desktop's mail
// client shows it for the user to complete and send.
void ElabRichAssist();
// The body of the support request for a main-window caption.
QString supportRequestBody(const QString& mainCaption);

// ElabBIGT: opens guide `guide`: its local file when there, else (also when the local file
// cannot be opened) its remote page. `control` (a button or a toolbar tool, may be null) is
// disabled meanwhile. A guide that cannot be opened shows message 562 with the path or the
// address.
void ElabBIGT(int guide, QWidget* control = nullptr);
void ElabBIGT(int guide, platform::ui::Tool* control);

// Dashboard: shows `dashboard` (its Tag the edition caption; with a flag other than -1 its
// buttons Command2 and Command3 disabled) and, once shown, disables the tool "Dashboard" of the
// bands "Statistica" and "zToolbar1" of `toolbar` (missing tools are skipped), which are
// enabled again when the dashboard closes.
void Dashboard(QWidget* dashboard, QWidget* main, const QString& caption, int flag,
               platform::ui::ToolBands* toolbar);

// Registers the openers "ElabManuali", "ElabRichAssist", "ElabBIGT" and "Dashboard".
void registerManuals();

}  // namespace office
