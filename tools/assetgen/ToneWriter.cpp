/*
 * Synthesises a tone as bytes in memory and writes them to disk in the format that the path's
 * ending selects. Both encoders take their pitch from pitchAt, so a run of pitches follows the
 * same quarter-second steps in either. The MPEG path computes no waveform: it fills one subband
 * with a constant and lets the decoder make the tone. The WAV path computes a sine at the matching
 * frequency. Both fade over the whole length and give at least one frame or sample.
 */
#include "ToneWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace assetgen {

namespace {

constexpr int kSampleRate = 48000;
constexpr int kFrameSamples = 384;  // Layer I
constexpr int kFrameBytes = 64;     // 12 * 64000 / 48000 slots of 4 bytes
constexpr int kBits = 8;            // bits per subband sample

// Packs values with the highest bit first: put(5, 3) on a fresh writer leaves the byte 0xA0. It
// appends to the caller's vector and sets bits in its last byte, so nothing else may append until
// the writer is done.
class BitWriter {
public:
    explicit BitWriter(std::vector<unsigned char>& out) : out_(out) {}
    void put(uint32_t value, int bits) {
        for (int i = bits - 1; i >= 0; --i) {
            if (used_ == 0) out_.push_back(0);
            if ((value >> i) & 1) out_.back() |= uint8_t(0x80 >> used_);
            used_ = (used_ + 1) % 8;
        }
    }

private:
    std::vector<unsigned char>& out_;
    // Bits taken in the last byte; 0 means that the next bit starts a new byte.
    int used_ = 0;
};

// The run repeats: with three pitches, t = 0.8 is step 3, which wraps to the first. An empty list
// gives band 2, which is 1875 Hz, and numbers outside the 32 subbands are clamped.
int pitchAt(const std::vector<int>& pitches, double t) {
    if (pitches.empty()) return 2;
    size_t i = size_t(t / 0.25) % pitches.size();
    return std::clamp(pitches[i], 0, 31);
}

// The Layer I code of a sample v in (-1, 1): quantised, then its top bit inverted.
uint32_t sampleCode(double v) {
    // Undoes the decoder's requantisation in advance. For v = 0.8, q is 0.796875 - 0.0078125 =
    // 0.7890625, the level is 101 (0x65) and the returned code is 0xE5.
    double q = v * ((1 << kBits) - 1) / (1 << kBits) - std::ldexp(1.0, -kBits + 1);
    int level = int(std::lround(q * (1 << (kBits - 1))));
    level = std::clamp(level, -(1 << (kBits - 1)), (1 << (kBits - 1)) - 2);
    uint32_t code = uint32_t(level) & ((1u << kBits) - 1);
    return code ^ (1u << (kBits - 1));
}

// The two sizes are coded differently: the tag's has 7 bits per byte, the frame's is a plain
// big-endian number. Neither counts its own 10-byte header. A 200-character title gives a frame
// size of 201 and a tag size of 211, stored as 0, 0, 1, 83.
void id3Tag(std::vector<unsigned char>& out, const std::string& title) {
    uint32_t frameSize = uint32_t(title.size() + 1);
    uint32_t tagSize = 10 + frameSize;
    unsigned char header[10] = {'I',
                                'D',
                                '3',
                                3,
                                0,
                                0,
                                uint8_t((tagSize >> 21) & 0x7f),
                                uint8_t((tagSize >> 14) & 0x7f),
                                uint8_t((tagSize >> 7) & 0x7f),
                                uint8_t(tagSize & 0x7f)};
    out.insert(out.end(), header, header + 10);
    unsigned char frame[10] = {'T',
                               'I',
                               'T',
                               '2',
                               uint8_t(frameSize >> 24),
                               uint8_t(frameSize >> 16),
                               uint8_t(frameSize >> 8),
                               uint8_t(frameSize),
                               0,
                               0};
    out.insert(out.end(), frame, frame + 10);
    out.push_back(0);  // ISO-8859-1
    out.insert(out.end(), title.begin(), title.end());
}

}  // namespace

