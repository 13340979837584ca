/*
 * Checks how run flags are built from command-line switches and a dev.ini, and how the debug flags
 * in that file's other section are read and printed. Switches go into a RunFlags first and the
 * [Debug] section is then merged into the same object, so the tests can show which source wins.
 * DebugFlags reads [Flags] by itself through init(). The file tests work in a temporary program
 * folder, where devIniPath() points.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "app/debug_flags.h"
#include "test_support.h"

namespace vs {
namespace {

// ASSERT_TRUE needs a void function, and a failure leaves just this helper; the calling test runs
// on.
void writeFile(const QString& path, const QByteArray& content) {
    QFile f(path);
    // WriteOnly truncates, so a second call replaces the earlier dev.ini. The QFile destructor
    // flushes and closes, so the content is on disk when the helper returns.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

RunFlags switches(const QStringList& arguments) {
    RunFlags flags;
    // The first element stands for the program's path, which applySwitches does not read as a
    // switch; without it the first real switch would be skipped.
    applySwitches(QStringList{"/usr/bin/volatiscriptor"} + arguments, flags);
    return flags;
}

TEST(CommandLineTest, SwitchesMatchWholeArgumentsInAnyCase) {
    EXPECT_TRUE(switches({"/eng"}).english);
    EXPECT_FALSE(switches({"/ENGLISH"}).english);
    EXPECT_FALSE(switches({}).english);

    const RunFlags all = switches({"/tablet", "/S", "/fr", "/V", "/m", "/PF", "/c", "/p"});
    EXPECT_TRUE(all.largeDisplay);
    EXPECT_TRUE(all.layoutSkip);
    EXPECT_TRUE(all.fixedSize);
    EXPECT_TRUE(all.logOn);
    EXPECT_TRUE(all.memoryTrace);
    EXPECT_TRUE(all.profiler);
    EXPECT_TRUE(all.portSettings);
    EXPECT_TRUE(all.printTrace);

    // A longer word is no match, and neither is a switch without its slash.
    const RunFlags none = switches({"/SX", "/FRX", "-V", "V"});
    EXPECT_FALSE(none.layoutSkip || none.fixedSize || none.logOn);
}

// These two switches are prefixes: what follows /LB or /SV is the value, so "/lbTours" gives
// "Tours" with its case kept, and a bare "/LB" gives an empty name.
TEST(CommandLineTest, LogbookNameAndVersionKeepTheirCaseAndTheFirstCounts) {
    EXPECT_EQ(switches({"/lbTours"}).logbookName, "Tours");
    EXPECT_EQ(switches({"/LBTours", "/LBOther"}).logbookName, "Tours");
    EXPECT_EQ(switches({"/LB"}).logbookName, "");
    const RunFlags v = switches({"/sv1.9.002"});
    EXPECT_EQ(v.version, "1.9.002");
    // Giving a version also fills the download address; without one the address stays empty.
    EXPECT_TRUE(v.downloadBaseAddress.endsWith("/downloads"));
    EXPECT_TRUE(switches({}).downloadBaseAddress.isEmpty());

    // The program's own path is no switch, even where it begins like one.
    RunFlags flags;
    // Read as a switch, this path would start with "/lb" and give the logbook name
    // "in/volatiscriptor".
    applySwitches({"/lbin/volatiscriptor", "/V"}, flags);
    EXPECT_TRUE(flags.logbookName.isEmpty());
    EXPECT_TRUE(flags.logOn);
}

TEST(DevIniTest, DebugSectionWithItsOrAndUnlessRules) {
    test::TempProgramFolder program;
    const QString ini = devIniPath();
    EXPECT_EQ(ini, program.file("dev.ini"));

    RunFlags untouched;
    applyDevIni(ini, untouched);  // no file: nothing read
    EXPECT_EQ(untouched.profilerTrigger, 65535.0);

    writeFile(ini,
              "[debug]\r\nFastMode=1\r\nBAROGRAMSTRINGMODE=yes\r\ntablet=0\r\nlog=1\r\n"
              "mem=1\r\nprofiler=0\r\ncfg=1\r\nprt=0\r\nSuppressGEODLL=1\r\nStartWidth=1200\r\n"
              "version=2.0.001\r\nProfilerTrigger=-5\r\nSupportOldAirspaceFormat=1\r\n"
              "xcplannerurl=http://planner.example/\r\n");
    // Set before the file is applied: tablet, profiler and prt are all 0 in the file, yet the
    // three flags stay true, so a 0 there does not clear a switch.
    RunFlags flags = switches({"/TABLET", "/PF", "/P"});
    applyDevIni(ini, flags);
    EXPECT_TRUE(flags.fastOverlay);
    EXPECT_TRUE(flags.barogramStringMode);
    EXPECT_TRUE(flags.largeDisplay);  // switch OR file
    EXPECT_TRUE(flags.logOn);
    EXPECT_TRUE(flags.memoryTrace);
    EXPECT_TRUE(flags.profiler);  // the switch wins over profiler=0
    EXPECT_TRUE(flags.portSettings);
    EXPECT_TRUE(flags.printTrace);
    EXPECT_TRUE(flags.suppressGeoDll);
    EXPECT_EQ(flags.startWidth, 1200);
    EXPECT_EQ(flags.version, "2.0.001");
    EXPECT_FALSE(flags.downloadBaseAddress.isEmpty());
    // A negative trigger is raised to zero: -5 becomes 0.0.
    EXPECT_EQ(flags.profilerTrigger, 0.0);
    EXPECT_TRUE(flags.oldAirspaceFormat);
    EXPECT_EQ(flags.plannerAddress, "http://planner.example/");

    // A key with an empty value counts as not given: the trigger keeps its default 65535.0 instead
    // of becoming 0.
    writeFile(ini, "[Debug]\r\nProfilerTrigger=\r\nversion=\r\n[Other]\r\nlog=1\r\n");
    RunFlags empty;
    applyDevIni(ini, empty);
    EXPECT_EQ(empty.profilerTrigger, 65535.0);
    EXPECT_TRUE(empty.version.isEmpty());
    EXPECT_FALSE(empty.logOn);  // another section

    writeFile(ini, "[Debug]\r\nProfilerTrigger=2.5\r\n");
    applyDevIni(ini, empty);
    EXPECT_EQ(empty.profilerTrigger, 2.5);
}

TEST(DebugFlagsTest, FieldsFromTheFlagsSectionAndTheirTextForm) {
    test::TempProgramFolder program;
    DebugFlags missing;
    missing.init(devIniPath());
    EXPECT_FALSE(missing.found());
    EXPECT_FALSE(missing.developerMode);
    const QStringList lines = missing.asString().split("\r\n");
    // A missing file still yields the full listing, with the flags at their defaults.
    ASSERT_EQ(lines.size(), 12);
    EXPECT_EQ(lines[0], "DEBUGFLAGS (" + devIniPath() + ", missing):");
    EXPECT_EQ(lines[1], "ALLOWTESTLOGBUCHS = .F.");
    // Names are padded to 17 characters, the length of ALLOWTESTLOGBUCHS, so the 13 of
    // DEVELOPERMODE get four more blanks before " = ".
    EXPECT_EQ(lines[2], "DEVELOPERMODE     = .F.");
    EXPECT_EQ(lines[3], "GOOGLEMAPSFILE    = ''");
    EXPECT_EQ(lines[4], "LENIENT_CHECKSUMS = .F.");
    EXPECT_EQ(lines[5], "TRACE_ALL_VARIOS  = .F.");

    writeFile(devIniPath(),
              "[Flags]\r\ndevelopermode=1\r\nTRACE_PACKETS=true\r\nTrace_FlyMaster=0\r\n"
              "GOOGLEMAPSFILE=my maps.html\r\n");
    DebugFlags flags;
    flags.init(devIniPath());
    EXPECT_TRUE(flags.found());
    EXPECT_TRUE(flags.developerMode);
    EXPECT_TRUE(flags.tracePackets);
    EXPECT_FALSE(flags.traceFlymaster);
    // This key is absent from the file, which reads as false just like the explicit 0 of
    // Trace_FlyMaster.
    EXPECT_FALSE(flags.traceSerialComm);
    EXPECT_EQ(flags.googleMapsFile, "my maps.html");
    const QString text = flags.asString();
    EXPECT_TRUE(text.startsWith("DEBUGFLAGS (" + devIniPath() + ", found):"));
    // The line breaks on both sides pin a whole line, so extra text before or after the entry
    // would fail.
    EXPECT_TRUE(text.contains("\r\nDEVELOPERMODE     = .T.\r\n"));
    EXPECT_TRUE(text.contains("\r\nGOOGLEMAPSFILE    = 'my maps.html'\r\n"));
}

}  // namespace
}  // namespace vs
