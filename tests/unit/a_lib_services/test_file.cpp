// Plain files: path resolution under the file root, handles, the open-file counter and the
// path helpers.
#include <sys/resource.h>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "a_lib/a_util.h"
#include "a_lib/memory_files.h"
#include "services_fixture.h"

namespace {

using FileLayer = ServicesTest;

TEST_F(FileLayer, PathsMatchCaseInsensitivelyAndNewFilesKeepTheirSpelling) {
    put_file(root_ / "data" / "Sub" / "file.txt", "hello");
    FileHandle f;
    ASSERT_EQ(f.OpenRO("DATA\\sub\\FILE.TXT"), 1);
    EXPECT_FALSE(f.FromArchive());
    EXPECT_EQ(read_all(&f), "hello");
    EXPECT_EQ(f.Close(), 1);
    EXPECT_EQ(file_exists("Data/SUB"), 1);  // folders count, and slashes separate too

    // Existing folders are found whatever the case; what is new is spelled as given.
    ASSERT_EQ(f.New("DATA\\SUB\\NewFile.Bin"), 1);
    EXPECT_EQ(f.Write("xyz", 3), 3);
    EXPECT_EQ(f.Close(), 1);
    EXPECT_EQ(bytes_of(root_ / "data" / "Sub" / "NewFile.Bin"), "xyz");

    ASSERT_EQ(f.New("save\\Deep\\0.sav"), 1);  // missing folders are made
    f.Close();
    EXPECT_TRUE(fs::is_regular_file(root_ / "save" / "Deep" / "0.sav"));
}

TEST_F(FileLayer, PathsLeavingTheRootAreRefused) {
    fs::path outside = root_.string() + "_outside";
    put_file(outside / "secret.txt", "secret");
    put_file(root_ / "in" / "ok.txt", "ok");
    fs::create_directory_symlink(outside, root_ / "escape");
    fs::create_symlink(outside / "secret.txt", root_ / "link.txt");
    fs::create_symlink(root_ / "in" / "ok.txt", root_ / "inner.txt");  // stays inside: fine
    fs::create_directory(root_ / "in" / "\xA4");  // "\xA4/.." is no single component

    const std::string parent = "..\\" + outside.filename().string() + "\\secret.txt";
    const std::string absolute = (outside / "secret.txt").string();
    const char* refused[] = {parent.c_str(),       "in\\..\\in\\ok.txt", absolute.c_str(),
                             "\\in\\ok.txt",       "C:\\in\\ok.txt",     "escape\\secret.txt",
                             "ESCAPE\\SECRET.TXT", "link.txt",           "",
                             "escape\\new.txt",   "in\\\xA4/..\\ok.txt"};
    for (const char* path : refused) {
        FileHandle f;
        EXPECT_EQ(f.OpenRO(path), 0) << path;
        EXPECT_EQ(f.New(path), 0) << path;
        EXPECT_EQ(file_exists(path), 0) << path;
        EXPECT_EQ(delete_file(path), 0) << path;
        EXPECT_EQ(write_file_atomic(path, "x", 1), 0) << path;
    }
    EXPECT_EQ(bytes_of(outside / "secret.txt"), "secret");
    EXPECT_FALSE(fs::exists(outside / "new.txt"));

    FileHandle f;
    ASSERT_EQ(f.OpenRO("INNER.TXT"), 1);
    EXPECT_EQ(read_all(&f), "ok");
    f.Close();
    fs::remove_all(outside);
}

struct LineCase {
    const char* name;
    std::string bytes;
    int max;
    std::vector<std::string> lines;
};

std::vector<LineCase> line_cases() {
    return {
        {"crlf keeps empty lines", "AB\r\n\r\nCD", 256, {"AB", "", "CD"}},
        {"lf only skips empty lines", "AB\n\nCD", 256, {"AB", "CD"}},
        // The LF left after the last CR is read as one more, empty, line.
        {"final crlf", "AB\r\n", 256, {"AB", ""}},
        {"final lf", "AB\n", 256, {"AB"}},
        {"leading crlfs are empty lines", "\r\n\r\nX", 256, {"", "", "X"}},
        {"long line in pieces", "ABCDEFG\r\nH", 3, {"ABC", "DEF", "G", "H"}},
        {"piece boundary on terminator", "ABC\r\nD", 3, {"ABC", "", "D"}},
        {"empty file", "", 256, {}},
    };
}

// The same rules hold for plain files and for archive members.
TEST_F(FileLayer, ReadLineFromPlainFilesAndMembers) {
    for (const LineCase& c : line_cases()) {
        put_file(root_ / "plain" / "t.txt", c.bytes);
        put_file(root_ / "pk.apkg", build_archive({{"OTHER", "zz\r\n"}, {"T.TXT", c.bytes}}));
        set_memory_file("mem\\t.txt", c.bytes.data(), c.bytes.size());
        const std::string archive = build_archive({{"T.TXT", c.bytes}});
        set_memory_file("mempk.apkg", archive.data(), archive.size());
        for (const char* path : {"plain\\t.txt", "pk\\t.txt", "mem\\t.txt", "mempk\\t.txt"}) {
            FileHandle f;
            ASSERT_EQ(f.OpenRO(path), 1) << c.name << " " << path;
            std::vector<std::string> got;
            char buf[257];
            std::memset(buf, '#', sizeof buf);
            while (f.ReadLine(buf, c.max))
                got.push_back(buf);
            // The call that meets the end leaves the buffer as it was.
            if (got.empty())
                EXPECT_EQ(buf[0], '#');
            else
                EXPECT_EQ(std::string(buf), got.back());
            EXPECT_EQ(got, c.lines) << c.name << " " << path;
            f.Close();
        }
    }
    clear_memory_files();
}

TEST_F(FileLayer, MemoryFilesShadowTheDiskForReadsOnly) {
    put_file(root_ / "data" / "a.txt", "disk");
    set_memory_file("DATA/A.TXT", "memory", 6);
    set_memory_file("data\\empty.bin", nullptr, 0);
    FileHandle f;
    ASSERT_EQ(f.OpenRO("data\\a.txt"), 1);  // matched up to case and separator
    EXPECT_EQ(f.Size(), 6);
    EXPECT_EQ(f.Seek(2), 1);
    EXPECT_EQ(read_all(&f), "mory");
    f.Close();
    EXPECT_EQ(file_exists("Data\\Empty.bin"), 1);  // not on disk
    ASSERT_EQ(f.OpenRO("data\\empty.bin"), 1);
    EXPECT_EQ(f.Size(), 0);
    EXPECT_EQ(read_all(&f), "");
    f.Close();
    EXPECT_EQ(open_file_count(), 0);

    // Creating and read/write opens go to the disk as ever; read-only opens see the memory
    // file until it is gone.
    ASSERT_EQ(f.New("data\\a.txt"), 1);
    f.Write("new", 3);
    f.Close();
    EXPECT_EQ(bytes_of(root_ / "data" / "a.txt"), "new");
    ASSERT_EQ(f.Open("data\\a.txt"), 1);  // a read/write open is the disk's
    EXPECT_EQ(read_all(&f), "new");
    f.Close();
    ASSERT_EQ(f.OpenRO("data\\a.txt"), 1);
    EXPECT_EQ(read_all(&f), "memory");
    f.Close();
    clear_memory_files();
    ASSERT_EQ(f.OpenRO("data\\a.txt"), 1);
    EXPECT_EQ(read_all(&f), "new");
    f.Close();
    EXPECT_EQ(file_exists("data\\empty.bin"), 0);
}

TEST_F(FileLayer, HandleOperations) {
    put_file(root_ / "a.bin", "0123456789");
    FileHandle f;
    EXPECT_EQ(f.Read(nullptr, 0), 0);
    EXPECT_EQ(f.Close(), 0);  // never opened
    EXPECT_EQ(f.Size(), 0);
    int open_before = open_file_count();
    ASSERT_EQ(f.Open("A.BIN"), 1);
    EXPECT_EQ(open_file_count(), open_before + 1);
    EXPECT_EQ(f.Size(), 10);
    ASSERT_EQ(f.Seek(4), 1);
    char buf[4];
    EXPECT_EQ(f.Read(buf, 2), 2);
    EXPECT_EQ(f.Size(), 10);  // does not move the position
    EXPECT_EQ(f.Read(buf, 2), 2);
    EXPECT_EQ(std::string(buf, 2), "67");
    EXPECT_EQ(f.Seek(-1), 0);
    ASSERT_EQ(f.Seek(0), 1);
    EXPECT_EQ(f.Write("ab", 2), 2);  // Open is read/write
    EXPECT_EQ(f.Close(), 1);
    EXPECT_EQ(open_file_count(), open_before);
    EXPECT_EQ(bytes_of(root_ / "a.bin"), "ab23456789");

    // A folder is not a file.
    fs::create_directory(root_ / "dir");
    EXPECT_EQ(f.OpenRO("dir"), 0);
    EXPECT_EQ(open_file_count(), open_before);
}

TEST_F(FileLayer, MissingFileWithoutBackslashHasNoArchive) {
    // An archive named just ".apkg" would be what a fallback with an empty folder finds.
    put_file(root_ / ".apkg", build_archive({{"LOG.TXT", "no"}}));
    int open_before = open_file_count();
    FileHandle f;
    EXPECT_EQ(f.OpenRO("log.txt"), 0);
    EXPECT_EQ(f.Open("log.txt"), 0);
    EXPECT_EQ(open_file_count(), open_before);
}

TEST_F(FileLayer, DeleteCopyAndMakeDirectories) {
    put_file(root_ / "x.txt", "x");
    EXPECT_EQ(delete_file("X.TXT"), 1);
    EXPECT_FALSE(fs::exists(root_ / "x.txt"));
    EXPECT_EQ(delete_file("X.TXT"), 0);

    // A Big5 character whose trail byte is a backslash is not a separator.
    std::string big5 = "m\\\xB3\\x\\f";
    make_path_directories(big5.c_str());
    EXPECT_TRUE(fs::is_directory(root_ / "m" / "\xB3\\x"));

    // Copy a member out to a plain file, larger than one copy chunk.
    std::string big(600000, '\0');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = char(i * 7 + i / 256);
    put_file(root_ / "bgm.apkg", build_archive({{"SONG.MP3", big}}));
    AllocCounters before = alloc_counters();
    EXPECT_EQ(copy_file("bgm\\song.mp3", "scratch\\out.mp3"), 1);
    EXPECT_EQ(bytes_of(root_ / "scratch" / "out.mp3"), big);
    EXPECT_EQ(copy_file("bgm\\none.mp3", "scratch\\none.mp3"), 0);
    EXPECT_FALSE(fs::exists(root_ / "scratch" / "none.mp3"));
    AllocCounters after = alloc_counters();
    EXPECT_EQ(after.live_count, before.live_count);
}

TEST_F(FileLayer, AtomicWriteReplacesWholeFiles) {
    ASSERT_EQ(write_file_atomic("save\\sys.ini", "first", 5), 1);  // makes the folder
    ASSERT_EQ(write_file_atomic("SAVE\\SYS.INI", "second!", 7), 1);
    EXPECT_EQ(bytes_of(root_ / "save" / "sys.ini"), "second!");
    EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "save"), fs::directory_iterator()),
              1);  // no temporary file left behind
}

