// Field-by-field codecs for the fixed binary records of the state layer (the system data
// file, the save record and the records it embeds). A record is described once, by a
// walk over its fields in file order; the same walk runs with a reader, a writer or a
// counter, so the reader and the writer can never disagree about the layout and the
// counter gives the record's size at compile time.
#pragma once

#include <cstdint>
#include <cstring>

#include "a_lib/a_util.h"

// Reads little-endian fields from a byte range. A field wholly past the end keeps its
// value; a field cut by the end takes the bytes that are there as its low bytes, the rest
// 0 (a short file is read as far as it goes); a byte array takes what is left.
struct FieldReader {
    const uint8_t* data;
    int size;
    int pos;

    // The next n-byte little-endian value, or `old` when no byte of it is there.
    uint32_t take(int n, uint32_t old) {
        if (pos >= size) return old;
        uint32_t v = 0;
        for (int i = 0; i < n && pos < size; i++)
            v |= static_cast<uint32_t>(data[pos++]) << (8 * i);
        return v;
    }
    void u8(uint8_t& v) { v = static_cast<uint8_t>(take(1, v)); }
    void u16(uint16_t& v) { v = static_cast<uint16_t>(take(2, v)); }
    void i16(int16_t& v) { v = static_cast<int16_t>(take(2, static_cast<uint16_t>(v))); }
    void u32(uint32_t& v) { v = take(4, v); }
    void i32(int32_t& v) { v = static_cast<int32_t>(take(4, static_cast<uint32_t>(v))); }
    void i32s(int32_t* v, int count) {
        for (int i = 0; i < count; i++)
            i32(v[i]);
    }
    void bytes(uint8_t* v, int count) {
        int n = size - pos < count ? size - pos : count;
        if (n > 0) {
            std::memcpy(v, data + pos, n);
            pos += n;
        }
    }
    // A fixed text field of `count` bytes into a buffer of count + 1: the byte after the
    // field stays NUL, so the text is terminated even when the field is full.
    void text(char* v, int count) {
        bytes(reinterpret_cast<uint8_t*>(v), count);
        v[count] = 0;
    }
};

struct FieldWriter {
    uint8_t* data;
    int pos;

    void u8(uint8_t& v) { data[pos++] = v; }
    void u16(uint16_t& v) {
        put_le16(data + pos, v);
        pos += 2;
    }
    void i16(int16_t& v) {
        put_le16(data + pos, static_cast<uint16_t>(v));
        pos += 2;
    }
    void u32(uint32_t& v) {
        put_le32(data + pos, v);
        pos += 4;
    }
    void i32(int32_t& v) {
        put_le32(data + pos, static_cast<uint32_t>(v));
        pos += 4;
    }
    void i32s(int32_t* v, int count) {
        for (int i = 0; i < count; i++)
            i32(v[i]);
    }
    void bytes(uint8_t* v, int count) {
        std::memcpy(data + pos, v, count);
        pos += count;
    }
    void text(char* v, int count) { bytes(reinterpret_cast<uint8_t*>(v), count); }
};

// Counts the bytes a walk covers; usable in constant expressions.
struct FieldCounter {
    int pos = 0;

    constexpr void u8(uint8_t&) { pos += 1; }
    constexpr void u16(uint16_t&) { pos += 2; }
    constexpr void i16(int16_t&) { pos += 2; }
    constexpr void u32(uint32_t&) { pos += 4; }
    constexpr void i32(int32_t&) { pos += 4; }
    constexpr void i32s(int32_t*, int count) { pos += 4 * count; }
    constexpr void bytes(uint8_t*, int count) { pos += count; }
    constexpr void text(char*, int count) { pos += count; }
};

// The size the walk of record type T covers (T has a `walk_fields(IO&, T&)` overload).
template <class T> constexpr int walked_size() {
    T record{};
    FieldCounter c;
    walk_fields(c, record);
    return c.pos;
}

// One record of type T from exactly walked_size<T>() bytes, and back.
template <class T> void decode_fields(const uint8_t* data, T* record) {
    FieldReader r{data, walked_size<T>(), 0};
    walk_fields(r, *record);
}
template <class T> void encode_fields(const T& record, uint8_t* out) {
    FieldWriter w{out, 0};
    walk_fields(w, const_cast<T&>(record)); // the writer only reads the fields
}
