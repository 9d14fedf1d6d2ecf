// The first card of a process, from the hover to the end of its first paint, in fresh
// processes: with the fonts loaded (the host has drawn its own texts before any card, as
// every host has), and fully cold. Against its floor, what a first card cannot do
// without: a card built, filled, shown and painted with everything warm (the second card
// of a fresh process), plus decoding, alone, just the pictures that card shows, for the
// first time (in a fresh process that has loaded its fonts and opened no card). The
// program runs itself once per measurement (GLIMMERIX_FIRST_CARD names what the child
// measures), in rounds of one child of each kind in turn, and judges the median of the
// rounds' ratios. Every card must paint the same pixels.
#include "benchapplication.h"
#include "benchcardhost.h"
#include "cachedsinger.h"
#include "cardtestcase.h"
#include "pairedcomparison.h"
#include "repetitionreporter.h"

#include "kivfw/kivframeitem.h"
#include "kivfw/kivframewindow.h"
#include "kivfw/kivimagewidget.h"
#include "kivfw/kivpushbutton.h"

#include <QCoreApplication>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QSet>
#include <QTest>
#include <QWidget>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr char kModeVariable[] = "GLIMMERIX_FIRST_CARD";
constexpr double kFirstCardTarget = 1.2;
// A child's time varies by up to a quarter from one fresh process to the next: the median
// of nine rounds moved by about 0.06 from run to run, that of 45 by about 0.02.
constexpr int kRounds = 45;

double cpuNanosecondsOf(const std::function<void()>& work)
{
    const double start = clockNanoseconds(PairClock::ThreadCpu);
    work();
    return clockNanoseconds(PairClock::ThreadCpu) - start;
}

// What a host has done before its first card: drawn texts of its own in its font (not the
// card's texts, whose glyphs the card must still lay out).
void loadFonts()
{
    QImage canvas(400, 40, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    QFont font;
    font.setPixelSize(12);
    painter.setFont(font);
    painter.drawText(QRectF(0, 0, 400, 40), QStringLiteral("Channel 8810 · 频道成员列表 · 128 online"));
}

// The host's channel window, the card's parent, is on the screen before any card: the
// badges the user hovers are drawn in it.
void showChannelWindow(CardHost& host)
{
    if (QWidget* window = host.kit().channelService().getWidget())
        window->show();
}

// Delivers what the set-up left queued (the cursor's move onto the badge, the shown window's
// paint, the level service's failed requests), so that the measured hover handles only its
// own events, as a hover does after the move that led to it.
void deliverQueuedEvents()
{
    QTest::qWait(50);
}

// Runs the event loop until the frame's view has painted once.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(KivFrameWindow* frame)
        : m_frame(frame)
    {
        frame->viewport()->installEventFilter(this);
    }
    bool wait()
    {
        for (int round = 0; !m_painted && round < 1000; ++round)
            QCoreApplication::processEvents();
        m_frame->viewport()->removeEventFilter(this);
        return m_painted;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            m_painted = true;
        return QObject::eventFilter(watched, event);
    }

private:
    KivFrameWindow* m_frame;
    bool m_painted = false;
};

// The hover to the end of the card's first paint; nullptr if the card did not open or
// paint.
KivFrameWindow* hoverToFirstPaint(CardHost& host, double* nanoseconds)
{
    KivFrameWindow* card = nullptr;
    bool painted = false;
    *nanoseconds = cpuNanosecondsOf([&] {
        card = benchcard::hoverToCard(host);
        painted = card && FirstPaint(card).wait();
    });
    return painted ? card : nullptr;
}

// The pictures the shown card draws: those of its visible widgets (a button's normal
// state) and its background.
QStringList shownPictures(const KivFrameWindow* frame)
{
    QSet<QString> paths;
    paths.insert(frame->backgroundImage());
    for (const KivWidget* widget : frame->findChildren<KivWidget*>()) {
        if (!widget->isVisible() || widget->size().isEmpty())
            continue;
        if (const auto* image = qobject_cast<const KivImageWidget*>(widget))
            paths.insert(image->imagePath());
        else if (const auto* item = qobject_cast<const KivFrameItem*>(widget))
            paths.insert(item->image());
        else if (const auto* button = qobject_cast<const KivPushButton*>(widget))
            paths.insert(button->normalImage());
    }
    paths.remove(QString());
    return QStringList(paths.cbegin(), paths.cend());
}

// Decoding the pictures as the theme does (in a fresh process: nothing is cached yet).
double decodingOf(const QStringList& paths)
{
    std::size_t decoded = 0;
    const double time = cpuNanosecondsOf([&] {
        for (const QString& path : paths)
            decoded += QPixmap(path).isNull() ? 0 : 1;
    });
    return decoded == std::size_t(paths.size()) ? time : -1;
}

std::uint64_t drawnHash(KivFrameWindow* frame)
{
    const QImage image = frame->renderToImage(1.0);
    return qHashBits(image.constBits(), std::size_t(image.sizeInBytes()));
}

// The pictures a decoding child decodes, as the warm card's child found them.
constexpr char kPicturesVariable[] = "GLIMMERIX_FIRST_CARD_PICTURES";

