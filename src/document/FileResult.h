#pragma once
// The outcome of a file operation on the document: success, or the message text the
// caller shows (the core never talks to the user itself).

#include <string>

namespace vellumo {

struct FileResult {
    bool ok = true;
    std::string message;  // empty on success

    static FileResult Success() { return {}; }
    static FileResult Failure(std::string text) { return {false, std::move(text)}; }
    explicit operator bool() const { return ok; }
};

}  // namespace vellumo
