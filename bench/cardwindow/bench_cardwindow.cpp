// A hover over a badge whose records are both cached, from requestShowCard to the card
// frame shown, placed and filled, and then closed (the frame gone), against what the
// hover cannot do without: building the same layout through the layout reader (warm, as
// every card after the first is), showing it as a window of a card's kind, closing it and
// deleting it. Judged in pairs of CPU time against its target; the Google Benchmark
// repetitions of both are printed beside it, and for reference the hover against the
// layout built and deleted without ever becoming a window. Then the
// hover with and without its one log line ("begin showwindow"), whose difference is what
// the line costs; and the card of a user whose nickname is a megabyte against the usual
// one: the text reaches the card cut short, so that card opens as fast (target).
// The kit's log collector is off (BenchCardHost): the host logs to its file alone.
#include "benchapplication.h"
#include "benchcardhost.h"
#include "cachedsinger.h"
#include "cardtestcase.h"
#include "pairedcomparison.h"
#include "repetitionreporter.h"

#include "globaldef.h"

#include "glimmerixWnd/glimmerixwndmanager.h"
#include "kivfw/kivframewindow.h"
#include "kivfw/kivlabelwidget.h"
#include "kivfw/kivlayoutreader.h"
#include "ktbase/logsink.h"
#include "onaircardmgr.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <string>

