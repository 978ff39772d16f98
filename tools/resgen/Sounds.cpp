/*
 * Builds the game's sound effects and its looping tune from sine waves and filtered noise, and
 * returns each one as the bytes of an MP3 or WAV file. renderSoundFile looks up a recipe through
 * synthesize, then hands the samples to encodeMp3 or encodeWav. An effect recipe adds its voices
 * into a Mono buffer and finish sets the level; the tune mixes into circular Stereo buffers and
 * does its own levelling. A voice is a function of the seconds since its own start, and those
 * holding a noise source or filter rely on being called once per sample, in time order. Random
 * sources have fixed seeds and belong to one call, so no state passes from one sound to another.
 */
#include "tools/resgen/Sounds.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

namespace resgen {

namespace {

constexpr double kTau = 2 * M_PI;

// Equal temperament around A4: note 69 gives 440 Hz and each 12 notes double it, so 81 gives 880
// Hz and 60 about 261.6 Hz.
double midiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// A small deterministic noise source (xorshift32), so the same program makes the same sounds.
class Noise {
public:
    // Zero is a fixed point of xorshift: every later value would be zero too. A zero seed is
    // therefore replaced by 1, and from a nonzero state the generator never reaches zero.
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1) {}
    // Uniform in [-1, 1].
    double next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // The state runs from 1 to 4294967295; dividing by half of that maximum gives a value up
        // to 2, and subtracting 1 centres it on zero.
        return static_cast<double>(state_) / 2147483647.5 - 1.0;
    }

private:
    uint32_t state_;
};

