// A hover over a badge whose records are both cached, from requestShowCard to the card
// frame shown, placed and filled, against what the hover cannot do without: building
// the same layout through the layout reader (warm, as every card after the first is).
// Letting the frame go is not timed on either side. Repetitions are interleaved and the
// ratio of the medians of CPU time is printed; then the two are measured in 2000 pairs,
// the figure the target is judged by.
#include "cardhost.h"
#include "cardtestcase.h"

#include "glimmerixwindow.h"
#include "modulemgr.h"
#include "glimmerixwndmanager.h"
#include "onaircardmgr.h"

#include "kivfw/kivframewindow.h"
#include "kivfw/kivlabelwidget.h"
#include "kivfw/kivlayoutreader.h"
#include "ktbase/logsink.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr UID_T kSinger = 10001;
const QPoint kHover(400, 300);
const QString kLayout = QStringLiteral(":/theme/entglimmerix/resources/layout/GlimmerixTitle.xml");

CardHost* g_host = nullptr;

// A singer who is also a noble with a car and three medals, as the sample channel's
// first singer; no photos, so that no download starts.
void cacheRecords()
{
    OnAirCardMgr* mgr = g_host->cardMgr();
    mgr->insertSingerUidLvMap(kSinger, 7);
    mgr->insertNobleUidLvMap(kSinger, 3);
    SingerInfo singer;
    singer.uid = std::uint32_t(kSinger);
    singer.maxPicCount = 4;
    mgr->OnResSingerInfo(singer);
    for (std::uint32_t medal : {16u, 21u, 35u})
        mgr->addMedalInfo(MedalInfo{medal, QString(), QString()});
    mgr->addCarInfo(CarInfo{7, QString(), QString()});
    NobleInfo noble;
    noble.uid = std::uint32_t(kSinger);
    noble.noticeEnabled = true;
    noble.carState = 1;
    noble.carId = 7;
    noble.plateType = 1;
    noble.plateNumber = QStringLiteral("GLX 001");
    noble.medals = {16, 21, 35};
    mgr->OnResNobleInfo(noble);
}

KivFrameWindow* hoverToCard()
{
    g_host->cardMgr()->requestShowCard(kSinger, QPointF(kHover), SingerCard, nullptr);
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
    for (auto _ : state) {
        KivFrameWindow* frame = KivLayoutReader::createFromXml(kLayout, QString(), nullptr);
        benchmark::DoNotOptimize(frame);
        state.PauseTiming();
        delete frame;
        QCoreApplication::sendPostedEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BareLayoutBuild)->Unit(benchmark::kMicrosecond)->Repetitions(20)->ReportAggregatesOnly(true);

void hoverLoop(benchmark::State& state)
{
    for (auto _ : state) {
        KivFrameWindow* frame = hoverToCard();
        benchmark::DoNotOptimize(frame);
        state.PauseTiming();
        closeCard();
        state.ResumeTiming();
    }
}

void BM_HoverToShownCard(benchmark::State& state)
{
    hoverLoop(state);
}
BENCHMARK(BM_HoverToShownCard)->Unit(benchmark::kMicrosecond)->Repetitions(20)->ReportAggregatesOnly(true);

// The same with the log file off (its lines still reach the sink's observers): how much
// of the hover is the "begin showwindow" line's file write.
void BM_HoverToShownCardLogFileOff(benchmark::State& state)
{
    KtLog::setFileEnabled(false);
    hoverLoop(state);
    KtLog::setFileEnabled(true);
}
BENCHMARK(BM_HoverToShownCardLogFileOff)->Unit(benchmark::kMicrosecond)->Repetitions(20)->ReportAggregatesOnly(true);

// The thread's CPU time in nanoseconds.
double threadCpuNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e9 + double(now.tv_nsec);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The judged figure: the two sides measured in pairs, one right after the other (in
// turn first), so that both see the same state of a shared machine.
void printPairedRatio(int pairs)
{
    std::vector<double> bare;
    std::vector<double> hover;
    std::vector<double> ratios;
    for (int i = 0; i < pairs; ++i) {
        double bareTime = 0;
        double hoverTime = 0;
        for (int side = 0; side < 2; ++side) {
            if ((side == 0) == (i % 2 == 0)) {
                const double start = threadCpuNanoseconds();
                KivFrameWindow* frame = KivLayoutReader::createFromXml(kLayout, QString(), nullptr);
                bareTime = threadCpuNanoseconds() - start;
                delete frame;
                QCoreApplication::sendPostedEvents();
            } else {
                const double start = threadCpuNanoseconds();
                hoverToCard();
                hoverTime = threadCpuNanoseconds() - start;
                closeCard();
            }
        }
        bare.push_back(bareTime);
        hover.push_back(hoverTime);
        ratios.push_back(hoverTime / bareTime);
    }
    std::printf("paired, %d pairs: hover to shown card %.1f us, bare layout build %.1f us (medians of CPU time)\n",
                pairs, median(hover) / 1000, median(bare) / 1000);
    std::printf("paired: hover to shown card / bare layout build: %.2f (median of the pairs' ratios %.2f; target at "
                "most 1.50)\n",
                median(hover) / median(bare), median(ratios));
}

class MedianReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            // CPU time: the path is one thread's work, and on a shared machine the wall
            // clock also counts the time other processes held the core.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                m_medians[run.run_name.function_name] = run.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void printRatio() const
    {
        const auto bare = m_medians.find("BM_BareLayoutBuild");
        const auto hover = m_medians.find("BM_HoverToShownCard");
        if (bare == m_medians.end() || hover == m_medians.end() || bare->second <= 0)
            return;
        std::printf("hover to shown card %.1f us, bare layout build %.1f us (medians of CPU time)\n", hover->second,
                    bare->second);
        std::printf("hover to shown card / bare layout build: %.2f (target at most 1.50)\n", hover->second / bare->second);
        const auto quiet = m_medians.find("BM_HoverToShownCardLogFileOff");
        if (quiet != m_medians.end())
            std::printf("the same with the log file off: %.1f us, %.2f\n", quiet->second, quiet->second / bare->second);
    }

private:
    std::map<std::string, double> m_medians;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // Repetitions of the two sides take turns unless the command line says otherwise.
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());

    CardHost host;
    g_host = &host;
    if (!host.load(cardtest::kMyUid))
        return 1;
    host.enter();
    host.addUser(kSinger, QStringLiteral("Aurora"), {{20, "7"}, {53, "3"}});
    // The singer's public number is known, as it is after the first card.
    host.kit().buddyList().setUserInfo(kSinger, {{L"imid", L"880001"}});
    ModuleMgr::instance()->getImid(kSinger);
    QTest::qWait(50);
    QCursor::setPos(kHover);
    cacheRecords();
    delete KivLayoutReader::createFromXml(kLayout, QString(), nullptr); // warm: parsed and kept
    if (!checkSameCard())
        return 1;

    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio();
    printPairedRatio(2000);
    benchmark::Shutdown();
    host.leave();
    host.unload();
    g_host = nullptr;
    return 0;
}
