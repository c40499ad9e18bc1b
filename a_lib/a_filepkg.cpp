// Package archives (.apkg): the member reader behind FileHandle, the writer used by the
// content tool, and tab-separated text tables.
#include "a_lib/a_filepkg.h"

#include <climits>
#include <cstring>
#include <new>

#include "a_lib/a_util.h"

namespace {

void unmask(void* buffer, int count) {
    unsigned char* p = static_cast<unsigned char*>(buffer);
    for (int i = 0; i < count; ++i)
        p[i] ^= PACKAGE_MASK;
}

// A table of more cells than this is not a table the game uses; refusing it keeps a damaged
// file (a row of a million tabs next to a million rows) from asking for gigabytes.
constexpr int64_t MAX_TABLE_CELLS = int64_t(1) << 22;

}  // namespace

void fold_member_name(char* name) {
    for (unsigned char* p = reinterpret_cast<unsigned char*>(name); *p; ++p) {
        if (*p >= 0x80) {
            if (!p[1]) break;
            ++p;  // trail byte: never folded
        } else if (*p >= 'a' && *p <= 'z') {
            *p = static_cast<unsigned char>(*p - 32);
        }
    }
}

int read_package_directory(FileHandle* archive, std::vector<PackageEntry>* entries) {
    entries->clear();
    unsigned char header[PACKAGE_HEADER_SIZE];
    if (!archive->Seek(0) || archive->Read(header, PACKAGE_HEADER_SIZE) != PACKAGE_HEADER_SIZE)
        return 0;
    if (std::memcmp(header, "APKG", 4) != 0) return 0;
    const int64_t file_size = archive->Size();
    const int64_t directory = get_le32(header + 4);
    const int64_t count = int32_t(get_le32(header + 8));
    if (count < 0 || directory + count * PACKAGE_ENTRY_SIZE > file_size) return 0;
    if (count == 0) return 1;

    // Bounded by the file size checked above, so a damaged count cannot ask for much.
    const int bytes = int(count * PACKAGE_ENTRY_SIZE);
    unsigned char* raw = static_cast<unsigned char*>(A_ALLOC(bytes));
    if (!raw) return 0;
    int ok = archive->Seek(int(directory)) && archive->Read(raw, bytes) == bytes;
    for (int64_t i = 0; ok && i < count; ++i) {
        const unsigned char* e = raw + i * PACKAGE_ENTRY_SIZE;
        PackageEntry entry;
        std::memcpy(entry.name, e, PACKAGE_NAME_SIZE);
        entry.name[PACKAGE_NAME_SIZE - 1] = 0;
        entry.offset = get_le32(e + 32);
        entry.length = get_le32(e + 36);
        // A name must end inside its 32 bytes and the data must lie inside the file; an entry
        // that breaks either is kept, so that it still hides a later entry of the same name
        // as the first match would, but it cannot be opened.
        entry.intact = std::memchr(e, 0, PACKAGE_NAME_SIZE) != nullptr &&
                       int64_t(entry.offset) + int64_t(entry.length) <= file_size;
        entries->push_back(entry);
    }
    A_FREE(raw);
    if (!ok) entries->clear();
    return ok;
}

PackageMember* package_member_open(const char* archive_path, const char* member_name) {
    if (!archive_path || !member_name) return nullptr;
    char wanted[PACKAGE_NAME_SIZE];
    size_t length = std::strlen(member_name);
    if (length == 0 || length >= sizeof wanted) return nullptr;  // no entry can hold it
    std::memcpy(wanted, member_name, length + 1);
    fold_member_name(wanted);

    void* memory = A_ALLOC(int(sizeof(PackageMember)));
    if (!memory) return nullptr;
    PackageMember* member = new (memory) PackageMember();
    // OpenRO, so that an archive missing as a plain file is looked for in the archive of
    // the folder above.
    if (!member->archive.OpenRO(archive_path)) {
        A_FREE(memory);
        return nullptr;
    }
    std::vector<PackageEntry> entries;
    int found = 0;
    if (read_package_directory(&member->archive, &entries)) {
        for (const PackageEntry& e : entries) {  // the first match wins
            char name[PACKAGE_NAME_SIZE];
            std::memcpy(name, e.name, sizeof name);
            fold_member_name(name);
            if (std::strcmp(name, wanted) != 0) continue;
            if (!e.intact) break;  // a damaged entry: this member is unreadable
            member->start = int32_t(e.offset);
            member->size = int32_t(e.length);
            member->position = member->start;
            found = member->archive.Seek(member->start);
            break;
        }
    }
    if (!found) {
        member->archive.Close();
        A_FREE(memory);
        return nullptr;
    }
    return member;
}

