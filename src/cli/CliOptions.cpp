/*
 * Turns the command-line arguments into CliOptions, rejecting bad values with a message, and
 * provides the help text. ParseCommandLine walks the arguments once, accepting each value option
 * either as "--name=value" or as the following argument, and checks each number against its range
 * through ParseInt. After the walk it requires at least one output and infers the picture format
 * from the output's extension when no -f was given. FormatFromExtension is also used for that
 * inference, and help or version requests skip the output checks.
 */
#include "cli/CliOptions.h"

#include <cerrno>
#include <cstdlib>
#include <strings.h>

namespace vellumo::cli {
namespace {

bool ParseInt(const std::string& text, long long min, long long max, long long& out) {
    // Needed because strtoll on an empty string leaves end at the terminator and yields 0, which
    // would otherwise pass as a valid number.
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    // Trailing text fails through the end check, so "12abc" is rejected; out-of-range values fail
    // too, so "--quality 101" is refused.
    if (errno == ERANGE || *end != '\0' || v < min || v > max) return false;
    out = v;
    return true;
}

std::optional<ImageFormat> FormatFromName(const std::string& name) {
    // Case-insensitive, so "PNG" and "Jpg" are accepted; any other name returns nullopt.
    if (strcasecmp(name.c_str(), "png") == 0) return ImageFormat::Png;
    if (strcasecmp(name.c_str(), "jpeg") == 0 || strcasecmp(name.c_str(), "jpg") == 0) return ImageFormat::Jpeg;
    if (strcasecmp(name.c_str(), "bmp") == 0) return ImageFormat::Bmp;
    return std::nullopt;
}

// Splits "--name=value" into its two halves.
bool SplitInline(const std::string& arg, std::string& name, std::string& value) {
    // Only long options are split: "--size=800x600" gives "--size" and "800x600", while "-o=x"
    // stays whole and later fails as an unknown option.
    if (arg.rfind("--", 0) != 0) return false;
    auto eq = arg.find('=');
    if (eq == std::string::npos) return false;
    name = arg.substr(0, eq);
    value = arg.substr(eq + 1);
    return true;
}

}  // namespace

// The ranges for --preset, --size and --quality in this text repeat the limits ParseCommandLine
// enforces, so a change to one needs the other.
const char* Usage() {
    return "Usage: vellumo-render [OPTIONS] [PROJECT.vlmx]\n"
           "\n"
           "Renders a virtual cover the way the Final Render dialog does (16 samples per\n"
           "pixel, all processors) and writes the picture the way \"Save Image...\" does.\n"
           "Without PROJECT a new document is rendered, with the shape's sample pictures.\n"
           "\n"
           "  -o, --output FILE        write the rendered picture to FILE\n"
           "  -f, --format FMT         png | jpeg | bmp (default: from FILE's extension:\n"
           "                           .png, .jpg or .jpeg, .bmp)\n"
           "      --preset N           apply built-in preset N (1..12) after the project is\n"
           "                           loaded (without a project: to a new document)\n"
           "      --size WxH           render width and height, 64..4000 each\n"
           "                           (default: the document's)\n"
           "      --quality Q          render quality 1..100 (default: the document's)\n"
           "      --threads N          number of worker threads (default: one per processor)\n"
           "      --seed S             seed of the random generator (default: the current\n"
           "                           time); with --threads 1 a picture can be reproduced\n"
           "      --save-project FILE  save the resulting document as a project file\n"
           "  -q, --quiet              no progress display\n"
           "  -h, --help               show this help\n"
           "      --version            show the version\n"
           "\n"
           "At least one of -o and --save-project is required. A transparent background can\n"
           "only be written as PNG.\n"
           "\n"
           "Exit status: 0 on success, 1 when a file cannot be read or written, 2 on bad usage.\n";
}

std::optional<ImageFormat> FormatFromExtension(const std::string& path) {
    // Only '/' counts as a folder separator; a dot before the last slash, as in "out.d/picture",
    // is not an extension.
    auto slash = path.find_last_of('/');
    auto dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::nullopt;
    std::string ext = path.substr(dot + 1);
    if (strcasecmp(ext.c_str(), "jpeg") == 0 || strcasecmp(ext.c_str(), "jpg") == 0) return ImageFormat::Jpeg;
    if (strcasecmp(ext.c_str(), "png") == 0) return ImageFormat::Png;
    if (strcasecmp(ext.c_str(), "bmp") == 0) return ImageFormat::Bmp;
    return std::nullopt;
}

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult result;
    CliOptions& o = result.options;
    // Returns a copy of the result with the error set; every caller returns it at once, which ends
    // the parse.
    auto fail = [&](std::string message) {
        result.error = std::move(message);
        return result;
    };

    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::string name = arg, value;
        bool inlineValue = SplitInline(arg, name, value);
        // Consumes the next argument even when it looks like an option, so "-o -q" writes to a
        // file named "-q". An inline value may be empty, as with "--output=".
        auto takeValue = [&]() -> bool {
            if (inlineValue) return true;
            if (i + 1 >= args.size()) return false;
            value = args[++i];
            return true;
        };

