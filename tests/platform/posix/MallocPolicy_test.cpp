#include "platform/posix/MallocPolicy.h"

#include <gtest/gtest.h>

#include <barrier>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <string>
#include <sys/resource.h>
#include <thread>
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

} // namespace
} // namespace zuvo
