// The console unit's parts that need no DRM device: the probe's reasons, and
// the keyboards' events as the layer reads them (any key ends the run, Alt
// and F10 do not, an Alt combination is a system key).
#include <gtest/gtest.h>

#include <SDL.h>
#include <linux/input.h>

#include <cstdlib>
#include <string>

#include "platform/console/console.h"
#include "platform/console/key_input.h"
#include "platform/console/terminal_keys.h"
#include "platform/sdl/keys.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr UINT kKeyDown = 0x0100, kKeyUp = 0x0101, kSysKeyDown = 0x0104, kSysKeyUp = 0x0105;

TEST(ConsoleProbe, SaysWhyNoDeviceServes) {
    testing_support::TempFolder empty("console-probe");
    testing_support::TempFolder notDrm("console-probe");
    // A node that opens but is no DRM device.
    ASSERT_FALSE(notDrm.Write("card0", {0}).empty());
    ASSERT_FALSE(notDrm.Write("renderD128", {0}).empty());
    struct Case {
        std::string folder;
        bool anyDevice;
        const char* reasonHas;
    } const cases[] = {
        {empty.path(), false, "no DRM device"},
        {empty.Join("missing"), false, "no DRM device"},
        {notDrm.path(), true, "card0 offers no dumb buffers"},
    };
    for (const Case& c : cases) {
        const platform::console::Offer offer = platform::console::ProbeFolder(c.folder);
        EXPECT_FALSE(offer.CanServe()) << c.folder;
        EXPECT_EQ(offer.anyDevice, c.anyDevice) << c.folder;
        EXPECT_NE(offer.whyNot.find(c.reasonHas), std::string::npos) << c.folder << ": " << offer.whyNot;
    }
}

class ConsoleKeys : public ::testing::Test {
protected:
    // SDL's key map, which turns scancodes into keys, is made as video starts.
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    void TearDown() override {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        unsetenv("SDL_VIDEODRIVER");
    }
};

TEST_F(ConsoleKeys, ReachTheWindowAsTheProgramsKeyMessages) {
    struct Step {
        unsigned short code;
        int value; // 1 down, 0 up, 2 repeat
        UINT message;
        WPARAM vk;
    } const steps[] = {
        {KEY_A, 1, kKeyDown, 'A'}, // any key ends the run
        {KEY_A, 0, kKeyUp, 'A'},
        {KEY_ESC, 1, kKeyDown, 0x1B},
        {KEY_9, 1, kKeyDown, '9'},
        {KEY_ENTER, 2, kKeyDown, 0x0D},  // held
        {KEY_F10, 1, kSysKeyDown, 0x79}, // F10 does not
        {KEY_F12, 1, kKeyDown, 0x7B},
        {KEY_LEFTALT, 1, kSysKeyDown, 0x12}, // nor Alt
        {KEY_X, 1, kSysKeyDown, 'X'},        // nor an Alt combination
        {KEY_LEFTALT, 0, kSysKeyUp, 0x12},
        {KEY_X, 1, kKeyDown, 'X'}, // Alt let go
        {KEY_RIGHTALT, 1, kSysKeyDown, 0x12},
        {KEY_SPACE, 1, kSysKeyDown, 0x20},
        {KEY_RIGHTALT, 0, kSysKeyUp, 0x12},
        {KEY_LEFTCTRL, 1, kKeyDown, 0x11},
        {KEY_C, 1, kKeyDown, 'C'},
    };
    Uint16 mods = KMOD_NONE;
    for (const Step& step : steps) {
        input_event key{};
        key.type = EV_KEY;
        key.code = step.code;
        key.value = step.value;
        const SDL_Event event = platform::console::KeyEventOf(key, &mods);
        EXPECT_EQ(event.key.windowID, 0u); // the program's window
        EXPECT_EQ(event.key.repeat, step.value == 2 ? 1 : 0);
        const MSG msg = platform::KeyMessage(event.key);
        EXPECT_EQ(msg.message, step.message) << "evdev key " << step.code << " value " << step.value;
        EXPECT_EQ(msg.wParam, step.vk) << "evdev key " << step.code;
    }
}

TEST_F(ConsoleKeys, AKeyWithNoSdlNameStillEndsTheRun) {
    Uint16 mods = KMOD_NONE;
    input_event key{};
    key.type = EV_KEY;
    key.code = KEY_PROG1;
    key.value = 1;
    const SDL_Event event = platform::console::KeyEventOf(key, &mods);
    EXPECT_EQ(event.key.keysym.scancode, SDL_SCANCODE_UNKNOWN);
    EXPECT_EQ(platform::KeyMessage(event.key).message, kKeyDown);
}

// With no keyboard device, the terminal's bytes: each a key press that ends
// the run (Ctrl+C too: the terminal is raw) and a release.
TEST_F(ConsoleKeys, TerminalBytesAreKeys) {
    struct Byte {
        unsigned char byte;
        WPARAM vk;
    } const bytes[] = {{'a', 'A'}, {'Z', 'Z'},  {'7', '7'}, {'\r', 0x0D}, {'\n', 0x0D},
                       {27, 0x1B}, {' ', 0x20}, {3, 'C'},   {127, 0x08},  {0xC3, 0}};
    for (const Byte& b : bytes) {
        const MSG down = platform::KeyMessage(platform::console::KeyEventOfByte(b.byte, true).key);
        EXPECT_EQ(down.message, kKeyDown) << "byte " << int(b.byte);
        if (b.vk) {
            EXPECT_EQ(down.wParam, b.vk) << "byte " << int(b.byte);
        }
        const SDL_Event up = platform::console::KeyEventOfByte(b.byte, false);
        EXPECT_EQ(up.key.windowID, 0u);
        EXPECT_EQ(platform::KeyMessage(up.key).message, kKeyUp) << "byte " << int(b.byte);
    }
}

} // namespace
