// Tab-separated text tables.
#include "a_lib/a_util.h"
#include "services_fixture.h"

namespace {

using Table = ServicesTest;

// The grid is as wide as its widest row, and shorter rows are filled up with empty cells: "a b c"
// over "d" makes 3 columns, 2 rows and two empty cells after the "d".
struct TableCase {
    const char* what;
    std::string text;
    int columns, rows;
    std::vector<std::vector<std::string>> cells;  // [row][column]
};

// A CR ends a row and an LF straight after it is swallowed, so "ab\rcd\r" is two rows, while text
// behind the last CR is not a row at all.
TEST_F(Table, CutsTextIntoCells) {
    const TableCase cases[] = {
        {"grid with a short row", "a\tb\tc\r\nd\r\n", 3, 2, {{"a", "b", "c"}, {"d", "", ""}}},
        {"quotes", "\"word\"\t\"open\t\"\"\t\"\r\n", 4, 1, {{"word", "\"open", "", "\""}}},
        {"no final CR drops the last line", "a\tb\r\nlost\tline", 2, 1, {{"a", "b"}}},
        {"empty cells", "\t\r\n\r\n", 2, 2, {{"", ""}, {"", ""}}},
        {"CR without LF keeps the next byte", "ab\rcd\r", 1, 2, {{"ab"}, {"cd"}}},
        {"LF only is no row", "a\nb\n", 0, 0, {}},
        {"Big5 text", "\xA4\x40\t\xA4\x41\r\n", 2, 1, {{"\xA4\x40", "\xA4\x41"}}},
    };
    AllocCounters before = alloc_counters();
    for (const TableCase& c : cases) {
        put_file(root_ / "data" / "t.txt", c.text);
        TextTable t;
        // Written as data/t.txt but asked for as data\T.TXT: Load has to cope with the backslash
        // and with the other letter case.
        ASSERT_EQ(t.Load("data\\T.TXT"), 1);
        EXPECT_EQ(t.Columns(), c.columns) << c.what;
        EXPECT_EQ(t.Rows(), c.rows) << c.what;
        for (int r = 0; r < int(c.cells.size()); ++r)
            for (int col = 0; col < int(c.cells[r].size()); ++col)
                EXPECT_EQ(t.Cell(col, r), c.cells[r][col]) << c.what << " " << col << "," << r;
        // Outside the grid (negative numbers included) is an empty cell.
        for (auto [col, r] : {std::pair{c.columns, 0}, {0, c.rows}, {-1, 0}, {0, -1}})
            EXPECT_STREQ(t.Cell(col, r), "") << c.what;
        t.Free();
        EXPECT_EQ(t.Rows(), 0);
        EXPECT_STREQ(t.Cell(0, 0), "");
    }
    EXPECT_EQ(alloc_counters().live_count, before.live_count);
}

TEST_F(Table, MissingOrOversizedFilesAreEmptyTables) {
    TextTable t;
    // Load answers 1 even when the file does not exist, so a caller has to look at Rows() to learn
    // that nothing came in.
    EXPECT_EQ(t.Load("data\\none.txt"), 1);
    EXPECT_EQ(t.Rows(), 0);
    EXPECT_STREQ(t.Cell(0, 0), "");

    // Many rows times one very wide row would be billions of cells.
    std::string wide(5000, '\t');
    // 5000 tabs separate 5001 cells. The wide line is one row and each of the 10000 lone CRs ends
    // another, hence the 10001 rows in the log line.
    std::string text = wide + "\r\n" + std::string(5000 * 2, '\r');
    put_file(root_ / "big.txt", text);
    AllocCounters before = alloc_counters();
    EXPECT_EQ(t.Load("big.txt"), 1);
    EXPECT_EQ(t.Rows(), 0);
    EXPECT_EQ(alloc_counters().live_count, before.live_count);
    EXPECT_EQ(log_text(), "table too large: big.txt (5001 x 10001)\n");
}

TEST_F(Table, LoadsFromAnArchiveAndReloads) {
    put_file(root_ / "data.apkg", build_archive({{"TIPSTTL.TXT", "1\tTitle\r\n2\tNext\r\n"}}));
    put_file(root_ / "other.txt", "x\r\n");
    TextTable t;
    ASSERT_EQ(t.Load("data\\TipsTTL.txt"), 1);
    EXPECT_EQ(t.Rows(), 2);
    EXPECT_STREQ(t.Cell(1, 1), "Next");
    // Counted while the first table is still loaded, so equal counts after the second Load mean
    // that the old table's memory was given back.
    AllocCounters before = alloc_counters();
    ASSERT_EQ(t.Load("other.txt"), 1);  // a second Load releases the first table
    EXPECT_STREQ(t.Cell(0, 0), "x");
    EXPECT_EQ(alloc_counters().live_count, before.live_count);
    t.Free();
}

}  // namespace
