#pragma once

#include <cmath>

namespace parlo::test {

// Syllables of a voiced sound: a pulse train gliding around 110 Hz, through a vowel-like
// resonance at 700 Hz, 0.2 s of every 0.3 s. What the speech presence measure hears as
// speech; callers scale it and add what else they need.
class SpeechLikeSignal {
public:
    // `resonance`: the resonator's pole radius (closer to 1 rings longer).
    SpeechLikeSignal(double sampleRate, double resonance)
        : rate_(sampleRate)
        , r_(resonance)
        , theta_(2 * M_PI * 700 / sampleRate)
    {
    }

    // The next sample, at time `t` seconds; called once per sample, in order.
    double next(double t)
    {
        const double inSyllable = std::fmod(t, 0.3);
        phase_ += (110 + 50 * std::sin(2 * M_PI * 1.3 * t)) / rate_;
        double pulse = 0;
        if (phase_ >= 1) {
            phase_ -= 1;
            pulse = 1;
        }
        const double excitation = inSyllable < 0.2 ? pulse * std::sin(M_PI * inSyllable / 0.2) : 0;
        const double y = excitation + 2 * r_ * std::cos(theta_) * y1_ - r_ * r_ * y2_;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    double rate_;
    double r_;
    double theta_;
    double phase_ = 0;
    double y1_ = 0;
    double y2_ = 0;
};

} // namespace parlo::test
