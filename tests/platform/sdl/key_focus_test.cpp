// Which key events count as presses made in the window: sequences of SDL's
// events as they reach the program (its made-up press for a key held when
// the window took the keyboard, the server's repeats, the release, a later
// press), each with whether it comes through.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sdl/key_focus.h"

namespace {

struct Step {
    // kNativeDown: a press the window system announced as fresh.
    enum Kind { kFocusIn, kFocusOut, kDown, kNativeDown, kRepeat, kUp } kind;
    SDL_Scancode key = SDL_SCANCODE_UNKNOWN;
    bool admitted = false; // for key events
    // For kFocusIn: the keys SDL holds down at that moment.
    std::vector<SDL_Scancode> held = {};
};

struct Sequence {
    const char* name;
    std::vector<Step> steps;
    bool native = false; // only presses the window system announced count (X11)
};

void PrintTo(const Sequence& s, std::ostream* os) { *os << s.name; }

constexpr SDL_Scancode kEnter = SDL_SCANCODE_RETURN, kA = SDL_SCANCODE_A;

class KeyFocusTest : public ::testing::TestWithParam<Sequence> {};

TEST_P(KeyFocusTest, OnlyPressesMadeInTheWindowComeThrough) {
    platform::KeyFocus focus;
    if (GetParam().native) focus.RequireNativePresses();
    int i = 0;
    for (const Step& step : GetParam().steps) {
        SCOPED_TRACE("step " + std::to_string(i++));
        if (step.kind == Step::kFocusIn) {
            Uint8 state[SDL_NUM_SCANCODES] = {};
            for (SDL_Scancode key : step.held) state[key] = 1;
            focus.Gained(state, SDL_NUM_SCANCODES);
            continue;
        }
        if (step.kind == Step::kFocusOut) {
            focus.Lost();
            continue;
        }
        focus.NativePress(step.kind == Step::kNativeDown);
        SDL_KeyboardEvent event{};
        event.type = step.kind == Step::kUp ? SDL_KEYUP : SDL_KEYDOWN;
        event.repeat = step.kind == Step::kRepeat;
        event.keysym.scancode = step.key;
        EXPECT_EQ(focus.Admit(event), step.admitted);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, KeyFocusTest,
    ::testing::Values(
        Sequence{"APressInTheWindow",
                 {{Step::kFocusIn}, {Step::kDown, kA, true}, {Step::kRepeat, kA, true}, {Step::kUp, kA, true}}},
        // SDL's made-up press after the focus event, then the server's
        // repeats and the release; a later press of the same key counts.
        Sequence{"HeldBeforeTheFocusEvent",
                 {{Step::kFocusIn, {}, false, {kEnter}},
                  {Step::kDown, kEnter, false},
                  {Step::kRepeat, kEnter, false},
                  {Step::kUp, kEnter, false},
                  {Step::kDown, kEnter, true}}},
        // The made-up press queued before the focus event.
        Sequence{"HeldAndPressedBeforeTheFocusEvent",
                 {{Step::kDown, kEnter, false},
                  {Step::kFocusIn, {}, false, {kEnter}},
                  {Step::kRepeat, kEnter, false},
                  {Step::kDown, kA, true},
                  {Step::kUp, kEnter, false}}},
        // Another key pressed while one is held from before counts.
        Sequence{"AnotherKeyWhileOneIsHeld",
                 {{Step::kFocusIn, {}, false, {kEnter}}, {Step::kDown, kA, true}, {Step::kUp, kA, true}}},
        // A repeat whose press never came through (SDL let the key go as
        // the focus left, the server repeats on) does not either.
        Sequence{"ARepeatWithoutItsPress",
                 {{Step::kFocusIn}, {Step::kRepeat, kA, false}, {Step::kDown, kA, true}, {Step::kRepeat, kA, true}}},
        // On X11 the server's repeat of a key held from before comes to SDL
        // as a press when SDL's state showed nothing held at the focus: only
        // a press the server announced as fresh counts.
        Sequence{"MadeUpLaterOnX11",
                 {{Step::kFocusIn},
                  {Step::kDown, kEnter, false},
                  {Step::kRepeat, kEnter, false},
                  {Step::kUp, kEnter, false},
                  {Step::kNativeDown, kEnter, true},
                  {Step::kRepeat, kEnter, true}},
                 true},
        // Away and back: a key held across the return is from before again.
        Sequence{"HeldAcrossAFocusChange",
                 {{Step::kFocusIn},
                  {Step::kFocusOut},
                  {Step::kDown, kA, false},
                  {Step::kFocusIn, {}, false, {kA}},
                  {Step::kRepeat, kA, false},
                  {Step::kUp, kA, false},
                  {Step::kDown, kA, true}}}),
    [](const ::testing::TestParamInfo<Sequence>& p) { return std::string(p.param.name); });

} // namespace
