// The program on the Linux console, in a VM on QEMU's software emulation
// (scripts/console_vm/): its image is built from the program under test by
// the console_vm_image test first. Each test boots the VM with one emulated
// display and runs one scenario of tests/console/scenarios/, whose own checks
// (exit statuses, the VT's modes after each end) come back as "@@FAIL" lines;
// here the screendumps are compared with the reference scaling, and the
// summary is read.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/scaled_compare.h"
#include "tests/support/child_process.h"
#include "tests/support/expected_frame.h"
#include "tests/support/screenshot.h"

namespace {

const std::string kImage = QUORVEL_VM_IMAGE;
const std::string kRunVm = QUORVEL_RUN_VM;
const std::string kOut = QUORVEL_VM_OUT;
constexpr int kVmLimitMs = 300'000; // a hang guard: a boot and a scenario take 20-60 s

struct VmRun {
    int status = -1;
    std::string folder;
    std::string serial; // the guest's lines
    std::string failures;
};

VmRun Boot(const std::string& scenario, const std::vector<std::string>& display) {
    VmRun run;
    run.folder = kOut + "/" + scenario;
    std::vector<std::string> argv = {kRunVm, kImage, run.folder, scenario};
    argv.insert(argv.end(), display.begin(), display.end());
    run.status = testing_support::RunCommand(argv, {}, kVmLimitMs, &run.failures);
    std::ifstream log(run.folder + "/serial.log");
    std::stringstream text;
    text << log.rdbuf();
    run.serial = text.str();
    return run;
}

// The lines the scenario copied from the program's standard output.
std::vector<std::string> ProgramLines(const std::string& serial) {
    std::vector<std::string> lines;
    std::istringstream in(serial);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("@@OUT ", 0) == 0) lines.push_back(line.substr(6));
    return lines;
}

// The program's summary: the first line it wrote on its standard output,
// read as JSON (a discarded value where it wrote none, or no JSON).
nlohmann::json FirstSummary(const VmRun& run) {
    const std::vector<std::string> out = ProgramLines(run.serial);
    if (out.empty()) return nlohmann::json(nlohmann::json::value_t::discarded);
    return nlohmann::json::parse(out.front(), nullptr, false);
}

// The screendump compared pixel for pixel with the reference scaling of the
// expected frame over the whole screen, bars included.
void ExpectFrameOnScreen(const std::string& ppm, int width, int height, bool from565 = false) {
    testing_support::Screenshot shot;
    ASSERT_TRUE(shot.Load(ppm)) << shot.failure();
    ASSERT_EQ(shot.width, static_cast<uint32_t>(width));
    ASSERT_EQ(shot.height, static_cast<uint32_t>(height));
    const std::vector<BYTE> em = e2e::ReadFile(std::string(QUORVEL_BIN_DIR) + "/Em.T");
    const e2e::Comparison result = e2e::CompareScaled(shot, e2e::Rect{0, 0, width, height}, em, from565);
    ASSERT_FALSE(result.number.empty()) << "no read-out on the screen in " << ppm;
    EXPECT_EQ(result.wrong, 0) << ppm << ": " << result.firstWrong << " (the read-out showed " << result.number << ")";
}

TEST(ConsoleVm, ScaledOnBochsWithKeysAVtSwitchAndSigterm) {
    const VmRun run = Boot("scaled", {"-vga", "none", "-device", "VGA,xres=1024,yres=768"});
    ASSERT_EQ(run.status, 0) << run.failures << "\n" << run.serial;
    ExpectFrameOnScreen(run.folder + "/frame.ppm", 1024, 768);
    // After a switch to another VT and back, the mode is set again and the
    // frames go on.
    ExpectFrameOnScreen(run.folder + "/back.ppm", 1024, 768);
    const nlohmann::json summary = FirstSummary(run);
    ASSERT_TRUE(summary.is_object()) << run.serial;
    EXPECT_EQ(summary["presenter"], "kms-scaled");
    EXPECT_EQ(summary["screen"], "1024x768x24");
    ASSERT_TRUE(summary["frames_presented"].is_number()) << summary.dump();
    EXPECT_GT(summary["frames_presented"].get<uint64_t>(), 0u);
    EXPECT_LE(summary["frames_presented"].get<uint64_t>(), summary["frames"].get<uint64_t>());
}

