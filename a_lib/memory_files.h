// Files held in memory under game paths, for the tests and fuzz targets that hand a reader
// bytes without a round trip through the disk. While one is set, a read-only open of its
// path (FileHandle::OpenPlain, and so OpenRO, the archive lookup behind it and Open when
// the disk has no such file) reads the bytes, and file_exists sees it; creating, writing,
// read/write opens of files on disk and deleting are untouched. Paths
// match as the file layer matches them on disk: up to case, backslash or slash. The game
// itself never sets one.
#pragma once

#include <cstddef>

// Sets (or replaces) the file at the game path with a copy of the bytes. A handle open on
// the old bytes must be closed first.
void set_memory_file(const char* path, const void* data, size_t size);
// Forgets every memory file.
void clear_memory_files();
