#include "platform/posix/MallocPolicy.h"

#include <gtest/gtest.h>

#include <barrier>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace zuvo {
namespace {

#if defined(__SANITIZE_ADDRESS__)
#define ZUVO_SKIP_UNDER_ASAN() GTEST_SKIP() << "the sanitizer's allocator stands in for glibc's"
#else
#define ZUVO_SKIP_UNDER_ASAN() (void)0
#endif

// What mpv does for every file it opens: a new thread zeroes a probe buffer
// of 10 MiB and frees it. Answers the pages that thread faulted in.
long probeLikeOpen() {
    long faults = 0;
    std::thread([&faults] {
        rusage before{};
        getrusage(RUSAGE_THREAD, &before);
        const size_t size = 10 * 1024 * 1024 + 64;
        void* buffer = nullptr;
        if (posix_memalign(&buffer, 64, size) != 0)
            return;
        std::memset(buffer, 0, size);
        // The compiler may not drop the writes to a buffer freed unread.
        asm volatile("" : : "r"(buffer) : "memory");
        std::free(buffer);
        rusage after{};
        getrusage(RUSAGE_THREAD, &after);
        faults = after.ru_minflt - before.ru_minflt;
    }).join();
    return faults;
}

TEST(MallocPolicy, ARepeatedLargeBufferIsNotFaultedInAgainForEachFile) {
    ZUVO_SKIP_UNDER_ASAN();
    setMallocPolicy();
    probeLikeOpen(); // the first one faults its pages in
    const long pages = 10 * 1024 * 1024 / 4096;
    for (int file = 0; file < 4; ++file)
        EXPECT_LT(probeLikeOpen(), pages / 10) << "file " << file;
}

int arenaCount() {
    char* text = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    malloc_info(0, out);
    std::fclose(out);
    int count = 0;
    for (const char* at = text; (at = std::strstr(at, "<heap nr=")); ++at)
        ++count;
    std::free(text);
    return count;
}

TEST(MallocPolicy, ManyThreadsAllocatingAtOnceShareAFewArenas) {
    ZUVO_SKIP_UNDER_ASAN();
    setMallocPolicy();
    const int before = arenaCount();
    // Sixteen threads, all alive at once, each allocating: without a bound
    // glibc gives most of them an arena of their own.
    constexpr int kThreads = 16;
    std::barrier allThere(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&allThere] {
            allThere.arrive_and_wait();
            std::vector<std::string> held;
            for (int n = 0; n < 200; ++n)
                held.emplace_back(1000, 'x');
            allThere.arrive_and_wait();
        });
    for (auto& t : threads)
        t.join();
    EXPECT_LE(arenaCount(), std::max(before, 2));
}

long residentKb() {
    long pages = 0, resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return -1;
    const int got = std::fscanf(statm, "%ld %ld", &pages, &resident);
    std::fclose(statm);
    return got == 2 ? resident * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}

// Under the policy freed blocks keep their pages; returned, they leave the
// process's resident memory.
TEST(MallocPolicy, FreedMemoryIsKeptUntilItIsReturned) {
    ZUVO_SKIP_UNDER_ASAN();
    setMallocPolicy();
    // Many small blocks, as a start's set-up leaves them, each touched.
    std::vector<void*> blocks;
    for (int i = 0; i < 8 * 1024; ++i) {
        blocks.push_back(std::malloc(1000));
        std::memset(blocks.back(), 1, 1000);
    }
    // One kept at the end, so that the freed ones are not the heap's top.
    void* last = std::malloc(1000);
    for (void* block : blocks)
        std::free(block);
    const long kept = residentKb();
    returnFreedMemory();
    const long returned = residentKb();
    std::free(last);
    ASSERT_GT(kept, 0);
    EXPECT_GT(kept - returned, 6 * 1024) << kept << " kB resident, " << returned << " after";
}

} // namespace
} // namespace zuvo
