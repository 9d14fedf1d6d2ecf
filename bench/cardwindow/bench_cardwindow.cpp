// A hover over a badge whose records are both cached, from requestShowCard to the card
// frame shown, placed and filled, against what the hover cannot do without: building
// the same layout through the layout reader (warm, as every card after the first is).
// Letting the frame go is not timed on either side. Repetitions are interleaved; the
// ratio of the medians is printed.
#include "cardhost.h"

#include "glimmerixwindow.h"
#include "modulemgr.h"
#include "glimmerixwndmanager.h"
#include "onaircardmgr.h"

#include "kivfw/kivframewindow.h"
#include "kivfw/kivlabelwidget.h"
#include "kivfw/kivlayoutreader.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr UID_T kMyUid = 10006;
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

void BM_HoverToShownCard(benchmark::State& state)
{
    for (auto _ : state) {
        KivFrameWindow* frame = hoverToCard();
        benchmark::DoNotOptimize(frame);
        state.PauseTiming();
        closeCard();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HoverToShownCard)->Unit(benchmark::kMicrosecond)->Repetitions(20)->ReportAggregatesOnly(true);

class MedianReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                m_medians[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void printRatio() const
    {
        const auto bare = m_medians.find("BM_BareLayoutBuild");
        const auto hover = m_medians.find("BM_HoverToShownCard");
        if (bare == m_medians.end() || hover == m_medians.end() || bare->second <= 0)
            return;
        std::printf("hover to shown card %.1f us, bare layout build %.1f us (medians)\n", hover->second, bare->second);
        std::printf("hover to shown card / bare layout build: %.2f (target at most 1.50)\n", hover->second / bare->second);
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
    if (!host.load(kMyUid))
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
    benchmark::Shutdown();
    host.leave();
    host.unload();
    g_host = nullptr;
    return 0;
}
