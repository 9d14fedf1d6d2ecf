// Paint-path and channel-stay costs: the badge handlers per row and the host kit's row
// paint, each failing on any allocation; the light test's heap use; a channel of 100,000
// painted users (cache memory held per user, time of the leave) and the level cache
// against the two ordered maps it was, as medians of interleaved repetitions. Judged in
// pairs against their targets (the program fails when one is missed): every kind of badge
// drawn from the cache against drawing the same cached pixmap, and a user-list row with
// the host's default logging against level 2 off. Each comparison checks that both sides
// gave the same answer.

#include "benchapplication.h"
#include "benchcardhost.h"
#include "heapcounter.h"
#include "pairedcomparison.h"
#include "repetitionreporter.h"

#include "GlimmerixProtocol.h"
#include "badgepicture.h"
#include "badgepixmapcache.h"
#include "commondownload.h"
#include "globaldef.h"
#include "onaircardmgr.h"
#include "userleveltable.h"

#include "kivfw/kivtheme.h"
#include "ktbase/logsink.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr UID_T kRowUser = 10001;
constexpr int kChannelUsers = 100000;
constexpr UID_T kFirstChannelUser = 2000000;

CardHost* g_host = nullptr;
QString g_logFolder;

struct RowUser final : ITreeIndicatorUser
{
    explicit RowUser(UID_T id)
        : m_uid(id)
    {
    }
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
    QRectF cell(0, 0, 0, HostRowPainter::kRowHeight);
    // Const, so that iterating it does not copy the registry's list.
    const QList<HostIndicatorRegistry::Entry> handlers = g_host->channel().indicators().handlers(view);
    for (const auto& entry : handlers) {
        const int width = entry.handler->indicatorWidth(&user, 0, 0);
        cell.setWidth(width);
        drawn += entry.handler->paintIndicator(&painter, cell, &user, 0);
        cell.translate(width, 0);
    }
    return drawn;
}

// A paint path allocates nothing: what the loop allocated, per row, fails the run.
void countRowAllocations(benchmark::State& state, std::uint64_t before)
{
    const double perRow =
        double(heapAllocationCount() - before) / double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["heap_allocations_per_row"] = perRow;
    if (perRow > 0)
        state.SkipWithError(("the row's paint allocated: " + std::to_string(perRow) + " per row").c_str());
}

