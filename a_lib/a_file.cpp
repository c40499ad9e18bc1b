// The file layer: plain files under the file root, archive members as a fallback.
#include "a_lib/a_file.h"
#include "a_lib/text_lines.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "a_lib/a_filepkg.h"
#include "a_lib/memory_files.h"
#include "a_lib/a_util.h"
#include "platform/platform.h"

namespace {

std::string g_root;
std::string g_write_root;  // "" = the file root itself
std::atomic<int32_t> g_open_files{0};
std::atomic<int> g_check_registered{0};

void open_file_check() {
    if (g_open_files.load() != 0) plat::message_box("Some file is not close", "error", plat::MB_OK);
}

void note_opened() {
    g_open_files.fetch_add(1);
    if (!g_check_registered.exchange(1)) std::atexit(open_file_check);
}

void note_closed() {
    g_open_files.fetch_sub(1);
}

std::FILE* as_file(void* stream) {
    return static_cast<std::FILE*>(stream);
}
PackageMember* as_member(void* stream) {
    return static_cast<PackageMember*>(stream);
}

unsigned char fold_byte(unsigned char c) {
    return c >= 'a' && c <= 'z' ? c - 32 : c;
}

// Equal after folding "a"-"z"; a Big5 trail byte is compared as it is.
bool fold_equal(const std::string& a, const char* b) {
    size_t n = a.size();
    if (std::strlen(b) != n) return false;
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 0x80) {
            if (x != y) return false;
            if (i + 1 < n && a[i + 1] != b[i + 1]) return false;
            ++i;
            continue;
        }
        if (fold_byte(x) != fold_byte(y)) return false;
    }
    return true;
}

bool is_big5_trail(unsigned char c) {
    return (c >= 0x40 && c <= 0x7E) || (c >= 0xA1 && c <= 0xFE);
}

// The components of a game path, split at backslashes and slashes (never at the trail byte
// of a Big5 character). 0 for a path that may not be resolved: empty, absolute, with a
// drive or with "..".
int split_game_path(const char* path, std::vector<std::string>* parts) {
    if (!path || !*path) return 0;
    if (path[0] == '\\' || path[0] == '/') return 0;
    if (path[1] == ':') return 0;
    std::string part;
    for (const char* p = path;; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c == 0 || c == '\\' || c == '/') {
            if (part == "..") return 0;
            if (!part.empty() && part != ".") parts->push_back(part);
            part.clear();
            if (c == 0) break;
            continue;
        }
        part += char(c);
        // A lead byte takes its trail byte along, which may be a backslash (0x5C is a Big5
        // trail byte) but never a slash: a slash always separates, so that no component can
        // carry a "/.." past the checks above.
        if (c >= 0x80 && is_big5_trail(static_cast<unsigned char>(p[1]))) part += *++p;
    }
    return parts->empty() ? 0 : 1;
}

// The entry of folder `dir` that names `part` up to case: the exact spelling when present,
// else the smallest of the matching names (so the choice does not depend on folder order).
int find_component(const std::string& dir, const std::string& part, std::string* found) {
    std::string exact = dir + "/" + part;
    struct stat st;
    if (lstat(exact.c_str(), &st) == 0) {
        *found = part;
        return 1;
    }
    DIR* d = opendir(dir.c_str());
    if (!d) return 0;
    int hit = 0;
    while (dirent* e = readdir(d)) {
        if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
        if (fold_equal(part, e->d_name) && (!hit || std::strcmp(e->d_name, found->c_str()) < 0)) {
            *found = e->d_name;
            hit = 1;
        }
    }
    closedir(d);
    return hit;
}

bool inside(const std::string& real, const std::string& root) {
    if (real == root) return true;
    if (root == "/") return true;
    return real.size() > root.size() && real.compare(0, root.size(), root) == 0 &&
           real[root.size()] == '/';
}

std::string real_path(const std::string& p) {
    char* r = realpath(p.c_str(), nullptr);
    if (!r) return "";
    std::string s = r;
    std::free(r);
    return s;
}

// Where the last real backslash of the path is (Big5-aware), or -1.
int last_backslash(const char* path) {
    int last = -1;
    for (int i = 0; path[i]; ++i) {
        unsigned char c = static_cast<unsigned char>(path[i]);
        if (c == '\\')
            last = i;
        else if (c >= 0x80 && path[i + 1])
            ++i;
    }
    return last;
}

// The memory files (memory_files.h), with their paths in the folded form path_key makes.
struct MemoryFile {
    std::string key;
    std::string bytes;
};
std::vector<MemoryFile> g_memory_files;

