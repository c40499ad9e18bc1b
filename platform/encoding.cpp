// Big5 <-> UTF-8 at the program's edges, through iconv's standard BIG5 table.
//
// The codes 0xC6A1-0xC8FE belong to the game's own special characters (drawn from
// pictures, not from a font). Some Big5 tables give them meanings; here they stay
// unmapped both ways, so that no outside character can ever turn into one of them and
// none of them is shown as something it is not.
#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/platform.h"

namespace plat {

namespace {

bool is_big5_trail(unsigned trail) {
    return (trail >= 0x40 && trail <= 0x7E) || (trail >= 0xA1 && trail <= 0xFE);
}

bool is_reserved_big5(unsigned lead, unsigned trail) {
    const unsigned code = (lead << 8) | trail;
    return code >= 0xC6A1 && code <= 0xC8FE;
}

// Converts one character's bytes; "" when iconv has no mapping.
std::string convert_one(iconv_t cd, const char* in, size_t len) {
    if (cd == reinterpret_cast<iconv_t>(-1)) return "";
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char out[16];
    char* src = const_cast<char*>(in);
    size_t src_left = len;
    char* dst = out;
    size_t dst_left = sizeof out;
    const size_t r = iconv(cd, &src, &src_left, &dst, &dst_left);
    if (r == static_cast<size_t>(-1) || src_left != 0) return "";
    // A lossy conversion ("?" substitutes counted in r) is no conversion.
    if (r != 0) return "";
    return std::string(out, sizeof out - dst_left);
}

iconv_t big5_to_utf8_cd() {
    static iconv_t cd = iconv_open("UTF-8", "BIG5");
    return cd;
}

iconv_t utf8_to_big5_cd() {
    static iconv_t cd = iconv_open("BIG5", "UTF-8");
    return cd;
}

// Length of the UTF-8 sequence starting with this byte, 0 when it cannot start one.
size_t utf8_length(unsigned char c) {
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) return 2;
    if (c >= 0xE0 && c <= 0xEF) return 3;
    if (c >= 0xF0 && c <= 0xF4) return 4;
    return 0;
}

} // namespace

std::string big5_to_utf8(const std::string& big5) {
    std::string out;
    out.reserve(big5.size() * 3 / 2);
    const size_t n = big5.size();
    for (size_t i = 0; i < n;) {
        const unsigned char c = static_cast<unsigned char>(big5[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        if (i + 1 >= n) {
            out += '?';
            ++i;
            continue;
        }
        const unsigned char t = static_cast<unsigned char>(big5[i + 1]);
        if (!is_big5_trail(t)) {
            // A lead byte without a trail byte: what follows starts the next character.
            out += '?';
            ++i;
            continue;
        }
        if (is_reserved_big5(c, t)) {
            out += '?';
            i += 2;
            continue;
        }
        const std::string u = convert_one(big5_to_utf8_cd(), big5.data() + i, 2);
        out += u.empty() ? std::string("?") : u;
        i += 2;
    }
    return out;
}

std::string utf8_to_big5(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size());
    const size_t n = utf8.size();
    for (size_t i = 0; i < n;) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        size_t len = utf8_length(c);
        bool whole = len > 0 && i + len <= n;
        for (size_t k = 1; whole && k < len; ++k) {
            whole = (static_cast<unsigned char>(utf8[i + k]) & 0xC0) == 0x80;
        }
        if (!whole) {
            out += '?';
            ++i;
            continue;
        }
        const std::string b = convert_one(utf8_to_big5_cd(), utf8.data() + i, len);
        if (b.size() == 2 &&
            !is_reserved_big5(static_cast<unsigned char>(b[0]), static_cast<unsigned char>(b[1]))) {
            out += b;
        } else {
            out += '?';
        }
        i += len;
    }
    return out;
}

} // namespace plat