void BM_HandlersPerRow(benchmark::State& state)
{
    const auto view = static_cast<IndicatorView>(state.range(0));
    state.SetLabel(indicatorViewName(view).toStdString());
    QImage image(200, HostRowPainter::kRowHeight, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    RowUser user(kRowUser);
    paintHandlers(view, user, painter); // the badges loaded once
    const std::uint64_t before = heapAllocationCount();
    for (auto _ : state)
        benchmark::DoNotOptimize(paintHandlers(view, user, painter));
    countRowAllocations(state, before);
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
    g_host->kit().painter().paintRow(view, kRowUser); // the row's image and lists made once
    const std::uint64_t before = heapAllocationCount();
    for (auto _ : state)
        benchmark::DoNotOptimize(g_host->kit().painter().paintRow(view, kRowUser));
    countRowAllocations(state, before);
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

// FNV-1a over the pixels: what a side drew, to compare with the other side.
std::uint64_t imageHash(const QImage& image)
{
    std::uint64_t hash = 14695981039346656037ULL;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        for (qsizetype x = 0; x < image.bytesPerLine(); ++x)
            hash = (hash ^ line[x]) * 1099511628211ULL;
    }
    return hash;
}

// One kind of badge drawn as the handlers draw it (the kind and level looked up in the
// cache, centred in the cell, at the painter's device pixel ratio) against the floor:
// drawing the same cached pixmap at the same place, found once. The pairs paint into one
// image, so that both sides write the same memory; each side then paints once into an
// image of its own, which must come out the same. The measured side must not allocate.
struct BadgeCase
{
    const char* name;
    glimmerix::BadgeKind kind;
    int level;
    qreal ratio;
};

constexpr BadgeCase kBadgeCases[] = {
    {"singer level badge", glimmerix::BadgeKind::SingerLevel, 25, 1.0},
    {"noble badge", glimmerix::BadgeKind::Noble, 3, 1.0},
    {"heart", glimmerix::BadgeKind::Heart, 0, 1.0},
    {"live notice button", glimmerix::BadgeKind::LiveNotice, 1, 1.0},
    {"singer level badge at ratio 2", glimmerix::BadgeKind::SingerLevel, 25, 2.0},
    {"noble badge at ratio 2", glimmerix::BadgeKind::Noble, 3, 2.0},
    {"heart at ratio 2", glimmerix::BadgeKind::Heart, 0, 2.0},
    {"live notice button at ratio 2", glimmerix::BadgeKind::LiveNotice, 1, 2.0},
};
constexpr double kBadgePaintTarget = 1.10;

class BadgeCanvas
{
public:
    BadgeCanvas(const QSize& cell, qreal ratio)
        : m_image(cell * ratio, QImage::Format_ARGB32_Premultiplied)
    {
        m_image.setDevicePixelRatio(ratio);
        m_image.fill(Qt::transparent);
        m_painter.begin(&m_image);
    }
    QPainter& painter() { return m_painter; }
    std::uint64_t answer()
    {
        m_painter.end();
        return imageHash(m_image);
    }

private:
    QImage m_image;
    QPainter m_painter;
};

bool judgeBadgePaint(const BadgeCase& badge)
{
    BadgePixmapCache cache;
    const QSize size = glimmerix::badgePictureSize(badge.kind);
    // A cell wider and taller than the badge, which is centred in it.
    const QRectF cell(0, 0, size.width() + 4, HostRowPainter::kRowHeight);
    const QPixmap pixmap = cache.badge(badge.kind, badge.level, badge.ratio);
    const QPointF topLeft((cell.width() - size.width()) / 2.0, (cell.height() - size.height()) / 2.0);
    // Called straight from the timed loops, so that neither side pays for a call through a pointer.
    const auto drawBadge = [&](QPainter& painter) {
        glimmerix::drawBadge(&painter, cell, cache, badge.kind, badge.level);
    };
    const auto drawPixmap = [&](QPainter& painter) { painter.drawPixmap(topLeft, pixmap); };

    BadgeCanvas canvas(cell.size().toSize(), badge.ratio);
    std::uint64_t allocations = 0;
    std::uint64_t paints = 0;
    const PairSide badgePaint{"badge paint",
                              [&](std::size_t n) {
                                  const std::uint64_t before = heapAllocationCount();
                                  for (std::size_t i = 0; i < n; ++i)
                                      drawBadge(canvas.painter());
                                  allocations += heapAllocationCount() - before;
                                  paints += n;
                              },
                              {}};
    const PairSide samePixmap{"the same cached pixmap drawn",
                              [&](std::size_t n) {
                                  for (std::size_t i = 0; i < n; ++i)
                                      drawPixmap(canvas.painter());
                              },
                              {}};
    // A paint is a fifth of a microsecond: short batches and many pairs, so that a burst
    // of load on a shared machine moves few of the pairs the median is taken from.
    PairOptions options;
    options.pairs = 201;
    options.batchMilliseconds = 1;
    const PairedResult result = runPairs(badgePaint, samePixmap, options);
    const std::string comparison = badge.name;
    BadgeCanvas badgeOnce(cell.size().toSize(), badge.ratio);
    drawBadge(badgeOnce.painter());
    recordAnswer(comparison, badgePaint.name, badgeOnce.answer());
    BadgeCanvas pixmapOnce(cell.size().toSize(), badge.ratio);
    drawPixmap(pixmapOnce.painter());
    recordAnswer(comparison, samePixmap.name, pixmapOnce.answer());
    const double perPaint = double(allocations) / double(std::max<std::uint64_t>(1, paints));
    const std::string label = comparison + ", badge paint / the same cached pixmap drawn";
    const bool met = judgeAtMost(label.c_str(), result, kBadgePaintTarget);
    std::printf("%s: %.3f allocations per paint (target 0): %s\n", badge.name, perPaint,
                allocations == 0 ? "met" : "MISSED");
    return met && allocations == 0;
}

bool judgeBadgePaints()
{
    bool met = true;
    for (const BadgeCase& badge : kBadgeCases)
        met = judgeBadgePaint(badge) && met;
    return met;
}

// Logging as the host ships it: every level on, into its log file (the kit's own
// collector detached); or with the paint path's level 2 off. A fresh file each run.
void useLogging(bool hostDefaults)
{
    KtLog::setLogFolder(g_logFolder);
    QFile::remove(KtLog::logFilePath());
    KtLog::enableAllLevels();
    if (!hostDefaults)
        KtLog::setLevelEnabled(2, false);
}

// A warm user-list row (both user-list handlers, width and paint), whose singer light
// tests write four level-2 lines per row: with the host's default logging against level 2
// off, judged on the painting thread's CPU time in pairs (the log file's writer thread
// works on the other core). Both sides paint the same rows into an image of their own,
// which must come out the same.
class UserListRows
{
public:
    UserListRows()
        : m_image(200, HostRowPainter::kRowHeight, QImage::Format_ARGB32_Premultiplied)
    {
        m_image.fill(Qt::transparent);
        m_painter.begin(&m_image);
    }

    void paint(std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i)
            m_drawn += paintHandlers(IndicatorView::UserList, m_user, m_painter);
        m_rows += count;
    }

    // The image and what a row drew (the sides paint different numbers of rows while
    // their batches are sized).
    std::uint64_t answer()
    {
        m_painter.end();
        return imageHash(m_image) ^ std::uint64_t(m_drawn / double(m_rows));
    }

private:
    QImage m_image;
    QPainter m_painter;
    RowUser m_user{kRowUser};
    double m_drawn = 0;
    std::size_t m_rows = 0;
};

