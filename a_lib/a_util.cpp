// Accounted allocation, the engine log, polling locks and the local time stamp.
#include "a_lib/a_util.h"

#include <atomic>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <unordered_set>

#include "a_lib/a_file.h"
#include "platform/platform.h"

namespace {

// The counters wrap like the 32-bit interlocked counters they stand for; atomic arithmetic
// on signed integers is defined to wrap.
std::atomic<int32_t> g_live_count{0};
std::atomic<int32_t> g_alloc_count{0};
std::atomic<int32_t> g_free_count{0};
std::atomic<int32_t> g_alloc_size{0};
std::atomic<int32_t> g_free_size{0};
std::atomic<int> g_report_registered{0};

SpinLock g_alloc_lock;  // ".m1.": the raw allocator
SpinLock g_free_lock;   // ".m2.": the raw free
// The set of live blocks. The header alone cannot tell a live block from a freed or a
// foreign one without reading memory that may no longer (or never did) belong to us, so a
// header is only looked at once the address is known to be live. Allocation and free hold
// different locks, so the set has its own. It is never destroyed: blocks may still be freed
// by static destructors after exit handlers have run.
SpinLock g_live_lock;
std::unordered_set<const void*>* g_live_blocks = nullptr;

void live_insert(const void* block) {
    g_live_lock.acquire(".mt.");
    if (!g_live_blocks) g_live_blocks = new std::unordered_set<const void*>();
    g_live_blocks->insert(block);
    g_live_lock.release();
}

int live_contains(const void* block) {
    g_live_lock.acquire(".mt.");
    int found = g_live_blocks && g_live_blocks->count(block) ? 1 : 0;
    g_live_lock.release();
    return found;
}

void live_erase(const void* block) {
    g_live_lock.acquire(".mt.");
    if (g_live_blocks) g_live_blocks->erase(block);
    g_live_lock.release();
}

// The block's header, or null when the address is not a live block of ours.
unsigned char* live_header(void* block) {
    if (!block || !live_contains(block)) return nullptr;
    unsigned char* header = static_cast<unsigned char*>(block) - A_BLOCK_HEADER;
    if (get_le32(header) != A_BLOCK_MAGIC) return nullptr;
    return header;
}

void exit_report() {
    report_alloc_balance();
}

void* raw_alloc(int size, bool zeroed) {
    g_alloc_lock.acquire(".m1.");
    void* result = nullptr;
    unsigned char* header = nullptr;
    if (size >= 0) {
        const size_t bytes = size_t(size) + A_BLOCK_HEADER;
        header = static_cast<unsigned char*>(zeroed ? std::calloc(1, bytes) : std::malloc(bytes));
    }
    if (header) {
        g_live_count.fetch_add(1);
        g_alloc_count.fetch_add(1);
        put_le32(header, A_BLOCK_MAGIC);
        put_le32(header + 4, uint32_t(size));
        // The byte total wraps as the 32-bit counter does; the size fits an int by the check
        // above, the header may push it over.
        g_alloc_size.fetch_add(int32_t(uint32_t(size) + A_BLOCK_HEADER));
        result = header + A_BLOCK_HEADER;
        live_insert(result);
        if (!g_report_registered.exchange(1)) std::atexit(exit_report);
    } else {
        char text[96];
        std::snprintf(text, sizeof text, "size=%d an=%d as=%d", size, int(g_live_count.load()),
                      int(g_alloc_count.load()));
        plat::message_box(text, "alloc failure", plat::MB_OK);
    }
    g_alloc_lock.release();
    return result;
}

int raw_free(void* block) {
    g_free_lock.acquire(".m2.");
    unsigned char* header = g_live_count.load() > 0 ? live_header(block) : nullptr;
    if (header) {
        int32_t size = int32_t(get_le32(header + 4));
        g_free_size.fetch_add(int32_t(uint32_t(size) + A_BLOCK_HEADER));
        g_free_count.fetch_add(1);
        g_live_count.fetch_sub(1);
        put_le32(header, 0);
        live_erase(block);
        std::free(header);
        g_free_lock.release();
        return 1;
    }
    char text[48];
    std::snprintf(text, sizeof text, "ptr:%lx", static_cast<unsigned long>(uintptr_t(block)));
    plat::message_box(text, "free unknown memory", plat::MB_OK);
    g_free_lock.release();
    return 0;
}

void* alloc_or_report(int size, bool zeroed, const char* file, int line) {
    void* block = raw_alloc(size, zeroed);
    if (!block) {
        std::fprintf(stderr, "alloc fail in %s %d\n", file, line);
        write_log("error!! a_alloc(%d,%s,%d)", size, file, line);
    }
    return block;
}

}  // namespace