        // Options without a value ignore an inline one, so "--help=x" still asks for help.
        if (name == "-h" || name == "--help") {
            o.help = true;
        } else if (name == "--version") {
            o.version = true;
        } else if (name == "-q" || name == "--quiet") {
            o.quiet = true;
        } else if (name == "-o" || name == "--output") {
            if (!takeValue() || value.empty()) return fail("option " + name + " needs a file name");
            o.output = value;
        } else if (name == "--save-project") {
            if (!takeValue() || value.empty()) return fail("option --save-project needs a file name");
            o.saveProject = value;
        } else if (name == "-f" || name == "--format") {
            if (!takeValue()) return fail("option " + name + " needs a value: png, jpeg or bmp");
            o.format = FormatFromName(value);
            if (!o.format) return fail("option " + name + ": unknown format '" + value + "' (use png, jpeg or bmp)");
        } else if (name == "--preset") {
            long long n = 0;
            if (!takeValue() || !ParseInt(value, 1, 12, n))
                return fail("option --preset needs a preset number from 1 to 12");
            o.preset = static_cast<int>(n);
        } else if (name == "--size") {
            long long w = 0, h = 0;
            bool ok = takeValue();
            // Split at the first x or X: "800x600" gives width 800 and height 600, while "800x"
            // fails because the empty height is rejected by ParseInt.
            auto x = value.find_first_of("xX");
            if (!ok || x == std::string::npos || !ParseInt(value.substr(0, x), 64, 4000, w) ||
                !ParseInt(value.substr(x + 1), 64, 4000, h))
                return fail("option --size needs WIDTHxHEIGHT with each from 64 to 4000, for example 800x600");
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        } else if (name == "--quality") {
            long long q = 0;
            if (!takeValue() || !ParseInt(value, 1, 100, q)) return fail("option --quality needs a number from 1 to 100");
            o.quality = static_cast<int>(q);
        } else if (name == "--threads") {
            long long n = 0;
            if (!takeValue() || !ParseInt(value, 1, 256, n)) return fail("option --threads needs a number from 1 to 256");
            o.threads = static_cast<int>(n);
        } else if (name == "--seed") {
            long long s = 0;
            // The range covers every uint32_t value, so the cast below cannot wrap.
            if (!takeValue() || !ParseInt(value, 0, 4294967295LL, s))
                return fail("option --seed needs a number from 0 to 4294967295");
            o.seed = static_cast<uint32_t>(s);
        } else if (arg.size() > 1 && arg[0] == '-') {
            return fail("unknown option '" + arg + "' (see --help)");
        } else if (o.project.empty()) {
            o.project = arg;
        } else {
            return fail("only one project file can be given ('" + o.project + "' and '" + arg + "')");
        }
    }

    // Help and version need no output, so the checks below are skipped for them.
    if (o.help || o.version) return result;
    if (o.output.empty() && o.saveProject.empty()) return fail("nothing to do: give -o FILE and/or --save-project FILE");
    // An explicit -f wins over the extension: "-o pic.png -f jpeg" writes JPEG data under the .png
    // name.
    if (!o.output.empty() && !o.format) {
        o.format = FormatFromExtension(o.output);
        if (!o.format)
            return fail("cannot tell the picture format from '" + o.output +
                        "': use the extension .png, .jpg, .jpeg or .bmp, or give -f png|jpeg|bmp");
    }
    return result;
}

}  // namespace vellumo::cli
