// FFmpeg decoders for background music and movies. They read from a MediaSource the engine
// hands in (its own file layer), never from a path of their own.
//
// Music: one piece at a time, decoded on a thread of its own into the music stream of the
// mixer, with the operations of a media-control window. Positions are milliseconds of
// what the mixer has really played, so they follow the audio device (or the virtual clock
// that pulls the headless mixer).
//
// Movies: decoded on the caller's thread, a little ahead of the clock the caller passes
// in; pictures come out scaled to the requested size as BGRA, sound goes to the movie
// stream of the mixer.
#pragma once

#include <cstdint>
#include <memory>

namespace plat {

// A seekable run of bytes: one music or movie file as the engine's file layer opened it.
// Read on the decoder's thread once opened.
class MediaSource {
public:
    virtual ~MediaSource() = default;
    virtual int Read(uint8_t* buffer, int size) = 0;  // bytes delivered, 0 at the end
    virtual int Seek(int64_t offset) = 0;             // absolute; 1, or 0 when it fails
    virtual int64_t Tell() = 0;
    virtual int64_t Size() = 0;
};

// ---------------------------------------------------------------------------------------
// Music

// Opens a piece (closing the one that was open), stopped at its start. 1, or 0 when the
// file cannot be opened or holds no audio the decoders know.
int music_open(std::unique_ptr<MediaSource> source);
void music_close();
int music_is_open();
// Plays from the position; a piece standing at its end plays from the start.
void music_play();
// Stops where it is (a later play goes on from there).
void music_stop();
void music_pause();
void music_resume(); // only a paused piece
void music_seek_start();
void music_set_volume(int volume_0_1000);
int music_volume();
void music_set_repeat(int repeat);
int music_repeat();
// 1 while the piece is playing (not stopped, not paused).
int music_playing();
uint32_t music_position_ms();
uint32_t music_length_ms();

// ---------------------------------------------------------------------------------------
// Movies

struct Movie;

// Opens a movie whose pictures come out width x height. nullptr when FFmpeg cannot read it
// or it holds neither pictures nor sound. Empties the movie stream and starts it paused
// (see movie_set_paused).
Movie* movie_open(std::unique_ptr<MediaSource> source, int width, int height);
void movie_close(Movie* movie);
// The stop position: the movie's length in milliseconds (0 when the file does not say).
int64_t movie_stop_position_ms(const Movie* movie);
// Decodes up to the movie time t (milliseconds from its start) and queues sound a little
// further. Returns 1 when the picture changed.
int movie_advance(Movie* movie, int64_t t_ms);
// The current picture, width x height BGRA (top-down, pitch width x 4); nullptr before
// the first picture, for a movie without pictures, or while a target is set.
const uint8_t* movie_picture(const Movie* movie);
// From now on the pictures are scaled straight into pixels (width x height BGRA rows,
// pitch bytes apart, which the caller keeps alive until it closes the movie) instead of a
// picture buffer of the movie's own, which is then never made: a caller that shows the
// pictures in a buffer of its own saves a copy of each.
void movie_set_target(Movie* movie, uint8_t* pixels, int pitch);
// 1 when every picture has been shown and all sound has been played up to t.
int movie_exhausted(const Movie* movie, int64_t t_ms);
// Pauses or resumes the movie's sound (the caller stops its own clock).
void movie_set_paused(Movie* movie, int paused);
// Volume in hundredths of a decibel.
void movie_set_volume(Movie* movie, int32_t volume);

} // namespace plat
