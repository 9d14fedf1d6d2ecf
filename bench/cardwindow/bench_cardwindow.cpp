// A hover over a badge whose records are both cached, from requestShowCard to the card
// frame shown, placed and filled, against what the hover cannot do without: building
// the same layout through the layout reader (warm, as every card after the first is).
// Letting the frame go is not timed on either side. Repetitions are interleaved and the
// ratio of the medians of CPU time is printed; then the two are measured in 2000 pairs,
// the figure the target is judged by, and the hover in 2000 pairs with and without its
// one log line ("begin showwindow"), whose difference is what the line costs.
// Last, the card of a user whose nickname is a megabyte against the usual one, in 2000
// pairs: the text reaches the card cut short, so that card opens as fast (target).
// The kit's log collector is off (BenchCardHost): the host logs to its file alone.
#include "benchapplication.h"
#include "benchcardhost.h"
#include "cardtestcase.h"
#include "repetitionreporter.h"

#include "modulemgr.h"
#include "onaircardmgr.h"

#include "kivfw/kivframewindow.h"
#include "kivfw/kivlabelwidget.h"
#include "kivfw/kivlayoutreader.h"
#include "ktbase/logsink.h"

#include <QCursor>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr UID_T kSinger = 10001;
constexpr UID_T kLongNickSinger = 10011; // the same records, a nickname of 1 MiB characters
constexpr double kLongNickTarget = 1.25;
const QPoint kHover(400, 300);
const QString kLayout = QStringLiteral(":/theme/entglimmerix/resources/layout/GlimmerixTitle.xml");

CardHost* g_host = nullptr;

// A singer who is also a noble with a car and three medals, as the sample channel's
// first singer; no photos, so that no download starts.
void cacheRecords(UID_T uid)
{
    OnAirCardMgr* mgr = g_host->cardMgr();
    mgr->insertSingerUidLvMap(uid, 7);
    mgr->insertNobleUidLvMap(uid, 3);
    SingerInfo singer;
    singer.uid = std::uint32_t(uid);
    singer.maxPicCount = 4;
    mgr->OnResSingerInfo(singer);
    for (std::uint32_t medal : {16u, 21u, 35u})
        mgr->addMedalInfo(MedalInfo{medal, QString(), QString()});
    mgr->addCarInfo(CarInfo{7, QString(), QString()});
    NobleInfo noble;
    noble.uid = std::uint32_t(uid);
    noble.noticeEnabled = true;
    noble.carState = 1;
    noble.carId = 7;
    noble.plateType = 1;
    noble.plateNumber = QStringLiteral("GLX 001");
    noble.medals = {16, 21, 35};
    mgr->OnResNobleInfo(noble);
}

KivFrameWindow* hoverToCard(UID_T uid = kSinger)
{
    g_host->cardMgr()->requestShowCard(uid, QPointF(kHover), SingerCard, nullptr);
    return g_host->shownCard();
}

// Between two hovers the host's event loop runs: what the card posted (layout and paint
// requests) is handled and the closed frame goes.
void closeCard()
{
    g_host->closeCard();
    QCoreApplication::sendPostedEvents();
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
    KivFrameWindow* bare = KivLayoutReader::createFromXml(kLayout, QString(), nullptr);
    KivFrameWindow* card = hoverToCard();
    bool same = bare && card && widgetNames(bare) == widgetNames(card) && card->isVisible()
             && card->geometry() == QRect(kHover - QPoint(20, 20), QSize(270, 305));
    if (same) {
        const auto* nick = card->findChild<KivLabelWidget*>(QStringLiteral("nickScroller"));
        same = nick && nick->text() == QStringLiteral("Aurora");
    }
    delete bare;
    closeCard();
    if (!same)
        std::fprintf(stderr, "bench_cardwindow: the hover did not give the layout's card, shown and filled\n");
    return same;
}

void BM_BareLayoutBuild(benchmark::State& state)
{
    std::uint64_t built = 0;
    for (auto _ : state) {
        KivFrameWindow* frame = KivLayoutReader::createFromXml(kLayout, QString(), nullptr);
        benchmark::DoNotOptimize(frame);
        state.PauseTiming();
        built = widgetNamesHash(frame);
        delete frame;
        QCoreApplication::sendPostedEvents();
        state.ResumeTiming();
    }
    recordAnswer("card widgets", "bare layout build", built);
}
BENCHMARK(BM_BareLayoutBuild)->Unit(benchmark::kMicrosecond)->Repetitions(20);

void hoverLoop(benchmark::State& state, const char* side)
{
    std::uint64_t shown = 0;
    for (auto _ : state) {
        KivFrameWindow* frame = hoverToCard();
        benchmark::DoNotOptimize(frame);
        state.PauseTiming();
        shown = widgetNamesHash(frame);
        closeCard();
        state.ResumeTiming();
    }
    recordAnswer("card widgets", side, shown);
}

void BM_HoverToShownCard(benchmark::State& state)
{
    hoverLoop(state, "hover");
}
BENCHMARK(BM_HoverToShownCard)->Unit(benchmark::kMicrosecond)->Repetitions(20);

// The same with the log file off (its lines still reach the sink's observers): how much
// of the hover is the "begin showwindow" line's file write.
void BM_HoverToShownCardLogFileOff(benchmark::State& state)
{
    KtLog::setFileEnabled(false);
    hoverLoop(state, "hover, log file off");
    KtLog::setFileEnabled(true);
}
BENCHMARK(BM_HoverToShownCardLogFileOff)->Unit(benchmark::kMicrosecond)->Repetitions(20);

// The thread's CPU time in nanoseconds.
double threadCpuNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e9 + double(now.tv_nsec);
}

