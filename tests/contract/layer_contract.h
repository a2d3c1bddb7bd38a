// What the program may rely on from its platform layer, tested the same way
// on every layer: each build of these tests links one layer together with
// the file that starts and stops it (fake_layer.cpp or real_layer.cpp).
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/ddraw_api.h"

namespace contract {

// Defined once per layer: a fresh layer for one test, and everything the
// test left given back afterwards.
void StartLayer();
void StopLayer();

class LayerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// Every message that reached the contract window's procedure.
std::vector<MSG>& Received();
// A shown popup window at (0, 0) whose procedure records every message; on
// WM_DESTROY it posts kPostedWhileDestroyed to itself.
HWND MakeWindow(int width, int height);
constexpr UINT kPostedWhileDestroyed = 0x8FFF;

// The display taken over as the program does it, plus a plain surface.
// Everything is released when it goes.
struct Display {
    IDirectDraw4* dd = nullptr;
    IDirectDrawSurface4* primary = nullptr;
    IDirectDrawSurface4* back = nullptr; // belongs to the primary's chain
    IDirectDrawSurface4* plain = nullptr;
    // Gives every object back; before the layer stops when the display
    // outlives the test body.
    void Release();
    ~Display() { Release(); }
};
constexpr int kPlainWidth = 7; // odd: its rows cannot be a whole number of pixel pairs
constexpr int kPlainHeight = 3;

// Exclusive full screen on the window, then the display mode (skipped when
// modeWidth is 0), a flipping pair and a plain surface. Fails the test
// (fatally) when a step fails.
void TakeDisplay(HWND hwnd, int modeWidth, int modeHeight, Display* d);
// Lock of the whole surface with a correctly sized record.
HRESULT LockWhole(IDirectDrawSurface4* surface, DDSURFACEDESC2* desc);
// Fills the whole surface with frame number `frame`, a pattern that differs
// from frame to frame at every pixel, kept inside the surface's masks.
void DrawFrame(IDirectDrawSurface4* surface, int frame);
// Whether the whole surface holds that frame.
::testing::AssertionResult HoldsFrame(IDirectDrawSurface4* surface, int frame);

} // namespace contract
