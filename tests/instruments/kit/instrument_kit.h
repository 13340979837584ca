#pragma once
// The instrument test kit (library lb_instrument_testkit), for the tests of the transport,
// the driver framework and every instrument driver. Include this one header.
//
// TestClock               test_clock.h      the instrument clock; sleeps advance it, no real
//                                           sleeping; scheduled answers and the dialog's
//                                           request timer run on advance()
// InstrumentScript        instrument_script.h   "when these bytes arrive answer these bytes
//                                           (after this delay)" rules plus free streams;
//                                           transcripts (">"/"<" lines of time and hex bytes)
//                                           parsed, written and turned into scripts
// PtyInstrument           scripted_instrument.h the script on a pseudo-terminal's master: the
//                                           driver uses the real Serial port on slaveName();
//                                           writes recorded with the line settings in force;
//                                           closeMaster() unplugs; waitFor() runs events
// FakePort                scripted_instrument.h the script behind an in-memory port: exact
//                                           write log with purge flags and line settings,
//                                           failWriteAt, failOpen, deliver()
// RecordingCommDialog     recording_comm_dialog.h the communication dialog without a window:
//                                           records every call, owns the log box, runs the
//                                           request timer on the TestClock, connectDriver()
// FakePlace, FakePlaceList, FakeListAdapter  the place list of the dialog's place mode
// ScriptedChooser         recording_comm_dialog.h scripted choices and prompts (queue answers
//                                           in choices / texts), recording what was offered
// FakeGarminUsb           fake_garmin_usb.h  a Garmin unit on USB without a bus: every Garmin
//                                           USB port opens it while it lives; interrupt and
//                                           bulk packets queued by the test, writes recorded
//
// A typical driver test:
//   kit::TestClock clock;
//   kit::InstrumentScript script;
//   script.on("$PBRSNP,*21\r\n", "$PBSNP,Competino,Pilot,1.13,6125*3A\r\n", 30);
//   auto port = std::make_shared<kit::FakePort>(script, &clock);
//   kit::RecordingCommDialog dialog(&clock);
//   auto driver = std::make_shared<Competino>();
//   ASSERT_TRUE(dialog.connectDriver(driver, port, "/dev/ttyUSB0"));
//   clock.advance(30);  clock.processEvents();
//   EXPECT_EQ(port->writes.first().bytes, "$PBRSNP,*21\r\n");
//   EXPECT_EQ(port->writes.first().line.baud, 57600u);
//
// Port notifications are posted (queued) unless the driver's settings ask for message
// mode: let them through with clock.processEvents() (FakePort) or pty.waitFor() (pty).

#include "fake_garmin_usb.h"
#include "instrument_script.h"
#include "recording_comm_dialog.h"
#include "scripted_instrument.h"
#include "test_clock.h"
