// How long work tells how far it is: the work calls it with done of total units as it goes,
// and stops when it answers false. The program's progress window and the CLI fill it in.
#pragma once

#include <cstdint>
#include <functional>

using WorkProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;
