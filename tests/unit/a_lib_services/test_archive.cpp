// Package archives: member lookup and reading, damaged archives, the writer.
#include <cstring>

#include "a_lib/a_util.h"
#include "services_fixture.h"

namespace {

using Archive = ServicesTest;

// The byte at position i is the last decimal digit of i, so data read from a wrong offset usually
// differs from what is expected.
std::string digits(int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s.push_back(char('0' + i % 10));
    return s;
}

TEST_F(Archive, MemberIsFoundAndReadInsideItsBounds) {
    // The first and last members frame the one read, so a read that runs over shows.
    put_file(root_ / "a" / "b.apkg",
             build_archive({{"FIRST", "1111"}, {"C.TXT", digits(50)}, {"LAST", "9999"}}));
    AllocCounters before = alloc_counters();
    FileHandle f;
    // No plain file a\b\c.txt exists, so the folder part names the archive, a\b.apkg, and the last
    // part the member.
    ASSERT_EQ(f.OpenRO("a\\b\\c.txt"), 1);  // lower case finds the upper-case entry
    EXPECT_TRUE(f.FromArchive());
    EXPECT_EQ(f.Size(), 50);
    // Positions count from the start of the member, not of the archive file: position 10 is the
    // eleventh digit.
    ASSERT_EQ(f.Seek(10), 1);
    char buf[100];
    EXPECT_EQ(f.Read(buf, 100), 40);  // 100 asked, 40 left
    EXPECT_EQ(std::string(buf, 40), digits(50).substr(10));
    EXPECT_EQ(f.Read(buf, 100), 0);
    EXPECT_EQ(f.Seek(1000), 1);  // past the member: allowed, and reads nothing
    EXPECT_EQ(f.Read(buf, 1), 0);
    EXPECT_EQ(f.Seek(-1), 0);
    ASSERT_EQ(f.Seek(0), 1);
    EXPECT_EQ(read_all(&f), digits(50));
    EXPECT_EQ(f.Write("x", 1), 0);  // members are read-only
    EXPECT_EQ(f.Close(), 1);
    EXPECT_EQ(alloc_counters().live_count, before.live_count);  // reader freed

    // Open falls back to the member too.
    ASSERT_EQ(f.Open("A\\B\\LAST"), 1);
    EXPECT_TRUE(f.FromArchive());
    EXPECT_EQ(read_all(&f), "9999");
    f.Close();
    // A plain file wins over the member of the same name.
    put_file(root_ / "a" / "b" / "C.TXT", "plain");
    ASSERT_EQ(f.OpenRO("a\\b\\c.txt"), 1);
    EXPECT_FALSE(f.FromArchive());
    f.Close();
}

TEST_F(Archive, NamesFoldOnlyAsciiLetters) {
    // 0xA4 0x61: a Big5 character whose trail byte is "a"; it must not be folded to "A".
    const std::string trail_a = "\xA4\x61x.txt";
    const std::string trail_A = "\xA4\x41X.TXT";
    put_file(root_ / "d.apkg", build_archive({{"\xA4\x61X.TXT", "lower trail"},
                                              {"\xA4\x41X.TXT", "upper trail"},
                                              {"SAME", "first"},
                                              {"same", "second"}}));
    // The cases that must miss are a trail byte no entry has, a mere prefix of SAME, and a name
    // longer than the 32-byte name field.
    struct {
        std::string path;
        const char* content;  // null: not found
    } cases[] = {
        {"d\\" + trail_a, "lower trail"},
        {"d\\" + trail_A, "upper trail"},
        {"d\\same", "first"},  // the first match wins
        {"d\\\xA4\x62x.txt", nullptr},
        {"d\\sam", nullptr},
        {"d\\" + std::string(40, 'A'), nullptr},
    };
    for (const auto& c : cases) {
        FileHandle f;
        if (!c.content) {
            EXPECT_EQ(f.OpenRO(c.path.c_str()), 0) << c.path;
            continue;
        }
        ASSERT_EQ(f.OpenRO(c.path.c_str()), 1) << c.path;
        EXPECT_EQ(read_all(&f), c.content) << c.path;
        f.Close();
    }
}

TEST_F(Archive, NestedArchivesAreSearchedUpwards) {
    // x\y\z.txt: no x\y.apkg on disk, but x.apkg holds Y.APKG, which holds Z.TXT.
    std::string inner = build_archive({{"Z.TXT", "line one\r\nline two\r\n"}});
    // PAD moves the inner archive away from the start of the data, so the offsets of both levels
    // must be added: Y.APKG begins at 12 + 4 = 16, and Z.TXT at 16 + 12 = 28 in x.apkg. The mask
    // is also applied once per level.
    put_file(root_ / "x.apkg", build_archive({{"PAD", "...."}, {"Y.APKG", inner}}));
    FileHandle f;
    ASSERT_EQ(f.OpenRO("x\\y\\z.txt"), 1);
    // Two lines of 8 characters, each with CR and LF: 2 * 10 = 20.
    EXPECT_EQ(f.Size(), 20);
    char line[257];
    ASSERT_EQ(f.ReadLine(line, 256), 1);
    EXPECT_STREQ(line, "line one");
    ASSERT_EQ(f.ReadLine(line, 256), 1);
    EXPECT_STREQ(line, "line two");
    ASSERT_EQ(f.ReadLine(line, 256), 1);  // the final LF
    EXPECT_STREQ(line, "");
    EXPECT_EQ(f.ReadLine(line, 256), 0);
    // Seeking back works after the end was met, and skips "line " here.
    ASSERT_EQ(f.Seek(5), 1);
    EXPECT_EQ(read_all(&f), "one\r\nline two\r\n");
    f.Close();
    EXPECT_EQ(f.OpenRO("x\\y\\w.txt"), 0);
}

// Overwrites four bytes at `at` in little-endian order, as put_le32 writes them. It works on a
// copy, so the good archive can be damaged anew for each case; at + 4 must not exceed the length.
std::string with_u32(std::string s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        s[at + size_t(i)] = char(v >> (8 * i));
    return s;
}

TEST_F(Archive, DamagedArchivesFailToOpen) {
    // This archive is 102 bytes: a 12-byte header (magic, directory offset at 4, entry count at
    // 8), 10 bytes of data and two 40-byte entries from offset 22. A count of 3 would need 22 + 3
    // * 40 = 142 bytes.
    const std::string good = build_archive({{"A.TXT", "aaaa"}, {"B.TXT", "bbbbbb"}});
    struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"wrong magic", "APKX" + good.substr(4)},
        {"truncated header", good.substr(0, 10)},
        {"empty file", ""},
        {"directory offset past the end", with_u32(good, 4, uint32_t(good.size()) + 1)},
        {"directory offset near 4 GiB", with_u32(good, 4, 0xFFFFFFF0u)},
        {"entry count past the end", with_u32(good, 8, 3)},
        {"huge entry count", with_u32(good, 8, 0x7FFFFFFFu)},
        {"negative entry count", with_u32(good, 8, 0xFFFFFFFFu)},
        {"truncated directory", good.substr(0, good.size() - 1)},
    };
    AllocCounters before = alloc_counters();
    int open_before = open_file_count();
    for (const auto& c : cases) {
        put_file(root_ / "p.apkg", c.bytes);
        FileHandle f;
        EXPECT_EQ(f.OpenRO("p\\a.txt"), 0) << c.what;
        // A failed member open must also close the archive file it had opened to look inside.
        EXPECT_EQ(open_file_count(), open_before) << c.what;
        FileHandle archive;
        // Opened by its own name the archive is a plain file, so this succeeds whatever the bytes
        // are, and the directory reader can be tested directly.
        ASSERT_EQ(archive.OpenRO("p.apkg"), 1);
        std::vector<PackageEntry> entries;
        EXPECT_EQ(read_package_directory(&archive, &entries), 0) << c.what;
        EXPECT_TRUE(entries.empty());
        archive.Close();
    }
    AllocCounters after = alloc_counters();
    EXPECT_EQ(after.live_count, before.live_count);

    put_file(root_ / "p.apkg", good);  // the undamaged original opens
    FileHandle f;
    ASSERT_EQ(f.OpenRO("p\\b.txt"), 1);
    EXPECT_EQ(read_all(&f), "bbbbbb");
    f.Close();
}