TEST(ConsoleVm, OneToOneOnVirtioGpuWithAHeldDeviceASecondStartSigintAndSigkill) {
    const VmRun run = Boot("one_to_one", {"-vga", "none", "-device", "virtio-gpu-pci,xres=640,yres=480"});
    ASSERT_EQ(run.status, 0) << run.failures << "\n" << run.serial;
    ExpectFrameOnScreen(run.folder + "/frame.ppm", 640, 480);
    const nlohmann::json summary = FirstSummary(run);
    ASSERT_TRUE(summary.is_object()) << run.serial;
    EXPECT_EQ(summary["presenter"], "kms");
    EXPECT_EQ(summary["screen"], "640x480x24");
}

TEST(ConsoleVm, RgbFiveSixFiveScanOutOnCirrus) {
    const VmRun run = Boot("rgb565", {"-vga", "none", "-device", "cirrus-vga"});
    ASSERT_EQ(run.status, 0) << run.failures << "\n" << run.serial;
    ExpectFrameOnScreen(run.folder + "/frame.ppm", 1024, 768, true);
    const nlohmann::json summary = FirstSummary(run);
    ASSERT_TRUE(summary.is_object()) << run.serial;
    EXPECT_EQ(summary.value("screen", ""), "1024x768x16");
    EXPECT_EQ(summary.value("presenter", ""), "kms-scaled");
}

TEST(ConsoleVm, AnOrdinaryUserThroughSeatd) {
    const VmRun run = Boot("seatd_user", {"-vga", "none", "-device", "VGA,xres=800,yres=600"});
    ASSERT_EQ(run.status, 0) << run.failures << "\n" << run.serial;
    ExpectFrameOnScreen(run.folder + "/frame.ppm", 800, 600);
    const nlohmann::json summary = FirstSummary(run);
    ASSERT_TRUE(summary.is_object()) << run.serial;
    EXPECT_EQ(summary["presenter"], "kms-scaled");
}

// A device that goes mid-run leaves no other way to show frames: the run
// ends with 1, its reason and the summary so far, the console given back.
TEST(ConsoleVm, ADeviceRemovedMidRunEndsWithOneAndItsSummary) {
    const VmRun run = Boot("device_lost", {"-vga", "none", "-device", "VGA,xres=800,yres=600"});
    ASSERT_EQ(run.status, 0) << run.failures << "\n" << run.serial;
    const nlohmann::json summary = FirstSummary(run);
    ASSERT_TRUE(summary.is_object()) << run.serial;
    EXPECT_GT(summary.value("frames", 0), 0) << summary.dump();
}

// No keyboard device: the keys come from the program's terminal.
TEST(ConsoleVm, WithoutAKeyboardAKeyOnTheTerminalEndsTheRun) {
    const VmRun run = Boot("terminal_keys", {"-vga", "none", "-device", "VGA,xres=640,yres=480"});
    ASSERT_EQ(run.status, 0) << run.failures << "\n" << run.serial;
    const nlohmann::json summary = FirstSummary(run);
    ASSERT_TRUE(summary.is_object()) << run.serial;
    EXPECT_GT(summary.value("frames", 0), 0) << summary.dump();
}

TEST(ConsoleVm, NoDisplayDeviceEndsWithOneAndSaysWhy) {
    const VmRun run = Boot("no_device", {"-vga", "none"});
    EXPECT_EQ(run.status, 0) << run.failures << "\n" << run.serial;
}

} // namespace
