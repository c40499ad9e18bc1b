// Picture sets <-> PNG: the functions behind `gamedata pic encode / decode / info`, callable
// in-process by the game-folder build. All paths here are host paths.
//
// A manifest is a text file, one line per picture in index order ('#' starts a comment,
// blank lines are skipped):
//   FILE [X Y [TYPE [BITS]]]
//   -                          (no picture at this index)
// FILE is a PNG relative to the manifest's folder (no spaces); X, Y the picture's offsets
// (default 0 0); TYPE opaque, alpha or shape (default: alpha when the PNG has a pixel that
// is not fully opaque, else opaque); BITS 8, 16, 24 or 32 (default 32 for alpha, 24 for
// opaque, 16 for shape; alpha pictures take 24 (A24) or 32).
#pragma once

#include <string>
#include <vector>

#include "a_lib/a_graph.h"
#include "a_lib/a_pic.h"

// One picture read from a manifest line or named on the command line, its pixels already
// converted to the picture's own format.
struct PicSource {
    PictureImage image;
    std::vector<uint8_t> pixels;
    std::string file; // where it came from, for messages
};

// Reads a manifest (or, with pngs, the given PNG files with every field defaulted).
int read_pic_manifest(const std::string& manifest, std::vector<PicSource>* pictures,
                      std::string* error);
int read_pic_pngs(const std::vector<std::string>& pngs, std::vector<PicSource>* pictures,
                  std::string* error);
// Encodes the pictures and writes OUT_BASE.idx1 and OUT_BASE.pic1.
int write_pic_set(const std::vector<PicSource>& pictures, const std::string& out_base,
                  std::string* error);
// Manifest -> OUT_BASE.idx1 / .pic1 in one call (what the game-folder build uses).
int encode_pic_manifest(const std::string& manifest, const std::string& out_base,
                        std::string* error);
// One PNG per picture ("%04d.png", drawn as render_picture draws it) and a manifest.txt
// that encodes the set again, into out_dir. Missing pictures are "-" lines.
int decode_pic_set(const std::string& base, const std::string& out_dir, std::string* error);

// A surface as a PNG at a host path: 32 bits as BGRA (alpha included), 24 as BGR, 8 as
// grey, 16-bit RGB555 widened to 8 bits a channel.
bool write_png(const std::string& path, const Surface& s, std::string* error);
