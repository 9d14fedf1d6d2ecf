#pragma once

#include <memory>
#include <optional>

namespace KtMedia {
class AudioOutput;
}

// The card's legacy music box player. The card never loads or plays media with it; it
// keeps the operations (create, volume, stop, release) over the platform's audio output.
class CardAudioPlayer
{
public:
    CardAudioPlayer();
    ~CardAudioPlayer();
    CardAudioPlayer(const CardAudioPlayer&) = delete;
    CardAudioPlayer& operator=(const CardAudioPlayer&) = delete;

    // Takes an output; the player counts as initialised only when it got one.
    bool create();
    bool isInitialised() const { return m_output != nullptr; }

    // v in 0..10000 (10000 = full volume); refused without an output or above 10000.
    bool setVolume(int v);
    void stop();
    // Lets the output go; a later create() takes a new one.
    void release();

    // The output level for v, in hundredths of a decibel: v - 10000, scaled by 0.3
    // (truncated) unless v is 0, which is silence. Empty above 10000.
    static std::optional<long> volumeLevel(int v);

    // What the output was last told (white-box tests); 0 without an output.
    long outputLevel() const;
    int outputStopCount() const;

private:
    std::unique_ptr<KtMedia::AudioOutput> m_output;
};
