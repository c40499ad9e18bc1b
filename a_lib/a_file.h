// The file layer: every file the engine and the game touch goes through FileHandle.
//
// Paths are the program's own: backslash-separated, mixed case ("MACRO\\big5\\PR_01.CPP").
// They are resolved under the file root (the game folder, by default the working
// directory): backslashes become separators and every component is matched
// case-insensitively against what is on disk; new files take the spelling given. A path
// that is absolute, contains "..", or would leave the root through a link is refused as a
// missing file.
//
// Two roots: the game folder is read; what the game writes (save files, the log, the music
// scratch copy, the picture size caches) goes to the write root, which is the game folder
// itself unless another was set (an installed game's folder is not writable). Every lookup
// of an existing file tries the write root first, then the game folder; a create, a delete
// and the folders a create makes are always in the write root. Both roots are confined in
// the same way.
//
// A read-only open falls back to the member "name.ext" of the package archive
// "dir\\sub.apkg" when the plain file "dir\\sub\\name.ext" is missing (a_filepkg).
#pragma once

#include <cstdint>
#include <string>

struct PackageMember;  // a_filepkg

class FileHandle {
public:
    int New(const char* path);     // create or truncate, read/write ("w+b"), making folders
    int Open(const char* path);    // existing file read/write ("r+b"), else OpenRO
    int OpenRO(const char* path);  // read-only, plain file or archive member
    int OpenPlain(const char* path);  // read-only, the plain file only (no archive lookup)
    // The member of one package archive, looked up by name with no plain-file lookup first
    // (OpenRO's fallback, and the tool's unpack).
    int OpenMember(const char* archive_path, const char* member_name);
    int Close();
    int Read(void* buffer, int count);
    int Write(const void* buffer, int count);
    int Seek(int offset);
    int Size();
    // One text line without its terminator; a line longer than max comes in pieces of max
    // bytes. The LF of a CR LF pair is left for the next call, which skips it: CR LF files
    // keep their empty lines (and end with one empty line after the last CR LF), LF-only
    // files lose them. 0 at the end of the file. The buffer holds max + 1 bytes.
    int ReadLine(char* buffer, int max);
    bool IsOpen() const { return stream_ != nullptr; }
    bool FromArchive() const { return from_archive_ != 0; }

private:
    int GetByte();            // the next byte (unmasked for a member), or -1 at the end
    void* stream_ = nullptr;  // FILE*, or PackageMember* when from_archive_ is 1
    int from_archive_ = 0;
};

// The folder that game paths resolve under ("" = the working directory). Tools point it
// at the folder they work on.
void set_file_root(const char* dir);
const std::string& file_root();
// The folder the game's own files are written to ("" = the file root, as before one is
// set). Chosen once at start-up.
void set_write_root(const char* dir);
// The write root in effect: the one set, else the file root.
const std::string& write_root();
// The host path a game path names (resolved as described above), or "" when refused.
// With for_create the last component may be missing and keeps the given spelling, and the
// path is in the write root; without it the write root is looked at first.
std::string resolve_game_path(const char* path, bool for_create);
// The host path a new file of this game path takes (in the write root), or "" when refused.
std::string resolve_write_path(const char* path);

int file_exists(const char* path);
int delete_file(const char* path);
void make_path_directories(const char* path);
int copy_file(const char* source, const char* destination);
// Writes a whole file atomically: the data go to the temporary PATH + ".tmp" in the same
// folder, are synced to disk and then renamed over the old file (the folder is synced
// too), so a crash or a full disk leaves either the old file or the new one, never a torn
// one. 1 on success; on failure the old file is left as it was and no temporary remains.
enum AtomicWriteFlags {
    ATOMIC_MAKE_FOLDERS = 1, // create missing folders on the path, as New does
    ATOMIC_NO_REPLACE = 2,   // only create: fail when the file exists
};
constexpr const char* ATOMIC_TEMP_SUFFIX = ".tmp";
int write_file_atomic(const char* path, const void* data, int size,
                      int flags = ATOMIC_MAKE_FOLDERS);
// Deletes the temporaries that writes killed half-way left in a folder (names ending in
// ".tmp", or ".tmp" and six letters or digits as earlier builds made them). Run at
// start-up, before anything is written there. The number of files removed.
int remove_atomic_leftovers(const char* folder);

// Handles open right now (checked at exit: "Some file is not close").
int open_file_count();