// A write that runs out of room (here: a file size limit) fails and leaves the old file.
TEST_F(FileLayer, AtomicWriteFailureKeepsTheOldFile) {
    put_file(root_ / "save" / "1.sav", "old contents");
    GTEST_FLAG_SET(death_test_style, "fast");  // the child shares this test's folder
    EXPECT_EXIT(
        {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit;
            limit.rlim_cur = limit.rlim_max = 100;
            setrlimit(RLIMIT_FSIZE, &limit);
            std::string big(1000, 'n');
            int r = write_file_atomic("save\\1.sav", big.data(), int(big.size()));
            std::exit(r == 0 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ(bytes_of(root_ / "save" / "1.sav"), "old contents");
    EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "save"), fs::directory_iterator()), 1);
}

// A write killed half-way leaves only PATH.tmp, which the next write replaces (through a
// link planted there it writes nothing) and the start-up sweep removes with the random
// names earlier builds left.
TEST_F(FileLayer, AtomicWriteTemporariesAreOneNamePerFileAndSweptAway) {
    fs::path outside = root_.string() + "_outside";
    put_file(outside, "not yours");
    put_file(root_ / "save" / "sys.ini", "old");
    put_file(root_ / "save" / "1.sav.tmp", "torn");
    put_file(root_ / "save" / "sys.ini.tmpA1b2C3", "torn");
    put_file(root_ / "save" / "notes.tmpl", "kept");
    put_file(root_ / "save" / "2.sav", "kept");
    fs::create_symlink(outside, root_ / "save" / "sys.ini.tmp");
    ASSERT_EQ(write_file_atomic("save\\sys.ini", "new", 3), 1);
    EXPECT_EQ(bytes_of(outside), "not yours");
    EXPECT_EQ(bytes_of(root_ / "save" / "sys.ini"), "new");
    EXPECT_FALSE(fs::exists(fs::symlink_status(root_ / "save" / "sys.ini.tmp")));

    EXPECT_EQ(remove_atomic_leftovers("save"), 2);
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(root_ / "save"))
        left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"2.sav", "notes.tmpl", "sys.ini"}));
    EXPECT_EQ(remove_atomic_leftovers("nowhere"), 0);
    fs::remove(outside);
}

