// Memory accounting, the exit report, the log and the polling lock.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "a_lib/a_util.h"
#include "newlib/tools.h"
#include "services_fixture.h"

namespace {

// Each test runs in its own folder, where failures write their "log.txt" lines.
using Alloc = ServicesTest;
using Log = ServicesTest;

// Each block costs 8 bytes of bookkeeping on top of what was asked, and the size counters include
// it. A request for 0 bytes therefore still yields a distinct, countable block.
TEST_F(Alloc, ZeroSizeBlocksAreUniqueAndCountTheHeader) {
    AllocCounters before = alloc_counters();
    void* a = A_ALLOC(0);
    void* b = A_ALLOC(0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(block_size(a), 0);
    AllocCounters mid = alloc_counters();
    EXPECT_EQ(mid.live_count - before.live_count, 2);
    // Two blocks of 0 bytes, each with its 8-byte header: 2 * (0 + 8) = 16.
    EXPECT_EQ(mid.alloc_size - before.alloc_size, 16);

    EXPECT_EQ(A_FREE(a), 1);
    AllocCounters after = alloc_counters();
    EXPECT_EQ(after.free_size - before.free_size, 8);
    EXPECT_EQ(after.free_count - before.free_count, 1);
    EXPECT_EQ(A_FREE(b), 1);
}

TEST_F(Alloc, SizesAndBlocksAreUsable) {
    AllocCounters before = alloc_counters();
    char* p = static_cast<char*>(A_ALLOC(1000));
    ASSERT_NE(p, nullptr);
    // Writing every byte of the block shows that the header does not eat into the 1000 bytes asked
    // for.
    for (int i = 0; i < 1000; ++i)
        p[i] = char(i);
    EXPECT_EQ(block_size(p), 1000);
    // 1000 bytes plus the 8-byte header; the free below must add the same 1008 to the other side,
    // or the exit report would see an imbalance.
    EXPECT_EQ(alloc_counters().alloc_size - before.alloc_size, 1008);
    EXPECT_EQ(A_FREE(p), 1);
    EXPECT_EQ(alloc_counters().free_size - before.free_size, 1008);
}

TEST_F(Alloc, NegativeSizeFails) {
    AllocCounters before = alloc_counters();
    testing::internal::CaptureStderr();
    // The failure line in the log names the line of the A_ALLOC call, so that call must stay
    // directly below this one; anything put between them breaks the comparison at the end.
    const int line = __LINE__ + 1;
    EXPECT_EQ(A_ALLOC(-5), nullptr);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("alloc failure"), std::string::npos) << err;
    EXPECT_NE(err.find("size=-5"), std::string::npos) << err;
    // A refused request is not counted, so no free is owed for it.
    EXPECT_EQ(alloc_counters().alloc_count, before.alloc_count);
    EXPECT_EQ(alloc_or_retry(-1), nullptr);
    // The whole log is compared: one line per failure, in call order. This works because the
    // fixture gives each test an empty folder. The alloc_or_retry line carries no file or line
    // number.
    EXPECT_EQ(log_text(), "error!! a_alloc(-5," + std::string(__FILE__) + "," +
                              std::to_string(line) + ")\nerror!! alloc_or_retry(-1)\n");
}

TEST_F(Alloc, DoubleAndForeignFreesChangeNothing) {
    void* p = A_ALLOC(24);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(A_FREE(p), 1);
    int local = 0;
    // The freed block and a stack address are never read as headers, which keeps this
    // clean under AddressSanitizer too.
    for (void* bad : {p, static_cast<void*>(&local)}) {
        // Taken anew for each bad pointer, so that either refused free is checked by itself.
        AllocCounters before = alloc_counters();
        testing::internal::CaptureStderr();
        EXPECT_EQ(A_FREE(bad), 0);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("free unknown memory"), std::string::npos) << err;
        EXPECT_NE(err.find("unknown memory block"), std::string::npos) << err;
        EXPECT_NE(err.find("free fail in"), std::string::npos) << err;
        AllocCounters after = alloc_counters();
        EXPECT_EQ(after.live_count, before.live_count);
        EXPECT_EQ(after.free_count, before.free_count);
        EXPECT_EQ(after.free_size, before.free_size);
    }
    std::string log = log_text();
    // One log line for each of the two refused frees; the three messages looked for above went to
    // stderr.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
    // rfind with position 0 matches only at the very start of the log.
    EXPECT_EQ(log.rfind("error!! a_free1(", 0), 0u) << log;
    EXPECT_NE(log.find("test_alloc.cpp,"), std::string::npos) << log;
    EXPECT_NE(log.find(") size:0\n"), std::string::npos) << log;
}