std::string path_key(const char* path) {
    std::string key;
    for (const char* p = path; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        key += c == '/' ? '\\' : char(fold_byte(c));
        if (c >= 0x80 && p[1]) key += *++p; // a trail byte is kept as it is
    }
    return key;
}

MemoryFile* find_memory_file(const char* path) {
    if (g_memory_files.empty() || !path) return nullptr;
    const std::string key = path_key(path);
    for (MemoryFile& m : g_memory_files)
        if (m.key == key) return &m;
    return nullptr;
}

// A read-only stream over a memory file's bytes.
std::FILE* open_memory_file(MemoryFile* m) {
    if (m->bytes.empty()) return std::fopen("/dev/null", "rb");
    return fmemopen(m->bytes.data(), m->bytes.size(), "rb");
}

bool is_regular(std::FILE* f) {
    struct stat st;
    return fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode);
}

// The host path of a game path under one root folder ("" = the working directory).
std::string resolve_under(const std::string& root, const char* path, bool for_create) {
    std::vector<std::string> parts;
    if (!split_game_path(path, &parts)) return "";
    const std::string base = root.empty() ? "." : root;
    const std::string real_base = real_path(base);
    if (real_base.empty()) return "";

    std::string current = base;   // the path as built so far
    std::string existing = base;  // the deepest part of it that is on disk
    size_t i = 0;
    for (; i < parts.size(); ++i) {
        std::string name;
        if (!find_component(current, parts[i], &name)) break;
        current += "/" + name;
        existing = current;
    }
    if (i < parts.size()) {
        if (!for_create) return "";
        // Missing folders and the file keep the spelling given; New creates them.
        for (; i < parts.size(); ++i)
            current += "/" + parts[i];
    }
    // Whatever is on disk must stay inside the root once links are followed. A dangling
    // link does not resolve and is refused with the rest.
    std::string real = real_path(existing);
    if (real.empty() || !inside(real, real_base)) return "";
    if (root.empty()) return current.substr(2);  // drop the "./"
    return current;
}

}  // namespace

void set_file_root(const char* dir) {
    g_root = dir ? dir : "";
}

const std::string& file_root() {
    return g_root;
}

void set_write_root(const char* dir) {
    g_write_root = dir ? dir : "";
}

const std::string& write_root() {
    return g_write_root.empty() ? g_root : g_write_root;
}

std::string resolve_write_path(const char* path) {
    return resolve_under(write_root(), path, true);
}

std::string resolve_game_path(const char* path, bool for_create) {
    if (for_create) return resolve_write_path(path);
    if (!g_write_root.empty()) {
        std::string host = resolve_under(g_write_root, path, false);
        if (!host.empty()) return host;
    }
    return resolve_under(g_root, path, false);
}

int FileHandle::New(const char* path) {
    if (stream_) return 0;
    std::string host = resolve_game_path(path, true);
    std::FILE* f = host.empty() ? nullptr : std::fopen(host.c_str(), "w+b");
    if (!f) {
        make_path_directories(path);
        host = resolve_game_path(path, true);
        f = host.empty() ? nullptr : std::fopen(host.c_str(), "w+b");
    }
    if (!f) return 0;
    stream_ = f;
    from_archive_ = 0;
    note_opened();
    return 1;
}

int FileHandle::Open(const char* path) {
    if (stream_) return 0;
    std::string host = resolve_game_path(path, false);
    std::FILE* f = host.empty() ? nullptr : std::fopen(host.c_str(), "r+b");
    if (f && !is_regular(f)) {
        std::fclose(f);
        f = nullptr;
    }
    if (!f) return OpenRO(path);
    stream_ = f;
    from_archive_ = 0;
    note_opened();
    return 1;
}

int FileHandle::OpenPlain(const char* path) {
    if (stream_ || !path) return 0;
    if (MemoryFile* m = find_memory_file(path)) {
        std::FILE* f = open_memory_file(m);
        if (!f) return 0;
        stream_ = f;
        from_archive_ = 0;
        note_opened();
        return 1;
    }
    std::string host = resolve_game_path(path, false);
    std::FILE* f = host.empty() ? nullptr : std::fopen(host.c_str(), "rb");
    if (f && !is_regular(f)) {  // a folder is not a file
        std::fclose(f);
        f = nullptr;
    }
    if (!f) return 0;
    stream_ = f;
    from_archive_ = 0;
    note_opened();
    return 1;
}