void* a_alloc(int size, const char* file, int line) {
    return alloc_or_report(size, false, file, line);
}

void* a_alloc_zeroed(int size, const char* file, int line) {
    return alloc_or_report(size, true, file, line);
}

int a_free1(void* block, const char* file, int line) {
    if (raw_free(block)) return 1;
    std::fprintf(stderr, "free fail in %s %d size:%d\n", file, line, block_size(block));
    write_log("error!! a_free1(%lx,%s,%d) size:%d", static_cast<unsigned long>(uintptr_t(block)),
              file, line, block_size(block));
    return 0;
}

int block_size(void* block) {
    unsigned char* header = live_header(block);
    if (header) return int32_t(get_le32(header + 4));
    char text[48];
    std::snprintf(text, sizeof text, "ptr:%lx", static_cast<unsigned long>(uintptr_t(block)));
    plat::message_box(text, "unknown memory block", plat::MB_OK);
    return 0;
}

AllocCounters alloc_counters() {
    AllocCounters c;
    c.live_count = g_live_count.load();
    c.alloc_count = g_alloc_count.load();
    c.free_count = g_free_count.load();
    c.alloc_size = g_alloc_size.load();
    c.free_size = g_free_size.load();
    return c;
}

int report_alloc_balance() {
    AllocCounters c = alloc_counters();
    int boxes = 0;
    char text[96];
    if (c.alloc_count != c.free_count) {
        std::snprintf(text, sizeof text, "alloc_count=%d\nfree_count=%d", int(c.alloc_count),
                      int(c.free_count));
        plat::message_box(text, "alloc_sum != free_sum", plat::MB_OK);
        ++boxes;
    }
    if (c.alloc_size != c.free_size) {
        std::snprintf(text, sizeof text, "alloc_size=%d\nfree_size=%d", int(c.alloc_size),
                      int(c.free_size));
        plat::message_box(text, "alloc_size != free_size", plat::MB_OK);
        ++boxes;
    }
    return boxes;
}

namespace {
std::atomic<int> g_log_enabled{1};
}

void set_log_enabled(int on) {
    g_log_enabled = on ? 1 : 0;
}

void write_log(const char* format, ...) {
    if (!g_log_enabled) return;
    // Opened and closed for every line, so that the log survives a crash; a log that cannot
    // be opened just loses the line. It lies where the game writes its own files.
    const std::string host = resolve_write_path("log.txt");
    std::FILE* f = host.empty() ? nullptr : std::fopen(host.c_str(), "a");
    if (!f) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(f, format, args);
    va_end(args);
    std::fputc('\n', f);
    std::fclose(f);
}

void SpinLock::acquire(const char* tag) {
    waiters.fetch_add(1);
    for (;;) {
        while (held.load() != 0)
            plat::sleep(uint32_t(waiters.load() / 10 + 1));
        if (held.fetch_add(1) + 1 == 1) break;
        held.fetch_sub(1);
    }
    name = tag;
    waiters.fetch_sub(1);
}

void SpinLock::release() {
    held.fetch_sub(1);
}

void local_time_stamp(LocalTimeStamp* stamp) {
    std::time_t now = std::time(nullptr);
    std::tm local;
    std::memset(&local, 0, sizeof local);
    localtime_r(&now, &local);
    stamp->year = uint16_t(local.tm_year + 1900);
    stamp->month = uint16_t(local.tm_mon + 1);
    stamp->day_of_week = uint16_t(local.tm_wday);
    stamp->day = uint16_t(local.tm_mday);
    stamp->hour = uint16_t(local.tm_hour);
    stamp->minute = uint16_t(local.tm_min);
    stamp->second = uint16_t(local.tm_sec);
}
