// Package files: a plain sequence of named chunks, each one embedded file
// under its name. The first 128 bytes of every chunk are masked.
#pragma once

#include <cstdint>
#include <ostream>

#include "platform/cstring.h"
#include "platform/types.h"

// The single-bit mask that the first byte of every chunk is XORed with; it
// rotates left by one bit after each byte.
constexpr BYTE NAMED_CHUNK_START_MASK = 0x10;
// Bytes of a chunk (header and data counted as one sequence) that are masked.
constexpr int NAMED_CHUNK_MASKED_BYTES = 128;
// The header is built in 256 bytes: 8 of numbers and at most 248 of name.
constexpr int NAMED_CHUNK_MAX_NAME = 248;

// Appends one chunk to `file`: data length (32 bits), name length and name
// length + 60 (16 bits each, little-endian), the narrow name, the data. The
// data buffer is masked in place, as the callers free it right away. A name
// longer than 248 characters is cut to 248.
void WriteNamedChunk(std::ostream& file, const CString& name, BYTE* data, uint32_t length);