int package_member_read(PackageMember* m, void* buffer, int count) {
    const int64_t end = int64_t(m->start) + m->size;
    if (count <= 0 || m->position >= end) return 0;
    // Only what lies inside the member is asked for, so nothing past it reaches the buffer.
    int want = int64_t(count) < end - m->position ? count : int(end - m->position);
    int got = m->archive.Read(buffer, want);
    if (got <= 0) return 0;
    unmask(buffer, got);
    m->position += got;
    return got;
}

int package_member_seek(PackageMember* m, int offset) {
    // A position past the member reads as its end; holding it at the end keeps the
    // arithmetic inside 32 bits.
    int64_t target = int64_t(m->start) + offset;
    const int64_t end = int64_t(m->start) + m->size;
    if (target > end) target = end;
    m->position = int32_t(target);
    m->archive.Seek(m->position);
    return 1;
}

int package_member_getc(PackageMember* m) {
    unsigned char c;
    if (package_member_read(m, &c, 1) != 1) return -1;
    return c;
}

void package_member_close(PackageMember* m) {
    m->archive.Close();
    m->~PackageMember();
    A_FREE(m);
}

// ---------------------------------------------------------------------------------------
// Writer

int PackageWriter::Fail(const char* message) {
    if (!*error_) error_ = message;
    return 0;
}

int PackageWriter::Begin(const char* path) {
    entries_.clear();
    error_ = "";
    end_ = 0;
    if (!out_.New(path)) return Fail("cannot create the archive");
    unsigned char header[PACKAGE_HEADER_SIZE] = {};  // written for real by Finish
    if (out_.Write(header, PACKAGE_HEADER_SIZE) != PACKAGE_HEADER_SIZE)
        return Fail("cannot write the archive");
    end_ = PACKAGE_HEADER_SIZE;
    return 1;
}

int PackageWriter::Add(const char* name, const void* data, int size) {
    if (*error_ || !out_.IsOpen()) return Fail("the archive is not open");
    size_t length = name ? std::strlen(name) : 0;
    if (length == 0 || length >= size_t(PACKAGE_NAME_SIZE))
        return Fail("a member name must have 1 to 31 bytes");
    if (std::strchr(name, '\\') || std::strchr(name, '/') || !std::strcmp(name, ".") ||
        !std::strcmp(name, ".."))
        return Fail("a member name has no folder part");
    if (size < 0 || (size > 0 && !data)) return Fail("bad member data");
    if (end_ + size > INT_MAX) return Fail("the archive would pass 2 GiB");

    PackageEntry entry;
    std::memset(&entry, 0, sizeof entry);
    std::memcpy(entry.name, name, length);
    char folded[PACKAGE_NAME_SIZE];
    std::memcpy(folded, entry.name, sizeof folded);
    fold_member_name(folded);
    for (const PackageEntry& e : entries_) {
        // Lookups fold names, so a second spelling of a name could never be read.
        char other[PACKAGE_NAME_SIZE];
        std::memcpy(other, e.name, sizeof other);
        fold_member_name(other);
        if (!std::strcmp(other, folded)) return Fail("two members with the same name");
    }
    entry.offset = uint32_t(end_);
    entry.length = uint32_t(size);
    entry.intact = 1;

    unsigned char chunk[65536];
    const unsigned char* p = static_cast<const unsigned char*>(data);
    for (int done = 0; done < size;) {
        int n = size - done < int(sizeof chunk) ? size - done : int(sizeof chunk);
        for (int i = 0; i < n; ++i)
            chunk[i] = p[done + i] ^ PACKAGE_MASK;
        if (out_.Write(chunk, n) != n) return Fail("cannot write the archive");
        done += n;
    }
    end_ += size;
    entries_.push_back(entry);
    return 1;
}

