#pragma once

#include <string>
#include <string_view>

// `text` with each byte that begins no well-formed UTF-8 sequence (a stray
// continuation byte, a truncated or overlong sequence, a surrogate, a code
// point above U+10FFFF) replaced by U+FFFD. A file name or a value typed on
// the command line may hold any bytes; JSON and SVG must hold UTF-8.
std::string WellFormedUtf8(std::string_view text);
