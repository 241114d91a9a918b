// voicemeter: measures how a spoken line moves, for judging the voices without listening.
//   voicemeter LANG TEXT_FILE SPEECH.wav     one line: prints its figures as one row
//   voicemeter --header                      the row's column names
// LANG is "en" or "zh" (how syllables are counted from the text). The WAV is 16-bit PCM, any
// rate, mono or the first channel of more.
//
// Figures:
//   syll/s  syllables of the text over the time from the first to the last sound (pauses count)
//   flat%   of the 50 ms stretches that are voiced throughout, the share whose pitch stays within
//           0.2 semitone (a level, robot-like stretch)
//   range   pitch range in semitones, 5th to 95th percentile, after octave errors of the tracker
//           are folded back to within half an octave of the line's median
//   median  median pitch in Hz
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr double kHop = 0.010;           // pitch frames every 10 ms
constexpr double kWindow = 0.040;        // analysed over 40 ms
constexpr double kMinPitch = 75, kMaxPitch = 600;
constexpr double kVoicedThreshold = 0.25; // YIN's normalised difference below this is voiced
constexpr double kSilenceBelowPeakDb = 35;
constexpr int kStretchFrames = 5;         // 50 ms
constexpr double kFlatSemitones = 0.2;

struct Audio {
    int rate = 0;
    std::vector<float> samples;
};

uint32_t readLe(const std::string& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= uint32_t(uint8_t(b[at + i])) << (8 * i);
    return v;
}

std::optional<Audio> readWav(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return std::nullopt;
    int channels = 0, bits = 0;
    Audio audio;
    for (size_t at = 12; at + 8 <= b.size();) {
        const std::string id = b.substr(at, 4);
        const size_t size = readLe(b, at + 4, 4), body = at + 8;
        if (body + size > b.size()) break;
        if (id == "fmt " && size >= 16) {
            channels = int(readLe(b, body + 2, 2));
            audio.rate = int(readLe(b, body + 4, 4));
            bits = int(readLe(b, body + 14, 2));
        } else if (id == "data" && bits == 16 && channels > 0) {
            for (size_t i = body; i + 2 * channels <= body + size; i += 2 * channels)
                audio.samples.push_back(float(int16_t(readLe(b, i, 2))) / 32768.0f);
        }
        at = body + size + (size & 1);
    }
    if (audio.rate <= 0 || audio.samples.empty()) return std::nullopt;
    return audio;
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Han characters (U+3400 to U+9FFF): one syllable each.
int chineseSyllables(const std::string& text) {
    int count = 0;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = text[i];
        if (c >= 0xE0 && c < 0xF0 && i + 2 < text.size()) {
            uint32_t cp = ((c & 0x0F) << 12) | ((text[i + 1] & 0x3F) << 6) | (text[i + 2] & 0x3F);
            if (cp >= 0x3400 && cp <= 0x9FFF) ++count;
            i += 3;
        } else {
            i += c < 0x80 ? 1 : c < 0xE0 ? 2 : 4;
        }
    }
    return count;
}

// Vowel groups per word, a silent final "e" dropped, at least one per word.
int englishSyllables(const std::string& text) {
    int count = 0;
    std::string word;
    auto flush = [&] {
        if (word.empty()) return;
        int groups = 0;
        bool inVowel = false;
        for (char c : word) {
            bool vowel = std::string("aeiouy").find(c) != std::string::npos;
            if (vowel && !inVowel) ++groups;
            inVowel = vowel;
        }
        if (word.size() > 2 && word.back() == 'e' && word[word.size() - 2] != 'l' && groups > 1) --groups;
        count += std::max(1, groups);
        word.clear();
    };
    for (char c : text) {
        if (std::isalpha(static_cast<unsigned char>(c))) word += char(std::tolower(static_cast<unsigned char>(c)));
        else if (c != '\'') flush();
    }
    flush();
    return count;
}

// Seconds from the first to the last 10 ms frame within kSilenceBelowPeakDb of the loudest.
double soundingSeconds(const Audio& a) {
    const size_t hop = size_t(a.rate * kHop);
    std::vector<double> rms;
    for (size_t i = 0; i + hop <= a.samples.size(); i += hop) {
        double s = 0;
        for (size_t j = i; j < i + hop; ++j) s += double(a.samples[j]) * a.samples[j];
        rms.push_back(std::sqrt(s / double(hop)));
    }
    if (rms.empty()) return 0;
    const double floor = *std::max_element(rms.begin(), rms.end()) * std::pow(10.0, -kSilenceBelowPeakDb / 20);
    size_t first = 0, last = rms.size() - 1;
    while (first < last && rms[first] < floor) ++first;
    while (last > first && rms[last] < floor) --last;
    return double(last - first + 1) * kHop;
}

