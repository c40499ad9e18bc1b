// Text tables from outside bytes: every cell of the grid is readable, nothing leaks.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "a_lib/a_file.h"
#include "a_lib/a_filepkg.h"
#include "a_lib/a_util.h"

namespace {

const char* scratch_root() {
    static std::string root = [] {
        char tmpl[] = "/tmp/orv_fuzz_table_XXXXXX";
        const char* made = mkdtemp(tmpl);
        return std::string(made ? made : "/tmp");
    }();
    return root.c_str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    set_file_root(scratch_root());
    std::string path = std::string(scratch_root()) + "/t.txt";
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return 0;
    if (size) std::fwrite(data, 1, size, out);
    std::fclose(out);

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
