// The table generator run on altered copies of content/: the build must stop with the
// file and line of what is wrong.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/unit/state/state_test_util.h"

namespace fs = std::filesystem;

namespace {

// Runs the table generator as a separate process on a scratch copy of the content tables and
// judges it by exit status, messages and output file. A test edits single table lines or adds
// scripts in that copy, calls run once its changes are in place, then searches the captured text
// or the generated source. The folder is built before each test and removed after it, so an edit
// cannot reach the shipped tables or another test.
struct ToolRun {
    // The raw wait status from pclose, so exit code 1 reads as 256; the tests only compare it with
    // 0. It stays -1 when the tool could not be started, which can never pass for success.
    int status;
    std::string output;
};

class TablesGenerator : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the unique name over the X's in place, so this must be a writable array
        // and not a pointer to a literal.
        char templ[] = "/tmp/orv_tables_XXXXXX";
        dir = mkdtemp(templ);
        fs::create_directories(fs::path(dir) / "content");
        fs::copy(fs::path(ORV_CONTENT_DIR) / "tables", fs::path(dir) / "content" / "tables",
                 fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(dir); }

    ToolRun run() {
        // Standard error is joined to standard output because popen captures only the latter and
        // the tests look for error messages.
        std::string cmd =
            std::string(ORV_TABLES_TOOL) + " tables " + dir + "/content " + dir + "/out.cpp 2>&1";
        ToolRun r{-1, ""};
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) return r;
        char buf[4096];
        size_t n;
        // Reading to the end before pclose lets the tool write everything; closing early could
        // kill it in the middle of its messages.
        while ((n = fread(buf, 1, sizeof buf, p)) > 0)
            r.output.append(buf, n);
        r.status = pclose(p);
        return r;
    }
    std::string table(const char* name) { return dir + "/content/tables/" + name; }
    // Rewrites one line (counted from 1) of a table; an empty replacement removes it.
    void edit_line(const char* name, int line, const std::string* replacement) {
        // Removal is asked for with a null pointer; a pointer to an empty string would leave a
        // blank line, and the lines below would keep their numbers.
        std::string text = read_host_file(table(name)), out;
        size_t pos = 0;
        for (int n = 1; pos < text.size(); n++) {
            size_t nl = text.find('\n', pos);
            std::string l = text.substr(pos, nl - pos + 1);
            if (n != line)
                out += l;
            else if (replacement)
                out += *replacement + "\n";
            pos = nl == std::string::npos ? text.size() : nl + 1;
        }
        write_host_file(table(name), out);
    }
    void script(const char* name, const std::string& text) {
        write_host_file(dir + "/content/scripts/" + name + ".txt", text);
    }
    std::string dir;
};

TEST_F(TablesGenerator, TheShippedTablesPass) {
    ToolRun r = run();
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(fs::exists(dir + "/out.cpp"));
}

TEST_F(TablesGenerator, ARemovedRowStopsTheBuildAtItsPlace) {
    struct Case {
        const char* file;
        int line;
        const char* message;
    } cases[] = {
        // Line 11 holds row 9: the row after it now stands in its place.
        {"script_names.tsv", 11, "script_names.tsv:11: row number \"10\" where 9 belongs"},
        {"picture_register.tsv", 300, "picture_register.tsv:300: row number"},
        {"album.tsv", 2, "album.tsv:2: row number \"1\" where 0 belongs"},
        {"titles.tsv", 30, "titles.tsv:30: row number"},
        // Line 141 is the first "-1": the first two groups become one, five in all.
        {"tint.tsv", 141, "there must be 6, one for each tint colour"},
    };
    for (const Case& c : cases) {
        TearDown(); // a fresh copy for each case
        SetUp();
        // Removing a line shifts the later rows up and also leaves the table one row short. Both
        // complaints are expected from the same run, so the tool has to go on checking after its
        // first error.
        edit_line(c.file, c.line, nullptr);
        write_host_file(dir + "/out.cpp", "// from an earlier run"); // must not survive
        ToolRun r = run();
        EXPECT_NE(r.status, 0) << c.file;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.file << ":\n" << r.output;
        EXPECT_NE(r.output.find("rows, it must have"), std::string::npos) << r.output;
        EXPECT_FALSE(fs::exists(dir + "/out.cpp"));
    }
}

