// Value change dumps read from any tool's dump of 1-bit wires and vectors: a tokenizer of the
// file's words and the reader over it.
#pragma once

#include "capture_read.h"

#include <cstdint>
#include <string>

// The dump's samples (at most limit of them), its total sample count, its rate (the clock it
// names, else one sample per greatest common step of its times; none without a step), its
// channels (one per declared bit) and the names of the first eight.
CaptureRead readVcd(const std::string& path, std::uint64_t limit);
