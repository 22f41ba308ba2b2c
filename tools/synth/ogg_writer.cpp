/*
 * Encodes one channel of float samples into an Ogg Vorbis file. Samples go through the Vorbis
 * analysis state in blocks, come out as packets, and are gathered by the Ogg stream into pages
 * that WritePage appends to the file. A failed write is only remembered, so encoding still runs to
 * its end and the encoder's state is released before the error is reported.
 */
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <fstream>

#include "tools/synth/dsp.h"
#include "tools/synth/synth.h"

namespace carpool::synth {

namespace {

// Quality 0.4 (about 80 kbit/s mono) keeps the soft tones clean at a tenth of WAV's size.
constexpr float kQuality = 0.4f;
constexpr long kBlock = 1024;

bool WritePage(std::ofstream& out, const ogg_page& page) {
  out.write(reinterpret_cast<const char*>(page.header), page.header_len);
  out.write(reinterpret_cast<const char*>(page.body), page.body_len);
  return static_cast<bool>(out);
}

}  // namespace

bool WriteOggVorbis(const std::filesystem::path& file, const std::vector<float>& samples, int serial,
                    std::string* error) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) {
    if (error) *error = "cannot write " + file.string();
    return false;
  }
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, 1, kSampleRate, kQuality) != 0) {
    vorbis_info_clear(&vi);
    if (error) *error = "the Vorbis encoder refused its settings";
    return false;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_comment_add_tag(&vc, "TITLE", file.stem().string().c_str());
  vorbis_comment_add_tag(&vc, "ENCODER", "carpool-synth");
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, serial);

  ogg_packet header, comments, codebooks;
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &codebooks);
  ogg_page page;
  // Flushing forces the three header packets out at once, so that the audio starts on a fresh
  // page, as Ogg Vorbis requires.
  bool ok = true;
  while (ogg_stream_flush(&os, &page) != 0) ok = ok && WritePage(out, page);

  size_t at = 0;
  bool ended = false;
  while (!ended) {
    // 2500 samples go in as 1024, 1024 and 452; the next pass gets 0 and ends the stream.
    const long n = static_cast<long>(std::min<size_t>(kBlock, samples.size() - at));
    if (n > 0) {
      float** buffer = vorbis_analysis_buffer(&vd, n);
      std::copy(samples.begin() + static_cast<long>(at), samples.begin() + static_cast<long>(at) + n, buffer[0]);
      vorbis_analysis_wrote(&vd, n);
      at += static_cast<size_t>(n);
    } else {
      vorbis_analysis_wrote(&vd, 0);  // the end of the stream
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&vd, &packet) == 1) {
        ogg_stream_packetin(&os, &packet);
        while (ogg_stream_pageout(&os, &page) != 0) {
          ok = ok && WritePage(out, page);
          if (ogg_page_eos(&page)) ended = true;
        }
      }
    }
  }

  // The info is cleared last because the analysis state refers to it.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  // Closing writes out what is still buffered, so the stream is tested only afterwards to catch a
  // late failure.
  out.close();
  if (!ok || !out) {
    if (error) *error = "cannot write " + file.string();
    return false;
  }
  return true;
}

}  // namespace carpool::synth
