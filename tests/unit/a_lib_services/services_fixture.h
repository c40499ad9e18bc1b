// Shared helpers of the engine-services tests: a scratch folder used as the file root, and
// archives built byte by byte (independently of PackageWriter, so that a fault shared by
// the writer and the reader cannot hide).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "a_lib/a_file.h"
#include "a_lib/a_filepkg.h"

namespace fs = std::filesystem;

inline std::string bytes_of(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void put_file(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

struct RawMember {
    std::string name;  // up to 32 bytes; exactly 32 leaves no NUL
    std::string data;
};

inline void put_le32(std::string* s, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        s->push_back(char(v >> (8 * i)));
}

// Header, masked member data, directory at the end.
inline std::string build_archive(const std::vector<RawMember>& members) {
    std::string data;
    std::vector<uint32_t> offsets;
    for (const RawMember& m : members) {
        offsets.push_back(uint32_t(12 + data.size()));
        for (char c : m.data)
            data.push_back(char(uint8_t(c) ^ PACKAGE_MASK));
    }
    std::string out = "APKG";
    put_le32(&out, uint32_t(12 + data.size()));
    put_le32(&out, uint32_t(members.size()));
    out += data;
    for (size_t i = 0; i < members.size(); ++i) {
        std::string name = members[i].name.substr(0, 32);
        name.resize(32, '\0');
        out += name;
        put_le32(&out, offsets[i]);
        put_le32(&out, uint32_t(members[i].data.size()));
    }
    return out;
}

// A fresh folder for each test, as the file root and as the working directory (where
// "log.txt" goes).
class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/orv_services_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        old_cwd_ = fs::current_path();
        fs::current_path(root_);
        set_file_root(root_.c_str());
    }
    void TearDown() override {
        set_file_root("");
        fs::current_path(old_cwd_);
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    std::string log_text() const { return bytes_of(root_ / "log.txt"); }
    fs::path root_;
    fs::path old_cwd_;
};

// Reads a whole handle (plain or member).
inline std::string read_all(FileHandle* f) {
    std::string out;
    char buf[777];
    for (int n; (n = f->Read(buf, sizeof buf)) > 0;)
        out.append(buf, size_t(n));
    return out;
}