namespace {

using benchcard::kHover;
using benchcard::kSinger;
constexpr UID_T kLongNickSinger = 10011; // the same records, a nickname of 1 MiB characters
constexpr double kHoverTarget = 1.25;
constexpr int kHoverRounds = 2;
constexpr double kLongNickTarget = 1.25;
const QString kLayout = QStringLiteral(":/theme/entglimmerix/resources/layout/GlimmerixTitle.xml");

CardHost* g_host = nullptr;

KivFrameWindow* hoverToCard(UID_T uid = kSinger)
{
    return benchcard::hoverToCard(*g_host, uid);
}

// Between two hovers the host's event loop runs: what the card posted (layout and paint
// requests) is handled and the closed frame goes.
void closeCard()
{
    g_host->closeCard();
    QCoreApplication::sendPostedEvents();
}

// The layout built and laid out once at its own size, as every card must be.
KivFrameWindow* layoutOnly()
{
    KivFrameWindow* frame = KivLayoutReader::createFromXml(kLayout, QString(), nullptr);
    if (frame)
        frame->updateLayoutNow();
    return frame;
}

void deleteBare(KivFrameWindow* frame)
{
    delete frame;
    QCoreApplication::sendPostedEvents();
}

// The laid-out layout shown where the card opens, as the kind of window every card is (a
// frameless, translucent top level that takes no focus): its platform window is made.
KivFrameWindow* bareBuild()
{
    KivFrameWindow* frame = layoutOnly();
    if (!frame)
        return nullptr;
    frame->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    frame->setAttribute(Qt::WA_TranslucentBackground);
    frame->setAttribute(Qt::WA_ShowWithoutActivating);
    frame->move(kHover - QPoint(20, 20));
    frame->show();
    return frame;
}

// Closed, which drops its platform window, and deleted.
void closeBare(KivFrameWindow* frame)
{
    if (frame)
        frame->close();
    deleteBare(frame);
}

QStringList widgetNames(const KivFrameWindow* frame)
{
    QStringList names;
    for (const KivWidget* widget : frame->findChildren<KivWidget*>())
        names.append(widget->objectName());
    names.sort();
    return names;
}

// What each side built, for the answers' check: the names of the card's widgets.
std::uint64_t widgetNamesHash(const KivFrameWindow* frame)
{
    return frame ? qHash(widgetNames(frame).join(QLatin1Char('/'))) : 0;
}

// The hover must give the layout's tree, shown at its place and filled; stops the run
// otherwise.
bool checkSameCard()
{
    KivFrameWindow* bare = bareBuild();
    KivFrameWindow* card = hoverToCard();
    bool same = bare && card && widgetNames(bare) == widgetNames(card) && card->isVisible()
             && card->geometry() == QRect(kHover - QPoint(20, 20), QSize(270, 305));
    if (same) {
        const auto* nick = card->findChild<KivLabelWidget*>(QStringLiteral("nickScroller"));
        same = nick && nick->text() == QStringLiteral("Aurora");
    }
    closeBare(bare);
    closeCard();
    if (!same)
        std::fprintf(stderr, "bench_cardwindow: the hover did not give the layout's card, shown and filled\n");
    return same;
}

// The long nickname's card shows the nickname cut to the card's text limit; stops the run
// otherwise.
bool checkLongNickCard()
{
    const KivFrameWindow* card = hoverToCard(kLongNickSinger);
    const auto* nick = card ? card->findChild<KivLabelWidget*>(QStringLiteral("nickScroller")) : nullptr;
    const qsizetype shown = nick ? nick->text().size() : -1;
    closeCard();
    if (shown > 0 && shown <= 512)
        return true;
    std::fprintf(stderr, "bench_cardwindow: the long nickname's card shows %lld characters\n", (long long)shown);
    return false;
}

// Times a card built and taken down, and records the widgets it had (not timed).
template <class Build, class TakeDown>
void timeCardAndTakeDown(benchmark::State& state, const char* side, Build build, TakeDown takeDown)
{
    std::uint64_t widgets = 0;
    for (auto _ : state) {
        KivFrameWindow* frame = build();
        state.PauseTiming();
        widgets = widgetNamesHash(frame);
        state.ResumeTiming();
        takeDown(frame);
    }
    recordAnswer("card widgets", side, widgets);
}

void BM_BareLayoutShownAndClosed(benchmark::State& state)
{
    timeCardAndTakeDown(state, "bare layout shown", bareBuild, closeBare);
}
BENCHMARK(BM_BareLayoutShownAndClosed)->Unit(benchmark::kMicrosecond)->Repetitions(20);

void BM_HoverToShownCardAndClose(benchmark::State& state)
{
    timeCardAndTakeDown(
        state, "hover", [] { return hoverToCard(); }, [](KivFrameWindow*) { closeCard(); });
}
BENCHMARK(BM_HoverToShownCardAndClose)->Unit(benchmark::kMicrosecond)->Repetitions(20);

// n hovers of uid, each card closed before the next.
void hovers(std::size_t n, UID_T uid = kSinger)
{
    for (std::size_t i = 0; i < n; ++i) {
        hoverToCard(uid);
        closeCard();
    }
}

// n layouts built and taken down, each as its side of a pair does it.
template <class Build, class TakeDown>
std::function<void(std::size_t)> builtAndTakenDown(Build build, TakeDown takeDown)
{
    return [build, takeDown](std::size_t n) {
        for (std::size_t i = 0; i < n; ++i)
            takeDown(build());
    };
}

bool judgeHover()
{
    const PairSide hover{"hover, card shown and filled, closed", [](std::size_t n) { hovers(n); }, {}};
    const PairSide bare{"bare layout shown, closed", builtAndTakenDown(bareBuild, closeBare), {}};
    PairOptions options;
    options.pairs = 101;
    return judgeAtMostInRounds("hover to the shown card and its close / bare layout shown and closed", kHoverRounds,
                               kHoverTarget, [&](int) { return runPairs(hover, bare, options); });
}

// For reference, no target: the hover against the layout that never becomes a window, so
// that the ratio also counts making and dropping the card's platform window.
void printHoverAgainstLayoutOnly()
{
    const PairSide hover{"hover", [](std::size_t n) { hovers(n); }, {}};
    const PairSide layout{"layout built, deleted", builtAndTakenDown(layoutOnly, deleteBare), {}};
    PairOptions options;
    options.pairs = 51;
    printReference("hover to the shown card and its close / layout built and deleted, never a window",
                   runPairs(hover, layout, options), "for reference");
}

// The lines one hover logs, by tag; the paired figure below is the cost of these.
QStringList linesOfOneHover()
{
    QStringList tags;
    const int observer = KtLog::addObserver([&tags](const KtLog::LogLine& line) { tags.append(line.tag); });
    hoverToCard();
    KtLog::removeObserver(observer);
    closeCard();
    return tags;
}

// The hover without its log line: the line's level off. (Switching the file off would
// close it, and the next hover with the file on would pay for opening it again.)
void printLineCost()
{
    const QStringList lines = linesOfOneHover();
    const PairSide withLine{"the hover", [](std::size_t n) { hovers(n); },
                            [] { KtLog::setLevelEnabled(kLogInfo, true); }};
    const PairSide withoutLine{"the hover without its line", [](std::size_t n) { hovers(n); },
                               [] { KtLog::setLevelEnabled(kLogInfo, false); }};
    PairOptions options;
    options.pairs = 101;
    const PairedResult result = runPairs(withLine, withoutLine, options);
    KtLog::setLevelEnabled(kLogInfo, true);
    std::printf(
        "paired, %zu pairs: the hover and close %.1f us, without its %d log line(s) (%s; level %d off) %.1f us: "
        "the line costs %.2f us (difference of the medians; CPU time, the log file's writer thread not "
        "counted)\n",
        result.ratios.size(), result.measuredNs / 1000, int(lines.size()), qPrintable(lines.join(QStringLiteral(", "))),
        int(kLogInfo), result.baselineNs / 1000, (result.measuredNs - result.baselineNs) / 1000);
}

bool judgeLongNick()
{
    const PairSide longNick{"the card of a 1 MiB nickname", [](std::size_t n) { hovers(n, kLongNickSinger); }, {}};
    const PairSide usual{"the usual card", [](std::size_t n) { hovers(n); }, {}};
    PairOptions options;
    options.pairs = 101;
    const PairedResult result = runPairs(longNick, usual, options);
    return judgeAtMost("the card of a 1 MiB nickname / the usual card", result, kLongNickTarget);
}

} // namespace

int main(int argc, char** argv)
{
    BenchApplication app(argc, argv);
    if (!app.argumentsUnderstood())
        return 1;

    BenchCardHost bench;
    g_host = &bench.host();
    if (!bench.load(cardtest::kMyUid))
        return 1;
    benchcard::prepareSinger(*g_host);
    g_host->addUser(kLongNickSinger, QString(1 << 20, QLatin1Char('N')), {{20, "7"}, {53, "3"}});
    benchcard::cacheRecords(*g_host, kLongNickSinger);
    closeBare(bareBuild()); // warm: parsed and kept
    if (!checkSameCard() || !checkLongNickCard())
        return 1;

    RepetitionReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    using Clock = RepetitionReporter::Clock;
    std::printf("\n");
    reporter.printRatio("hover to the shown card and its close / bare layout shown and closed",
                        "BM_HoverToShownCardAndClose/repeats:20", "BM_BareLayoutShownAndClosed/repeats:20",
                        "judged in pairs below", Clock::Cpu);
    const bool hoverMet = judgeHover();
    printHoverAgainstLayoutOnly();
    printLineCost();
    const bool longNickMet = judgeLongNick();
    bench.shutDown();
    g_host = nullptr;
    return benchmarkExit(sameAnswers(), hoverMet && longNickMet);
}
