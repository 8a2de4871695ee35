// The window's roads, one table for every feature window: the window opened for the drive at 3 (drives 1
// and 3 on the bus), left open while the program moves to the other drive, while the link is lost and comes
// back, and while the drive restarts during the outage; then each of its controls that would write, then its
// close. Each row is one program start; its three cells are tests/e2e/WindowRoadsOnProgram.h's.
#include "app/MainMenu.h"
#include "e2e/WindowRoadsOnProgram.h"
#include "vibration/CEasyFFTDlg.h"

using namespace std::chrono_literals;

namespace {

class WindowRoads : public WindowRoadsOnProgram {};

// Easy FFT measuring on its drive. Its result is meant for that drive's notch filter and it shows nothing it
// read, so back on its drive Servo ON, a new command of the engineer's, enters the function again.
TEST_F(WindowRoads, EasyFft) {
    using F = CEasyFFTDlg;
    Row row;
    row.name = "Easy FFT";
    row.open = [this](const std::function<void(QWidget&)>& inside) {
        m_runModal = [&inside](QDialog& d) -> std::optional<int> {
            auto* dlg = dynamic_cast<F*>(&d);
            if (!dlg)
                return std::nullopt;
            return execWithScript(*dlg, [dlg, &inside] { inside(*dlg); });
        };
        EXPECT_TRUE(runMenuCommand(ID_EASY_FFT));
        m_runModal = {};
    };
    row.prepare = [this](QWidget& w) {
        auto& d = static_cast<F&>(w);
        clickThroughWindow(d.Item(F::IDC_SERVO));
        clickThroughWindow(d.Item(F::IDC_RUN));
        ASSERT_TRUE(waitFor([&] { return motion().moving; }, 3s)) << "the search did not start";
    };
    row.writers = [](QWidget& w) {
        auto& d = static_cast<F&>(w);
        return std::vector<QWidget*>{d.Item(F::IDC_SERVO), d.Item(F::IDC_RUN), d.Item(F::IDC_COMPLETE)};
    };
    row.check = [this](const Cell& cell) {
        EXPECT_TRUE(waitFor([&] { return motion().idle(); }, 3s))
            << "0x2000 = 0x" << std::hex << motion().function;
        if (cell.road == WindowRoad::OtherDrive)
            EXPECT_TRUE(WritesToWindowDrive(cell.afterRoad, cell.closed).empty());
    };
    RunWindowRoads(row);
}

} // namespace
