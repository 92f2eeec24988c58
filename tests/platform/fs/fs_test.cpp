// Designed paths over a real temporary tree with folders in mixed case.
#include "platform/fs/fs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "tests/support/printers.h"

namespace fs = platform::fs;

namespace {

// ASSERT_TRUE leaves this helper only, so its caller runs on after a failure. When SetUp is the
// caller, GoogleTest then skips the test body, and no test runs on half a tree.
void touch(const QString& path) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
}

// Truncate matters because one test writes the same map file twice: without it the tail of a
// longer first text would stay. The destructor of f closes the file, so the text is on disk before
// the caller reloads the map.
void writeFile(const QString& path, const QString& text) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(text.toUtf8());
}

// Saves an environment variable and puts it back at the end of the test.
class EnvGuard {
 public:
  // Keeps the pointer, not a copy of the name, so the name must outlive the guard; the tests pass
  // string literals. had_ is stored apart because qgetenv gives an empty value both for an unset
  // variable and for one set to nothing.
  explicit EnvGuard(const char* name)
      : name_(name), had_(qEnvironmentVariableIsSet(name)), value_(qgetenv(name)) {}
  ~EnvGuard() {
    if (had_)
      qputenv(name_, value_);
    else
      qunsetenv(name_);
  }

 private:
  const char* name_;
  bool had_;
  QByteArray value_;
};

// The tree:  <tmp>/C            drive C
//              VADIZA/ALTRO/DITTE.mdf
//              VADIZA/Ditte/Ditta002/
//              VADIZA/Dup/  VADIZA/DUP/        two spellings of one name
//              VADIZA/Mix/STAMPE (a file)  VADIZA/Mix/stampe/ (a folder)
//            <tmp>/C2/x        beside drive C, not under it
//            <tmp>/D/Archivio/ drive D
//            <tmp>/config/     the settings folder (drives.ini lives in config/Zumel/)
class FsTree : public ::testing::Test {
 protected:
  // The order counts: the settings path must point into the temporary tree before reloadDriveMap,
  // or the map file of the real user would be read. Drive D is mapped for the process and not
  // through the file, so a test about the file's own D line has to call resetDrive('D') first.
  void SetUp() override {
    ASSERT_TRUE(tmp_.isValid());
    base_ = tmp_.path();
    touch(base_ + "/C/VADIZA/ALTRO/DITTE.mdf");
    QDir().mkpath(base_ + "/C/VADIZA/Ditte/Ditta002");
    // Dup and DUP are two folders, and STAMPE and stampe two entries, only on a case-sensitive
    // file system. Elsewhere the cases that choose between spellings cannot hold.
    QDir().mkpath(base_ + "/C/VADIZA/Dup");
    QDir().mkpath(base_ + "/C/VADIZA/DUP");
    touch(base_ + "/C/VADIZA/Mix/STAMPE");
    QDir().mkpath(base_ + "/C/VADIZA/Mix/stampe");
    // The path of C2 starts with the whole text of the path of C. A drive lookup that compared
    // text without minding the separator would take this file for one on drive C.
    touch(base_ + "/C2/x");
    QDir().mkpath(base_ + "/D/Archivio");
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, base_ + "/config");
    fs::reloadDriveMap();
    fs::setRoot(base_ + "/C");
    fs::mapDrive('D', base_ + "/D");
  }
  // Root, drive mappings, settings path and current folder belong to the process, so whatever a
  // test changes would reach the next one. All 26 letters are reset, so a test may map any drive
  // without undoing it. The current folder is put back while the tree still exists; tmp_ removes
  // it only when the fixture is destroyed.
  void TearDown() override {
    fs::setRoot(QString());
    for (char c = 'A'; c <= 'Z'; ++c) fs::resetDrive(QLatin1Char(c));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString());
    fs::reloadDriveMap();
    QDir::setCurrent(cwd_);
  }
  // "@" in a case text stands for the temporary folder.
  QString at(const char* text) const { return QString::fromUtf8(text).replace("@", base_); }
  QString mapFile() const { return base_ + "/config/Zumel/drives.ini"; }

  QTemporaryDir tmp_;
  QString base_;
  // Read when the fixture is built, thus before SetUp or a test body can move the current folder.
  QString cwd_ = QDir::currentPath();
};

struct NativeCase {
  const char* name;
  const char* designed;
  const char* native;  // "" = no native path
};

// FsTree is a plain fixture, so the parameter comes in through WithParamInterface. Each case
// builds its own tree and cannot see what another one did.
class NativePath : public FsTree, public ::testing::WithParamInterface<NativeCase> {};

