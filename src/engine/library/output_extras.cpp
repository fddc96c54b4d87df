/*
 * Copies container metadata from an opened source to an output context without decoding anything.
 * Tags and chapters go straight into the output context. The cover takes two steps around the
 * output's header: Add makes the stream and keeps a reference to the picture, and Write sends it,
 * with stream_ telling whether there is one to send.
 */
#include "engine/library/output_extras.h"

#include <algorithm>

extern "C" {
#include <libavutil/dict.h>
#include <libavutil/mem.h>
}

namespace vela::engine {
namespace {

// Tags a player shows; a muxer writes its own technical ones (brands, encoder).
const char* const kDescriptiveTags[] = {"title",   "artist",     "album_artist", "album",     "date",
                                        "comment", "genre",      "composer",     "copyright", "description",
                                        "show",    "episode_id", "track",        "network",   "synopsis"};

}  // namespace

// Tags outside the list are left behind. The title goes in last, because av_dict_set replaces an
// existing entry and the given title must win over the copied one.
void CopyTags(const AVFormatContext& source, const std::string& title, AVFormatContext* output) {
  for (const char* key : kDescriptiveTags) {
    if (const AVDictionaryEntry* tag = av_dict_get(source.metadata, key, nullptr, 0)) {
      av_dict_set(&output->metadata, key, tag->value, 0);
    }
  }
  // Matroska files name the date of release.
  if (!av_dict_get(output->metadata, "date", nullptr, 0)) {
    if (const AVDictionaryEntry* tag = av_dict_get(source.metadata, "date_released", nullptr, 0)) {
      av_dict_set(&output->metadata, "date", tag->value, 0);
    }
  }
  if (!title.empty()) av_dict_set(&output->metadata, "title", title.c_str(), 0);
}

Status CopyChapters(const AVFormatContext& source, std::int64_t originUs, std::optional<std::int64_t> limitUs,
                    AVFormatContext* output) {
  for (unsigned i = 0; i < source.nb_chapters; ++i) {
    const AVChapter* chapter = source.chapters[i];
    // With an origin of 60 s and a limit of 30 s, a chapter from 50 s to 100 s becomes -10 s to 40
    // s here, is cut to end at 30 s and is stored as 0 to 30000 ms.
    const std::int64_t startUs = av_rescale_q(chapter->start, chapter->time_base, AV_TIME_BASE_Q) - originUs;
    std::int64_t endUs = av_rescale_q(chapter->end, chapter->time_base, AV_TIME_BASE_Q) - originUs;
    if (limitUs) endUs = std::min(endUs, *limitUs);
    // Drops chapters that end by the start of the part, begin at or after its limit, or have no
    // length.
    if (endUs <= 0 || endUs <= startUs) continue;
    // Chapters are freed with the output context, as FFmpeg allocates its own.
    auto* copy = static_cast<AVChapter*>(av_mallocz(sizeof(AVChapter)));
    if (!copy) return Status::Error("Out of memory");
    copy->id = chapter->id;
    copy->time_base = AVRational{1, 1000};
    copy->start = av_rescale_q(std::max<std::int64_t>(startUs, 0), AV_TIME_BASE_Q, copy->time_base);
    copy->end = av_rescale_q(endUs, AV_TIME_BASE_Q, copy->time_base);
    av_dict_copy(&copy->metadata, chapter->metadata, 0);
    if (av_dynarray_add_nofree(&output->chapters, reinterpret_cast<int*>(&output->nb_chapters), copy) < 0) {
      // The output's array has not taken the chapter, so the chapter and its tags are still ours
      // to free.
      av_dict_free(&copy->metadata);
      av_free(copy);
      return Status::Error("Out of memory");
    }
  }
  return Status::Ok();
}

Status CoverPicture::Add(const AVFormatContext& source, AVFormatContext* output) {
  for (unsigned i = 0; i < source.nb_streams; ++i) {
    const AVStream* stream = source.streams[i];
    const AVCodecID codec = stream->codecpar->codec_id;
    // The first stream that passes both tests becomes the cover; a source with none is no error
    // and leaves stream_ null.
    if (!(stream->disposition & AV_DISPOSITION_ATTACHED_PIC) || stream->attached_pic.size <= 0) continue;
    if (codec != AV_CODEC_ID_MJPEG && codec != AV_CODEC_ID_PNG) continue;
    picture_.reset(av_packet_clone(&stream->attached_pic));
    stream_ = avformat_new_stream(output, nullptr);
    if (!picture_ || !stream_) return Status::Error("Out of memory");
    if (avcodec_parameters_copy(stream_->codecpar, stream->codecpar) < 0) return Status::Error("Out of memory");
    // The tag is the source container's own code for the codec; zero lets the output's muxer
    // choose one.
    stream_->codecpar->codec_tag = 0;
    stream_->disposition = AV_DISPOSITION_ATTACHED_PIC;
    stream_->time_base = AVRational{1, 90000};
    return Status::Ok();
  }
  return Status::Ok();
}

Status CoverPicture::Write(AVFormatContext* output) {
  if (!stream_) return Status::Ok();
  // The cloned packet still carries the source's stream index and times. Time zero is the same in
  // every time base, so nothing needs rescaling.
  picture_->stream_index = stream_->index;
  picture_->pts = picture_->dts = 0;
  picture_->duration = 0;
  picture_->flags |= AV_PKT_FLAG_KEY;
  // This call takes over the packet's reference and leaves picture_ blank, so the picture can be
  // written only once.
  if (av_interleaved_write_frame(output, picture_.get()) < 0) return Status::Error("Cannot write the cover picture");
  return Status::Ok();
}

}  // namespace vela::engine
