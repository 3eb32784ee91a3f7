#pragma once
#include <cstddef>
#include <cstdint>

// Drives the scale reader, the stream assembler and the packet framer with arbitrary bytes:
// the first bytes choose the settings, the rest is fed in chunks. Returns false when an
// invariant broke (a buffer past its bound, a packet longer than allowed).
bool fuzzDevicesOnce(const uint8_t* data, size_t size);
