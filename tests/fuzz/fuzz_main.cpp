// libFuzzer entry point, built once per target with KORVEN_FUZZ_TARGET naming
// one of the functions of targets.h.

#include <cstddef>
#include <cstdint>

#include "fuzz/targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  korven::fuzz::KORVEN_FUZZ_TARGET(data, size);
  return 0;
}
