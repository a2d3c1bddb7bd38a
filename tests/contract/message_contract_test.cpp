// The message queue: order, the filters of PeekMessageA, the quit request,
// dispatching, and what a destroyed window leaves behind.
#include "tests/contract/layer_contract.h"

namespace contract {
namespace {

constexpr UINT kFirst = 0x8001;
constexpr UINT kSecond = 0x8002;
constexpr UINT kThird = 0x8003;
// The filter handle that selects messages posted to the thread itself.
const HWND kThreadOnly = reinterpret_cast<HWND>(static_cast<intptr_t>(-1));

class MessageContract : public LayerTest {
protected:
    void SetUp() override {
        LayerTest::SetUp();
        a = MakeWindow(64, 48);
        b = MakeWindow(64, 48);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
    }
    // The messages that PeekMessageA removes with no filter, in order, until
    // it answers that none is left.
    static std::vector<std::pair<HWND, UINT>> TakeAll() {
        std::vector<std::pair<HWND, UINT>> taken;
        MSG msg{};
        while (taken.size() < 100 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            taken.emplace_back(msg.hwnd, msg.message);
        return taken;
    }
    HWND a = nullptr, b = nullptr;
};

TEST_F(MessageContract, PostedMessagesComeInOrderAndTheQuitRequestLast) {
    PostQuitMessage(3);
    ASSERT_TRUE(PostMessageA(a, kFirst, 1, 2));
    ASSERT_TRUE(PostMessageA(nullptr, kSecond, 0, 0));

    MSG msg{};
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, kFirst); // looked at, left in place

    const struct {
        HWND hwnd;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    } order[] = {{a, kFirst, 1, 2}, {nullptr, kSecond, 0, 0}, {nullptr, WM_QUIT, 3, 0}};
    for (const auto& e : order) {
        ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(msg.hwnd, e.hwnd);
        EXPECT_EQ(msg.message, e.message);
        EXPECT_EQ(msg.wParam, e.wParam);
        EXPECT_EQ(msg.lParam, e.lParam);
    }
    // Empty now: the call answers at once instead of waiting.
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageContract, DispatchCallsTheWindowProcedure) {
    PostMessageA(a, kFirst, 7, 8);
    MSG msg{};
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    DispatchMessageA(&msg);
    ASSERT_EQ(Received().size(), 1u);
    EXPECT_EQ(Received()[0].hwnd, a);
    EXPECT_EQ(Received()[0].message, kFirst);
    EXPECT_EQ(Received()[0].wParam, 7u);
    EXPECT_EQ(Received()[0].lParam, 8);
}

TEST_F(MessageContract, PeekMessageTakesOnlyWhatMatchesItsWindowAndRange) {
    PostMessageA(a, kFirst, 0, 0);
    PostMessageA(b, kSecond, 0, 0);
    PostMessageA(nullptr, kThird, 0, 0);
    PostMessageA(a, WM_KEYDOWN, 0, 0);
    PostMessageA(b, kFirst, 0, 0);

    const struct {
        const char* name;
        HWND window;
        UINT first, last;
        bool found;
        HWND hwnd;
        UINT message;
    } cases[] = {
        {"no filter", nullptr, 0, 0, true, a, kFirst},
        {"one window", b, 0, 0, true, b, kSecond},
        {"the thread's own", kThreadOnly, 0, 0, true, nullptr, kThird},
        {"a range", nullptr, kSecond, kThird, true, b, kSecond},
        {"a range of one", nullptr, kThird, kThird, true, nullptr, kThird},
        {"window and range", a, WM_KEYDOWN, WM_KEYUP, true, a, WM_KEYDOWN},
        {"window and range, skipping", b, kFirst, kFirst, true, b, kFirst},
        {"nothing in the range", nullptr, 0x9000, 0x9FFF, false, nullptr, 0},
        {"nothing for the window in the range", a, kSecond, kThird, false, nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MSG msg{};
        ASSERT_EQ(PeekMessageA(&msg, c.window, c.first, c.last, PM_NOREMOVE) != FALSE, c.found);
        if (!c.found) continue;
        EXPECT_EQ(msg.hwnd, c.hwnd);
        EXPECT_EQ(msg.message, c.message);
    }

    // Removing through a filter takes the one message it found.
    MSG msg{};
    ASSERT_TRUE(PeekMessageA(&msg, b, kFirst, kFirst, PM_REMOVE));
    const std::vector<std::pair<HWND, UINT>> rest = {{a, kFirst}, {b, kSecond}, {nullptr, kThird}, {a, WM_KEYDOWN}};
    EXPECT_EQ(TakeAll(), rest);
}

// The quit request waits behind every message its filter would take; a
// range does not hold it back, a window filter does.
TEST_F(MessageContract, TheQuitRequestIgnoresTheRangeButNotAWindowFilter) {
    PostQuitMessage(5);
    PostMessageA(a, kFirst, 0, 0);
    PostMessageA(nullptr, kThird, 0, 0);

    MSG msg{};
    ASSERT_TRUE(PeekMessageA(&msg, a, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, kFirst);
    EXPECT_FALSE(PeekMessageA(&msg, a, 0, 0, PM_NOREMOVE)) << "the quit request is no window's message";

    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0x9000, 0x9FFF, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 5u);

    ASSERT_TRUE(PeekMessageA(&msg, kThreadOnly, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, kThird);
    ASSERT_TRUE(PeekMessageA(&msg, kThreadOnly, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.hwnd, nullptr);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) << "taken once";
}

TEST_F(MessageContract, DestroyWindowDropsTheWindowsQueuedMessages) {
    PostMessageA(a, kFirst, 0, 0);
    PostMessageA(b, kSecond, 0, 0);
    PostMessageA(a, kThird, 0, 0);
    PostMessageA(nullptr, kFirst, 0, 0);

    ASSERT_TRUE(DestroyWindow(a));
    ASSERT_FALSE(Received().empty());
    EXPECT_EQ(Received().back().hwnd, a);
    EXPECT_EQ(Received().back().message, UINT(WM_DESTROY));
    // Also what the window's procedure posted to it while it was destroyed
    // (kPostedWhileDestroyed) is gone; the other window's and the thread's stay.
    const std::vector<std::pair<HWND, UINT>> rest = {{b, kSecond}, {nullptr, kFirst}};
    EXPECT_EQ(TakeAll(), rest);
    EXPECT_FALSE(DestroyWindow(a)) << "a window is destroyed once";
}

} // namespace
} // namespace contract