// A damaged directory entry costs that member only: the other member still reads.
TEST_F(Archive, DamagedEntryMakesOnlyItsMemberUnreadable) {
    const std::string good = build_archive({{"A.TXT", "aaaa"}, {"B.TXT", "bbbbbb"}});
    const uint32_t dir = 12 + 10;  // header + data
    // An entry is 40 bytes: the name in the first 32, the data offset at +32 and the length at
    // +36.
    const size_t entry_a = dir, entry_b = dir + 40;
    std::string unterminated = good;
    std::memset(&unterminated[entry_b], 'N', 32);  // B's name fills all 32 bytes
    // In the wrapping case 0x80000000 + 0x80000000 is 0 in 32 bits, so a bounds check on a 32-bit
    // sum would let the member through.
    struct {
        const char* what;
        std::string bytes;
        const char* damaged;
        const char* readable;
        const char* content;
    } cases[] = {
        {"member length past the end", with_u32(good, entry_a + 36, 5000), "a.txt", "b.txt",
         "bbbbbb"},
        {"member offset past the end", with_u32(good, entry_a + 32, 0xFFFFFFFFu), "a.txt",
         "b.txt", "bbbbbb"},
        {"offset plus length wraps",
         with_u32(with_u32(good, entry_a + 32, 0x80000000u), entry_a + 36, 0x80000000u),
         "a.txt", "b.txt", "bbbbbb"},
        {"name without NUL", unterminated, "b.txt", "a.txt", "aaaa"},
    };
    AllocCounters before = alloc_counters();
    int open_before = open_file_count();
    for (const auto& c : cases) {
        put_file(root_ / "p.apkg", c.bytes);
        FileHandle f;
        EXPECT_EQ(f.OpenRO((std::string("p\\") + c.damaged).c_str()), 0) << c.what;
        EXPECT_EQ(open_file_count(), open_before) << c.what;
        // The same archive must still serve its other member, straight after the failed open and
        // through the same handle.
        ASSERT_EQ(f.OpenRO((std::string("p\\") + c.readable).c_str()), 1) << c.what;
        EXPECT_EQ(read_all(&f), c.content) << c.what;
        f.Close();
        FileHandle archive;
        ASSERT_EQ(archive.OpenRO("p.apkg"), 1);
        std::vector<PackageEntry> entries;
        // The directory as a whole is accepted and keeps both entries; the damaged one is only
        // marked by its intact field, so the two fields sum to 1.
        ASSERT_EQ(read_package_directory(&archive, &entries), 1) << c.what;
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[0].intact + entries[1].intact, 1) << c.what;
        archive.Close();
    }
    EXPECT_EQ(alloc_counters().live_count, before.live_count);
}