// A create-only write never replaces a file; without the folder flag no folder is made.
TEST_F(FileLayer, AtomicCreateOnlyAndWithoutFolders) {
    put_file(root_ / "save" / "1.qsv", "first");
    EXPECT_EQ(write_file_atomic("save\\1.qsv", "second", 6, ATOMIC_NO_REPLACE), 0);
    EXPECT_EQ(bytes_of(root_ / "save" / "1.qsv"), "first");
    EXPECT_EQ(write_file_atomic("save\\2.qsv", "second", 6, ATOMIC_NO_REPLACE), 1);
    EXPECT_EQ(bytes_of(root_ / "save" / "2.qsv"), "second");
    EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "save"), fs::directory_iterator()), 2);
    EXPECT_EQ(write_file_atomic("other\\1.qsv", "x", 1, ATOMIC_NO_REPLACE), 0);
    EXPECT_FALSE(fs::exists(root_ / "other"));
}

TEST_F(FileLayer, HandleLeftOpenIsReportedAtExit) {
    put_file(root_ / "open.txt", "x");
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            static FileHandle f;
            f.OpenRO("open.txt");
            std::exit(0);
        },
        testing::ExitedWithCode(0), "error: Some file is not close");
}

}  // namespace

namespace {

// An installed game: the game folder is read, the player's folder takes every write and is
// looked at first.
class TwoRoots : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        own_ = root_.string() + "_own";
        fs::create_directories(own_);
        set_write_root(own_.c_str());
    }
    void TearDown() override {
        set_write_root("");
        std::error_code ec;
        fs::remove_all(own_, ec);
        fs::remove_all(root_.string() + "_outside", ec);
        ServicesTest::TearDown();
    }
    fs::path own_;
};

