// Paint-path and channel-stay costs: the badge handlers per row, the light test's heap
// use, the scaled-picture cache against loading on every paint, and a channel of
// 100,000 painted users (cache memory per user, time of the leave).

#include "cardhost.h"
#include "heapcounter.h"

#include "GlimmerixProtocol.h"
#include "badgepixmapcache.h"
#include "onaircardmgr.h"

#include "ktbase/logsink.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr UID_T kRowUser = 10001;
constexpr int kChannelUsers = 100000;
constexpr UID_T kFirstChannelUser = 2000000;
const QString kBadgePath = QStringLiteral(":/theme/entglimmerix/resources/image/newlv/small/5.png");

CardHost* g_host = nullptr;

struct RowUser final : ITreeIndicatorUser
{
    explicit RowUser(UID_T id) : m_uid(id) {}
    UID_T uid() const override { return m_uid; }
    UID_T m_uid;
};

void enterChannel()
{
    g_host->enter();
    g_host->cardMgr()->OnResSingerActivityInfo({{kRowUser, 1}});
    g_host->clearLogs();
}

// indicatorWidth + paintIndicator of every handler of the view, for one row.
double paintHandlers(IndicatorView view, ITreeIndicatorUser& user, QPainter& painter)
{
    double drawn = 0;
    QRectF cell(0, 0, 0, HeadlessRowPainter::kRowHeight);
    for (const auto& entry : g_host->channel().indicators().handlers(view)) {
        const int width = entry.handler->indicatorWidth(&user, 0, 0);
        cell.setWidth(width);
        drawn += entry.handler->paintIndicator(&painter, cell, &user, 0);
        cell.translate(width, 0);
    }
    return drawn;
}

void BM_HandlersPerRow(benchmark::State& state)
{
    const auto view = static_cast<IndicatorView>(state.range(0));
    state.SetLabel(indicatorViewName(view).toStdString());
    QImage image(200, HeadlessRowPainter::kRowHeight, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    RowUser user(kRowUser);
    for (auto _ : state)
        benchmark::DoNotOptimize(paintHandlers(view, user, painter));
}
BENCHMARK(BM_HandlersPerRow)
    ->Arg(int(IndicatorView::OnAirCard))
    ->Arg(int(IndicatorView::UserList))
    ->Arg(int(IndicatorView::MicQueue));

// The host kit's painter: layout, the row's image and every handler.
void BM_HostPainterRow(benchmark::State& state)
{
    const auto view = static_cast<IndicatorView>(state.range(0));
    state.SetLabel(indicatorViewName(view).toStdString());
    for (auto _ : state)
        benchmark::DoNotOptimize(g_host->kit().painter().paintRow(view, kRowUser));
}
BENCHMARK(BM_HostPainterRow)
    ->Arg(int(IndicatorView::OnAirCard))
    ->Arg(int(IndicatorView::UserList))
    ->Arg(int(IndicatorView::MicQueue));

// Key 53: no log line on this path, so what it allocates is the test's own doing.
void BM_NobleLightTest(benchmark::State& state)
{
    CGlimmerixProtocol* client = g_host->protocol();
    client->hasNobleLight(kRowUser); // the level is stored once; later calls replace it
    const std::uint64_t before = heapAllocationCount();
    std::uint64_t calls = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(client->hasNobleLight(kRowUser));
        ++calls;
    }
    state.counters["heap_allocations_per_call"] = double(heapAllocationCount() - before) / double(calls ? calls : 1);
}
BENCHMARK(BM_NobleLightTest);

// Key 20 writes two level-2 lines per call; with that level off and no observer
// asking for disabled lines, the sink drops them without allocating.
void BM_SingerLightTest(benchmark::State& state)
{
    CGlimmerixProtocol* client = g_host->protocol();
    client->hasSingerLight(kRowUser);
    const std::uint64_t before = heapAllocationCount();
    std::uint64_t calls = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(client->hasSingerLight(kRowUser));
        ++calls;
    }
    state.counters["heap_allocations_per_call"] = double(heapAllocationCount() - before) / double(calls ? calls : 1);
    g_host->clearLogs();
}
BENCHMARK(BM_SingerLightTest);

