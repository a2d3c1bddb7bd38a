/*
 * Implements the scripted back ends and the fixture declared beside them. Each back end reads its
 * Script from g_scripts by index and logs its making, each frame and its going into the one shared
 * log. It answers canvas requests and frames from the script's queues. Make<I>, reached through
 * kTable, counts every attempt and fills in the refusal when the script says no. PresenterTest
 * resets the presenter before clearing the log, then builds presenters over Table() and a window
 * read afresh each time.
 */
#include "tests/platform/presenter/scripted_backend.h"

#include <algorithm>
#include <cstdio>

namespace scripted {

using platform::Backend;
using platform::BackendEntry;
using platform::BackendMaking;
using platform::PairHalf;
using platform::ShowTarget;

const char* const kNames[kBackends] = {"one", "two", "three", "four"};
Script g_scripts[kBackends];

// A function-local static, so the log exists before the first back end writes to it, and every
// back end and test shares it.
std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

std::string LogText() {
    std::string all;
    for (const std::string& line : Log()) all += line + "\n";
    return all;
}

namespace {

constexpr uint16_t kScribble = 0xDEAD;

// Four lowercase hex digits, e.g. 0x1234 gives "1234"; eight chars hold the four digits and the
// terminator.
std::string Hex(uint16_t word) {
    char text[8];
    std::snprintf(text, sizeof text, "%04x", word);
    return text;
}

// An empty queue answers Yes, so a script lists only the answers that differ, in order, before
// frames start succeeding.
Shown Take(std::deque<Shown>* answers) {
    if (answers->empty()) return Shown::Yes;
    const Shown answer = answers->front();
    answers->pop_front();
    return answer;
}

// Yes adds nothing, so a plain success logs as "one shows 1234".
const char* Suffix(Shown shown) {
    switch (shown) {
    case Shown::Yes:
        return "";
    case Shown::NotNow:
        return ": not now";
    case Shown::Broken:
        return ": broken";
    }
    return "";
}

class ScriptedBackend final : public Backend {
public:
    // script_ is a reference into g_scripts, so the placed rectangle and canvas buffers stay
    // readable by the test after this back end is gone.
    ScriptedBackend(int index, const ShowTarget& target)
        : name_(kNames[index]),
          script_(g_scripts[index]),
          frameWidth_(target.frameWidth),
          frameHeight_(target.frameHeight) {
        if (script_.holdsPair)
            for (std::vector<uint16_t>& half : pair_) half.assign(static_cast<size_t>(frameWidth_) * frameHeight_, 0);
        if (script_.scaled) {
            // An 8-bit indexed window is one the scaler does not write.
            canvas_.format =
                script_.canvasWritable ? platform::kRgb565 : platform::ScreenFormat{8, 8, false, 0, 0, 0, 0};
            canvas_.width = target.width;
            canvas_.height = target.height;
            canvas_.wholeWindow = script_.wholeWindow;
        }
        Log().push_back(std::string(name_) + " made");
    }
    // Both pair halves and the script's canvases are overwritten before "gone" is logged, so any
    // frame read from them later shows kScribble.
    ~ScriptedBackend() override {
        for (std::vector<uint16_t>* memory : {&pair_[0], &pair_[1], &script_.canvas[0], &script_.canvas[1]})
            std::fill(memory->begin(), memory->end(), kScribble);
        Log().push_back(std::string(name_) + " gone");
    }
    const char* Name() const override { return name_; }

    void* PairMemory(PairHalf half, int* pitch) override {
        if (!script_.holdsPair) return nullptr;
        *pitch = frameWidth_ * 2;
        // With next_ 0, Next is pair_[0] and the other half is pair_[1]; Show flips next_ after
        // each shown frame.
        return pair_[half == PairHalf::Next ? next_ : 1 - next_].data();
    }
    // Show uses this to skip the copy when the frame was already drawn into a pair half.
    bool Holds(const void* memory) const override {
        return script_.holdsPair && (memory == pair_[0].data() || memory == pair_[1].data());
    }

    const platform::Canvas* ScaledCanvas() const override { return script_.scaled ? &canvas_ : nullptr; }
    bool PlaceFrame(const scaler::FrameRect& rect) override {
        if (!script_.places) {
            Break("no memory for the frame's rectangle");
            return false;
        }
        script_.placed = rect;
        // Whole-window buffers take the window's size (800x600 gives 480000 words), otherwise only
        // the rectangle's (4x3 gives 12).
        const size_t size = canvas_.wholeWindow ? static_cast<size_t>(canvas_.width) * canvas_.height
                                                : static_cast<size_t>(rect.width) * rect.height;
        // Filled with kUnwritten so a test can tell which words the scaler wrote; writing resumes
        // at buffer 0.
        for (std::vector<uint16_t>& buffer : script_.canvas) buffer.assign(size, kUnwritten);
        script_.nextCanvas = 0;
        return true;
    }
    void* CanvasMemory(int* pitch, Shown* shown) override {
        const Shown answer = Take(&script_.canvasAnswers);
        if (answer != Shown::Yes) {
            Log().push_back(std::string(name_) + ": no canvas" + Suffix(answer));
            *shown = answer == Shown::Broken ? Break("its canvas went") : answer;
            return nullptr;
        }
        *pitch = (canvas_.wholeWindow ? canvas_.width : script_.placed.width) * 2;
        return script_.canvas[script_.nextCanvas].data();
    }

