// Decode and pack costs of the wire layer, as medians of interleaved repetitions; and the
// singer answer decode against bare uncompress of the same bytes, judged in pairs against
// its targets (the program fails when one is missed).

#include <benchmark/benchmark.h>

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "allocationcounter.h"
#include "glimmerixwire/answers.h"
#include "pairedcomparison.h"
#include "protocol/catalogue.h"
#include "repetitionreporter.h"

namespace {

// A user's property blob as the host keeps it: 10 entries, the two levels among them.
std::string propertyBlob()
{
    // Keys 20 and 53 hold the levels, "12" and "3", that the read benchmarks ask for in turn. Key
    // 7 is absent, and the agreement check uses it as its not-found case.
    sox::PluginExtentProps props;
    props.props = {{1, "nick-data-0001"},
                   {2, "x"},
                   {5, "0"},
                   {9, "some longer property value here"},
                   {11, "11"},
                   {20, "12"},
                   {31, "abc"},
                   {40, std::string(40, 'q')},
                   {53, "3"},
                   {60, ""}};
    return sox::packToString(props);
}

const std::string& blob()
{
    // Packed on the first call and kept, so a benchmark that fetches it before reading
    // allocationCount() leaves the packing out of its count.
    static const std::string b = propertyBlob();
    return b;
}

// Unpacks the whole blob into a table and looks one key up in it. Key 20 gives 12 with found true;
// a key that is not there, or bytes that do not unpack, give 0 with found false. An entry with
// empty text, such as key 60, also gives 0 but with found true, so found has to be looked at as
// well as the level.
int fullUnpackLevel(const std::string& b, std::uint16_t key, bool& found)
{
    sox::PluginExtentProps props;
    found = false;
    try {
        sox::Unpack up(b.data(), b.size());
        props.unmarshal(up);
    } catch (const sox::UnpackError&) {
        return 0;
    }
    const auto it = props.props.find(key);
    if (it == props.props.end())
        return 0;
    found = true;
    return std::atoi(it->second.c_str());
}

void BM_LightRead(benchmark::State& state)
{
    const std::string& b = blob();
    std::uint16_t key = 20;
    // Taken after blob() has returned, so the difference at the end covers the loop and not the
    // building of the blob.
    const std::uint64_t before = allocationCount();
    for (auto _ : state) {
        int level = 0;
        benchmark::DoNotOptimize(sox::readPluginExtentLevel(b.data(), b.size(), key, level));
        benchmark::DoNotOptimize(level);
        // Alternates 20, 53, 20 and so on, so that both levels are read equally often, give or
        // take one read.
        key = key == 20 ? 53 : 20;
    }
    state.counters["allocs_per_read"] =
        benchmark::Counter(double(allocationCount() - before) / double(state.iterations()));
}
BENCHMARK(BM_LightRead);

// Takes the same keys in the same order as BM_LightRead, so the two rows differ in how the level
// is found. main() looks both up by their names as strings: after a rename here without one there,
// the ratio is silently not printed.
void BM_FullUnpackRead(benchmark::State& state)
{
    const std::string& b = blob();
    std::uint16_t key = 20;
    const std::uint64_t before = allocationCount();
    for (auto _ : state) {
        bool found = false;
        benchmark::DoNotOptimize(fullUnpackLevel(b, key, found));
        benchmark::DoNotOptimize(found);
        key = key == 20 ? 53 : 20;
    }
    state.counters["allocs_per_read"] =
        benchmark::Counter(double(allocationCount() - before) / double(state.iterations()));
}
BENCHMARK(BM_FullUnpackRead);

// A singer answer of 9 properties and 6 photos with realistic links.
std::string singerAnswerBody()
{
    sox::tagResCardLightInfo info;
    info.props = {{1, "http://music.example.test/song/detail?songId=20140520"},
                  {2, "Evening river, live version"},
                  {22, "12"},
                  {27, "Gold singer III"},
                  {28, "6"},
                  {44, "http://zone.example.test/user/home?uid=1234567"},
                  {45, "http://zone.example.test/user/album?uid=1234567"},
                  {46, "http://zone.example.test/user/settings?uid=1234567"},
                  {121, "88880001"}};
    // Gives the photo ids 100000 to 100005.
    for (int i = 0; i < 6; ++i)
        info.photos.emplace_back("http://img.example.test/photo/1234567/" + std::to_string(100000 + i) + "_large.jpg",
                                 "http://zone.example.test/user/album/photo?id=" + std::to_string(100000 + i));
    return sox::answer::singerInfoAnswerBody(true, 1234567, info);
}

const std::string& singerBody()
{
    static const std::string b = singerAnswerBody();
    return b;
}

// The singer answer as the protocol client reads it: inflated, and its record read in place.
std::size_t decodeSingerAnswer(const std::string& body)
{
    sox::Unpack up(body.data(), body.size());
    const sox::tagResCardLightInfoZipView answer(up);
    // The parsed record is put to use so that the compiler cannot drop work whose result nobody
    // reads.
    benchmark::DoNotOptimize(answer.info().props.size());
    // judgeSingerDecode() adds these lengths up and compares them with what the bare side
    // produced.
    return answer.inflatedSize();
}

// The floor under it: zlib's one-shot uncompress of the same stream into a buffer of
// the stated length, its return code and the length it produced checked.
struct SingerStream
{
    std::uint32_t rawLen = 0;
    // Owns nothing: the body it was taken from has to outlive it. The callers here pass
    // singerBody(), whose string is static.
    std::string_view stream;
};

// Finds the compressed bytes without inflating them. The pops follow the order of the fields in
// the body: a bool and a 32-bit number are stepped over, then come the stated length and the
// stream. A change to the answer's layout has to be followed here.
SingerStream singerStream(const std::string& body)
{
    sox::Unpack up(body.data(), body.size());
    up.pop_bool();
    up.pop_uint32();
    SingerStream s;
    s.rawLen = up.pop_uint32();
    s.stream = up.pop_varstr32_view();
    return s;
}

// Writes into out without resizing it, so out must already hold at least s.rawLen bytes. The
// callers size it once, which keeps the buffer's allocation out of the timed work.
std::size_t bareUncompress(const SingerStream& s, std::string& out)
{
    // Goes in as the room in the buffer and comes back as the bytes written. A stream shorter than
    // stated would still return Z_OK, which is why the length is compared as well as the return
    // code.
    uLongf produced = s.rawLen;
    const int rc = uncompress(reinterpret_cast<Bytef*>(out.data()), &produced,
                              reinterpret_cast<const Bytef*>(s.stream.data()), uLong(s.stream.size()));
    if (rc != Z_OK || produced != s.rawLen)
        std::abort(); // the answer is well formed: anything else is a broken benchmark
    return produced;
}

void BM_DecodeSingerAnswer(benchmark::State& state)
{
    const std::string& body = singerBody();
    const std::uint64_t before = allocationCount();
    for (auto _ : state)
        benchmark::DoNotOptimize(decodeSingerAnswer(body));
    state.counters["allocs_per_decode"] =
        benchmark::Counter(double(allocationCount() - before) / double(state.iterations()));
}
BENCHMARK(BM_DecodeSingerAnswer);

// The same answer into the record with texts of its own (tools and tests read it so).
void BM_DecodeSingerAnswerOwned(benchmark::State& state)
{
    const std::string& body = singerBody();
    const std::uint64_t before = allocationCount();
    for (auto _ : state) {
        // A new record for each pass, so that every decode starts from empty containers and pays
        // for filling and freeing them.
        sox::tagResCardLightInfoZip answer;
        answer.unpack(body);
        benchmark::DoNotOptimize(answer.info.props.size());
    }
    state.counters["allocs_per_decode"] =
        benchmark::Counter(double(allocationCount() - before) / double(state.iterations()));
}
BENCHMARK(BM_DecodeSingerAnswerOwned);

void BM_BareUncompress(benchmark::State& state)
{
    // The stream is located and the buffer sized before the loop, which leaves the uncompress call
    // and its two checks as the timed work.
    const SingerStream s = singerStream(singerBody());
    std::string out(s.rawLen, '\0');
    for (auto _ : state) {
        benchmark::DoNotOptimize(bareUncompress(s, out));
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_BareUncompress);

// The parse without the inflating. The raw bytes come from decoding the answer once and packing
// its record again; decodeGivesTheRecord() has checked in main() that this gives exactly the
// inflated bytes.
void BM_ParseInflatedSinger(benchmark::State& state)
{
    sox::tagResCardLightInfoZip full;
    full.unpack(singerBody());
    const std::string raw = sox::answer::pack(full.info);
    for (auto _ : state) {
        sox::tagResCardLightInfo info;
        sox::Unpack up(raw.data(), raw.size());
        info.unmarshal(up);
        benchmark::DoNotOptimize(info.props.size());
    }
}
BENCHMARK(BM_ParseInflatedSinger);

void BM_PackRequestEnvelope(benchmark::State& state)
{
    // The inner request is packed once outside the loop, so the figures cover the envelope around
    // it.
    const std::string body = sox::PQuerySingerInfoReq{1234}.pack();
    const std::uint64_t before = allocationCount();
    for (auto _ : state) {
        const std::string packed = sox::PServicePacket(sox::kCardInfoMaxType, sox::kSingerInfoReqMinType, body).pack();
        benchmark::DoNotOptimize(packed.data());
    }
    state.counters["allocs_per_pack"] =
        benchmark::Counter(double(allocationCount() - before) / double(state.iterations()));
}
BENCHMARK(BM_PackRequestEnvelope);

void BM_MakeSingerInfoRequest(benchmark::State& state)
{
    const std::uint64_t before = allocationCount();
    std::uint32_t uid = 1;
    for (auto _ : state) {
        // The uid changes with every pass, so the calls do not all work on one constant argument.
        const std::string packed = sox::makeSingerInfoRequest(uid++);
        benchmark::DoNotOptimize(packed.data());
    }
    state.counters["allocs_per_pack"] =
        benchmark::Counter(double(allocationCount() - before) / double(state.iterations()));
}
BENCHMARK(BM_MakeSingerInfoRequest);

// Compares the two readers on six cases, a whole and a shortened blob with three keys each. On the
// whole blob the full unpack gives 12 for key 20, 3 for key 53 and not found for key 7.
bool lightReadAgreesWithFullUnpack()
{
    // One byte short. The light read must give the full unpack's answer here too, so it may not
    // report a level from a blob that the full unpack refuses.
    const std::string malformed = blob().substr(0, blob().size() - 1);
    for (const std::string* b : {&blob(), &malformed})
        for (const std::uint16_t key : {std::uint16_t(20), std::uint16_t(53), std::uint16_t(7)}) {
            bool found = false;
            const int full = fullUnpackLevel(*b, key, found);
            // Starts at a value that none of these cases gives, so the light read has to write the
            // level itself, 0 included when the key is not found.
            int light = -1;
            if (sox::readPluginExtentLevel(b->data(), b->size(), key, light) != found || light != full)
                return false;
        }
    return true;
}

// What the decode must give: the record that was packed, byte for byte, in the owned
// form and in place, from the bytes the bare uncompress produces.
bool decodeGivesTheRecord()
{
    const SingerStream s = singerStream(singerBody());
    std::string inflated(s.rawLen, '\0');
    inflated.resize(bareUncompress(s, inflated));
    sox::Unpack up(singerBody().data(), singerBody().size());
    // Reads from the bytes of singerBody(), which stay put for the whole run; toOwned() below
    // makes the record that can be packed again.
    const sox::tagResCardLightInfoZipView view(up);
    sox::tagResCardLightInfoZip owned;
    owned.unpack(singerBody());
    // Packing the records again and comparing bytes covers their fields and order together,
    // without a list of fields to keep up to date here.
    return view.inflatedSize() == inflated.size() && sox::answer::pack(view.info().toOwned()) == inflated
        && sox::answer::pack(owned.info) == inflated;
}

// The highest median ratio that passes: with a bare uncompress of 10 microseconds, the decode may
// take 11.5.
constexpr double kSingerDecodeTarget = 1.15;
constexpr double kSingerDecodeAllocations = 2; // the property table and the photo list

// The decode against bare uncompress, in pairs; both sides must have inflated the same bytes.
bool judgeSingerDecode()
{
    const std::string& body = singerBody();
    const SingerStream stream = singerStream(body);
    std::string out(stream.rawLen, '\0');
    std::uint64_t decodedBytes = 0;
    std::uint64_t decodes = 0;
    std::uint64_t decodeAllocations = 0;
    std::uint64_t uncompressedBytes = 0;
    std::uint64_t uncompresses = 0;
    // Both sides capture the locals above by reference, so they can run only while this function
    // does. The totals also take in the warm-up and calibration batches; each is divided by its
    // own count of operations, so that does no harm.
    const PairSide decode{"decode",
                          [&](std::size_t n) {
                              const std::uint64_t before = allocationCount();
                              for (std::size_t i = 0; i < n; ++i)
                                  decodedBytes += decodeSingerAnswer(body);
                              // Read around the whole batch rather than around each decode, which
                              // keeps the counting out of the inner loop.
                              decodeAllocations += allocationCount() - before;
                              decodes += n;
                          },
                          {}};
    const PairSide bare{"bare uncompress",
                        [&](std::size_t n) {
                            for (std::size_t i = 0; i < n; ++i)
                                uncompressedBytes += bareUncompress(stream, out);
                            uncompresses += n;
                        },
                        {}};
    const PairedResult result = runPairs(decode, bare);
    // Cannot divide by zero: runPairs() runs each side at least once before the first pair, even
    // if no pairs were asked for.
    const double allocations = double(decodeAllocations) / double(decodes);
    // The sides run different numbers of operations, since calibration repeats the measured one
    // alone, so lengths per operation are compared and not the sums. Both calls must use the same
    // comparison text, or sameAnswers() sees two comparisons with one side each.
    recordAnswer("singer answer, inflated bytes per operation", decode.name, decodedBytes / decodes);
    recordAnswer("singer answer, inflated bytes per operation", bare.name, uncompressedBytes / uncompresses);
    // Both verdicts are worked out before they are combined, so a missed time does not hide the
    // allocation line.
    const bool fast = judgeAtMost("singer decode / bare uncompress", result, kSingerDecodeTarget);
    const bool lean = allocations <= kSingerDecodeAllocations;
    std::printf("singer decode: %.1f allocations per decode (target <= %.0f): %s\n", allocations,
                kSingerDecodeAllocations, lean ? "met" : "MISSED");
    return fast && lean;
}

} // namespace

// Checks the answers before timing anything, since the speed of a wrong decode means nothing; a
// disagreement ends the run with 1. After that the exit code comes from the recorded answers and
// the singer targets.
int main(int argc, char** argv)
{
    if (!initializeInterleaved(argc, argv))
        return 1;
    if (!lightReadAgreesWithFullUnpack()) {
        std::fprintf(stderr, "light read and full unpack disagree\n");
        return 1;
    }
    if (!decodeGivesTheRecord()) {
        std::fprintf(stderr, "the singer decode does not give the record that was packed\n");
        return 1;
    }
    RepetitionReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // The ">= 5" is text for the reader: the ratio is printed and has no part in the exit code.
    reporter.printRatio("full unpack / light read", "BM_FullUnpackRead", "BM_LightRead", ">= 5");
    // Has to finish before sameAnswers() is called, because it records the answers compared there.
    // As a second argument of the call below, it could be evaluated after them.
    const bool decodeMet = judgeSingerDecode();
    return benchmarkExit(sameAnswers(), decodeMet);
}
