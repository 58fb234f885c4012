#pragma once
// The options of vellumo-render, parsed from the command line.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "preview/ImageWriter.h"

namespace vellumo::cli {

struct CliOptions {
    std::string project;
    std::string output;
    std::optional<ImageFormat> format;
    int preset = 0;  // 0: none
    std::optional<int> width, height;
    std::optional<int> quality;
    int threads = 0;  // 0: one per processor
    std::optional<uint32_t> seed;
    std::string saveProject;
    bool quiet = false;
    bool help = false;
    bool version = false;
};

struct ParseResult {
    CliOptions options;
    std::string error;  // non-empty: bad usage, with the option and its allowed values
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);

// The format a file name's extension asks for (.png, .jpg, .jpeg, .bmp; any letter case).
std::optional<ImageFormat> FormatFromExtension(const std::string& path);

const char* Usage();

}  // namespace vellumo::cli
