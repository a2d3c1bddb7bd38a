#include "platform/sdl/box_text.h"

namespace platform {

namespace {

constexpr size_t kTabStop = 8;

// A byte that continues a UTF-8 character takes no column of its own.
bool ContinuesCharacter(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

} // namespace

std::string TabsAsSpaces(const std::string& text) {
    std::string laidOut;
    laidOut.reserve(text.size());
    size_t column = 0;
    for (const char c : text) {
        if (c == '\t') {
            const size_t spaces = kTabStop - column % kTabStop;
            laidOut.append(spaces, ' ');
            column += spaces;
            continue;
        }
        laidOut.push_back(c);
        if (c == '\n')
            column = 0;
        else if (!ContinuesCharacter(c))
            ++column;
    }
    return laidOut;
}

} // namespace platform