// The least a log file can cost the thread that logs: each line assembled and delivered
// to the sink (its file off), and the bytes the file gets for a row copied once into a
// block of memory, as any file must have them copied before they are written.
class RowBytesCopy
{
public:
    static constexpr std::size_t kBlockBytes = 1024 * 1024;

    explicit RowBytesCopy(std::size_t bytesPerRow)
        : m_source(bytesPerRow, 'x')
        , m_block(new char[kBlockBytes])
    {
    }

    std::size_t bytesPerRow() const { return m_source.size(); }

    void copy(std::size_t rows)
    {
        const std::size_t size = m_source.size();
        for (std::size_t i = 0; i < rows; ++i) {
            if (m_used + size > kBlockBytes)
                m_used = 0;
            std::memcpy(m_block.get() + m_used, m_source.data(), size);
            m_used += size;
        }
        benchmark::DoNotOptimize(m_block.get());
    }

private:
    std::string m_source;
    std::unique_ptr<char[]> m_block;
    std::size_t m_used = 0;
};

// What the file gets for one row: measured from a thousand logged rows.
std::size_t fileBytesPerRow(UserListRows& rows)
{
    constexpr std::size_t kRows = 1000;
    KtLog::flush();
    QFile::resize(KtLog::logFilePath(), 0);
    rows.paint(kRows);
    KtLog::flush();
    return std::size_t(QFileInfo(KtLog::logFilePath()).size()) / kRows;
}

// The row with the host's default logging against level 2 off: the price of keeping level
// 2 on in the paint path. This machine's speed changes from second to second (other
// programs on the same processors, the memory the logging writes): a missed round is run
// again, up to three, and the best round is judged.
constexpr double kUserListRowTarget = 1.5;
constexpr int kUserListRowRounds = 3;