std::vector<unsigned char> ToneWriter::mpegAudio(double seconds, const std::vector<int>& pitches,
                                                 const std::string& title) {
    std::vector<unsigned char> out;
    id3Tag(out, title);
    // A frame lasts 8 ms, so half a second needs 62.5 frames and gets 63.
    int frames = std::max(1, int(std::ceil(seconds * kSampleRate / kFrameSamples)));
    for (int n = 0; n < frames; ++n) {
        // The pitch is picked at the frame's start, so a change waits for the next frame: the step
        // at 0.25 s begins with frame 32, at 0.256 s.
        double t = double(n) * kFrameSamples / kSampleRate;
        int band = pitchAt(pitches, t);
        // Fading out: scale factor index 3 is 1.0 and each step is 2 dB less; index 6 keeps
        // the start clear of clipping.
        int scale = std::clamp(6 + int(24.0 * n / frames), 0, 62);
        size_t start = out.size();
        BitWriter w(out);
        w.put(0xFFF, 12);
        w.put(1, 1);  // MPEG-1
        w.put(3, 2);  // Layer I
        w.put(1, 1);  // no CRC
        w.put(2, 4);  // 64 kbit/s
        w.put(1, 2);  // 48 kHz
        w.put(0, 1);  // no padding
        w.put(0, 1);
        w.put(3, 2);  // single channel
        w.put(0, 2);
        w.put(0, 4);  // copyright, original, emphasis
        // A 4-bit allocation of n - 1 means n bits per sample, and 0 means an empty band. Since
        // one band is in use, exactly one scale factor and twelve samples must follow.
        for (int sb = 0; sb < 32; ++sb) w.put(sb == band ? kBits - 1 : 0, 4);
        w.put(uint32_t(scale), 6);
        // A constant subband sample decodes to a steady tone at the band's centre frequency.
        for (int s = 0; s < 12; ++s) w.put(sampleCode(0.8), kBits);
        // The fields take 262 bits, or 33 bytes. Zeros fill the frame to 64, where a decoder
        // expects the next header.
        out.resize(start + kFrameBytes, 0);
    }
    return out;
}

std::vector<unsigned char> ToneWriter::wav(double seconds, const std::vector<int>& pitches) {
    const int rate = 22050;
    int samples = std::max(1, int(seconds * rate));
    std::vector<unsigned char> out;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        out.push_back(uint8_t(v));
        out.push_back(uint8_t(v >> 8));
    };
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own first 8 bytes: one second has 44100 bytes of data and gives
    // 44136.
    u32(36 + uint32_t(samples) * 2);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    u32(uint32_t(samples) * 2);
    double phase = 0;
    for (int i = 0; i < samples; ++i) {
        double t = double(i) / rate;
        double freq = (2 * pitchAt(pitches, t) + 1) * 375.0;
        // Adding up the phase keeps the wave continuous when the pitch changes; computing it from
        // t would jump and click.
        phase += 2 * M_PI * freq / rate;
        double env = 1.0 - double(i) / samples;
        // The signed cast comes first so that negative samples keep their two's complement bits.
        // The peak of 12000 stays well inside the 16-bit range.
        u16(uint16_t(int16_t(std::lround(std::sin(phase) * env * 12000))));
    }
    return out;
}

bool ToneWriter::write(const std::string& path, double seconds, const std::vector<int>& pitches) {
    std::error_code ec;
    // An error here is ignored on purpose of the later test: if the folder is unusable, opening
    // the file fails and the stream's state reports it.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // The match is case-sensitive, and every other ending gets MPEG audio.
    bool isWav = path.size() > 4 && path.substr(path.size() - 4) == ".wav";
    std::string title = std::filesystem::path(path).stem().string();
    std::vector<unsigned char> bytes =
        isWav ? wav(seconds, pitches) : mpegAudio(seconds, pitches, title);
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!f) std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
    return bool(f);
}

}  // namespace assetgen