TEST_F(Archive, WriterProducesTheFormatAndRefusesBadNames) {
    // Every byte value once, so that a value altered by the masking or by text handling would
    // show.
    std::string binary;
    for (int i = 0; i < 256; ++i)
        binary.push_back(char(i));
    std::vector<RawMember> members = {{"PR_01.CPP", "text\r\n"}, {"empty", ""}, {"bin", binary}};
    PackageWriter w;
    ASSERT_EQ(w.Begin("out\\new.apkg"), 1);
    for (const RawMember& m : members)
        ASSERT_EQ(w.Add(m.name.c_str(), m.data.data(), int(m.data.size())), 1) << m.name;
    ASSERT_EQ(w.Finish(), 1) << w.Error();
    // Compared byte for byte with the archive built by the fixture, which covers the header, the
    // masking, the member order and the NUL padding of names.
    EXPECT_EQ(bytes_of(root_ / "out" / "new.apkg"), build_archive(members));

    FileHandle f;
    // OpenMember takes the archive and the member separately; the member was added as "bin", so
    // the lookup ignores case here too.
    ASSERT_EQ(f.OpenMember("out\\new.apkg", "BIN"), 1);
    EXPECT_EQ(read_all(&f), binary);
    f.Close();

    // 32 characters would fill the name field and leave no NUL, which the reader treats as a
    // damaged entry.
    const std::string too_long(32, 'n');
    // The last name equals the member added first but for ASCII case; since lookup takes the first
    // match, a second such member could not be reached by name.
    const char* bad_names[] = {"", "dir\\x", "dir/x", "..", too_long.c_str(), "PR_01.cpp"};
    int open_before = open_file_count();
    for (const char* name : bad_names) {
        PackageWriter bad;
        ASSERT_EQ(bad.Begin("bad.apkg"), 1);
        // A valid member goes in first, so the refusal that follows is due to the name alone, and
        // the last bad name has something to collide with.
        ASSERT_EQ(bad.Add("PR_01.CPP", "x", 1), 1);
        EXPECT_EQ(bad.Add(name, "y", 1), 0) << name;
        EXPECT_STRNE(bad.Error(), "");
        EXPECT_EQ(bad.Finish(), 0) << name;  // one failure spoils the archive
    }
    // Checked once the writers are gone: a spoiled archive must not leave its file open.
    EXPECT_EQ(open_file_count(), open_before);
}

}  // namespace
