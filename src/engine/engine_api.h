#pragma once
// The conversion engine's exports, shared by the library and the program that loads it.
// Texts are 8-bit and zero-terminated; times are microseconds unless named seconds.

#include <stdint.h>

#define VELA_ENGINE_EXPORT __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

// Called on the converting thread at least every half second of work. Returns 1 to stop the
// job (the output written so far is finalised and kept), 0 to go on.
typedef int (*VelaProgressCallback)(int32_t frame, int64_t size, double time, double bitrate, void* user);

// Result values of the conversion exports.
enum {
  VELA_RESULT_DONE = 0,     // the whole job was converted
  VELA_RESULT_STOPPED = 1,  // stopped by the callback; the partial output is finalised
  VELA_RESULT_FAILED = -1   // nothing usable was written; see the error text
};

// Writes the media report of `path` (at most 255 characters) into `report`, never more than
// `reportSize` bytes including the terminating zero. Returns 0, or -1 when there is no report.
VELA_ENGINE_EXPORT int GetFileInfo(char* report, int32_t reportSize, const char* path);

// Runs one conversion from an ffmpeg-style argument vector (argv[0] is the program token, at
// most 101 entries). On failure `errorText` (errorTextSize bytes) holds a readable reason; on
// success it holds a note when the source was damaged but converted as far as it could be read,
// else it is empty.
VELA_ENGINE_EXPORT int ConvertFileEx(int32_t argc, char** argv, VelaProgressCallback callback, void* user,
                                     char* errorText, int32_t errorTextSize);

// Converts the audio of `source` into `target`: bitRate in bit/s, sampleRate in Hz, channels a
// count (0 keeps the source's values), start and duration in microseconds (a duration of 0 or
// less converts to the end), codec an encoder name. Texts at most 255 characters each.
VELA_ENGINE_EXPORT int ConvertAudioFile(const char* source, const char* target, VelaProgressCallback callback,
                                        void* user, int32_t bitRate, int32_t sampleRate, int32_t channels,
                                        int64_t start, int64_t duration, const char* codec);

// Readable reason of the last failed export called on this thread (the audio export has no
// error buffer of its own). Writes at most `size` bytes including the terminating zero.
VELA_ENGINE_EXPORT int GetLastErrorText(char* text, int32_t size);

#ifdef __cplusplus
}
#endif
