// glimmerix-wire: packs the component's requests and decodes backend frames to JSON.

#include <cstdint>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "glimmerixwire/wirejson.h"
#include "protocol/requests.h"

namespace {

// Differs from the 1 that decode returns for a malformed frame, so a script can tell a wrong call
// from a bad frame.
constexpr int kExitUsage = 2;

const char* const kUsage = "usage: glimmerix-wire encode singer-req --uid N\n"
                           "       glimmerix-wire encode noble-req --uid N\n"
                           "       glimmerix-wire encode activity-req --uids N,N,...\n"
                           "       glimmerix-wire encode subscribe --curid N --channel N --id N [--cancel]\n"
                           "       glimmerix-wire decode --conn appid|appid_ent   (hex of one frame on stdin)\n"
                           "       glimmerix-wire --help | --version\n";

const char* const kDescription = "Packs the component's requests and prints received backend frames as JSON.\n"
                                 "\n"
                                 "encode prints the packed envelope of a request as hex. decode reads the hex of one\n"
                                 "received frame (one packed envelope, no length) on standard input and prints it as\n"
                                 "JSON; it exits 0 when the frame was handled or ignored, 1 when it is malformed.\n"
                                 "Bad usage exits 2.\n"
                                 "\n"
                                 "Options:\n"
                                 "  --help     Displays this help.\n"
                                 "  --version  Displays version information.\n";

int usage(const std::string& why)
{
    std::cerr << "glimmerix-wire: " << why << "\n" << kUsage;
    return kExitUsage;
}

// Accepts decimal digits only: no sign, space or empty text. value is written only on success. 20
// characters is the length of the largest 64-bit number, and leading zeros count towards it.
bool parseUnsigned(const std::string& text, std::uint64_t max, std::uint64_t& value)
{
    if (text.empty() || text.size() > 20)
        return false;
    std::uint64_t v = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tests v * 10 + digit > max without overflowing. With max 4294967295 and v 429496729,
        // digit 5 passes and digit 6 fails, since (max - 6) / 10 is 429496728. max must be at
        // least 9, or the subtraction could wrap.
        if (v > (max - digit) / 10)
            return false;
        v = v * 10 + digit;
    }
    value = v;
    return true;
}

// User ids are 64-bit; the wire carries their low 32 bits.
bool parseUid(const std::string& text, std::uint32_t& uid)
{
    std::uint64_t v = 0;
    if (!parseUnsigned(text, UINT64_MAX, v))
        return false;
    // 4294967297 becomes 1, for example, while a number beyond 64 bits was already refused.
    uid = static_cast<std::uint32_t>(v);
    return true;
}

struct Options
{
    std::vector<std::pair<std::string, std::string>> values;
    bool cancel = false;
};

// Apart from an allowed --cancel, an option takes the next argument as its value, whatever that
// looks like: in "--uid --cancel" the second word is the value of --uid. Names are checked later
// by onlyKnown. One message covers both a word without dashes and an option with nothing after it.
bool parseOptions(int argc, char** argv, int first, bool allowCancel, Options& out, std::string& error)
{
    for (int i = first; i < argc; ++i) {
        const std::string arg = argv[i];
        if (allowCancel && arg == "--cancel") {
            out.cancel = true;
            continue;
        }
        if (arg.rfind("--", 0) != 0 || i + 1 >= argc) {
            error = "unexpected argument " + arg;
            return false;
        }
        out.values.emplace_back(arg, argv[++i]);
    }
    return true;
}

// The last of repeated options wins. The pointer refers into o, so it holds only while o lives and
// its list is unchanged; null means the option was not given.
const std::string* option(const Options& o, const std::string& name)
{
    const std::string* found = nullptr;
    for (const auto& [k, v] : o.values)
        if (k == name)
            found = &v;
    return found;
}

bool onlyKnown(const Options& o, std::initializer_list<const char*> names, std::string& error)
{
    for (const auto& kv : o.values) {
        bool known = false;
        for (const char* n : names)
            known = known || kv.first == n;
        if (!known) {
            error = "unknown option " + kv.first;
            return false;
        }
    }
    return true;
}

