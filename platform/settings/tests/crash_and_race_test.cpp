// Writers killed half-way and writers racing each other, with real child processes.
#include "tbx/settings/profile.h"
#include "tbx/settings/store.h"

#include "durable_file.h"
#include "temp_dir.h"

#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tbx::settings {
namespace {

using detail::WriteStage;
using testing::readBytes;
using testing::TempDir;

// The child stops at the first time it reaches this stage, tells the parent and waits to be
// killed.
WriteStage g_stopAt;
// Set in the child after the fork, like g_stopAt, so the parent's copies stay as they are.
int g_reportFd = -1;

// Installed as the write hook and called at the stages of a write; a stage other than the chosen
// one passes straight through.
void stopHere(WriteStage stage) {
    if (stage != g_stopAt) {
        return;
    }
    const char c = 's';
    (void)!::write(g_reportFd, &c, 1);
    // pause() returns after a handled signal, so it is repeated: the write must stay half-done
    // until SIGKILL arrives.
    for (;;) {
        ::pause();
    }
}

// Runs `work` in a child process that is killed with SIGKILL when it reaches `stage`.
void killChildAt(WriteStage stage, const std::function<void()>& work) {
    // The pipe carries one byte from the child, sent once it has reached the stage, so the kill
    // cannot come too early.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(fds[0]);
        g_stopAt = stage;
        g_reportFd = fds[1];
        // The hook is set in the child alone; the writes that the parent makes afterwards run
        // through without stopping.
        detail::setWriteHook(stopHere);
        work();
        ::_exit(3); // the write finished without reaching the stage
    }
    ::close(fds[1]);
    char c = 0;
    // A child that finishes without stopping closes its end, and read() answers 0 instead of 1.
    // This works because the parent has closed its own write end; otherwise it would wait here
    // forever.
    const bool stopped = ::read(fds[0], &c, 1) == 1;
    ::close(fds[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Checked only after the child was killed and reaped, so that a failure leaves no process
    // behind.
    ASSERT_TRUE(stopped) << "the child never reached the stage";
    ASSERT_TRUE(WIFSIGNALED(status));
}

// Runs `work(i)` in `count` children that start together; answers whether all succeeded.
bool runTogether(int count, const std::function<bool(int)>& work) {
    // Nothing is ever written to this pipe. The children block in read() until the last write end
    // is closed, which is why each child closes its own copy first.
    int gate[2];
    if (::pipe(gate) != 0) {
        return false;
    }
    std::vector<pid_t> children;
    for (int i = 0; i < count; ++i) {
        const pid_t child = ::fork();
        // The child leaves through _exit, so it neither returns into the test nor runs the
        // destructors and exit handlers it shares with the parent.
        if (child == 0) {
            ::close(gate[1]);
            char c = 0;
            (void)!::read(gate[0], &c, 1); // returns when the parent closes the gate
            ::_exit(work(i) ? 0 : 1);
        }
        children.push_back(child);
    }
    ::close(gate[0]);
    ::close(gate[1]);
    bool ok = true;
    for (pid_t child : children) {
        int status = 0;
        // `ok` stands last so that waitpid() runs for each child even after one has failed.
        ok = ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
             WEXITSTATUS(status) == 0 && ok;
    }
    return ok;
}

class CrashTest : public ::testing::TestWithParam<WriteStage> {
protected:
    TempDir dir;
};

TEST_P(CrashTest, StoreKeepsTheOldContentWhenTheWriterDies) {
    const auto file = dir / "settings.store";
    const Key key{Root::CurrentUser, "Software\\BrannockSystems\\Rillwy\\State"};
    const Bytes oldBlob(300000, 0x11); // several chunks, so the kill falls inside the file
    {
        Store store(file);
        ASSERT_TRUE(store.setValue(key, "Layout", oldBlob));
        ASSERT_TRUE(store.setValue(key, "Version", int32_t{1}));
    }
    const std::string before = readBytes(file);
    // The child opens a Store of its own, as a separate program would, and dies inside the write
    // that replaces the blob.
    killChildAt(GetParam(), [&] {
        Store store(file);
        store.setValue(key, "Layout", Bytes(300000, 0x22));
    });
    // Compared before the next write, which changes the file. The whole file must be the same, not
    // just the value under attempt.
    EXPECT_EQ(readBytes(file), before);

    Store after(file); // the lock died with the child; the next writer goes ahead
    EXPECT_EQ(after.getValue(key, "Layout"), Value(oldBlob));
    ASSERT_TRUE(after.setValue(key, "Version", int32_t{2}));
    // A new Store reads the value from the file, not from what `after` may hold.
    EXPECT_EQ(Store(file).getValue(key, "Version"), Value(int32_t{2}));
}

TEST_P(CrashTest, ProfileKeepsTheOldContentWhenTheWriterDies) {
    const std::string ini = (dir / "setup.ini").string();
    ASSERT_TRUE(profile::writeString(ini, "GENERAL", "Signature", std::string(200000, 'a')));
    const std::string before = readBytes(ini);
    killChildAt(GetParam(), [&] {
        profile::writeString(ini, "GENERAL", "Signature", std::string(200000, 'b'));
    });
    EXPECT_EQ(readBytes(ini), before);
    ASSERT_TRUE(profile::writeString(ini, "GENERAL", "Version", "2"));
    EXPECT_EQ(profile::getInt(ini, "GENERAL", "Version", 0), 2);
    // The killed writer's temporary file went with the next write.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        names.push_back(entry.path().filename().string());
    }
    // The list must match exactly, so a file of any other name left beside setup.ini fails the
    // test.
    EXPECT_EQ(names, std::vector<std::string>{"setup.ini"});
}

// Two tests at two stages make four runs. At both stages the new content is not yet in place, so
// the old one is expected.
INSTANTIATE_TEST_SUITE_P(Stages, CrashTest,
                         ::testing::Values(WriteStage::ChunkWritten, WriteStage::BeforeRename));

TEST(RaceTest, TwoProcessesWritingTheStoreLoseNoValue) {
    TempDir dir;
    const auto file = dir / "settings.store";
    constexpr int kWriters = 2;
    constexpr int kValues = 40;
    const Key key{Root::CurrentUser, "Software\\Program Settings\\Benchwise\\Connections"};
    ASSERT_TRUE(runTogether(kWriters, [&](int writer) {
        Store store(file);
        for (int j = 0; j < kValues; ++j) {
            // Even numbers go to the shared key and odd ones to the writer's own subkey. Both live
            // in one file, so a writer that saved a stale picture of it would drop the other's
            // values, even those under another key.
            const Key own{key.root, key.path + "\\W" + std::to_string(writer)};
            if (!store.setValue(j % 2 == 0 ? key : own,
                                "v" + std::to_string(writer) + "_" + std::to_string(j),
                                int32_t{j})) {
                return false;
            }
        }
        return true;
    }));
    Store store(file);
    for (int writer = 0; writer < kWriters; ++writer) {
        const Key own{key.root, key.path + "\\W" + std::to_string(writer)};
        for (int j = 0; j < kValues; ++j) {
            const std::string name = "v" + std::to_string(writer) + "_" + std::to_string(j);
            // Names carry the writer's number and do not collide, so all 80 values must be found.
            EXPECT_EQ(store.getValue(j % 2 == 0 ? key : own, name), Value(int32_t{j})) << name;
        }
    }
}

TEST(RaceTest, TwoProcessesWritingOneProfileLoseNoKey) {
    TempDir dir;
    const std::string ini = (dir / "benchkit.ini").string();
    constexpr int kWriters = 2;
    constexpr int kKeys = 100;
    ASSERT_TRUE(runTogether(kWriters, [&](int writer) {
        for (int j = 0; j < kKeys; ++j) {
            if (!profile::writeInt(ini, "Setup",
                                   "k" + std::to_string(writer) + "_" + std::to_string(j), j)) {
                return false;
            }
        }
        return true;
    }));
    for (int writer = 0; writer < kWriters; ++writer) {
        for (int j = 0; j < kKeys; ++j) {
            // The values written are 0 to 99, so the default -1 can only mean a lost key.
            EXPECT_EQ(profile::getInt(ini, "Setup",
                                      "k" + std::to_string(writer) + "_" + std::to_string(j), -1),
                      j);
        }
    }
}

TEST(RaceTest, ThreadsSharingOneStoreAndOneProfileLoseNothing) {
    TempDir dir;
    Store store(dir / "settings.store");
    const std::string ini = (dir / "setup.ini").string();
    const Key key{Root::CurrentUser, "Software\\BrannockSystems\\Rillwy\\Setting"};
    constexpr int kThreads = 3;
    constexpr int kWrites = 30;
    std::vector<std::thread> threads;
    threads.reserve(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        // `t` is captured by value because the loop changes it while the threads run; the rest is
        // shared by reference and outlives them, as they are joined below.
        threads.emplace_back([&, t] {
            for (int j = 0; j < kWrites; ++j) {
                const std::string name = "t" + std::to_string(t) + "_" + std::to_string(j);
                store.setValue(key, name, int32_t{j});
                profile::writeInt(ini, "RESULT", name, j);
                (void)profile::getInt(ini, "RESULT", "t0_0", 0); // readers run alongside
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // The threads do not check their writes; the count does. 3 threads with 30 different names
    // each must leave 90 values, and as many keys in the profile.
    EXPECT_EQ(store.values(key).size(), std::size_t{kThreads * kWrites});
    EXPECT_EQ(profile::keyNames(ini, "RESULT").size(), std::size_t{kThreads * kWrites});
}

} // namespace
} // namespace tbx::settings