void drawAt(QPainter& painter, const QPixmap& pixmap)
{
    const QRectF cell(0, 0, 20, 20);
    painter.drawPixmap(QPointF(cell.left() + (cell.width() - 16) / 2.0, cell.top() + (cell.height() - 16) / 2.0),
                       pixmap);
}

void BM_BadgeWarmPaint(benchmark::State& state)
{
    QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    BadgePixmapCache cache;
    for (auto _ : state)
        drawAt(painter, cache.scaled(kBadgePath, QSize(16, 16)));
}
BENCHMARK(BM_BadgeWarmPaint);

void BM_BadgeLoadEveryPaint(benchmark::State& state)
{
    QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    for (auto _ : state)
        drawAt(painter, BadgePixmapCache::load(kBadgePath, QSize(16, 16)));
}
BENCHMARK(BM_BadgeLoadEveryPaint);

void addChannelUsers()
{
    static bool added = false;
    if (added)
        return;
    added = true;
    for (int i = 0; i < kChannelUsers; ++i)
        g_host->addUser(kFirstChannelUser + UID_T(i), QString(), {{20, std::to_string(i % 50)}, {53, "3"}});
}

// What the leave frees is what the card manager's caches held for the channel.
void BM_ChannelLeave100kUsers(benchmark::State& state)
{
    addChannelUsers();
    QImage image(200, HeadlessRowPainter::kRowHeight, QImage::Format_ARGB32_Premultiplied);
    double bytesPerUser = 0;
    for (auto _ : state) {
        state.PauseTiming();
        enterChannel();
        {
            QPainter painter(&image);
            for (int i = 0; i < kChannelUsers; ++i) {
                RowUser user(kFirstChannelUser + UID_T(i));
                paintHandlers(IndicatorView::UserList, user, painter);
                paintHandlers(IndicatorView::MicQueue, user, painter);
                if (i % 1000 == 0)
                    g_host->clearLogs();
            }
        }
        g_host->clearLogs();
        const std::uint64_t held = heapBytesInUse();
        state.ResumeTiming();
        g_host->leave();
        state.PauseTiming();
        bytesPerUser = double(std::int64_t(held) - std::int64_t(heapBytesInUse())) / kChannelUsers;
        g_host->clearLogs();
        state.ResumeTiming();
    }
    state.counters["cache_bytes_per_user"] = bytesPerUser;
    enterChannel();
}
BENCHMARK(BM_ChannelLeave100kUsers)->Iterations(3)->Unit(benchmark::kMillisecond);

// Prints the warm-paint speed-up once both badge benchmarks ran.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const std::string name = run.benchmark_name();
            if (name == "BM_BadgeWarmPaint")
                m_warm = run.GetAdjustedRealTime();
            else if (name == "BM_BadgeLoadEveryPaint")
                m_cold = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        if (m_warm > 0 && m_cold > 0)
            std::printf("16x16 badge: a warm paint is %.1f times faster than loading and scaling on every paint\n",
                        m_cold / m_warm);
    }

private:
    double m_warm = 0;
    double m_cold = 0;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    // The paint path's level-2 lines would be the only heap use left; they are a
    // diagnostic switch, measured off.
    KtLog::setLevelEnabled(2, false);
    auto host = std::make_unique<CardHost>();
    g_host = host.get();
    g_host->kit().logs().setScope(KtLog::ObserverScope::EnabledLevels);
    if (!g_host->load(10006))
        return 1;
    g_host->addUser(kRowUser, QStringLiteral("Aurora"), {{20, "5"}, {53, "3"}});
    enterChannel();

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    g_host->leave();
    g_host->unload();
    host.reset();
    HostKit::shutdownFramework();
    return 0;
}