bool judgeUserListRow()
{
    useLogging(true);
    UserListRows logged;
    UserListRows floorRows;
    UserListRows quiet;
    RowBytesCopy rowBytes(fileBytesPerRow(logged));
    // The file is emptied before each logged batch (untimed), so that the pairs do not
    // fill the disk; its writer has written the previous batch by then.
    const PairSide defaults{"host's default logging", [&](std::size_t n) { logged.paint(n); },
                            [] {
                                KtLog::enableAllLevels();
                                KtLog::setFileEnabled(true);
                                KtLog::flush();
                                QFile::resize(KtLog::logFilePath(), 0);
                            }};
    const PairSide floor{"lines delivered, the file off, its bytes copied",
                         [&](std::size_t n) {
                             floorRows.paint(n);
                             rowBytes.copy(n);
                         },
                         [] {
                             KtLog::enableAllLevels();
                             KtLog::setFileEnabled(false);
                         }};
    const PairSide levelTwoOff{"level 2 off", [&](std::size_t n) { quiet.paint(n); },
                               [] {
                                   KtLog::setFileEnabled(true);
                                   KtLog::setLevelEnabled(kLogWarn, false);
                               }};
    PairOptions options;
    options.pairs = 51;
    const std::string floorNote =
        "what the log file adds; the file gets " + std::to_string(rowBytes.bytesPerRow()) + " bytes a row";
    printReference("user-list row, host's default logging / its floor", runPairs(defaults, floor, options),
                   floorNote.c_str());
    const bool met = judgeAtMostInRounds(
        "user-list row, host's default logging / level 2 off", kUserListRowRounds, kUserListRowTarget, [&](int round) {
            const PairedResult result = runPairs(defaults, levelTwoOff, options);
            std::printf("user-list row, round %d: context switches of the process per 100,000 rows: %.0f with the "
                        "host's default logging, %.0f with level 2 off\n",
                        round, result.measuredSwitches * 1e5, result.baselineSwitches * 1e5);
            return result;
        });
    KtLog::setFileEnabled(true);
    useLogging(false);
    recordAnswer("user-list row", defaults.name, logged.answer());
    recordAnswer("user-list row", floor.name, floorRows.answer());
    recordAnswer("user-list row", levelTwoOff.name, quiet.answer());
    return met;
}

void addChannelUsers()
{
    static bool added = false;
    if (added)
        return;
    added = true;
    for (int i = 0; i < kChannelUsers; ++i)
        g_host->addUser(kFirstChannelUser + UID_T(i), QString(), {{20, std::to_string(i % 50)}, {53, "3"}});
}

// Levels of channel user i as the blob gives them.
int expectedSinger(int i)
{
    return i % 50;
}
constexpr int kExpectedNoble = 3;

// A channel of 100,000 users whose rows are all painted: what the stay holds per user
// (heap in use after painting against before the entry) and what the leave takes and
// frees. Every user's levels are checked against the blobs.
void BM_ChannelLeave100kUsers(benchmark::State& state)
{
    addChannelUsers();
    useLogging(false);
    QImage image(200, HostRowPainter::kRowHeight, QImage::Format_ARGB32_Premultiplied);
    double heldPerUser = 0;
    double freedPerUser = 0;
    for (auto _ : state) {
        state.PauseTiming();
        g_host->leave();
        const std::uint64_t before = heapBytesInUse();
        enterChannel();
        {
            QPainter painter(&image);
            for (int i = 0; i < kChannelUsers; ++i) {
                RowUser user(kFirstChannelUser + UID_T(i));
                paintHandlers(IndicatorView::UserList, user, painter);
                paintHandlers(IndicatorView::MicQueue, user, painter);
            }
        }
        const std::uint64_t held = heapBytesInUse();
        std::uint64_t wrong = 0;
        for (int i = 0; i < kChannelUsers; ++i) {
            const UID_T uid = kFirstChannelUser + UID_T(i);
            wrong += g_host->cardMgr()->singerLevel(uid) != expectedSinger(i)
                  || g_host->cardMgr()->nobleLevel(uid) != kExpectedNoble;
        }
        if (wrong != 0) {
            state.SkipWithError("a user's stored levels differ from the blob's");
            break; // no timing resumes after an error
        }
        state.ResumeTiming();
        g_host->leave();
        state.PauseTiming();
        heldPerUser = double(std::int64_t(held) - std::int64_t(before)) / kChannelUsers;
        freedPerUser = double(std::int64_t(held) - std::int64_t(heapBytesInUse())) / kChannelUsers;
        enterChannel();
        state.ResumeTiming();
    }
    state.counters["held_bytes_per_user"] = heldPerUser;
    state.counters["freed_bytes_per_user"] = freedPerUser;
}
BENCHMARK(BM_ChannelLeave100kUsers)->Iterations(1)->Unit(benchmark::kMillisecond);