// YIN pitch per 10 ms frame; 0 where unvoiced or too quiet.
std::vector<double> pitchTrack(const Audio& a) {
    const int window = int(a.rate * kWindow), hop = int(a.rate * kHop);
    const int minLag = int(a.rate / kMaxPitch), maxLag = int(a.rate / kMinPitch);
    double peak = 0;
    for (float s : a.samples) peak = std::max(peak, double(std::fabs(s)));
    const double quiet = peak * 0.03;
    std::vector<double> track;
    std::vector<double> d(size_t(maxLag) + 2);
    for (int start = 0; start + window + maxLag + 1 < int(a.samples.size()); start += hop) {
        const float* x = &a.samples[size_t(start)];
        double energy = 0;
        for (int j = 0; j < window; ++j) energy = std::max(energy, double(std::fabs(x[j])));
        if (energy < quiet) { track.push_back(0); continue; }
        double running = 0;
        d[0] = 1;
        int best = -1;
        for (int lag = 1; lag <= maxLag + 1; ++lag) {
            double sum = 0;
            for (int j = 0; j < window; ++j) {
                double diff = double(x[j]) - x[j + lag];
                sum += diff * diff;
            }
            running += sum;
            d[size_t(lag)] = running > 0 ? sum * lag / running : 1;
        }
        for (int lag = minLag; lag <= maxLag; ++lag) {
            if (d[size_t(lag)] < kVoicedThreshold) {
                while (lag + 1 <= maxLag && d[size_t(lag) + 1] < d[size_t(lag)]) ++lag;
                best = lag;
                break;
            }
        }
        if (best < 0) { track.push_back(0); continue; }
        // Parabolic refinement of the dip.
        double a0 = d[size_t(best) - 1], a1 = d[size_t(best)], a2 = d[size_t(best) + 1];
        double den = a0 - 2 * a1 + a2, shift = den != 0 ? 0.5 * (a0 - a2) / den : 0;
        track.push_back(a.rate / (best + std::clamp(shift, -1.0, 1.0)));
    }
    return track;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[size_t(std::lround(p * double(v.size() - 1)))];
}

struct Figures {
    int syllables = 0;
    double seconds = 0, flatShare = 0, range = 0, medianHz = 0;
};

Figures measure(const Audio& audio, int syllables) {
    Figures f;
    f.syllables = syllables;
    f.seconds = soundingSeconds(audio);
    std::vector<double> track = pitchTrack(audio);
    std::vector<double> voiced;
    for (double hz : track) if (hz > 0) voiced.push_back(hz);
    if (voiced.empty()) return f;
    f.medianHz = percentile(voiced, 0.5);
    std::vector<double> st(track.size(), NAN), all;
    for (size_t i = 0; i < track.size(); ++i) {
        if (track[i] <= 0) continue;
        double s = 12 * std::log2(track[i] / f.medianHz);
        while (s > 6) s -= 12;
        while (s < -6) s += 12;
        st[i] = s;
        all.push_back(s);
    }
    f.range = percentile(all, 0.95) - percentile(all, 0.05);
    int stretches = 0, flat = 0;
    for (size_t i = 0; i + kStretchFrames <= st.size(); i += kStretchFrames) {
        double lo = 1e9, hi = -1e9;
        bool voicedThroughout = true;
        for (size_t j = i; j < i + kStretchFrames; ++j) {
            if (std::isnan(st[j])) { voicedThroughout = false; break; }
            lo = std::min(lo, st[j]);
            hi = std::max(hi, st[j]);
        }
        if (!voicedThroughout) continue;
        ++stretches;
        if (hi - lo < kFlatSemitones) ++flat;
    }
    f.flatShare = stretches ? double(flat) / stretches : 0;
    return f;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--header") {
        std::printf("syllables\tseconds\tsyll/s\tflat%%\trange_st\tmedian_hz\n");
        return 0;
    }
    if (argc != 4) {
        std::fprintf(stderr, "usage: voicemeter en|zh TEXT_FILE SPEECH.wav | voicemeter --header\n");
        return 2;
    }
    const std::string lang = argv[1];
    std::optional<Audio> audio = readWav(argv[3]);
    if (!audio) {
        std::fprintf(stderr, "voicemeter: %s is not a 16-bit PCM WAV\n", argv[3]);
        return 1;
    }
    const std::string text = readText(argv[2]);
    const int syllables = lang == "zh" ? chineseSyllables(text) : englishSyllables(text);
    Figures f = measure(*audio, syllables);
    std::printf("%d\t%.2f\t%.2f\t%.1f\t%.2f\t%.0f\n", f.syllables, f.seconds,
                f.seconds > 0 ? f.syllables / f.seconds : 0.0, 100 * f.flatShare, f.range, f.medianHz);
    return 0;
}