// QString compares null and empty as equal, so a case with "" accepts either as "no native path".
TEST_P(NativePath, Resolves) {
  EXPECT_EQ(fs::nativePath(at(GetParam().designed)), at(GetParam().native));
}

// Each part is matched against the disk in turn. In MissingPartsKeepSpelling, vadiza and Altro
// become VADIZA and ALTRO, then Nuovo is not there, so it and all after it stay as typed. With no
// exact match the first name in byte order wins: DUP before Dup, as U (0x55) sorts before u
// (0x75). By that rule Stampe would give the file STAMPE, but x.rpt still follows, so the folder
// stampe is taken. A closing separator is kept: "C:" gives @/C, with a separator after it @/C/.
INSTANTIATE_TEST_SUITE_P(
    Cases, NativePath,
    ::testing::Values(
        NativeCase{"ExactCase", R"(C:\VADIZA\ALTRO\DITTE.mdf)", "@/C/VADIZA/ALTRO/DITTE.mdf"},
        NativeCase{"OtherCase", R"(c:\vadiza\altro\ditte.MDF)", "@/C/VADIZA/ALTRO/DITTE.mdf"},
        NativeCase{"RootedWithoutDrive", R"(\VADIZA\DITTE\DITTA002\)",
                   "@/C/VADIZA/Ditte/Ditta002/"},
        NativeCase{"ForwardSlashes", "c:/vadiza/altro/", "@/C/VADIZA/ALTRO/"},
        NativeCase{"MissingPartsKeepSpelling", R"(C:\vadiza\Altro\Nuovo\Sub\x.TXT)",
                   "@/C/VADIZA/ALTRO/Nuovo/Sub/x.TXT"},
        NativeCase{"ExactSpellingWinsMixed", R"(C:\VADIZA\Dup\)", "@/C/VADIZA/Dup/"},
        NativeCase{"ExactSpellingWinsUpper", R"(C:\VADIZA\DUP)", "@/C/VADIZA/DUP"},
        NativeCase{"TwoSpellingsFirstInByteOrder", R"(C:\vadiza\dup)", "@/C/VADIZA/DUP"},
        NativeCase{"FolderPreferredBeforeMore", R"(C:\VADIZA\Mix\Stampe\x.rpt)",
                   "@/C/VADIZA/Mix/stampe/x.rpt"},
        NativeCase{"DriveOnly", "C:", "@/C"}, NativeCase{"DriveRoot", "C:\\", "@/C/"},
        NativeCase{"DriveWithoutSeparator", "c:vadiza", "@/C/VADIZA"},
        NativeCase{"DoubledSeparators", R"(C:\\VADIZA\\altro)", "@/C/VADIZA/ALTRO"},
        NativeCase{"DotsApplied", R"(C:\VADIZA\.\ALTRO\..\ditte)", "@/C/VADIZA/Ditte"},
        NativeCase{"DotDotStopsAtDriveRoot", R"(C:\..\..\vadiza)", "@/C/VADIZA"},
        NativeCase{"OtherDrive", R"(d:\archivio\2024)", "@/D/Archivio/2024"},
        NativeCase{"UnmappedDrive", R"(E:\VADIZA\)", ""},
        NativeCase{"NetworkShare", R"(\\server\share\x)", ""},
        NativeCase{"NativeAbsoluteResolved", "@/c/vadiza/altro", "@/C/VADIZA/ALTRO"},
        NativeCase{"Empty", "", ""}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The second path leaves VADIZA through ".." and comes back as "vadiza", so the parts after a step
// up are matched against the disk as well.
TEST_F(FsTree, RelativePathsStartAtTheCurrentFolder) {
  ASSERT_TRUE(QDir::setCurrent(base_ + "/C/VADIZA"));
  EXPECT_EQ(fs::nativePath(R"(altro\ditte.mdf)"), at("@/C/VADIZA/ALTRO/DITTE.mdf"));
  EXPECT_EQ(fs::nativePath(R"(..\vadiza\ditte\)"), at("@/C/VADIZA/Ditte/"));
}

// The second argument names the drive for a path that starts with a separator but has no letter.
// An unmapped drive given there yields no path; it does not fall back to C.
TEST_F(FsTree, RootedPathsUseTheDefaultDrive) {
  EXPECT_EQ(fs::nativePath(R"(\ARCHIVIO)", 'D'), at("@/D/Archivio"));
  EXPECT_EQ(fs::nativePath(R"(\x)", 'E'), QString());
}

// An exact spelling must be found without listing the folder. VADIZA may be entered but
// not listed: its exact "ALTRO" still leads on to the file below (found there in another
// case), while "altro" cannot be matched and keeps its spelling.
TEST_F(FsTree, ExactSpellingNeedsNoListing) {
  // Permissions do not bind root: the listing would succeed, "altro" would match ALTRO and the
  // last expectation would fail.
  if (::geteuid() == 0) GTEST_SKIP() << "root lists every folder";
  const QString locked = base_ + "/C/VADIZA";
  // Execute without read lets a known name be opened but hides the list of names.
  ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::ExeOwner));
  EXPECT_EQ(fs::nativePath(R"(c:\vadiza\ALTRO\ditte.mdf)"), at("@/C/VADIZA/ALTRO/DITTE.mdf"));
  // Once "altro" stays unmatched, the path leads to nothing on disk, so ditte.mdf below it keeps
  // its typed case too.
  EXPECT_EQ(fs::nativePath(R"(c:\vadiza\altro\ditte.mdf)"), at("@/C/VADIZA/altro/ditte.mdf"));
  // Read permission must come back, or the temporary folder could not be listed and removed. The
  // checks above are EXPECT and not ASSERT, so a failing one still gets here.
  QFile::setPermissions(locked,
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// The lines pin the syntax: letters in either case, an optional colon after the letter, blanks
// trimmed at the ends but kept inside ("E share"), quotes taken off, and # or ; opening a comment.
// A section header does not stop the reading, as H below it counts. The relative rel/h starts at
// the folder of the map file, not at the current one.
TEST_F(FsTree, DriveMapFileIsParsed) {
  fs::resetDrive('D');
  EXPECT_EQ(fs::driveMapFile(), mapFile());
  writeFile(mapFile(), at("# drives of this workstation\n"
                          "d=@/D\n"
                          "  E = @/E share  \n"
                          "#F=/nowhere\n"
                          "; G=/nowhere\n"
                          "[Drives]\n"
                          "H:=rel/h\n"
                          "K=\"@/K\"\n"
                          "C=/not/the/root\n"
                          "a line without a drive\n"
                          "XY=/two/letters\n"));
  fs::reloadDriveMap();
  EXPECT_EQ(fs::driveRoot('D'), at("@/D"));
  EXPECT_EQ(fs::driveRoot('d'), at("@/D"));
  EXPECT_EQ(fs::driveRoot('E'), at("@/E share"));
  EXPECT_EQ(fs::driveRoot('F'), QString());
  EXPECT_EQ(fs::driveRoot('G'), QString());
  EXPECT_EQ(fs::driveRoot('H'), base_ + "/config/Zumel/rel/h");
  EXPECT_EQ(fs::driveRoot('K'), at("@/K"));
  // The file has a C line, yet the root given by setRoot in SetUp stays in force.
  EXPECT_EQ(fs::driveRoot('C'), at("@/C"));
  EXPECT_EQ(fs::driveRoot('X'), QString());
  EXPECT_EQ(fs::driveRoot('Z'), QString());
  EXPECT_EQ(fs::nativePath(R"(D:\ARCHIVIO\)"), at("@/D/Archivio/"));
  EXPECT_EQ(fs::nativePath(R"(F:\x)"), QString());
}

// unmapDrive and resetDrive differ. Unmapping is itself a process setting that hides the file's
// line, so D stays empty through a reload; resetting drops the process setting and lets the file
// speak again. After the resets D and E give D2 and E2, the values of the second file. Neither
// folder exists, so driveRoot does not ask for that.
TEST_F(FsTree, ProcessMappingsOverrideTheFileAcrossReloads) {
  fs::resetDrive('D');
  writeFile(mapFile(), at("D=@/D\nE=@/E\n"));
  fs::reloadDriveMap();
  fs::unmapDrive('d');
  fs::mapDrive('E', base_ + "/C");
  EXPECT_EQ(fs::driveRoot('D'), QString());
  EXPECT_EQ(fs::driveRoot('E'), at("@/C"));

  writeFile(mapFile(), at("D=@/D2\nE=@/E2\nF=@/F2\n"));
  fs::reloadDriveMap();
  EXPECT_EQ(fs::driveRoot('D'), QString());
  EXPECT_EQ(fs::driveRoot('E'), at("@/C"));
  EXPECT_EQ(fs::driveRoot('F'), at("@/F2"));

  fs::resetDrive('D');
  fs::resetDrive('E');
  EXPECT_EQ(fs::driveRoot('D'), at("@/D2"));
  EXPECT_EQ(fs::driveRoot('E'), at("@/E2"));
}

// The order checked is setRoot, ZUMEL_ROOT, XDG_DATA_HOME, then the home folder. The environment
// is changed with no reload in between, so root() has to look at it on each call.
TEST_F(FsTree, RootPrecedence) {
  EnvGuard zumelRoot("ZUMEL_ROOT");
  EnvGuard xdgData("XDG_DATA_HOME");
  qputenv("ZUMEL_ROOT", at("@/D").toUtf8());
  qunsetenv("XDG_DATA_HOME");

  EXPECT_EQ(fs::root(), at("@/C"));  // setRoot beats ZUMEL_ROOT
  EXPECT_EQ(fs::nativePath(R"(C:\vadiza)"), at("@/C/VADIZA"));

  // An empty root removes the override and does not mean an empty path.
  fs::setRoot(QString());
  EXPECT_EQ(fs::root(), at("@/D"));
  EXPECT_EQ(fs::nativePath(R"(C:\archivio)"), at("@/D/Archivio"));

  qunsetenv("ZUMEL_ROOT");
  EXPECT_EQ(fs::root(), QDir::homePath() + "/.local/share/zumel/C");
  qputenv("XDG_DATA_HOME", at("@/xdg").toUtf8());
  EXPECT_EQ(fs::root(), at("@/xdg/zumel/C"));

  ASSERT_TRUE(QDir::setCurrent(base_));
  fs::setRoot("C/VADIZA");  // a relative --root is taken from the current folder
  // The current folder moves away before root() is asked, so the relative path must have been made
  // absolute inside setRoot.
  QDir::setCurrent(cwd_);
  EXPECT_EQ(fs::root(), at("@/C/VADIZA"));

  // Drive C behaves unlike the others: unmapping it does not leave it empty but returns it to the
  // default root. The earlier setRoot value C/VADIZA does not come back either; XDG_DATA_HOME
  // decides.
  fs::mapDrive('C', base_ + "/D");
  EXPECT_EQ(fs::driveRoot('c'), at("@/D"));
  fs::unmapDrive('C');
  EXPECT_EQ(fs::driveRoot('C'), at("@/xdg/zumel/C"));
}

// Altro is found as ALTRO and reused, while Stampe and 2024 are new and keep the typed case. The
// second call asks for STAMPE and must land in Stampe, so the folder listing still has two
// entries.
TEST_F(FsTree, MakePathReusesFoldersInAnyCase) {
  EXPECT_TRUE(fs::makePath(R"(C:\VADIZA\Altro\Stampe\2024)"));
  EXPECT_TRUE(QFileInfo(at("@/C/VADIZA/ALTRO/Stampe/2024")).isDir());
  EXPECT_FALSE(QFileInfo::exists(at("@/C/VADIZA/Altro")));

  EXPECT_TRUE(fs::makePath(R"(c:\vadiza\ALTRO\STAMPE\2024\)"));
  EXPECT_EQ(QDir(at("@/C/VADIZA/ALTRO")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList({"DITTE.mdf", "Stampe"}));
  EXPECT_TRUE(fs::dirExists(R"(C:\VADIZA\ALTRO\STAMPE\2024)"));

  EXPECT_TRUE(fs::makePath(R"(C:\NUOVA\Cartella\)"));
  EXPECT_TRUE(QFileInfo(at("@/C/NUOVA/Cartella")).isDir());

  EXPECT_FALSE(fs::makePath(R"(E:\VADIZA)"));
  EXPECT_FALSE(fs::makePath(R"(C:\VADIZA\ALTRO\DITTE.mdf\Sub)"));  // a file is in the way
}

// A path is a file or a folder, never both, and a closing separator does not hide a folder. On an
// unmapped drive both checks answer false.
TEST_F(FsTree, ExistenceChecks) {
  EXPECT_TRUE(fs::fileExists(R"(c:\vadiza\altro\ditte.mdf)"));
  EXPECT_FALSE(fs::dirExists(R"(c:\vadiza\altro\ditte.mdf)"));
  EXPECT_TRUE(fs::dirExists(R"(C:\VADIZA\DITTE\DITTA002\)"));
  EXPECT_FALSE(fs::fileExists(R"(C:\VADIZA\DITTE\DITTA002\)"));
  EXPECT_FALSE(fs::fileExists(R"(C:\VADIZA\ALTRO\NESSUNO.mdf)"));
  EXPECT_FALSE(fs::fileExists(R"(E:\VADIZA\ALTRO\DITTE.mdf)"));
  EXPECT_FALSE(fs::dirExists(R"(E:\)"));
}

struct DesignedCase {
  const char* name;
  const char* native;
  const char* designed;  // "" = under no drive
};

class DesignedPath : public FsTree, public ::testing::WithParamInterface<DesignedCase> {};

// Only the native side has "@" replaced: a designed path starts with a drive letter and holds
// nothing of the temporary folder.
TEST_P(DesignedPath, FindsTheDrive) {
  EXPECT_EQ(fs::designedPath(at(GetParam().native)), QString::fromUtf8(GetParam().designed));
}

// A drive root comes back as the letter, colon and separator whether or not the native path ended
// in a slash, since "C:" alone would not name the root. Other folders keep a closing separator
// only when they had one.
INSTANTIATE_TEST_SUITE_P(
    Cases, DesignedPath,
    ::testing::Values(DesignedCase{"File", "@/C/VADIZA/ALTRO/DITTE.mdf",
                                   R"(C:\VADIZA\ALTRO\DITTE.mdf)"},
                      DesignedCase{"FolderKeepsTrailingSeparator", "@/C/VADIZA/Ditte/Ditta002/",
                                   R"(C:\VADIZA\Ditte\Ditta002\)"},
                      DesignedCase{"DriveRoot", "@/C", "C:\\"},
                      DesignedCase{"DriveRootWithSlash", "@/C/", "C:\\"},
                      DesignedCase{"Cleaned", "@/C/VADIZA/../VADIZA//ALTRO", R"(C:\VADIZA\ALTRO)"},
                      DesignedCase{"OtherDrive", "@/D/Archivio", R"(D:\Archivio)"},
                      DesignedCase{"SiblingOfTheRootIsOutside", "@/C2/x", ""},
                      DesignedCase{"Outside", "/nowhere/else", ""}, DesignedCase{"Empty", "", ""}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// ALTRO lies inside both C and N. The deepest drive folder wins, so the file becomes N:\DITTE.mdf,
// while Ditte, outside N, still belongs to C.
TEST_F(FsTree, DesignedPathTakesTheInnermostDrive) {
  fs::mapDrive('N', base_ + "/C/VADIZA/ALTRO");
  EXPECT_EQ(fs::designedPath(at("@/C/VADIZA/ALTRO/DITTE.mdf")), R"(N:\DITTE.mdf)");
  EXPECT_EQ(fs::designedPath(at("@/C/VADIZA/Ditte")), R"(C:\VADIZA\Ditte)");
}

TEST_F(FsTree, RoundTrip) {
  for (const char* designed : {R"(c:\vadiza\altro\ditte.mdf)", R"(\VADIZA\DITTE\DITTA002\)",
                               R"(C:\VADIZA\Nuova\x.txt)", R"(d:\ARCHIVIO\)"}) {
    const QString native = fs::nativePath(designed);
    const QString back = fs::designedPath(native);
    SCOPED_TRACE(designed);
    // The way through nativePath brings in the spelling of the disk, so c:\vadiza\altro comes back
    // as C:\VADIZA\ALTRO and the comparison ignores case. A path without a drive returns with one,
    // hence the "C:" put before it.
    EXPECT_EQ(back.compare(
                  QString(designed).startsWith('\\') ? "C:" + QString(designed) : QString(designed),
                  Qt::CaseInsensitive),
              0)
        << back.toStdString();
    // Here case counts: a path already in the spelling of the disk must resolve to itself.
    EXPECT_EQ(fs::nativePath(back), native);
  }
}

struct FileNameCase {
  const char* path;
  const char* name;
};

// No tree is needed, as the name is cut from the text alone. Both slashes and the drive colon
// count as separators: C:DITTE.mdf gives DITTE.mdf, and a path that ends in a separator gives an
// empty name.
class FileName : public ::testing::TestWithParam<FileNameCase> {};

TEST_P(FileName, AfterTheLastSeparator) {
  EXPECT_EQ(fs::fileName(GetParam().path), QString(GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(Cases, FileName,
                         ::testing::Values(FileNameCase{R"(C:\VADIZA\ALTRO\DITTE.mdf)",
                                                        "DITTE.mdf"},
                                           FileNameCase{"c:/vadiza/x.txt", "x.txt"},
                                           FileNameCase{R"(C:\VADIZA/ALTRO\)", ""},
                                           FileNameCase{"C:DITTE.mdf", "DITTE.mdf"},
                                           FileNameCase{"DITTE.mdf", "DITTE.mdf"}));

}  // namespace
