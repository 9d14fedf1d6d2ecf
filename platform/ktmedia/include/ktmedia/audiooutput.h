#pragma once

#include <memory>

namespace KtMedia {

// What the card's music box player plays through. The host's original is a media
// filter graph on the system's COM runtime; this platform has neither and nothing in
// the component ever loads media, so the stand-in plays nothing: it only keeps what it
// was told (the volume level and whether it was stopped).
class AudioOutput
{
public:
    // A new output; null when the platform cannot give one.
    static std::unique_ptr<AudioOutput> create();

    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;
    ~AudioOutput();

    // The output level in hundredths of a decibel: 0 is full volume, -10000 silence.
    // Levels outside that range are refused.
    bool setLevel(long hundredthsOfDecibel);
    long level() const { return m_level; }

    void stop();
    int stopCount() const { return m_stopCount; }

private:
    AudioOutput() = default;

    long m_level = 0;
    int m_stopCount = 0;
};

} // namespace KtMedia
