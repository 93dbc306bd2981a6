#pragma once

#include <string_view>

// A mode from its number or name: 1 astable (astable1), 2 diodes (astable2),
// 3 monostable (mono), 4 astable3. Throws UsageError for anything else.
int ReadMode(std::string_view word);

// "mode 1 (astable)" and the like, for messages.
std::string_view ModeLabel(int mode);