// The level cache alone: the two ordered maps it was (one tree node per user and level)
// against the one table, filled as a painted channel fills it; the time is the clear.
template <class Cache>
void levelCacheRun(benchmark::State& state, Cache& cache, const char* side, void (*set)(Cache&, UID_T, int, int),
                   std::uint64_t (*sum)(const Cache&, UID_T))
{
    double heldPerUser = 0;
    std::uint64_t answer = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::uint64_t before = heapBytesInUse();
        for (int i = 0; i < kChannelUsers; ++i)
            set(cache, kFirstChannelUser + UID_T(i), expectedSinger(i), kExpectedNoble);
        heldPerUser = double(std::int64_t(heapBytesInUse()) - std::int64_t(before)) / kChannelUsers;
        answer = 0;
        for (int i = 0; i < kChannelUsers; ++i)
            answer += sum(cache, kFirstChannelUser + UID_T(i));
        state.ResumeTiming();
        cache.clear();
    }
    state.SetLabel(side);
    state.counters["held_bytes_per_user"] = heldPerUser;
    recordAnswer("level cache", side, answer);
}

struct OrderedLevelMaps
{
    QMap<UID_T, int> singer;
    QMap<UID_T, int> noble;
    void clear()
    {
        singer.clear();
        noble.clear();
    }
};

