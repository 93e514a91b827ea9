// The batch settings of the private profile: written once, next to what the
// office keeps there, in the form the office itself writes.
#include "automation/lo/lo_process.h"
#include "tests/support/office_fixture.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace automation;
using namespace testing_office;

// Applies the batch settings twice, first to a profile without a settings file and then to one
// that already holds an office entry, and compares what is on disk. The first call has to add the
// spelling item exactly once and keep the entry found there. The second has to leave the file byte
// for byte as it was, so repeated calls do not pile up items.
TEST(ProfileSettings, AddedOnceBesideTheOfficesOwn) {
  const QByteArray spelling(
      "<item oor:path=\"/org.openoffice.Office.Linguistic/SpellChecking\"><prop oor:name=\"IsSpellAuto\" "
      "oor:op=\"fuse\"><value>false</value></prop></item>");
  const QByteArray own(
      "<item oor:path=\"/org.openoffice.Setup/L10N\"><prop oor:name=\"ooLocale\" oor:op=\"fuse\"><value>en-US</value>"
      "</prop></item>\n");
  for (bool existing : {false, true}) {
    SCOPED_TRACE(existing ? "profile with settings" : "new profile");
    TempDir tmp;
    const QString profile = tmp.File(QStringLiteral("profile"));
    const QString file = profile + QStringLiteral("/user/registrymodifications.xcu");
    if (existing) {
      ASSERT_TRUE(QDir().mkpath(profile + QStringLiteral("/user")));
      WriteBytes(file,
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<oor:items "
                 "xmlns:oor=\"http://openoffice.org/2001/registry\">\n" +
                     own + "</oor:items>\n");
    }
    lo::ApplyProfileSettings(profile);
    const QByteArray once = ReadBytes(file);
    EXPECT_EQ(once.count(spelling), 1);
    // The office's own item is counted with its line feed, so even a change of spacing fails.
    EXPECT_EQ(once.count(own), existing ? 1 : 0);
    EXPECT_TRUE(once.trimmed().endsWith("</oor:items>"));
    lo::ApplyProfileSettings(profile);
    EXPECT_EQ(ReadBytes(file), once);
  }
}