// One child's measurement: "<nanoseconds> <hash of the card's pixels> <pictures>", the
// pictures of a warm card separated by '|'.
int measureInChild(const QByteArray& mode)
{
    BenchCardHost bench;
    CardHost& host = bench.host();
    if (!bench.load(cardtest::kMyUid))
        return 1;
    benchcard::prepareSinger(host);
    if (mode != "cold") {
        showChannelWindow(host);
        loadFonts();
    }
    deliverQueuedEvents();
    if (mode == "decode") {
        const QStringList pictures = qEnvironmentVariable(kPicturesVariable).split(QLatin1Char('|'));
        const double decoding = decodingOf(pictures);
        std::printf("%.0f 0 -\n", decoding);
        bench.shutDown();
        return decoding < 0 ? 1 : 0;
    }
    double nanoseconds = 0;
    KivFrameWindow* card = hoverToFirstPaint(host, &nanoseconds);
    QString pictures = QStringLiteral("-");
    if (card && mode == "warm-card") {
        host.closeCard();
        QCoreApplication::sendPostedEvents();
        card = hoverToFirstPaint(host, &nanoseconds); // the second card: everything warm
        if (card)
            pictures = shownPictures(card).join(QLatin1Char('|'));
    }
    if (!card) {
        std::fprintf(stderr, "bench_firstcard (%s): the card did not open or paint\n", mode.constData());
        return 1;
    }
    std::printf("%.0f %llu %s\n", nanoseconds, static_cast<unsigned long long>(drawnHash(card)), qPrintable(pictures));
    host.closeCard();
    bench.shutDown();
    return 0;
}

struct ChildResult
{
    double nanoseconds = -1;
    std::uint64_t hash = 0;
    QString pictures;
};

ChildResult runChild(const char* mode, const QString& pictures = QString())
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kModeVariable), QString::fromLatin1(mode));
    environment.insert(QString::fromLatin1(kPicturesVariable), pictures);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {});
    ChildResult result;
    if (!child.waitForFinished(120000) || child.exitCode() != 0)
        return result;
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() == 3) {
        result.nanoseconds = fields[0].toDouble();
        result.hash = fields[1].toULongLong();
        result.pictures = QString::fromUtf8(fields[2]);
    }
    return result;
}

struct Rounds
{
    std::vector<double> fontsLoaded, cold, warmCard, decoding, loadedRatios, coldRatios;
    qsizetype pictures = 0;
    bool failed = false;
};

// One child of each kind in the round's order; the decoding child decodes what the warm
// card showed, so it comes after it.
bool runRound(int round, Rounds& rounds)
{
    const char* const cards[] = {"fonts-loaded", "cold", "warm-card"};
    ChildResult results[3];
    for (int i = 0; i < 3; ++i) {
        const int kind = (round + i) % 3;
        results[kind] = runChild(cards[kind]);
        if (results[kind].nanoseconds <= 0)
            return false;
        recordAnswer("first card's pixels", cards[kind], results[kind].hash);
    }
    const ChildResult decode = runChild("decode", results[2].pictures);
    if (decode.nanoseconds <= 0)
        return false;
    const double floor = results[2].nanoseconds + decode.nanoseconds;
    rounds.fontsLoaded.push_back(results[0].nanoseconds / 1000);
    rounds.cold.push_back(results[1].nanoseconds / 1000);
    rounds.warmCard.push_back(results[2].nanoseconds / 1000);
    rounds.decoding.push_back(decode.nanoseconds / 1000);
    rounds.loadedRatios.push_back(results[0].nanoseconds / floor);
    rounds.coldRatios.push_back(results[1].nanoseconds / floor);
    rounds.pictures = results[2].pictures.split(QLatin1Char('|')).size();
    return true;
}

Rounds runRounds()
{
    Rounds rounds;
    for (int round = 0; round < kRounds && !rounds.failed; ++round)
        rounds.failed = !runRound(round, rounds);
    return rounds;
}

void printRatio(const char* label, const std::vector<double>& ratios)
{
    std::printf("%s: %.3f (median of %zu rounds; min %.3f, max %.3f)", label, medianOf(ratios), ratios.size(),
                *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()));
}

int judgeRounds()
{
    const Rounds rounds = runRounds();
    if (rounds.failed || rounds.loadedRatios.empty()) {
        std::printf("bench_firstcard: a child failed\n");
        return 1;
    }
    std::printf("first card to its first paint, medians of CPU time in fresh processes: fonts loaded %.0f us, fully "
                "cold %.0f us; floor: a warm card to its paint %.0f us and the first decoding of its %lld pictures "
                "%.0f us\n",
                medianOf(rounds.fontsLoaded), medianOf(rounds.cold), medianOf(rounds.warmCard),
                static_cast<long long>(rounds.pictures), medianOf(rounds.decoding));
    printRatio("first card, fonts loaded / floor", rounds.loadedRatios);
    const bool met = medianOf(rounds.loadedRatios) <= kFirstCardTarget;
    std::printf(": target <= %.2f: %s\n", kFirstCardTarget, met ? "met" : "MISSED");
    printRatio("first card, fully cold / floor", rounds.coldRatios);
    std::printf(": no target (the font set-up of a process that has drawn nothing yet)\n");
    return benchmarkExit(sameAnswers(), met);
}

} // namespace

int main(int argc, char** argv)
{
    BenchApplication app(argc, argv);
    if (!app.argumentsUnderstood())
        return 1;
    const QByteArray mode = qgetenv(kModeVariable);
    if (!mode.isEmpty())
        return measureInChild(mode);
    return judgeRounds();
}