// Blocks from alloc_or_retry are known to the same accounting, so block_size and A_FREE accept
// them like those of A_ALLOC.
TEST_F(Alloc, AllocOrRetryGivesABlock) {
    void* p = alloc_or_retry(64);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(block_size(p), 64);
    EXPECT_EQ(A_FREE(p), 1);
}

// The exit report runs in a fresh child process: 3 blocks allocated and 2 freed show the
// count box and then the byte box.
TEST(AllocDeathTest, ExitReportShowsCountThenSizeBoxes) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The sums include the 8-byte headers: 10 + 20 + 30 + 3 * 8 = 84 allocated, 10 + 20 + 2 * 8 =
    // 46 freed. Block c is kept on purpose to make both pairs differ.
    EXPECT_EXIT(
        {
            void* a = A_ALLOC(10);
            void* b = A_ALLOC(20);
            void* c = A_ALLOC(30);
            A_FREE(a);
            A_FREE(b);
            (void)c;
            std::exit(0);
        },
        testing::ExitedWithCode(0),
        "alloc_sum != free_sum: alloc_count=3\nfree_count=2\n"
        "alloc_size != free_size: alloc_size=84\nfree_size=46");
}

TEST(AllocDeathTest, BalancedRunShowsNothing) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The report's return value becomes the exit code, so a balanced run must return 0. The
    // anchored pattern lets nothing but "done" appear on stderr.
    EXPECT_EXIT(
        {
            A_FREE(A_ALLOC(10));
            std::fprintf(stderr, "done\n");
            std::exit(report_alloc_balance());
        },
        testing::ExitedWithCode(0), "^done\n$");
}

TEST_F(Log, LinesAreAppendedOneByOne) {
    write_log("first %d", 1);
    // Opened and closed per line: the first line is on disk before the second is written.
    EXPECT_EQ(log_text(), "first 1\n");
    write_log("second %s", "two");
    EXPECT_EQ(log_text(), "first 1\nsecond two\n");
}

TEST(SpinLock, MakesAnUpdateExclusive) {
    SpinLock lock;
    int counter = 0;  // deliberately not atomic: only the lock protects it
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                lock.acquire(".t.");
                // Reading and writing back are separate steps, so two threads inside the lock at
                // once could lose an increment and the total would fall short of 4 * 20000.
                int v = counter;
                counter = v + 1;
                lock.release();
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(counter, 80000);
    // Once all threads are joined, neither a holder nor a waiter may remain counted.
    EXPECT_EQ(lock.held.load(), 0);
    EXPECT_EQ(lock.waiters.load(), 0);
}

// Four threads allocate and free sizes 0 to 63 at once. A lost update in the shared counters would
// show as a count other than 4 * 2000 or as unequal byte totals.
TEST(SpinLock, AccountingSurvivesConcurrentAllocAndFree) {
    AllocCounters before = alloc_counters();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 2000; ++i)
                A_FREE(A_ALLOC(i % 64));
        });
    for (std::thread& t : threads)
        t.join();
    AllocCounters after = alloc_counters();
    EXPECT_EQ(after.live_count, before.live_count);
    EXPECT_EQ(after.alloc_count - before.alloc_count, 8000);
    EXPECT_EQ(after.free_count - before.free_count, 8000);
    EXPECT_EQ(after.alloc_size - before.alloc_size, after.free_size - before.free_size);
}

TEST(TimeStamp, FieldsAreInRange) {
    LocalTimeStamp s;
    local_time_stamp(&s);
    EXPECT_GE(s.year, 2000);
    EXPECT_GE(s.month, 1);
    EXPECT_LE(s.month, 12);
    EXPECT_LE(s.day_of_week, 6);
    EXPECT_GE(s.day, 1);
    EXPECT_LE(s.day, 31);
    EXPECT_LE(s.hour, 23);
    EXPECT_LE(s.minute, 59);
    // 60 leaves room for a leap second.
    EXPECT_LE(s.second, 60);
}

}  // namespace
