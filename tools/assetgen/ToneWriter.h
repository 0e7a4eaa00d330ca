#pragma once
// Short placeholder sounds: a tone (or a repeating run of tones) with a fade, written as
// WAV or as MPEG audio under an .mp3 name, since the audio table names .mp3 files.
#include <string>
#include <vector>

namespace assetgen {

class ToneWriter {
public:
    // Pitches are MPEG subband numbers 0..31; tone k sounds at (2k + 1) * 375 Hz. A run of
    // several pitches changes pitch every quarter second.
    static bool write(const std::string& path, double seconds, const std::vector<int>& pitches);

    // MPEG-1 Layer I, mono, 48 kHz, 64 kbit/s, behind a small ID3v2 tag.
    static std::vector<unsigned char> mpegAudio(double seconds, const std::vector<int>& pitches,
                                                const std::string& title);
    static std::vector<unsigned char> wav(double seconds, const std::vector<int>& pitches);
};

}  // namespace assetgen