int PackageWriter::Finish() {
    if (!out_.IsOpen()) return Fail("the archive is not open");
    if (*error_) {
        out_.Close();
        return 0;
    }
    const int64_t count = int64_t(entries_.size());
    if (end_ + count * PACKAGE_ENTRY_SIZE > INT_MAX) {
        out_.Close();
        return Fail("the archive would pass 2 GiB");
    }
    int ok = 1;
    for (const PackageEntry& e : entries_) {
        unsigned char raw[PACKAGE_ENTRY_SIZE] = {};
        std::memcpy(raw, e.name, PACKAGE_NAME_SIZE);
        put_le32(raw + 32, e.offset);
        put_le32(raw + 36, e.length);
        if (out_.Write(raw, PACKAGE_ENTRY_SIZE) != PACKAGE_ENTRY_SIZE) ok = 0;
    }
    unsigned char header[PACKAGE_HEADER_SIZE];
    std::memcpy(header, "APKG", 4);
    put_le32(header + 4, uint32_t(end_));
    put_le32(header + 8, uint32_t(count));
    if (!out_.Seek(0) || out_.Write(header, PACKAGE_HEADER_SIZE) != PACKAGE_HEADER_SIZE) ok = 0;
    if (!out_.Close()) ok = 0;
    if (!ok) return Fail("cannot write the archive");
    return 1;
}

void PackageWriter::Abandon() {
    if (out_.IsOpen()) out_.Close();
}

// ---------------------------------------------------------------------------------------
// Text tables

int TextTable::Load(const char* path) {
    Free();
    FileHandle f;
    if (!f.OpenRO(path)) return 1;
    int size = f.Size();
    if (size <= 0 || size == INT_MAX) {
        f.Close();
        return 1;
    }
    char* text = static_cast<char*>(A_ALLOC(size + 1));
    if (!text) {
        f.Close();
        return 1;
    }
    int length = f.Read(text, size);
    f.Close();
    if (length < 0) length = 0;
    text[length] = 0;

    // One row per CR; text after the last CR belongs to no row.
    int rows = 0, columns = 0, cells_in_row = 1;
    for (int i = 0; i < length; ++i) {
        if (text[i] == '\t') {
            ++cells_in_row;
        } else if (text[i] == '\r') {
            ++rows;
            if (cells_in_row > columns) columns = cells_in_row;
            cells_in_row = 1;
        }
    }
    if (rows == 0 || int64_t(rows) * columns > MAX_TABLE_CELLS) {
        if (rows) write_log("table too large: %s (%d x %d)", path, columns, rows);
        A_FREE(text);
        return 1;
    }
    char** cells = static_cast<char**>(A_ALLOC(int(sizeof(char*)) * rows * columns));
    if (!cells) {
        A_FREE(text);
        return 1;
    }
    for (int i = 0; i < rows * columns; ++i)
        cells[i] = text + length;

    auto place = [&](int column, int row, int start, int stop) {
        char* cell = text + start;
        int n = stop - start;
        // "word" loses its quotes; a lone opening quote stays.
        if (n >= 2 && cell[0] == '"' && cell[n - 1] == '"') {
            cell[n - 1] = 0;
            ++cell;
        }
        cells[row * columns + column] = cell;
    };
    int row = 0, column = 0, start = 0;
    for (int i = 0; row < rows && i < length;) {
        if (text[i] == '\t') {
            text[i] = 0;
            place(column++, row, start, i);
            start = ++i;
        } else if (text[i] == '\r') {
            text[i] = 0;
            place(column, row, start, i);
            ++i;
            if (text[i] == '\n') text[i++] = 0;  // only a real LF is part of the line end
            ++row;
            column = 0;
            start = i;
        } else {
            ++i;
        }
    }
    text_ = text;
    cells_ = cells;
    rows_ = rows;
    columns_ = columns;
    return 1;
}

const char* TextTable::Cell(int column, int row) const {
    if (!cells_ || unsigned(column) >= unsigned(columns_) || unsigned(row) >= unsigned(rows_))
        return "";
    return cells_[row * columns_ + column];
}

void TextTable::Free() {
    if (cells_) A_FREE(cells_);
    if (text_) A_FREE(text_);
    cells_ = nullptr;
    text_ = nullptr;
    rows_ = 0;
    columns_ = 0;
}