    Shown Show(const void* pixels, int pitch) override {
        const auto* words = static_cast<const uint16_t*>(pixels);
        // The frame's first pixel, where it lies in what is shown.
        const uint16_t first =
            script_.scaled && canvas_.wholeWindow ? words[script_.placed.y * (pitch / 2) + script_.placed.x] : words[0];
        const Shown answer = Take(&script_.shows);
        Log().push_back(std::string(name_) + " shows " + Hex(first) + Suffix(answer));
        if (answer == Shown::Broken) return Break("it fell over");
        // A refused or broken frame leaves next_ and nextCanvas as they were, so the same buffer
        // is offered again.
        if (answer == Shown::NotNow) return answer;
        if (script_.holdsPair) {
            // As a window's own memory does: a frame drawn elsewhere is copied in.
            if (!Holds(pixels))
                platform::CopyFrameRows(pixels, pitch, pair_[next_].data(), frameWidth_ * 2,
                                        static_cast<size_t>(frameWidth_) * 2, frameHeight_);
            next_ = 1 - next_;
        }
        if (script_.scaled) script_.nextCanvas = 1 - script_.nextCanvas;
        return Shown::Yes;
    }

private:
    const char* name_;
    Script& script_;
    int frameWidth_, frameHeight_;
    std::vector<uint16_t> pair_[2];
    int next_ = 0;
    platform::Canvas canvas_;
};

template <int I>
std::unique_ptr<Backend> Make(const ShowTarget& target, BackendMaking* making) {
    Script& script = g_scripts[I];
    ++script.made;
    script.lastNamed = making->named;
    // made and lastNamed are recorded even when the script refuses, so tests can count attempts on
    // back ends that were never made.
    if (script.makes) return std::make_unique<ScriptedBackend>(I, target);
    making->whyNot = std::string(kNames[I]) + " cannot";
    making->fault = script.fault;
    return nullptr;
}

// The index passed to each Make must match the entry's position, since it selects kNames and
// g_scripts.
const BackendEntry kTable[kBackends] = {
    {"one", platform::WindowSystemSet{platform::WindowSystem::X11}, true, Make<0>},
    {"two", platform::WindowSystemSet{platform::WindowSystem::X11}, true, Make<1>},
    {"three", platform::WindowSystemSet::Every(), true, Make<2>},
    {"four", platform::WindowSystemSet::Every(), false, Make<3>},
};

} // namespace

platform::BackendTable Table() { return platform::BackendTable{kTable, kBackends}; }

void PresenterTest::SetUp() {
    // Done before the log is cleared, so the previous presenter's "gone" lines do not leak into
    // this test.
    presenter_.reset(); // its back ends log their going
    for (Script& script : g_scripts) script = Script{};
    Log().clear();
    said_.clear();
    refused_.clear();
    window_ = ShowTarget{};
    window_.native.system = platform::WindowSystem::X11;
    window_.native.surface = 0x400001;
    window_.width = 800;
    window_.height = 600;
}

platform::Presenter& PresenterTest::Make(const std::string& asked) {
    platform::Presenter::Setup setup;
    setup.table = Table();
    setup.asked = asked;
    // Lines said and refused are kept in order for Said() and refused_.
    setup.say = [this](const std::string& line) { said_.push_back(line); };
    setup.refuse = [this](const std::string& line) { refused_.push_back(line); };
    presenter_ = std::make_unique<platform::Presenter>(Window(), std::move(setup));
    return *presenter_;
}

platform::Presenter::ReadTarget PresenterTest::Window() {
    // Captures this, so window_ is read at each call; a test that changes window_ after Make sees
    // it on the next read.
    return [this](int width, int height, bool rgb565) {
        ShowTarget target = window_;
        target.frameWidth = width;
        target.frameHeight = height;
        target.frameRgb565 = rgb565;
        return target;
    };
}

// A pitch of 8 bytes is four 2-byte pixels per row.
bool PresenterTest::Frame() { return presenter_->Present(frame_.data(), 8, 4, 3, true); }

std::string PresenterTest::Said() const {
    std::string all;
    for (const std::string& line : said_) all += line + "\n";
    return all;
}

} // namespace scripted