TEST_F(TablesGenerator, TextsThatBig5CannotHoldOrThatDoNotFitFail) {
    const std::string emoji = "0\tＥＮＤＩＮＧ\xF0\x9F\x98\x80";
    edit_line("summary_labels.tsv", 2, &emoji);
    const std::string simplified = "3\t简体"; // simplified-only characters
    edit_line("summary_labels.tsv", 5, &simplified);
    // 40 one-byte letters and 12 two-byte characters make 40 + 24 = 64 bytes, one more than fits.
    // In UTF-8 the same text has 76 bytes, so the 64 in the message shows that the length is taken
    // after conversion.
    const std::string wide = "1\t" + std::string(40, 'A') + "一二三四五六七八九十一二";
    edit_line("summary_labels.tsv", 3, &wide);
    ToolRun r = run();
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("summary_labels.tsv:2: label: the character"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("summary_labels.tsv:5: label:"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("summary_labels.tsv:3: label is 64 Big5 bytes, the field holds 63"),
              std::string::npos)
        << r.output;
}

TEST_F(TablesGenerator, AWrongTitleOrderIsCaught) {
    const std::string swapped = "25\tTITLE_VA2_11";
    edit_line("titles.tsv", 27, &swapped);
    ToolRun r = run();
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("titles.tsv:27: row 25 must be TITLE_VA2_10"), std::string::npos)
        << r.output;
}

TEST_F(TablesGenerator, ChoicesComeFromTheScriptsInScriptOrder) {
    // The first CASE label ends in a colon and the second does not; both must come out as bare
    // names.
    script("PR_01", "TITLE_SET,TITLE_PR_01\r\n"
                    "SELECT,LR_SEL,2\r\n"
                    "SELDT,\"上山\"\r\n"
                    "SELDT,\"留下\",LF_T00\r\n"
                    "SWITCH,LR_SEL,2\r\n"
                    "CASE,0,PR01_1A:\r\n"
                    "CASE,1,PR01_1B\r\n"
                    "END\r\n");
    script("VA1_01", // a later script: its rows come after PR_01's
           "TITLE_SET,TITLE_VA1_01\r\n"
           "SELECT,LR_SEL,1\r\n"
           "SELDT,\"等待\"\r\n"
           "SWITCH,LR_SEL,1\r\n"
           "CASE,0,VA101_1A\r\n"
           "END\r\n");
    ToolRun r = run();
    ASSERT_EQ(r.status, 0) << r.output;
    // Two choices from PR_01 and one from VA1_01 make the 3.
    EXPECT_NE(r.output.find("3 of 277 choice rows"), std::string::npos) << r.output;
    std::string out = read_host_file(dir + "/out.cpp");
    size_t a = out.find("\"PR01_1A\""), b = out.find("\"PR01_1B\""), c = out.find("\"VA101_1A\"");
    // These must stop the test: npos is the largest size_t, so a missing later name would satisfy
    // the order comparisons below.
    ASSERT_NE(a, std::string::npos);
    ASSERT_NE(b, std::string::npos);
    ASSERT_NE(c, std::string::npos);
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    // 上山 in Big5 is A4 57 A4 73 (0x57 "W", 0x73 "s"): the text without its quotes.
    EXPECT_NE(out.find("\"\\244W\\244s\""), std::string::npos);
    // Title 3 (VA1_01) starts at row 2; PR_01 at 0.
    size_t starts = out.find("choice_start_rows");
    ASSERT_NE(starts, std::string::npos);
    // Titles 1 and 2 have no script here and hold 0, not the next free row.
    EXPECT_NE(out.find("0, 0, 0, 2,", starts), std::string::npos) << out.substr(starts, 200);
}

TEST_F(TablesGenerator, AChoiceBlockThatDoesNotMatchFails) {
    // The three CASE lines agree with the SWITCH, so the only mismatch is with the two texts
    // offered above it.
    script("PR_02", "SELECT,LR_SEL,2\r\n"
                    "SELDT,\"上山\"\r\n"
                    "SELDT,\"留下\"\r\n"
                    "SWITCH,LR_SEL,3\r\n"
                    "CASE,0,PR02_1A\r\n"
                    "CASE,1,PR02_1B\r\n"
                    "CASE,2,PR02_1C\r\n"
                    "END\r\n");
    script("PR_03", "TITLE_SET,TITLE_NOWHERE\r\n"
                    "SELECT,LR_SEL,1\r\n"
                    "SELDT,\"等待\"\r\n"
                    "SWITCH,LR_SEL,1\r\n"
                    "CASE,0,SCENE2\r\n"
                    "END\r\n");
    ToolRun r = run();
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("PR_02.txt:4: SWITCH takes 3 cases, the SELECT at line 1 offers 2"),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("PR_03.txt:1: TITLE_SET names \"TITLE_NOWHERE\""), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("PR_03.txt:5: the label \"SCENE2\" is no choice identifier"),
              std::string::npos)
        << r.output;
}

} // namespace
