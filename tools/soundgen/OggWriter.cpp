// libvorbisenc: analysis, blocks, packets and Ogg pages, with a fixed stream serial so the same
// sound always gives the same bytes.
#include "OggWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace soundgen {
namespace {

// Closes the file on whichever return WriteOgg takes. A failed fopen leaves f null, which the
// destructor skips. Copying a File would close the same handle twice.
struct File {
    FILE* f;
    ~File() {
        if (f) std::fclose(f);
    }
};

// A page counts as written only if header and body both went out in full; a short header skips the
// body.
bool WritePage(FILE* f, const ogg_page& page) {
    return std::fwrite(page.header, 1, static_cast<size_t>(page.header_len), f) ==
               static_cast<size_t>(page.header_len) &&
           std::fwrite(page.body, 1, static_cast<size_t>(page.body_len), f) ==
               static_cast<size_t>(page.body_len);
}

}  // namespace

// Feeds the samples to the encoder in chunks and writes pages as they fill. The two early returns
// come before the encoder state exists; later failures only clear ok, so the cleanup at the end
// still runs.
bool WriteOgg(const Buffer& sound, const std::string& path, float quality, std::string& error) {
    File out{std::fopen(path.c_str(), "wb")};
    if (!out.f) return error = "cannot write " + path, false;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, sound.channels(), kRate, quality) != 0) {
        vorbis_info_clear(&vi);
        return error = "the Vorbis encoder refused the settings", false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "ferrolane soundgen");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x466c);

    ogg_packet header, comments, codebooks;
    // A decoder needs these three packets before any audio. The flush below forces them out so
    // that audio starts on a fresh page.
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    bool ok = true;
    while (ok && ogg_stream_flush(&os, &page) != 0) ok = WritePage(out.f, page);

    const size_t total = sound.frames();
    const int channels = sound.channels();
    size_t at = 0;
    bool eos = false;
    while (ok && !eos) {
        // 2500 frames go in as 1024, 1024 and 452, then n is 0. Writing 0 frames tells the encoder
        // that the stream ends; an empty sound gets there at once.
        const size_t n = std::min<size_t>(1024, total - at);
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            // The encoder wants one array per channel, while Buffer interleaves: the right sample
            // of stereo frame 10 is at index 21.
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] =
                        sound.data()[(at + i) * static_cast<size_t>(channels) + static_cast<size_t>(c)];
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            at += n;
        }
        // One chunk may complete no block or several, so this drains whatever is ready.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                // Only full pages come out here; a partial one waits for more packets or the final
                // flush.
                while (ok && ogg_stream_pageout(&os, &page) != 0) {
                    ok = WritePage(out.f, page);
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
        if (n == 0) eos = true;  // everything is in; what is left is flushed below
    }
    while (ok && ogg_stream_flush(&os, &page) != 0) ok = WritePage(out.f, page);
    // Torn down in reverse order of setup, as the block refers to vd and vd to vi.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    if (!ok) error = "write failed: " + path;
    return ok;
}

}  // namespace soundgen
