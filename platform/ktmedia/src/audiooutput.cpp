/*
 * Checks and records the level, and counts the stops.
 */
#include "ktmedia/audiooutput.h"

namespace KtMedia {

namespace {

constexpr long kSilence = -10000;
constexpr long kFullVolume = 0;

} // namespace

std::unique_ptr<AudioOutput> AudioOutput::create()
{
    // std::make_unique cannot reach the private constructor.
    return std::unique_ptr<AudioOutput>(new AudioOutput);
}

AudioOutput::~AudioOutput() = default;

bool AudioOutput::setLevel(long hundredthsOfDecibel)
{
    // Both ends are accepted; a refused level leaves the earlier one in place.
    if (hundredthsOfDecibel < kSilence || hundredthsOfDecibel > kFullVolume)
        return false;
    m_level = hundredthsOfDecibel;
    return true;
}

void AudioOutput::stop()
{
    ++m_stopCount;
}

} // namespace KtMedia
