#pragma once

// Marks the upper halves of the AVX registers unused (VZEROUPPER) where the
// processor has them; nothing elsewhere. A windowed program's libraries may
// return with those halves in use: every SSE instruction after that then
// waits on a merge with them: in the designer's process (Qt 6.4) a search
// ranked as built ran 14 times slower than on the command line, exp and log
// 30 times. Safe at any call: the halves are not preserved across calls.
void ClearUpperVectorState();
