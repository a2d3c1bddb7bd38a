#include "platform/presenter/presenter.h"

#include <unistd.h>

#include <cerrno> // program_invocation_short_name
#include <cstdio>

namespace platform {

namespace {

// Frames not shown in a row before it is said on stderr (the server is
// slow or nothing can show them): about a second of frames given up.
constexpr int kSayAfterFailures = 2;

void SayOnStderr(const std::string& line) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, line.c_str());
    std::fflush(stderr);
}

// A start that can never show a frame ends at once, as one without a display
// does: left running it would show nothing, and on Wayland no window either,
// that a key could end. Nothing has run, so there is no summary to give.
[[noreturn]] void EndTheStart(const std::string& line) {
    SayOnStderr(line);
    std::fflush(stdout);
    _exit(1);
}

std::string NamesIn(const BackendTable& table) {
    std::string names;
    for (int i = 0; i < table.count; ++i) names += std::string(i ? ", " : "") + table.entries[i].name;
    return names;
}

void AddFault(std::string* faults, const char* name, const std::string& why) {
    *faults += std::string(faults->empty() ? "" : "; ") + name + ": " + why;
}

} // namespace

Presenter::Presenter(ReadTarget readTarget, Setup setup)
    : readTarget_(std::move(readTarget)), setup_(std::move(setup)) {
    if (!setup_.say) setup_.say = SayOnStderr;
    if (!setup_.refuse) setup_.refuse = EndTheStart;
}

Presenter::~Presenter() { Drop(); }

void Presenter::Drop() {
    current_.reset();
    retired_.reset();
}

void Presenter::Repaint() {
    if (current_) current_->Repaint();
}

Backend* Presenter::Ready(int width, int height, bool rgb565, const void* keepFor) {
    const ShowTarget now = readTarget_(width, height, rgb565);
    if ((!current_ && !nothingServes_) || now != target_) Pick(now, keepFor);
    return current_.get();
}

bool Presenter::TryMaking(const BackendToTry& candidate, const ShowTarget& target, std::string* faults) {
    const BackendEntry& entry = *candidate.entry;
    if (broken_.count(entry.name)) return false;
    if (!candidate.servesWindow) {
        AddFault(faults, entry.name, std::string("it serves no window on ") + WindowSystemName(target.native.system));
        return false;
    }
    BackendMaking making;
    making.named = candidate.named;
    std::unique_ptr<Backend> backend = entry.make(target, &making);
    if (backend && backend->ScaledCanvas()) {
        if (!scaled_.Configure(target, *backend->ScaledCanvas(), &making.whyNot)) {
            making.fault = true;
            backend.reset();
        } else if (!backend->PlaceFrame(scaled_.Rect())) {
            making.whyNot = backend->trouble();
            making.fault = true;
            backend.reset();
        }
    }
    if (backend) {
        current_ = std::move(backend);
        return true;
    }
    if (making.fault || candidate.named) AddFault(faults, entry.name, making.whyNot);
    return false;
}

void Presenter::Pick(const ShowTarget& target, const void* keepFor) {
    if (target != target_) broken_.clear(); // a new window or shape: everything may work again
    // The frame may lie in the old back end's memory: it stays until the
    // frame has been shown by the new one.
    if (current_ && keepFor && current_->Holds(keepFor)) retired_ = std::move(current_);
    current_.reset();
    if (const std::string refusal = ListThatCannotServe(setup_.table, setup_.asked, target.native.system);
        !refusal.empty()) {
        nothingServes_ = true;
        target_ = target;
        setup_.refuse(refusal);
        return;
    }
    std::vector<std::string> unknown;
    const std::vector<BackendToTry> order = BackendsToTry(setup_.table, setup_.asked, target.native.system, &unknown);
    for (const std::string& name : unknown)
        SayOnce("QUORVEL_PRESENTER names \"" + name + "\", which is no presenter back end (there are " +
                NamesIn(setup_.table) + ")");
    std::string faults;
    bool found = false;
    for (size_t i = 0; !found && i < order.size(); ++i) found = TryMaking(order[i], target, &faults);
    nothingServes_ = !found;
    // Making a renderer can make the X window anew: the target is what the
    // window is now.
    target_ = readTarget_(target.frameWidth, target.frameHeight, target.frameRgb565);
    const std::string why = faults.empty() ? std::string() : " (" + faults + ")";
    if (found && !faults.empty()) SayOnce(std::string("showing frames through ") + current_->Name() + why);
    everServed_ = everServed_ || found;
    const bool named = setup_.asked.find_first_not_of(", ") != std::string::npos;
    // On Wayland a window is mapped with its first buffer: a list that has
    // never served this window leaves nothing on screen that a key could
    // end, so the start ends here, as for a list of another system.
    if (!found && !everServed_ && target.native.system == WindowSystem::Wayland)
        setup_.refuse(
            (named ? "none of the back ends in QUORVEL_PRESENTER=" + setup_.asked : std::string("no back end")) +
            " can show a window on this compositor" + why);
    else if (!found && named)
        SayOnce("none of the back ends in QUORVEL_PRESENTER=" + setup_.asked + " can show frames on this window" + why);
    else if (!found)
        SayOnce("no way to show frames on this window" + why);
}

void Presenter::SayOnce(const std::string& text) {
    trouble_ = text;
    if (said_.insert(text).second) setup_.say(text);
}

void* Presenter::PairMemory(PairHalf half, int width, int height, bool rgb565, int* pitch) {
    Backend* backend = Ready(width, height, rgb565, nullptr);
    return backend ? backend->PairMemory(half, pitch) : nullptr;
}

Backend::Shown Presenter::Show(Backend* backend, const void* pixels, int pitch) {
    if (!backend->ScaledCanvas()) return backend->Show(pixels, pitch);
    int canvasPitch = 0;
    Backend::Shown shown = Backend::Shown::Yes;
    void* canvas = backend->CanvasMemory(&canvasPitch, &shown);
    if (!canvas) return shown;
    scaled_.Write(pixels, pitch, canvas, canvasPitch);
    return backend->Show(canvas, canvasPitch);
}

bool Presenter::Present(const void* pixels, int pitch, int width, int height, bool rgb565) {
    // Each back end is tried at most once per frame.
    for (int attempt = 0; attempt <= setup_.table.count; ++attempt) {
        Backend* backend = Ready(width, height, rgb565, pixels);
        if (!backend) break;
        const Backend::Shown shown = Show(backend, pixels, pitch);
        if (shown == Backend::Shown::Yes) {
            retired_.reset();
            failedInARow_ = 0;
            return true;
        }
        if (shown == Backend::Shown::NotNow) {
            if (++failedInARow_ == kSayAfterFailures)
                SayOnce(std::string("the display server is slow to take frames through ") + backend->Name() +
                        "; waiting");
            return false;
        }
        broken_.insert(backend->Name());
        SayOnce(std::string(backend->Name()) + " stopped: " + backend->trouble());
        Pick(target_, pixels);
        if (!current_) break;
    }
    ++failedInARow_;
    return false;
}

} // namespace platform
