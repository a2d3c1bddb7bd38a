// What the code under test writes to its standard error, caught on a pipe:
// for the few lines a layer call prints when it refuses something. The pipe
// holds what is written until Text() reads it, so a capture is for messages
// (up to the pipe's 64 KiB), not for floods.
#pragma once

#include <string>

namespace testing_support {

class StderrCapture {
public:
    StderrCapture();  // from here on, descriptor 2 writes into the pipe
    ~StderrCapture(); // gives descriptor 2 back if Text() was not called
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Gives descriptor 2 back and returns all that was written meanwhile.
    std::string Text();

private:
    void Restore();
    int saved_ = -1; // the real standard error
    int read_ = -1;  // the pipe's reading end
};

} // namespace testing_support