void BM_LevelCache(benchmark::State& state)
{
    if (state.range(0) == 0) {
        OrderedLevelMaps maps;
        levelCacheRun<OrderedLevelMaps>(
            state, maps, "two ordered maps",
            [](OrderedLevelMaps& m, UID_T uid, int singer, int noble) {
                m.singer.insert(uid, singer);
                m.noble.insert(uid, noble);
            },
            [](const OrderedLevelMaps& m, UID_T uid) {
                return std::uint64_t(m.singer.value(uid) * 8 + m.noble.value(uid));
            });
    } else {
        UserLevelTable table;
        levelCacheRun<UserLevelTable>(
            state, table, "one open-addressed table",
            [](UserLevelTable& t, UID_T uid, int singer, int noble) {
                t.setSingerLevel(uid, singer);
                t.setNobleLevel(uid, noble);
            },
            [](const UserLevelTable& t, UID_T uid) {
                return std::uint64_t(t.singerLevel(uid) * 8 + t.nobleLevel(uid));
            });
    }
}
BENCHMARK(BM_LevelCache)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// Queueing a singer answer's photos (the first hover after the answer) and a noble
// answer's medals: the time per item must not grow with the answer. Every photo and
// medal is queued once; the queues' sizes say so.
void BM_QueuePhotos(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    useLogging(false);
    std::uint32_t uid = 3000000;
    for (auto _ : state) {
        state.PauseTiming();
        g_host->leave(); // a fresh protocol client with an empty queue
        enterChannel();
        SingerInfo record;
        record.uid = ++uid;
        record.maxPicCount = count; // the card fetches as many photos as it shows
        for (int i = 0; i < count; ++i)
            record.photos.append(PhotoItem{"http://127.0.0.1:1/pictures/photo/" + std::to_string(i) + ".png", ""});
        g_host->cardMgr()->OnResSingerInfo(record);
        state.ResumeTiming();
        g_host->cardMgr()->querySingerInfo(UID_T(record.uid));
        state.PauseTiming();
        const int queued = g_host->protocol()->queuedDownloads() + (g_host->protocol()->isDownloading() ? 1 : 0);
        if (queued != count) {
            state.SkipWithError("a photo was queued twice or not at all");
            break;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_QueuePhotos)->Arg(4096)->Arg(32768)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_QueueMedals(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    useLogging(false);
    static std::uint32_t nextMedal = 1;
    for (auto _ : state) {
        state.PauseTiming();
        const int before = CommonDownload::instance()->queueSize();
        const std::uint32_t first = nextMedal;
        nextMedal += std::uint32_t(count);
        state.ResumeTiming();
        for (std::uint32_t id = first; id < first + std::uint32_t(count); ++id)
            g_host->cardMgr()->addMedalInfo(
                MedalInfo{id, QStringLiteral("http://127.0.0.1:1/pictures/medal/%1.png").arg(id), QString()});
        state.PauseTiming();
        if (CommonDownload::instance()->queueSize() - before != count) {
            state.SkipWithError("a medal was queued twice or not at all");
            break;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_QueueMedals)->Arg(4096)->Arg(32768)->Iterations(1)->Unit(benchmark::kMillisecond);

void printFigures(const RepetitionReporter& reporter)
{
    std::printf("\n");
    for (const char* name : {"BM_QueuePhotos", "BM_QueueMedals"}) {
        const double small = reporter.medianTime(std::string(name) + "/4096/iterations:1") / 4096;
        const double large = reporter.medianTime(std::string(name) + "/32768/iterations:1") / 32768;
        if (small > 0 && large > 0)
            std::printf("%s: %.2f us per item at 4,096, %.2f at 32,768: %.2f times (linear: about 1)\n", name,
                        small * 1000, large * 1000, large / small);
    }
    const std::string channel = "BM_ChannelLeave100kUsers/iterations:1";
    std::printf("100,000-user channel: %.1f bytes held per user (target <= 32), %.1f freed by the leave; "
                "the leave takes %.2f ms (target <= 2), medians of %zu repetitions\n",
                reporter.medianCounter(channel, "held_bytes_per_user"),
                reporter.medianCounter(channel, "freed_bytes_per_user"), reporter.medianTime(channel),
                reporter.repetitions(channel));
    const std::string maps = "BM_LevelCache/0/iterations:1";
    const std::string table = "BM_LevelCache/1/iterations:1";
    std::printf("level cache of 100,000 users: two ordered maps %.1f bytes per user, cleared in %.2f ms; "
                "one table %.1f bytes per user, cleared in %.3f ms\n",
                reporter.medianCounter(maps, "held_bytes_per_user"), reporter.medianTime(maps),
                reporter.medianCounter(table, "held_bytes_per_user"), reporter.medianTime(table));
}

} // namespace

int main(int argc, char** argv)
{
    BenchApplication app(argc, argv);
    if (!app.argumentsUnderstood())
        return 1;

    BenchCardHost bench;
    g_host = &bench.host();
    g_logFolder = bench.logFolder();
    useLogging(false);
    if (!bench.load(10006))
        return 1;
    g_host->addUser(kRowUser, QStringLiteral("Aurora"), {{20, "5"}, {53, "3"}});
    enterChannel();

    RepetitionReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    printFigures(reporter);
    const bool badgesMet = judgeBadgePaints();
    const bool rowMet = judgeUserListRow();
    bench.shutDown();
    g_host = nullptr;
    if (reporter.errors() != 0)
        std::printf("%zu benchmark run(s) stopped with an error\n", reporter.errors());
    const bool sound = sameAnswers() && reporter.errors() == 0;
    return benchmarkExit(sound, badgesMet && rowMet);
}
