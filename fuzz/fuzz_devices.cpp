/*
 * Aborts whenever fuzzDevicesOnce reports failure, so the fuzzer keeps that input.
 */
#include "DeviceFuzz.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!fuzzDevicesOnce(data, size))
        std::abort();
    return 0;
}
