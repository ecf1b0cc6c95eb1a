// The decoder for every format besides the notes' own (.mp3, .m4a, .wav, and .ogg at another
// rate). FFmpeg does the container, the codec and the resampling to the mixer's rate; we keep the
// result as 16-bit. Built as a module of its own that the engine loads the first time such a file
// is decoded (see Decoders.cpp), so a process that never meets one never loads FFmpeg.

#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <string>

#include "engine/audio/Sample.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace mv {
namespace {

std::string averror(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return buf;
}

struct FormatCloser {
    void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
struct CodecCloser {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct SwrCloser {
    void operator()(SwrContext* s) const { swr_free(&s); }
};
struct FrameCloser {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketCloser {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};

// No real note or effect is anywhere near this long; a file claiming more is refused rather
// than filling memory.
constexpr long kMaxFrames = 48000L * 600;

class FfmpegDecoder {
public:
    bool decode(const std::string& file, int rate, Sample& out, std::string& error) {
        out = Sample{};
        // FFmpeg opens the path itself; anything but a regular file (a FIFO) could block it.
        struct stat info;
        if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
            error = "cannot open: not a regular file";
            return false;
        }
        AVFormatContext* rawFormat = nullptr;
        int rc = avformat_open_input(&rawFormat, file.c_str(), nullptr, nullptr);
        if (rc < 0) {
            error = "cannot open: " + averror(rc);
            return false;
        }
        std::unique_ptr<AVFormatContext, FormatCloser> format(rawFormat);
        if ((rc = avformat_find_stream_info(format.get(), nullptr)) < 0) {
            error = "no stream info: " + averror(rc);
            return false;
        }
        const AVCodec* codec = nullptr;
        int stream = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
        if (stream < 0 || !codec) {
            error = "no audio stream";
            return false;
        }
        std::unique_ptr<AVCodecContext, CodecCloser> ctx(avcodec_alloc_context3(codec));
        if (!ctx) {
            error = "out of memory";
            return false;
        }
        avcodec_parameters_to_context(ctx.get(), format->streams[stream]->codecpar);
        if ((rc = avcodec_open2(ctx.get(), codec, nullptr)) < 0) {
            error = "cannot open codec: " + averror(rc);
            return false;
        }
        if (ctx->ch_layout.nb_channels <= 0 || ctx->sample_rate <= 0) {
            error = "no channels or rate";
            return false;
        }
        if (ctx->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
            // Some wav files carry a count and no layout; give them the default one.
            int n = ctx->ch_layout.nb_channels;
            av_channel_layout_uninit(&ctx->ch_layout);
            av_channel_layout_default(&ctx->ch_layout, n);
        }
        const int channels = ctx->ch_layout.nb_channels >= 2 ? 2 : 1;
        AVChannelLayout outLayout;
        av_channel_layout_default(&outLayout, channels);
        SwrContext* rawSwr = nullptr;
        rc = swr_alloc_set_opts2(&rawSwr, &outLayout, AV_SAMPLE_FMT_S16, rate, &ctx->ch_layout,
                                 ctx->sample_fmt, ctx->sample_rate, 0, nullptr);
        std::unique_ptr<SwrContext, SwrCloser> swr(rawSwr);
        if (rc < 0 || !swr || (rc = swr_init(swr.get())) < 0) {
            error = "cannot resample: " + averror(rc);
            return false;
        }

        std::unique_ptr<AVPacket, PacketCloser> packet(av_packet_alloc());
        std::unique_ptr<AVFrame, FrameCloser> frame(av_frame_alloc());
        if (!packet || !frame) {
            error = "out of memory";
            return false;
        }
        out.channels = channels;
        bool ok = true;
        auto convert = [&](const AVFrame* in) {
            int inSamples = in ? in->nb_samples : 0;
            int room = swr_get_out_samples(swr.get(), inSamples);
            if (room <= 0) return;
            size_t at = out.pcm.size();
            if (static_cast<long>(at / channels) + room > kMaxFrames) {
                error = "too long";
                ok = false;
                return;
            }
            out.pcm.resize(at + static_cast<size_t>(room) * channels);
            uint8_t* dst = reinterpret_cast<uint8_t*>(out.pcm.data() + at);
            int got = swr_convert(swr.get(), &dst, room,
                                  in ? const_cast<const uint8_t**>(in->extended_data) : nullptr,
                                  inSamples);
            if (got < 0) {
                error = "resample failed: " + averror(got);
                ok = false;
                got = 0;
            }
            out.pcm.resize(at + static_cast<size_t>(got) * channels);
        };
        auto drain = [&]() {
            while (ok && avcodec_receive_frame(ctx.get(), frame.get()) == 0) {
                convert(frame.get());
                av_frame_unref(frame.get());
            }
        };
        int decodeErrors = 0;
        while (ok && av_read_frame(format.get(), packet.get()) >= 0) {
            if (packet->stream_index == stream) {
                if (avcodec_send_packet(ctx.get(), packet.get()) < 0) ++decodeErrors;
                drain();
            }
            av_packet_unref(packet.get());
        }
        if (ok) {
            avcodec_send_packet(ctx.get(), nullptr);
            drain();
        }
        if (ok) convert(nullptr);  // what the resampler still holds
        av_channel_layout_uninit(&outLayout);
        if (!ok) {
            out = Sample{};
            return false;
        }
        // FFmpeg does not cut the padding at the end of the last Ogg page, which would leave a
        // gap after every note; the stream's own length (from the final page) is exact there.
        const AVStream* st = format->streams[stream];
        if (std::strcmp(format->iformat->name, "ogg") == 0 && st->duration > 0) {
            int64_t exact = av_rescale_q(st->duration, st->time_base, AVRational{1, rate});
            if (exact > 0 && static_cast<size_t>(exact) * channels < out.pcm.size()) {
                out.pcm.resize(static_cast<size_t>(exact) * channels);
            }
        }
        if (out.pcm.empty()) {
            error = decodeErrors ? "undecodable" : "no audio";
            return false;
        }
        out.pcm.shrink_to_fit();
        return true;
    }
};

}  // namespace

}  // namespace mv

// The module's one entry point, looked up by name. Safe to call from several threads at once.
extern "C" __attribute__((visibility("default"))) bool miravel_ffmpeg_decode(const char* file,
                                                                             int rate,
                                                                             mv::Sample* out,
                                                                             std::string* error) {
    static mv::FfmpegDecoder* decoder = [] {
        av_log_set_level(AV_LOG_QUIET);  // our own log says what failed, once
        return new mv::FfmpegDecoder();
    }();
    return decoder->decode(file, rate, *out, *error);
}
