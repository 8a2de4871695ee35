#include "platform/DeviceWatcher.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <thread>

TEST(ParseUsbIds, ReadsByPositionAndNeverPastTheEnd) {
    const struct {
        const char* name;
        bool ok;
        int vid, pid;
    } cases[] = {
        {R"(\\?\USB#VID_0403&PID_6001#A50285BI#{a5dcbf10})", true, 0x0403, 0x6001},
        {"/dev/ttyUSB0#USB#VID_1A86&PID_7523", true, 0x1A86, 0x7523},
        {"VID_1a86&PID_7523", true, 0x1A86, 0x7523},         // ends right after the product id
        {"VID_1a86&PID_752", false, -1, -1},                 // one character short
        {"VID_04", false, -1, -1},                           // short name
        {"xxVID_", false, -1, -1},                           // nothing after the marker
        {"/dev/ttyS0", false, -1, -1},                       // no ids at all
        {"VID_zz03&PID_6001", true, 0, 0x6001},              // hex reading stops at the first non-digit
        {"VID_12G4&PID_0x12", true, 0x12, 0},                // by position: whatever stands there
        {"VID_0001&PID_0002 VID_0003&PID_0004", true, 1, 2}, // the first marker counts
    };
    for (const auto& c : cases) {
        int vid = -1;
        int pid = -1;
        EXPECT_EQ(ParseUsbIds(QString::fromUtf8(c.name), vid, pid), c.ok) << c.name;
        EXPECT_EQ(vid, c.vid) << c.name;
        EXPECT_EQ(pid, c.pid) << c.name;
    }
}

TEST(DeviceWatcher, SystemNamesCarryTheIdsTheParserReads) {
    const QString name = DeviceWatcher::deviceName("/dev/ttyUSB0", "0403", "6001");
    EXPECT_EQ(name, "/dev/ttyUSB0#USB#VID_0403&PID_6001");
    int vid = 0;
    int pid = 0;
    ASSERT_TRUE(ParseUsbIds(name, vid, pid));
    EXPECT_EQ(vid, 0x0403);
    EXPECT_EQ(pid, 0x6001);
    EXPECT_EQ(DeviceWatcher::deviceName("/dev/ttyUSB1", "1a86", "7523"),
              "/dev/ttyUSB1#USB#VID_1A86&PID_7523");
    EXPECT_EQ(DeviceWatcher::deviceName("/dev/ttyS0", "", ""), "/dev/ttyS0");
}

TEST(DeviceWatcher, FakeSourceReportsToFakeWatchersOnly) {
    DeviceWatcher system; // whatever udev offers here, it must not see the fake events
    DeviceWatcher::setDefaultSource(DeviceWatcher::Source::Fake);
    DeviceWatcher fake;
    DeviceWatcher::setDefaultSource(DeviceWatcher::Source::System);
    EXPECT_EQ(fake.source(), DeviceWatcher::Source::Fake);
    EXPECT_FALSE(fake.isWatchingSystem());

    QStringList arrived;
    QStringList removed;
    int systemEvents = 0;
    QObject::connect(&fake, &DeviceWatcher::deviceArrived, [&](const QString& n) { arrived << n; });
    QObject::connect(&fake, &DeviceWatcher::deviceRemoved, [&](const QString& n) { removed << n; });
    QObject::connect(&system, &DeviceWatcher::deviceRemoved, [&] { ++systemEvents; });
    DeviceWatcher::fakeRemoval("/dev/ttyUSB0#USB#VID_0403&PID_6001");
    EXPECT_EQ(removed, QStringList{"/dev/ttyUSB0#USB#VID_0403&PID_6001"}) << "same thread: reported at once";
    EXPECT_TRUE(arrived.isEmpty());
    EXPECT_EQ(systemEvents, 0);

    // From another thread the event reaches the watcher through its own event loop.
    std::thread([] { DeviceWatcher::fakeArrival("/dev/ttyUSB0#USB#VID_0403&PID_6001"); }).join();
    EXPECT_EQ(arrived.count(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(arrived.count(), 1);
}

TEST(DeviceWatcher, QueuedEventForADeletedWatcherIsDropped) {
    DeviceWatcher::setDefaultSource(DeviceWatcher::Source::Fake);
    auto* watcher = new DeviceWatcher;
    DeviceWatcher::setDefaultSource(DeviceWatcher::Source::System);
    std::thread([] { DeviceWatcher::fakeRemoval("VID_0001&PID_0002"); }).join();
    delete watcher;
    QCoreApplication::processEvents();               // must not reach the deleted watcher
    DeviceWatcher::fakeRemoval("VID_0001&PID_0002"); // no watcher left: nothing happens
    SUCCEED();
}
