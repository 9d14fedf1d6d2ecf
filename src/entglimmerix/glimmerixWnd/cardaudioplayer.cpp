/*
 * Holds one platform audio output and passes volume and stop calls on to it. The constructor
 * already tries to take an output; without one, the calls do nothing or report failure.
 */
#include "cardaudioplayer.h"

#include "ktmedia/audiooutput.h"

namespace {

constexpr int kFullVolume = 10000;
constexpr double kLevelScale = 0.3;

} // namespace

CardAudioPlayer::CardAudioPlayer()
{
    create();
}

CardAudioPlayer::~CardAudioPlayer()
{
    release();
}

bool CardAudioPlayer::create()
{
    // An output already held is kept, so repeated calls are harmless.
    if (!m_output)
        m_output = KtMedia::AudioOutput::create();
    return isInitialised();
}

bool CardAudioPlayer::setVolume(int v)
{
    const std::optional<long> level = volumeLevel(v);
    if (!m_output || !level)
        return false;
    return m_output->setLevel(*level);
}

void CardAudioPlayer::stop()
{
    if (m_output)
        m_output->stop();
}

void CardAudioPlayer::release()
{
    m_output.reset();
}

std::optional<long> CardAudioPlayer::volumeLevel(int v)
{
    if (v > kFullVolume)
        return std::nullopt;
    // For example, 10000 gives 0, 5000 gives -1500, 1 gives -2999 and 0 stays at -10000.
    long level = v - kFullVolume;
    if (v != 0)
        level = static_cast<long>(level * kLevelScale);
    return level;
}

long CardAudioPlayer::outputLevel() const
{
    return m_output ? m_output->level() : 0;
}

int CardAudioPlayer::outputStopCount() const
{
    return m_output ? m_output->stopCount() : 0;
}
