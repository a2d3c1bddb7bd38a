// How the layer's message box lays a message out: a tab becomes spaces to the
// next stop, never a glyph of its own.
#include <gtest/gtest.h>

#include <string>

#include "platform/sdl/box_text.h"

namespace {

TEST(BoxTextTest, ATabBecomesTheSpacesToTheNextStopOfEight) {
    const struct {
        const char* text;
        const char* laidOut;
    } cases[] = {
        {"SetDisplayMode\tFAILED", "SetDisplayMode  FAILED"}, // the program's own message
        {"\tx", "        x"},                                 // from the first column: a whole stop
        {"1234567\tx", "1234567 x"},                          // one column short of a stop
        {"12345678\tx", "12345678        x"},                 // on a stop: the next one
        {"a\t\tb", "a               b"},                      // tabs in a row
        {"ab\ncd\te", "ab\ncd      e"},                       // each line counts from its start
        {"\xC3\xA9\tx", "\xC3\xA9       x"},                  // a two-byte character is one column
        {"no tab", "no tab"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::TabsAsSpaces(c.text), c.laidOut) << c.text;
}

} // namespace
