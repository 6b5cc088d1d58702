// The app's own saves killed at random moments: a child process advances the two picture
// counters in turn through the user data store, as captures do, and is killed with SIGKILL.
// After every kill the store must open with the last completed save of each counter (or the
// one in flight), never a damaged file, and the start must clear the dead writer's leftovers.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <thread>

#include "services/VornaUserData.h"
#include "test_services_fixture.h"

namespace {

class SettingsCrashTest : public ServiceTest {
protected:
    int leftovers(const char* marker) const {
        int n = 0;
        for (const auto& e : std::filesystem::directory_iterator(data))
            n += e.path().filename().string().find(marker) != std::string::npos ? 1 : 0;
        return n;
    }
};

const char* const kCounters[2] = {"photoCounterColoring", "photoCounterSticker"};

}  // namespace

TEST_F(SettingsCrashTest, CountersSurviveAKillAtAnyMoment) {
    std::mt19937 rng(777);
    int saved[2] = {1, 1};  // what the last completed save of each counter holds
    for (const char* key : kCounters) VornaUserData::SaveIntData(key, 1);
    int rounds = 0;
    for (; rounds < 200; ++rounds) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            eng::Settings::reset();
            // Each report says: this counter's save returned with this value.
            for (int n = saved[1] + 1;; ++n)
                for (int which = 0; which < 2; ++which) {
                    VornaUserData::SaveIntData(kCounters[which], n);
                    int report[2] = {which, n};
                    if (::write(fds[1], report, sizeof report) != sizeof report) ::_exit(2);
                }
        }
        ::close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(500 + rng() % 15000));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        int report[2];
        while (::read(fds[0], report, sizeof report) == sizeof report) saved[report[0]] = report[1];
        ::close(fds[0]);

        eng::Settings::reset();
        // The counter after the last reported one may have been cut short at any point.
        int inFlight = saved[0] == saved[1] ? 0 : 1;
        for (int which = 0; which < 2; ++which) {
            int onDisk = VornaUserData::LoadIntData(kCounters[which], -1);
            if (which == inFlight && onDisk == saved[1 - which] + (which == 0 ? 1 : 0)) saved[which] = onDisk;
            ASSERT_EQ(onDisk, saved[which]) << "round " << rounds << ", counter " << kCounters[which];
        }
        ASSERT_EQ(leftovers(".corrupt-"), 0) << "round " << rounds << " left a damaged file";
        ASSERT_EQ(leftovers(".tmp-"), 0) << "round " << rounds << ": the dead writer's temporary stayed";
    }
    EXPECT_GT(saved[0], 2) << "no save completed before any kill";
}
