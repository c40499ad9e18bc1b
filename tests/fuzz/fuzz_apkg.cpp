// Package archives from outside bytes: the directory reader, member opens (plain, nested)
// and member reads must neither crash nor leak a reader or a handle.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "a_lib/a_file.h"
#include "a_lib/a_filepkg.h"
#include "a_lib/a_util.h"
#include "tests/fuzz/fuzz_files.h"

namespace {

void drain(FileHandle* f) {
    char buf[97];
    f->Size();
    while (f->Read(buf, sizeof buf) > 0) {
    }
    f->Seek(3);
    char line[33];
    for (int i = 0; i < 64 && f->ReadLine(line, 32); ++i) {
    }
    f->Close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    set_memory_file("f.apkg", data, size);

    const AllocCounters before = alloc_counters();
    const int open_before = open_file_count();

    FileHandle archive;
    std::vector<PackageEntry> entries;
    if (archive.OpenRO("f.apkg")) {
        read_package_directory(&archive, &entries);
        archive.Close();
    }
    for (size_t i = 0; i < entries.size() && i < 16; ++i) {
        if (std::strlen(entries[i].name) >= sizeof entries[i].name) std::abort();
        FileHandle member;
        std::string game_path = std::string("f\\") + entries[i].name;
        if (member.OpenRO(game_path.c_str())) drain(&member);
    }
    // An archive inside the archive, and a few fixed names.
    for (const char* p : {"f\\INNER\\A.TXT", "f\\a.txt", "f\\\xA4\x61.TXT"}) {
        FileHandle member;
        if (member.OpenRO(p)) drain(&member);
    }

    const AllocCounters after = alloc_counters();
    if (after.live_count != before.live_count || open_file_count() != open_before) std::abort();
    return 0;
}
