// Accounted allocation, the engine log, polling locks and the local time stamp.
#pragma once

#include <atomic>
#include <cstdint>

// Every engine block comes from a_alloc and goes back through a_free1; the counters are
// compared at process exit and any imbalance is reported in message boxes.
//
// A block is preceded by an 8-byte header: the magic 0xAAAA while it is live (0 once freed)
// and the size the caller asked for. The caller gets the address just past the header.
constexpr uint32_t A_BLOCK_MAGIC = 0xAAAA;
constexpr int A_BLOCK_HEADER = 8;

void* a_alloc(int size, const char* file, int line);
// The same with every byte of the block zero. A large block comes straight from the system
// then, and its pages take no memory until they are written.
void* a_alloc_zeroed(int size, const char* file, int line);
int a_free1(void* block, const char* file, int line);
int block_size(void* block);

#define A_ALLOC(size) a_alloc((size), __FILE__, __LINE__)
#define A_ALLOC_ZEROED(size) a_alloc_zeroed((size), __FILE__, __LINE__)
#define A_FREE(block) a_free1((block), __FILE__, __LINE__)

struct AllocCounters {
    int32_t live_count;
    int32_t alloc_count;
    int32_t free_count;
    int32_t alloc_size;
    int32_t free_size;
};
AllocCounters alloc_counters();
// The exit report's checks, callable directly (tests); returns the number of boxes shown.
int report_alloc_balance();

// Appends one formatted line to "log.txt" (opened and closed for every line).
void write_log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Turns the log off (0) or back on (1, the default): the fuzz targets feed millions of bad
// files, and a line for each would fill the disk.
void set_log_enabled(int on);

// A polling lock: waiters sleep (waiters / 10 + 1) ms while it is held.
struct SpinLock {
    std::atomic<int32_t> held{0};
    std::atomic<int32_t> waiters{0};
    const char* name = "";
    void acquire(const char* tag);
    void release();
};

// Little-endian fields of the game's files (and of the block header), byte by byte, so
// that no reader depends on the host's order or on the alignment of a buffer.
inline uint16_t get_le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
inline uint32_t get_le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
inline void put_le16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void put_le32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

struct LocalTimeStamp {
    uint16_t year, month, day_of_week, day, hour, minute, second;
};
void local_time_stamp(LocalTimeStamp* stamp);