TEST_F(TwoRoots, WritesGoToTheWriteRootAndReadsLookThereFirst) {
    put_file(root_ / "Save" / "sys.ini", "shipped");
    put_file(root_ / "FONT" / "a.idx1", "font");
    EXPECT_EQ(write_root(), own_.string());

    // Until the player's copy exists the game folder's file is read.
    FileHandle f;
    ASSERT_EQ(f.OpenRO("save\\SYS.INI"), 1);
    EXPECT_EQ(read_all(&f), "shipped");
    f.Close();
    ASSERT_EQ(write_file_atomic("save\\sys.ini", "mine", 4), 1);
    EXPECT_EQ(bytes_of(own_ / "save" / "sys.ini"), "mine");
    EXPECT_EQ(bytes_of(root_ / "Save" / "sys.ini"), "shipped");
    ASSERT_EQ(f.OpenRO("save\\sys.ini"), 1);
    EXPECT_EQ(read_all(&f), "mine");
    f.Close();

    // New, copies, the folders they need and the log all land in the write root.
    ASSERT_EQ(f.New("FONT\\a.ch1"), 1);
    f.Write("c", 1);
    f.Close();
    EXPECT_EQ(copy_file("FONT\\a.idx1", "interface\\char\\ka\\scratch.mp3"), 1);
    write_log("a line %d", 7);
    EXPECT_EQ(bytes_of(own_ / "FONT" / "a.ch1"), "c");
    EXPECT_EQ(bytes_of(own_ / "interface" / "char" / "ka" / "scratch.mp3"), "font");
    EXPECT_EQ(bytes_of(own_ / "log.txt"), "a line 7\n");
    EXPECT_FALSE(fs::exists(root_ / "log.txt"));
    EXPECT_FALSE(fs::exists(root_ / "FONT" / "a.ch1"));
    EXPECT_EQ(file_exists("font\\A.CH1"), 1);
    EXPECT_EQ(file_exists("font\\a.idx1"), 1);

    // Deleting and sweeping only touch what the game wrote itself.
    put_file(own_ / "save" / "1.qsv.tmp", "torn");
    put_file(root_ / "Save" / "2.qsv.tmp", "shipped");
    EXPECT_EQ(remove_atomic_leftovers("save"), 1);
    EXPECT_TRUE(fs::exists(root_ / "Save" / "2.qsv.tmp"));
    EXPECT_EQ(delete_file("FONT\\a.idx1"), 0);
    EXPECT_TRUE(fs::exists(root_ / "FONT" / "a.idx1"));
    EXPECT_EQ(delete_file("save\\sys.ini"), 1);
    ASSERT_EQ(f.OpenRO("save\\sys.ini"), 1);  // the game folder's again
    EXPECT_EQ(read_all(&f), "shipped");
    f.Close();
}

TEST_F(TwoRoots, TheWriteRootIsConfinedLikeTheGameFolder) {
    const fs::path outside = root_.string() + "_outside";
    put_file(outside / "secret.txt", "secret");
    fs::create_directory_symlink(outside, own_ / "escape");
    fs::create_symlink(outside / "secret.txt", own_ / "link.txt");
    for (const char* path : {"..\\x.txt", "escape\\secret.txt", "escape\\new.txt", "link.txt"}) {
        FileHandle f;
        EXPECT_EQ(f.OpenRO(path), 0) << path;
        EXPECT_EQ(f.New(path), 0) << path;
        EXPECT_EQ(write_file_atomic(path, "x", 1), 0) << path;
        EXPECT_EQ(delete_file(path), 0) << path;
    }
    EXPECT_EQ(bytes_of(outside / "secret.txt"), "secret");
    EXPECT_FALSE(fs::exists(outside / "new.txt"));
}

}  // namespace