int encode(int argc, char** argv)
{
    if (argc < 3)
        return usage("encode needs a message");
    const std::string what = argv[2];
    Options o;
    std::string error;
    // --cancel is a flag for subscribe only. With another message it counts as an option that
    // wants a value, and ends in a usage error either way.
    if (!parseOptions(argc, argv, 3, what == "subscribe", o, error))
        return usage(error);

    std::string frame;
    if (what == "singer-req" || what == "noble-req") {
        std::uint32_t uid = 0;
        const std::string* text = option(o, "--uid");
        // Checked before the value, so a misspelt option is named as unknown instead of being
        // reported as a missing --uid.
        if (!onlyKnown(o, {"--uid"}, error))
            return usage(error);
        if (!text || !parseUid(*text, uid))
            return usage("--uid needs a user id");
        frame = what == "singer-req" ? sox::makeSingerInfoRequest(uid) : sox::makeNobleInfoRequest(uid);
    } else if (what == "activity-req") {
        const std::string* text = option(o, "--uids");
        if (!onlyKnown(o, {"--uids"}, error))
            return usage(error);
        if (!text)
            return usage("--uids needs a list of user ids");
        std::vector<std::uint32_t> uids;
        std::size_t begin = 0;
        while (true) {
            const std::size_t comma = text->find(',', begin);
            std::uint32_t uid = 0;
            // For the last piece comma is npos, and substr cuts the oversized length at the end of
            // the text. An empty piece does not parse, so "5,,7" and "5," are refused.
            if (!parseUid(text->substr(begin, comma - begin), uid))
                return usage("--uids needs user ids separated by commas");
            uids.push_back(uid);
            if (comma == std::string::npos)
                break;
            begin = comma + 1;
        }
        frame = sox::makeSingerActivityRequest(uids);
    } else if (what == "subscribe") {
        if (!onlyKnown(o, {"--curid", "--channel", "--id"}, error))
            return usage(error);
        const std::string* curid = option(o, "--curid");
        const std::string* channel = option(o, "--channel");
        const std::string* id = option(o, "--id");
        std::uint32_t c = 0, i = 0;
        std::uint64_t ch = 0;
        if (!curid || !parseUid(*curid, c))
            return usage("--curid needs a user id");
        // A channel above 32 bits is an error, whereas the ids around it are cut to their low 32
        // bits.
        if (!channel || !parseUnsigned(*channel, UINT32_MAX, ch))
            return usage("--channel needs a 32-bit channel id");
        if (!id || !parseUid(*id, i))
            return usage("--id needs a user id");
        // --cancel turns the first argument to false. The cast of ch loses nothing because of the
        // limit checked above.
        frame = sox::makeSubscribeRequest(!o.cancel, c, static_cast<std::uint32_t>(ch), i);
    } else {
        return usage("unknown message " + what);
    }
    std::cout << glimmerix::wire::toHex(frame) << "\n";
    return 0;
}

int decode(int argc, char** argv)
{
    Options o;
    std::string error;
    if (!parseOptions(argc, argv, 2, false, o, error))
        return usage(error);
    if (!onlyKnown(o, {"--conn"}, error))
        return usage(error);
    const std::string* name = option(o, "--conn");
    const auto conn = name ? glimmerix::wire::connectionNamed(*name) : std::nullopt;
    if (!conn)
        return usage("--conn needs appid or appid_ent");

    // This iterator does not skip white space, so parseHex gets the input as it came, line breaks
    // included.
    const std::string input((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    std::string frame;
    if (!glimmerix::wire::parseHex(input, frame))
        return usage("standard input is not an even number of hex digits");
    const auto result = glimmerix::wire::decodeReceived(*conn, frame);
    // The JSON is printed for a malformed frame too; only the exit code differs.
    std::cout << result.json << "\n";
    return result.ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return usage("a command is needed");
    const std::string command = argv[1];
    if (command == "--help" || command == "-h") {
        std::cout << kUsage << "\n" << kDescription;
        return 0;
    }
    if (command == "--version") {
        // GLIMMERIX_VERSION must be a string literal, because it is joined to its neighbours at
        // compile time.
        std::cout << "glimmerix-wire " GLIMMERIX_VERSION "\n";
        return 0;
    }
    if (command == "encode")
        return encode(argc, argv);
    if (command == "decode")
        return decode(argc, argv);
    return usage("unknown command " + command);
}
