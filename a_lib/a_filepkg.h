// Package archives (.apkg) and tab-separated text tables.
//
// An archive stands for a folder: "dir\\sub.apkg" holds the files of "dir\\sub". Layout
// (little-endian, see docs/formats.md):
//   0  4  magic "APKG"
//   4  4  directory offset (unsigned)
//   8  4  entry count N (signed)
//   directory: N entries of 40 bytes: name[32] NUL-terminated, data offset, data length
// Member data is stored masked with PACKAGE_MASK, byte by byte; nothing is compressed.
//
// The reader (used by FileHandle) and the writer (used by `gamedata pack`) live here
// together; the tool lists and unpacks through the same reader.
#pragma once

#include <cstdint>
#include <vector>

#include "a_lib/a_file.h"

// Every stored byte of every member is the real byte XOR this mask.
constexpr uint8_t PACKAGE_MASK = 0xA5;

constexpr int PACKAGE_HEADER_SIZE = 12;
constexpr int PACKAGE_ENTRY_SIZE = 40;
constexpr int PACKAGE_NAME_SIZE = 32;  // with the NUL: at most 31 name bytes

// One directory entry as the reader found it. The name is always NUL-terminated here;
// `intact` is 0 for an entry whose stored name had no NUL or whose data does not lie inside
// the archive: that member cannot be opened, while the others still can.
struct PackageEntry {
    char name[PACKAGE_NAME_SIZE];
    uint32_t offset;
    uint32_t length;
    uint8_t intact;
};

// An open member: the archive file and the member's place in it (absolute offsets).
struct PackageMember {
    FileHandle archive;
    int32_t start;
    int32_t size;
    int32_t position;
};

// Folds "a"-"z" to upper case in place; the byte after a byte of 0x80 or more (a Big5
// trail byte) is left as it is.
void fold_member_name(char* name);

// Reads and checks the header and directory of an open archive (positioned anywhere).
// 0 for a damaged archive: wrong magic, a directory outside the file, a negative count.
// A damaged entry does not fail the archive; it comes back with `intact` 0.
int read_package_directory(FileHandle* archive, std::vector<PackageEntry>* entries);

// The member reader behind FileHandle. package_member_open returns null when the archive
// is missing or damaged or holds no such member.
PackageMember* package_member_open(const char* archive_path, const char* member_name);
int package_member_read(PackageMember* member, void* buffer, int count);
int package_member_seek(PackageMember* member, int offset);
int package_member_getc(PackageMember* member);  // -1 at the member's end
void package_member_close(PackageMember* member);

// Writes an archive: Begin creates the file, Add stores one member (masked), Finish writes
// the directory and the header. Names are 1-31 bytes without folder separators, unique
// after folding. Any failure makes Finish fail; Abandon closes without finishing.
class PackageWriter {
public:
    int Begin(const char* path);
    int Add(const char* name, const void* data, int size);
    int Finish();
    void Abandon();
    const char* Error() const { return error_; }

private:
    int Fail(const char* message);
    FileHandle out_;
    std::vector<PackageEntry> entries_;
    int64_t end_ = 0;
    const char* error_ = "";
};

// A tab-separated text file cut into a grid of cells: one row per CR, cells split at tabs.
class TextTable {
public:
    int Load(const char* path);  // always 1; a missing or unusable file gives 0 x 0
    const char* Cell(int column, int row) const;
    void Free();
    int Rows() const { return rows_; }
    int Columns() const { return columns_; }

private:
    char* text_ = nullptr;
    char** cells_ = nullptr;
    int rows_ = 0;
    int columns_ = 0;
};