int FileHandle::OpenRO(const char* path) {
    if (stream_ || !path) return 0;
    if (OpenPlain(path)) return 1;
    // "dir\\sub\\name.ext" falls back to member "name.ext" of "dir\\sub.apkg".
    char copy[256];
    size_t length = std::strlen(path);
    if (length >= sizeof copy) return 0;
    std::memcpy(copy, path, length + 1);
    int cut = last_backslash(copy);
    if (cut < 0) return 0;
    copy[cut] = 0;
    std::string archive = std::string(copy) + ".apkg";
    return OpenMember(archive.c_str(), copy + cut + 1);
}

int FileHandle::OpenMember(const char* archive_path, const char* member_name) {
    if (stream_) return 0;
    PackageMember* member = package_member_open(archive_path, member_name);
    if (!member) return 0;
    stream_ = member;
    from_archive_ = 1;
    note_opened();
    return 1;
}

int FileHandle::Close() {
    if (!stream_) return 0;
    int ok = 1;
    if (from_archive_) {
        package_member_close(as_member(stream_));
    } else {
        // The stream is gone after fclose whatever it returns, so the handle is closed
        // either way; a failed flush or close is still reported.
        std::FILE* f = as_file(stream_);
        if (std::fflush(f) != 0) ok = 0;
        if (std::fclose(f) != 0) ok = 0;
    }
    stream_ = nullptr;
    from_archive_ = 0;
    note_closed();
    return ok;
}

int FileHandle::Read(void* buffer, int count) {
    if (!stream_ || !buffer || count <= 0) return 0;
    if (from_archive_) return package_member_read(as_member(stream_), buffer, count);
    return int(std::fread(buffer, 1, size_t(count), as_file(stream_)));
}

int FileHandle::Write(const void* buffer, int count) {
    if (!stream_ || from_archive_ || !buffer || count <= 0) return 0;
    const char* p = static_cast<const char*>(buffer);
    int written = 0;
    for (int tries = 0; tries < 101 && written < count; ++tries)
        written += int(std::fwrite(p + written, 1, size_t(count - written), as_file(stream_)));
    return written;
}

int FileHandle::Seek(int offset) {
    if (!stream_ || offset < 0) return 0;
    if (from_archive_) return package_member_seek(as_member(stream_), offset);
    return std::fseek(as_file(stream_), offset, SEEK_SET) == 0 ? 1 : 0;
}

int FileHandle::Size() {
    if (!stream_) return 0;
    if (from_archive_) return as_member(stream_)->size;
    std::FILE* f = as_file(stream_);
    long here = std::ftell(f);
    if (here < 0 || std::fseek(f, 0, SEEK_END) != 0) return 0;
    long end = std::ftell(f);
    std::fseek(f, here, SEEK_SET);
    if (end < 0) return 0;
    return end > INT_MAX ? INT_MAX : int(end);
}

int FileHandle::GetByte() {
    if (from_archive_) return package_member_getc(as_member(stream_));
    int c = std::fgetc(as_file(stream_));
    return c == EOF ? -1 : c;
}

int FileHandle::ReadLine(char* buffer, int max) {
    if (!stream_ || !buffer || max <= 0) return 0;
    int c = GetByte();
    if (c < 0) return 0;
    TextLineCut cut(buffer, max);
    for (; c >= 0; c = GetByte()) {
        if (cut.take(c)) break;
    }
    cut.finish();
    return 1;
}

void set_memory_file(const char* path, const void* data, size_t size) {
    if (!path) return;
    std::string bytes(static_cast<const char*>(data), data ? size : 0);
    if (MemoryFile* m = find_memory_file(path)) {
        m->bytes = std::move(bytes);
        return;
    }
    g_memory_files.push_back({path_key(path), std::move(bytes)});
}

void clear_memory_files() {
    g_memory_files.clear();
}

int file_exists(const char* path) {
    if (find_memory_file(path)) return 1;
    return resolve_game_path(path, false).empty() ? 0 : 1;
}

int delete_file(const char* path) {
    // Only what the game wrote itself is ever deleted.
    std::string host = resolve_under(write_root(), path, false);
    if (host.empty()) return 0;
    return unlink(host.c_str()) == 0 ? 1 : 0;
}

void make_path_directories(const char* path) {
    if (!path) return;
    for (int i = 0; path[i]; ++i) {
        unsigned char c = static_cast<unsigned char>(path[i]);
        if (c >= 0x80) {
            if (path[i + 1]) ++i;
            continue;
        }
        if (c != '\\' && c != '/') continue;
        std::string prefix(path, size_t(i));
        std::string host = resolve_game_path(prefix.c_str(), true);
        if (!host.empty()) mkdir(host.c_str(), 0777);  // fails quietly when it exists
    }
}

