// Text tables from outside bytes: every cell of the grid is readable, nothing leaks.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "a_lib/a_file.h"
#include "a_lib/a_filepkg.h"
#include "a_lib/a_util.h"
#include "tests/fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    set_memory_file("t.txt", data, size);

    const AllocCounters before = alloc_counters();
    TextTable table;
    table.Load("t.txt");
    size_t total = 0;
    for (int row = -1; row <= table.Rows(); ++row)
        for (int column = -1; column <= table.Columns(); ++column)
            total += std::strlen(table.Cell(column, row));
    if (total > size) std::abort();  // cells are pieces of the text
    table.Free();
    if (alloc_counters().live_count != before.live_count) std::abort();
    return 0;
}