double cpuNanosecondsOf(const std::function<void()>& work)
{
    const double start = threadCpuNanoseconds();
    work();
    return threadCpuNanoseconds() - start;
}

struct PairedMedians
{
    double first = 0;      // microseconds
    double second = 0;     // microseconds
    double ratio = 0;      // median of the pairs' ratios first / second
    double difference = 0; // median of the pairs' differences first - second, microseconds
};

// Two sides measured in pairs, one right after the other (in turn first), so that both
// see the same state of a shared machine. Each side answers its CPU time in nanoseconds.
PairedMedians measurePairs(int pairs, const std::function<double()>& first, const std::function<double()>& second)
{
    std::vector<double> firstTimes;
    std::vector<double> secondTimes;
    std::vector<double> ratios;
    std::vector<double> differences;
    for (int i = 0; i < pairs; ++i) {
        double a = 0;
        double b = 0;
        if (i % 2 == 0) {
            a = first();
            b = second();
        } else {
            b = second();
            a = first();
        }
        firstTimes.push_back(a);
        secondTimes.push_back(b);
        ratios.push_back(a / b);
        differences.push_back(a - b);
    }
    return {medianOf(firstTimes) / 1000, medianOf(secondTimes) / 1000, medianOf(ratios), medianOf(differences) / 1000};
}

double timedBareBuild()
{
    KivFrameWindow* frame = nullptr;
    const double time = cpuNanosecondsOf([&] { frame = KivLayoutReader::createFromXml(kLayout, QString(), nullptr); });
    delete frame;
    QCoreApplication::sendPostedEvents();
    return time;
}

double timedHoverOf(UID_T uid)
{
    const double time = cpuNanosecondsOf([uid] { hoverToCard(uid); });
    closeCard();
    return time;
}

double timedHover()
{
    return timedHoverOf(kSinger);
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

// The hover without its log line: the line's level off. (Switching the file off would
// close it, and the next hover with the file on would pay for opening it again.)
double timedHoverWithoutItsLine()
{
    KtLog::setLevelEnabled(kLogInfo, false);
    const double time = timedHover();
    KtLog::setLevelEnabled(kLogInfo, true);
    return time;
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

// False when the long nickname's card misses its target.
bool printLongNickFigure(int pairs)
{
    const PairedMedians nick = measurePairs(
        pairs, [] { return timedHoverOf(kLongNickSinger); }, [] { return timedHoverOf(kSinger); });
    std::printf("paired, %d pairs: the card of a 1 MiB nickname %.1f us, the usual card %.1f us: %.2f (median of the "
                "pairs' ratios; target at most %.2f)\n",
                pairs, nick.first, nick.second, nick.ratio, kLongNickTarget);
    return nick.ratio <= kLongNickTarget;
}

void printFigures(const RepetitionReporter& reporter, int pairs)
{
    using Clock = RepetitionReporter::Clock;
    const std::string bare = "BM_BareLayoutBuild/repeats:20";
    const std::string hover = "BM_HoverToShownCard/repeats:20";
    const std::string quiet = "BM_HoverToShownCardLogFileOff/repeats:20";
    std::printf("\nhover to shown card %.1f us, bare layout build %.1f us, the hover with the log file off %.1f us "
                "(medians of CPU time)\n",
                reporter.medianTime(hover, Clock::Cpu), reporter.medianTime(bare, Clock::Cpu),
                reporter.medianTime(quiet, Clock::Cpu));
    reporter.printRatio("hover to shown card / bare layout build", hover, bare, "at most 1.50", Clock::Cpu);

    const PairedMedians build = measurePairs(pairs, timedHover, timedBareBuild);
    std::printf("paired, %d pairs: hover to shown card %.1f us, bare layout build %.1f us (medians of CPU time)\n",
                pairs, build.first, build.second);
    std::printf("paired: hover to shown card / bare layout build: %.2f (median of the pairs' ratios %.2f; target at "
                "most 1.50)\n",
                build.first / build.second, build.ratio);

    const QStringList lines = linesOfOneHover();
    const PairedMedians line = measurePairs(pairs, timedHover, timedHoverWithoutItsLine);
    std::printf("paired, %d pairs: the hover %.1f us, without its %d log line(s) (%s; level %d off) %.1f us: "
                "the line costs %.2f us (median of the pairs' differences; CPU time, the log file's writer thread not "
                "counted)\n",
                pairs, line.first, int(lines.size()), qPrintable(lines.join(QStringLiteral(", "))), int(kLogInfo),
                line.second, line.difference);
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
    g_host->enter();
    g_host->addUser(kSinger, QStringLiteral("Aurora"), {{20, "7"}, {53, "3"}});
    // The singer's public number is known, as it is after the first card.
    g_host->kit().buddyList().setUserInfo(kSinger, {{L"imid", L"880001"}});
    ModuleMgr::instance()->getImid(kSinger);
    QTest::qWait(50);
    QCursor::setPos(kHover);
    g_host->addUser(kLongNickSinger, QString(1 << 20, QLatin1Char('N')), {{20, "7"}, {53, "3"}});
    cacheRecords(kSinger);
    cacheRecords(kLongNickSinger);
    delete KivLayoutReader::createFromXml(kLayout, QString(), nullptr); // warm: parsed and kept
    if (!checkSameCard() || !checkLongNickCard())
        return 1;

    RepetitionReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printFigures(reporter, 2000);
    const bool longNickInTime = printLongNickFigure(2000);
    benchmark::Shutdown();
    bench.shutDown();
    g_host = nullptr;
    return sameAnswers() && longNickInTime ? 0 : 1;
}