int copy_file(const char* source, const char* destination) {
    FileHandle in, out;
    if (!in.OpenRO(source)) return 0;
    if (!out.New(destination)) {
        in.Close();
        return 0;
    }
    const int chunk = 512000;
    void* buffer = A_ALLOC(chunk);
    int ok = buffer ? 1 : 0;
    while (ok) {
        int got = in.Read(buffer, chunk);
        if (got <= 0) break;
        if (out.Write(buffer, got) != got) ok = 0;  // a short copy is not a copy
    }
    if (buffer) A_FREE(buffer);
    in.Close();
    if (!out.Close()) ok = 0;
    return ok;
}

namespace {

// Creates the temporary beside `host` afresh: a stale one, or a link planted under its
// name, is removed first and never written through.
int open_temporary(const std::string& tmp, const std::string& host) {
    unlink(tmp.c_str());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return -1;
    // The new file keeps the old one's permissions; a fresh one gets the usual 0644.
    struct stat st;
    fchmod(fd, stat(host.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644);
    return fd;
}

// Puts the finished temporary in place: over the old file, or only where none exists.
int install_temporary(const std::string& tmp, const std::string& host, int no_replace) {
    if (!no_replace) return std::rename(tmp.c_str(), host.c_str()) == 0;
    if (renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, host.c_str(), RENAME_NOREPLACE) == 0) return 1;
    if (errno != EINVAL && errno != ENOSYS) return 0;
    // A file system without the no-replace rename: a hard link fails in the same way on an
    // existing name.
    if (link(tmp.c_str(), host.c_str()) != 0) return 0;
    unlink(tmp.c_str());
    return 1;
}

// Makes the rename itself durable: the folder's entry is on disk when this returns.
void sync_folder_of(const std::string& host) {
    const size_t slash = host.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string(".") : std::string(host, 0, slash ? slash : 1);
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    ::close(fd);
}

bool is_leftover_name(const char* name) {
    size_t n = std::strlen(name);
    size_t suffix = std::strlen(ATOMIC_TEMP_SUFFIX);
    if (n > suffix && !std::strcmp(name + n - suffix, ATOMIC_TEMP_SUFFIX)) return true;
    // The random names ".tmpXXXXXX" that earlier builds used.
    if (n <= suffix + 6) return false;
    const char* tail = name + n - suffix - 6;
    if (std::strncmp(tail, ATOMIC_TEMP_SUFFIX, suffix) != 0) return false;
    for (int i = 0; i < 6; ++i)
        if (!std::isalnum(static_cast<unsigned char>(tail[suffix + i]))) return false;
    return true;
}

}  // namespace

int write_file_atomic(const char* path, const void* data, int size, int flags) {
    if (size < 0 || (size > 0 && !data)) return 0;
    std::string host = resolve_game_path(path, true);
    if (host.empty()) return 0;
    // One temporary per target, so that a write killed half-way leaves at most this one
    // file, which the next write replaces and the next start removes.
    std::string tmp = host + ATOMIC_TEMP_SUFFIX;
    int fd = open_temporary(tmp, host);
    if (fd < 0 && errno == ENOENT && (flags & ATOMIC_MAKE_FOLDERS)) {
        make_path_directories(path);
        host = resolve_game_path(path, true);
        if (host.empty()) return 0;
        tmp = host + ATOMIC_TEMP_SUFFIX;
        fd = open_temporary(tmp, host);
    }
    if (fd < 0) return 0;
    const char* p = static_cast<const char*>(data);
    int done = 0;
    while (done < size) {
        ssize_t n = ::write(fd, p + done, size_t(size - done));
        if (n <= 0) break;
        done += int(n);
    }
    // The data must be on disk before the name points at it, or a crash could leave the
    // new name over an empty file.
    int ok = done == size && fsync(fd) == 0;
    if (::close(fd) != 0) ok = 0;
    if (ok && !install_temporary(tmp, host, flags & ATOMIC_NO_REPLACE)) ok = 0;
    if (!ok) {
        unlink(tmp.c_str());
        return 0;
    }
    sync_folder_of(host);
    return 1;
}

int remove_atomic_leftovers(const char* folder) {
    std::string host = resolve_under(write_root(), folder, false);
    if (host.empty()) return 0;
    DIR* d = opendir(host.c_str());
    if (!d) return 0;
    int removed = 0;
    while (dirent* e = readdir(d)) {
        if (!is_leftover_name(e->d_name)) continue;
        std::string entry = host + "/" + e->d_name;
        struct stat st;
        if (lstat(entry.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && unlink(entry.c_str()) == 0)
            ++removed;
    }
    closedir(d);
    return removed;
}

int open_file_count() {
    return g_open_files.load();
}
