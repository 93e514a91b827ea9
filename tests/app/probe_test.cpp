/*
 * Checks how the start-up probe turns a server's name, version and two paths into the WPS and docx
 * flags. Some tests call the string rules directly; the others run ReadProbeFlags on a ProbeWord,
 * which answers from a ProbeScript. The double keeps a reference to that script, so a test can
 * change an answer between two reads. No window is loaded.
 */
#include "app/startup.h"
#include "probe_double.h"

#include <gtest/gtest.h>

namespace {

// The first match, in any case, must lie past index 0. In /opt/kingsoft it is at index 5 and
// counts; in KingSoft/x/KingSoft it is at 0 and the later one is not considered. Each path is
// judged alone, and one match is enough.
TEST(Probe, KingsoftCountsFromTheSecondCharacterInAnyCase) {
  struct Case {
    const char* startupPath;
    const char* path;
    bool wps;
  } cases[] = {
      {"C:/Program Files/Kingsoft/WPS/startup", "C:/Program Files/Microsoft Office", true},
      {"C:/program files/KINGSOFT/startup", "", true},
      {"/opt/kingsoft/wps-office/startup", "", true},
      {"", "C:/Program Files/kingSoft/office6", true},
      {"KingSoft/startup", "", false},  // first character: no count
      {"", "Kingsoft/office6", false},
      {"", "kingsoft", false},
      {"KingSoft/x/KingSoft", "", false},   // only the first occurrence is looked at
      {"KingSoft", "/opt/Kingsoft", true},  // the other path still counts
      {"/usr/lib/libreoffice/program", "/usr/lib/libreoffice/program", false},
      {"/opt/King soft", "/opt/Kings", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(app::IsKingsoftServer(QString(), c.startupPath, c.path), c.wps) << c.startupPath << " | " << c.path;
    // LibreOffice is not WPS, whatever folders it sits in.
    EXPECT_FALSE(app::IsKingsoftServer(QStringLiteral("LibreOffice"), c.startupPath, c.path));
  }
}

// The probe asks the server what it is: a LibreOffice under a "kingsoft"
// folder (its program folder or our temporary profile) stays out of WPS mode.
TEST(Probe, LibreOfficeUnderKingsoftFoldersIsNotWps) {
  apptest::ProbeScript s;
  s.name = QStringLiteral("LibreOffice");
  s.path = QStringLiteral("/opt/Kingsoft/libreoffice/program");
  s.startupPath = QStringLiteral("/tmp/kingsoft/pelmaron-i1/profile");
  apptest::ProbeWord probe(s);
  EXPECT_FALSE(app::ReadProbeFlags(probe).isWps);
  // Only the name changes between the two reads. The second result shows that the paths alone mean
  // WPS, so it was the name that prevented it before.
  s.name.clear();
  EXPECT_TRUE(app::ReadProbeFlags(probe).isWps);
}

TEST(Probe, DocxFromTheRoundedVersion) {
  struct Case {
    const char* version;
    bool docx;
  } cases[] = {
      {"12.0", true}, {"16.0", true}, {"11.0", false}, {"11.5", true},     {"12.5", true}, {"11.49", false},
      {"9.0", false}, {"", false},    {"abc", false},  {"7.4.7.2", false}, {" 12 ", true},
  };
  for (const Case& c : cases) EXPECT_EQ(app::VersionSupportsDocx(c.version), c.docx) << c.version;
  EXPECT_FALSE(app::HasCompatPack());
}

// A failed version read costs only the docx flag. A failed path read costs the WPS flag even when
// the start-up path alone would have set it, so both paths must be readable.
TEST(Probe, UnreadableMembersLeaveTheirFlagsFalse) {
  struct Case {
    bool failVersion, failPath, failStartup;
    const char* version;
    const char* startup;
    bool wps, docx;
  } cases[] = {
      {false, false, false, "12.0", "/x/KingSoft", true, true},
      {true, false, false, "12.0", "/x/KingSoft", true, false},
      {false, true, false, "12.0", "/x/KingSoft", false, true},
      {false, false, true, "16.0", "/x/KingSoft", false, true},
      {false, false, false, "11.0", "/x/none", false, false},
  };
  for (const Case& c : cases) {
    apptest::ProbeScript s;
    s.failVersion = c.failVersion;
    s.failPath = c.failPath;
    s.failStartupPath = c.failStartup;
    s.version = c.version;
    s.startupPath = c.startup;
    apptest::ProbeWord probe(s);
    const app::ProbeFlags f = app::ReadProbeFlags(probe);
    EXPECT_EQ(f.isWps, c.wps) << c.version << c.failPath << c.failStartup;
    EXPECT_EQ(f.isDocxSupported, c.docx) << c.version << c.failVersion;
  }
}

}  // namespace
