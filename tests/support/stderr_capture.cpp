/*
 * Redirects descriptor 2 into a pipe until Restore puts the saved descriptor back; Text restores
 * first, so that its read loop ends at end of file instead of blocking.
 */
#include "tests/support/stderr_capture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

namespace testing_support {

StderrCapture::StderrCapture() {
    int ends[2];
    if (pipe(ends) != 0) {
        ADD_FAILURE() << "no pipe for standard error";
        return;
    }
    // Flushed first so that text buffered before the capture still goes to the real standard
    // error.
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    dup2(ends[1], STDERR_FILENO);
    close(ends[1]);
    read_ = ends[0];
}

StderrCapture::~StderrCapture() {
    Restore();
    if (read_ >= 0) close(read_);
}

void StderrCapture::Restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    // The last writing end closes here: the reader then sees the end.
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    saved_ = -1;
}

std::string StderrCapture::Text() {
    Restore();
    std::string text;
    char chunk[4096];
    ssize_t got;
    while (read_ >= 0 && (got = read(read_, chunk, sizeof chunk)) > 0) text.append(chunk, size_t(got));
    return text;
}

} // namespace testing_support
