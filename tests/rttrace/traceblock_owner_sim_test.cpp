// The drive has one trace control block, and three features program it: the triggered trace, the realtime
// trace and the inertia identification. While one holds it, each of the others is refused with a message
// naming the holder and writes nothing to the drive; once the holder has stopped, the block is free again.
#include "RealtimeFixture.h"

#include "shell/DriveOwner.h"
#include "trace/CTraceDlg.h"

#include <memory>

namespace {

enum class Feature { Trace, Realtime, Identification };

const DriveUser& UserOf(Feature f) {
    switch (f) {
    case Feature::Trace:
        return DriveUsers::Trace;
    case Feature::Realtime:
        return DriveUsers::RealtimeTrace;
    case Feature::Identification:
        break;
    }
    return DriveUsers::Identification;
}

class TraceBlockOwner : public RealtimeFixture {
protected:
    void SetUp() override {
        RealtimeFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(Connect());
        m_realtime = Open();
        ASSERT_NE(m_realtime, nullptr);
        ASSERT_EQ(Choose(m_realtime, {}), QDialog::Accepted);
        m_trace = std::make_unique<CTraceDlg>();
        m_trace->EnsureInit();
        TraceSettings& s = m_trace->m_settings;
        s.TraceData1 = 0x01;
        s.TraceIO1 = 0x01;
        s.PriTrigger = 10;
        s.TriggerA = 0x001F;
        m_messages.clear();
    }
    void TearDown() override {
        m_trace.reset();
        RealtimeFixture::TearDown();
    }

    // Start (or, for the identification, take the block as its wizard does); true when it went ahead.
    bool Start(Feature f) {
        switch (f) {
        case Feature::Trace:
            m_trace->OnStartStop();
            return m_trace->m_bRunning != 0;
        case Feature::Realtime:
            m_realtime->OnBnClickedStartStop();
            return m_realtime->Sampler().Running();
        case Feature::Identification:
            return DriveOwner::TakeOrRefuse(DriveResource::TraceBlock, DriveUsers::Identification);
        }
        return false;
    }
    void Stop(Feature f) {
        switch (f) {
        case Feature::Trace:
            m_trace->OnStartStop();
            break;
        case Feature::Realtime:
            m_realtime->OnBnClickedStartStop();
            break;
        case Feature::Identification:
            DriveOwner::Give(DriveResource::TraceBlock, DriveUsers::Identification);
            break;
        }
    }

    CRealtimeTraceDlg* m_realtime = nullptr;
    std::unique_ptr<CTraceDlg> m_trace;
};

TEST_F(TraceBlockOwner, EachPairIsRefusedBothWaysWithoutAWrite) {
    const Feature all[] = {Feature::Trace, Feature::Realtime, Feature::Identification};
    for (Feature holder : all) {
        for (Feature asker : all) {
            if (asker == holder)
                continue;
            SCOPED_TRACE(std::string(UserOf(holder).english) + " holds, " + UserOf(asker).english + " asks");
            ASSERT_TRUE(Start(holder));
            ASSERT_EQ(DriveOwner::Holder(DriveResource::TraceBlock), &UserOf(holder));
            m_messages.clear();
            m_sim.clearLog();

            EXPECT_FALSE(Start(asker));
            EXPECT_EQ(m_messages.texts(), std::vector<std::string>{DriveOwner::RefusalText(
                                              DriveResource::TraceBlock, UserOf(holder))});
            // Not a register of the block, nor anything else, was written by the refused feature.
            for (const SimRequest& r : m_sim.log())
                EXPECT_NE(r.function == 6 || r.function == 16, true) << std::hex << r.address;
            EXPECT_EQ(DriveOwner::Holder(DriveResource::TraceBlock), &UserOf(holder));
            EXPECT_FALSE(m_realtime->Sampler().Running() && asker == Feature::Realtime);
            // A refused realtime trace keeps its window as it was: settings and view buttons at hand.
            if (asker == Feature::Realtime) {
                EXPECT_TRUE(m_realtime->item(CRealtimeTraceDlg::IDC_SETTINGS)->isEnabled());
                EXPECT_TRUE(m_realtime->item(CRealtimeTraceDlg::IDC_DATA1_SCALE)->isEnabled());
            }
            EXPECT_FALSE(m_trace->m_bRunning != 0 && asker == Feature::Trace);

            Stop(holder);
            EXPECT_EQ(DriveOwner::Holder(DriveResource::TraceBlock), nullptr);
        }
    }
    // A trace window that goes away while armed gives the block back.
    ASSERT_TRUE(Start(Feature::Trace));
    m_trace.reset();
    EXPECT_EQ(DriveOwner::Holder(DriveResource::TraceBlock), nullptr);
    // Freed, the block can be taken by any of them: the realtime trace programs it from its first register.
    m_sim.clearLog();
    m_messages.clear();
    ASSERT_TRUE(Start(Feature::Realtime));
    EXPECT_TRUE(m_messages.texts().empty());
    const auto writes = Requests(6);
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes.front().address, 0x2006);
    Stop(Feature::Realtime);
}

} // namespace
