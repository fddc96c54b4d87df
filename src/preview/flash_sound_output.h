#pragma once
// The sound of a Flash movie in the preview: mixed by the movie's own mixer from the frame where
// playing starts, a minute at a time, and played through the default sound output, as the sound
// of video previews is.

#include <QByteArray>
#include <QBuffer>
#include <memory>
#include <string>

class QAudioSink;

namespace vela {

class MovieSoundSource;

class FlashSoundOutput {
 public:
  FlashSoundOutput();
  ~FlashSoundOutput();
  FlashSoundOutput(const FlashSoundOutput&) = delete;
  FlashSoundOutput& operator=(const FlashSoundOutput&) = delete;

  // Forgets the movie before; a movie whose sound cannot be read stays silent.
  void Load(const std::string& path);
  // The sound from the start of `frame` on (frame n is the movie's tick n), for frames shown at
  // `frameRate`; stops what played.
  void PlayFrom(int frame, double frameRate);
  void Stop();
  // The first frame whose sound is not mixed yet; -1 when nothing is.
  int EndFrame() const { return endFrame_; }

  // What was handed to the sound output last: 16-bit stereo at `SampleRate()`.
  const QByteArray& Queued() const { return queued_; }
  int SampleRate() const { return sampleRate_; }

 private:
  std::unique_ptr<MovieSoundSource> source_;
  std::unique_ptr<QAudioSink> sink_;
  QByteArray queued_;
  QBuffer buffer_;
  int sampleRate_ = 44100;
  int endFrame_ = -1;
};

}  // namespace vela
