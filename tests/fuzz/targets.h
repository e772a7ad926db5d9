#pragma once
// The bodies of the fuzz targets, shared by the libFuzzer entry points
// (fuzz_*.cpp, built with clang) and by the replay of the regression corpus
// in the normal test run. Each returns normally or aborts on a fault.

#include <cstddef>
#include <cstdint>

namespace korven::fuzz {

// The free-format reader on arbitrary bytes: the first bytes choose the field
// kinds of each record, the rest is the file.
void free_reader(const std::uint8_t* data, std::size_t size);

// The layout parser and writer: a layout text up to the first NUL byte, then
// bytes that choose the kinds and values written through it.
void layout(const std::uint8_t* data, std::size_t size);

// The whole engine on an arbitrary deck through korven::analyse: every
// problem, the report, plot, monitor and hand-off texts in memory.
void engine(const std::uint8_t* data, std::size_t size);

}  // namespace korven::fuzz
