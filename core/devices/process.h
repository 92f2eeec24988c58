#pragma once
// Procedures that deal with the operating system: starting a program and waiting for it,
// testing files and folders, reading a file's version, loading a picture into a control and
// switching to (or starting) a companion program of the installation.
//
// Command lines are never handed to a shell: a command line is split into the program and
// its arguments (QProcess::splitCommand: blanks separate, double quotes group, three double
// quotes stand for one), and each is passed on as it is. A program or argument written as a
// designed path ("C:\VADIZA\BIN\UNZIP.EXE", "C:\VADIZA\TEMP\X.ZIP") is turned into its
// native path through the drive map; a program given as "NAME.EXE" that does not exist is
// also looked for without the extension ("NAME"), as the installation's programs are built.
//
// Programs started here and still running when the procedure returns keep running: the
// program never stops them, not even when it ends.

#include <QString>

class QLabel;

namespace core {

// The window styles of a started program as the callers give them. Programs of this desktop
// open their own windows as they like; the style is accepted and has no effect.
enum ShellWindowStyle {
  vbHide = 0,
  vbNormalFocus = 1,
  vbMinimizedFocus = 2,
  vbMaximizedFocus = 3,
  vbNormalNoFocus = 4,
  vbMinimizedNoFocus = 6
};

// How a wait of EsegShellWait0 ended, for callers that must tell the cases apart (the
// designed result folds Ended and NotWaitable into -1).
enum class ShellWaitOutcome {
  Ended,        // the program ended within the time-out (-1)
  TimedOut,     // the program was still running at the time-out (0)
  NotWaitable,  // started, but the wait could not be made (-1, as designed)
  NotStarted    // the command line could not be started; the error box was shown (0)
};

// Starts the command line, yields to the user interface and waits up to `timeoutMs` for the
// program to end: -1 when it ended within the time-out (or when it could not be waited
// for), 0 after a time-out, and 0 after the error box "Sect. EsegShellWait0()" when it could
// not be started. `outcome` and `processId` (the started program's id, 0 when none) are
// optional.
int EsegShellWait0(const QString& commandLine, int timeoutMs, int windowStyle,
                   ShellWaitOutcome* outcome = nullptr, qint64* processId = nullptr);

// Runs the command line through a batch file and waits for it: the file "<n>.bat" (n in
// hexadecimal, upper case: 0, 1 ... 9, A, B ..., the first name that does not exist in
// `folder`) is a shell script that runs the command and then deletes itself; the procedure
// polls while the file exists, yielding to the user interface at each poll, and from the
// 6001st poll on asks message 1546 at each poll (Yes/No): No stops waiting. The command line
// is written as the program and its arguments, each quoted for the shell, so nothing in it
// is read as shell syntax. Errors: "Sect. EsegShellWait()".
// `batchFile` gives back the name of the file written; `processId` the id of the script's
// process, which leads a process group of its own (empty / 0 when nothing was started).
void EsegShellWait(const QString& commandLine, const QString& folder, int windowStyle,
                   QString* batchFile = nullptr, qint64* processId = nullptr);
// The pause between two polls of EsegShellWait (10 ms unless set; 0 polls as fast as the
// user interface allows). Returns the previous value.
int setShellPollInterval(int milliseconds);

// -1 when the file exists (folders do not count), else 0; mode 1 reports a missing file
// with message 581 and the path. Errors: "Sect. VerifUnitDir()".
int VerifUnitDir(int mode, const QString& path);

// -1 when the path is a folder, 0 for a file; a path that does not exist is reported as
// error 53 with "Sect. VerifDiRR()" (result 0).
int VerifDiRR(const QString& path);

// The version text of a file, in full when `full` is -1, else its first 3 characters
// ("3.00.0016" gives "3.0"). The program's own executable has the version of its build;
// another file has the version written in the first line of the text file beside it named
// after it with ".version" added ("ZumelPR" -> "ZumelPR.version", "X.EXE" -> "X.EXE.version",
// found without regard to case); a file without one has an empty version. A missing file
// gives "0.0" after the error box "Sect. VerifVersFile() [" + file + "]".
QString VerifVersFile(const QString& file, int full = 0);
// The version the build carries (the project's version).
QString programVersion();

// Tests a picture file and loads it into `picture`:
// - `folder` beginning "*" forces reloading (the "*" is removed); leading "#" characters (any
//   number) make a missing file silent (they are removed); an empty folder becomes the
//   session's PathImmagini. The folder is given back without those signs, `file` as
//   folder + file name.
// - an existing file (found without regard to case) is loaded when reloading is forced or
//   `picture` shows no picture yet (a null `picture` loads nothing); the result is -1.
// - a missing file gives 0, with message 581 and the path unless silent.
// A file that is no picture is reported with "Sect. VerifUDF()" (result 0).
int VerifUDF(QLabel* picture, QString& folder, QString& file);

// Switches to a companion program of the installation: activates the top-level window of
// this program whose title is `title` and sends it ENTER (handled before the call returns);
// else activates another program's window of exactly that title with `wmctrl -F -a` when
// wmctrl is installed; else starts PathBase + program + ".EXE" (an executable file named
// so, or `program` without extension, found without regard to case). When nothing could be
// started: message 131 and "[" + PathBase + program + ".exe]". Errors: "Sect.
// ElabZumelProd()".
void ElabZumelProd(const QString& title, const QString& program);

// The native path of a program given as a designed path ("C:\VADIZA\ZUMELPR.EXE"), a native
// path or a bare name (looked for on PATH): an existing executable file, the ".EXE" left
// out when only the name without it exists; empty when there is none.
QString resolveProgram(const QString& program);

}  // namespace core