// Two-pole resonant band-pass filter (constant peak gain).
class BandPass {
public:
    BandPass(double centreHz, double q) { set(centreHz, q); }
    // Recomputes the coefficients but leaves the sample history alone, so a running filter can be
    // swept, as launchSound does for every sample. centreHz must lie between 0 and half the sample
    // rate, and q above 0; a larger q gives a narrower band.
    void set(double centreHz, double q) {
        const double w = kTau * centreHz / kSampleRate;
        const double alpha = std::sin(w) / (2 * q);
        const double a0 = 1 + alpha;
        b0_ = alpha / a0;
        b2_ = -alpha / a0;
        a1_ = -2 * std::cos(w) / a0;
        a2_ = (1 - alpha) / a0;
    }
    double process(double x) {
        // The input one sample back has a zero coefficient in this filter, so it has no term here.
        // It is still stored, because it becomes x2_ on the next call.
        const double y = b0_ * x + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        // The older value has to be moved before the newer one overwrites it, for the inputs and
        // the outputs alike.
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    double b0_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// A mono buffer that notes are added into.
struct Mono {
    std::vector<double> s;
    explicit Mono(double seconds) : s(static_cast<std::size_t>(seconds * kSampleRate), 0.0) {}
    // Adds f into the buffer from t0 for the given number of seconds. Voices sum, so they may
    // overlap. f runs only during this call, which is why recipes can pass lambdas that hold
    // references to local filters and noise sources.
    void add(double t0, double seconds, const std::function<double(double)>& f) {
        const auto start = static_cast<long>(std::lround(t0 * kSampleRate));
        const auto count = static_cast<long>(seconds * kSampleRate);
        for (long i = 0; i < count; ++i) {
            const long n = start + i;
            // Whatever falls outside the buffer is dropped, and f is not called for those samples.
            // The buffer never grows, so a recipe has to size it for its longest tail.
            if (n < 0 || n >= static_cast<long>(s.size())) continue;
            s[static_cast<std::size_t>(n)] += f(static_cast<double>(i) / kSampleRate);
        }
    }
};

// A bell-like tone: a sine and an inharmonic partial that fades faster.
double bell(double t, double hz, double decay) {
    // A 4 ms ramp from zero avoids a click at the strike. The upper partials sit at 2.76 and 4.1
    // times the base pitch and die sooner: with decay 0.28 their time constants are 0.098 s and
    // 0.056 s.
    const double a = std::min(1.0, t / 0.004);
    return a * (std::sin(kTau * hz * t) * std::exp(-t / decay) +
                0.35 * std::sin(kTau * hz * 2.76 * t) * std::exp(-t / (decay * 0.35)) +
                0.15 * std::sin(kTau * hz * 4.1 * t) * std::exp(-t / (decay * 0.2)));
}

// Phase of a tone whose frequency glides exponentially from f0 to f1 over `glide` seconds.
double glidePhase(double t, double f0, double f1, double glide) {
    // With equal frequencies k would be zero and the formula below would divide by it. The ratio
    // f1 / f0 must be positive for the logarithm, and glide must be above zero.
    if (f0 == f1) return kTau * f0 * t;
    const double k = std::log(f1 / f0) / glide;
    const double tt = std::min(t, glide);
    // This is the integral of the gliding frequency f0 * exp(k * t). Multiplying the current
    // frequency by t instead would give the wrong pitch during the glide. Past the glide the phase
    // goes on from the same value at f1, so there is no jump.
    double phase = kTau * f0 * (std::exp(k * tt) - 1) / k;
    if (t > glide) phase += kTau * f1 * (t - glide);
    return phase;
}

// Scales the buffer so that its loudest sample reaches peak, then converts it to mono floats.
// Levels inside a recipe therefore count only relative to each other; the final loudness is set by
// the peak passed here.
Pcm finish(const Mono& m, double peak = 0.8) {
    // Starting just above zero keeps the division below defined for a silent buffer.
    double maxAbs = 1e-9;
    for (double v : m.s) maxAbs = std::max(maxAbs, std::fabs(v));
    Pcm out;
    out.channels = 1;
    out.samples.reserve(m.s.size());
    // Fade the last 5 ms so nothing clicks at the end.
    const std::size_t fade = kSampleRate / 200;
    for (std::size_t i = 0; i < m.s.size(); ++i) {
        double v = m.s[i] / maxAbs * peak;
        // The factor falls in equal steps to 1 / fade on the last sample. In a buffer shorter than
        // the fade the condition holds from the first sample, so the whole sound is faded.
        if (i + fade > m.s.size()) v *= static_cast<double>(m.s.size() - i) / fade;
        out.samples.push_back(static_cast<float>(v));
    }
    return out;
}

Pcm buttonSound() {
    Mono m(0.09);
    m.add(0, 0.09, [](double t) {
        return std::sin(glidePhase(t, 1100, 1700, 0.03)) * std::exp(-t / 0.018) * std::min(1.0, t / 0.001);
    });
    m.add(0, 0.02, [](double t) { return 0.4 * std::sin(kTau * 3200 * t) * std::exp(-t / 0.003); });
    return finish(m, 0.7);
}

Pcm diceSound() {
    Mono m(0.62);
    Noise noise(12345);
    double t = 0.0;
    // Ten knocks, each a burst of filtered noise plus a short tone, with the level falling from
    // 1.0 to 0.46. Gaps are 0.03 to 0.055 s, so the last knock starts by 0.495 s at the latest and
    // its 0.05 s tone ends inside the 0.62 s buffer.
    for (int hit = 0; hit < 10; ++hit) {
        // The three draws share one noise stream, so their order matters: adding, removing or
        // swapping a draw changes the later knocks.
        const double gap = 0.03 + 0.025 * (0.5 + 0.5 * noise.next());
        const double centre = 1700 + 900 * (0.5 + 0.5 * noise.next());
        const double tok = 800 + 500 * (0.5 + 0.5 * noise.next());
        const double level = 1.0 - hit * 0.06;
        BandPass bp(centre, 4.0);
        Noise burst(777u + static_cast<uint32_t>(hit));
        m.add(t, 0.03, [&](double u) { return level * 2.5 * bp.process(burst.next()) * std::exp(-u / 0.006); });
        m.add(t, 0.05, [&](double u) { return level * 0.45 * std::sin(kTau * tok * u) * std::exp(-u / 0.012); });
        t += gap;
    }
    return finish(m, 0.75);
}

Pcm sixSound() {
    Mono m(0.95);
    const double notes[] = {84, 88, 91, 96};
    for (int i = 0; i < 4; ++i) {
        const double hz = midiToHz(notes[i]);
        // Each bell is given exactly the time left in the buffer: the fourth starts at 0.225 s and
        // rings for 0.725 s, so all four end together at 0.95 s.
        m.add(i * 0.075, 0.95 - i * 0.075, [hz](double t) { return bell(t, hz, 0.28); });
    }
    return finish(m, 0.75);
}

Pcm launchSound() {
    Mono m(0.75);
    Noise noise(4242);
    BandPass bp(500, 1.2);
    m.add(0, 0.75, [&](double t) {
        // Sweeps the band from 400 Hz up to 3000 Hz over the sound. It runs before each sample is
        // filtered, so the settings given to the constructor are never heard.
        bp.set(400 + 2600 * (t / 0.75), 1.4);
        const double env = std::sin(M_PI * std::min(1.0, t / 0.75)) * std::exp(-t * 1.2);
        return 1.6 * bp.process(noise.next()) * env;
    });
    m.add(0, 0.6, [](double t) {
        return 0.35 * std::sin(glidePhase(t, 300, 900, 0.5)) * std::sin(M_PI * std::min(1.0, t / 0.6));
    });
    return finish(m, 0.75);
}

Pcm moveSound() {
    Mono m(0.15);
    m.add(0, 0.15, [](double t) {
        return std::sin(glidePhase(t, 700, 520, 0.05)) * std::exp(-t / 0.035) * std::min(1.0, t / 0.002);
    });
    m.add(0, 0.01, [](double t) { return 0.3 * std::sin(kTau * 2500 * t) * std::exp(-t / 0.002); });
    return finish(m, 0.6);
}

Pcm jumpSound() {
    Mono m(0.32);
    m.add(0, 0.32, [](double t) {
        const double vib = 1 + 0.04 * std::sin(kTau * 18 * t);
        // The wobble scales the accumulated phase, not the frequency, so it deepens as the phase
        // grows during the note.
        return std::sin(glidePhase(t, 420, 920, 0.18) * vib) * std::exp(-t / 0.12) * std::min(1.0, t / 0.004);
    });
    return finish(m, 0.7);
}

Pcm hitSound() {
    Mono m(0.8);
    Noise noise(9001);
    double low = 0;
    m.add(0, 0.8, [&](double t) {
        const double cutoff = 0.25 * std::exp(-t * 3.0) + 0.02;
        // One-pole low-pass: low moves a fraction of the way towards each noise value. The
        // fraction shrinks from 0.27 to about 0.04 over the 0.8 s, so the burst starts bright and
        // turns into a rumble. low must outlive a single call, hence the capture by reference.
        low += cutoff * (noise.next() - low);
        return 2.2 * low * std::exp(-t / 0.22) * std::min(1.0, t / 0.002);
    });
    m.add(0, 0.5, [](double t) { return 0.9 * std::sin(glidePhase(t, 120, 42, 0.3)) * std::exp(-t / 0.16); });
    return finish(m, 0.85);
}

Pcm arriveSound() {
    Mono m(1.1);
    m.add(0.0, 1.1, [](double t) { return bell(t, midiToHz(79), 0.35); });
    m.add(0.16, 0.94, [](double t) { return bell(t, midiToHz(84), 0.45); });
    return finish(m, 0.75);
}

// A soft brass-like tone from a few harmonics with a swell.
double brass(double t, double hz, double length) {
    // Ramps up over 30 ms and down over the last 80 ms. length must match the duration passed to
    // add; a longer one would cut the tone off before its release.
    const double a = std::min(1.0, t / 0.03);
    const double r = t > length - 0.08 ? std::max(0.0, (length - t) / 0.08) : 1.0;
    double v = 0;
    for (int k = 1; k <= 5; ++k) v += std::sin(kTau * hz * k * t) / (k * 1.3);
    return v * a * r * (0.85 + 0.15 * std::sin(kTau * 5 * t));
}

Pcm winSound() {
    Mono m(2.4);
    struct N {
        double start, length, note;
    };
    // Start and length in seconds, then the MIDI note. The short notes end 10 ms or more before
    // the next one starts; the held chord below enters together with the last note, at 0.93 s.
    const N fanfare[] = {{0.0, 0.14, 72}, {0.15, 0.14, 76}, {0.30, 0.14, 79},
                         {0.45, 0.3, 84}, {0.78, 0.14, 79}, {0.93, 1.2, 84}};
    for (const N& n : fanfare) {
        const double hz = midiToHz(n.note);
        m.add(n.start, n.length, [hz, n](double t) { return 0.5 * brass(t, hz, n.length); });
    }
    for (double note : {60.0, 64.0, 67.0}) {
        const double hz = midiToHz(note);
        m.add(0.93, 1.3, [hz](double t) { return 0.22 * brass(t, hz, 1.3); });
    }
    const double sparkle[] = {96, 100, 103, 108, 103, 108};
    for (int i = 0; i < 6; ++i) {
        const double hz = midiToHz(sparkle[i]);
        // The sixth bell starts at 1.4 s and lasts 1 s, ending exactly at the 2.4 s end of the
        // buffer.
        m.add(0.95 + i * 0.09, 1.0, [hz](double t) { return 0.25 * bell(t, hz, 0.3); });
    }
    return finish(m, 0.8);
}

Pcm alertSound() {
    Mono m(0.46);
    for (double start : {0.0, 0.2}) {
        m.add(start, 0.15, [](double t) {
            double v = 0;
            // Odd harmonics at 1 / k are the first terms of a square wave, which gives the buzzing
            // tone. The two beeps last 0.15 s each and are 0.05 s apart.
            for (int k = 1; k <= 7; k += 2) v += std::sin(kTau * 233 * k * t) / k;
            const double env = std::min(1.0, t / 0.005) * std::min(1.0, (0.15 - t) / 0.02);
            return v * env;
        });
    }
    return finish(m, 0.6);
}

// ---------------------------------------------------------------------------------------------
// The background tune: 12 bars at 120 beats a minute (24 s), rendered circularly so that the
// tail of the last notes sounds at the start and the track loops without a seam.

constexpr double kBeat = 0.5;
constexpr int kBars = 12;
// 12 bars of 4 beats at 0.5 s make 24 s. Both Stereo buffers take this length, so changing kBars
// also means changing the chord and melody tables.
constexpr double kTuneSeconds = kBars * 4 * kBeat;

struct Stereo {
    // l has to be declared before r: members are initialised in declaration order, and r takes its
    // size from l.
    std::vector<double> l, r;
    Stereo() : l(static_cast<std::size_t>(kTuneSeconds * kSampleRate), 0.0), r(l.size(), 0.0) {}
    // Adds a voice, wrapping past the end back to the start; pan -1 left .. +1 right.
    void add(double t0, double seconds, double pan, const std::function<double(double)>& f) {
        const long n = static_cast<long>(l.size());
        const long start = static_cast<long>(std::lround(t0 * kSampleRate));
        const long count = static_cast<long>(seconds * kSampleRate);
        // Constant-power panning: the squares of the two gains add up to 1. At pan 0 both are
        // about 0.707, and at pan -1 the left gain is 1 and the right 0.
        const double gl = std::cos((pan + 1) * M_PI / 4), gr = std::sin((pan + 1) * M_PI / 4);
        for (long i = 0; i < count; ++i) {
            // Adding n before the second remainder also brings a negative position into range. The
            // last bass note starts at 23.5 s and lasts 0.9 s, so its final 0.4 s lands at the
            // start of the buffer.
            const auto k = static_cast<std::size_t>(((start + i) % n + n) % n);
            const double v = f(static_cast<double>(i) / kSampleRate);
            l[k] += v * gl;
            r[k] += v * gr;
        }
    }
};

struct Chord {
    int root;                // bass note (MIDI)
    std::vector<int> tones;  // chord tones for the pad and the arpeggio
};

// One chord per bar, indexed by bar number. Every bar needs an entry with at least one tone: a
// missing entry would leave tones empty, and the arpeggio takes a remainder by its size.
const Chord kProgression[kBars] = {
    {48, {60, 64, 67}}, {43, {59, 62, 67}}, {45, {60, 64, 69}}, {41, {60, 65, 69}},
    {48, {60, 64, 67}}, {43, {59, 62, 67}}, {41, {60, 65, 69}}, {43, {59, 62, 67}},
    {45, {60, 64, 69}}, {40, {59, 64, 67}}, {41, {60, 65, 69}}, {43, {59, 62, 65, 67}},
};

// bar and beat count from 0, and beat and length are in beats. {2, 1.5, 0.5, 81} starts at 2 * 2 +
// 1.5 * 0.5 = 4.75 s and sounds for 0.25 s at 880 Hz.
struct MelodyNote {
    int bar;
    double beat, length;
    int note;
};

const MelodyNote kMelody[] = {
    {0, 0, 1, 76},  {0, 1, 1, 79},  {0, 2, 0.5, 81}, {0, 2.5, 0.5, 79}, {0, 3, 1, 76},     {1, 0, 1, 74},
    {1, 1, 1, 79},  {1, 2, 2, 83},  {2, 0, 1, 84},   {2, 1, 0.5, 83},   {2, 1.5, 0.5, 81}, {2, 2, 2, 76},
    {3, 0, 1, 77},  {3, 1, 1, 81},  {3, 2, 0.5, 79}, {3, 2.5, 0.5, 77}, {3, 3, 1, 72},     {4, 0, 1, 76},
    {4, 1, 1, 79},  {4, 2, 1, 84},  {4, 3, 1, 88},   {5, 0, 1.5, 86},   {5, 1.5, 0.5, 83}, {5, 2, 2, 79},
    {6, 0, 1, 81},  {6, 1, 1, 84},  {6, 2, 1, 81},   {6, 3, 1, 77},     {7, 0, 3, 79},     {7, 3, 1, 74},
    {8, 0, 1, 81},  {8, 1, 1, 84},  {8, 2, 1, 88},   {8, 3, 1, 84},     {9, 0, 1, 83},     {9, 1, 1, 79},
    {9, 2, 2, 76},  {10, 0, 1, 77}, {10, 1, 1, 81},  {10, 2, 1, 84},    {10, 3, 1, 81},    {11, 0, 1, 79},
    {11, 1, 1, 77}, {11, 2, 1, 74}, {11, 3, 1, 71},
};

double lead(double t, double hz, double length) {
    const double a = std::min(1.0, t / 0.015);
    const double r = t > length - 0.06 ? std::max(0.0, (length - t) / 0.06) : 1.0;
    const double vib = t > 0.15 ? 0.004 * std::sin(kTau * 5.2 * t) : 0.0;
    // One phase drives all three sines, so the vibrato bends the harmonics together with the base
    // tone.
    const double ph = kTau * hz * t * (1 + vib);
    return a * r * (std::sin(ph) + 0.18 * std::sin(3 * ph) + 0.08 * std::sin(2 * ph)) *
           (0.8 + 0.2 * std::exp(-t / 0.2));
}

double epiano(double t, double hz) {
    const double a = std::min(1.0, t / 0.003);
    // The second harmonic is under both decays, so its time constant is about 0.11 s: the strike
    // is bright and the rest of the note nearly a pure sine.
    return a * std::exp(-t / 0.45) *
           (std::sin(kTau * hz * t) + 0.25 * std::sin(kTau * 2 * hz * t) * std::exp(-t / 0.15));
}

double pluckBass(double t, double hz) {
    const double a = std::min(1.0, t / 0.005);
    return a * std::exp(-t / 0.32) * (std::sin(kTau * hz * t) + 0.3 * std::sin(kTau * 2 * hz * t));
}

Pcm backgroundTune() {
    Stereo mix;
    // The melody has its own bus so that the echo below repeats only the melody, not the chords
    // and drums.
    Stereo melodyBus;
    const double bar = 4 * kBeat;
    for (int b = 0; b < kBars; ++b) {
        const Chord& ch = kProgression[b];
        const double t0 = b * bar;
        // Bass: root on 1, the fifth's octave feel on the "and" of 2, root on 3 and 4.
        const double bassHz = midiToHz(ch.root);
        const double bassBeats[] = {0, 1.5, 2, 3};
        for (double beat : bassBeats) {
            // A frequency ratio of 1.5 is a fifth above the root. The exact comparison works
            // because 1.5 has an exact binary value and comes straight from the table.
            const double hz = beat == 1.5 ? bassHz * 1.5 : bassHz;
            mix.add(t0 + beat * kBeat, 0.9, 0.0, [hz](double t) { return 0.30 * pluckBass(t, hz); });
        }
        // Pad: the chord held softly through the bar, slightly detuned for width.
        for (int tone : ch.tones) {
            const double hz = midiToHz(tone);
            // d picks both the side and the detuning: each tone sounds twice, 0.2 % flat on the
            // left and 0.2 % sharp on the right. The 0.3 s beyond the bar fades out while the next
            // chord fades in.
            for (int d = -1; d <= 1; d += 2) {
                mix.add(t0, bar + 0.3, d * 0.5, [hz, d, bar](double t) {
                    const double env = std::min(1.0, t / 0.35) * (t > bar ? std::max(0.0, 1 - (t - bar) / 0.3) : 1.0);
                    return 0.025 * env * std::sin(kTau * hz * (1 + d * 0.002) * t);
                });
            }
        }
        // Arpeggio in eighths, up and down through the chord an octave up.
        const std::vector<int>& tones = ch.tones;
        const int pattern[8] = {0, 1, 2, 1, 0, 1, 2, 1};
        for (int i = 0; i < 8; ++i) {
            // The pattern uses the first three tones, so the fourth tone of the last bar is heard
            // only in the pad. The remainder keeps the index valid for a shorter chord.
            const int idx = pattern[i] % static_cast<int>(tones.size());
            const double hz = midiToHz(tones[static_cast<std::size_t>(idx)] + 12);
            mix.add(t0 + i * kBeat / 2, 0.8, -0.35,
                    [hz, i](double t) { return (i % 2 == 0 ? 0.075 : 0.055) * epiano(t, hz); });
        }
        // Drums: kick on 1 and 3, clap on 2 and 4, soft hats on the off-beats.
        for (int beat = 0; beat < 4; ++beat) {
            const double tb = t0 + beat * kBeat;
            if (beat % 2 == 0) {
                mix.add(tb, 0.25, 0.0,
                        [](double t) { return 0.42 * std::sin(glidePhase(t, 130, 48, 0.09)) * std::exp(-t / 0.09); });
            } else {
                BandPass bp(1500, 0.9);
                // b * 4 + beat is different for every beat of the tune, so no two claps share a
                // seed, and the hats start from 5000 to stay clear of the claps' range.
                Noise nz(static_cast<uint32_t>(1000 + b * 4 + beat));
                mix.add(tb, 0.2, 0.1, [&](double t) { return 0.22 * bp.process(nz.next()) * std::exp(-t / 0.05); });
            }
            Noise hat(static_cast<uint32_t>(5000 + b * 4 + beat));
            double prev = 0.0;
            mix.add(tb + kBeat / 2, 0.05, 0.3, [&](double t) {
                const double x = hat.next();
                // The difference between neighbouring noise samples is a simple high-pass filter,
                // which leaves the thin hiss of a hat.
                const double hp = x - prev;
                prev = x;
                return 0.035 * hp * std::exp(-t / 0.012);
            });
        }
    }
    for (const MelodyNote& n : kMelody) {
        const double hz = midiToHz(n.note);
        const double len = n.length * kBeat;
        melodyBus.add(n.bar * bar + n.beat * kBeat, len, 0.15, [hz, len](double t) { return 0.19 * lead(t, hz, len); });
    }
    // Echo on the melody (dotted eighth, ping-pong), read circularly like everything else.
    const std::size_t total = mix.l.size();
    const auto delay = static_cast<std::size_t>(0.75 * kBeat * kSampleRate);
    for (std::size_t i = 0; i < total; ++i) {
        const double ml = melodyBus.l[i], mr = melodyBus.r[i];
        // total is added before subtracting because the indices are unsigned and would wrap below
        // zero. One delay is 0.375 s, so even the third echo reaches back only 1.125 s.
        const std::size_t d1 = (i + total - delay) % total;
        const std::size_t d2 = (i + total - 2 * delay) % total;
        const std::size_t d3 = (i + total - 3 * delay) % total;
        // The first and third echoes come from the opposite channel and the second from the same
        // one, which makes them bounce. They read melodyBus, not mix, so an echo is never echoed
        // again.
        mix.l[i] += ml + 0.28 * melodyBus.r[d1] + 0.08 * melodyBus.l[d2] + 0.02 * melodyBus.r[d3];
        mix.r[i] += mr + 0.28 * melodyBus.l[d1] + 0.08 * melodyBus.r[d2] + 0.02 * melodyBus.l[d3];
    }
    double peak = 1e-9;
    // One peak for both channels keeps the stereo balance.
    for (std::size_t i = 0; i < total; ++i) peak = std::max({peak, std::fabs(mix.l[i]), std::fabs(mix.r[i])});
    Pcm out;
    out.channels = 2;
    out.samples.reserve(total * 2);
    for (std::size_t i = 0; i < total; ++i) {
        // tanh rounds off the loudest parts: the peak enters as 1.1 and leaves as about 0.80, or
        // 0.66 after scaling. Samples are interleaved left then right, the layout encodeMp3 reads.
        // There is no fade at the end, since it would be heard as a dip at each loop.
        out.samples.push_back(static_cast<float>(std::tanh(mix.l[i] / peak * 1.1) * 0.82));
        out.samples.push_back(static_cast<float>(std::tanh(mix.r[i] / peak * 1.1) * 0.82));
    }
    return out;
}

}  // namespace

// Paths are compared whole and must match those in the manifest's kSounds; an unknown one gives
// nullopt. The extension does not choose the encoding, which comes from the format given to
// renderSoundFile.
std::optional<Pcm> synthesize(std::string_view path) {
    if (path == "sound/bg.mp3") return backgroundTune();
    if (path == "sound/effect_button.wav") return buttonSound();
    if (path == "sound/effect_dice.mp3") return diceSound();
    if (path == "sound/effect_six.mp3") return sixSound();
    if (path == "sound/effect_launch.mp3") return launchSound();
    if (path == "sound/effect_move.mp3") return moveSound();
    if (path == "sound/effect_jump.mp3") return jumpSound();
    if (path == "sound/effect_hit.mp3") return hitSound();
    if (path == "sound/effect_arrive.mp3") return arriveSound();
    if (path == "sound/effect_win.mp3") return winSound();
    if (path == "sound/effect_alert.mp3") return alertSound();
    return std::nullopt;
}

// Encodes at a constant bit rate, 96 kbit/s for mono and 160 for stereo. gf is a plain C handle,
// so every way out after lame_init has to close it.
std::optional<std::vector<uint8_t>> encodeMp3(const Pcm& pcm) {
    lame_t gf = lame_init();
    if (!gf) return std::nullopt;
    lame_set_in_samplerate(gf, kSampleRate);
    lame_set_out_samplerate(gf, kSampleRate);
    lame_set_num_channels(gf, pcm.channels);
    lame_set_mode(gf, pcm.channels == 1 ? MONO : JOINT_STEREO);
    lame_set_VBR(gf, vbr_off);
    lame_set_brate(gf, pcm.channels == 1 ? 96 : 160);
    lame_set_quality(gf, 5);
    // The info frame records the encoder delay and padding, which gapless players remove.
    lame_set_bWriteVbrTag(gf, 1);
    if (lame_init_params(gf) < 0) {
        lame_close(gf);
        return std::nullopt;
    }
    const std::size_t frames = pcm.frames();
    std::vector<float> left(frames), right(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        left[i] = pcm.samples[i * pcm.channels];
        right[i] = pcm.channels == 2 ? pcm.samples[i * 2 + 1] : left[i];
    }
    // LAME's worst case for one encode call is 1.25 bytes per sample plus 7200; the extra 16384
    // bytes leave room for the flush, which writes into the same buffer right after the encoded
    // data.
    std::vector<uint8_t> out(frames * 5 / 4 + 7200 + 16384);
    int written = lame_encode_buffer_ieee_float(gf, left.data(), pcm.channels == 2 ? right.data() : nullptr,
                                                static_cast<int>(frames), out.data(), static_cast<int>(out.size()));
    if (written < 0) {
        lame_close(gf);
        return std::nullopt;
    }
    const int flushed = lame_encode_flush(gf, out.data() + written, static_cast<int>(out.size()) - written);
    if (flushed < 0) {
        lame_close(gf);
        return std::nullopt;
    }
    // Trims the buffer to the bytes really produced; without this the file would end in unused
    // zeros.
    out.resize(static_cast<std::size_t>(written) + static_cast<std::size_t>(flushed));
    // Fill in the info frame reserved at the start of the stream.
    std::vector<uint8_t> tag(4096);
    // The frame's contents, such as the stream length, are known only after the flush, and the
    // encoder must still be open to supply them. A size of zero leaves the stream as it is.
    const std::size_t tagSize = lame_get_lametag_frame(gf, tag.data(), tag.size());
    if (tagSize > 0 && tagSize <= out.size())
        std::copy(tag.begin(), tag.begin() + static_cast<long>(tagSize), out.begin());
    lame_close(gf);
    return out;
}

// Writes a 44-byte header followed by 16-bit samples. 100 mono samples give 200 data bytes and a
// file of 244 bytes.
std::vector<uint8_t> encodeWav(const Pcm& pcm) {
    const uint32_t dataBytes = static_cast<uint32_t>(pcm.samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    auto u32 = [&](uint32_t v) {
        // Shifting out the lowest byte first gives the little-endian order WAV requires, whatever
        // the byte order of the machine.
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(t[i]));
    };
    tag("RIFF");
    // The RIFF size leaves out its own tag and size field, 8 bytes, so it is 36 plus the data and
    // not 44.
    u32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(static_cast<uint16_t>(pcm.channels));
    u32(kSampleRate);
    u32(static_cast<uint32_t>(kSampleRate * pcm.channels * 2));
    u16(static_cast<uint16_t>(pcm.channels * 2));
    u16(16);
    tag("data");
    u32(dataBytes);
    for (float s : pcm.samples) {
        // Clamping comes first because a value beyond the 16-bit range would turn into a wrong
        // sample when narrowed. Full scale is 32767 in both directions, and 0.5 becomes 16384.
        const long v = std::lround(std::clamp(static_cast<double>(s), -1.0, 1.0) * 32767.0);
        u16(static_cast<uint16_t>(static_cast<int16_t>(v)));
    }
    return out;
}

std::optional<std::vector<uint8_t>> renderSoundFile(std::string_view path, SoundFormat format) {
    const auto pcm = synthesize(path);
    if (!pcm) {
        // A string_view need not end in a zero byte, so its length is passed along with the
        // pointer.
        std::fprintf(stderr, "resgen: no recipe for the sound %.*s\n", static_cast<int>(path.size()), path.data());
        return std::nullopt;
    }
    if (format == SoundFormat::Wav) return encodeWav(*pcm);
    auto mp3 = encodeMp3(*pcm);
    if (!mp3)
        std::fprintf(stderr, "resgen: MP3 encoding failed for %.*s\n", static_cast<int>(path.size()), path.data());
    return mp3;
}

}  // namespace resgen
