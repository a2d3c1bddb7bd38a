// Makers of the presenter's Wayland back ends (see wayland_backends.cpp),
// for its table of back ends.
#pragma once

#include <memory>
#include <string>

namespace platform {

struct ShowTarget;
class Backend;

std::unique_ptr<Backend> MakeWaylandBackend(const ShowTarget& target, std::string* whyNot, bool* fault);
std::unique_ptr<Backend> MakeWaylandConvertedBackend(const ShowTarget& target, std::string* whyNot, bool* fault);
std::unique_ptr<Backend> MakeWaylandScaledBackend(const ShowTarget& target, std::string* whyNot, bool* fault);

} // namespace platform
