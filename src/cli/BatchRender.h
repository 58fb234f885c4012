#pragma once
// One batch run: prepare the document (new, project, preset, overrides), render it on
// every processor, write the picture and the project.

#include "cli/CliOptions.h"

namespace vellumo::cli {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFileError = 1;
inline constexpr int kExitUsage = 2;

int RunBatch(const CliOptions& options, bool showProgress);

}  // namespace vellumo::cli
